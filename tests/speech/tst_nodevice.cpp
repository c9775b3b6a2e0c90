// Without any audio device (no sound server answers), reading aloud and
// recording end in their honest codes without touching the network.
#include "session/session.h"
#include "speech/offlinespeech.h"
#include "speech/voiceservice.h"
#include "support/pulseaudio.h"
#include "support/testserver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class NoDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void readingAloudHasNoOutput()
    {
        QStandardPaths::setTestModeEnabled(true);
        TestSupport::TestServer server;
        QVERIFY(server.listen());
        Session session(nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("s.ini")));
        session.preference(QStringLiteral("speechMode"), QStringLiteral("online"));
        VoiceService voice(&session, nullptr, server.url(QStringLiteral("/api/speech")), "svl_token");
        voice.speak(QStringLiteral("Hello"), QStringLiteral("en"));
        QCOMPARE(voice.error(), QStringLiteral("voiceUnavailable"));
        QVERIFY(!voice.speaking());
        // Runs the event loop briefly, so a request that had been started would reach the server
        // before the count is read.
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 0);
    }

    void recordingHasNoMicrophone()
    {
        const QString folder = m_dir.filePath(QStringLiteral("model"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/m.onnx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("model");
        file.close();
        OfflineSpeech speech(nullptr, folder);
        // Five bytes is the length of "model", so installed() holds without a digest or a download
        // address, and the start gets past the model check to the microphone.
        speech.setModelSource(QJsonObject{{QStringLiteral("files"),
                                  QJsonObject{{QStringLiteral("m.onnx"), QJsonObject{{QStringLiteral("bytes"), 5}}}}}},
            SpeechModel::Source());
        QVERIFY(speech.installed());
        speech.startRecording();
        QCOMPARE(speech.state(), QStringLiteral("idle"));
        QCOMPARE(speech.error(), QStringLiteral("microphone"));
    }

private:
    QTemporaryDir m_dir;
};

int main(int argc, char** argv)
{
    // Comes before the application and the speech objects, so none of them can look for a device
    // earlier.
    TestSupport::PulseAudioServer::withoutDevices();
    QApplication application(argc, argv);
    NoDeviceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nodevice.moc"
