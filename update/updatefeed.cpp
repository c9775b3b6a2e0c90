/*
 * Judges a signed update feed and decides whether it offers a package newer than the running
 * program. The envelope's signature is checked over the decoded payload before that payload is
 * parsed, and only then come dates, versions and the entry for the platform. Most other functions
 * here are the steps of that judgement, and nothing about a feed is kept between calls. A result
 * of true can also mean that there is no offer, so a caller must read release.available as well.
 */
#include "update/updatefeed.h"

#include "buildsettings.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <sodium.h>

#include <cmath>
#include <mutex>

namespace {

// A JSON number that is a whole number JSON readers agree on (within 2^53), else
// -1. Converting a larger or non-finite double to an integer is undefined.
qint64 wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    constexpr double exactLimit = 9007199254740992.0;
    // A value of 1048576.5 differs from its truncation 1048576 and gives -1, which parseManifest
    // then refuses because a size must be at least 1.
    if (!std::isfinite(number) || std::fabs(number) > exactLimit || number != std::trunc(number))
        return -1;
    return qint64(number);
}

// These 12 bytes stand before the 32-byte raw key and make up the 44 bytes that wellFormedKey
// expects.
const QByteArray derHeader = QByteArray::fromHex("302a300506032b6570032100");

// The version pattern takes three or four parts of up to five digits without leading zeros, so
// "1.02.0" fails. It lets 99999 through, and versionParts applies the real limit of 65535.
struct Patterns
{
    // Anchored whole: "^...$" would also pass a value with a final line feed.
    QRegularExpression version { QRegularExpression::anchoredPattern(
        QStringLiteral("(0|[1-9][0-9]{0,4})\\.(0|[1-9][0-9]{0,4})\\.(0|[1-9][0-9]{0,4})(?:\\.(0|[1-9][0-9]{0,4}))?")) };
    // The percent sign is not in the set, so a path with an encoded character fails when its
    // encoded form is matched.
    QRegularExpression path { QRegularExpression::anchoredPattern(QStringLiteral("/[A-Za-z0-9._/-]+")) };
    QRegularExpression digest { QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")) };
    // This checks the shape only: a month of 13 matches and is left for QDateTime to reject in
    // internetDateTime.
    QRegularExpression date { QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:?[0-9]{2})")) };
};

const Patterns& patterns()
{
    static const Patterns compiled; // thread-safe one-time initialisation
    return compiled;
}

// Ties a platform key to the one file name, format and folder a feed may give for it. With version
// 1.4.0 the last row of the table demands "sarvel_1.4.0_amd64.deb" under its path prefix.
struct PlatformRow
{
    const char* key;
    const char* prefix;
    const char* suffix;
    const char* format;
    const char* pathPrefix;
};

constexpr PlatformRow platformTable[] = {
    {"macos-arm64", "Sarvel-", "-macos-arm64.zip", "zip", "/downloads/macos/"},
    {"windows-x86_64", "Sarvel-", "-Setup.exe", "exe", "/downloads/releases/"},
    {"linux-x86_64-appimage", "Sarvel-", "-x86_64.AppImage", "appimage", "/downloads/releases/"},
    {"linux-x86_64-deb", "sarvel_", "_amd64.deb", "deb", "/downloads/releases/"},
};

// The text "1", the value true and a missing field all fail, because the JSON type is tested
// before the value.
bool isNumberOne(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == 1.0;
}

// Returns false so that a check can set the message and leave in one statement.
bool refuse(QString& error, const QString& message)
{
    error = message;
    return false;
}

} // namespace

const QString Updates::invalidMessage = QStringLiteral("Update information is invalid.");
const QString Updates::unsignedMessage = QStringLiteral("Update signature verification failed.");

QByteArray Updates::decodePublicKey(const QByteArray& setting)
{
    // The two accepted forms cannot be confused: 32 raw bytes are 64 hex digits, while 44 DER
    // bytes are 15 base64 groups of 4, which makes 60 characters.
    const QByteArray text = setting.trimmed();
    if (text.size() == 64 && QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}"))).match(QString::fromLatin1(text)).hasMatch())
        return derHeader + QByteArray::fromHex(text);
    QByteArray der;
    if (text.size() == 60 && canonicalBase64(QString::fromLatin1(text), der) && wellFormedKey(der))
        return der;
    // A fresh empty array is returned because der may already hold decoded bytes that failed the
    // header test.
    return {};
}

const QByteArray& UpdateConfig::publicDer()
{
    static const QByteArray key = Updates::decodePublicKey(QByteArrayLiteral(SARVEL_UPDATE_PUBLIC_KEY));
    return key;
}

QString UpdateConfig::host()
{
    const QString configured = QStringLiteral(SARVEL_UPDATE_HOST);
    if (!configured.isEmpty())
        return configured;
    // Without a host of its own the feed is expected on the service's host, decoded in the same
    // way as the host that allowedPackageUrl compares it with.
    return QUrl(QStringLiteral(SARVEL_SERVICE_URL)).host(QUrl::FullyDecoded);
}

bool Updates::versionParts(const QString& text, std::array<quint32, 4>& parts)
{
    // The output is zeroed first and filled only after the whole text has passed, so a failure
    // leaves four zeros and never a half-read version.
    parts = {0, 0, 0, 0};
    const QRegularExpressionMatch match = patterns().version.match(text);
    if (!match.hasMatch())
        return false;
    std::array<quint32, 4> read {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const QString part = match.captured(i + 1);
        // A missing fourth part stays 0, which makes 1.2.3 equal to 1.2.3.0.
        if (part.isEmpty())
            continue;
        const uint value = part.toUInt();
        if (value > 65535)
            return false;
        read[size_t(i)] = value;
    }
    parts = read;
    return true;
}

// Compares part by part as numbers, so 1.10.0 is newer than 1.9.0. The result 0 means equal or
// unreadable, so callers that must tell these apart have to run versionParts first, as
// parseManifest does.
int Updates::compareVersions(const QString& a, const QString& b)
{
    std::array<quint32, 4> left;
    std::array<quint32, 4> right;
    if (!versionParts(a, left) || !versionParts(b, right))
        return 0;
    for (size_t i = 0; i < 4; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool Updates::allowedPackageUrl(const QUrl& url, const QString& host)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    // An empty host is refused outright, otherwise an unset host would match an address that has
    // none.
    if (host.isEmpty() || url.host(QUrl::FullyDecoded) != host)
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.userInfo().size() > 0)
        return false;
    // port() gives -1 when the address names none, so the default and a written-out 443 are
    // treated alike.
    if (url.port() != -1 && url.port() != 443)
        return false;
    if (url.hasQuery() || url.hasFragment())
        return false;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1String("/downloads/releases/")) && !path.startsWith(QLatin1String("/downloads/macos/")))
        return false;
    if (!patterns().path.match(path).hasMatch())
        return false;
    // Dots are legal in the path pattern, so "/downloads/macos/../x" has an accepted prefix and
    // accepted characters. Only this look at whole segments stops it, while a name such as "a..b"
    // stays allowed.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

QString Updates::keyId(const QByteArray& publicDer)
{
    return QString::fromLatin1(QCryptographicHash::hash(publicDer, QCryptographicHash::Sha256).toHex().left(16));
}

bool Updates::canonicalBase64(const QString& text, QByteArray& bytes)
{
    bytes.clear();
    // Empty text passes with empty bytes, so length rules are left to the caller, as with the
    // 64-byte signature in parseManifest.
    if (text.size() % 4 != 0)
        return false;
    // The alphabet is tested on the UTF-16 text, before toLatin1 can replace characters it cannot
    // represent.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=';
        if (!alphabet)
            return false;
    }
    const QByteArray latin = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    // Re-encoding must give the same text: no stray padding or spare bits.
    if (decoded.decoded.toBase64() != latin)
        return false;
    // Of "QQ==" and "QR==", which both stand for the single byte 0x41, only the first gets here.
    bytes = decoded.decoded;
    return true;
}

bool Updates::wellFormedKey(const QByteArray& der)
{
    return der.size() == 44 && der.startsWith(derHeader);
}

bool Updates::signatureValid(const QByteArray& der, const QByteArray& message, const QByteArray& signature)
{
    // The verify call takes bare pointers and reads 64 signature bytes and 32 key bytes from
    // offset 12, so both lengths must be settled first. The key's header is not looked at here;
    // that is the work of wellFormedKey.
    if (der.size() != 44 || signature.size() != crypto_sign_BYTES)
        return false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            return; // verification below then fails closed
    });
    return crypto_sign_ed25519_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()),
               reinterpret_cast<const unsigned char*>(der.constData()) + 12)
        == 0;
}

QDateTime Updates::internetDateTime(const QString& text)
{
    if (!patterns().date.match(text).hasMatch())
        return {};
    // The pattern has to come first because Qt::ISODate also takes looser forms, such as a date
    // without a time. The result is in UTC: 12:00:00+02:00 becomes 10:00:00.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed.isValid() ? parsed.toUTC() : QDateTime();
}

QString Updates::packageUrlText(const QString& host, const QString& fileName)
{
    return QStringLiteral("https://") + host + QStringLiteral("/downloads/macos/") + fileName;
}

bool Updates::parseManifest(const QByteArray& data, const QString& currentVersion, const QString& platform,
    Release& release, QString& error, const QByteArray& publicDer, const QString& host, const QDateTime& now)
{
    // Resetting first means no refusal can leave an earlier offer standing. Later steps fill in
    // fields before they are judged, so only release.available tells whether the rest may be used.
    release = Release();
    if (data.isEmpty() || data.size() > maxFeedBytes)
        return refuse(error, invalidMessage);
    QJsonParseError parseError;
    const QJsonDocument envelopeDocument = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !envelopeDocument.isObject())
        return refuse(error, invalidMessage);
    const QJsonObject envelope = envelopeDocument.object();

    // These fields lie outside the signed bytes. A wrong one ends the check early, but the proof
    // is the signature over the payload.
    if (!isNumberOne(envelope.value(QLatin1String("schema_version")))
        || envelope.value(QLatin1String("algorithm")) != QJsonValue(QStringLiteral("Ed25519"))
        || envelope.value(QLatin1String("key_id")).toString() != keyId(publicDer))
        return refuse(error, unsignedMessage);

    QByteArray payload;
    QByteArray signature;
    const QJsonValue payloadValue = envelope.value(QLatin1String("payload"));
    const QJsonValue signatureValue = envelope.value(QLatin1String("signature"));
    if (!payloadValue.isString() || !signatureValue.isString() || !canonicalBase64(payloadValue.toString(), payload)
        || !canonicalBase64(signatureValue.toString(), signature) || signature.size() != 64
        || !wellFormedKey(publicDer))
        return refuse(error, unsignedMessage);
    // The payload is parsed only after this passes, so the version, dates and package entry below
    // all come from signed bytes.
    if (!signatureValid(publicDer, payload, signature))
        return refuse(error, unsignedMessage);

    const QJsonDocument payloadDocument = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !payloadDocument.isObject())
        return refuse(error, invalidMessage);
    const QJsonObject body = payloadDocument.object();
    if (!isNumberOne(body.value(QLatin1String("schema_version")))
        || body.value(QLatin1String("product")) != QJsonValue(QStringLiteral("Sarvel"))
        || body.value(QLatin1String("channel")) != QJsonValue(QStringLiteral("stable"))
        || !body.value(QLatin1String("available")).isBool())
        return refuse(error, invalidMessage);
    if (!body.value(QLatin1String("available")).toBool()) {
        error.clear();
        return true;
    }

    std::array<quint32, 4> parts;
    release.version = body.value(QLatin1String("version")).toString();
    if (!versionParts(release.version, parts))
        return refuse(error, invalidMessage);
    const QJsonValue notes = body.value(QLatin1String("notes"));
    // Dates must be in the plain form the installer reads too, so no feed is
    // offered that the installer would then refuse.
    const QDateTime published = internetDateTime(body.value(QLatin1String("published_at")).toString());
    if (!notes.isString() || notes.toString().size() > 20000 || !published.isValid()
        || !body.value(QLatin1String("platforms")).isObject())
        return refuse(error, invalidMessage);
    // A valid now replaces the clock.
    const QDateTime current = now.isValid() ? now.toUTC() : QDateTime::currentDateTimeUtc();
    const QDateTime expires = internetDateTime(body.value(QLatin1String("expires_at")).toString());
    // The publishing time may lie up to 300 seconds ahead of the local clock. The lifetime may be
    // exactly 90 days, which is 7776000 seconds, and at the very second of expiry the feed is
    // already refused.
    if (!expires.isValid() || expires <= current || published > current.addSecs(300)
        || expires > published.addSecs(90LL * 24 * 3600))
        return refuse(error, invalidMessage);
    // An unreadable running version must be refused here, since compareVersions would return 0 for
    // it and the feed would pass as "nothing newer". The parts themselves are not used.
    if (!versionParts(currentVersion, parts))
        return refuse(error, invalidMessage);
    if (compareVersions(release.version, currentVersion) != 1) {
        error.clear();
        return true;
    }
    const QJsonObject platforms = body.value(QLatin1String("platforms")).toObject();
    // A platform the feed does not list simply has no offer, while a listed but malformed entry is
    // an error.
    if (!platforms.contains(platform)) {
        error.clear();
        return true;
    }
    const QJsonValue entryValue = platforms.value(platform);
    if (!entryValue.isObject())
        return refuse(error, invalidMessage);
    const QJsonObject entry = entryValue.toObject();
    const QString urlText = entry.value(QLatin1String("url")).toString();
    release.url = QUrl(urlText, QUrl::TolerantMode);
    release.fileName = entry.value(QLatin1String("filename")).toString();
    release.format = entry.value(QLatin1String("format")).toString();
    const QJsonValue size = entry.value(QLatin1String("size"));
    release.size = wholeNumber(size);
    release.sha256 = entry.value(QLatin1String("sha256")).toString().toLatin1();

    const PlatformRow* row = nullptr;
    for (const PlatformRow& candidate : platformTable) {
        if (platform == QLatin1String(candidate.key))
            row = &candidate;
    }
    if (!row)
        return refuse(error, invalidMessage);
    // The version holds only digits and dots by now, so this name has no path separator. The
    // feed's file name must equal it, which lets the updater append that name to a folder.
    const QString expectedName = QLatin1String(row->prefix) + release.version + QLatin1String(row->suffix);
    const bool valid = allowedPackageUrl(release.url, host)
        && release.url.path(QUrl::FullyDecoded) == QLatin1String(row->pathPrefix) + expectedName
        && release.fileName == expectedName && release.format == QLatin1String(row->format)
        && patterns().digest.match(QString::fromLatin1(release.sha256)).hasMatch()
        && entry.value(QLatin1String("sha256")).toString().size() == 64 && release.size >= 1
        && release.size <= maxPackageBytes;
    // The installer accepts the package address only in its one plain form.
    const bool installable = platform != QLatin1String("macos-arm64") || urlText == packageUrlText(host, expectedName);
    if (!valid || !installable)
        return refuse(error, invalidMessage);
    release.notes = notes.toString();
    // Set last, once every check has passed.
    release.available = true;
    error.clear();
    return true;
}
