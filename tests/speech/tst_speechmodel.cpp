// Downloading and verifying the recognition model against the local test
// server: progress, digests, time-outs and cancelling, and that a file is
// committed only whole and verified while an older complete one survives.
#include "buildsettings.h"
#include "speech/speechmodel.h"
#include "support/testserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

// init() gives a test a fresh local server, a temporary folder and a four-file manifest. A test
// queues the server's answers in the order the files are asked for, adjusts m_source or m_manifest
// if it needs to, and then calls the private prepare(). That runs SpeechModel::prepare on a pool
// thread while this thread's event loop serves the requests. Progress comes back as queued calls
// into m_progress, and cancelling goes the other way through the atomic m_cancel. The outcome is
// read from the folder, the server's request list and m_progress.
Q_DECLARE_METATYPE(TestSupport::Response)

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

// toHex() writes 64 lower-case digits; the upper-case row further down shows that another spelling
// is refused.
QJsonObject entry(const QByteArray& content)
{
    return {{QStringLiteral("bytes"), content.size()},
        {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())}};
}

// Status and end stay at the Response defaults; failure rows change them on the returned value.
Response body(const QByteArray& bytes)
{
    Response response;
    response.header("Content-Type", "application/octet-stream");
    response.piece(bytes);
    return response;
}

// The marker keeps a missing file apart from an empty one when a test compares contents.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QFile creates no folders, so callers run mkpath first. A failed QVERIFY marks the test as failed
// but returns from this helper alone, and the caller goes on. The destructor closes the file,
// which flushes the content before the test uses it.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class SpeechModelTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test and each data row, but a _data function runs before the
    // init() of its own rows.
    void init()
    {
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        m_dir = std::make_unique<QTemporaryDir>();
        // QTemporaryDir creates just its own root, so this folder does not exist until a test or a
        // download makes it.
        m_folder = m_dir->filePath(QStringLiteral("model/v1"));
        m_cancel = false;
        m_progress.clear();
        // File names are appended after the trailing slash: a.onnx is requested as
        // /language-packs/speech/v1/a.onnx.
        m_source.base = m_server->url(QStringLiteral("/language-packs/speech/v1/"));
        // Both limits lie far above what a local transfer takes; the time-out rows lower one of
        // them at a time.
        m_source.idleMs = 30000;
        m_source.fileMs = 300000;
        // The four sizes add up to 810 + 180 + 5 + 5 = 1000 bytes, so ten bytes are one percent of
        // progress.
        m_a = QByteArray(810, 'a');
        m_b = QByteArray(180, 'b');
        m_c = QByteArray("ccccc");
        m_d = QByteArray("ddddd");
        // QJsonObject keeps its keys sorted, which fixes the order as a, b, c, d whatever the
        // order of insertion.
        m_manifest = {{QStringLiteral("files"),
            QJsonObject{{QStringLiteral("a.onnx"), entry(m_a)}, {QStringLiteral("b.onnx"), entry(m_b)},
                {QStringLiteral("c.txt"), entry(m_c)}, {QStringLiteral("d.onnx"), entry(m_d)}}}};
    }

    void downloadsMissingFilesWithProgress()
    {
        // The answers must follow the manifest's order, since a body given to the wrong file would
        // fail its size or digest.
        m_server->enqueue(body(m_a));
        m_server->enqueue(body(m_b));
        m_server->enqueue(body(m_c));
        m_server->enqueue(body(m_d));
        QVERIFY(!SpeechModel::installed(m_folder, m_manifest));
        QVERIFY(prepare(true));
        QCOMPARE(m_server->requests().size(), 4);
        const auto& first = m_server->requests().first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.path, QByteArray("/language-packs/speech/v1/a.onnx"));
        // An absent header compares equal to an empty QByteArray: the model is fetched without
        // credentials.
        QCOMPARE(first.header("Authorization"), QByteArray());
        QCOMPARE(fileContent(m_folder + QStringLiteral("/d.onnx")), m_d);
        QVERIFY(SpeechModel::installed(m_folder, m_manifest));
        QCOMPARE(m_progress.last(), 100);
        // Equal neighbours are allowed here, but progress may not go backwards.
        QVERIFY(std::is_sorted(m_progress.begin(), m_progress.end()));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 4);
    }

    void verifiedFilesAreNotFetchedAgain()
    {
        QVERIFY(QDir().mkpath(m_folder));
        write(m_folder + QStringLiteral("/a.onnx"), m_a);
        write(m_folder + QStringLiteral("/b.onnx"), m_b);
        write(m_folder + QStringLiteral("/c.txt"), m_c);
        write(m_folder + QStringLiteral("/d.onnx"), m_d);
        QVERIFY(prepare(true));
        QCOMPARE(m_server->requests().size(), 0);
        // Files already present count towards progress as they are verified: 810 of 1000 bytes is
        // 81, 990 is 99, 995 is 99.5 cut down to 99, and 1000 is 100.
        QCOMPARE(m_progress, (QList<int>{81, 99, 99, 100}));
        // Verification alone, without downloading, reports nothing.
        m_progress.clear();
        QVERIFY(prepare(false));
        QVERIFY(m_progress.isEmpty());
    }

    void damagedFileIsInstalledButNeverVerified()
    {
        QVERIFY(QDir().mkpath(m_folder));
        write(m_folder + QStringLiteral("/a.onnx"), m_a);
        // The damage keeps the size of 180 bytes, so installed() still accepts the file and just
        // the digest check in prepare() can tell.
        write(m_folder + QStringLiteral("/b.onnx"), QByteArray(180, 'X'));
        write(m_folder + QStringLiteral("/c.txt"), m_c);
        write(m_folder + QStringLiteral("/d.onnx"), m_d);
        QVERIFY(SpeechModel::installed(m_folder, m_manifest));
        QVERIFY(!prepare(false));
        QCOMPARE(m_server->requests().size(), 0);

        // One answer is enough: a, c and d verify and stay, and b alone is fetched again.
        m_server->enqueue(body(m_b));
        QVERIFY(prepare(true));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(fileContent(m_folder + QStringLiteral("/b.onnx")), m_b);
    }

    void failedTransferKeepsTheOldFile_data()
    {
        // A Response can travel through the data table because its metatype is declared at the
        // top.
        QTest::addColumn<Response>("response");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("fileMs");
        // m_a is not usable here, because init() has not yet run for these rows. The content must
        // match the one init() sets, or rows would fail for another reason than the one they name.
        const QByteArray a(810, 'a');
        QTest::addRow("not found") << Response::json(404, "{}") << 30000 << 300000;
        Response redirect;
        // The redirect counts as a failure and is not followed, even though it points back to the
        // same server.
        redirect.status = 302;
        redirect.header("Location", "/elsewhere");
        QTest::addRow("redirect") << redirect << 30000 << 300000;
        // 811 bytes arrive where the manifest lists 810.
        QTest::addRow("one byte longer") << body(a + 'a') << 30000 << 300000;
        // 809 of 810 bytes arrive before the connection is dropped.
        Response shorter = body(a.chopped(1));
        shorter.end = Response::End::Disconnect;
        QTest::addRow("cut one byte short") << shorter << 30000 << 300000;
        // The size matches, so the digest is what rejects this one.
        QTest::addRow("right size, wrong content") << body(QByteArray(810, 'z')) << 30000 << 300000;
        // After 100 bytes the server falls silent; the 300 ms idle limit ends the transfer long
        // before the 300 s file limit.
        Response stalled = body(a.left(100));
        stalled.end = Response::End::Stall;
        QTest::addRow("idle time-out") << stalled << 300 << 300000;
        Response slow;
        // Ten bytes come every 50 ms, so the 30 s idle limit is never reached. All 80 pieces would
        // take about 4 s, and the 600 ms limit for the whole file cuts in first.
        for (int i = 0; i < 80; ++i)
            slow.piece(a.mid(i * 10, 10), 50);
        QTest::addRow("per-file limit") << slow << 30000 << 600;
    }

    void failedTransferKeepsTheOldFile()
    {
        QFETCH(Response, response);
        QFETCH(int, idleMs);
        QFETCH(int, fileMs);
        m_source.idleMs = idleMs;
        m_source.fileMs = fileMs;
        QVERIFY(QDir().mkpath(m_folder));
        // The old file has the right size but the wrong digest, so prepare() has a reason to
        // replace it.
        const QByteArray old(810, 'o');
        write(m_folder + QStringLiteral("/a.onnx"), old);
        // Only a.onnx gets an answer, as its failure has to end the whole run.
        m_server->enqueue(response);
        QVERIFY(!prepare(true));
        QCOMPARE(fileContent(m_folder + QStringLiteral("/a.onnx")), old);
        // Nothing partial is left beside it.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.onnx")});
    }

    void cancelEndsTheTransferQuickly()
    {
        Response stalled = body(m_a.left(100));
        stalled.end = Response::End::Stall;
        m_server->enqueue(stalled);
        // The flag is raised 200 ms after the request arrives, so the cancel meets a transfer
        // under way and not one still to start. The timer fires inside the event loop that
        // prepare() keeps turning.
        connect(m_server.get(), &TestServer::requestReceived, this, [this] {
            QTimer::singleShot(200, this, [this] { m_cancel = true; });
        });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!prepare(true));
        // Well inside the idle time-out: the 100 ms poll saw the flag.
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/a.onnx")));
        // Hidden files are listed too, so a partial file under a dot name would also show.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // With no files listed, a plain "all files are present" check would hold trivially; an empty
    // list must count as not ready instead.
    void emptyManifestIsNeverReady()
    {
        const QJsonObject empty{{QStringLiteral("files"), QJsonObject()}};
        QVERIFY(!SpeechModel::installed(m_folder, empty));
        // No transfer is expected, so this calls SpeechModel::prepare directly on the test's
        // thread, with an empty progress callback.
        for (bool download : {false, true})
            QVERIFY(!SpeechModel::prepare(m_folder, download, m_cancel, {}, empty, m_source));
        QCOMPARE(m_server->requests().size(), 0);
    }

    // A file without a usable digest could never verify: the download is
    // refused before any request instead of after the whole transfer.
    void uncheckableEntryFetchesNothing_data()
    {
        QTest::addColumn<QJsonValue>("digest");
        // Digest of the same five bytes as m_d, so the rows below spoil an otherwise matching
        // value.
        const QString good = entry(QByteArrayLiteral("ddddd")).value(QStringLiteral("sha256")).toString();
        // Undefined tells the test to remove the key altogether.
        QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::addRow("empty") << QJsonValue(QString());
        QTest::addRow("upper case") << QJsonValue(good.toUpper());
        QTest::addRow("63 digits") << QJsonValue(good.left(63));
        // The digest must match as a whole string: a pattern that ends in $ would also accept a
        // final line feed.
        QTest::addRow("line feed") << QJsonValue(good + QLatin1Char('\n'));
        QTest::addRow("CR LF") << QJsonValue(good + QStringLiteral("\r\n"));
        QTest::addRow("number") << QJsonValue(5);
    }

    void uncheckableEntryFetchesNothing()
    {
        QFETCH(QJsonValue, digest);
        // QJsonObject hands out copies, so the changed entry has to be put back at both levels. It
        // is the last file that is spoiled: a, b and c could be fetched, and zero requests shows
        // the whole manifest is checked first.
        QJsonObject files = m_manifest.value(QStringLiteral("files")).toObject();
        QJsonObject last = files.value(QStringLiteral("d.onnx")).toObject();
        if (digest.isUndefined())
            last.remove(QStringLiteral("sha256"));
        else
            last.insert(QStringLiteral("sha256"), digest);
        files.insert(QStringLiteral("d.onnx"), last);
        m_manifest.insert(QStringLiteral("files"), files);
        QVERIFY(!SpeechModel::checkable(m_manifest));
        // With answers waiting, a request sent by mistake would be served and counted and would
        // not run into a time-out.
        for (int i = 0; i < 4; ++i)
            m_server->enqueue(body(m_a));
        QVERIFY(!prepare(true));
        QCOMPARE(m_server->requests().size(), 0);
        // The refusal comes even before the folder is created.
        QVERIFY(!QFileInfo::exists(m_folder));
    }

    // The build setting's "file=digest" pairs fill the digests the manifest lacks.
    void digestsComeFromTheBuildSetting()
    {
        const QString a = entry(m_a).value(QStringLiteral("sha256")).toString();
        QJsonObject bare = m_manifest;
        QJsonObject files = bare.value(QStringLiteral("files")).toObject();
        // keys() returns a list of its own, so replacing entries inside the loop does not disturb
        // the iteration.
        for (const QString& name : files.keys())
            files.insert(name, QJsonObject{{QStringLiteral("bytes"), files.value(name).toObject().value(QStringLiteral("bytes"))},
                                   {QStringLiteral("sha256"), QString()}});
        bare.insert(QStringLiteral("files"), files);
        QVERIFY(!SpeechModel::checkable(bare));
        // Blanks around pairs, an upper-case digest and a file the manifest does not know are all
        // mixed in. The comparison below holds only if blanks are trimmed, the digest is lowered
        // and unknown.bin is ignored.
        QString setting = QStringLiteral(" a.onnx=%1 ,b.onnx=%2,c.txt=%3, d.onnx=%4,unknown.bin=%1")
                              .arg(a.toUpper(), entry(m_b).value(QStringLiteral("sha256")).toString(),
                                  entry(m_c).value(QStringLiteral("sha256")).toString(),
                                  entry(m_d).value(QStringLiteral("sha256")).toString());
        const QJsonObject filled = SpeechModel::withDigests(bare, setting);
        QCOMPARE(filled, m_manifest);
        QVERIFY(SpeechModel::checkable(filled));
        // One pair missing leaves that file uncheckable.
        setting = setting.section(QLatin1Char(','), 0, 2);
        // The first three pairs remain, so d.onnx keeps its empty digest.
        QVERIFY(!SpeechModel::checkable(SpeechModel::withDigests(bare, setting)));
        // This build sets none: the built-in manifest offers no download.
        QCOMPARE(SpeechModel::checkable(SpeechModel::manifest()), !QStringLiteral(SARVEL_SPEECH_MODEL_DIGESTS).isEmpty());
    }

    void builtInManifestListsTheFourFiles()
    {
        const QJsonObject files = SpeechModel::manifest().value(QStringLiteral("files")).toObject();
        QCOMPARE(files.keys(), (QStringList{QStringLiteral("base-decoder.int8.onnx"),
                                   QStringLiteral("base-encoder.int8.onnx"), QStringLiteral("base-tokens.txt"),
                                   QStringLiteral("silero_vad.onnx")}));
        // JSON numbers are doubles, which hold whole numbers of this size exactly.
        qint64 total = 0;
        for (const QJsonValue& value : files)
            total += qint64(value.toObject().value(QStringLiteral("bytes")).toDouble());
        QCOMPARE(total, qint64(161253144));
        QCOMPARE(SpeechModel::manifest().value(QStringLiteral("path")).toString(),
            QStringLiteral("/language-packs/speech/v1/"));
    }

private:
    // On a pool thread, as the offline speech task runs it, while this
    // thread keeps serving.
    bool prepare(bool download)
    {
        // The task works on copies, so the pool thread does not read these members while the
        // test's thread owns them.
        const QString folder = m_folder;
        const QJsonObject manifest = m_manifest;
        const SpeechModel::Source source = m_source;
        QFuture<bool> result = QtConcurrent::run([=, this] {
            // m_cancel is shared with the pool thread by reference. The callback runs on that
            // thread, so invokeMethod queues the append to this object's thread, and m_progress
            // needs no lock.
            return SpeechModel::prepare(folder, download, m_cancel,
                [this](int value) { QMetaObject::invokeMethod(this, [this, value] { m_progress.append(value); }); },
                manifest, source);
        });
        // Blocking on the future would stall the download, because the test server answers from
        // this thread's event loop.
        while (!result.isFinished())
            QTest::qWait(10);
        // The task can finish with progress calls still queued; they are delivered here, before
        // the test reads m_progress.
        QCoreApplication::processEvents();
        return result.result();
    }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    // Atomic because the test's thread sets it while the pool thread polls it.
    std::atomic<bool> m_cancel = false;
    QList<int> m_progress;
    SpeechModel::Source m_source;
    QJsonObject m_manifest;
    QByteArray m_a, m_b, m_c, m_d;
};

// No window is needed, just the event loop of a core application.
QTEST_GUILESS_MAIN(SpeechModelTest)
#include "tst_speechmodel.moc"
