#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LearningController;
class LearningConversation;

// Lesson read-aloud behind the context object "learningAudio"; speaks through
// callbacks so that it does not depend on the translator's voice objects.
class LearningAudio : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    struct Backend
    {
        std::function<void(const QString& text, const QString& language, bool online)> speak;
        std::function<void()> stop;
        std::function<bool()> speaking;
        std::function<QString()> error;
        std::function<bool()> learningRequest;
        // "idle", "preparing", "playing" or "paused".
        std::function<QString()> playbackState;
    };

    LearningAudio(LearningController* controller, Backend backend, QObject* parent = nullptr);
    ~LearningAudio() override;

    bool playing() const;
    QString error() const;

    // The conversation whose turns the read-aloud follows.
    void setConversation(LearningConversation* conversation);

    Q_INVOKABLE void speak(const QString& text, const QString& language, bool online = false);
    Q_INVOKABLE void stop();
    // The voice changed its state: refresh ours from it.
    void playbackChanged();
    // The voice finished a phrase.
    void playbackCompleted();

signals:
    void changed();
    void phraseFinished();

private:
    LearningController* m_controller;
    Backend m_backend;
    QPointer<LearningConversation> m_conversation;
    bool m_playing = false;
    QString m_error;
};
