// Fuzzes the conversation reply parser: a body fed whole, in pieces whose sizes
// come from the input, and a byte at a time must end the same way, in exactly
// one end state, with a failure keeping no preview or result and a completed
// result that passes the result rules and never names the learner.

#include "fuzz/streaminput.h"

#include "learning/model/conversationdelivery.h"
#include "learning/model/conversationrecords.h"

namespace {

const QString kUnit = QStringLiteral("greetings-hello");
const QString kName = QStringLiteral("Anna-Lena Berg");

QByteArray contentType(uint8_t mode)
{
    switch ((mode >> 2) & 3) {
    case 0:
        return "text/event-stream";
    case 1:
        return "application/json";
    case 2:
        return "Text/Event-Stream; charset=utf-8";
    default:
        return "text/plain";
    }
}

struct Outcome
{
    bool completed;
    QString error;
    QString preview;
    int retryAfter;
    QJsonObject result;
    bool operator==(const Outcome &) const = default;
};

Outcome check(const Learning::ConversationDelivery &delivery, int turn)
{
    Fuzz::check(delivery.completed != !delivery.error.isEmpty(), "one end state");
    Fuzz::check(delivery.retryAfter == 0 || (delivery.retryAfter >= 1 && delivery.retryAfter <= 86400), "retry range");
    if (!delivery.error.isEmpty())
        Fuzz::check(delivery.preview.isEmpty() && delivery.result.isEmpty(), "failure keeps nothing");
    if (delivery.completed) {
        Fuzz::check(Learning::validConversationResponse(delivery.result, kUnit, turn), "completed result is valid");
        Fuzz::check(!Learning::containsLocalName(delivery.result.value(QStringLiteral("say")).toString(), kName),
                    "completed result names the learner");
    }
    return {delivery.completed, delivery.error, delivery.preview, delivery.retryAfter, delivery.result};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Fuzz::StreamInput> input = Fuzz::streamInput(data, size);
    if (!input)
        return 0;
    const int turn = input->mode & 3;
    const QByteArray type = contentType(input->mode);
    const QByteArray &body = input->body;

    Learning::ConversationDelivery whole(kUnit, turn, kName);
    whole.push(body, type);
    whole.finish(type);
    const Outcome expected = check(whole, turn);

    // Pieces of the sizes in the cut table, used round and round; a zero is an empty chunk.
    Learning::ConversationDelivery pieces(kUnit, turn, kName);
    qsizetype at = 0;
    for (int cut = 0; at < body.size(); ++cut) {
        const qsizetype length = input->cuts.isEmpty() ? 1 : uint8_t(input->cuts.at(cut % input->cuts.size()));
        pieces.push(body.mid(at, length), type);
        at += length;
        if (cut > 4 * body.size() + 16)
            break; // a table of zeros only
    }
    if (at < body.size())
        pieces.push(body.mid(at), type);
    pieces.finish(type);
    Fuzz::check(check(pieces, turn) == expected, "pieces differ from whole");

    Learning::ConversationDelivery bytes(kUnit, turn, kName);
    for (qsizetype i = 0; i < body.size(); ++i)
        bytes.push(QByteArray::fromRawData(body.constData() + i, 1), type);
    bytes.finish(type);
    Fuzz::check(check(bytes, turn) == expected, "bytes differ from whole");

    // A reply that changes its kind half way: only the end-state rules hold.
    if (input->mode & 0x10) {
        Learning::ConversationDelivery mixed(kUnit, turn, kName);
        mixed.push(body.left(body.size() / 2), "text/event-stream");
        mixed.push(body.mid(body.size() / 2), "application/json");
        mixed.finish("application/json");
        check(mixed, turn);
    }
    return 0;
}
