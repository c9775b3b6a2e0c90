#pragma once

#include <QObject>
#include <QString>

// On-device dictation and transcription. Two instances exist: one for the
// translator (context object "offlineSpeech") and one for the learning area.
class OfflineSpeech : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool installed READ installed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int seconds READ seconds NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)

public:
    explicit OfflineSpeech(QObject* parent = nullptr);
    ~OfflineSpeech() override;

    QString state() const;
    QString error() const;
    bool busy() const;
    int seconds() const;
    int progress() const;

    // "en-US" and "en" pick English, "de" German, anything else automatic detection.
    void setLanguage(const QString& code);
    QString language() const;

    // Asks the interface to open the dictation dialog; only while idle.
    Q_INVOKABLE void openRecorder();
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void download();
    // Every file of the speech model is present with its size.
    bool installed() const;

signals:
    void changed();
    void recorded(const QString& text);
    void recorderRequested();
    void imported(const QString& text, const QString& error);

private:
    void fail(const QString& code);

    QString m_language;
    QString m_state = QStringLiteral("idle");
    QString m_error;
    int m_seconds = 0;
    int m_progress = 0;
};
