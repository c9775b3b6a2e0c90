/*
 * Launches the built application as a separate process for each case and checks what it leaves on
 * disk: a picture and JSON files that describe its state. start() launches, collect() waits and
 * reads, and run() joins the two; the live example uses the halves apart. The name of a run
 * selects its folder below the shared m_dir, so every run needs a name of its own, and start() and
 * collect() must be given the same one.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs the built application in test mode and reads the picture and state
// file that its screenshot leaves behind.
class QaRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stagedStateOnAPageAtAGivenSize();
    void quickShotPicturesTheQuickWindow();
    void testOptionsNeedTestMode();
    void liveExampleEndsWithTheMockTranslation();
    void learnerFixtureShowsItsLearningScreen_data();
    void learnerFixtureShowsItsLearningScreen();

private:
    QProcessEnvironment environment(const QString& home) const;
    std::unique_ptr<QProcess> start(const QString& name, const QStringList& options);
    QJsonObject collect(QProcess& process, const QString& name, QImage* picture);
    QJsonObject run(const QString& name, const QStringList& options, QImage* picture);

    QTemporaryDir m_dir;
    // The live example waits 15 s for its translation; it runs beside the others.
    std::unique_ptr<QProcess> m_live;
};

void QaRunTest::initTestCase()
{
#ifndef SARVEL_EXECUTABLE
    // A skip in initTestCase() skips all the tests of the class, so none of them runs without an
    // executable.
    QSKIP("the application is not built");
#endif
    QVERIFY(m_dir.isValid());
    m_live = start(QStringLiteral("live"), {"--live-example"});
}

// Home, data, settings and the instance socket in a folder of the test's own.
QProcessEnvironment QaRunTest::environment(const QString& home) const
{
    // Created beforehand for the process to use; the data, config and cache folders are only named
    // in the variables.
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    // The XDG standard wants the runtime folder open to its owner alone, while a new folder gets
    // its rights from the umask.
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts from the system's own variables, so that the search paths stay usable, and replaces
    // only those that would lead to the user's files or screen.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // Windows are drawn in memory, so no display is needed.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

std::unique_ptr<QProcess> QaRunTest::start(const QString& name, const QStringList& options)
{
    auto process = std::make_unique<QProcess>();
#ifdef SARVEL_EXECUTABLE
    const QString home = m_dir.filePath(name);
    process->setProcessEnvironment(environment(home));
    // Does not wait. A program that cannot be launched shows up in collect(), where
    // waitForFinished() returns false.
    process->start(QStringLiteral(SARVEL_EXECUTABLE),
        QStringList {"--qa"} + options + QStringList {"--screenshot", home + QStringLiteral("/shot.png")});
#else
    Q_UNUSED(name);
    Q_UNUSED(options);
#endif
    return process;
}

// Returns an empty object when the run hangs, crashes, exits with an error or leaves no state
// file, so the caller's first comparison fails. The picture is set only after a clean exit and
// must not be a null pointer.
QJsonObject QaRunTest::collect(QProcess& process, const QString& name, QImage* picture)
{
    // Leaves ample room over the 15 s that the live example takes for its translation.
    if (!process.waitForFinished(40000)) {
        process.kill();
        // The killed process has to be gone before its QProcess is destroyed.
        process.waitForFinished();
        qWarning("the run did not end");
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("exit %d: %s", process.exitCode(), process.readAllStandardError().constData());
        return {};
    }
    const QString shot = m_dir.filePath(name) + QStringLiteral("/shot.png");
    *picture = QImage(shot);
    // The state file's name is the picture's with an ending added: shot.png.json beside shot.png.
    QFile file(shot + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject QaRunTest::run(const QString& name, const QStringList& options, QImage* picture)
{
    const std::unique_ptr<QProcess> process = start(name, options);
    return collect(*process, name, picture);
}

void QaRunTest::liveExampleEndsWithTheMockTranslation()
{
    QImage picture;
    // Waits for the process that initTestCase() launched; "live" must match the name used there.
    const QJsonObject state = collect(*m_live, QStringLiteral("live"), &picture);
    // The number of entries in the state file. Adding or removing one means changing this and the
    // same check in the learner fixture test.
    QCOMPARE(state.size(), 20);
    QCOMPARE(state.value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
    QCOMPARE(state.value(QStringLiteral("error")).toString(), QString());
    QCOMPARE(state.value(QStringLiteral("detected")).toString(), QStringLiteral("de"));
    QCOMPARE(state.value(QStringLiteral("target")).toString(), QStringLiteral("en-US"));
    QVERIFY(state.value(QStringLiteral("characters")).toInt() > 0);
    QCOMPARE(state.value(QStringLiteral("requests")).toInt(), 1);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), state.value(QStringLiteral("width")).toInt());
}

void QaRunTest::stagedStateOnAPageAtAGivenSize()
{
    QImage picture;
    const QJsonObject state = run(QStringLiteral("staged"),
        {"--state", "error", "--page", "history", "--width", "900", "--height", "640"}, &picture);
    QCOMPARE(state.value(QStringLiteral("state")).toString(), QStringLiteral("error"));
    QCOMPARE(state.value(QStringLiteral("error")).toString(), QStringLiteral("offline"));
    // The error is staged through the options, so no request may have been made to get it.
    QCOMPARE(state.value(QStringLiteral("requests")).toInt(), 0);
    QCOMPARE(state.value(QStringLiteral("width")).toInt(), 900);
    QCOMPARE(state.value(QStringLiteral("height")).toInt(), 640);
    QCOMPARE(picture.size(), QSize(900, 640));
}

void QaRunTest::quickShotPicturesTheQuickWindow()
{
    QImage picture;
    const QJsonObject state = run(QStringLiteral("quick"), {"--quick"}, &picture);
    QCOMPARE(state.value(QStringLiteral("width")).toInt(), 1120);
    QVERIFY(!picture.isNull());
    // The state still gives the width as 1120, while the picture must be narrower. A picture 1120
    // wide would mean that the main window was taken instead.
    QVERIFY2(picture.width() >= 420 && picture.width() < 1120, qPrintable(QString::number(picture.width())));
}

void QaRunTest::testOptionsNeedTestMode()
{
#ifdef SARVEL_EXECUTABLE
    const QString home = m_dir.filePath(QStringLiteral("plain"));
    const QString shot = home + QStringLiteral("/shot.png");
    QProcess process;
    process.setProcessEnvironment(environment(home));
    // The same kind of options as in run(), but without "--qa", so they must have no effect and
    // the application must keep running.
    process.start(QStringLiteral(SARVEL_EXECUTABLE), {"--screenshot", shot, "--width", "700"});
    // Needed for the next check to mean anything: waitForFinished() also returns false for a
    // process that never started.
    QVERIFY(process.waitForStarted());
    // A screenshot would have ended the run after 1800 ms.
    QVERIFY(!process.waitForFinished(3500));
    QVERIFY(!QFile::exists(shot + QStringLiteral(".json")));
    process.kill();
    process.waitForFinished();
#endif
}

void QaRunTest::learnerFixtureShowsItsLearningScreen_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("shown");
    // This row asks for "learning" and the others for "learn". The test expects "learn" as the
    // page in all of them, so both spellings must open the same page.
    QTest::addRow("path") << QStringList {"--page", "learning"} << "home" << "journey"
                          << QStringList {"learningPathPane"};
    QTest::addRow("exercise") << QStringList {"--page", "learn", "--learning-exercise"} << "exercise" << "journey"
                              << QStringList {"learningExerciseView"};
    QTest::addRow("word sets") << QStringList {"--page", "learn", "--learning-wordsets"} << "home" << "vocabulary"
                               << QStringList {"learningVocabularyPane"};
}

// The learner fixture's picture is of the learning page, on the screen the
// fixture prepared.
void QaRunTest::learnerFixtureShowsItsLearningScreen()
{
    QFETCH(QStringList, options);
    QFETCH(QString, stage);
    QFETCH(QString, view);
    QFETCH(QStringList, shown);
    // Gives each row a folder of its own and keeps spaces out of the path: "word sets" becomes
    // "learner-word-sets".
    const QString name = QStringLiteral("learner-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    QImage picture;
    const QJsonObject state = run(name, QStringList {"--learning-fixture", "--width", "1100", "--height", "760"} + options,
        &picture);
    QCOMPARE(state.size(), 20);
    QCOMPARE(picture.size(), QSize(1100, 760));

    // A second file beside the usual state, written for the learning page: shot.png.learning.json.
    QFile file(m_dir.filePath(name) + QStringLiteral("/shot.png.learning.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject learning = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(learning.value(QStringLiteral("page")).toString(), QStringLiteral("learn"));
    QCOMPARE(learning.value(QStringLiteral("stage")).toString(), stage);
    QCOMPARE(learning.value(QStringLiteral("view")).toString(), view);
    QStringList visible;
    for (const QJsonValue& screen : learning.value(QStringLiteral("shown")).toArray())
        visible.append(screen.toString());
    // Compares the whole list, so a further screen showing at the same time fails the test too.
    QCOMPARE(visible, shown);
}

// No GUI is needed in this process: the windows belong to the launched application, and QImage
// reads files without one.
QTEST_GUILESS_MAIN(QaRunTest)
#include "tst_qarun.moc"
