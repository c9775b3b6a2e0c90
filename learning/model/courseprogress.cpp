/*
 * Turns the stored course state into rows for display, picks the unit to suggest, checks a
 * profile's course data, and records answers and finished lessons. Levels, done units and saved
 * lessons come from the course lesson functions, so the rows follow the same rules as the
 * requests. The two recording functions take the profile by value and return the changed copy,
 * which the caller must keep. What they write is what the rows and later requests read.
 */
#include "learning/model/courseprogress.h"

#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/lenientjson.h"
#include "learning/model/skillprogress.h"

#include <QSet>

#include <algorithm>

namespace Learning {
namespace {

constexpr qint64 kGenerationCap = 1000000;
// recordCourseAnswer trims to this length and validConceptRecord rejects anything longer, so
// lowering it would make profiles with fuller lists invalid.
constexpr qsizetype kRecentAnswers = 8;
constexpr qsizetype kSuccessfulDays = 3;

// Gives an invalid QDate for a missing, non-string or malformed value, so callers test isValid()
// instead of handling errors.
QDate isoDate(const QJsonValue &value)
{
    const QString text = value.toString();
    return validDate(text) ? QDate::fromString(text, Qt::ISODate) : QDate();
}

bool validDateKey(const QJsonObject &object, const QString &key)
{
    return !object.contains(key) || (object.value(key).isString() && validDate(object.value(key).toString()));
}

// Missing fields are accepted, since readers supply defaults; a field that is present must have
// the right type and range. Keys not named here are ignored.
bool validUnitRecord(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject record = value.toObject();
    for (const char *key : {"band", "strength"}) {
        if (!validBoundedInt(record, QLatin1String(key), 5))
            return false;
    }
    if (!validBoundedInt(record, QStringLiteral("difficultSessions"), 2))
        return false;
    for (const char *key : {"sessions", "independent", "assisted", "incorrect"}) {
        if (!validBoundedInt(record, QLatin1String(key), kCounterCap))
            return false;
    }
    if (!validDateKey(record, QStringLiteral("last")) || !validDateKey(record, QStringLiteral("due")))
        return false;
    if (record.contains(QLatin1String("successfulDays"))) {
        const QJsonValue days = record.value(QLatin1String("successfulDays"));
        if (!days.isArray() || days.toArray().size() > kSuccessfulDays)
            return false;
        for (const QJsonValue &day : days.toArray()) {
            if (!day.isString() || !validDate(day.toString()))
                return false;
        }
    }
    if (record.contains(QLatin1String("completed")) && !record.value(QLatin1String("completed")).isBool())
        return false;
    if (record.contains(QLatin1String("completionLevel"))) {
        const QJsonValue level = record.value(QLatin1String("completionLevel"));
        if (!level.isString() || levelBand(level.toString()) < 0)
            return false;
    }
    return true;
}

bool validConceptRecord(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject record = value.toObject();
    for (const char *key : {"independent", "assisted", "incorrect"}) {
        if (!validBoundedInt(record, QLatin1String(key), kCounterCap))
            return false;
    }
    if (!record.contains(QLatin1String("recent")))
        return true;
    const QJsonValue recent = record.value(QLatin1String("recent"));
    if (!recent.isArray() || recent.toArray().size() > kRecentAnswers)
        return false;
    for (const QJsonValue &code : recent.toArray()) {
        // validBoundedInt looks a value up by key, so the array element is wrapped in a small
        // object to go through the same check. Codes 0, 1 and 2 pass.
        const QJsonObject holder{{QStringLiteral("code"), code}};
        if (!validBoundedInt(holder, QStringLiteral("code"), 2))
            return false;
    }
    return true;
}

QSet<QString> curriculumUnitIds()
{
    QSet<QString> ids;
    for (const QJsonValue &unit : readArray(curriculum(), QStringLiteral("units")))
        ids.insert(unit.toObject().value(QLatin1String("id")).toString());
    return ids;
}

} // namespace

bool validBoundedInt(const QJsonObject &object, const QString &key, qint64 maximum)
{
    if (!object.contains(key))
        return true;
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is tested before the cast, so a huge number does not reach the conversion to
    // qint64. The last comparison rejects fractions: 2.5 becomes 2 and no longer matches.
    return number >= 0 && number <= double(maximum) && number == double(qint64(number));
}

// Builds one row for each curriculum unit, in order. A unit is unlocked when all units before it
// are done, or when it is done itself. If units 1 and 3 of four are done, then 1, 2 and 3 are
// unlocked and 4 is locked.
QJsonArray courseRows(const QJsonObject &profile, const QDate &day)
{
    const QSet<QString> done = completedCourseUnits(profile);
    const QStringList &skills = curriculumSkills();
    QJsonArray rows;
    bool allBefore = true;
    int number = 0;
    for (const QJsonValue &value : readArray(curriculum(), QStringLiteral("units"))) {
        const QJsonObject unit = value.toObject();
        const QString id = readString(unit, QStringLiteral("id"));
        const QString level = courseUnitLevel(profile, unit);
        QJsonObject row = courseUnitAtLevel(id, level);
        row.remove(QStringLiteral("samples"));

        const bool isDone = done.contains(id);
        row.insert(QStringLiteral("done"), isDone);
        row.insert(QStringLiteral("unlocked"), allBefore || isDone);
        row.insert(QStringLiteral("number"), ++number);
        row.insert(QStringLiteral("level"), level);
        row.insert(QStringLiteral("chapter"), int(skills.indexOf(readString(row, QStringLiteral("skill")))));

        const QDate due = isoDate(courseUnitRecord(profile, id).value(QLatin1String("due")));
        // A due date on the given day already counts as due. Units that are not done are not
        // offered for review, even with a date stored.
        row.insert(QStringLiteral("reviewDue"), isDone && due.isValid() && due <= day);

        // Gives either a stored lesson that still fits or the offline starter, so savedLevel can
        // come from both.
        const QJsonObject saved = savedCourseLesson(profile, id);
        row.insert(QStringLiteral("offlineAvailable"), !saved.isEmpty());
        row.insert(QStringLiteral("savedLevel"), readString(saved, QStringLiteral("level")));

        rows.append(row);
        // Updated after the row is filled, so a unit's own state affects only the units that
        // follow.
        allBefore = allBefore && isDone;
    }
    return rows;
}

QJsonObject courseRecommendation(const QJsonObject &profile, const QDate &day)
{
    return courseRecommendation(profile, courseRows(profile, day));
}

// Looks for both candidates in one pass, and a due review wins over the next new unit. The rows
// should come from the same profile, because the due dates are read from it again.
QJsonObject courseRecommendation(const QJsonObject &profile, const QJsonArray &rows)
{
    if (rows.isEmpty())
        return {};
    QJsonObject next;
    QJsonObject review;
    QDate reviewDay;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        if (next.isEmpty() && readBool(row, QStringLiteral("unlocked")) && !readBool(row, QStringLiteral("done")))
            next = row;
        if (!readBool(row, QStringLiteral("reviewDue")))
            continue;
        const QDate due = isoDate(courseUnitRecord(profile, readString(row, QStringLiteral("id"))).value(QLatin1String("due")));
        // The strict comparison keeps the earlier row when two reviews are due on the same day.
        // Otherwise the longest overdue one wins.
        if (review.isEmpty() || due < reviewDay) {
            review = row;
            reviewDay = due;
        }
    }
    if (!review.isEmpty()) {
        review.insert(QStringLiteral("reason"), QStringLiteral("review"));
        return review;
    }
    if (!next.isEmpty()) {
        next.insert(QStringLiteral("reason"), QStringLiteral("next"));
        return next;
    }
    // In rows from courseRows the first unit not done is unlocked, so this point means that all
    // units are done and none is due.
    QJsonObject last = rows.last().toObject();
    last.insert(QStringLiteral("reason"), QStringLiteral("refresh"));
    return last;
}

// A profile without course data is valid, as the readers treat it as empty. Any unit, concept or
// generation key the curriculum does not know makes the whole state invalid.
bool validCourseState(const QJsonObject &profile)
{
    if (!profile.contains(QLatin1String("course")))
        return true;
    const QJsonValue courseValue = profile.value(QLatin1String("course"));
    if (!courseValue.isObject())
        return false;
    const QJsonObject course = courseValue.toObject();
    for (const char *key : {"units", "concepts", "generations"}) {
        if (course.contains(QLatin1String(key)) && !course.value(QLatin1String(key)).isObject())
            return false;
    }
    const QJsonObject units = readObject(course, QStringLiteral("units"));
    const QJsonObject concepts = readObject(course, QStringLiteral("concepts"));
    const QJsonObject generations = readObject(course, QStringLiteral("generations"));
    const QSet<QString> unitIds = curriculumUnitIds();
    const QJsonObject curriculumConcepts = readObject(curriculum(), QStringLiteral("concepts"));
    // An object with more entries than the curriculum can name is turned down before its entries
    // are looked at.
    if (units.size() > unitIds.size() || generations.size() > unitIds.size()
        || concepts.size() > curriculumConcepts.size())
        return false;

    for (auto it = units.begin(); it != units.end(); ++it) {
        if (!unitIds.contains(it.key()) || !validUnitRecord(it.value()))
            return false;
    }
    for (auto it = concepts.begin(); it != concepts.end(); ++it) {
        if (!curriculumConcepts.contains(it.key()) || !validConceptRecord(it.value()))
            return false;
    }
    for (auto it = generations.begin(); it != generations.end(); ++it) {
        const QJsonObject holder{{QStringLiteral("count"), it.value()}};
        if (!unitIds.contains(it.key()) || !validBoundedInt(holder, QStringLiteral("count"), kGenerationCap))
            return false;
    }
    return true;
}

// An unknown concept or an invalid day returns the profile unchanged, with no sign of failure.
QJsonObject recordCourseAnswer(QJsonObject profile, const QString &conceptId, bool correct, bool assisted,
                               const QDate &day)
{
    if (!readObject(curriculum(), QStringLiteral("concepts")).contains(conceptId) || !day.isValid())
        return profile;
    QJsonObject course = readObject(profile, QStringLiteral("course"));
    QJsonObject concepts = readObject(course, QStringLiteral("concepts"));
    QJsonObject record = readObject(concepts, conceptId);

    const QString counter = !correct ? QStringLiteral("incorrect")
                          : assisted ? QStringLiteral("assisted")
                                     : QStringLiteral("independent");
    // Reading with a limit one below the cap keeps the sum within kCounterCap, the highest count
    // validConceptRecord accepts.
    record.insert(counter, readInteger(record, counter, 0, 0, kCounterCap - 1) + 1);

    QJsonArray recent = readArray(record, QStringLiteral("recent"));
    // The codes are 0 for wrong, 1 for right with help and 2 for right alone. New ones go to the
    // end, so trimming from the front drops the oldest.
    recent.append(!correct ? 0 : assisted ? 1 : 2);
    while (recent.size() > kRecentAnswers)
        recent.removeFirst();
    record.insert(QStringLiteral("recent"), recent);
    record.insert(QStringLiteral("last"), day.toString(Qt::ISODate));

    // The objects read above are copies, so the change has to be put back level by level, from the
    // record out to the profile.
    concepts.insert(conceptId, record);
    course.insert(QStringLiteral("concepts"), concepts);
    profile.insert(QStringLiteral("course"), course);
    return profile;
}

QJsonObject recordCourseCompletion(QJsonObject profile, const QString &unitId, const QString &level,
                                   int independent, int assisted, int incorrect, const QDate &day)
{
    const QJsonObject unit = courseUnit(unitId);
    // Widened before adding, so large counts cannot overflow an int ahead of the check for 1 to 12
    // answers.
    const qint64 total = qint64(independent) + assisted + incorrect;
    if (unit.isEmpty() || independent < 0 || assisted < 0 || incorrect < 0 || total < 1 || total > 12
        || !day.isValid())
        return profile;

    const QJsonObject record = courseUnitRecord(profile, unitId);
    // Taken from the profile before the update, because the new evidence may move the band that
    // this level depends on.
    const QString current = courseUnitLevel(profile, unit);
    QJsonObject updated = updateLearningEvidence(record, levelBand(current),
                                                 levelBand(readString(unit, QStringLiteral("seedLevel"))), level,
                                                 independent, assisted, incorrect, day);
    // Asks for three quarters of the answers without help, in whole numbers: 6 of 8 gives 24 >= 24
    // and qualifies, 5 of 8 gives 20 and does not. A lesson at another level than the present one
    // cannot qualify.
    const bool qualifies = level == current && 4 * qint64(independent) >= 3 * total;
    // A completion once earned is never taken back by a weaker later lesson.
    const bool completed = qualifies || readBool(record, QStringLiteral("completed"))
                        || completedCourseUnits(profile).contains(unitId);
    // The profile asked for done units is still the old one. A unit that was done by inheritance
    // loses that ground once it has a record, so its completion is written down here.
    updated.insert(QStringLiteral("completed"), completed);
    // With this level stored, completedCourseUnits still counts the unit as done after its band
    // rises above the seed level.
    if (qualifies)
        updated.insert(QStringLiteral("completionLevel"), level);

    QJsonObject course = readObject(profile, QStringLiteral("course"));
    QJsonObject units = readObject(course, QStringLiteral("units"));
    units.insert(unitId, updated);
    course.insert(QStringLiteral("units"), units);
    profile.insert(QStringLiteral("course"), course);
    return profile;
}

} // namespace Learning
