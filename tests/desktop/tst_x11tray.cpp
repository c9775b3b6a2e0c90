#include "desktop/desktop.h"
#include "desktop/platform/platform.h"
#include "desktop/shortcuts.h"
#include "tests/session/tst_sessionfixture.h"
#include "tests/desktop/x11environment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// Shared by main, which starts and stops it around the application object, and by the slots that
// start or stop the tray.
Environment environment;
// When this stays false, main falls back to the offscreen platform and initTestCase skips or fails
// before anything touches X.
bool environmentReady = false;

// xprop prints "name = value" only for a property that is set, so callers can wait for an equals
// sign. Asking for winId() also creates the native window if there is none yet.
QString xprop(QWindow& window, const char* property)
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
        QLatin1String(property)});
}

// Writes down the shortcut step of every key press it receives.
class KeyWindow : public QWindow
{
public:
    QStringList steps;
    // Every press that is not a repeat, including modifiers and keys that give no step. Its size
    // in the failure message tells lost input from input that was received but gave no step.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key held a little too long would otherwise add the same step several times.
        if (event->isAutoRepeat())
            return;
        keys << event->key();
        const QString step = Shortcuts::step(event->key(), int(event->modifiers()));
        if (!step.isEmpty())
            steps << step;
    }
};

// Stands in for the desktop's settings portal.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Keyed as "group/key", for example "org.freedesktop.appearance/contrast"; change() and Read()
    // build the same form.
    QVariantMap values;
    // A peer of its own on the bus, as the real portal is.
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));

    // Qt keeps named connections in a registry of its own, so the name has to be released there as
    // well as dropping the member.
    ~FakePortal() override { QDBusConnection::disconnectFromBus(QStringLiteral("portal")); }

    // Stores the value before it sends the signal, so a Read made in answer to the signal already
    // gets the new one. The value travels wrapped in a QDBusVariant because the signal's third
    // argument is a variant on the wire.
    void change(const QString& group, const QString& key, const QVariant& value)
    {
        values.insert(group + u'/' + key, value);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        connection.send(signal);
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const QString name = group + u'/' + key;
        if (!values.contains(name)) {
            // Sending the error marks the call as answered, so the empty value returned below
            // never reaches the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        // The portal's Read answers a variant inside a variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
    }
};

} // namespace

// The desktop part on an X display whose tray comes and goes: the tray icon
// and what closing does follow the tray actually there, the taskbar entry
// stays as set, keys record as they should, the desktop's contrast is read.
class X11TrayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void highContrastFollowsTheDesktop();
    void trayAppearingAfterStartIsUsed();
    void closingFollowsTheShownIcon();
    void hiddenTaskbarEntryHoldsAfterEveryShow();
    void keysWithoutAKeyCodeRecordNoStep_data();
    void keysWithoutAKeyCodeRecordNoStep();
    void trayGoingAwayBringsTheWindowBack();
    void menuBarReportPassesWithTheTrayAtTheBottom();
    void startDropDownHangsFromTheIconAndOneRightClickShowsTheMenu();

private:
    std::unique_ptr<SessionFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Desktop> m_desktop;
    // Declared after m_desktop and so destroyed before it; cleanupTestCase resets the desktop
    // earlier, which keeps Desktop from outliving the window it was given.
    QWindow m_main;
    QTemporaryDir m_output;
};

void X11TrayTest::initTestCase()
{
    // A missing tool is a reason to skip, while a display or bus that would not start is a
    // failure. The environment's own list of tools does not include xprop, hence the separate
    // check below.
    if (!environment.missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("The X test tools are not installed: ") + environment.missing));
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("xprop is not installed (x11-utils).");
    QVERIFY2(environmentReady, qPrintable(environment.failure));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The tests that follow need to see the tray arrive, so one that is already there would make
    // them meaningless.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    SessionFixture::isolateProcess();
    m_fixture = std::make_unique<SessionFixture>();
    m_session = m_fixture->session();
    m_session->preference(QStringLiteral("mock"), true);
    m_main.setTitle(QStringLiteral("Sarvel main stand-in"));
    m_main.resize(400, 300);
    m_desktop = std::make_unique<Desktop>(m_session.get(), nullptr);
    m_desktop->setMainWindow(&m_main);
}

void X11TrayTest::cleanupTestCase()
{
    // The desktop holds a raw pointer to the session, so it has to go first. After a skipped
    // initTestCase both are null and the resets do nothing.
    m_desktop.reset();
    m_session.reset();
}

void X11TrayTest::highContrastFollowsTheDesktop()
{
    FakePortal portal;
    QDBusConnection& bus = portal.connection;
    // In place before the platform is created, so the very first reading is already high contrast.
    portal.values.insert(QStringLiteral("org.freedesktop.appearance/contrast"), 1u);
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
        QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    std::unique_ptr<Platform> platform = Platform::create();
    QCOMPARE(platform->name(), QStringLiteral("x11"));
    int changes = 0;
    platform->appearanceChanged = [&changes] { ++changes; };
    // The fake portal lives in this same thread and answers only while events are processed, so
    // these checks poll with the event loop running instead of testing once.
    QTRY_VERIFY(platform->highContrast());
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"), 0u);
    QTRY_VERIFY(!platform->highContrast());
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("gtk-theme"),
        QStringLiteral("HighContrastInverse"));
    QTRY_VERIFY(platform->highContrast());
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("gtk-theme"), QStringLiteral("Adwaita"));
    QTRY_VERIFY(!platform->highContrast());
    // Contrast is 0 and the theme is Adwaita by now, so this key alone has to turn high contrast
    // on.
    portal.change(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"), true);
    QTRY_VERIFY(platform->highContrast());
    // One change for the first reading and one for each of the four calls above: on at the start,
    // off, on, off, on.
    QCOMPARE(changes, 5);
    // The platform goes before the service does, so the portal's departure cannot count as a
    // further change.
    platform.reset();
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));

    // Without a portal: GTK's own settings file and GTK_THEME.
    QTemporaryDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // An empty directory keeps the settings of whoever runs the test from deciding the result.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    platform = Platform::create();
    QVERIFY(!platform->highContrast());
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("gtk-3.0"))));
    QFile ini(config.filePath(QStringLiteral("gtk-3.0/settings.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\ngtk-theme-name=HighContrast\n");
    ini.close();
    // Checked once, without running the event loop: the platform created before the file existed
    // has to see it on the next call.
    QVERIFY(platform->highContrast());
    // The settings file still names HighContrast, so a false result here shows that GTK_THEME
    // takes precedence over it.
    qputenv("GTK_THEME", "Adwaita:dark");
    QVERIFY(!platform->highContrast());
    qputenv("GTK_THEME", "ContrastHighInverse");
    QVERIFY(platform->highContrast());
    qunsetenv("GTK_THEME");
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

void X11TrayTest::trayAppearingAfterStartIsUsed()
{
    // Without a tray nothing could bring back a closed window, so closing the last one has to
    // quit.
    QVERIFY(!m_desktop->menuBarMode());
    QVERIFY(!m_desktop->trayIconShown());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    // Connected before the tray starts, so that no early signal is missed.
    QSignalSpy changed(m_desktop.get(), &Desktop::capabilityChanged);

    environment.startTray(QStringLiteral("top"));
    QVERIFY2(Environment::waitFor([this] { return m_desktop->trayIconShown(); }), "the new tray was not used");
    QVERIFY(m_desktop->menuBarMode());
    QVERIFY(!changed.isEmpty());
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    // The icon is really in the tray: it has a place on the screen's top edge.
    QVERIFY(Environment::waitFor([this] { return m_desktop->menuBarGeometry().isValid(); }));
    // The tray is 28 pixels high, so an icon in it at the top edge starts above 40. At the bottom
    // of the 800 pixel screen it would start near 772.
    QVERIFY(Environment::waitFor([this] { return m_desktop->menuBarGeometry().top() < 40; }));
}

void X11TrayTest::closingFollowsTheShownIcon()
{
    QVERIFY(m_desktop->trayIconShown());
    // The taskbar entry is turned on before the icon is turned off, and the reverse order is used
    // on the way back, so the two are never both off. The checks do not wait, so a preference has
    // to take effect within the call.
    m_session->preference(QStringLiteral("macShowDock"), true);
    m_session->preference(QStringLiteral("macShowMenuBar"), false);
    QVERIFY(!m_desktop->trayIconShown());
    QVERIFY2(QGuiApplication::quitOnLastWindowClosed(), "nothing could bring a closed window back");
    m_session->preference(QStringLiteral("macShowMenuBar"), true);
    // The next slot relies on the taskbar entry being left off here.
    m_session->preference(QStringLiteral("macShowDock"), false);
    QVERIFY(m_desktop->trayIconShown());
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}

void X11TrayTest::hiddenTaskbarEntryHoldsAfterEveryShow()
{
    QVERIFY(!m_desktop->menuBarState().value(QStringLiteral("dockVisible")).toBool());
    // A window manager drops _NET_WM_STATE when a window is withdrawn, so the hint has to be set
    // anew for each show. A single round would not reveal that it was set only once.
    for (int round = 0; round < 3; ++round) {
        m_desktop->openMain();
        QVERIFY(Environment::waitFor([this] { return m_main.isExposed(); }));
        // Managed by the window manager, which writes the state it keeps.
        QVERIFY(Environment::waitFor([this] { return xprop(m_main, "_NET_FRAME_EXTENTS").contains(u'='); }));
        // Gives the window manager time to rewrite the state, so that a hint which is lost shortly
        // after the show is caught too.
        QTest::qWait(300);
        const QString state = xprop(m_main, "_NET_WM_STATE");
        QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
            qPrintable(QStringLiteral("show %1: %2").arg(round + 1).arg(state)));
        m_main.hide();
        // The hide has to be complete before the next round, or openMain would meet a window that
        // is still mapped.
        QVERIFY(Environment::waitFor([this] { return !m_main.isExposed(); }));
        QTest::qWait(200);
    }
}

void X11TrayTest::keysWithoutAKeyCodeRecordNoStep_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("steps");
    QTest::addRow("layout switch with ctrl") << "ctrl+ISO_Next_Group" << QStringList();
    QTest::addRow("dead acute") << "dead_acute" << QStringList();
    QTest::addRow("dead diaeresis with ctrl") << "ctrl+dead_diaeresis" << QStringList();
    QTest::addRow("compose") << "Multi_key" << QStringList();
    // Three keys go down but only one step is expected, so the modifiers on their own must give
    // none.
    QTest::addRow("a chord") << "ctrl+alt+k" << QStringList{QStringLiteral("Ctrl+Alt+K")};
}

void X11TrayTest::keysWithoutAKeyCodeRecordNoStep()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, steps);
    KeyWindow window;
    window.resize(200, 100);
    window.show();
    // xdotool types into whichever window has the focus, so the keys are sent only once this one
    // has it.
    window.requestActivate();
    QVERIFY(Environment::waitFor([&window] { return QGuiApplication::focusWindow() == &window; }));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    // F5 marks the end of what the keys gave.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F5")});
    // Most rows expect no step at all, which leaves nothing to wait for. X delivers keys in order,
    // so once F5 has arrived, everything sent before it has been handled.
    QVERIFY(Environment::waitFor([&window] { return window.steps.contains(QStringLiteral("F5")); }));
    window.steps.removeAll(QStringLiteral("F5"));
    QVERIFY2(window.steps == steps, qPrintable(window.steps.join(u'|') + QStringLiteral(" from keys ")
        + QString::number(window.keys.size())));
}

void X11TrayTest::trayGoingAwayBringsTheWindowBack()
{
    // The worst case: the window is hidden and the icon is about to go, so Desktop has to show the
    // window by itself.
    m_main.hide();
    QVERIFY(m_desktop->trayIconShown());
    environment.stopTray();
    QVERIFY2(Environment::waitFor([this] { return !m_desktop->trayIconShown(); }), "the icon outlived its tray");
    QVERIFY(!m_desktop->menuBarMode());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QVERIFY2(Environment::waitFor([this] { return m_main.isVisible(); }), "the hidden window stayed out of reach");
    // The preference is still off from closingFollowsTheShownIcon; the state reports what is in
    // effect, and without a tray the taskbar entry has to be there.
    QVERIFY(m_desktop->menuBarState().value(QStringLiteral("dockVisible")).toBool());
    m_main.hide();
}

void X11TrayTest::menuBarReportPassesWithTheTrayAtTheBottom()
{
#ifndef SARVEL_EXECUTABLE
    QSKIP("The application is not part of this build.");
#else
    environment.startTray(QStringLiteral("bottom"));
    QVERIFY(Environment::waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    const QString report = m_output.filePath(QStringLiteral("menu-bar-bottom.json"));
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QStringLiteral(SARVEL_EXECUTABLE),
        {QStringLiteral("--qa"), QStringLiteral("--qa-menubar"), QStringLiteral("--qa-hotkeys"),
            QStringLiteral("--menu-bar-report"), report});
    // The application runs its own checks and quits, so the report is read only after it has
    // ended.
    QVERIFY(application.waitForFinished(120000));
    QFile file(report);
    QVERIFY2(file.open(QIODevice::ReadOnly), "no report was written");
    // A broken report parses to an empty object, whose values all read as false, so the checks
    // below fail instead of passing unnoticed.
    const QJsonObject result = QJsonDocument::fromJson(file.readAll()).object();
    const QByteArray text = QJsonDocument(result).toJson();
    // The single results come before the overall one so that a failure names the part that broke;
    // the whole report is the message in each case.
    QVERIFY2(result.value(QStringLiteral("underMenuBar")).toBool(), text.constData());
    QVERIFY2(result.value(QStringLiteral("unpinReanchors")).toBool(), text.constData());
    QVERIFY2(application.exitCode() == 0 && result.value(QStringLiteral("passed")).toBool(), text.constData());
#endif
}

namespace {

struct XWindow
{
    quint32 id = 0;
    QString name;
    QRect frame;
    bool viewable = false;
};

// The top-level windows on the screen as xwininfo lists them.
QList<XWindow> topLevelWindows()
{
    QList<XWindow> windows;
    const QStringList lines = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")})
                                  .split(u'\n');
    // Captures id, name, width, height and the absolute position; the offsets relative to the
    // parent are matched but dropped. A line such as 0x1c00007 "Menu": () 300x200+0+0 +980+572
    // gives QRect(980, 572, 300, 200). Header lines do not match and are skipped.
    static const QRegularExpression line(QStringLiteral(R"re(^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)).*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)re"));
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        XWindow window;
        window.id = match.captured(1).toUInt(nullptr, 16);
        window.name = match.captured(2);
        window.frame = QRect(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt());
        // The listing does not say whether a window is mapped, so each one is asked separately.
        // One that vanished in between gives no such text and counts as not viewable.
        window.viewable = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)})
                              .contains(QStringLiteral("IsViewable"));
        windows << window;
    }
    return windows;
}

// Absolute geometry of one window.
QRect windowFrame(quint32 id)
{
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    // Reads the number between the label and the end of its line. A missing label gives 0, so a
    // window that has gone comes out with zero width and height, which callers can filter on.
    const auto value = [&info](const char* label) {
        const qsizetype at = info.indexOf(QLatin1String(label));
        return at < 0 ? 0 : info.mid(at + qsizetype(qstrlen(label))).section(u'\n', 0, 0).trimmed().toInt();
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
}

} // namespace

void X11TrayTest::startDropDownHangsFromTheIconAndOneRightClickShowsTheMenu()
{
#ifndef SARVEL_EXECUTABLE
    QSKIP("The application is not part of this build.");
#else
    // The tray is still up when the previous slot has run; this starts one when the slot is run on
    // its own.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        environment.startTray(QStringLiteral("bottom"));
    QVERIFY(Environment::waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QStringLiteral(SARVEL_EXECUTABLE), {QStringLiteral("--qa"), QStringLiteral("--qa-menubar")});
    QVERIFY(application.waitForStarted(5000));
    const QString pid = QString::number(application.processId());
    quint32 quick = 0;
    quint32 icon = 0;
    // The drop-down opens at start; the icon is the other window of the process.
    const bool started = Environment::waitFor([&] {
        const QStringList ids = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"), pid})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            const QString name = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
            const QRect frame = windowFrame(id.toUInt());
            // The drop-down is known by its title and the icon by its size, since a tray 28 pixels
            // high holds only small windows. The zero-width check leaves out windows that vanished
            // during the search.
            if (name.startsWith(QStringLiteral("Quick translation")))
                quick = id.toUInt();
            else if (frame.width() > 0 && frame.width() < 64 && frame.height() < 64)
                icon = id.toUInt();
        }
        // Both ids are kept from one poll to the next, but the wait ends only when the drop-down
        // is actually mapped.
        return quick && icon && runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(quick)})
                                    .contains(QStringLiteral("IsViewable"));
    }, 60000);
    // A failed check returns from the slot at once, so the guard stands before the first of them;
    // otherwise the application would keep running.
    const auto finish = qScopeGuard([&application] {
        application.kill();
        application.waitForFinished(5000);
    });
    QVERIFY2(started, "the drop-down did not open at start");

    // The drop-down hangs below a top tray's icon, stands above a bottom one, around its centre.
    const auto anchored = [&] {
        const QRect iconFrame = windowFrame(icon);
        const QRect quickFrame = windowFrame(quick);
        // 400 is half the screen's height and tells a bottom tray from a top one. With an icon
        // starting at 772, the drop-down has to end above 772.
        const bool vertical = iconFrame.top() > 400 ? quickFrame.bottom() < iconFrame.top()
                                                    : quickFrame.top() > iconFrame.bottom();
        // The drop-down has to span the icon's centre, with 8 pixels of slack on the right: for a
        // centre at 1270, a right edge at 1262 still passes.
        return vertical && quickFrame.left() <= iconFrame.center().x()
            && quickFrame.right() >= iconFrame.center().x() - 8;
    };
    QVERIFY2(Environment::waitFor(anchored, 5000), qPrintable(QStringLiteral("drop-down at %1,%2, icon at %3,%4")
        .arg(windowFrame(quick).x()).arg(windowFrame(quick).y()).arg(windowFrame(icon).x()).arg(windowFrame(icon).y())));

    // The user is in the drop-down when they reach for the tray menu.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(quick)});
    // Activation goes through the window manager and takes a moment; a click sent earlier would
    // not test the case of a focused drop-down.
    QVERIFY(Environment::waitFor([quick] {
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == QString::number(quick);
    }, 5000));
    const QRect iconFrame = windowFrame(icon);
    // The X server gives all windows of one client ids with the same high bits, so clearing the
    // low 21 leaves a mark of the client: 0x1c00007 becomes 0x1c00000. It finds the menu without
    // relying on its title.
    const quint32 client = icon & ~0x1fffffu;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(iconFrame.center().x()),
        QString::number(iconFrame.center().y()), QStringLiteral("click"), QStringLiteral("3")});
    const auto menuShown = [client, quick, icon] {
        const QList<XWindow> windows = topLevelWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [&](const XWindow& window) {
            // The menu is any other mapped window of the same client; the size limit leaves out
            // small helper windows.
            return window.viewable && (window.id & ~0x1fffffu) == client && window.id != quick && window.id != icon
                && window.frame.width() > 60 && window.frame.height() > 60;
        });
    };
    QVERIFY2(Environment::waitFor(menuShown, 5000), "one right-click did not show the tray menu");
    // The closing drop-down must not take the menu with it.
    QTest::qWait(600);
    // Asked once and not waited for, because a menu that closed and came back would be a failure
    // as well.
    QVERIFY2(menuShown(), "the tray menu closed with the drop-down");
    QVERIFY(!runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(quick)})
                 .contains(QStringLiteral("IsViewable")));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
#endif
}

// Written out instead of using a QTest main macro because the display, bus address and platform
// name are environment variables that QApplication reads when it is created.
int main(int argc, char** argv)
{
    // The tray starts later, as a panel that comes up after Sarvel.
    environmentReady = environment.start(false);
    // Lets the application object be created without an X display, so that initTestCase can report
    // the reason.
    if (!environmentReady)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        // The inner scope destroys the test and then the application while the X server still
        // runs; Qt's xcb platform does not survive losing its display. The test comes second
        // because its window needs a living application.
        QApplication application(argc, argv);
        X11TrayTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    environment.stop();
    return result;
}

#include "tst_x11tray.moc"
