// Fuzzes the reading of a translation reply: the event-stream framing, the
// readers of the streamed output and the checks of finished answers.
//
// The first byte picks the request kind and how the rest is used:
//  - as raw reply bytes, fed in pieces whose sizes come from the input;
//  - as the model's output, wrapped into delta events;
// and in both cases the stream must give the same signals however it is cut,
// at most one final signal, routing before any chunk, and chunks equal to what
// the reference readers give for the output so far.

#include "core/partialreader.h"
#include "core/replychecks.h"
#include "core/replystream.h"
#include "core/servicefailure.h"
#include "core/streamreaders.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "invariant broken: %s\n", what);
        abort();
    }
}

Request requestOf(uint8_t kind)
{
    Request request;
    request.id = 1;
    request.text = QStringLiteral("Hallo\nWelt");
    request.sourceLanguage = QStringLiteral("auto");
    request.targetLanguage = QStringLiteral("en-US");
    request.homeLanguage = QStringLiteral("de");
    request.otherLanguage = QStringLiteral("en-US");
    request.pinned = kind & 4;
    request.interfaceLanguage = QStringLiteral("en");
    switch (kind % 3) {
    case 1:
        request.imageBlocks = {QStringLiteral("Hallo"), QStringLiteral("Welt")};
        break;
    case 2:
        request.insight = {{QStringLiteral("kind"), (kind & 8) ? QStringLiteral("details")
                                                               : QStringLiteral("alternatives")},
                           {QStringLiteral("translation"), QStringLiteral("Hello")}};
        break;
    default:
        break;
    }
    return request;
}

// Runs a reply through a stream the way the Provider does and writes down the
// signals, checking the invariants on the way.
QStringList run(const Request &request, const QByteArray &bytes, const QByteArray &cuts)
{
    Core::ReplyStream stream(request);
    QStringList signalsSeen;
    int finals = 0;
    bool routed = false;
    qsizetype at = 0;
    int cut = 0;
    const auto drain = [&] {
        while (std::optional<Core::StreamSignal> signal = stream.next()) {
            using Kind = Core::StreamSignal::Kind;
            check(finals == 0, "signal after the final one");
            switch (signal->kind) {
            case Kind::Abort:
                signalsSeen.append(QStringLiteral("abort"));
                return;
            case Kind::Routing:
                check(!routed, "routing twice");
                routed = true;
                signalsSeen.append(QStringLiteral("routing ") + signal->detected + ' ' + signal->target);
                break;
            case Kind::Chunk:
                check(routed, "chunk before routing");
                check(signal->text == Core::partialTranslation(stream.output()), "chunk differs from the reader");
                signalsSeen.append(QStringLiteral("chunk ") + signal->text);
                break;
            case Kind::Complete:
            case Kind::ImageComplete:
                check(routed, "result before routing");
                ++finals;
                signalsSeen.append(QStringLiteral("final ") + signal->text + signal->translations.join('|'));
                break;
            case Kind::InsightComplete:
                ++finals;
                signalsSeen.append(QStringLiteral("insight"));
                break;
            case Kind::Failed:
                ++finals;
                check(signal->failure.retryAfter >= 0 && signal->failure.retryAfter <= 86400, "retry range");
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
    check(finals <= 1, "more than one final signal");
    check(stream.done() == (finals == 1), "done without a final signal");
    return signalsSeen;
}

QByteArray deltaEvents(const QByteArray &output, const QByteArray &cuts)
{
    QByteArray events;
    qsizetype at = 0;
    int cut = 0;
    while (at < output.size()) {
        const qsizetype size = 1 + uint8_t(cuts.isEmpty() ? 3 : cuts.at(cut++ % cuts.size())) % 7;
        const QJsonObject event{{QStringLiteral("type"), QStringLiteral("response.output_text.delta")},
                                {QStringLiteral("delta"), QString::fromUtf8(output.mid(at, size))}};
        events += "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\r\n\r\n";
        at += size;
    }
    events += "data: {\"type\":\"response.completed\",\"response\":{\"status\":\"completed\"}}\n\n";
    return events;
}

void readerMatchesReference(const QByteArray &output, const QByteArray &cuts)
{
    Core::PartialReader reader;
    qsizetype at = 0;
    int cut = 0;
    while (at < output.size()) {
        const qsizetype size = 1 + uint8_t(cuts.isEmpty() ? 0 : cuts.at(cut++ % cuts.size())) % 5;
        reader.append(QByteArrayView(output).sliced(at, qMin(size, output.size() - at)));
        at += size;
        const QByteArray prefix = output.left(at);
        check(reader.translation() == Core::partialTranslation(prefix), "reader translation differs");
        check(reader.direction() == Core::partialDirection(prefix), "reader direction differs");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t cutLength = data[1] % 16;
    if (size < 2u + cutLength)
        return 0;
    const QByteArray cuts(reinterpret_cast<const char *>(data) + 2, cutLength);
    const QByteArray body(reinterpret_cast<const char *>(data) + 2 + cutLength, size - 2 - cutLength);
    const Request request = requestOf(mode >> 2);

    switch (mode & 3) {
    case 0: { // raw reply bytes: the cut must not matter
        const QStringList whole = run(request, body, QByteArray());
        if (!whole.contains(QStringLiteral("abort")))
            check(run(request, body, cuts) == whole, "signals depend on how the reply is cut");
        break;
    }
    case 1: { // the body is the model's output
        const QByteArray events = deltaEvents(body, cuts);
        const QStringList whole = run(request, events, QByteArray());
        check(run(request, events, cuts) == whole, "signals depend on how the reply is cut");
        break;
    }
    case 2:
        readerMatchesReference(body, cuts);
        break;
    default: { // finished answers and error bodies
        Core::validate(body);
        Core::Direction direction;
        Core::imageResult(body, direction, request.imageBlocks.isEmpty() ? QList<QString>{QStringLiteral("a")}
                                                                         : request.imageBlocks);
        Core::insightResult(body, request.insight);
        Core::TransferEnd end;
        end.status = 400 + (cutLength * 7) % 200;
        end.body = body;
        end.retryAfter = cuts;
        const Core::Failure failure = Core::transferFailure(end);
        check(failure.retryAfter >= 1 && failure.retryAfter <= 86400, "transfer retry range");
        if (const std::optional<QJsonObject> event = Core::eventData(body)) {
            const Core::Failure fromEvent = Core::errorEventFailure(*event);
            check(fromEvent.retryAfter >= 0 && fromEvent.retryAfter <= 86400, "event retry range");
        }
        break;
    }
    }
    return 0;
}
