/*
 * Checks the start-up rules in two ways: by calling the Startup functions with fixed inputs, and
 * by running the built program as a child process and judging its exit code, error output and
 * socket. Every child gets an environment whose home, runtime, data and temporary folders lie
 * below one temporary directory. Tests that need a running instance first poll its runtime folder
 * for a socket, and one of them also waits for an answer on it. The process tests need the
 * program's path in SARVEL_EXECUTABLE.
 */
#include "app/startup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void optionsMatchExactlyAtAnyPosition();
    void qaRunsNeverShareAnInstanceKey();
    void learnerStoreFollowsPreviewAndQaMode_data();
    void learnerStoreFollowsPreviewAndQaMode();
    void mainWindowIsFittedAndCentred_data();
    void mainWindowIsFittedAndCentred();
    void softwareSceneGraphOnlyWithoutDirectRendering_data();
    void softwareSceneGraphOnlyWithoutDirectRendering();
    void unwritableDataFolderEndsWithTwo();
    void qaStartKeepsRunning();
    void secondStartActivatesTheRunningInstance();
    void silentListenerAtTheSocketEndsWithTwo();

private:
    // Creates the runtime and temporary folders below home as a side effect, so home itself exists
    // afterwards.
    QProcessEnvironment isolatedEnvironment(const QString& home) const;
    static bool waitForInstanceSocket(const QString& home);
    static bool waitForInstanceAnswer(const QString& home);

    // Each process test uses its own subfolder, such as "/qa" or "/pair", so the locks and sockets
    // of one test cannot meet those of another.
    QTemporaryDir m_dir;
};

void StartupTest::initTestCase()
{
    // Redirects the standard paths of this process only. Child processes do not inherit the
    // setting and are kept apart by their environment instead.
    QStandardPaths::setTestModeEnabled(true);
    // An invalid QTemporaryDir has an empty path, which would turn the homes below into folders at
    // the file system root.
    QVERIFY(m_dir.isValid());
}

void StartupTest::optionsMatchExactlyAtAnyPosition()
{
    const QStringList arguments {"Sarvel", "--image", "x.png", "--qa"};
    QVERIFY(Startup::hasOption(arguments, QStringLiteral("--qa")));
    // The comparison covers the whole argument and its letter case, so "--tray=1" does not count
    // as "--tray".
    QVERIFY(!Startup::hasOption({"Sarvel", "--QA", "--tray=1"}, QStringLiteral("--qa")));
    QVERIFY(!Startup::hasOption({"Sarvel", "--tray=1"}, QStringLiteral("--tray")));
}

void StartupTest::qaRunsNeverShareAnInstanceKey()
{
    QCOMPARE(Startup::instanceKey(false), QStringLiteral("ZidorirezoVuzividadaz-LocalSession"));
    const QString first = Startup::instanceKey(true);
    QVERIFY(first.startsWith(QStringLiteral("ZidorirezoVuzividadaz-LocalSession-qa-")));
    // 34 characters for the plain key, 4 for "-qa-" and 36 that vary from call to call, which is
    // why two QA runs get different keys.
    QCOMPARE(first.size(), 34 + 4 + 36);
    QVERIFY(first != Startup::instanceKey(true));
}

void StartupTest::learnerStoreFollowsPreviewAndQaMode_data()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("qa");
    QTest::addColumn<QString>("path");
    // With neither a preview nor QA mode the function names no file.
    QTest::addRow("default") << QStringList {"Sarvel"} << false << QString();
    QTest::addRow("qa") << QStringList {"Sarvel", "--qa"} << true << QStringLiteral("/tmp/qa/learning.json");
    QTest::addRow("preview") << QStringList {"Sarvel", "--learning-preview"} << false
                             << appData + QStringLiteral("/learning-preview.json");
    QTest::addRow("feedback outside qa") << QStringList {"Sarvel", "--learning-preview", "feedback"} << false
                                         << appData + QStringLiteral("/learning-preview.json");
    // The feedback file needs both QA mode and "feedback" directly after "--learning-preview". The
    // row above lacks the first condition and the row below the second, so both fall back to the
    // ordinary preview file. In all preview rows the application data folder wins over the QA
    // folder.
    QTest::addRow("feedback in qa") << QStringList {"Sarvel", "--qa", "--learning-preview", "feedback"} << true
                                    << appData + QStringLiteral("/learning-feedback-preview.json");
    QTest::addRow("feedback not right after") << QStringList {"Sarvel", "--learning-preview", "--qa", "feedback"}
                                              << true << appData + QStringLiteral("/learning-preview.json");
}

void StartupTest::learnerStoreFollowsPreviewAndQaMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, qa);
    QFETCH(QString, path);
    QCOMPARE(Startup::learnerStorePath(arguments, qa, QStringLiteral("/tmp/qa")), path);
}

void StartupTest::mainWindowIsFittedAndCentred_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("frame");
    // The height is capped at 48 less than the available height: 875 - 48 = 827. The integer
    // centre of the area is (719, 462), so x is 719 - 450 = 269, and y is 462 - 413 = 49 plus a
    // shift of 8, which gives 57.
    QTest::addRow("too tall") << QRect(0, 25, 1440, 875) << QSize(900, 2000) << QRect(269, 57, 900, 827);
    // Nothing is capped here: 719 - 200 = 519, and 462 - 150 + 8 = 320.
    QTest::addRow("small keeps its size") << QRect(0, 25, 1440, 875) << QSize(400, 300) << QRect(519, 320, 400, 300);
    // The width is capped at the full 800. Columns 100 to 899 have the integer centre 499, so x
    // becomes 499 - 400 = 99; rounding accounts for the odd pixel.
    QTest::addRow("too wide") << QRect(100, 0, 800, 600) << QSize(1000, 500) << QRect(99, 57, 800, 500);
}

void StartupTest::mainWindowIsFittedAndCentred()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(QRect, frame);
    QCOMPARE(Startup::fitMainWindow(available, size), frame);
}

QProcessEnvironment StartupTest::isolatedEnvironment(const QString& home) const
{
    QDir().mkpath(home + QStringLiteral("/runtime"));
    // The runtime folder has to belong to its owner alone. Qt prints a warning about other
    // permissions, and one of the tests expects empty error output.
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts from the real environment so that search paths for programs and libraries survive;
    // the inserts below replace only what must be isolated.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    // Lets the program run on machines without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The running instance listens before it loads the interface.
bool StartupTest::waitForInstanceSocket(const QString& home)
{
    const QDir runtime(home + QStringLiteral("/runtime"));
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // On Unix a socket counts as a system file, so QDir::Files alone would not list it.
        if (!runtime.entryList({QStringLiteral("svl-*")}, QDir::System | QDir::Files).isEmpty())
            return true;
        QTest::qWait(50);
    }
    return false;
}

// The socket exists before the interface is loaded, but requests are answered
// only once the event loop runs; a slow machine can take longer than a second
// start's own 5 s limit to get there.
bool StartupTest::waitForInstanceAnswer(const QString& home)
{
    const QDir runtime(home + QStringLiteral("/runtime"));
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QStringList names = runtime.entryList({QStringLiteral("svl-*")}, QDir::System | QDir::Files);
        if (!names.isEmpty()) {
            // A fresh socket for each attempt, so part of an earlier reply cannot mix with the
            // next one.
            QLocalSocket socket;
            // Takes the first match only, which relies on a home folder being used by a single
            // instance.
            socket.connectToServer(runtime.filePath(names.first()));
            if (socket.waitForConnected(1000)) {
                socket.write("open");
                socket.flush();
                QByteArray reply;
                // The three bytes of the reply may arrive in pieces, so reading goes on until they
                // are there, the deadline passes or the peer disconnects. Any other reply leads to
                // a new attempt after the pause.
                while (reply.size() < 3 && !deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime())))
                    reply += socket.readAll();
                if (reply == "ok\n")
                    return true;
            }
        }
        QTest::qWait(50);
    }
    return false;
}

#ifdef SARVEL_EXECUTABLE

void StartupTest::softwareSceneGraphOnlyWithoutDirectRendering_data()
{
    // Qt Test stores a plain string literal in a row as a QString, so the columns filled with
    // literals must have that type.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("quickBackend");
    QTest::addColumn<QString>("rhiBackend");
    QTest::addColumn<QString>("alwaysSoftware");
    QTest::addColumn<bool>("software");
    const QStringList xvfb { "GLX", "MIT-SHM", "Present", "RENDER" };
    const QStringList gpu = xvfb + QStringList { "DRI3", "DRI2" };
    // On xcb, none of the DRI or NV extensions listed further down is present, so software
    // rendering is expected.
    QTest::addRow("Xvfb") << "xcb" << xvfb << "" << "" << "" << true;
    QTest::addRow("no GLX") << "xcb" << QStringList { "RENDER" } << "" << "" << "" << true;
    QTest::addRow("DRI3") << "xcb" << gpu << "" << "" << "" << false;
    QTest::addRow("DRI2 only") << "xcb" << (xvfb + QStringList { "DRI2" }) << "" << "" << "" << false;
    // Neither DRI2 nor DRI3 is listed here; the NV extensions take their place as the sign of
    // direct rendering.
    QTest::addRow("NVIDIA") << "xcb" << (xvfb + QStringList { "NV-GLX", "NV-CONTROL" }) << "" << "" << "" << false;
    QTest::addRow("forced software on a GPU") << "xcb" << gpu << "" << "" << "1" << true;
    // "0" does not overrule the detection: without direct rendering the answer stays true.
    QTest::addRow("software switched off") << "xcb" << xvfb << "" << "" << "0" << true;
    QTest::addRow("back end chosen") << "xcb" << xvfb << "rhi" << "" << "" << false;
    // An explicitly chosen back end wins even over a request for software rendering.
    QTest::addRow("RHI back end chosen") << "xcb" << xvfb << "" << "opengl" << "1" << false;
    // Outside xcb an empty extension list says nothing about the display, so it must not lead to
    // software rendering.
    QTest::addRow("Wayland") << "wayland" << QStringList() << "" << "" << "" << false;
    QTest::addRow("offscreen") << "offscreen" << QStringList() << "" << "" << "" << false;
}

void StartupTest::softwareSceneGraphOnlyWithoutDirectRendering()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, extensions);
    QFETCH(QString, quickBackend);
    QFETCH(QString, rhiBackend);
    QFETCH(QString, alwaysSoftware);
    QFETCH(bool, software);
    QCOMPARE(Startup::softwareSceneGraph(platform, extensions, quickBackend, rhiBackend, alwaysSoftware), software);
}

void StartupTest::unwritableDataFolderEndsWithTwo()
{
    const QString home = m_dir.path() + QStringLiteral("/blocked");
    QProcessEnvironment environment = isolatedEnvironment(home);
    // A regular file where the folders must go: neither the QA folder nor the
    // normal data folder can be created.
    QFile blocker(home + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // These replace the values from isolatedEnvironment(). A path below a regular file cannot be
    // created even by root, whereas a folder that is merely write-protected would not stop root.
    environment.insert(QStringLiteral("TMPDIR"), blocker.fileName());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());

    for (const QStringList& arguments : {QStringList {"--qa"}, QStringList {}}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SARVEL_EXECUTABLE), arguments);
        QVERIFY(process.waitForFinished(20000));
        // The exit code has a meaning only after a normal exit, so a crash has to be ruled out
        // first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(process.readAllStandardError().contains("Sarvel could not open its local instance directory.\n"),
            qPrintable(arguments.join(' ')));
    }
    // Nor may the program fall back to the data folder that the isolated environment would
    // normally have used.
    QVERIFY(!QFile::exists(home + QStringLiteral("/data/ZidorirezoVuzividadaz")));
}

void StartupTest::qaStartKeepsRunning()
{
    const QString home = m_dir.path() + QStringLiteral("/qa");
    QProcess process;
    process.setProcessEnvironment(isolatedEnvironment(home));
    process.start(QStringLiteral(SARVEL_EXECUTABLE), {"--qa"});
    QVERIFY(process.waitForStarted());
    QVERIFY(waitForInstanceSocket(home));
    // Without an interface the process would end with 1 right after loading it.
    QVERIFY2(!process.waitForFinished(2000), process.readAllStandardError().constData());
    // If a check above fails, the function returns early and the QProcess destructor ends the
    // child instead.
    process.kill();
    process.waitForFinished();
}

void StartupTest::secondStartActivatesTheRunningInstance()
{
    const QString home = m_dir.path() + QStringLiteral("/pair");
    // Both starts share one environment; with separate homes they would never find each other.
    const QProcessEnvironment environment = isolatedEnvironment(home);
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(SARVEL_EXECUTABLE), QStringList());
    QVERIFY(first.waitForStarted());
    // Waiting for the socket alone would not do: the second start could use up its own time limit
    // before the first one answers.
    QVERIFY(waitForInstanceAnswer(home));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(SARVEL_EXECUTABLE), QStringList());
    QVERIFY(second.waitForFinished(20000));
    // Code 0 with no error output tells a successful hand-over from a refused start, which ends
    // with 2. The first process must survive the request.
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

void StartupTest::silentListenerAtTheSocketEndsWithTwo()
{
    // Holds the instance lock and listens on the socket without ever confirming.
    const QString home = m_dir.path() + QStringLiteral("/squatted");
    const QProcessEnvironment environment = isolatedEnvironment(home);
    const QString dataFolder = home + QStringLiteral("/data/ZidorirezoVuzividadaz/Sarvel");
    // The folder is made in advance because the helper places its lock file there before the
    // program has ever run.
    QVERIFY(QDir().mkpath(dataFolder));
    // The socket name ends in the first 16 hex digits of the SHA-256 of the key that
    // instanceKey(false) returns. If the key or the shortening changes in the program, this copy
    // must follow, or the helper listens under a name nobody contacts.
    const QByteArray digest = QCryptographicHash::hash("ZidorirezoVuzividadaz-LocalSession",
        QCryptographicHash::Sha256).toHex().left(16);
    QProcess squatter;
    squatter.setProcessEnvironment(environment);
    squatter.start(QStringLiteral(INSTANCE_HELPER), {"squat", dataFolder + QStringLiteral("/instance.lock"),
        home + QStringLiteral("/runtime/svl-") + QString::fromLatin1(digest), "silent"});
    // Any output from the helper serves as the sign that it is in place. Starting the program
    // sooner could let it take the lock itself.
    QVERIFY(squatter.waitForReadyRead(10000));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SARVEL_EXECUTABLE), QStringList());
    // 20 seconds leave room for the 5 that a start spends waiting for an answer.
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains(
        "Sarvel is already starting or could not be activated. No second window was opened.\n"));
    squatter.kill();
    squatter.waitForFinished();
}

#else

// The class declares this slot whether or not the program is built, so it needs a body here too.
// QSKIP reports it as skipped, not as passed.
void StartupTest::silentListenerAtTheSocketEndsWithTwo()
{
    QSKIP("the application is not built");
}

void StartupTest::unwritableDataFolderEndsWithTwo()
{
    QSKIP("the application is not built");
}

void StartupTest::qaStartKeepsRunning()
{
    QSKIP("the application is not built");
}

void StartupTest::secondStartActivatesTheRunningInstance()
{
    QSKIP("the application is not built");
}

#endif

// A core application is enough, since any interface runs in the child processes.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
