/*
 * Runs a pulseaudio child process whose socket and state lie in a temporary directory, and directs
 * this process to it through PULSE_SERVER. start() returns true only once the socket exists; the
 * destructor ends the child before the directory is removed.
 */
#include "support/pulseaudio.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace TestSupport {

PulseAudioServer::~PulseAudioServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asks first and kills after 5 seconds; the second wait lets the child end before its
        // directory goes.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PulseAudioServer::start()
{
    if (!m_dir.isValid())
        return false;
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default startup script, so only the modules listed here are loaded at startup.
    // Without daemonizing, the server stays a child whose state m_process can follow, and the idle
    // time of -1 keeps it up with no client.
    m_process.start(QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=false"), QStringLiteral("--log-level=error"),
            QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
            QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers"),
            QStringLiteral("-L"), QStringLiteral("module-null-source source_name=microphone"),
            QStringLiteral("-L"), QStringLiteral("module-always-sink")});
    if (!m_process.waitForStarted(10000))
        return false;
    // Ready once the socket exists; a loaded machine may take a while.
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(socket)) {
        // A server that died ends the wait early.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    // Set last, so a failed start leaves the variable as it was.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    return true;
}

void PulseAudioServer::withoutDevices()
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/sarvel-test/native");
}

} // namespace TestSupport
