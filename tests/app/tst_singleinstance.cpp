/*
 * Tests that one process holds a lock and a local socket while later starts hand over to it.
 * start() returns 0 for the process that got the lock, 1 when a running instance confirmed the
 * request and 2 on failure. The request is the word open and the confirmation is ok with a line
 * feed. An accepted request leads to activationRequested, but not before ready() was called. Two
 * tests run helper processes; others talk to a guard in this process through sendRaw().
 */
#include "app/singleinstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondProcessActivatesTheFirstAndExitsZero();
    void squatterThatDoesNotConfirmMakesStartFail_data();
    void squatterThatDoesNotConfirmMakesStartFail();
    void serverNameLivesInThePrivateRuntimeFolder();
    void requestInTwoPiecesIsAcceptedOnce();
    void anythingButOpenIsDroppedWithoutAnswer_data();
    void anythingButOpenIsDroppedWithoutAnswer();
    void earlyRequestsGiveOneActivationAtReady();
    void leftoverSocketFileIsReplaced();
    void lockInUnwritableFolderFailsAtOnce();

private:
    struct Paths
    {
        QString lock;
        QString server;
    };
    Paths paths();
    QByteArray sendRaw(const QString& server, const QList<QByteArray>& pieces);
    QString readLine(QProcess& process);

    QTemporaryDir m_dir;
    int m_counter = 0;
};

void SingleInstanceTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

SingleInstanceTest::Paths SingleInstanceTest::paths()
{
    // Each call gives a fresh pair, such as case0.lock and case0.sock, so no lock or socket
    // carries over between tests or rows.
    const QString base = m_dir.path() + QStringLiteral("/case") + QString::number(m_counter++);
    return {base + QStringLiteral(".lock"), base + QStringLiteral(".sock")};
}

QString SingleInstanceTest::readLine(QProcess& process)
{
    // One limit of ten seconds for the whole line, not for each read. When it runs out or the
    // helper ends, the result is empty or partial and the caller's comparison fails.
    QDeadlineTimer deadline(10000);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

QByteArray SingleInstanceTest::sendRaw(const QString& server, const QList<QByteArray>& pieces)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    // Failure gets a word of its own, so it is not taken for the empty reply that the drop tests
    // expect.
    if (!socket.waitForConnected(1000))
        return "unconnected";
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        socket.flush();
        // Client and guard share this thread, so the event loop must run for the guard to read.
        // The pause also lets the pieces arrive as separate reads.
        QTest::qWait(30);
    }
    QByteArray reply;
    QDeadlineTimer deadline(2500);
    while (!deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState) {
        QTest::qWait(10);
        reply += socket.readAll();
    }
    // Picks up bytes that arrived together with the disconnect.
    return reply + socket.readAll();
}

void SingleInstanceTest::secondProcessActivatesTheFirstAndExitsZero()
{
    const Paths p = paths();
    QProcess first;
    first.start(QStringLiteral(INSTANCE_HELPER), {"instance", p.lock, p.server, "5000"});
    // Waiting for this line makes sure that the first process holds the lock before the second
    // starts.
    QCOMPARE(readLine(first), QStringLiteral("start 0"));

    QProcess second;
    second.start(QStringLiteral(INSTANCE_HELPER), {"instance", p.lock, p.server, "5000"});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("start 1"));

    QCOMPARE(readLine(first), QStringLiteral("activated"));
    first.kill();
    first.waitForFinished();
}

void SingleInstanceTest::squatterThatDoesNotConfirmMakesStartFail_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addRow("silent") << QStringLiteral("silent");
    QTest::addRow("wrong reply") << QStringLiteral("no\n");
    // Without its line feed ok is no confirmation; the full answer is three bytes.
    QTest::addRow("reply without line feed") << QStringLiteral("ok");
}

void SingleInstanceTest::squatterThatDoesNotConfirmMakesStartFail()
{
    QFETCH(QString, reply);
    const Paths p = paths();
    QProcess squatter;
    squatter.start(QStringLiteral(INSTANCE_HELPER), {"squat", p.lock, p.server, reply});
    QCOMPARE(readLine(squatter), QStringLiteral("squatting"));

    QProcess second;
    second.start(QStringLiteral(INSTANCE_HELPER), {"instance", p.lock, p.server, "800"});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("start 2"));
    QCOMPARE(second.exitCode(), 2);
    squatter.kill();
    squatter.waitForFinished();
}

void SingleInstanceTest::serverNameLivesInThePrivateRuntimeFolder()
{
    const QString name = SingleInstance::serverNameFor(QStringLiteral("ZidorirezoVuzividadaz-LocalSession"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!folder.isEmpty());
    // First 16 hex digits of SHA-256("ZidorirezoVuzividadaz-LocalSession").
    const QByteArray digest = QCryptographicHash::hash("ZidorirezoVuzividadaz-LocalSession",
        QCryptographicHash::Sha256).toHex().left(16);
    // Sixteen hex digits are eight bytes of the digest, which keeps the name short; Unix limits a
    // socket path to about a hundred bytes.
    QCOMPARE(name, folder + QStringLiteral("/svl-") + QString::fromLatin1(digest));

    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_uid, ::getuid());
    // The mask drops the file type bits that st_mode also holds. 0700 keeps the folder, and so the
    // socket in it, to its owner.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
}

void SingleInstanceTest::requestInTwoPiecesIsAcceptedOnce()
{
    const Paths p = paths();
    SingleInstance guard(p.lock, p.server);
    QCOMPARE(guard.start(1000), 0);
    guard.ready();
    QSignalSpy activations(&guard, &SingleInstance::activationRequested);
    // The guard must collect op and en before judging the request, and must answer once.
    QCOMPARE(sendRaw(p.server, {"op", "en"}), QByteArray("ok\n"));
    QCOMPARE(activations.count(), 1);
    // Bytes after the first open cause no extra activation: two connections so far, two
    // activations.
    QCOMPARE(sendRaw(p.server, {"open", "open"}), QByteArray("ok\n"));
    QCOMPARE(activations.count(), 2);
}

void SingleInstanceTest::anythingButOpenIsDroppedWithoutAnswer_data()
{
    QTest::addColumn<QByteArray>("request");
    // One extra byte is enough to be dropped: unlike the answer, the request has no line feed.
    QTest::addRow("open with line feed") << QByteArray("open\n");
    QTest::addRow("other word") << QByteArray("show");
    QTest::addRow("upper case") << QByteArray("OPEN");
}

void SingleInstanceTest::anythingButOpenIsDroppedWithoutAnswer()
{
    QFETCH(QByteArray, request);
    const Paths p = paths();
    SingleInstance guard(p.lock, p.server);
    QCOMPARE(guard.start(1000), 0);
    guard.ready();
    QSignalSpy activations(&guard, &SingleInstance::activationRequested);
    QCOMPARE(sendRaw(p.server, {request}), QByteArray());
    QCOMPARE(activations.count(), 0);
}

void SingleInstanceTest::earlyRequestsGiveOneActivationAtReady()
{
    const Paths p = paths();
    SingleInstance guard(p.lock, p.server);
    QCOMPARE(guard.start(1000), 0);
    // ready() has not been called yet, so both requests below are confirmed but only remembered.
    QSignalSpy activations(&guard, &SingleInstance::activationRequested);
    QCOMPARE(sendRaw(p.server, {"open"}), QByteArray("ok\n"));
    QCOMPARE(sendRaw(p.server, {"open"}), QByteArray("ok\n"));
    QCOMPARE(activations.count(), 0);
    guard.ready();
    QCOMPARE(activations.count(), 1);
    // A second ready() must not deliver the remembered request again.
    guard.ready();
    QCOMPARE(activations.count(), 1);
}

void SingleInstanceTest::leftoverSocketFileIsReplaced()
{
    const Paths p = paths();
    QFile leftover(p.server);
    // An ordinary file at this path is enough to block binding, as a socket left by a crashed
    // process would.
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance guard(p.lock, p.server);
    QCOMPARE(guard.start(1000), 0);
    guard.ready();
    QCOMPARE(sendRaw(p.server, {"open"}), QByteArray("ok\n"));
}

void SingleInstanceTest::lockInUnwritableFolderFailsAtOnce()
{
    const Paths p = paths();
    // The parent folders do not exist, so the lock file cannot be created and waiting would not
    // help.
    SingleInstance guard(m_dir.path() + QStringLiteral("/missing/folder/instance.lock"), p.server);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(guard.start(5000), 2);
    // Staying well below the 5000 ms limit shows that start() gave up without waiting it out.
    QVERIFY(timer.elapsed() < 4000);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
