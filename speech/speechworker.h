#pragma once

#include "speech/media.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class VoiceService;
struct SherpaOnnxOfflineTts;

// Float samples (nominally -1..1) at inputRate turned into bytes of the output
// format, with linear interpolation and every channel alike; empty when the
// input or the format is outside what the audio output takes.
QByteArray convertSamples(const float* samples, qint64 count, int inputRate, const Media::AudioFormat& format);

// One offline synthesis request, as the voice service posts it.
struct SynthesisJob
{
    QPointer<VoiceService> service;
    QString voiceFolder;
    QString text;
    QString language; // base code, such as "de"
    int rate = 0; // -5..5
    int speaker = 0; // 0..9
    Media::AudioFormat format;
    quint64 generation = 0;
    std::shared_ptr<std::atomic<bool>> cancel;
};

// The half of voice output that runs on the speech thread: the offline engine
// and the sample conversion. Answers reach the service only as queued calls
// carrying the request's generation.
class SpeechWorker : public QObject
{
    Q_OBJECT

public:
    SpeechWorker();
    ~SpeechWorker() override;

    // Speech rate -5..5 as the engine's speed 0.5..2.0.
    static float speed(int rate);

    void synthesize(const SynthesisJob& job);
    // The online voice's 24 kHz mono 16-bit answer into the output format.
    void convertOnline(const QByteArray& pcm, const Media::AudioFormat& format, quint64 generation,
        const std::shared_ptr<std::atomic<bool>>& cancel, const QPointer<VoiceService>& service);

private:
    bool makeEngine(const QString& voiceFolder, const std::atomic<bool>& cancel);

    QString m_error = QStringLiteral("voicePack");
    const SherpaOnnxOfflineTts* m_engine = nullptr;
};
