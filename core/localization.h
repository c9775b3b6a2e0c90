#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Interface languages: which one is in force, how a text is looked up in its
// catalog, and the language lists the interface shows. Stateless; the parsed
// catalogs are loaded once per process and only read afterwards.
namespace Localization {

// The interface language codes: every target language of the table, "en" included.
QStringList codes();

// The interface language for the "uiLanguage" preference ("system" or a code)
// and the system's preferred languages; one of codes(), never "en".
QString resolve(const QString &preference, const QStringList &systemLanguages);

// The text to show for an English/German pair. A catalog miss falls back to the
// German text for "de" (when given) and to the English text otherwise.
QString text(const QString &language, const QString &english, const QString &german);

// The same for one use of an English text that reads differently in another use
// ("Read aloud" as an exercise and as a button): the catalog entry
// "<context>|<english>" comes first, then the plain look-up.
QString text(const QString &language, const QString &english, const QString &german, const QString &context);

// The whole catalog of an interface language, its area fragments merged in;
// empty for a code without one.
QJsonObject catalog(const QString &language);

// A language's name in the interface language: table names come from the
// catalogs, other well-formed tags from ICU; anything else comes back unchanged.
QString languageName(const QString &language, const QString &code);

// Language entries for the pickers, with `label` in the interface language;
// "en" is left out, Latin stays (it is a valid source).
QVariantList languages(const QString &language);

// The entries of the interface-language setting: "system" first, then every
// target language but "en", each labelled with its native name.
QVariantList interfaceLanguages(const QString &language);

} // namespace Localization
