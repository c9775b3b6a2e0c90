/*
 * Produces the sound data for read-aloud on the speech thread, either from the offline engine or
 * from PCM that the online voice already returned. Both entry points, synthesize and
 * convertOnline, end in convertSamples, which resamples to the output device's format, and then
 * post the bytes back to the service as a queued call. The engine is created by the first job that
 * needs it and kept for later ones. A shared cancel flag is polled between the slow steps, and the
 * generation travels along unchanged so that the service can recognise a stale answer.
 */
#include "speech/speechworker.h"

#include "speech/speechruntime.h"
#include "speech/languagepacks.h"
#include "speech/voiceservice.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 sampleLimit = 26460000; // 600 s at 44.1 kHz
// Caps the converted output at 134217728 bytes. Stereo float at 48 kHz takes 384000 bytes a
// second, so this limit is reached after about 349 s, well before sampleLimit.
constexpr qint64 byteLimit = 128LL * 1024 * 1024;

// The voice model's files in the order the engine's record lists them.
const char* const voiceFiles[] = {"duration_predictor.int8.onnx", "text_encoder.int8.onnx",
    "vector_estimator.int8.onnx", "vocoder.int8.onnx", "tts.json", "unicode_indexer.bin", "voice.bin"};

// The engine calls this during generation; returning 0 asks it to stop and 1 lets it go on.
// argument is the job's cancel flag, passed through as a plain pointer, so the flag must live
// until generate returns.
int32_t progress(const float*, int32_t count, float, void* argument)
{
    if (count > sampleLimit)
        return 0;
    return static_cast<const std::atomic<bool>*>(argument)->load() ? 0 : 1;
}

// Encodes each value once and repeats the result for all channels. out must have room for frames *
// channels * sizeof(T) bytes and values must hold at least frames entries. memcpy is used because
// out is a plain byte pointer without a type of its own.
template <typename T>
void fill(char* out, qint64 frames, int channels, const std::vector<float>& values, T (*encode)(float))
{
    for (qint64 i = 0; i < frames; ++i) {
        const T value = encode(values[size_t(i)]);
        for (int c = 0; c < channels; ++c) {
            std::memcpy(out, &value, sizeof(T));
            out += sizeof(T);
        }
    }
}

// The service outlives the speech thread (its destructor joins it), so a
// queued call always finds it.
void reportFailure(const QPointer<VoiceService>& service, const QString& code, quint64 generation)
{
    if (VoiceService* target = service.data())
        QMetaObject::invokeMethod(target, [target, code, generation] { target->fail(code, generation); },
            Qt::QueuedConnection);
}

void reportAudio(const QPointer<VoiceService>& service, const QByteArray& bytes, const Media::AudioFormat& format,
    quint64 generation)
{
    // Empty bytes are posted as well: play() turns them into a failure, so the request does not
    // stay in its preparing state.
    if (VoiceService* target = service.data())
        QMetaObject::invokeMethod(target, [target, bytes, format, generation] { target->play(bytes, format, generation); },
            Qt::QueuedConnection);
}

} // namespace

QByteArray convertSamples(const float* samples, qint64 count, int inputRate, const Media::AudioFormat& format)
{
    const int outputRate = format.sampleRate;
    const int channels = format.channelCount;
    const int bytes = format.bytesPerSample();
    if (!samples || count < 1 || count > sampleLimit || inputRate < 8000 || inputRate > 96000 || outputRate < 1
        || channels < 1 || channels > 8 || format.sampleFormat == Media::SampleFormat::Unknown || bytes < 1)
        return {};
    // 64-bit throughout: rate times count passes 32 bits for long texts.
    const qint64 frames = qint64(outputRate) * count / inputRate;
    // The division rounds down: 240000 samples at 24 kHz become 480000 frames at 48 kHz, while a
    // single sample at 48 kHz gives 0 frames at 8 kHz and is refused here. The size check comes
    // before anything is allocated.
    if (frames < 1 || frames * channels * bytes > byteLimit)
        return {};

    std::vector<float> values(size_t(frames), 0.0f);
    for (qint64 i = 0; i < frames; ++i) {
        // Going from 24 kHz to 48 kHz, frame 3 lies at position 1.5, so k is 1, next is 2 and the
        // value is halfway between those samples. Behind the last sample next stays equal to k,
        // which holds that sample instead of reading past the end.
        const double position = double(inputRate) * double(i) / double(outputRate);
        const qint64 k = std::min(qint64(position), count - 1);
        const qint64 next = std::min(k + 1, count - 1);
        double v = samples[k] + (double(samples[next]) - samples[k]) * (position - double(k));
        // The encoders below rely on this range; a louder sample would overflow their integer
        // types.
        values[size_t(i)] = float(std::clamp(v, -1.0, 1.0));
    }

    QByteArray out(frames * channels * bytes, Qt::Uninitialized);
    char* data = out.data();
    switch (format.sampleFormat) {
    case Media::SampleFormat::UInt8:
        // Unsigned 8-bit has its silence in the middle: -1 becomes 0, 0 becomes 127 and 1 becomes
        // 255.
        fill<quint8>(data, frames, channels, values, [](float v) { return quint8((double(v) + 1.0) * 127.5); });
        break;
    case Media::SampleFormat::Int16:
        fill<qint16>(data, frames, channels, values, [](float v) { return qint16(double(v) * 32767.0); });
        break;
    case Media::SampleFormat::Int32:
        // The product is formed in double because float cannot hold 2147483647: it would round up
        // to 2147483648, which does not fit qint32.
        fill<qint32>(data, frames, channels, values, [](float v) { return qint32(double(v) * 2147483647.0); });
        break;
    case Media::SampleFormat::Float:
        fill<float>(data, frames, channels, values, [](float v) { return v; });
        break;
    default:
        return {};
    }
    return out;
}

SpeechWorker::SpeechWorker() = default;

SpeechWorker::~SpeechWorker()
{
    // An engine exists only if makeEngine got a runtime API, so api() needs no check of its own
    // here.
    if (m_engine)
        SpeechRuntime::api()->destroyTts(m_engine);
}

float SpeechWorker::speed(int rate)
{
    // Five steps double or halve the speed: 0 gives 1.0, 5 gives 2.0, -5 gives 0.5 and 3 gives
    // about 1.52.
    return std::pow(2.0f, float(rate) / 5.0f);
}

// m_error is set ahead of each stage, so a return of false leaves the code that fits the stage
// reached. After a failure m_engine stays null and the next job tries again from the file check;
// after a success the folder of later jobs is not looked at.
bool SpeechWorker::makeEngine(const QString& voiceFolder, const std::atomic<bool>& cancel)
{
    m_error = QStringLiteral("voicePack");
    // A damaged model aborts inside the runtime, so it never gets that far.
    if (!LanguagePacks::verifyVoice(voiceFolder, &cancel))
        return false;
    m_error = QStringLiteral("voiceUnavailable");
    const SpeechRuntime::Api* api = SpeechRuntime::api();
    if (!api)
        return false;

    // The config below stores bare pointers into these byte arrays, so they must live until
    // createTts returns. The pointers are taken after the loop, when the vector no longer grows.
    std::vector<QByteArray> paths;
    for (const char* name : voiceFiles)
        paths.push_back(QDir::toNativeSeparators(voiceFolder + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    SherpaOnnxOfflineTtsConfig config;
    std::memset(&config, 0, sizeof config);
    auto& model = config.model.supertonic;
    // The indexes follow the order of voiceFiles; reordering that list means changing these lines
    // too.
    model.duration_predictor = paths[0].constData();
    model.text_encoder = paths[1].constData();
    model.vector_estimator = paths[2].constData();
    model.vocoder = paths[3].constData();
    model.tts_json = paths[4].constData();
    model.unicode_indexer = paths[5].constData();
    model.voice_style = paths[6].constData();
    config.model.num_threads = 2;
    config.model.provider = "cpu";
    config.max_num_sentences = 1;
    m_engine = api->createTts(&config);
    return m_engine != nullptr;
}

void SpeechWorker::synthesize(const SynthesisJob& job)
{
    const std::atomic<bool>& cancel = *job.cancel;
    // A job can wait in the queue behind another one and be cancelled there. Leaving now spares it
    // the file check and the engine start.
    if (cancel.load())
        return;
    if (!m_engine && !makeEngine(job.voiceFolder, cancel)) {
        // Stale generations are dropped by the service.
        reportFailure(job.service, m_error, job.generation);
        return;
    }
    if (cancel.load())
        return;

    // For German this is {"lang":"de"}. extra and text are named variables because the engine
    // receives pointers into them, which must stay valid during generate.
    const QByteArray extra = QJsonDocument(QJsonObject{{QStringLiteral("lang"), job.language}})
                                 .toJson(QJsonDocument::Compact);
    const QByteArray text = job.text.toUtf8();
    SherpaOnnxGenerationConfig config;
    std::memset(&config, 0, sizeof config);
    config.sid = job.speaker;
    config.speed = speed(job.rate);
    config.num_steps = 8;
    config.extra = extra.constData();
    const SpeechRuntime::Api* api = SpeechRuntime::api();
    // The cast only satisfies the void pointer parameter; progress reads the flag and does not
    // write it.
    const SherpaOnnxGeneratedAudio* audio = api->generate(m_engine, text.constData(), &config, progress,
        const_cast<std::atomic<bool>*>(&cancel));
    QByteArray bytes;
    // Without audio, bytes stays empty and the service reports the failure. Audio that was
    // returned has to be released on both ways out of this block.
    if (audio) {
        if (cancel.load()) {
            api->destroyAudio(audio);
            return;
        }
        bytes = convertSamples(audio->samples, audio->n, audio->sample_rate, job.format);
        api->destroyAudio(audio);
    }
    if (cancel.load())
        return;
    reportAudio(job.service, bytes, job.format, job.generation);
}

void SpeechWorker::convertOnline(const QByteArray& pcm, const Media::AudioFormat& format, quint64 generation,
    const std::shared_ptr<std::atomic<bool>>& cancel, const QPointer<VoiceService>& service)
{
    const qint64 count = pcm.size() / 2;
    std::vector<float> samples(static_cast<size_t>(count));
    const auto* raw = reinterpret_cast<const uchar*>(pcm.constData());
    // Joins the low byte and the high byte by hand, so the result does not depend on the machine's
    // byte order. The bytes 00 40 give 16384 and thus 0.5; 00 80 give -32768 and thus -1.0.
    for (qint64 i = 0; i < count; ++i)
        samples[size_t(i)] = float(qint16(quint16(raw[2 * i]) | quint16(raw[2 * i + 1]) << 8)) / 32768.0f;
    const QByteArray bytes = convertSamples(samples.data(), count, 24000, format);
    if (cancel->load())
        return;
    reportAudio(service, bytes, format, generation);
}
