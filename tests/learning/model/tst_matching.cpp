/*
 * Checks the pair matching game together with the functions around it that choose pairs, record
 * results, read time stamps and validate stored records. A game is driven as a player would drive
 * it: start() lays out a plan of rounds, select() taps cards in the left or right column until the
 * round is complete, and advance() moves on until the final round. The tests read the game's
 * public fields as well as state(), the JSON picture of the game. Outside the game,
 * matchingSelection() decides which pairs are worth playing, and recordRecognition() turns the
 * mistakes of a round into counters that validMatchingState() must accept. Time is passed in as a
 * fixed value, so expected stamps never depend on the clock.
 */
#include "learning/model/matching.h"

#include "learning/model/lenientjson.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

using Learning::MatchingGame;

namespace {

QJsonObject pair(const QString &id, const QString &source, const QString &target)
{
    return {{"id", id}, {"source", source}, {"target", target}};
}

// n pairs with ids "0".."n-1" and distinct texts.
QJsonArray pairs(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(pair(QString::number(i), QStringLiteral("word %1").arg(i), QStringLiteral("Wort %1").arg(i)));
    return list;
}

// Reduces a list to its ids in order, so that plans and selections can be compared without their
// texts.
QStringList ids(const QJsonArray &list)
{
    QStringList result;
    for (const QJsonValue &value : list)
        result.append(value.toObject().value("id").toString());
    return result;
}

// Given in UTC, so a stamp made from it reads exactly "2026-03-01T08:30:00.000Z".
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);

// Clean counts rounds without a mistake, mistakes is the running total, and lastMistakes belongs
// to the latest round only.
QJsonObject recognition(int attempts, int clean, int mistakes, int lastMistakes, const QString &last)
{
    return {{"attempts", attempts}, {"clean", clean}, {"mistakes", mistakes}, {"lastMistakes", lastMistakes}, {"last", last}};
}

// Matches every pair of the current round without a mistake.
void solveRound(MatchingGame &game)
{
    // The loop runs over a copy of the order, so it stays valid whatever select() does to the
    // game's own list. A failed QVERIFY leaves only this helper, and the calling test goes on.
    for (const QString &id : QStringList(game.leftOrder)) {
        QVERIFY(game.select(false, id));
        QVERIFY(game.select(true, id));
    }
}

} // namespace

class TestMatching : public QObject {
    Q_OBJECT
private slots:
    // A round has four pairs, or all of them if there are fewer. There are at least five rounds,
    // and more when five cannot hold every pair: 21 pairs need 21 / 4 rounded up, which is 6
    // rounds.
    void roundsGrowWithThePairCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("perRound");
        QTest::addRow("2 pairs") << 2 << 5 << 2;
        QTest::addRow("3 pairs") << 3 << 5 << 3;
        QTest::addRow("20 pairs") << 20 << 5 << 4;
        QTest::addRow("21 pairs") << 21 << 6 << 4;
        QTest::addRow("28 pairs") << 28 << 7 << 4;
        QTest::addRow("40 pairs") << 40 << 10 << 4;
    }
    void roundsGrowWithThePairCount()
    {
        QFETCH(int, count);
        QFETCH(int, rounds);
        QFETCH(int, perRound);
        const QJsonArray input = pairs(count);
        MatchingGame game;
        QVERIFY(game.start(input, false));
        QCOMPARE(game.pairsPerRound, perRound);
        // The plan is one flat list with the rounds laid end to end, so round r, counted from 0,
        // starts at r * perRound.
        QCOMPARE(game.plan.size(), rounds * perRound);
        QCOMPARE(game.state().value("rounds").toInt(), rounds);
        QCOMPARE(game.state().value("uniquePairs").toInt(), count);

        // Round one is the pairs as given; later rounds prefer the least played.
        const QStringList planned = ids(game.plan);
        QCOMPARE(planned.mid(0, perRound), ids(input).mid(0, perRound));
        QHash<QString, int> uses;
        for (int r = 0; r < rounds; ++r) {
            const QStringList round = planned.mid(r * perRound, perRound);
            // A set drops duplicates, so a smaller size would mean that a pair appears twice in
            // one round.
            QCOMPARE(QSet<QString>(round.begin(), round.end()).size(), perRound);
            for (const QString &id : round)
                ++uses[id];
            const auto [low, high] = std::minmax_element(uses.cbegin(), uses.cend());
            // Pairs not yet played are missing from the hash, so the lowest count says nothing
            // until all have been seen. From then on, no pair may be ahead of another by more than
            // one play.
            if (uses.size() == count)
                QVERIFY(*high - *low <= 1);
        }
        // Ten rounds of four give exactly 40 places, so reaching all 40 pairs means that each is
        // played once.
        if (count == 40)
            QCOMPARE(uses.size(), 40);
    }

    // Two pairs have only two possible orders, which makes the rule strict: the right column must
    // be the left one swapped, and the left column must flip from round to round.
    void columnsNeverRepeatAnOrder()
    {
        // Many runs give an order left to chance the opportunity to fail, and run % 2 covers both
        // directions of play.
        for (int run = 0; run < 50; ++run) {
            MatchingGame game;
            QVERIFY(game.start(pairs(2), run % 2));
            QStringList previous;
            // The first comparison is with an empty list and always passes. The loop ends when
            // advance() returns false, which leaves roundNumber at 5 instead of moving past the
            // end.
            do {
                QCOMPARE(game.leftOrder.size(), 2);
                QCOMPARE(game.rightOrder, QStringList({game.leftOrder.at(1), game.leftOrder.at(0)}));
                QVERIFY(game.leftOrder != previous);
                previous = game.leftOrder;
                solveRound(game);
            } while (game.advance());
            QCOMPARE(game.roundNumber, 5);
            QVERIFY(game.finalRound());
        }
        MatchingGame game;
        QVERIFY(game.start(pairs(4), false));
        for (int round = 0; round < 5; ++round) {
            // Sorting both columns shows that they hold the same ids. The unsorted comparison
            // below then makes sure that the pairs do not all sit directly opposite each other.
            QStringList sorted = game.rightOrder;
            sorted.sort();
            QStringList left = game.leftOrder;
            left.sort();
            QCOMPARE(sorted, left);
            QVERIFY(game.rightOrder != game.leftOrder);
            solveRound(game);
            game.advance();
        }
    }

    // In most rows one bad entry is added to three good pairs, so that entry alone must make
    // start() refuse the whole list. Bad pairs are not silently skipped.
    void startRefusesPairsItCannotPlay_data()
    {
        QTest::addColumn<QJsonArray>("input");
        const QString long161(161, 'a');
        QJsonArray one = pairs(1);
        QJsonArray tooMany = pairs(41);
        QJsonArray duplicateId = pairs(3);
        // The ids of pairs(3) are "0" to "2", so "1" is taken, while both texts are new.
        duplicateId.append(pair("1", "other", "anders"));
        QJsonArray foldedSource = pairs(3);
        // Folding ignores case and punctuation, so "Word 1." equals the existing "word 1" and the
        // two cards could not be told apart.
        foldedSource.append(pair("x", "Word 1.", "neu"));
        QJsonArray emptyTarget = pairs(3);
        // The target is not empty as written, but nothing is left of it after folding.
        emptyTarget.append(pair("x", "new", " ?! "));
        QJsonArray longSource = pairs(3);
        longSource.append(pair("x", long161, "neu"));
        // One character above the 300 that a course target may have, so the limit is raised by
        // coursePrompt but not lifted.
        QJsonObject courseTarget = pair("x", "new", QString(301, 'b'));
        courseTarget.insert("coursePrompt", true);
        QJsonArray longCourseTarget = pairs(3);
        longCourseTarget.append(courseTarget);
        QJsonArray notObject = pairs(3);
        notObject.append(7);
        QTest::addRow("one pair") << one;
        QTest::addRow("41 pairs") << tooMany;
        QTest::addRow("duplicate id") << duplicateId;
        QTest::addRow("source equal after folding") << foldedSource;
        QTest::addRow("target empty after folding") << emptyTarget;
        QTest::addRow("source of 161") << longSource;
        QTest::addRow("course target of 301") << longCourseTarget;
        QTest::addRow("not an object") << notObject;
    }
    // A refused start must leave a running game untouched. The first game is reversed and has a
    // card selected, so a partial reset would show in its state.
    void startRefusesPairsItCannotPlay()
    {
        QFETCH(QJsonArray, input);
        MatchingGame game;
        QVERIFY(game.start(pairs(3), true));
        game.select(false, game.leftOrder.at(0));
        const QJsonObject before = game.state();
        QVERIFY(!game.start(input, false));
        QCOMPARE(game.state(), before);
        // The plan is compared by itself: five rounds of three pairs make 15 entries.
        QCOMPARE(game.plan.size(), 15);
    }

    // With coursePrompt set, 500 characters of source and 300 of target are just accepted, and 501
    // of source are not. Without the flag, a source of 161 is already too long.
    void coursePromptsRaiseTheTextLimits()
    {
        QJsonObject longPrompt = pair("x", QString(500, 'a'), QString(300, 'b'));
        longPrompt.insert("coursePrompt", true);
        QJsonArray input = pairs(3);
        input.append(longPrompt);
        MatchingGame game;
        QVERIFY(game.start(input, false));
        longPrompt.insert("source", QString(501, 'a'));
        // The long pair was added after three others, so it sits at index 3.
        input.replace(3, longPrompt);
        QVERIFY(!game.start(input, false));
    }

    // The pair with recent mistakes comes first, then those that are due, then the one last seen
    // in January, and the one not due until tomorrow comes last.
    void selectionOrdersByDueMissesAndAge()
    {
        QJsonObject later = pair("later", "later", "später");
        later.insert("strength", 2);
        later.insert("due", "2026-03-02T00:00:00Z");
        QJsonObject dueNow = pair("due", "due", "fällig");
        dueNow.insert("strength", 2);
        dueNow.insert("due", "2026-03-01T08:30:00Z"); // not strictly after now
        QJsonObject missed = pair("missed", "missed", "verfehlt");
        missed.insert("recognition", recognition(3, 1, 4, 2, "2026-02-28T10:00:00.000Z"));
        QJsonObject old = pair("old", "old", "alt");
        old.insert("recognition", recognition(3, 3, 0, 0, "2026-01-01T10:00:00.000Z"));
        QJsonObject unreadableDue = pair("unreadable", "unreadable", "unlesbar");
        unreadableDue.insert("strength", 5);
        // A due text that cannot be read must not hide the pair: it is treated as due and ranks
        // ahead of "later".
        unreadableDue.insert("due", "soon");
        // "OLD." folds to the same source as "old", so only one of them may stay. Otherwise
        // start() would refuse the selection.
        QJsonObject duplicate = pair("dup", "OLD.", "anders");
        duplicate.insert("recognition", recognition(1, 1, 0, 0, "2026-02-01T10:00:00.000Z"));
        // The input order differs from the expected one, and the bare number at the end must be
        // skipped without spoiling the rest.
        const QJsonArray input{later, dueNow, old, duplicate, missed, unreadableDue, QJsonValue(3)};
        const QJsonArray selected = Learning::matchingSelection(input, kNow);
        QCOMPARE(ids(selected), QStringList({"missed", "due", "unreadable", "old", "later"}));
        // The chosen objects are returned whole, with their recognition record, and not cut down
        // to the texts.
        QCOMPARE(selected.at(0).toObject(), missed);

        // Pairs with nothing to rank them keep their input order, and the list is cut at 40, the
        // largest count that start() is shown to accept.
        QJsonArray many = pairs(45);
        QCOMPARE(ids(Learning::matchingSelection(many, kNow)), ids(pairs(40)));
    }

    // The first argument of select() is the column, false for left and true for right. Its result
    // tells whether the tap was accepted.
    void tappingChoosesMatchesAndCountsMistakes()
    {
        MatchingGame game;
        QVERIFY(game.start(pairs(4), false));
        const QString a = game.leftOrder.at(0), b = game.leftOrder.at(1);
        QVERIFY(!game.select(false, "unknown"));
        QVERIFY(game.select(false, a));
        // A second tap on the same card is accepted too and takes the choice back.
        QVERIFY(game.select(false, a));
        QVERIFY(game.selectedLeft.isEmpty());

        QVERIFY(game.select(false, a));
        // A wrong match counts against both pairs involved, the one tapped on the left and the one
        // tapped on the right.
        QVERIFY(game.select(true, b));
        QCOMPARE(game.feedbackCode, "wrong");
        QCOMPARE(game.roundMistakes.value(a), 1);
        QCOMPARE(game.roundMistakes.value(b), 1);
        const QJsonArray cards = game.state().value("cards").toArray();
        QCOMPARE(cards.size(), 8);
        int missedCards = 0;
        // Two pairs have a mistake and so four cards belong to them, but only two of the eight
        // cards may be marked as missed.
        for (const QJsonValue &card : cards)
            missedCards += card.toObject().value("missed").toBool();
        QCOMPARE(missedCards, 2);

        // After a verdict the next tap starts a fresh choice.
        QVERIFY(game.select(true, a));
        QCOMPARE(game.selectedLeft, QString());
        QCOMPARE(game.selectedRight, a);
        QCOMPARE(game.feedbackCode, QString());
        // The right card was chosen first this time, so a match must work from either column.
        QVERIFY(game.select(false, a));
        QCOMPARE(game.feedbackCode, "match");
        // Pair a is matched now but had a mistake earlier in the round, so it does not count as
        // clean.
        QCOMPARE(game.cleanCount, 0);
        // A matched card takes no more taps. With three pairs still open there are also no results
        // yet, and advance() refuses to move on.
        QVERIFY(!game.select(false, a));
        QCOMPARE(game.roundResults(), QJsonArray());
        QVERIFY(!game.advance());

        for (const QString &id : QStringList(game.leftOrder)) {
            if (id == a)
                continue;
            game.select(false, id);
            game.select(true, id);
        }
        QVERIFY(game.roundComplete());
        QCOMPARE(game.cleanCount, 2); // b was part of the wrong pair
        QVERIFY(!game.select(false, a));
        // Results cover every pair of the round, including those with 0 mistakes, so clean rounds
        // can be recorded as well.
        const QJsonArray results = game.roundResults();
        QCOMPARE(results.size(), 4);
        for (const QJsonValue &value : results) {
            const QJsonObject result = value.toObject();
            const bool missedOne = result.value("id") == a || result.value("id") == b;
            QCOMPARE(result.value("mistakes").toInt(), missedOne ? 1 : 0);
        }
        QCOMPARE(game.state().value("matched").toInt(), 4);
        QVERIFY(game.advance());
        QCOMPARE(game.roundNumber, 2);
        // The number of matched pairs runs through the whole game and stays at 4 in the new round,
        // while the mistakes start again from nothing.
        QCOMPARE(game.state().value("matched").toInt(), 4);
        QVERIFY(game.roundMistakes.isEmpty());
    }

    void cardsShowTheChosenSides()
    {
        const QJsonArray input{pair("a", "dog", "der Hund"), pair("b", "cat", "die Katze")};
        for (const bool reverse : {false, true}) {
            MatchingGame game;
            QVERIFY(game.start(input, reverse));
            const QJsonObject state = game.state();
            // The key counts here and for each card fix the shape of the state, so adding or
            // removing a key means changing this test too.
            QCOMPARE(state.keys().size(), 11);
            QCOMPARE(state.value("reverse").toBool(), reverse);
            for (const QJsonValue &value : state.value("cards").toArray()) {
                const QJsonObject card = value.toObject();
                QCOMPARE(card.keys().size(), 6);
                // Side 0 shows the source unless the game is reversed. With reverse set, side 0
                // gives true != true, which is false, so the left card must show the target.
                const bool source = (card.value("side").toInt() == 0) != reverse;
                const bool dog = card.value("id") == "a";
                QCOMPARE(card.value("text").toString(),
                         dog ? (source ? "dog" : "der Hund") : (source ? "cat" : "die Katze"));
            }
        }
        // A game that was never started must still give a readable state, with no rounds and no
        // cards.
        QCOMPARE(MatchingGame().state().value("rounds").toInt(), 0);
        QVERIFY(MatchingGame().state().value("cards").toArray().isEmpty());
    }

    void recognitionRecordsCountRounds_data()
    {
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<int>("mistakes");
        QTest::addColumn<QJsonObject>("after");
        const QString last = "2026-03-01T08:30:00.000Z";
        QTest::addRow("first clean round") << QJsonObject() << 0 << recognition(1, 1, 0, 0, last);
        // Attempts go from 2 to 3 and mistakes from 0 to 3, but clean stays at 2 because the round
        // was not free of mistakes. The old last value "x" is overwritten without having to be a
        // valid stamp.
        QTest::addRow("round with mistakes") << recognition(2, 2, 0, 0, "x") << 3 << recognition(3, 2, 3, 3, last);
        // Counters stop at 100000 instead of growing further, while lastMistakes is replaced and
        // not added up, so 1 becomes 5.
        QTest::addRow("saturated") << recognition(100000, 100000, 100000, 1, "x") << 5
                                   << recognition(100000, 100000, 100000, 5, last);
        // A counter of 2.7 reads as 0 and is not rounded down to 2, so the total after a clean
        // round is 0.
        QJsonObject odd{{"attempts", -4}, {"clean", "many"}, {"mistakes", 2.7}, {"note", "kept"}};
        QJsonObject oddAfter = recognition(1, 1, 0, 0, last);
        oddAfter.insert("note", "kept");
        QTest::addRow("bad counters read 0, other keys kept") << odd << 0 << oddAfter;
        // Mistake counts outside 0 to 100000 are refused, and the record comes back unchanged
        // without even a new attempt.
        QTest::addRow("negative mistakes") << recognition(1, 1, 0, 0, "x") << -1 << recognition(1, 1, 0, 0, "x");
        QTest::addRow("too many mistakes") << recognition(1, 1, 0, 0, "x") << 100001 << recognition(1, 1, 0, 0, "x");
    }
    void recognitionRecordsCountRounds()
    {
        QFETCH(QJsonObject, before);
        QFETCH(int, mistakes);
        QFETCH(QJsonObject, after);
        // The same moment is given as 09:30 in a zone one hour ahead. The expected stamp still
        // says 08:30 with a Z, so the time has to be converted to UTC before it is written.
        const QDateTime local = kNow.toTimeZone(QTimeZone(3600));
        QCOMPARE(Learning::recordRecognition(before, mistakes, local), after);
        // Zero mistakes would be fine, so the invalid time alone must leave the record as it was.
        QCOMPARE(Learning::recordRecognition(before, 0, QDateTime()), before);
    }

    // readDateTime() must agree with Qt's own ISO parser on good stamps as well as on near misses:
    // days that do not exist, hour 24, second 60, lower case letters, offsets, short fractions and
    // a digit that is not ASCII. The last text has the same 20 characters as a stamp without
    // milliseconds, so length alone proves nothing.
    void stampsReadAsTheGeneralParserReadsThem()
    {
        const QStringList stamps{"2026-03-01T08:30:00.000Z", "2024-02-29T23:59:59.999Z", "2026-03-01T08:30:00Z",
                                 "2024-02-30T08:30:00Z", "2023-02-29T08:30:00.000Z", "0000-01-01T00:00:00Z",
                                 "2026-01-01T24:00:00Z", "2026-01-01T08:00:60Z", "2026-13-01T08:00:00Z",
                                 "2026-01-01t08:00:00z", "2026-01-01T08:00:00+01:00", "2026-01-01T08:00:00.5Z",
                                 "2026-01-01", "2026-01-01T08:00Z", "+026-01-01T08:00:00Z", "2026-01-01T08:00:00.00Z",
                                 QString::fromUtf8("\u0662026-01-01T08:00:00Z"), "", "garbage that is 20ch"};
        for (const QString &stamp : stamps) {
            const QDateTime general = QDateTime::fromString(stamp, Qt::ISODateWithMs);
            const QDateTime read = Learning::readDateTime(stamp);
            // Comparing two date-times with == looks at the moment and not at how it is expressed,
            // so validity and time spec are compared separately.
            QVERIFY2(read == general && read.isValid() == general.isValid() && read.timeSpec() == general.timeSpec(),
                     qPrintable(stamp));
        }
    }

    void matchingStateChecks_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<bool>("valid");
        const QJsonObject good = recognition(3, 2, 1, 0, "2026-03-01T08:30:00.000Z");
        // The first word has no recognition record, which is allowed. The value under test sits in
        // the second word, so the check must not stop after the first.
        const auto withWord = [](const QJsonValue &value) {
            return QJsonObject{{"words", QJsonArray{QJsonObject{{"id", "w"}}, QJsonObject{{"id", "v"}, {"recognition", value}}}}};
        };
        const auto withCourse = [](const QJsonValue &value) {
            return QJsonObject{{"course", QJsonObject{{"recognition", value}}}};
        };
        const auto unit = [](const QString &index, const QJsonValue &record) {
            return QJsonObject{{"things-objects", QJsonObject{{index, record}}}};
        };
        // Four clean rounds out of three attempts are impossible, although each number is within
        // its range by itself.
        QJsonObject tooClean = good;
        tooClean.insert("clean", 4);
        QJsonObject fraction = good;
        fraction.insert("mistakes", 1.5);
        QJsonObject badLast = good;
        badLast.insert("last", "yesterday");
        QJsonObject missing = good;
        missing.remove("lastMistakes");
        QJsonObject extra = good;
        extra.insert("anything", QJsonArray());
        QTest::addRow("no sections") << QJsonObject() << true;
        QTest::addRow("word record") << withWord(good) << true;
        QTest::addRow("word record with own keys") << withWord(extra) << true;
        QTest::addRow("clean above attempts") << withWord(tooClean) << false;
        QTest::addRow("fractional counter") << withWord(fraction) << false;
        QTest::addRow("last not a date-time") << withWord(badLast) << false;
        QTest::addRow("missing counter") << withWord(missing) << false;
        QTest::addRow("counter above cap") << withWord(recognition(100001, 0, 0, 0, "2026-03-01T08:30:00Z")) << false;
        QTest::addRow("word record not an object") << withWord(QJsonValue(5)) << false;
        QTest::addRow("course unit index") << withCourse(unit("5", good)) << true;
        // Index 7 is accepted even though the row names only 6 samples, so the limit is a fixed
        // one. Index 8 in the next row is the first one refused.
        QTest::addRow("course index 7 of 6 samples") << withCourse(unit("7", good)) << true;
        QTest::addRow("course index 8") << withCourse(unit("8", good)) << false;
        // Only the plain decimal form is an index. "05" and "+5" could both be read as 5, which
        // would let one sample have several keys.
        QTest::addRow("course index leading zero") << withCourse(unit("05", good)) << false;
        QTest::addRow("course index sign") << withCourse(unit("+5", good)) << false;
        QTest::addRow("course index negative") << withCourse(unit("-1", good)) << false;
        QTest::addRow("course bad record") << withCourse(unit("1", tooClean)) << false;
        // The unit holds no records, so its unknown name, which differs from the good one only in
        // case, must be the reason for the refusal.
        QTest::addRow("course unknown unit") << withCourse(QJsonObject{{"Things-objects", QJsonObject()}}) << false;
        QTest::addRow("course unit not an object") << withCourse(QJsonObject{{"things-objects", 3}}) << false;
        QTest::addRow("course section an array") << withCourse(QJsonArray()) << false;
        // The keys run from "0" to "8" and each record is good by itself, so the refusal has to
        // come from the keys.
        QJsonObject nine;
        for (int i = 0; i < 9; ++i)
            nine.insert(QString::number(i), good);
        QTest::addRow("course unit with 9 indices") << withCourse(QJsonObject{{"things-objects", nine}}) << false;
    }
    void matchingStateChecks()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(bool, valid);
        QCOMPARE(Learning::validMatchingState(profile), valid);
    }
};

// Each test builds its own games and profiles, so none depends on what an earlier one left behind.
QTEST_APPLESS_MAIN(TestMatching)
#include "tst_matching.moc"
