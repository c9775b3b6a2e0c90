#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace TestSupport {

// A small HTTP CONNECT proxy on 127.0.0.1 in the test's own event loop. Only
// its own name table resolves host names, so a client that reaches a listed
// name went through it. With credentials set it answers 407 to a tunnel that
// does not carry them.
class ConnectProxy : public QObject
{
    Q_OBJECT

public:
    explicit ConnectProxy(QObject *parent = nullptr);

    bool listen();
    quint16 port() const;
    QString address() const; // "http://127.0.0.1:port"
    // A name the proxy resolves to a port on 127.0.0.1.
    void addHost(const QString &name, quint16 port);
    // "user:password" that a tunnel must carry as Basic proxy authorization.
    void requireCredentials(const QByteArray &userAndPassword);
    // Tunnels opened, and the targets asked for in arrival order.
    int tunnels() const { return m_tunnels; }
    const QList<QByteArray> &targets() const { return m_targets; }

private:
    void accept();
    void readRequest(QTcpSocket *client);

    QTcpServer *m_server = nullptr;
    QHash<QString, quint16> m_hosts;
    QByteArray m_credentials;
    QList<QByteArray> m_targets;
    int m_tunnels = 0;
};

} // namespace TestSupport
