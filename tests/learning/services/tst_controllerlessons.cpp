/*
 * Tests how a LearningController starts, fetches, stores and reuses lessons, both offline and
 * against a local TestServer. A test first seeds a learner file, then builds a controller on that
 * path; online tests also pass a server URL and a token. Responses are queued before the call that
 * triggers the request, waitIdle then runs the event loop until the controller is no longer busy,
 * and the checks look at the controller's state, the recorded requests and the file. Built-in
 * starter lessons double as response bodies, so most online tests need no lesson text of their
 * own.
 */
#include "learnerfixtures.h"
#include "learning/model/courselessons.h"
#include "learning/model/lessonrecords.h"
#include "learning/services/lessonservice.h"
#include "support/coursenotes.h"
#include "support/testserver.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace LearnerFixtures;
using TestSupport::Response;
using TestSupport::TestServer;

namespace {

// Passed to the controller wherever a test sets a URL; skillRequestIsSentAndStored expects it
// after "Bearer " in the Authorization header.
const QByteArray token = QByteArrayLiteral("svl_test");

// Looks a lesson up by target and then by skill. A key that is not in the resource yields an empty
// object, not an error, so a mistyped name shows up only in later comparisons.
QJsonObject starter(const QString &target, const QString &skill)
{
    QFile file(QStringLiteral(":/learning/starter.json"));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object().value(target).toObject().value(skill).toObject();
}

// Compact output adds no whitespace, so the size padding in failures_data starts from the bare
// lesson.
QByteArray lessonBody(const QJsonObject &lesson)
{
    return QJsonDocument(lesson).toJson(QJsonDocument::Compact);
}

// Spins the event loop while polling, which lets replies and timers be handled. Returns false if
// the controller is still busy after 10 seconds, so callers wrap it in QVERIFY.
bool waitIdle(LearningController &learning)
{
    return QTest::qWaitFor([&] { return !learning.busy(); }, 10000);
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name ending in _data. The helper seed sits outside that section so that it is not run as a test.
class ControllerLessonsTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    // Set by seed, so seed has to run before a controller is built on this path.
    QString m_path;

    // Writes a store holding just this learner, whose id is also passed to store(). The random
    // number in the name gives each test and data row its own file, so lessons saved by one do not
    // leak into the next.
    void seed(const QJsonObject &learner)
    {
        m_path = m_dir.filePath(QStringLiteral("learning-%1.json").arg(QRandomGenerator::global()->generate()));
        QVERIFY(writeFile(m_path, store({learner}, learner.value(QStringLiteral("id")).toString())));
    }

private slots:
    void offlineStarter()
    {
        seed(profile(QStringLiteral("a"), QStringLiteral("de")));
        LearningController learning(nullptr, m_path);
        // Read after the controller is built, so the later comparison covers only what startLesson
        // does: starting a starter lesson must not write to the file.
        const QByteArray before = readFile(m_path);
        learning.startLesson(QStringLiteral("greetings"));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        QCOMPARE(learning.total(), 6);
        QCOMPARE(learning.contentOrigin(), QStringLiteral("starter"));
        QCOMPARE(learning.lessonTitle(), starter(QStringLiteral("de"), QStringLiteral("greetings"))
                                             .value(QStringLiteral("title")).toString());
        QCOMPARE(readFile(m_path), before);
        // Options keep their texts in some order.
        const QJsonArray original = starter(QStringLiteral("de"), QStringLiteral("greetings"))
                                        .value(QStringLiteral("exercises")).toArray();
        QStringList shuffled = learning.exercise().value(QStringLiteral("options")).toStringList();
        QStringList expected;
        for (const QJsonValue &option : original.first().toObject().value(QStringLiteral("options")).toArray())
            expected.append(option.toString());
        // Sorting both lists makes the comparison ignore the order while still catching an option
        // that was lost, added or repeated.
        shuffled.sort();
        expected.sort();
        QCOMPARE(shuffled, expected);
    }

    void courseNotesExplainTheLanguageBeingLearned_data()
    {
        // The shared helper has to provide the columns explanation, target and note, which the
        // test fetches by name.
        TestSupport::addCourseNotePairings();
    }
    void courseNotesExplainTheLanguageBeingLearned()
    {
        QFETCH(QString, explanation);
        QFETCH(QString, target);
        QFETCH(QString, note);
        QJsonObject learner = profile(QStringLiteral("a"), target);
        learner.insert(QStringLiteral("explanation"), explanation);
        seed(learner);
        LearningController learning(nullptr, m_path);
        learning.startCourseUnit(QStringLiteral("greetings-hello"));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        // A row with an empty note expects nothing after the base text. Otherwise the expected
        // suffix is a line break plus the text stored under that note key for the concept
        // greetings, taken from the controller's own catalog so that the wording is not repeated
        // here.
        const QString notes = note.isEmpty() ? QString()
                                             : QLatin1Char('\n') + learning.conceptCatalog().value(QStringLiteral("greetings"))
                                                   .toMap().value(QStringLiteral("notes")).toMap().value(note).toString();
        // The part before the notes is the same for every row, so the rows differ only in which
        // note, if any, is appended.
        QCOMPARE(learning.exercise().value(QStringLiteral("explanation")).toString(), QStringLiteral("Hello! = Hallo!") + notes);
    }

    void offlineRefusals()
    {
        seed(profile(QStringLiteral("a"), QStringLiteral("fr")));
        LearningController learning(nullptr, m_path);
        learning.startLesson(QStringLiteral("greetings"));
        QCOMPARE(learning.error(), QStringLiteral("lessonLevel"));
        QCOMPARE(learning.stage(), QStringLiteral("home"));

        // Created after the first refusal so that its signals are not counted. The two calls below
        // must be ignored silently, without even a changed signal, unlike the refusal above, which
        // sets an error. The first differs from a valid id only in its capital letter.
        QSignalSpy spy(&learning, &LearningController::changed);
        learning.startLesson(QStringLiteral("Greetings"));
        learning.startLesson(QStringLiteral("things"));
        QCOMPARE(spy.count(), 0);
    }

    void journeyUnlocks()
    {
        QJsonObject learner = profile(QStringLiteral("a"));
        learner.insert(QStringLiteral("completed"), QJsonArray{QStringLiteral("greetings"), QStringLiteral("questions")});
        seed(learner);
        LearningController learning(nullptr, m_path);
        QStringList done;
        QStringList unlocked;
        for (const QVariant &entry : learning.journey()) {
            const QVariantMap map = entry.toMap();
            if (map.value(QStringLiteral("done")).toBool())
                done.append(map.value(QStringLiteral("id")).toString());
            if (map.value(QStringLiteral("unlocked")).toBool())
                unlocked.append(map.value(QStringLiteral("id")).toString());
        }
        // Being done and being unlocked are separate flags: questions is done yet not unlocked,
        // while things and everyday are unlocked without being done. Both lists follow the order
        // of journey(), so a change in that order also fails here.
        QCOMPARE(done, (QStringList{QStringLiteral("greetings"), QStringLiteral("questions")}));
        QCOMPARE(unlocked, (QStringList{QStringLiteral("greetings"), QStringLiteral("things"), QStringLiteral("everyday")}));
    }

    void unavailableWithoutSafeTransport()
    {
        seed(profile(QStringLiteral("a")));
        // A token is never sent in clear to another machine.
        LearningController learning(nullptr, m_path, QUrl(QStringLiteral("http://example.com/api/learn")), token);
        QVERIFY(!learning.onlineAvailable());
        // The second argument asks for an online lesson. The refusal is immediate: the error is
        // set when the call returns, no request is pending, and no other lesson is started in its
        // place.
        learning.startLesson(QStringLiteral("greetings"), true);
        QCOMPARE(learning.error(), QStringLiteral("unavailable"));
        QVERIFY(!learning.busy());
        QCOMPARE(learning.stage(), QStringLiteral("home"));
    }

    void skillRequestIsSentAndStored()
    {
        TestServer server;
        QVERIFY(server.listen());
        seed(profile(QStringLiteral("a"), QStringLiteral("fr")));
        LearningController learning(nullptr, m_path, server.url(QStringLiteral("/api/learn")), token);
        QJsonObject lesson = starter(QStringLiteral("de"), QStringLiteral("greetings"));
        // The answer carries an origin of its own. The contentOrigin check below expects
        // "generated", so the value sent by the server must not win.
        lesson.insert(QStringLiteral("origin"), QStringLiteral("service"));
        server.enqueue(Response::json(200, lessonBody(lesson)));
        learning.startLesson(QStringLiteral("greetings"), true);
        QVERIFY(learning.busy());
        QVERIFY(waitIdle(learning));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        QCOMPARE(learning.contentOrigin(), QStringLiteral("generated"));

        QCOMPARE(server.requests().size(), 1);
        const auto &request = server.requests().first();
        // Built from the profile after the answer has been stored, so the comparison also requires
        // that saving a lesson does not change the request made for the same learner.
        const QJsonObject expected = Learning::lessonRequest(QJsonObject::fromVariantMap(learning.profile()),
                                                             QStringLiteral("greetings"));
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/learn"));
        // A byte comparison works because QJsonObject keeps its keys sorted, which makes the
        // compact form independent of insertion order.
        QCOMPARE(request.body, QJsonDocument(expected).toJson(QJsonDocument::Compact));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + token);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(request.header("Accept").isEmpty());
        QVERIFY(request.header("X-Sarvel-Installation").isEmpty());

        const QJsonObject stored = QJsonObject::fromVariantMap(learning.profile())
                                       .value(QStringLiteral("lessons")).toObject().value(QStringLiteral("greetings")).toObject();
        QCOMPARE(stored.value(QStringLiteral("request")).toObject(), expected);
        QCOMPARE(stored.value(QStringLiteral("level")).toString(), expected.value(QStringLiteral("level")).toString());
        // A second controller on the same file shows that the lesson reached the disk and was not
        // just kept in memory.
        LearningController reread(nullptr, m_path);
        QCOMPARE(reread.profile(), learning.profile());

        // Reused offline while the learner is unchanged.
        learning.leaveLesson();
        // In offlineRefusals a learner set up with fr and no stored lesson is refused, so a start
        // that succeeds here relies on the stored copy. The request count staying at 1 shows that
        // the server was not asked again.
        learning.startLesson(QStringLiteral("greetings"));
        QCOMPARE(learning.contentOrigin(), QStringLiteral("generated"));
        QCOMPARE(server.requests().size(), 1);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        // The error statuses carry this valid lesson, so the status alone has to cause the
        // failure. An empty code in a row means that the lesson is expected to start.
        const QByteArray valid = lessonBody(starter(QStringLiteral("de"), QStringLiteral("greetings")));
        QTest::addRow("429") << 429 << valid << QStringLiteral("rate");
        QTest::addRow("503") << 503 << valid << QStringLiteral("network");
        QTest::addRow("301") << 301 << valid << QStringLiteral("network");
        QTest::addRow("not json") << 200 << QByteArray("<html>") << QStringLiteral("lesson");
        QTest::addRow("invalid lesson") << 200 << QByteArray(R"({"title":"x","exercises":[]})") << QStringLiteral("lesson");
        QByteArray large = valid;
        // Pads with spaces, which JSON allows after the value, so the content stays valid and only
        // the size matters. A lesson of 3000 bytes, for instance, would get 128073 spaces to reach
        // 131073, one byte over the limit.
        large.append(QByteArray(LessonService::kAnswerLimit + 1 - large.size(), ' '));
        QTest::addRow("131073 bytes") << 200 << large << QStringLiteral("lesson");
        // Dropping one space lands exactly on the limit, which must still be accepted.
        large.chop(1);
        QTest::addRow("131072 bytes") << 200 << large << QString();
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        TestServer server;
        QVERIFY(server.listen());
        seed(profile(QStringLiteral("a")));
        LearningController learning(nullptr, m_path, server.url(QStringLiteral("/api/learn")), token);
        Response response = Response::json(status, body);
        // The target is on the same server, so a redirect that was followed would appear as a
        // second request and break the count below.
        if (status == 301)
            response.header("Location", server.url(QStringLiteral("/elsewhere")).toEncoded());
        server.enqueue(response);
        const QByteArray before = readFile(m_path);
        learning.startLesson(QStringLiteral("greetings"), true);
        QVERIFY(waitIdle(learning));
        QCOMPARE(learning.error(), code);
        QCOMPARE(server.requests().size(), 1);
        if (code.isEmpty()) {
            QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        } else {
            // A failed request must leave the learner where they were, with the file unchanged
            // byte for byte.
            QCOMPARE(learning.stage(), QStringLiteral("home"));
            QCOMPARE(readFile(m_path), before);
        }
    }

    void timeoutAndAbandon()
    {
        TestServer server;
        QVERIFY(server.listen());
        seed(profile(QStringLiteral("a")));
        LearningController learning(nullptr, m_path, server.url(QStringLiteral("/api/learn")), token);
        // Far below the 10 seconds of waitIdle, so the controller's own timeout ends the stalled
        // request before the helper gives up.
        learning.setLessonTimeout(300);
        Response stalled = Response::json(200, QByteArray());
        stalled.end = Response::End::Stall;
        stalled.framing = Response::Framing::Close;
        server.enqueue(stalled);
        learning.startLesson(QStringLiteral("greetings"), true);
        QVERIFY(waitIdle(learning));
        QCOMPARE(learning.error(), QStringLiteral("network"));

        // Leaving drops the late answer: nothing is stored.
        server.enqueue(Response::json(200, lessonBody(starter(QStringLiteral("de"), QStringLiteral("greetings"))))
                           .piece(QByteArray(), 300));
        // Raised again so that the timeout cannot end the next request; only leaveLesson may do
        // so.
        learning.setLessonTimeout(10000);
        const QByteArray before = readFile(m_path);
        learning.startLesson(QStringLiteral("greetings"), true);
        QVERIFY(learning.busy());
        learning.leaveLesson();
        // Checked without running the event loop in between, so leaveLesson itself has to clear
        // the busy state.
        QVERIFY(!learning.busy());
        // Waits twice the 300 given to the delayed piece, with the event loop running, so a late
        // answer would have time to arrive and be stored by mistake.
        QTest::qWait(600);
        QCOMPARE(learning.stage(), QStringLiteral("home"));
        QCOMPARE(readFile(m_path), before);
    }

    void courseAndGrammarRequests()
    {
        TestServer server;
        QVERIFY(server.listen());
        seed(profile(QStringLiteral("a"), QStringLiteral("de")));
        LearningController learning(nullptr, m_path, server.url(QStringLiteral("/api/learn")), token);
        const QString unit = learning.course().first().toMap().value(QStringLiteral("id")).toString();
        const QJsonObject learner = QJsonObject::fromVariantMap(learning.profile());
        const QJsonObject request = Learning::courseRequest(learner, unit);
        QCOMPARE(request.value(QStringLiteral("version")).toInt(), 5);

        // A 500 answer lets the test inspect the request without a lesson being stored, so the
        // grammar request further down can still be derived from the one computed above.
        server.enqueue(Response::json(500, "{}"));
        learning.startCourseUnit(unit, true);
        // The unit is already reported as loading when the call returns, before any reply is
        // handled.
        QCOMPARE(learning.loadingUnit(), unit);
        QVERIFY(waitIdle(learning));
        QCOMPARE(server.requests().at(0).body, QJsonDocument(request).toJson(QJsonDocument::Compact));

        server.enqueue(Response::json(500, "{}"));
        learning.startCourseGrammar(unit);
        QVERIFY(waitIdle(learning));
        QJsonObject grammar = request;
        QJsonObject context = grammar.value(QStringLiteral("context")).toObject();
        QJsonArray practice = context.value(QStringLiteral("practice")).toArray();
        // Leaves at most two entries so that "grammar" in front makes three at most. For example,
        // [a, b, c] becomes [grammar, a, b], and [a] becomes [grammar, a].
        while (practice.size() >= 3)
            practice.removeLast();
        practice.prepend(QStringLiteral("grammar"));
        // The array and the context are copies, so each has to be put back, innermost first, for
        // the change to reach the request.
        context.insert(QStringLiteral("practice"), practice);
        grammar.insert(QStringLiteral("context"), context);
        // Grammar requests differ from course requests in the version as well: 4 here against 5
        // above.
        grammar.insert(QStringLiteral("version"), 4);
        QCOMPARE(server.requests().at(1).body, QJsonDocument(grammar).toJson(QJsonDocument::Compact));
        QCOMPARE(learning.error(), QStringLiteral("network"));

        // Offline the unit starts from its built-in starter.
        learning.startCourseUnit(unit);
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
    }

    void courseLessonIsStoredWithGenerations()
    {
        TestServer server;
        QVERIFY(server.listen());
        seed(profile(QStringLiteral("a"), QStringLiteral("de")));
        LearningController learning(nullptr, m_path, server.url(QStringLiteral("/api/learn")), token);
        const QString unit = learning.course().first().toMap().value(QStringLiteral("id")).toString();
        const QJsonObject request = Learning::courseRequest(QJsonObject::fromVariantMap(learning.profile()), unit);
        const QJsonArray focus = request.value(QStringLiteral("context")).toObject().value(QStringLiteral("focus")).toArray();
        // Guards the modulo in the loop below, which would divide by zero on an empty list.
        QVERIFY(!focus.isEmpty());
        QJsonArray exercises;
        for (int i = 0; i < 8; ++i) {
            // Even indexes give choice exercises and odd ones write exercises, four of each.
            // Concepts cycle through the requested focus: with two concepts, exercise 3 is a write
            // exercise on the second one, with the answer "Hallo 3" and no options. A choice
            // exercise lists its own answer among its options.
            const bool choice = i % 2 == 0;
            exercises.append(QJsonObject{{QStringLiteral("type"), choice ? QStringLiteral("choice") : QStringLiteral("write")},
                {QStringLiteral("concept"), focus.at(i % focus.size())}, {QStringLiteral("prompt"), QStringLiteral("Was passt %1?").arg(i)},
                {QStringLiteral("answer"), QStringLiteral("Hallo %1").arg(i)}, {QStringLiteral("hint"), QStringLiteral("H")},
                {QStringLiteral("explanation"), QStringLiteral("A greeting.")}, {QStringLiteral("accepted"), QJsonArray()},
                {QStringLiteral("options"), choice ? QJsonArray{QStringLiteral("Hallo %1").arg(i), QStringLiteral("Tschüss")} : QJsonArray()}});
        }
        QJsonObject lesson{{QStringLiteral("title"), QStringLiteral("Hallo")}, {QStringLiteral("exercises"), exercises}};
        QJsonArray pairs;
        for (int i = 0; i < 4; ++i)
            pairs.append(QJsonObject{{QStringLiteral("source"), QStringLiteral("word %1").arg(i)},
                                     {QStringLiteral("target"), QStringLiteral("Wort %1").arg(i)}});
        lesson.insert(QStringLiteral("matchingPairs"), pairs);
        // Checks the handmade lesson first, so that a mistake in it fails here and is not taken
        // for a controller error.
        QVERIFY(Learning::validateCourseLesson(lesson, request));
        server.enqueue(Response::json(200, lessonBody(lesson)));
        learning.startCourseUnit(unit, true);
        QVERIFY(waitIdle(learning));
        QCOMPARE(learning.error(), QString());
        const QJsonObject profile = QJsonObject::fromVariantMap(learning.profile());
        const QJsonObject stored = profile.value(QStringLiteral("lessons")).toObject().value(unit).toObject();
        // The served lesson has no unit, planRevision or origin, so these values must be added
        // when it is stored. The generation count for the unit goes to 1 with this first lesson.
        QCOMPARE(stored.value(QStringLiteral("unit")).toString(), unit);
        QCOMPARE(stored.value(QStringLiteral("planRevision")).toInt(), 2);
        QCOMPARE(stored.value(QStringLiteral("origin")).toString(), QStringLiteral("generated"));
        QCOMPARE(profile.value(QStringLiteral("course")).toObject().value(QStringLiteral("generations")).toObject()
                     .value(unit).toInt(), 1);

        // Course matching takes its pairs from the generated lesson.
        learning.startCourseMatching(unit);
        QCOMPARE(learning.stage(), QStringLiteral("matching"));
        QCOMPARE(learning.matching().value(QStringLiteral("scope")).toString(), QStringLiteral("course"));

        // The unit's grammar lesson is stored apart and started again offline.
        server.enqueue(Response::json(200, lessonBody(lesson)));
        learning.startCourseGrammar(unit);
        QVERIFY(waitIdle(learning));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        // Two prefixes are in use: the lesson is stored under "grammar:" plus the unit, while its
        // topic, which grammarTopics lists and startGrammar takes, is "course:" plus the unit.
        const QJsonObject grammar = QJsonObject::fromVariantMap(learning.profile())
                                        .value(QStringLiteral("lessons")).toObject()
                                        .value(QStringLiteral("grammar:") + unit).toObject();
        QCOMPARE(grammar.value(QStringLiteral("origin")).toString(), QStringLiteral("grammar"));
        QCOMPARE(grammar.value(QStringLiteral("grammarTopic")).toString(), QStringLiteral("course:") + unit);
        QCOMPARE(grammar.value(QStringLiteral("request")).toObject().value(QStringLiteral("version")).toInt(), 4);
        bool listed = false;
        for (const QVariant &topic : learning.grammarTopics())
            listed = listed || topic.toMap().value(QStringLiteral("id")) == QString(QStringLiteral("course:") + unit);
        QVERIFY(listed);
        learning.leaveLesson();
        learning.startGrammar(QStringLiteral("course:") + unit);
        QCOMPARE(learning.contentOrigin(), QStringLiteral("grammar"));
        // One request for the course lesson and one for the grammar lesson; neither the matching
        // round nor the restarted grammar lesson may add another.
        QCOMPARE(server.requests().size(), 2);
    }
};

// Runs the tests on a QCoreApplication, which provides the event loop that the network and timer
// checks need without requiring a display. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(ControllerLessonsTest)
#include "tst_controllerlessons.moc"
