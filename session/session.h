#pragma once

#include "session/historymodel.h"
#include "core/direction.h"
#include "core/historystore.h"
#include "core/provider.h"
#include "core/translationtools.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One translation session behind the interface (context object "app"): source
// and result, direction, preferences, cache, cool-down, history and insight.
class Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(QString output READ output NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString errorLanguage READ errorLanguage NOTIFY changed)
    Q_PROPERTY(int retrySeconds READ retrySeconds NOTIFY changed)
    Q_PROPERTY(QString sourceLanguage READ sourceLanguage NOTIFY changed)
    Q_PROPERTY(QString detected READ detected NOTIFY changed)
    Q_PROPERTY(QString detectedName READ detectedName NOTIFY changed)
    Q_PROPERTY(QString target READ target NOTIFY changed)
    Q_PROPERTY(QString companionArtwork READ companionArtwork NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)
    Q_PROPERTY(bool sameLanguage READ sameLanguage NOTIFY changed)
    Q_PROPERTY(bool dialectConversion READ dialectConversion NOTIFY changed)
    Q_PROPERTY(bool canSwap READ canSwap NOTIFY changed)
    Q_PROPERTY(bool sourceMismatch READ sourceMismatch NOTIFY changed)
    Q_PROPERTY(QString automaticTarget READ automaticTarget NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool quickActive READ quickActive NOTIFY changed)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY changed)
    Q_PROPERTY(bool live READ live CONSTANT)
    Q_PROPERTY(QString serviceClientId READ serviceClientId CONSTANT)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY preferencesChanged)
    Q_PROPERTY(QString interfaceLocale READ interfaceLocale NOTIFY preferencesChanged)
    Q_PROPERTY(QVariantList interfaceLanguages READ interfaceLanguages NOTIFY preferencesChanged)
    Q_PROPERTY(QVariantMap preferences READ preferences NOTIFY preferencesChanged)
    Q_PROPERTY(bool guidePending READ guidePending NOTIFY preferencesChanged)
    Q_PROPERTY(QVariantList history READ history NOTIFY historyChanged)
    // The same entries as rows that change one at a time, for the history page.
    Q_PROPERTY(QAbstractListModel *historyModel READ historyModel CONSTANT)
    Q_PROPERTY(QString captureText READ captureText WRITE setCaptureText NOTIFY captureChanged)
    Q_PROPERTY(bool canUndoSwap READ canUndoSwap NOTIFY changed)
    Q_PROPERTY(QString undoKind READ undoKind NOTIFY changed)
    Q_PROPERTY(QVariantMap translationTools READ translationTools NOTIFY toolsChanged)
    Q_PROPERTY(bool toolsSaving READ toolsSaving NOTIFY toolsChanged)
    Q_PROPERTY(QString toolsError READ toolsError NOTIFY toolsChanged)
    Q_PROPERTY(QString formality READ formality NOTIFY changed)
    Q_PROPERTY(QVariantMap insight READ insight NOTIFY insightChanged)
    Q_PROPERTY(QString insightState READ insightState NOTIFY insightChanged)
    Q_PROPERTY(QString insightError READ insightError NOTIFY insightChanged)
    Q_PROPERTY(bool canUndoAlternative READ canUndoAlternative NOTIFY changed)

public:
    // A restorable workspace: texts, the direction, the state and the variety.
    struct Saved
    {
        QString text;
        QString output;
        QString source;
        QString detected;
        QString target;
        QString home;
        QString other;
        bool pinned = false;
        QString state;
        QVariantMap variety;
    };

    // One parked workspace of the main window or the quick popup.
    struct WorkspaceSaved
    {
        Saved current;
        std::optional<Saved> swapSaved;
        std::optional<Saved> alternativeSaved;
        QString undoKind;
        QString cacheKey;
    };

    // One finished translation kept for reuse.
    struct CachedResult
    {
        QString key;
        QString output;
        QString detected;
        qint64 time = 0;
        QVariantMap variety;
    };

    // One finished insight result kept for reuse.
    struct CachedInsight
    {
        QByteArray key;
        QVariantMap result;
        qint64 time = 0;
    };

    // An empty endpoint and token select the built-in service. A non-empty
    // settingsPath keeps the settings in that INI file (tests, QA runs); the
    // translation tools then live beside it.
    explicit Session(QObject *parent = nullptr, const QUrl &endpoint = QUrl(),
                     const QByteArray &token = QByteArray(), const QString &settingsPath = QString());

    // Property readers.
    QString source() const { return m_sourceText; }
    QString output() const { return m_outputText; }
    QString state() const { return m_state; }
    QString error() const { return m_errorCode; }
    QString errorLanguage() const;
    int retrySeconds() const;
    QString sourceLanguage() const { return m_direction.source; }
    QString detected() const { return m_direction.detected; }
    QString detectedName() const;
    QString target() const { return m_direction.target; }
    QString companionArtwork() const;
    bool pinned() const { return m_direction.pinned; }
    bool sameLanguage() const;
    bool dialectConversion() const;
    bool canSwap() const;
    bool sourceMismatch() const;
    QString automaticTarget() const;
    bool ready() const;
    bool busy() const;
    bool quickActive() const { return m_workspaceSaved.has_value(); }
    int characterCount() const;
    bool live() const;
    QString serviceClientId() const;
    QVariantList languages() const;
    QString interfaceLocale() const;
    QVariantList interfaceLanguages() const;
    QVariantMap preferences() const { return m_preferences; }
    bool guidePending() const;
    QVariantList history() const { return m_history; }
    QAbstractListModel *historyModel() { return &m_historyModel; }
    QString captureText() const { return m_captureText; }
    void setCaptureText(const QString &value);
    bool canUndoSwap() const { return m_swapSaved.has_value(); }
    QString undoKind() const { return m_undoKind; }
    QVariantMap translationTools() const { return m_translationTools.toVariantMap(); }
    bool toolsSaving() const { return m_toolsSaving; }
    QString toolsError() const { return m_toolsError; }
    QString formality() const;
    QVariantMap insight() const { return m_insight; }
    QString insightState() const { return m_insightState; }
    QString insightError() const { return m_insightError; }
    bool canUndoAlternative() const;

    Q_INVOKABLE void finishGuide();
    Q_INVOKABLE QString uiText(const QString &english, const QString &german, const QString &locale,
                               const QString &context = QString()) const;
    Q_INVOKABLE bool saveTranslationTools(const QVariantMap &model);
    Q_INVOKABLE bool setSource(const QString &value);
    Q_INVOKABLE void composition(bool active);
    Q_INVOKABLE void translate(bool bypassCache = false);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void chooseSource(const QString &code);
    Q_INVOKABLE void chooseTarget(const QString &code);
    Q_INVOKABLE void chooseQuickTarget(const QString &code);
    Q_INVOKABLE void followPair();
    Q_INVOKABLE void useAutomaticDirection(bool translateNow = false);
    Q_INVOKABLE void swap();
    Q_INVOKABLE void undoSwap();
    Q_INVOKABLE void beginQuick();
    Q_INVOKABLE void dismissQuick();
    Q_INVOKABLE void acceptQuick();
    Q_INVOKABLE void favorite(const QString &code);
    Q_INVOKABLE void preference(const QString &name, const QVariant &value);
    Q_INVOKABLE bool choosePreferredPair(const QString &home, const QString &other);
    Q_INVOKABLE QString name(const QString &code) const;
    Q_INVOKABLE int count(const QString &value) const;
    Q_INVOKABLE QString first(const QString &value) const;
    Q_INVOKABLE void review(const QString &text);
    Q_INVOKABLE void useCapture(bool truncate = false);
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void deleteHistory(int index);
    Q_INVOKABLE bool reopenHistory(int index);
    Q_INVOKABLE void example();
    Q_INVOKABLE void inspectState(const QString &state);
    Q_INVOKABLE void setFormality(const QString &value);
    Q_INVOKABLE bool requestInsight(const QString &kind, int start, int end, bool translated,
                                    bool bypassCache = false);
    Q_INVOKABLE void clearInsight();
    Q_INVOKABLE bool applyAlternative(int index);
    Q_INVOKABLE void undoAlternative();
    // The notice raised while the session was built (before any window listened),
    // handed out once; empty when there is none.
    Q_INVOKABLE QString takeNotice();

    // Members for the other back ends and the QA runners (not for the interface).
    const Core::Direction &direction() const { return m_direction; }
    int requestsStarted() const { return m_requestsStarted; }
    QString cacheKey() const;
    QString wordingPairKey() const;
    TranslationTools::TextOptions translationOptions(const QString &text) const;
    void invalidate();
    void schedule();
    void restore(const Saved &saved);
    void loadDirection(const QString &key);
    void persistDirection();
    WorkspaceSaved saveWorkspace() const;
    void restoreWorkspace(const WorkspaceSaved &saved);
    void recordTextHistory();
    // Hands the history to its writer; the sealing and the disk work happen on
    // the writer's thread, and a failure comes back as toast("historyWrite").
    void storeHistory();
    void loadHistory();
    // Returns once the history file holds the last stored list and the loaded
    // entries' JSON is ready (tests, benches).
    void waitForHistoryWrite();
    // Adds an image entry at once; encode runs later, once, on a pool thread, so
    // it must own copies of what it encodes. Empty bytes mean it failed.
    void recordImageHistory(const QVariantMap &entry, const std::function<QByteArray()> &encode);
    void removeHistoryImage(const QVariantMap &entry);
    bool importImageText(const QString &source, const QString &output, const Core::Direction &direction);

    // Test seams: the clock (milliseconds since the epoch) and the timer intervals.
    void setClock(std::function<qint64()> clock);
    void setTimerIntervals(int typingPauseMs, int countdownTickMs);
    bool typingPauseActive() const { return m_debounceTimer.isActive(); }
    bool countdownActive() const { return m_retryTimer.isActive(); }
    // Milliseconds until the countdown's next step, or -1 when it is not running.
    int countdownDueMs() const { return m_retryTimer.isActive() ? m_retryTimer.remainingTime() : -1; }
    // Image-history writes whose completion has not been handled yet.
    int pendingImageWriteCount() const { return int(m_pendingImageWrites.size()); }
    // Replaces the cut of a capture text to its first n grapheme clusters.
    void setTextCutter(std::function<QString(const QString &, int)> cutter);

signals:
    void changed();
    void preferencesChanged();
    void historyChanged();
    void captureChanged();
    void reviewRequested();
    void insertionRequested(const QString &text);
    void replacementRequested(const QString &text);
    void toast(const QString &code);
    void stopDesktopWork();
    void resultCompleted();
    void imageHistoryRequested(const QString &id);
    void insightChanged();
    void toolsChanged();
    void translationOptionsChanged();

private:
    // The pickers read the language list once per entry they look at, so it is
    // built once per interface language.
    mutable QString m_languagesLocale;
    mutable QVariantList m_languages;

    qint64 now() const;
    QSettings &settings() { return *m_settings; }
    Saved snapshot() const;
    void restoreSource(const Saved &saved);
    void remember(const QString &code);
    Request textRequest(quint64 id, const QJsonObject &options) const;

    // Preferences.
    void loadPreferences();
    void loadQuickPair();
    void writeSetting(const QString &key, const QVariant &value);

    // Formality.
    void loadWording();

    // History file.
    QString historyPath() const;
    qint64 historyCutoff() const;
    QString timeStamp() const;
    bool keepUnreadableHistory();
    void removeKeptHistory();
    bool removeHistoryFile();
    HistoryStore::Writer &historyWriter();
    void onImageWritten(const QString &id, bool ok);

    // Provider handlers.
    void onStarted(quint64 revision);
    void onSourceVariety(quint64 revision, const QVariantMap &variety);
    void onRouting(quint64 revision, const QString &detected, const QString &target);
    void onChunk(quint64 revision, const QString &text);
    void onComplete(quint64 revision, const QString &text, const QString &detected);
    void onFailed(quint64 revision, const QString &code, int retryAfter, const QString &detectedLanguage);
    void onCountdownTick();
    void scheduleCountdown();
    void onInsightComplete(quint64 revision, const QVariantMap &result);
    void onInsightFailed(quint64 revision, const QString &code, int retryAfter, const QString &detectedLanguage);

    Provider m_translationProvider;
    Provider m_insightProvider;
    std::optional<QSettings> m_settings;
    QTimer m_debounceTimer;
    QTimer m_retryTimer;
    Core::Direction m_direction;
    QString m_sourceText;
    QString m_outputText;
    QString m_state = QStringLiteral("empty");
    QString m_errorCode;
    QString m_errorLanguage;
    QString m_captureText;
    quint64 m_revision = 0;
    int m_requestsStarted = 0;
    bool m_composing = false;
    qint64 m_rateDeadline = 0;
    // The longest wait between two countdown steps (tests shorten it).
    int m_countdownTickMs = 1000;
    QVariantMap m_preferences;
    QVariantList m_history;
    QHash<QString, std::shared_ptr<HistoryStore::WriteToken>> m_pendingImageWrites;
    QVariantMap m_sourceVariety;
    std::optional<Saved> m_swapSaved;
    std::optional<WorkspaceSaved> m_workspaceSaved;
    std::optional<WorkspaceSaved> m_quickSaved;
    QString m_undoKind = QStringLiteral("swap");
    QList<CachedResult> m_resultCache;
    QList<CachedInsight> m_insightCache;
    QByteArray m_insightKey;
    QJsonObject m_translationTools;
    QString m_toolsPath;
    QString m_toolsError;
    bool m_toolsSaving = false;
    QVariantMap m_wordingByPair;
    QVariantMap m_insight;
    QString m_insightState;
    QString m_insightError;
    QString m_insightOutput;
    quint64 m_insightRevision = 0;
    quint64 m_insightBaseRevision = 0;
    std::optional<Saved> m_alternativeSaved;
    std::function<qint64()> m_clock;
    std::function<QString(const QString &, int)> m_cutter;
    // The history file on disk could not be read; it is kept aside before the next write.
    bool m_historyUnreadable = false;
    // Until construction ends no window listens to toast(); a notice waits here.
    bool m_constructed = false;
    QString m_pendingNotice;
    // The compact JSON of each entry last stored, so an unchanged entry is not
    // serialised again on every write.
    QList<std::pair<QVariantMap, QByteArray>> m_historyJson;
    // The JSON of the loaded entries, built on the thread pool after a load so
    // that the first recording does not serialise the whole history.
    QFuture<QList<std::pair<QVariantMap, QByteArray>>> m_historyJsonLoading;
    HistoryModel m_historyModel;
    // Last member: it is destroyed first and finishes its write while the rest stands.
    std::unique_ptr<HistoryStore::Writer> m_historyWriter;
};
