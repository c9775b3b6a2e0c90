#pragma once

#include <QtGlobal>

class QByteArray;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Sends requests whose answers Qt's HTTP thread reads no further ahead of the
// caller than a given number of bytes, so that an endless or oversized answer
// cannot fill memory while the caller counts it. Qt 6.4 holds that thread to a
// reply's read buffer only when the size reaches it after the request has
// started there, and not at all over HTTP/2: a size set once, right after
// sending, lets the thread read an endless body into memory however early the
// reply is aborted. The caller still reads what arrives (a buffer that is never
// read can stall short of its size) and aborts past its own limit.
//
// Not bounded: a 401 or 407 answer. Qt 6.4 reads its whole body before it tells
// this thread anything (no head, no data, no authentication signal), so neither
// the read buffer nor any caller's limit applies; only the caller's own
// watchdog ends an endless one, without knowing its status.
namespace BoundedReply {

QNetworkReply *get(QNetworkAccessManager &network, QNetworkRequest request, qint64 readAhead);
QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &body,
                    qint64 readAhead);
// The reply takes ownership of the multipart body.
QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, QHttpMultiPart *body,
                    qint64 readAhead);

} // namespace BoundedReply
