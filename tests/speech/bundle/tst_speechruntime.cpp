// The speech runtime as the application finds it: this program is built into
// a bundle layout (Contents/MacOS) with the runtime copied into its Frameworks
// folder, exactly as the application is.
#include "speech/speechengine.h"
#include "speech/speechruntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

class SpeechRuntimeTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsOnceFromTheBundle()
    {
        QVERIFY2(QFile::exists(SpeechRuntime::libraryPath()), qPrintable(SpeechRuntime::libraryPath()));
        QVERIFY(QDir::cleanPath(SpeechRuntime::libraryPath())
                    .endsWith(QLatin1String("/Contents/Frameworks/libsherpa-onnx-c-api.so")));
        const SpeechRuntime::Api* api = SpeechRuntime::api();
        QVERIFY(api);
        QCOMPARE(SpeechRuntime::api(), api);
    }

    void resamplesToSixteenKilohertz()
    {
        // One second of a 1 kHz tone at 48 kHz: a third of the samples, same tone.
        std::vector<float> tone(48000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 48000.0));
        QByteArray error;
        const std::vector<float> out = SpeechEngine::resample(tone, 48000, &error);
        QCOMPARE(error, QByteArray());
        QVERIFY2(std::abs(int(out.size()) - 16000) <= 16, qPrintable(QString::number(out.size())));
        // Every 16th output sample is a whole period later: the tone is kept.
        for (size_t i = 1000; i + 16 < out.size() - 1000; i += 997)
            QVERIFY2(std::abs(out[i] - out[i + 16]) < 0.02f, qPrintable(QString::number(i)));
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::abs(v));
        QVERIFY(peak > 0.45f && peak < 0.55f);
    }

    void missingModelIsAnErrorNotACrash()
    {
        QTemporaryDir empty;
        const std::vector<float> audio(16000, 0.0f);
        const SpeechEngine::Result result
            = SpeechEngine::transcribe(empty.path().toStdString(), audio, 16000, {}, "");
        QCOMPARE(result.error, QByteArray("speechRuntime"));
    }
};

QTEST_GUILESS_MAIN(SpeechRuntimeTest)
#include "tst_speechruntime.moc"
