/*
 * Maps the two ways a translation can fail onto one Failure record: an error event inside the
 * stream, and a transfer that ended without a result. Both paths take the service's reason through
 * rateReason(), pass a detected language on only after detectedLanguageValue() has checked it, and
 * clamp the retry delay to at most 86400. They differ in the lower bound, which is 0 for an event
 * and 1 for a transfer.
 */
#include "core/servicefailure.h"

#include "core/streamreaders.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace Core {

namespace {

constexpr int maximumRetry = 86400;

// A JSON number that is whole and fits a signed 32-bit integer, else 0.
int wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range has to be tested before the cast, since converting a double that does not fit an
    // int is undefined. For example, 30.0 gives 30, while 30.5 and 3e9 give 0.
    if (!std::isfinite(number) || std::floor(number) != number
        || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<int>(number);
}

QString stringMember(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QString transferCode(const TransferEnd &end, const QJsonObject &error)
{
    // A timeout outranks any status that had already arrived.
    if (end.timedOut || end.error == QNetworkReply::TimeoutError)
        return QStringLiteral("timeout");
    const int status = end.status;
    if (status == 401 || status == 403)
        return QStringLiteral("auth");
    if (status == 429)
        return rateReason(stringMember(error, QLatin1String("reason")));
    if (status == 422) {
        return stringMember(error, QLatin1String("reason")) == QLatin1String("unsupported_language")
            ? QStringLiteral("unsupportedLanguage")
            : QStringLiteral("limit");
    }
    if (status == 400 || status == 404 || status == 415 || status == 426)
        return QStringLiteral("configuration");
    if (status == 413)
        return QStringLiteral("limit");
    if (status >= 500 || (status >= 300 && status <= 399))
        return QStringLiteral("server");
    // Tested after the statuses because QNetworkReply also reports HTTP error statuses as network
    // errors; placed earlier, this would turn a 429 or a 503 into "offline".
    if (end.error != QNetworkReply::NoError)
        return QStringLiteral("offline");
    // Reached, for instance, by a 200 without a network error that still brought no final result.
    return QStringLiteral("malformed");
}

} // namespace

QString rateReason(const QString &reason)
{
    if (reason == QLatin1String("daily"))
        return QStringLiteral("rateDaily");
    if (reason == QLatin1String("concurrent"))
        return QStringLiteral("rateBusy");
    if (reason == QLatin1String("upstream"))
        return QStringLiteral("rateUpstream");
    return QStringLiteral("rate");
}

QString detectedLanguageValue(const QJsonValue &value)
{
    const QString tag = value.isString() ? value.toString() : QString();
    // The length test comes first, so an overlong string never reaches the pattern; 63 characters
    // pass, 64 do not.
    if (tag.size() >= 64 || !languageTagShape(tag) || tag == QLatin1String("und")
        || tag == QLatin1String("mul"))
        return QString();
    return tag;
}

Failure errorEventFailure(const QJsonObject &event)
{
    // Codes that pass through unchanged. A code outside this list becomes "server", so the
    // requester never sees a name it was not meant to handle.
    static const QStringList accepted = {
        QStringLiteral("auth"), QStringLiteral("rate"), QStringLiteral("timeout"),
        QStringLiteral("server"), QStringLiteral("configuration"), QStringLiteral("malformed"),
        QStringLiteral("refusal"), QStringLiteral("limit")};
    const QString code = stringMember(event, QLatin1String("code"));
    const QString reason = stringMember(event, QLatin1String("reason"));
    Failure failure;
    if (code == QLatin1String("refusal") && reason == QLatin1String("unsupported_language")) {
        failure.code = QStringLiteral("unsupportedLanguage");
        failure.detectedLanguage =
            detectedLanguageValue(event.value(QLatin1String("detected_language")));
    } else if (code == QLatin1String("rate")) {
        failure.code = rateReason(reason);
    } else {
        failure.code = accepted.contains(code) ? code : QStringLiteral("server");
    }
    // A missing, fractional or negative value becomes 0, and 100000 becomes 86400.
    failure.retryAfter =
        qBound(0, wholeNumber(event.value(QLatin1String("retry_after"))), maximumRetry);
    return failure;
}

Failure transferFailure(const TransferEnd &end)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(end.body, &parseError);
    // A body that is not JSON yields an empty object here, so its members read as "" and a 429
    // then ends as plain "rate".
    const QJsonObject error = document.object().value(QLatin1String("error")).toObject();

    Failure failure;
    failure.code = transferCode(end, error);
    bool ok = false;
    const int header = end.retryAfter.trimmed().toInt(&ok, 10);
    // A header that is absent or not a plain integer, such as an HTTP date, counts as 0 and is
    // raised to 1; "120" stays 120.
    failure.retryAfter = qBound(1, ok ? header : 0, maximumRetry);
    if (failure.code == QLatin1String("unsupportedLanguage"))
        failure.detectedLanguage = detectedLanguageValue(error.value(QLatin1String("detected_language")));
    return failure;
}

} // namespace Core
