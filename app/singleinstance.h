#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps one running instance per user: a lock file plus a local socket on which
// later processes ask the running one to show its main window.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    SingleInstance(const QString& lockPath, const QString& serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // 0: this process is the running instance, 1: another instance was activated, 2: failed.
    int start(int timeoutMs);
    // Lets activation requests through; one that arrived earlier is delivered now.
    void ready();

    // Server name in the per-user runtime folder for the given key; empty when
    // no private runtime folder is available.
    static QString serverNameFor(const QString& key);

signals:
    void activationRequested();

private:
    bool activate(int timeoutMs);
    void accept();
    void read(QLocalSocket* connection);

    QLockFile m_lock;
    QLocalServer* m_server;
    QString m_serverName;
    bool m_ready = false;
    bool m_pending = false;
};
