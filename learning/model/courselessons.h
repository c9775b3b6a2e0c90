#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// Course unit lessons: the version 5 request to the lesson service, the check
// of its answer, reuse of a stored lesson and the offline starter built from a
// unit's samples; with the level and done rules the course progress shares.
namespace Learning {

// The profile's "course" → "units" → id record, or an empty object.
QJsonObject courseUnitRecord(const QJsonObject &profile, const QString &unitId);

// The level a unit is practised at: its own band once it has a record, else the
// learner's level for its skill; never below the unit's seed level.
QString courseUnitLevel(const QJsonObject &profile, const QJsonObject &unit);

// Ids of the units that count as done.
QSet<QString> completedCourseUnits(const QJsonObject &profile);

// Share of right-without-help answers among a concept's recent ones, or -1 without any.
double independentShare(const QJsonObject &conceptRecord);

// Distinct concept ids, never answered first, then weakest first (stable).
QStringList rankConcepts(const QJsonArray &ids, const QJsonObject &records);

// Body of the version 5 course lesson request, or {} for an unknown unit or an unusable target.
QJsonObject courseRequest(const QJsonObject &profile, const QString &unitId);

// Whether a lesson from the service answers the course request it was asked with.
bool validateCourseLesson(const QJsonObject &lesson, const QJsonObject &request);

// The stored lesson of the unit when it still fits the learner, else the
// offline starter at the unit's seed level, else {}.
QJsonObject savedCourseLesson(const QJsonObject &profile, const QString &unitId);

// The offline lesson built from a unit's samples for target "en-US" or "de", or {}.
QJsonObject courseStarter(const QString &unitId, const QString &target, const QString &explanation);

} // namespace Learning
