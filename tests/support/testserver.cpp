/*
 * Plays scripted HTTP responses to clients on loopback and records what they sent. accept() wires
 * each socket to readFrom(), which cuts complete requests out of the stream and passes each with
 * the next queued response to answer(). From there the body goes out through writePiece(), or an
 * endless body through a writer thread or, over TLS, through the event loop. Outside the writer
 * threads the work is done in event handlers, so a test has to keep the event loop running.
 */
#include "support/testserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

// Compares names without regard to case and returns the first match; a missing header and an empty
// one both give an empty array.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &entry : headers)
        names.append(entry.first);
    return names;
}

Response &Response::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

Response &Response::piece(const QByteArray &bytes, int delayMs)
{
    pieces.append({delayMs, bytes});
    return *this;
}

Response Response::json(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.header("Content-Type", "application/json");
    response.piece(body);
    return response;
}

Response Response::events(const QList<QByteArray> &events, int delayMs)
{
    Response response;
    response.header("Content-Type", "text/event-stream");
    response.framing = Framing::Chunked;
    // Each event is a piece and so a chunk: "{}" becomes "data: {}" and two newlines, 10 bytes.
    // The delay applies before the first one too.
    for (const QByteArray &event : events)
        response.piece("data: " + event + "\n\n", delayMs);
    return response;
}

Response Response::endless(int status, const QByteArray &contentType, Framing framing)
{
    Response response;
    response.status = status;
    response.header("Content-Type", contentType);
    response.framing = framing;
    response.end = End::Endless;
    // 16 KiB of lines that never end an event or a JSON value.
    const QByteArray line = "data: " + QByteArray(1017, 'x') + '\n';
    response.piece(line.repeated(16));
    return response;
}

TestServer::TestServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestServer::accept);
}

TestServer::~TestServer()
{
    // Must be set before joining: the writer threads look at it in their loop and would otherwise
    // run on to their cap or deadline. They use this object, so none may outlive it.
    m_stopping = true;
    for (const auto &endless : m_endless) {
        // Entries made for TLS have no thread to join.
        if (endless->thread.joinable())
            endless->thread.join();
    }
}

bool TestServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool TestServer::listenTls(const QSslConfiguration &configuration)
{
    // Takes the place of the plain server, whose connection to accept() goes with it; call this
    // instead of listen().
    delete m_server;
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    m_server = server;
    m_tls = true;
    // A TLS connection becomes pending only after its handshake.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestServer::accept);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl TestServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server->serverPort());
    url.setPath(path);
    return url;
}

void TestServer::enqueue(const Response &response)
{
    m_queue.append(response);
}

int TestServer::openConnections() const
{
    // Counts the socket objects that accept() put under the server. A plain endless response gives
    // up its object, so its connection is not counted although it is still open.
    return m_server->findChildren<QTcpSocket *>().size();
}

qint64 TestServer::endlessSent() const
{
    qint64 sent = 0;
    for (const auto &endless : m_endless)
        sent += endless->sent;
    return sent;
}

bool TestServer::endlessRunning() const
{
    for (const auto &endless : m_endless) {
        if (endless->running)
            return true;
    }
    return false;
}

void TestServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        socket->setParent(m_server);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestServer::readFrom(QTcpSocket *socket)
{
    // Unparsed bytes of this connection live on the socket itself.
    QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
    // One read may hold several requests, or part of one; what is incomplete stays in pending for
    // the next read.
    for (;;) {
        const qsizetype headEnd = pending.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        const QList<QByteArray> lines = pending.left(headEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.append({lines.at(i).left(colon).trimmed(),
                                        lines.at(i).mid(colon + 1).trimmed()});
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (pending.size() < headEnd + 4 + length)
            break;
        request.body = pending.mid(headEnd + 4, length);
        pending.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        // Taken before the signal, so a response queued by a slot of requestReceived serves a
        // later request, not this one.
        const Response response = m_queue.isEmpty() ? Response::json(404, "{}") : m_queue.takeFirst();
        emit requestReceived(int(m_requests.size() - 1));
        answer(socket, response);
    }
    socket->setProperty("pending", pending);
}

void TestServer::answer(QTcpSocket *socket, const Response &response)
{
    // The copy has its delay set to 0, so the second call goes on to send.
    if (response.headDelayMs > 0) {
        Response later = response;
        later.headDelayMs = 0;
        QTimer::singleShot(response.headDelayMs, socket, [this, socket, later] { answer(socket, later); });
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.framing == Response::Framing::Chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else if (response.framing == Response::Framing::Length) {
        // Pieces of 10 and 5 bytes announce 15 when the response completes and 16 when it stalls
        // or breaks off; an endless one announces 1 TiB.
        qsizetype length = 0;
        for (const Response::Piece &piece : response.pieces)
            length += piece.bytes.size();
        if (response.end == Response::End::Endless)
            length = qsizetype(1) << 40;
        else if (response.end != Response::End::Complete)
            ++length; // never completed: the client keeps waiting or sees a break
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    } else {
        head += "Connection: close\r\n";
    }
    // The order decides when several are set: an endless body comes before interim responses,
    // which replace the scripted head and pieces, and those come before a dripped head.
    if (response.end == Response::End::Endless) {
        sendEndless(socket, head + "\r\n", response);
        return;
    }
    if (response.interimEveryMs > 0) {
        floodInterim(socket, response.interimEveryMs);
        return;
    }
    if (response.headDripMs > 0) {
        drip(socket, head + "\r\n", response);
        return;
    }
    socket->write(head + "\r\n");
    writePiece(socket, response, 0);
}

// Sends the head one byte per tick, so 40 bytes at 5 ms take about 200 ms, then starts the body in
// the tick of the last byte. The position is shared because the handler's own copies are constant.
void TestServer::drip(QTcpSocket *socket, const QByteArray &head, const Response &response)
{
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, head, response, sent] {
        socket->write(head.mid((*sent)++, 1));
        socket->flush();
        if (*sent < head.size())
            return;
        timer->stop();
        writePiece(socket, response, 0);
    });
    timer->start(response.headDripMs);
}

void TestServer::floodInterim(QTcpSocket *socket, int everyMs)
{
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] {
        socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        socket->flush();
    });
    timer->start(everyMs);
}

void TestServer::sendEndless(QTcpSocket *socket, const QByteArray &head, const Response &response)
{
    QByteArray block;
    for (const Response::Piece &piece : response.pieces) {
        // Framed once so that the same bytes can be sent again and again: 16384 bytes get the size
        // line "4000". No closing chunk is added.
        if (response.framing == Response::Framing::Chunked)
            block += QByteArray::number(piece.bytes.size(), 16) + "\r\n" + piece.bytes + "\r\n";
        else
            block += piece.bytes;
    }
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        sendEndlessTls(tls, head, block, response.endlessCap);
        return;
    }
    // The writer thread takes a handle of its own on the connection; the socket
    // object lets go of its handle without ending the connection.
    const int fd = ::dup(int(socket->socketDescriptor()));
    // Stops readFrom() for this connection. The duplicate above must exist before abort() closes
    // the original descriptor.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (fd < 0 || block.isEmpty())
        return;
    // A small send buffer keeps what the kernel holds out of the count.
    const int bufferSize = 65536;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);

    auto endless = std::make_unique<Endless>();
    // The vector may move its pointers as it grows, but the Endless object stays put, so the
    // thread can hold a plain pointer to it.
    Endless *state = endless.get();
    const qint64 cap = response.endlessCap;
    state->thread = std::thread([this, state, fd, head, block, cap] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        QByteArray out = head;
        qsizetype offset = 0;
        bool body = false;
        while (!m_stopping && state->sent < cap && std::chrono::steady_clock::now() < deadline) {
            // The head goes first, then the block over and over; body turns true with the first
            // block, which keeps the head out of sent.
            if (offset == out.size()) {
                out = block;
                offset = 0;
                body = true;
            }
            // Waits 20 ms at most, so the loop conditions are looked at again even when the client
            // does not read.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            // MSG_NOSIGNAL gets an error instead of a SIGPIPE that would by default end the
            // process; a short write is carried on from offset.
            const ssize_t written = ::send(fd, out.constData() + offset, size_t(out.size() - offset),
                                           MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (written <= 0)
                break; // the client closed the connection
            offset += written;
            if (body)
                state->sent += written;
        }
        ::close(fd);
        state->running = false;
    });
    m_endless.push_back(std::move(endless));
}

// Over TLS the socket object must do the writing, on this thread: it keeps
// little more than a block in flight, as the plain writer's small send buffer does.
void TestServer::sendEndlessTls(QSslSocket *socket, const QByteArray &head, const QByteArray &block, qint64 cap)
{
    socket->disconnect(this);
    if (block.isEmpty()) {
        socket->abort();
        return;
    }
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 65536);
    auto endless = std::make_unique<Endless>();
    Endless *state = endless.get();
    m_endless.push_back(std::move(endless));
    // bytesWritten does not tell head from body: with 200 bytes of head left, a report of 1000
    // counts 800 as body.
    auto headLeft = std::make_shared<qint64>(head.size());
    // abort() can emit disconnected, which calls this again; running is cleared first so that the
    // second call returns.
    const auto stop = [state, socket] {
        if (!state->running)
            return;
        state->running = false;
        socket->abort();
        socket->deleteLater();
    };
    const auto fill = [this, state, socket, block, cap, stop] {
        if (!state->running)
            return;
        if (m_stopping || state->sent >= cap) {
            stop();
            return;
        }
        // Tops up what is waiting, plain and encrypted together. With a block of 16384 bytes it
        // stops at 98304 or just above, and bytesWritten then calls for more.
        while (socket->bytesToWrite() + socket->encryptedBytesToWrite() < 2 * block.size() + 65536)
            socket->write(block);
    };
    connect(socket, &QSslSocket::bytesWritten, socket, [state, headLeft, fill](qint64 written) {
        const qint64 ofHead = qMin(*headLeft, written);
        *headLeft -= ofHead;
        state->sent += written - ofHead;
        fill();
    });
    connect(socket, &QAbstractSocket::disconnected, socket, stop);
    connect(socket, &QAbstractSocket::errorOccurred, socket, stop);
    QTimer::singleShot(30000, socket, stop);
    socket->write(head);
    fill();
}

void TestServer::writePiece(QTcpSocket *socket, const Response &response, qsizetype index)
{
    const bool chunked = response.framing == Response::Framing::Chunked;
    for (; index < response.pieces.size(); ++index) {
        const Response::Piece &piece = response.pieces.at(index);
        if (piece.delayMs > 0) {
            // The timer belongs to the server, so the socket may be gone when it fires.
            QPointer<QTcpSocket> guarded(socket);
            Response rest = response;
            // Otherwise the same piece would be delayed again without end.
            rest.pieces[index].delayMs = 0;
            QTimer::singleShot(piece.delayMs, this, [this, guarded, rest, index] {
                if (guarded)
                    writePiece(guarded, rest, index);
            });
            return;
        }
        // An empty chunk would read as the end of a chunked body.
        if (chunked && !piece.bytes.isEmpty())
            socket->write(QByteArray::number(piece.bytes.size(), 16) + "\r\n" + piece.bytes + "\r\n");
        else
            socket->write(piece.bytes);
        socket->flush();
    }
    switch (response.end) {
    // With Length framing the connection stays open for a further request; with Close its end
    // marks the end of the body.
    case Response::End::Complete:
        if (chunked)
            socket->write("0\r\n\r\n");
        else if (response.framing == Response::Framing::Close)
            socket->disconnectFromHost();
        break;
    case Response::End::Disconnect:
        // The body is left unfinished (a longer length was announced, or the
        // last chunk is missing), so the client sees a broken transfer.
        if (response.framing == Response::Framing::Close)
            socket->abort();
        else
            socket->disconnectFromHost();
        break;
    case Response::End::Reset: {
        // Linger on with a time of 0 makes closing send a reset instead of an orderly end.
        const linger now{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
        break;
    }
    // A stalled response leaves the connection open with nothing more to come. answer() handles
    // endless ones before this point.
    case Response::End::Stall:
    case Response::End::Endless:
        break;
    }
}

} // namespace TestSupport
