#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

class QTcpSocket;

// One HTTP/1.1 request on its own connection, read no further ahead of the
// caller than the read buffer size. Qt's own transport reads a 401 or 407
// answer whole before it says anything; this one stops such an answer at its
// head. Redirects are never followed and no compression is asked for.
class HttpReply : public QNetworkReply
{
    Q_OBJECT

public:
    HttpReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QByteArray body,
              QObject *parent);
    ~HttpReply() override;

    void abort() override;
    void close() override;
    void setReadBufferSize(qint64 size) override;
    void ignoreSslErrors() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    QByteArray requestHead() const;
    void connectSocket();
    void send();
    void pump();
    bool parseHead();
    bool applyHead(const QList<QByteArray> &lines);
    void parseBody();
    void socketFailed();
    void closed();
    void complete();
    void fail(NetworkError code, const QString &message);
    void finish();
    qint64 room() const;

    QByteArray m_method;
    QByteArray m_body;
    QTcpSocket *m_socket = nullptr;
    QTimer m_idle;
    QByteArray m_in;         // read from the connection, not yet parsed
    QByteArray m_out;        // parsed body, not yet read by the caller
    qsizetype m_outPos = 0;
    Stage m_stage = Stage::Head;
    Framing m_framing = Framing::None;
    qint64 m_left = 0;       // body or chunk bytes still to come
    qint64 m_received = 0;
    qint64 m_total = -1;
    qint64 m_headSize = 0;   // of the request
    qint64 m_written = 0;    // of the request, head and body
    int m_status = 0;
    bool m_peerClosed = false;
    bool m_pumpQueued = false;
    bool m_done = false;
};
