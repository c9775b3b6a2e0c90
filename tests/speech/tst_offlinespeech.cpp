// Dictation and on-device transcription: the states around permission,
// recording from a real (null) PulseAudio source, the model download against
// the local test server, and a damaged model refused before any runtime use.
#include "speech/media.h"
#include "speech/offlinespeech.h"
#include "support/pulseaudio.h"
#include "support/testserver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

// Describes one model file by its byte count and hex SHA-256. The count alone satisfies
// installed(); the digest is what exposes a file of the right size with wrong content.
QJsonObject entry(const QByteArray& content)
{
    return {{QStringLiteral("bytes"), content.size()},
        {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())}};
}

// The two contents differ in length, 12 and 29 bytes, so one file can't pass for the other even by
// size.
const QByteArray modelA("model file a");
const QByteArray modelB("model file b, a little longer");

// Builds a silent mono WAV at 16 kHz with two bytes a frame. For 10 frames the data is 20 bytes,
// the RIFF size field says 56 and the whole file is 64 bytes.
QByteArray wav16(int frames)
{
    QByteArray data(frames * 2, '\0');
    // Emits the lowest n bytes of v, least significant first, as WAV headers need: le(16000, 4)
    // gives 80 3E 00 00.
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
        return b;
    };
    // In order: PCM tag, one channel, frame rate, bytes per second (16000 * 2), bytes per frame,
    // bits per sample. The last four must agree with each other.
    const QByteArray format = le(1, 2) + le(1, 2) + le(16000, 4) + le(32000, 4) + le(2, 2) + le(16, 2);
    const QByteArray body = "WAVEfmt " + le(16, 4) + format + "data" + le(quint32(data.size()), 4) + data;
    return "RIFF" + le(quint32(body.size()), 4) + body;
}

} // namespace

// Each slot gets its own OfflineSpeech, server and folder from init(), so no state, error or
// queued reply carries over. Most slots install files that pass the size check but not the digest
// check: recording and importing can then start, and a final "speechModel" error shows that the
// audio reached the background task.
class OfflineSpeechTest : public QObject
{
    Q_OBJECT

public:
    explicit OfflineSpeechTest(bool audioDevices)
        : m_audioDevices(audioDevices)
    {
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the remaining slots, so a missing sound server is
        // reported once instead of as many microphone errors.
        QVERIFY2(m_audioDevices, "the test's PulseAudio server did not start");
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        // Only the path is set here. The folder doesn't exist yet, which is why installed() is
        // false until a slot writes the files or downloads them.
        m_folder = m_dir->filePath(QStringLiteral("speech-model/v1"));
        m_speech = std::make_unique<OfflineSpeech>(nullptr, m_folder);
        SpeechModel::Source source;
        source.base = m_server->url(QStringLiteral("/language-packs/speech/v1/"));
        m_speech->setModelSource(QJsonObject{{QStringLiteral("files"),
                                     QJsonObject{{QStringLiteral("a.onnx"), entry(modelA)},
                                         {QStringLiteral("b.onnx"), entry(modelB)}}}},
            source);
    }

    void cleanup()
    {
        // The speech object goes first because it may still be using the server's address and the
        // folder.
        m_speech.reset();
        m_server.reset();
        m_dir.reset();
    }

    void recordingNeedsTheModel()
    {
        QVERIFY(!m_speech->installed());
        QSignalSpy changed(m_speech.get(), &OfflineSpeech::changed);
        m_speech->startRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
        QCOMPARE(m_speech->error(), QStringLiteral("speechModel"));
        // A refused start still announces itself, exactly once, so a listener learns of the error
        // although the state stays idle.
        QCOMPARE(changed.count(), 1);
    }

    void downloadFetchesAndInstallsTheModel()
    {
        // The replies are queued a before b, the order in which QJsonObject walks its keys.
        m_server->enqueue(Response().piece(modelA));
        m_server->enqueue(Response().piece(modelB));
        m_speech->download();
        QCOMPARE(m_speech->state(), QStringLiteral("downloading"));
        QVERIFY(m_speech->busy());
        // Recording and imports wait while the download runs.
        m_speech->startRecording();
        // The import reports its refusal by returning false, while startRecording() returns
        // nothing and can only be judged by the unchanged state.
        QVERIFY(!m_speech->transcribeWav(wav16(10)));
        QCOMPARE(m_speech->state(), QStringLiteral("downloading"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_speech->busy(), 30000);
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
        QCOMPARE(m_speech->error(), QString());
        QVERIFY(m_speech->installed());
        QCOMPARE(m_speech->progress(), 100);
        QCOMPARE(m_server->requests().size(), 2);
    }

    void failedDownloadIsReported()
    {
        m_server->enqueue(Response::json(404, "{}"));
        m_speech->download();
        QTRY_VERIFY_WITH_TIMEOUT(!m_speech->busy(), 30000);
        QCOMPARE(m_speech->error(), QStringLiteral("speechDownload"));
        QVERIFY(!m_speech->installed());
    }

    // Without a digest for every file the build offers no download and makes
    // no request, and it says so instead of blaming the connection.
    void uncheckableModelIsNeverDownloaded()
    {
        // Confirms that the source from init() is downloadable, so the later false can only come
        // from the missing digest.
        QVERIFY(m_speech->downloadable());
        SpeechModel::Source source;
        source.base = m_server->url(QStringLiteral("/language-packs/speech/v1/"));
        m_speech->setModelSource(QJsonObject{{QStringLiteral("files"),
                                     QJsonObject{{QStringLiteral("a.onnx"), entry(modelA)},
                                         {QStringLiteral("b.onnx"), QJsonObject{{QStringLiteral("bytes"), modelB.size()}}}}}},
            source);
        QVERIFY(!m_speech->downloadable());
        // A good reply stands ready, so a request that was wrongly sent would be served and show
        // up in the count below.
        m_server->enqueue(Response().piece(modelA));
        m_speech->download();
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
        QCOMPARE(m_speech->error(), QStringLiteral("speechUnverified"));
        QTest::qWait(100);
        QCOMPARE(m_server->requests().size(), 0);
        // Nor without a service address to fetch from.
        m_speech->setModelSource(QJsonObject{{QStringLiteral("files"), QJsonObject{{QStringLiteral("a.onnx"), entry(modelA)}}}},
            SpeechModel::Source());
        // The only listed file has its digest here, which leaves the absent address as the sole
        // reason for refusing.
        QVERIFY(!m_speech->downloadable());
    }

    void damagedModelFailsBeforeTheRuntime()
    {
        installDamagedModel();
        // The sizes match the manifest, so the model counts as installed. The wrong content is
        // found only once a task runs.
        QVERIFY(m_speech->installed());
        QSignalSpy imported(m_speech.get(), &OfflineSpeech::imported);
        // True means only that the import was accepted. The outcome arrives later through
        // imported(), with the text first and the error code second.
        QVERIFY(m_speech->transcribeWav(wav16(1600)));
        QCOMPARE(m_speech->state(), QStringLiteral("transcribing"));
        QTRY_COMPARE_WITH_TIMEOUT(imported.count(), 1, 30000);
        QCOMPARE(imported.first().at(0).toString(), QString());
        QCOMPARE(imported.first().at(1).toString(), QStringLiteral("speechModel"));
        QCOMPARE(m_speech->error(), QStringLiteral("speechModel"));
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
    }

    void verifiedModelStillChecksTheWav()
    {
        QVERIFY(QDir().mkpath(m_folder));
        write(QStringLiteral("a.onnx"), modelA);
        write(QStringLiteral("b.onnx"), modelB);
        QSignalSpy imported(m_speech.get(), &OfflineSpeech::imported);
        // RIFF and WAVE sit at their proper offsets but no valid chunk follows, so the magic words
        // alone don't get the file accepted. With the right model content in place, the error has
        // to be about the WAV.
        QVERIFY(m_speech->transcribeWav("RIFF....WAVEnot really"));
        QTRY_COMPARE_WITH_TIMEOUT(imported.count(), 1, 30000);
        QCOMPARE(imported.first().at(1).toString(), QStringLiteral("speechWav"));
    }

    void permissionAnswers()
    {
        installDamagedModel();
        // Denied ends the start at once, so the second argument, the function that would ask the
        // user, can stay empty.
        m_speech->setPermission([] { return OfflineSpeech::Permission::Denied; }, {});
        m_speech->startRecording();
        QCOMPARE(m_speech->error(), QStringLiteral("permission"));

        // Keeps the reply callback so that the test decides when the user answers. Each start that
        // asks overwrites it with a new one.
        std::function<void(bool)> answer;
        m_speech->setPermission([] { return OfflineSpeech::Permission::Undetermined; },
            [&](std::function<void(bool)> reply) { answer = std::move(reply); });
        m_speech->startRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("permission"));
        QCOMPARE(m_speech->error(), QString());
        QVERIFY(answer);
        // An answer that arrives after a cancel is ignored.
        m_speech->cancel();
        // This is the reply belonging to the cancelled start. Acting on it would open the
        // microphone after the user had backed out.
        answer(true);
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));

        m_speech->startRecording();
        answer(false);
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
        QCOMPARE(m_speech->error(), QStringLiteral("permission"));

        // The earlier refusal isn't remembered: the permission function still says Undetermined,
        // so this start asks again and a yes leads straight to recording.
        m_speech->startRecording();
        answer(true);
        QCOMPARE(m_speech->state(), QStringLiteral("recording"));
        m_speech->cancel();
    }

    // Without the audio module the microphone is unavailable, with the model
    // installed and a device present; the next start loads the real module.
    void missingModuleLeavesNoMicrophone()
    {
        installDamagedModel();
        // The module choice is made on Media, not on m_speech, so a new speech object wouldn't
        // reset it. It has to be changed back before the second start.
        Media::useModule(m_dir->filePath(QStringLiteral("missing/SarvelMedia.so")));
        m_speech->startRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
        QCOMPARE(m_speech->error(), QStringLiteral("microphone"));
        Media::useModule(QString());
        m_speech->startRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("recording"));
        m_speech->cancel();
    }

    void recordsFromTheMicrophoneAndTranscribes()
    {
        installDamagedModel();
        m_speech->setLanguage(QStringLiteral("en-US"));
        // The region is dropped, so "en-US" is stored as "en".
        QCOMPARE(m_speech->language(), QStringLiteral("en"));
        QSignalSpy recorded(m_speech.get(), &OfflineSpeech::recorded);
        m_speech->startRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("recording"));
        QCOMPARE(m_speech->error(), QString());
        // Busy: another language, a WAV import or a second start change nothing.
        m_speech->setLanguage(QStringLiteral("de"));
        QCOMPARE(m_speech->language(), QStringLiteral("en"));
        QVERIFY(!m_speech->transcribeWav(wav16(10)));
        m_speech->openRecorder();
        // Waits until a full second has been counted, so that stopping has real audio to hand
        // over.
        QTRY_VERIFY_WITH_TIMEOUT(m_speech->seconds() >= 1, 30000);
        m_speech->stopRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("transcribing"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_speech->busy(), 30000);
        // The recording reached the task, whose model check refused the damaged files.
        QCOMPARE(m_speech->error(), QStringLiteral("speechModel"));
        // recorded() is not emitted for a failed transcription; the failure shows only in error().
        QCOMPARE(recorded.count(), 0);
    }

    // At the size cap the recording ends by itself, after the source's own
    // readyRead has returned, and what was captured reaches the task.
    void recordingStopsAtItsCap()
    {
        installDamagedModel();
        m_speech->setRecordingLimit(3200);
        QStringList states;
        // Context object for the connection. It is declared after states and so destroyed before
        // it, which cuts the connection while the list the lambda writes to still exists.
        QObject watch;
        connect(m_speech.get(), &OfflineSpeech::changed, &watch, [&] {
            // changed() can fire several times within one state, so repeats are dropped and the
            // list keeps just the transitions.
            if (states.isEmpty() || states.last() != m_speech->state())
                states << m_speech->state();
        });
        m_speech->startRecording();
        QCOMPARE(m_speech->state(), QStringLiteral("recording"));
        QTRY_VERIFY_WITH_TIMEOUT(m_speech->state() != QLatin1String("recording"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_speech->busy(), 30000);
        QCOMPARE(states, (QStringList{QStringLiteral("recording"), QStringLiteral("transcribing"), QStringLiteral("idle")}));
        // The damaged model refused the task: the audio got that far.
        QCOMPARE(m_speech->error(), QStringLiteral("speechModel"));
        // The captured audio is released once the task has ended, even when that task failed.
        QCOMPARE(m_speech->recordedBytes(), 0);
    }

    void cancelledTaskEndsQuietly()
    {
        installDamagedModel();
        QSignalSpy imported(m_speech.get(), &OfflineSpeech::imported);
        QVERIFY(m_speech->transcribeWav(wav16(16000)));
        m_speech->cancel();
        QCOMPARE(m_speech->state(), QStringLiteral("idle"));
        QCOMPARE(m_speech->error(), QString());
        // The state is idle right after the cancel, but the task may still be winding down.
        // Waiting for busy() to clear gives a late result its chance to arrive before the signal
        // count is checked.
        QTRY_VERIFY_WITH_TIMEOUT(!m_speech->busy(), 30000);
        QCOMPARE(imported.count(), 0);
        QCOMPARE(m_speech->error(), QString());
    }

private:
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Files of the right sizes with the wrong content.
    void installDamagedModel()
    {
        QVERIFY(QDir().mkpath(m_folder));
        // The length comes from the real content, so the size check passes and only the digest
        // differs.
        write(QStringLiteral("a.onnx"), QByteArray(modelA.size(), 'x'));
        write(QStringLiteral("b.onnx"), QByteArray(modelB.size(), 'x'));
    }

    bool m_audioDevices;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestServer> m_server;
    QString m_folder;
    std::unique_ptr<OfflineSpeech> m_speech;
};

int main(int argc, char** argv)
{
    // Declared before the application so that it is destroyed after it and the sound server
    // outlives everything that may be connected to it. The result of start() is handed to the test
    // instead of ending the program here, so a failure appears in the normal test report.
    TestSupport::PulseAudioServer pulse;
    const bool started = pulse.start();
    QApplication application(argc, argv);
    OfflineSpeechTest test(started);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offlinespeech.moc"
