// A process writing the sealed history is killed at random moments, from its
// first key creation on; the store opened afterwards holds the old or the new
// state, a key that reads it, and nothing else.
#include "core/historystore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include <sys/types.h>

namespace {

// The same states the writer process writes.
QByteArray payload(int n)
{
    QByteArray bytes = "state " + QByteArray::number(n) + '\n';
    bytes.append(QByteArray(512 * 1024 - bytes.size(), char('a' + n % 26)));
    return bytes;
}

int stateOf(const QByteArray &plain)
{
    const qsizetype end = plain.indexOf('\n');
    bool ok = false;
    const int n = end > 6 && plain.startsWith("state ") ? plain.mid(6, end - 6).toInt(&ok) : -1;
    return ok && plain == payload(n) ? n : -1;
}

} // namespace

class HistoryStoreKillTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { HistoryStore::setDirectory({}); }

    void killedWriterLeavesOldOrNewStateAndNoStrayFiles()
    {
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        int withState = 0;
        int leftoversSeen = 0;
        // Bounded in time: as many rounds as fit in about eight seconds.
        while (rounds < 300 && clock.elapsed() < 8000) {
            ++rounds;
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString folder = dir.filePath(QStringLiteral("store"));

            QProcess writer;
            writer.start(QStringLiteral(HISTORY_WRITER), {folder});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            QVERIFY(QTest::qWaitFor([&] { return writer.canReadLine() || writer.state() != QProcess::Running; },
                                    10000));
            QCOMPARE(writer.readLine(), QByteArray("ready\n"));
            // Every other round is killed while the key is created and the first
            // state written; the others once a state is on disk, during later ones.
            if (rounds % 2 == 0) {
                QVERIFY(QTest::qWaitFor(
                        [&] { return writer.canReadLine() || writer.state() != QProcess::Running; }, 10000));
            }
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));

            int confirmed = -1;
            for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
                if (!line.isEmpty())
                    confirmed = line.toInt();
            }
            const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString &name : before)
                leftoversSeen += name != QLatin1String("history.bin") && name != QLatin1String("history.key");

            HistoryStore::setDirectory(folder);
            QCOMPARE(HistoryStore::directory(), folder);
            const QStringList after = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString &name : after) {
                QVERIFY2(name == QLatin1String("history.bin") || name == QLatin1String("history.key"),
                         qPrintable(QStringLiteral("stray file %1 after round %2").arg(name).arg(rounds)));
            }
            const QString file = folder + QStringLiteral("/history.bin");
            if (!QFileInfo::exists(file)) {
                QCOMPARE(confirmed, -1);
                continue;
            }
            ++withState;
            const int state = stateOf(HistoryStore::read(file, 1024 * 1024));
            QVERIFY2(state == confirmed || state == confirmed + 1,
                     qPrintable(QStringLiteral("state %1 after %2 confirmed").arg(state).arg(confirmed)));
            QCOMPARE(QFileInfo(folder + QStringLiteral("/history.key")).size(), 32);
        }
        qInfo("%d rounds, %d with a state on disk, %d leftovers removed", rounds, withState, leftoversSeen);
    }
};

QTEST_GUILESS_MAIN(HistoryStoreKillTest)
#include "tst_historystorekill.moc"
