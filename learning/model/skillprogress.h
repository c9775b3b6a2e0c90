#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>

// How each curriculum skill is going, the memory of recent sessions, the daily
// activity, the day streak and the weekly rhythm of one learner profile.
namespace Learning {

// The CEFR level at which a skill is practised.
QString practiceLevel(const QJsonObject &profile, const QString &skill);

// One session's answers applied to a skill evidence record (skills and course units alike).
QJsonObject updateLearningEvidence(QJsonObject record, int defaultBand, int minimumBand, const QString &level,
                                   int independent, int assisted, int incorrect, const QDate &day);

// The streak as it stands on day: rest days bridge gaps, any other missed day breaks it.
int learningStreak(const QJsonObject &profile, const QDate &day);

// The profile after one practice session: memory, skill evidence, activity and streak.
QJsonObject recordLearningSession(QJsonObject profile, const QString &skill, const QString &level,
                                  int independent, int assisted, int incorrect, const QDate &day);

// {"skill", "reason", "level"}: a due review first, else the next skill of the path.
QJsonObject recommendActivity(const QJsonObject &profile, const QDate &day);

// {"days", "completed", "goal"} for the Monday-to-Sunday week holding day.
QJsonObject weeklyProgress(const QJsonObject &profile, const QDate &day);

// What a tutor should know about the learner.
QJsonObject tutorContext(const QJsonObject &profile, const QDate &day);

} // namespace Learning
