/*
 * Checks the path of a course lesson: a learner profile is turned into a request, a generated
 * lesson is checked against that request, a stored lesson is reused or replaced by a starter, and
 * typed answers are judged against the lesson's slots. The helpers build small JSON profiles,
 * requests and lessons, and each test changes just the part it is about. They take and return JSON
 * by value, so a changed profile or lesson has to be assigned or inserted again before it has any
 * effect. The tests share no state and can run in any order.
 */
#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/writinganalysis.h"
#include "support/coursenotes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Learning;

namespace {

// A read-only view, so nested look-ups need no named copy.
QJsonValue json(const QJsonObject &object)
{
    // The object converts to a QJsonValue, whose operator[] only reads: a missing key gives an
    // undefined value, and further look-ups on that stay undefined instead of inserting anything.
    return object;
}

// The smallest profile the tests start from. It has no "course" section, so every unit and concept
// counts as untouched until withCourse() adds a record.
QJsonObject learner(const QString &target = QStringLiteral("de"), const QString &explanation = QStringLiteral("en"))
{
    return QJsonObject{{"target", target}, {"explanation", explanation}, {"level", 0}};
}

// Sets profile.course[section][key] in a copy of the profile. A missing course or section reads as
// an empty object and is created on the way; an existing record under the same key is replaced as
// a whole, not merged.
QJsonObject withCourse(QJsonObject profile, const QString &section, const QString &key, const QJsonValue &value)
{
    // Nested JSON objects are read out as copies, so the change has to be put back level by level:
    // inner into course, then course into profile.
    QJsonObject course = profile.value(QLatin1String("course")).toObject();
    QJsonObject inner = course.value(section).toObject();
    inner.insert(key, value);
    course.insert(section, inner);
    profile.insert(QStringLiteral("course"), course);
    return profile;
}

// Builds one exercise record. The answer "dog" is among the options of each type that has options,
// and other types, such as "write", keep an empty list.
QJsonObject exercise(const QString &type, const QString &conceptId)
{
    QJsonObject record{{"type", type}, {"concept", conceptId}, {"prompt", "Was passt?"}, {"answer", "dog"},
                       {"hint", "Ein Tier."}, {"explanation", "Der Hund."}, {"accepted", QJsonArray()},
                       {"options", QJsonArray()}};
    // The list differs by type: two choices, two word tiles, or four pictures.
    if (type == QLatin1String("choice"))
        record.insert(QStringLiteral("options"), QJsonArray{"dog", "cat"});
    if (type == QLatin1String("tiles"))
        record.insert(QStringLiteral("options"), QJsonArray{"dog", "the"});
    if (type == QLatin1String("picture"))
        record.insert(QStringLiteral("options"), QJsonArray{"dog", "cat", "bird", "fish"});
    return record;
}

// Eight exercises on the focus concepts, two types, with four matching pairs.
QJsonObject generatedLesson()
{
    QJsonArray exercises;
    // Even positions are "choice" on courtesy and odd ones "write" on greetings, four of each.
    // Tests that replace an exercise by index rely on this pattern, for example to keep both types
    // present.
    for (int i = 0; i < 8; ++i)
        exercises.append(exercise(i % 2 ? QStringLiteral("write") : QStringLiteral("choice"),
                                  i % 2 ? QStringLiteral("greetings") : QStringLiteral("courtesy")));
    QJsonArray pairs;
    // Each target is the word in capitals, "hello" giving "HELLO", so the two sides of a pair
    // differ and no pair repeats.
    for (const char *word : {"hello", "thanks", "please", "bye"})
        pairs.append(QJsonObject{{"source", word}, {"target", QString::fromLatin1(word).toUpper()}});
    return QJsonObject{{"title", "Hallo"}, {"exercises", exercises}, {"matchingPairs", pairs}};
}

// The unit and target are fixed, and there is no "explanation" key. A test that compares the
// explanation language has to insert it.
QJsonObject courseRequestFor(int version, const QString &level, const QJsonArray &focus, const QJsonArray &review)
{
    return QJsonObject{{"version", version}, {"unit", "greetings-hello"}, {"level", level}, {"target", "de"},
                       {"context", QJsonObject{{"focus", focus}, {"review", review}, {"support", "balanced"}}}};
}

QJsonObject setExercise(QJsonObject lesson, int index, const QJsonObject &replacement)
{
    QJsonArray exercises = lesson.value(QLatin1String("exercises")).toArray();
    // The index must name an existing exercise, because this assignment replaces an element and
    // does not append one.
    exercises[index] = replacement;
    lesson.insert(QStringLiteral("exercises"), exercises);
    return lesson;
}

} // namespace

class TestCourseLessons : public QObject {
    Q_OBJECT
private slots:
    void newLearnerRequestMatchesTheWireFormat()
    {
        const QJsonObject profile = learner();
        // With no writing focus the context must not carry a "practice" key at all, which the byte
        // comparison below would show.
        QVERIFY(writingFocus(profile).isEmpty());
        // QJsonObject keeps its keys sorted, so the compact text has one fixed order whatever
        // order the request was filled in.
        const QByteArray body = QJsonDocument(courseRequest(profile, QStringLiteral("greetings-hello"))).toJson(QJsonDocument::Compact);
        // Comparing the whole body also catches an added or renamed key. Level 0 becomes A1, no
        // lessons so far give round 0, and a unit without a record gets "guided" support.
        QCOMPARE(body, QByteArray(R"({"context":{"focus":["greetings","courtesy"],"review":[],"support":"guided"},)"
                                  R"("explanation":"en","level":"A1","round":0,"skill":"greetings","target":"de",)"
                                  R"("topic":"animals","unit":"greetings-hello","version":5})"));
    }

    void writingFocusJoinsTheContext()
    {
        QJsonObject profile = learner();
        // A single recent result of 0 in one writing skill is enough to give the learner a writing
        // focus.
        profile.insert(QStringLiteral("writingPractice"),
                       QJsonObject{{writingSkills().first(), QJsonObject{{"recent", QJsonArray{0}}}}});
        const QJsonArray practice = writingFocus(profile);
        // Without this check an empty focus would equal a missing "practice" key, since toArray()
        // turns a missing value into an empty array.
        QVERIFY(!practice.isEmpty());
        QCOMPARE(json(courseRequest(profile, QStringLiteral("greetings-hello")))["context"]["practice"].toArray(), practice);
    }

    void unusableUnitsAndTargetsGiveNoRequest()
    {
        // "greetings" is a skill and not a unit id, so it must not be taken for the skill's first
        // unit.
        QVERIFY(courseRequest(learner(), QStringLiteral("greetings")).isEmpty());
        QVERIFY(courseRequest(learner(QStringLiteral("xx")), QStringLiteral("greetings-hello")).isEmpty());
    }

    void supportFollowsStrengthAndWeakConcepts_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<QJsonArray>("recent");
        QTest::addColumn<QString>("support");
        QTest::addRow("strong unit") << 3 << QJsonArray() << "challenge";
        QTest::addRow("middling unit") << 2 << QJsonArray() << "balanced";
        // Two of the four answers are exact twos, a share of 0.5. One focus concept this weak
        // brings the support down to "guided" although the unit's strength is 3.
        QTest::addRow("weak focus concept") << 3 << QJsonArray{2, 2, 1, 0} << "guided";
        // Here three of four answers are twos. A share of exactly 0.75 no longer counts as weak,
        // so the strength of 3 decides and gives "challenge".
        QTest::addRow("focus at three quarters") << 3 << QJsonArray{2, 2, 2, 0} << "challenge";
    }
    void supportFollowsStrengthAndWeakConcepts()
    {
        QFETCH(int, strength);
        QFETCH(QJsonArray, recent);
        QFETCH(QString, support);
        QJsonObject profile = withCourse(learner(), QStringLiteral("units"), QStringLiteral("greetings-hello"),
                                         QJsonObject{{"sessions", 3}, {"strength", strength}});
        if (!recent.isEmpty()) {
            // The other concepts answered well, so the weak one leads the focus.
            profile = withCourse(profile, QStringLiteral("concepts"), QStringLiteral("greetings"), QJsonObject{{"recent", recent}});
            // Unanswered concepts rank before answered ones, and the focus has two places. Left
            // without answers, these two would fill it and push "greetings" out, so its share
            // would not be tested.
            for (const char *strong : {"courtesy", "introductions"})
                profile = withCourse(profile, QStringLiteral("concepts"), QLatin1String(strong), QJsonObject{{"recent", QJsonArray{2, 2}}});
        }
        QCOMPARE(json(courseRequest(profile, QStringLiteral("greetings-hello")))["context"]["support"].toString(), support);
    }

    void answeredConceptsAreRankedWeakestFirst()
    {
        QJsonObject profile = withCourse(learner(), QStringLiteral("concepts"), QStringLiteral("greetings"),
                                         QJsonObject{{"recent", QJsonArray{2, 2}}});
        // One two in two answers is a share of 0.5, against 1.0 for "greetings". "introductions"
        // has no answers, so "greetings" comes third and drops out of the focus of two.
        profile = withCourse(profile, QStringLiteral("concepts"), QStringLiteral("courtesy"), QJsonObject{{"recent", QJsonArray{2, 0}}});
        // Never answered comes first, then the weaker of the two.
        QCOMPARE(json(courseRequest(profile, QStringLiteral("greetings-hello")))["context"]["focus"].toArray(),
                 QJsonArray({"introductions", "courtesy"}));
        // The repeated "greetings" is kept once, and the number 7 reads as an empty id. That id
        // has no answers, so it ranks first, before the shares 0.5 and 1.0.
        QCOMPARE(rankConcepts(QJsonArray{"greetings", 7, "greetings", "courtesy"}, json(profile)["course"]["concepts"].toObject()),
                 QStringList({"", "courtesy", "greetings"}));
    }

    void independentShareCountsOnlyExactTwos()
    {
        // Two of the four entries are twos. The 1 and the 0 add to the count of answers but not to
        // the share.
        QCOMPARE(independentShare(QJsonObject{{"recent", QJsonArray{2, 2, 1, 0}}}), 0.5);
        // 2.5 and the text "2" are not the number 2, yet they still count as answers, so the share
        // is one in three.
        QCOMPARE(independentShare(QJsonObject{{"recent", QJsonArray{2, 2.5, "2"}}}), 1.0 / 3.0);
        // -1 stands for no answers. It lies below every real share, so an unanswered concept stays
        // apart from one answered only badly, whose share is 0.
        QCOMPARE(independentShare(QJsonObject{{"recent", QJsonArray()}}), -1.0);
        QCOMPARE(independentShare(QJsonObject{{"recent", "2"}}), -1.0);
    }

    void roundsAndTopicsRotate_data()
    {
        // The column holds a QJsonValue because the rows store both numbers and text as the
        // generation count.
        QTest::addColumn<QJsonValue>("generations");
        QTest::addColumn<QJsonArray>("interests");
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("topic");
        const QJsonArray interests{"music", "food", "cooking"};
        // The round starts over after a fixed number of lessons: 33 comes out as 1, while 2
        // further down is still 2.
        QTest::addRow("33 lessons") << QJsonValue(33) << QJsonArray() << 1 << "animals";
        QTest::addRow("cap") << QJsonValue(1000000) << QJsonArray() << 0 << "animals";
        // 5000001 is odd and would leave round 1, just as 33 does. Round 0 shows that the count is
        // first cut to the cap of the row above.
        QTest::addRow("over the cap") << QJsonValue(5000001) << QJsonArray() << 0 << "animals";
        QTest::addRow("negative") << QJsonValue(-4) << QJsonArray() << 0 << "animals";
        // Text is not converted, so "9" gives round 0 and not 9.
        QTest::addRow("text") << QJsonValue("9") << QJsonArray() << 0 << "animals";
        // With interests set, the next round moves on to the next one, from "music" to "food". The
        // rows with an empty list get "animals" in round 0 and in round 1.
        QTest::addRow("round 1") << QJsonValue(1) << interests << 1 << "music";
        QTest::addRow("round 2") << QJsonValue(2) << interests << 2 << "food";
    }
    void roundsAndTopicsRotate()
    {
        QFETCH(QJsonValue, generations);
        QFETCH(QJsonArray, interests);
        QFETCH(int, round);
        QFETCH(QString, topic);
        QJsonObject profile = withCourse(learner(), QStringLiteral("generations"), QStringLiteral("greetings-introductions"), generations);
        profile.insert(QStringLiteral("interests"), interests);
        const QJsonObject request = courseRequest(profile, QStringLiteral("greetings-introductions"));
        QCOMPARE(request.value(QLatin1String("round")).toInt(), round);
        QCOMPARE(request.value(QLatin1String("topic")).toString(), topic);
    }

    void reviewTakesOnlyAnsweredConceptsOfEarlierDoneUnits()
    {
        QJsonObject profile = learner();
        for (const char *unit : {"greetings-hello", "greetings-people"})
            profile = withCourse(profile, QStringLiteral("units"), QLatin1String(unit), QJsonObject{{"completed", true}});
        // Unit 3 is not done, so its "questions" stays out; "verbs" and "nouns" belong to later units.
        for (const char *conceptId : {"greetings", "questions", "verbs", "nouns", "pronouns"})
            profile = withCourse(profile, QStringLiteral("concepts"), QLatin1String(conceptId), QJsonObject{{"recent", QJsonArray{1}}});
        // An empty answer list counts as never answered, so "courtesy" stays out of the review
        // although its unit is done.
        profile = withCourse(profile, QStringLiteral("concepts"), QStringLiteral("courtesy"), QJsonObject{{"recent", QJsonArray()}});
        QCOMPARE(json(courseRequest(profile, QStringLiteral("greetings-introductions")))["context"]["review"].toArray(),
                 QJsonArray{"greetings"});
        // For unit 5, "pronouns" (share 0) ranks before the better "greetings"; never more than two.
        profile = withCourse(profile, QStringLiteral("concepts"), QStringLiteral("greetings"), QJsonObject{{"recent", QJsonArray{2}}});
        // Two twos in three answers make a share of 2/3, which places "introductions" behind the
        // concepts with a share of 0.
        profile = withCourse(profile, QStringLiteral("concepts"), QStringLiteral("introductions"), QJsonObject{{"recent", QJsonArray{2, 2, 0}}});
        // With unit 3 done, "questions" may now be reviewed. The shares are 0 for "pronouns" and
        // "questions", 2/3 for "introductions" and 1 for "greetings", so the first two take both
        // places.
        for (const char *unit : {"greetings-kindness", "greetings-introductions"})
            profile = withCourse(profile, QStringLiteral("units"), QLatin1String(unit), QJsonObject{{"completed", true}});
        QCOMPARE(json(courseRequest(profile, QStringLiteral("things-objects")))["context"]["review"].toArray(),
                 QJsonArray({"pronouns", "questions"}));
    }

    void generatedLessonsAreCheckedAgainstTheirRequest_data()
    {
        QTest::addColumn<QJsonObject>("lesson");
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<bool>("valid");
        const QJsonArray focus{"greetings", "courtesy"};
        const QJsonObject lesson = generatedLesson();
        // The base request allows both focus concepts and "pronouns" as review. Rows built on it
        // change one thing, so a rejected row points to a single rule.
        const QJsonObject v5 = courseRequestFor(5, QStringLiteral("A1"), focus, QJsonArray{"pronouns"});
        QTest::addRow("fits") << lesson << v5 << true;
        QJsonObject unknownUnit = v5;
        unknownUnit.insert(QStringLiteral("unit"), QStringLiteral("greetings"));
        QTest::addRow("unknown unit") << lesson << unknownUnit << false;
        QJsonObject noPairs = lesson;
        noPairs.remove(QStringLiteral("matchingPairs"));
        // Matching pairs are required from version 5 on; the same lesson without them still passes
        // as version 4 in the next row.
        QTest::addRow("v5 without pairs") << noPairs << v5 << false;
        QTest::addRow("v4 without pairs") << noPairs << courseRequestFor(4, QStringLiteral("A1"), focus, {}) << true;
        // Only position 0 changes and it keeps its concept, so the lesson still fits in every
        // other way. Tiles are accepted up to B1 and refused at B2.
        QTest::addRow("tiles at B2") << setExercise(lesson, 0, exercise(QStringLiteral("tiles"), QStringLiteral("courtesy")))
                                     << courseRequestFor(5, QStringLiteral("B2"), focus, {}) << false;
        QTest::addRow("tiles at B1") << setExercise(lesson, 0, exercise(QStringLiteral("tiles"), QStringLiteral("courtesy")))
                                     << courseRequestFor(5, QStringLiteral("B1"), focus, {}) << true;
        // Pictures stop one level earlier than tiles: they pass at A2 and fail at B1.
        QTest::addRow("picture at B1") << setExercise(lesson, 0, exercise(QStringLiteral("picture"), QStringLiteral("courtesy")))
                                       << courseRequestFor(5, QStringLiteral("B1"), focus, {}) << false;
        QTest::addRow("picture at A2") << setExercise(lesson, 0, exercise(QStringLiteral("picture"), QStringLiteral("courtesy")))
                                       << courseRequestFor(5, QStringLiteral("A2"), focus, {}) << true;
        // "verbs" is neither in the focus nor in the review of this request.
        QTest::addRow("concept outside focus") << setExercise(lesson, 0, exercise(QStringLiteral("choice"), QStringLiteral("verbs")))
                                               << v5 << false;
        // The braces pass a null string, so the exercise has a concept key with no usable id in
        // it.
        QTest::addRow("concept missing") << setExercise(lesson, 0, QJsonObject(exercise(QStringLiteral("write"), {})))
                                         << v5 << false;
        QJsonObject sevenExercises = lesson;
        QJsonArray seven = lesson.value(QLatin1String("exercises")).toArray();
        // This drops a "write" exercise and leaves four "choice" and three "write", so only the
        // number of exercises is in question.
        seven.removeLast();
        sevenExercises.insert(QStringLiteral("exercises"), seven);
        // Version 3 asks for eight exercises, while version 2 in the next row is content with
        // seven.
        QTest::addRow("v3 with 7") << sevenExercises << courseRequestFor(3, QStringLiteral("A1"), focus, {}) << false;
        QTest::addRow("v2 with 7") << sevenExercises << courseRequestFor(2, QStringLiteral("A1"), focus, {}) << true;
        // Positions 0, 2 and 4 are "choice" exercises already, so making them review exercises
        // changes the concept but not the mix of types.
        QJsonObject twoReviews = setExercise(lesson, 0, exercise(QStringLiteral("choice"), QStringLiteral("pronouns")));
        twoReviews = setExercise(twoReviews, 2, exercise(QStringLiteral("choice"), QStringLiteral("pronouns")));
        QTest::addRow("two reviews") << twoReviews << v5 << true;
        // The third "pronouns" exercise goes over the limit: of eight exercises, two may be
        // review.
        QTest::addRow("three reviews") << setExercise(twoReviews, 4, exercise(QStringLiteral("choice"), QStringLiteral("pronouns")))
                                       << v5 << false;
        QJsonObject oneType = lesson;
        // Turning the odd positions into "choice" leaves all eight exercises with one type. Their
        // concepts stay in the focus, so only the missing variety can fail the lesson.
        for (int i = 1; i < 8; i += 2)
            oneType = setExercise(oneType, i, exercise(QStringLiteral("choice"), QStringLiteral("greetings")));
        QTest::addRow("one type") << oneType << v5 << false;
        // With an empty focus and review, the unit's own concepts decide. "introductions" belongs
        // to greetings-hello and passes, "pronouns" does not.
        const QJsonObject open = courseRequestFor(5, QStringLiteral("A1"), {}, {});
        QTest::addRow("open request, unit concept") << setExercise(lesson, 0, exercise(QStringLiteral("choice"), QStringLiteral("introductions")))
                                                    << open << true;
        QTest::addRow("open request, other concept") << setExercise(lesson, 0, exercise(QStringLiteral("choice"), QStringLiteral("pronouns")))
                                                     << open << false;
    }
    void generatedLessonsAreCheckedAgainstTheirRequest()
    {
        QFETCH(QJsonObject, lesson);
        QFETCH(QJsonObject, request);
        QFETCH(bool, valid);
        QCOMPARE(validateCourseLesson(lesson, request), valid);
    }

    void unitLevelNeverFallsBelowTheSeed_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QJsonValue>("band");
        QTest::addColumn<int>("learnerLevel");
        QTest::addColumn<QString>("level");
        // A default QJsonValue is JSON null, so the unit's record holds a null band here. That
        // counts as no band of its own, and the learner's level 5 gives B1.
        QTest::addRow("learner's level") << "greetings-hello" << QJsonValue() << 5 << "B1";
        // Learner level 0 would give A1, but this unit starts at A2 and is not offered below that.
        QTest::addRow("seed above learner") << "everyday-plans" << QJsonValue() << 0 << "A2";
        QTest::addRow("own band") << "greetings-hello" << QJsonValue(3) << 0 << "B2";
        // Band 0 means A1 and is raised to the unit's seed level B1. The learner's level of 10
        // plays no part, since the unit has its own band.
        QTest::addRow("band below seed") << "challenge-together" << QJsonValue(0) << 10 << "B1";
        // Bands run from 0 to 5, so 9 is cut to the highest, C2.
        QTest::addRow("band out of range") << "greetings-hello" << QJsonValue(9) << 0 << "C2";
        // A negative band is cut to 0 and still counts as the unit's own: the result is A1 and
        // does not come from the learner's level 8.
        QTest::addRow("negative band") << "greetings-hello" << QJsonValue(-2) << 8 << "A1";
    }
    void unitLevelNeverFallsBelowTheSeed()
    {
        QFETCH(QString, unit);
        QFETCH(QJsonValue, band);
        QFETCH(int, learnerLevel);
        QFETCH(QString, level);
        QJsonObject profile = learner();
        profile.insert(QStringLiteral("level"), learnerLevel);
        if (!band.isUndefined())
            profile = withCourse(profile, QStringLiteral("units"), unit, QJsonObject{{"band", band}});
        QCOMPARE(courseUnitLevel(profile, courseUnit(unit)), level);
    }

    void completedSkillLessonCountsForTheFirstUnitOnly()
    {
        QJsonObject profile = learner();
        // This list names whole skills, not units. An entry marks only the first unit of its skill
        // as done.
        profile.insert(QStringLiteral("completed"), QJsonArray{"things"});
        QSet<QString> done = completedCourseUnits(profile);
        QVERIFY(done.contains(QStringLiteral("things-objects")));
        QVERIFY(!done.contains(QStringLiteral("things-articles")));
        QCOMPARE(done.size(), 1);
        // Band 1 is A2, above the A1 at which things-objects starts. The plain skill entry then no
        // longer completes the unit.
        profile.insert(QStringLiteral("skills"), QJsonObject{{"things", QJsonObject{{"band", 1}}}});
        QVERIFY(completedCourseUnits(profile).isEmpty());
    }

    void completionAboveTheSeedNeedsItsLevelOrAFreshLesson()
    {
        // Band 1 puts the unit at A2, above its seed level A1. The "completed" flag alone does not
        // say at which level the unit was done, so it is not enough.
        QJsonObject profile = withCourse(learner(), QStringLiteral("units"), QStringLiteral("greetings-hello"),
                                         QJsonObject{{"completed", true}, {"band", 1}});
        QVERIFY(completedCourseUnits(profile).isEmpty());
        // The same record with a "completionLevel" counts, even though the level named there is
        // the seed level and not the current A2.
        QJsonObject kept = withCourse(learner(), QStringLiteral("units"), QStringLiteral("greetings-hello"),
                                      QJsonObject{{"completed", true}, {"band", 1}, {"completionLevel", "A1"}});
        QVERIFY(completedCourseUnits(kept).contains(QStringLiteral("greetings-hello")));

        // The other way to count is a stored lesson. It is generated, has the unit's current level
        // A2, and carries a request that it passes.
        QJsonObject lesson = generatedLesson();
        lesson.insert(QStringLiteral("unit"), QStringLiteral("greetings-hello"));
        lesson.insert(QStringLiteral("level"), QStringLiteral("A2"));
        lesson.insert(QStringLiteral("origin"), QStringLiteral("generated"));
        lesson.insert(QStringLiteral("request"), courseRequestFor(5, QStringLiteral("A2"), {"greetings", "courtesy"}, {}));
        // The record in this profile still has no "completionLevel", so the lesson is the only
        // thing that can change the result.
        profile.insert(QStringLiteral("lessons"), QJsonObject{{"greetings-hello", lesson}});
        QVERIFY(completedCourseUnits(profile).contains(QStringLiteral("greetings-hello")));
        // Only the origin differs now: a starter lesson is no proof that the unit was done at the
        // higher level.
        lesson.insert(QStringLiteral("origin"), QStringLiteral("starter"));
        // The profile holds a copy of the lesson, so the changed lesson has to be inserted again.
        profile.insert(QStringLiteral("lessons"), QJsonObject{{"greetings-hello", lesson}});
        QVERIFY(completedCourseUnits(profile).isEmpty());
    }

    void storedLessonsAreReusedOnlyWhileTheyFit()
    {
        QJsonObject lesson = generatedLesson();
        lesson.insert(QStringLiteral("unit"), QStringLiteral("greetings-hello"));
        lesson.insert(QStringLiteral("level"), QStringLiteral("A2"));
        QJsonObject request = courseRequestFor(5, QStringLiteral("A2"), {"greetings", "courtesy"}, {});
        // The language of explanation is part of the fit between a stored lesson and the profile,
        // so the request has to name it here.
        request.insert(QStringLiteral("explanation"), QStringLiteral("en"));
        lesson.insert(QStringLiteral("request"), request);
        // Band 1 makes A2 the unit's current level, which matches the level of both the lesson and
        // its request.
        QJsonObject profile = withCourse(learner(), QStringLiteral("units"), QStringLiteral("greetings-hello"), QJsonObject{{"band", 1}});
        profile.insert(QStringLiteral("lessons"), QJsonObject{{"greetings-hello", lesson}});
        // Above the seed level: no plan revision 2, no lesson, and no starter either.
        QVERIFY(savedCourseLesson(profile, QStringLiteral("greetings-hello")).isEmpty());
        // The plan revision is the only change between the lesson that was refused and the one
        // that is returned unchanged.
        lesson.insert(QStringLiteral("planRevision"), 2);
        profile.insert(QStringLiteral("lessons"), QJsonObject{{"greetings-hello", lesson}});
        QCOMPARE(savedCourseLesson(profile, QStringLiteral("greetings-hello")), lesson);
        // The learner now wants explanations in German while the lesson was requested with English
        // ones, so it no longer fits.
        profile.insert(QStringLiteral("explanation"), QStringLiteral("de"));
        QVERIFY(savedCourseLesson(profile, QStringLiteral("greetings-hello")).isEmpty());

        // At the seed level a fitting lesson is reused whatever its plan, else the starter steps in.
        lesson.remove(QStringLiteral("planRevision"));
        // The new profile has learner level 0 and no band, so the unit is at A1. The lesson and
        // its request must both be moved there, or the lesson would be refused for its level.
        lesson.insert(QStringLiteral("level"), QStringLiteral("A1"));
        request.insert(QStringLiteral("level"), QStringLiteral("A1"));
        lesson.insert(QStringLiteral("request"), request);
        QJsonObject seed = learner();
        seed.insert(QStringLiteral("lessons"), QJsonObject{{"greetings-hello", lesson}});
        QCOMPARE(savedCourseLesson(seed, QStringLiteral("greetings-hello")), lesson);
        // The stored lesson was requested for German, so it does not fit this target and the
        // starter for en-US is returned instead.
        seed.insert(QStringLiteral("target"), QStringLiteral("en-US"));
        QCOMPARE(savedCourseLesson(seed, QStringLiteral("greetings-hello")),
                 courseStarter(QStringLiteral("greetings-hello"), QStringLiteral("en-US"), QStringLiteral("en")));
        // A skill id is not a unit, so there is no stored lesson and no starter to fall back on.
        QVERIFY(savedCourseLesson(seed, QStringLiteral("greetings")).isEmpty());
    }

    void picturesTilesAndChoicesComeFromTheSamples()
    {
        const QJsonObject lesson = courseStarter(QStringLiteral("things-objects"), QStringLiteral("de"), QStringLiteral("en"));
        QCOMPARE(lesson.value(QLatin1String("origin")).toString(), QStringLiteral("starter"));
        QCOMPARE(lesson.value(QLatin1String("level")).toString(), QStringLiteral("A1"));
        QCOMPARE(lesson.value(QLatin1String("unit")).toString(), QStringLiteral("things-objects"));
        QCOMPARE(lesson.value(QLatin1String("title")), json(courseUnit(QStringLiteral("things-objects")))["title"]["en"]);
        const QJsonArray exercises = lesson.value(QLatin1String("exercises")).toArray();
        QStringList types;
        for (const QJsonValue &value : exercises)
            types.append(value["type"].toString());
        // Each sample becomes one exercise, and its type follows from the sample and the target
        // language. The order is fixed, which lets the checks below go by index.
        QCOMPARE(types, QStringList({"picture", "tiles", "picture", "choice", "picture", "write"}));
        QCOMPARE(exercises[0]["answer"].toString(), QStringLiteral("dog"));
        // Comparing arrays also compares their order, so the options must come out in the same
        // order on every run and cannot be shuffled at random.
        QCOMPARE(exercises[0]["options"].toArray(), QJsonArray({"dog", "cat", "bird", "fish"}));
        QCOMPARE(exercises[0]["prompt"].toString(), QStringLiteral("Which picture shows “der Hund”? "));
        QCOMPARE(exercises[0]["hint"].toString(), QStringLiteral("Look for an animal or an everyday object."));
        // The tiles are the words of the German answer "die Katze".
        QCOMPARE(exercises[1]["options"].toArray(), QJsonArray({"die", "Katze"}));
        QCOMPARE(exercises[2]["options"].toArray(), QJsonArray({"bird", "cat", "dog", "fish"}));
        QCOMPARE(exercises[3]["options"].toArray(), QJsonArray({"der Fisch", "das Buch", "der Apfel", "der Hund"}));
        QCOMPARE(exercises[5]["answer"].toString(), QStringLiteral("der Apfel"));
        // The hint takes the first letter of the whole answer, so for "der Apfel" it names the
        // article's "d" and not the "A".
        QCOMPARE(exercises[5]["hint"].toString(), QStringLiteral("The first letter is “d”."));
        QCOMPARE(exercises[5]["prompt"].toString(), QStringLiteral("Translate into German: apple"));
        // The note is read from the curriculum, so rewording it there does not break this test.
        // The explanation is the word pair, a line break, then the note.
        const QString notes = curriculum()["concepts"]["nouns"]["notes"]["en"].toString();
        QCOMPARE(exercises[5]["explanation"].toString(), QStringLiteral("apple = der Apfel\n") + notes);
        QCOMPARE(exercises[5]["concept"].toString(), QStringLiteral("nouns"));

        const QJsonArray english = courseStarter(QStringLiteral("things-objects"), QStringLiteral("en-US"), QStringLiteral("de"))["exercises"].toArray();
        // The same sample is a tiles exercise in German, but its English answer is the single word
        // "cat", which leaves nothing to put in order, so it is typed.
        QCOMPARE(english[1]["type"].toString(), QStringLiteral("write"));
        QCOMPARE(english[1]["answer"].toString(), QStringLiteral("cat"));
        // The word asked for is in the target language, while the sentence around it and the hint
        // are in the language of explanation.
        QCOMPARE(english[0]["prompt"].toString(), QStringLiteral("Welches Bild zeigt „dog“?"));
        QCOMPARE(english[0]["hint"].toString(), QStringLiteral("Du suchst ein Tier oder einen Gegenstand."));
    }

    void notesExplainTheLanguageBeingLearned_data()
    {
        // The columns and rows come from the shared test support. They must be named explanation,
        // target and note, because the test fetches them by these names.
        TestSupport::addCourseNotePairings();
    }
    void notesExplainTheLanguageBeingLearned()
    {
        QFETCH(QString, explanation);
        QFETCH(QString, target);
        QFETCH(QString, note);
        // The profile has no stored lessons, so this call goes on to the starter and covers that
        // path as well.
        const QJsonObject lesson = savedCourseLesson(learner(target, explanation), QStringLiteral("greetings-hello"));
        // An empty note key means that no note belongs to this pair of languages. The explanation
        // then ends after the word pair, without a line break.
        const QString expected = note.isEmpty()
            ? QString()
            : QLatin1Char('\n') + curriculum()["concepts"]["greetings"]["notes"][note].toString();
        QCOMPARE(lesson["exercises"][0]["explanation"].toString(), QStringLiteral("Hello! = Hallo!") + expected);
    }

    void englishStartersAcceptContractions()
    {
        const QJsonArray exercises = courseStarter(QStringLiteral("greetings-people"), QStringLiteral("en-US"), QStringLiteral("de"))["exercises"].toArray();
        QCOMPARE(exercises[0]["answer"].toString(), QStringLiteral("I am ready."));
        QCOMPARE(exercises[0]["prompt"].toString(), QStringLiteral("Übersetze ins Englische: Ich bin bereit."));
        QCOMPARE(exercises[0]["hint"].toString(), QStringLiteral("Der erste Buchstabe ist „I“."));
        // The contraction is taken when the answer is judged, not copied into the lesson.
        const auto judged = [](const QJsonArray &lesson, qsizetype index, const QString &answer) {
            return analyseAnswer(answer, lesson[index].toObject(), QStringLiteral("en-US"), lesson);
        };
        QVERIFY(judged(exercises, 0, QStringLiteral("I'm ready."))["meaningMatch"].toBool());
        const QJsonArray negation = courseStarter(QStringLiteral("questions-negation"), QStringLiteral("en-US"), QStringLiteral("en"))["exercises"].toArray();
        QCOMPARE(negation[2]["answer"].toString(), QStringLiteral("The rocket does not fly today."));
        // This contraction has a typographic apostrophe, the one above a plain one, so both
        // spellings are covered.
        QVERIFY(judged(negation, 2, QStringLiteral("The rocket doesn\u2019t fly today."))["meaningMatch"].toBool());
        // Leaving out the negation turns the meaning round and must still be wrong, however freely
        // contractions are accepted.
        QVERIFY(!judged(negation, 2, QStringLiteral("The rocket flies today."))["meaningMatch"].toBool());
        const QJsonArray plain = courseStarter(QStringLiteral("things-articles"), QStringLiteral("en-US"), QStringLiteral("de"))["exercises"].toArray();
        // toArray() gives an empty array for a missing key too, so this checks that there are no
        // alternatives, not that the key exists.
        QCOMPARE(plain[0]["accepted"].toArray(), QJsonArray());
        const QJsonArray german = courseStarter(QStringLiteral("greetings-people"), QStringLiteral("de"), QStringLiteral("de"))["exercises"].toArray();
        QCOMPARE(german[2]["accepted"].toArray(), QJsonArray());
        // When the language of explanation is also the one being learned, the sentence to
        // translate is the English one, while the instruction stays German.
        QCOMPARE(german[0]["prompt"].toString(), QStringLiteral("Übersetze ins Deutsche: I am ready."));
    }

    // The course's clock and age slots, typed with digits as a learner would:
    // each is judged against the slot's own answer and its accepted list.
    void courseSlotsTakeNumbersInDigits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        // The row name joins the target and the typed text, so a failing row can be told from its
        // name alone.
        const auto row = [](const char *unit, const char *target, const QString &slot, const QString &typed, bool right) {
            QTest::addRow("%s: %s", target, qPrintable(typed)) << QString::fromLatin1(unit) << QString::fromLatin1(target)
                                                              << slot << typed << right;
        };
        const QString getUp = QStringLiteral("I get up at seven o'clock.");
        row("everyday-routines", "en-US", getUp, "I get up at 7.", true);
        row("everyday-routines", "en-US", getUp, "I get up at 7 o'clock.", true);
        row("everyday-routines", "en-US", getUp, "I get up at 7:00.", true);
        // A wrong hour must fail, which shows that the number is compared by value and that a
        // digit does not pass merely for being one.
        row("everyday-routines", "en-US", getUp, "I get up at 8.", false);
        const QString aufstehen = QStringLiteral("Ich stehe um sieben Uhr auf.");
        row("everyday-routines", "de", aufstehen, "Ich stehe um 7 Uhr auf.", true);
        // The short form leaves out "Uhr", and the next row changes the word order as well; both
        // still mean seven o'clock.
        row("everyday-routines", "de", aufstehen, "Ich stehe um 7 auf.", true);
        row("everyday-routines", "de", aufstehen, "Um 7:00 Uhr stehe ich auf.", true);
        row("everyday-routines", "de", aufstehen, "Ich stehe um 6 Uhr auf.", false);
        // This answer combines a contraction with a digit, so both have to be allowed for at once.
        row("everyday-time", "en-US", QStringLiteral("It is three o'clock."), "It's 3 o'clock.", true);
        row("everyday-time", "de", QStringLiteral("Es ist drei Uhr."), "Es ist 3 Uhr.", true);
        row("everyday-time", "de", QStringLiteral("Es ist drei Uhr."), "Es ist 3.", true);
        row("greetings-introductions", "en-US", QStringLiteral("I am twenty years old."), "I'm 20.", true);
        row("greetings-introductions", "en-US", QStringLiteral("I am twenty years old."), "I'm 20 years old.", true);
        row("greetings-introductions", "de", QStringLiteral("Ich bin zwanzig Jahre alt."), "Ich bin 20.", true);
        // One year more is a different answer, although the rest of the sentence is exact.
        row("greetings-introductions", "de", QStringLiteral("Ich bin zwanzig Jahre alt."), "Ich bin 21 Jahre alt.", false);
    }
    void courseSlotsTakeNumbersInDigits()
    {
        QFETCH(QString, unit);
        QFETCH(QString, target);
        QFETCH(QString, slot);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        const QJsonArray exercises = courseStarter(unit, target, QStringLiteral("en"))["exercises"].toArray();
        // The slot is found by its answer and not by a position, so samples may be reordered in
        // the curriculum without touching these rows.
        const auto found = std::find_if(exercises.begin(), exercises.end(), [&slot](const QJsonValue &exercise) {
            return exercise["answer"].toString() == slot;
        });
        // Stops the test before the iterator is used below and names the slot whose text is no
        // longer in the lesson.
        QVERIFY2(found != exercises.end(), qPrintable(slot));
        const QJsonObject result = analyseAnswer(typed, found->toObject(), target, exercises);
        // A typed number may be judged as a full match or as a matter of writing only, and both
        // count as right. A wrong row therefore needs both flags to be false.
        QCOMPARE(result["meaningMatch"].toBool() || result["writingOnly"].toBool(), right);
    }

    void startersAcceptTheAnswersTheSamplesList()
    {
        // Each language's list is copied whatever the slot's type, so the typed
        // copy of a missed choice or tile slot keeps it too.
        const auto accepted = [](const char *unit, const char *target, int index) {
            // The index is the slot's position in the starter lesson, so a change in the order of
            // the samples affects the rows below.
            return courseStarter(QLatin1String(unit), QLatin1String(target), QStringLiteral("en"))["exercises"][index]["accepted"].toArray();
        };
        QCOMPARE(accepted("greetings-introductions", "en-US", 2), QJsonArray{"I am twenty."});
        QCOMPARE(accepted("greetings-introductions", "de", 2), QJsonArray{"Ich bin zwanzig."});
        QCOMPARE(accepted("greetings-introductions", "de", 3), QJsonArray{"Ich lebe in Wien."});
        // The same slot has an alternative in German but none in English, so the lists must not be
        // mixed between the languages.
        QCOMPARE(accepted("greetings-introductions", "en-US", 3), QJsonArray());
        QCOMPARE(accepted("challenge-dialogue", "en-US", 4), QJsonArray({"The bill, please.", "Check, please."}));
        QCOMPARE(accepted("questions-words", "de", 2), QJsonArray({"Wieso ist der Bildschirm schwarz?", "Weshalb ist der Bildschirm schwarz?"}));
        // Confirms that the slot checked two lines above really is a tiles exercise; otherwise it
        // would not show that such slots keep their list.
        QCOMPARE(courseStarter(QStringLiteral("challenge-dialogue"), QStringLiteral("en-US"), QStringLiteral("en"))["exercises"][4]["type"].toString(),
                 QStringLiteral("tiles"));
        // The answer here is "cat" alone, and the form with the article is accepted beside it.
        QCOMPARE(accepted("things-objects", "en-US", 1), QJsonArray{"the cat"});
    }

    void malformedProfilesStillGiveARequest()
    {
        // Nearly every field has the wrong type or range: a number for a language, text for a
        // list, an array for an object. Only the target is usable, and a request must still come
        // out.
        const QJsonObject profile{{"target", "de"}, {"explanation", 1}, {"level", -5}, {"interests", "music"},
                                  {"course", QJsonObject{{"concepts", QJsonObject{{"greetings", QJsonObject{{"recent", "2"}}}}},
                                                         {"units", QJsonArray()}, {"generations", QJsonObject{{"greetings-hello", 33.7}}}}},
                                  {"writingPractice", "x"}, {"completed", QJsonObject()}};
        const QJsonObject request = courseRequest(profile, QStringLiteral("greetings-hello"));
        // The number 1 is not a language, so German is used for the explanations.
        QCOMPARE(request.value(QLatin1String("explanation")).toString(), QStringLiteral("de"));
        // A fractional generation count is no count: round 0, as for none.
        QCOMPARE(request.value(QLatin1String("round")).toInt(), 0);
        // Level -5 is treated as the lowest level and not refused.
        QCOMPARE(request.value(QLatin1String("level")).toString(), QStringLiteral("A1"));
        // The answers of "greetings" are text instead of a list, which counts as never answered.
        // The focus is therefore the same as for a new learner.
        QCOMPARE(json(request)["context"]["focus"].toArray(), QJsonArray({"greetings", "courtesy"}));
        QCOMPARE(json(request)["context"]["support"].toString(), QStringLiteral("guided"));
    }

    void startersExistOnlyForEnglishAndGerman()
    {
        // The codes are matched exactly. "en" and "en-GB" give nothing although "en-US" has
        // starters, and "DE" gives nothing although "de" has. The code doubles as the failure
        // message.
        for (const char *target : {"fr", "sco", "en", "en-GB", "DE", ""})
            QVERIFY2(courseStarter(QStringLiteral("greetings-hello"), QLatin1String(target), QStringLiteral("en")).isEmpty(), target);
        QVERIFY(courseStarter(QStringLiteral("greetings"), QStringLiteral("de"), QStringLiteral("en")).isEmpty());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header; without it the program would not link.
QTEST_APPLESS_MAIN(TestCourseLessons)
#include "tst_courselessons.moc"
