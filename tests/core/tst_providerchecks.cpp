/*
 * Checks how raw provider replies turn into usable results: streamed events, whole image and
 * insight outputs, single JSON values and ended transfers. The stream tests build server-sent
 * events with sseEvent and delta, run them through a fresh Core::ReplyStream in signalsOf and
 * compare the resulting lines. The other tests call a Core function directly, mostly with rows
 * that a _data slot fills and its partner fetches by column name. The tests share nothing but
 * constant helpers, so their order does not matter.
 */
#include "core/direction.h"
#include "core/replychecks.h"
#include "core/replystream.h"
#include "core/servicefailure.h"
#include "support/requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

Request textRequest()
{
    return TestSupport::textRequest(1, QStringLiteral("Hallo"));
}

// Frames one object as a server-sent event. The compact form keeps the JSON on a single line,
// since a raw line break would end the data field, and the blank line after it ends the event.
QByteArray sseEvent(const QJsonObject &object)
{
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

// Wraps a piece of output text in a delta event. The output is itself JSON, so its quotes get
// escaped a second time here, and a piece may stop anywhere, even inside an escape sequence.
QByteArray delta(const QString &text)
{
    return sseEvent({{"type", "response.output_text.delta"}, {"delta", text}});
}

const QByteArray completed = sseEvent({{"type", "response.completed"}, {"response", QJsonObject{{"status", "completed"}}}});

// The signals a stream gives for the bytes, one line each.
QStringList signalsOf(const Request &request, const QByteArray &bytes)
{
    // A new stream per call carries no text or final state over, so a test can pass a growing byte
    // array again from its start.
    Core::ReplyStream stream(request);
    stream.append(bytes);
    QStringList lines;
    // One append can yield several signals, so next() is called until it returns an empty
    // optional.
    while (std::optional<Core::StreamSignal> signal = stream.next()) {
        using Kind = Core::StreamSignal::Kind;
        switch (signal->kind) {
        case Kind::Routing: lines << "routing " + signal->detected + ' ' + signal->target; break;
        // Chunk text is the whole translation so far and not the newly arrived piece, so "Hal"
        // followed by "lo" gives "chunk Hal" and then "chunk Hallo".
        case Kind::Chunk: lines << "chunk " + signal->text; break;
        case Kind::Complete: lines << "complete " + signal->text + ' ' + signal->detected; break;
        case Kind::ImageComplete: lines << "image " + signal->translations.join('|'); break;
        case Kind::InsightComplete: lines << QStringLiteral("insight"); break;
        case Kind::Failed: lines << "failed " + signal->failure.code; break;
        case Kind::Variety: lines << QStringLiteral("variety"); break;
        case Kind::Abort: lines << QStringLiteral("abort"); break;
        }
    }
    return lines;
}

// The default languages fit the default Core::Direction that imageCheck uses, so a row names
// languages only when it wants a mismatch.
QByteArray imageOutput(const QJsonArray &items, const char *detected = "de", const char *target = "en-US")
{
    return QJsonDocument(QJsonObject{{"detected_language", detected},
                                     {"target_language", target},
                                     {"translations", items}})
        .toJson(QJsonDocument::Compact);
}

// The id is a QJsonValue so that rows can pass fractions, negative numbers and strings as well as
// valid indexes.
QJsonObject item(const QJsonValue &id, const QString &text)
{
    return {{"id", id}, {"text", text}};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test itself: it runs
// before its partner, which is then called once per row.
class ProviderChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void deltasGiveRoutingOnceThenWholeTranslations();
    void outputRoutedElsewhereGivesNothing();
    void insightRequestsIgnoreStreamingAndSource();
    void eventsAfterTheFinalOneAreIgnored();
    void oversizedOutputAsksForAbort();
    void wrongJsonTypesAreSkipped();

    void imageCheck_data();
    void imageCheck();
    void insightCheck_data();
    void insightCheck();
    void varietyNames_data();
    void varietyNames();

    void detectedLanguageValue_data();
    void detectedLanguageValue();
    void timeoutsWinOverStatus();
};

void ProviderChecksTest::deltasGiveRoutingOnceThenWholeTranslations()
{
    const QByteArray bytes = delta("{\"detected_language\":\"de\",\"target_language\":\"en-US\",")
        + delta("\"translation\":\"Hal") + delta("lo") + delta("\\u00") + delta("e4\"}") + completed;
    QCOMPARE(signalsOf(textRequest(), bytes),
             QStringList({"routing de en-US", "chunk Hal", "chunk Hallo", "chunk Hallo",
                          QString::fromUtf8("chunk Halloä"), QString::fromUtf8("complete Halloä de")}));
}

void ProviderChecksTest::outputRoutedElsewhereGivesNothing()
{
    const QByteArray bytes =
        delta("{\"detected_language\":\"de\",\"target_language\":\"fr\",\"translation\":\"Salut\"}") + completed;
    // The reply names fr as its target, which does not fit this request, so even the completed
    // event yields no signal.
    QCOMPARE(signalsOf(textRequest(), bytes), QStringList());

    // With the request pinned to fr the very same bytes are accepted. One delta holds the full
    // output here, so routing is followed by a single chunk.
    Request pinned = textRequest();
    pinned.pinned = true;
    pinned.targetLanguage = QStringLiteral("fr");
    QCOMPARE(signalsOf(pinned, bytes), QStringList({"routing de fr", "chunk Salut", "complete Salut de"}));
}

void ProviderChecksTest::insightRequestsIgnoreStreamingAndSource()
{
    Request request = textRequest();
    // A filled insight object switches the stream to insight handling: neither the source event
    // nor the language members below produce a variety, routing or chunk line.
    request.insight = {{"kind", "explain"}, {"translation", "Hello"}};
    const QByteArray bytes =
        sseEvent({{"type", "sarvel.source"}, {"detected_language", "de"}, {"locale", "en"},
               {"variety", QJsonObject{{"name", "German"}, {"english_name", "German"}}}})
        + delta("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\"x")
        + completed;
    // Insight output is judged once the response completes. The text breaks off inside the
    // translation string, so it does not parse and the one signal is the malformed failure.
    QCOMPARE(signalsOf(request, bytes), QStringList({"failed malformed"}));

    const QByteArray good = delta("{\"explanation\":\"A greeting\",\"alternatives\":[]}") + completed;
    QCOMPARE(signalsOf(request, good), QStringList({"insight"}));
}

void ProviderChecksTest::eventsAfterTheFinalOneAreIgnored()
{
    // The refusal is the final signal here. Neither the completed event nor the later auth error
    // may add to it or replace it.
    const QByteArray bytes = sseEvent({{"type", "response.refusal.delta"}}) + completed
        + sseEvent({{"type", "sarvel.error"}, {"code", "auth"}});
    QCOMPARE(signalsOf(textRequest(), bytes), QStringList({"failed refusal"}));
}

void ProviderChecksTest::oversizedOutputAsksForAbort()
{
    QByteArray bytes = delta("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\"");
    // Length of the opening text in the delta above, up to and including the quote that starts the
    // translation. It must be recounted if that text changes, because the boundary below depends
    // on it.
    const qsizetype head = 67;
    // 67 characters of opening plus outputLimit - 67 letters make exactly outputLimit, which is
    // still accepted. The limit applies to the joined output text, not to the larger event bytes
    // around it.
    bytes += delta(QString(Core::ReplyStream::outputLimit - head, 'a'));
    QCOMPARE(signalsOf(textRequest(), bytes).last(), QStringLiteral("chunk ") + QString(Core::ReplyStream::outputLimit - head, 'a'));
    // One more character passes the limit, and the last signal is now an abort instead of a chunk.
    bytes += delta("b");
    QCOMPARE(signalsOf(textRequest(), bytes).last(), QStringLiteral("abort"));
}

void ProviderChecksTest::wrongJsonTypesAreSkipped()
{
    const QByteArray head = delta("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\"Hi");
    // The two events placed before the head have a numeric type and a numeric delta. They leave no
    // text behind, or the head that follows would no longer parse from its opening brace.
    const QByteArray bytes = sseEvent({{"type", 5}, {"delta", "x"}})
        + sseEvent({{"type", "response.output_text.delta"}, {"delta", 7}}) + head
        + sseEvent({{"type", "response.output_text.delta"}, {"delta", QJsonArray{"\"}"}}})
        + sseEvent({{"type", "response.completed"}, {"response", QJsonArray{"completed"}}})
        + sseEvent({{"type", "response.completed"}, {"response", QJsonObject{{"status", 1}}}})
        + sseEvent({{"type", "sarvel.source"}, {"detected_language", 3}, {"locale", "en"}})
        + sseEvent({{"type", "sarvel.error"}, {"code", QJsonObject()}, {"retry_after", QJsonArray()}});
    // The five malformed events after the head add just one repeated chunk and the failure. The
    // array delta holds a closing quote and brace, yet the translation stays "Hi", and neither odd
    // completed event finishes it.
    QCOMPARE(signalsOf(textRequest(), bytes),
             QStringList({"routing de en-US", "chunk Hi", "chunk Hi", "failed server"}));
}

void ProviderChecksTest::imageCheck_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("blocks");
    // An empty list in this column means that the output must be rejected, so a row cannot expect
    // an accepted result without translations.
    QTest::addColumn<QStringList>("translations");
    const QStringList two = {"Hallo", "Welt"};
    // The id is the index of the source block, and results are ordered by it: id 1 arrives first,
    // yet "Hello" with id 0 leads the list.
    QTest::addRow("ids in any order") << imageOutput({item(1, "world"), item(0, "Hello")}) << two
                                      << QStringList{"Hello", "world"};
    QTest::addRow("id twice") << imageOutput({item(0, "a"), item(0, "b")}) << two << QStringList();
    QTest::addRow("id out of range") << imageOutput({item(0, "a"), item(2, "b")}) << two << QStringList();
    // Cutting 0.5 down to an integer would give 0; the id has to be refused and not rounded.
    QTest::addRow("fractional id") << imageOutput({item(0, "a"), item(0.5, "b")}) << two << QStringList();
    QTest::addRow("negative id") << imageOutput({item(0, "a"), item(-1, "b")}) << two << QStringList();
    QTest::addRow("id as string") << imageOutput({item(0, "a"), item("1", "b")}) << two << QStringList();
    QTest::addRow("too few items") << imageOutput({item(0, "a")}) << two << QStringList();
    QTest::addRow("extra member")
        << imageOutput({item(0, "a"), QJsonObject{{"id", 1}, {"text", "b"}, {"x", 1}}}) << two << QStringList();
    // A blank translation is accepted only where the source block is blank too. The next row sends
    // the same items for "Welt" and is rejected.
    QTest::addRow("blank block may stay blank") << imageOutput({item(0, "a"), item(1, " ")})
                                                << QStringList{"Hallo", "  "} << QStringList{"a", " "};
    QTest::addRow("text block may not") << imageOutput({item(0, "a"), item(1, " ")}) << two << QStringList();
    QTest::addRow("long text") << imageOutput({item(0, QString(100001, 'a')), item(1, "b")}) << two
                               << QStringList();
    QTest::addRow("routed elsewhere") << imageOutput({item(0, "a"), item(1, "b")}, "de", "fr") << two
                                      << QStringList();
    // Zero items match zero blocks here, which leaves the additional member "x" as the point of
    // the row. The explicit QByteArray is needed because Qt Test stores a bare literal as a
    // QString, which would not match the column type.
    QTest::addRow("fourth member") << QByteArray("{\"detected_language\":\"de\",\"target_language\":\"en-US\","
                                                 "\"translations\":[],\"x\":1}")
                                   << QStringList() << QStringList();
}

void ProviderChecksTest::imageCheck()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, translations);
    const std::optional<Core::ImageResult> result = Core::imageResult(output, Core::Direction(), blocks);
    // Acceptance is compared first, so a rejected output never has its result read.
    QCOMPARE(result.has_value(), !translations.isEmpty());
    if (result)
        QCOMPARE(result->translations, translations);
}

void ProviderChecksTest::insightCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("output");
    QTest::addColumn<bool>("accepted");

    const auto alternative = [](const QString &translation) {
        return QJsonObject{{"wording", "Casual"}, {"translation", translation}};
    };
    // Valid details that the rows reuse; an empty pronunciation and an empty example list are
    // allowed.
    const QJsonObject details{{"part_of_speech", "noun"}, {"pronunciation", ""},
                              {"forms", QJsonArray{"Welten"}},
                              {"senses", QJsonArray{QJsonObject{{"meaning", "earth"}, {"usage", "common"}}}},
                              {"examples", QJsonArray()}};

    QTest::addRow("explain") << "explain" << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray()}}
                             << true;
    // An explain answer must carry the alternatives member but leave it empty, and it may not have
    // details.
    QTest::addRow("explain with alternatives")
        << "explain" << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray{alternative("Hi")}}}
        << false;
    QTest::addRow("explain with details")
        << "explain"
        << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray()}, {"details", details}} << false;
    QTest::addRow("blank explanation") << "explain"
                                       << QJsonObject{{"explanation", " \n"}, {"alternatives", QJsonArray()}}
                                       << false;
    QTest::addRow("alternatives") << "alternatives"
                                  << QJsonObject{{"explanation", "Why"},
                                                 {"alternatives", QJsonArray{alternative("Hi"), alternative("Hey")}}}
                                  << true;
    // "Hello world" is the current translation that insightCheck puts into the request, so
    // offering it again is no alternative.
    QTest::addRow("alternative equals current")
        << "alternatives"
        << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray{alternative("Hello world")}}} << false;
    QTest::addRow("alternative repeated")
        << "alternatives"
        << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray{alternative("Hi"), alternative("Hi")}}}
        << false;
    // Two alternatives pass above and four are too many.
    QTest::addRow("four alternatives")
        << "alternatives"
        << QJsonObject{{"explanation", "Why"},
                       {"alternatives", QJsonArray{alternative("a"), alternative("b"), alternative("c"),
                                                   alternative("d")}}}
        << false;
    QTest::addRow("details") << "details"
                             << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray()}, {"details", details}}
                             << true;
    // insert replaces the forms in a copy, so the shared details stay valid for the rows that
    // follow.
    QJsonObject badDetails = details;
    badDetails.insert("forms", QJsonArray{"a", "b", "c", "d", "e", "f", "g"});
    QTest::addRow("seven forms")
        << "details" << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray()}, {"details", badDetails}}
        << false;
    QTest::addRow("details missing") << "details"
                                     << QJsonObject{{"explanation", "Why"}, {"alternatives", QJsonArray()}} << false;
}

void ProviderChecksTest::insightCheck()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, output);
    QFETCH(bool, accepted);
    // The kind decides which members the output needs, and the translation is the text that
    // alternatives must differ from.
    const QJsonObject insight{{"kind", kind}, {"translation", "Hello world"}};
    const std::optional<QVariantMap> result =
        Core::insightResult(QJsonDocument(output).toJson(QJsonDocument::Compact), insight);
    QCOMPARE(result.has_value(), accepted);
    // Accepted rows must use "Why" as their explanation, because this comparison is the same for
    // each of them.
    if (result)
        QCOMPARE(result->value("explanation").toString(), QStringLiteral("Why"));
}

void ProviderChecksTest::varietyNames_data()
{
    QTest::addColumn<QJsonValue>("name");
    QTest::addColumn<bool>("valid");
    QTest::addRow("plain") << QJsonValue("Swiss German") << true;
    // Forty lone high surrogates are each replaced by a full emoji. That gives 40 + 40 = 80 code
    // points but 40 + 80 = 120 UTF-16 units, so the row fails if the limit is measured in units.
    QTest::addRow("80 code points with astral ones") << QJsonValue(QString(40, 'a') + QString(40, QChar(0xD83D)).replace(QString(QChar(0xD83D)), QStringLiteral("\U0001F600")))
                                                     << true;
    QTest::addRow("81 code points") << QJsonValue(QString(81, 'a')) << false;
    QTest::addRow("padded") << QJsonValue(" German") << false;
    QTest::addRow("empty") << QJsonValue("") << false;
    QTest::addRow("angle bracket") << QJsonValue("<b>German") << false;
    QTest::addRow("control") << QJsonValue("Ger\u0007man") << false;
    QTest::addRow("format character") << QJsonValue("Ger\u200Eman") << false;
    QTest::addRow("private use") << QJsonValue("Ger\uE000man") << false;
    QTest::addRow("number") << QJsonValue(5) << false;
}

void ProviderChecksTest::varietyNames()
{
    QFETCH(QJsonValue, name);
    QFETCH(bool, valid);
    QCOMPARE(Core::validVarietyName(name), valid);
}

void ProviderChecksTest::detectedLanguageValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("tag");
    QTest::addRow("plain") << QJsonValue("xx") << "xx";
    QTest::addRow("regional") << QJsonValue("zh-Hant-HK") << "zh-Hant-HK";
    QTest::addRow("und") << QJsonValue("und") << "";
    QTest::addRow("mul") << QJsonValue("mul") << "";
    // 3 + 6 × 9 + 6 = 63 characters. Adding "f" makes 64 while the last part stays a well-formed
    // six letters, so length alone separates the next two rows.
    const QString tag63 = "abc" + QString("-abcdefgh").repeated(6) + "-abcde";
    QTest::addRow("63 units") << QJsonValue(tag63) << tag63;
    QTest::addRow("64 units") << QJsonValue(tag63 + "f") << "";
    // A capitalised primary language is refused, although capitals in the later parts of
    // "zh-Hant-HK" are kept.
    QTest::addRow("upper case") << QJsonValue("DE") << "";
    QTest::addRow("number") << QJsonValue(1) << "";
}

void ProviderChecksTest::detectedLanguageValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, tag);
    QCOMPARE(Core::detectedLanguageValue(value), tag);
}

void ProviderChecksTest::timeoutsWinOverStatus()
{
    Core::TransferEnd end;
    // The 401 stays set throughout, so each check shows which of the competing causes wins.
    end.status = 401;
    end.timedOut = true;
    QCOMPARE(Core::transferFailure(end).code, QStringLiteral("timeout"));
    // Clearing the flag leaves the network error as the sole sign of a timeout, and it too must
    // win over the status.
    end.timedOut = false;
    end.error = QNetworkReply::TimeoutError;
    QCOMPARE(Core::transferFailure(end).code, QStringLiteral("timeout"));
    end.error = QNetworkReply::NoError;
    // With both timeout signs gone the status decides, and the padded header text is read as the
    // number 42.
    end.retryAfter = " 42 ";
    QCOMPARE(Core::transferFailure(end).code, QStringLiteral("auth"));
    QCOMPARE(Core::transferFailure(end).retryAfter, 42);
}

// Runs the tests with a core application and no GUI. The moc include has to follow because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(ProviderChecksTest)
#include "tst_providerchecks.moc"
