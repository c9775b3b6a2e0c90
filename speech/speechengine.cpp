/*
 * Turns recorded speech into text. WAV bytes become mono floats, are brought to 16 kHz, cut into
 * speech segments by a voice-activity detector, and each segment is decoded by a Whisper
 * recognizer. transcribeWav chains readWav and transcribe; transcribe feeds the detector window by
 * window and calls collect after each one, so closed segments are recognised while later audio is
 * still waiting. Runtime calls go through the function table of SpeechRuntime::api(), which has to
 * be non-null before a Session is built. Failures are reported as short codes in the error field,
 * with the text left empty.
 */
#include "speech/speechengine.h"

#include "speech/speechruntime.h"

#include <QtEndian>

#include <cstring>
#include <memory>

namespace SpeechEngine {

namespace {

constexpr int workingRate = 16000;
// Samples per detector step, also given to the detector as its window_size so that both agree. At
// 16000 Hz, 512 samples are 32 ms.
constexpr int window = 512;
// Also keeps sample counts within int32_t in transcribe: at the highest rate, 192000 * 300 =
// 57,600,000.
constexpr qint64 longestSeconds = 300;
// Counted in UTF-8 bytes, not characters.
constexpr qsizetype transcriptLimit = 200000;

// An empty function means the call cannot be cancelled; invoking it without this test would throw.
bool cancelled(const std::function<bool()>& cancel)
{
    return cancel && cancel();
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// Releases what one call created, in reverse order, on every return.
struct Session
{
    // Borrowed, and needed by the destructor as soon as either handle is set.
    const SpeechRuntime::Api* api;
    const SherpaOnnxVoiceActivityDetector* detector = nullptr;
    // Stays null until collect meets the first segment with samples, so audio without speech never
    // pays for creating the recognizer.
    const SherpaOnnxOfflineRecognizer* recognizer = nullptr;

    ~Session()
    {
        if (recognizer)
            api->destroyRecognizer(recognizer);
        if (detector)
            api->destroyDetector(detector);
    }
};

// Recognises every segment the detector has closed; false on a runtime failure.
bool collect(Session& session, const SherpaOnnxOfflineRecognizerConfig& config, const std::function<bool()>& cancel,
    QByteArray& transcript)
{
    const SpeechRuntime::Api* api = session.api;
    for (;;) {
        // Cancellation returns true here because it is no runtime failure; transcribe polls cancel
        // again itself and then drops the text.
        if (cancelled(cancel) || api->detectorEmpty(session.detector))
            return true;
        const SherpaOnnxSpeechSegment* segment = api->detectorFront(session.detector);
        api->detectorPop(session.detector);
        // The pop has already happened, so continuing moves to the next segment instead of meeting
        // this one forever.
        if (!segment)
            continue;
        // The segment outlives the pop and belongs to this loop; the holder frees it on each
        // continue and return below.
        std::unique_ptr<const SherpaOnnxSpeechSegment, void (*)(const SherpaOnnxSpeechSegment*)> held(
            segment, api->destroySegment);
        if (segment->n < 1)
            continue;
        if (!session.recognizer) {
            session.recognizer = api->createRecognizer(&config);
            if (!session.recognizer)
                return false;
        }
        if (cancelled(cancel))
            return false;
        // A new stream per segment keeps the audio of one segment out of the next one's decoding.
        const SherpaOnnxOfflineStream* stream = api->createStream(session.recognizer);
        if (!stream)
            return false;
        api->acceptWaveform(stream, workingRate, segment->samples, segment->n);
        api->decode(session.recognizer, stream);
        const SherpaOnnxOfflineRecognizerResult* result = api->result(stream);
        if (!result || !result->text) {
            if (result)
                api->destroyResult(result);
            api->destroyStream(stream);
            return false;
        }
        // Copies the characters, which have to be taken before destroyResult frees them.
        QByteArray text(result->text);
        api->destroyResult(result);
        api->destroyStream(stream);
        // Only ASCII blanks are trimmed, and bytes of multi-byte UTF-8 characters never equal
        // them. For " Hi. \n", from stops at 1 and to at 4, leaving "Hi.".
        const auto blank = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
        qsizetype from = 0;
        qsizetype to = text.size();
        while (from < to && blank(text.at(from)))
            ++from;
        while (to > from && blank(text.at(to - 1)))
            --to;
        if (from == to)
            continue;
        // The separator goes before each part but the first, so the transcript never starts with
        // an empty line.
        if (!transcript.isEmpty())
            transcript += '\n';
        transcript += text.mid(from, to - from);
        if (transcript.size() > transcriptLimit)
            return false;
    }
}

Result failure(const char* code)
{
    return {QByteArray(), QByteArray(code)};
}

} // namespace

// The error is set first and cleared only once the samples are filled, so each early return is a
// failure. Chunks may come in any order and unknown ones are skipped; the samples are converted
// after the walk.
Wav readWav(std::span<const char> bytes)
{
    Wav wav;
    wav.error = "speechWav";
    const char* data = bytes.data();
    const qint64 size = qint64(bytes.size());
    // The length test comes first so that memcmp stays inside the buffer. 20 bytes are the 12-byte
    // header plus one chunk header.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0 || size < 20)
        return wav;

    bool format = false;
    int channels = 0;
    int rate = 0;
    qint64 dataStart = -1;
    qint64 dataSize = 0;
    for (qint64 at = 12; at + 8 <= size;) {
        const qint64 length = le32(data + at + 4);
        const qint64 body = at + 8;
        // The loop condition guarantees body <= size, so the subtraction cannot go negative. A
        // chunk that claims more bytes than remain rejects the whole file.
        if (length > size - body)
            return wav;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (length < 16)
                return wav;
            const int tag = le16(data + body);
            channels = le16(data + body + 2);
            // A value too large for int turns negative here and fails the lower bound below.
            rate = int(le32(data + body + 4));
            const int align = le16(data + body + 12);
            const int bits = le16(data + body + 14);
            // Tag 1 is integer PCM. align is the bytes per frame, so 16-bit stereo has to say 4.
            if (tag != 1 || channels < 1 || channels > 2 || rate < 8000 || rate > 192000 || align != 2 * channels
                || bits != 16)
                return wav;
            format = true;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            dataStart = body;
            dataSize = length;
        }
        // RIFF chunks are padded to an even length: a body of 5 bytes is followed by one pad byte,
        // so the step is 6.
        at = body + length + (length & 1);
    }
    // The format test has to come first: without a format chunk channels is 0 and the remainder
    // would divide by zero.
    if (!format || dataStart < 0 || dataSize == 0 || dataSize % (2 * channels) != 0)
        return wav;
    const qint64 frames = dataSize / (2 * channels);
    if (frames > qint64(rate) * longestSeconds) {
        wav.error = "speechLength";
        return wav;
    }
    wav.samples.resize(size_t(frames));
    const char* p = data + dataStart;
    // Averages the channels and scales to -1..1 in one factor. Stereo values 16384 and 0 give
    // 16384 / 65536 = 0.25.
    const float scale = 1.0f / float(channels * 32768);
    for (qint64 i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c, p += 2)
            sum += qint16(le16(p));
        wav.samples[size_t(i)] = float(sum) * scale;
    }
    wav.rate = rate;
    wav.error.clear();
    return wav;
}

std::vector<float> resample(std::span<const float> samples, int rate, QByteArray* error)
{
    const SpeechRuntime::Api* api = SpeechRuntime::api();
    if (!api) {
        *error = "speechRuntime";
        return {};
    }
    const SherpaOnnxLinearResampler* resampler = api->createResampler(rate, workingRate, 0.0f, 0);
    if (!resampler) {
        *error = "audioFormat";
        return {};
    }
    // The final 1 asks for a flush, so the end of the input is not held back for a further call.
    const SherpaOnnxResampleOut* out = api->resample(resampler, samples.data(), int32_t(samples.size()), 1);
    api->destroyResampler(resampler);
    std::vector<float> result;
    if (out && out->n > 0)
        result.assign(out->samples, out->samples + out->n);
    if (out)
        api->resampleFree(out);
    if (result.empty())
        *error = "audioEmpty";
    return result;
}

Result transcribe(const std::filesystem::path& modelFolder, std::span<const float> samples, int rate,
    const std::function<bool()>& cancel, const std::string& language)
{
    // The lower rate bound also rejects zero and negative rates before they reach the resampler.
    if (rate < 8000 || rate > 192000 || qint64(samples.size()) > qint64(rate) * longestSeconds)
        return failure("speechLength");
    if (samples.empty() || cancelled(cancel))
        return failure("audioEmpty");
    const SpeechRuntime::Api* api = SpeechRuntime::api();
    if (!api)
        return failure("speechRuntime");

    // Declared at function level because samples is pointed at it below and read until the end.
    std::vector<float> resampled;
    if (rate != workingRate) {
        QByteArray error;
        resampled = resample(samples, rate, &error);
        if (resampled.empty())
            return {QByteArray(), error};
        samples = resampled;
    }

    Session session{api};
    const std::string detectorModel = (modelFolder / "silero_vad.onnx").string();
    SherpaOnnxVadModelConfig detector;
    // Members not set below stay zero or null, including the whole block of the second detector
    // type.
    std::memset(&detector, 0, sizeof detector);
    detector.silero_vad.model = detectorModel.c_str();
    detector.silero_vad.threshold = 0.35f;
    detector.silero_vad.min_silence_duration = 0.45f;
    detector.silero_vad.min_speech_duration = 0.24f;
    detector.silero_vad.window_size = window;
    detector.silero_vad.max_speech_duration = 20.0f;
    detector.sample_rate = workingRate;
    detector.num_threads = 1;
    detector.provider = "cpu";
    // The buffer of 32 seconds is longer than the 20-second limit set for a segment.
    session.detector = api->createDetector(&detector, 32.0f);
    if (!session.detector)
        return failure("speechRuntime");

    // These strings have to outlive the feeding loop: config keeps bare pointers to them, and
    // collect may use it only at a late segment.
    const std::string encoder = (modelFolder / "base-encoder.int8.onnx").string();
    const std::string decoder = (modelFolder / "base-decoder.int8.onnx").string();
    const std::string tokens = (modelFolder / "base-tokens.txt").string();
    if (!language.empty() && language != "en" && language != "de")
        return failure("voiceLanguage");
    SherpaOnnxOfflineRecognizerConfig config;
    std::memset(&config, 0, sizeof config);
    config.feat_config.sample_rate = workingRate;
    config.feat_config.feature_dim = 80;
    config.model_config.whisper.encoder = encoder.c_str();
    config.model_config.whisper.decoder = decoder.c_str();
    config.model_config.whisper.language = language.empty() ? nullptr : language.c_str();
    config.model_config.whisper.task = "transcribe";
    config.model_config.tokens = tokens.c_str();
    config.model_config.num_threads = 2;
    config.model_config.provider = "cpu";
    config.decoding_method = "greedy_search";

    QByteArray transcript;
    for (size_t at = 0; at < samples.size(); at += window) {
        if (cancelled(cancel))
            break;
        // The last window may be short: 1000 samples are fed as 512 and then 488.
        const size_t count = std::min<size_t>(window, samples.size() - at);
        api->detectorAccept(session.detector, samples.data() + at, int32_t(count));
        if (!collect(session, config, cancel, transcript))
            return failure("speechRuntime");
    }
    if (cancelled(cancel))
        return failure("audioEmpty");
    // Closes a segment still open at the end of the audio. Without the flush and the second
    // collect, speech that runs up to the last sample would be lost.
    api->detectorFlush(session.detector);
    if (!collect(session, config, cancel, transcript))
        return failure("speechRuntime");
    if (transcript.isEmpty() || cancelled(cancel))
        return failure("audioEmpty");
    return {transcript, QByteArray()};
}

Result transcribeWav(const std::filesystem::path& modelFolder, std::span<const char> bytes,
    const std::function<bool()>& cancel, const std::string& language)
{
    const Wav wav = readWav(bytes);
    if (!wav.error.isEmpty())
        return {QByteArray(), wav.error};
    return transcribe(modelFolder, wav.samples, wav.rate, cancel, language);
}

} // namespace SpeechEngine
