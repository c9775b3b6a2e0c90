// A second process for the single-instance tests.
//   instance <lock> <server> <timeoutMs>  runs the guard and reports its result on stdout
//   squat <lock> <server> <reply>          holds the lock and listens without being an instance
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cstdio>

namespace {

// The flush matters because stdout is fully buffered when it is a pipe: a waiting parent process
// would not see the line in time.
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Expects at least five arguments, which main checks. The result is printed before it is turned
// into an exit code: 1 ends with 0, other non-zero results end with 2, and 0 keeps the process
// running.
int runInstance(const QStringList& args)
{
    SingleInstance guard(args.at(2), args.at(3));
    const int result = guard.start(args.at(4).toInt());
    say(QByteArray("start " + QByteArray::number(result)).constData());
    if (result != 0)
        return result == 1 ? 0 : 2;
    QObject::connect(&guard, &SingleInstance::activationRequested, [] { say("activated"); });
    // Runs once the event loop turns, after the signal above is connected.
    QTimer::singleShot(0, &guard, &SingleInstance::ready);
    return QCoreApplication::exec();
}

// Exit code 3 means that the lock or the server name could not be taken.
int runSquatter(const QStringList& args)
{
    QLockFile lock(args.at(2));
    if (!lock.tryLock(0))
        return 3;
    // Clears a socket file that a crashed process may have left, which would make listen() fail on
    // Unix. The lock is already held at this point.
    QLocalServer::removeServer(args.at(3));
    QLocalServer server;
    if (!server.listen(args.at(3)))
        return 3;
    // "silent" gives a server that accepts and reads but does not answer.
    const QByteArray reply = args.at(4) == QLatin1String("silent") ? QByteArray() : args.at(4).toUtf8();
    QObject::connect(&server, &QLocalServer::newConnection, [&server, reply] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* connection = server.nextPendingConnection()) {
            QObject::connect(connection, &QLocalSocket::readyRead, connection, [connection, reply] {
                connection->readAll();
                if (!reply.isEmpty()) {
                    connection->write(reply);
                    connection->flush();
                }
            });
        }
    });
    say("squatting");
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args.at(1) == QLatin1String("instance"))
        return runInstance(args);
    if (args.size() >= 5 && args.at(1) == QLatin1String("squat"))
        return runSquatter(args);
    // Wrong arguments get a code apart from the 0, 2 and 3 used above.
    return 64;
}
