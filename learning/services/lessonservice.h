#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The transport of the lesson service: one POST per lesson with a bearer
// token, no redirects and a bounded answer.
namespace LessonService {

// Largest lesson answer accepted.
inline constexpr qint64 kAnswerLimit = 131072;
// Silence after which a request fails.
inline constexpr int kTimeoutMs = 155000;

// The service address of this build, or empty when it has none.
QUrl defaultEndpoint();

// Sends the request body compact; the caller owns the reply.
QNetworkReply *send(QNetworkAccessManager &network, const QUrl &endpoint, const QByteArray &token,
                    const QJsonObject &body, int timeoutMs = kTimeoutMs);

} // namespace LessonService
