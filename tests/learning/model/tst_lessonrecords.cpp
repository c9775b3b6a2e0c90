/*
 * Checks the rules for learning records: how typed answers are normalised, which lesson a profile
 * asks for, which lessons are accepted, and how reviews are scheduled and counted. The helpers
 * build a valid lesson or word, and the data rows then change it, mostly in one respect, so that a
 * failure points to one rule. Times are computed from the fixed instant kNow, which is passed to
 * the scheduling and summary calls, so results do not depend on the clock.
 */
#include "learning/model/lessonrecords.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <functional>

using Mutation = std::function<void(QJsonObject &lesson)>;
// Lets a function be stored in a QTest data column, so each validation row can carry its own
// change to the lesson.
Q_DECLARE_METATYPE(Mutation)

namespace {

// Fills in every field an exercise needs. Callers vary type, answer, options and accepted, while
// prompt, hint and explanation stay valid, so they cannot be the reason for a rejection.
QJsonObject exercise(const QString &type, const QString &answer, const QStringList &options,
                     const QStringList &accepted = {})
{
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("prompt"), QStringLiteral("Translate: Ich bin hier.")},
                       {QStringLiteral("answer"), answer},
                       {QStringLiteral("hint"), QStringLiteral("Start with I.")},
                       {QStringLiteral("explanation"), QStringLiteral("\"Ich bin\" is \"I am\".")},
                       {QStringLiteral("accepted"), QJsonArray::fromStringList(accepted)},
                       {QStringLiteral("options"), QJsonArray::fromStringList(options)}};
}

QJsonObject lessonOf(const QJsonArray &exercises)
{
    return QJsonObject{{QStringLiteral("title"), QStringLiteral("Greetings")},
                       {QStringLiteral("exercises"), exercises}};
}

QJsonArray repeated(const QJsonObject &element, int count)
{
    QJsonArray result;
    for (int i = 0; i < count; ++i)
        result.append(element);
    return result;
}

// Targets are numbered "Ziel 0", "Ziel 1" and so on, so they never clash, and a duplicate can come
// only from the sources passed in.
QJsonArray pairs(const QStringList &sources)
{
    QJsonArray result;
    for (qsizetype i = 0; i < sources.size(); ++i)
        result.append(QJsonObject{{QStringLiteral("source"), sources.at(i)},
                                  {QStringLiteral("target"), QStringLiteral("Ziel %1").arg(i)}});
    return result;
}

// Replaces the whole list, leaving the lesson with this one exercise.
void setExercise(QJsonObject &lesson, const QJsonObject &replacement)
{
    lesson.insert(QStringLiteral("exercises"), QJsonArray{replacement});
}

// The hour, minute and second all differ, which makes a swapped or dropped part visible in the
// output.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);

// Gives the stored form of a time relative to kNow: at(3600) is "2026-03-01T15:05:09Z", and a
// negative offset lies in the past.
QString at(qint64 seconds)
{
    return kNow.addSecs(seconds).toString(Qt::ISODate);
}

} // namespace

class TestLessonRecords : public QObject {
    Q_OBJECT
private slots:
    void normalizesAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("typographic apostrophe, end marks") << QStringLiteral("I\u2019m Here!!") << QStringLiteral("i'm here");
        // Four different characters that people type for an apostrophe all have to end up as the
        // plain one. The commas stay, because only marks at the end are removed.
        QTest::addRow("marks typed for the apostrophe")
            << QStringLiteral("I\u00B4m, I`m, I\u2018m, I\u02BCm") << QStringLiteral("i'm, i'm, i'm, i'm");
        // Once the final mark is gone, the space before it has to go too, or the result would be
        // "good morning" with a trailing space.
        QTest::addRow("whitespace runs") << QStringLiteral("  Good   morning ?") << QStringLiteral("good morning");
        // An answer made only of end marks becomes empty, which the matching pairs further down
        // count as invalid.
        QTest::addRow("only end marks") << QStringLiteral("?!.") << QString();
        // End marks are stripped in one pass: "!" goes, then the space, and the full stop now at
        // the end stays. Repeating the pass would give "hello".
        QTest::addRow("mark before space stays") << QStringLiteral("Hello. !") << QStringLiteral("hello.");
        QTest::addRow("space before final mark") << QStringLiteral("Hello .") << QStringLiteral("hello");
        // A "u" followed by a combining diaeresis must equal the single character, since both look
        // the same to the learner.
        QTest::addRow("decomposed umlaut composes") << QStringLiteral("Schu\u0308ler") << QStringLiteral("sch\u00fcler");
        QTest::addRow("sharp s folds") << QStringLiteral("STRASSE") << QStringLiteral("strasse");
        QTest::addRow("tabs and newlines") << QStringLiteral("der\t\nHund") << QStringLiteral("der hund");
    }
    void normalizesAnswers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Learning::normalizeAnswer(text), expected);
    }

    void acceptsScotsBesideTheLanguageTable()
    {
        QVERIFY(Learning::validTarget(QStringLiteral("sco")));
        QVERIFY(Learning::validTarget(QStringLiteral("de")));
        QVERIFY(Learning::validTarget(QStringLiteral("zh-Hans")));
        // Codes are compared with their case, so "SCO" fails where "sco" passes.
        QVERIFY(!Learning::validTarget(QStringLiteral("SCO")));
        QVERIFY(!Learning::validTarget(QStringLiteral("la")));
        QVERIFY(!Learning::validTarget(QString()));
    }

    void lessonRequestPicksTopicAndLevel_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QJsonObject>("expected");
        // Level 5 is what the rows below expect as "B1", unless a skill has a band of its own.
        const QJsonObject base{{QStringLiteral("target"), QStringLiteral("fr")},
                               {QStringLiteral("explanation"), QStringLiteral("en")},
                               {QStringLiteral("level"), 5}};
        // Copies the base profile and sets one key, replacing the value if the key is already
        // there. It holds base by reference, so it must not be used after this function returns.
        auto with = [&base](const QString &key, const QJsonValue &value) {
            QJsonObject profile = base;
            profile.insert(key, value);
            return profile;
        };
        // Builds the complete expected request. Objects are compared as a whole, so an additional
        // or missing key in the real request fails the row.
        auto body = [](const QString &target, const QString &explanation, const QString &level,
                       const QString &topic, const QString &skill) {
            return QJsonObject{{QStringLiteral("version"), 2}, {QStringLiteral("target"), target},
                               {QStringLiteral("explanation"), explanation}, {QStringLiteral("level"), level},
                               {QStringLiteral("topic"), topic}, {QStringLiteral("skill"), skill}};
        };
        // The topic depends on the number of interests left, so a repeat or the number 7 kept in
        // the list would shift which one a skill gets.
        const QJsonArray repeats{QStringLiteral("music"), QStringLiteral("music"), QStringLiteral("cooking"), 7};
        const QJsonArray spaceFood{QStringLiteral("space"), QStringLiteral("food")};
        QTest::addRow("duplicates and unknowns dropped")
            << with(QStringLiteral("interests"), repeats) << QStringLiteral("stories")
            << body(QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("B1"), QStringLiteral("music"), QStringLiteral("stories"));
        // A skill's position picks the interest, modulo their number: with two interests,
        // "greetings" at position 0 gets "space" and "things" at position 1 gets "food".
        QTest::addRow("first skill takes first topic")
            << with(QStringLiteral("interests"), spaceFood) << QStringLiteral("greetings")
            << body(QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("B1"), QStringLiteral("space"), QStringLiteral("greetings"));
        QTest::addRow("second skill takes second topic")
            << with(QStringLiteral("interests"), spaceFood) << QStringLiteral("things")
            << body(QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("B1"), QStringLiteral("food"), QStringLiteral("things"));
        // "challenge" lies beyond the two interests, and its position wraps round to the second
        // one, "food".
        QTest::addRow("index wraps")
            << with(QStringLiteral("interests"), spaceFood) << QStringLiteral("challenge")
            << body(QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("B1"), QStringLiteral("food"), QStringLiteral("challenge"));
        // With no interests the topic comes from the skill itself, here "animals" for "things".
        QTest::addRow("no interests")
            << base << QStringLiteral("things")
            << body(QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("B1"), QStringLiteral("animals"), QStringLiteral("things"));
        // "EN" does not match "en", and the request then falls back to "de" instead of being
        // refused.
        QTest::addRow("explanation compared exactly")
            << with(QStringLiteral("explanation"), QStringLiteral("EN")) << QStringLiteral("things")
            << body(QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("B1"), QStringLiteral("animals"), QStringLiteral("things"));
        // Band 9 for this skill gives "C2", although the profile's level 5 alone would give "B1".
        QTest::addRow("skill band wins over the profile level")
            << with(QStringLiteral("skills"), QJsonObject{{QStringLiteral("things"), QJsonObject{{QStringLiteral("band"), 9}}}})
            << QStringLiteral("things")
            << body(QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("C2"), QStringLiteral("animals"), QStringLiteral("things"));
        QTest::addRow("scots") << with(QStringLiteral("target"), QStringLiteral("sco")) << QStringLiteral("things")
            << body(QStringLiteral("sco"), QStringLiteral("en"), QStringLiteral("B1"), QStringLiteral("animals"), QStringLiteral("things"));
        // From here on the request cannot be made, and an empty object is the answer to an unknown
        // skill, a skill in the wrong case, a target that cannot be learned and a target that is
        // not text.
        QTest::addRow("unknown skill") << base << QStringLiteral("grammar") << QJsonObject();
        QTest::addRow("skill compared exactly") << base << QStringLiteral("Things") << QJsonObject();
        QTest::addRow("source-only target") << with(QStringLiteral("target"), QStringLiteral("la")) << QStringLiteral("things") << QJsonObject();
        QTest::addRow("target not text") << with(QStringLiteral("target"), 3) << QStringLiteral("things") << QJsonObject();
    }
    void lessonRequestPicksTopicAndLevel()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, skill);
        QFETCH(QJsonObject, expected);
        QCOMPARE(Learning::lessonRequest(profile, skill), expected);
    }

    void validatesLessons_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<bool>("valid");
        // Equal to the exercise in the lesson that validatesLessons() starts from, so a row built
        // with changed() differs from a valid lesson in a single field.
        const QJsonObject choice = exercise(QStringLiteral("choice"), QStringLiteral("I am here."),
                                            {QStringLiteral("I am here."), QStringLiteral("I was here.")});
        // The replacement is captured by value, because the row's function runs only after this
        // one has returned. A reference would dangle by then.
        auto withExercise = [](const QJsonObject &replacement) {
            return Mutation([replacement](QJsonObject &lesson) { setExercise(lesson, replacement); });
        };
        // Adds the key or overwrites it, so it serves both for "title", which the lesson has, and
        // for "matchingPairs", which it lacks.
        auto withKey = [](const QString &key, const QJsonValue &value) {
            return Mutation([key, value](QJsonObject &lesson) { lesson.insert(key, value); });
        };
        // Undefined means the key is taken out, which is how the "missing" rows are made. Any
        // other value is stored in its place.
        auto changed = [choice](const QString &key, const QJsonValue &value) {
            QJsonObject copy = choice;
            if (value.isUndefined())
                copy.remove(key);
            else
                copy.insert(key, value);
            return copy;
        };
        const QStringList eight(8, QStringLiteral("ok"));
        // The answer must be among the options, so the first of the sixteen is replaced by it. The
        // other fifteen are equal, and the row that uses them passes, so a choice may repeat an
        // option.
        QStringList sixteen(16, QStringLiteral("distractor"));
        sixteen[0] = QStringLiteral("I am here.");

        // Leaves the lesson alone and expects it to pass. Without this row, the rejections below
        // could come from a fault in the shared lesson.
        QTest::addRow("base") << Mutation([](QJsonObject &) {}) << true;
        QTest::addRow("no exercises") << withKey(QStringLiteral("exercises"), QJsonArray()) << false;
        // Twelve exercises are the most a lesson may hold, and the next row goes one over.
        // Repeating the same exercise is no reason for rejection.
        QTest::addRow("12 exercises") << withKey(QStringLiteral("exercises"), repeated(choice, 12)) << true;
        QTest::addRow("13 exercises") << withKey(QStringLiteral("exercises"), repeated(choice, 13)) << false;
        QTest::addRow("exercises not an array") << withKey(QStringLiteral("exercises"), choice) << false;
        QTest::addRow("exercise not an object") << withKey(QStringLiteral("exercises"), QJsonArray{QStringLiteral("x")}) << false;
        QTest::addRow("title of 120") << withKey(QStringLiteral("title"), QString(120, QLatin1Char('t'))) << true;
        QTest::addRow("title of 121") << withKey(QStringLiteral("title"), QString(121, QLatin1Char('t'))) << false;
        QTest::addRow("title of spaces") << withKey(QStringLiteral("title"), QStringLiteral("   ")) << false;
        QTest::addRow("title with NUL") << withKey(QStringLiteral("title"), QString(QStringLiteral("a") + QChar(0))) << false;
        QTest::addRow("unknown type") << withExercise(changed(QStringLiteral("type"), QStringLiteral("listen"))) << false;
        QTest::addRow("prompt of 501") << withExercise(changed(QStringLiteral("prompt"), QString(501, QLatin1Char('p')))) << false;
        QTest::addRow("hint missing") << withExercise(changed(QStringLiteral("hint"), QJsonValue::Undefined)) << false;
        QTest::addRow("explanation of 700") << withExercise(changed(QStringLiteral("explanation"), QString(700, QLatin1Char('e')))) << true;
        QTest::addRow("explanation of 701") << withExercise(changed(QStringLiteral("explanation"), QString(701, QLatin1Char('e')))) << false;
        // The list may be empty, as it is in the base exercise, but the key itself is required.
        QTest::addRow("accepted missing") << withExercise(changed(QStringLiteral("accepted"), QJsonValue::Undefined)) << false;
        QTest::addRow("8 accepted") << withExercise(changed(QStringLiteral("accepted"), QJsonArray::fromStringList(eight))) << true;
        QTest::addRow("9 accepted") << withExercise(changed(QStringLiteral("accepted"), QJsonArray::fromStringList(eight + QStringList{QStringLiteral("ok")}))) << false;
        QTest::addRow("accepted answer blank") << withExercise(changed(QStringLiteral("accepted"), QJsonArray{QStringLiteral(" ")})) << false;
        QTest::addRow("16 options") << withExercise(changed(QStringLiteral("options"), QJsonArray::fromStringList(sixteen))) << true;
        QTest::addRow("17 options") << withExercise(changed(QStringLiteral("options"), QJsonArray::fromStringList(sixteen + QStringList{QStringLiteral("x")}))) << false;
        // The right answer stays among the two options, so only the length of the other one can
        // cause the rejection.
        QTest::addRow("option of 101") << withExercise(changed(QStringLiteral("options"), QJsonArray{QStringLiteral("I am here."), QString(101, QLatin1Char('o'))})) << false;
        // The single option is the right answer, so what fails here is the number of options.
        QTest::addRow("choice with one option") << withExercise(changed(QStringLiteral("options"), QJsonArray{QStringLiteral("I am here.")})) << false;
        QTest::addRow("choice answer not an option") << withExercise(changed(QStringLiteral("answer"), QStringLiteral("i am here."))) << false;

        const QStringList tiles{QStringLiteral("here"), QStringLiteral("I"), QStringLiteral("am"), QStringLiteral("not")};
        // Each word of the answer needs a tile, in any order, and tiles may be left over, as "not"
        // is here.
        QTest::addRow("tiles with distractor") << withExercise(exercise(QStringLiteral("tiles"), QStringLiteral("I am here"), tiles)) << true;
        QTest::addRow("tiles missing a word") << withExercise(exercise(QStringLiteral("tiles"), QStringLiteral("I am here"), {QStringLiteral("I"), QStringLiteral("am")})) << false;
        // Each tile can be used once: "am am" needs two "am" tiles, and only one is there.
        QTest::addRow("tiles reuse a tile") << withExercise(exercise(QStringLiteral("tiles"), QStringLiteral("am am"), {QStringLiteral("am"), QStringLiteral("I")})) << false;
        // The answer has two spaces between its words. They must not count as an empty word, for
        // which no tile would exist.
        QTest::addRow("tiles repeated word") << withExercise(exercise(QStringLiteral("tiles"), QStringLiteral("am  am"), {QStringLiteral("am"), QStringLiteral("am")})) << true;
        QTest::addRow("tiles case-sensitive") << withExercise(exercise(QStringLiteral("tiles"), QStringLiteral("i am"), {QStringLiteral("I"), QStringLiteral("am")})) << false;
        QTest::addRow("write without options") << withExercise(exercise(QStringLiteral("write"), QStringLiteral("I am here."), {})) << true;
        // Options are refused for this type even when the only one is the right answer.
        QTest::addRow("write with an option") << withExercise(exercise(QStringLiteral("write"), QStringLiteral("I am here."), {QStringLiteral("I am here.")})) << false;

        // A valid set for a picture exercise: four different lower-case names that are known, with
        // the answer among them. Each rejected row below breaks one of these rules.
        const QStringList pictures{QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("sun"), QStringLiteral("book")};
        QTest::addRow("picture") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("dog"), pictures)) << true;
        // There are still four entries, so the repeated "cat" is the only reason to refuse it.
        QTest::addRow("picture repeated option") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("dog"), {QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("cat"), QStringLiteral("sun")})) << false;
        // Unlike the other types, a picture may not list further accepted answers.
        QTest::addRow("picture with accepted") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("dog"), pictures, {QStringLiteral("Dog")})) << false;
        QTest::addRow("picture capitalised name") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("dog"), {QStringLiteral("Cat"), QStringLiteral("dog"), QStringLiteral("sun"), QStringLiteral("book")})) << false;
        QTest::addRow("picture unknown name") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("dog"), {QStringLiteral("car"), QStringLiteral("dog"), QStringLiteral("sun"), QStringLiteral("book")})) << false;
        QTest::addRow("picture three options") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("dog"), {QStringLiteral("dog"), QStringLiteral("sun"), QStringLiteral("book")})) << false;
        QTest::addRow("picture answer not offered") << withExercise(exercise(QStringLiteral("picture"), QStringLiteral("fish"), pictures)) << false;

        const QStringList four{QStringLiteral("dog"), QStringLiteral("cat"), QStringLiteral("bird"), QStringLiteral("fish")};
        // Pairs are optional, since the base lesson has none. When present there must be four to
        // eight.
        QTest::addRow("4 pairs") << withKey(QStringLiteral("matchingPairs"), pairs(four)) << true;
        QTest::addRow("8 pairs") << withKey(QStringLiteral("matchingPairs"), pairs(four + QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4")})) << true;
        QTest::addRow("9 pairs") << withKey(QStringLiteral("matchingPairs"), pairs(four + QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"), QStringLiteral("a5")})) << false;
        // mid(1) drops "dog" and leaves three pairs.
        QTest::addRow("3 pairs") << withKey(QStringLiteral("matchingPairs"), pairs(four.mid(1))) << false;
        // A null value is not the same as a missing key: a lesson without pairs passes, one with
        // null pairs fails.
        QTest::addRow("pairs null") << withKey(QStringLiteral("matchingPairs"), QJsonValue()) << false;
        // Sources are compared in normalised form: "Dog" and "dog" count as equal, and so do
        // "Who?" and "who" in the next row.
        QTest::addRow("pair sources equal but case") << withKey(QStringLiteral("matchingPairs"), pairs({QStringLiteral("Dog"), QStringLiteral("dog"), QStringLiteral("bird"), QStringLiteral("fish")})) << false;
        QTest::addRow("pair sources equal but end mark") << withKey(QStringLiteral("matchingPairs"), pairs({QStringLiteral("Who?"), QStringLiteral("who"), QStringLiteral("bird"), QStringLiteral("fish")})) << false;
        // "?!" normalises to an empty string, so this side would have nothing to show for a match,
        // although the raw text is not blank.
        QTest::addRow("pair side only end marks") << withKey(QStringLiteral("matchingPairs"), pairs({QStringLiteral("?!"), QStringLiteral("cat"), QStringLiteral("bird"), QStringLiteral("fish")})) << false;
        QJsonArray sameTargets = pairs(four);
        // Only the target clashes: "ZIEL 0" equals the first pair's "Ziel 0" apart from case,
        // while the source "cat" stays unique.
        sameTargets[1] = QJsonObject{{QStringLiteral("source"), QStringLiteral("cat")}, {QStringLiteral("target"), QStringLiteral("ZIEL 0")}};
        QTest::addRow("pair targets equal but case") << withKey(QStringLiteral("matchingPairs"), sameTargets) << false;
    }
    void validatesLessons()
    {
        QFETCH(Mutation, mutate);
        QFETCH(bool, valid);
        // A new lesson is built for each row, so no change carries over into the next.
        QJsonObject lesson = lessonOf(QJsonArray{exercise(QStringLiteral("choice"), QStringLiteral("I am here."),
                                                          {QStringLiteral("I am here."), QStringLiteral("I was here.")})});
        mutate(lesson);
        QCOMPARE(Learning::validateLesson(lesson), valid);
    }

    void schedulesReviews_data()
    {
        QTest::addColumn<QJsonObject>("word");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<bool>("assisted");
        QTest::addColumn<QJsonObject>("expected");
        const QString last = at(0);
        // These two fields have nothing to do with scheduling. They appear in input and expected
        // output alike, so a scheduler that drops unrelated data fails.
        const QJsonObject keep{{QStringLiteral("id"), QStringLiteral("w1")}, {QStringLiteral("source"), QStringLiteral("dog")}};
        // Lays review fields over the kept ones. Both the stored word and the expected result are
        // built this way.
        auto word = [&keep](const QJsonObject &review) {
            QJsonObject result = keep;
            for (auto it = review.begin(); it != review.end(); ++it)
                result.insert(it.key(), it.value());
            return result;
        };
        // Early practice is recorded but does not raise strength: attempts go from 4 to 5 and last
        // is set, while strength 3 and the due time stay.
        QTest::addRow("success before due keeps strength")
            << word({{QStringLiteral("strength"), 3}, {QStringLiteral("due"), at(3600)}, {QStringLiteral("attempts"), 4}}) << true << false
            << word({{QStringLiteral("strength"), 3}, {QStringLiteral("due"), at(3600)}, {QStringLiteral("attempts"), 5}, {QStringLiteral("last"), last}});
        // Strength 0 is the exception to the rule above: the word moves to 1 and is due in 86400
        // seconds, one day, although it was not due yet. The missing attempts count as 0, and no
        // mistakes field is added.
        QTest::addRow("new word advances even before due")
            << word({{QStringLiteral("strength"), 0}, {QStringLiteral("due"), at(3600)}}) << true << false
            << word({{QStringLiteral("strength"), 1}, {QStringLiteral("due"), at(86400)}, {QStringLiteral("attempts"), 1}, {QStringLiteral("last"), last}});
        // Strength 9 is clamped to 6, the highest step. A success there cannot raise it further
        // and sets the next review 90 days ahead.
        QTest::addRow("strength out of range reads as 6")
            << word({{QStringLiteral("strength"), 9}, {QStringLiteral("due"), at(-60)}}) << true << false
            << word({{QStringLiteral("strength"), 6}, {QStringLiteral("due"), at(90 * 86400)}, {QStringLiteral("attempts"), 1}, {QStringLiteral("last"), last}});
        // Clamping to 0 comes before the check for a new word, so -2 also advances early to
        // strength 1.
        QTest::addRow("negative strength reads as 0")
            << word({{QStringLiteral("strength"), -2}, {QStringLiteral("due"), at(3600)}}) << true << false
            << word({{QStringLiteral("strength"), 1}, {QStringLiteral("due"), at(86400)}, {QStringLiteral("attempts"), 1}, {QStringLiteral("last"), last}});
        // A due time that cannot be parsed must not block progress, so strength goes from 4 to 5
        // with 30 days to the next review.
        QTest::addRow("unreadable due counts as due")
            << word({{QStringLiteral("strength"), 4}, {QStringLiteral("due"), QStringLiteral("soon")}}) << true << false
            << word({{QStringLiteral("strength"), 5}, {QStringLiteral("due"), at(30 * 86400)}, {QStringLiteral("attempts"), 1}, {QStringLiteral("last"), last}});
        // A wrong answer resets strength to 0 whatever it was, brings the word back after 300
        // seconds and raises mistakes from 2 to 3.
        QTest::addRow("wrong answer")
            << word({{QStringLiteral("strength"), 4}, {QStringLiteral("due"), at(-60)}, {QStringLiteral("mistakes"), 2}}) << false << false
            << word({{QStringLiteral("strength"), 0}, {QStringLiteral("due"), at(300)}, {QStringLiteral("mistakes"), 3}, {QStringLiteral("attempts"), 1}, {QStringLiteral("last"), last}});
        // A correct answer given with help also resets strength, but the word waits an hour
        // instead of five minutes and mistakes stay at 2.
        QTest::addRow("correct after the hint")
            << word({{QStringLiteral("strength"), 4}, {QStringLiteral("due"), at(-60)}, {QStringLiteral("mistakes"), 2}}) << true << true
            << word({{QStringLiteral("strength"), 0}, {QStringLiteral("due"), at(3600)}, {QStringLiteral("mistakes"), 2}, {QStringLiteral("attempts"), 1}, {QStringLiteral("last"), last}});
        // Both counters stop at 100000: attempts already there do not grow, and an oversized 1e12
        // is brought down even though a mistake is added.
        QTest::addRow("counters stay capped")
            << word({{QStringLiteral("attempts"), 100000}, {QStringLiteral("mistakes"), 1e12}, {QStringLiteral("due"), at(-60)}}) << false << false
            << word({{QStringLiteral("strength"), 0}, {QStringLiteral("due"), at(300)}, {QStringLiteral("mistakes"), 100000}, {QStringLiteral("attempts"), 100000}, {QStringLiteral("last"), last}});
    }
    void schedulesReviews()
    {
        QFETCH(QJsonObject, word);
        QFETCH(bool, correct);
        QFETCH(bool, assisted);
        QFETCH(QJsonObject, expected);
        const QJsonObject result = Learning::scheduleReview(word, correct, assisted, kNow);
        // Compares the serialised text, so a failure shows the actual JSON. QJsonObject keeps its
        // keys sorted, so the order of insertion does not matter.
        QCOMPARE(QJsonDocument(result).toJson(QJsonDocument::Compact), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }

    void writesReviewTimesAsUtc()
    {
        // Berlin is one hour ahead of UTC on this date, so 15:05:09.500 has to be stored as
        // 14:05:09Z, without the half second. The empty word counts as new, so its first success
        // makes it due exactly one day later.
        const QDateTime berlin(QDate(2026, 3, 1), QTime(15, 5, 9, 500), QTimeZone("Europe/Berlin"));
        const QJsonObject result = Learning::scheduleReview({}, true, false, berlin);
        QCOMPARE(result.value(QStringLiteral("last")).toString(), QStringLiteral("2026-03-01T14:05:09Z"));
        QCOMPARE(result.value(QStringLiteral("due")).toString(), QStringLiteral("2026-03-02T14:05:09Z"));
    }

    void summarisesPractice()
    {
        // The expected object stands in its own parentheses because the macro would otherwise
        // split it at the commas between the braces.
        QCOMPARE(Learning::practiceSummary({}, kNow),
                 (QJsonObject{{QStringLiteral("words"), 0}, {QStringLiteral("due"), 0},
                              {QStringLiteral("secure"), 0}, {QStringLiteral("mistakes"), 0}}));
        // Traced against kNow: the first word is due a minute later and does not count, the second
        // is due exactly now and does, and the third has no due time and counts as due, as does
        // the string, which makes 3. Strengths 3 and 6 are secure but 2 is not, which gives 2.
        // Mistakes add up to 2 + 5 = 7.
        const QJsonArray words{
            QJsonObject{{QStringLiteral("strength"), 3}, {QStringLiteral("due"), at(60)}, {QStringLiteral("mistakes"), 2}},
            QJsonObject{{QStringLiteral("strength"), 2}, {QStringLiteral("due"), at(0)}},
            QJsonObject{{QStringLiteral("strength"), 6}, {QStringLiteral("mistakes"), 5}},
            QStringLiteral("not a word"),
        };
        // The entry that is not an object still counts towards words, which is why the total is 4.
        QCOMPARE(Learning::practiceSummary(words, kNow),
                 (QJsonObject{{QStringLiteral("words"), 4}, {QStringLiteral("due"), 3},
                              {QStringLiteral("secure"), 2}, {QStringLiteral("mistakes"), 7}}));
    }
};

// Runs without an application object, so the code under test cannot count on an event loop here.
QTEST_APPLESS_MAIN(TestLessonRecords)
#include "tst_lessonrecords.moc"
