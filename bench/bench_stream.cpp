// Reading a streamed text translation must cost time linear in its size: the
// 512 KiB output must take at most about 8x the 64 KiB one, not 64x.
//
// The reply is built as the service sends it: the output in deltas of 3 bytes,
// each one server-sent event, arriving in network reads of 16 bytes. It goes
// through the Provider's reply stream (framing, partial readers, final check),
// and every signal is delivered through a Qt signal as the Provider does.

#include "core/replystream.h"
#include "support/requests.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QObject>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Stand-in for the Provider's signals, connected to a receiver that reads them.
class Relay : public QObject
{
    Q_OBJECT

signals:
    void routing(quint64 revision, QString detected, QString target);
    void chunk(quint64 revision, QString text);
    void complete(quint64 revision, QString text, QString detected);
};

Request request()
{
    return TestSupport::textRequest(1, QStringLiteral("Hallo"));
}

// An output of exactly `size` bytes whose translation stays within 100000 code
// units: words of escaped umlauts, as a model may write them.
QByteArray output(qsizetype size)
{
    const QByteArray head = "{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\"";
    const qsizetype length = size - head.size() - 2;
    QByteArray text;
    for (int i = 0; text.size() + 6 <= length; ++i)
        text += (i % 10 == 9) ? QByteArray(" ") : QByteArray("\\u00e4");
    text.append(QByteArray(length - text.size(), 'c'));
    return head + text + "\"}";
}

QByteArray reply(const QByteArray &out)
{
    QByteArray events;
    for (qsizetype at = 0; at < out.size(); at += 3) {
        const QJsonObject event{{QStringLiteral("type"), QStringLiteral("response.output_text.delta")},
                                {QStringLiteral("delta"), QString::fromUtf8(out.mid(at, 3))}};
        events += "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
    }
    events += "data: {\"type\":\"response.completed\",\"response\":{\"status\":\"completed\"}}\n\n";
    return events;
}

void streamTranslation(benchmark::State &state)
{
    const QByteArray out = output(state.range(0) * 1024);
    const QByteArray bytes = reply(out);
    const Request req = request();
    Relay relay;
    qsizetype received = 0;
    bool completed = false;
    QObject::connect(&relay, &Relay::chunk, [&](quint64, const QString &text) { received = text.size(); });
    QObject::connect(&relay, &Relay::complete, [&](quint64, const QString &, const QString &) { completed = true; });
    for (auto _ : state) {
        Core::ReplyStream stream(req);
        completed = false;
        for (qsizetype at = 0; at < bytes.size(); at += 16) {
            stream.append(bytes.mid(at, 16));
            if (stream.size() > Core::ReplyStream::sizeLimit)
                state.SkipWithError("over the size limit");
            while (std::optional<Core::StreamSignal> signal = stream.next()) {
                using Kind = Core::StreamSignal::Kind;
                if (signal->kind == Kind::Routing)
                    emit relay.routing(req.id, signal->detected, signal->target);
                else if (signal->kind == Kind::Chunk)
                    emit relay.chunk(req.id, signal->text);
                else if (signal->kind == Kind::Complete)
                    emit relay.complete(req.id, signal->text, signal->detected);
            }
        }
        if (!completed)
            state.SkipWithError("no complete signal");
    }
    state.counters["output_bytes"] = double(out.size());
    state.counters["translation_units"] = double(received);
}

// The fastest of several repetitions is compared: other work on the machine
// only ever adds time.
BENCHMARK(streamTranslation)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double> &times) {
        return *std::min_element(times.begin(), times.end());
    });

// Prints the two times side by side once both have run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                m_times[run.run_name.args] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double small = m_times["64"];
        const double large = m_times["512"];
        if (small > 0 && large > 0)
            std::printf("64 KiB: %.2f ms, 512 KiB: %.2f ms, ratio %.2f (linear is 8, limit 10)\n", small,
                        large, large / small);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

#include "bench_stream.moc"
