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
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // An empty address and token select the built-in ones. The session is the
    // Qt parent but never deletes it.
    AudioImport(Session* session, const QUrl& address, const QByteArray& token, int limitMs);
    ~AudioImport() override;

    QString state() const;
    QString error() const;

    // Uses the dictation recogniser for on-device transcription.
    void setOfflineSpeech(OfflineSpeech* speech);

    Q_INVOKABLE void file(const QString& url);
    Q_INVOKABLE void transcribe();
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    void takeTranscript(const QString& text, const QString& error);

    QUrl m_address;
    QByteArray m_token;
    int m_limitMs;
    QPointer<OfflineSpeech> m_speech;
    QString m_state = QStringLiteral("empty");
    QString m_error;
};
