#pragma once

#include <QObject>
#include <QString>

class LanguagePacks;
class Session;

// Reads texts aloud with the online or the offline voice, for the translator
// and for lessons.
class VoiceService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // Both outlive the service; the session is its Qt parent but never deletes it.
    VoiceService(Session* session, LanguagePacks* packs);
    ~VoiceService() override;

    bool speaking() const;
    QString error() const;
    // Whether the current request came from a lesson.
    bool learningRequest() const;

    // Reads text aloud for a lesson; failures show in error only, never as a toast.
    void speakLearning(const QString& text, const QString& language, bool online);
    // Reads text aloud for the translator in the preferred speech mode.
    Q_INVOKABLE void speak(const QString& text, const QString& language);
    Q_INVOKABLE void stop();
    // "idle", "preparing", "playing" or "paused".
    Q_INVOKABLE QString playbackState() const;

signals:
    void changed();
    void playbackCompleted();

private:
    void fail(const QString& code, bool learning);

    Session* m_session;
    LanguagePacks* m_packs;
    QString m_error;
    bool m_learningRequest = false;
};
