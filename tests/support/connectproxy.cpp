/*
 * Accepts clients on loopback, gathers each request head and either refuses it with an error
 * status or joins the client to a local port. accept() wires a client to readRequest(), which runs
 * until the head is complete and then leaves the socket to the tunnel's own connections. The host
 * table and credentials are read when a head completes, so they must be set before the client
 * asks.
 */
#include "support/connectproxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace TestSupport {

ConnectProxy::ConnectProxy(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ConnectProxy::accept);
}

bool ConnectProxy::listen()
{
    // Port 0 lets the system pick a free one, so port() and address() are useful only after this.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ConnectProxy::port() const
{
    return m_server->serverPort();
}

QString ConnectProxy::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void ConnectProxy::addHost(const QString &name, quint16 port)
{
    m_hosts.insert(name.toLower(), port);
}

void ConnectProxy::requireCredentials(const QByteArray &userAndPassword)
{
    m_credentials = userAndPassword;
}

void ConnectProxy::accept()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readRequest(client); });
        // The client is its own receiver here, so this connection survives the disconnect(this) in
        // readRequest().
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

void ConnectProxy::readRequest(QTcpSocket *client)
{
    QByteArray pending = client->property("pending").toByteArray() + client->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) {
        client->setProperty("pending", pending);
        return;
    }
    // The head is complete; without this, readRequest() would go on taking bytes that belong to
    // the tunnel.
    client->disconnect(this);
    const QList<QByteArray> lines = pending.left(end).split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    const QByteArray target = start.value(1);
    // Recorded before the checks, so refused targets are listed too.
    m_targets.append(target);
    QByteArray authorization;
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("proxy-authorization:"))
            authorization = line.mid(line.indexOf(':') + 1).trimmed();
    }
    const auto refuse = [client](const QByteArray &status, const QByteArray &extra = QByteArray()) {
        client->write("HTTP/1.1 " + status + "\r\n" + extra + "Content-Length: 0\r\n\r\n");
        client->disconnectFromHost();
    };
    if (!m_credentials.isEmpty() && authorization != "Basic " + m_credentials.toBase64()) {
        refuse("407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"test\"\r\n");
        return;
    }
    // The port asked for is cut off and not used: "a.test:443" looks up "a.test" and goes to the
    // port given to addHost().
    const qsizetype colon = target.lastIndexOf(':');
    const QString host = QString::fromLatin1(target.left(colon)).toLower();
    if (start.value(0) != "CONNECT" || colon < 0 || !m_hosts.contains(host)) {
        refuse("502 Bad Gateway");
        return;
    }

    auto *upstream = new QTcpSocket(client);
    const QByteArray early = pending.mid(end + 4);
    connect(upstream, &QTcpSocket::connected, client, [this, client, upstream, early] {
        ++m_tunnels;
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!early.isEmpty())
            upstream->write(early);
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
        // Bytes that came in while the upstream was connecting raise no new readyRead, so they are
        // fetched here, after the early ones to keep their order.
        upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    // A failed upstream connection closes the client without any status line.
    connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
    upstream->connectToHost(QHostAddress::LocalHost, m_hosts.value(host));
}

} // namespace TestSupport
