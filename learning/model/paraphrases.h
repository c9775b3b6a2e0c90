#pragma once

#include <QString>
#include <QStringList>

// A right translation may put another phrase first or use another word of the
// same meaning. These forms of a variant are derived when an answer is judged,
// never kept in a lesson.
namespace Learning {

// The variants with a German phrase put first and the verb kept second ("Am
// Montag ist der Termin." for "Der Termin ist am Montag."), an English time
// phrase or adverb moved where English puts it ("At seven I get up.", "He
// suddenly saw a big dog."), a word of a small table of synonyms ("display"
// for "screen", "lebt" for "wohnt") or a polite request opened another way
// ("Can I have" for "Could I have"), each only where the answer points at it,
// without the variants themselves: the few nearest the answer for all of them
// together, nearest first.
// language is the answer language's part before "-"; only "en" and "de" have forms.
QStringList paraphraseForms(const QStringList &variants, const QString &answer, const QString &language);

} // namespace Learning
