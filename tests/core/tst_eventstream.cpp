/*
 * Follows a streamed reply from raw bytes to the translation shown while it still grows.
 * EventStream cuts the bytes into JSON events, ReplyStream gathers the text deltas of those events
 * into one output, and the output is itself JSON holding two languages and a translation.
 * partialDirection() and partialTranslation() read an unfinished output from its start,
 * PartialReader does the same piece by piece, and validate() judges the finished one. Many rows
 * stop in the middle of a token, because a network read may end at any byte.
 */
#include "core/eventstream.h"
#include "core/partialreader.h"
#include "core/replystream.h"
#include "core/streamreaders.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Takes out every event that is complete so far. Writing each back as compact JSON lets the rows
// ignore how the source was spaced.
QByteArrayList drain(Core::EventStream &stream)
{
    QByteArrayList events;
    while (std::optional<QJsonObject> event = stream.next())
        events.append(QJsonDocument(*event).toJson(QJsonDocument::Compact));
    return events;
}

// Drains after each piece, as a live connection would, so an event must not depend on bytes that
// come later. The piece size has to be positive unless the input is empty, or the loop would not
// advance.
QByteArrayList parsedInPieces(const QByteArray &bytes, qsizetype pieceSize)
{
    Core::EventStream stream;
    QByteArrayList events;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        stream.append(bytes.mid(at, pieceSize));
        events += drain(stream);
    }
    return events;
}

using Direction = std::optional<std::pair<QString, QString>>;

} // namespace

class EventStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
    void everySplitGivesTheSameEvents();
    void carriageReturnSplitFromItsLineFeed();
    void pendingCountsOnlyUnfinishedBytes();
    void plainDeltaReadsAsTheFullParse_data();
    void plainDeltaReadsAsTheFullParse();

    void validateChecksTheFinishedOutput_data();
    void validateChecksTheFinishedOutput();
    void partialDirection_data();
    void partialDirection();
    void partialTranslation_data();
    void partialTranslation();
    void readerMatchesTheReadersAtEveryPrefix_data();
    void readerMatchesTheReadersAtEveryPrefix();
    void readerDoesNotCopyTheTranslationItHandsOn();
};

void EventStreamTest::framing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("events");
    QTest::addRow("one event") << QByteArray("data: {\"a\":1}\n\n") << QByteArrayList{"{\"a\":1}"};
    QTest::addRow("crlf separated") << QByteArray("data: {\"a\":1}\r\n\r\ndata: {\"b\":2}\r\n\r\n")
                                    << QByteArrayList{"{\"a\":1}", "{\"b\":2}"};
    // Two data lines of one event are joined by a line feed, which gives an opening and a closing
    // brace on separate lines: a valid empty object.
    QTest::addRow("braces on two lines") << QByteArray("data: {\ndata: }\n\n") << QByteArrayList{"{}"};
    // The end marker is not JSON, so it yields no event and no error.
    QTest::addRow("done after a space") << QByteArray("data: [DONE]\n\n") << QByteArrayList();
    QTest::addRow("only an event name") << QByteArray("event: delta\n\n") << QByteArrayList();
    // The last line also shows that the blank after the colon may be missing.
    QTest::addRow("fields and comments ignored")
        << QByteArray(": hi\nevent: x\nid: 3\nretry: 5\ndata:{\"a\":1}\n\n") << QByteArrayList{"{\"a\":1}"};
    QTest::addRow("DATA is not data") << QByteArray("DATA: {\"a\":1}\n\n") << QByteArrayList();
    // An array, a number and a cut object are each skipped without stopping the stream.
    QTest::addRow("not an object") << QByteArray("data: [1]\n\ndata: 5\n\ndata: {\n\n") << QByteArrayList();
    // Only the event with the bad byte is lost; the one behind it still arrives.
    QTest::addRow("invalid UTF-8") << QByteArray("data: {\"a\":\"\xff\"}\n\ndata: {}\n\n")
                                   << QByteArrayList{"{}"};
    // One line feed ends the line, but an event is complete only after an empty line.
    QTest::addRow("unfinished event waits") << QByteArray("data: {\"a\":1}\n") << QByteArrayList();
    // A carriage return without a line feed ends nothing. All the bytes form one event whose data
    // is no valid JSON, so it is dropped.
    QTest::addRow("lone carriage returns stay")
        << QByteArray("data: {\"a\":1}\r\rdata: {}\n\n") << QByteArrayList();
    // The surplus line feed makes an empty line without data and must not produce an event or
    // swallow the next.
    QTest::addRow("three line feeds") << QByteArray("data: {}\n\n\ndata: {\"a\":1}\n\n")
                                      << QByteArrayList{"{}", "{\"a\":1}"};
}

void EventStreamTest::framing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, events);
    QCOMPARE(parsedInPieces(bytes, bytes.size()), events);
}

void EventStreamTest::everySplitGivesTheSameEvents()
{
    // Mixes what a cut can damage: a two-byte character, CRLF pairs, a comment, data spread over
    // two lines, the end marker, and an empty line whose line end differs from the one before it.
    const QByteArray bytes = "data: {\"type\":\"x\",\"delta\":\"\xc3\xa4\\n\"}\r\n\r\n: c\r\n\r\n"
                             "data: {\r\ndata: \"b\":2}\r\n\r\ndata: [DONE]\n\ndata: {}\r\n\n";
    const QByteArrayList whole = parsedInPieces(bytes, bytes.size());
    // The comment and the end marker give no event, so three of the five blocks count. Checking
    // this first keeps the comparisons below from agreeing on an empty list.
    QCOMPARE(whole.size(), 3);
    for (qsizetype size = 1; size < 8; ++size)
        QCOMPARE(parsedInPieces(bytes, size), whole);
    // Two parts at every possible position, so each byte boundary is met once with large pieces on
    // both sides.
    for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
        Core::EventStream stream;
        stream.append(bytes.left(cut));
        QByteArrayList events = drain(stream);
        stream.append(bytes.mid(cut));
        events += drain(stream);
        QCOMPARE(events, whole);
    }
}

void EventStreamTest::carriageReturnSplitFromItsLineFeed()
{
    Core::EventStream stream;
    // The trailing carriage return may be half of a line end, so it has to wait for the next
    // append.
    stream.append("data: {}\r");
    QCOMPARE(drain(stream), QByteArrayList());
    stream.append("\n\r");
    QCOMPARE(drain(stream), QByteArrayList());
    stream.append("\n");
    QCOMPARE(drain(stream), QByteArrayList{"{}"});
}

void EventStreamTest::pendingCountsOnlyUnfinishedBytes()
{
    Core::EventStream stream;
    stream.append("data: {}\n\ndata: {\"a\"");
    // The finished event counts until it is taken out: 10 bytes for it with its empty line, and 10
    // for the begun one.
    QCOMPARE(stream.pending(), 20);
    QCOMPARE(drain(stream).size(), 1);
    QCOMPARE(stream.pending(), 10);
    stream.append(":1}\r");
    // The 10 bytes left plus four new ones; the undecided carriage return is counted too.
    QCOMPARE(stream.pending(), 14);
    stream.clear();
    QCOMPARE(stream.pending(), 0);
}

void EventStreamTest::plainDeltaReadsAsTheFullParse_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("plain"); // read without the full parse
    // Builds the one shape the quick reader is meant for: the type first, then the delta, and
    // nothing else.
    const auto event = [](const QByteArray &delta) -> QByteArray {
        return "{\"type\":\"response.output_text.delta\",\"delta\":" + delta + "}";
    };
    QTest::addRow("ascii") << event("\"Hallo\"") << true;
    QTest::addRow("empty") << event("\"\"") << true;
    QTest::addRow("json white space") << QByteArray(" {\t\"type\" :\r\n\"response.output_text.delta\" , \"delta\": \"a\" } ") << true;
    QTest::addRow("simple escapes") << event(R"("\"\\\/\b\f\n\r\t")") << true;
    // Hex digits may have either case, and an escaped zero is a character like any other, not the
    // end of the text.
    QTest::addRow("unicode escapes") << event(R"("\u0000\u00e9\u20AC")") << true;
    // The two halves make one character: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
    QTest::addRow("surrogate pair") << event(R"("\ud83d\uDE00")") << true;
    // Covers sequences of two, three and four bytes, and U+FFFF as the last code point that fits
    // in three.
    QTest::addRow("utf-8") << event("\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbf\"") << true;
    // From here on the quick reader has to decline. That does not mean the event is bad, only that
    // the full parse decides.
    QTest::addRow("lone high surrogate") << event(R"("\ud83dx")") << false;
    QTest::addRow("high surrogate then letter") << event(R"("\ud83d\u0041")") << false;
    QTest::addRow("lone low surrogate") << event(R"("\ude00")") << false;
    QTest::addRow("short unicode escape") << event(R"("\u12")") << false;
    QTest::addRow("unknown escape") << event(R"("\x41")") << false;
    // These bytes would spell U+0000 in two bytes where one is enough, which UTF-8 forbids.
    QTest::addRow("overlong utf-8") << event("\"\xc0\x80\"") << false;
    // Would decode to U+D800, a surrogate, which must not appear in UTF-8.
    QTest::addRow("encoded surrogate") << event("\"\xed\xa0\x80\"") << false;
    // Would decode to U+110000, one past the last code point.
    QTest::addRow("beyond unicode") << event("\"\xf4\x90\x80\x80\"") << false;
    QTest::addRow("cut utf-8") << event("\"\xe2\x82\"") << false;
    QTest::addRow("raw control character") << event("\"a\tb\"") << false;
    // JSON allows only blank, tab, line feed and carriage return between tokens.
    QTest::addRow("vertical tab between tokens") << QByteArray("{\"type\":\v\"response.output_text.delta\",\"delta\":\"a\"}") << false;
    // Stopping at the first delta would give a, so the object must be read to its end before the
    // text is trusted.
    QTest::addRow("delta given twice") << QByteArray("{\"type\":\"response.output_text.delta\",\"delta\":\"a\",\"delta\":\"b\"}") << false;
    // A valid delta event in an order the quick reader does not handle; its text still has to come
    // out through the full parse.
    QTest::addRow("delta first") << QByteArray("{\"delta\":\"a\",\"type\":\"response.output_text.delta\"}") << false;
    // The escape stands for a dot, so the full parse sees the delta type while a comparison of raw
    // bytes does not.
    QTest::addRow("escaped type") << QByteArray("{\"type\":\"response\\u002eoutput_text.delta\",\"delta\":\"a\"}") << false;
    QTest::addRow("delta not a string") << event("7") << false;
    QTest::addRow("cut in the string") << QByteArray("{\"type\":\"response.output_text.delta\",\"delta\":\"ab") << false;
    QTest::addRow("cut before the brace") << QByteArray("{\"type\":\"response.output_text.delta\",\"delta\":\"ab\"") << false;
    QTest::addRow("garbage after") << event("\"a\"") + "x" << false;
}

// Whatever the plain reader reads must be what the full parse reads, and what it
// leaves must still reach the reply's output through the full parse.
void EventStreamTest::plainDeltaReadsAsTheFullParse()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, plain);
    const std::optional<QJsonObject> parsed = Core::jsonObject(data);
    const bool isDelta = parsed && parsed->value(QLatin1String("type")) == QLatin1String("response.output_text.delta");
    // Anything that is not a delta event must add nothing to the output. A delta that is a number
    // also ends up empty, since toString() gives no text for it.
    const QByteArray expected = isDelta ? parsed->value(QLatin1String("delta")).toString().toUtf8() : QByteArray();
    QByteArray text;
    QCOMPARE(Core::readPlainDelta(data, text), plain);
    if (plain)
        QCOMPARE(text, expected);
    if (data.contains('\r'))
        return; // the stream's framing turns it into a line feed
    Core::ReplyStream stream;
    QByteArray framed = QByteArray("data: ") + data + "\n\n";
    // Puts "data: " in front of each line, so data with a line feed would still be framed as one
    // event. The first replace also prefixes the two closing line feeds; the second turns that
    // tail back into the empty line that ends the event. For data {} the steps give "data:
    // {}\ndata: \ndata: " and then "data: {}\n\n".
    stream.append(framed.replace("\n", "\ndata: ").replace("data: \ndata: ", "\n"));
    // The events themselves are not needed; calling next() is what moves their text into output().
    while (stream.next()) {
    }
    QCOMPARE(stream.output(), expected);
}

void EventStreamTest::validateChecksTheFinishedOutput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    const auto output = [](const QByteArray &translation, const QByteArray &detected,
                           const QByteArray &target) -> QByteArray {
        return "{\"detected_language\":" + detected + ",\"target_language\":" + target
            + ",\"translation\":" + translation + "}";
    };
    QTest::addRow("plain") << output("\"Hi\"", "\"de\"", "\"en-US\"") << true;
    QTest::addRow("und") << output("\"Hi\"", "\"und\"", "\"de\"") << true;
    QTest::addRow("en-GB detected") << output("\"Hi\"", "\"en-GB\"", "\"de\"") << true;
    // The three known members alone are allowed, so an extra one makes the output invalid even
    // when the rest is right.
    QTest::addRow("fourth member")
        << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en\",\"translation\":\"Hi\",\"x\":1}")
        << false;
    QTest::addRow("empty translation") << output("\"\"", "\"de\"", "\"en-US\"") << false;
    // The limit is inclusive: 100000 passes and one more fails.
    QTest::addRow("100000 units") << output('"' + QByteArray(100000, 'a') + '"', "\"de\"", "\"en\"") << true;
    QTest::addRow("100001 units") << output('"' + QByteArray(100001, 'a') + '"', "\"de\"", "\"en\"") << false;
    QTest::addRow("upper-case detected") << output("\"Hi\"", "\"DE\"", "\"en-US\"") << false;
    QTest::addRow("underscore detected") << output("\"Hi\"", "\"en_GB\"", "\"de\"") << false;
    // The tag has the right shape but names no known language, so the shape alone is not enough
    // here.
    QTest::addRow("unknown detected") << output("\"Hi\"", "\"xx\"", "\"de\"") << false;
    QTest::addRow("numeric target") << output("\"Hi\"", "\"de\"", "5") << false;
    // Latin may be detected but not be a target, the same rule that reverseTarget() follows.
    QTest::addRow("Latin target") << output("\"Hi\"", "\"de\"", "\"la\"") << false;
    QTest::addRow("trailing garbage") << output("\"Hi\"", "\"de\"", "\"en\"") + "x" << false;
    // The escape becomes a real line feed behind the tag, which a loosely anchored pattern would
    // let through.
    QTest::addRow("detected with line feed") << output("\"Hi\"", "\"de\\n\"", "\"en\"") << false;
}

void EventStreamTest::validateChecksTheFinishedOutput()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QCOMPARE(Core::validate(json).has_value(), valid);
}

void EventStreamTest::partialDirection_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<Direction>("direction");
    const Direction deEn = std::make_pair(QStringLiteral("de"), QStringLiteral("en-US"));
    // Both languages are there, but the direction is held back until the name of the third member
    // has arrived.
    QTest::addRow("languages only") << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en-US\",")
                                    << Direction();
    // The closing quote of the name is enough; neither the colon nor a value is needed.
    QTest::addRow("name arrived") << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\"")
                                  << deEn;
    QTest::addRow("white space")
        << QByteArray(" {\n \"detected_language\" : \"de\",\n \"target_language\": \"en-US\" ,\n \"translation\": \"H")
        << deEn;
    // The plural name, which comes with a list instead of a single text, opens the direction as
    // well.
    QTest::addRow("plural") << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translations\":[")
                            << deEn;
    // The translation must follow the two languages directly; another member in between gives no
    // direction.
    QTest::addRow("third member")
        << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"x\":1,\"translation\":\"")
        << Direction();
    // The languages count only at the top level, not inside another object.
    QTest::addRow("nested")
        << QByteArray("{\"a\":{\"detected_language\":\"de\",\"target_language\":\"en-US\"},\"translation\":\"")
        << Direction();
    // Only the form of the detected tag is checked at this stage. validate() refuses the same xx
    // once the output is complete.
    QTest::addRow("unknown detected passes the shape")
        << QByteArray("{\"detected_language\":\"xx\",\"target_language\":\"de\",\"translation\":\"")
        << std::make_optional(std::make_pair(QStringLiteral("xx"), QStringLiteral("de")));
    QTest::addRow("Latin target") << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"la\",\"translation\":\"")
                                  << Direction();
    QTest::addRow("no comma") << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en-US\"\"translation\":\"")
                              << Direction();
}

void EventStreamTest::partialDirection()
{
    QFETCH(QByteArray, output);
    QFETCH(Direction, direction);
    QCOMPARE(Core::partialDirection(output), direction);
}

void EventStreamTest::partialTranslation_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("translation");
    const QByteArray head = "{\"detected_language\":\"de\",\"target_language\":\"en-US\",";
    QTest::addRow("inside the name") << head + "\"transl" << QString();
    // Before the opening quote there is no text, so the result is empty.
    QTest::addRow("after the colon") << head + "\"translation\":" << QString();
    QTest::addRow("begun") << head + "\"translation\":\"Hal" << QStringLiteral("Hal");
    QTest::addRow("finished") << head + "\"translation\":\"Hallo\"}" << QStringLiteral("Hallo");
    // The backslash may start any escape, so it is kept back until the next byte tells which one.
    QTest::addRow("trailing backslash") << head + "\"translation\":\"Hal\\" << QStringLiteral("Hal");
    QTest::addRow("unfinished \\u") << head + "\"translation\":\"Hal\\u00" << QStringLiteral("Hal");
    QTest::addRow("escapes") << head + "\"translation\":\"a\\n\\\"b\\u00e4" << QStringLiteral("a\n\"b\u00e4");
    // The second half may still follow; showing the first alone would put half a character on
    // screen.
    QTest::addRow("lone escaped high surrogate") << head + "\"translation\":\"ok\\ud83d"
                                                 << QStringLiteral("ok");
    QTest::addRow("escaped pair") << head + "\"translation\":\"ok\\ud83d\\ude00"
                                  << QStringLiteral("ok\U0001F600");
    // The first two bytes of the euro sign are left off. The next row adds the third and the
    // character appears.
    QTest::addRow("two bytes of three") << head + "\"translation\":\"ok\xe2\x82" << QStringLiteral("ok");
    QTest::addRow("three bytes of three") << head + "\"translation\":\"ok\xe2\x82\xac"
                                          << QStringLiteral("ok\u20ac");
    // The escape in the name stands for a, so names have to be decoded before they are compared.
    QTest::addRow("escaped name") << QByteArray("{\"tr\\u0061nslation\":\"Hi") << QStringLiteral("Hi");
    // Only members with string values are passed over on the way, so a number in front hides even
    // a finished translation.
    QTest::addRow("number before") << QByteArray("{\"n\":1,\"translation\":\"Hi\"}") << QString();
    // The escaped quote must not end the earlier string, or the search would go on from the wrong
    // place.
    QTest::addRow("string with quote before") << QByteArray("{\"a\":\"x\\\"y\",\"translation\":\"Hi")
                                              << QStringLiteral("Hi");
    // The text stops for good at the broken escape; the valid one behind it is not picked up.
    QTest::addRow("bad \\u then escapes") << head + "\"translation\":\"ab\\uZZZZ\\u0041" << QStringLiteral("ab");
    // Bytes that can never become UTF-8 empty the whole text, unlike a character merely cut at the
    // end.
    QTest::addRow("invalid UTF-8") << head + "\"translation\":\"ab\xff\xff\xff\xff" << QString();
    QTest::addRow("no brace") << QByteArray("\"translation\":\"Hi") << QString();
    QTest::addRow("first translation wins") << QByteArray("{\"translation\":\"a\",\"translation\":\"b\"}")
                                            << QStringLiteral("a");
}

void EventStreamTest::partialTranslation()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, translation);
    QCOMPARE(Core::partialTranslation(output), translation);
}

void EventStreamTest::readerMatchesTheReadersAtEveryPrefix_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addRow("text") << QByteArray(
        "{\"detected_language\":\"de\", \"target_language\":\"en-US\",\"translation\":\"Gr\xc3\xbc\\u00dfe \\ud83d\\ude00 \\\"x\\\"\\n\xf0\x9f\x98\x80!\"}");
    // Here translation appears as a value and translations as a name; neither may be taken for the
    // member sought.
    QTest::addRow("image") << QByteArray(
        "{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translations\":[{\"id\":0,\"text\":\"translation\"}]}");
    QTest::addRow("broken escapes") << QByteArray("{\"translation\":\"a\\uD800\\uZZZZ\\u0041\\u0042x\\u0043\"}");
    // The two backslashes form one escape, so u1234 behind them is plain text. Reading that starts
    // one byte off would see an escape there.
    QTest::addRow("misaligned escape") << QByteArray("{\"translation\":\"a\\q\\\\u1234\\u0041\"}");
    // The first name and value hold escaped quotes, and the translation ends in an escaped
    // backslash right before the quote that closes it.
    QTest::addRow("escaped names") << QByteArray("{\"x\\\"\":\"\\\"\",\"tr\\u0061nslation\":\"ok\\\\\"}");
    QTest::addRow("bad name") << QByteArray("{\"\\q\":\"a\",\"translation\":\"b\"}");
    QTest::addRow("odd bytes") << QByteArray("{\"translation\":\"\x80\"\xc0\x80\xf8\xff\"}");
    // Commas and colons in odd places: the incremental reader has to tolerate or refuse them
    // exactly as the readers that start over do.
    QTest::addRow("separators") << QByteArray("{ ,\"a\"\t:,\"b\",\r\n\"translation\" , : \"c\"");
}

void EventStreamTest::readerMatchesTheReadersAtEveryPrefix()
{
    QFETCH(QByteArray, output);
    // Steps of one to three bytes cut escapes and multi-byte characters at different offsets.
    for (qsizetype step = 1; step <= 3; ++step) {
        Core::PartialReader reader;
        for (qsizetype at = 0; at < output.size(); at += step) {
            // sliced() requires a range inside the view, so the last piece is shortened here;
            // left() below clips by itself.
            reader.append(QByteArrayView(output).sliced(at, qMin(step, output.size() - at)));
            const QByteArray prefix = output.left(at + step);
            QCOMPARE(reader.output(), prefix);
            // The function reads the prefix anew from its start and so serves as the reference for
            // the state the reader carries along.
            QCOMPARE(reader.translation(), Core::partialTranslation(prefix));
            QCOMPARE(reader.direction(), Core::partialDirection(prefix));
        }
    }
}

void EventStreamTest::readerDoesNotCopyTheTranslationItHandsOn()
{
    Core::PartialReader reader;
    reader.append("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\"Hal");
    const QString first = reader.translation();
    QCOMPARE(first, QStringLiteral("Hal"));
    // With nothing appended in between, both calls must share one buffer. A copy per call would
    // cost more the longer the translation grows.
    QVERIFY(first.isSharedWith(reader.translation()));
}

QTEST_GUILESS_MAIN(EventStreamTest)
#include "tst_eventstream.moc"
