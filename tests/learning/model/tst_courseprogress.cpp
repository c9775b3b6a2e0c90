/*
 * Exercises the functions that turn a learner's stored JSON profile into course rows and a
 * recommendation, and that record answers and finished sessions back into it. The tests build
 * small profiles with the helpers in the unnamed namespace, pass them with a fixed day, and
 * inspect the JSON that comes back. The recording functions return a new profile, so a sequence of
 * events is played by feeding each result into the next call. Several tests pass such a result to
 * validCourseState, so what the recorders write must stay within what the validator accepts.
 */
#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/courseprogress.h"

#include <QJsonArray>
#include <QTest>

using namespace Learning;

namespace {

// A read-only view, so nested look-ups need no named copy.
QJsonValue json(const QJsonObject &object)
{
    // The implicit conversion to QJsonValue lets [] be chained. A missing key yields an undefined
    // value instead of inserting anything, and converting that gives an empty array, empty string,
    // false or 0.
    return object;
}

// The day is passed in rather than read from the clock, so literal dates in the tests, such as
// 2026-03-09 for yesterday, keep their meaning.
const QDate kToday(2026, 3, 10);

// Level 0 is treated as A1 and level 6 as B2 by the tests below. There is no "course" key, so a
// profile from here also covers a learner without any recorded progress.
QJsonObject learner(int level = 0)
{
    return QJsonObject{{"target", "de"}, {"explanation", "en"}, {"level", level}, {"completed", QJsonArray()}};
}

// Replaces the whole "units" object but keeps other keys of "course". The profile is taken by
// value, so the caller's object stays as it was.
QJsonObject withUnits(QJsonObject profile, const QJsonObject &units)
{
    QJsonObject course = profile.value(QLatin1String("course")).toObject();
    course.insert(QStringLiteral("units"), units);
    // toObject() gave a copy, so the changed course has to be put back into the profile.
    profile.insert(QStringLiteral("course"), course);
    return profile;
}

QJsonObject unitsDone(const QStringList &ids, const QJsonObject &extra = {})
{
    QJsonObject units;
    for (const QString &id : ids) {
        QJsonObject record = extra;
        // Written after the extra fields, so a "completed" entry among them cannot override the
        // mark.
        record.insert(QStringLiteral("completed"), true);
        units.insert(id, record);
    }
    return units;
}

// Returns the ids in curriculum order. A QJsonObject built from them sorts its keys, so that order
// survives only in this list.
QStringList allUnitIds()
{
    QStringList ids;
    for (const QJsonValue &unit : curriculum().value(QLatin1String("units")).toArray())
        ids.append(unit["id"].toString());
    return ids;
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once per row it
// added. There are no data members, so no test depends on another having run.
class TestCourseProgress : public QObject {
    Q_OBJECT
private slots:
    void newLearnerStartsAtTheFirstUnit()
    {
        const QJsonArray rows = courseRows(learner(), kToday);
        // The number of units is written out here and in malformedSectionsReadAsEmpty, so adding
        // or removing a unit in the curriculum means changing both.
        QCOMPARE(rows.size(), 24);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows[i].toObject();
            QCOMPARE(row["number"].toInt(), int(i + 1));
            QCOMPARE(row["unlocked"].toBool(), i == 0);
            QVERIFY(!row["done"].toBool());
            QVERIFY(!row["reviewDue"].toBool());
            QVERIFY(row["offlineAvailable"].toBool());
            QCOMPARE(row["savedLevel"], row["seedLevel"]);
            QCOMPARE(row["level"], row["seedLevel"]);
            // Chapters count from 0 and hold four units each: row 5 gives 5 / 4 = 1, and the last
            // row, 23, gives 5.
            QCOMPARE(row["chapter"].toInt(), int(i / 4));
            QVERIFY(!row.contains(QLatin1String("samples")));
            QVERIFY(row.contains(QLatin1String("chapterTitle")));
            // An objective is expected exactly when the row's level is not A1, which is why the B2
            // learner below must have one on every row.
            QCOMPARE(row.contains(QLatin1String("objective")), row["level"].toString() != QLatin1String("A1"));
        }
        const QJsonObject recommendation = courseRecommendation(learner(), kToday);
        QCOMPARE(recommendation["id"].toString(), QStringLiteral("greetings-hello"));
        QCOMPARE(recommendation["reason"].toString(), QStringLiteral("next"));
    }

    void higherLearnersHaveNoOfflineLessonWithoutAStoredOne()
    {
        for (const QJsonValue &value : courseRows(learner(6), kToday)) {
            QCOMPARE(value["level"].toString(), QStringLiteral("B2"));
            QVERIFY(!value["offlineAvailable"].toBool());
            // toString() gives an empty string for an absent key too, so this accepts either an
            // empty or a missing savedLevel.
            QCOMPARE(value["savedLevel"].toString(), QString());
            QVERIFY(value.toObject().contains(QLatin1String("objective")));
        }
    }

    void unitsUnlockInSequence()
    {
        // Completes rows 0 and 2 and leaves a gap at row 1. Row 1 opens because row 0 is done, row
        // 2 stays open because it is itself done, and row 3 stays locked although row 2 before it
        // is done.
        const QJsonObject profile = withUnits(learner(), unitsDone({"greetings-hello", "greetings-kindness"}));
        const QJsonArray rows = courseRows(profile, kToday);
        QVERIFY(rows[1]["unlocked"].toBool());
        QVERIFY(!rows[1]["done"].toBool());
        QVERIFY(rows[2]["unlocked"].toBool());
        QVERIFY(rows[2]["done"].toBool());
        QVERIFY(!rows[3]["unlocked"].toBool());
    }

    void recommendationPrefersTheEarliestDueReview()
    {
        // Everything is completed and no record has a due day, so neither a next unit nor a review
        // exists and the reason falls back to "refresh".
        const QJsonObject allDone = withUnits(learner(), unitsDone(allUnitIds()));
        QCOMPARE(courseRecommendation(allDone, kToday)["id"].toString(), QStringLiteral("challenge-together"));
        QCOMPARE(courseRecommendation(allDone, kToday)["reason"].toString(), QStringLiteral("refresh"));

        QJsonObject units = unitsDone({"greetings-hello", "greetings-people", "greetings-kindness"});
        // Two units share the earlier due day to test the tie. Key order would put
        // greetings-kindness first, so expecting greetings-people shows that the sorted order of
        // the JSON object does not decide.
        for (const char *id : {"greetings-people", "greetings-kindness"}) {
            QJsonObject record = units.value(QLatin1String(id)).toObject();
            record.insert(QStringLiteral("due"), QStringLiteral("2026-03-09"));
            units.insert(QLatin1String(id), record);
        }
        QJsonObject later = units.value(QLatin1String("greetings-hello")).toObject();
        // Also due on kToday, but a day later than the other two, so the first unit of the course
        // must still lose to the earlier date.
        later.insert(QStringLiteral("due"), QStringLiteral("2026-03-10"));
        units.insert(QStringLiteral("greetings-hello"), later);
        const QJsonObject profile = withUnits(learner(), units);
        const QJsonObject recommendation = courseRecommendation(profile, kToday);
        QCOMPARE(recommendation["id"].toString(), QStringLiteral("greetings-people"));
        QCOMPARE(recommendation["reason"].toString(), QStringLiteral("review"));
        QVERIFY(courseRows(profile, kToday).at(0)["reviewDue"].toBool());
        // The due day itself counts as due: with 2026-03-10 stored, the review shows on the 10th
        // but not on the 9th.
        QVERIFY(!courseRows(profile, kToday.addDays(-1)).at(0)["reviewDue"].toBool());
    }

    void malformedSectionsReadAsEmpty_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addRow("wrong types") << QJsonObject{{"target", 3}, {"explanation", QJsonArray()}, {"level", "high"}, {"completed", "all"},
                                                    {"course", "none"}, {"lessons", 5}, {"skills", QJsonArray()}, {"interests", "music"}};
        // The containers have the right type here while the values inside do not. 1e300 does not
        // fit an int, and "completed" as the number 1 must not count as true, since the first unit
        // is expected not to be done.
        QTest::addRow("wrong inner types") << QJsonObject{{"target", "de"}, {"level", 1e300}, {"completed", QJsonArray{1, QJsonObject()}},
                                                          {"course", QJsonObject{{"units", QJsonObject{{"greetings-hello", QJsonObject{{"band", -1e300}, {"completed", 1}, {"due", 20260101}}}}},
                                                                                 {"concepts", QJsonArray()}, {"generations", QJsonObject{{"greetings-hello", 33.7}}}}},
                                                          {"lessons", QJsonObject{{"greetings-hello", QJsonArray()}, {"things-objects", QJsonObject{{"request", 1}}}}}};
    }
    void malformedSectionsReadAsEmpty()
    {
        QFETCH(QJsonObject, profile);
        const QJsonArray rows = courseRows(profile, kToday);
        QCOMPARE(rows.size(), 24);
        QVERIFY(rows.at(0)["unlocked"].toBool());
        QVERIFY(!rows.at(0)["done"].toBool());
        QVERIFY(!courseRecommendation(profile, kToday).isEmpty());
        // Recording on top of a malformed profile must work as on an empty one: the bad "concepts"
        // value gives way to an object holding one code, 2 for a correct answer without help.
        const QJsonObject answered = recordCourseAnswer(profile, QStringLiteral("greetings"), true, false, kToday);
        QCOMPARE(json(answered)["course"]["concepts"]["greetings"]["recent"].toArray(), QJsonArray{2});
        // The level comes from the row because the profile's own level is unreadable, and a
        // session at another level would not complete the unit.
        const QJsonObject completed = recordCourseCompletion(profile, QStringLiteral("greetings-hello"), rows.at(0)["level"].toString(), 4, 0, 0, kToday);
        QVERIFY(json(completed)["course"]["units"]["greetings-hello"]["completed"].toBool());
    }

    void courseSectionIsChecked_data()
    {
        QTest::addColumn<QJsonValue>("course");
        QTest::addColumn<bool>("valid");
        // Wraps a record under a known unit id, so the row's verdict depends on the record's
        // fields alone. The next lambda does the same for a concept.
        const auto unit = [](const QJsonObject &record) { return QJsonObject{{"units", QJsonObject{{"things-plurals", record}}}}; };
        const auto conceptId = [](const QJsonObject &record) { return QJsonObject{{"concepts", QJsonObject{{"plurals", record}}}}; };
        // The values are wrapped explicitly because Qt Test requires the streamed type to match
        // the column's type, here QJsonValue.
        QTest::addRow("empty") << QJsonValue(QJsonObject()) << true;
        QTest::addRow("array") << QJsonValue(QJsonArray()) << false;
        QTest::addRow("units an array") << QJsonValue(QJsonObject{{"units", QJsonArray()}}) << false;
        // Puts band, difficultSessions, sessions and the number of successful days at their upper
        // limits and strength at 0. The rows below go just past these: band 6, strength -1,
        // difficult 3, a counter of 100000001 and a fourth day. 2024-02-29 is a real leap day.
        QTest::addRow("full unit") << QJsonValue(unit({{"band", 5}, {"strength", 0}, {"difficultSessions", 2}, {"sessions", 100000000},
                                                      {"last", "2024-02-29"}, {"due", "2026-01-01"}, {"completed", true},
                                                      {"completionLevel", "C2"}, {"successfulDays", QJsonArray{"2026-01-01", "2026-01-02", "2026-01-03"}}}))
                                   << true;
        QTest::addRow("unknown unit") << QJsonValue(QJsonObject{{"units", QJsonObject{{"things", QJsonObject()}}}}) << false;
        QTest::addRow("empty record") << QJsonValue(unit({})) << true;
        QTest::addRow("record not an object") << QJsonValue(QJsonObject{{"units", QJsonObject{{"things-plurals", 3}}}}) << false;
        QTest::addRow("band 6") << QJsonValue(unit({{"band", 6}})) << false;
        QTest::addRow("band 2.5") << QJsonValue(unit({{"band", 2.5}})) << false;
        QTest::addRow("band as text") << QJsonValue(unit({{"band", "2"}})) << false;
        QTest::addRow("strength -1") << QJsonValue(unit({{"strength", -1}})) << false;
        QTest::addRow("difficult 3") << QJsonValue(unit({{"difficultSessions", 3}})) << false;
        QTest::addRow("huge counter") << QJsonValue(unit({{"incorrect", 100000001}})) << false;
        QTest::addRow("four successful days") << QJsonValue(unit({{"successfulDays", QJsonArray{"2026-01-01", "2026-01-02", "2026-01-03", "2026-01-04"}}})) << false;
        // Well formed as text but not in the calendar, so matching the pattern of a date is not
        // enough.
        QTest::addRow("impossible day") << QJsonValue(unit({{"due", "2024-02-30"}})) << false;
        QTest::addRow("completionLevel a1") << QJsonValue(unit({{"completionLevel", "a1"}})) << false;
        QTest::addRow("completed as text") << QJsonValue(unit({{"completed", "yes"}})) << false;
        QTest::addRow("nine answers") << QJsonValue(conceptId({{"recent", QJsonArray{0, 1, 2, 0, 1, 2, 0, 1, 2}}})) << false;
        // Eight codes is the longest history allowed. The "last" text of a concept is accepted as
        // it stands, whereas a unit's "due" must be a real day.
        QTest::addRow("eight answers") << QJsonValue(conceptId({{"recent", QJsonArray{0, 1, 2, 0, 1, 2, 0, 1}}, {"last", "anything"}})) << true;
        QTest::addRow("answer code 3") << QJsonValue(conceptId({{"recent", QJsonArray{3}}})) << false;
        QTest::addRow("recent not an array") << QJsonValue(conceptId({{"recent", 2}})) << false;
        QTest::addRow("unknown concept") << QJsonValue(QJsonObject{{"concepts", QJsonObject{{"grammar", QJsonObject()}}}}) << false;
        QTest::addRow("generations at cap") << QJsonValue(QJsonObject{{"generations", QJsonObject{{"things-plurals", 1000000}}}}) << true;
        QTest::addRow("generations over cap") << QJsonValue(QJsonObject{{"generations", QJsonObject{{"things-plurals", 1000001}}}}) << false;
        QTest::addRow("recognition not examined") << QJsonValue(QJsonObject{{"recognition", "anything"}}) << true;
    }
    void courseSectionIsChecked()
    {
        QFETCH(QJsonValue, course);
        QFETCH(bool, valid);
        QCOMPARE(validCourseState(QJsonObject{{"course", course}}), valid);
        // A profile with no course section at all is valid, unlike one whose section has the wrong
        // type.
        QVERIFY(validCourseState(QJsonObject()));
    }

    void tooManyRecordsAreRefused()
    {
        QJsonObject units;
        for (const QString &id : allUnitIds())
            units.insert(id, QJsonObject());
        QVERIFY(validCourseState(QJsonObject{{"course", QJsonObject{{"units", units}}}}));
        // An unlisted id on top of the full set makes one record more than the curriculum has
        // units.
        units.insert(QStringLiteral("extra"), QJsonObject());
        QVERIFY(!validCourseState(QJsonObject{{"course", QJsonObject{{"units", units}}}}));
    }

    void answersKeepTheLastEightCodes()
    {
        QJsonObject profile = learner();
        // An unknown concept or an invalid day leaves the profile equal to the one passed in, with
        // no empty record added.
        QCOMPARE(recordCourseAnswer(profile, QStringLiteral("grammar"), true, false, kToday), profile);
        QCOMPARE(recordCourseAnswer(profile, QStringLiteral("plurals"), true, false, QDate()), profile);
        profile = recordCourseAnswer(profile, QStringLiteral("plurals"), false, false, kToday);
        // Help is given on odd i, so the seven codes are 2, 1, 2, 1, 2, 1, 2. Together with the
        // wrong answer's 0 they fill the history to exactly eight.
        for (int i = 0; i < 7; ++i)
            profile = recordCourseAnswer(profile, QStringLiteral("plurals"), true, i % 2, kToday);
        // The parentheses keep the commas of the list from splitting the macro's arguments, which
        // braces alone would not do.
        QCOMPARE(json(profile)["course"]["concepts"]["plurals"]["recent"].toArray(), QJsonArray({0, 2, 1, 2, 1, 2, 1, 2}));
        profile = recordCourseAnswer(profile, QStringLiteral("plurals"), true, true, kToday.addDays(1));
        const QJsonObject record = json(profile)["course"]["concepts"]["plurals"].toObject();
        // The ninth answer, code 1, pushes out the oldest, the 0. The counters are not bound to
        // this window: incorrect stays 1, independent is 4 from the loop, and assisted is 3 from
        // the loop plus this one.
        QCOMPARE(record["recent"].toArray(), QJsonArray({2, 1, 2, 1, 2, 1, 2, 1}));
        QCOMPARE(record["independent"].toInt(), 4);
        QCOMPARE(record["assisted"].toInt(), 4);
        QCOMPARE(record["incorrect"].toInt(), 1);
        QCOMPARE(record["last"].toString(), QStringLiteral("2026-03-11"));
    }

    void answerCountersSaturate()
    {
        QJsonObject profile = learner();
        // One counter starts at the cap and the other far above it. One more answer of each kind
        // must leave both at 100000000, because a larger value would make the recorded profile
        // fail validCourseState.
        profile.insert(QStringLiteral("course"), QJsonObject{{"concepts", QJsonObject{{"plurals", QJsonObject{{"independent", 100000000}, {"incorrect", 1e300}}}}}});
        profile = recordCourseAnswer(profile, QStringLiteral("plurals"), true, false, kToday);
        profile = recordCourseAnswer(profile, QStringLiteral("plurals"), false, false, kToday);
        QCOMPARE(json(profile)["course"]["concepts"]["plurals"]["independent"].toDouble(), 100000000.0);
        QCOMPARE(json(profile)["course"]["concepts"]["plurals"]["incorrect"].toDouble(), 100000000.0);
        QVERIFY(validCourseState(profile));
    }

    void completionNeedsThreeQuartersAtTheCurrentLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("independent");
        QTest::addColumn<int>("assisted");
        QTest::addColumn<int>("incorrect");
        QTest::addColumn<bool>("completed");
        // Only unaided answers count towards the threshold: 6 / 8 = 0.75 just passes, while 5 / 8
        // = 0.625 fails even though two more were right with help. The last row has 8 of 8 but at
        // A2, and learner() is at A1.
        QTest::addRow("6 of 8") << "A1" << 6 << 1 << 1 << true;
        QTest::addRow("5 of 8") << "A1" << 5 << 2 << 1 << false;
        QTest::addRow("other level") << "A2" << 8 << 0 << 0 << false;
    }
    void completionNeedsThreeQuartersAtTheCurrentLevel()
    {
        QFETCH(QString, level);
        QFETCH(int, independent);
        QFETCH(int, assisted);
        QFETCH(int, incorrect);
        QFETCH(bool, completed);
        const QJsonObject profile = recordCourseCompletion(learner(), QStringLiteral("things-plurals"), level,
                                                           independent, assisted, incorrect, kToday);
        const QJsonObject record = profile["course"]["units"]["things-plurals"].toObject();
        QCOMPARE(record["completed"].toBool(), completed);
        QCOMPARE(record.contains(QLatin1String("completionLevel")), completed);
        // The session and its counts are recorded even when the unit is not completed.
        QCOMPARE(record["sessions"].toInt(), 1);
        QCOMPARE(record["independent"].toInt(), independent);
        QCOMPARE(record["last"].toString(), QStringLiteral("2026-03-10"));
        // Strength is written only for a session at the learner's current level, so the A2 row
        // adds counts and a last day but no strength.
        QCOMPARE(record.contains(QLatin1String("strength")), level == QLatin1String("A1"));
        QVERIFY(validCourseState(profile));
    }

    void completionIsNeverTakenBack()
    {
        QJsonObject profile = recordCourseCompletion(learner(), QStringLiteral("things-plurals"), QStringLiteral("A1"), 8, 0, 0, kToday);
        // 1 of 8 would not earn completion, first at the same level and then at another. The mark
        // and the level it was earned at must survive both, while each session is still counted.
        profile = recordCourseCompletion(profile, QStringLiteral("things-plurals"), QStringLiteral("A1"), 1, 1, 6, kToday);
        profile = recordCourseCompletion(profile, QStringLiteral("things-plurals"), QStringLiteral("B1"), 1, 1, 6, kToday);
        const QJsonObject record = json(profile)["course"]["units"]["things-plurals"].toObject();
        QVERIFY(record["completed"].toBool());
        QCOMPARE(record["completionLevel"].toString(), QStringLiteral("A1"));
        QCOMPARE(record["sessions"].toInt(), 3);
        // A record marked completed without the level it was earned at still keeps the mark.
        QJsonObject legacy = withUnits(learner(), QJsonObject{{"things-plurals", QJsonObject{{"completed", true}, {"band", 1}}}});
        legacy = recordCourseCompletion(legacy, QStringLiteral("things-plurals"), QStringLiteral("A2"), 1, 1, 6, kToday);
        QVERIFY(json(legacy)["course"]["units"]["things-plurals"]["completed"].toBool());
    }

    void badCompletionsChangeNothing_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("independent");
        QTest::addColumn<int>("assisted");
        QTest::addColumn<int>("incorrect");
        QTest::addColumn<QDate>("day");
        // 10 of 13 is about 0.77 and would pass the threshold, so it is the total that gets this
        // session refused.
        QTest::addRow("13 answers") << "things-plurals" << 10 << 2 << 1 << kToday;
        QTest::addRow("no answers") << "things-plurals" << 0 << 0 << 0 << kToday;
        // The sum, 5 - 1 + 1 = 5, looks like an ordinary session, so this row is refused only if
        // the counts are checked one by one.
        QTest::addRow("negative") << "things-plurals" << 5 << -1 << 1 << kToday;
        QTest::addRow("unknown unit") << "things" << 5 << 1 << 1 << kToday;
        QTest::addRow("invalid day") << "things-plurals" << 5 << 1 << 1 << QDate();
        // Adding these as int would overflow, which is undefined behaviour in C++, so the row
        // covers counts whose plain sum cannot be relied on.
        QTest::addRow("overflowing counts") << "things-plurals" << INT_MAX << INT_MAX << 2 << kToday;
    }
    void badCompletionsChangeNothing()
    {
        QFETCH(QString, unit);
        QFETCH(int, independent);
        QFETCH(int, assisted);
        QFETCH(int, incorrect);
        QFETCH(QDate, day);
        const QJsonObject profile = learner();
        // Comparing whole profiles also catches a stray session count or an empty unit record, not
        // just a wrong completion mark.
        QCOMPARE(recordCourseCompletion(profile, unit, QStringLiteral("A1"), independent, assisted, incorrect, day), profile);
    }
};

// Supplies main() without creating an application object, as nothing here needs an event loop. The
// .moc include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCourseProgress)
#include "tst_courseprogress.moc"
