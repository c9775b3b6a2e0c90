#include "desktop/desktop.h"
#include "desktop/platform/atspi.h"
#include "tests/session/tst_sessionfixture.h"
#include "tests/desktop/x11environment.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

Environment environment;
bool environmentReady = false;

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// The desktop part on a real X server: global keys pressed with xdotool, the
// selection of another application read through AT-SPI, the tray menu, and
// the three QA reports of the built application.
class X11DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hangingAccessibilityBusStillOpensTheQuickWindow();
    void quickShortcutTranslatesTheSelectionOfTheFrontWindow_data();
    void quickShortcutTranslatesTheSelectionOfTheFrontWindow();
    void trayMenuOpensFromTheIcon();
    void keyHeldByAnotherClientIsAConflict();
    void mainWindowGetsItsIcon();
    void fileChooserNamesNewFilesAndAsksBeforeReplacing_data();
    void fileChooserNamesNewFilesAndAsksBeforeReplacing();
    void importChooserListsBackupsAndOffersAllFiles();
    void reportsPass_data();
    void reportsPass();

private:
    std::unique_ptr<QProcess> startHelper(const QStringList& arguments);

    std::unique_ptr<SessionFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Desktop> m_desktop;
    QTemporaryDir m_output;
};

void X11DesktopTest::initTestCase()
{
    if (!environment.missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("The X test tools are not installed: ") + environment.missing));
    QVERIFY2(environmentReady, qPrintable(environment.failure));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(Environment::waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
        "the XEmbed tray did not appear");
    SessionFixture::isolateProcess();
    m_fixture = std::make_unique<SessionFixture>();
    m_session = m_fixture->session();
    m_session->preference(QStringLiteral("mock"), true);
    m_desktop = std::make_unique<Desktop>(m_session.get(), nullptr);
}

void X11DesktopTest::cleanupTestCase()
{
    m_desktop.reset();
    m_session.reset();
}

namespace {

// Stands in for the accessibility bus launcher and never answers.
class SilentBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public slots:
    QString GetAddress(const QDBusMessage& message)
    {
        message.setDelayedReply(true);
        return {};
    }
};

} // namespace

void X11DesktopTest::hangingAccessibilityBusStillOpensTheQuickWindow()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    SilentBus silent;
    QVERIFY(bus.registerObject(QStringLiteral("/org/a11y/bus"), &silent, QDBusConnection::ExportAllSlots));
    QVERIFY2(bus.registerService(QStringLiteral("org.a11y.Bus")), "the accessibility bus already runs");

    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    const std::unique_ptr<QProcess> helper = std::make_unique<QProcess>();
    helper->start(QStringLiteral(SELECTION_HELPER), {QStringLiteral("Guten Morgen")});
    QVERIFY(helper->waitForStarted(5000));
    const QString pid = QString::number(helper->processId());
    QVERIFY(Environment::waitFor([&pid] { return xdotool({"getactivewindow", "getwindowpid"}) == pid; }));
    xdotool({"key", "--clearmodifiers", "ctrl+alt+t"});
    // A slow (sanitizer) build may still be settling the helper's focus when the
    // first press arrives; one more press then reaches the grab.
    if (!quick.wait(7000))
        xdotool({"key", "--clearmodifiers", "ctrl+alt+t"});
    QVERIFY(!quick.isEmpty() || quick.wait(15000));
    QCOMPARE(m_session->source(), QString());
    QCOMPARE(m_desktop->capabilityMessage(), QStringLiteral("selectionUnavailable"));

    m_desktop->dismissMenuBarQuick();
    helper->kill();
    helper->waitForFinished(3000);
    bus.unregisterService(QStringLiteral("org.a11y.Bus"));
    bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
}

std::unique_ptr<QProcess> X11DesktopTest::startHelper(const QStringList& arguments)
{
    auto helper = std::make_unique<QProcess>();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    helper->setProcessEnvironment(variables);
    helper->start(QStringLiteral(SELECTION_HELPER), arguments);
    if (!helper->waitForStarted(5000))
        return nullptr;
    const QString pid = QString::number(helper->processId());
    // The window manager gives it the focus: then it is the frontmost application.
    if (!Environment::waitFor([&pid] { return xdotool({"getactivewindow", "getwindowpid"}) == pid; }))
        return nullptr;
    // Its accessibility bridge joins the bus a moment after the window shows.
    const quint64 process = quint64(helper->processId());
    if (!Environment::waitFor([process] { return Atspi::registered(process, 600); }))
        return nullptr;
    return helper;
}

void X11DesktopTest::quickShortcutTranslatesTheSelectionOfTheFrontWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::addRow("selected text") << QStringList{QStringLiteral("Guten Morgen")} << "Guten Morgen" << "";
    QTest::addRow("password field") << QStringList{QStringLiteral("geheim"), QStringLiteral("--password")} << ""
                                    << "selectionUnavailable";
}

void X11DesktopTest::quickShortcutTranslatesTheSelectionOfTheFrontWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, source);
    QFETCH(QString, message);
    QVERIFY2(m_desktop->shortcutMessage().isEmpty(), qPrintable(m_desktop->shortcutMessage()));
    QVERIFY(m_desktop->menuBarState().value(QStringLiteral("quickShortcut")).toBool());

    const std::unique_ptr<QProcess> helper = startHelper(arguments);
    QVERIFY2(helper, "the selection helper did not become the active window");
    QSignalSpy quick(m_desktop.get(), &Desktop::quickRequested);
    m_session->setSource(QStringLiteral("left over"));
    xdotool({"key", "--clearmodifiers", "ctrl+alt+t"});
    // A slow (sanitizer) build may still be settling the helper's focus when the
    // first press arrives; one more press then reaches the grab.
    if (!quick.wait(7000))
        xdotool({"key", "--clearmodifiers", "ctrl+alt+t"});
    QVERIFY(!quick.isEmpty() || quick.wait(15000));
    QCOMPARE(m_session->source(), source);
    QCOMPARE(m_desktop->capabilityMessage(), message);
    m_desktop->dismissMenuBarQuick();
    helper->kill();
    helper->waitForFinished(3000);
}

void X11DesktopTest::trayMenuOpensFromTheIcon()
{
    QVERIFY(m_desktop->menuBarMode());
    auto* tray = m_desktop->findChild<QSystemTrayIcon*>();
    QVERIFY(tray && tray->isVisible());
    QVERIFY(Environment::waitFor([this] { return m_desktop->menuBarGeometry().isValid(); }));
    const QRect icon = m_desktop->menuBarGeometry();
    xdotool({"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()), "click", "3"});
    QMenu* menu = tray->contextMenu();
    QVERIFY(Environment::waitFor([menu] { return menu->isVisible(); }));
    QStringList ids;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            ids << action->objectName();
    }
    QCOMPARE(ids, (QStringList{"open", "quick", "settings", "quit"}));
    menu->grab().save(m_output.filePath(QStringLiteral("tray-menu.png")));
    const QString keep = qEnvironmentVariable("SARVEL_DESKTOP_PICTURES");
    if (!keep.isEmpty())
        menu->grab().save(keep + QStringLiteral("/tray-menu-x11.png"));
    menu->hide();
}

void X11DesktopTest::keyHeldByAnotherClientIsAConflict()
{
#ifndef SARVEL_EXECUTABLE
    QSKIP("The application is not part of this build.");
#else
    // A test run with "--qa-hotkeys" holds Ctrl+Alt+Y and Ctrl+Alt+U from before its window shows.
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(SARVEL_EXECUTABLE), {"--qa", "--qa-hotkeys"});
    QVERIFY(holder.waitForStarted(5000));
    const QString pid = QString::number(holder.processId());
    const bool shown = Environment::waitFor(
        [&pid] { return !xdotool({"search", "--onlyvisible", "--pid", pid}).isEmpty(); }, 60000);
    m_session->preference(QStringLiteral("quickShortcut"), QStringLiteral("Ctrl+Alt+Y"));
    const QString message = m_desktop->shortcutMessage();
    const QVariantMap state = m_desktop->menuBarState();
    holder.kill();
    holder.waitForFinished(5000);
    m_session->preference(QStringLiteral("quickShortcut"), QStringLiteral("Ctrl+Alt+T"));

    QVERIFY2(shown, "the application holding the keys did not start");
    QCOMPARE(message, QStringLiteral("shortcutConflict"));
    // Neither shortcut is kept when one of them is refused.
    QVERIFY(!state.value(QStringLiteral("quickShortcut")).toBool());
    QVERIFY(!state.value(QStringLiteral("ocrShortcut")).toBool());
    QVERIFY2(m_desktop->shortcutMessage().isEmpty(), qPrintable(m_desktop->shortcutMessage()));
    QVERIFY(m_desktop->menuBarState().value(QStringLiteral("ocrShortcut")).toBool());
#endif
}

// The icon is decoded off the GUI thread once the first frame is shown; the
// window must still end up with it.
void X11DesktopTest::mainWindowGetsItsIcon()
{
#ifndef SARVEL_EXECUTABLE
    QSKIP("The application is not part of this build.");
#else
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QStringLiteral(SARVEL_EXECUTABLE), {"--qa"});
    QVERIFY(application.waitForStarted(5000));
    const QString pid = QString::number(application.processId());
    QString window;
    const bool shown = Environment::waitFor([&pid, &window] {
        window = xdotool({"search", "--onlyvisible", "--pid", pid}).section(u'\n', 0, 0);
        return !window.isEmpty();
    }, 60000);
    QString icon;
    const bool hasIcon = shown && Environment::waitFor([&window, &icon] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-id", window, "_NET_WM_ICON"});
        xprop.waitForFinished(10000);
        icon = QString::fromUtf8(xprop.readAllStandardOutput()).section(u'\n', 0, 0);
        return icon.contains(QStringLiteral("Icon (32 x 32)"));
    }, 20000);
    application.kill();
    application.waitForFinished(5000);

    QVERIFY2(shown, "the application did not show its window");
    QVERIFY2(hasIcon, qPrintable(icon));
#endif
}

void X11DesktopTest::fileChooserNamesNewFilesAndAsksBeforeReplacing_data()
{
    // What a user does in the chooser, as xdotool keys after the file name is typed,
    // and the file URL that the chooser hands back (relative to the folder).
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("asked");
    QTest::addRow("save under a new name") << true << "fresh.json" << "" << "fresh.json" << false;
    QTest::addRow("keep an existing file") << true << "old.json" << "Return Escape" << "" << true;
    QTest::addRow("replace an existing file") << true << "old.json" << "alt+y" << "old.json" << true;
    QTest::addRow("open an existing file") << false << "old.json" << "" << "old.json" << false;
    // The filter's suffix is added, and the question is about the file that would be written.
    QTest::addRow("save under a name without suffix") << true << "my-backup" << "" << "my-backup.json" << false;
    QTest::addRow("keep an existing file named without suffix") << true << "old" << "Return Escape" << "" << true;
    QTest::addRow("replace an existing file named without suffix") << true << "old" << "alt+y" << "old.json" << true;
}

// The chooser that backup export and import use: Qt's own file dialog under X11
// without a portal, which has a name field and asks before replacing a file.
void X11DesktopTest::fileChooserNamesNewFilesAndAsksBeforeReplacing()
{
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    // One folder for every row. The chooser opens where the last choice was
    // made, so the name is typed with its folder.
    static QTemporaryDir folder;
    for (const char* written : {"fresh.json", "my-backup", "my-backup.json"})
        QFile::remove(folder.filePath(QLatin1String(written)));
    QFile existing(folder.filePath(QStringLiteral("old.json")));
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("kept") == 4);
    existing.close();

    // The user, played by a script: the chooser's own window, a name typed into
    // it, Return, then the answer to a question when one shows up.
    const QString title = QStringLiteral("Choose a backup");
    QString script = QStringLiteral(
        "w=$(timeout 30 xdotool search --sync --onlyvisible --name '^%1$' | head -n 1) || exit 1\n"
        "xdotool windowactivate --sync \"$w\"\n"
        "xdotool type --delay 30 '%2'\n"
        "xdotool key Return\n").arg(title, folder.filePath(name));
    if (!answer.isEmpty()) {
        // The question carries the chooser's title: a second window of that name.
        script += QStringLiteral(
            "for i in $(seq 300); do [ $(xdotool search --onlyvisible --name '^%1$' | wc -l) -ge 2 ] && break; sleep 0.1; done\n"
            "[ $(xdotool search --onlyvisible --name '^%1$' | wc -l) -ge 2 ] && echo asked\n"
            "for key in %2; do xdotool key \"$key\"; sleep 0.3; done\n").arg(title, answer);
    }
    QProcess user;
    user.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    QVERIFY(user.waitForStarted(5000));
    // Should the script miss the chooser, its dialogs are closed rather than left waiting.
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    rescue.start(60000);
    const QString url = m_desktop->chooseFile(title, QStringLiteral("Sarvel learning (*.json)"), save);
    QVERIFY(user.waitForFinished(30000));
    const QString said = QString::fromUtf8(user.readAllStandardOutput()).trimmed();

    QCOMPARE(user.exitCode(), 0);
    QCOMPARE(url, chosen.isEmpty() ? QString() : QUrl::fromLocalFile(folder.filePath(chosen)).toString());
    QCOMPARE(said == QLatin1String("asked"), asked);
    // The chooser only names the file; nothing is written before the caller writes.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("fresh.json"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("my-backup.json"))));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("kept"));
}

namespace {

// The names the chooser shows in its file list, once it has read the folder.
QStringList listedNames(QFileDialog* dialog)
{
    const auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->model())
        return {};
    QStringList names;
    const QModelIndex folder = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(folder); ++row)
        names.append(list->model()->index(row, 0, folder).data().toString());
    return names;
}

} // namespace

// The import chooser shows backups by their suffix, and its second filter
// reaches one that an earlier version wrote under a name without it.
void X11DesktopTest::importChooserListsBackupsAndOffersAllFiles()
{
    QTemporaryDir folder;
    for (const char* name : {"my-backup.json", "older-backup"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{}") == 2);
    }
    QStringList filters;
    QStringList backups;
    QStringList everything;
    int looks = 0;
    QTimer look;
    look.setInterval(100);
    connect(&look, &QTimer::timeout, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QFileDialog*>(window); found && found->isVisible())
                dialog = found;
        }
        if (!dialog)
            return;
        // Half a minute at most, whatever the list shows.
        if (++looks > 300) {
            dialog->reject();
            return;
        }
        // The chooser opens where the last choice was made: go to the backups.
        if (dialog->directory() != QDir(folder.path())) {
            dialog->setDirectory(folder.path());
            return;
        }
        const QStringList names = listedNames(dialog);
        if (backups.isEmpty() && names.contains(QStringLiteral("my-backup.json"))) {
            backups = names;
            filters = dialog->nameFilters();
            dialog->selectNameFilter(filters.value(1));
        } else if (!backups.isEmpty() && names.contains(QStringLiteral("older-backup"))) {
            everything = names;
        }
        if (!everything.isEmpty())
            dialog->reject();
    });
    look.start();
    const QString url = m_desktop->chooseFile(QStringLiteral("Choose a backup"),
        QStringLiteral("Sarvel learning (*.json);;All files (*)"), false);
    look.stop();

    QCOMPARE(url, QString());
    QCOMPARE(filters, (QStringList{QStringLiteral("Sarvel learning (*.json)"), QStringLiteral("All files (*)")}));
    QCOMPARE(backups, QStringList{QStringLiteral("my-backup.json")});
    QVERIFY2(everything.contains(QStringLiteral("my-backup.json")), qPrintable(everything.join(u' ')));
}

void X11DesktopTest::reportsPass_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("passedKey");
    QTest::addRow("menu bar") << QStringList{"--qa-menubar", "--qa-hotkeys", "--menu-bar-report"} << "passed";
    QTest::addRow("window switch") << QStringList{"--window-switch-report"} << "passed";
    QTest::addRow("tray") << QStringList{"--qa-menubar", "--tray-report"} << "";
}

void X11DesktopTest::reportsPass()
{
#ifndef SARVEL_EXECUTABLE
    QSKIP("The application is not part of this build.");
#else
    QFETCH(QStringList, options);
    QFETCH(QString, passedKey);
    const QString report = m_output.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')
        + QStringLiteral(".json"));
    QStringList arguments{QStringLiteral("--qa")};
    arguments << options << report;
    const QString pictures = qEnvironmentVariable("SARVEL_DESKTOP_PICTURES");
    if (!pictures.isEmpty() && options.contains(QStringLiteral("--menu-bar-report")))
        arguments << QStringLiteral("--menu-bar-screenshot") << pictures + QStringLiteral("/quick-popup.png");
    if (!pictures.isEmpty() && options.contains(QStringLiteral("--tray-report")))
        arguments << QStringLiteral("--tray-screenshot") << pictures + QStringLiteral("/tray-menu.png");
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QStringLiteral(SARVEL_EXECUTABLE), arguments);
    QVERIFY(application.waitForFinished(120000));
    QFile file(report);
    QVERIFY2(file.open(QIODevice::ReadOnly), "no report was written");
    const QJsonObject result = QJsonDocument::fromJson(file.readAll()).object();
    const QByteArray text = QJsonDocument(result).toJson();
    QVERIFY2(application.exitCode() == 0, text.constData());
    if (!passedKey.isEmpty()) {
        QVERIFY2(result.value(passedKey).toBool(), text.constData());
        return;
    }
    const QJsonArray english = result.value(QStringLiteral("english")).toArray();
    QCOMPARE(english.size(), 4);
    QVERIFY(english != result.value(QStringLiteral("german")).toArray());
    for (const char* key : {"settingsAction", "quickAction", "quickNoRequest"})
        QVERIFY2(result.value(QLatin1String(key)).toBool(), text.constData());
#endif
}

int main(int argc, char** argv)
{
    environmentReady = environment.start();
    if (!environmentReady)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication application(argc, argv);
        X11DesktopTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    environment.stop();
    return result;
}

#include "tst_x11desktop.moc"
