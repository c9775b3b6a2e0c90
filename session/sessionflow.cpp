// The translation flow: typing pause, requests, streamed answers, result
// cache, rate-limit cool-down and the translation states.
#include "session/session.h"

#include "core/request.h"
#include "core/text.h"

#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace {

constexpr int kTextLimit = 5000;
constexpr int kCacheSize = 20;
// In milliseconds, the unit of now(): five minutes.
constexpr qint64 kCacheLifetime = 300000;

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// Returns false just for a text over the limit, which leaves the old source in place. A text equal
// to the current one after normalizing returns true without disturbing a running translation.
bool Session::setSource(const QString &value)
{
    const QString text = Core::normalize(value);
    if (Core::count(text) > kTextLimit) {
        emit toast(QStringLiteral("limit"));
        return false;
    }
    if (text == m_sourceText)
        return true;
    m_sourceText = text;
    m_direction.detected.clear();
    invalidate();
    emit changed();
    schedule();
    return true;
}

// Starts the typing pause unless an input method is composing, the manual preference is set or the
// text is blank.
void Session::schedule()
{
    if (m_composing || m_preferences.value(QStringLiteral("manual")).toBool())
        return;
    if (!blank(m_sourceText))
        m_debounceTimer.start();
}

// Starting a composition discards the running work, as the text is about to change; ending it
// starts the typing pause.
void Session::composition(bool active)
{
    if (active == m_composing)
        return;
    m_composing = active;
    if (active) {
        invalidate();
        emit changed();
    } else {
        schedule();
    }
}

// Drops everything derived from the current text and direction. The new revision makes late
// provider signals fail their check. It emits no changed() and keeps m_direction, so callers set
// their fields and emit afterwards.
void Session::invalidate()
{
    m_sourceVariety.clear();
    clearInsight();
    m_alternativeSaved.reset();
    ++m_revision;
    m_translationProvider.cancel();
    m_debounceTimer.stop();
    emit stopDesktopWork();
    m_outputText.clear();
    m_errorCode.clear();
    // Reads m_sourceText, so a new text must be set before the call, or the state set again after
    // it.
    m_state = blank(m_sourceText) ? QStringLiteral("empty") : QStringLiteral("typing");
}

QString Session::cacheKey() const
{
    // The separator keeps neighbouring fields apart: "ab" with "c" and "a" with "bc" would
    // otherwise join to the same key.
    const QChar separator(u'\0');
    const QByteArray options =
        QJsonDocument(translationOptions(m_sourceText).options).toJson(QJsonDocument::Compact);
    return m_sourceText + separator + m_direction.source + separator + m_direction.target + separator
        + formality() + separator + QString::fromUtf8(options);
}

void Session::translate(bool bypassCache)
{
    m_debounceTimer.stop();
    if (m_composing || blank(m_sourceText) || Core::count(m_sourceText) > kTextLimit)
        return;

    // Applies before the cache lookup, so cached results wait too. A more detailed code beginning
    // with "rate" is kept.
    if (now() < m_rateDeadline) {
        m_state = QStringLiteral("error");
        if (!m_errorCode.startsWith(QLatin1String("rate")))
            m_errorCode = QStringLiteral("rate");
        emit changed();
        return;
    }

    // The same cleanup as invalidate() without its empty or typing state, since error, complete or
    // loading follows. The revision must rise before start(), which carries it as the request id.
    clearInsight();
    m_alternativeSaved.reset();
    m_translationProvider.cancel();
    ++m_revision;
    emit stopDesktopWork();
    m_errorCode.clear();
    m_outputText.clear();
    m_sourceVariety.clear();

    const TranslationTools::TextOptions options = translationOptions(m_sourceText);
    if (!options.error.isEmpty()) {
        m_state = QStringLiteral("error");
        m_errorCode = options.error;
        emit changed();
        return;
    }

    if (!bypassCache) {
        const QString key = cacheKey();
        const qint64 time = now();
        for (const CachedResult &entry : std::as_const(m_resultCache)) {
            // The key holds neither the pair nor the pin, so the entry's detected language must
            // still route to the current target. An entry is used at an age of 299999 ms and
            // passed over at 300000.
            if (entry.key != key || m_direction.route(entry.detected) != m_direction.target
                || time - entry.time >= kCacheLifetime)
                continue;
            m_outputText = entry.output;
            m_direction.detected = entry.detected;
            m_sourceVariety = entry.variety;
            m_state = QStringLiteral("complete");
            recordTextHistory();
            emit changed();
            emit resultCompleted();
            return;
        }
    }

    m_state = QStringLiteral("loading");
    emit changed();

    m_translationProvider.start(textRequest(m_revision, options.options),
                                m_preferences.value(QStringLiteral("mock")).toBool());
}

// The source text in the current direction, with what every call about it carries.
Request Session::textRequest(quint64 id, const QJsonObject &options) const
{
    Request request;
    request.id = id;
    request.text = m_sourceText;
    request.sourceLanguage = m_direction.source;
    request.targetLanguage = m_direction.target;
    request.homeLanguage = m_direction.home;
    request.otherLanguage = m_direction.other;
    request.pinned = m_direction.pinned;
    request.formality = formality();
    request.options = options;
    request.interfaceLanguage = interfaceLocale();
    return request;
}

void Session::cancel()
{
    invalidate();
    // Replaces the typing state that invalidate() has just set; the source text remains.
    m_state = QStringLiteral("canceled");
    emit changed();
}

int Session::retrySeconds() const
{
    // Rounds up: 1 ms left shows 1 second, 1000 ms shows 1 and 1001 ms shows 2. A deadline in the
    // past gives 0.
    const qint64 seconds = (m_rateDeadline - now() + 999) / 1000;
    return int(std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max()));
}

// ---- Provider signals; anything of another revision is stale ----

void Session::onStarted(quint64)
{
    ++m_requestsStarted;
}

void Session::onSourceVariety(quint64 revision, const QVariantMap &variety)
{
    if (revision != m_revision)
        return;
    m_sourceVariety = variety;
    emit changed();
}

void Session::onRouting(quint64 revision, const QString &detected, const QString &target)
{
    if (revision != m_revision)
        return;
    // The routed target is stored before onComplete() builds the cache key, so the result is filed
    // under the target it was made for.
    m_direction.detected = detected;
    m_direction.target = target;
    persistDirection();
    emit changed();
}

void Session::onChunk(quint64 revision, const QString &text)
{
    if (revision != m_revision)
        return;
    // Replaces the output, so each chunk must carry the whole text so far, not just the new part.
    m_outputText = text;
    m_state = QStringLiteral("streaming");
    emit changed();
}

void Session::onComplete(quint64 revision, const QString &text, const QString &detected)
{
    if (revision != m_revision)
        return;
    m_direction.detected = detected;
    m_outputText = text;
    m_state = QStringLiteral("complete");
    m_errorCode.clear();

    const QString key = cacheKey();
    // Removing an equal key before appending keeps one entry per key and the list in order of age,
    // so removeFirst() below drops the oldest.
    m_resultCache.removeIf([&key](const CachedResult &entry) { return entry.key == key; });
    m_resultCache.append(CachedResult{key, text, detected, now(), m_sourceVariety});
    while (m_resultCache.size() > kCacheSize)
        m_resultCache.removeFirst();

    recordTextHistory();
    emit changed();
    emit resultCompleted();
}

void Session::onFailed(quint64 revision, const QString &code, int retryAfter, const QString &detectedLanguage)
{
    if (revision != m_revision)
        return;
    m_state = QStringLiteral("error");
    m_errorCode = code;
    m_errorLanguage = detectedLanguage;
    m_outputText.clear();
    if (code.startsWith(QLatin1String("rate"))) {
        // A retryAfter of 30 blocks translate() for 30000 ms. Zero or less sets a deadline that is
        // already reached, so nothing is blocked and no countdown starts.
        m_rateDeadline = now() + qint64(retryAfter) * 1000;
        if (retryAfter >= 1)
            scheduleCountdown();
    }
    emit changed();
}

// Counting ticks of a repeating timer lags: a tick that comes a little early
// still shows the previous second until the next one. So every step waits for
// the moment the shown second changes, computed from the deadline; a step that
// comes early only shortens the next wait.
void Session::scheduleCountdown()
{
    const int seconds = retrySeconds();
    if (seconds == 0) {
        m_retryTimer.stop();
        return;
    }
    // With 2300 ms left 3 is shown, and the wait is 2300 - 2000 = 300 ms, when 2 becomes right.
    // The lower bound of 1 covers time passing between the two clock readings.
    const qint64 untilNextSecond = m_rateDeadline - now() - qint64(seconds - 1) * 1000;
    m_retryTimer.start(int(std::clamp<qint64>(untilNextSecond, 1, m_countdownTickMs)));
}

void Session::onCountdownTick()
{
    scheduleCountdown();
    // Also emitted after the last step, so the shown seconds reach 0.
    emit changed();
}
