// Reading a 5-minute 48 kHz stereo WAV file and resampling it to 16 kHz mono
// for on-device recognition, timed against the audio's own duration. Runs
// from a bundle layout so the speech runtime is found as the app finds it.
#include "speech/speechengine.h"
#include "speech/speechruntime.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int rate = 48000;
constexpr int seconds = 300;

QString writeFixture(const QTemporaryDir& dir)
{
    const qint64 frames = qint64(rate) * seconds;
    QByteArray data(frames * 4, Qt::Uninitialized);
    char* p = data.data();
    for (qint64 i = 0; i < frames; ++i) {
        const qint16 left = qint16(8000 * std::sin(double(i) * 0.031));
        const qint16 right = qint16(6000 * std::sin(double(i) * 0.017));
        qToLittleEndian<qint16>(left, p);
        qToLittleEndian<qint16>(right, p + 2);
        p += 4;
    }
    auto le = [](quint32 v, int n) {
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    const QByteArray format = le(1, 2) + le(2, 2) + le(rate, 4) + le(rate * 4, 4) + le(4, 2) + le(16, 2);
    const QByteArray body = "WAVEfmt " + le(16, 4) + format + "data" + le(quint32(data.size()), 4) + data;
    const QString path = dir.filePath(QStringLiteral("five-minutes.wav"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("RIFF" + le(quint32(body.size()), 4) + body);
    return path;
}

void readAndResample(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir);
    if (!SpeechRuntime::api()) {
        state.SkipWithError("speech runtime missing from the bundle's Frameworks folder");
        return;
    }
    size_t out = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const SpeechEngine::Wav wav = SpeechEngine::readWav(bytes);
        QByteArray error;
        const std::vector<float> resampled = SpeechEngine::resample(wav.samples, wav.rate, &error);
        out = resampled.size();
        benchmark::DoNotOptimize(resampled.data());
    }
    state.counters["out_samples"] = double(out);
    // Seconds of audio handled per second of work: the ratio to real time.
    state.counters["x_realtime"] = benchmark::Counter(double(seconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(readAndResample)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
