#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class LearningController;
class LearningConversation;

// Lesson read-aloud behind the context object "learningAudio"; speaks through
// callbacks so that it does not depend on the translator's voice objects. Each
// playback belongs to the activity key it started under and ends when that
// activity moves on.
class LearningAudio : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    struct Backend
    {
        std::function<void(const QString& text, const QString& language, bool online)> speak;
        std::function<void()> stop;
        std::function<bool()> speaking;
        std::function<QString()> error;
        // The voice's current or last request came from speak().
        std::function<bool()> learningRequest;
        // "idle", "preparing", "playing" or "paused".
        std::function<QString()> playbackState;
    };

    LearningAudio(LearningController* controller, Backend backend, QObject* parent = nullptr);
    ~LearningAudio() override;

    bool busy() const;
    QString state() const;
    QString text() const;
    QString language() const;
    QString error() const;

    // The conversation whose messages can be read aloud.
    void setConversation(LearningConversation* conversation);
    // The activity key the current playback is measured against.
    QString currentKey() const;

    // The phrase of the current listening or speaking exercise.
    Q_INVOKABLE void play();
    // Reads any text aloud; the same text again while it plays stops it.
    Q_INVOKABLE void readText(const QString& text, const QString& language);
    Q_INVOKABLE void playConversation(int index);
    Q_INVOKABLE void stop();
    // The voice changed its state: refresh ours from it.
    void playbackChanged();
    // The voice played its output to the end.
    void playbackCompleted();

signals:
    void changed();
    void phraseFinished();

private:
    enum class Playback { Text, LessonPhrase, Conversation };

    bool ours() const;
    void forget();
    void keyCheck();
    bool voiced(const QString& language);
    void start(const QString& text, const QString& language, const QVariantMap& profile, Playback playback);

    LearningController* m_controller;
    Backend m_backend;
    QPointer<LearningConversation> m_conversation;
    QString m_requestKey;
    QString m_error;
    QString m_text;
    QString m_language;
    bool m_requested = false;
    bool m_completionReported = false;
    bool m_conversationPlayback = false;
    bool m_lessonPhrase = false;
};
