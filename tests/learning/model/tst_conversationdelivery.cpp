/*
 * Checks how a ConversationDelivery turns the bytes of a reply into a preview, a result or an
 * error, for event streams and for plain JSON replies. The helpers build event text from one known
 * good result; deliver() pushes a body in chosen pieces, finishes, and returns the public fields
 * as an Outcome that can be compared as a whole. The largest test uses this to show that the cuts
 * between pieces do not matter. Others call push and finish themselves to look at the state in
 * between, at the exact size limits, and at what is ignored once a delivery has ended.
 */
#include "learning/model/conversationdelivery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

using Learning::ConversationDelivery;

namespace {

const QByteArray kStream = "text/event-stream";
const QByteArray kJson = "application/json";
const QString kUnit = "greetings-hello";
// Three parts, joined by a hyphen and a space. The tests put a single part into a text and expect
// a refusal, so the parts count one by one and not just the full name.
const QString kName = "Anna-Lena Berg";

// A result that is valid on turn 0, where the outcome has to be "start". The text under "say" is
// the one that the good previews repeat, so a change here must be made in those tests too.
QJsonObject result()
{
    return {{"choices", QJsonArray{"Hello!", "Good morning.", "Hi, nice to meet you."}},
            {"concept", "greetings"},
            {"feedback", ""},
            {"finished", false},
            {"outcome", "start"},
            {"recap", "The fox says hello."},
            {"say", "Hallo! Wie geht es dir?"},
            {"translation", "Hello! How are you?"}};
}

// The compact form has no line breaks. An indented one would spread over several lines, and only
// the first would carry the "data:" prefix.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The first line feed ends the data line; the second makes the blank line that closes the event.
QByteArray streamEvent(const QJsonObject &data)
{
    return "data: " + compact(data) + "\n\n";
}

QByteArray previewEvent(const QString &text)
{
    return streamEvent({{"type", "sarvel.conversation.preview"}, {"text", text}});
}

QByteArray completedEvent(const QJsonObject &r = result())
{
    return streamEvent({{"type", "sarvel.conversation.completed"}, {"result", r}});
}

// The defaulted comparison covers all five fields, so two deliveries count as equal only if
// preview and waiting time agree as well.
struct Outcome {
    bool completed;
    QString error;
    QString preview;
    int retryAfter;
    QJsonObject result;
    bool operator==(const Outcome &) const = default;
};

Outcome outcome(const ConversationDelivery &d)
{
    return {d.completed, d.error, d.preview, d.retryAfter, d.result};
}

// Feeds the body in pieces of the given sizes (the rest in one piece), then finishes.
Outcome deliver(const QByteArray &body, const QList<int> &pieces, const QByteArray &type = kStream, int turn = 0)
{
    // A new delivery for each call, so nothing carries over between cuts of the same body. Sizes
    // may be zero or run past the end, as mid() returns what is left.
    ConversationDelivery delivery(kUnit, turn, kName);
    qsizetype at = 0;
    for (int size : pieces) {
        delivery.push(body.mid(at, size), type);
        at += size;
    }
    // An empty body leads to no push at all, only to finish().
    if (at < body.size())
        delivery.push(body.mid(at), type);
    // A JSON reply is judged only here, and a stream that ended without a completed event gets its
    // error here.
    delivery.finish(type);
    return outcome(delivery);
}

Outcome whole(const QByteArray &body, const QByteArray &type = kStream)
{
    return deliver(body, {}, type);
}

} // namespace

class TestConversationDelivery : public QObject {
    Q_OBJECT
private slots:
    void streamsGiveTheSameOutcomeHoweverSplit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("error");
        const QByteArray preview = previewEvent("Hallo! Wie geht es dir?");
        QTest::addRow("completed") << completedEvent() << true << "";
        QTest::addRow("preview then completed") << preview + completedEvent() << true << "";
        QTest::addRow("CR line ends") << QByteArray(preview + completedEvent()).replace('\n', '\r') << true << "";
        QTest::addRow("CR LF line ends") << QByteArray(preview + completedEvent()).replace("\n", "\r\n") << true << "";
        // The mark's three bytes come before the first field name and must not become part of it.
        QTest::addRow("byte-order mark") << "\xEF\xBB\xBF" + completedEvent() << true << "";
        // The event's kind is read from the "type" inside the data, so the "event:" line has no
        // effect.
        QTest::addRow("comments and other fields") << ": keep-alive\nevent: message\nid: 4\n" + completedEvent() << true << "";
        // In the event-stream format the single space after the colon is optional.
        QTest::addRow("data without a space") << "data:" + compact({{"type", "sarvel.conversation.completed"}, {"result", result()}}) + "\n\n"
                                              << true << "";
        const QByteArray json = compact({{"type", "sarvel.conversation.completed"}, {"result", result()}});
        const qsizetype half = json.indexOf(",\"result\"");
        QTest::addRow("object over two data lines") << "data: " + json.left(half) + "\ndata: " + json.mid(half) + "\n\n" << true << "";
        QTest::addRow("no completed event") << preview << false << "lesson";
        // Only the blank line's line feed is missing. The data line is complete, but the event was
        // never closed and so does not count.
        QTest::addRow("event without end line") << completedEvent().chopped(1) << false << "lesson";
        // A second preview is an error even when it repeats the first word for word.
        QTest::addRow("second preview") << preview + preview + completedEvent() << false << "lesson";
        QTest::addRow("preview with the name") << previewEvent("Hallo Lena!") + completedEvent() << false << "lesson";
        QTest::addRow("preview with a link") << previewEvent("www.example.de") + completedEvent() << false << "lesson";
        // The last character is a full stop where the result has a question mark: the preview must
        // equal the text under "say" exactly.
        QTest::addRow("preview differs by one character") << previewEvent("Hallo! Wie geht es dir.") + completedEvent() << false << "lesson";
        QTest::addRow("preview with extra key")
            << streamEvent({{"type", "sarvel.conversation.preview"}, {"text", "Hallo!"}, {"x", 1}}) << false << "lesson";
        QJsonObject named = result();
        // The preview rules do not reach this field; the result's other texts are searched for the
        // name too.
        named.insert("recap", "Anna greeted the fox.");
        QTest::addRow("result with the name") << completedEvent(named) << false << "lesson";
        QJsonObject invalid = result();
        // "understood" is a proper outcome later on, and jsonRepliesAreBoundedAndChecked accepts
        // it on turn 2. On turn 0 it breaks the rule.
        invalid.insert("outcome", "understood");
        QTest::addRow("result breaks the turn rule") << completedEvent(invalid) << false << "lesson";
        QTest::addRow("completed with extra key")
            << streamEvent({{"type", "sarvel.conversation.completed"}, {"result", result()}, {"x", 1}}) << false << "lesson";
        // An unknown type is not skipped. The good event after it shows that the error stands.
        QTest::addRow("unknown event type") << streamEvent({{"type", "sarvel.conversation.other"}}) + completedEvent() << false << "lesson";
        QTest::addRow("data not an object") << QByteArray("data: [1]\n\n") + completedEvent() << false << "lesson";
        QTest::addRow("data not JSON") << QByteArray("data: {\n\n") << false << "lesson";
        QTest::addRow("service error") << streamEvent({{"type", "sarvel.error"}, {"code", "refusal"}}) << false << "refusal";
        // Known codes such as "refusal" are passed on; an unknown or missing code becomes
        // "server".
        QTest::addRow("unknown service error") << streamEvent({{"type", "sarvel.error"}, {"code", "quota"}}) << false << "server";
        QTest::addRow("service error without code") << streamEvent({{"type", "sarvel.error"}}) << false << "server";
        QTest::addRow("nothing after completed counts")
            << completedEvent() + "data: {\n\n" << true << "";
    }
    void streamsGiveTheSameOutcomeHoweverSplit()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, completed);
        QFETCH(QString, error);
        // Delivery in one piece gives the reference that every cut below has to match.
        const Outcome all = whole(body);
        QCOMPARE(all.completed, completed);
        QCOMPARE(all.error, error);
        if (completed)
            QCOMPARE(all.result, result());
        else
            QVERIFY(all.preview.isEmpty() && all.result.isEmpty());

        // Parentheses matter: this is a list of body.size() ones, so each byte is pushed alone.
        QList<int> bytes(body.size(), 1);
        QVERIFY(deliver(body, bytes) == all);
        for (int run = 0; run < 20; ++run) {
            QList<int> pieces;
            for (int at = 0; at < body.size();) {
                // The upper bound is exclusive, so pieces have 0 to 39 bytes and empty pushes are
                // tried as well. The last piece may reach past the body's end.
                pieces.append(QRandomGenerator::global()->bounded(0, 40));
                at += pieces.last();
            }
            QVERIFY(deliver(body, pieces) == all);
        }
        // Every split at a line end, including between CR and LF.
        for (qsizetype at = 0; at < body.size(); ++at) {
            // The cut falls just after the byte found. For CR LF it is therefore made once between
            // the two and once behind them.
            if (body.at(at) == '\r' || body.at(at) == '\n')
                QVERIFY(deliver(body, {int(at) + 1}) == all);
        }
    }

    // CR already ends the data line. If the LF that arrives alone were taken for another line end,
    // it would look like the blank line and complete the event too early; the check in the middle
    // would catch that. The CR LF pushed last is the true blank line.
    void aSplitLineEndIsOneLineEnd()
    {
        ConversationDelivery delivery(kUnit, 0, kName);
        const QByteArray event = QByteArray(completedEvent()).replace("\n", "\r\n");
        const qsizetype dataEnd = event.indexOf("\r\n");
        delivery.push(event.left(dataEnd + 1), kStream); // ends with CR
        delivery.push(event.mid(dataEnd + 1, 1), kStream); // LF alone
        QVERIFY(!delivery.completed && delivery.error.isEmpty());
        delivery.push(event.mid(dataEnd + 2), kStream);
        QVERIFY(delivery.completed);
    }

    // No finish() is needed for either step: the preview can be shown as soon as its event closes,
    // and it stays after the result has arrived.
    void thePreviewShowsBeforeTheResult()
    {
        ConversationDelivery delivery(kUnit, 0, kName);
        delivery.push(previewEvent("Hallo! Wie geht es dir?"), kStream);
        QCOMPARE(delivery.preview, "Hallo! Wie geht es dir?");
        QVERIFY(!delivery.completed);
        delivery.push(completedEvent(), kStream);
        QVERIFY(delivery.completed);
        QCOMPARE(delivery.preview, "Hallo! Wie geht es dir?");
    }

    // Whole numbers are brought into the range 1 to 86400, so 0 and -5 give 1 and 90000 gives
    // 86400. A fraction, a text or a missing value gives 30.
    void serviceErrorsCarryTheirWait_data()
    {
        QTest::addColumn<QJsonValue>("retryAfter");
        QTest::addColumn<int>("seconds");
        QTest::addRow("zero") << QJsonValue(0) << 1;
        QTest::addRow("ninety") << QJsonValue(90) << 90;
        QTest::addRow("over a day") << QJsonValue(90000) << 86400;
        // Far beyond what an int can hold, so the range has to be applied before any conversion;
        // converting such a double to int is undefined in C++.
        QTest::addRow("huge") << QJsonValue(1e300) << 86400;
        QTest::addRow("negative") << QJsonValue(-5) << 1;
        QTest::addRow("fraction") << QJsonValue(2.5) << 30;
        QTest::addRow("text") << QJsonValue("60") << 30;
        // Undefined stands for "leave the key out" in the test below.
        QTest::addRow("absent") << QJsonValue(QJsonValue::Undefined) << 30;
    }
    void serviceErrorsCarryTheirWait()
    {
        QFETCH(QJsonValue, retryAfter);
        QFETCH(int, seconds);
        QJsonObject error{{"type", "sarvel.error"}, {"code", "rate"}};
        if (!retryAfter.isUndefined())
            error.insert("retry_after", retryAfter);
        // The preview before the error must be cleared, and the completed event behind it must not
        // undo the error.
        const Outcome o = whole(previewEvent("Hallo!") + streamEvent(error) + completedEvent());
        QCOMPARE(o.error, "rate");
        QCOMPARE(o.retryAfter, seconds);
        QCOMPARE(o.preview, QString());
    }

    // Case, surrounding spaces and parameters do not matter. The column stream only selects the
    // body to send: plain text gets a perfectly good stream and is refused for its type alone.
    void mediaTypesDecideTheKind_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("stream");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("stream with charset") << QByteArray("text/event-stream; charset=utf-8") << true << true;
        QTest::addRow("stream in capitals") << QByteArray(" Text/Event-Stream ") << true << true;
        QTest::addRow("JSON with charset") << QByteArray("application/json;charset=UTF-8") << false << true;
        QTest::addRow("plain text") << QByteArray("text/plain") << true << false;
        QTest::addRow("none") << QByteArray() << false << false;
    }
    void mediaTypesDecideTheKind()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, stream);
        QFETCH(bool, accepted);
        // The cut after 7 bytes makes the type arrive with two pushes and with finish().
        const Outcome o = deliver(stream ? completedEvent() : compact(result()), {7}, type);
        QCOMPARE(o.completed, accepted);
        QCOMPARE(o.error, accepted ? QString() : QString("lesson"));
    }

    // The second push names another type than the first. The delivery fails at once, and finishing
    // with the first type does not repair it.
    void aReplyKeepsItsKind()
    {
        ConversationDelivery delivery(kUnit, 0, kName);
        const QByteArray body = completedEvent();
        delivery.push(body.left(10), kStream);
        delivery.push(body.mid(10), kJson);
        QCOMPARE(delivery.error, "lesson");
        delivery.finish(kStream);
        QCOMPARE(delivery.error, "lesson");
        QVERIFY(!delivery.completed);
    }

    void jsonRepliesAreBoundedAndChecked()
    {
        const QByteArray body = compact(result());
        // Spaces after a JSON value are legal, so the padded body stays valid and only its length,
        // exactly 32768 bytes, is tested.
        const QByteArray exact = body + QByteArray(32768 - body.size(), ' ');
        QVERIFY(deliver(exact, {1000, 1000}, kJson).completed);
        const Outcome over = deliver(exact + ' ', {1000, 1000}, kJson);
        QCOMPARE(over.error, "lesson");
        // One piece of 32769 bytes holds the whole body, so the limit must also apply within a
        // single push.
        QCOMPARE(deliver(exact + ' ', {32769}, kJson).error, "lesson");

        QCOMPARE(whole("[1, 2]", kJson).error, "lesson");
        QCOMPARE(whole("{\"say\":", kJson).error, "lesson");
        QCOMPARE(whole("", kJson).error, "lesson");
        QJsonObject named = result();
        // A name part inside one entry of the list is enough to refuse the result.
        named.insert("choices", QJsonArray{"Hello!", "I'm Berg.", "Hi"});
        QCOMPARE(whole(compact(named), kJson).error, "lesson");
        QJsonObject later = result();
        later.insert("outcome", "understood");
        ConversationDelivery turnTwo(kUnit, 2, kName);
        turnTwo.push(compact(later), kJson);
        // The object is already complete, but more bytes could follow, so the result appears only
        // after finish().
        QVERIFY(!turnTwo.completed);
        turnTwo.finish(kJson);
        QVERIFY(turnTwo.completed);
        QCOMPARE(turnTwo.result, later);
    }

    void streamsAreBounded()
    {
        // An unterminated line may grow to 32768 bytes, not beyond.
        const QByteArray longLine(32768, 'x');
        ConversationDelivery atLimit(kUnit, 0, kName);
        atLimit.push(longLine, kStream);
        QVERIFY(atLimit.error.isEmpty());
        // Byte 32769 fails the delivery during push, without waiting for a line end or for
        // finish().
        atLimit.push("x", kStream);
        QCOMPARE(atLimit.error, "lesson");

        // The non-empty lines of one event may total 32768 bytes.
        const qsizetype dataLine = completedEvent().size() - 2;
        const QByteArray comment = ':' + QByteArray(32768 - dataLine - 1, 'c') + '\n';
        QVERIFY(whole(comment + completedEvent()).completed);
        QCOMPARE(whole(":c" + comment + completedEvent()).error, "lesson");

        // The byte-order mark counts toward the line, however the body is cut.
        const QByteArray marked = "\xEF\xBB\xBF:" + QByteArray(32767, 'c') + "\n\n" + completedEvent();
        QCOMPARE(whole(marked).error, "lesson");
        QCOMPARE(deliver(marked, {32770}).error, "lesson");
        QVERIFY(whole(marked.mid(3)).completed);

        // The whole stream may hold 65536 bytes.
        QByteArray padding;
        // Each block ends with a blank line, so the limit for one event starts afresh and only the
        // total grows. The remaining gap of up to 1000 bytes is filled with line feeds, which are
        // empty lines.
        while (padding.size() < 65536 - completedEvent().size() - 1000)
            padding += ": keep-alive\n\n";
        const QByteArray body = padding + QByteArray(65536 - padding.size() - completedEvent().size(), '\n') + completedEvent();
        QCOMPARE(body.size(), 65536);
        QVERIFY(deliver(body, {4096, 4096}).completed);
        // One line feed more makes 65537 bytes, and the byte over the limit is the one that would
        // have closed the completed event.
        QCOMPARE(deliver('\n' + body, {4096, 4096}).error, "lesson");
    }

    // Completed and failed are both final. After completion even another media type is ignored,
    // though it fails a delivery that is still open; after an error a good event changes nothing.
    void aFinishedDeliveryIgnoresTheRest()
    {
        ConversationDelivery delivery(kUnit, 0, kName);
        delivery.push(completedEvent() + "data: {\n\n", kStream);
        QVERIFY(delivery.completed);
        delivery.push("garbage", "text/plain");
        delivery.finish("text/plain");
        QVERIFY(delivery.completed);
        QVERIFY(delivery.error.isEmpty());

        ConversationDelivery failed(kUnit, 0, kName);
        failed.push("data: [\n\n", kStream);
        failed.push(completedEvent(), kStream);
        failed.finish(kStream);
        QCOMPARE(failed.error, "lesson");
        QVERIFY(!failed.completed);
    }
};

// No application object is created; the delivery works on plain calls and needs no event loop.
QTEST_APPLESS_MAIN(TestConversationDelivery)
#include "tst_conversationdelivery.moc"
