/*
 * Carries one HTTP/1.1 request over a socket of its own, plain or TLS, and presents the answer as
 * a QNetworkReply. The constructor queues the connect; once the connection is up the request is
 * written, and from then on pump() moves socket bytes into m_in, where the head is parsed first
 * and the body after it. Decoded body bytes go to m_out, from which the caller's reads are served,
 * and m_stage says what the next bytes of m_in mean. Success and failure both end in finish().
 * Emitted signals can run caller code that aborts the reply, so m_done is checked again after
 * them.
 */
#include "core/httpreply.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <cstring>

namespace {

// Bounds the bytes held while the end of the head, or of a chunk framing line, has not been found.
constexpr qsizetype headLimit = 65536;
// The most that one turn of pump() takes from the socket, and the smallest limit set on the
// socket's own buffer.
constexpr qint64 readStep = 65536;

QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    default:
        return "GET";
    }
}

// The codes Qt's own transport gives an error status.
QNetworkReply::NetworkError statusError(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // Covers codes without a case of their own: 502 becomes UnknownServerError, 422
        // UnknownContentError. complete() calls this only from 400 up.
        return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

QNetworkReply::NetworkError socketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// Takes one line ending in "\n" (a "\r" before it dropped) off the front, if whole.
bool takeLine(QByteArray &buffer, QByteArray &line)
{
    // Without a line feed both arguments stay untouched, so the caller can try again when more
    // bytes are in. "5\r\nhello" gives the line "5" and leaves "hello".
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return false;
    line = buffer.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    buffer.remove(0, end + 1);
    return true;
}

} // namespace

HttpReply::HttpReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QByteArray body,
                     QObject *parent)
    : QNetworkReply(parent)
    , m_method(methodOf(operation, request))
    , m_body(std::move(body))
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    // The device has to be open before the caller's first read, as QIODevice refuses reads on a
    // closed one.
    QNetworkReply::open(QIODevice::ReadOnly);
    m_idle.setSingleShot(true);
    // The timer is restarted whenever bytes are read or written, so it limits silence and not the
    // whole transfer. It already runs while the connection is being made. An interval of 0 means
    // no timeout, which is why the restarts check it first.
    connect(&m_idle, &QTimer::timeout, this, &HttpReply::abort);
    if (request.transferTimeout() > 0) {
        m_idle.setInterval(request.transferTimeout());
        m_idle.start();
    }
    // Started from the event loop, as Qt does, so that the caller connects first.
    QMetaObject::invokeMethod(this, &HttpReply::connectSocket, Qt::QueuedConnection);
}

HttpReply::~HttpReply()
{
    // Disconnected first, because abort() can emit disconnected(), which would call closed() on an
    // object being destroyed. The socket itself is a child and is deleted by QObject.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QByteArray HttpReply::requestHead() const
{
    const QUrl address = url();
    QByteArray path = address.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (address.hasQuery())
        path += '?' + address.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 address without its brackets, but the Host header needs them: "::1"
    // becomes "[::1]".
    if (host.contains(':'))
        host = '[' + host + ']';
    // The port is named only when it is not the scheme's default: https on 8443 adds ":8443", an
    // explicit 443 adds nothing.
    const int standard = address.scheme() == QLatin1String("https") ? 443 : 80;
    if (address.port(standard) != standard)
        host += ':' + QByteArray::number(address.port());

    QByteArray head = m_method + ' ' + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    // These headers are decided here, so the caller's values are dropped whatever their case; a
    // second length or transfer coding would contradict the body, which is sent whole.
    static const QList<QByteArray> ours = {"host", "content-length", "connection", "transfer-encoding"};
    for (const QByteArray &name : request().rawHeaderList()) {
        if (!ours.contains(name.toLower()))
            head += name + ": " + request().rawHeader(name) + "\r\n";
    }
    // POST and PUT state a length of 0 even without a body, so that the server does not have to
    // guess whether one follows. Other methods name a length only when there is a body.
    if (!m_body.isEmpty() || m_method == "POST" || m_method == "PUT")
        head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    // One request per connection: the end of an answer without a length is its close.
    head += "Connection: close\r\n\r\n";
    return head;
}

void HttpReply::connectSocket()
{
    // The caller may have aborted between construction and this queued call; the reply has then
    // finished and must not open a socket.
    if (m_done)
        return;
    const QUrl address = url();
    const bool tls = address.scheme() == QLatin1String("https");
    if (!tls && address.scheme() != QLatin1String("http")) {
        fail(ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(address.scheme()));
        return;
    }
    const quint16 port = quint16(address.port(tls ? 443 : 80));
    if (tls) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        socket->setSslConfiguration(request().sslConfiguration());
        // The request waits for the end of the TLS handshake, not just for the TCP connection.
        connect(socket, &QSslSocket::encrypted, this, &HttpReply::send);
        connect(socket, &QSslSocket::sslErrors, this, &HttpReply::sslErrors);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpReply::send);
    }
    // A limit set before now had no socket to go to, so it is applied again here.
    setReadBufferSize(readBufferSize());
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpReply::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpReply::closed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpReply::socketFailed);
    // The count includes the head, which is taken off before reporting: with a head of 200 bytes
    // and a body of 1000, 700 written bytes are reported as 500 of 1000.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 written) {
        if (m_idle.interval() > 0)
            m_idle.start();
        m_written += written;
        if (!m_body.isEmpty() && m_written > m_headSize)
            emit uploadProgress(qMin(m_written - m_headSize, qint64(m_body.size())), m_body.size());
    });
    if (tls)
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(address.host(), port);
    else
        m_socket->connectToHost(address.host(), port);
}

void HttpReply::send()
{
    const QByteArray head = requestHead();
    m_headSize = head.size();
    m_socket->write(head + m_body);
}

void HttpReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    // The socket holds a little more than the reply, so that it never stalls short of it.
    if (m_socket)
        m_socket->setReadBufferSize(size > 0 ? qMax(size, readStep) : 0);
    // A larger limit may make room for bytes already waiting in the socket, for which no further
    // readyRead need come. m_pumpQueued keeps it to one queued call at a time.
    if (m_socket && !m_done && !m_pumpQueued) {
        m_pumpQueued = true;
        QMetaObject::invokeMethod(this, &HttpReply::pump, Qt::QueuedConnection);
    }
}

void HttpReply::ignoreSslErrors()
{
    // The cast gives null for a plain socket and before the connect, and the call then does
    // nothing. A slot on sslErrors runs while the TLS socket exists.
    if (auto *socket = qobject_cast<QSslSocket *>(m_socket))
        socket->ignoreSslErrors();
}

qint64 HttpReply::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + m_out.size() - m_outPos;
}

qint64 HttpReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_out.size() - m_outPos));
    // -1 tells QIODevice that the data has ended, which is true only once the reply is done; until
    // then 0 means nothing is here yet.
    if (count <= 0)
        return m_done ? -1 : 0;
    std::memcpy(data, m_out.constData() + m_outPos, size_t(count));
    // Reading moves a position instead of shifting the buffer, so parseBody() can keep appending
    // to m_out. The memory is given back once everything is read.
    m_outPos += count;
    if (m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
    }
    // Room again: read on, but not inside the caller's read.
    if (!m_done && !m_pumpQueued) {
        m_pumpQueued = true;
        QMetaObject::invokeMethod(this, &HttpReply::pump, Qt::QueuedConnection);
    }
    return count;
}

// How many more bytes may be taken from the socket. With a limit of 10000 and 4000 unread bytes it
// is 6000; at zero or below pump() stops and the rest stays in the socket, so a slow reader holds
// the sender back.
qint64 HttpReply::room() const
{
    if (m_stage == Stage::Head)
        return headLimit;
    if (readBufferSize() <= 0)
        return readStep;
    return readBufferSize() - bytesAvailable();
}

void HttpReply::pump()
{
    // Cleared before any work, so that a read made by a slot during this run can queue the next
    // one.
    m_pumpQueued = false;
    while (!m_done && m_socket) {
        const qint64 take = qMin(qMin(room(), readStep), m_socket->bytesAvailable());
        if (take <= 0)
            break;
        m_in += m_socket->read(take);
        if (m_idle.interval() > 0)
            m_idle.start();
        // False means either that the head is incomplete or that the reply has ended; the loop
        // condition tells the two apart.
        if (m_stage == Stage::Head && !parseHead())
            continue;
        parseBody();
    }
    // The close counts only once the socket is drained, since a full reply buffer can leave bytes
    // there; the caller's next read queues another run. A close ends an UntilClose body normally,
    // but 60 bytes of a promised 100 are an error.
    if (!m_done && m_peerClosed && m_socket && m_socket->bytesAvailable() == 0) {
        if (m_stage == Stage::Body && m_framing == Framing::UntilClose)
            complete();
        else
            fail(RemoteHostClosedError, QStringLiteral("Connection closed"));
    }
}

// Reads the answer's head once it is whole (skipping interim 1xx heads).
bool HttpReply::parseHead()
{
    for (;;) {
        // Whichever blank line comes first ends the head, so one with bare line feeds is accepted
        // too.
        qsizetype end = m_in.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype bare = m_in.indexOf("\n\n");
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            skip = 2;
        }
        if (end < 0) {
            if (m_in.size() > headLimit)
                fail(ProtocolFailure, QStringLiteral("The answer's head is too large"));
            return false;
        }
        const QList<QByteArray> lines = m_in.left(end).split('\n');
        m_in.remove(0, end + skip);
        const QByteArray first = lines.first().trimmed();
        // In "HTTP/1.1 200 OK" the status is the three characters from index 9, and the reason
        // starts at 13.
        const int status = first.mid(9, 3).toInt();
        if (!first.startsWith("HTTP/1.") || first.size() < 12 || status < 100) {
            fail(ProtocolFailure, QStringLiteral("Not an HTTP answer"));
            return false;
        }
        // Other 1xx heads are dropped and the loop goes on, as the final head may already be in
        // m_in. 101 is final, because no further HTTP head follows it.
        if (status >= 200 || status == 101)
            return applyHead(lines);
    }
}

// Returns true only when a body is still to be read; false means that the reply has already ended.
bool HttpReply::applyHead(const QList<QByteArray> &lines)
{
    const QByteArray first = lines.first().trimmed();
    m_status = first.mid(9, 3).toInt();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, first.mid(13).trimmed());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // A repeated header is joined to its earlier value, so "a" and then "b" reads "a, b".
        const QByteArray before = rawHeader(name);
        // setRawHeader also sets the known headers (type, length, location).
        setRawHeader(name, before.isEmpty() ? value : before + ", " + value);
    }
    // The target is only recorded; the redirect is not followed here, and the answer completes as
    // an ordinary one.
    if (m_status >= 300 && m_status < 400 && hasRawHeader("Location"))
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, header(QNetworkRequest::LocationHeader));

    bool lengthOk = false;
    const qint64 length = rawHeader("Content-Length").toLongLong(&lengthOk);
    // The order matters: HEAD, 204 and 304 have no body whatever their headers say, and chunked
    // coding overrides a Content-Length. With neither, the body runs until the connection closes.
    if (m_method == "HEAD" || m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
    } else if (rawHeader("Transfer-Encoding").toLower().contains("chunked")) {
        m_framing = Framing::Chunked;
    } else if (lengthOk && length >= 0) {
        m_framing = length > 0 ? Framing::Length : Framing::None;
        m_left = length;
        m_total = length;
    } else {
        m_framing = Framing::UntilClose;
    }
    m_stage = m_framing == Framing::Chunked ? Stage::ChunkSize : Stage::Body;

    emit metaDataChanged();
    // A slot on metaDataChanged may have aborted the reply.
    if (m_done)
        return false;
    // Its body is of no use to anyone and may never end: stop at the head.
    if (m_status == 401 || m_status == 407) {
        complete();
        return false;
    }
    if (m_framing == Framing::None) {
        complete();
        return false;
    }
    return true;
}

// Runs the stages until m_in holds too little for the next step. For "5\r\nhello\r\n0\r\n\r\n" it
// reads size 5, moves "hello" to m_out, drops the line break, reads size 0, and the empty trailer
// line leads to Done.
void HttpReply::parseBody()
{
    const qint64 before = m_received;
    bool more = true;
    while (more && !m_done) {
        QByteArray line;
        switch (m_stage) {
        case Stage::Body:
        case Stage::ChunkData: {
            qint64 take = m_in.size();
            if (m_framing != Framing::UntilClose)
                take = qMin(take, m_left);
            more = take > 0;
            if (!more)
                break;
            m_out += m_in.left(take);
            m_in.remove(0, take);
            m_received += take;
            m_left -= take;
            if (m_framing == Framing::Length && m_left == 0)
                m_stage = Stage::Done;
            else if (m_stage == Stage::ChunkData && m_left == 0)
                m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkSize: {
            more = takeLine(m_in, line);
            if (!more)
                break;
            bool ok = false;
            // The size is hexadecimal and anything after ";" is an extension to ignore: "1a;x=y"
            // means 26 bytes.
            m_left = line.split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || m_left < 0) {
                fail(ProtocolFailure, QStringLiteral("Bad chunk size"));
                return;
            }
            m_stage = m_left == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkEnd:
            more = takeLine(m_in, line);
            if (more)
                m_stage = Stage::ChunkSize;
            break;
        case Stage::Trailer:
            more = takeLine(m_in, line);
            if (more && line.isEmpty())
                m_stage = Stage::Done;
            break;
        case Stage::Head:
        case Stage::Done:
            more = false;
            break;
        }
    }
    // The loop stops in these stages only for want of a line feed, so without this check m_in
    // could grow without end.
    if ((m_stage == Stage::ChunkSize || m_stage == Stage::ChunkEnd || m_stage == Stage::Trailer)
        && m_in.size() > headLimit) {
        fail(ProtocolFailure, QStringLiteral("Bad chunk framing"));
        return;
    }
    // One signal covers all the chunks decoded in this call, and it comes before complete() so
    // that readyRead precedes finished.
    if (m_received > before && !m_done) {
        emit readyRead();
        if (m_done)
            return;
        emit downloadProgress(m_received, m_total);
    }
    if (m_stage == Stage::Done && !m_done)
        complete();
}

void HttpReply::closed()
{
    m_peerClosed = true;
    pump();
}

void HttpReply::socketFailed()
{
    // The server closing is expected after "Connection: close"; pump() decides whether the answer
    // was whole.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        closed();
    else
        fail(socketError(m_socket->error()), m_socket->errorString());
}

// The answer is in (or all of it that matters): the status decides the error.
void HttpReply::complete()
{
    // An error status still leaves the received body readable, as only abort() clears m_out.
    if (m_status >= 400) {
        fail(statusError(m_status), QStringLiteral("Error transferring %1 - server replied: %2")
                                        .arg(url().toString(),
                                             attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    finish();
}

void HttpReply::fail(NetworkError code, const QString &message)
{
    if (m_done)
        return;
    // Set before any signal goes out, so the first outcome stands and a slot that calls abort()
    // changes nothing.
    m_done = true;
    m_idle.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    setError(code, message);
    emit errorOccurred(code);
    finish();
}

void HttpReply::finish()
{
    m_done = true;
    m_idle.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // Marked finished before the signals, so that slots already see isFinished() as true.
    setFinished(true);
    emit readChannelFinished();
    emit finished();
}

void HttpReply::abort()
{
    if (m_done)
        return;
    // The base class's close() is named because the one of this class would enter abort() again.
    // Unread bytes are discarded, unlike after other failures.
    if (isOpen())
        QNetworkReply::close();
    m_out.clear();
    m_outPos = 0;
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void HttpReply::close()
{
    // Closing a finished reply only closes the device; closing a running one also cancels the
    // transfer.
    QNetworkReply::close();
    if (!m_done)
        abort();
}
