#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkReply>
#include <QString>

namespace Core {

// One failure as it reaches the requester of a translation.
struct Failure
{
    QString code;
    int retryAfter = 0;
    QString detectedLanguage;
};

// The rate-limit code for the service's reason: "rateDaily", "rateBusy",
// "rateUpstream" or plain "rate".
QString rateReason(const QString &reason);

// A detected language tag worth passing on; "" for und, mul and anything malformed.
QString detectedLanguageValue(const QJsonValue &value);

// The failure named by the service's "sarvel.error" event.
Failure errorEventFailure(const QJsonObject &event);

// How a transfer ended that produced no final result.
struct TransferEnd
{
    bool timedOut = false; // our own watchdog fired
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // HTTP status, 0 when none arrived
    QByteArray retryAfter; // the raw "Retry-After" header
    QByteArray body; // the unparsed body, read for the service's error object
};

// The failure for a transfer that ended without a final result.
Failure transferFailure(const TransferEnd &end);

} // namespace Core
