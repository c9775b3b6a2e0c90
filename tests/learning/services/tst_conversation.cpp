/*
 * Runs a real LearningConversation against a local TestServer and checks both sides: the requests
 * that reach the server and the state that a screen would read. Each test builds a
 * LearningController on a profile file that init writes afresh, then passes the opening line with
 * open. Answers are queued on the server before the call that sends a request, and waitIdle hands
 * control to the event loop until the turn has ended. The last two tests join LearningAudio and
 * LearningSpeech to the conversation through backends made of lambdas, so no sound or microphone
 * is involved.
 */
#include "learnerfixtures.h"
#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/services/learningconversation.h"
#include "learning/services/learningcontroller.h"
#include "learning/services/learningaudio.h"
#include "learning/services/learningspeech.h"
#include "support/testserver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::Response;
using TestSupport::TestServer;

// Lets a Response be stored in a QVariant, which the data table of rateLimitsOutliveAClear needs
// for its column.
Q_DECLARE_METATYPE(TestSupport::Response)

namespace {

// The conversation must send this as a bearer token; the first test compares the header with it.
const QByteArray kToken = "svl_test";

// QJsonObject keeps its keys sorted, so two equal objects give the same bytes whatever order they
// were filled in. The byte comparison of the opening request rests on that. The compact form has
// no line breaks, so it also fits on a single "data:" line of an event stream.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Qt Test runs the private slots as tests, with init before each one and before each data row. The
// helpers above them are not slots, so they are not taken for tests.
class ConversationTest : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run. The tests stay apart because init overwrites the profile
    // file in it.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_unit;
    // A concept of the unit under test, put into each answer that result builds.
    QString m_concept;

    // Builds a complete service answer. The three choices are what choose(0) to choose(2) pick
    // from, so later checks for "Hallo!" or "Guten Morgen." refer to this list. Feedback is empty
    // and the scene goes on unless a test says otherwise.
    QJsonObject result(const QString& outcome, const QString& say, const QString& feedback = QString(),
        bool finished = false) const
    {
        return {{"choices", QJsonArray{"Hallo!", "Guten Morgen.", "Hi, freut mich."}}, {"concept", m_concept},
            {"feedback", feedback}, {"finished", finished}, {"outcome", outcome}, {"recap", "Sarvel greets."},
            {"say", say}, {"translation", QString("Translation of " + say)}};
    }

    // The whole answer in one JSON body, without the preview that a streamed answer brings first.
    Response json(const QJsonObject& r) const
    {
        return Response::json(200, compact(r));
    }

    // Requests count from zero in order of arrival, so index 0 is the opening of the first
    // conversation. The index must exist; a body that is not JSON comes back as an empty object.
    QJsonObject body(TestServer& server, int index) const
    {
        return QJsonDocument::fromJson(server.requests().at(index).body).object();
    }

    // Gives false after ten seconds. It also returns true at once when no request was started, so
    // callers check the error, the turns or the request count afterwards.
    static bool waitIdle(LearningConversation& conversation)
    {
        return QTest::qWaitFor([&] { return !conversation.busy(); }, 10000);
    }

    // A conversation past its opening line.
    void open(TestServer& server, LearningConversation& conversation)
    {
        // The answer has to be queued before start sends its request. The line said here matters
        // later: it is the prompt of the first reply and the first message read aloud.
        server.enqueue(json(result("start", "Hallo! Wie geht es dir?")));
        conversation.start(m_unit);
        QVERIFY(waitIdle(conversation));
        QVERIFY(conversation.error().isEmpty());
    }

private slots:
    // Writes two profiles with p1 selected, so a change that one test saves does not reach the
    // next.
    void init()
    {
        m_path = m_dir.filePath("learning-v1.json");
        QJsonObject young = LearnerFixtures::profile("p2", "de", 15);
        young.insert("name", "Bo");
        QVERIFY(LearnerFixtures::writeFile(m_path,
            LearnerFixtures::store({LearnerFixtures::profile("p1"), young}, "p1")));
        // This controller serves just to look up the first course unit. It is gone when init
        // returns, before a test opens its own on the same file.
        LearningController learning(nullptr, m_path);
        m_unit = learning.course().at(0).toMap().value("id").toString();
        m_concept = Learning::courseUnit(m_unit).value("concepts").toArray().at(0).toString();
        QVERIFY(!m_concept.isEmpty());
    }

    void openingAndTurnsTravelAsTheServiceExpects()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        // Created before open, so the opening is counted too: an accepted opening raises the
        // signal once, just like an accepted reply.
        QSignalSpy accepted(&conversation, &LearningConversation::replyAccepted);
        open(server, conversation);
        QCOMPARE(accepted.size(), 1);

        const auto& request = server.requests().at(0);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/api/conversation");
        QCOMPARE(request.header("Authorization"), "Bearer " + kToken);
        QCOMPARE(request.header("Accept"), "text/event-stream");
        QCOMPARE(request.header("Content-Type"), "application/json");
        // The profile's part of the request comes from the same function the course uses. What
        // remains to be proved is what the conversation adds: turn 0, reply type "start", an empty
        // reply and an empty history.
        const QJsonObject courseRequest = Learning::courseRequest(learning.current(), m_unit);
        const QJsonObject expected{{"version", 1}, {"target", courseRequest.value("target")},
            {"explanation", courseRequest.value("explanation")}, {"level", courseRequest.value("level")},
            {"topic", courseRequest.value("topic")}, {"unit", m_unit}, {"turn", 0}, {"replyType", "start"},
            {"reply", ""},
            {"context", QJsonObject{{"recap", ""}, {"prompt", ""}, {"recent", QJsonArray()}, {"summary", QJsonArray()},
                            {"support", courseRequest.value("context").toObject().value("support")}}}};
        // Compares bytes, so an extra, missing or renamed field fails here as well as a wrong
        // value.
        QCOMPARE(request.body, compact(expected));
        QVERIFY(!conversation.audioKey().isEmpty());

        // A streamed turn: the preview shows before the result.
        const QByteArray preview = "data: " + compact({{"type", "sarvel.conversation.preview"}, {"text", "Schön!"}}) + "\r\n\r\n";
        // This event ends with plain line feeds while the preview ends with CRLF, so the reader
        // has to take both forms of the blank line that closes an event.
        const QByteArray done = "data: " + compact({{"type", "sarvel.conversation.completed"},
                                    {"result", result("understood", "Schön!", "Well said.")}}) + "\n\n";
        Response stream;
        // The pause before the second piece leaves time to see replyPreparing turn true. If both
        // events came together, the wait below could miss that state.
        stream.header("Content-Type", "text/event-stream; charset=utf-8").piece(preview).piece(done, 300);
        server.enqueue(stream);
        conversation.choose(1);
        QVERIFY(conversation.busy());
        // While a reply is on its way there is no line to read aloud, so the key is empty.
        // LearningAudio stops an old line when the key changes.
        QVERIFY(conversation.audioKey().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return conversation.replyPreparing(); }, 10000));
        QCOMPARE(conversation.messages().last().toMap().value("text").toString(), "Schön!");
        QVERIFY(waitIdle(conversation));
        QCOMPARE(conversation.error(), QString());
        // The opening is no turn; the first answered reply makes the count one.
        QCOMPARE(conversation.turns(), 1);
        const QJsonObject second = body(server, 1);
        QCOMPARE(second.value("turn").toInt(), 1);
        QCOMPARE(second.value("replyType").toString(), "prepared");
        QCOMPARE(second.value("reply").toString(), "Guten Morgen.");
        // The prompt is the line being answered, here the opening, not the learner's own text.
        QCOMPARE(second.value("context").toObject().value("prompt").toString(), "Hallo! Wie geht es dir?");
        const QVariantList messages = conversation.messages();
        // The opening, the chosen reply and the answer. The preview has become the answer and left
        // no message of its own.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.at(1).toMap().value("text").toString(), "Guten Morgen.");

        // A written reply, then the review.
        server.enqueue(json(result("practice", "Und woher kommst du?")));
        // The spaces at both ends must be gone from the text that is sent.
        conversation.write("  Mir geht es gut.  ");
        QVERIFY(waitIdle(conversation));
        QCOMPARE(body(server, 2).value("reply").toString(), "Mir geht es gut.");
        // One turn was complete when this reply left, so the history holds one entry. Neither the
        // opening nor the reply being sent is counted in it.
        QCOMPARE(body(server, 2).value("context").toObject().value("recent").toArray().size(), 1);
        conversation.finish();
        QVERIFY(conversation.reviewing());
        const QVariantMap review = conversation.review();
        // Two replies were answered, one of them written by hand. Just the first answer carried
        // feedback, which makes one note. Three phrases match the three lines the service said,
        // the opening included.
        QCOMPARE(review.value("turns").toInt(), 2);
        QCOMPARE(review.value("ownReplies").toInt(), 1);
        QCOMPARE(review.value("notes").toList().size(), 1);
        QCOMPARE(conversation.phrases().size(), 3);
        // Finishing has written a record of the conversation to the profile file.
        QVERIFY(LearnerFixtures::readFile(m_path).contains("\"conversations\""));
    }

    // Fills five turns with long text and checks that the request stays within 14000 bytes by
    // giving up old history, not the reply itself.
    void longTurnsDropTheOldestRecentTurnsToFit()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        open(server, conversation);
        // Three bytes a character: four full turns no longer fit beside a full reply.
        for (int i = 0; i < 5; ++i) {
            // Each pass uses another character, so a turn can be recognised later. These
            // characters take three bytes in UTF-8: the 400 of the line make 1200 bytes, the 800
            // of the recap 2400 and the 500 of the reply 1500.
            QJsonObject next = result(i % 2 ? "practice" : "understood", QString(400, QChar(0x65E5 + i)));
            next.insert("recap", QString(800, QChar(0x6C34 + i)));
            next.insert("translation", "A long line.");
            server.enqueue(json(next));
            // 500 characters is the longest reply that is accepted; the next test shows 501 being
            // refused.
            conversation.write(QString(500, QChar(0x6708 + i)));
            QVERIFY(waitIdle(conversation));
            QCOMPARE(conversation.error(), QString());
        }
        QCOMPARE(conversation.turns(), 5);
        const QByteArray last = server.requests().last().body;
        QVERIFY(last.size() <= 14000);
        const QJsonArray recent = QJsonDocument::fromJson(last).object().value("context").toObject().value("recent").toArray();
        // Four turns were complete when the fifth reply was sent, so fewer than four entries
        // proves that something was dropped. The check after it makes sure that the history was
        // not simply emptied.
        QVERIFY(recent.size() < 4);
        QVERIFY(!recent.isEmpty());
        // Newest kept, oldest dropped.
        QCOMPARE(recent.last().toObject().value("reply").toString(), QString(500, QChar(0x6708 + 3)));
    }

    // Covers what is turned down before any request is made: replies that are too long, blank or
    // hold the learner's name, and choices outside the list. The request count is the proof.
    void refusedRepliesNeverReachTheService()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        open(server, conversation);

        conversation.write(QString(501, 'a'));
        QCOMPARE(conversation.error(), "details");
        conversation.write("     ");
        QCOMPARE(conversation.error(), "details");
        conversation.write("Ich bin Ada.");
        QCOMPARE(conversation.error(), "details");
        // Valid choices are 0 to 2. One past the end and a negative index are both ignored.
        conversation.choose(3);
        conversation.choose(-1);
        // Just the opening has reached the server, so none of the five attempts above sent
        // anything.
        QCOMPARE(server.requests().size(), 1);

        // The name inside a longer word is no name.
        server.enqueue(json(result("understood", "Gut.")));
        conversation.write("Adalbert ist mein Freund.");
        QVERIFY(waitIdle(conversation));
        QCOMPARE(server.requests().size(), 2);

        LearningConversation unavailable(&learning, QUrl("https://example.invalid/api/conversation"), QByteArray());
        // Both conversations share this controller. Changing the profile ends the one that was
        // open.
        QVERIFY(learning.selectProfile("p2"));
        QVERIFY(!conversation.active());
        unavailable.start(m_unit);
        // The check is conditional because the outcome depends on the build; canWrite below must
        // be false either way.
        if (!unavailable.error().isEmpty()) // a build without a client token
            QCOMPARE(unavailable.error(), "unavailable");
        QCOMPARE(unavailable.canWrite(), false);
    }

    // Sends one reply through a server error, a stall, a wrong content type and a cancel, and then
    // lets it succeed. After each failure the reply must still be pending, since retryReply takes
    // no text and can send just what was kept.
    void failuresKeepThePendingReplyForARetry()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        // Short, so that the stalled answer below fails well within the ten seconds of waitIdle.
        conversation.setTimeout(400);
        open(server, conversation);

        server.enqueue(Response::json(500, "{}"));
        conversation.choose(0);
        QVERIFY(waitIdle(conversation));
        QCOMPARE(conversation.error(), "network");
        QVERIFY(conversation.retryAvailable());

        // Headers and one byte arrive, then nothing, with the connection left open. Nothing but
        // the conversation's own timeout can end this try.
        Response stalled;
        stalled.header("Content-Type", "application/json").piece("{");
        stalled.end = Response::End::Stall;
        server.enqueue(stalled);
        conversation.retryReply();
        QVERIFY(waitIdle(conversation));
        QCOMPARE(conversation.error(), "timeout");

        // The body is a valid turn, but its content type is not JSON. The answer must be refused
        // for its type alone.
        server.enqueue(Response::json(200, compact(result("understood", "Gut."))).header("Content-Type", "text/plain"));
        conversation.retryReply();
        QVERIFY(waitIdle(conversation));
        QCOMPARE(conversation.error(), "lesson");

        // Cancel keeps the reply; the retry sends the same text and type.
        stalled.pieces.clear();
        // With its pieces removed, this answer sends no body at all, which keeps the request open
        // until cancel is called.
        server.enqueue(stalled);
        const qsizetype sent = server.requests().size();
        conversation.retryReply();
        // Waits until the request has arrived, so that cancel meets one that is really under way.
        QVERIFY(QTest::qWaitFor([&] { return server.requests().size() > sent; }, 10000));
        conversation.cancel();
        QVERIFY(!conversation.busy());
        QVERIFY(conversation.retryAvailable());
        server.enqueue(json(result("understood", "Gut.")));
        conversation.retryReply();
        QVERIFY(waitIdle(conversation));
        QCOMPARE(conversation.error(), QString());
        // The fifth try of the same reply. It still carries the first prepared choice and its
        // type, and five tries make one turn.
        const QJsonObject last = body(server, server.requests().size() - 1);
        QCOMPARE(last.value("reply").toString(), "Hallo!");
        QCOMPARE(last.value("replyType").toString(), "prepared");
        QCOMPARE(conversation.turns(), 1);
    }

    // Three ways for the service to report a rate limit: with a waiting time, without one, and as
    // an event inside a stream that was answered normally.
    void rateLimitsOutliveAClear_data()
    {
        QTest::addColumn<Response>("answer");
        QTest::addRow("429 with Retry-After") << Response::json(429, "{}").header("Retry-After", "120");
        QTest::addRow("429 without") << Response::json(429, "{}");
        // A waiting time of zero must not open the way at once: the test expects "rate" to hold
        // for this row as for the others.
        QTest::addRow("error event") << Response::events({compact({{"type", "sarvel.error"}, {"code", "rate"},
                                            {"retry_after", 0}})});
    }

    // The waiting time belongs to the conversation object and not to the scene being played.
    // Leaving the lesson clears the scene, yet a new start is still held back.
    void rateLimitsOutliveAClear()
    {
        QFETCH(Response, answer);
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        open(server, conversation);
        server.enqueue(answer);
        conversation.choose(0);
        QVERIFY(waitIdle(conversation));
        QCOMPARE(conversation.error(), "rate");
        // A retry during the wait gives the same error and sends nothing.
        conversation.retryReply();
        QCOMPARE(conversation.error(), "rate");
        learning.leaveLesson();
        QVERIFY(!conversation.active());
        conversation.start(m_unit);
        QCOMPARE(conversation.error(), "rate");
        // The opening and the limited reply. Neither the retry nor the second start has reached
        // the server.
        QCOMPARE(server.requests().size(), 2);
    }

    // An answer that arrives after a change of profile belongs to the former learner and must not
    // show up for the new one.
    void switchingProfileDropsTheRunningTurn()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        open(server, conversation);
        Response late = json(result("understood", "Gut."));
        // Holds the answer back for 200 ms, so the profile changes while the request is running.
        late.pieces.first().delayMs = 200;
        server.enqueue(late);
        conversation.choose(0);
        QVERIFY(learning.selectProfile("p2"));
        QVERIFY(!conversation.active());
        // Twice the delay, so the late answer would have arrived by now if it were still wanted.
        QTest::qWait(400);
        QCOMPARE(conversation.turns(), 0);
        QVERIFY(conversation.messages().isEmpty());
    }

    // Follows finish through its three outcomes: nothing to save, a save that fails and a save
    // that works.
    void finishingSavesByTurnCount()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        open(server, conversation);
        // Taken after the opening, so the comparison below shows that finish itself wrote nothing.
        const QByteArray before = LearnerFixtures::readFile(m_path);
        conversation.finish(); // no turns: back home, nothing saved
        QCOMPARE(learning.stage(), "home");
        QVERIFY(!conversation.active());
        QCOMPARE(LearnerFixtures::readFile(m_path), before);

        open(server, conversation);
        server.enqueue(json(result("understood", "Gut.", QString(), true)));
        conversation.choose(0);
        QVERIFY(waitIdle(conversation));
        conversation.choose(0); // the scene ended
        // Two openings and one reply. The second choose sent nothing because the answer had marked
        // the scene as finished.
        QCOMPARE(server.requests().size(), 3);
        // With the store blocked, finish must report the failure and stay out of the review, so
        // that the same conversation can be saved by a second finish once the store is free.
        LearnerFixtures::blockStore(m_path);
        conversation.finish();
        QCOMPARE(conversation.error(), "storage");
        QVERIFY(!conversation.reviewing());
        LearnerFixtures::unblockStore(m_path);
        conversation.finish();
        QVERIFY(conversation.reviewing());
        QVERIFY(conversation.review().value("sceneEnded").toBool());

        const QVariantList phrases = conversation.phrases();
        QVERIFY(conversation.keepPhrase(0, "default"));
        // Keeping the same phrase again succeeds but adds nothing, as the count of one at the end
        // shows. An unknown list and an index just past the end are refused.
        QVERIFY(conversation.keepPhrase(0, "default"));
        QVERIFY(!conversation.keepPhrase(0, "other"));
        QVERIFY(!conversation.keepPhrase(phrases.size(), "default"));
        QCOMPARE(conversation.review().value("kept").toInt(), 1);
    }

    // Checks which messages can be read aloud, and that a new turn silences the line being read.
    void messagesAreReadAloudUntilTheConversationMovesOn()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        // The backend's lambdas hold references to these three locals. They are declared before
        // the audio object and so outlive it.
        QStringList spoken;
        int stops = 0;
        bool speaking = false;
        LearningAudio::Backend backend;
        backend.speak = [&](const QString& text, const QString&, bool) {
            spoken.append(text);
            speaking = true;
        };
        backend.stop = [&] {
            ++stops;
            speaking = false;
        };
        backend.speaking = [&] { return speaking; };
        backend.learningRequest = [] { return true; };
        LearningAudio audio(&learning, backend);
        audio.setConversation(&conversation);
        open(server, conversation);

        // Neither -1 nor the index just past the last message may reach the voice.
        audio.playConversation(-1);
        audio.playConversation(int(conversation.messages().size()));
        QVERIFY(spoken.isEmpty());
        audio.playConversation(0);
        QCOMPARE(spoken, QStringList{"Hallo! Wie geht es dir?"});
        QVERIFY(audio.busy());

        // The next turn changes the key: the old line stops.
        const int before = stops;
        server.enqueue(json(result("understood", "Gut.")));
        // Sending the reply empties the conversation's audio key, and that change alone has to
        // stop the voice.
        conversation.choose(0);
        QVERIFY(stops > before);
        audio.playConversation(0); // busy fetching: nothing
        QCOMPARE(spoken.size(), 1);
        QVERIFY(waitIdle(conversation));
        // Message 0 is the opening, 1 the learner's choice and 2 the new answer.
        audio.playConversation(2);
        QCOMPARE(spoken.last(), "Gut.");
    }

    // Passes recognised text of different lengths through LearningSpeech, which must hold back
    // what the conversation would refuse.
    void spokenRepliesAreBoundedBeforeTheyReachTheConversation()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, m_path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        QString state = "idle";
        LearningSpeech::Backend backend;
        // The state variable stands in for the recogniser, so the test can see that recording was
        // asked for and can end it by hand.
        backend.start = [&state] { state = "recording"; };
        backend.state = [&state] { return state; };
        LearningSpeech speech(&learning, backend);
        speech.setConversation(&conversation);
        QSignalSpy transcripts(&speech, &LearningSpeech::conversationTranscript);
        open(server, conversation);

        // The longest text allowed, one character more, and blanks. The errors below are matched
        // to them by index.
        const QStringList texts{QString(500, 'a'), QString(501, 'a'), "   "};
        const QStringList errors{QString(), "limit", "speech"};
        for (qsizetype i = 0; i < texts.size(); ++i) {
            state = "idle";
            // Clears what the previous pass left behind, so each text meets a fresh recording.
            speech.stop();
            speech.startConversation();
            QCOMPARE(state, "recording");
            // The recogniser is idle again before its text is handed over.
            state = "idle";
            speech.recorded(texts.at(i));
            QCOMPARE(speech.error(), errors.at(i));
        }
        // Just the 500-character text was passed on; the other two ended as errors.
        QCOMPARE(transcripts.size(), 1);
    }
};

} // namespace


// Needs an event loop for the network but no window, so it runs without a display.
QTEST_GUILESS_MAIN(ConversationTest)
#include "tst_conversation.moc"
