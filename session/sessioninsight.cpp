// Insight about a selection of the source or the translation, its cache, and
// applying one of the alternative wordings with its undo.
#include "session/session.h"

#include "core/request.h"
#include "core/text.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace {

// Counted by Core::count(), so an emoji built from several code units costs one. kAlternativeLimit
// is compared with QString::size() instead and so counts UTF-16 units.
constexpr int kSelectionLimit = 250;
constexpr int kCacheSize = 16;
constexpr qint64 kCacheLifetime = 600000;
constexpr qsizetype kAlternativeLimit = 200000;

// Copied into m_insight both from a fresh answer and from a cached one, so the two look alike. A
// key the answer lacks is inserted with an invalid value.
const QStringList kResultKeys = {QStringLiteral("explanation"), QStringLiteral("alternatives"),
                                 QStringLiteral("details")};

// Whether a position of a normalized text lies between two grapheme clusters,
// measured with the same segmentation as every length limit.
bool onBoundary(const QString &text, int position)
{
    // Counts the clusters before the position, takes that many from the whole text and compares
    // lengths. In "a😀b" position 2 splits the emoji: the prefix counts 2 clusters, but the first 2
    // clusters span 3 units, so it is refused, while position 3 passes.
    return Core::first(text, Core::count(text.left(position))).size() == position;
}

} // namespace

bool Session::requestInsight(const QString &kind, int start, int end, bool translated, bool bypassCache)
{
    if (m_state != QLatin1String("complete") || m_composing)
        return false;
    if (kind != QLatin1String("alternatives") && kind != QLatin1String("explain") && kind != QLatin1String("details"))
        return false;
    // Alternatives exist only for a stretch of the translation.
    if (kind == QLatin1String("alternatives") && !translated)
        return false;

    // start and end are UTF-16 positions in the normalized text, which can differ from positions
    // in the stored text.
    const QString text = Core::normalize(translated ? m_outputText : m_sourceText);
    if (start < 0 || start >= end || end > text.size() || !onBoundary(text, start) || !onBoundary(text, end))
        return false;
    const QString selection = text.mid(start, end - start);
    if (selection.trimmed().isEmpty() || Core::count(selection) > kSelectionLimit)
        return false;

    // Must come before the new fields are filled, since it empties them, and before the request is
    // built, since it raises the revision the request carries. A false return from here on has
    // already dropped the previous insight; the earlier ones leave it alone.
    clearInsight();
    m_insightBaseRevision = m_revision;
    m_insightOutput = m_outputText;
    m_insight = {{QStringLiteral("kind"), kind}, {QStringLiteral("selection"), selection}};

    const TranslationTools::TextOptions options = translationOptions(m_sourceText);
    if (!options.error.isEmpty())
        return false;

    // Positions go out in clusters, not UTF-16 units: for "b" in "a😀b", start 3 and end 4 become
    // start 2 and length 1.
    const QJsonObject insight = {
        {QStringLiteral("kind"), kind},
        {QStringLiteral("side"), translated ? QStringLiteral("translation") : QStringLiteral("source")},
        {QStringLiteral("translation"), Core::normalize(m_outputText)},
        {QStringLiteral("selection"), selection},
        {QStringLiteral("start"), Core::count(text.left(start))},
        {QStringLiteral("length"), Core::count(selection)},
        {QStringLiteral("locale"), interfaceLocale()},
    };

    Request request = textRequest(m_insightRevision, options.options);
    // The service must answer about this translation, never route it elsewhere.
    request.pinned = true;
    request.insight = insight;

    // Holds what shapes the answer, including the full translation and the interface locale, so a
    // change in any of them misses the cache. QJsonObject orders its keys, so equal content hashes
    // equally.
    const QJsonObject key = {
        {QStringLiteral("source"), m_sourceText},   {QStringLiteral("sourceLanguage"), m_direction.source},
        {QStringLiteral("target"), m_direction.target}, {QStringLiteral("formality"), request.formality},
        {QStringLiteral("options"), options.options}, {QStringLiteral("insight"), insight},
    };
    m_insightKey = QCryptographicHash::hash(QJsonDocument(key).toJson(QJsonDocument::Compact),
                                            QCryptographicHash::Sha256);

    const qint64 time = now();
    // Expired entries go before the lookup, so a hit is younger than kCacheLifetime. This happens
    // with bypassCache too, which skips only the lookup.
    m_insightCache.removeIf([time](const CachedInsight &entry) { return time - entry.time >= kCacheLifetime; });
    if (!bypassCache) {
        for (const CachedInsight &entry : std::as_const(m_insightCache)) {
            if (entry.key != m_insightKey)
                continue;
            for (const QString &name : kResultKeys)
                m_insight.insert(name, entry.result.value(name));
            m_insightState = QStringLiteral("complete");
            emit insightChanged();
            return true;
        }
    }

    // State and signal come before start(), so an answer delivered at once could not be
    // overwritten by "loading".
    m_insightState = QStringLiteral("loading");
    emit insightChanged();
    m_insightProvider.start(request, m_preferences.value(QStringLiteral("mock")).toBool());
    return true;
}

void Session::clearInsight()
{
    // Raising the revision makes a late answer to the old request fail the comparison in
    // onInsightComplete() and onInsightFailed(), even if it arrives after the cancel.
    ++m_insightRevision;
    m_insightProvider.cancel();
    m_insight.clear();
    m_insightState.clear();
    m_insightError.clear();
    m_insightOutput.clear();
    m_insightKey.clear();
    emit insightChanged();
}

void Session::onInsightComplete(quint64 revision, const QVariantMap &result)
{
    // An answer about a translation that has changed since is of no use.
    if (revision != m_insightRevision || m_insightBaseRevision != m_revision
        || m_state != QLatin1String("complete") || m_outputText != m_insightOutput)
        return;
    for (const QString &name : kResultKeys)
        m_insight.insert(name, result.value(name));
    const QByteArray key = m_insightKey;
    // Dropping the entry with the same key keeps one per key and moves it to the end. The list
    // thus runs from oldest to newest stored, and removeFirst() below evicts the oldest; a hit
    // does not renew an entry.
    m_insightCache.removeIf([&key](const CachedInsight &entry) { return entry.key == key; });
    m_insightCache.append(CachedInsight{key, result, now()});
    while (m_insightCache.size() > kCacheSize)
        m_insightCache.removeFirst();
    m_insightState = QStringLiteral("complete");
    emit insightChanged();
}

void Session::onInsightFailed(quint64 revision, const QString &code, int, const QString &)
{
    if (revision != m_insightRevision || m_insightBaseRevision != m_revision)
        return;
    // The kind and selection stay in m_insight, and nothing is cached, so asking again reaches the
    // provider.
    m_insightState = QStringLiteral("error");
    m_insightError = code;
    emit insightChanged();
}

bool Session::applyAlternative(int index)
{
    if (m_insightState != QLatin1String("complete")
        || m_insight.value(QStringLiteral("kind")).toString() != QLatin1String("alternatives")
        || m_insightBaseRevision != m_revision || m_state != QLatin1String("complete")
        || m_outputText != m_insightOutput)
        return false;
    const QVariantList alternatives = m_insight.value(QStringLiteral("alternatives")).toList();
    if (index < 0 || index >= alternatives.size())
        return false;
    // This is a complete translation, not just the reworded stretch, because it replaces
    // m_outputText as a whole.
    const QString text = alternatives.at(index).toMap().value(QStringLiteral("translation")).toString();
    if (text.trimmed().isEmpty() || text.size() > kAlternativeLimit)
        return false;

    // The snapshot has to precede every change, or undo would bring back the new wording. The text
    // was copied out above because clearInsight() empties the map it came from.
    m_alternativeSaved = snapshot();
    clearInsight();
    ++m_revision;
    m_translationProvider.cancel();
    emit stopDesktopWork();
    m_outputText = text;
    m_state = QStringLiteral("complete");
    recordTextHistory();
    emit changed();
    return true;
}

void Session::undoAlternative()
{
    // Passes a copy, so the state being restored does not depend on m_alternativeSaved staying
    // untouched during restore().
    if (m_alternativeSaved && m_state == QLatin1String("complete"))
        restore(Saved(*m_alternativeSaved));
}

bool Session::canUndoAlternative() const
{
    return m_alternativeSaved.has_value() && m_state == QLatin1String("complete");
}
