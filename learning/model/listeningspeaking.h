#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>

// Listening and speaking practice over course lessons: the derived lessons, the
// comparison of a spoken transcript and the per-unit records of the profile.
namespace Learning {

// The lesson's non-picture exercises as "listen" exercises without options, or
// {} for an invalid lesson or one with nothing left to hear.
QJsonObject listeningLesson(const QJsonObject &lesson);
// The listening lesson with "speak" exercises, or {}.
QJsonObject speakingLesson(const QJsonObject &lesson);

// Whether a recognised transcript says the expected phrase, ignoring case,
// apostrophes and punctuation; an empty transcript never matches.
bool speechMatches(const QString &transcript, const QString &expected);

// The profile with one finished listening or speaking lesson of the unit
// counted, or the profile unchanged for counts out of range, an unknown unit
// or an invalid day.
QJsonObject recordListeningSession(QJsonObject profile, const QString &unit, int independent, int assisted,
                                   int incorrect, const QDate &day);
QJsonObject recordSpeakingSession(QJsonObject profile, const QString &unit, int matched, int unmatched, int skipped,
                                  int attempts, const QDate &day);

bool validListeningState(const QJsonObject &profile);
bool validSpeakingState(const QJsonObject &profile);

} // namespace Learning
