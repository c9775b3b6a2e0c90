#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Core {

// One row of the fixed language table; texts are UTF-8 literals.
struct LanguageRow
{
    const char *code;
    const char *en;
    const char *de;
    const char *nativeName;
};

// The 33 rows in their fixed order. Latin ("la") is the only source-only row.
const QList<LanguageRow> &languageTable();

// Language entry records {code, en, de, nativeName, sourceOnly}, in table order.
QVariantList languages();

// A code that may be translated into: every row but "la", compared exactly.
bool validLanguage(const QString &code);
// A code that may be translated from: the target codes plus "la".
bool validSourceLanguage(const QString &code);
// English or German name of the row; an unknown code comes back unchanged.
QString languageName(const QString &code, bool german);
// Native name of the row; an unknown code comes back unchanged.
QString nativeLanguageName(const QString &code);
// The pickers never offer the generic "en"; they show "en-US" for it.
QString pickerLanguage(const QString &code);
// Resource address of the language's companion picture, or the idle mascot.
QString companionArtwork(const QString &code);
// Whether a tag reported by the service names a language of the table (or und/mul).
bool supportedDetection(const QString &tag);
// The target code that stands for a detected tag, preferring the caller's own
// variants; empty when the tag gives no target (und, mul, Latin, unknown).
QString translationLanguage(const QString &tag, const QStringList &preferred);
// The part before the first "-" (the whole string without one).
QString primarySubtag(const QString &code);

} // namespace Core
