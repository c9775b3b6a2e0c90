#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

class QSslSocket;

namespace TestSupport {

// One request as the test server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path; // with the query, as sent
    QList<QPair<QByteArray, QByteArray>> headers; // in arrival order
    QByteArray body;

    // First header of that name (case-insensitive), or empty.
    QByteArray header(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
};

// A scripted answer: status line, headers, then body pieces with delays.
struct Response
{
    enum class Framing { Length, Chunked, Close };
    enum class End { Complete, Disconnect, Reset, Stall, Endless };
    struct Piece
    {
        int delayMs = 0;
        QByteArray bytes;
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QList<Piece> pieces;
    Framing framing = Framing::Length;
    // Disconnect drops the connection after the last piece without finishing
    // the body; Reset does so with a TCP reset; Stall keeps it open and silent. Endless sends the pieces over
    // and over, as fast as the client takes them, from a thread of its own (so
    // that the client's thread does not pace it), until the client closes the
    // connection, endlessCap body bytes are out or 30 seconds have passed.
    End end = End::Complete;
    qint64 endlessCap = qint64(64) << 20;
    // Sends the head one byte every headDripMs; or, with interimEveryMs, only
    // "100 Continue" heads, one every interimEveryMs, and never the answer.
    int headDripMs = 0;
    int interimEveryMs = 0;
    // Holds the whole answer back this long, as a service still at work does.
    int headDelayMs = 0;

    Response &header(const QByteArray &name, const QByteArray &value);
    Response &piece(const QByteArray &bytes, int delayMs = 0);

    // Shorthands.
    static Response json(int status, const QByteArray &body);
    static Response events(const QList<QByteArray> &events, int delayMs = 0);
    // An answer whose body never ends.
    static Response endless(int status, const QByteArray &contentType, Framing framing = Framing::Chunked);
};

// A small HTTP/1.1 server on 127.0.0.1 running in the test's own event loop.
// It records every request and answers each from the queue of scripted
// responses, in order; with the queue empty it answers 404. Connections are
// kept alive between answers; request bodies must carry a Content-Length.
class TestServer : public QObject
{
    Q_OBJECT

public:
    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    bool listen();
    // Listens for HTTPS with the given server certificate and key instead.
    bool listenTls(const QSslConfiguration &configuration);
    QUrl url(const QString &path = QString()) const;
    void enqueue(const Response &response);
    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Connections currently open (a stalled answer keeps its connection), and
    // all that were ever accepted.
    int openConnections() const;
    int acceptedConnections() const { return m_accepted; }
    // Body bytes the endless answers got into the network so far (what the
    // client read, plus at most the two ends' socket buffers), and whether one
    // of them is still sending.
    qint64 endlessSent() const;
    bool endlessRunning() const;

signals:
    void requestReceived(int index);

private:
    struct Connection;

    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Response &response);
    void writePiece(QTcpSocket *socket, const Response &response, qsizetype index);
    void drip(QTcpSocket *socket, const QByteArray &head, const Response &response);
    void floodInterim(QTcpSocket *socket, int everyMs);
    void sendEndless(QTcpSocket *socket, const QByteArray &head, const Response &response);
    void sendEndlessTls(QSslSocket *socket, const QByteArray &head, const QByteArray &block, qint64 cap);

    struct Endless
    {
        std::atomic<qint64> sent{0};
        std::atomic<bool> running{true};
        std::thread thread;
    };

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    QList<Response> m_queue;
    QList<RecordedRequest> m_requests;
    int m_accepted = 0;
    std::vector<std::unique_ptr<Endless>> m_endless;
    std::atomic<bool> m_stopping{false};
};

} // namespace TestSupport
