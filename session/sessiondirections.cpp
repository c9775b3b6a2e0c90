// Language directions, the picker lists, swapping, and formality per pair.
#include "session/session.h"

#include "core/languages.h"
#include "core/text.h"

#include <algorithm>

namespace {

const QString kAuto = QStringLiteral("auto");

// The ISO 639 codes "und" (undetermined) and "mul" (several languages) count like an empty code:
// there is no single language to compare with.
bool undetermined(const QString &code)
{
    return code.isEmpty() || code == QLatin1String("und") || code == QLatin1String("mul");
}

} // namespace

// ---- Saved directions ----

void Session::loadDirection(const QString &key)
{
    // All or nothing: a missing key, an unknown code or an odd pinned value makes the method
    // return with m_direction as it was.
    const QVariantMap saved = settings().value(key).toMap();
    const QStringList keys = {QStringLiteral("source"), QStringLiteral("target"), QStringLiteral("home"),
                              QStringLiteral("other"), QStringLiteral("pinned")};
    // Together with the contains checks below, this accepts exactly these five keys; a map with a
    // sixth entry is refused too.
    if (saved.size() != keys.size())
        return;
    for (const QString &name : keys) {
        if (!saved.contains(name))
            return;
    }
    const QString source = saved.value(QStringLiteral("source")).toString();
    const QString target = saved.value(QStringLiteral("target")).toString();
    const QString home = saved.value(QStringLiteral("home")).toString();
    const QString other = saved.value(QStringLiteral("other")).toString();
    const QString pinned = saved.value(QStringLiteral("pinned")).toString();
    if (source != kAuto && !Core::validSourceLanguage(source))
        return;
    if (!Core::validLanguage(target) || !Core::validLanguage(home) || !Core::validLanguage(other))
        return;
    if (!Core::distinctPair(home, other))
        return;
    // QVariant turns a stored bool into the text "true" or "false", and settings kept as text give
    // the same, so one comparison serves both.
    if (pinned != QLatin1String("true") && pinned != QLatin1String("false"))
        return;
    // Assignment starts after the last check, so a rejected map cannot leave a half-loaded
    // direction.
    m_direction.source = Core::pickerLanguage(source);
    m_direction.target = Core::pickerLanguage(target);
    m_direction.home = Core::pickerLanguage(home);
    m_direction.other = Core::pickerLanguage(other);
    m_direction.pinned = pinned == QLatin1String("true");
    m_direction.detected.clear();
}

// Writes the five keys loadDirection insists on; adding one here without extending its list would
// make it reject what was saved. The detected language is left out because it belongs to the
// current text.
void Session::persistDirection()
{
    const QVariantMap saved = {
        {QStringLiteral("source"), m_direction.source}, {QStringLiteral("target"), m_direction.target},
        {QStringLiteral("home"), m_direction.home},     {QStringLiteral("other"), m_direction.other},
        {QStringLiteral("pinned"), m_direction.pinned},
    };
    writeSetting(quickActive() ? QStringLiteral("quickDirection") : QStringLiteral("workspaceDirection"), saved);
}

// ---- Derived properties ----

QString Session::detectedName() const
{
    // The variety names the language only while it belongs to the detected one. If both are empty
    // they also match, and the result is an empty name.
    if (m_sourceVariety.value(QStringLiteral("language")).toString() == m_direction.detected) {
        if (m_sourceVariety.value(QStringLiteral("locale")).toString() == interfaceLocale())
            return m_sourceVariety.value(QStringLiteral("name")).toString();
        return m_sourceVariety.value(QStringLiteral("english_name")).toString();
    }
    return name(m_direction.detected);
}

// True when a named variety of the detected language is translated within that language, for
// example detected "pt" and target "pt-BR" if both have the primary subtag "pt".
bool Session::dialectConversion() const
{
    return !m_sourceVariety.value(QStringLiteral("name")).toString().isEmpty()
        && m_sourceVariety.value(QStringLiteral("language")).toString() == m_direction.detected
        && Core::primarySubtag(m_direction.detected) == Core::primarySubtag(m_direction.target);
}

// Excludes dialectConversion(), so at most one of the two is true for the same direction.
bool Session::sameLanguage() const
{
    return !undetermined(m_direction.detected) && !dialectConversion()
        && Core::primarySubtag(m_direction.detected) == Core::primarySubtag(m_direction.target);
}

// Compares primary subtags, so a chosen "en-GB" with a detected "en" is no mismatch, while a
// chosen "de" is one.
bool Session::sourceMismatch() const
{
    return !undetermined(m_direction.detected) && m_direction.source != kAuto
        && Core::primarySubtag(m_direction.source) != Core::primarySubtag(m_direction.detected);
}

// Tests the same two conditions under which swap() gives up; keep them in step.
bool Session::canSwap() const
{
    return !dialectConversion() && !m_direction.reverseTarget().isEmpty();
}

// Routes a copy with automatic source and no pin, so the answer can be shown without changing
// m_direction.
QString Session::automaticTarget() const
{
    Core::Direction automatic = m_direction;
    automatic.source = kAuto;
    automatic.pinned = false;
    return automatic.route(m_direction.detected);
}

// ---- Choosing languages ----

void Session::remember(const QString &code)
{
    if (code == kAuto)
        return;
    QStringList recent = m_preferences.value(QStringLiteral("recentLanguages")).toStringList();
    // Removing the code before prepending it moves a repeated choice to the front instead of
    // listing it twice. With en, de, fr, es, it, choosing fr gives fr, en, de, es, it; choosing ja
    // drops it.
    recent.removeAll(code);
    recent.prepend(code);
    while (recent.size() > 5)
        recent.removeLast();
    preference(QStringLiteral("recentLanguages"), recent);
}

void Session::chooseSource(const QString &code)
{
    if (code != kAuto && !Core::validSourceLanguage(code))
        return;
    m_direction.source = code;
    // The old detection was made under another source choice, so the target is then routed with an
    // empty detected code.
    m_direction.detected.clear();
    invalidate();
    m_direction.target = m_direction.route(QString());
    remember(code);
    persistDirection();
    emit changed();
    schedule();
}

// An explicit choice pins the target; followPair() and useAutomaticDirection() take the pin off
// again.
void Session::chooseTarget(const QString &code)
{
    if (!Core::validLanguage(code))
        return;
    m_direction.target = code;
    m_direction.pinned = true;
    invalidate();
    remember(code);
    persistDirection();
    emit changed();
    schedule();
}

void Session::chooseQuickTarget(const QString &code)
{
    if (!Core::validLanguage(code))
        return;
    // The language of the text is the chosen source or, with automatic source, the detected one,
    // which may still be empty.
    const QString language = m_direction.source == kAuto ? m_direction.detected : m_direction.source;
    const QString text = Core::translationLanguage(language, {m_direction.home, m_direction.other});
    // Makes the text's language and the new target the quick pair. If the text's language is
    // unknown or does not differ from the target, the old pair stays and just the target changes.
    if (!text.isEmpty() && Core::distinctPair(text, code)) {
        m_direction.home = text;
        m_direction.other = code;
        preference(QStringLiteral("quickPair"), QStringList{text, code});
    }
    // Comes last because chooseTarget() saves the direction, including the home and other set
    // above, and emits the change.
    chooseTarget(code);
}

// Toggles: a listed code is taken out, a new one goes to the end, so the list keeps the order of
// adding.
void Session::favorite(const QString &code)
{
    if (!Core::validSourceLanguage(code))
        return;
    QStringList favorites = m_preferences.value(QStringLiteral("favoriteLanguages")).toStringList();
    if (favorites.contains(code))
        favorites.removeAll(code);
    else
        favorites.append(code);
    preference(QStringLiteral("favoriteLanguages"), favorites);
}

void Session::followPair()
{
    m_direction.pinned = false;
    invalidate();
    // invalidate() leaves the detected language alone, so the target can be routed from it at
    // once.
    m_direction.target = m_direction.route(m_direction.detected);
    persistDirection();
    emit changed();
    schedule();
}

void Session::useAutomaticDirection(bool translateNow)
{
    // The workspace returns to the preferred pair; the quick view keeps the pair it already has.
    if (!quickActive()) {
        m_direction.home = m_preferences.value(QStringLiteral("home")).toString();
        m_direction.other = m_preferences.value(QStringLiteral("other")).toString();
    }
    m_direction.source = kAuto;
    m_direction.pinned = false;
    invalidate();
    m_direction.target = m_direction.route(m_direction.detected);
    persistDirection();
    emit changed();
    // Translating now skips the typing pause and the manual setting that schedule() respects, but
    // may still be answered from the cache.
    if (translateNow)
        translate(false);
    else
        schedule();
}

// Returns false, with nothing changed, for an invalid code or two languages that do not form a
// distinct pair.
bool Session::choosePreferredPair(const QString &home, const QString &other)
{
    if (!Core::validLanguage(home) || !Core::validLanguage(other) || !Core::distinctPair(home, other))
        return false;
    // Must precede persistDirection(), which picks the settings key by quickActive().
    dismissQuick();
    invalidate();
    m_preferences.insert(QStringLiteral("home"), home);
    m_preferences.insert(QStringLiteral("other"), other);
    settings().setValue(QStringLiteral("home"), home);
    settings().setValue(QStringLiteral("other"), other);
    settings().sync();
    m_direction.home = home;
    m_direction.other = other;
    m_direction.source = kAuto;
    m_direction.pinned = false;
    m_direction.target = other;
    persistDirection();
    emit preferencesChanged();
    emit changed();
    return true;
}

// ---- Swapping ----

void Session::swap()
{
    if (dialectConversion())
        return;
    const QString reversed = m_direction.reverseTarget();
    if (reversed.isEmpty())
        return;
    // With a finished translation its output becomes the new source; otherwise the text stays and
    // just the languages change places.
    const bool complete = m_state == QLatin1String("complete");
    if (complete && Core::count(m_outputText) > 5000) {
        // Too long to become the source: the review lets the user take part of it.
        setCaptureText(m_outputText);
        emit reviewRequested();
        return;
    }
    // Taken before the text or direction changes, because undoSwap() returns to exactly this
    // snapshot.
    m_swapSaved = snapshot();
    m_undoKind = QStringLiteral("swap");
    // Must come before invalidate(), which clears the output and derives the state from the source
    // text.
    if (complete)
        m_sourceText = m_outputText;
    m_direction.source = m_direction.target;
    m_direction.detected.clear();
    m_direction.target = reversed;
    // Pinned so that routing does not replace the reversed target.
    m_direction.pinned = true;
    invalidate();
    persistDirection();
    emit changed();
    emit toast(QStringLiteral("swapped"));
    schedule();
}

void Session::undoSwap()
{
    if (!m_swapSaved)
        return;
    // Copied before the reset, since restore() needs the data after the optional is emptied. An
    // undo works once per snapshot.
    const Saved saved = *m_swapSaved;
    m_swapSaved.reset();
    restore(saved);
}

// The text, direction and variety of a snapshot.
void Session::restoreSource(const Saved &saved)
{
    m_sourceText = saved.text;
    m_direction.source = saved.source;
    m_direction.detected = saved.detected;
    m_direction.target = saved.target;
    m_direction.home = saved.home;
    m_direction.other = saved.other;
    m_direction.pinned = saved.pinned;
    m_sourceVariety = saved.variety;
}

void Session::restore(const Saved &saved)
{
    // Goes first because it would wipe the restored variety and output.
    invalidate();
    restoreSource(saved);
    // A finished translation comes back with its output and needs no request; any other state is
    // reduced to empty or typing and scheduled again.
    if (saved.state == QLatin1String("complete")) {
        m_outputText = saved.output;
        m_state = QStringLiteral("complete");
        persistDirection();
        emit changed();
        return;
    }
    m_state = m_sourceText.trimmed().isEmpty() ? QStringLiteral("empty") : QStringLiteral("typing");
    persistDirection();
    emit changed();
    schedule();
}

// ---- Formality and request options ----

QString Session::wordingPairKey() const
{
    // Sorted, so swapping home and other finds the same entry: en with de and de with en both give
    // "de:en" if the picker codes are the same.
    QStringList pair = {Core::pickerLanguage(m_direction.home), Core::pickerLanguage(m_direction.other)};
    std::sort(pair.begin(), pair.end());
    return pair.join(QLatin1Char(':'));
}

QString Session::formality() const
{
    // A stored value other than formal or informal reads as preserve, so damaged settings cannot
    // reach a request.
    const QString value = m_wordingByPair.value(wordingPairKey(), QStringLiteral("preserve")).toString();
    if (value == QLatin1String("formal") || value == QLatin1String("informal"))
        return value;
    return QStringLiteral("preserve");
}

void Session::setFormality(const QString &value)
{
    if (value != QLatin1String("preserve") && value != QLatin1String("formal") && value != QLatin1String("informal"))
        return;
    // Compares with the effective value: choosing preserve for a pair without an entry writes
    // nothing.
    if (value == formality())
        return;
    m_wordingByPair.insert(wordingPairKey(), value);
    writeSetting(QStringLiteral("wordingByPair"), m_wordingByPair);
    invalidate();
    emit changed();
    schedule();
}

void Session::loadWording()
{
    // QVariantMap iterates in ascending key order, which decides among equal keys.
    const QVariantMap stored = settings().value(QStringLiteral("wordingByPair")).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        QStringList parts = it.key().split(QLatin1Char(':'), Qt::KeepEmptyParts);
        for (QString &part : parts)
            part = Core::pickerLanguage(part);
        std::sort(parts.begin(), parts.end());
        const QString key = parts.join(QLatin1Char(':'));
        // Several stored keys may reduce to one pair. A key already in its reduced form overrides
        // what was taken before; among the others the first one wins.
        if (m_wordingByPair.contains(key) && it.key() != key)
            continue;
        m_wordingByPair.insert(key, it.value());
    }
}

TranslationTools::TextOptions Session::translationOptions(const QString &text) const
{
    // Without a pin, detection may still route the text to home or other, so the options are
    // worked out for those targets as well.
    QStringList targets = {m_direction.target};
    if (!m_direction.pinned)
        targets << m_direction.home << m_direction.other;
    return TranslationTools::forText(m_translationTools, text, m_direction.source, targets);
}
