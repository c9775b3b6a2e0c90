#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

#include "speech/media.h"
#include "speech/speechengine.h"
#include "speech/speechmodel.h"

class QIODevice;

// On-device dictation and transcription. Two instances exist: one for the
// translator (context object "offlineSpeech") and one for the learning area.
class OfflineSpeech : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool installed READ installed NOTIFY changed)
    Q_PROPERTY(bool downloadable READ downloadable NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)
    Q_PROPERTY(int seconds READ seconds NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    enum Operation { Download, Recording, Import };
    enum class Permission { Granted, Denied, Undetermined };
    // Asks the user; the answer (granted or not) comes back later on the GUI thread.
    using PermissionRequest = std::function<void(std::function<void(bool)>)>;

    // An empty model folder selects the per-user one.
    explicit OfflineSpeech(QObject* parent = nullptr, const QString& modelFolder = QString());
    ~OfflineSpeech() override;

    QString state() const;
    QString error() const;
    bool busy() const;
    int seconds() const;
    int progress() const;
    // Every file of the speech model is present with its size.
    bool installed() const;
    // The build can fetch the model and check every file of it (digests and
    // a service address); otherwise no download is offered or made.
    bool downloadable() const;

    // "en-US" and "en" pick English, "de" German, anything else automatic detection.
    void setLanguage(const QString& code);
    QString language() const;
    // Transcribes WAV bytes; false when busy.
    bool transcribeWav(const QByteArray& wav);

    // The microphone permission; Linux has no such gate, so it is granted
    // unless a caller (a test) says otherwise.
    void setPermission(std::function<Permission()> check, PermissionRequest request);
    // The model's manifest and where it is fetched from (tests use a local server).
    void setModelSource(const QJsonObject& manifest, const SpeechModel::Source& source);
    // The most audio one recording keeps (32 MiB; tests lower it).
    void setRecordingLimit(qsizetype bytes);
    // Audio captured so far in the running recording.
    qsizetype recordedBytes() const;

    Q_INVOKABLE void download();
    // Asks the interface to open the dictation dialog; only while idle.
    Q_INVOKABLE void openRecorder();
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void cancel();

signals:
    void changed();
    void recorded(const QString& text);
    void imported(const QString& text, const QString& error);
    void recorderRequested();

private:
    void run(Operation operation, const QString& state, const QByteArray& audio, const Media::AudioFormat& format);
    void startCapture();
    void stopCapture();
    void readAudio();
    void drainAudio();
    void complete(const QString& code);
    void finished();
    void updateSeconds();
    void sourceStopped();

    QString m_language;
    QString m_modelFolder;
    QString m_state = QStringLiteral("idle");
    QString m_error;
    int m_progress = 0;
    int m_seconds = 0;
    qsizetype m_recordingLimit = 32 * 1024 * 1024;
    quint64 m_generation = 0;
    QByteArray m_audio;
    Media::AudioFormat m_captureFormat;
    QTimer m_secondsTimer;
    std::unique_ptr<Media::Input> m_source;
    QPointer<QIODevice> m_input;
    bool m_running = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFutureWatcher<SpeechEngine::Result> m_watcher;
    Operation m_operation = Download;
    std::function<Permission()> m_permissionCheck;
    PermissionRequest m_permissionRequest;
    std::unique_ptr<QJsonObject> m_manifest;
    std::unique_ptr<SpeechModel::Source> m_sourceOverride;
};
