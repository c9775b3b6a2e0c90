/*
 * Checks how listening and speaking lessons are derived from an ordinary lesson, how a spoken
 * transcript is compared with the expected text, and how session counters are stored per unit in a
 * learner profile. The helpers build the JSON lessons and records. The tests hand them to the
 * Learning functions and mostly compare whole objects, so a stray or lost key fails as surely as a
 * wrong number. The recording functions return a new profile instead of changing their argument,
 * which is why a refused session shows as a result equal to the input. The test class has no
 * fields, so its tests can run in any order.
 */
#include "learning/model/listeningspeaking.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Hint and concept are the same in each exercise, so the derivation test can check with fixed
// texts that both are carried over. The explicit QString around the prompt keeps it convertible to
// a JSON value even if string builder concatenation is switched on.
QJsonObject exercise(const QString &type, const QString &answer, const QJsonArray &options)
{
    return {{"type", type},          {"prompt", QString("Translate: " + answer)}, {"answer", answer},
            {"hint", "Think of it."}, {"explanation", "Because."},        {"accepted", QJsonArray()},
            {"options", options},    {"concept", "nouns"}};
}

QJsonObject lesson(const QJsonArray &exercises)
{
    return {{"title", "Things around us"}, {"exercises", exercises}, {"origin", "starter"}, {"level", "A1"}};
}

// The picture exercise sits in the middle on purpose: once it is dropped, "der Apfel" must move
// from index 2 to index 1, which shows that the order of the rest is kept.
QJsonObject threeExercises()
{
    return lesson({exercise("choice", "der Hund", {"der Hund", "die Katze"}),
                   exercise("picture", "dog", {"dog", "cat", "bird", "sun"}),
                   exercise("write", "der Apfel", {})});
}

// A fixed day keeps the expected "last" texts constant: kDay is stored as "2026-03-01" and
// kDay.addDays(1) as "2026-03-02".
const QDate kDay(2026, 3, 1);

QJsonObject listening(int sessions, int independent, int assisted, int incorrect, const QString &last)
{
    return {{"sessions", sessions}, {"independent", independent}, {"assisted", assisted}, {"incorrect", incorrect}, {"last", last}};
}

// Unlike a listening record, this one also holds attempts, which counts tries and not phrases, so
// it may exceed matched, unmatched and skipped together.
QJsonObject speaking(int sessions, int matched, int unmatched, int skipped, int attempts, const QString &last)
{
    return {{"sessions", sessions}, {"matched", matched}, {"unmatched", unmatched},
            {"skipped", skipped},   {"attempts", attempts}, {"last", last}};
}

} // namespace

class TestListeningSpeaking : public QObject {
    Q_OBJECT
private slots:
    // Three exercises go in and two come out, each retyped to "listen" or "speak". The derived
    // lesson takes a new origin and keeps the old one under sourceOrigin.
    void derivedLessonsDropPicturesAndOptions()
    {
        const QJsonObject source = threeExercises();
        const QJsonObject heard = Learning::listeningLesson(source);
        const QJsonArray exercises = heard.value("exercises").toArray();
        QCOMPARE(exercises.size(), 2);
        QCOMPARE(exercises.at(0).toObject().value("answer").toString(), "der Hund");
        QCOMPARE(exercises.at(1).toObject().value("answer").toString(), "der Apfel");
        for (const QJsonValue &value : exercises) {
            const QJsonObject e = value.toObject();
            QCOMPARE(e.value("type").toString(), "listen");
            // toArray() also gives an empty array for an absent key, so this holds whether the
            // options are emptied or removed.
            QCOMPARE(e.value("options").toArray(), QJsonArray());
            QCOMPARE(e.value("hint").toString(), "Think of it.");
            QCOMPARE(e.value("concept").toString(), "nouns");
        }
        QCOMPARE(heard.value("title"), source.value("title"));
        QCOMPARE(heard.value("level"), source.value("level"));
        QCOMPARE(heard.value("origin").toString(), "listening");
        QCOMPARE(heard.value("sourceOrigin").toString(), "starter");

        const QJsonObject spoken = Learning::speakingLesson(source);
        QCOMPARE(spoken.value("origin").toString(), "speaking");
        QCOMPARE(spoken.value("sourceOrigin").toString(), "starter");
        QCOMPARE(spoken.value("exercises").toArray().size(), 2);
        for (const QJsonValue &value : spoken.value("exercises").toArray())
            QCOMPARE(value.toObject().value("type").toString(), "speak");

        // Without an origin in the source, the key sourceOrigin must be left out altogether, not
        // written as an empty text.
        QJsonObject noOrigin = source;
        noOrigin.remove("origin");
        QVERIFY(!Learning::listeningLesson(noOrigin).contains("sourceOrigin"));
    }

    // An empty object is the answer for "no lesson", both when no exercise is left after dropping
    // pictures and when the source lesson is not valid.
    void derivedLessonsOfNothingAreEmpty()
    {
        const QJsonObject pictures = lesson({exercise("picture", "dog", {"dog", "cat", "bird", "sun"})});
        QCOMPARE(Learning::listeningLesson(pictures), QJsonObject());
        QCOMPARE(Learning::speakingLesson(pictures), QJsonObject());
        QJsonObject invalid = threeExercises();
        // The exercises stay usable here, so the blank title alone must cause the refusal. Spaces
        // do not count as a title.
        invalid.insert("title", "   ");
        QCOMPARE(Learning::listeningLesson(invalid), QJsonObject());
        QCOMPARE(Learning::speakingLesson(invalid), QJsonObject());
    }

    // Both sides are reduced to a common form before they are compared: case, punctuation,
    // apostrophe style and Unicode composition must not matter, but the words themselves must.
    void speechMatching_data()
    {
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("matches");
        QTest::addRow("apostrophe and case") << QString::fromUtf8("It’s a DOG!") << "it's a dog" << true;
        // The hyphen has to act as a space. If it were simply deleted, "e-mail" would become
        // "email" and no longer equal "e mail".
        QTest::addRow("hyphen") << "e-mail" << "e mail" << true;
        QTest::addRow("punctuation") << "Hello world" << "hello, world." << true;
        // The transcript has ü as one character, the expected text has U followed by a combining
        // diaeresis. They match only if composition is evened out as well as case.
        QTest::addRow("umlaut composed and decomposed") << QString::fromUtf8("grüsse") << QString::fromUtf8("GRU\u0308SSE") << true;
        QTest::addRow("number words differ") << "two" << "2" << false;
        QTest::addRow("word differs") << "a cat" << "a dog" << false;
        // Two empty texts are equal, yet silence must not count as a correct answer. The next row
        // reaches the same case through "?!", which has no words in it.
        QTest::addRow("both empty") << "" << "" << false;
        QTest::addRow("only punctuation") << "?!" << "" << false;
    }
    void speechMatching()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, expected);
        QFETCH(bool, matches);
        QCOMPARE(Learning::speechMatches(transcript, expected), matches);
    }

    // The first session creates the record and later ones add to it: independent goes 3 + 2 = 5,
    // assisted 1 + 0 = 1, incorrect 0 + 4 = 4, sessions 1 + 1 = 2, while last is replaced.
    void sessionsAccumulatePerUnit()
    {
        QJsonObject profile{{"name", "Mia"}};
        profile = Learning::recordListeningSession(profile, "things-objects", 3, 1, 0, kDay);
        QCOMPARE(profile.value("listening").toObject().value("things-objects").toObject(), listening(1, 3, 1, 0, "2026-03-01"));
        profile = Learning::recordListeningSession(profile, "things-objects", 2, 0, 4, kDay.addDays(1));
        QCOMPARE(profile.value("listening").toObject().value("things-objects").toObject(), listening(2, 5, 1, 4, "2026-03-02"));
        QCOMPARE(profile.value("name").toString(), "Mia");

        profile = Learning::recordSpeakingSession(profile, "greetings-hello", 2, 1, 1, 5, kDay);
        QCOMPARE(profile.value("speaking").toObject().value("greetings-hello").toObject(), speaking(1, 2, 1, 1, 5, "2026-03-01"));
        // What the recording functions write must pass the checks for stored state, even with both
        // sections in one profile.
        QVERIFY(Learning::validListeningState(profile));
        QVERIFY(Learning::validSpeakingState(profile));

        // Stored counters are bounded before the increment.
        const QJsonObject stored{{"sessions", 100000000}, {"independent", -7}, {"assisted", 1.5},
                                 {"incorrect", "2"}, {"last", "2026-01-01"}, {"note", "kept"}};
        // Sessions is already at its cap of 100000000 and stays there. The values -7, 1.5 and "2"
        // are not usable counts and read as 0, so each becomes 1 after adding 1. The unknown key
        // note survives.
        profile.insert("listening", QJsonObject{{"things-objects", stored}});
        profile = Learning::recordListeningSession(profile, "things-objects", 1, 1, 1, kDay);
        QJsonObject expected = listening(100000000, 1, 1, 1, "2026-03-01");
        expected.insert("note", "kept");
        QCOMPARE(profile.value("listening").toObject().value("things-objects").toObject(), expected);
    }

    // The counts are listed as for speaking: matched, unmatched, skipped, attempts. Listening uses
    // the first three as independent, assisted and incorrect.
    void sessionsOutOfRangeChangeNothing_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QDate>("day");
        QTest::addRow("nothing answered") << "things-objects" << QList<int>{0, 0, 0, 0} << kDay;
        // 10 + 2 + 1 gives 13 exercises, which is too many for one session. The 13 attempts cover
        // all of them, so attempts cannot be the reason for the refusal.
        QTest::addRow("thirteen exercises") << "things-objects" << QList<int>{10, 2, 1, 13} << kDay;
        // The sum 3 - 1 + 1 = 3 looks acceptable, so each count has to be checked by itself and
        // not just the total.
        QTest::addRow("negative count") << "things-objects" << QList<int>{3, -1, 1, 4} << kDay;
        QTest::addRow("unknown unit") << "things" << QList<int>{1, 0, 0, 1} << kDay;
        QTest::addRow("unit in other case") << "Things-Objects" << QList<int>{1, 0, 0, 1} << kDay;
        QTest::addRow("invalid day") << "things-objects" << QList<int>{1, 0, 0, 1} << QDate();
    }
    void sessionsOutOfRangeChangeNothing()
    {
        QFETCH(QString, unit);
        QFETCH(QList<int>, counts);
        QFETCH(QDate, day);
        // The profile already holds another unit, so a refusal that dropped or rebuilt the section
        // would be noticed.
        const QJsonObject profile{{"listening", QJsonObject{{"greetings-hello", listening(1, 1, 0, 0, "2026-01-01")}}}};
        QCOMPARE(Learning::recordListeningSession(profile, unit, counts[0], counts[1], counts[2], day), profile);
        QCOMPARE(Learning::recordSpeakingSession(profile, unit, counts[0], counts[1], counts[2], counts[3], day), profile);
    }

    // Matched and unmatched phrases each need at least one attempt: 2 + 1 = 3 phrases cannot come
    // from 2 attempts. The upper limit of 10000 is inclusive.
    void speakingAttemptsMustCoverAcceptedPhrases()
    {
        const QJsonObject profile;
        QCOMPARE(Learning::recordSpeakingSession(profile, "things-objects", 2, 1, 0, 2, kDay), profile);
        QCOMPARE(Learning::recordSpeakingSession(profile, "things-objects", 2, 1, 0, 10001, kDay), profile);
        QVERIFY(Learning::recordSpeakingSession(profile, "things-objects", 2, 1, 0, 10000, kDay).contains("speaking"));
        // Skipped phrases need no attempt, so a session of three skips with 0 attempts is still
        // recorded.
        QVERIFY(Learning::recordSpeakingSession(profile, "things-objects", 0, 0, 3, 0, kDay).contains("speaking"));
    }

    // Each validator looks at its own section only, and an absent section is valid. That is why
    // every row states both results, and a broken listening section leaves the speaking result
    // true.
    void storedStateChecks_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<bool>("listeningValid");
        QTest::addColumn<bool>("speakingValid");
        const QJsonObject record = listening(2, 5, 1, 0, "2026-03-01");
        const auto withListening = [](const QString &key, const QJsonValue &value) {
            return QJsonObject{{"listening", QJsonObject{{key, value}}}};
        };
        // Gives the good record with one key altered, so a refusal can be traced to that key. An
        // undefined value removes the key.
        const auto changed = [&record](const QString &key, const QJsonValue &value) {
            QJsonObject copy = record;
            if (value.isUndefined())
                copy.remove(key);
            else
                copy.insert(key, value);
            return copy;
        };
        QTest::addRow("no sections") << QJsonObject() << true << true;
        QTest::addRow("listening record") << withListening("things-objects", record) << true << true;
        QTest::addRow("counter at cap") << withListening("things-objects", changed("incorrect", 100000000)) << true << true;
        QTest::addRow("online voice") << QJsonObject{{"listeningOnline", true}} << true << true;
        QTest::addRow("online as text") << QJsonObject{{"listeningOnline", "yes"}} << false << true;
        // A null is not the same as an absent key: listeningOnline must be a real boolean if it is
        // there at all.
        QTest::addRow("online null") << QJsonObject{{"listeningOnline", QJsonValue::Null}} << false << true;
        QTest::addRow("listening an array") << QJsonObject{{"listening", QJsonArray()}} << false << true;
        QTest::addRow("unit in other case") << withListening("Things-objects", record) << false << true;
        QTest::addRow("fractional sessions") << withListening("things-objects", changed("sessions", 1.5)) << false << true;
        QTest::addRow("negative sessions") << withListening("things-objects", changed("sessions", -1)) << false << true;
        QTest::addRow("counter over cap") << withListening("things-objects", changed("sessions", 100000001)) << false << true;
        QTest::addRow("counter as text") << withListening("things-objects", changed("assisted", "1")) << false << true;
        QTest::addRow("missing last") << withListening("things-objects", changed("last", QJsonValue::Undefined)) << false << true;
        // The text has the right shape and 2024 is a leap year, but February 30 is no day, so
        // checking the format alone is not enough.
        QTest::addRow("day that does not exist") << withListening("things-objects", changed("last", "2024-02-30")) << false << true;
        QTest::addRow("record not an object") << withListening("things-objects", 1) << false << true;
        // Stored state is judged more loosely than a new session: 1 attempt for 3 + 2 phrases
        // would be refused by recordSpeakingSession but is accepted here.
        QJsonObject attemptsBelow{{"speaking", QJsonObject{{"things-objects", speaking(1, 3, 2, 0, 1, "2026-03-01")}}}};
        QTest::addRow("few attempts stored") << attemptsBelow << true << true;
        // A listening record under "speaking" lacks matched, unmatched, skipped and attempts, so
        // it fails although its values are all in range.
        QJsonObject noAttempts{{"speaking", QJsonObject{{"things-objects", listening(1, 1, 1, 1, "2026-03-01")}}}};
        QTest::addRow("speaking without its counters") << noAttempts << true << false;
    }
    void storedStateChecks()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(bool, listeningValid);
        QFETCH(bool, speakingValid);
        QCOMPARE(Learning::validListeningState(profile), listeningValid);
        QCOMPARE(Learning::validSpeakingState(profile), speakingValid);
    }
};

// Runs without an application object. The moc include below is needed because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestListeningSpeaking)
#include "tst_listeningspeaking.moc"
