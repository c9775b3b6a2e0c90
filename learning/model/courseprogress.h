#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The learner's way along the course path: per-unit progress records, per-concept
// answer history, the rows of the path and the one unit to practise next.
namespace Learning {

// The 24 rows of the course path in order: done, unlocked, due and offline state per unit.
QJsonArray courseRows(const QJsonObject &profile, const QDate &day);

// The row to practise next with its "reason" ("review", "next" or "refresh"), or {}.
QJsonObject courseRecommendation(const QJsonObject &profile, const QDate &day);
// The same from the rows courseRows() gave for this profile and day.
QJsonObject courseRecommendation(const QJsonObject &profile, const QJsonArray &rows);

// Whether the profile's "course" section is absent or valid; an invalid one makes the store unreadable.
bool validCourseState(const QJsonObject &profile);

// The profile after one answer on a course concept.
QJsonObject recordCourseAnswer(QJsonObject profile, const QString &conceptId, bool correct, bool assisted,
                               const QDate &day);

// The profile after a course unit lesson at level with these answer counts.
QJsonObject recordCourseCompletion(QJsonObject profile, const QString &unitId, const QString &level,
                                   int independent, int assisted, int incorrect, const QDate &day);

// True when the key is absent or holds an exact integer in 0..maximum.
bool validBoundedInt(const QJsonObject &object, const QString &key, qint64 maximum);

} // namespace Learning
