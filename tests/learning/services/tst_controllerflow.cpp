/*
 * Drives a real LearningController from a seeded store through answers, lessons, word sets,
 * matching games, reference requests and backups, and checks what it shows and saves. Most tests
 * write a learner with seed(), open a controller on that path, act through its public calls and
 * compare its views. Expected values come from the data rows, from the model functions called
 * directly, or from a second controller that reads the same store. The order within a test
 * matters, as later checks build on the state left by earlier calls. Reference requests go to a
 * local test server with queued replies.
 */
#include "learnerfixtures.h"
#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/courseprogress.h"
#include "learning/model/lenientjson.h"
#include "support/testserver.h"

#include <QDateTime>
#include <QFuture>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace LearnerFixtures;
using TestSupport::Response;
using TestSupport::TestServer;

namespace {

// Builds one exercise with the fields the controller reads. Without options the list is an empty
// array, as a typed exercise has it; the accepted list starts empty too, and a test that needs
// other right answers inserts them afterwards.
QJsonObject exercise(const QString &type, const QString &prompt, const QString &answer, const QStringList &options = {})
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("prompt"), prompt},
                       {QStringLiteral("answer"), answer}, {QStringLiteral("hint"), QStringLiteral("It starts with I.")},
                       {QStringLiteral("explanation"), QStringLiteral("A sentence.")},
                       {QStringLiteral("accepted"), QJsonArray()},
                       {QStringLiteral("options"), QJsonArray::fromStringList(options)}};
}

// With a single exercise in the lesson, one answer() and one next() lead straight to the complete
// stage, which keeps the outcome tests short.
QJsonObject lessonOf(const QJsonObject &only)
{
    return QJsonObject{{QStringLiteral("title"), QStringLiteral("Test")}, {QStringLiteral("origin"), QStringLiteral("starter")},
                       {QStringLiteral("exercises"), QJsonArray{only}}};
}

// The words share nothing with the course answers, so this counts as a miss and not as a spelling
// slip of a right answer. The same text also serves as a miss for pictures and choices, where it
// is none of the options.
QString wrongAnswer()
{
    return QStringLiteral("zzz qqq xxx");
}

// Plays a matching game to its end by pairing cards with equal ids; both cards of a pair carry the
// same id and differ in their side, 0 or 1. With slip set, one wrong pair is tried first, so that
// the game ends with fewer clean pairs than it has in total.
void playMatching(LearningController &learning, bool slip = false)
{
    // The stage ends the loop in a normal game. The bound of 20 rounds only keeps a game that
    // never completes from hanging the test; the caller then sees the wrong stage.
    for (int round = 0; round < 20 && learning.stage() == QLatin1String("matching"); ++round) {
        // This is a copy of the cards as the round began, so it stays valid while the selections
        // below change the controller's own view.
        const QVariantList cards = learning.matching().value(QStringLiteral("cards")).toList();
        // A wrong pair needs a second pair in the round to borrow a card from, hence at least four
        // cards.
        if (slip && round == 0 && cards.size() >= 4) {
            // One wrong pair in the first round.
            learning.selectMatchingCard(false, cards.at(0).toMap().value(QStringLiteral("id")).toString());
            // Looks for the first card on side 1 that belongs to another pair. Choosing it after
            // the first id makes the mistake, and the break keeps it to a single one.
            for (const QVariant &card : cards) {
                const QVariantMap map = card.toMap();
                if (map.value(QStringLiteral("side")).toInt() == 1
                    && map.value(QStringLiteral("id")) != cards.at(0).toMap().value(QStringLiteral("id"))) {
                    learning.selectMatchingCard(true, map.value(QStringLiteral("id")).toString());
                    break;
                }
            }
        }
        // Walking over side 0 alone visits each pair once. The same id is then chosen on both
        // sides, which also solves the pair that was missed above.
        for (const QVariant &card : cards) {
            const QVariantMap map = card.toMap();
            if (map.value(QStringLiteral("side")).toInt() != 0)
                continue;
            learning.selectMatchingCard(false, map.value(QStringLiteral("id")).toString());
            learning.selectMatchingCard(true, map.value(QStringLiteral("id")).toString());
        }
        // Moves on only because the round is solved by now; after the last round the stage changes
        // and the loop stops.
        learning.nextMatchingRound();
    }
}

// A practised word pair of `set`, due (in each direction) at the times given.
QJsonObject practisedWord(const QString &id, const QString &set, const QDateTime &due, const QDateTime &reverseDue)
{
    // Makes one review record. The time is written in UTC with milliseconds, so a due time a few
    // seconds ahead is not rounded to a whole second when the store is read.
    const auto review = [](const QDateTime &time) {
        return QJsonObject{{QStringLiteral("strength"), 3}, {QStringLiteral("attempts"), 2}, {QStringLiteral("mistakes"), 0},
                           {QStringLiteral("due"), time.toUTC().toString(Qt::ISODateWithMs)}};
    };
    // The forward review lies directly in the word object, while the reverse one is nested under
    // its own key. The two due times can therefore differ, and a word may be due in one direction
    // and not in the other.
    QJsonObject word = review(due);
    word.insert(QStringLiteral("id"), id);
    word.insert(QStringLiteral("source"), QString(QStringLiteral("source ") + id));
    word.insert(QStringLiteral("target"), QString(QStringLiteral("target ") + id));
    word.insert(QStringLiteral("setId"), set);
    word.insert(QStringLiteral("reverseReview"), review(reverseDue));
    return word;
}

// The values that follow the clock, as the screens read them.
QVariantList timedValues(const LearningController &learning)
{
    // Putting the six views in one list lets a test compare them with a single QCOMPARE, for
    // example before and after a change or against a fresh controller. A view left out here would
    // not be covered by those comparisons.
    return {learning.summary(), learning.vocabularyRecommendation(), learning.vocabulary(), learning.vocabularySets(),
            learning.vocabularyOverview(), learning.matchingPairCount()};
}

} // namespace

// Each test opens its own controller, so no learner state passes from one test to the next. Only
// the temporary folder is shared.
class ControllerFlowTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes the seeded stores with it, so paths from seed()
    // stay valid throughout a test.
    QTemporaryDir m_dir;

    // Writes a store with this one learner as the active one and returns its path. The learner
    // must have an id, since that becomes the active value.
    QString seed(const QJsonObject &learner)
    {
        // The random number gives each call a file of its own in the shared folder, also between
        // the rows of one test.
        const QString path = m_dir.filePath(QStringLiteral("learning-%1.json").arg(QRandomGenerator::global()->generate()));
        writeFile(path, store({learner}, learner.value(QStringLiteral("id")).toString()));
        return path;
    }

private slots:
    // The last column is the type in which the exercise must come back for review; when empty,
    // nothing may be left to review. Only a plain right answer clears an exercise: help, a
    // spelling slip and a miss all bring it back.
    void answerOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("task");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("feedback");
        QTest::addColumn<QString>("reviewType");
        const QStringList options{QStringLiteral("I like apples"), QStringLiteral("I like pears"), QStringLiteral("You run")};
        // A choice between whole sentences comes back as a typed exercise. The first row gives the
        // right option after a hint, which counts as assisted and still calls for a review.
        const QJsonObject choice = exercise(QStringLiteral("choice"), QStringLiteral("Ich mag Äpfel."), options.first(), options);
        QTest::addRow("choice with hint") << choice << options.first() << true << QStringLiteral("assisted") << QStringLiteral("write");
        QTest::addRow("choice wrong") << choice << options.last() << false << QStringLiteral("retry") << QStringLiteral("write");
        // The blank in the prompt makes the difference: the same choice type with a gap to fill
        // stays a choice in review, where the sentence choice above turns into writing.
        const QJsonObject gap = exercise(QStringLiteral("choice"), QStringLiteral("I ____ apples."), QStringLiteral("like"),
                                         {QStringLiteral("like"), QStringLiteral("run")});
        QTest::addRow("gap wrong keeps choice") << gap << QStringLiteral("run") << false << QStringLiteral("retry") << QStringLiteral("choice");
        const QJsonObject write = exercise(QStringLiteral("write"), QStringLiteral("Ich mag Äpfel."), options.first());
        QTest::addRow("write exact") << write << options.first() << false << QStringLiteral("correct") << QString();
        QTest::addRow("write capitals") << write << QStringLiteral("i like apples") << false << QStringLiteral("spelling") << QStringLiteral("write");
        // Another form of a word is wrong; a slip of an accepted answer is a spelling note.
        const QJsonObject age = exercise(QStringLiteral("write"), QStringLiteral("Ich bin zwanzig Jahre alt."),
                                         QStringLiteral("I am twenty years old."));
        QTest::addRow("write other word form") << age << QStringLiteral("I'm twenty year old.") << false << QStringLiteral("retry")
                                               << QStringLiteral("write");
        QJsonObject practice = exercise(QStringLiteral("write"), QStringLiteral("Meine Freunde trainieren jeden Montag."),
                                        QStringLiteral("My friends train every Monday."));
        // The main answer says train, so the given practise is far from it and one letter from the
        // accepted practice. The spelling note can only come from comparing with the accepted
        // answers as well.
        practice.insert(QStringLiteral("accepted"), QJsonArray{QStringLiteral("My friends practice every Monday.")});
        QTest::addRow("write slip of an accepted answer") << practice << QStringLiteral("My friends practise every Monday.") << false
                                                          << QStringLiteral("spelling") << QStringLiteral("write");
        const QJsonObject contracted = exercise(QStringLiteral("write"), QStringLiteral("Was ist das?"), QStringLiteral("What's that?"));
        QTest::addRow("write spelt out") << contracted << QStringLiteral("What is that?") << false << QStringLiteral("correct") << QString();
        // The character is an acute accent, which some keyboards give more readily than an
        // apostrophe.
        QTest::addRow("write accent for the apostrophe") << contracted << QStringLiteral("What\u00B4s that?") << false
                                                  << QStringLiteral("correct") << QString();
        const QJsonObject thirty = exercise(QStringLiteral("write"), QStringLiteral("Ich bin dreißig."), QStringLiteral("I am thirty."));
        QTest::addRow("write number in digits") << thirty << QStringLiteral("I'm 30.") << false << QStringLiteral("correct") << QString();
        QTest::addRow("write other number") << thirty << QStringLiteral("I'm 31.") << false << QStringLiteral("retry") << QStringLiteral("write");
        // The short form He's can stand for He is or He has. Only the first fits this answer, so
        // spelling it out with has is a miss, while a forgotten apostrophe is a slip.
        const QJsonObject tired = exercise(QStringLiteral("write"), QStringLiteral("Er ist müde."), QStringLiteral("He's tired."));
        QTest::addRow("write has for is") << tired << QStringLiteral("He has tired.") << false << QStringLiteral("retry")
                                          << QStringLiteral("write");
        QTest::addRow("write apostrophe left out") << tired << QStringLiteral("Hes tired.") << false << QStringLiteral("spelling")
                                                   << QStringLiteral("write");
        // End marks are no answer to leave out: "." is not "?".
        const QJsonObject mark = exercise(QStringLiteral("write"), QStringLiteral("Which mark ends a question?"), QStringLiteral("?"));
        QTest::addRow("write other mark") << mark << QStringLiteral(".") << false << QStringLiteral("retry") << QStringLiteral("write");
        QTest::addRow("write same mark") << mark << QStringLiteral("? ") << false << QStringLiteral("correct") << QString();
        // The same question with options to choose from: a wrong mark is a miss, and the review
        // asks for it in writing.
        const QJsonObject marks = exercise(QStringLiteral("choice"), QStringLiteral("Which mark ends a question?"), QStringLiteral("?"),
                                           {QStringLiteral("?"), QStringLiteral("."), QStringLiteral("!")});
        QTest::addRow("choice mark") << marks << QStringLiteral("?") << false << QStringLiteral("correct") << QString();
        QTest::addRow("choice other mark") << marks << QStringLiteral(".") << false << QStringLiteral("retry") << QStringLiteral("write");
        // A missed picture comes back as a picture, unlike the sentence choice, which turns into a
        // typed exercise.
        const QJsonObject picture = exercise(QStringLiteral("picture"), QStringLiteral("Der Hund"), QStringLiteral("dog"),
                                             {QStringLiteral("dog"), QStringLiteral("cat")});
        QTest::addRow("picture wrong") << picture << QStringLiteral("cat") << false << QStringLiteral("retry") << QStringLiteral("picture");
    }

    // Takes one exercise through answering, feedback, completion and review. The hint has to be
    // shown before the answer, as it changes how a right answer is rated.
    void answerOutcomes()
    {
        QFETCH(QJsonObject, task);
        QFETCH(QString, given);
        QFETCH(bool, hint);
        QFETCH(QString, feedback);
        QFETCH(QString, reviewType);
        LearningController learning(nullptr, seed(profile(QStringLiteral("a"), QStringLiteral("en-US"))));
        learning.begin(lessonOf(task));
        if (hint)
            learning.revealHint();
        // Set up after begin() and the hint, so the counts below come from the answers alone.
        QSignalSpy spy(&learning, &LearningController::changed);
        // Neither an answer of 1001 characters nor one of blanks may be taken. Both must leave the
        // exercise open without a signal, since the real answer that follows has to be the first
        // one counted.
        learning.answer(QString(1001, QLatin1Char('a')));
        learning.answer(QStringLiteral("   "));
        QCOMPARE(spy.count(), 0);
        learning.answer(given);
        QCOMPARE(learning.feedback(), feedback);
        QCOMPARE(spy.count(), 1);
        // Once rated, the exercise takes no further answer: the same text again sends no second
        // signal.
        learning.answer(given);
        QCOMPARE(spy.count(), 1);
        // Pictures have no written text to compare, so their detailed feedback stays empty; for
        // the other types it repeats the answer exactly as given.
        const bool picture = task.value(QStringLiteral("type")).toString() == QLatin1String("picture");
        QCOMPARE(learning.answerFeedback().isEmpty(), picture);
        if (!picture)
            QCOMPARE(learning.answerFeedback().value(QStringLiteral("actual")).toString(), given);
        // The lesson holds this one exercise, so moving on completes it and the result can be
        // read.
        learning.next();
        QCOMPARE(learning.stage(), QStringLiteral("complete"));
        const QVariantMap result = learning.result();
        QCOMPARE(result.value(QStringLiteral("reviewCount")).toInt(), reviewType.isEmpty() ? 0 : 1);
        // Rows without a review type stop at the count. For the others the review must open with
        // the missed exercise in the type the row names.
        if (!reviewType.isEmpty()) {
            learning.practiseMistakes();
            QCOMPARE(learning.contentOrigin(), QStringLiteral("targeted-review"));
            QCOMPARE(learning.exercise().value(QStringLiteral("type")).toString(), reviewType);
        }
    }

    // The answer shown against a wrong one: for pieces one they build, for
    // typed words the nearest right answer.
    void matchingAnswerFitsTheWayOfAnswering_data()
    {
        QTest::addColumn<QJsonObject>("task");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("matching");
        // The exercise is taken from the real course, because the case needs a main answer and a
        // shorter accepted one whose relation is known.
        const QJsonArray hello = Learning::courseStarter(QStringLiteral("greetings-hello"), QStringLiteral("en-US"),
                                                         QStringLiteral("en"))
                                     .value(QStringLiteral("exercises"))
                                     .toArray();
        QJsonObject morning;
        for (const QJsonValue &value : hello) {
            if (value.toObject().value(QStringLiteral("answer")) == QJsonValue(QStringLiteral("Good morning!")))
                morning = value.toObject();
        }
        // These checks fix what the rows rely on. If the course data change, the test stops here
        // with a clear difference and not later with a puzzling expected answer.
        QCOMPARE(morning.value(QStringLiteral("type")).toString(), QStringLiteral("tiles"));
        QCOMPARE(morning.value(QStringLiteral("accepted")).toArray(), QJsonArray{QStringLiteral("Morning!")});
        // The learner has only the pieces of Good morning! to work with, so the shorter accepted
        // answer would be no help as a correction.
        QTest::addRow("pieces out of order") << morning << QStringLiteral("morning! Good") << QStringLiteral("Good morning!");
        // As a missed exercise comes back for review.
        QJsonObject typed = morning;
        // Turned into writing and without pieces, the same words in the same wrong order are
        // measured against both right answers, and the shorter Morning! is the nearer one.
        typed.insert(QStringLiteral("type"), QStringLiteral("write"));
        typed.insert(QStringLiteral("options"), QJsonArray());
        QTest::addRow("typed out of order") << typed << QStringLiteral("morning! Good") << QStringLiteral("Morning!");
    }

    // The wrong order must be a miss first, as only then is there an expected answer to show. The
    // meaning flag has to stay false, so the answer is not presented as another way to say the
    // same.
    void matchingAnswerFitsTheWayOfAnswering()
    {
        QFETCH(QJsonObject, task);
        QFETCH(QString, given);
        QFETCH(QString, matching);
        LearningController learning(nullptr, seed(profile(QStringLiteral("a"), QStringLiteral("en-US"))));
        learning.begin(lessonOf(task));
        learning.answer(given);
        QCOMPARE(learning.feedback(), QStringLiteral("retry"));
        const QVariantMap feedback = learning.answerFeedback();
        QCOMPARE(feedback.value(QStringLiteral("expected")).toString(), matching);
        QCOMPARE(feedback.value(QStringLiteral("meaningMatch")).toBool(), false);
    }

    // Every offline course lesson, with the other right answers the course
    // data list for each of its slots: each unit's lesson, built from its
    // samples, and each skill's starter, for both targets.
    void listedAnswersAreRight_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("lesson");
        QTest::addColumn<QJsonArray>("listed");
        // The skill starters are read straight from the program's resources, while the unit
        // lessons come from the model function. Both kinds go through the same test.
        QFile file(QStringLiteral(":/learning/starter.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject starters = QJsonDocument::fromJson(file.readAll()).object();
        for (const char *target : {"en-US", "de"}) {
            // The samples are keyed by the two-letter language, so en-US is looked up as en; de
            // stays as it is. The starters further down use the full target instead.
            const QString language = QLatin1String(target).left(2);
            for (const QJsonValue &unit : Learning::curriculum().value(QStringLiteral("units")).toArray()) {
                const QString id = unit.toObject().value(QStringLiteral("id")).toString();
                const QJsonObject lesson = Learning::courseStarter(id, QLatin1String(target), QStringLiteral("en"));
                // Holds one entry for each slot, in the order of the exercises, and each entry is
                // itself a list of answers. The test looks up the entry by the position of the
                // exercise, so order and count have to match.
                QJsonArray listed;
                for (const QJsonValue &sample : unit.toObject().value(QStringLiteral("samples")).toArray())
                    listed.append(sample.toObject().value(QStringLiteral("accepted")).toObject().value(language));
                QTest::addRow("%s %s", target, qPrintable(id)) << QString::fromLatin1(target) << lesson << listed;
            }
            // Starters carry the accepted answers in the exercises themselves, so lesson and list
            // come from one source here. The row name ends in starter to keep it apart from a
            // unit's row.
            for (const QString &skill : Learning::curriculumSkills()) {
                const QJsonObject lesson = starters.value(QLatin1String(target)).toObject().value(skill).toObject();
                QJsonArray listed;
                for (const QJsonValue &exercise : lesson.value(QStringLiteral("exercises")).toArray())
                    listed.append(exercise.toObject().value(QStringLiteral("accepted")));
                QTest::addRow("%s %s starter", target, qPrintable(skill)) << QString::fromLatin1(target) << lesson << listed;
            }
        }
    }

    void listedAnswersAreRight()
    {
        // Each run gives every typed slot its next listed answer; then every
        // slot is missed once, and the review's typed copies get the same.
        QFETCH(QString, target);
        QFETCH(QJsonObject, lesson);
        QFETCH(QJsonArray, listed);
        // The sizes must agree before anything is played, because the position in the lesson is
        // used as index into the list.
        const qsizetype count = lesson.value(QStringLiteral("exercises")).toArray().size();
        QCOMPARE(listed.size(), count);
        // Becomes the length of the longest list. With lists of 2, 0 and 1 answers there are two
        // runs: the first tries an answer in the first and third slots, the second only in the
        // first, and slots with nothing left are missed.
        qsizetype runs = 0;
        for (const QJsonValue &answers : std::as_const(listed))
            runs = std::max(runs, answers.toArray().size());
        LearningController learning(nullptr, seed(profile(QStringLiteral("a"), target)));
        // Plays the lesson once from its first exercise to the complete stage. A failed check
        // inside only leaves this lambda, not the test, which is why the loops below ask whether
        // the test has failed.
        const auto play = [&learning, &listed, count](qsizetype run, bool review) {
            for (qsizetype position = 0; position < count; ++position) {
                const QVariantMap exercise = learning.exercise();
                const QString type = exercise.value(QStringLiteral("type")).toString();
                // Pictures are answered by picking and not by typing, so their listed answers are
                // left out and they are missed in each run.
                const QJsonArray answers = type == QLatin1String("picture") ? QJsonArray() : listed.at(position).toArray();
                // In the review the slots that were choices or pieces must have become typed ones.
                // Only then can the listed answers be tried on them.
                if (review && type != QLatin1String("picture"))
                    QCOMPARE(type, QStringLiteral("write"));
                // Typed slots get an answer as long as their list has one for this run. Other
                // types are missed in the lesson and get their turn in the review.
                if (type == QLatin1String("write") && run < answers.size()) {
                    learning.answer(answers.at(run).toString());
                    QVERIFY2(learning.feedback() == QLatin1String("correct"),
                             qPrintable(answers.at(run).toString() + QStringLiteral(" for ")
                                        + exercise.value(QStringLiteral("answer")).toString()));
                } else {
                    learning.answer(wrongAnswer());
                }
                learning.next();
            }
            QCOMPARE(learning.stage(), QStringLiteral("complete"));
        };
        // A lesson is begun once and then repeated, so each run meets the same exercises in the
        // same order as the list.
        learning.begin(lesson);
        for (qsizetype run = 0; run < runs && !QTest::currentTestFailed(); ++run) {
            play(run, false);
            learning.repeatActivity();
        }
        // With run equal to runs no list has an answer left, so this pass misses each slot and
        // fills the review with the whole lesson.
        play(runs, false);
        learning.practiseMistakes();
        QCOMPARE(learning.contentOrigin(), QStringLiteral("targeted-review"));
        // As many exercises as the lesson has must come back; otherwise positions in the review
        // would no longer match the entries of the list.
        QCOMPARE(learning.total(), int(count));
        for (qsizetype run = 0; run < runs && !QTest::currentTestFailed(); ++run) {
            play(run, true);
            learning.repeatActivity();
        }
    }

    // The two rows lie on either side of the limit: with six exercises five right answers are
    // required.
    void completionThreshold_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("completed");
        QTest::addRow("4 of 6") << 4 << false;
        QTest::addRow("5 of 6") << 5 << true;
    }

    void completionThreshold()
    {
        QFETCH(int, right);
        QFETCH(bool, completed);
        QJsonObject learner = profile(QStringLiteral("a"), QStringLiteral("de"));
        // The largest signed 32-bit value, set before the lesson, so that any experience added on
        // top would overflow an int.
        learner.insert(QStringLiteral("xp"), 2147483647);
        LearningController learning(nullptr, seed(learner));
        learning.startLesson(QStringLiteral("greetings"));
        QCOMPARE(learning.total(), 6);
        // Nothing has been answered yet, so next() may not move on. The position stays at the
        // first exercise, and the loop below still meets all six.
        learning.next();
        QCOMPARE(learning.position(), 0);
        for (int i = 0; i < 6; ++i) {
            // The right answer is read from the exercise itself, so the test does not depend on
            // the wording of the course. The first ones are answered correctly and the rest are
            // missed.
            const QString answer = learning.exercise().value(QStringLiteral("answer")).toString();
            learning.answer(i < right ? answer : wrongAnswer());
            learning.next();
        }
        // Reaching the end is not the same as passing: the stage is complete in both rows, and
        // only the stored list of completed lessons differs.
        QCOMPARE(learning.stage(), QStringLiteral("complete"));
        QCOMPARE(learning.result().value(QStringLiteral("required")).toInt(), 5);
        const QVariantMap stored = learning.profile();
        QCOMPARE(stored.value(QStringLiteral("completed")).toList().contains(QStringLiteral("greetings")), completed);
        // Experience never passes the cap, also from an imported huge value.
        QCOMPARE(stored.value(QStringLiteral("xp")).toLongLong(), Learning::kCounterCap);
        // The summary counts the lesson only if it was passed, in step with the stored list.
        QCOMPARE(learning.summary().value(QStringLiteral("completed")).toInt(), completed ? 1 : 0);
    }

    // Completing a lesson saves the learner. If that save fails, the last exercise has to stay
    // open with nothing credited, so that another next() can finish the job.
    void failedCompletionCanBeRetried()
    {
        const QString path = seed(profile(QStringLiteral("a"), QStringLiteral("de")));
        LearningController learning(nullptr, path);
        learning.startLesson(QStringLiteral("greetings"));
        // Moves on after the first five answers only. The sixth is rated but not left, so the next
        // call to next() is the one that completes the lesson.
        for (int i = 0; i < 6; ++i) {
            learning.answer(learning.exercise().value(QStringLiteral("answer")).toString());
            if (i < 5)
                learning.next();
        }
        blockStore(path);
        // The failed save must show as an error and be undone in memory too: a lesson listed as
        // completed here would be lost at the next start.
        learning.next();
        QCOMPARE(learning.error(), QStringLiteral("storage"));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        QVERIFY(learning.profile().value(QStringLiteral("completed")).toList().isEmpty());
        // With the folder gone the same call works, without answering the exercise again.
        unblockStore(path);
        learning.next();
        QCOMPARE(learning.stage(), QStringLiteral("complete"));
        QVERIFY(learning.profile().value(QStringLiteral("completed")).toList().contains(QStringLiteral("greetings")));
    }

    // Follows one learner through adding, sorting, importing and removing words. Each refusal is
    // checked with its error code, and the last step compares memory with the store.
    void words()
    {
        const QString path = seed(profile(QStringLiteral("a")));
        LearningController learning(nullptr, path);
        QVERIFY(learning.addWord(QStringLiteral("dog's"), QStringLiteral("Hund")));
        // Case, the kind of apostrophe, outer spaces and closing marks do not make a new word, so
        // this is the pair from the line before.
        QVERIFY(!learning.addWord(QStringLiteral(" Dog\u2019s! "), QStringLiteral("hund.")));
        QCOMPARE(learning.error(), QStringLiteral("duplicate"));
        // The same pair in the same set is accepted once the last argument is true, and the
        // earlier error is cleared by the success.
        QVERIFY(learning.addWordToSet(QStringLiteral("dog's"), QStringLiteral("Hund"), QStringLiteral("default"), true));
        QVERIFY(learning.error().isEmpty());
        // The text is 161 characters long as given, though only one letter is left without the
        // blanks.
        QVERIFY(!learning.addWord(QString(160, QLatin1Char(' ')) + QLatin1Char('x'), QStringLiteral("x")));
        QCOMPARE(learning.error(), QStringLiteral("word"));
        QVERIFY(!learning.addWordToSet(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("nope"), false));
        QCOMPARE(learning.error(), QStringLiteral("set"));

        const QString set = learning.createVocabularySet(QStringLiteral("Animals"), QStringLiteral("2030-01-01"));
        QVERIFY(!set.isEmpty());
        // A new set becomes the active one at once. That is why the pair below is no duplicate: it
        // goes into the new set, while its twin lies in the default one.
        QCOMPARE(learning.activeVocabularySet(), set);
        QVERIFY(learning.addWord(QStringLiteral("dog's"), QStringLiteral("Hund")));
        // A title of blanks is refused, and an empty id tells the caller that no set was made.
        QVERIFY(learning.createVocabularySet(QStringLiteral("  ")).isEmpty());
        QCOMPARE(learning.error(), QStringLiteral("set"));
        // The default set cannot be renamed. For other sets the date must be a plain day, so one
        // with a time is refused, while leaving the date out is fine.
        QVERIFY(!learning.updateVocabularySet(QStringLiteral("default"), QStringLiteral("x")));
        QVERIFY(!learning.updateVocabularySet(set, QStringLiteral("x"), QStringLiteral("2030-01-01T10:00")));
        QVERIFY(learning.updateVocabularySet(set, QStringLiteral("Tiere")));

        // Three lines with a tab between word and meaning. The second repeats the first within the
        // same text, so two are added and one is counted as a duplicate.
        QVERIFY(learning.importVocabulary(QStringLiteral("cat\tKatze\ncat\tKatze\nbird\tVogel\n")));
        QCOMPARE(learning.importResult().value(QStringLiteral("added")).toInt(), 2);
        QCOMPARE(learning.importResult().value(QStringLiteral("duplicates")).toInt(), 1);

        // Removing the active set moves its words to the unsorted ones.
        QSignalSpy spy(&learning, &LearningController::changed);
        // The default set is the place words fall back to, so removing it does nothing and sends
        // no signal.
        learning.removeVocabularySet(QStringLiteral("default"));
        QCOMPARE(spy.count(), 0);
        learning.removeVocabularySet(set);
        QCOMPARE(learning.activeVocabularySet(), QStringLiteral("default"));
        // Four entries for three different pairs: dog's with Hund is kept twice, as it was added
        // in both sets, next to cat and bird.
        QCOMPARE(learning.profile().value(QStringLiteral("words")).toList().size(), 4);
        QVERIFY(learning.selectVocabularySet(QString()));
        QVERIFY(!learning.selectVocabularySet(QStringLiteral("unknown")));

        // The store holds what memory shows.
        LearningController reread(nullptr, path);
        // A second controller on the same path sees only what was saved, so a change kept in
        // memory alone would show up as a difference.
        QCOMPARE(reread.profile(), learning.profile());
    }

    // A learner holds at most 500 words. The import brings 499 and a single word fills the last
    // place, so both ways of adding are tested right at the limit.
    void wordLimits()
    {
        QJsonObject learner = profile(QStringLiteral("a"));
        LearningController learning(nullptr, seed(learner));
        QString text;
        for (int i = 0; i < 499; ++i)
            text += QStringLiteral("w%1\tv%1\n").arg(i);
        QVERIFY(learning.importVocabulary(text));
        QVERIFY(learning.addWord(QStringLiteral("last"), QStringLiteral("letzt")));
        QVERIFY(!learning.addWord(QStringLiteral("more"), QStringLiteral("mehr")));
        QCOMPARE(learning.error(), QStringLiteral("words"));
        // One line is already known and the other would be word 501. The import is refused as a
        // whole, and the error is read from the import result, not from error().
        QVERIFY(!learning.importVocabulary(QStringLiteral("w0\tv0\nnew\tneu\n")));
        QCOMPARE(learning.importResult().value(QStringLiteral("error")).toString(), QStringLiteral("limit"));
        QCOMPARE(learning.profile().value(QStringLiteral("words")).toList().size(), 500);
    }

    // The title follows the explanation language and whether the round is a test.
    void wordRounds_data()
    {
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("title");
        QTest::addRow("german practice") << QStringLiteral("de") << false << QStringLiteral("Gezielt üben");
        QTest::addRow("german test") << QStringLiteral("de") << true << QStringLiteral("Vokabeltest");
        QTest::addRow("english practice") << QStringLiteral("en") << false << QStringLiteral("Focused practice");
        QTest::addRow("english test") << QStringLiteral("en") << true << QStringLiteral("Word test");
    }

    // Starts a round in the reverse direction, where the meaning is asked and the learner's own
    // word is the answer. Title, hint, answer language and the review record all have to follow
    // that direction.
    void wordRounds()
    {
        QFETCH(QString, explanation);
        QFETCH(bool, test);
        QFETCH(QString, title);
        QJsonObject learner = profile(QStringLiteral("a"));
        learner.insert(QStringLiteral("explanation"), explanation);
        LearningController learning(nullptr, seed(learner));
        QVERIFY(learning.addWord(QStringLiteral("Ärger"), QStringLiteral("trouble")));
        learning.startVocabulary(test, true);
        QCOMPARE(learning.lessonTitle(), title);
        const QVariantMap task = learning.exercise();
        // The word was added as Ärger with the meaning trouble, so the reverse round swaps the
        // two. The hint gives the first letter of the answer, and the explanation keeps the order
        // in which the pair was entered.
        QCOMPARE(task.value(QStringLiteral("prompt")).toString(), QStringLiteral("trouble"));
        QCOMPARE(task.value(QStringLiteral("answer")).toString(), QStringLiteral("Ärger"));
        QCOMPARE(task.value(QStringLiteral("hint")).toString(), QStringLiteral("Ä\u2026"));
        QCOMPARE(task.value(QStringLiteral("explanation")).toString(), QStringLiteral("Ärger \u2192 trouble"));
        // The answer is now in the language the learner is taught in, not in the one being learnt.
        QCOMPARE(task.value(QStringLiteral("answerLanguage")).toString(), explanation);
        learning.revealHint();
        // In a test the request for a hint is ignored; in practice it is shown.
        QCOMPARE(learning.exercise().value(QStringLiteral("hintShown")).toBool(), !test);
        learning.answer(QStringLiteral("Ärger"));
        const QVariantMap word = learning.profile().value(QStringLiteral("words")).toList().first().toMap();
        // The result goes to the reverse record alone. The forward attempts stay at 0, so practice
        // in one direction does not move the schedule of the other.
        QVERIFY(word.contains(QStringLiteral("reverseReview")));
        QCOMPARE(word.value(QStringLiteral("attempts")).toInt(), 0);
    }

    // Goal and rest days share the seven days of a week: 5 and two rest days fit, 5 and three make
    // eight and are refused. Days run from 1 to 7 without repeats, and goals of 0 and 8 fall
    // outside the range.
    void preferences_data()
    {
        QTest::addColumn<int>("goal");
        QTest::addColumn<QVariantList>("rest");
        QTest::addColumn<bool>("ok");
        QTest::addRow("5 with two") << 5 << QVariantList{6, 7} << true;
        QTest::addRow("5 with three") << 5 << QVariantList{6, 7, 1} << false;
        QTest::addRow("7 none") << 7 << QVariantList{} << true;
        QTest::addRow("7 with one") << 7 << QVariantList{1} << false;
        QTest::addRow("repeated") << 3 << QVariantList{2, 2} << false;
        QTest::addRow("zero day") << 3 << QVariantList{0} << false;
        QTest::addRow("text") << 3 << QVariantList{QStringLiteral("Monday")} << false;
        QTest::addRow("order kept") << 3 << QVariantList{7, 1} << true;
        QTest::addRow("goal 0") << 0 << QVariantList{} << false;
        QTest::addRow("goal 8") << 8 << QVariantList{} << false;
    }

    void preferences()
    {
        QFETCH(int, goal);
        QFETCH(QVariantList, rest);
        QFETCH(bool, ok);
        LearningController learning(nullptr, seed(profile(QStringLiteral("a"))));
        QCOMPARE(learning.setLearningPreferences(goal, rest, false), ok);
        const QVariantMap stored = learning.profile();
        // Accepted rest days come back in the order given, so 7 before 1 is not sorted. After a
        // refusal the goal is still the 5 from the seeded profile.
        if (ok) {
            QCOMPARE(stored.value(QStringLiteral("weeklyGoal")).toInt(), goal);
            QCOMPARE(stored.value(QStringLiteral("restDays")).toList(), rest);
        } else {
            QCOMPARE(learning.error(), QStringLiteral("preferences"));
            QCOMPARE(stored.value(QStringLiteral("weeklyGoal")).toInt(), 5);
        }
    }

    // The values pass the checks, so the failure comes from saving alone. Goal and celebrations
    // must both be back at the seeded values, or the screen would show settings that were never
    // stored.
    void preferencesRollBack()
    {
        const QString path = seed(profile(QStringLiteral("a")));
        LearningController learning(nullptr, path);
        blockStore(path);
        QVERIFY(!learning.setLearningPreferences(3, {}, false));
        QCOMPARE(learning.error(), QStringLiteral("storage"));
        QCOMPARE(learning.profile().value(QStringLiteral("weeklyGoal")).toInt(), 5);
        QCOMPARE(learning.profile().value(QStringLiteral("celebrations")).toBool(), true);
    }

    // Covers a game from too few words to its reward and the record kept for each word.
    void matchingSession()
    {
        const QString path = seed(profile(QStringLiteral("a")));
        LearningController learning(nullptr, path);
        QSignalSpy spy(&learning, &LearningController::changed);
        QVERIFY(learning.addWord(QStringLiteral("one"), QStringLiteral("eins")));
        // One pair leaves nothing to tell apart, so the game does not start and the learner stays
        // on the home stage with an error.
        learning.startMatching();
        QCOMPARE(learning.error(), QStringLiteral("matching"));
        QCOMPARE(learning.stage(), QStringLiteral("home"));
        QVERIFY(learning.importVocabulary(QStringLiteral("two\tzwei\nthree\tdrei\n")));
        QCOMPARE(learning.matchingPairCount(), 3);
        learning.startMatching();
        QCOMPARE(learning.stage(), QStringLiteral("matching"));
        QCOMPARE(learning.matching().value(QStringLiteral("sourceLanguage")).toString(), QStringLiteral("en"));
        // Nothing happens before the round is complete.
        const int before = spy.count();
        learning.nextMatchingRound();
        QCOMPARE(spy.count(), before);
        // Read before playing, as the reward is checked as a difference: two points for each pair
        // matched without a mistake. Three clean pairs would add 6.
        const qint64 xp = learning.profile().value(QStringLiteral("xp")).toLongLong();
        playMatching(learning);
        QCOMPARE(learning.stage(), QStringLiteral("matching-complete"));
        const int clean = learning.matching().value(QStringLiteral("clean")).toInt();
        QCOMPARE(learning.profile().value(QStringLiteral("xp")).toLongLong(), xp + 2 * clean);
        // Matching is recorded as recognition for each word, apart from the forward and reverse
        // reviews that written answers use.
        for (const QVariant &word : learning.profile().value(QStringLiteral("words")).toList())
            QVERIFY(word.toMap().contains(QStringLiteral("recognition")));
    }

    // Checks when a look-up is offered, what is sent and what is shown on failure. The learner is
    // named Apple so that the last part has an answer containing the name.
    void referenceLookUp()
    {
        TestServer server;
        QVERIFY(server.listen());
        QJsonObject learner = profile(QStringLiteral("a"), QStringLiteral("en-US"));
        learner.insert(QStringLiteral("name"), QStringLiteral("Apple"));
        LearningController learning(nullptr, seed(learner), server.url(QStringLiteral("/api/learn")), "svl_test");
        const QJsonObject write = exercise(QStringLiteral("write"), QStringLiteral("Ich mag Äpfel."), QStringLiteral("I like pears"));
        learning.begin(lessonOf(write));
        // Before the exercise is answered a look-up would give the solution away, so it is not
        // offered, and asking for it anyway changes nothing.
        QVERIFY(!learning.referenceAvailable());
        learning.requestReference(QStringLiteral("details"));
        QVERIFY(learning.reference().isEmpty());
        learning.answer(QStringLiteral("I like pears"));
        QVERIFY(learning.referenceAvailable());

        // The reply must be queued before the request, as the server hands out what is waiting.
        server.enqueue(Response::json(429, R"({"error":"rate"})"));
        learning.requestReference(QStringLiteral("details"));
        QCOMPARE(learning.reference().value(QStringLiteral("state")).toString(), QStringLiteral("loading"));
        // A second request while the first is loading is dropped. The server therefore sees one
        // request, and the kind shown at the end is still details.
        learning.requestReference(QStringLiteral("alternatives"));
        QVERIFY(QTest::qWaitFor([&] { return learning.reference().value(QStringLiteral("state")) != QLatin1String("loading"); }, 10000));
        QCOMPARE(server.requests().size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
        // The right answer is what gets explained. Its length of 12 counts the two spaces: 1 for
        // I, 4 for like and 5 for pears make 10.
        QCOMPARE(body.value(QStringLiteral("source")).toString(), QStringLiteral("I like pears"));
        QCOMPARE(body.value(QStringLiteral("insight")).toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("details"));
        QCOMPARE(body.value(QStringLiteral("insight")).toObject().value(QStringLiteral("length")).toInt(), 12);
        QCOMPARE(learning.reference().value(QStringLiteral("state")).toString(), QStringLiteral("error"));
        QCOMPARE(learning.reference().value(QStringLiteral("kind")).toString(), QStringLiteral("details"));
        // The wording of the message is left open; the page only needs to have something to show.
        QVERIFY(!learning.reference().value(QStringLiteral("error")).toString().isEmpty());

        // The learner's name never goes out.
        learning.begin(lessonOf(exercise(QStringLiteral("write"), QStringLiteral("Ein Apfel."), QStringLiteral("An apple"))));
        learning.answer(QStringLiteral("An apple"));
        QVERIFY(!learning.referenceAvailable());
    }

    // Reads streamed replies: one that must be refused, one that is shown, and a repeated request
    // that needs no second trip to the server.
    void referenceResults()
    {
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, seed(profile(QStringLiteral("a"), QStringLiteral("en-US"))),
                                    server.url(QStringLiteral("/api/learn")), "svl_test");
        learning.begin(lessonOf(exercise(QStringLiteral("write"), QStringLiteral("Ich mag Äpfel."), QStringLiteral("I like pears"))));
        learning.answer(QStringLiteral("I like pears"));
        // Builds a reply in the form of server-sent events, where a blank line ends each event.
        // The explanation is JSON carried as text inside the delta event, so the controller has to
        // decode twice; the second event marks the reply as completed.
        const auto insight = [](const QString &explanation) {
            const auto event = [](const QJsonObject &object) -> QByteArray {
                return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
            };
            const QString text = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("explanation"), explanation},
                {QStringLiteral("alternatives"), QJsonArray()}}).toJson(QJsonDocument::Compact));
            return Response().header("Content-Type", "text/event-stream")
                .piece(event({{"type", "response.output_text.delta"}, {"delta", text}})
                       + event({{"type", "response.completed"}, {"response", QJsonObject{{"status", "completed"}}}}));
        };
        // Waits while the event loop runs, since replies arrive through it, and gives up after ten
        // seconds.
        const auto settled = [&] {
            return QTest::qWaitFor([&] { return learning.reference().value(QStringLiteral("state")) != QLatin1String("loading"); }, 10000);
        };
        // A web address anywhere refuses the whole answer, and the same kind may be asked again.
        server.enqueue(insight(QStringLiteral("See WWW.example.com")));
        learning.requestReference(QStringLiteral("alternatives"));
        QVERIFY(settled());
        // The whole map is compared, so neither the kind nor any part of the refused text may
        // remain in it.
        QCOMPARE(learning.reference(), (QVariantMap{{QStringLiteral("state"), QStringLiteral("error")},
                                                    {QStringLiteral("error"), QStringLiteral("reference")}}));

        server.enqueue(insight(QStringLiteral("Pears are fruit.")));
        learning.requestReference(QStringLiteral("alternatives"));
        QVERIFY(settled());
        QCOMPARE(learning.reference().value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
        QCOMPARE(learning.reference().value(QStringLiteral("kind")).toString(), QStringLiteral("alternatives"));
        QCOMPARE(learning.reference().value(QStringLiteral("data")).toMap().value(QStringLiteral("explanation")).toString(),
                 QStringLiteral("Pears are fruit."));
        // The answer for this kind is already there, so the request count stays at two: the
        // refused one and the good one.
        learning.requestReference(QStringLiteral("alternatives"));
        QCOMPARE(server.requests().size(), 2);
    }

    // A large game with a mistake still counts as one session, scaled to the
    // answers a session may hold.
    void largeMixedGameIsRecorded()
    {
        // Twenty-one pairs spread the game over several rounds. The slip in the first round keeps
        // the clean count below the total, which the check below confirms before the record is
        // read.
        LearningController learning(nullptr, seed(profile(QStringLiteral("a"))));
        QString list;
        for (int i = 0; i < 21; ++i)
            list += QStringLiteral("Wort %1\tword %1\n").arg(i);
        QVERIFY(learning.importVocabulary(list));
        learning.startMatching();
        playMatching(learning, true);
        QCOMPARE(learning.stage(), QStringLiteral("matching-complete"));
        const QVariantMap view = learning.matching();
        QVERIFY(view.value(QStringLiteral("clean")).toInt() < view.value(QStringLiteral("total")).toInt());
        // The whole game must leave one entry in the memory, not one for each round or word.
        const QVariantList recent = learning.profile().value(QStringLiteral("memory")).toMap().value(QStringLiteral("recent")).toList();
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.first().toMap().value(QStringLiteral("skill")).toString(), QStringLiteral("matching"));
    }

    // One learner's road through the companion.
    // The course view is kept between reads; it must still follow every change
    // of the learner, whether or not the change was announced.
    void courseViewFollowsTheLearner()
    {
        QTemporaryDir dir;
        LearningController learning(nullptr, dir.filePath(QStringLiteral("learning-v1.json")));
        // Works the rows out anew from the current learner, past the view the controller keeps.
        // Each comparison with it shows whether the kept view is still right.
        const auto fresh = [&learning] {
            return Learning::courseRows(learning.current(), QDate::currentDate()).toVariantList();
        };
        // Also read without a learner, so that a view kept from this moment would be found out
        // after the profile is created.
        QCOMPARE(learning.course(), fresh());
        QVERIFY(learning.createProfile(QStringLiteral("Mira"), 16, QStringLiteral("en-US"), 0, {}));
        const QVariantList first = learning.course();
        QCOMPARE(first, fresh());
        const QString unit = learning.courseRecommendation().value(QStringLiteral("id")).toString();

        learning.startCourseUnit(unit, false);
        // Answers the unit correctly to its end. The bound only stops a lesson that would never
        // complete.
        for (int i = 0; i < 20 && learning.stage() == QLatin1String("exercise"); ++i) {
            learning.answer(learning.exercise().value(QStringLiteral("answer")).toString());
            learning.next();
        }
        QCOMPARE(learning.stage(), QStringLiteral("complete"));
        QCOMPARE(learning.course(), fresh());
        // The rows must really differ from the earlier ones; otherwise the comparison with fresh
        // rows could pass although nothing had moved. The recommendation has to go on to another
        // unit as well.
        QVERIFY(learning.course() != first);
        QVERIFY(learning.courseRecommendation().value(QStringLiteral("id")).toString() != unit);

        QVERIFY(learning.createProfile(QStringLiteral("Ben"), 30, QStringLiteral("de"), 4, {}));
        QCOMPARE(learning.course(), fresh());
        // Changes the target language through setCurrent(), without a new learner or a finished
        // lesson. The id stays the same, so a view that looked only at the id would be out of
        // date.
        QJsonObject changed = learning.current();
        changed.insert(QStringLiteral("target"), QStringLiteral("en-US"));
        learning.setCurrent(changed);
        QCOMPARE(learning.course(), fresh());
    }

    // Prepared on a worker thread, the path reads as if worked out on the spot,
    // and a result made for a learner who has changed since is not used.
    void preparedCourseFollowsTheLearner()
    {
        QTemporaryDir dir;
        LearningController learning(nullptr, dir.filePath(QStringLiteral("learning-v1.json")));
        QVERIFY(learning.createProfile(QStringLiteral("Mira"), 16, QStringLiteral("en-US"), 0, {}));
        QVERIFY(learning.addWord(QStringLiteral("Hund"), QStringLiteral("dog")));
        const auto fresh = [&learning] {
            return Learning::courseRows(learning.current(), QDate::currentDate()).toVariantList();
        };

        // The future ends once the prepared values are in place, and QTRY_VERIFY keeps the event
        // loop running until then.
        QFuture<void> prepared = learning.prepareCourse();
        QTRY_VERIFY(prepared.isFinished());
        QCOMPARE(learning.course(), fresh());
        // A second controller on the same store that never prepares anything, so its values are
        // worked out when asked for and serve as the measure.
        LearningController reader(nullptr, dir.filePath(QStringLiteral("learning-v1.json")));
        QCOMPARE(learning.courseRecommendation(), reader.courseRecommendation());
        // The summary and the word plan come ready with the path.
        QCOMPARE(learning.summary(), reader.summary());
        // The one word added above has not been practised yet and counts as due.
        QCOMPARE(learning.summary().value(QStringLiteral("due")).toInt(), 1);
        QCOMPARE(learning.vocabularyRecommendation(), reader.vocabularyRecommendation());

        QVERIFY(learning.createProfile(QStringLiteral("Ben"), 30, QStringLiteral("de"), 4, {}));
        prepared = learning.prepareCourse();
        // The learner changes while the path is being worked out.
        QJsonObject changed = learning.current();
        changed.insert(QStringLiteral("target"), QStringLiteral("en-US"));
        // Comes between the start of the work and its end, so the result belongs to a learner with
        // the target de, while the current one learns en-US. Taking it over would show the wrong
        // course.
        learning.setCurrent(changed);
        QTRY_VERIFY(prepared.isFinished());
        QCOMPARE(learning.course(), fresh());
        QCOMPARE(learning.courseRecommendation().value(QStringLiteral("id")).toString(),
            Learning::courseRecommendation(learning.current(), QDate::currentDate()).value(QStringLiteral("id")).toString());
    }

    // The values that follow the clock are worked out once between changes,
    // and every kind of change of the learner, saved or rolled back, shows
    // in them as in a controller reading the store afresh.
    void timedValuesFollowEveryChange()
    {
        // Due times are days in the past or fifty years ahead, so the clock cannot move a value
        // during the test and any difference comes from a change of the learner.
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
        const QDateTime future = QDateTime::currentDateTimeUtc().addYears(50);
        QJsonObject learner = profile(QStringLiteral("a"));
        learner.insert(QStringLiteral("words"),
                       QJsonArray{practisedWord(QStringLiteral("w1"), QStringLiteral("default"), past, future),
                                  practisedWord(QStringLiteral("w2"), QStringLiteral("default"), future, past),
                                  practisedWord(QStringLiteral("w3"), QStringLiteral("s1"), past, past)});
        learner.insert(QStringLiteral("vocabularySets"),
                       QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                                              {QStringLiteral("title"), QStringLiteral("Animals")},
                                              {QStringLiteral("testDate"), QString()}}});
        const QString path = seed(learner);
        LearningController learning(nullptr, path);
        // Opens the store from disk on each call, so it sees saved changes only. This works as a
        // measure because each step before a comparison saves.
        const auto fresh = [&path] { return timedValues(LearningController(nullptr, path)); };

        // Equal data pointers mean that both reads share one list. Had the view been built again,
        // the contents would be equal but lie elsewhere.
        QCOMPARE(learning.vocabulary().constData(), learning.vocabulary().constData());
        QCOMPARE(learning.vocabularySets().constData(), learning.vocabularySets().constData());
        // Forward, w1 and w3 are due and w2 is not; the count spans both sets.
        QCOMPARE(learning.summary().value(QStringLiteral("due")).toInt(), 2);
        QCOMPARE(timedValues(learning), fresh());

        // Every word is practised in both directions, so no view is due "now".
        learning.setVocabularyReverse(true);
        // In reverse it is w2 and w3 that are due, again two, but other words than in the forward
        // direction.
        QCOMPARE(learning.vocabularyOverview().value(QStringLiteral("due")).toInt(), 2);
        QCOMPARE(timedValues(learning), fresh());
        learning.setVocabularyReverse(false);
        QVERIFY(learning.selectVocabularySet(QStringLiteral("s1")));
        QCOMPARE(learning.vocabulary().size(), 1);
        QCOMPARE(timedValues(learning), fresh());
        const QString trip = learning.createVocabularySet(QStringLiteral("Trip"));
        QVERIFY(learning.addWord(QStringLiteral("Zug"), QStringLiteral("train")));
        // The new set is the active one and has Zug in it. A test date two days ahead puts it
        // before the other sets in the recommendation.
        QVERIFY(learning.updateVocabularySet(trip, QStringLiteral("Trip"),
                                             QDate::currentDate().addDays(2).toString(Qt::ISODate)));
        QCOMPARE(learning.vocabularyRecommendation().value(QStringLiteral("id")).toString(), trip);
        QCOMPARE(timedValues(learning), fresh());
        QVERIFY(learning.importVocabulary(QStringLiteral("Bus\tbus\n")));
        // Only Zug and Bus lie in the active set; the words of the other sets do not count for a
        // game.
        QCOMPARE(learning.matchingPairCount(), 2);
        QCOMPARE(timedValues(learning), fresh());
        learning.startRecommendedVocabulary();
        for (int i = 0; i < 10 && learning.stage() == QLatin1String("exercise"); ++i) {
            learning.answer(learning.exercise().value(QStringLiteral("answer")).toString());
            learning.next();
        }
        QCOMPARE(learning.stage(), QStringLiteral("complete"));
        // Right answers move the words to a later date, so nothing in the set is due after the
        // round.
        QCOMPARE(learning.vocabularyOverview().value(QStringLiteral("due")).toInt(), 0);
        QCOMPARE(timedValues(learning), fresh());
        learning.removeWord(learning.vocabulary().first().toMap().value(QStringLiteral("id")).toString());
        learning.removeVocabularySet(trip);
        QCOMPARE(timedValues(learning), fresh());

        // A save that fails leaves the values as they were.
        const QVariantList kept = timedValues(learning);
        blockStore(path);
        QVERIFY(!learning.addWord(QStringLiteral("Rad"), QStringLiteral("bike")));
        unblockStore(path);
        // Blocking removed the store file, so it is written again from memory. The refused word
        // must not come along, as the next line compares with the values from before.
        QVERIFY(learning.save());
        QCOMPARE(timedValues(learning), kept);

        // Another learner, and back.
        QVERIFY(learning.createProfile(QStringLiteral("Ben"), 30, QStringLiteral("fr"), 0, {}));
        // The new learner has no words, so a count kept from the first learner would show here.
        // Going back must give the first learner's values unchanged.
        QCOMPARE(learning.summary().value(QStringLiteral("words")).toInt(), 0);
        QCOMPARE(timedValues(learning), fresh());
        QVERIFY(learning.selectProfile(QStringLiteral("a")));
        QCOMPARE(timedValues(learning), kept);
    }

    // The word that falls due is w2, in the direction the row names; its other direction lies
    // fifty years ahead.
    void refreshFollowsTheClock_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addRow("forward") << false;
        QTest::addRow("reverse") << true;
    }

    // The page refreshes every minute, and every value is reread after an
    // announced change: a refresh announces one only once time has moved a
    // value, here a word falling due in the direction practised.
    void refreshFollowsTheClock()
    {
        QFETCH(bool, reverse);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Three seconds leave time for the checks before the word falls due and keep the wait
        // short.
        const QDateTime soon = now.addSecs(3);
        const QDateTime later = now.addYears(50);
        QJsonObject learner = profile(QStringLiteral("a"));
        learner.insert(QStringLiteral("vocabularyReverse"), reverse);
        learner.insert(QStringLiteral("words"),
                       QJsonArray{practisedWord(QStringLiteral("w1"), QStringLiteral("default"), now.addDays(-1), now.addDays(-1)),
                                  practisedWord(QStringLiteral("w2"), QStringLiteral("default"), reverse ? later : soon,
                                                reverse ? soon : later)});
        LearningController learning(nullptr, seed(learner));
        const QVariantList before = timedValues(learning);
        // At the start only w1 is due, which holds in both directions; w2 makes it two later.
        QCOMPARE(learning.summary().value(QStringLiteral("due")).toInt(), 1);
        QCOMPARE(learning.vocabularyOverview().value(QStringLiteral("due")).toInt(), 1);

        QSignalSpy spy(&learning, &LearningController::changed);
        // Nothing has fallen due yet, so this refresh must stay silent and leave the values alone.
        learning.refresh();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(timedValues(learning), before);
        // Each try refreshes first and then looks at the count. The extra parentheses keep the
        // macro from taking the comma as the end of its argument.
        QTRY_VERIFY_WITH_TIMEOUT((learning.refresh(), spy.count() > 0), 10000);
        QVERIFY(QDateTime::currentDateTimeUtc() >= soon);
        // The refreshes while waiting were silent and the one that found the change spoke once.
        // Another one afterwards has nothing new to tell.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(learning.summary().value(QStringLiteral("due")).toInt(), 2);
        QCOMPARE(learning.vocabularyOverview().value(QStringLiteral("due")).toInt(), 2);
        learning.refresh();
        QCOMPARE(spy.count(), 1);
    }

    // Goes from a new profile through a lesson with one mistake, a word import and a matching game
    // to a backup that is deleted and restored.
    void learnerRoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        LearningController learning(nullptr, path);
        QVERIFY(learning.createProfile(QStringLiteral("Mira"), 16, QStringLiteral("en-US"), 0, {QStringLiteral("music")}));
        learning.startLesson(QStringLiteral("greetings"));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        const int total = learning.total();
        for (int i = 0; i < total; ++i) {
            const QString answer = learning.exercise().value(QStringLiteral("answer")).toString();
            // Only the second answer is wrong. One miss still passes the lesson, which is why the
            // next step of the journey must be open afterwards.
            learning.answer(i == 1 ? wrongAnswer() : answer);
            QCOMPARE(learning.feedback(), i == 1 ? QStringLiteral("retry") : QStringLiteral("correct"));
            learning.next();
        }
        QCOMPARE(learning.stage(), QStringLiteral("complete"));
        QCOMPARE(learning.result().value(QStringLiteral("incorrect")).toInt(), 1);
        QVERIFY(learning.journey().at(1).toMap().value(QStringLiteral("unlocked")).toBool());
        QVERIFY(learning.summary().value(QStringLiteral("xp")).toInt() > 0);

        QString list;
        for (int i = 0; i < 21; ++i)
            list += QStringLiteral("Wort %1\tword %1\n").arg(i);
        QVERIFY(learning.importVocabulary(list));
        QCOMPARE(learning.importResult().value(QStringLiteral("added")).toInt(), 21);
        learning.startMatching();
        QCOMPARE(learning.matching().value(QStringLiteral("uniquePairs")).toInt(), 21);
        playMatching(learning);
        QCOMPARE(learning.stage(), QStringLiteral("matching-complete"));
        // A game of any size is recorded as one practice session.
        bool recorded = false;
        const QVariantList recent = learning.profile().value(QStringLiteral("memory")).toMap().value(QStringLiteral("recent")).toList();
        // The lesson played before may have left an entry of its own, so the list is searched for
        // the game instead of reading its first entry.
        for (const QVariant &entry : recent)
            recorded = recorded || entry.toMap().value(QStringLiteral("skill")) == QLatin1String("matching");
        QVERIFY(recorded);
        const QVariantMap progress = learning.profile();

        const QUrl backup = QUrl::fromLocalFile(dir.filePath(QStringLiteral("backup.json")));
        QVERIFY(learning.exportProgress(backup));
        // Deleted after the export and before the import, so what comes back can only be from the
        // backup.
        QVERIFY(learning.deleteProfile(progress.value(QStringLiteral("id")).toString()));
        QVERIFY(learning.profile().isEmpty());
        QVERIFY(learning.importProgress(backup));
        QVariantMap restored = learning.profile();
        // An import makes a new learner with a new id. The id is taken out of both copies, and the
        // rest must be equal in each field.
        QVERIFY(restored.value(QStringLiteral("id")) != progress.value(QStringLiteral("id")));
        restored.remove(QStringLiteral("id"));
        QVariantMap expected = progress;
        expected.remove(QStringLiteral("id"));
        QCOMPARE(restored, expected);
        // The restored learner must also be in the store, not only in memory.
        LearningController reread(nullptr, path);
        QCOMPARE(reread.profile(), learning.profile());
    }
};

// Runs without a window system but with an application object, whose event loop the network
// replies, the worker thread's result and the waiting macros depend on.
QTEST_GUILESS_MAIN(ControllerFlowTest)
#include "tst_controllerflow.moc"
