/*
 * Builds the POST for a lesson, with a JSON body and a bearer token, and returns the reply while
 * it is still running.
 */
#include "learning/services/lessonservice.h"

#include "core/boundedreply.h"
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
    // A redirect comes back as the answer itself, so the token is not carried on to another
    // address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    // One byte above the limit, 131073, keeps a full answer distinguishable from one that is too
    // long.
    return BoundedReply::post(network, request, QJsonDocument(body).toJson(QJsonDocument::Compact),
                              kAnswerLimit + 1);
}

} // namespace LessonService
