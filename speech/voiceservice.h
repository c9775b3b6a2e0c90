#pragma once

#include "speech/media.h"

#include <QBuffer>
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

class LanguagePacks;
class QNetworkReply;
class Session;
class SpeechWorker;

// Reads texts aloud with the online or the offline voice, for the translator
// and for lessons, and plays the result on the default audio output.
class VoiceService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // Both outlive the service; the session is its Qt parent but never deletes it.
    // An empty address and token select the built-in ones.
    VoiceService(Session* session, LanguagePacks* packs, const QUrl& address = QUrl(),
        const QByteArray& token = QByteArray());
    ~VoiceService() override;

    bool speaking() const;
    QString error() const;
    // Whether the last failure was the online voice's answer (the service or
    // the network), not this computer's output.
    bool onlineFailed() const;
    // Whether the current request came from a lesson.
    bool learningRequest() const;
    // False when the translator reads aloud with the system voice instead.
    bool handlesPlayback() const;
    // The same for one language: the offline voice also leaves a language it
    // has no voice for (every language, in a build without the voice model)
    // to the system voice rather than failing.
    bool handlesPlayback(const QString& language) const;
    // Whether the offline voice can read the language (its voice pack is installed).
    bool offlineVoiceInstalled(const QString& language) const;

    // Reads text aloud for a lesson; failures show in error only, never as a toast.
    void speakLearning(const QString& text, const QString& language, bool online);
    // Reads text aloud for the translator in the preferred speech mode.
    Q_INVOKABLE void speak(const QString& text, const QString& language);
    Q_INVOKABLE void stop();
    // "idle", "preparing", "playing" or "paused".
    Q_INVOKABLE QString playbackState() const;

    // The two ends of every request; the speech thread reaches them queued.
    Q_INVOKABLE void fail(const QString& code, quint64 generation);
    Q_INVOKABLE void play(const QByteArray& pcm, const Media::AudioFormat& format, quint64 generation);

signals:
    void changed();
    void playbackCompleted();

private:
    void start(const QString& text, const QString& language, const QString& mode, bool learning);
    void sendOnline(const QString& text, const QString& language, const Media::AudioFormat& format, quint64 generation);
    void sinkState(Media::DeviceState state, quint64 generation);

    Session* m_session;
    LanguagePacks* m_packs;
    QUrl m_address;
    QByteArray m_token;
    QThread m_thread;
    SpeechWorker* m_worker;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::unique_ptr<Media::Output> m_sink;
    QBuffer m_buffer;
    bool m_speaking = false;
    bool m_learning = false;
    bool m_onlineFailed = false;
    QString m_error;
    quint64 m_generation = 0;
};
