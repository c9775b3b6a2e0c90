#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Offline grammar drills: each example sentence of a topic in the grammar
// catalogue becomes a fill-in-the-gap choice exercise.
namespace Learning {

// The cached grammar catalogue; empty when its resource is missing or malformed.
const QJsonObject &grammarCatalog();

// The topics without their questions, each with "count": its number of "en-US" questions.
QJsonArray grammarTopics();

// A lesson of the topic for the learner's target and explanation language, or {}.
QJsonObject grammarLesson(const QJsonObject &profile, const QString &topic);

} // namespace Learning
