/*
 * Turns the stored word records of a profile into practice rounds, study plans and a recommended
 * set, and checks such records and pasted lists before use. vocabularyWords flattens a word into a
 * view that carries the review fields of one direction, and selection, planning and recommendation
 * read only such views. recommendVocabulary runs that chain once for each set and keeps the best
 * plan. Nothing is shared but constants, and the current time is passed in, so results depend on
 * the arguments alone. Several orderings compare dates as text, which relies on ISO strings of one
 * form.
 */
#include "learning/model/vocabulary.h"

#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace Learning {

namespace {

constexpr int kMaxWords = 500;
constexpr int kMaxSets = 32;
constexpr int kPracticeRound = 10;
// The length limits count UTF-16 code units of the untrimmed text, so surrounding blanks use up
// part of them.
constexpr int kWordSideLimit = 160;
constexpr int kIdLimit = 64;
constexpr int kTitleLimit = 80;
constexpr int kTsvLimit = 131072;
constexpr double kReviewCountCap = 100000;

// Words without a string setId belong to this set, which exists even when the profile lists no
// sets.
const QString kDefaultSet = QStringLiteral("default");
const QString kStrength = QStringLiteral("strength");
const QString kAttempts = QStringLiteral("attempts");
const QString kMistakes = QStringLiteral("mistakes");
const QString kDue = QStringLiteral("due");
const QString kLast = QStringLiteral("last");
const QString kReverseReview = QStringLiteral("reverseReview");
const QString kSetId = QStringLiteral("setId");

// The fields that differ by direction. Forward values lie on the word itself, reverse ones in a
// nested object under reverseReview; a new review field must be listed here to reach the views.
const std::array<QString, 5> &reviewKeys()
{
    static const std::array<QString, 5> keys{kStrength, kAttempts, kMistakes, kDue, kLast};
    return keys;
}

QDateTime readTime(const QJsonObject &object, const QString &key)
{
    return readDateTime(object.value(key).toString());
}

// An unreadable time orders before every real one, so it is always reached.
bool reached(const QDateTime &time, const QDateTime &now)
{
    return !time.isValid() || time <= now;
}

// A missing strength reads as 0, so such a word is treated as new.
int strengthOf(const QJsonObject &view)
{
    return view.value(kStrength).toInt(0);
}

bool needsPractice(const QJsonObject &view, const QDateTime &now)
{
    return strengthOf(view) == 0 || reached(readTime(view, kDue), now);
}

// Sort rank for a round: 0 for strength 0 whatever its due time, 1 for due, 2 for not yet due. The
// first two ranks are exactly the words needsPractice accepts.
int reviewClass(const QDateTime &now, const QJsonObject &view)
{
    if (strengthOf(view) == 0)
        return 0;
    return reached(readTime(view, kDue), now) ? 1 : 2;
}

// Both bounds are inclusive and fractions fail: with 0 to 6, the value 6 passes while 2.5 and 7 do
// not.
bool integralIn(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number >= low && number <= high && number == std::trunc(number);
}

bool validWordRecord(const QJsonObject &record)
{
    // Attempts and mistakes may be absent, but strength and a readable due time are required
    // below.
    for (const QString &key : {kAttempts, kMistakes}) {
        if (record.contains(key) && !integralIn(record.value(key), 0, kReviewCountCap))
            return false;
    }
    const QJsonValue due = record.value(kDue);
    return record.contains(kStrength) && integralIn(record.value(kStrength), 0, 6) && due.isString()
        && readDateTime(due.toString()).isValid();
}

// Trimmed not empty, at most limit code units, no NUL.
bool validField(QStringView text, int limit)
{
    return !text.trimmed().isEmpty() && text.size() <= limit && !text.contains(QChar(0));
}

bool validTestDate(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Parsing alone would let a date with trailing text through. Writing it back and comparing
    // leaves only the plain form such as 2026-12-10, which recommendVocabulary needs to order
    // dates as text.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() && date.toString(Qt::ISODate) == text;
}

// Gives the greatest time as text, or an empty string when no word was answered; empty sorts
// first, so an unpractised set wins over a practised one.
QString latestLast(const QJsonArray &words)
{
    QString latest;
    for (const QJsonValue &word : words)
        latest = std::max(latest, word.toObject().value(kLast).toString());
    return latest;
}

} // namespace

QJsonObject vocabularyReview(const QJsonObject &word, bool reverse, const QDateTime &now)
{
    const QJsonValue stored = reverse ? word.value(kReverseReview) : QJsonValue(word);
    // Only the reverse direction can end up here, since a word is itself an object. The fresh
    // record has no last time, which places it ahead of answered words in its class.
    if (!stored.isObject()) {
        return QJsonObject{{kStrength, 0}, {kAttempts, 0}, {kMistakes, 0},
                           {kDue, now.toUTC().toString(Qt::ISODate)}};
    }
    const QJsonObject source = stored.toObject();
    QJsonObject review;
    // Copies just the fields that are present, so the caller can tell an absent one from a zero.
    for (const QString &key : reviewKeys()) {
        const auto found = source.constFind(key);
        if (found != source.constEnd())
            review.insert(key, found.value());
    }
    return review;
}

QJsonArray vocabularyWords(const QJsonObject &profile, const QString &setId, bool reverse, const QDateTime &now)
{
    QJsonArray views;
    for (const QJsonValue &value : profile.value(QLatin1String("words")).toArray()) {
        QJsonObject word = value.toObject();
        const QJsonValue wordSet = word.value(kSetId);
        const QString set = wordSet.isString() ? wordSet.toString() : kDefaultSet;
        if (!setId.isEmpty() && set != setId)
            continue;
        const QJsonObject review = vocabularyReview(word, reverse, now);
        // The forward fields must go before the review is merged in. Otherwise a word new in
        // reverse would keep its forward last time and be sorted as if already answered that way.
        for (const QString &key : reviewKeys())
            word.remove(key);
        for (auto it = review.begin(); it != review.end(); ++it)
            word.insert(it.key(), it.value());
        views.append(word);
    }
    return views;
}

QJsonArray vocabularySelection(const QJsonArray &words, bool test, const QDateTime &now)
{
    struct Entry
    {
        int reviewClass;
        QJsonObject view;
    };
    QList<Entry> candidates;
    for (const QJsonValue &value : words) {
        const QJsonObject view = value.toObject();
        // A test also admits words that are not yet due; an ordinary round may therefore come back
        // empty.
        if (test || needsPractice(view, now))
            candidates.append({reviewClass(now, view), view});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Entry &a, const Entry &b) {
        if (a.reviewClass != b.reviewClass)
            return a.reviewClass < b.reviewClass;
        // Due words skip this step and are ordered by strength first, so the weakest due word
        // comes up before one that was merely answered longer ago.
        if (a.reviewClass != 1) {
            // Words never answered first, then those answered longest ago.
            const QString lastA = a.view.value(kLast).toString();
            const QString lastB = b.view.value(kLast).toString();
            if (lastA != lastB)
                return lastA < lastB;
        }
        if (strengthOf(a.view) != strengthOf(b.view))
            return strengthOf(a.view) < strengthOf(b.view);
        // Compared as text. Full ties keep the order of the word list, because the sort is stable.
        return a.view.value(kDue).toString() < b.view.value(kDue).toString();
    });
    QJsonArray selection;
    for (qsizetype index = 0; index < std::min<qsizetype>(kPracticeRound, candidates.size()); ++index)
        selection.append(candidates.at(index).view);
    return selection;
}

QJsonObject vocabularyPlan(const QJsonArray &words, const QString &testDate, const QDateTime &now)
{
    QJsonObject plan = practiceSummary(words, now);
    int weak = 0;
    int untried = 0;
    for (const QJsonValue &value : words) {
        const QJsonObject view = value.toObject();
        // The two counts differ: a word with attempts but strength 0 is weak yet not untried.
        weak += strengthOf(view) == 0 ? 1 : 0;
        untried += view.value(kAttempts).toInt(0) == 0 ? 1 : 0;
    }
    const QDate test = QDate::fromString(testDate, Qt::ISODate);
    // Without a readable date this is -1, and a past test also gives a negative number, so callers
    // should ask hasUpcomingTest instead. Today is the calendar date in the time zone of now.
    const qint64 daysUntilTest = test.isValid() ? now.date().daysTo(test) : -1;
    const bool upcoming = test.isValid() && daysUntilTest >= 0;
    // The day of the test counts as a study day, so a test today leaves one day and the division
    // below never meets zero.
    const qint64 days = upcoming ? daysUntilTest + 1 : 1;
    const qint64 remaining = qint64(words.size()) - plan.value(QLatin1String("secure")).toInteger();
    // Rounds up and caps at one round. With 25 words remaining and a test in 6 days, days is 7 and
    // (25 + 6) / 7 gives 4 a day; without a test the same 25 give 10.
    const qint64 daily = std::min<qint64>(kPracticeRound, std::max<qint64>(remaining > 0 ? 1 : 0, (remaining + days - 1) / days));

    plan.insert(QStringLiteral("weak"), weak);
    plan.insert(QStringLiteral("untried"), untried);
    plan.insert(QStringLiteral("testDate"), testDate);
    plan.insert(QStringLiteral("daysUntilTest"), daysUntilTest);
    plan.insert(QStringLiteral("hasUpcomingTest"), upcoming);
    plan.insert(QStringLiteral("dailyWords"), daily);
    // Rounds up to whole rounds of ten, in step with kPracticeRound: 25 remaining words take 3
    // sessions.
    plan.insert(QStringLiteral("sessionsForCoverage"), (remaining + 9) / 10);
    return plan;
}

QJsonObject recommendVocabulary(const QJsonObject &profile, const QDateTime &now)
{
    // The default set is not stored in the profile, so it is added by hand. It has no test date
    // and can only be recommended for review.
    QJsonArray sets{QJsonObject{{QStringLiteral("id"), kDefaultSet}}};
    for (const QJsonValue &set : profile.value(QLatin1String("vocabularySets")).toArray())
        sets.append(set);
    const bool reverse = profile.value(QLatin1String("vocabularyReverse")).toBool(false);

    QJsonObject best;
    int bestPriority = 2;
    QString bestLast;
    for (const QJsonValue &value : sets) {
        const QJsonObject set = value.toObject();
        // An empty id would select the words of all sets here; validVocabularyState refuses sets
        // with one.
        const QJsonArray words = vocabularyWords(profile, set.value(QLatin1String("id")).toString(), reverse, now);
        if (words.isEmpty())
            continue;
        QJsonObject plan = vocabularyPlan(words, set.value(QLatin1String("testDate")).toString(), now);
        const int needing = int(std::count_if(words.begin(), words.end(), [&now](const QJsonValue &word) {
            return needsPractice(word.toObject(), now);
        }));
        // Once every word is secure the test no longer gives priority, though the set can still
        // qualify through words that are due.
        const bool test = plan.value(QLatin1String("hasUpcomingTest")).toBool()
            && plan.value(QLatin1String("secure")).toInteger() < words.size();
        if (!test && needing == 0)
            continue;
        const QString lastPractice = latestLast(words);
        const int priority = test ? 0 : 1;

        // Priority 0 is an upcoming test and 1 is review; the lower number wins.
        bool wins = best.isEmpty() || priority < bestPriority;
        if (!wins && priority == bestPriority) {
            const QString testDate = plan.value(QLatin1String("testDate")).toString();
            const QString bestTestDate = best.value(QLatin1String("testDate")).toString();
            // The nearer test wins, and equal dates fall through to the older last practice. Both
            // comparisons are strict, so on a full tie the set listed earlier stays.
            if (priority == 0 && testDate != bestTestDate)
                wins = testDate < bestTestDate;
            else
                wins = lastPractice < bestLast;
        }
        if (!wins)
            continue;
        plan.insert(QStringLiteral("id"), set.value(QLatin1String("id")));
        plan.insert(QStringLiteral("title"), set.value(QLatin1String("title")).toString());
        plan.insert(QStringLiteral("reason"), test ? QStringLiteral("test") : QStringLiteral("review"));
        plan.insert(QStringLiteral("needsPractice"), needing);
        // Capped at one round while needsPractice is not: 23 due words give 23 there and 10 here.
        // It can be 0 for a set chosen only for its test.
        plan.insert(QStringLiteral("practiceCount"), vocabularySelection(words, false, now).size());
        plan.insert(QStringLiteral("reverse"), reverse);
        best = plan;
        bestPriority = priority;
        bestLast = lastPractice;
    }
    return best;
}

bool validVocabularyState(const QJsonObject &profile)
{
    const QJsonValue active = profile.value(QLatin1String("activeVocabularySet"));
    // A missing key is accepted, but a JSON null counts as present and fails; the checks below
    // work the same way.
    if (!active.isUndefined() && !active.isString())
        return false;
    const QJsonValue reverse = profile.value(QLatin1String("vocabularyReverse"));
    if (!reverse.isUndefined() && !reverse.isBool())
        return false;
    const QJsonValue setsValue = profile.value(QLatin1String("vocabularySets"));
    if (!setsValue.isUndefined() && (!setsValue.isArray() || setsValue.toArray().size() > kMaxSets))
        return false;

    // Starting with the default id lets words without a set pass and stops a stored set from
    // taking that id.
    QSet<QString> known{kDefaultSet};
    for (const QJsonValue &value : setsValue.toArray()) {
        const QJsonObject set = value.toObject();
        const QString id = set.value(QLatin1String("id")).toString();
        if (!validField(id, kIdLimit) || known.contains(id))
            return false;
        if (!validField(set.value(QLatin1String("title")).toString(), kTitleLimit))
            return false;
        if (!validTestDate(set.value(QLatin1String("testDate")).toString()))
            return false;
        known.insert(id);
    }
    const QString activeId = active.toString();
    // An empty active id is accepted and means that no particular set is named.
    if (!activeId.isEmpty() && !known.contains(activeId))
        return false;

    for (const QJsonValue &value : profile.value(QLatin1String("words")).toArray()) {
        const QJsonObject word = value.toObject();
        const QJsonValue set = word.value(kSetId);
        if (!set.isUndefined() && !set.isString())
            return false;
        if (!known.contains(set.isString() ? set.toString() : kDefaultSet) || !validWordRecord(word))
            return false;
        // The reverse record is optional, but when present it must meet the same rules as the
        // forward one.
        const QJsonValue reverseReview = word.value(kReverseReview);
        if (!reverseReview.isUndefined() && (!reverseReview.isObject() || !validWordRecord(reverseReview.toObject())))
            return false;
    }
    return true;
}

// Checks identity, both sides, strength and due time; set membership, counts and the reverse
// record are left to validVocabularyState.
bool validWordList(const QJsonValue &words)
{
    if (!words.isArray() || words.toArray().size() > kMaxWords)
        return false;
    QSet<QString> ids;
    for (const QJsonValue &value : words.toArray()) {
        const QJsonObject word = value.toObject();
        const QString id = word.value(QLatin1String("id")).toString();
        if (id.isEmpty() || id.size() > kIdLimit || ids.contains(id))
            return false;
        ids.insert(id);
        for (const QLatin1String side : {QLatin1String("source"), QLatin1String("target")}) {
            const QJsonValue value = word.value(side);
            const QString text = value.toString();
            if (!value.isString() || QStringView(text).trimmed().isEmpty() || text.size() > kWordSideLimit)
                return false;
        }
        if (!integralIn(word.value(kStrength), 0, 6) || !readTime(word, kDue).isValid())
            return false;
    }
    return true;
}

QString typedTestDate(QString text)
{
    for (QChar &c : text) {
        // Converts one code unit at a time and leaves all other characters alone, so the result
        // may still be no date; validTestDate decides that.
        if (c.category() == QChar::Number_DecimalDigit)
            c = QChar(u'0' + c.digitValue());
    }
    return text;
}

VocabularyTsv parseVocabularyTsv(QString text)
{
    VocabularyTsv result;
    if (text.size() > kTsvLimit || text.contains(QChar(0))) {
        result.error = QStringLiteral("limit");
        return result;
    }
    // Pairs go first: replacing lone carriage returns before them would turn each Windows line end
    // into two breaks and put the reported line numbers off.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A leading byte order mark would otherwise become part of the first source word.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Fields are kept as views of the text until the whole list has passed.
    QList<std::pair<QStringView, QStringView>> pairs;
    // Taken only after the edits above, since changing text would leave the views dangling. It
    // must stay unchanged until the rows are built.
    const QStringView all(text);
    int lineNumber = 0;
    // The last line ends at the text's size and moves start one past it, which ends the loop. Text
    // ending in a line break yields one more empty line, skipped below.
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.sliced(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so an error names the line as the learner sees
        // it in the pasted text.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QStringView source = tab < 0 ? line : line.first(tab);
        const QStringView target = tab < 0 ? QStringView() : line.sliced(tab + 1);
        // Exactly one tab is allowed, with something other than blanks on both sides.
        if (tab < 0 || target.contains(QLatin1Char('\t')) || !validField(source, kWordSideLimit)
            || !validField(target, kWordSideLimit)) {
            result.line = lineNumber;
            result.error = QStringLiteral("format");
            return result;
        }
        // Reached only by a well-formed pair, so the 501st one fails the whole list; line stays 0
        // for this error.
        if (pairs.size() >= kMaxWords) {
            result.error = QStringLiteral("limit");
            return result;
        }
        pairs.append({source.trimmed(), target.trimmed()});
    }
    if (pairs.isEmpty()) {
        result.error = QStringLiteral("empty");
        return result;
    }
    // Rows are filled only now, after the last possible error, so a failed parse never returns
    // part of a list.
    for (const auto &[source, target] : pairs) {
        result.rows.append(QJsonObject{{QStringLiteral("source"), source.toString()},
                                       {QStringLiteral("target"), target.toString()}});
    }
    return result;
}

} // namespace Learning
