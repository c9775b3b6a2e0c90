/*
 * Chooses the interface language and finds its texts, using the English text as both key and last
 * fallback. resolve turns a preference or the system's tags into a code; text then searches that
 * language's catalog, which is loaded from JSON resources on demand and kept in a mutex-guarded
 * map. The display-name functions build on text, and languageName turns to ICU and then Qt for
 * codes that are not valid targets. The table in Core decides which codes may load a catalog.
 */
#include "core/localization.h"

#include "core/languages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QVariantMap>

#include <unicode/uloc.h>

#include <memory>

namespace Localization {

namespace {

using Catalog = QHash<QString, QString>;

// Reads one language's catalog: the main file and every area's fragment
// (":/i18n/<area>/<code>.json"), each area of the program keeping its texts in a
// folder of its own. A damaged file adds nothing: its texts fall back to their literals.
Catalog loadCatalog(const QString &code)
{
    Catalog catalog;
    // Inserting replaces an existing key, so a later file wins: area fragments override the main
    // file, and among areas the last in name order prevails. A value that is not a string becomes
    // empty, which text treats as missing.
    const auto add = [&catalog](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QJsonObject part = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = part.begin(); it != part.end(); ++it)
            catalog.insert(it.key(), it.value().toString());
    };
    add(QStringLiteral(":/i18n/") + code + QStringLiteral(".json"));
    const QStringList areas = QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &area : areas)
        add(QStringLiteral(":/i18n/") + area + QLatin1Char('/') + code + QStringLiteral(".json"));
    return catalog;
}

// Each catalog is parsed on its first look-up, so a start pays for the one
// language it shows, not for all of them. Entries are never replaced or removed,
// so a returned reference stays valid.
const Catalog &loadedCatalog(const QString &code)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Catalog>> loaded;
    // Held while the catalog loads, so two threads asking for the same language parse it once.
    // Callers read the returned catalog without the lock, which works because it is const.
    const QMutexLocker locker(&mutex);
    // A new code starts as a null pointer. Storing pointers matters: a later insertion may move
    // the map's values, but not the catalogs they point to.
    std::shared_ptr<const Catalog> &entry = loaded[code];
    if (!entry)
        entry = std::make_shared<const Catalog>(loadCatalog(code));
    return *entry;
}

QString uiCode(const QString &code)
{
    return Core::pickerLanguage(code);
}

// One system language tag mapped to an interface code, or empty when it has none.
QString codeForSystemTag(QString tag, const QStringList &all)
{
    // System locales may be written like "de_DE", while the table and the suffix tests below use
    // hyphens.
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    for (const QString &code : all) {
        if (tag.compare(code, Qt::CaseInsensitive) == 0)
            return uiCode(code);
    }

    const QString base = Core::primarySubtag(tag).toLower();
    const auto endsWith = [&tag](const char *suffix) {
        return tag.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    // The script is tested before the region, so "zh-Hans-HK" gives "zh-Hans" despite its region.
    // With neither, simplified is the default.
    if (base == QLatin1String("zh")) {
        if (tag.contains(QLatin1String("Hans"), Qt::CaseInsensitive))
            return QStringLiteral("zh-Hans");
        if (tag.contains(QLatin1String("Hant"), Qt::CaseInsensitive) || endsWith("-TW") || endsWith("-HK")
            || endsWith("-MO"))
            return QStringLiteral("zh-Hant");
        return QStringLiteral("zh-Hans");
    }
    // Other English regions, such as "en-AU", fall through to the base look-up, where "en" becomes
    // "en-US".
    if (base == QLatin1String("en")) {
        if (endsWith("-GB"))
            return QStringLiteral("en-GB");
        if (endsWith("-US"))
            return QStringLiteral("en-US");
    }
    if (base == QLatin1String("pt") && endsWith("-BR"))
        return QStringLiteral("pt-BR");
    // The table has a single Norwegian row, "no", so both written forms, "nb" and "nn", are mapped
    // to it.
    if (base == QLatin1String("nb") || base == QLatin1String("nn") || base == QLatin1String("no"))
        return QStringLiteral("no");
    if (all.contains(base))
        return uiCode(base);
    return {};
}

QString icuDisplayName(const QString &code, const QString &language)
{
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(code.toUtf8().constData(), language.toUtf8().constData(),
                                                   buffer, 256, &status);
    // A result of 256 units would fill the buffer without a terminator, which ICU reports as a
    // warning rather than a failure; the length check rejects it.
    if (U_FAILURE(status) || length < 1 || length > 255)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

QString qtEnglishName(const QString &code)
{
    const QLocale::Language found =
        QLocale::codeToLanguage(Core::primarySubtag(code), QLocale::AnyLanguageCode);
    if (found == QLocale::AnyLanguage || found == QLocale::C)
        return {};
    return QLocale::languageToString(found);
}

// Accepts "yue" or "zh-Hant-TW" and rejects "e", "de_AT" and "de-", which keeps malformed input
// away from ICU in languageName.
bool wellFormedTag(const QString &code)
{
    // anchoredPattern: a plain "$" would also accept a trailing line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z]{2,3}(?:-[a-zA-Z0-9]{2,8})*")));
    return pattern.match(code).hasMatch();
}

} // namespace

QStringList codes()
{
    // Asked for on every look-up of the interface language: built once.
    static const QStringList list = [] {
        QStringList built;
        for (const Core::LanguageRow &row : Core::languageTable()) {
            const QString code = QString::fromUtf8(row.code);
            if (Core::validLanguage(code))
                built.append(code);
        }
        return built;
    }();
    return list;
}

// An unknown preference is treated like "system". The first system tag that maps to a code wins:
// "la" followed by "fr-CA" gives "fr", since Latin is no interface language.
QString resolve(const QString &preference, const QStringList &systemLanguages)
{
    const QStringList all = codes();
    if (preference != QLatin1String("system") && all.contains(preference))
        return uiCode(preference);
    for (const QString &tag : systemLanguages) {
        const QString code = codeForSystemTag(tag, all);
        if (!code.isEmpty())
            return code;
    }
    return QStringLiteral("en-US");
}

QString text(const QString &language, const QString &english, const QString &german)
{
    // Checking the code first keeps arbitrary strings from adding entries to the catalog cache. An
    // empty translation counts as missing, and the German literal serves only the exact code "de".
    if (codes().contains(language)) {
        const QString value = loadedCatalog(language).value(english);
        if (!value.isEmpty())
            return value;
    }
    if (language == QLatin1String("de") && !german.isEmpty())
        return german;
    return english;
}

QString text(const QString &language, const QString &english, const QString &german, const QString &context)
{
    // With context "menu" and text "Open" the key is "menu|Open"; if that is missing or empty, the
    // plain key "Open" is tried next.
    if (!context.isEmpty() && codes().contains(language)) {
        const QString value = loadedCatalog(language).value(context + QLatin1Char('|') + english);
        if (!value.isEmpty())
            return value;
    }
    return text(language, english, german);
}

// Context keys keep their "context|text" form, and texts without a translation are not filled in,
// so the receiver must do its own fallback.
QJsonObject catalog(const QString &language)
{
    QJsonObject whole;
    if (!codes().contains(language))
        return whole;
    const Catalog &loaded = loadedCatalog(language);
    for (auto it = loaded.begin(); it != loaded.end(); ++it)
        whole.insert(it.key(), it.value());
    return whole;
}

QString languageName(const QString &language, const QString &code)
{
    if (Core::validLanguage(code))
        return text(language, Core::languageName(code, false), Core::languageName(code, true));
    // Latin gets past this line and is named by ICU, because it is well formed but not a valid
    // target.
    if (code == QLatin1String("und") || code == QLatin1String("mul") || !wellFormedTag(code))
        return code;
    const QString icu = icuDisplayName(code, language);
    if (!icu.isEmpty())
        return icu;
    const QString qt = qtEnglishName(code);
    return qt.isEmpty() ? code : qt;
}

QVariantList languages(const QString &language)
{
    QVariantList list;
    for (const QVariant &entry : Core::languages()) {
        QVariantMap record = entry.toMap();
        // Only the generic "en" is dropped; Latin stays in the list, marked by its sourceOnly
        // field.
        if (record.value(QStringLiteral("code")).toString() == QLatin1String("en"))
            continue;
        record.insert(QStringLiteral("label"),
                      text(language, record.value(QStringLiteral("en")).toString(),
                           record.value(QStringLiteral("de")).toString()));
        list.append(record);
    }
    return list;
}

QVariantList interfaceLanguages(const QString &language)
{
    QVariantList list;
    // This entry carries just a code and a label, unlike the table records after it. Its code is
    // the value resolve tests for.
    list.append(QVariantMap{
        {QStringLiteral("code"), QStringLiteral("system")},
        {QStringLiteral("label"), text(language, QStringLiteral("System default"), QStringLiteral("Systemstandard"))},
    });
    for (const QVariant &entry : Core::languages()) {
        QVariantMap record = entry.toMap();
        if (record.value(QStringLiteral("code")).toString() == QLatin1String("en")
            || record.value(QStringLiteral("sourceOnly")).toBool())
            continue;
        // Native names do not depend on the current interface language, so users can recognise
        // their own even in a foreign interface.
        record.insert(QStringLiteral("label"), record.value(QStringLiteral("nativeName")));
        list.append(record);
    }
    return list;
}

} // namespace Localization
