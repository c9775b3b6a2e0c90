// Recording one translation into a full history (200 entries, close to the
// 8 MiB file limit): the time the GUI thread is blocked per recording, against
// the whole work of a recording (which the writer's thread now does), and the
// steps that work is made of: limits and JSON, sealing, and writing the file.
// The first recording after a start is given on its own: once the loaded
// history's JSON is built in the background (as it is long before a user's
// first translation completes), and at once after the load, where the GUI
// thread must wait for that work.
#include "session/session.h"
#include "core/historystore.h"
#include "historyfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kEntries = HistoryFixture::entries;
using HistoryFixture::entry;
using HistoryFixture::fullHistory;

QByteArray historyJson(const QVariantList &list)
{
    return HistoryFixture::json(list);
}

// The store on the working disk, or on tmpfs where fsync costs nothing.
QString storeDir(bool memory)
{
    static QTemporaryDir disk;
    static QTemporaryDir shm(QStringLiteral("/dev/shm/bench_history-XXXXXX"));
    const QString path = memory ? shm.path() : disk.path();
    HistoryStore::setDirectory(path);
    return path;
}

// A session whose history is on and already holds the full list.
std::unique_ptr<Session> fullSession(const QString &folder)
{
    HistoryStore::write(folder + QStringLiteral("/history.bin"), historyJson(fullHistory()));
    const QString settings = folder + QStringLiteral("/settings.ini");
    {
        QSettings ini(settings, QSettings::IniFormat);
        ini.setValue(QStringLiteral("history"), true);
        ini.setValue(QStringLiteral("manual"), true);
    }
    auto session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), settings);
    // A translation as large as the stored ones keeps the file near its limit.
    const QVariantMap typical = entry(999, 0);
    Core::Direction direction = session->direction();
    direction.detected = QStringLiteral("de");
    session->importImageText(typical.value(QStringLiteral("source")).toString(),
                             typical.value(QStringLiteral("output")).toString(), direction);
    return session;
}

// guiOnly: only recordTextHistory is timed (the GUI thread's share); the wait
// for the writer is left out. Otherwise the recording and its write are timed.
void recordTranslation(benchmark::State &state, bool memory, bool guiOnly)
{
    const QString folder = storeDir(memory);
    const auto session = fullSession(folder);
    if (session->history().size() != kEntries) {
        state.SkipWithError("history did not load");
        return;
    }
    // One recording before timing, so the entries' JSON is what a running session holds.
    session->recordTextHistory();
    session->waitForHistoryWrite();
    for (auto _ : state) {
        session->recordTextHistory();
        if (guiOnly)
            state.PauseTiming();
        session->waitForHistoryWrite();
        if (guiOnly)
            state.ResumeTiming();
    }
    state.counters["entries"] = double(session->history().size());
    state.counters["fileBytes"] = double(QFileInfo(folder + QStringLiteral("/history.bin")).size());
}

void recordGuiThreadOnDisk(benchmark::State &state)
{
    recordTranslation(state, false, true);
}

void recordGuiThreadOnTmpfs(benchmark::State &state)
{
    recordTranslation(state, true, true);
}

void recordAndWriteOnDisk(benchmark::State &state)
{
    recordTranslation(state, false, false);
}

void recordAndWriteOnTmpfs(benchmark::State &state)
{
    recordTranslation(state, true, false);
}

// The first recording of a freshly started session; each iteration starts one.
void firstRecording(benchmark::State &state, bool settled)
{
    const QString folder = storeDir(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto session = fullSession(folder);
        if (session->history().size() != kEntries) {
            state.SkipWithError("history did not load");
            return;
        }
        if (settled)
            session->waitForHistoryWrite();
        state.ResumeTiming();
        session->recordTextHistory();
        state.PauseTiming();
        session->waitForHistoryWrite();
        session.reset();
        state.ResumeTiming();
    }
}

void firstRecordingGuiThread(benchmark::State &state)
{
    firstRecording(state, true);
}

void firstRecordingRightAfterLoad(benchmark::State &state)
{
    firstRecording(state, false);
}

// What the store step does before sealing: the limits (time, image size)
// and the compact JSON of every entry.
void limitsAndJson(benchmark::State &state)
{
    const QVariantList list = fullHistory();
    for (auto _ : state) {
        QByteArray text("[");
        qint64 kept = 0;
        for (const QVariant &value : list) {
            const QVariantMap map = value.toMap();
            kept += QDateTime::fromString(map.value(QStringLiteral("time")).toString(), Qt::ISODate).isValid();
            if (kept > 1)
                text.append(',');
            text.append(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
        }
        text.append(']');
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["jsonBytes"] = double(historyJson(list).size());
}

void rawSeal(benchmark::State &state)
{
    if (sodium_init() < 0) {
        state.SkipWithError("sodium");
        return;
    }
    const QByteArray plain = historyJson(fullHistory());
    QByteArray sealed(plain.size(), Qt::Uninitialized);
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    unsigned char tag[crypto_aead_xchacha20poly1305_ietf_ABYTES];
    randombytes_buf(key, sizeof key);
    randombytes_buf(nonce, sizeof nonce);
    for (auto _ : state) {
        crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
            reinterpret_cast<unsigned char *>(sealed.data()), tag, nullptr,
            reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
            reinterpret_cast<const unsigned char *>("SVL1"), 4, nullptr, nonce, key);
        benchmark::DoNotOptimize(sealed.data());
    }
}

// Sealing with the key file plus the atomic write, on disk and on tmpfs.
void sealAndWrite(benchmark::State &state, bool memory)
{
    const QString path = storeDir(memory) + QStringLiteral("/sealed.bin");
    const QByteArray plain = historyJson(fullHistory());
    for (auto _ : state) {
        if (!HistoryStore::write(path, plain)) {
            state.SkipWithError("write failed");
            return;
        }
    }
}

void sealAndWriteOnDisk(benchmark::State &state)
{
    sealAndWrite(state, false);
}

void sealAndWriteOnTmpfs(benchmark::State &state)
{
    sealAndWrite(state, true);
}

} // namespace

BENCHMARK(recordGuiThreadOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recordGuiThreadOnTmpfs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(firstRecordingGuiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(firstRecordingRightAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(recordAndWriteOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recordAndWriteOnTmpfs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(limitsAndJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawSeal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sealAndWriteOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sealAndWriteOnTmpfs)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
