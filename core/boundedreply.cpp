/*
 * Turns GET and POST requests into CurlReply objects that share one set-up path for timeout and
 * read buffer. A multipart body is first serialised through a throwaway manager, so it then
 * travels as plain bytes like any other POST.
 */
#include "core/boundedreply.h"

#include "core/curlreply.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace BoundedReply {

namespace {

// Takes a request as QNetworkAccessManager prepares it (a multipart body
// serialised, its boundary in the Content-Type) instead of sending it.
class Capture : public QNetworkAccessManager
{
public:
    QNetworkRequest request;
    QByteArray body;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &prepared, QIODevice *data) override
    {
        request = prepared;
        // Reads the whole body into memory; a request without one has a null device.
        body = data ? data->readAll() : QByteArray();
        // post() must return a reply, so this placeholder stands in and the caller deletes it.
        return new CurlReply(GetOperation, QNetworkRequest(), QByteArray(), nullptr);
    }
};

QNetworkReply *start(QNetworkAccessManager &network, QNetworkAccessManager::Operation operation,
                     QNetworkRequest request, QByteArray body, qint64 readAhead)
{
    // Zero means the request sets no timeout of its own, so the manager's applies; this must
    // precede the reply's construction, which takes the request.
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(network.transferTimeout());
    auto *reply = new CurlReply(operation, request, std::move(body), &network);
    reply->setReadBufferSize(readAhead);
    return reply;
}

} // namespace

QNetworkReply *get(QNetworkAccessManager &network, QNetworkRequest request, qint64 readAhead)
{
    return start(network, QNetworkAccessManager::GetOperation, request, QByteArray(), readAhead);
}

QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &body,
                    qint64 readAhead)
{
    return start(network, QNetworkAccessManager::PostOperation, request, body, readAhead);
}

QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, QHttpMultiPart *body,
                    qint64 readAhead)
{
    Capture capture;
    delete capture.post(request, body);
    QNetworkReply *reply =
        start(network, QNetworkAccessManager::PostOperation, capture.request, capture.body, readAhead);
    // Ties the multipart object's lifetime to the reply, so callers must not delete it themselves.
    body->setParent(reply);
    return reply;
}

} // namespace BoundedReply
