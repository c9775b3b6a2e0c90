#include "learning/services/lessonservice.h"

#include "core/clientidentity.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace LessonService {

QUrl defaultEndpoint()
{
    return serviceUrl(QStringLiteral("/api/learn"));
}

QNetworkReply *send(QNetworkAccessManager &network, const QUrl &endpoint, const QByteArray &token,
                    const QJsonObject &body, int timeoutMs)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    reply->setReadBufferSize(kAnswerLimit + 1);
    return reply;
}

} // namespace LessonService
