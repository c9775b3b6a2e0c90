/*
 * Drives a Desktop built on a real Session and a fake Platform, and checks what global keys,
 * selection reads, the tray menu and the login entry lead to. The factory set in initTestCase
 * makes each Desktop use a FakePlatform, whose answers and call log sit in the global fake, so
 * tests steer it by writing there. init resets that state before it builds the objects, and
 * cleanup tears them down from the desktop back to the fixture. Selection reads finish later than
 * the call that starts them, so those tests wait with the QTRY macros before judging the result.
 */
#include "desktop/desktop.h"
#include "desktop/platform/platform.h"
#include "tests/session/tst_sessionfixture.h"

#include "buildsettings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

namespace {

// What the fake desktop was asked and what it answers.
struct FakeDesktop
{
    // Ids of the keys held now, in the order they were granted. Id 1 is the quick key and id 2 the
    // region key.
    QList<int> grabbed;
    QList<int> refused;
    quint64 active = 0;
    QList<quint64> activated;
    SelectedText selection;
    // When set, holds back the first selection read until the test releases it. It is shared
    // because a reader may still wait on it after the test has let go of its own copy.
    std::shared_ptr<QSemaphore> gate;
    // Counts the readers handed out, not the reads completed, so 0 means that no read was even
    // prepared.
    int reads = 0;
};

FakeDesktop fake;

class FakePlatform;
// Lets a test press a key through the platform that the Desktop owns. The destructor clears it, so
// the old Desktop must be gone before the next is built; otherwise the old platform would wipe the
// pointer to the new one.
FakePlatform* currentPlatform = nullptr;

class FakePlatform : public Platform
{
public:
    FakePlatform() { currentPlatform = this; }
    ~FakePlatform() override { currentPlatform = nullptr; }
    QString name() const override { return QStringLiteral("fake"); }
    bool highContrast() const override { return false; }
    bool reducedMotion() const override { return false; }
    bool microphonePermitted() const override { return true; }
    bool grabKey(int id, QKeyCombination) override
    {
        // A refused key leaves no trace in grabbed, so that list shows just what the desktop
        // really holds.
        if (fake.refused.contains(id))
            return false;
        fake.grabbed << id;
        return true;
    }
    void releaseKey(int id) override { fake.grabbed.removeAll(id); }
    quint64 activeProcess() override { return fake.active; }
    bool activateProcess(quint64 process) override
    {
        fake.activated << process;
        return true;
    }
    SelectionReader selectionReader() const override
    {
        // The answer, gate and number are copied when the reader is made, because it runs later
        // and perhaps on another thread. A test can therefore change fake.selection between two
        // calls without altering the first answer.
        const SelectedText answer = fake.selection;
        const std::shared_ptr<QSemaphore> gate = fake.gate;
        const int read = ++fake.reads;
        return [answer, gate, read](quint64, int) {
            // Only the first read of a test waits at the gate.
            if (gate && read == 1)
                gate->acquire();
            return answer;
        };
    }
};

// Stands for a foreign application in front; the fake never looks the process up.
const quint64 otherProcess = 4242;

} // namespace

// The desktop object over a fake platform and a real session: global keys,
// the exclusion list, the quick request from a selection, the tray menu and
// the login entry.
class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registersBothShortcutsOrNeither_data();
    void registersBothShortcutsOrNeither();
    void recordingReleasesTheKeysUntilItEnds();
    void savingChecksTheShortcutAndItsPartner_data();
    void savingChecksTheShortcutAndItsPartner();
    void exclusionsMatchTheExecutable_data();
    void exclusionsMatchTheExecutable();
    void capturedSelectionOpensTheQuickWindow_data();
    void capturedSelectionOpensTheQuickWindow();
    void onlyTheNewestReadIsShown();
    void excludedApplicationOpensNothing();
    void dismissingReturnsToTheSourceApplication();
    void regionKeyInExcludedApplicationShowsNotice();
    void captureOutlivesATranslationStartingMeanwhile();
    void keysDoNothingWhileRecording();
    void withoutTrayClosingTheLastWindowQuits();
    void trayMenuFollowsTheInterfaceLanguage();
    void systemThemeTrayMenuFollowsTheDesktopPalette_data();
    void systemThemeTrayMenuFollowsTheDesktopPalette();
    void showPageAcceptsOnlyKnownPages();
    void loginEntryFollowsTheStartupPreference();
    void insertionStaysUnavailable();

private:
    // Declared from the base upwards, so that even without cleanup the desktop would be destroyed
    // before the session it points to, and the session before its fixture.
    std::unique_ptr<SessionFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Desktop> m_desktop;
    QTemporaryDir m_config;
};

void DesktopTest::initTestCase()
{
    SessionFixture::isolateProcess();
    // Must be in place before init builds the first Desktop, which would otherwise not get the
    // fake.
    Platform::setFactory([] { return std::make_unique<FakePlatform>(); });
    // Login entries are written below this folder, so the run leaves the user's own autostart
    // folder alone.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void DesktopTest::init()
{
    // Reset before the Desktop exists: building it already grabs keys, and a later reset would
    // wipe that record.
    fake = FakeDesktop();
    m_fixture = std::make_unique<SessionFixture>();
    m_session = m_fixture->session();
    m_desktop = std::make_unique<Desktop>(m_session.get(), nullptr);
}

void DesktopTest::cleanup()
{
    // A test that failed early may leave a reader waiting at the gate, and waitForDone below would
    // then never return. Surplus permits do no harm.
    if (fake.gate)
        fake.gate->release(10);
    // The desktop holds a raw pointer to the session, so it goes first.
    m_desktop.reset();
    m_session.reset();
    m_fixture.reset();
    QThreadPool::globalInstance()->waitForDone();
}

void DesktopTest::registersBothShortcutsOrNeither_data()
{
    QTest::addColumn<QString>("quick");
    QTest::addColumn<QString>("ocr");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("registered");
    // In the refused column 0 stands for no refusal, since the ids start at 1.
    QTest::addRow("defaults") << "Ctrl+Alt+T" << "Ctrl+Alt+O" << 0 << "" << true;
    // Key 1 is granted here before key 2 fails, so the desktop has to give key 1 back to end with
    // an empty list.
    QTest::addRow("second refused") << "Ctrl+Alt+T" << "Ctrl+Alt+O" << 2 << "shortcutConflict" << false;
    QTest::addRow("first refused") << "Ctrl+Alt+T" << "Ctrl+Alt+O" << 1 << "shortcutConflict" << false;
    // These texts reach the session through preference(), past the checks of saveShortcut, as a
    // damaged settings file might. The desktop must then hold neither key, although the other
    // shortcut is fine.
    QTest::addRow("two chords stored") << "Ctrl+K, Ctrl+T" << "Ctrl+Alt+O" << 0 << "shortcutInvalid" << false;
    QTest::addRow("damaged text stored") << "Ctrl+Alt+T" << "Shift+" << 0 << "shortcutInvalid" << false;
}

void DesktopTest::registersBothShortcutsOrNeither()
{
    QFETCH(QString, quick);
    QFETCH(QString, ocr);
    QFETCH(int, refused);
    QFETCH(QString, message);
    QFETCH(bool, registered);
    // The desktop already holds both keys from init. The refusal takes effect when the preference
    // calls below make it register again.
    if (refused)
        fake.refused << refused;
    m_session->preference(QStringLiteral("quickShortcut"), quick);
    m_session->preference(QStringLiteral("ocrShortcut"), ocr);
    QCOMPARE(m_desktop->shortcutMessage(), message);
    QCOMPARE(fake.grabbed, registered ? QList<int>({1, 2}) : QList<int>());
    const QVariantMap state = m_desktop->menuBarState();
    QCOMPARE(state.value(QStringLiteral("quickShortcut")).toBool(), registered);
    QCOMPARE(state.value(QStringLiteral("ocrShortcut")).toBool(), registered);
}

void DesktopTest::recordingReleasesTheKeysUntilItEnds()
{
    QCOMPARE(fake.grabbed, QList<int>({1, 2}));
    m_desktop->recordShortcut(true);
    QVERIFY(fake.grabbed.isEmpty());
    // An unrelated preference is enough to set off a new registration, which is why the recording
    // must hold it back.
    m_session->preference(QStringLiteral("theme"), QStringLiteral("dark"));
    QVERIFY2(fake.grabbed.isEmpty(), "a preference change during a recording must not grab again");
    m_desktop->recordShortcut(false);
    QCOMPARE(fake.grabbed, QList<int>({1, 2}));
}

void DesktopTest::savingChecksTheShortcutAndItsPartner_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // The stored text is the normal form and not what was typed: "alt+ctrl+k" becomes
    // "Ctrl+Alt+K". In the rejected rows for known names the stored column is the default, which
    // shows that the old value survives.
    QTest::addRow("normalised text") << "quickShortcut" << "alt+ctrl+k" << "Ctrl+Alt+O" << true << "" << "Ctrl+Alt+K";
    QTest::addRow("invalid") << "quickShortcut" << "Shift+T" << "Ctrl+Alt+O" << false << "shortcutInvalid"
                             << "Ctrl+Alt+T";
    QTest::addRow("sequence") << "ocrShortcut" << "Ctrl+K, Ctrl+T" << "Ctrl+Alt+T" << false
                              << "shortcutSequenceUnavailable" << "Ctrl+Alt+O";
    QTest::addRow("same as partner") << "quickShortcut" << "Ctrl+Alt+O" << "Ctrl+Alt+O" << false
                                     << "shortcutConflict" << "Ctrl+Alt+T";
    // A partner that is empty or cannot be read has nothing to collide with, so it must not block
    // saving a good shortcut.
    QTest::addRow("partner empty") << "quickShortcut" << "Ctrl+Alt+K" << "" << true << "" << "Ctrl+Alt+K";
    QTest::addRow("partner unreadable") << "quickShortcut" << "Ctrl+Alt+K" << "Ctrl+Bogus" << true << ""
                                        << "Ctrl+Alt+K";
    // No such preference exists, so the lookup yields an empty text; saving must not create the
    // entry.
    QTest::addRow("unknown name") << "speakShortcut" << "Ctrl+Alt+K" << "Ctrl+Alt+O" << false << "" << "";
}

void DesktopTest::savingChecksTheShortcutAndItsPartner()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, partner);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    const QString partnerName = name == QLatin1String("ocrShortcut") ? QStringLiteral("quickShortcut")
                                                                     : QStringLiteral("ocrShortcut");
    m_session->preference(partnerName, partner);
    QCOMPARE(m_desktop->saveShortcut(name, value), saved);
    // An empty column leaves the message unchecked; such a row speaks only for the result and the
    // stored text.
    if (!message.isEmpty())
        QCOMPARE(m_desktop->shortcutMessage(), message);
    QCOMPARE(m_session->preferences().value(name).toString(), stored);
}

void DesktopTest::exclusionsMatchTheExecutable_data()
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::addColumn<QString>("exclusions");
    QTest::addColumn<bool>("ownProcess");
    QTest::addColumn<bool>("excluded");
    // With nothing listed, even a process that cannot be identified is allowed. The last row has
    // the same process with one name listed, and there it counts as excluded.
    QTest::addRow("empty list") << "" << false << false;
    // The list holds one entry per line, and names match without regard to case: the upper-case
    // name of this test still hits.
    QTest::addRow("name matches") << "Terminal\n" + self.toUpper() << true << true;
    QTest::addRow("other name") << "Terminal" << true << false;
    QTest::addRow("whole path") << QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath() << true
                                << true;
    // An entry with a folder must be the whole path; a matching tail such as "desktop/" plus the
    // name is not enough.
    QTest::addRow("partial path") << "desktop/" + self << true << false;
    QTest::addRow("unidentifiable process") << "Terminal" << false << true;
}

void DesktopTest::exclusionsMatchTheExecutable()
{
    QFETCH(QString, exclusions);
    QFETCH(bool, ownProcess);
    QFETCH(bool, excluded);
    m_session->preference(QStringLiteral("exclusions"), exclusions);
    // A process id far beyond any real one stands for an application that is gone.
    const quint64 process = ownProcess ? quint64(QCoreApplication::applicationPid()) : 0x7ffffff0;
    QCOMPARE(m_desktop->excluded(process), excluded);
}

void DesktopTest::capturedSelectionOpensTheQuickWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("quickWindow");
    QTest::addColumn<bool>("translates");
    QTest::addRow("selection") << "Hallo Welt" << false << "" << true << true;
    // Without text to translate the quick window still opens, so the key press is seen to work,
    // but no request starts.
    QTest::addRow("empty selection") << "" << false << "" << true << false;
    QTest::addRow("only spaces") << "   " << false << "" << true << false;
    QTest::addRow("unreadable") << "" << true << "selectionUnavailable" << true << false;
    QTest::addRow("5000 characters") << QString(5000, u'a') << false << "" << true << true;
    // One character over the limit of 5000: the text goes to the main window for review instead of
    // the quick window, and nothing is sent by itself.
    QTest::addRow("5001 characters") << QString(5001, u'a') << false << "" << false << false;
}

void DesktopTest::capturedSelectionOpensTheQuickWindow()
{
    QFETCH(QString, text);
    QFETCH(bool, unavailable);
    QFETCH(QString, message);
    QFETCH(bool, quickWindow);
    QFETCH(bool, translates);
    m_session->preference(QStringLiteral("mock"), true);
    fake.active = otherProcess;
    // Has to be set before quick(true), since the fake copies the answer at that call.
    fake.selection = {text, unavailable};
    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    QSignalSpy main(m_desktop.get(), &Desktop::mainRequested);
    QSignalSpy review(m_session.get(), &Session::reviewRequested);
    const int started = m_session->requestsStarted();

    m_desktop->quick(true);
    // The read ends asynchronously and may lead to either window, so wait for whichever comes
    // first and check below that it was the right one.
    QTRY_VERIFY(quick.count() + main.count() > 0);

    QCOMPARE(quick.count(), quickWindow ? 1 : 0);
    QCOMPARE(review.count(), quickWindow ? 0 : 1);
    QCOMPARE(m_desktop->capabilityMessage(), message);
    if (quickWindow) {
        QCOMPARE(m_session->source(), text);
        QVERIFY(m_session->quickActive());
    }
    // The request may start a little after the window opens, hence the retry for rows that expect
    // one.
    QTRY_COMPARE(m_session->requestsStarted() > started, translates);
}

void DesktopTest::onlyTheNewestReadIsShown()
{
    fake.active = otherProcess;
    fake.gate = std::make_shared<QSemaphore>();
    fake.selection = {QStringLiteral("first"), false};
    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    // This read stops at the gate with "first" as its answer. The next one has number 2, passes
    // freely and overtakes it.
    m_desktop->quick(true);
    fake.selection = {QStringLiteral("second"), false};
    m_desktop->quick(true);
    QTRY_COMPARE(quick.count(), 1);
    QCOMPARE(m_session->source(), QStringLiteral("second"));
    // Now the stale read may finish. waitForDone lets its thread end and processEvents delivers
    // what it posted, so a wrongly accepted "first" would show up in the two checks below.
    fake.gate->release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(quick.count(), 1);
    QCOMPARE(m_session->source(), QStringLiteral("second"));
}

void DesktopTest::excludedApplicationOpensNothing()
{
    m_session->preference(QStringLiteral("exclusions"), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The test runs as the application in front, whose executable name was just put on the list.
    fake.active = quint64(QCoreApplication::applicationPid());
    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    m_desktop->quick(true);
    QCOMPARE(m_desktop->capabilityMessage(), QStringLiteral("excluded"));
    // The exclusion must be decided before the selection is touched, not after reading it.
    QCOMPARE(fake.reads, 0);
    QCOMPARE(quick.count(), 0);
}

void DesktopTest::dismissingReturnsToTheSourceApplication()
{
    fake.active = otherProcess;
    // Opening without a selection read still remembers the application in front, which is what
    // dismissQuick returns to.
    m_desktop->quick(false);
    m_desktop->dismissQuick();
    QCOMPARE(fake.activated, QList<quint64>{otherProcess});

    // Opened while our own window was in front: nothing to go back to.
    fake.activated.clear();
    fake.active = quint64(QCoreApplication::applicationPid());
    m_desktop->quick(false);
    m_desktop->dismissQuick();
    QVERIFY(fake.activated.isEmpty());
}

void DesktopTest::regionKeyInExcludedApplicationShowsNotice()
{
    m_session->preference(QStringLiteral("exclusions"), QStringLiteral("Terminal"));
    // With a non-empty list, a process that cannot be identified counts as excluded, although it
    // is not "Terminal".
    fake.active = 0; // a window without a process id
    // The desktop installs this callback on its platform; calling it is how the test presses a
    // key.
    QVERIFY(currentPlatform && currentPlatform->hotKey);
    currentPlatform->hotKey(2);
    QCOMPARE(m_desktop->capabilityMessage(), QStringLiteral("excluded"));
}

void DesktopTest::keysDoNothingWhileRecording()
{
    fake.active = otherProcess;
    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    m_desktop->recordShortcut(true);
    currentPlatform->hotKey(1);
    QCOMPARE(fake.reads, 0);
    // Ending the recording must bring the key back to life: the same press now reads and opens the
    // window.
    m_desktop->recordShortcut(false);
    fake.selection = {QStringLiteral("Hallo"), false};
    currentPlatform->hotKey(1);
    QTRY_COMPARE(quick.count(), 1);
    QCOMPARE(m_session->source(), QStringLiteral("Hallo"));
}

// Closing a quick translation restores the main draft, whose translation
// starts a moment later, often while the user is still choosing a region.
void DesktopTest::captureOutlivesATranslationStartingMeanwhile()
{
    m_session->setSource(QStringLiteral("Main draft"));
    QSignalSpy main(m_desktop.get(), &Desktop::mainRequested);
    // Finds the capture window by its traits, as the desktop gives no access to it: a visible
    // top-level widget without a frame.
    const auto overlay = [] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (widget->isVisible() && widget->windowFlags().testFlag(Qt::FramelessWindowHint))
                return widget;
        }
        return static_cast<QWidget*>(nullptr);
    };
    m_desktop->region();
    // Starts a translation between the request for a capture and the overlay's appearance, the
    // moment at which it could cancel the capture.
    m_session->translate(false);
    // Stops waiting as well when the desktop reports a reason instead of an overlay; the check
    // after it then fails with that reason rather than with a timeout.
    QTRY_VERIFY2(overlay() || !m_desktop->capabilityMessage().isEmpty(), "the capture never started");
    QWidget* shown = overlay();
    QVERIFY2(shown, qPrintable(m_desktop->capabilityMessage()));
    // Turns null if the widget is deleted, whereas the plain pointer would dangle and could not be
    // tested.
    const QPointer<QWidget> guard = shown;
    m_session->setSource(QStringLiteral("Main draft, edited"));
    QVERIFY2(guard, "the capture closed under the user");
    // Escape gives up the capture, and the main window must then come back exactly once.
    QTest::keyClick(shown, Qt::Key_Escape);
    QTRY_COMPARE(main.count(), 1);
}

void DesktopTest::withoutTrayClosingTheLastWindowQuits()
{
    // A precondition of the test: it needs a desktop session without a system tray.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(!m_desktop->trayAvailable());
    QVERIFY(!m_desktop->menuBarMode());
    // With no tray icon left to reopen the application, it must not live on without a window.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QCOMPARE(m_desktop->menuBarState().value(QStringLiteral("iconVisible")).toBool(), false);
    QVERIFY(!m_desktop->menuBarGeometry().isValid());
}

void DesktopTest::systemThemeTrayMenuFollowsTheDesktopPalette_data()
{
    QTest::addColumn<bool>("darkDesktop");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("background");
    // The theme set first is the opposite of the desktop's, so a menu that kept its old colours
    // would fail.
    QTest::addRow("light desktop after dark") << false << "dark" << "#ffffff";
    // The expected colour is the menu's own dark shade and not the #202020 put into the palette:
    // the palette only decides between light and dark.
    QTest::addRow("dark desktop after light") << true << "light" << "#242220";
}

void DesktopTest::systemThemeTrayMenuFollowsTheDesktopPalette()
{
    QFETCH(bool, darkDesktop);
    QFETCH(QString, before);
    QFETCH(QString, background);
    const QPalette original = QApplication::palette();
    QPalette desktop = original;
    desktop.setColor(QPalette::Window, darkDesktop ? QColor(QStringLiteral("#202020")) : QColor(Qt::white));
    // Set before the theme changes to "system", because the style is taken from the palette at
    // that switch.
    QApplication::setPalette(desktop);
    auto* tray = m_desktop->findChild<QSystemTrayIcon*>();
    QTRY_VERIFY(tray && tray->contextMenu());
    m_session->preference(QStringLiteral("theme"), before);
    m_session->preference(QStringLiteral("theme"), QStringLiteral("system"));
    // Copied before the palette goes back, since that change could restyle the menu. The palette
    // is restored before the check, because a failing QVERIFY2 leaves the function at once and
    // would pass the changed palette on to later tests.
    const QString sheet = tray->contextMenu()->styleSheet();
    QApplication::setPalette(original);
    QVERIFY2(sheet.contains(QStringLiteral("QMenu {background:") + background), qPrintable(sheet));
}

void DesktopTest::trayMenuFollowsTheInterfaceLanguage()
{
    auto* tray = m_desktop->findChild<QSystemTrayIcon*>();
    QVERIFY(tray);
    // Built once the start is through, not in the constructor.
    QTRY_VERIFY(tray->contextMenu());
    // Fetches the menu afresh on each call, so the checks hold whether a language change relabels
    // the menu or replaces it. Each entry reads as "name=text": the name stays, the text follows
    // the language.
    const auto items = [tray] {
        QStringList result;
        const QList<QAction*> actions = tray->contextMenu()->actions();
        for (const QAction* action : actions) {
            if (!action->isSeparator())
                result << action->objectName() + u'=' + action->text();
        }
        return result;
    };
    m_session->preference(QStringLiteral("uiLanguage"), QStringLiteral("en"));
    QCOMPARE(items(), (QStringList{"open=Open Sarvel", "quick=Quick translation", "settings=Settings…",
                          "quit=Quit Sarvel"}));
    m_session->preference(QStringLiteral("uiLanguage"), QStringLiteral("de"));
    QCOMPARE(items(), (QStringList{"open=Sarvel öffnen", "quick=Schnellübersetzung", "settings=Einstellungen…",
                          "quit=Sarvel beenden"}));
    QCOMPARE(tray->contextMenu()->layoutDirection(), Qt::LeftToRight);
    m_session->preference(QStringLiteral("uiLanguage"), QStringLiteral("ar"));
    QCOMPARE(tray->contextMenu()->layoutDirection(), Qt::RightToLeft);
    // Arabic is checked by direction and by the absence of the English label, not by exact texts.
    QVERIFY(!items().join(u' ').contains(QStringLiteral("Open Sarvel")));

    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    const int started = m_session->requestsStarted();
    tray->contextMenu()->findChild<QAction*>(QStringLiteral("quick"))->trigger();
    // No waiting here: the menu entry opens the window directly, without a selection read, and
    // must not start a request either.
    QCOMPARE(quick.count(), 1);
    QCOMPARE(m_session->requestsStarted(), started);
}

void DesktopTest::showPageAcceptsOnlyKnownPages()
{
    QSignalSpy main(m_desktop.get(), &Desktop::mainRequested);
    m_desktop->showPage(QStringLiteral("history"));
    // Page names are case-sensitive: "Settings" is ignored while "settings" below opens the
    // window.
    m_desktop->showPage(QStringLiteral("Settings"));
    QCOMPARE(main.count(), 0);
    m_desktop->showPage(QStringLiteral("settings"));
    QCOMPARE(main.count(), 1);
}

void DesktopTest::loginEntryFollowsTheStartupPreference()
{
    const QString path = m_config.filePath(QStringLiteral("autostart/" SARVEL_BUNDLE_ID ".desktop"));
    m_session->preference(QStringLiteral("startup"), true);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    file.close();
    // The path is quoted so that spaces in it do not split the command, and the line must end
    // right after --tray.
    QVERIFY(content.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath()
        + QStringLiteral("\" --tray\n")));
    // Exactly one file, so the entry is not accompanied by a second one under another name.
    QVERIFY(QDir(m_config.filePath(QStringLiteral("autostart"))).entryList(QDir::Files).size() == 1);

    m_session->preference(QStringLiteral("startup"), false);
    QVERIFY(!QFile::exists(path));
    // Any preference change may run the login entry code again; it must not bring back an entry
    // that was switched off.
    m_session->preference(QStringLiteral("theme"), QStringLiteral("dark"));
    QVERIFY(!QFile::exists(path));
}

void DesktopTest::insertionStaysUnavailable()
{
    m_session->preference(QStringLiteral("mock"), true);
    m_session->preference(QStringLiteral("manual"), true);
    m_session->setSource(QStringLiteral("Hallo Welt"));
    m_session->translate(false);
    // Wait for a finished translation first, so that the call below has text it could insert.
    QTRY_COMPARE(m_session->state(), QStringLiteral("complete"));
    m_desktop->insertTranslation();
    // Gives queued work a chance to run, so a late message or busy state would be seen by the
    // checks.
    QCoreApplication::processEvents();
    QVERIFY(!m_desktop->insertionAvailable());
    QVERIFY(!m_desktop->insertionBusy());
    QVERIFY(m_desktop->capabilityMessage().isEmpty());
}

// The tray menu and the capture overlay are widgets, so this test needs a full QApplication.
QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
