#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LearningController;
class LearningConversation;

// The learner's spoken answers behind the context object "learningSpeech";
// records through callbacks over a recogniser of its own and hands each
// transcript to the speaking exercise or the conversation it was recorded for.
class LearningSpeech : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool installed READ installed NOTIFY changed)
    Q_PROPERTY(int seconds READ seconds NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)

public:
    struct Backend
    {
        std::function<void()> start;
        // Stop recording and transcribe.
        std::function<void()> finish;
        // Stop recording and discard.
        std::function<void()> stop;
        std::function<void()> download;
        // "idle", "permission", "downloading", "recording" or "transcribing".
        std::function<QString()> state;
        std::function<QString()> error;
        std::function<bool()> installed;
        std::function<bool()> busy;
        std::function<int()> seconds;
        std::function<int()> progress;
    };

    LearningSpeech(LearningController* controller, Backend backend, QObject* parent = nullptr);
    ~LearningSpeech() override;

    QString state() const;
    QString error() const;
    bool installed() const;
    int seconds() const;
    int progress() const;

    // The conversation that takes spoken replies.
    void setConversation(LearningConversation* conversation);
    // The activity key the current recording is measured against.
    QString currentKey() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void startConversation();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void download();
    // The recogniser changed its state.
    void backendChanged();
    // The transcript of the learner's answer.
    void recorded(const QString& text);

signals:
    void changed();
    void conversationTranscript(const QString& text);

private:
    bool exerciseOpen() const;
    bool conversationWritable() const;
    void refreshError();
    void follow(bool conversation, bool transcript, const std::function<void()>& begin);
    void keyCheck();

    LearningController* m_controller;
    Backend m_backend;
    QPointer<LearningConversation> m_conversation;
    QString m_requestKey;
    QString m_error;
    bool m_following = false;
    bool m_awaitingTranscript = false;
    bool m_conversationMode = false;
};
