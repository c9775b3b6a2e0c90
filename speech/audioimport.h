#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class OfflineSpeech;
class QMimeData;
class QNetworkReply;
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
    // Audio from clipboard or drop data; false when it holds none.
    bool paste(const QMimeData& data);
    // Audio bytes directly; name is "" for pasted data.
    void select(const QByteArray& data, const QString& name);

    // A local file whose name is that of a supported audio type.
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
    void abort();
    void fail(const QString& code);
    void finish(QNetworkReply* reply, quint64 generation);
    void takeTranscript(const QString& text, const QString& error);

    Session* m_session;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QPointer<OfflineSpeech> m_speech;
    QUrl m_endpoint;
    QByteArray m_token;
    QByteArray m_audio;
    QByteArray m_response;
    QString m_state = QStringLiteral("empty");
    QString m_name;
    QString m_text;
    QString m_error;
    QString m_format;
    quint64 m_generation = 0;
    int m_progress = 0;
    int m_limitMs;
    qint64 m_retryUntil = 0;
};
