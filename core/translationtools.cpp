/*
 * Checks, stores and evaluates the JSON document of glossaries and profiles, and turns it into the
 * options object of one request. Validation descends from valid through one checker per nesting
 * level, and load and save both pass through it, so a document that breaks a rule is neither
 * returned nor written. forText validates once more, then gathers the fitting terms and the active
 * style with helpers that read fields without checking types. validOptions tests finished options
 * on their own, with the same text, language and rule checks. Nothing is kept between calls: id
 * sets and term maps live for one validation or one collection.
 */
#include "core/translationtools.h"

#include "core/historystore.h"
#include "core/languages.h"
#include "core/text.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace TranslationTools {
namespace {

// The four key lists below must stay in ascending order, because hasKeys sorts only the object's
// keys before comparing. A prefix sorts first, so "glossaries" precedes "glossariesEnabled"; a key
// added out of order would make every object of that kind invalid.
const QStringList documentKeys = {QStringLiteral("glossaries"), QStringLiteral("glossariesEnabled"),
                                  QStringLiteral("profile"), QStringLiteral("profiles")};
const QStringList glossaryKeys = {QStringLiteral("enabled"), QStringLiteral("entries"),
                                  QStringLiteral("id"), QStringLiteral("name")};
const QStringList entryKeys = {QStringLiteral("from"), QStringLiteral("id"), QStringLiteral("reverse"),
                               QStringLiteral("source"), QStringLiteral("target"), QStringLiteral("to")};
const QStringList profileKeys = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("rules"),
                                 QStringLiteral("tone")};
const QStringList termKeys = {QStringLiteral("source"), QStringLiteral("source_language"),
                              QStringLiteral("target"), QStringLiteral("target_language")};
const QStringList styleKeys = {QStringLiteral("rules"), QStringLiteral("tone")};
// Looked up with contains, so their order carries no meaning, unlike that of the key lists. The
// match is case-sensitive.
const QStringList tones = {QStringLiteral("neutral"), QStringLiteral("professional"),
                           QStringLiteral("friendly"), QStringLiteral("plain")};

// Key sets compare as sorted name lists, so key order never matters.
bool hasKeys(const QJsonObject &object, const QStringList &sortedKeys)
{
    QStringList keys = object.keys();
    keys.sort();
    // The match is exact in both directions: an unknown extra key fails just like a missing one.
    return keys == sortedKeys;
}

// Non-empty after trimming, at most max grapheme clusters, and on one line.
bool toolText(const QJsonValue &value, int max)
{
    // Anything but a string turns into an empty string here, so the emptiness test also rejects
    // numbers, null and absent keys.
    const QString text = value.toString();
    // Trimming serves this test only; outer spaces stay in the text that is counted and stored.
    if (text.trimmed().isEmpty())
        return false;
    if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0')))
        return false;
    return Core::count(text) <= max;
}

bool targetCode(const QJsonValue &value)
{
    return Core::validLanguage(value.toString());
}

bool validEntry(const QJsonValue &value, QSet<QString> &ids)
{
    const QJsonObject entry = value.toObject();
    if (!value.isObject() || !hasKeys(entry, entryKeys))
        return false;
    const QString id = entry.value(u"id").toString();
    if (!toolText(id, 80) || ids.contains(id))
        return false;
    // The id is recorded before the other fields are checked. That makes no difference, since a
    // single failure rejects the whole document.
    ids.insert(id);
    return targetCode(entry.value(u"source")) && targetCode(entry.value(u"target"))
            && toolText(entry.value(u"from"), 100) && toolText(entry.value(u"to"), 100)
            && entry.value(u"reverse").isBool();
}

// A disabled glossary is checked as strictly as an enabled one, so switching it on later cannot
// make the document invalid.
bool validGlossary(const QJsonValue &value, QSet<QString> &ids)
{
    const QJsonObject glossary = value.toObject();
    if (!value.isObject() || !hasKeys(glossary, glossaryKeys))
        return false;
    const QString id = glossary.value(u"id").toString();
    if (!toolText(id, 80) || ids.contains(id))
        return false;
    ids.insert(id);
    const QJsonValue entries = glossary.value(u"entries");
    if (!toolText(glossary.value(u"name"), 60) || !glossary.value(u"enabled").isBool()
        || !entries.isArray() || entries.toArray().size() > MaxEntries)
        return false;
    // A fresh set for each glossary: an entry id must be unique within its glossary but may recur
    // in another one.
    QSet<QString> entryIds;
    for (const QJsonValue entry : entries.toArray()) {
        if (!validEntry(entry, entryIds))
            return false;
    }
    return true;
}

// Serves stored profiles and outgoing styles alike. An empty array passes, and repeated rules are
// not looked for.
bool validRules(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().size() > MaxRules)
        return false;
    for (const QJsonValue rule : value.toArray()) {
        if (!toolText(rule, 240))
            return false;
    }
    return true;
}

bool validProfile(const QJsonValue &value, QSet<QString> &ids)
{
    const QJsonObject profile = value.toObject();
    if (!value.isObject() || !hasKeys(profile, profileKeys))
        return false;
    const QString id = profile.value(u"id").toString();
    if (!toolText(id, 80) || ids.contains(id))
        return false;
    ids.insert(id);
    return toolText(profile.value(u"name"), 60) && tones.contains(profile.value(u"tone").toString())
            && validRules(profile.value(u"rules"));
}

// An entry language fits a request language when equal, or when the entry names
// a bare language whose subtag the request's tag starts with.
bool fits(const QString &entry, const QString &request)
{
    // An entry for "pt" fits a request for "pt-BR", but an entry for "pt-BR" does not fit a
    // request for "pt", and "de-AT" does not fit "de-DE".
    return entry == request || (!entry.contains(u'-') && entry == Core::primarySubtag(request));
}

// An empty request list fits nothing here, so collectTerms, where no targets means no restriction,
// has to test for it first.
bool fitsAny(const QString &entry, const QStringList &requests)
{
    for (const QString &request : requests) {
        if (fits(entry, request))
            return true;
    }
    return false;
}

// Identifies a term within one language pair. Only the term is case-folded, so "Haus" and "HAUS"
// share a key, while the language codes count as written: "de" and "de-AT" give different keys.
// The NUL characters keep the parts from running together.
QString termKey(const QString &termLanguage, const QString &renderingLanguage, const QString &term)
{
    return termLanguage + QChar(u'\0') + renderingLanguage + QChar(u'\0') + term.toCaseFolded();
}

// One direction of a glossary entry; an entry marked reverse yields two. collectTerms fills it by
// position, so swapping members would silently swap languages and texts.
struct Term
{
    QString termLanguage;
    QString term;
    QString renderingLanguage;
    QString rendering;
};

// Collects fitting terms in document order; returns an error code or "".
QString collectTerms(const QJsonObject &tools, const QString &source, const QStringList &targets,
                     QJsonArray &glossary)
{
    // Remembers the rendering accepted for each termKey across all enabled glossaries, not just
    // within one.
    QHash<QString, QString> renderings;
    // An empty result means carry on, whether the term was added, skipped as unfitting or dropped
    // as a repeat.
    const auto consider = [&](const Term &term) -> QString {
        // With "auto" the source language is not known yet, so terms of every source language stay
        // in.
        if (source != QLatin1String("auto") && !fits(term.termLanguage, source))
            return {};
        if (!targets.isEmpty() && !fitsAny(term.renderingLanguage, targets))
            return {};
        const QString key = termKey(term.termLanguage, term.renderingLanguage, term.term);
        const auto known = renderings.constFind(key);
        // Only terms that fit this request get here, so contradictions between other languages do
        // not block it. An equal rendering is dropped as a repeat; the comparison is
        // case-sensitive, so "house" against "House" is a conflict.
        if (known != renderings.cend())
            return *known == term.rendering ? QString() : QStringLiteral("toolsConflict");
        renderings.insert(key, term.rendering);
        glossary.append(QJsonObject {{QStringLiteral("source_language"), term.termLanguage},
                                     {QStringLiteral("target_language"), term.renderingLanguage},
                                     {QStringLiteral("source"), term.term},
                                     {QStringLiteral("target"), term.rendering}});
        // Checked after appending, so the 32nd distinct term passes and the 33rd fails. Repeats
        // never count. The array is then left partly filled, and forText discards it.
        return glossary.size() > MaxTerms ? QStringLiteral("toolsLimit") : QString();
    };

    for (const QJsonValue glossaryValue : tools.value(u"glossaries").toArray()) {
        const QJsonObject group = glossaryValue.toObject();
        if (!group.value(u"enabled").toBool())
            continue;
        for (const QJsonValue entryValue : group.value(u"entries").toArray()) {
            const QJsonObject entry = entryValue.toObject();
            const QString from = entry.value(u"from").toString();
            const QString to = entry.value(u"to").toString();
            const QString sourceLanguage = entry.value(u"source").toString();
            const QString targetLanguage = entry.value(u"target").toString();
            QString error = consider({sourceLanguage, from, targetLanguage, to});
            // The swapped direction can conflict where the forward one does not. If "car" and
            // "automobile" both map to "Auto" and both are reversible, then for a German to
            // English request the second entry finds "auto" already rendered as "car" and returns
            // toolsConflict.
            if (error.isEmpty() && entry.value(u"reverse").toBool())
                error = consider({targetLanguage, to, sourceLanguage, from});
            if (!error.isEmpty())
                return error;
        }
    }
    return {};
}

// Relies on a validated document: profile ids are never empty there, so an empty active id matches
// no profile and gives no style.
QJsonObject activeStyle(const QJsonObject &tools)
{
    const QString active = tools.value(u"profile").toString();
    for (const QJsonValue value : tools.value(u"profiles").toArray()) {
        const QJsonObject profile = value.toObject();
        if (profile.value(u"id").toString() != active)
            continue;
        const QString tone = profile.value(u"tone").toString();
        const QJsonArray rules = profile.value(u"rules").toArray();
        // Neutral without rules asks for nothing, so it is reported as empty and forText leaves
        // the style out.
        if (tone == QLatin1String("neutral") && rules.isEmpty())
            return {};
        return {{QStringLiteral("tone"), tone}, {QStringLiteral("rules"), rules}};
    }
    return {};
}

bool validTerms(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().size() > MaxTerms)
        return false;
    QSet<QString> keys;
    for (const QJsonValue termValue : value.toArray()) {
        const QJsonObject term = termValue.toObject();
        if (!termValue.isObject() || !hasKeys(term, termKeys))
            return false;
        if (!targetCode(term.value(u"source_language")) || !targetCode(term.value(u"target_language"))
            || !toolText(term.value(u"source"), 100) || !toolText(term.value(u"target"), 100))
            return false;
        // Built with the same termKey as in collectTerms, so both agree on what counts as the same
        // term.
        const QString key = termKey(term.value(u"source_language").toString(),
                                    term.value(u"target_language").toString(),
                                    term.value(u"source").toString());
        // Stricter than collectTerms, which tolerates an equal repeat by dropping it: here a
        // second term with the same key fails even if its rendering is identical.
        if (keys.contains(key))
            return false;
        keys.insert(key);
    }
    return true;
}

// A neutral tone with no rules is accepted here, although activeStyle would not produce it.
bool validStyle(const QJsonValue &value)
{
    const QJsonObject style = value.toObject();
    return value.isObject() && hasKeys(style, styleKeys)
            && tones.contains(style.value(u"tone").toString()) && validRules(style.value(u"rules"));
}

} // namespace

// Has to satisfy valid itself, because save and forText check whatever they are given. A key added
// to documentKeys must be added here too.
QJsonObject empty()
{
    return {{QStringLiteral("glossaries"), QJsonArray()},
            {QStringLiteral("profiles"), QJsonArray()},
            {QStringLiteral("profile"), QString()},
            {QStringLiteral("glossariesEnabled"), true}};
}

bool valid(const QJsonObject &tools)
{
    // Measured in the compact form that save writes and against the limit that load passes on when
    // reading. Exactly MaxDocumentBytes still passes.
    if (QJsonDocument(tools).toJson(QJsonDocument::Compact).size() > MaxDocumentBytes)
        return false;
    if (!hasKeys(tools, documentKeys))
        return false;
    const QJsonValue glossaries = tools.value(u"glossaries");
    const QJsonValue profiles = tools.value(u"profiles");
    // The types are tested before any conversion, because toArray turns a value of the wrong type
    // into an empty array, which would pass the checks below.
    if (!glossaries.isArray() || !profiles.isArray() || !tools.value(u"profile").isString()
        || !tools.value(u"glossariesEnabled").isBool())
        return false;
    if (glossaries.toArray().size() > MaxGlossaries || profiles.toArray().size() > MaxProfiles)
        return false;

    QSet<QString> glossaryIds;
    for (const QJsonValue glossary : glossaries.toArray()) {
        if (!validGlossary(glossary, glossaryIds))
            return false;
    }
    // Kept apart from the glossary ids, so a profile and a glossary may carry the same id.
    QSet<QString> profileIds;
    for (const QJsonValue profile : profiles.toArray()) {
        if (!validProfile(profile, profileIds))
            return false;
    }
    // The active id must name a profile in this document. Removing the active profile without also
    // clearing or changing "profile" makes save refuse the document.
    const QString active = tools.value(u"profile").toString();
    return active.isEmpty() || profileIds.contains(active);
}

QString defaultPath()
{
    return HistoryStore::directory() + QStringLiteral("/translation-tools.bin");
}

QJsonObject load(const QString &path)
{
    const QByteArray plain = HistoryStore::read(path.isEmpty() ? defaultPath() : path, MaxDocumentBytes);
    // Empty or malformed input parses to a null document, whose object has no keys; valid then
    // fails and the empty document is returned.
    const QJsonObject tools = QJsonDocument::fromJson(plain).object();
    return valid(tools) ? tools : empty();
}

bool save(const QJsonObject &tools, const QString &path)
{
    if (!valid(tools))
        return false;
    return HistoryStore::write(path.isEmpty() ? defaultPath() : path,
                               QJsonDocument(tools).toJson(QJsonDocument::Compact));
}

TextOptions forText(const QJsonObject &tools, const QString &text, const QString &source,
                    const QStringList &targets)
{
    Q_UNUSED(text)
    if (!valid(tools))
        return {{}, QStringLiteral("toolsInvalid")};
    QJsonObject options;
    // With glossaries switched off no term is collected, so neither toolsConflict nor toolsLimit
    // can arise, while the style still applies.
    if (tools.value(u"glossariesEnabled").toBool()) {
        QJsonArray glossary;
        const QString error = collectTerms(tools, source, targets, glossary);
        if (!error.isEmpty())
            return {{}, error};
        // Empty parts are left out rather than sent empty. Options without any key and without an
        // error therefore mean that there is simply nothing to add.
        if (!glossary.isEmpty())
            options.insert(QStringLiteral("glossary"), glossary);
    }
    const QJsonObject style = activeStyle(tools);
    if (!style.isEmpty())
        options.insert(QStringLiteral("style"), style);
    return {options, {}};
}

// Both parts are optional, so an empty object passes; any key other than these two fails.
bool validOptions(const QJsonObject &options)
{
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (it.key() == QLatin1String("glossary")) {
            if (!validTerms(it.value()))
                return false;
        } else if (it.key() == QLatin1String("style")) {
            if (!validStyle(it.value()))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace TranslationTools
