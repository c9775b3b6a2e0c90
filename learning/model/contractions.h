#pragma once

#include <QString>
#include <QStringList>

// English contractions and their full forms are one answer, and so are a German
// preposition with its article and the two fused ("im" and "in dem"). The other
// forms of a variant are derived when an answer is judged, never kept in a lesson.
namespace Learning {

// The variant with its contractions spelt out and its full forms contracted
// ("What's" and "What is", "won't" and "will not"; "im" and "in dem" in
// German), each only where the answer uses that form, without the variant
// itself. A possessive 's stays. language is "en" or "de", without a region.
QStringList contractionForms(const QString &variant, const QString &answer, const QString &language);

// Whether word, in any case and with any apostrophe mark, is a contraction
// such as "it's" or "we'll".
bool isContraction(const QString &word);

} // namespace Learning
