// Fuzzes the reading of a streamed translation reply: the event-stream framing
// and the readers of the streamed output. The body is used either as raw reply
// bytes, fed in pieces whose sizes come from the input, or as the model's output
// wrapped into delta events. Either way the stream must give the same signals
// however it is cut, at most one final signal, routing before any chunk, and
// chunks equal to what the reference readers give for the output so far.

#include "fuzz/streaminput.h"

#include "core/eventstream.h"
#include "core/replystream.h"
#include "core/streamreaders.h"

#include <algorithm>
#include <vector>

namespace {

// One signal as seen: its kind and the texts it carries, shared with the
// signal rather than joined into new strings.
struct Seen
{
    Core::StreamSignal::Kind kind;
    QString text;
    QString detail;
    QStringList translations;
    bool operator==(const Seen &) const = default;
};

// Runs a reply through a stream the way the Provider does and writes down the
// signals when asked, checking the invariants on the way. A kept chunk text
// makes the reader copy its translation on the next delta, so a run whose
// signals are not compared keeps none.
std::vector<Seen> run(const Request &request, const QByteArray &bytes, const QByteArray &cuts, bool keep)
{
    // Comparing with the reference reader costs the whole output each time: do it
    // at a bounded number of chunks so a long reply stays linear.
    const qsizetype stride = 1 + bytes.size() / 256;
    qsizetype chunks = 0;
    Core::ReplyStream stream(request);
    std::vector<Seen> signalsSeen;
    int finals = 0;
    bool routed = false;
    qsizetype at = 0;
    int cut = 0;
    const auto see = [&](Seen seen) {
        if (keep)
            signalsSeen.push_back(std::move(seen));
    };
    const auto drain = [&] {
        while (std::optional<Core::StreamSignal> signal = stream.next()) {
            using Kind = Core::StreamSignal::Kind;
            Fuzz::check(finals == 0, "signal after the final one");
            switch (signal->kind) {
            case Kind::Abort:
                see({Kind::Abort, {}, {}, {}});
                return;
            case Kind::Routing:
                Fuzz::check(!routed, "routing twice");
                routed = true;
                see({Kind::Routing, signal->detected, signal->target, {}});
                break;
            case Kind::Chunk:
                Fuzz::check(routed, "chunk before routing");
                if (chunks++ % stride == 0)
                    Fuzz::check(signal->text == Core::partialTranslation(stream.output()), "chunk differs from the reader");
                see({Kind::Chunk, signal->text, {}, {}});
                break;
            case Kind::Complete:
            case Kind::ImageComplete:
                Fuzz::check(routed, "result before routing");
                ++finals;
                see({signal->kind, signal->text, {}, signal->translations});
                break;
            case Kind::InsightComplete:
                ++finals;
                see({Kind::InsightComplete, {}, {}, {}});
                break;
            case Kind::Failed:
                ++finals;
                Fuzz::check(signal->failure.retryAfter >= 0 && signal->failure.retryAfter <= 86400, "retry range");
                see({Kind::Failed, signal->failure.code, {}, {}});
                break;
            case Kind::Variety:
                see({Kind::Variety, {}, {}, {}});
                break;
            }
        }
    };
    while (at < bytes.size()) {
        const qsizetype size = cuts.isEmpty() ? bytes.size() : 1 + uint8_t(cuts.at(cut++ % cuts.size())) % 24;
        // A view of the reply, not a copy: the stream copies what it keeps.
        stream.append(QByteArray::fromRawData(bytes.constData() + at, qMin(size, bytes.size() - at)));
        at += size;
        if (stream.size() <= Core::ReplyStream::sizeLimit)
            drain();
    }
    drain(); // the end handler's pass
    Fuzz::check(finals <= 1, "more than one final signal");
    Fuzz::check(stream.done() == (finals == 1), "done without a final signal");
    return signalsSeen;
}

// The harness's own byte loops carry no coverage hooks: they only shape the
// input, and tracing every byte compare of them was a fifth of a run.
#define SARVEL_FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// The JSON string of a delta, escaped as a JSON writer would; QJsonDocument
// would do the same at many times the cost per event.
SARVEL_FUZZ_NO_COVERAGE void appendJsonString(QByteArray &events, const QByteArray &piece)
{
    static const char hex[] = "0123456789abcdef";
    events += '"';
    // Bytes that are not UTF-8 are replaced as the writer would replace them;
    // plain ASCII needs no round trip.
    const bool ascii = std::all_of(piece.begin(), piece.end(), [](char c) { return uchar(c) < 0x80; });
    const QByteArray text = ascii ? piece : QString::fromUtf8(piece).toUtf8();
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            events += '\\';
            events += c;
        } else if (uchar(c) < 0x20) {
            events += "\\u00";
            events += hex[uchar(c) >> 4];
            events += hex[uchar(c) & 15];
        } else {
            events += c;
        }
    }
    events += '"';
}

// Written into one buffer: a temporary string per event was most of the
// target's allocations.
SARVEL_FUZZ_NO_COVERAGE QByteArray deltaEvents(const QByteArray &output, const QByteArray &cuts)
{
    QByteArray events;
    events.reserve(output.size() * 4 + 128);
    qsizetype at = 0;
    int cut = 0;
    while (at < output.size()) {
        const qsizetype size = 1 + uint8_t(cuts.isEmpty() ? 3 : cuts.at(cut++ % cuts.size())) % 7;
        events += "data: {\"type\":\"response.output_text.delta\",\"delta\":";
        appendJsonString(events, QByteArray::fromRawData(output.constData() + at, qMin(size, output.size() - at)));
        events += "}\r\n\r\n";
        at += size;
    }
    events += "data: {\"type\":\"response.completed\",\"response\":{\"status\":\"completed\"}}\n\n";
    return events;
}

// The plain delta reader must give what the full parse gives wherever it
// answers at all: checked on the events of a raw reply, whose bytes the fuzzer
// shapes freely (escapes, surrogates, repeated keys, white space, truncation).
void checkPlainDeltas(const QByteArray &bytes)
{
    Core::EventStream events;
    events.append(bytes);
    QByteArray text;
    while (const std::optional<QByteArrayView> data = events.nextData()) {
        if (!Core::readPlainDelta(*data, text))
            continue;
        const std::optional<QJsonObject> event = Core::jsonObject(*data);
        Fuzz::check(event && event->size() == 2
                        && event->value(QLatin1String("type")) == QLatin1String("response.output_text.delta")
                        && event->value(QLatin1String("delta")).isString()
                        && event->value(QLatin1String("delta")).toString().toUtf8() == text,
                    "plain delta read differs from the full parse");
    }
}

// Whether cutting changes how the stream is fed at all: with no cuts, or a
// first cut that takes the whole reply, the second run would repeat the first.
bool cutsMatter(const QByteArray &bytes, const QByteArray &cuts)
{
    return !cuts.isEmpty() && 1 + uint8_t(cuts.at(0)) % 24 < bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Fuzz::StreamInput> input = Fuzz::streamInput(data, size);
    if (!input)
        return 0;
    const Request request = Fuzz::requestOf(input->mode >> 2);
    const QByteArray bytes = (input->mode & 1) ? deltaEvents(input->body, input->cuts) : input->body;
    // Delta events reach the reader in the same pieces however their bytes are
    // cut, and their framing is a raw reply too: cutting them again would
    // repeat what the raw inputs already prove.
    const bool cut = !(input->mode & 1) && cutsMatter(bytes, input->cuts);
    if (!(input->mode & 1))
        checkPlainDeltas(bytes);
    const std::vector<Seen> whole = run(request, bytes, QByteArray(), cut);
    if (!cut)
        return 0;
    // An abort ends a raw reply wherever the cut put the offending bytes.
    const bool aborted = !whole.empty() && whole.back().kind == Core::StreamSignal::Kind::Abort;
    if (!aborted)
        Fuzz::check(run(request, bytes, input->cuts, true) == whole, "signals depend on how the reply is cut");
    return 0;
}
