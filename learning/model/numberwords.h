#pragma once

#include <QString>
#include <QStringList>

// A number in digits and the same number in words are one answer, in English
// and German. The other forms of a variant are derived when an answer is
// judged, never kept in a lesson.
namespace Learning {

// The variant with its numbers from 0 to 100, clock times, ordinals, years and
// amounts written the other way ("seven" as "7", "21" as "twenty-one", "halb
// acht" as "7:30 Uhr", "seven o'clock" as "19:00" or "7 pm", "der erste Tag" as
// "der 1. Tag", "1999" as "nineteen ninety-nine", "five dollars" as "$5"), each
// only where the answer writes numbers so, without the variant itself.
// language is the answer language's part before "-"; only "en" and "de" have forms.
QStringList numberForms(const QString &variant, const QString &answer, const QString &language);

} // namespace Learning
