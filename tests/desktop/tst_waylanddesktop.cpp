#include "desktop/desktop.h"
#include "tests/desktop/x11environment.h"
#include "tests/session/tst_sessionfixture.h"

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

const QColor marker(0xff, 0x00, 0xff);

// An X display with weston on it, started before the application object, which
// then runs on weston's Wayland socket. weston draws its output into an X
// window, so what the compositor shows can be read back from the X screen.
class WestonEnvironment : public TestProcesses
{
public:
    bool start()
    {
        if (!findTools({"Xvfb", "weston"}))
            return false;
        if (!runtime.isValid())
            return false;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

        display = startDisplay(QStringLiteral("1024x768x24"));
        if (display.isEmpty())
            return false;

        const QString socket = QStringLiteral("sarvel-test");
        startProcess(QStringLiteral("weston"), {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
            QStringLiteral("--socket=") + socket, QStringLiteral("--width=960"), QStringLiteral("--height=700"),
            QStringLiteral("--idle-time=0")});
        const QString socketPath = runtime.filePath(socket);
        if (!waitFor([socketPath] { return QFile::exists(socketPath); })) {
            failure = QStringLiteral("weston did not start");
            return false;
        }
        // The shell's panel comes up after the socket; let it settle before windows map.
        QThread::msleep(700);
        qputenv("WAYLAND_DISPLAY", socket.toUtf8());
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }

    QString display;
    QTemporaryDir runtime;
};

WestonEnvironment environment;
bool environmentReady = false;

// The main window stand-in: one flat colour that no part of weston's desktop uses.
class MarkerWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), marker);
    }
};

// Pixels of the marker colour on weston's output as the X screen shows it,
// read by this program started again on the X display.
int shownMarkerPixels(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("screen.png"));
    QFile::remove(file);
    QProcess grabber;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    variables.insert(QStringLiteral("DISPLAY"), environment.display);
    variables.remove(QStringLiteral("WAYLAND_DISPLAY"));
    grabber.setProcessEnvironment(variables);
    grabber.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--grab-screen"), file});
    if (!grabber.waitForFinished(15000))
        return -1;
    const QImage screen(file);
    if (screen.isNull())
        return -1;
    if (qEnvironmentVariableIsSet("SARVEL_KEEP_SCREEN"))
        screen.save(qEnvironmentVariable("SARVEL_KEEP_SCREEN"));
    int count = 0;
    for (int y = 0; y < screen.height(); y += 4) {
        for (int x = 0; x < screen.width(); x += 4) {
            if (screen.pixelColor(x, y) == marker)
                ++count;
        }
    }
    return count;
}

int grabScreen(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

} // namespace

// The desktop part under a Wayland compositor (weston nested in Xvfb): what
// the desktop cannot offer there is said as such, and a second launch brings
// a minimised main window back.
class WaylandDesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shortcutsAreUnavailableNotInUse();
    void regionCaptureSaysItIsUnavailable();
    void minimisedMainWindowComesBack();

private:
    QTemporaryDir m_config;
    std::unique_ptr<SessionFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Desktop> m_desktop;
};

void WaylandDesktopTest::initTestCase()
{
    if (!environmentReady) {
        if (!environment.missing.isEmpty())
            QSKIP(qPrintable(environment.missing + QStringLiteral(" is not installed")));
        QFAIL(qPrintable(environment.failure));
    }
    QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
             qPrintable(QGuiApplication::platformName()));
    SessionFixture::isolateProcess();
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void WaylandDesktopTest::init()
{
    m_fixture = std::make_unique<SessionFixture>();
    m_session = m_fixture->session();
    m_desktop = std::make_unique<Desktop>(m_session.get(), nullptr);
}

void WaylandDesktopTest::cleanup()
{
    m_desktop.reset();
    m_session.reset();
    m_fixture.reset();
}

void WaylandDesktopTest::shortcutsAreUnavailableNotInUse()
{
    QVERIFY(!m_desktop->globalShortcutsAvailable());
    const QString stored = m_session->preferences().value(QStringLiteral("quickShortcut")).toString();
    m_desktop->registerShortcuts();
    QCOMPARE(m_desktop->shortcutMessage(), QStringLiteral("shortcutsUnavailable"));
    // Nothing that cannot work is recorded.
    QVERIFY(!m_desktop->saveShortcut(QStringLiteral("quickShortcut"), QStringLiteral("Ctrl+Alt+K")));
    QCOMPARE(m_desktop->shortcutMessage(), QStringLiteral("shortcutsUnavailable"));
    QCOMPARE(m_session->preferences().value(QStringLiteral("quickShortcut")).toString(), stored);
}

void WaylandDesktopTest::regionCaptureSaysItIsUnavailable()
{
    QVERIFY(!m_desktop->screenCaptureAvailable());
    m_desktop->region();
    QCOMPARE(m_desktop->capabilityMessage(), QStringLiteral("screenCaptureUnavailable"));
}

void WaylandDesktopTest::minimisedMainWindowComesBack()
{
    QTemporaryDir folder;
    MarkerWindow window;
    window.resize(400, 300);
    m_desktop->setMainWindow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each look at the screen is a process of its own, slow on a busy machine:
    // the waits are long, and end as soon as the screen shows what is asked.
    // They are counted in time, not in looks, since one look may take seconds.
    const auto screenShows = [&folder](const std::function<bool(int)>& wanted) {
        QDeadlineTimer deadline(60000);
        while (!wanted(shownMarkerPixels(folder.path()))) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    };
    QVERIFY(screenShows([](int pixels) { return pixels > 1000; }));

    window.showMinimized();
    QVERIFY(screenShows([](int pixels) { return pixels == 0; }));

    // What a second launch asks of the running instance.
    m_desktop->openMain();
    QVERIFY(screenShows([](int pixels) { return pixels > 1000; }));
    QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--grab-screen") == 0)
        return grabScreen(argc, argv);
    environmentReady = environment.start();
    if (!environmentReady)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication application(argc, argv);
        WaylandDesktopTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    environment.stop();
    return result;
}

#include "tst_waylanddesktop.moc"
