// The speech thread's side of voice output: the sample conversion into
// whatever format the audio output prefers, and the offline voice refusing a
// voice model it cannot verify before the runtime ever sees it.
#include "session/session.h"
#include "speech/speechworker.h"
#include "speech/voiceservice.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

// The conversion tests pass a few float samples to convertSamples and read the returned bytes back
// as typed samples through values(), comparing them with results worked out by hand; an empty
// result means refusal. The last test calls SpeechWorker::synthesize directly on its own thread,
// with a job that points to a folder without a voice model. It follows the outcome through the
// service's error and the session's toasts, with the event loop running.
Media::AudioFormat format(int rate, int channels, Media::SampleFormat sample)
{
    return Media::AudioFormat { rate, channels, sample };
}

// Copying avoids reading the byte array through a pointer of the wrong alignment. Bytes that do
// not fill a whole T are dropped: nine bytes give two floats.
template <typename T>
std::vector<T> values(const QByteArray& bytes)
{
    std::vector<T> out(size_t(bytes.size()) / sizeof(T));
    std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(T));
    return out;
}

} // namespace

class SpeechWorkerTest : public QObject
{
    Q_OBJECT

private slots:
    void doublingTheRateWritesEveryChannel()
    {
        const std::vector<float> in{0.0f, 0.5f, -0.25f};
        // Output frame i lies at input position i / 2. Position 1.5 gives (0.5 - 0.25) / 2 =
        // 0.125, and 2.5 lies past the last sample, which is held. These fractions are exact in
        // binary, so an exact comparison works.
        const QByteArray out = convertSamples(in.data(), 3, 24000, format(48000, 2, Media::SampleFormat::Float));
        const std::vector<float> v = values<float>(out);
        // Six frames, each value on both channels, halfway points interpolated.
        QCOMPARE(v, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.125f, 0.125f, -0.25f, -0.25f,
                        -0.25f, -0.25f}));
    }

    void clampsAndEncodesEachSampleFormat()
    {
        // Two samples lie outside -1 to 1 and must be clamped. Input and output rates are equal,
        // so no interpolation mixes in.
        const std::vector<float> in{1.5f, -1.5f, 0.5f};
        // 0.5 x 32767 = 16383.5 is cut to 16383, and the negative end is -32767, not -32768.
        QCOMPARE(values<qint16>(convertSamples(in.data(), 3, 8000, format(8000, 1, Media::SampleFormat::Int16))),
            (std::vector<qint16>{32767, -32767, 16383}));
        // The range -1 to 1 maps onto 0 to 255: 0.5 lands at 0.75 x 255 = 191.25, stored as 191.
        QCOMPARE(values<quint8>(convertSamples(in.data(), 3, 8000, format(8000, 1, Media::SampleFormat::UInt8))),
            (std::vector<quint8>{255, 0, 191}));
        // A float cannot hold 2147483647 exactly, so these values need the scaling done in higher
        // precision.
        QCOMPARE(values<qint32>(convertSamples(in.data(), 3, 8000, format(8000, 1, Media::SampleFormat::Int32))),
            (std::vector<qint32>{2147483647, -2147483647, 1073741823}));
    }

    void refusesWhatTheOutputCannotTake_data()
    {
        QTest::addColumn<int>("inputRate");
        QTest::addColumn<int>("count");
        QTest::addColumn<Media::AudioFormat>("output");
        QTest::addRow("input below 8 kHz") << 7999 << 100 << format(48000, 2, Media::SampleFormat::Int16);
        QTest::addRow("input above 96 kHz") << 96001 << 100 << format(48000, 2, Media::SampleFormat::Int16);
        QTest::addRow("nine channels") << 24000 << 100 << format(48000, 9, Media::SampleFormat::Int16);
        QTest::addRow("no channels") << 24000 << 100 << format(48000, 0, Media::SampleFormat::Int16);
        QTest::addRow("no sample format") << 24000 << 100 << format(48000, 2, Media::SampleFormat::Unknown);
        QTest::addRow("no samples") << 24000 << 0 << format(48000, 2, Media::SampleFormat::Int16);
        // 26,460,000 samples from 8 to 96 kHz become 317,520,000 frames; times 8 channels and 4
        // bytes, that is about 10 GB.
        QTest::addRow("over 128 MiB") << 8000 << 26460000 << format(96000, 8, Media::SampleFormat::Float);
    }

    void refusesWhatTheOutputCannotTake()
    {
        QFETCH(int, inputRate);
        QFETCH(int, count);
        QFETCH(Media::AudioFormat, output);
        // At least one element is allocated, so the row without samples still passes a valid
        // pointer and is refused for its count.
        const std::vector<float> in(size_t(std::max(count, 1)), 0.1f);
        QVERIFY(convertSamples(in.data(), count, inputRate, output).isEmpty());
    }

    void longTextsDoNotOverflowTheFrameCount()
    {
        // 600 s at 44.1 kHz worth of samples at a high rate: rate x count
        // passes 32 bits, the output (26 MB) is within the limit.
        const qint64 count = 26460000;
        // Here rate x count is about 2.5 million million, while 32 bits end near 4.3 thousand
        // million.
        const std::vector<float> in(size_t(count), 0.0f);
        const QByteArray out = convertSamples(in.data(), count, 96000, format(96000, 1, Media::SampleFormat::UInt8));
        QCOMPARE(out.size(), count);
    }

    void speedFollowsTheRate()
    {
        // The three points lie on 2^(rate / 5).
        QCOMPARE(SpeechWorker::speed(5), 2.0f);
        QCOMPARE(SpeechWorker::speed(-5), 0.5f);
        QCOMPARE(SpeechWorker::speed(0), 1.0f);
    }

    void unverifiedVoiceModelIsAVoicePackFailure()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        // The settings file sits in the temporary folder, away from the user's own.
        Session session(nullptr, QUrl(), QByteArray(), dir.filePath(QStringLiteral("s.ini")));
        VoiceService service(&session, nullptr);
        QSignalSpy toasts(&session, &Session::toast);
        SpeechWorker worker;
        SynthesisJob job;
        job.service = &service;
        job.voiceFolder = dir.path(); // holds no voice model
        job.text = QStringLiteral("Hallo");
        job.language = QStringLiteral("de");
        job.format = format(48000, 2, Media::SampleFormat::Int16);
        job.generation = 0; // the service's first request
        // The flag is shared, so storing true later also reaches a copy of the job.
        job.cancel = std::make_shared<std::atomic<bool>>(false);
        worker.synthesize(job);
        // The failure may arrive through the event loop, so this waits for it.
        QTRY_COMPARE(service.error(), QStringLiteral("voicePack"));
        QCOMPARE(toasts.count(), 1);

        // A cancelled request reports nothing at all.
        job.cancel->store(true);
        worker.synthesize(job);
        // Leaves time for a queued report to arrive before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(toasts.count(), 1);
    }
};

QTEST_MAIN(SpeechWorkerTest)
#include "tst_speechworker.moc"
