// Fuzzes the reading of a streamed translation reply: the event-stream framing
// and the readers of the streamed output. The body is used either as raw reply
// bytes, fed in pieces whose sizes come from the input, or as the model's output
// wrapped into delta events. Either way the stream must give the same signals
// however it is cut, at most one final signal, routing before any chunk, and
// chunks equal to what the reference readers give for the output so far.

#include "fuzz/streaminput.h"

#include "core/replystream.h"
#include "core/streamreaders.h"


namespace {

// Runs a reply through a stream the way the Provider does and writes down the
// signals, checking the invariants on the way.
QStringList run(const Request &request, const QByteArray &bytes, const QByteArray &cuts)
{
    // Comparing with the reference reader costs the whole output each time: do it
    // at a bounded number of chunks so a long reply stays linear.
    const qsizetype stride = 1 + bytes.size() / 256;
    qsizetype chunks = 0;
    Core::ReplyStream stream(request);
    QStringList signalsSeen;
    int finals = 0;
    bool routed = false;
    qsizetype at = 0;
    int cut = 0;
    const auto drain = [&] {
        while (std::optional<Core::StreamSignal> signal = stream.next()) {
            using Kind = Core::StreamSignal::Kind;
            Fuzz::check(finals == 0, "signal after the final one");
            switch (signal->kind) {
            case Kind::Abort:
                signalsSeen.append(QStringLiteral("abort"));
                return;
            case Kind::Routing:
                Fuzz::check(!routed, "routing twice");
                routed = true;
                signalsSeen.append(QStringLiteral("routing ") + signal->detected + ' ' + signal->target);
                break;
            case Kind::Chunk:
                Fuzz::check(routed, "chunk before routing");
                if (chunks++ % stride == 0)
                    Fuzz::check(signal->text == Core::partialTranslation(stream.output()), "chunk differs from the reader");
                signalsSeen.append(QStringLiteral("chunk ") + signal->text);
                break;
            case Kind::Complete:
            case Kind::ImageComplete:
                Fuzz::check(routed, "result before routing");
                ++finals;
                signalsSeen.append(QStringLiteral("final ") + signal->text + signal->translations.join('|'));
                break;
            case Kind::InsightComplete:
                ++finals;
                signalsSeen.append(QStringLiteral("insight"));
                break;
            case Kind::Failed:
                ++finals;
                Fuzz::check(signal->failure.retryAfter >= 0 && signal->failure.retryAfter <= 86400, "retry range");
                signalsSeen.append(QStringLiteral("failed ") + signal->failure.code);
                break;
            case Kind::Variety:
                signalsSeen.append(QStringLiteral("variety"));
                break;
            }
        }
    };
    while (at < bytes.size()) {
        const qsizetype size = cuts.isEmpty() ? bytes.size() : 1 + uint8_t(cuts.at(cut++ % cuts.size())) % 24;
        stream.append(bytes.mid(at, size));
        at += size;
        if (stream.size() <= Core::ReplyStream::sizeLimit)
            drain();
    }
    drain(); // the end handler's pass
    Fuzz::check(finals <= 1, "more than one final signal");
    Fuzz::check(stream.done() == (finals == 1), "done without a final signal");
    return signalsSeen;
}

// The JSON string of a delta, escaped as a JSON writer would; QJsonDocument
// would do the same at many times the cost per event.
QByteArray jsonString(const QByteArray &piece)
{
    QByteArray quoted("\"");
    for (const char c : QString::fromUtf8(piece).toUtf8()) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (uchar(c) < 0x20) {
            quoted += "\\u00";
            quoted += QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

QByteArray deltaEvents(const QByteArray &output, const QByteArray &cuts)
{
    QByteArray events;
    qsizetype at = 0;
    int cut = 0;
    while (at < output.size()) {
        const qsizetype size = 1 + uint8_t(cuts.isEmpty() ? 3 : cuts.at(cut++ % cuts.size())) % 7;
        events += "data: {\"type\":\"response.output_text.delta\",\"delta\":" + jsonString(output.mid(at, size))
            + "}\r\n\r\n";
        at += size;
    }
    events += "data: {\"type\":\"response.completed\",\"response\":{\"status\":\"completed\"}}\n\n";
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Fuzz::StreamInput> input = Fuzz::streamInput(data, size);
    if (!input)
        return 0;
    const Request request = Fuzz::requestOf(input->mode >> 2);
    const QByteArray bytes = (input->mode & 1) ? deltaEvents(input->body, input->cuts) : input->body;
    const QStringList whole = run(request, bytes, QByteArray());
    // An abort ends a raw reply wherever the cut put the offending bytes.
    if (!whole.contains(QStringLiteral("abort")) || (input->mode & 1))
        Fuzz::check(run(request, bytes, input->cuts) == whole, "signals depend on how the reply is cut");
    return 0;
}
