#pragma once

#include <QByteArray>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

// On-device recognition: voice-activity segments of 16 kHz audio, each
// transcribed by the Whisper model of the downloaded model folder. Stateless;
// the runtime itself is loaded once per process (SpeechRuntime).
namespace SpeechEngine {

struct Result
{
    QByteArray text; // UTF-8, segments joined by "\n"; empty on failure
    QByteArray error; // empty on success
};

// Mono samples of a WAV file: 16-bit integer PCM, one or two channels.
struct Wav
{
    std::vector<float> samples;
    int rate = 0;
    QByteArray error; // "speechWav" or "speechLength"
};

Wav readWav(std::span<const char> bytes);

// Mono samples (-1..1) at rate resampled by the runtime to 16 kHz; empty with
// the error "speechRuntime", "audioFormat" or "audioEmpty".
std::vector<float> resample(std::span<const float> samples, int rate, QByteArray* error);

// language: empty (detected by the model), "en" or "de".
Result transcribe(const std::filesystem::path& modelFolder, std::span<const float> samples, int rate,
    const std::function<bool()>& cancel, const std::string& language);
Result transcribeWav(const std::filesystem::path& modelFolder, std::span<const char> bytes,
    const std::function<bool()>& cancel, const std::string& language);

} // namespace SpeechEngine
