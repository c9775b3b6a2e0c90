#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The learner's own word list: word pairs with a review state per direction,
// grouped into sets with optional test dates, and the pasted word lists that fill it.
namespace Learning {

// The review record of one direction of a word; a word never practised in
// reverse is new and due at once.
QJsonObject vocabularyReview(const QJsonObject &word, bool reverse, const QDateTime &now);

// The words of a set ("" for all, "default" for the unsorted ones) as views of one direction.
QJsonArray vocabularyWords(const QJsonObject &profile, const QString &setId, bool reverse, const QDateTime &now);

// Up to ten word views in practice order: new, then due, then (in a test) the rest.
QJsonArray vocabularySelection(const QJsonArray &words, bool test, const QDateTime &now);

// Counts of the words and how to spread the ones not yet secure over the days before a test.
QJsonObject vocabularyPlan(const QJsonArray &words, const QString &testDate, const QDateTime &now);

// The set to practise next (an upcoming test first, then the least recently
// practised set that needs review), or {} when none does.
QJsonObject recommendVocabulary(const QJsonObject &profile, const QDateTime &now);

// A test date as typed, its digits of any script (an Arabic interface types
// ٢٠٢٦-١٢-١٠) written in the Western ones of the stored date.
QString typedTestDate(QString text);

// Whether the sets, the active set, the direction and the words' review states hang together.
bool validVocabularyState(const QJsonObject &profile);

// Whether "words" holds at most 500 well-formed word records with distinct ids.
bool validWordList(const QJsonValue &words);

// A pasted tab-separated word list: rows {"source", "target"} or an error
// ("limit", "format" with its 1-based line, "empty"), never both.
struct VocabularyTsv
{
    QJsonArray rows;
    int line = 0;
    QString error;
};

VocabularyTsv parseVocabularyTsv(QString text);

} // namespace Learning
