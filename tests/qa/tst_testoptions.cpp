/*
 * Drives the QA option functions against one real session, desktop and image document, and checks
 * what they return, write to disk or do to a window. Qt Test runs the slots in declaration order,
 * so the objects built in `initTestCase` carry their state from one slot to the next. Slots that
 * need a window load the recording QML afresh, call a function, then read the window's properties
 * or the JSON file written beside the picture. Scheduled work runs only while the event loop
 * turns, so those slots check that nothing has happened yet before they wait for the effect.
 */
#include "session/session.h"
#include "desktop/desktop.h"
#include "image/imagedocument.h"
#include "qa/qaarguments.h"
#include "qa/qamembers.h"
#include "qa/schedule.h"
#include "qa/screenshot.h"
#include "qa/testoptions.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A window with the interface functions the harness calls by name; each call
// is recorded in `calls`.
const QByteArray recordingWindow = R"(
import QtQuick
Window {
    width: 320; height: 200
    property string page: "translate"
    property var calls: []
    function showLanguagePicker() { calls = calls.concat(["picker"]) }
    function setSourceWidth(value) { calls = calls.concat(["width:" + value + ":" + typeof value]) }
    function scrollWorkspaceToEnd() { calls = calls.concat(["end"]) }
    Rectangle { anchors.fill: parent; color: "#336699" }
    QtObject { objectName: "learningPane"; property string view: "home" }
}
)";

} // namespace

// A slot ending in `_data` fills a table for the slot of the same name, which then runs once per
// row. The other slots run once.
class TestOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valueIsTheArgumentAfterTheFirstOccurrence_data();
    void valueIsTheArgumentAfterTheFirstOccurrence();
    void numbersThatDoNotParseCountAsZero_data();
    void numbersThatDoNotParseCountAsZero();
    void screenshotWaitsForTheSlowestFixture_data();
    void screenshotWaitsForTheSlowestFixture();
    void stateFileHoldsTwentySortedValuesBesideThePicture();
    void stateFileCountsTheImageTranslation();
    void quickShotWithoutQuickWindowStillWritesTheState();
    void pasteFixtureNotesWhereTheWindowWas();
    void windowFunctionsAreCalledByNameAfterTheirDelays();
    void missingWindowFunctionsAndMembersDoNothing();
    void optionsActInTheirOrder();
    void pageOpensLaterWhenAskedTo();
    void widthAloneAsksForZeroHeight();
    void wordSetViewIsChosenOnTheNextTurn();

private:
    // The test's session, desktop and images, with `window` as the main window.
    Qa::Targets targetsFor(QWindow* window) const
    {
        // The pointers are borrowed: the session stays with the test and the window with the
        // calling slot, so both must outlive anything that still uses these targets.
        Qa::Targets targets;
        targets.application = QCoreApplication::instance();
        targets.session = m_session.get();
        targets.desktop = m_desktop;
        targets.images = m_images;
        targets.mainWindow = window;
        return targets;
    }

    // Returns null when the QML does not load, so callers check the result before using it.
    std::unique_ptr<QQuickWindow> createWindow();

    // Members are destroyed in reverse order, so the session goes first and the directory with its
    // settings file last.
    QTemporaryDir m_dir;
    QQmlEngine m_engine;
    std::unique_ptr<Session> m_session;
    ImageDocument* m_images = nullptr;
    Desktop* m_desktop = nullptr;
};

void TestOptionsTest::initTestCase()
{
    // Must come before the session is built, so that standard paths looked up from here on lead to
    // Qt's test locations and not to the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The settings file lies in the temporary directory, so no run sees the preferences of an
    // earlier one. The order is fixed: the images need the session, and the desktop needs both.
    m_session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("settings.ini")));
    m_images = new ImageDocument(m_session.get());
    m_desktop = new Desktop(m_session.get(), m_images);
}

std::unique_ptr<QQuickWindow> TestOptionsTest::createWindow()
{
    // The component may go at the end of this function, but the engine has to outlive every window
    // made with it, which is why it is a member.
    QQmlComponent component(&m_engine);
    component.setData(recordingWindow, QUrl());
    // The cast gives null both when creation failed and when the root object is no `QQuickWindow`.
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    // The caller's check would only say that the pointer is null; the QML errors are printed here
    // because they are lost with the component.
    if (!window)
        qWarning("%s", qPrintable(component.errorString()));
    return std::unique_ptr<QQuickWindow>(window);
}

void TestOptionsTest::valueIsTheArgumentAfterTheFirstOccurrence_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("value");
    QTest::addRow("plain") << QStringList {"Sarvel", "--qa", "--page", "learn"} << QStringLiteral("learn");
    QTest::addRow("first occurrence wins") << QStringList {"Sarvel", "--page", "history", "--page", "learn"}
                                           << QStringLiteral("history");
    // The name is found but nothing follows it, so the value is empty.
    QTest::addRow("last argument") << QStringList {"Sarvel", "--qa", "--page"} << QString();
    // The empty argument is itself the value; the search does not move on to "learn".
    QTest::addRow("empty argument") << QStringList {"Sarvel", "--page", "", "learn"} << QString();
    // Names match as a whole: "--pages" does not count as "--page".
    QTest::addRow("absent") << QStringList {"Sarvel", "--pages", "learn"} << QString();
    QTest::addRow("relative path kept") << QStringList {"Sarvel", "--page", "../x.png"} << QStringLiteral("../x.png");
}

void TestOptionsTest::valueIsTheArgumentAfterTheFirstOccurrence()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    // `QString` compares null and empty as equal, so the rows expecting `QString()` accept either.
    QCOMPARE(Qa::value(arguments, QStringLiteral("--page")), value);
}

void TestOptionsTest::numbersThatDoNotParseCountAsZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addRow("decimal") << QStringLiteral("900") << 900;
    QTest::addRow("negative") << QStringLiteral("-20") << -20;
    QTest::addRow("word") << QStringLiteral("wide") << 0;
    // The text is refused as a whole, not cut down to 12.
    QTest::addRow("fraction") << QStringLiteral("12.5") << 0;
    // Numbers are read in base ten; with the prefix honoured this would be 32.
    QTest::addRow("hexadecimal") << QStringLiteral("0x20") << 0;
    // One more than the largest 32-bit int, 2147483647. It has to give 0 and not wrap round to
    // -2147483648.
    QTest::addRow("beyond 32 bits") << QStringLiteral("2147483648") << 0;
    QTest::addRow("empty") << QString() << 0;
}

void TestOptionsTest::numbersThatDoNotParseCountAsZero()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(Qa::integer(text), number);
}

void TestOptionsTest::screenshotWaitsForTheSlowestFixture_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("delay");
    QTest::addRow("nothing") << QStringList {} << 1800;
    // The result is not simply the largest delay: image translation gives 20000 in the next row,
    // but together with `--audio-live` the audio delay of 15000 is expected.
    QTest::addRow("audio before image") << QStringList {"--image-translate", "--audio-live"} << 15000;
    QTest::addRow("image translation") << QStringList {"--image-translate", "--live-example"} << 20000;
    QTest::addRow("live example") << QStringList {"--live-example"} << 15000;
    // Here the example's 15000 wins over the 6000 that recognition alone would give.
    QTest::addRow("english example") << QStringList {"--live-example-en", "--ocr-image", "a.png"} << 15000;
    QTest::addRow("recognition") << QStringList {"--ocr-image", "a.png"} << 6000;
    QTest::addRow("paste") << QStringList {"--paste-ocr-fixture", "a.png"} << 6000;
    // An option that needs a path counts as absent without one, which leaves the basic 1800.
    QTest::addRow("recognition without path") << QStringList {"--ocr-image"} << 1800;
}

void TestOptionsTest::screenshotWaitsForTheSlowestFixture()
{
    QFETCH(QStringList, options);
    QFETCH(int, delay);
    QCOMPARE(Qa::screenshotDelay(QStringList {"Sarvel", "--qa"} + options), delay);
}

void TestOptionsTest::stateFileHoldsTwentySortedValuesBesideThePicture()
{
    auto window = createWindow();
    QVERIFY(window);
    window->show();
    // The window has to be on screen before its contents can be expected in a picture.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    m_session->inspectState(QStringLiteral("complete"));

    const QString path = m_dir.filePath(QStringLiteral("shot.png"));
    Qa::saveScreenshot(path, window.get(), {"Sarvel", "--qa"}, m_session.get(), m_desktop, m_images);

    const QImage picture(path);
    QVERIFY(!picture.isNull());
    // The picture may be larger than the window's 320 units: on a screen with a pixel ratio of 2
    // it would be 640 wide.
    QVERIFY(picture.width() >= 320);
    QFile file(path + QStringLiteral(".json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QJsonObject state = QJsonDocument::fromJson(content).object();
    QCOMPARE(state.size(), 20);
    QStringList keys = state.keys();
    // `QJsonObject` hands out its keys sorted, so this is the lowest of the twenty. The raw text
    // is searched next because only there do the line break and four-space indent show.
    QCOMPARE(keys.first(), QStringLiteral("capability"));
    QVERIFY(content.contains("\n    \"capability\""));
    QCOMPARE(state.value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
    QCOMPARE(state.value(QStringLiteral("detected")).toString(), QStringLiteral("de"));
    // Compared with the session's own count, so the sample text may change freely; the next check
    // rules out that both are merely 0.
    QCOMPARE(state.value(QStringLiteral("characters")).toInt(), m_session->count(m_session->source()));
    QVERIFY(state.value(QStringLiteral("characters")).toInt() > 0);
    QCOMPARE(state.value(QStringLiteral("width")).toInt(), window->width());
    QCOMPARE(state.value(QStringLiteral("height")).toInt(), window->height());
    // Nothing was pasted: the geometry was never noted, the window has no state flags.
    QCOMPARE(state.value(QStringLiteral("pasteKeptGeometry")).toBool(), false);
    QCOMPARE(state.value(QStringLiteral("pasteKeptState")).toBool(), true);
    // No slot before this one has opened a picture in the shared image document.
    QCOMPARE(state.value(QStringLiteral("imageBlocks")).toInt(), 0);
}

// The image figures come from the document's own members: a translated
// "Hallo Welt" picture has 10 characters and one request.
void TestOptionsTest::stateFileCountsTheImageTranslation()
{
    auto window = createWindow();
    QVERIFY(window);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    m_images->begin(picture, false);
    ImageRecognition recognition;
    // The recognized block is made by hand, so the test needs no real text recognition and knows
    // the exact text.
    recognition.blocks.append({QStringLiteral("Hallo Welt"), QRectF(10, 10, 120, 20), false, {}, false});
    m_images->recognized(recognition);
    QCOMPARE(m_images->state(), QStringLiteral("review"));
    m_images->translate();
    // The translation finishes in the event loop, so the state is polled for up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_images->state(), QStringLiteral("complete"), 30000);

    const QString path = m_dir.filePath(QStringLiteral("image.png"));
    Qa::saveScreenshot(path, window.get(), {"Sarvel", "--qa"}, m_session.get(), m_desktop, m_images);
    QFile file(path + QStringLiteral(".json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(state.value(QStringLiteral("imageState")).toString(), QStringLiteral("complete"));
    QCOMPARE(state.value(QStringLiteral("imageBlocks")).toInt(), 1);
    // Five letters, a space and four letters: the space counts too.
    QCOMPARE(state.value(QStringLiteral("imageCharacters")).toInt(), 10);
    QCOMPARE(state.value(QStringLiteral("imageRequests")).toInt(), 1);
    // The image document is shared, so the picture is closed before later slots use it.
    m_images->close();
}

void TestOptionsTest::quickShotWithoutQuickWindowStillWritesTheState()
{
    auto window = createWindow();
    QVERIFY(window);
    window->show();
    const QString path = m_dir.filePath(QStringLiteral("quick.png"));
    Qa::saveScreenshot(path, window.get(), {"Sarvel", "--qa", "--quick"}, m_session.get(), m_desktop, m_images);
    // With `--quick` no picture is expected for this window, yet the JSON below must exist. The
    // file name is used by no other slot, so an earlier shot cannot satisfy the checks.
    QVERIFY(!QFile::exists(path));
    QFile file(path + QStringLiteral(".json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("width")).toInt(),
        window->width());
}

void TestOptionsTest::pasteFixtureNotesWhereTheWindowWas()
{
    auto window = createWindow();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Qa::schedulePasteOcrFixture(m_dir.filePath(QStringLiteral("missing.png")), window.get(),
        {"Sarvel", "--qa", "--paste-with-url"}, m_desktop);
    // The QML does not declare this property, so it stays invalid until the scheduled job sets it,
    // which cannot happen before the event loop runs.
    QVERIFY(!window->property("pasteGeometry").isValid());
    QTRY_VERIFY(window->property("pasteGeometry").isValid());
    QCOMPARE(window->property("pasteGeometry").toRect(), window->geometry());
    const QJsonObject state = Qa::screenshotState(window.get(), m_session.get(), m_desktop, m_images);
    // The noted geometry equals the present one, so this is true here, while a window without a
    // note gives false.
    QCOMPARE(state.value(QStringLiteral("pasteKeptGeometry")).toBool(), true);
    QCOMPARE(state.value(QStringLiteral("pasteKeptState")).toBool(), true);
}

void TestOptionsTest::windowFunctionsAreCalledByNameAfterTheirDelays()
{
    auto window = createWindow();
    QVERIFY(window);
    Qa::schedulePicker(window.get(), m_desktop);
    // "narrow" does not parse and becomes 0. The recorded entry "width:0:number" also proves that
    // QML receives a number and not a string.
    Qa::scheduleSourceWidth(Qa::integer(QStringLiteral("narrow")), window.get(), m_desktop);
    Qa::scheduleScrollBottom(window.get(), m_desktop);
    QTest::qWait(100);
    // All three delays must be longer than these 100 milliseconds.
    QCOMPARE(window->property("calls").toStringList(), QStringList());
    QTRY_COMPARE(window->property("calls").toStringList().size(), 3);
    // Compares the order as well: picker first, then the width, then the scroll.
    QCOMPARE(window->property("calls").toStringList(),
        (QStringList {"picker", "width:0:number", "end"}));
}

void TestOptionsTest::missingWindowFunctionsAndMembersDoNothing()
{
    QQuickWindow plain;
    QVERIFY(!Qa::call(&plain, "showLanguagePicker"));
    QVERIFY(!Qa::call(m_images, "noSuchMethod", Q_ARG(QString, QStringLiteral("fr"))));
    QVERIFY(!Qa::read(m_images, "noSuchMember").isValid());
    // The counterpart to the failed lookups: a member that exists is read by name and gives its
    // real value.
    QCOMPARE(Qa::read(m_session.get(), "state").toString(), m_session->state());
    // A window that went away before its job ran is skipped.
    auto window = createWindow();
    // `QPointer` turns null when the window is deleted below; a plain pointer would dangle.
    QPointer<QWindow> pointer = window.get();
    Qa::schedulePicker(pointer, m_desktop);
    window.reset();
    // Keeps the event loop turning, so that a job coming due meets the null pointer.
    QTest::qWait(400);
}

void TestOptionsTest::optionsActInTheirOrder()
{
    auto window = createWindow();
    QVERIFY(window);
    Qa::applyOptions(targetsFor(window.get()), {"Sarvel", "--qa", "--theme", "dark", "--page", "learn", "--width", "700", "--height",
        "500", "--live-example", "--live-example-en", "--language", "de", "--menu-bar-report"});
    // Everything is checked straight after the call without waiting, so these options have to act
    // at once.
    QCOMPARE(m_session->preferences().value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
    QCOMPARE(m_session->preferences().value(QStringLiteral("uiLanguage")).toString(), QStringLiteral("de"));
    QCOMPARE(window->property("page").toString(), QStringLiteral("learn"));
    QCOMPARE(window->size(), QSize(700, 500));
    // The English example comes after the German one, so it stays.
    QCOMPARE(m_session->source(), QStringLiteral("Good morning! Can we move our meeting to tomorrow?"));
    // Clears the text in the shared session for the slots that follow.
    m_session->setSource(QString());
}

void TestOptionsTest::pageOpensLaterWhenAskedTo()
{
    auto window = createWindow();
    QVERIFY(window);
    Qa::applyOptions(targetsFor(window.get()), {"Sarvel", "--qa", "--page", "learning", "--page-after", "50"});
    // With `--page-after` the page must still be the old one when the call returns. It later
    // becomes "learn", although the option said "learning".
    QCOMPARE(window->property("page").toString(), QStringLiteral("translate"));
    QTRY_COMPARE(window->property("page").toString(), QStringLiteral("learn"));
}

void TestOptionsTest::widthAloneAsksForZeroHeight()
{
    auto window = createWindow();
    QVERIFY(window);
    // The spy has to be in place before the options act, as it records only signals sent after it
    // was made.
    QSignalSpy heights(window.get(), &QWindow::heightChanged);
    Qa::applyOptions(targetsFor(window.get()), {"Sarvel", "--qa", "--width", "900", "--page"});
    QCOMPARE(window->width(), 900);
    QCOMPARE(heights.size(), 1);
    // A missing `--height` gives an empty value, which counts as 0, so the window is asked for 900
    // by 0. The trailing `--page` has no value either and leaves the page alone.
    QCOMPARE(heights.first().first().toInt(), 0);
    QCOMPARE(window->property("page").toString(), QStringLiteral("translate"));
}

void TestOptionsTest::wordSetViewIsChosenOnTheNextTurn()
{
    auto window = createWindow();
    QVERIFY(window);
    // The pane is found by its object name, so the name in the QML text above must stay the same.
    QObject* pane = window->findChild<QObject*>(QStringLiteral("learningPane"));
    QVERIFY(pane);
    Qa::scheduleWordSetsView(window.get());
    QCOMPARE(pane->property("view").toString(), QStringLiteral("home"));
    QTRY_COMPARE(pane->property("view").toString(), QStringLiteral("vocabulary"));
}

// Creates the application object before the test object, whose `QQmlEngine` member needs one. The
// moc file is included below because the `Q_OBJECT` class is defined in a source file.
QTEST_MAIN(TestOptionsTest)
#include "tst_testoptions.moc"
