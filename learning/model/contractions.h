#pragma once

#include <QString>
#include <QStringList>

// English contractions and their full forms are one answer. The other forms of
// a variant are derived when an answer is judged, never kept in a lesson.
namespace Learning {

// The variant with its contractions spelt out and its full forms contracted
// ("What's" and "What is", "won't" and "will not"), each only where the
// answer uses that form, without the variant itself. A possessive 's stays.
QStringList contractionForms(const QString &variant, const QString &answer);

// Whether word, in any case and with any apostrophe mark, is a contraction
// such as "it's" or "we'll".
bool isContraction(const QString &word);

} // namespace Learning
