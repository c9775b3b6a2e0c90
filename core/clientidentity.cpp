/*
 * Supplies what tells the service which client is calling: a per-user id kept in QSettings, a
 * built-in token accepted only with its prefix, the request headers and the service's address.
 * addClientHeaders() asks value() for the id on every call, so the first request may write to the
 * settings. The token is not among the headers set here: clientToken() hands it out, and
 * tokenTransportAllowed() answers separately whether a URL may carry it.
 */
#include "core/clientidentity.h"

#include "buildsettings.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>

namespace {

const QByteArray platformName = QByteArrayLiteral("linux");
// The same prefix the configure checks a built-in token against.
const QByteArray tokenPrefix = QByteArrayLiteral(SARVEL_CLIENT_TOKEN_PREFIX);

} // namespace

namespace ClientIdentity {

QString value()
{
    // The preferences' store: QA runs switch the default format to INI files.
    QSettings settings(QSettings::defaultFormat(), QSettings::UserScope,
                       QStringLiteral("ZidorirezoVuzividadaz"), QStringLiteral("Zidaririzi"));
    const QString stored = settings.value(QStringLiteral("serviceClientId")).toString();
    // A missing or malformed entry fails here and is replaced below, so a damaged id never reaches
    // a header.
    if (valid(stored))
        return stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    settings.setValue(QStringLiteral("serviceClientId"), fresh);
    // sync() writes the id out now, so that status() can report a failed write; otherwise an id
    // that was never stored could be sent and differ on the next run.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QString();
    return fresh;
}

bool valid(const QString &id)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    return pattern.match(id).hasMatch();
}

} // namespace ClientIdentity

QByteArray clientToken()
{
    return acceptedClientToken(QByteArrayLiteral(SARVEL_CLIENT_TOKEN));
}

QByteArray acceptedClientToken(const QByteArray &configured)
{
    return configured.startsWith(tokenPrefix) ? configured : QByteArray();
}

void addClientHeaders(QNetworkRequest &request)
{
    const QByteArray version = QByteArrayLiteral(SARVEL_VERSION);
    request.setRawHeader("X-Sarvel-Platform", platformName);
    request.setRawHeader("X-Sarvel-Version", version);
    request.setRawHeader("X-Sarvel-Statistics", "v1");
    const QString installation = ClientIdentity::value();
    if (!installation.isEmpty())
        request.setRawHeader("X-Sarvel-Installation", installation.toUtf8());
    request.setRawHeader("User-Agent", "Sarvel/" + version + " (" + platformName + ")");
}

QUrl serviceUrl(const QString &path)
{
    const QString base = QStringLiteral(SARVEL_SERVICE_URL);
    if (base.isEmpty())
        return QUrl();
    QUrl url(base);
    // The configured address may carry a trailing slash; the path is absolute.
    QString joined = url.path();
    // A base path of "/api/" with the path "/v1" gives "/api/v1"; a bare "/" shrinks to nothing.
    while (joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    url.setPath(joined + path);
    return url;
}

bool tokenTransportAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal address parses, so other host names give a null address and are refused
    // without a lookup.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
