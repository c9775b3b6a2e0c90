// Sealed history files against the bare AEAD they wrap, and grapheme counting.
#include "core/historystore.h"
#include "core/text.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// 8 MiB, shared by the store and raw cipher benchmarks; their ratios only mean something while
// both sides process the same amount.
constexpr qsizetype HistorySize = 8 * 1024 * 1024;

QByteArray historyPlain()
{
    QByteArray plain(HistorySize, Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char('a' + i % 26);
    return plain;
}

// The store on the working disk, or on tmpfs where fsync costs nothing, which
// separates the price of durability from the store's own overhead.
QString storeDir(bool memory)
{
    // Static, so both folders are created on the first call, reused by later benchmarks and
    // removed at exit. A folder that could not be created has an empty path, which the callers
    // test for.
    static QTemporaryDir disk;
    static QTemporaryDir shm(QStringLiteral("/dev/shm/bench_core-XXXXXX"));
    const QString path = memory ? shm.path() : disk.path();
    // Set on every call, because the previous benchmark may have left the store pointing at the
    // other folder.
    HistoryStore::setDirectory(path);
    return path;
}

void sealHistory(benchmark::State &state, bool memory)
{
    const QString folder = storeDir(memory);
    if (folder.isEmpty()) {
        state.SkipWithError("no folder");
        return;
    }
    const QString path = folder + QStringLiteral("/history.bin");
    const QByteArray plain = historyPlain();
    // Every iteration writes the same path, so after the first one the benchmark measures
    // replacing an existing file.
    for (auto _ : state) {
        if (!HistoryStore::write(path, plain))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * HistorySize);
}

void openHistory(benchmark::State &state, bool memory)
{
    const QString folder = storeDir(memory);
    const QString path = folder + QStringLiteral("/history.bin");
    const QByteArray plain = historyPlain();
    // The file is sealed once before the timed loop, so the loop measures reading alone.
    if (folder.isEmpty() || !HistoryStore::write(path, plain)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        const QByteArray opened = HistoryStore::read(path, HistoryStore::HistoryLimit);
        if (opened.size() != HistorySize)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * HistorySize);
}

// The cipher alone on the same buffer: the floor the store's overhead is measured against.
void rawAeadSeal(benchmark::State &state)
{
    // sodium_init() returns 1 when the library is already initialised, so only a negative value is
    // an error.
    if (sodium_init() < 0) {
        state.SkipWithError("sodium_init failed");
        return;
    }
    const QByteArray plain = historyPlain();
    // The loop writes ciphertext from offset 44, so HeaderSize must be at least 44 or the end of
    // the buffer is overrun.
    std::vector<unsigned char> out(HistorySize + HistoryStore::HeaderSize);
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    crypto_aead_xchacha20poly1305_ietf_keygen(key);
    // Key and nonce are drawn once outside the loop, so random number generation is not timed;
    // each pass produces the same bytes over the previous ones.
    randombytes_buf(nonce, sizeof nonce);
    const unsigned char magic[4] = {'S', 'V', 'L', '1'};
    for (auto _ : state) {
        // The detached form puts the 16-byte tag at offset 28 and the ciphertext at 44, behind
        // room for 4 bytes of magic and a 24-byte nonce: 4 + 24 = 28, 28 + 16 = 44. The magic is
        // authenticated but not encrypted.
        crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
                out.data() + 44, out.data() + 28, nullptr,
                reinterpret_cast<const unsigned char *>(plain.constData()), HistorySize, magic, 4,
                nullptr, nonce, key);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * HistorySize);
}

void rawAeadOpen(benchmark::State &state)
{
    if (sodium_init() < 0) {
        state.SkipWithError("sodium_init failed");
        return;
    }
    const QByteArray plain = historyPlain();
    // Same layout as above, but here the nonce really sits at offset 4. The first four bytes stay
    // zero and serve as additional data for both sealing and opening; the two must agree or
    // decryption fails.
    std::vector<unsigned char> sealed(HistorySize + 44);
    std::vector<unsigned char> opened(HistorySize);
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    crypto_aead_xchacha20poly1305_ietf_keygen(key);
    randombytes_buf(sealed.data() + 4, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
            sealed.data() + 44, sealed.data() + 28, nullptr,
            reinterpret_cast<const unsigned char *>(plain.constData()), HistorySize, sealed.data(), 4,
            nullptr, sealed.data() + 4, key);
    for (auto _ : state) {
        // Opening includes checking the tag, and a mismatch gives a non-zero result.
        if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
                    opened.data(), nullptr, sealed.data() + 44, HistorySize, sealed.data() + 28,
                    sealed.data(), 4, sealed.data() + 4, key)
            != 0)
            state.SkipWithError("decrypt failed");
        benchmark::DoNotOptimize(opened.data());
    }
    state.SetBytesProcessed(state.iterations() * HistorySize);
}

// 5,000 grapheme clusters of mixed scripts: Latin, combined accents, CJK, emoji
// with skin tones, flags and line breaks.
QString mixedText()
{
    const QStringList pieces = {
        QStringLiteral("Hallo "), QStringLiteral("e\u0301"), QStringLiteral("\u6F22\u5B57"),
        QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F1E9\U0001F1EA"),
        QStringLiteral("\r\n"), QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947"),
    };
    QString text;
    int i = 0;
    // Counting the whole text again after each piece is slow, but it happens before the timed loop
    // starts.
    while (Core::count(text) < 5000)
        text += pieces.at(i++ % pieces.size());
    // A piece can add several clusters, so the target may be overshot: "Hallo " would take 4,997
    // to 5,003, and chopping three characters brings it back to 5,000. chop() removes UTF-16
    // units, so a cluster of several units can take several passes.
    while (Core::count(text) > 5000)
        text.chop(1);
    return text;
}

void countGraphemes(benchmark::State &state)
{
    const QString text = mixedText();
    int clusters = 0;
    for (auto _ : state) {
        clusters = Core::count(text);
        benchmark::DoNotOptimize(clusters);
    }
    state.counters["clusters"] = clusters;
    state.counters["utf16"] = double(text.size());
}

// Waiting for fsync uses no CPU time, so wall-clock time is measured. UseRealTime() also adds
// "/real_time" to the benchmark's name, which the lookups in main() depend on.
BENCHMARK_CAPTURE(sealHistory, disk, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sealHistory, tmpfs, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawAeadSeal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(openHistory, disk, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawAeadOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(countGraphemes)->Unit(benchmark::kMicrosecond);

// Prints the overhead of the sealed store over the bare cipher after the usual table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Failed runs are not stored, so a ratio that needs one is left out. The stored time
            // is per iteration in the benchmark's own unit, so two benchmarks being compared must
            // use the same unit.
            if (!run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // Medians when the run was repeated, otherwise the single figures.
    void ratio(const char *label, const std::string &store, const std::string &raw) const
    {
        const double a = time(store);
        const double b = time(raw);
        // time() gives 0 for an unknown name, for instance when a filter skipped that benchmark;
        // no line is printed then, and no division by zero happens. 12 ms against 8 ms prints
        // 1.50x.
        if (a > 0 && b > 0)
            std::printf("%s: %.2fx of the raw AEAD\n", label, a / b);
    }

private:
    double time(const std::string &name) const
    {
        // With repetitions the plain name holds just the last run stored under it, so the median
        // entry is looked up first.
        for (const std::string &key : {name + "_median", name}) {
            const auto found = m_times.find(key);
            if (found != m_times.end())
                return found->second;
        }
        return 0;
    }

    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize() takes out the flags it knows; anything left over is reported and ends the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These strings must equal the registered names, made of function, capture name and
    // "/real_time". After a rename on one side only, the line silently disappears.
    reporter.ratio("seal on disk (with fsync)", "sealHistory/disk/real_time", "rawAeadSeal/real_time");
    reporter.ratio("seal on tmpfs", "sealHistory/tmpfs/real_time", "rawAeadSeal/real_time");
    reporter.ratio("open", "openHistory/disk/real_time", "rawAeadOpen/real_time");
    benchmark::Shutdown();
    return 0;
}
