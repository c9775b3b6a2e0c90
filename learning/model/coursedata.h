#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The course as compiled into the resources: the curriculum's concepts and
// units, and the course paths that dress a unit for a level's track.
namespace Learning {

// "A1" .. "C2"; a level's position is its band. Compared exactly.
const QStringList &cefrLevels();

// Band of a level text (0..5), or -1 when the text is not a level.
int levelBand(const QString &level);

// The six skills in chapter order.
const QStringList &curriculumSkills();

// The cached curriculum document; empty when its resource is missing or malformed.
const QJsonObject &curriculum();

// The cached course paths document (levels, tracks, advanced concepts).
const QJsonObject &coursePaths();

// The unit with this exact id, or an empty object.
QJsonObject courseUnit(const QString &id);

// The unit with its chapter texts and, above A1, the track's title, objective
// and role-play goal; empty for an unknown unit, level or skill.
QJsonObject courseUnitAtLevel(const QString &id, const QString &level);

// The note of a course text pair ({"en", "de"}) about the target, in the
// explanation language. The data writes its English notes for learners of
// German and its German notes for learners of English, so any other pairing
// has no note: the empty text.
QString courseNote(const QJsonObject &notes, const QString &target, const QString &explanation);

// Reads one course document: its top-level object, or an empty object when the
// file cannot be opened or does not hold a JSON object.
QJsonObject readCourseDocument(const QString &path);

} // namespace Learning
