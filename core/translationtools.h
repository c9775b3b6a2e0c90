#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The user's glossaries and translation profiles: one JSON document, sealed in
// "translation-tools.bin", and the request options derived from it.
namespace TranslationTools {

inline constexpr qsizetype MaxDocumentBytes = 1024 * 1024;
inline constexpr int MaxGlossaries = 8;
inline constexpr int MaxEntries = 100;
inline constexpr int MaxProfiles = 12;
inline constexpr int MaxRules = 8;
inline constexpr int MaxTerms = 32;

// The options of one translation request, or the reason none can be sent
// ("toolsInvalid", "toolsConflict", "toolsLimit"; options then stay empty).
struct TextOptions
{
    QJsonObject options;
    QString error;
};

// {glossaries: [], profiles: [], profile: "", glossariesEnabled: true}
QJsonObject empty();

// Whether the object is a tools document that keeps every rule of its format.
bool valid(const QJsonObject &tools);

// The stored document, or the empty one when the file is missing, damaged or
// invalid. An empty path means the default file of the store folder.
QJsonObject load(const QString &path = {});

// Writes a valid document, replacing the whole file; an invalid one writes nothing.
bool save(const QJsonObject &tools, const QString &path = {});

// The default file: the store folder and "/translation-tools.bin".
QString defaultPath();

// Glossary terms fitting the request's languages (source "auto" or a code, and
// candidate targets) plus the active profile's style. The text itself does not
// select terms; it is part of the call so every caller states what it sends.
TextOptions forText(const QJsonObject &tools, const QString &text, const QString &source,
                    const QStringList &targets);

// The gate before sending: options shaped as forText builds them.
bool validOptions(const QJsonObject &options);

} // namespace TranslationTools
