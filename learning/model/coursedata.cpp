/*
 * Loads the course documents from the resources and answers lookups of levels, skills, units and
 * notes. Both documents are read on first use and then shared for the rest of the run. courseUnit
 * finds a unit in the curriculum, and courseUnitAtLevel starts from that unit and overlays texts
 * from the course paths. Failures are reported as empty objects or empty texts, so callers have to
 * test for emptiness.
 */
#include "learning/model/coursedata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace Learning {

const QStringList &cefrLevels()
{
    // The order is part of the meaning, because levelBand returns the position: "B1" is 2, and
    // "b1" is not found and gives -1.
    static const QStringList levels{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                                    QStringLiteral("B2"), QStringLiteral("C1"), QStringLiteral("C2")};
    return levels;
}

int levelBand(const QString &level)
{
    return int(cefrLevels().indexOf(level));
}

const QStringList &curriculumSkills()
{
    // A skill's position picks the chapter of a track in courseUnitAtLevel, so this order must
    // agree with the "chapters" arrays of the course paths.
    static const QStringList skills{QStringLiteral("greetings"), QStringLiteral("things"),
                                    QStringLiteral("questions"), QStringLiteral("everyday"),
                                    QStringLiteral("stories"),   QStringLiteral("challenge")};
    return skills;
}

QString courseNote(const QJsonObject &notes, const QString &target, const QString &explanation)
{
    // The codes are compared exactly: English as a target carries its region, so "en" or "en-GB"
    // gets no note.
    const bool englishForGerman = target == QLatin1String("de") && explanation == QLatin1String("en");
    const bool germanForEnglish = target == QLatin1String("en-US") && explanation == QLatin1String("de");
    if (!englishForGerman && !germanForEnglish)
        return {};
    return notes.value(explanation).toString();
}

QJsonObject readCourseDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A document whose top level is an array is refused as well. The caller cannot tell any of
    // these failures from a file holding an empty object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

// Function-local statics give the one-time, thread-safe first read; a failed
// read stays empty for the rest of the run.
const QJsonObject &curriculum()
{
    static const QJsonObject document = readCourseDocument(QStringLiteral(":/learning/curriculum.json"));
    return document;
}

const QJsonObject &coursePaths()
{
    static const QJsonObject document = readCourseDocument(QStringLiteral(":/learning/course-paths.json"));
    return document;
}

QJsonObject courseUnit(const QString &id)
{
    const QJsonArray units = curriculum().value(QLatin1String("units")).toArray();
    for (const QJsonValue &value : units) {
        const QJsonObject unit = value.toObject();
        // The first unit with the id wins. An id that is missing or not a string reads as empty
        // text, and the type test keeps such a unit from matching an empty id.
        if (unit.value(QLatin1String("id")).toString() == id && unit.value(QLatin1String("id")).isString())
            return unit;
    }
    return {};
}

// Follows two paths through the data: the level names a track, and the unit's skill gives the
// chapter within it. All changes go into a copy, so the cached curriculum stays as it was read.
QJsonObject courseUnitAtLevel(const QString &id, const QString &level)
{
    QJsonObject unit = courseUnit(id);
    if (unit.isEmpty() || levelBand(level) < 0)
        return {};
    const QJsonObject paths = coursePaths();
    const QJsonObject levelEntry = paths.value(QLatin1String("levels")).toObject().value(level).toObject();
    const QJsonObject track = paths.value(QLatin1String("tracks"))
                                  .toObject()
                                  .value(levelEntry.value(QLatin1String("track")).toString())
                                  .toObject();
    if (levelEntry.isEmpty() || track.isEmpty())
        return {};
    const qsizetype chapterIndex = curriculumSkills().indexOf(unit.value(QLatin1String("skill")).toString());
    const QJsonArray chapters = track.value(QLatin1String("chapters")).toArray();
    // "stories" has index 4 and needs a track with at least five chapters; a shorter one gives the
    // empty result.
    if (chapterIndex < 0 || chapterIndex >= chapters.size())
        return {};
    const QJsonObject chapter = chapters.at(chapterIndex).toObject();
    unit.insert(QLatin1String("chapterTitle"), chapter.value(QLatin1String("title")));
    unit.insert(QLatin1String("chapterGoal"), chapter.value(QLatin1String("goal")));

    const QJsonObject trackUnit = track.value(QLatin1String("units")).toObject().value(id).toObject();
    // The level itself is not tested here. A track without an entry for this unit leaves the
    // curriculum's own title and objective in place.
    if (!trackUnit.isEmpty()) {
        const QJsonValue objective = trackUnit.value(QLatin1String("objective"));
        unit.insert(QLatin1String("title"), trackUnit.value(QLatin1String("title")));
        unit.insert(QLatin1String("objective"), objective);
        const QString germanTitle = trackUnit.value(QLatin1String("title")).toObject().value(QLatin1String("de")).toString();
        const QString germanGoal = chapter.value(QLatin1String("goal")).toObject().value(QLatin1String("de")).toString();
        // The English goal is the track's objective as it stands. The German one is put together
        // from title and chapter goal, so "Im Zug" and "Fragen stellen" give "Im Zug: Fragen
        // stellen".
        unit.insert(QLatin1String("roleplayGoal"),
                    QJsonObject{{QStringLiteral("en"), objective}, {QStringLiteral("de"), QString(germanTitle + QStringLiteral(": ") + germanGoal)}});
    }
    return unit;
}

} // namespace Learning
