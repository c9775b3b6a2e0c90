/*
 * Checks how a learner's progress is kept in plain JSON: a record per skill, a profile around it,
 * and the streak, week, recommendation and tutor summary read from them. The evidence() and
 * session() helpers fill in the usual arguments and return the updated object, so a test builds up
 * history by feeding one result into the next call. Days are passed in rather than read from a
 * clock, mostly counted from Monday T, which fixes due days and rest days. The tests share no
 * changing state, so their order does not matter.
 */
#include "learning/model/skillprogress.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The weekday matters: T minus 3 days is a Friday with a weekend in between, and T plus 6 is the
// Sunday that closes the same week.
const QDate T(2026, 3, 2); // a Monday

QString text(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// Moves the bands to the end so that tests can leave them out. defaultBand serves a record without
// a band of its own, and 1 stands for A2. A minimumBand of 0 leaves the range open down to A1.
QJsonObject evidence(const QJsonObject &record, const QString &level, int independent, int assisted, int incorrect,
                     const QDate &day, int defaultBand = 1, int minimumBand = 0)
{
    return Learning::updateLearningEvidence(record, defaultBand, minimumBand, level, independent, assisted,
                                            incorrect, day);
}

// Plays one A1 session without incorrect answers. The four independent answers given by default
// count for the streak; passing 0 for them makes the assisted-only case.
QJsonObject session(const QJsonObject &profile, const QDate &day, int independent = 4, int assisted = 0,
                    const QString &skill = QStringLiteral("greetings"))
{
    return Learning::recordLearningSession(profile, skill, QStringLiteral("A1"), independent, assisted, 0, day);
}

} // namespace

class TestSkillProgress : public QObject {
    Q_OBJECT
private slots:
    void practiceLevelFollowsBandOrProfileLevel_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("level");
        QTest::addRow("level 5") << QJsonObject{{QStringLiteral("level"), 5}} << QStringLiteral("B1");
        QTest::addRow("level 1") << QJsonObject{{QStringLiteral("level"), 1}} << QStringLiteral("A1");
        QTest::addRow("level 10") << QJsonObject{{QStringLiteral("level"), 10}} << QStringLiteral("C2");
        // 1e300 does not fit an int and converting it would be undefined, so the level has to be
        // bounded while it is still a double.
        QTest::addRow("level huge") << QJsonObject{{QStringLiteral("level"), 1e300}} << QStringLiteral("C2");
        QTest::addRow("level negative") << QJsonObject{{QStringLiteral("level"), -7}} << QStringLiteral("A1");
        QTest::addRow("level as text") << QJsonObject{{QStringLiteral("level"), QStringLiteral("9")}} << QStringLiteral("A1");
        // The skill's own band beats the profile level: level 10 alone would give C2, but band 1
        // gives A2.
        QTest::addRow("skill band")
            << QJsonObject{{QStringLiteral("level"), 10},
                           {QStringLiteral("skills"), QJsonObject{{QStringLiteral("things"), QJsonObject{{QStringLiteral("band"), 1}}}}}}
            << QStringLiteral("A2");
        QTest::addRow("skill band clamped")
            << QJsonObject{{QStringLiteral("skills"), QJsonObject{{QStringLiteral("things"), QJsonObject{{QStringLiteral("band"), -4}}}}}}
            << QStringLiteral("A1");
    }
    void practiceLevelFollowsBandOrProfileLevel()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, level);
        QCOMPARE(Learning::practiceLevel(profile, QStringLiteral("things")), level);
    }

    // An empty record takes the default band 1, which is A2, so a session at A2 matches it and
    // starts the schedule: strength 1, due again one day later, and T as the first successful day.
    void firstDueSessionStartsTheClimb()
    {
        const QJsonObject record = evidence({}, QStringLiteral("A2"), 4, 0, 0, T);
        const QJsonObject expected{{QStringLiteral("band"), 1}, {QStringLiteral("sessions"), 1},
                                   {QStringLiteral("independent"), 4}, {QStringLiteral("assisted"), 0},
                                   {QStringLiteral("incorrect"), 0}, {QStringLiteral("last"), text(T)},
                                   {QStringLiteral("strength"), 1}, {QStringLiteral("due"), text(T.addDays(1))},
                                   {QStringLiteral("difficultSessions"), 0},
                                   {QStringLiteral("successfulDays"), QJsonArray{text(T)}}};
        QCOMPARE(record, expected);

        // Practice at another level only counts.
        const QJsonObject other = evidence({}, QStringLiteral("B1"), 4, 0, 0, T);
        // B1 is not the level of band 1, so strength, due and the day list are absent. keys()
        // returns sorted names, hence the alphabetical order here.
        QCOMPARE(other.keys(), (QStringList{QStringLiteral("assisted"), QStringLiteral("band"), QStringLiteral("incorrect"),
                                            QStringLiteral("independent"), QStringLiteral("last"), QStringLiteral("sessions")}));
    }

    void refusesImpossibleSessions_data()
    {
        QTest::addColumn<int>("independent");
        QTest::addColumn<int>("assisted");
        QTest::addColumn<int>("incorrect");
        QTest::addColumn<QDate>("day");
        QTest::addRow("nothing answered") << 0 << 0 << 0 << T;
        // The total is 4 and would pass, so the counts have to be checked one by one.
        QTest::addRow("negative count") << 5 << -1 << 0 << T;
        QTest::addRow("13 answers") << 13 << 0 << 0 << T;
        // The sum is 4294967296, too large for a 32-bit int. Adding in int before checking the
        // range would overflow.
        QTest::addRow("overflowing counts") << 2147483647 << 2147483647 << 2 << T;
        QTest::addRow("invalid day") << 4 << 0 << 0 << QDate();
    }
    void refusesImpossibleSessions()
    {
        QFETCH(int, independent);
        QFETCH(int, assisted);
        QFETCH(int, incorrect);
        QFETCH(QDate, day);
        // Band 2 matches the B1 passed below, so nothing but the counts or the day can cause the
        // refusal. An unchanged record means that not even "sessions" or "last" was written.
        const QJsonObject record{{QStringLiteral("band"), 2}};
        QCOMPARE(evidence(record, QStringLiteral("B1"), independent, assisted, incorrect, day), record);
    }

    // Both sessions have four answers, and the independent share decides. Two of four makes a
    // session difficult; the second one lowers the band if it is under half. With 2 then 1, band 2
    // drops to 1 and the count goes back to 0. With 2 then 2, the band stays and the count reaches
    // 2. At the minimum band the count is cleared although the band cannot drop.
    void difficultSessionsLowerTheBand_data()
    {
        QTest::addColumn<int>("firstIndependent");
        QTest::addColumn<int>("secondIndependent");
        QTest::addColumn<int>("minimumBand");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("difficult");
        QTest::addRow("three of four is not difficult") << 3 << 3 << 0 << 2 << 0;
        QTest::addRow("second under half lowers") << 2 << 1 << 0 << 1 << 0;
        QTest::addRow("half is not under half") << 2 << 2 << 0 << 2 << 2;
        QTest::addRow("not below the minimum band") << 2 << 1 << 2 << 2 << 0;
    }
    void difficultSessionsLowerTheBand()
    {
        QFETCH(int, firstIndependent);
        QFETCH(int, secondIndependent);
        QFETCH(int, minimumBand);
        QFETCH(int, band);
        QFETCH(int, difficult);
        QJsonObject record{{QStringLiteral("band"), 2}};
        record = evidence(record, QStringLiteral("B1"), firstIndependent, 4 - firstIndependent, 0, T, 1, minimumBand);
        if (firstIndependent == 2) {
            QCOMPARE(record.value(QStringLiteral("strength")).toInt(), 0);
            QCOMPARE(record.value(QStringLiteral("due")).toString(), text(T.addDays(1)));
            QCOMPARE(record.value(QStringLiteral("difficultSessions")).toInt(), 1);
            QCOMPARE(record.value(QStringLiteral("successfulDays")).toArray(), QJsonArray());
        }
        // After a difficult first session T + 1 is the due day checked above, so this session is
        // due practice and may change the band. Its missing answers are incorrect ones, where the
        // first session had assisted ones.
        record = evidence(record, QStringLiteral("B1"), secondIndependent, 0, 4 - secondIndependent, T.addDays(1), 1,
                          minimumBand);
        QCOMPARE(record.value(QStringLiteral("band")).toInt(), band);
        QCOMPARE(record.value(QStringLiteral("difficultSessions")).toInt(), difficult);
    }

    // The climb step by step: T gives strength 1 and due T + 1; T + 1 gives strength 2 and due T +
    // 4; T + 4 is the third successful day and raises the band from 1 to 2.
    void threeSuccessfulDueDaysRaiseTheBand()
    {
        QJsonObject record = evidence({}, QStringLiteral("A2"), 4, 0, 0, T);
        record = evidence(record, QStringLiteral("A2"), 9, 1, 0, T.addDays(1));
        QCOMPARE(record.value(QStringLiteral("strength")).toInt(), 2);
        // Before the due day (T + 4) a good session only counts.
        const QJsonObject early = evidence(record, QStringLiteral("A2"), 4, 0, 0, T.addDays(2));
        QCOMPARE(early.value(QStringLiteral("strength")), record.value(QStringLiteral("strength")));
        QCOMPARE(early.value(QStringLiteral("successfulDays")), record.value(QStringLiteral("successfulDays")));
        QCOMPARE(early.value(QStringLiteral("sessions")).toInt(), 3);

        // Continues from "record", not from "early", so the extra session at T + 2 leaves no trace
        // here.
        record = evidence(record, QStringLiteral("A2"), 4, 0, 0, T.addDays(4));
        QCOMPARE(record.value(QStringLiteral("band")).toInt(), 2);
        // The new band starts afresh. Successful days left in the list would count a second time,
        // towards the following band.
        QCOMPARE(record.value(QStringLiteral("strength")).toInt(), 0);
        QCOMPARE(record.value(QStringLiteral("due")).toString(), text(T.addDays(5)));
        QCOMPARE(record.value(QStringLiteral("successfulDays")).toArray(), QJsonArray());
    }

    // Eight of nine is about 89 percent: enough to raise the strength, too little for a successful
    // day. Nine of ten in the test above is enough for both.
    void eightOfNineIsNotASuccessfulDay()
    {
        const QJsonObject record = evidence({}, QStringLiteral("A2"), 8, 1, 0, T);
        QCOMPARE(record.value(QStringLiteral("strength")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("successfulDays")).toArray(), QJsonArray());
    }

    void topBandKeepsTheLatestThreeDays()
    {
        // Band 5 is C2 with nothing above it, so successful days would pile up. Of the three days
        // stored and T, the oldest goes, and "x" goes because it is no date. Strength stays at 5
        // and the next review is 60 days off.
        QJsonObject record{{QStringLiteral("band"), 5}, {QStringLiteral("strength"), 5},
                           {QStringLiteral("successfulDays"),
                            QJsonArray{QStringLiteral("x"), text(T.addDays(-3)), text(T.addDays(-2)), text(T.addDays(-1))}}};
        record = evidence(record, QStringLiteral("C2"), 4, 0, 0, T);
        QCOMPARE(record.value(QStringLiteral("band")).toInt(), 5);
        QCOMPARE(record.value(QStringLiteral("strength")).toInt(), 5);
        QCOMPARE(record.value(QStringLiteral("due")).toString(), text(T.addDays(60)));
        QCOMPARE(record.value(QStringLiteral("successfulDays")).toArray(),
                 (QJsonArray{text(T.addDays(-2)), text(T.addDays(-1)), text(T)}));
    }

    // Without a single independent answer the session is remembered and credited to the skill, but
    // the day is no learning day: the streak fields are not even created.
    void assistedOnlySessionLeavesStreakAlone()
    {
        const QJsonObject profile = session({}, T, 0, 3);
        QCOMPARE(profile.value(QStringLiteral("memory")).toObject().value(QStringLiteral("recent")).toArray().size(), 1);
        QVERIFY(profile.value(QStringLiteral("skills")).toObject().contains(QStringLiteral("greetings")));
        QVERIFY(!profile.contains(QStringLiteral("activity")));
        QVERIFY(!profile.contains(QStringLiteral("streak")));
        QVERIFY(!profile.contains(QStringLiteral("lastDay")));
    }

    // "conversation" gets no entry under "skills", yet its independent answers still start the
    // streak.
    void otherSkillsOnlyReachTheMemory()
    {
        const QJsonObject profile = session({}, T, 4, 0, QStringLiteral("conversation"));
        QVERIFY(!profile.contains(QStringLiteral("skills")));
        QCOMPARE(profile.value(QStringLiteral("streak")).toInt(), 1);
    }

    // The memory holds 32 recent sessions, so the 33rd pushes out the first, the one "stories"
    // session. The archive keeps counts per skill instead of the session itself. The sessions
    // share the day T, so the order of recording decides which is oldest.
    void memoryArchivesTheOldestSession()
    {
        QJsonObject profile;
        for (int i = 0; i < 33; ++i)
            profile = session(profile, T, 2, 1, i == 0 ? QStringLiteral("stories") : QStringLiteral("greetings"));
        const QJsonObject memory = profile.value(QStringLiteral("memory")).toObject();
        QCOMPARE(memory.value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(memory.value(QStringLiteral("recent")).toArray().size(), 32);
        QCOMPARE(memory.value(QStringLiteral("archive")).toObject(),
                 (QJsonObject{{QStringLiteral("stories"),
                               QJsonObject{{QStringLiteral("independent"), 2}, {QStringLiteral("assisted"), 1},
                                           {QStringLiteral("incorrect"), 0}, {QStringLiteral("sessions"), 1}}}}));
    }

    // Day numbers follow Qt: 6 is Saturday and 7 is Sunday. Both lie between Friday and Monday T,
    // so with both as rest days 4 becomes 5. With Sunday alone, Saturday is a missed day and the
    // streak restarts at 1. Numbers given as text are not rest days.
    void restDaysBridgeTheStreak_data()
    {
        QTest::addColumn<QJsonArray>("restDays");
        QTest::addColumn<int>("streak");
        QTest::addRow("weekend rest") << QJsonArray{6, 7} << 5;
        QTest::addRow("only Sunday rest") << QJsonArray{7} << 1;
        QTest::addRow("rest days as text") << QJsonArray{QStringLiteral("6"), QStringLiteral("7")} << 1;
    }
    void restDaysBridgeTheStreak()
    {
        QFETCH(QJsonArray, restDays);
        QFETCH(int, streak);
        const QDate friday(2026, 2, 27);
        const QJsonObject profile{{QStringLiteral("streak"), 4}, {QStringLiteral("lastDay"), text(friday)},
                                  {QStringLiteral("restDays"), restDays}};
        const QJsonObject after = session(profile, T);
        QCOMPARE(after.value(QStringLiteral("streak")).toInt(), streak);
        QCOMPARE(after.value(QStringLiteral("lastDay")).toString(), text(T));
        // A second session on the same day must not lengthen the streak.
        QCOMPARE(session(after, T).value(QStringLiteral("streak")).toInt(), streak);
    }

    // A session dated before lastDay neither breaks nor lengthens the streak. lastDay must not
    // move back either, or another session on T could count that day twice.
    void streakIgnoresSessionsBeforeLastDay()
    {
        const QJsonObject profile{{QStringLiteral("streak"), 4}, {QStringLiteral("lastDay"), text(T)}};
        const QJsonObject after = session(profile, T.addDays(-3));
        QCOMPARE(after.value(QStringLiteral("streak")).toInt(), 4);
        QCOMPARE(after.value(QStringLiteral("lastDay")).toString(), text(T));
    }

    void streakAsItStands_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("streak");
        const QJsonObject base{{QStringLiteral("streak"), 6}, {QStringLiteral("lastDay"), text(T)}};
        QJsonObject nonsense = base;
        nonsense.insert(QStringLiteral("lastDay"), QStringLiteral("2026-02-30"));
        QJsonObject huge = base;
        huge.insert(QStringLiteral("streak"), 1e20);
        QTest::addRow("same day") << base << T << 6;
        // The streak still stands on the day after, since that day can yet be practised. It falls
        // to 0 once a whole working day lies between, as at T + 2.
        QTest::addRow("day after") << base << T.addDays(1) << 6;
        QTest::addRow("working day missed") << base << T.addDays(2) << 0;
        QTest::addRow("before last day") << base << T.addDays(-1) << 0;
        QTest::addRow("date that does not exist") << nonsense << T << 0;
        // 1e20 is beyond the range of int, so the value is capped instead of being converted as it
        // is.
        QTest::addRow("huge streak bounded") << huge << T << 100000000;
    }
    void streakAsItStands()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QDate, day);
        QFETCH(int, streak);
        QCOMPARE(Learning::learningStreak(profile, day), streak);
    }

    // Seen from 2025-03-10, 2024-03-05 is 370 days back and stays, while 2024-03-04 is 371 days
    // back and goes. Recording the session does this trimming and adds one to the day itself:
    // 99999 becomes 100000.
    void activityKeepsAYearAndAFewDays()
    {
        const QJsonObject profile{{QStringLiteral("activity"),
                                   QJsonObject{{QStringLiteral("2024-03-04"), 2}, {QStringLiteral("2024-03-05"), 1},
                                               {QStringLiteral("2025-03-10"), 99999}}}};
        const QJsonObject activity = session(profile, QDate(2025, 3, 10)).value(QStringLiteral("activity")).toObject();
        QCOMPARE(activity, (QJsonObject{{QStringLiteral("2024-03-05"), 1}, {QStringLiteral("2025-03-10"), 100000}}));
    }

    // The goal is kept within 1 to 7 days, with 5 when the profile has none. The undefined value
    // stands for the missing key.
    void weekRunsMondayToSunday_data()
    {
        QTest::addColumn<QJsonValue>("goalValue");
        QTest::addColumn<int>("goal");
        QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << 5;
        QTest::addRow("zero") << QJsonValue(0) << 1;
        QTest::addRow("nine") << QJsonValue(9) << 7;
    }
    void weekRunsMondayToSunday()
    {
        QFETCH(QJsonValue, goalValue);
        QFETCH(int, goal);
        const QDate sunday = T.addDays(6);
        // T - 1 is the Sunday of the week before and must not be counted; 1e9 is there to be cut
        // down to 100000.
        QJsonObject profile{{QStringLiteral("restDays"), QJsonArray{7}},
                            {QStringLiteral("activity"), QJsonObject{{text(T), 2}, {text(T.addDays(2)), 1e9},
                                                                     {text(T.addDays(-1)), 3}}}};
        if (!goalValue.isUndefined())
            profile.insert(QStringLiteral("weeklyGoal"), goalValue);
        const QJsonObject week = Learning::weeklyProgress(profile, sunday);
        const QJsonArray days = week.value(QStringLiteral("days")).toArray();
        QCOMPARE(days.size(), 7);
        QCOMPARE(days.first().toObject(),
                 (QJsonObject{{QStringLiteral("day"), 1}, {QStringLiteral("date"), text(T)}, {QStringLiteral("dayOfMonth"), 2},
                              {QStringLiteral("sessions"), 2}, {QStringLiteral("rest"), false}, {QStringLiteral("today"), false}}));
        QCOMPARE(days.at(2).toObject().value(QStringLiteral("sessions")).toInt(), 100000);
        QCOMPARE(days.last().toObject().value(QStringLiteral("today")).toBool(), true);
        QCOMPARE(days.last().toObject().value(QStringLiteral("rest")).toBool(), true);
        // Counts days with practice, not sessions: Monday and Wednesday make 2, whatever their
        // session numbers.
        QCOMPARE(week.value(QStringLiteral("completed")).toInt(), 2);
        QCOMPARE(week.value(QStringLiteral("goal")).toInt(), goal);
    }

    void recommendsReviewsThenTheNextSkill_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QString>("reason");
        // Listed in course order, which decides the next skill and settles ties. JSON objects sort
        // their keys, so the order of entries under "skills" carries no meaning.
        const QJsonArray all{QStringLiteral("greetings"), QStringLiteral("things"), QStringLiteral("questions"),
                             QStringLiteral("everyday"), QStringLiteral("stories"), QStringLiteral("challenge")};
        const QJsonObject due{{QStringLiteral("due"), text(T.addDays(-1))}};
        QTest::addRow("nothing completed") << QJsonObject() << QStringLiteral("greetings") << QStringLiteral("next");
        QTest::addRow("all completed, none due")
            << QJsonObject{{QStringLiteral("completed"), all}} << QStringLiteral("challenge") << QStringLiteral("refresh");
        // Both were due yesterday, and "things" comes earlier in the course. Going by key order,
        // "stories" would win.
        QTest::addRow("equal due days")
            << QJsonObject{{QStringLiteral("completed"), all},
                           {QStringLiteral("skills"), QJsonObject{{QStringLiteral("stories"), due}, {QStringLiteral("things"), due}}}}
            << QStringLiteral("things") << QStringLiteral("review");
        QTest::addRow("earliest due wins")
            << QJsonObject{{QStringLiteral("completed"), all},
                           {QStringLiteral("skills"), QJsonObject{{QStringLiteral("stories"), QJsonObject{{QStringLiteral("due"), text(T.addDays(-9))}}},
                                                                  {QStringLiteral("things"), due}}}}
            << QStringLiteral("stories") << QStringLiteral("review");
        // A due date leads to a review just for a completed skill. With greetings done, the first
        // skill not completed is "things", so "questions" has to wait.
        QTest::addRow("due but not completed")
            << QJsonObject{{QStringLiteral("completed"), QJsonArray{QStringLiteral("greetings")}},
                           {QStringLiteral("skills"), QJsonObject{{QStringLiteral("questions"), due}}}}
            << QStringLiteral("things") << QStringLiteral("next");
    }
    void recommendsReviewsThenTheNextSkill()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, skill);
        QFETCH(QString, reason);
        const QJsonObject result = Learning::recommendActivity(profile, T);
        QCOMPARE(result.value(QStringLiteral("skill")).toString(), skill);
        QCOMPARE(result.value(QStringLiteral("reason")).toString(), reason);
        QCOMPARE(result.value(QStringLiteral("level")).toString(), QStringLiteral("A1"));
    }

    void tutorContextSummarisesTheLearner()
    {
        // The interests hold 3, which is no text, and "music" three times if case is ignored; the
        // first spelling is kept. There is no age, which gives the adult band.
        const QJsonObject profile{
            {QStringLiteral("target"), QStringLiteral("de")},
            {QStringLiteral("interests"), QJsonArray{QStringLiteral("music"), QStringLiteral("Music"), 3,
                                                     QStringLiteral("music"), QStringLiteral("space")}},
            {QStringLiteral("completed"), QJsonArray{QStringLiteral("greetings")}},
            {QStringLiteral("skills"), QJsonObject{{QStringLiteral("greetings"), QJsonObject{{QStringLiteral("independent"), -5},
                                                                                            {QStringLiteral("assisted"), 7}}}}}};
        const QJsonObject context = Learning::tutorContext(profile, T);
        QCOMPARE(context.value(QStringLiteral("ageBand")).toString(), QStringLiteral("adult"));
        QCOMPARE(context.value(QStringLiteral("interests")).toArray(), (QJsonArray{QStringLiteral("music"), QStringLiteral("space")}));
        const QJsonArray candidates = context.value(QStringLiteral("candidates")).toArray();
        // The candidates are the completed greetings and the next skill, things. The negative
        // count is raised to 0, and the absent "incorrect" reads as 0.
        QCOMPARE(candidates.size(), 2);
        QCOMPARE(candidates.first().toObject(),
                 (QJsonObject{{QStringLiteral("skill"), QStringLiteral("greetings")}, {QStringLiteral("level"), QStringLiteral("A1")},
                              {QStringLiteral("completed"), true}, {QStringLiteral("independent"), 0},
                              {QStringLiteral("assisted"), 7}, {QStringLiteral("incorrect"), 0}}));
        QCOMPARE(context.value(QStringLiteral("suggested")).toObject().value(QStringLiteral("skill")).toString(),
                 QStringLiteral("things"));

        // 13 is the lowest teen age; 12 still belongs to the child band.
        QJsonObject teen = profile;
        teen.insert(QStringLiteral("age"), 13);
        QCOMPARE(Learning::tutorContext(teen, T).value(QStringLiteral("ageBand")).toString(), QStringLiteral("teen"));
        teen.insert(QStringLiteral("age"), 12);
        QCOMPARE(Learning::tutorContext(teen, T).value(QStringLiteral("ageBand")).toString(), QStringLiteral("child"));
    }
};

QTEST_APPLESS_MAIN(TestSkillProgress)
#include "tst_skillprogress.moc"
