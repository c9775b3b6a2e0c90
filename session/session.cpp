/*
 * Sets the session up and answers its plain queries. The constructor opens the settings, loads the
 * preferences and the direction from them, then connects the provider signals and both timers to
 * their handlers and loads the history last. Whether a result is ready or on its way is read from
 * the one state string, and time comes from a replaceable clock.
 */
#include "session/session.h"

#include "core/clientidentity.h"
#include "core/languages.h"
#include "core/localization.h"
#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

const QString kOrganization = QStringLiteral("ZidorirezoVuzividadaz");
const QString kApplication = QStringLiteral("Zidaririzi");
const QString kExample = QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?");

} // namespace

Session::Session(QObject *parent, const QUrl &endpoint, const QByteArray &token, const QString &settingsPath)
    : QObject(parent)
    , m_translationProvider(this, endpoint, token)
    , m_insightProvider(this, endpoint, token)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_cutter([](const QString &text, int n) { return Core::first(text, n); })
{
    m_translationProvider.setObjectName(QStringLiteral("translationProvider"));
    m_insightProvider.setObjectName(QStringLiteral("insightProvider"));
    if (settingsPath.isEmpty())
        m_settings.emplace(QSettings::defaultFormat(), QSettings::UserScope, kOrganization, kApplication);
    else
        m_settings.emplace(settingsPath, QSettings::IniFormat);

    // Needs the settings opened above, and must come before the direction below, which takes home
    // and other from the loaded preferences.
    loadPreferences();

    // The tools file lies beside an INI settings file. A native store may have no such place (on
    // Windows fileName() names a registry key), so the history directory is used then.
    if (settingsPath.isEmpty() && QSettings::defaultFormat() != QSettings::IniFormat)
        m_toolsPath = HistoryStore::directory() + QStringLiteral("/translation-tools.bin");
    else
        m_toolsPath = QFileInfo(settings().fileName()).absolutePath() + QStringLiteral("/translation-tools.bin");
    m_translationTools = TranslationTools::load(m_toolsPath);

    loadWording();
    loadQuickPair();

    m_direction.home = m_preferences.value(QStringLiteral("home")).toString();
    m_direction.other = m_preferences.value(QStringLiteral("other")).toString();
    m_direction.target = m_direction.other;
    loadDirection(QStringLiteral("workspaceDirection"));

    m_debounceTimer.setSingleShot(true);
    // Starting a running timer begins the wait again, so only a pause of two full seconds reaches
    // translate(), which may then answer from the cache.
    m_debounceTimer.setInterval(2000);
    connect(&m_debounceTimer, &QTimer::timeout, this, [this] { translate(false); });

    connect(&m_translationProvider, &Provider::started, this, &Session::onStarted);
    connect(&m_translationProvider, &Provider::sourceVariety, this, &Session::onSourceVariety);
    connect(&m_translationProvider, &Provider::routing, this, &Session::onRouting);
    connect(&m_translationProvider, &Provider::chunk, this, &Session::onChunk);
    connect(&m_translationProvider, &Provider::complete, this, &Session::onComplete);
    // Each step is timed to the moment the shown second changes (see scheduleCountdown).
    m_retryTimer.setSingleShot(true);
    // The default coarse timer may be 5 percent off, which is 50 ms on a full second.
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, &Session::onCountdownTick);
    connect(&m_translationProvider, &Provider::failed, this, &Session::onFailed);
    connect(&m_insightProvider, &Provider::insightComplete, this, &Session::onInsightComplete);
    connect(&m_insightProvider, &Provider::failed, this, &Session::onInsightFailed);

    // The page's rows follow every change of the list.
    m_historyModel.setParent(this);
    connect(this, &Session::historyChanged, &m_historyModel, [this] { m_historyModel.setEntries(m_history); });
    // Runs after the connection above, so that a historyChanged() raised while loading reaches the
    // rows too.
    loadHistory();
    m_constructed = true;
}

QString Session::takeNotice()
{
    return std::exchange(m_pendingNotice, QString());
}

qint64 Session::now() const
{
    return m_clock();
}

void Session::setClock(std::function<qint64()> clock)
{
    // An empty function is ignored, because calling one in now() would throw.
    if (clock)
        m_clock = std::move(clock);
}

void Session::setTextCutter(std::function<QString(const QString &, int)> cutter)
{
    if (cutter)
        m_cutter = std::move(cutter);
}

void Session::setTimerIntervals(int typingPauseMs, int countdownTickMs)
{
    m_debounceTimer.setInterval(qMax(0, typingPauseMs));
    // At least 1 and at most 1000 ms: 0 becomes 1 and 5000 becomes 1000.
    m_countdownTickMs = qBound(1, countdownTickMs, 1000);
}

Session::Saved Session::snapshot() const
{
    // The values must follow the order of the fields in Saved: eight of the ten are strings, so
    // two swapped ones would still compile.
    return Saved{m_sourceText,       m_outputText,       m_direction.source, m_direction.detected,
                 m_direction.target, m_direction.home,   m_direction.other,  m_direction.pinned,
                 m_state,            m_sourceVariety};
}

QString Session::errorLanguage() const
{
    // Tied to the current error code, so a language left from an earlier failure is not reported
    // with another error.
    return m_errorCode == QLatin1String("unsupportedLanguage") ? m_errorLanguage : QString();
}

QString Session::companionArtwork() const
{
    return Core::companionArtwork(m_direction.target);
}

bool Session::ready() const
{
    return m_state == QLatin1String("complete");
}

bool Session::busy() const
{
    return m_state == QLatin1String("loading") || m_state == QLatin1String("streaming");
}

int Session::characterCount() const
{
    return Core::count(m_sourceText);
}

bool Session::live() const
{
    return m_translationProvider.live();
}

QString Session::serviceClientId() const
{
    return ClientIdentity::value();
}

QString Session::uiText(const QString &english, const QString &german, const QString &locale,
                        const QString &context) const
{
    // The locale moves to the front here; all four are strings, so a wrong order would still
    // compile.
    return Localization::text(locale, english, german, context);
}

QString Session::name(const QString &code) const
{
    return Localization::languageName(interfaceLocale(), code);
}

int Session::count(const QString &value) const
{
    return Core::count(value);
}

QString Session::first(const QString &value) const
{
    // Calls Core::first directly, so a cutter set by setTextCutter() has no effect here.
    return Core::first(value, 5000);
}

void Session::example()
{
    setSource(kExample);
}

// Writes the fields of a named state directly, and leaves the mock preference on afterwards. The
// name is not checked: "loading" keeps the example text and makes busy() true, while an unknown
// name is stored just the same.
void Session::inspectState(const QString &state)
{
    preference(QStringLiteral("mock"), true);
    invalidate();
    if (state == QLatin1String("empty")) {
        m_sourceText.clear();
    } else {
        m_sourceText = kExample;
        if (state == QLatin1String("complete")) {
            m_outputText = QStringLiteral("Good morning! Can we move our meeting to tomorrow?");
            m_direction.detected = QStringLiteral("de");
        } else if (state == QLatin1String("error")) {
            m_errorCode = QStringLiteral("offline");
        }
    }
    // Set after invalidate() and the texts, so that listeners to the signal below read fields that
    // belong together.
    m_state = state;
    emit changed();
}
