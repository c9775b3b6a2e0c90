/*
 * Derives listening and speaking lessons from an ordinary lesson, compares recognised speech with
 * the expected text, and keeps session counters per course unit. A speaking lesson is made from
 * the listening one, so both drop the same exercises. The two record functions check their counts
 * and then share recordSession(), which adds them to a section of the profile. The two state
 * checks share validRecords(), which is stricter than the reads done before an increment. Profiles
 * are passed and returned by value, so the caller must keep the result.
 */
#include "learning/model/listeningspeaking.h"

#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace Learning {

namespace {

// Letter case, apostrophes and punctuation are what a recogniser gets wrong or leaves out.
QString normalizeSpeech(const QString &text)
{
    static const QRegularExpression apostrophes(QStringLiteral("['\u2019]"));
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{M}\\p{N}]+"));
    QString folded = text.normalized(QString::NormalizationForm_C).toCaseFolded();
    // Apostrophes are removed before the other marks turn into spaces, so "Don’t stop!" becomes
    // "dont stop" and still matches a transcript without the apostrophe; the other order would
    // give "don t stop".
    folded.remove(apostrophes);
    folded.replace(separators, QStringLiteral(" "));
    return folded.simplified();
}

// A JSON number holding a 32-bit whole value in 0..kCounterCap.
bool storedCounter(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range test comes first so that the cast to int stays in range. The cast then exposes
    // fractions: 2.5 becomes 2 and no longer equals itself. NaN fails the first comparison.
    return number >= 0 && number <= double(kCounterCap) && double(int(number)) == number;
}

// A stored counter before an increment: a fraction or a non-number reads 0.
qint64 storedCount(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        return 0;
    return readInteger(value, 0, 0, kCounterCap);
}

using Increments = std::initializer_list<std::pair<const char *, int>>;

// Adds each increment to the counter of that name and stamps the day. A missing section or record
// starts out empty, so its counters begin at 0.
QJsonObject recordSession(QJsonObject profile, const QString &section, const QString &unit, Increments increments,
                          const QDate &day)
{
    QJsonObject records = readObject(profile, section);
    QJsonObject record = readObject(records, unit);
    for (const auto &[key, increment] : increments) {
        const QString name = QLatin1String(key);
        // The sum stops at the cap, so a counter at 99999995 plus 12 is stored as 100000000, which
        // storedCounter() still accepts.
        record.insert(name, std::min(storedCount(record, name) + increment, kCounterCap));
    }
    record.insert(QStringLiteral("last"), day.toString(Qt::ISODate));
    // The JSON objects read above are copies, so the record has to be put back into its section
    // and the section into the profile, or the change is lost.
    records.insert(unit, record);
    profile.insert(section, records);
    return profile;
}

// An absent section is valid. One that is present must hold known units, each with all the named
// counters and a real date.
bool validRecords(const QJsonObject &profile, const QString &section, std::initializer_list<const char *> counters)
{
    if (!profile.contains(section))
        return true;
    const QJsonValue value = profile.value(section);
    if (!value.isObject())
        return false;
    const QJsonObject records = value.toObject();
    // Keys are distinct and each must name a unit, so a larger section cannot be valid and is
    // refused before the walk.
    if (records.size() > curriculum().value(QStringLiteral("units")).toArray().size())
        return false;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (courseUnit(it.key()).isEmpty() || !it.value().isObject())
            return false;
        const QJsonObject record = it.value().toObject();
        for (const char *key : counters) {
            // A missing counter is no number and fails here, although storedCount() would read it
            // as 0.
            if (!storedCounter(record.value(QLatin1String(key))))
                return false;
        }
        if (!validDate(record.value(QLatin1String("last")).toString()))
            return false;
    }
    return true;
}

} // namespace

// Gives each exercise other than a picture one the type "listen" and empties its options.
// validateLesson() does not know that type, so the result cannot be passed in here again.
QJsonObject listeningLesson(const QJsonObject &lesson)
{
    if (!validateLesson(lesson))
        return {};
    QJsonArray exercises;
    for (const QJsonValue &value : lesson.value(QStringLiteral("exercises")).toArray()) {
        QJsonObject exercise = value.toObject();
        if (exercise.value(QStringLiteral("type")).toString() == QLatin1String("picture"))
            continue;
        exercise.insert(QStringLiteral("type"), QStringLiteral("listen"));
        exercise.insert(QStringLiteral("options"), QJsonArray());
        exercises.append(exercise);
    }
    // A lesson made up of picture exercises alone has nothing left to listen to.
    if (exercises.isEmpty())
        return {};
    QJsonObject listening = lesson;
    listening.insert(QStringLiteral("exercises"), exercises);
    if (lesson.contains(QStringLiteral("origin")))
        listening.insert(QStringLiteral("sourceOrigin"), lesson.value(QStringLiteral("origin")));
    else
        listening.remove(QStringLiteral("sourceOrigin"));
    listening.insert(QStringLiteral("origin"), QStringLiteral("listening"));
    return listening;
}

QJsonObject speakingLesson(const QJsonObject &lesson)
{
    // sourceOrigin comes from the original lesson at this step, so it does not read "listening"
    // although the lesson passes through that form.
    QJsonObject speaking = listeningLesson(lesson);
    if (speaking.isEmpty())
        return {};
    QJsonArray exercises = speaking.value(QStringLiteral("exercises")).toArray();
    for (qsizetype i = 0; i < exercises.size(); ++i) {
        QJsonObject exercise = exercises.at(i).toObject();
        exercise.insert(QStringLiteral("type"), QStringLiteral("speak"));
        // exercises.at(i) gave a copy, so the changed exercise must be written back.
        exercises.replace(i, exercise);
    }
    speaking.insert(QStringLiteral("exercises"), exercises);
    speaking.insert(QStringLiteral("origin"), QStringLiteral("speaking"));
    return speaking;
}

bool speechMatches(const QString &transcript, const QString &expected)
{
    const QString spoken = normalizeSpeech(transcript);
    // Without the empty test, silence would match an expected text made of punctuation alone,
    // since both sides normalise to nothing.
    return !spoken.isEmpty() && spoken == normalizeSpeech(expected);
}

QJsonObject recordListeningSession(QJsonObject profile, const QString &unit, int independent, int assisted,
                                   int incorrect, const QDate &day)
{
    // Widened before adding, so large int arguments cannot overflow the sum and slip past the
    // range test.
    const qint64 total = qint64(independent) + assisted + incorrect;
    // Unusable input returns the profile unchanged and without a signal. The upper bound of 12
    // equals the number of exercises validateLesson() allows in a lesson.
    if (courseUnit(unit).isEmpty() || independent < 0 || assisted < 0 || incorrect < 0 || !day.isValid()
        || total < 1 || total > 12)
        return profile;
    // These names must agree with the list in validListeningState(), which refuses a record
    // lacking one of them.
    return recordSession(std::move(profile), QStringLiteral("listening"), unit,
                         {{"sessions", 1}, {"independent", independent}, {"assisted", assisted}, {"incorrect", incorrect}},
                         day);
}

QJsonObject recordSpeakingSession(QJsonObject profile, const QString &unit, int matched, int unmatched, int skipped,
                                  int attempts, const QDate &day)
{
    const qint64 total = qint64(matched) + unmatched + skipped;
    // Each matched or unmatched exercise needs at least one attempt, while a skipped one needs
    // none: 5 matched, 2 unmatched and 1 skipped require 7 attempts or more.
    if (courseUnit(unit).isEmpty() || matched < 0 || unmatched < 0 || skipped < 0 || !day.isValid() || total < 1
        || total > 12 || attempts < qint64(matched) + unmatched || attempts > 10000)
        return profile;
    return recordSession(std::move(profile), QStringLiteral("speaking"), unit,
                         {{"sessions", 1}, {"matched", matched}, {"unmatched", unmatched}, {"skipped", skipped},
                          {"attempts", attempts}},
                         day);
}

bool validListeningState(const QJsonObject &profile)
{
    // The flag may be missing, but a value of another type makes the whole state invalid.
    if (profile.contains(QStringLiteral("listeningOnline")) && !profile.value(QStringLiteral("listeningOnline")).isBool())
        return false;
    return validRecords(profile, QStringLiteral("listening"), {"sessions", "independent", "assisted", "incorrect"});
}

bool validSpeakingState(const QJsonObject &profile)
{
    // The counters are the ones recordSpeakingSession() writes; a name added in one place is
    // needed in the other.
    return validRecords(profile, QStringLiteral("speaking"), {"sessions", "matched", "unmatched", "skipped", "attempts"});
}

} // namespace Learning
