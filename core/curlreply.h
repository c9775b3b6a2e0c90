#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <curl/curl.h>

#include <memory>

class ContentDecoder;
class CurlMulti;

// A QNetworkReply carried by libcurl, on its manager's multi handle, so that
// the manager's requests reuse connections and negotiate HTTP/2. It reads no
// further ahead of the caller than the read buffer size (the transfer is
// paused while the buffer is full), stops a 401 or 407 answer at its head,
// never follows a redirect, and ends with Qt's error codes and signal order.
// A compressed body is decoded here rather than by libcurl, no further than
// the buffer has room, and refused when it expands as far as Qt refuses.
class CurlReply : public QNetworkReply
{
    Q_OBJECT

public:
    // The manager owns the reply, and its proxy comes before the application's.
    CurlReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QByteArray body,
              QNetworkAccessManager *manager);
    ~CurlReply() override;

    void abort() override;
    void close() override;
    void setReadBufferSize(qint64 size) override;
    void ignoreSslErrors() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Unbuffered, QIODevice sees only what a peek left in its own buffer.
    bool canReadLine() const override;
    // Body bytes held in memory, decoded and still encoded (what the read
    // buffer bounds, plus at most one write of libcurl's).
    qint64 heldBytes() const;

    // Called by the multi handle, outside libcurl's callbacks.
    bool deliver();
    void transferDone(CURLcode result);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);

    void start();
    bool configure();
    size_t headerLine(QByteArray line);
    bool endOfHead();
    void prepareDecoding();
    size_t takeEncoded(const char *data, qsizetype bytes);
    void decodeHeld();
    bool backlog() const;
    void settleBody();
    void applyHead();
    void resume();
    void queueResume();
    void stopAtHead(NetworkError code, const QString &message);
    void complete();
    void fail(NetworkError code, const QString &message);
    void finish();
    void release();
    qint64 room() const;

    QByteArray m_method;
    QByteArray m_body;
    QPointer<QNetworkAccessManager> m_manager;
    std::shared_ptr<CurlMulti> m_multi; // from the start on
    CURL *m_easy = nullptr;
    curl_slist *m_headers = nullptr;
    QByteArray m_caBundle;
    QByteArray m_proxy;
    QByteArray m_errorText;
    // Why our own callback stopped the transfer, if it did.
    NetworkError m_stopCode = NoError;
    QString m_stopMessage;
    QTimer m_timeout;
    // The answer's head as it arrives; the final one is applied once whole.
    QList<QPair<QByteArray, QByteArray>> m_headLines;
    int m_status = 0;
    QByteArray m_reason;
    qint64 m_headSize = 0;
    bool m_headReady = false;
    bool m_headApplied = false;
    QByteArray m_out; // decoded body, not yet read by the caller
    qsizetype m_outPos = 0;
    std::unique_ptr<ContentDecoder> m_decoder;
    bool m_unknownEncoding = false;
    QByteArray m_encoded; // taken from libcurl, not yet decoded (or copied) for want of room
    bool m_bodyEnded = false; // libcurl is done; what it gave waits to be decoded
    qint64 m_received = 0;
    qint64 m_receivedReported = 0;
    qint64 m_total = -1;
    qint64 m_uploaded = 0;
    qint64 m_uploadReported = 0;
    bool m_paused = false;
    bool m_resumeQueued = false;
    bool m_ignoreSsl = false;
    bool m_done = false;

    friend class CurlMulti;
    bool m_dirty = false;
};
