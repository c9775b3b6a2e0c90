/*
 * Decides whether this process becomes the running instance or hands over to one that already is.
 * start() alternates between asking a listener on the server name to activate and trying the lock
 * file; the process that holds the lock and then listens is the running instance. There,
 * connections pass from accept() to read(), which matches the bytes against the request, replies
 * and raises the signal. Requests that arrive before ready() collapse into one pending flag.
 */
#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace {

const QByteArray openRequest = QByteArrayLiteral("open");
const QByteArray okReply = QByteArrayLiteral("ok\n");
constexpr int connectLimitMs = 150;
constexpr int connectionLifeMs = 1500;
constexpr int lockPollMs = 20;

} // namespace

SingleInstance::SingleInstance(const QString& lockPath, const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_lock(lockPath)
    , m_server(new QLocalServer(this))
    , m_serverName(serverName)
{
    // Age never makes the lock stale; only a dead owner does.
    m_lock.setStaleLockTime(0);
    // Has to be set before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file on Unix, so it comes before the unlock: otherwise the next
    // lock holder could already listen on the name and lose its new socket here.
    m_server->close();
    if (m_lock.isLocked())
        m_lock.unlock();
}

QString SingleInstance::serverNameFor(const QString& key)
{
    // The runtime folder is private to the user (0700), so no one else can
    // take the name first or answer in our place.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    // Hashing keeps any character of the key out of the path and gives a fixed length, since Unix
    // socket paths have a small size limit: "/svl-" plus 16 hex digits is 21 characters after the
    // folder.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/svl-") + QString::fromLatin1(digest.left(16));
}

int SingleInstance::start(int timeoutMs)
{
    if (m_server->isListening())
        return 0;
    if (m_serverName.isEmpty())
        return 2;

    QElapsedTimer elapsed;
    elapsed.start();
    do {
        // The floor of 1 matters because Qt reads a negative timeout as "no limit": with 5000 ms
        // allowed and 5003 elapsed, -3 becomes 1.
        const int remaining = timeoutMs - int(elapsed.elapsed());
        if (activate(remaining < 2 ? 1 : remaining))
            return 1;

        if (m_lock.tryLock(0)) {
            // Someone may have started listening between our attempt and the lock.
            if (activate(100)) {
                m_lock.unlock();
                return 1;
            }
            // The lock is held and nobody answered, so a socket file still on the name is taken as
            // a leftover; listen() would fail on it.
            QLocalServer::removeServer(m_serverName);
            if (m_server->listen(m_serverName))
                return 0;
            m_lock.unlock();
            return 2;
        }
        // LockFailedError means another process holds the lock and may not be listening yet, so
        // polling goes on. Other errors, such as a missing permission, end the attempt at once.
        if (m_lock.error() != QLockFile::LockFailedError)
            return 2;
        QThread::msleep(lockPollMs);
    } while (elapsed.elapsed() < timeoutMs);
    return 2;
}

void SingleInstance::ready()
{
    m_ready = true;
    if (m_pending) {
        m_pending = false;
        emit activationRequested();
    }
}

bool SingleInstance::activate(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(std::min(timeoutMs, connectLimitMs)))
        return false;

    // Starts after the connect step, so activate(100) can take up to 100 ms to connect and another
    // 100 ms for the exchange.
    QDeadlineTimer deadline(timeoutMs);
    socket.write(openRequest);
    socket.flush();
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }

    // Only a running instance that confirms the request counts: anything else
    // listening on the name must not make this process give up quietly.
    QByteArray reply;
    while (reply.size() < okReply.size()) {
        reply += socket.read(okReply.size() - reply.size());
        if (reply.size() >= okReply.size() || deadline.hasExpired())
            break;
        // The running instance disconnects right after replying, so a closed socket ends the loop
        // only once its buffered bytes are read.
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return reply == okReply;
}

void SingleInstance::accept()
{
    while (m_server->hasPendingConnections()) {
        QLocalSocket* connection = m_server->nextPendingConnection();
        connection->setParent(this);
        connection->setReadBufferSize(16);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        // With the connection as context, the timer is dropped if the socket is deleted first; a
        // client that stays silent is cut off after 1500 ms.
        QTimer::singleShot(connectionLifeMs, connection, [connection] {
            connection->abort();
            connection->deleteLater();
        });
        // Bytes that came in before readyRead was connected would not raise it again by
        // themselves.
        if (connection->bytesAvailable() > 0)
            read(connection);
    }
}

void SingleInstance::read(QLocalSocket* connection)
{
    if (connection->property("activated").toBool())
        return;
    // A request may arrive in pieces, so the part read so far is kept on the socket: "op" and then
    // "en" still makes "open".
    const QByteArray activation = connection->property("activation").toByteArray() + connection->readAll();
    connection->setProperty("activation", activation);

    if (activation == openRequest) {
        connection->setProperty("activated", true);
        connection->write(okReply);
        connection->flush();
        connection->disconnectFromServer();
        if (m_ready)
            emit activationRequested();
        else
            m_pending = true;
        return;
    }
    // "op" is a beginning of the request and waits for more; "ox" or "openx" can no longer match
    // and is disconnected.
    if (!openRequest.startsWith(activation))
        connection->disconnectFromServer();
}
