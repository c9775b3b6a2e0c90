// The translation flow of the session against the local test service: what
// is sent, streamed answers, stale replies, cancel and the rate cool-down.
#include "tst_sessionfixture.h"

#include "support/testserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>

// Drives a Session against a test server on this machine: a test queues prepared replies, calls
// translate() and then checks the state, the texts and the requests the server recorded. The
// helpers build and read the JSON that travels in both directions, and session() hands out an
// object pointed at the server of the running test. init() and cleanup() replace server and
// fixture around each test, so no queued reply or recorded request carries over. The metatype
// declaration lets a whole Response stand as a column in a data table.
Q_DECLARE_METATYPE(TestSupport::Response)

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

const QByteArray kToken = QByteArrayLiteral("svl_session_test_token_local_only");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The text is a fragment of another JSON document, so quotes inside it are escaped a second time
// here: the closing piece "} travels as \"} within the event.
QByteArray delta(const QString &text)
{
    return compact({{"type", "response.output_text.delta"}, {"delta", text}});
}

QByteArray completed()
{
    return compact({{"type", "response.completed"}, {"response", QJsonObject{{"status", "completed"}}}});
}

// The events of a streamed German-to-English answer, in small pieces.
QList<QByteArray> answer(const QString &translation)
{
    // The pieces join into one JSON object whose last string is still open here; the piece
    // appended after the loop closes it. The translation goes in without escaping, so it must hold
    // no quotes, backslashes or line breaks.
    const QString head = QStringLiteral("{\"detected_language\":\"de\",\"target_language\":\"en-US\",\"translation\":\"");
    QList<QByteArray> events = {delta(head)};
    // mid() stops at the end of the text: "Hello world" gives "Hell", "o wo" and "rld", six events
    // in all with head, closing piece and completion. An empty translation skips the loop.
    for (qsizetype at = 0; at < translation.size(); at += 4)
        events.append(delta(translation.mid(at, 4)));
    events.append(delta(QStringLiteral("\"}")));
    events.append(completed());
    return events;
}

// A body that does not parse gives an empty object, so the field comparisons that follow fail
// instead of crashing.
QJsonObject body(const TestSupport::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Runs the event loop while it polls, which lets network replies and timers proceed. A timeout
// only returns false, so callers wrap the call in QVERIFY.
bool waitForState(Session &session, const QString &state, int timeout = 5000)
{
    return QTest::qWaitFor([&] { return session.state() == state; }, timeout);
}

} // namespace

class SessionServiceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<SessionFixture> m_fixture;

    // Needs the listening server from init(), whose address it reads. The caller owns the session
    // and destroys it at the end of the test, before cleanup() takes fixture and server away.
    std::unique_ptr<Session> session()
    {
        auto created = m_fixture->session(m_server->url("/api/translate"), kToken);
        created->preference("manual", true);
        return created;
    }

private slots:
    void initTestCase()
    {
        SessionFixture::isolateProcess();
        // Requests have to reach the local server directly, not by way of a proxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    void init()
    {
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        m_fixture = std::make_unique<SessionFixture>();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_server.reset();
    }

    void requestCarriesTheSessionsDirectionAndChoices()
    {
        const auto session = this->session();
        QVERIFY(session->live());
        session->chooseTarget("fr");
        session->setFormality("formal");
        session->setSource("Hallo\r\nWelt");
        // Only the request matters here, so a plain server error is enough to end it.
        m_server->enqueue(Response::json(500, "{}"));
        session->translate();
        QVERIFY(waitForState(*session, "error"));
        QCOMPARE(m_server->requests().size(), 1);
        const QJsonObject sent = body(m_server->requests().first());
        // The line ending is normalized before sending: CR LF arrives as a single LF.
        QCOMPARE(sent.value("source").toString(), QStringLiteral("Hallo\nWelt"));
        QCOMPARE(sent.value("source_language").toString(), QStringLiteral("auto"));
        QCOMPARE(sent.value("target_language").toString(), QStringLiteral("fr"));
        QCOMPARE(sent.value("home_language").toString(), QStringLiteral("de"));
        QCOMPARE(sent.value("other_language").toString(), QStringLiteral("en-US"));
        // Choosing a target pins it, while home and other language keep the pair de and en-US.
        QCOMPARE(sent.value("pinned").toBool(), true);
        QCOMPARE(sent.value("formality").toString(), QStringLiteral("formal"));
        QCOMPARE(sent.value("interface_language").toString(), session->interfaceLocale());
        QVERIFY(!sent.contains("options"));
        // A failure that is no rate limit starts no cool-down.
        QCOMPARE(session->retrySeconds(), 0);
    }

    void streamedAnswerFillsTheSession()
    {
        const auto session = this->session();
        session->setSource("Hallo Welt");
        m_server->enqueue(Response::events(answer("Hello world"), 15));
        QStringList outputs;
        // Records the output at each change during streaming. Two or more entries, the last longer
        // than the first, prove that the text grew piece by piece and did not appear all at once.
        connect(session.get(), &Session::changed, this, [&] {
            if (session->state() == QLatin1String("streaming"))
                outputs.append(session->output());
        });
        QSignalSpy completed(session.get(), &Session::resultCompleted);
        session->translate();
        // No event has been processed since translate(), so "loading" must be set before that call
        // returns.
        QCOMPARE(session->state(), QStringLiteral("loading"));
        QVERIFY(completed.wait());
        QCOMPARE(session->output(), QStringLiteral("Hello world"));
        QCOMPARE(session->detected(), QStringLiteral("de"));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QVERIFY(outputs.size() >= 2);
        QVERIFY(outputs.first().size() < outputs.last().size());
        QCOMPARE(session->requestsStarted(), 1);

        // The repeat comes from the cache; the service hears nothing more.
        session->setSource("x");
        // Going through another text drops the finished result, so the translation really is asked
        // for again. "complete" is then expected without any waiting, because a cached answer
        // needs no reply.
        session->setSource("Hallo Welt");
        session->translate();
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QCOMPARE(m_server->requests().size(), 1);
    }

    void answerOfAnEditedTextNeverShows()
    {
        const auto session = this->session();
        session->setSource("Hallo Welt");
        m_server->enqueue(Response::events(answer("Hello world, a slow answer"), 120));
        m_server->enqueue(Response::events(answer("Hello there")));
        session->translate();
        QVERIFY(waitForState(*session, "streaming"));
        // The edit comes while the first answer is still streaming and must clear the partial
        // output at once. The second queued reply then belongs to the new text.
        session->setSource("Hallo du");
        QCOMPARE(session->output(), QString());
        session->translate();
        QVERIFY(waitForState(*session, "complete"));
        QCOMPARE(session->output(), QStringLiteral("Hello there"));
        // Keeps the event loop running so that late pieces of the first answer would show up if
        // the session still took them.
        QTest::qWait(400);
        QCOMPARE(session->output(), QStringLiteral("Hello there"));
        QCOMPARE(m_server->requests().size(), 2);
    }

    void cancelEndsTheStreamForGood()
    {
        const auto session = this->session();
        session->setSource("Hallo Welt");
        m_server->enqueue(Response::events(answer("Hello world"), 80));
        session->translate();
        QVERIFY(waitForState(*session, "streaming"));
        session->cancel();
        QCOMPARE(session->state(), QStringLiteral("canceled"));
        QCOMPARE(session->output(), QString());
        // The rest of the stream gets time to arrive; neither the state nor the output may come
        // back to life.
        QTest::qWait(900);
        QCOMPARE(session->state(), QStringLiteral("canceled"));
        QCOMPARE(session->output(), QString());
    }

    void rateLimitStartsTheCoolDown_data()
    {
        // The reason in the reply selects the code: daily gives rateDaily, concurrent gives
        // rateBusy, upstream gives rateUpstream, and a body without a readable reason gives plain
        // rate. A 429 without Retry-After still costs one second, while an error event without a
        // retry time costs none.
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("seconds");
        QTest::addRow("429 daily with Retry-After")
            << Response::json(429, R"({"error":{"reason":"daily"}})").header("Retry-After", "30") << "rateDaily" << 30;
        QTest::addRow("429 without Retry-After") << Response::json(429, "not json") << "rate" << 1;
        QTest::addRow("error event without retry time")
            << Response::events({compact({{"type", "sarvel.error"}, {"code", "rate"}, {"reason", "concurrent"}})})
            << "rateBusy" << 0;
        QTest::addRow("error event with retry time")
            << Response::events(
                   {compact({{"type", "sarvel.error"}, {"code", "rate"}, {"reason", "upstream"}, {"retry_after", 45}})})
            << "rateUpstream" << 45;
    }

    void rateLimitStartsTheCoolDown()
    {
        QFETCH(Response, response);
        QFETCH(QString, code);
        QFETCH(int, seconds);
        const auto session = this->session();
        session->setSource("Hallo Welt");
        m_server->enqueue(response);
        session->translate();
        QVERIFY(waitForState(*session, "error"));
        QCOMPARE(session->error(), code);
        QCOMPARE(session->retrySeconds(), seconds);
        QCOMPARE(session->countdownActive(), seconds > 0);

        if (seconds > 0) {
            // During the cool-down translate() is refused: the error stays and the server sees no
            // second request.
            session->translate();
            QCOMPARE(session->state(), QStringLiteral("error"));
            QCOMPARE(session->error(), code);
            QCOMPARE(m_server->requests().size(), 1);
            // Moves the fixture's clock, in milliseconds, instead of waiting: 30 seconds become
            // 30000. The real wait of up to two seconds only lets the session notice that the time
            // is over.
            m_fixture->now += qint64(seconds) * 1000;
            QVERIFY(QTest::qWaitFor([&] { return !session->countdownActive(); }, 2000));
        }
        // With zero seconds the block above is skipped and the retry goes out at once. On both
        // paths it is the second request, and its success clears the error code.
        m_server->enqueue(Response::events(answer("Hello world")));
        session->translate();
        QVERIFY(waitForState(*session, "complete"));
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(session->error(), QString());
    }
};

QTEST_GUILESS_MAIN(SessionServiceTest)
#include "tst_sessionservice.moc"
