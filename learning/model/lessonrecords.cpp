/*
 * Checks lesson records, compares answers and moves word records through spaced review.
 * validateLesson() passes each exercise to a check for its type, and matching pairs are compared
 * in the form normalizeAnswer() gives, so spellings that differ just in case or end marks count as
 * the same. lessonRequest() derives a request from the profile, with fallbacks for the topic and
 * the explanation language. scheduleReview() takes a word record and returns the updated one, and
 * practiceSummary() reads the same fields back. Apart from constant lists nothing is kept between
 * calls, so the caller has to store what is returned.
 */
#include "learning/model/lessonrecords.h"

#include "core/languages.h"
#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/skillprogress.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace Learning {

namespace {

// The text limits below count UTF-16 units, as validText() does.
constexpr int kTitleLimit = 120;
constexpr int kPromptLimit = 500;
constexpr int kAnswerLimit = 300;
constexpr int kHintLimit = 500;
constexpr int kExplanationLimit = 700;
constexpr int kOptionLimit = 100;
constexpr int kPairSideLimit = 160;
constexpr int kMaxExercises = 12;
constexpr int kMaxOptions = 16;
// Bounds the attempts and mistakes of a single word; sums over many words are held to the larger
// kCounterCap.
constexpr qint64 kReviewCap = 100000;

bool allValidTexts(const QJsonArray &values, int limit)
{
    return std::all_of(values.begin(), values.end(), [limit](const QJsonValue &value) {
        return validText(value, limit);
    });
}

QStringList texts(const QJsonArray &values)
{
    QStringList result;
    result.reserve(values.size());
    for (const QJsonValue &value : values)
        result.append(value.toString());
    return result;
}

// Needs four different drawable names with the answer among them, and no other accepted answers.
bool validPictureExercise(const QString &answer, const QStringList &options, const QJsonArray &accepted)
{
    if (options.size() != 4 || !accepted.isEmpty() || !options.contains(answer))
        return false;
    // Duplicates collapse in the set: cat, cat, dog, sun leaves three names and fails.
    const QSet<QString> distinct(options.begin(), options.end());
    return distinct.size() == 4 && std::all_of(options.begin(), options.end(), [](const QString &option) {
        return pictureNames().contains(option);
    });
}

bool validExercise(const QJsonValue &value)
{
    // A value that is not an object reads as an empty one, and its empty type is refused below.
    const QJsonObject exercise = value.toObject();
    const QString type = exercise.value(QLatin1String("type")).toString();
    static const QStringList types = {QStringLiteral("choice"), QStringLiteral("tiles"),
                                      QStringLiteral("write"), QStringLiteral("picture")};
    if (!types.contains(type))
        return false;
    if (!validText(exercise.value(QLatin1String("prompt")), kPromptLimit)
        || !validText(exercise.value(QLatin1String("answer")), kAnswerLimit)
        || !validText(exercise.value(QLatin1String("hint")), kHintLimit)
        || !validText(exercise.value(QLatin1String("explanation")), kExplanationLimit))
        return false;
    const QJsonValue acceptedValue = exercise.value(QLatin1String("accepted"));
    const QJsonValue optionsValue = exercise.value(QLatin1String("options"));
    // Both arrays must be present even where they have to be empty, as the options of a "write"
    // exercise do.
    if (!acceptedValue.isArray() || !optionsValue.isArray())
        return false;
    const QJsonArray accepted = acceptedValue.toArray();
    const QJsonArray optionValues = optionsValue.toArray();
    if (accepted.size() > kMaxAccepted || optionValues.size() > kMaxOptions)
        return false;
    if (!allValidTexts(accepted, kAnswerLimit) || !allValidTexts(optionValues, kOptionLimit))
        return false;

    const QString answer = exercise.value(QLatin1String("answer")).toString();
    const QStringList options = texts(optionValues);
    // The answer must match an option exactly; case and end marks are not evened out here.
    if (type == QLatin1String("choice"))
        return options.size() >= 2 && options.contains(answer);
    if (type == QLatin1String("tiles"))
        return tilesCoverAnswer(answer, options);
    if (type == QLatin1String("write"))
        return options.isEmpty();
    // The type was checked against the list above, so "picture" is the one left.
    return validPictureExercise(answer, options, accepted);
}

// Takes four to eight pairs and refuses a repeat on either side, so that no source or target could
// belong to two pairs.
bool validMatchingPairs(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    const QJsonArray pairs = value.toArray();
    if (pairs.size() < 4 || pairs.size() > 8)
        return false;
    QSet<QString> sources;
    QSet<QString> targets;
    for (const QJsonValue &element : pairs) {
        const QJsonObject pair = element.toObject();
        const QJsonValue source = pair.value(QLatin1String("source"));
        const QJsonValue target = pair.value(QLatin1String("target"));
        if (!validText(source, kPairSideLimit) || !validText(target, kPairSideLimit))
            return false;
        // Uniqueness is judged on the normal form: "Cat" and "cat!" both become "cat" and so
        // clash.
        const QString normalSource = normalizeAnswer(source.toString());
        const QString normalTarget = normalizeAnswer(target.toString());
        // Text such as "?!" passes validText() but has nothing left once its end marks are gone.
        if (normalSource.isEmpty() || normalTarget.isEmpty())
            return false;
        if (sources.contains(normalSource) || targets.contains(normalTarget))
            return false;
        sources.insert(normalSource);
        targets.insert(normalTarget);
    }
    return true;
}

// Writes whole seconds with a final "Z", a form readDateTime() reads on its short path;
// milliseconds are dropped.
QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

// Counts the tiles by their text and uses one up per word. "the cat saw the dog" therefore needs
// two "the" tiles; with one, the second "the" finds a count of zero and fails. The comparison is
// exact, case and punctuation included, and an answer without words is covered by any tiles.
bool tilesCoverAnswer(const QString &answer, const QStringList &options)
{
    QHash<QString, int> available;
    for (const QString &option : options)
        ++available[option];
    const QStringList words = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        auto found = available.find(word);
        if (found == available.end() || found.value() == 0)
            return false;
        --found.value();
    }
    return true;
}

const QStringList &pictureNames()
{
    static const QStringList names = {
        QStringLiteral("cat"),  QStringLiteral("dog"),   QStringLiteral("bird"),    QStringLiteral("fish"),
        QStringLiteral("tree"), QStringLiteral("apple"), QStringLiteral("ball"),    QStringLiteral("bicycle"),
        QStringLiteral("book"), QStringLiteral("rocket"), QStringLiteral("water"), QStringLiteral("sun")};
    return names;
}

const QStringList &interestTopics()
{
    static const QStringList topics = {
        QStringLiteral("animals"), QStringLiteral("space"), QStringLiteral("sport"),      QStringLiteral("travel"),
        QStringLiteral("nature"),  QStringLiteral("food"),  QStringLiteral("technology"), QStringLiteral("music")};
    return topics;
}

bool validTarget(const QString &code)
{
    return code == QLatin1String("sco") || Core::validLanguage(code);
}

QString plainApostrophes(QString text)
{
    // Keyboards and phones give an accent, a quotation mark or the modifier
    // letter for it; each is one UTF-16 unit, so offsets into the text stay.
    for (QChar &c : text) {
        const char16_t code = c.unicode();
        if (code == 0x2019 || code == 0x2018 || code == 0x02BC || code == 0x00B4 || code == 0x0060)
            c = QLatin1Char('\'');
    }
    return text;
}

QString normalizeAnswer(QString text)
{
    // Case folding and collapsing come before the end marks are cut, so trailing spaces cannot
    // hide a mark from the loop. "  It’s  FINE?! " becomes "it’s fine?!", then "it's fine?!" and
    // at last "it's fine".
    text = plainApostrophes(text.normalized(QString::NormalizationForm_C).toCaseFolded().simplified());
    qsizetype end = text.size();
    while (end > 0) {
        const QChar last = text.at(end - 1);
        if (last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?'))
            break;
        --end;
    }
    text.truncate(end);
    // Cutting the mark from "fine !" leaves a space at the end, which has to go as well.
    return text.trimmed();
}

QJsonObject lessonRequest(const QJsonObject &profile, const QString &skill)
{
    // The position in the skill list does two jobs: a negative one marks an unknown skill, and
    // otherwise it selects the interest below.
    const qsizetype skillIndex = curriculumSkills().indexOf(skill);
    if (skillIndex < 0)
        return {};
    const QString target = readString(profile, QStringLiteral("target"));
    if (!validTarget(target))
        return {};

    // Keeps the profile's order but drops unknown topics, non-strings and repeats, so the rotation
    // below gives each interest equal weight.
    QStringList kept;
    for (const QJsonValue &interest : readArray(profile, QStringLiteral("interests"))) {
        const QString topic = interest.toString();
        if (interest.isString() && interestTopics().contains(topic) && !kept.contains(topic))
            kept.append(topic);
    }
    // Neighbouring skills get different interests when there are several: with three kept, skill
    // index 4 takes 4 % 3 = 1, the second one. Without any, the empty list must not reach the
    // modulo.
    const QString topic = kept.isEmpty() ? QStringLiteral("animals") : kept.at(skillIndex % kept.size());
    // Any value other than "en", a missing one included, gives German explanations.
    const bool english = readString(profile, QStringLiteral("explanation")) == QLatin1String("en");

    return QJsonObject{
        {QStringLiteral("version"), 2},
        {QStringLiteral("target"), target},
        {QStringLiteral("explanation"), english ? QStringLiteral("en") : QStringLiteral("de")},
        {QStringLiteral("level"), practiceLevel(profile, skill)},
        {QStringLiteral("topic"), topic},
        {QStringLiteral("skill"), skill},
    };
}

bool validateLesson(const QJsonObject &lesson)
{
    if (!validText(lesson.value(QLatin1String("title")), kTitleLimit))
        return false;
    const QJsonValue exercisesValue = lesson.value(QLatin1String("exercises"));
    if (!exercisesValue.isArray())
        return false;
    const QJsonArray exercises = exercisesValue.toArray();
    if (exercises.isEmpty() || exercises.size() > kMaxExercises)
        return false;
    if (!std::all_of(exercises.begin(), exercises.end(), validExercise))
        return false;
    // The pairs are optional, but once the key is present they must be valid; a null there fails
    // the lesson.
    const auto pairs = lesson.constFind(QLatin1String("matchingPairs"));
    return pairs == lesson.constEnd() || validMatchingPairs(pairs.value());
}

// An unaided right answer moves the word up one step, unless it came before the word was due. Any
// other answer sends it back to strength 0 with a short wait. Attempts and the last date change in
// both cases.
QJsonObject scheduleReview(QJsonObject word, bool correct, bool assisted, const QDateTime &now)
{
    const QDateTime due = readDateTime(readString(word, QStringLiteral("due")));
    // Reading at most one below the cap leaves room for the increment, so a word at 100000
    // attempts stays there.
    word.insert(QStringLiteral("attempts"), readInteger(word, QStringLiteral("attempts"), 0, 0, kReviewCap - 1) + 1);
    word.insert(QStringLiteral("last"), utcText(now));

    if (correct && !assisted) {
        // Out-of-range strengths read as the nearest valid one.
        const int strength = int(readInteger(word, QStringLiteral("strength"), 0, 0, 6));
        // Practising early does not advance the word, so repeated right answers in one sitting
        // cannot push it to the long intervals. A word at strength 0 is exempt and moves up even
        // before its due time.
        if (strength > 0 && due.isValid() && due > now)
            return word;
        // Indexed by the strength before this answer: 0 waits one day and becomes 1, 5 waits 60
        // days and becomes 6, and 6 waits 90 days and stays 6.
        static constexpr std::array<int, 7> intervalDays = {1, 3, 7, 14, 30, 60, 90};
        word.insert(QStringLiteral("strength"), std::min(strength, 5) + 1);
        word.insert(QStringLiteral("due"), utcText(now.addDays(intervalDays[size_t(strength)])));
        return word;
    }

    const qint64 mistakes = readInteger(word, QStringLiteral("mistakes"), 0, 0, kReviewCap);
    word.insert(QStringLiteral("strength"), 0);
    // A right answer with help costs the strength but adds no mistake, and the word returns after
    // an hour; a wrong one returns after five minutes.
    word.insert(QStringLiteral("mistakes"), correct ? mistakes : std::min(mistakes + 1, kReviewCap));
    word.insert(QStringLiteral("due"), utcText(now.addSecs(correct ? 3600 : 300)));
    return word;
}

QJsonObject practiceSummary(const QJsonArray &words, const QDateTime &now)
{
    qint64 due = 0;
    qint64 secure = 0;
    qint64 mistakes = 0;
    for (const QJsonValue &value : words) {
        const QJsonObject word = value.toObject();
        const QDateTime wordDue = readDateTime(readString(word, QStringLiteral("due")));
        // A word whose due time is missing or unreadable counts as due, so it still comes up for
        // practice.
        if (!wordDue.isValid() || wordDue <= now)
            ++due;
        // Strength 3 is reached from 0 by three unaided right answers that each counted as a step.
        if (readInteger(word, QStringLiteral("strength"), 0, 0, kCounterCap) > 2)
            ++secure;
        // The total is capped at each addition, so it cannot grow past kCounterCap however long
        // the list is.
        mistakes = std::min(mistakes + readInteger(word, QStringLiteral("mistakes"), 0, 0, kReviewCap), kCounterCap);
    }
    return QJsonObject{
        {QStringLiteral("words"), words.size()},
        {QStringLiteral("due"), due},
        {QStringLiteral("secure"), secure},
        {QStringLiteral("mistakes"), mistakes},
    };
}

} // namespace Learning
