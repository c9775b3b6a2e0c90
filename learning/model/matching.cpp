/*
 * Picks word pairs for a matching game, runs the game and keeps the record of how well each pair
 * is recognised. Pairs are ranked and filtered first; a game then lays out its whole plan of
 * rounds at the start and deals one slice of it at a time. Choices change only the current round,
 * whose results can be read once every pair is matched and must be taken before advancing, because
 * dealing the next round clears them. The same filter serves the selection and the start of a
 * game, so a selection of two or more pairs is accepted unchanged. The validators check stored
 * records against the limits used when writing them.
 */
#include "learning/model/matching.h"

#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"

#include <QRandomGenerator64>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Learning {

namespace {

// The selection stops at this many pairs, and a game refuses more.
constexpr int kMaxPairs = 40;
// Counters stop here instead of growing further; the validators accept the cap itself.
constexpr int kRecognitionCap = 100000;

// Each position swaps with a random one from itself to the end, so every order can come up. With
// four items and i = 1, bounded(3) gives 0 to 2 and j is 1 to 3. The last item has no partner
// left, and an empty list skips the loop.
template <typename List>
void shuffle(List &list)
{
    auto *random = QRandomGenerator64::global();
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        const qsizetype j = i + qsizetype(random->bounded(quint64(list.size() - i)));
        if (j != i)
            list.swapItemsAt(i, j);
    }
}

// Used to break a repeated order: the ids of a round are distinct, so with two or more of them the
// result differs from the input.
template <typename List>
void rotateLeft(List &list)
{
    if (list.size() > 1)
        list.append(list.takeFirst());
}

// The pairs of `sorted` that can be played, in order: no empty, over-long or
// repeated id or side.
QJsonArray acceptedPairs(const QList<QJsonObject> &sorted)
{
    QJsonArray result;
    QSet<QString> ids, sources, targets;
    for (const QJsonObject &pair : sorted) {
        const QString id = readString(pair, QStringLiteral("id"));
        const QString source = readString(pair, QStringLiteral("source"));
        const QString target = readString(pair, QStringLiteral("target"));
        const QString normalSource = normalizeAnswer(source);
        const QString normalTarget = normalizeAnswer(target);
        if (id.isEmpty() || normalSource.isEmpty() || normalTarget.isEmpty())
            continue;
        // Sides are compared in normalized form, since two cards with the same text would leave
        // the learner unable to tell which pair is meant.
        if (ids.contains(id) || sources.contains(normalSource) || targets.contains(normalTarget))
            continue;
        const bool course = readBool(pair, QStringLiteral("coursePrompt"));
        // Course prompts may be longer than ordinary words; a side exactly at its limit still
        // passes.
        if (source.size() > (course ? 500 : 160) || target.size() > (course ? 300 : 160))
            continue;
        // Ids and sides are reserved only after all checks, so an over-long pair does not block a
        // later usable one that shares its id or a side.
        ids.insert(id);
        sources.insert(normalSource);
        targets.insert(normalTarget);
        result.append(pair);
        if (result.size() == kMaxPairs)
            break;
    }
    return result;
}

QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> list;
    list.reserve(array.size());
    // A value that is no object becomes an empty object, so the list keeps the array's length.
    for (const QJsonValue &value : array)
        list.append(value.toObject());
    return list;
}

bool recognitionCounter(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Whole numbers only: 3.0 passes, 2.5 does not.
    return number >= 0 && number <= kRecognitionCap && std::trunc(number) == number;
}

bool validCourseRecognition(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject units = value.toObject();
    if (units.size() > curriculum().value(QStringLiteral("units")).toArray().size())
        return false;
    for (auto unit = units.begin(); unit != units.end(); ++unit) {
        const QJsonObject course = courseUnit(unit.key());
        if (course.isEmpty() || !unit.value().isObject())
            return false;
        const QJsonObject records = unit.value().toObject();
        // A unit with 5 samples accepts the indexes 0 to 7, one with 12 samples 0 to 11.
        const int bound = std::max<int>(8, course.value(QStringLiteral("samples")).toArray().size());
        if (records.size() > bound)
            return false;
        for (auto record = records.begin(); record != records.end(); ++record) {
            bool ok = false;
            const int index = record.key().toInt(&ok);
            // Writing the number back must give the same key, which rejects "07" and keeps one
            // index from appearing under two keys.
            if (!ok || QString::number(index) != record.key() || index < 0 || index >= bound)
                return false;
            if (!validRecognition(record.value()))
                return false;
        }
    }
    return true;
}

} // namespace

QJsonArray matchingSelection(const QJsonArray &words, const QDateTime &now)
{
    QList<QJsonObject> pairs = objects(words);
    // Strength 0 marks a new pair, which is never held back. A missing or unreadable due date
    // counts as due.
    const auto notYetDue = [&now](const QJsonObject &pair) {
        if (readInteger(pair, QStringLiteral("strength"), 0, -kCounterCap, kCounterCap) == 0)
            return false;
        const QDateTime due = readDateTime(pair.value(QStringLiteral("due")).toString());
        return due.isValid() && now.isValid() && due > now;
    };
    const auto missed = [](const QJsonObject &pair) {
        return readInteger(readObject(pair, QStringLiteral("recognition")), QStringLiteral("lastMistakes"), 0, 0, kCounterCap) > 0;
    };
    // Compared as text: recordRecognition writes UTC in one fixed format, so text order is time
    // order and an empty value comes first.
    const auto last = [](const QJsonObject &pair) {
        return readString(readObject(pair, QStringLiteral("recognition")), QStringLiteral("last"));
    };
    // False sorts before true, so due pairs precede later ones; within each group recently missed
    // pairs come first, then those practised longest ago.
    struct Key {
        bool later;
        bool clean;
        QString last;
        bool operator<(const Key &other) const
        {
            return std::tie(later, clean, last) < std::tie(other.later, other.clean, other.last);
        }
    };
    // Keys are built once per pair, because each one reads several JSON fields and may parse a
    // date, too much to repeat in every comparison.
    QList<std::pair<Key, QJsonObject>> keyed;
    keyed.reserve(pairs.size());
    for (const QJsonObject &pair : pairs)
        keyed.append({Key{notYetDue(pair), !missed(pair), last(pair)}, pair});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        pairs[i] = keyed.at(i).second;
    // Filtering follows sorting, so the best-ranked of several duplicates survives and the limit
    // cuts off the lowest-ranked pairs.
    return acceptedPairs(pairs);
}

QJsonObject recordRecognition(QJsonObject record, int mistakes, const QDateTime &now)
{
    if (mistakes < 0 || mistakes > kRecognitionCap || !now.isValid())
        return record;
    const auto counter = [&record](const QString &key) {
        return readInteger(record, key, 0, 0, kRecognitionCap);
    };
    const qint64 attempts = counter(QStringLiteral("attempts"));
    const qint64 clean = counter(QStringLiteral("clean"));
    const qint64 total = counter(QStringLiteral("mistakes"));
    // Capped before adding: 100000 becomes 99999 + 1 and stays at the cap. A clean round raises
    // both counters, so clean never overtakes attempts, which validRecognition requires.
    record.insert(QStringLiteral("attempts"), std::min<qint64>(attempts, kRecognitionCap - 1) + 1);
    record.insert(QStringLiteral("clean"), std::min<qint64>(mistakes == 0 ? clean + 1 : clean, kRecognitionCap));
    record.insert(QStringLiteral("mistakes"), std::min<qint64>(total + mistakes, kRecognitionCap));
    record.insert(QStringLiteral("lastMistakes"), mistakes);
    record.insert(QStringLiteral("last"), now.toUTC().toString(Qt::ISODateWithMs));
    return record;
}

bool validRecognition(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    // Latin-1 keys and one look-up per key: a full store holds thousands of these.
    const QJsonObject record = value.toObject();
    const QJsonValue attempts = record.value(QLatin1String("attempts"));
    const QJsonValue clean = record.value(QLatin1String("clean"));
    if (!recognitionCounter(attempts) || !recognitionCounter(clean) || clean.toDouble() > attempts.toDouble())
        return false;
    if (!recognitionCounter(record.value(QLatin1String("mistakes")))
        || !recognitionCounter(record.value(QLatin1String("lastMistakes"))))
        return false;
    const QJsonValue last = record.value(QLatin1String("last"));
    return last.isString() && readDateTime(last.toString()).isValid();
}

bool validMatchingState(const QJsonObject &profile)
{
    for (const QJsonValue &word : profile.value(QLatin1String("words")).toArray()) {
        const QJsonObject record = word.toObject();
        const auto recognition = record.constFind(QLatin1String("recognition"));
        // A word without a record is valid; one that has a record must have a complete one.
        if (recognition != record.constEnd() && !validRecognition(recognition.value()))
            return false;
    }
    const QJsonObject course = profile.value(QLatin1String("course")).toObject();
    const auto recognition = course.constFind(QLatin1String("recognition"));
    return recognition == course.constEnd() || validCourseRecognition(recognition.value());
}

// All checks come before the reset, so a refused start leaves a running game as it was.
bool MatchingGame::start(const QJsonArray &pairs, bool reverse)
{
    const int n = int(pairs.size());
    if (n < 2 || n > kMaxPairs)
        return false;
    // Whether every pair is kept does not depend on the order, so no clock is needed.
    if (acceptedPairs(objects(pairs)).size() != n)
        return false;

    *this = MatchingGame();
    reversed = reverse;
    pairsPerRound = std::min(n, 4);
    pairCount = n;
    // Rounds of four, rounded up, but at least five: 3 pairs give five rounds of three, 21 pairs
    // give six rounds of four.
    const int rounds = std::max(5, (n + 3) / 4);

    QList<QJsonObject> working = objects(pairs);
    QHash<QString, int> uses;
    const auto used = [&uses](const QJsonObject &pair) { return uses.value(pair.value(QStringLiteral("id")).toString()); };
    for (int round = 1; round <= rounds; ++round) {
        // The first round keeps the given order, so the pairs the selection ranked best open the
        // game.
        if (round >= 2)
            shuffle(working);
        // The least used pairs move to the front, and the stable sort keeps the shuffled order
        // among equals. With 5 pairs, round two surely takes the one left out of round one, plus
        // three random others.
        std::stable_sort(working.begin(), working.end(), [&used](const QJsonObject &a, const QJsonObject &b) { return used(a) < used(b); });
        for (int i = 0; i < pairsPerRound; ++i) {
            plan.append(working.at(i));
            ++uses[working.at(i).value(QStringLiteral("id")).toString()];
        }
    }
    prepare();
    return true;
}

void MatchingGame::prepare()
{
    // Kept before clearing, because with few pairs the next round may hold the same ids and should
    // not show them in the same order.
    const QStringList previous = leftOrder;
    leftOrder.clear();
    rightOrder.clear();
    matchedIds.clear();
    roundMistakes.clear();
    selectedLeft.clear();
    selectedRight.clear();
    feedbackCode.clear();
    ++roundNumber;
    for (int i = roundStart; i < roundStart + pairsPerRound && i < plan.size(); ++i)
        leftOrder.append(plan.at(i).toObject().value(QStringLiteral("id")).toString());
    shuffle(leftOrder);
    if (leftOrder == previous)
        rotateLeft(leftOrder);
    rightOrder = leftOrder;
    shuffle(rightOrder);
    // The columns must not be dealt in the same order, or every match would lie straight across.
    // Single rows may still line up.
    if (rightOrder == leftOrder)
        rotateLeft(rightOrder);
}

bool MatchingGame::select(bool right, const QString &id)
{
    if (roundComplete() || !leftOrder.contains(id) || matchedIds.contains(id))
        return false;
    // The last choice and its verdict stay visible until the next one, which then starts a fresh
    // pair.
    if (!feedbackCode.isEmpty()) {
        selectedLeft.clear();
        selectedRight.clear();
        feedbackCode.clear();
    }
    QString &side = right ? selectedRight : selectedLeft;
    // Choosing the selected card again takes the choice back.
    if (side == id)
        side.clear();
    else
        side = id;
    if (selectedLeft.isEmpty() || selectedRight.isEmpty())
        return true;
    if (selectedLeft == selectedRight) {
        matchedIds.insert(id);
        // Clean means no mistake with this pair in this round; a pair that returns in a later
        // round can count again.
        if (roundMistakes.value(id) == 0)
            ++cleanCount;
        feedbackCode = QStringLiteral("match");
    } else {
        // A wrong choice counts against both pairs involved, so neither can be clean this round.
        for (const QString &missed : {selectedLeft, selectedRight})
            roundMistakes[missed] = std::min(roundMistakes.value(missed) + 1, kRecognitionCap);
        feedbackCode = QStringLiteral("wrong");
    }
    return true;
}

bool MatchingGame::roundComplete() const
{
    // Without the first test a game not yet started would count as complete, with 0 of 0 matched.
    return !leftOrder.isEmpty() && matchedIds.size() == leftOrder.size();
}

bool MatchingGame::finalRound() const
{
    return roundComplete() && roundStart + leftOrder.size() >= plan.size();
}

bool MatchingGame::advance()
{
    if (!roundComplete() || finalRound())
        return false;
    // Must move before prepare, which deals from this position in the plan.
    roundStart += int(leftOrder.size());
    prepare();
    return true;
}

QJsonArray MatchingGame::roundResults() const
{
    QJsonArray results;
    if (!roundComplete())
        return results;
    for (const QString &id : leftOrder)
        results.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("mistakes"), roundMistakes.value(id)}});
    return results;
}

QJsonObject MatchingGame::state() const
{
    const auto pairText = [this](const QString &id, bool sourceSide) {
        // A pair can occur in several rounds, but always with the same texts, so the first hit
        // will do.
        for (const QJsonValue &value : plan) {
            const QJsonObject pair = value.toObject();
            if (pair.value(QStringLiteral("id")).toString() == id)
                return pair.value(sourceSide ? QStringLiteral("source") : QStringLiteral("target")).toString();
        }
        return QString();
    };
    // The left column shows the source, or the target in a reversed game; the right column shows
    // the other side.
    const auto card = [&](const QString &id, int side) {
        const QString &selected = side == 0 ? selectedLeft : selectedRight;
        return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("side"), side},
            {QStringLiteral("text"), pairText(id, (side == 0) != reversed)},
            {QStringLiteral("matched"), matchedIds.contains(id)},
            {QStringLiteral("selected"), selected == id},
            {QStringLiteral("missed"), feedbackCode == QLatin1String("wrong") && selected == id},
        };
    };
    QJsonArray cards;
    // Cards alternate left and right, so each two neighbours form one row.
    for (qsizetype i = 0; i < leftOrder.size(); ++i) {
        cards.append(card(leftOrder.at(i), 0));
        cards.append(card(rightOrder.value(i), 1));
    }
    // The matched count spans all rounds: two matches in the third round of four pairs give 8 + 2
    // = 10. Before a start there are no pairs per round, hence the guard against dividing by zero.
    return QJsonObject{
        {QStringLiteral("cards"), cards},
        {QStringLiteral("round"), roundNumber},
        {QStringLiteral("rounds"), pairsPerRound == 0 ? 0 : int(plan.size()) / pairsPerRound},
        {QStringLiteral("roundComplete"), roundComplete()},
        {QStringLiteral("finalRound"), finalRound()},
        {QStringLiteral("feedback"), feedbackCode},
        {QStringLiteral("matched"), roundStart + int(matchedIds.size())},
        {QStringLiteral("total"), int(plan.size())},
        {QStringLiteral("uniquePairs"), pairCount},
        {QStringLiteral("clean"), cleanCount},
        {QStringLiteral("reverse"), reversed},
    };
}

} // namespace Learning
