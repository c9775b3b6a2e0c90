#include "core/boundedreply.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace BoundedReply {

namespace {

// Over HTTP/2 Qt keeps granting the server window whether or not the reply is read.
QNetworkRequest http1(QNetworkRequest request)
{
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

QNetworkReply *limited(QNetworkReply *reply, qint64 readAhead)
{
    // Bounds what is handed over to this thread from the start...
    reply->setReadBufferSize(readAhead);
    // ...and, set again once the queued start has passed the request to the
    // HTTP thread, what that thread reads from the connection. Once more when
    // the answer's head is in: should the answer have come before the second
    // setting (a thread reading a fast sender does not take its events), the
    // bound still holds from the thread's next pause.
    const auto again = [reply, readAhead] { reply->setReadBufferSize(readAhead); };
    QMetaObject::invokeMethod(reply, again, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, again, Qt::SingleShotConnection);
    return reply;
}

} // namespace

QNetworkReply *get(QNetworkAccessManager &network, QNetworkRequest request, qint64 readAhead)
{
    return limited(network.get(http1(request)), readAhead);
}

QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &body,
                    qint64 readAhead)
{
    return limited(network.post(http1(request), body), readAhead);
}

QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, QHttpMultiPart *body,
                    qint64 readAhead)
{
    QNetworkReply *reply = network.post(http1(request), body);
    body->setParent(reply);
    return limited(reply, readAhead);
}

} // namespace BoundedReply
