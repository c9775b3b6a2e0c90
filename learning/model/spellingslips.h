#pragma once

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>

// Whether a written answer is the requested one with a single typing slip in
// a single word, so that the learner is told to check the spelling.
namespace Learning {

// True when answer is expected with one letter left out, added, changed or two
// letters swapped in one word (two such slips in a long word), and the slip is
// no real word the learner could have meant (a word of language's word list,
// curriculum samples, confusable pairs, the lesson's own answers and options),
// no added grammatical ending and no negation word. Without language's list,
// never.
bool possibleSpellingSlip(const QString &answer, const QString &expected, const QJsonArray &exercises,
                          const QString &language);

// The misspelt word when answer is expected with one slip by every test but the
// lesson's own words, else empty: a caller asking about many word pairs of one
// lesson gathers the lesson's words only when a slip shows.
QString spellingSlip(const QString &answer, const QString &expected, const QString &language);

// Whether actual is expected in another accepted spelling of language:
// "Tschüs" for "Tschüss", "gerne" for "gern", British English for American
// ("colour" for "color") and back.
bool spellingVariant(const QString &actual, const QString &expected, const QString &language);

// The words of a lesson's answers and options, which count as real words there.
QSet<QString> lessonWords(const QJsonArray &exercises);

// The normalised words of a text: letters, marks and apostrophes; all else separates.
QStringList answerWords(const QString &text);

// The words of every curriculum sample plus the confusable pairs, built once.
const QSet<QString> &knownWords();

} // namespace Learning
