// Insight about a selection against the local test service: each kind, the
// refused selections, the cache, stale answers, and applying an alternative.
#include "tst_sessionfixture.h"

#include "support/testserver.h"

#include "core/translationtools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

const QByteArray kToken = QByteArrayLiteral("svl_session_test_token_local_only");
// Several tests select by UTF-16 position: 0 to 5 is "Guten" and 14 to 20 is "Können", with the
// end exclusive. In kTranslation 14 to 17 is "Can". Changing either sentence shifts these ranges,
// which are written as plain numbers in the tests.
const QString kSource = QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?");
const QString kTranslation = QStringLiteral("Good morning! Can we move our meeting to tomorrow?");
// Differs from kTranslation in one word, so comparing output() with the two constants shows
// whether the alternative is applied or undone.
const QString kAlternative = QStringLiteral("Good morning! Could we move our meeting to tomorrow?");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One streaming event that carries a piece of the answer text. The service's result is itself
// JSON, so it ends up as a string inside this event's JSON.
QByteArray delta(const QString &text)
{
    return compact({{"type", "response.output_text.delta"}, {"delta", text}});
}

// The event that ends a successful stream; both helpers below put it last, after the text they
// deliver.
QByteArray completed()
{
    return compact({{"type", "response.completed"}, {"response", QJsonObject{{"status", "completed"}}}});
}

// A streamed German-to-English translation.
Response translation(const QString &text)
{
    // The language pair matters beyond this helper: the glossary entries in the tools test use the
    // same de and en-US, so that they apply to this translation.
    const QJsonObject result = {{"detected_language", "de"}, {"target_language", "en-US"}, {"translation", text}};
    return Response::events({delta(QString::fromUtf8(compact(result))), completed()});
}

// A streamed insight result, sent in two pieces.
Response insightAnswer(const QJsonObject &result, int delayMs = 0)
{
    const QString text = QString::fromUtf8(compact(result));
    // QJsonObject writes its keys in sorted order, so the text starts with "alternatives" and the
    // first ten characters are {"alternat. The cut falls inside a key, so neither piece is valid
    // JSON alone and the session has to join them before parsing.
    return Response::events({delta(text.left(10)), delta(text.mid(10)), completed()}, delayMs);
}

// The smallest answer used here, with an empty list of alternatives. Tests that care about states,
// positions or request counts enqueue this one.
QJsonObject explanation()
{
    return {{"explanation", "A modal verb."}, {"alternatives", QJsonArray()}};
}

// Holds exactly one alternative, so index 0 is the sole valid argument for applyAlternative()
// after this answer.
QJsonObject alternatives()
{
    return {{"explanation", "Softer."},
            {"alternatives", QJsonArray{QJsonObject{{"wording", "Could"}, {"translation", kAlternative}}}}};
}

// The one answer with a nested details object; the forms in it are compared again after they have
// passed through the session.
QJsonObject details()
{
    return {{"explanation", "Können: to be able to."},
            {"alternatives", QJsonArray()},
            {"details", QJsonObject{{"part_of_speech", "verb"},
                                    {"pronunciation", "ˈkœnən"},
                                    {"forms", QJsonArray{"kann", "konnte"}},
                                    {"senses", QJsonArray{QJsonObject{{"meaning", "be able to"}, {"usage", "modal"}}}},
                                    {"examples", QJsonArray{QJsonObject{{"source", "Ich kann."}, {"translation", "I can."}}}}}}};
}

// Reads the insight part of the newest request. The server must have received at least one
// request, since last() may not be called on an empty list. If the newest request is a plain
// translation, the result reflects that request and not an earlier insight.
QJsonObject sentInsight(const TestServer &server)
{
    return QJsonDocument::fromJson(server.requests().last().body).object().value("insight").toObject();
}

// Runs the event loop until the state matches, for at most five seconds. Waiting for "complete"
// when the session has gone to "error" uses up the whole time and then returns false, so callers
// wrap it in QVERIFY.
bool waitForInsight(Session &session, const QString &state)
{
    return QTest::qWaitFor([&] { return session.insightState() == state; }, 5000);
}

} // namespace

// Each test gets a new server and fixture from init(), obtains a finished translation from
// translated(), enqueues the next answer and then asks for an insight. Answers must be enqueued
// before the call that needs them. The translation is the server's first request, so a count of 2
// means one insight was sent and a count of 1 means none was. Sessions are local to the test
// functions and therefore gone before cleanup() runs.
class SessionInsightTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Declared after m_server, so that default destruction also drops the fixture before the
    // server, the same order that cleanup() uses.
    std::unique_ptr<SessionFixture> m_fixture;

    // A session that shows a complete translation of the example sentence.
    std::unique_ptr<Session> translated()
    {
        auto session = m_fixture->session(m_server->url("/api/translate"), kToken);
        session->preference("manual", true);
        m_server->enqueue(translation(kTranslation));
        session->setSource(kSource);
        session->translate();
        // Returns null on a timeout instead of failing here, because QVERIFY contains a plain
        // return and does not compile in a function that returns a value. That is why the tests
        // check the pointer before using it.
        if (!QTest::qWaitFor([&] { return session->state() == "complete"; }, 5000))
            return nullptr;
        return session;
    }

private slots:
    // Runs once, before the first init(). Turning the application proxy off makes requests go
    // straight to the local server whatever proxy the machine has set.
    void initTestCase()
    {
        SessionFixture::isolateProcess();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    // Qt Test calls this before each test function and each data row, so requests, queued answers
    // and cached insights do not carry over. A failed listen() here makes Qt Test skip the test
    // body.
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

    // The column types must match the QFETCH types exactly. The alternatives row selects "Can" in
    // the translation, while the other two select "Können" in the source.
    void eachKindAsksTheServiceAndShowsItsAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("onTranslation");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addRow("explain") << "explain" << false << 14 << 20 << explanation();
        QTest::addRow("alternatives") << "alternatives" << true << 14 << 17 << alternatives();
        QTest::addRow("details") << "details" << false << 14 << 20 << details();
    }

    void eachKindAsksTheServiceAndShowsItsAnswer()
    {
        QFETCH(QString, kind);
        QFETCH(bool, onTranslation);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QJsonObject, answer);
        const auto session = translated();
        QVERIFY(session);
        QSignalSpy insightChanges(session.get(), &Session::insightChanged);
        m_server->enqueue(insightAnswer(answer));
        QVERIFY(session->requestInsight(kind, start, end, onTranslation));
        // The event loop has not run since the request was made, so the answer cannot have arrived
        // yet and "loading" can be checked without a race.
        QCOMPARE(session->insightState(), QStringLiteral("loading"));
        QCOMPARE(session->insight().value("kind").toString(), kind);
        const QString selection = (onTranslation ? kTranslation : kSource).mid(start, end - start);
        QCOMPARE(session->insight().value("selection").toString(), selection);
        QVERIFY(waitForInsight(*session, "complete"));

        // One translation and one insight.
        QCOMPARE(m_server->requests().size(), 2);
        const QJsonObject request = QJsonDocument::fromJson(m_server->requests().last().body).object();
        QCOMPARE(request.value("source").toString(), kSource);
        QCOMPARE(request.value("pinned").toBool(), true);
        const QJsonObject insight = request.value("insight").toObject();
        // QJsonObject returns its keys sorted, so this comparison is independent of the order in
        // which the session inserted them. It also fails on an extra field, so a new field in the
        // request has to be added here.
        QCOMPARE(insight.keys(), QStringList({"kind", "length", "locale", "selection", "side", "start", "translation"}));
        QCOMPARE(insight.value("kind").toString(), kind);
        QCOMPARE(insight.value("side").toString(), onTranslation ? QStringLiteral("translation") : QStringLiteral("source"));
        QCOMPARE(insight.value("translation").toString(), kTranslation);
        QCOMPARE(insight.value("selection").toString(), selection);
        // Equal to the UTF-16 positions here because each character before and inside these
        // selections is a single code unit; positionsCountGraphemeClusters() covers the case where
        // they differ.
        QCOMPARE(insight.value("start").toInt(), start);
        QCOMPARE(insight.value("length").toInt(), end - start);
        QCOMPARE(insight.value("locale").toString(), session->interfaceLocale());

        const QVariantMap shown = session->insight();
        QCOMPARE(shown.value("explanation").toString(), answer.value("explanation").toString());
        QCOMPARE(shown.value("alternatives").toList().size(), answer.value("alternatives").toArray().size());
        if (kind == "details")
            QCOMPARE(shown.value("details").toMap().value("forms").toStringList(), QStringList({"kann", "konnte"}));
        // A lower bound, so that additional change signals do not break the test.
        QVERIFY(insightChanges.count() >= 3);
        // An insight has its own state: the translation stays complete and its text unchanged
        // throughout.
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QCOMPARE(session->output(), kTranslation);
    }

    void positionsCountGraphemeClusters()
    {
        const auto session = translated();
        QVERIFY(session);
        // Emoji of two code units each: UTF-16 positions differ from clusters.
        session->importImageText("😀😀 Welt", "Hello", session->direction());
        m_server->enqueue(insightAnswer(explanation()));
        // The caller passes UTF-16 positions and the request carries clusters. The two emoji fill
        // units 0 to 3 and the space is unit 4, so "Welt" is 5 to 9. Counted in clusters, the
        // emoji are 0 and 1 and the space is 2, so "Welt" starts at 3 with length 4.
        QVERIFY(session->requestInsight("explain", 5, 9, false));
        QVERIFY(waitForInsight(*session, "complete"));
        const QJsonObject insight = sentInsight(*m_server);
        QCOMPARE(insight.value("selection").toString(), QStringLiteral("Welt"));
        QCOMPARE(insight.value("start").toInt(), 3);
        QCOMPARE(insight.value("length").toInt(), 4);
    }

    void refusedSelectionsSendNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("onTranslation");
        // Three emoji of two units each with two joiners between them: 8 units but one cluster,
        // followed by a space and an x.
        const QString family = QStringLiteral("👨‍👩‍👧 x");
        // The o and its combining mark U+0308 are separate code units that form one cluster, at
        // positions 1 and 2.
        const QString combined = QStringLiteral("Ko\u0308nnen");
        QTest::addRow("alternatives of the source") << "alternatives" << kSource << 0 << 5 << false;
        QTest::addRow("unknown kind") << "translate" << kSource << 0 << 5 << false;
        QTest::addRow("empty") << "explain" << kSource << 5 << 5 << false;
        QTest::addRow("reversed") << "explain" << kSource << 6 << 5 << false;
        QTest::addRow("negative") << "explain" << kSource << -1 << 5 << false;
        // The cast keeps the value an int, as the column requires, because size() has a wider type
        // in Qt 6.
        QTest::addRow("past the end") << "explain" << kSource << 0 << int(kSource.size()) + 1 << false;
        // Positions 1 to 5 cover just the four spaces; the text around them is not blank, so it is
        // the selection that gets refused.
        QTest::addRow("spaces only") << "explain" << "a    b" << 1 << 5 << false;
        // Start 1 splits the first emoji's surrogate pair (units 0 and 1) and end 4 splits the
        // second one's (units 3 and 4).
        QTest::addRow("between surrogates") << "explain" << family << 1 << 4 << false;
        // End 2 lies between two whole code points, the first emoji and its joiner, yet still
        // inside the cluster. Checking for surrogates alone would accept it.
        QTest::addRow("inside joined emoji") << "explain" << family << 0 << 2 << false;
        // End 2 falls between the o and its combining mark.
        QTest::addRow("inside combining mark") << "explain" << combined << 0 << 2 << false;
        // One more than the limit that selectionLimitsAreInclusive() accepts, in a text long
        // enough that the range itself is valid.
        QTest::addRow("251 clusters") << "explain" << QString(300, QChar('a')) << 0 << 251 << false;
    }

    void refusedSelectionsSendNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, source);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, onTranslation);
        const auto session = translated();
        QVERIFY(session);
        // Puts the row's source in place next to the translation without a request, which is why
        // the count at the end is still 1.
        session->importImageText(source, kTranslation, session->direction());
        QSignalSpy insightChanges(session.get(), &Session::insightChanged);
        QVERIFY(!session->requestInsight(kind, start, end, onTranslation));
        // A refusal leaves no trace: no signal, no state and no error to display.
        QCOMPARE(insightChanges.count(), 0);
        QCOMPARE(session->insightState(), QString());
        // Gives the event loop time to deliver a request that was sent in spite of the refusal;
        // without it the count would be read too early.
        QTest::qWait(20);
        QCOMPARE(m_server->requests().size(), 1);
    }

    void selectionLimitsAreInclusive()
    {
        const auto session = translated();
        QVERIFY(session);
        session->importImageText(QString(300, QChar('a')), kTranslation, session->direction());
        m_server->enqueue(insightAnswer(explanation()));
        // Each a is one cluster, so this is exactly 250 clusters, the largest selection accepted.
        QVERIFY(session->requestInsight("explain", 0, 250, false));
        QVERIFY(waitForInsight(*session, "complete"));
        QCOMPARE(sentInsight(*m_server).value("length").toInt(), 250);
        // A whole joined emoji is one cluster and may be selected.
        session->importImageText(QStringLiteral("👨‍👩‍👧 x"), kTranslation, session->direction());
        m_server->enqueue(insightAnswer(explanation()));
        // Units 0 to 8 hold the whole joined emoji, which the request reports as length 1.
        QVERIFY(session->requestInsight("explain", 0, 8, false));
        QVERIFY(waitForInsight(*session, "complete"));
        QCOMPARE(sentInsight(*m_server).value("length").toInt(), 1);
    }

    void noInsightWithoutACompleteTranslationOrDuringComposition()
    {
        const auto session = translated();
        QVERIFY(session);
        session->composition(true);
        QVERIFY(!session->requestInsight("explain", 0, 5, false));
        session->composition(false);
        // Ending the composition does not bring the complete state back, so the second refusal
        // comes from the state and no longer from the composition.
        QCOMPARE(session->state(), QStringLiteral("typing"));
        QVERIFY(!session->requestInsight("explain", 0, 5, false));
    }

    void toolsProblemRefusesAfterClearingTheOldInsight()
    {
        const auto session = translated();
        QVERIFY(session);
        m_server->enqueue(insightAnswer(explanation()));
        QVERIFY(session->requestInsight("explain", 14, 20, false));
        QVERIFY(waitForInsight(*session, "complete"));

        // Two renderings of one term: no request can carry these options.
        const auto entry = [](const QString &id, const QString &to) {
            return QJsonObject{{"id", id},         {"source", "de"}, {"target", "en-US"},
                               {"from", "Morgen"}, {"to", to},       {"reverse", false}};
        };
        QJsonObject tools = TranslationTools::empty();
        // Both entries map "Morgen" from de to en-US in the same enabled glossary, one to
        // "morning" and the other to "dawn", which is the contradiction the test needs.
        tools.insert("glossaries", QJsonArray{QJsonObject{{"id", "g"}, {"name", "Terms"}, {"enabled", true},
                                                          {"entries", QJsonArray{entry("a", "morning"), entry("b", "dawn")}}}});
        QVERIFY(session->saveTranslationTools(tools.toVariantMap()));
        // Saving finishes asynchronously, so the request below has to wait until the new tools are
        // in place.
        QVERIFY(QTest::qWaitFor([&] { return !session->toolsSaving(); }, 5000));
        session->importImageText(kSource, kTranslation, session->direction());
        QVERIFY(!session->requestInsight("explain", 0, 5, false));
        QCOMPARE(session->insightState(), QString());
        // Unlike the refusals above, this one happens after the new selection was recorded:
        // insight() already names "Guten", while the state is empty and the explanation for
        // "Können" is gone.
        QCOMPARE(session->insight().value("selection").toString(), QStringLiteral("Guten"));
        QVERIFY(!session->insight().contains("explanation"));
        QTest::qWait(20);
        QCOMPARE(m_server->requests().size(), 2);
    }

    void repeatedQuestionIsAnsweredFromTheCache()
    {
        const auto session = translated();
        QVERIFY(session);
        m_server->enqueue(insightAnswer(explanation()));
        QVERIFY(session->requestInsight("explain", 14, 20, false));
        QVERIFY(waitForInsight(*session, "complete"));
        QCOMPARE(m_server->requests().size(), 2);

        // Clears what is shown but not the cache. No answer is enqueued for the repeat, and it is
        // complete as soon as the call returns, without passing through "loading".
        session->clearInsight();
        QCOMPARE(session->insightState(), QString());
        QVERIFY(session->requestInsight("explain", 14, 20, false));
        QCOMPARE(session->insightState(), QStringLiteral("complete"));
        QCOMPARE(session->insight().value("explanation").toString(), QStringLiteral("A modal verb."));
        QCOMPARE(session->insight().value("kind").toString(), QStringLiteral("explain"));

        // Another selection is another question.
        m_server->enqueue(insightAnswer(explanation()));
        QVERIFY(session->requestInsight("explain", 0, 5, false));
        QCOMPARE(session->insightState(), QStringLiteral("loading"));
        QVERIFY(waitForInsight(*session, "complete"));

        m_server->enqueue(insightAnswer(explanation()));
        // The last argument skips the cache: this selection was answered from it a moment ago, yet
        // now the service is asked again.
        QVERIFY(session->requestInsight("explain", 14, 20, false, true));
        QCOMPARE(session->insightState(), QStringLiteral("loading"));
        QVERIFY(waitForInsight(*session, "complete"));
        // The translation, the first question, the other selection and the forced repeat; the
        // cached answer adds nothing.
        QCOMPARE(m_server->requests().size(), 4);

        // Ten minutes on, the answer is asked again.
        m_fixture->now += 600000;
        m_server->enqueue(insightAnswer(explanation()));
        QVERIFY(session->requestInsight("explain", 14, 20, false));
        QCOMPARE(session->insightState(), QStringLiteral("loading"));
        QVERIFY(waitForInsight(*session, "complete"));
        QCOMPARE(m_server->requests().size(), 5);
    }

    void answerAfterAnEditIsIgnored()
    {
        const auto session = translated();
        QVERIFY(session);
        m_server->enqueue(insightAnswer(explanation(), 100));
        QVERIFY(session->requestInsight("explain", 14, 20, false));
        // The edit must come after the request has reached the server. Otherwise it might be
        // dropped before sending, and no late answer would be tested.
        QVERIFY(QTest::qWaitFor([&] { return m_server->requests().size() == 2; }, 5000));
        session->setSource("Hallo");
        QCOMPARE(session->insightState(), QString());
        // Much longer than the 100 ms delay, so the late answer has its chance to arrive before
        // the state is checked again.
        QTest::qWait(400);
        QCOMPARE(session->insightState(), QString());
        QVERIFY(session->insight().isEmpty());
    }

    void serviceFailureShowsItsCodeOnly()
    {
        const auto session = translated();
        QVERIFY(session);
        m_server->enqueue(Response::json(429, "{}").header("Retry-After", "30"));
        QVERIFY(session->requestInsight("explain", 14, 20, false));
        QVERIFY(waitForInsight(*session, "error"));
        // Compares just the start of the error code. The failure stays within the insight: the
        // translation is still complete, and the 30 seconds from Retry-After do not appear in
        // retrySeconds().
        QVERIFY(session->insightError().startsWith("rate"));
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QCOMPARE(session->output(), kTranslation);
        QCOMPARE(session->retrySeconds(), 0);
    }

    void applyingAnAlternativeAndUndoingIt()
    {
        // Has to come before translated(), which creates the session and makes the first history
        // entry.
        m_fixture->store("history", true);
        const auto session = translated();
        QVERIFY(session);
        QCOMPARE(session->history().size(), 1);
        m_server->enqueue(insightAnswer(alternatives()));
        QVERIFY(session->requestInsight("alternatives", 14, 17, true));
        QVERIFY(waitForInsight(*session, "complete"));
        // The answer has one alternative, so 1 is just past the end and -1 lies before the start.
        QVERIFY(!session->applyAlternative(1));
        QVERIFY(!session->applyAlternative(-1));

        QSignalSpy stops(session.get(), &Session::stopDesktopWork);
        QVERIFY(session->applyAlternative(0));
        QCOMPARE(stops.count(), 1);
        QCOMPARE(session->output(), kAlternative);
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QVERIFY(session->canUndoAlternative());
        QCOMPARE(session->insightState(), QString());
        QCOMPARE(session->history().size(), 2);
        // The newest entry comes first, and the applied alternative is an entry of its own beside
        // the original translation.
        QCOMPARE(session->history().first().toMap().value("output").toString(), kAlternative);
        // The insight is gone, so the same alternative cannot be applied twice.
        QVERIFY(!session->applyAlternative(0));

        session->undoAlternative();
        QCOMPARE(session->output(), kTranslation);
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QVERIFY(!session->canUndoAlternative());
        // Still the one translation: neither the insight request nor applying and undoing the
        // alternative is counted.
        QCOMPARE(session->requestsStarted(), 1);
    }

    void staleAlternativesAreRefusedAndUndoWaitsForACompleteTranslation()
    {
        const auto session = translated();
        QVERIFY(session);
        m_server->enqueue(insightAnswer(alternatives()));
        QVERIFY(session->requestInsight("alternatives", 14, 17, true));
        QVERIFY(waitForInsight(*session, "complete"));
        QVERIFY(session->applyAlternative(0));

        // A new translation is loading: the undo does nothing.
        Response silent = Response::events({});
        // The response sends no events and never finishes, which holds the session in "loading"
        // for the checks below.
        silent.end = Response::End::Stall;
        m_server->enqueue(silent);
        session->translate(true);
        QCOMPARE(session->state(), QStringLiteral("loading"));
        QVERIFY(!session->canUndoAlternative());
        session->undoAlternative();
        QCOMPARE(session->state(), QStringLiteral("loading"));
    }

    void parkedAlternativeSurvivesTheQuickPopup()
    {
        const auto session = translated();
        QVERIFY(session);
        session->beginQuick();
        // The popup's identical request is answered from the result cache.
        session->setSource(kSource);
        session->translate();
        QVERIFY(QTest::qWaitFor([&] { return session->state() == "complete"; }, 5000));
        m_server->enqueue(insightAnswer(alternatives()));
        QVERIFY(session->requestInsight("alternatives", 14, 17, true));
        QVERIFY(waitForInsight(*session, "complete"));
        QVERIFY(session->applyAlternative(0));

        session->dismissQuick();
        // Leaving the popup puts its text aside together with its undo step, so the main view has
        // nothing to undo. beginQuick() brings both back.
        QVERIFY(!session->canUndoAlternative());
        session->beginQuick();
        QCOMPARE(session->output(), kAlternative);
        QVERIFY(session->canUndoAlternative());
        session->undoAlternative();
        QCOMPARE(session->output(), kTranslation);
        QCOMPARE(session->state(), QStringLiteral("complete"));
    }
};

// Q_OBJECT in a .cpp file needs the generated moc code included after the class, so the include
// below has to stay at the end.
QTEST_MAIN(SessionInsightTest)
#include "tst_sessioninsight.moc"
