#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace TestSupport {

// A private PulseAudio server with one null sink and one null source, so Qt
// Multimedia has a default output and input device in a headless test run.
// Start it before anything touches QMediaDevices: it points PULSE_SERVER at
// its own socket for this process.
class PulseAudioServer
{
public:
    PulseAudioServer() = default;
    ~PulseAudioServer();

    bool start();

    // Points the process at a socket nobody serves: no audio devices at all.
    static void withoutDevices();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace TestSupport
