#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Word-by-word comparison of a written answer with the requested one and its
// accepted variants, and the per-kind practice figures of "writingPractice".
namespace Learning {

// The seven issue kinds, in the order of opportunities and focus ties.
const QStringList &writingSkills();

// {"expected", "issues", "opportunities", "meaningMatch", "writingOnly"} for the
// closest variant of the exercise's answer; of a tiles exercise, the closest
// its pieces build, or its answer when they build none.
QJsonObject analyseAnswer(const QString &answer, const QJsonObject &exercise, const QString &answerLanguage,
                          const QJsonArray &exercises);

// The profile with one analysed written answer counted per practised kind.
QJsonObject recordWritingPractice(QJsonObject profile, const QJsonObject &feedback);

// Up to three kinds that went wrong most, recent answers weighing more.
QJsonArray writingFocus(const QJsonObject &profile);

// Whether a word says no: "nicht", "kein", "never", "don't" and the like.
bool isNegationWord(const QString &word);

// Whether "writingPractice" is absent or well formed.
bool validWritingPractice(const QJsonObject &profile);

} // namespace Learning
