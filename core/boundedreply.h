#pragma once

#include <QtGlobal>

class QByteArray;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Sends requests through libcurl (CurlReply), which reads an answer no further
// ahead of the caller than a given number of bytes, so that an endless or
// oversized answer cannot fill memory while the caller counts it. The caller
// still reads what arrives and aborts past its own limit. Qt's transport is not
// used: Qt 6.4 reads a 401 or 407 answer whole before it tells anyone its head,
// whereas this one stops such an answer at its head.
namespace BoundedReply {

QNetworkReply *get(QNetworkAccessManager &network, QNetworkRequest request, qint64 readAhead);
QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &body,
                    qint64 readAhead);
// The reply takes ownership of the multipart body.
QNetworkReply *post(QNetworkAccessManager &network, QNetworkRequest request, QHttpMultiPart *body,
                    qint64 readAhead);

} // namespace BoundedReply
