/*
 * Runs Provider against a local HTTP server and checks both what it sends and which signals it
 * gives back. A typical test queues a Response on m_server, takes a client from provider(),
 * attaches a SignalLog, starts a Request, waits for the final signal and compares the log, and
 * where needed the recorded requests. The response must be queued and the log attached before
 * start. The helpers at the top build the JSON events of a streamed answer, and init gives each
 * run a new server, so queues and recordings do not carry over.
 */
#include "core/clientidentity.h"
#include "core/provider.h"
#include "support/signallog.h"
#include "support/testserver.h"
#include "support/requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::Response;
using TestSupport::SignalLog;
using TestSupport::TestServer;

namespace {

const QByteArray token = QByteArrayLiteral("svl_test_token_for_the_local_server_only_000000");

using TestSupport::textRequest;

// Compact output has no line breaks, so an event fits on a single data line of the stream.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The answer is itself JSON and travels here in pieces as a string, so its quotes are escaped once
// more. The client has to decode the event first and then join the pieces.
QByteArray delta(const QString &text)
{
    return compact({{QStringLiteral("type"), QStringLiteral("response.output_text.delta")},
                    {QStringLiteral("delta"), text}});
}

// A status other than completed makes an answer that ends in due form but must still count as a
// failure.
QByteArray completed(const QString &status = QStringLiteral("completed"))
{
    return compact({{QStringLiteral("type"), QStringLiteral("response.completed")},
                    {QStringLiteral("response"), QJsonObject{{QStringLiteral("status"), status}}}});
}

QByteArray errorEvent(const QJsonObject &members)
{
    // The parameter is const, so a copy takes the type. Insert replaces a type that the members
    // already hold.
    QJsonObject event = members;
    event.insert(QStringLiteral("type"), QStringLiteral("sarvel.error"));
    return compact(event);
}

// The events of a text answer whose output arrives in the given pieces.
QList<QByteArray> textEvents(const QStringList &pieces, bool finish = true)
{
    QList<QByteArray> events;
    for (const QString &piece : pieces)
        events.append(delta(piece));
    // Without the completed event the text may be whole, yet nothing confirms it; the tests of
    // broken, stalled and early-ending answers rely on this.
    if (finish)
        events.append(completed());
    return events;
}

// Joined, the pieces form one JSON object. The cuts matter: the first piece holds only the
// detected language, the second completes the target and opens the translation with Hel, the third
// leaves it at Hello wor, and the last one closes it.
const QStringList helloPieces = {QStringLiteral("{\"detected_language\":\"de\","),
                                 QStringLiteral("\"target_language\":\"en-US\",\"translation\":\"Hel"),
                                 QStringLiteral("lo wor"), QStringLiteral("ld\"}")};

} // namespace

// Qt Test calls initTestCase once and init before each test function, and again for each data row,
// so a row never sees the requests of the row before.
class ProviderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void requestIsPostedWithHeadersAndSortedCompactBody();
    void optionalMembersArePresentOnlyWithContent_data();
    void optionalMembersArePresentOnlyWithContent();
    void streamedDeltasGivePartialAndFinalTranslation();
    void eventsSplitAtAnyByteGiveTheSameSignals_data();
    void eventsSplitAtAnyByteGiveTheSameSignals();
    void imageAnswerGivesOneTranslationPerBlock();
    void insightAnswerGivesItsRecord();
    void sourceVarietyIsReportedForTheInterfaceLocale();
    void failureMapping_data();
    void failureMapping();
    void redirectIsNotFollowed();
    void watchdogEndsAStalledTransferWithTimeout();
    void silenceEndsTheTransferWithTimeout();
    void finalEventBeforeAStallStillCompletes();
    void oversizedReplyIsAbortedButKeepsFinishedEvents();
    void oversizedOutputIsAborted();
    void restartWhileStreamingSilencesTheOldRequest();
    void restartFromASignalHandlerSilencesTheOldRequest();
    void plainHttpToARemoteHostIsRefusedBeforeSending();
    void refusedRequestsGetOnlyFailed_data();
    void refusedRequestsGetOnlyFailed();
    void liveNeedsAToken();
    void cancelWhenIdleDoesNothing();

private:
    // Kept out of the private slots, because Qt Test takes those for tests.
    std::unique_ptr<Provider> provider(const QUrl &endpoint = QUrl());

    // Holds the settings files of the run; the directory is removed together with the test object.
    QTemporaryDir m_settings;
    std::unique_ptr<TestServer> m_server;
};

void ProviderTest::initTestCase()
{
    // Test mode moves the standard paths to separate locations, so a run leaves the user's own
    // data alone.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Applies to user-scope settings in INI format, which the line before makes the default. Both
    // have to be set before a QSettings object is created, since existing ones are not affected.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // Requests go straight to the local server, whatever proxy the machine is set up to use.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void ProviderTest::init()
{
    m_server = std::make_unique<TestServer>();
    // A failed check in init makes Qt Test skip the test function, so no test runs without a
    // listening server.
    QVERIFY(m_server->listen());
}

std::unique_ptr<Provider> ProviderTest::provider(const QUrl &endpoint)
{
    // An empty endpoint stands for the server of the current test. The token makes the provider
    // live, so start with one argument uses the network instead of the mock.
    auto created = std::make_unique<Provider>(
        nullptr, endpoint.isEmpty() ? m_server->url(QStringLiteral("/api/translate")) : endpoint, token);
    // The first limit covers the whole transfer, the second the silence between data. Tests about
    // timeouts set their own values before start.
    created->setTimeouts(5000, 5000);
    return created;
}

void ProviderTest::requestIsPostedWithHeadersAndSortedCompactBody()
{
    m_server->enqueue(Response::events(textEvents(helloPieces)));
    auto client = provider();
    SignalLog log(client.get());
    // The quotes and the line feed show that the text is escaped in the body, as \" and \n.
    Request request = textRequest(3, QStringLiteral("Hallo \"Welt\"\n"));
    request.formality = QStringLiteral("more");
    client->start(request);
    QVERIFY(log.waitForFinal());

    QCOMPARE(m_server->requests().size(), 1);
    const TestSupport::RecordedRequest &sent = m_server->requests().first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QByteArray("/api/translate"));
    // Compared byte by byte, so a new member, a changed order or added white space fails here.
    // QJsonObject keeps its keys sorted, which is why formality comes first however the body was
    // filled.
    QCOMPARE(sent.body,
             QByteArray("{\"formality\":\"more\",\"home_language\":\"de\",\"interface_language\":\"en\","
                        "\"other_language\":\"en-US\",\"pinned\":false,\"protocol\":1,"
                        "\"source\":\"Hallo \\\"Welt\\\"\\n\",\"source_language\":\"auto\","
                        "\"target_language\":\"en-US\"}"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(sent.header("Authorization"), "Bearer " + token);
    QCOMPARE(sent.header("Accept"), QByteArray("text/event-stream"));
    QCOMPARE(sent.header("X-Sarvel-Platform"), QByteArray("linux"));
    QCOMPARE(sent.header("X-Sarvel-Version"), QByteArray("1.8.4.4"));
    QCOMPARE(sent.header("X-Sarvel-Statistics"), QByteArray("v1"));
    // Also requires the identity to be stable, because the value is read again after the request
    // was sent.
    QCOMPARE(sent.header("X-Sarvel-Installation"), ClientIdentity::value().toUtf8());
    QCOMPARE(sent.header("User-Agent"), QByteArray("Sarvel/1.8.4.4 (linux)"));

    // Our headers keep the order they were set in.
    QList<QByteArray> ours;
    const QList<QByteArray> wanted = {"Content-Type", "Authorization", "Accept",
                                      "X-Sarvel-Platform", "X-Sarvel-Version",
                                      "X-Sarvel-Statistics", "X-Sarvel-Installation", "User-Agent"};
    // Walks through the names in the order of arrival and keeps the wanted ones, ignoring case as
    // HTTP does. Headers that Qt adds, such as Host, drop out, while one of ours sent twice would
    // appear twice and fail the comparison.
    for (const QByteArray &name : sent.headerNames()) {
        for (const QByteArray &w : wanted) {
            if (name.compare(w, Qt::CaseInsensitive) == 0)
                ours.append(w);
        }
    }
    QCOMPARE(ours, wanted);
}

void ProviderTest::optionalMembersArePresentOnlyWithContent_data()
{
    QTest::addColumn<QString>("formality");
    QTest::addColumn<QJsonObject>("insight");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QStringList>("keys");

    // The eight members present in each row. The rows copy the list before adding to it, since
    // operator<< changes its left side.
    const QStringList always = {"home_language", "interface_language", "other_language", "pinned",
                                "protocol", "source", "source_language", "target_language"};
    const QJsonObject insight{{"kind", "explain"}, {"side", "source"}, {"translation", "Hello world"},
                              {"selection", "Hallo"}, {"start", 0}, {"length", 5}, {"locale", "en"}};
    const QJsonObject options{{"style", QJsonObject{{"tone", "plain"}, {"rules", QJsonArray{"Be brief"}}}}};

    // Formality is left out for the exact word preserve and nothing else here: Preserve with a
    // capital and even an empty string are sent.
    QTest::addRow("preserve is not sent") << "preserve" << QJsonObject() << QJsonObject()
                                          << QStringList() << "en" << always;
    QTest::addRow("Preserve is sent") << "Preserve" << QJsonObject() << QJsonObject() << QStringList()
                                      << "en" << (QStringList(always) << "formality");
    QTest::addRow("empty formality is sent") << "" << QJsonObject() << QJsonObject() << QStringList()
                                             << "" << (QStringList(always) << "formality");
    QTest::addRow("insight and options") << "preserve" << insight << options << QStringList() << "de"
                                         << (QStringList(always) << "insight" << "options");
    QTest::addRow("image blocks") << "preserve" << QJsonObject() << QJsonObject()
                                  << QStringList{"Hallo", "Welt"} << "en"
                                  << (QStringList(always) << "image_blocks");
}

void ProviderTest::optionalMembersArePresentOnlyWithContent()
{
    QFETCH(QString, formality);
    QFETCH(QJsonObject, insight);
    QFETCH(QJsonObject, options);
    QFETCH(QStringList, blocks);
    QFETCH(QString, interfaceLanguage);
    QFETCH(QStringList, keys);

    // A plain failure ends the request quickly; this test looks only at the body that was sent.
    m_server->enqueue(Response::json(500, "{}"));
    auto client = provider();
    SignalLog log(client.get());
    // The source of an image request has to be its blocks joined by line feeds, or it is refused
    // before it is sent.
    Request request = textRequest(1, blocks.isEmpty() ? QStringLiteral("Hallo") : blocks.join('\n'));
    request.formality = formality;
    request.insight = insight;
    request.options = options;
    request.imageBlocks = blocks;
    request.interfaceLanguage = interfaceLanguage;
    client->start(request);
    QVERIFY(log.waitForFinal());
    QCOMPARE(m_server->requests().size(), 1);

    const QJsonObject body = QJsonDocument::fromJson(m_server->requests().first().body).object();
    // QJsonObject returns its keys sorted, so the expected list has to be sorted too: formality,
    // added at the end, moves to the front.
    keys.sort();
    QCOMPARE(body.keys(), keys);
    QCOMPARE(body.value("interface_language").toString(), interfaceLanguage);
    // Whether a member may be there is already settled by the comparison of the keys; these
    // conditions just pick the values to compare.
    if (body.contains("formality"))
        QCOMPARE(body.value("formality").toString(), formality);
    if (!insight.isEmpty())
        QCOMPARE(body.value("insight").toObject(), insight);
    if (!options.isEmpty())
        QCOMPARE(body.value("options").toObject(), options);
    if (!blocks.isEmpty()) {
        QCOMPARE(body.value("image_blocks").toVariant().toStringList(), blocks);
        QCOMPARE(body.value("source").toString(), blocks.join('\n'));
    }
}

void ProviderTest::streamedDeltasGivePartialAndFinalTranslation()
{
    m_server->enqueue(Response::events(textEvents(helloPieces), 20));
    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(7));
    QVERIFY(log.waitForFinal());
    // Four deltas give three chunks: the first one has no translation yet, and the second brings
    // the routing and the first text together. The last word of the complete line is the detected
    // language.
    const QStringList expected = {"started 7",           "routing 7 de en-US", "chunk 7 Hel",
                                  "chunk 7 Hello wor",   "chunk 7 Hello world",
                                  "complete 7 Hello world de"};
    QCOMPARE(log.lines, expected);
}

void ProviderTest::eventsSplitAtAnyByteGiveTheSameSignals_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<bool>("crlf");
    // Pieces of one byte cut through each line break, so with CRLF the two characters arrive
    // apart.
    QTest::addRow("1 byte, LF") << 1 << false;
    QTest::addRow("1 byte, CRLF") << 1 << true;
    QTest::addRow("5 bytes, CRLF") << 5 << true;
    QTest::addRow("13 bytes, CRLF") << 13 << true;
    // The size exceeds the stream, so mid returns all of it as one piece.
    QTest::addRow("joined, CRLF") << 100000 << true;
}

void ProviderTest::eventsSplitAtAnyByteGiveTheSameSignals()
{
    QFETCH(int, pieceSize);
    QFETCH(bool, crlf);
    // A comment, two fields without data and a blank line: the block carries no data, so it must
    // not give a signal or disturb the events after it.
    QByteArray stream = ": comment\nevent: ignored\nid: 4\n\n";
    for (const QByteArray &event : textEvents(helloPieces))
        stream += "event: message\ndata: " + event + "\n\n";
    // The JSON in the events has no raw line feeds, so this changes line ends and nothing else.
    if (crlf)
        stream.replace("\n", "\r\n");
    Response response;
    response.framing = Response::Framing::Chunked;
    // The second argument is 2 for small pieces at offsets divisible by 97 and 0 otherwise: at 0,
    // 97, 194 and so on for one byte, at multiples of 485 for five, and never for the larger
    // sizes.
    for (qsizetype at = 0; at < stream.size(); at += pieceSize)
        response.piece(stream.mid(at, pieceSize), pieceSize < 10 && at % 97 == 0 ? 2 : 0);
    m_server->enqueue(response);

    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(2));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.lines.first(), QStringLiteral("started 2"));
    QCOMPARE(log.lines.at(1), QStringLiteral("routing 2 de en-US"));
    QCOMPARE(log.last(), QStringLiteral("complete 2 Hello world de"));
    // The number of chunk lines is left open; what counts is that the last one holds the full
    // text.
    QCOMPARE(log.lines.filter(QStringLiteral("chunk")).last(), QStringLiteral("chunk 2 Hello world"));
    QCOMPARE(log.finals, 1);
}

void ProviderTest::imageAnswerGivesOneTranslationPerBlock()
{
    // The ids arrive as 1, 0, 2, but the result follows the order of the blocks: Hello, world and
    // an empty text for the blank third block.
    const QString output = QStringLiteral(
        "{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translations\":"
        "[{\"id\":1,\"text\":\"world\"},{\"id\":0,\"text\":\"Hello\"},{\"id\":2,\"text\":\"\"}]}");
    // The cut after 60 characters falls inside the key translations, so the first piece names both
    // languages but holds no text. No chunk lines follow, since an image is reported as a whole.
    m_server->enqueue(Response::events(textEvents({output.left(60), output.mid(60)})));
    auto client = provider();
    SignalLog log(client.get());
    Request request = textRequest(4, QStringLiteral("Hallo\nWelt\n  "));
    // A single blank block is allowed; a request is refused as blank when it has no other text.
    request.imageBlocks = {QStringLiteral("Hallo"), QStringLiteral("Welt"), QStringLiteral("  ")};
    client->start(request);
    QVERIFY(log.waitForFinal());
    const QStringList expected = {"started 4", "routing 4 de en-US", "image 4 Hello|world| de"};
    QCOMPARE(log.lines, expected);
}

void ProviderTest::insightAnswerGivesItsRecord()
{
    const QByteArray output =
        "{\"explanation\":\"A greeting.\",\"alternatives\":[{\"wording\":\"Casual\",\"translation\":\"Hi world\"}]}";
    // The source event adds no line to an insight request, although its locale en is the interface
    // language. Neither do the deltas, so the record comes once, at completion.
    m_server->enqueue(Response::events(
        {compact({{"type", "sarvel.source"}, {"detected_language", "de"}, {"locale", "en"},
                  {"variety", QJsonObject{{"name", "German"}, {"english_name", "German"}}}}),
         delta(QString::fromUtf8(output)), completed()}));
    auto client = provider();
    SignalLog log(client.get());
    Request request = textRequest(5);
    request.insight = {{"kind", "alternatives"}, {"translation", "Hello world"}};
    client->start(request);
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.lines, QStringList({"started 5", "insight 5"}));
    // The log line holds only the id, so the contents are read from the record that the log keeps.
    QCOMPARE(log.insight.value("explanation").toString(), QStringLiteral("A greeting."));
    const QVariantList alternatives = log.insight.value("alternatives").toList();
    QCOMPARE(alternatives.size(), 1);
    QCOMPARE(alternatives.first().toMap().value("translation").toString(), QStringLiteral("Hi world"));
}

void ProviderTest::sourceVarietyIsReportedForTheInterfaceLocale()
{
    const auto source = [](const char *locale) {
        return compact({{"type", "sarvel.source"}, {"detected_language", "de-AT"}, {"locale", locale},
                        {"variety", QJsonObject{{"name", "Österreichisch"}, {"english_name", "Austrian German"}}}});
    };
    // Both locales are sent ahead of the text. The interface language is de, so the second event
    // has to be passed over.
    QList<QByteArray> events = {source("de"), source("en")};
    events += textEvents(helloPieces);
    m_server->enqueue(Response::events(events));
    auto client = provider();
    SignalLog log(client.get());
    Request request = textRequest(6);
    request.interfaceLanguage = QStringLiteral("de");
    client->start(request);
    QVERIFY(log.waitForFinal());
    // The variety line carries de-AT from the source event, while the complete line below has de
    // from the answer itself.
    QCOMPARE(log.lines.filter("variety"), QStringList({"variety 6 de-AT de Österreichisch Austrian German"}));
    QCOMPARE(log.last(), QStringLiteral("complete 6 Hello world de"));
}

void ProviderTest::failureMapping_data()
{
    QTest::addColumn<Response>("response");
    // Holds what follows the request id in a failed line: the code, the seconds to wait and the
    // detected language. A trailing space precedes an empty language.
    QTest::addColumn<QString>("failure");

    const auto status = [](int code, const QByteArray &body = "{}") { return Response::json(code, body); };
    const QByteArray daily = "{\"error\":{\"reason\":\"daily\"}}";

    // Failures by HTTP status carry a wait of at least 1 second; error events further down give 0
    // when they name no usable time.
    QTest::addRow("401") << status(401) << "auth 1 ";
    QTest::addRow("403") << status(403) << "auth 1 ";
    // Qt takes 407 for a proxy's challenge; from the service it is one more 4xx.
    QTest::addRow("407") << status(407) << "offline 1 ";
    // Retry-After is kept within 1 to 86400 seconds, one day: 120 stays, 999999 becomes 86400, and
    // -4, a date or a missing header becomes 1.
    QTest::addRow("429 daily, Retry-After 120")
        << status(429, daily).header("Retry-After", "120") << "rateDaily 120 ";
    QTest::addRow("429 daily, no Retry-After") << status(429, daily) << "rateDaily 1 ";
    QTest::addRow("429, huge Retry-After")
        << status(429, daily).header("Retry-After", "999999") << "rateDaily 86400 ";
    QTest::addRow("429, negative Retry-After")
        << status(429, daily).header("Retry-After", "-4") << "rateDaily 1 ";
    QTest::addRow("429, date Retry-After")
        << status(429, daily).header("Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT") << "rateDaily 1 ";
    // For 429 the reason in the body chooses the kind of rate failure. A body that cannot be read
    // as JSON leaves the plain rate.
    QTest::addRow("429 concurrent") << status(429, "{\"error\":{\"reason\":\"concurrent\"}}") << "rateBusy 1 ";
    QTest::addRow("429 upstream") << status(429, "{\"error\":{\"reason\":\"upstream\"}}") << "rateUpstream 1 ";
    QTest::addRow("429 not JSON") << status(429, "busy\xff") << "rate 1 ";
    QTest::addRow("422 unsupported")
        << status(422, "{\"error\":{\"reason\":\"unsupported_language\",\"detected_language\":\"xx\"}}")
        << "unsupportedLanguage 1 xx";
    // The code und names no language, so it is reported as empty.
    QTest::addRow("422 unsupported und")
        << status(422, "{\"error\":{\"reason\":\"unsupported_language\",\"detected_language\":\"und\"}}")
        << "unsupportedLanguage 1 ";
    // 3 characters, 6 times 9 and 7 more make 64. A tag of this length is dropped, but the failure
    // stays unsupportedLanguage.
    QTest::addRow("422 unsupported, tag of 64")
        << status(422, "{\"error\":{\"reason\":\"unsupported_language\",\"detected_language\":\"xxx"
                           + QByteArray("-abcdefgh").repeated(6) + "-abcdef\"}}")
        << "unsupportedLanguage 1 ";
    QTest::addRow("422 other") << status(422) << "limit 1 ";
    QTest::addRow("400") << status(400) << "configuration 1 ";
    QTest::addRow("404") << status(404) << "configuration 1 ";
    QTest::addRow("415") << status(415) << "configuration 1 ";
    QTest::addRow("426") << status(426) << "configuration 1 ";
    QTest::addRow("413") << status(413) << "limit 1 ";
    QTest::addRow("500") << status(500) << "server 1 ";
    QTest::addRow("503 with Retry-After") << status(503).header("Retry-After", "30") << "server 30 ";
    // A 4xx status without a meaning of its own ends as offline, like 407 above.
    QTest::addRow("405") << status(405) << "offline 1 ";
    QTest::addRow("204") << Response::json(204, "") << "malformed 1 ";
    // The same deltas fail in two ways: an orderly end before completion is malformed, a broken
    // connection is offline.
    QTest::addRow("200 ends before completion") << Response::events(textEvents(helloPieces, false))
                                                << "malformed 1 ";
    Response broken = Response::events(textEvents(helloPieces, false));
    broken.end = Response::End::Disconnect;
    QTest::addRow("200 connection breaks") << broken << "offline 1 ";
    Response brokenLength = Response::json(200, "data: {}\n\n");
    brokenLength.end = Response::End::Disconnect;
    QTest::addRow("200 with length, connection breaks") << brokenLength << "offline 1 ";
    // All the text has arrived here, but the status decides, so the answer does not count as
    // complete.
    QTest::addRow("200 status not completed")
        << Response::events(QList<QByteArray>(textEvents(helloPieces, false)) << completed("incomplete"))
        << "malformed 1 ";
    QTest::addRow("200 not an event stream") << Response::json(200, "<html>\xc3(</html>") << "malformed 1 ";

    const auto event = [](const QJsonObject &members) { return Response::events({errorEvent(members)}); };
    // In an error event retry_after must be a whole, non-negative number: 30 is kept, while -5,
    // 30.5 and the string 30 give 0.
    QTest::addRow("error rate concurrent")
        << event({{"code", "rate"}, {"reason", "concurrent"}, {"retry_after", 30}}) << "rateBusy 30 ";
    QTest::addRow("error retry negative")
        << event({{"code", "rate"}, {"reason", "concurrent"}, {"retry_after", -5}}) << "rateBusy 0 ";
    QTest::addRow("error retry fraction")
        << event({{"code", "rate"}, {"reason", "concurrent"}, {"retry_after", 30.5}}) << "rateBusy 0 ";
    QTest::addRow("error retry string")
        << event({{"code", "rate"}, {"reason", "concurrent"}, {"retry_after", "30"}}) << "rateBusy 0 ";
    // 1e12 does not fit a 32-bit int and gives 0, whereas 90000 does fit and is cut to 86400.
    QTest::addRow("error retry huge") << event({{"code", "rate"}, {"retry_after", 1e12}}) << "rate 0 ";
    QTest::addRow("error retry above a day") << event({{"code", "auth"}, {"retry_after", 90000}})
                                             << "auth 86400 ";
    QTest::addRow("error unknown code") << event({{"code", "teapot"}}) << "server 0 ";
    QTest::addRow("error code not a string") << event({{"code", 5}}) << "server 0 ";
    // The reason outranks the code: a refusal for an unsupported language is reported as
    // unsupportedLanguage, with the tag.
    QTest::addRow("error refusal unsupported")
        << event({{"code", "refusal"}, {"reason", "unsupported_language"}, {"detected_language", "tlh"}})
        << "unsupportedLanguage 0 tlh";
    QTest::addRow("error refusal") << event({{"code", "refusal"}, {"reason", "policy"}}) << "refusal 0 ";
    QTest::addRow("error limit") << event({{"code", "limit"}}) << "limit 0 ";
    QTest::addRow("refusal delta")
        << Response::events({compact({{"type", "response.refusal.delta"}, {"delta", "No"}})}) << "refusal 0 ";
    // The answer has no completed event, which alone would give malformed with a wait of 1. The
    // other result shows that the request fails as soon as the language is known.
    QTest::addRow("unsupported detection while streaming")
        << Response::events(textEvents({"{\"detected_language\":\"xx\",\"target_language\":\"de\",\"translation\":\"a"}, false))
        << "unsupportedLanguage 0 xx";
    // Translations is a number here, which would be malformed, but the unsupported language is
    // reported first.
    QTest::addRow("unsupported detection at completion")
        << Response::events(textEvents({"{\"detected_language\":\"xx-Latn\",\"target_language\":\"de\",\"translations\":1}"}))
        << "unsupportedLanguage 0 xx-Latn";
    // The request allows de and en-US as targets, so an answer in fr is rejected even though it is
    // well formed.
    QTest::addRow("translation routed elsewhere")
        << Response::events(textEvents({"{\"detected_language\":\"de\",\"target_language\":\"fr\",\"translation\":\"Salut\"}"}))
        << "malformed 1 ";
}

void ProviderTest::failureMapping()
{
    QFETCH(Response, response);
    QFETCH(QString, failure);
    m_server->enqueue(response);
    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(9));
    QVERIFY(log.waitForFinal());
    // Only the last line is compared, because some rows stream routing and chunks before they
    // fail.
    QCOMPARE(log.last(), QStringLiteral("failed 9 ") + failure);
    QCOMPARE(log.finals, 1);
    // Gives a second final signal time to arrive; a request must end exactly once.
    QTest::qWait(20);
    QCOMPARE(log.finals, 1);
}

void ProviderTest::redirectIsNotFollowed()
{
    m_server->enqueue(Response::json(302, "{}").header("Location", m_server->url("/elsewhere").toEncoded()));
    // A followed redirect would fetch this answer and complete, so the server failure and the
    // single recorded request show that it was left alone.
    m_server->enqueue(Response::events(textEvents(helloPieces)));
    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("failed 1 server 1 "));
    QCOMPARE(m_server->requests().size(), 1);
}

void ProviderTest::watchdogEndsAStalledTransferWithTimeout()
{
    // The text is whole but unconfirmed, and the connection stays open. The silence limit of 5000
    // ms is longer than the watchdog's 1500 ms, so the watchdog has to end the request.
    Response stalled = Response::events(textEvents(helloPieces, false));
    stalled.end = Response::End::Stall;
    m_server->enqueue(stalled);
    auto client = provider();
    // Long enough for the chunks to arrive on a loaded machine before the watchdog ends the request.
    client->setTimeouts(1500, 5000);
    SignalLog log(client.get());
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("failed 1 timeout 1 "));
    // Chunks already given stay valid for the log; the failure comes after them and does not take
    // them back.
    QVERIFY(log.lines.contains(QStringLiteral("chunk 1 Hello world")));
}

void ProviderTest::silenceEndsTheTransferWithTimeout()
{
    Response stalled = Response::events({delta("{")});
    stalled.end = Response::End::Stall;
    m_server->enqueue(stalled);
    auto client = provider();
    // The reverse of the watchdog test: 300 ms without data come long before the 5000 ms for the
    // whole transfer.
    client->setTimeouts(5000, 300);
    SignalLog log(client.get());
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("failed 1 timeout 1 "));
}

void ProviderTest::finalEventBeforeAStallStillCompletes()
{
    // The server sends the completed event but keeps the connection open, so completion has to
    // follow from the event and not from the end of the transfer.
    Response stalled = Response::events(textEvents(helloPieces));
    stalled.end = Response::End::Stall;
    m_server->enqueue(stalled);
    auto client = provider();
    // The final event must arrive well within the watchdog even on a loaded machine;
    // the wait then outlasts the watchdog, which must change nothing.
    client->setTimeouts(1500, 5000);
    SignalLog log(client.get());
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QTest::qWait(1700);
    QCOMPARE(log.last(), QStringLiteral("complete 1 Hello world de"));
    QCOMPARE(log.finals, 1);
}

void ProviderTest::oversizedReplyIsAbortedButKeepsFinishedEvents()
{
    // The final event is complete, then a padding event pushes the unparsed
    // bytes past 1 MiB in the same read: the transfer is aborted, and the end
    // handler still finds the final event.
    QByteArray stream;
    for (const QByteArray &event : textEvents(helloPieces))
        stream += "data: " + event + "\n\n";
    // The comment line has no line end, so the client has to hold all of it: 1048576 bytes and the
    // two in front exceed 1 MiB.
    stream += ": " + QByteArray(1048576, 'x');
    Response response;
    response.piece(stream);
    // The server never closes the connection, so the client has to end the transfer itself.
    response.end = Response::End::Stall;
    m_server->enqueue(response);
    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("complete 1 Hello world de"));

    // Without a final event the aborted transfer is "offline".
    Response padding;
    padding.piece("data: " + delta("{") + "\n\n: " + QByteArray(1048576, 'x'));
    padding.end = Response::End::Stall;
    m_server->enqueue(padding);
    // Both logs listen to the same client, but this one starts empty, so its last line belongs to
    // the second request. The client must be usable again after an abort.
    SignalLog second(client.get());
    client->start(textRequest(2));
    QVERIFY(second.waitForFinal());
    QCOMPARE(second.last(), QStringLiteral("failed 2 offline 1 "));
}

void ProviderTest::oversizedOutputIsAborted()
{
    QList<QByteArray> events = textEvents(
        {"{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\""}, false);
    const QString block(65536, QLatin1Char('a'));
    // Eight blocks of 65536 make 524288 characters, and the opening JSON and the final b take the
    // output beyond that. Each event is complete and the whole reply stays below 1 MiB, so it is
    // the collected output that counts, not the unparsed bytes.
    for (int i = 0; i < 8; ++i)
        events.append(delta(block));
    events.append(delta("b"));
    Response response = Response::events(events);
    response.end = Response::End::Stall;
    m_server->enqueue(response);
    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("failed 1 offline 1 "));
}

void ProviderTest::restartWhileStreamingSilencesTheOldRequest()
{
    m_server->enqueue(Response::events(textEvents(helloPieces), 60));
    m_server->enqueue(Response::events(textEvents(helloPieces)));
    auto client = provider();
    SignalLog log(client.get());
    client->start(textRequest(1));
    // Waits for the first chunk, so the restart hits a request that is in the middle of its
    // answer.
    QVERIFY(QTest::qWaitFor([&] { return log.lines.contains("chunk 1 Hel"); }, 5000));
    // Counted before the second start, so the lines given inside start are checked as well.
    const qsizetype before = log.lines.size();
    client->start(textRequest(2));
    QVERIFY(log.waitForFinal());
    QTest::qWait(300);
    const QStringList after = log.lines.mid(before);
    // Looks for the id 1 followed by a space or the end of the line, which also covers lines that
    // end with the id.
    QCOMPARE(after.filter(QRegularExpression(" 1( |$)")), QStringList());
    QCOMPARE(after.last(), QStringLiteral("complete 2 Hello world de"));
    // The replaced request ends without a final signal: neither complete nor failed is given for
    // it.
    QCOMPARE(log.finals, 1);

    // A cancel while streaming: nothing more at all.
    m_server->enqueue(Response::events(textEvents(helloPieces), 60));
    client->start(textRequest(3));
    QVERIFY(QTest::qWaitFor([&] { return log.lines.contains("chunk 3 Hel"); }, 5000));
    client->cancel();
    // Counted after cancel has returned; a line that arrives later would change the number.
    const qsizetype cancelled = log.lines.size();
    QTest::qWait(400);
    QCOMPARE(log.lines.size(), cancelled);
}

void ProviderTest::restartFromASignalHandlerSilencesTheOldRequest()
{
    // All events arrive in one read; the restart happens between two of them.
    QByteArray stream;
    for (const QByteArray &event : textEvents(helloPieces))
        stream += "data: " + event + "\n\n";
    Response response;
    response.piece(stream);
    m_server->enqueue(response);
    m_server->enqueue(Response::json(500, "{}"));
    auto client = provider();
    SignalLog log(client.get());
    QObject context;
    // Calls start from inside the signal, while the client is still working through the read with
    // the remaining events. The check of the id keeps a chunk of another request from starting it
    // again.
    connect(client.get(), &Provider::chunk, &context, [&](quint64 id) {
        if (id == 1)
            client->start(textRequest(2));
    });
    client->start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QTest::qWait(100);
    // The log was connected before the handler, so it notes the chunk first and started 2 next.
    // The leftover events of request 1 leave no trace.
    QCOMPARE(log.lines, QStringList({"started 1", "routing 1 de en-US", "chunk 1 Hel", "started 2",
                                     "failed 2 server 1 "}));
}

void ProviderTest::plainHttpToARemoteHostIsRefusedBeforeSending()
{
    // 192.0.2.0/24 is reserved for documentation; nothing may be sent there.
    auto client = provider(QUrl(QStringLiteral("http://192.0.2.1/api/translate")));
    SignalLog log(client.get());
    client->start(textRequest(8));
    // Unlike the refusals for bad content, this request does get started inside start; its failure
    // comes later through the event loop. The wait is 0, while a configuration failure from an
    // HTTP status has 1.
    QCOMPARE(log.lines, QStringList({"started 8"}));
    QVERIFY(log.waitForFinal(1000));
    QCOMPARE(log.lines, QStringList({"started 8", "failed 8 configuration 0 "}));
}

void ProviderTest::refusedRequestsGetOnlyFailed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QString>("code");

    const QString full(5000, QLatin1Char('a'));
    const QJsonObject badOptions{{"colour", "blue"}};
    QStringList many;
    // The labels run from b0 to b256. Even joined they stay near 1200 characters, far below the
    // text limit, so the rows with 256 and 257 blocks test the number of blocks alone.
    for (int i = 0; i < 257; ++i)
        many.append(QStringLiteral("b%1").arg(i));
    QTest::addRow("5000 accepted") << full << QStringList() << QJsonObject() << QString();
    QTest::addRow("5001 refused") << full + 'a' << QStringList() << QJsonObject() << "limit";
    // U+263A is one UTF-16 unit but three bytes in UTF-8, so this text of 15000 bytes passes: the
    // limit does not count bytes.
    QTest::addRow("emoji counted once") << QString(5000, QChar(0x263A)) << QStringList() << QJsonObject()
                                        << QString();
    QTest::addRow("blank") << " \n\t " << QStringList() << QJsonObject() << "limit";
    QTest::addRow("blank image") << " \n " << QStringList{" ", " "} << QJsonObject() << "limit";
    QTest::addRow("256 blocks") << QStringList(many.mid(0, 256)).join('\n') << many.mid(0, 256)
                                << QJsonObject() << QString();
    QTest::addRow("257 blocks") << many.join('\n') << many << QJsonObject() << "limit";
    // The source must equal the blocks joined by single line feeds; a space between them or a line
    // feed at the end is enough for a refusal.
    QTest::addRow("joined by space") << "a b" << QStringList{"a", "b"} << QJsonObject() << "limit";
    QTest::addRow("trailing line feed") << "a\nb\n" << QStringList{"a", "b"} << QJsonObject() << "limit";
    // Both the text and the options are wrong here, and the code shows that the options are
    // checked first.
    QTest::addRow("options first") << full + 'a' << QStringList() << badOptions << "toolsInvalid";
}

void ProviderTest::refusedRequestsGetOnlyFailed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);
    QFETCH(QJsonObject, options);
    QFETCH(QString, code);
    m_server->enqueue(Response::json(500, "{}"));
    auto client = provider();
    SignalLog log(client.get());
    Request request = textRequest(4, text);
    request.imageBlocks = blocks;
    request.options = options;
    client->start(request);
    // An empty code marks a request that is accepted. Its later failure from the 500 answer does
    // not matter, so only the first line is compared.
    if (code.isEmpty()) {
        QCOMPARE(log.lines.first(), QStringLiteral("started 4"));
    } else {
        // Refusals come synchronously, without started, and nothing is sent.
        QCOMPARE(log.lines, QStringList({QStringLiteral("failed 4 %1 0 ").arg(code)}));
        // Leaves time for a connection to arrive before the server is asked whether it saw one.
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 0);
    }
}

void ProviderTest::liveNeedsAToken()
{
    QCOMPARE(Provider().live(), !clientToken().isEmpty());
    // A token alone makes the provider live, even with an empty endpoint.
    QVERIFY(Provider(nullptr, QUrl(), "x").live());

    // Not live: the mock answers and nothing reaches the server.
    Provider offline(nullptr, m_server->url("/api/translate"));
    // With a built-in token this provider would contact the server, where no answer is queued, so
    // the rest cannot be tested in such a build.
    if (offline.live())
        QSKIP("this build has a client token");
    SignalLog log(&offline);
    // Start has no second argument here, so the missing token alone leads to the mock.
    offline.start(textRequest(1));
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("complete 1 Hello world de"));
    QCOMPARE(m_server->requests().size(), 0);
}

void ProviderTest::cancelWhenIdleDoesNothing()
{
    auto client = provider();
    SignalLog log(client.get());
    // Called twice to show that a repeated cancel is as quiet as the first; the wait then catches
    // signals that are given later.
    client->cancel();
    client->cancel();
    QTest::qWait(20);
    QVERIFY(log.lines.isEmpty());
}

// The class is defined in this source file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(ProviderTest)
#include "tst_provider.moc"
