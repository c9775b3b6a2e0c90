#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class OfflineSpeech;
class Session;

// Transcribes an audio file chosen, pasted or dropped by the user; context
// object "audio".
class AudioImport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)
    Q_PROPERTY(bool localFormat READ localFormat NOTIFY changed)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY changed)

public:
    // An empty address and token select the built-in ones. The session is the
    // Qt parent but never deletes it.
    AudioImport(Session* session, const QUrl& address, const QByteArray& token, int limitMs);
    ~AudioImport() override;

    QString state() const;
    QString name() const;
    QString text() const;
    QString error() const;
    int progress() const;
    bool localFormat() const;
    bool hasAudio() const;

    // Uses the dictation recogniser for on-device transcription.
    void setOfflineSpeech(OfflineSpeech* speech);

    // A local file with the extension of a supported audio format.
    Q_INVOKABLE bool accepts(const QString& url) const;
    Q_INVOKABLE void file(const QString& url);
    Q_INVOKABLE void chooseFile();
    Q_INVOKABLE bool pasteClipboard();
    Q_INVOKABLE void transcribe();
    Q_INVOKABLE void transcribeLocal();
    Q_INVOKABLE void clear();

signals:
    void changed();
    // An import attempt starts; the audio dialog opens on it.
    void opened();

private:
    void reset();
    void fail(const QString& code);
    void takeTranscript(const QString& text, const QString& error);

    Session* m_session;
    QUrl m_address;
    QByteArray m_token;
    int m_limitMs;
    QPointer<OfflineSpeech> m_speech;
    QString m_state = QStringLiteral("empty");
    QString m_name;
    QString m_text;
    QString m_error;
    QByteArray m_audio;
    int m_progress = 0;
    bool m_localFormat = false;
};
