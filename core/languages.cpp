/*
 * Answers questions about language codes from one constant table: whether a code can be a target
 * or a source, what it is called, and which target suits a detected tag. Name and validity
 * look-ups need an exact code, while detection compares primary subtags, so "de-AT" counts as
 * supported without a row of its own. translationLanguage combines both, going from the exact code
 * through Chinese variants and the caller's preferences to a generic fallback.
 */
#include "core/languages.h"

#include <QVariantMap>

namespace Core {

namespace {

constexpr QLatin1String kLatin("la");

// The match is case-sensitive, so "en-us" finds nothing and yields null. A pointer that is found
// leads into the static table and stays valid after the call.
const LanguageRow *findRow(const QString &code)
{
    for (const LanguageRow &row : languageTable()) {
        if (code == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

// Source-only is decided by the code itself, not by a table column; validSourceLanguage tests the
// same constant, so another such language needs a change in both places.
bool isSourceOnly(const char *code)
{
    return QLatin1String(code) == kLatin;
}

} // namespace

const QList<LanguageRow> &languageTable()
{
    // Built once on the first call and constant afterwards, which findRow relies on when it hands
    // out row pointers. Codes must stay ASCII because they are compared as Latin-1; only the names
    // are decoded as UTF-8.
    static const QList<LanguageRow> table = {
        {"de", "German", "Deutsch", "Deutsch"},
        {"en", "English", "Englisch", "English"},
        {"en-GB", "English (UK)", "Englisch (UK)", "English (UK)"},
        {"en-US", "English (US)", "Englisch (USA)", "English (US)"},
        {"fr", "French", "Französisch", "Français"},
        {"es", "Spanish", "Spanisch", "Español"},
        {"it", "Italian", "Italienisch", "Italiano"},
        {"pt", "Portuguese (Portugal)", "Portugiesisch (Portugal)", "Português (Portugal)"},
        {"pt-BR", "Portuguese (Brazil)", "Portugiesisch (Brasilien)", "Português (Brasil)"},
        {"nl", "Dutch", "Niederländisch", "Nederlands"},
        {"pl", "Polish", "Polnisch", "Polski"},
        {"da", "Danish", "Dänisch", "Dansk"},
        {"sv", "Swedish", "Schwedisch", "Svenska"},
        {"no", "Norwegian", "Norwegisch", "Norsk"},
        {"fi", "Finnish", "Finnisch", "Suomi"},
        {"cs", "Czech", "Tschechisch", "Čeština"},
        {"sk", "Slovak", "Slowakisch", "Slovenčina"},
        {"hu", "Hungarian", "Ungarisch", "Magyar"},
        {"ro", "Romanian", "Rumänisch", "Română"},
        {"el", "Greek", "Griechisch", "Ελληνικά"},
        {"tr", "Turkish", "Türkisch", "Türkçe"},
        {"uk", "Ukrainian", "Ukrainisch", "Українська"},
        {"ru", "Russian", "Russisch", "Русский"},
        {"ar", "Arabic", "Arabisch", "العربية"},
        {"he", "Hebrew", "Hebräisch", "עברית"},
        {"hi", "Hindi", "Hindi", "हिन्दी"},
        {"ja", "Japanese", "Japanisch", "日本語"},
        {"ko", "Korean", "Koreanisch", "한국어"},
        {"zh-Hans", "Chinese (Simplified)", "Chinesisch (vereinfacht)", "简体中文"},
        {"zh-Hant", "Chinese (Traditional)", "Chinesisch (traditionell)", "繁體中文"},
        {"la", "Latin", "Latein", "Latina"},
        {"id", "Indonesian", "Indonesisch", "Bahasa Indonesia"},
        {"vi", "Vietnamese", "Vietnamesisch", "Tiếng Việt"},
    };
    return table;
}

QVariantList languages()
{
    QVariantList list;
    list.reserve(languageTable().size());
    for (const LanguageRow &row : languageTable()) {
        list.append(QVariantMap{
            {QStringLiteral("code"), QString::fromUtf8(row.code)},
            {QStringLiteral("en"), QString::fromUtf8(row.en)},
            {QStringLiteral("de"), QString::fromUtf8(row.de)},
            {QStringLiteral("nativeName"), QString::fromUtf8(row.nativeName)},
            {QStringLiteral("sourceOnly"), isSourceOnly(row.code)},
        });
    }
    return list;
}

bool validLanguage(const QString &code)
{
    const LanguageRow *row = findRow(code);
    return row && !isSourceOnly(row->code);
}

bool validSourceLanguage(const QString &code)
{
    return code == kLatin || validLanguage(code);
}

QString languageName(const QString &code, bool german)
{
    const LanguageRow *row = findRow(code);
    if (!row)
        return code;
    return QString::fromUtf8(german ? row->de : row->en);
}

QString nativeLanguageName(const QString &code)
{
    const LanguageRow *row = findRow(code);
    return row ? QString::fromUtf8(row->nativeName) : code;
}

QString pickerLanguage(const QString &code)
{
    return code == QLatin1String("en") ? QStringLiteral("en-US") : code;
}

QString companionArtwork(const QString &code)
{
    // Mapping first lets "en" share the picture of "en-US". Latin and unknown codes fail the check
    // below and get the idle picture.
    const QString language = pickerLanguage(code);
    if (validLanguage(language))
        return QStringLiteral("image://brand/language-companions/") + language;
    return QStringLiteral("image://brand/mascot-idle");
}

QString primarySubtag(const QString &code)
{
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    return dash < 0 ? code : code.left(dash);
}

bool supportedDetection(const QString &tag)
{
    const QString primary = primarySubtag(tag);
    if (primary == QLatin1String("und") || primary == QLatin1String("mul"))
        return true;
    for (const LanguageRow &row : languageTable()) {
        if (primary == primarySubtag(QLatin1String(row.code)))
            return true;
    }
    return false;
}

QString translationLanguage(const QString &tag, const QStringList &preferred)
{
    // The tests for "und" and "mul" are needed here because supportedDetection accepts both.
    if (tag.isEmpty() || tag == QLatin1String("und") || tag == QLatin1String("mul") || !supportedDetection(tag))
        return {};
    // A bare "en" is a valid target but is held back, so that a preferred "en-GB" can replace it
    // further down.
    if (validLanguage(tag) && tag != QLatin1String("en"))
        return tag;

    const QString primary = primarySubtag(tag);
    // A region can settle the Chinese variant before the preferences are asked: "zh-TW" gives
    // "zh-Hant" even if the caller prefers "zh-Hans". A bare "zh" goes on to the loop.
    if (primary == QLatin1String("zh")) {
        if (tag.contains(QLatin1String("Hant")) || tag.endsWith(QLatin1String("-TW"))
            || tag.endsWith(QLatin1String("-HK")) || tag.endsWith(QLatin1String("-MO")))
            return QStringLiteral("zh-Hant");
        if (tag.contains(QLatin1String("Hans")) || tag.endsWith(QLatin1String("-CN"))
            || tag.endsWith(QLatin1String("-SG")))
            return QStringLiteral("zh-Hans");
    }

    // The user's own variant wins over a generic fallback (en-AU with home en-GB).
    for (const QString &code : preferred) {
        if (validLanguage(code) && primarySubtag(code) == primary)
            return pickerLanguage(code);
    }

    // Must come before the check of the primary subtag, which would accept and return the bare
    // "en".
    if (primary == QLatin1String("en"))
        return QStringLiteral("en-US");
    if (validLanguage(primary))
        return primary;
    if (primary == QLatin1String("zh"))
        return QStringLiteral("zh-Hans");
    // Latin ends here: its row makes it a supported detection, but it is no valid target.
    return {};
}

} // namespace Core
