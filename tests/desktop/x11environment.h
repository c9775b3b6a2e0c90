#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// Programs a desktop test starts before its application object and stops
// after it, the last started first, beginning with an X display of its own.
class TestProcesses
{
public:
    void stop()
    {
        for (auto it = processes.rbegin(); it != processes.rend(); ++it)
            finish(**it);
        processes.clear();
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        return true;
    }

    QString missing;
    QString failure;

protected:
    // False, with the first one named in `missing`, unless every tool is installed.
    bool findTools(std::initializer_list<const char*> tools)
    {
        for (const char* tool : tools) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                missing = QLatin1String(tool);
                return false;
            }
        }
        return true;
    }

    // An Xvfb display with one screen of `screen` ("1280x800x24") that becomes
    // DISPLAY; its name, or empty with `failure` set. The server picks a free
    // display itself and prints its number.
    QString startDisplay(const QString& screen)
    {
        QProcess* server = startProcess(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
            QStringLiteral("-screen"), QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!waitFor(lineFrom(server))) {
            failure = QStringLiteral("Xvfb did not start");
            return {};
        }
        const QString display = QStringLiteral(":%1").arg(server->readLine().trimmed().toInt());
        qputenv("DISPLAY", display.toUtf8());
        return display;
    }

    // Whether the process has printed a whole line, waiting a little for it.
    static std::function<bool()> lineFrom(QProcess* process)
    {
        return [process] { return process->canReadLine() || (process->waitForReadyRead(50) && process->canReadLine()); };
    }

    static void finish(QProcess& process)
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }

    QProcess* startProcess(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        process->waitForStarted(5000);
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    std::vector<std::unique_ptr<QProcess>> processes;
};

// The X display, window manager, XEmbed tray and session bus an X11 test runs
// on, started before the application object and stopped after it. The tray
// can also be started later, or moved, to show what a tray that comes and
// goes does.
class Environment : public TestProcesses
{
public:
    bool start(bool withTray = true)
    {
        if (!findTools({"Xvfb", "openbox", "trayer", "xdotool", "dbus-daemon"}))
            return false;
        if (startDisplay(QStringLiteral("1280x800x24")).isEmpty())
            return false;

        QProcess* bus = startProcess(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!waitFor(lineFrom(bus))) {
            failure = QStringLiteral("the session bus did not start");
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->readLine().trimmed());

        startProcess(QStringLiteral("openbox"), {});
        if (withTray)
            startTray(QStringLiteral("top"));
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    // An XEmbed tray at the right end of the top or bottom edge.
    void startTray(const QString& edge)
    {
        tray = startProcess(QStringLiteral("trayer"), {QStringLiteral("--edge"), edge,
            QStringLiteral("--align"), QStringLiteral("right"), QStringLiteral("--widthtype"),
            QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
            QStringLiteral("28"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    }

    void stopTray()
    {
        for (auto it = processes.begin(); it != processes.end(); ++it) {
            if (it->get() != tray)
                continue;
            finish(**it);
            processes.erase(it);
            break;
        }
        tray = nullptr;
    }

    void stop()
    {
        TestProcesses::stop();
        tray = nullptr;
    }

private:
    QProcess* tray = nullptr;
};

// One X tool's standard output, trimmed.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
