#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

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
    enum class End { Complete, Disconnect, Stall };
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
    // the body; Stall keeps it open and silent.
    End end = End::Complete;

    Response &header(const QByteArray &name, const QByteArray &value);
    Response &piece(const QByteArray &bytes, int delayMs = 0);

    // Shorthands.
    static Response json(int status, const QByteArray &body);
    static Response events(const QList<QByteArray> &events, int delayMs = 0);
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
    // Connections currently open (a stalled answer keeps its connection).
    int openConnections() const;

signals:
    void requestReceived(int index);

private:
    struct Connection;

    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Response &response);
    void writePiece(QTcpSocket *socket, const Response &response, qsizetype index);

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    QList<Response> m_queue;
    QList<RecordedRequest> m_requests;
};

} // namespace TestSupport
