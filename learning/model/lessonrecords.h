#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The lesson record every lesson path shares, its structural check, and the
// small comparisons and review steps that work on answers and word records.
namespace Learning {

// The most other right answers a lesson record's exercise holds.
constexpr int kMaxAccepted = 8;

// The twelve pictures the interface can draw for a picture exercise.
const QStringList &pictureNames();
// The eight interest topics of profiles and lesson requests, in order.
const QStringList &interestTopics();

// A language a learner may study: the translation targets plus Scots ("sco").
bool validTarget(const QString &code);

// The one form in which answers, words and phrases are compared: NFC, case
// folded, whitespace collapsed, typographic apostrophes plain, final end marks gone.
QString normalizeAnswer(QString text);

// The text with the marks typed for an apostrophe (’ ‘ ʼ ´ `) as the plain one.
QString plainApostrophes(QString text);

// Body of a version 2 skill lesson request, or {} for an unknown skill or an
// unlearnable target.
QJsonObject lessonRequest(const QJsonObject &profile, const QString &skill);

// Whether the tiles build the text as the screens join them: each word, split
// at single spaces, needs a tile of its own; the rest are distractors.
bool tilesCoverAnswer(const QString &answer, const QStringList &options);

// Whether a lesson from the service, the resources or a builder may be kept and shown.
bool validateLesson(const QJsonObject &lesson);

// One spaced-review step of a word record after an answer at now.
QJsonObject scheduleReview(QJsonObject word, bool correct, bool assisted, const QDateTime &now);

// {"words", "due", "secure", "mistakes"} over a list of word records.
QJsonObject practiceSummary(const QJsonArray &words, const QDateTime &now);

} // namespace Learning
