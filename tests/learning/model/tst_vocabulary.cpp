/*
 * Checks how the Learning functions list, select, plan, recommend, validate and import vocabulary
 * kept as JSON in a profile. Small builders make words, sets and profiles, a test hands them to a
 * function along with a fixed moment, and the result is compared as a list of ids, as single keys
 * or as a whole object. The moment is passed in as an argument, so what a row expects does not
 * shift with the day the tests run. Table-driven tests come in pairs: the slot ending in _data
 * fills the rows, and the slot of the same name runs once for each of them.
 */
#include "learning/model/vocabulary.h"

#include <QTest>
#include <QTimeZone>

#include <functional>

using ProfileChange = std::function<void(QJsonObject &profile)>;
// QTest keeps table cells by meta-type, and a std::function is not a type Qt knows by itself. The
// declaration has to stand outside the unnamed namespace and before addColumn and QFETCH name the
// type.
Q_DECLARE_METATYPE(ProfileChange)

namespace {

// The one "now" of these tests, in UTC. The dates in the planning rows are counted from this day:
// 2026-03-08 is six days ahead and 2026-03-01 is yesterday. Moving it means working out those
// numbers again.
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

// Gives a moment relative to kNow as ISO text. As kNow is in UTC the text ends in Z: at(-60) is
// 2026-03-02T09:59:00Z and at(3600) is 2026-03-02T11:00:00Z. A negative number is a moment already
// past, so a word with such a due text is due.
QString at(qint64 seconds)
{
    return kNow.addSecs(seconds).toString(Qt::ISODate);
}

// Builds a word with the five keys the tests treat as the least a word needs. Whatever is in
// "more" is added to it or takes the place of one of the five.
QJsonObject word(const QString &id, int strength, const QString &due, const QJsonObject &more = {})
{
    QJsonObject result{{QStringLiteral("id"), id}, {QStringLiteral("source"), QStringLiteral("dog")},
                       {QStringLiteral("target"), QStringLiteral("der Hund")}, {QStringLiteral("strength"), strength},
                       {QStringLiteral("due"), due}};
    // Runs after the five keys are set, because insert replaces a key that is already there. That
    // is how a row gets a strength of 2.5 although the parameter is an int.
    for (auto it = more.begin(); it != more.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// Reduces word views to their ids in the order given, so one comparison covers both the choice and
// the order. A view without an id would show up as an empty text instead of vanishing from the
// list.
QStringList ids(const QJsonArray &views)
{
    QStringList result;
    for (const QJsonValue &view : views)
        result.append(view.toObject().value(QStringLiteral("id")).toString());
    return result;
}

// Leaves the testDate key out when no date is given. An empty text or a number is stored as it is,
// which lets rows try a date of the wrong kind.
QJsonObject set(const QString &id, const QString &title, const QJsonValue &testDate = QJsonValue::Undefined)
{
    QJsonObject result{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    if (!testDate.isUndefined())
        result.insert(QStringLiteral("testDate"), testDate);
    return result;
}

// Builds a profile with just the words, and with the sets if there are some. An empty list of sets
// gives a profile without the vocabularySets key, not one with an empty array.
QJsonObject profileWith(const QJsonArray &words, const QJsonArray &sets = {})
{
    QJsonObject profile{{QStringLiteral("words"), words}};
    if (!sets.isEmpty())
        profile.insert(QStringLiteral("vocabularySets"), sets);
    return profile;
}

} // namespace

// QTest runs the private slots as tests and pairs each with its _data slot by name, so the two
// must be renamed together.
class TestVocabulary : public QObject {
    Q_OBJECT
private slots:
    void listsTheWordsOfASet()
    {
        // Three ways for a word to belong to a set: "a" names none, "b" names the built-in
        // "default", and "c" names "s1", which the profile lists.
        const QJsonObject profile = profileWith(
            {word(QStringLiteral("a"), 1, at(0)),
             word(QStringLiteral("b"), 1, at(0), {{QStringLiteral("setId"), QStringLiteral("default")}}),
             word(QStringLiteral("c"), 1, at(0), {{QStringLiteral("setId"), QStringLiteral("s1")}})},
            {set(QStringLiteral("s1"), QStringLiteral("Animals"))});
        // An empty set id asks for the words of all sets. The parentheses around the expected list
        // are needed because the preprocessor would otherwise split the macro's arguments at the
        // commas inside the braces.
        QCOMPARE(ids(Learning::vocabularyWords(profile, QString(), false, kNow)),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // A word without a setId counts as one of the "default" set, so "a" comes along with "b".
        // "default" itself is not listed in the profile's sets.
        QCOMPARE(ids(Learning::vocabularyWords(profile, QStringLiteral("default"), false, kNow)),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(ids(Learning::vocabularyWords(profile, QStringLiteral("s1"), false, kNow)), QStringList{QStringLiteral("c")});
        // Set ids are compared with regard to case: "S1" is not "s1" and finds nothing.
        QCOMPARE(Learning::vocabularyWords(profile, QStringLiteral("S1"), false, kNow), QJsonArray());
    }

    // The reverse direction has its own progress under reverseReview. A reverse view shows that
    // progress in the usual keys, and a word that has none starts as new, however strong it is in
    // the forward direction.
    void reverseViewsStartNew()
    {
        // Forward strength is 4 and due in an hour, reverse strength is 2 and due in a minute. The
        // values differ so that a view mixing up the directions would be noticed.
        const QJsonObject practised = word(QStringLiteral("a"), 4, at(3600),
                                           {{QStringLiteral("last"), at(-60)}, {QStringLiteral("attempts"), 6},
                                            {QStringLiteral("reverseReview"), QJsonObject{{QStringLiteral("strength"), 2},
                                                                                          {QStringLiteral("due"), at(60)}}}});
        const QJsonObject fresh = word(QStringLiteral("b"), 4, at(3600), {{QStringLiteral("last"), at(-60)}});
        const QJsonArray views = Learning::vocabularyWords(profileWith({practised, fresh}), QString(), true, kNow);
        // The view must take strength 2 and the due time from reverseReview. The forward "last"
        // and "attempts" have to go because reverseReview holds neither and they would pass for
        // reverse progress. The reverseReview object itself stays in the view.
        QJsonObject expectedPractised = practised;
        expectedPractised.remove(QStringLiteral("last"));
        expectedPractised.remove(QStringLiteral("attempts"));
        expectedPractised.insert(QStringLiteral("strength"), 2);
        expectedPractised.insert(QStringLiteral("due"), at(60));
        QCOMPARE(views.at(0).toObject(), expectedPractised);
        // Without a reverseReview the view gets strength, attempts and mistakes of 0 and is due
        // now, and the forward "last" is dropped.
        QJsonObject expectedFresh = fresh;
        expectedFresh.remove(QStringLiteral("last"));
        expectedFresh.insert(QStringLiteral("strength"), 0);
        expectedFresh.insert(QStringLiteral("attempts"), 0);
        expectedFresh.insert(QStringLiteral("mistakes"), 0);
        expectedFresh.insert(QStringLiteral("due"), at(0));
        QCOMPARE(views.at(1).toObject(), expectedFresh);
        // A local "now" is written as UTC.
        const QDateTime local = kNow.toTimeZone(QTimeZone("Europe/Berlin"));
        // In Berlin the clock shows 11:00 at this moment, one hour ahead of UTC. The comparison is
        // made on text, so a due time written with the local offset would fail although it is the
        // same moment.
        QCOMPARE(Learning::vocabularyReview(fresh, true, local).value(QStringLiteral("due")).toString(), at(0));
    }

    // The order to expect is words of strength 0 first, then due words from weak to strong. Among
    // the new ones a word without "last" goes before one already answered.
    void selectsNewThenDueWords_data()
    {
        QTest::addColumn<QJsonArray>("words");
        QTest::addColumn<bool>("test");
        QTest::addColumn<QStringList>("order");
        // Not new and not due for an hour. A practice round leaves it out; a test round may still
        // take it, after the others.
        const QJsonObject later = word(QStringLiteral("later"), 3, at(3600));
        // Differs from newFresh just in having a "last", so their order in the result shows that
        // this key decides between them. Both are due only in an hour, which does not keep a new
        // word out.
        const QJsonObject newAnswered = word(QStringLiteral("newAnswered"), 0, at(3600), {{QStringLiteral("last"), at(-60)}});
        const QJsonObject newFresh = word(QStringLiteral("newFresh"), 0, at(3600));
        const QJsonObject dueStrong = word(QStringLiteral("dueStrong"), 5, at(-60));
        const QJsonObject dueWeak = word(QStringLiteral("dueWeak"), 2, at(-10), {{QStringLiteral("last"), at(-5000)}});
        // "soon" cannot be read as a time. Such a word counts as due, and its strength of 4 puts
        // it between dueWeak with 2 and dueStrong with 5.
        const QJsonObject unreadable = word(QStringLiteral("unreadable"), 4, QStringLiteral("soon"));
        QTest::addRow("practice") << QJsonArray{later, dueStrong, newAnswered, dueWeak, newFresh, unreadable} << false
            << QStringList{QStringLiteral("newFresh"), QStringLiteral("newAnswered"), QStringLiteral("dueWeak"),
                           QStringLiteral("unreadable"), QStringLiteral("dueStrong")};
        QTest::addRow("test takes later words last") << QJsonArray{later, dueStrong, newFresh} << true
            << QStringList{QStringLiteral("newFresh"), QStringLiteral("dueStrong"), QStringLiteral("later")};
        // Twelve words that differ in nothing but the id. The result must be "0" to "9": equal
        // words keep the order they came in, and the selection ends at ten.
        QJsonArray many;
        QStringList firstTen;
        for (int i = 0; i < 12; ++i) {
            many.append(word(QString::number(i), 0, at(0)));
            if (i < 10)
                firstTen.append(QString::number(i));
        }
        QTest::addRow("equal words keep their order, ten at most") << many << true << firstTen;
    }
    void selectsNewThenDueWords()
    {
        QFETCH(QJsonArray, words);
        QFETCH(bool, test);
        QFETCH(QStringList, order);
        QCOMPARE(ids(Learning::vocabularySelection(words, test, kNow)), order);
    }

    // The plan is for 25 words. With 4 secure, 21 are left: over six days and today that is 21 / 7
    // = 3 a day. On the day of the test itself 21 would fall on one day, but the number stays at
    // 10. Sessions come to 3 for 21 words taken ten at a time, whatever the daily number is.
    void plansTowardsATest_data()
    {
        QTest::addColumn<int>("secure");
        QTest::addColumn<QString>("testDate");
        QTest::addColumn<int>("daysUntilTest");
        QTest::addColumn<bool>("upcoming");
        QTest::addColumn<int>("dailyWords");
        QTest::addColumn<int>("sessions");
        // A daysUntilTest of -1 goes with no date, a past date and a date that does not exist. A
        // test today has 0 and still counts as upcoming.
        QTest::addRow("no test date") << 4 << QString() << -1 << false << 10 << 3;
        QTest::addRow("in six days") << 4 << QStringLiteral("2026-03-08") << 6 << true << 3 << 3;
        QTest::addRow("today") << 4 << QStringLiteral("2026-03-02") << 0 << true << 10 << 3;
        QTest::addRow("yesterday") << 4 << QStringLiteral("2026-03-01") << -1 << false << 10 << 3;
        // One word is left for 365 days. The daily number does not drop to 0 while a word is still
        // weak; it is 0 in the next row, where all 25 are secure.
        QTest::addRow("far ahead") << 24 << QStringLiteral("2027-03-02") << 365 << true << 1 << 1;
        QTest::addRow("all secure") << 25 << QStringLiteral("2026-03-08") << 6 << true << 0 << 0;
        QTest::addRow("date that does not exist") << 4 << QStringLiteral("2026-02-30") << -1 << false << 10 << 3;
    }
    void plansTowardsATest()
    {
        QFETCH(int, secure);
        QFETCH(QString, testDate);
        QFETCH(int, daysUntilTest);
        QFETCH(bool, upcoming);
        QFETCH(int, dailyWords);
        QFETCH(int, sessions);
        QJsonArray words;
        // Strength 4 has to count as secure and 0 as weak. No word has been answered, so all 25
        // stay untried, the secure ones too.
        for (int i = 0; i < 25; ++i)
            words.append(word(QString::number(i), i < secure ? 4 : 0, at(3600)));
        const QJsonObject plan = Learning::vocabularyPlan(words, testDate, kNow);
        // The count of keys makes a key added to or dropped from the plan show up here, as not all
        // eleven are checked by name below.
        QCOMPARE(plan.size(), 11);
        QCOMPARE(plan.value(QStringLiteral("words")).toInt(), 25);
        QCOMPARE(plan.value(QStringLiteral("secure")).toInt(), secure);
        QCOMPARE(plan.value(QStringLiteral("weak")).toInt(), 25 - secure);
        QCOMPARE(plan.value(QStringLiteral("untried")).toInt(), 25);
        // The date is handed back as it was given, even 2026-02-30, which the plan otherwise
        // treats like no date.
        QCOMPARE(plan.value(QStringLiteral("testDate")).toString(), testDate);
        QCOMPARE(plan.value(QStringLiteral("daysUntilTest")).toInt(), daysUntilTest);
        QCOMPARE(plan.value(QStringLiteral("hasUpcomingTest")).toBool(), upcoming);
        QCOMPARE(plan.value(QStringLiteral("dailyWords")).toInt(), dailyWords);
        QCOMPARE(plan.value(QStringLiteral("sessionsForCoverage")).toInt(), sessions);
    }

    void recommendsATestBeforeReviews()
    {
        // One word in each of three sets. "a" and "c" are new and due, while "b" has strength 2
        // and is not due for an hour, so the set "exam" has nothing to practise.
        const QJsonArray words{
            word(QStringLiteral("a"), 0, at(0)),
            word(QStringLiteral("b"), 2, at(3600), {{QStringLiteral("setId"), QStringLiteral("exam")}}),
            word(QStringLiteral("c"), 0, at(0), {{QStringLiteral("setId"), QStringLiteral("later")}})};
        QJsonObject profile = profileWith(words, {set(QStringLiteral("later"), QStringLiteral("Later")),
                                                  set(QStringLiteral("exam"), QStringLiteral("Exam"), QStringLiteral("2026-03-09"))});
        // The test on 2026-03-09 is a week away. It makes "exam" the pick although needsPractice
        // is 0 and the other two sets have a new word waiting.
        QJsonObject pick = Learning::recommendVocabulary(profile, kNow);
        QCOMPARE(pick.value(QStringLiteral("id")).toString(), QStringLiteral("exam"));
        QCOMPARE(pick.value(QStringLiteral("title")).toString(), QStringLiteral("Exam"));
        QCOMPARE(pick.value(QStringLiteral("reason")).toString(), QStringLiteral("test"));
        QCOMPARE(pick.value(QStringLiteral("needsPractice")).toInt(), 0);
        QCOMPARE(pick.value(QStringLiteral("practiceCount")).toInt(), 0);
        QCOMPARE(pick.value(QStringLiteral("reverse")).toBool(), false);
        QCOMPARE(pick.size(), 17);

        // Without the test, equal "last" texts keep the first set: the built-in one.
        profile.insert(QStringLiteral("vocabularySets"), QJsonArray{set(QStringLiteral("later"), QStringLiteral("Later"))});
        pick = Learning::recommendVocabulary(profile, kNow);
        QCOMPARE(pick.value(QStringLiteral("id")).toString(), QStringLiteral("default"));
        QCOMPARE(pick.value(QStringLiteral("title")).toString(), QString());
        QCOMPARE(pick.value(QStringLiteral("reason")).toString(), QStringLiteral("review"));
        QCOMPARE(pick.value(QStringLiteral("needsPractice")).toInt(), 1);
        QCOMPARE(pick.value(QStringLiteral("practiceCount")).toInt(), 1);

        // The set practised least recently wins among reviews.
        QJsonArray practised = words;
        // Now "a" has a "last" and "c" still has none, so the set of "c" counts as the one left
        // alone longest and overtakes the built-in one.
        practised[0] = word(QStringLiteral("a"), 0, at(0), {{QStringLiteral("last"), at(-60)}});
        profile.insert(QStringLiteral("words"), practised);
        QCOMPARE(Learning::recommendVocabulary(profile, kNow).value(QStringLiteral("id")).toString(), QStringLiteral("later"));

        // A word of strength 3 that is due in a minute is neither new nor due, and no test is set.
        // With nothing to suggest the answer is an empty object, as it is for an empty profile.
        QCOMPARE(Learning::recommendVocabulary(profileWith({word(QStringLiteral("a"), 3, at(60))}), kNow), QJsonObject());
        QCOMPARE(Learning::recommendVocabulary({}, kNow), QJsonObject());
    }

    // Each row is a function that changes a profile which is valid as it stands; the "base" row,
    // which changes nothing, proves that. The sets, the word and the active set refer to each
    // other, so a row meant to stay valid has to keep "s1" if it replaces the sets.
    void checksTheVocabularySection_data()
    {
        QTest::addColumn<ProfileChange>("change");
        QTest::addColumn<bool>("valid");
        // The inner function keeps its own copy of the sets. It is stored in the row and runs long
        // after this call has returned, so a capture by reference would point to an array that is
        // gone. The next two helpers copy for the same reason.
        auto setsAre = [](const QJsonArray &sets) {
            return ProfileChange([sets](QJsonObject &profile) { profile.insert(QStringLiteral("vocabularySets"), sets); });
        };
        auto firstWordIs = [](const QJsonObject &replacement) {
            return ProfileChange([replacement](QJsonObject &profile) {
                profile.insert(QStringLiteral("words"), QJsonArray{replacement});
            });
        };
        auto keyIs = [](const QString &key, const QJsonValue &value) {
            return ProfileChange([key, value](QJsonObject &profile) { profile.insert(key, value); });
        };
        // The ids s0 to s32 are distinct and include the "s1" that the base word needs, so it is
        // the number of sets that gets this row refused.
        QJsonArray thirtyThree;
        for (int i = 0; i < 33; ++i)
            thirtyThree.append(set(QStringLiteral("s%1").arg(i), QStringLiteral("Set")));
        const QJsonObject plain = word(QStringLiteral("w"), 2, at(0));
        QTest::addRow("base") << ProfileChange([](QJsonObject &) {}) << true;
        // Replaces the whole profile, which also removes the active set and the reverse flag: none
        // of these keys is required.
        QTest::addRow("no sets key") << ProfileChange([plain](QJsonObject &p) { p = profileWith({plain}); }) << true;
        QTest::addRow("test date one-digit month") << setsAre({set(QStringLiteral("s1"), QStringLiteral("T"), QStringLiteral("2026-3-09"))}) << false;
        QTest::addRow("test date with time") << setsAre({set(QStringLiteral("s1"), QStringLiteral("T"), QStringLiteral("2026-03-09T10:00:00"))}) << false;
        // A test date that is not text is let through, while text has to be a real date written as
        // yyyy-MM-dd.
        QTest::addRow("test date a number") << setsAre({set(QStringLiteral("s1"), QStringLiteral("T"), 20260309)}) << true;
        QTest::addRow("set called default") << setsAre({set(QStringLiteral("default"), QStringLiteral("T"))}) << false;
        QTest::addRow("duplicate set id") << setsAre({set(QStringLiteral("s1"), QStringLiteral("A")), set(QStringLiteral("s1"), QStringLiteral("B"))}) << false;
        QTest::addRow("blank title") << setsAre({set(QStringLiteral("s1"), QStringLiteral("  "))}) << false;
        QTest::addRow("title of 81") << setsAre({set(QStringLiteral("s1"), QString(81, QLatin1Char('t')))}) << false;
        QTest::addRow("id with NUL") << setsAre({set(QStringLiteral("s") + QChar(0), QStringLiteral("T"))}) << false;
        QTest::addRow("33 sets") << setsAre(thirtyThree) << false;
        QTest::addRow("sets not an array") << keyIs(QStringLiteral("vocabularySets"), QJsonObject()) << false;
        QTest::addRow("active set unknown") << keyIs(QStringLiteral("activeVocabularySet"), QStringLiteral("nope")) << false;
        QTest::addRow("active set default") << keyIs(QStringLiteral("activeVocabularySet"), QStringLiteral("default")) << true;
        QTest::addRow("active set not text") << keyIs(QStringLiteral("activeVocabularySet"), 1) << false;
        QTest::addRow("reverse not bool") << keyIs(QStringLiteral("vocabularyReverse"), QStringLiteral("true")) << false;
        QTest::addRow("word in unknown set") << firstWordIs(word(QStringLiteral("w"), 2, at(0), {{QStringLiteral("setId"), QStringLiteral("x")}})) << false;
        QTest::addRow("word set not text") << firstWordIs(word(QStringLiteral("w"), 2, at(0), {{QStringLiteral("setId"), 1}})) << false;
        // One above the 100000 attempts of the base word, which are accepted.
        QTest::addRow("attempts 100001") << firstWordIs(word(QStringLiteral("w"), 2, at(0), {{QStringLiteral("attempts"), 100001}})) << false;
        QTest::addRow("strength 2.5") << firstWordIs(word(QStringLiteral("w"), 2, at(0), {{QStringLiteral("strength"), 2.5}})) << false;
        QTest::addRow("strength 7") << firstWordIs(word(QStringLiteral("w"), 7, at(0))) << false;
        QTest::addRow("due unreadable") << firstWordIs(word(QStringLiteral("w"), 2, QStringLiteral("2026-02-30T10:00:00Z"))) << false;
        QTest::addRow("reverse review text") << firstWordIs(word(QStringLiteral("w"), 2, at(0), {{QStringLiteral("reverseReview"), QStringLiteral("x")}})) << false;
        QTest::addRow("reverse review without due") << firstWordIs(word(QStringLiteral("w"), 2, at(0), {{QStringLiteral("reverseReview"), QJsonObject{{QStringLiteral("strength"), 1}}}})) << false;
        QTest::addRow("minimal word") << firstWordIs(plain) << true;
    }
    void checksTheVocabularySection()
    {
        QFETCH(ProfileChange, change);
        QFETCH(bool, valid);
        // The base fills the optional keys as well, with attempts at the highest accepted number,
        // so that a row can spoil one of them and leave the others in order.
        QJsonObject profile = profileWith(
            {word(QStringLiteral("a"), 1, at(0), {{QStringLiteral("setId"), QStringLiteral("s1")}, {QStringLiteral("attempts"), 100000},
                                                  {QStringLiteral("reverseReview"), QJsonObject{{QStringLiteral("strength"), 0}, {QStringLiteral("due"), at(0)}}}})},
            {set(QStringLiteral("s1"), QStringLiteral("Animals"), QStringLiteral("2026-03-09"))});
        profile.insert(QStringLiteral("activeVocabularySet"), QStringLiteral("s1"));
        profile.insert(QStringLiteral("vocabularyReverse"), true);
        // Has to come after the base is complete, since a row may overwrite any key of it.
        change(profile);
        QCOMPARE(Learning::validVocabularyState(profile), valid);
    }

    // A date typed in the digits of the interface (or of another script) is
    // the same date; the day, month and year are checked as typed.
    void takesATestDateTypedInAnyDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // An empty "stored" marks a date that must be refused. Superscript figures are among
        // those: they have a digit value in Unicode but are not decimal digits.
        QTest::addRow("Western") << QStringLiteral("2026-12-10") << QStringLiteral("2026-12-10");
        QTest::addRow("Arabic-Indic") << QStringLiteral("٢٠٢٦-١٢-١٠") << QStringLiteral("2026-12-10");
        QTest::addRow("Persian") << QStringLiteral("۲۰۲۶-۱۲-۱۰") << QStringLiteral("2026-12-10");
        QTest::addRow("full-width") << QStringLiteral("２０２６-１２-１０") << QStringLiteral("2026-12-10");
        QTest::addRow("Arabic-Indic one-digit month") << QStringLiteral("٢٠٢٦-٢-١٠") << QString();
        QTest::addRow("Arabic-Indic 30 February") << QStringLiteral("٢٠٢٦-٠٢-٣٠") << QString();
        QTest::addRow("superscript figures") << QStringLiteral("²⁰²⁶-¹²-¹⁰") << QString();
    }
    void takesATestDateTypedInAnyDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QString date = Learning::typedTestDate(typed);
        const QJsonObject profile = profileWith({}, {set(QStringLiteral("s1"), QStringLiteral("Exam"), date)});
        // The date goes through the same check as a stored one. For a refused date just the
        // refusal matters, not what text typedTestDate gave back.
        QCOMPARE(Learning::validVocabularyState(profile), !stored.isEmpty());
        if (!stored.isEmpty())
            QCOMPARE(date, stored);
    }
    void checksTheWordList()
    {
        const QJsonObject good = word(QStringLiteral("a"), 1, at(0));
        QVERIFY(Learning::validWordList(QJsonArray{good, word(QStringLiteral("b"), 6, at(0))}));
        QVERIFY(Learning::validWordList(QJsonArray()));
        QVERIFY(!Learning::validWordList(QJsonObject()));
        // The same word twice means the same id twice, which a list may not have.
        QVERIFY(!Learning::validWordList(QJsonArray{good, good}));
        QVERIFY(!Learning::validWordList(QJsonArray{word(QString(65, QLatin1Char('i')), 1, at(0))}));
        QJsonObject blank = good;
        blank.insert(QStringLiteral("target"), QStringLiteral(" "));
        QVERIFY(!Learning::validWordList(QJsonArray{blank}));
        QJsonObject longSource = good;
        longSource.insert(QStringLiteral("source"), QString(161, QLatin1Char('s')));
        QVERIFY(!Learning::validWordList(QJsonArray{longSource}));
        // 501 words are too many. Taking one away from the same list makes it valid, so the limit
        // is 500 and nothing else in the words is at fault.
        QJsonArray many;
        for (int i = 0; i < 501; ++i)
            many.append(word(QString::number(i), 0, at(0)));
        QVERIFY(!Learning::validWordList(many));
        many.removeLast();
        QVERIFY(Learning::validWordList(many));
    }

    // "line" counts from 1 and is 0 when no single line is to blame. An error leaves no rows at
    // all, even if lines before it were good.
    void readsTabSeparatedLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("error");
        QTest::addRow("BOM and CR LF") << QStringLiteral("\uFEFF dog \tder Hund\r\n") << 1 << 0 << QString();
        QTest::addRow("lone CR ends a line") << QStringLiteral("a\tb\rc\td") << 2 << 0 << QString();
        QTest::addRow("two tabs on line 3") << QStringLiteral("a\tb\n\nc\td\te") << 0 << 3 << QStringLiteral("format");
        QTest::addRow("CR LF counts one line") << QStringLiteral("a\tb\r\n\r\nc") << 0 << 3 << QStringLiteral("format");
        QTest::addRow("tab-only line skipped") << QStringLiteral("\t\na\tb") << 1 << 0 << QString();
        QTest::addRow("blank field") << QStringLiteral("a\t  ") << 0 << 1 << QStringLiteral("format");
        // One blank and 160 letters: trimmed it would fit, but the length is taken before
        // trimming. The next row has the 160 letters alone and passes.
        QTest::addRow("field of 161 before trimming") << QString(QStringLiteral(" ") + QString(160, QLatin1Char('x')) + QStringLiteral("\tb")) << 0 << 1 << QStringLiteral("format");
        QTest::addRow("field of 160") << QString(QString(160, QLatin1Char('x')) + QStringLiteral("\tb")) << 1 << 0 << QString();
        QTest::addRow("only blank lines") << QStringLiteral("\n  \n\r\n") << 0 << 0 << QStringLiteral("empty");
        QTest::addRow("nothing") << QString() << 0 << 0 << QStringLiteral("empty");
        QTest::addRow("NUL") << QString(QStringLiteral("a\tb") + QChar(0)) << 0 << 0 << QStringLiteral("limit");
        // A text of line ends alone would be "empty", so "limit" shows that the length is checked
        // first.
        QTest::addRow("too long") << QString(131073, QLatin1Char('\n')) << 0 << 0 << QStringLiteral("limit");
        QTest::addRow("501 lines") << QStringLiteral("a\tb\n").repeated(501) << 0 << 0 << QStringLiteral("limit");
        QTest::addRow("500 lines") << QStringLiteral("a\tb\n").repeated(500) << 500 << 0 << QString();
    }
    void readsTabSeparatedLists()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(int, line);
        QFETCH(QString, error);
        const Learning::VocabularyTsv result = Learning::parseVocabularyTsv(text);
        QCOMPARE(result.rows.size(), rows);
        QCOMPARE(result.line, line);
        QCOMPARE(result.error, error);
    }

    // The table above counts rows; here their content is checked. The byte order mark and the
    // blanks around the fields are gone, and a row has just the keys source and target.
    void keepsTrimmedRows()
    {
        const Learning::VocabularyTsv result = Learning::parseVocabularyTsv(QStringLiteral("\uFEFF dog \tder Hund\r\n"));
        QCOMPARE(result.rows, (QJsonArray{QJsonObject{{QStringLiteral("source"), QStringLiteral("dog")},
                                                      {QStringLiteral("target"), QStringLiteral("der Hund")}}}));
    }
};

// Runs the tests without creating an application object, so nothing here may depend on one. The
// moc file has to be included below because the class with Q_OBJECT is defined in this source
// file.
QTEST_APPLESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
