/*
 * Opens the speech library at run time and looks up its functions by name, so the program starts
 * and runs without it. api() is the one entry point: its first call runs load, which fills a
 * single table, and later calls return the same pointer. The table is handed out complete or not
 * at all, so callers test one pointer instead of each function.
 */
#include "speech/speechruntime.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace SpeechRuntime {

namespace {

// F is deduced from the table member, and dlsym checks no types, so a wrong signature in Api shows
// up only when the function is called.
template <typename F>
bool resolve(void* handle, const char* name, F& target)
{
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

const Api* load()
{
    const QByteArray path = QFile::encodeName(libraryPath());
    // Never closed: the runtime keeps threads and globals that do not survive
    // an unload.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds the library's symbols during dlopen, so an unresolved one fails here and not
    // in the middle of a recognition.
    if (!handle) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Sarvel optional voice runtime could not be loaded: %s\n", reason ? reason : "");
        return nullptr;
    }
    // Static because callers keep the returned pointer for the life of the process.
    static Api api;
    // The chain stops at the first missing name and leaves later members null; the table is then
    // withheld.
    const bool complete = resolve(handle, "SherpaOnnxCreateOfflineRecognizer", api.createRecognizer)
        && resolve(handle, "SherpaOnnxDestroyOfflineRecognizer", api.destroyRecognizer)
        && resolve(handle, "SherpaOnnxCreateOfflineStream", api.createStream)
        && resolve(handle, "SherpaOnnxDestroyOfflineStream", api.destroyStream)
        && resolve(handle, "SherpaOnnxAcceptWaveformOffline", api.acceptWaveform)
        && resolve(handle, "SherpaOnnxDecodeOfflineStream", api.decode)
        && resolve(handle, "SherpaOnnxGetOfflineStreamResult", api.result)
        && resolve(handle, "SherpaOnnxDestroyOfflineRecognizerResult", api.destroyResult)
        && resolve(handle, "SherpaOnnxCreateVoiceActivityDetector", api.createDetector)
        && resolve(handle, "SherpaOnnxDestroyVoiceActivityDetector", api.destroyDetector)
        && resolve(handle, "SherpaOnnxVoiceActivityDetectorAcceptWaveform", api.detectorAccept)
        && resolve(handle, "SherpaOnnxVoiceActivityDetectorFlush", api.detectorFlush)
        && resolve(handle, "SherpaOnnxVoiceActivityDetectorEmpty", api.detectorEmpty)
        && resolve(handle, "SherpaOnnxVoiceActivityDetectorFront", api.detectorFront)
        && resolve(handle, "SherpaOnnxVoiceActivityDetectorPop", api.detectorPop)
        && resolve(handle, "SherpaOnnxDestroySpeechSegment", api.destroySegment)
        && resolve(handle, "SherpaOnnxCreateLinearResampler", api.createResampler)
        && resolve(handle, "SherpaOnnxDestroyLinearResampler", api.destroyResampler)
        && resolve(handle, "SherpaOnnxLinearResamplerResample", api.resample)
        && resolve(handle, "SherpaOnnxLinearResamplerResampleFree", api.resampleFree)
        && resolve(handle, "SherpaOnnxCreateOfflineTts", api.createTts)
        && resolve(handle, "SherpaOnnxDestroyOfflineTts", api.destroyTts)
        && resolve(handle, "SherpaOnnxOfflineTtsGenerateWithConfig", api.generate)
        && resolve(handle, "SherpaOnnxDestroyOfflineTtsGeneratedAudio", api.destroyAudio);
    return complete ? &api : nullptr;
}

} // namespace

QString libraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Frameworks/libsherpa-onnx-c-api.so");
}

const Api* api()
{
    static std::once_flag once;
    static const Api* loaded = nullptr;
    // Threads that arrive during the first load wait here, then read the finished result.
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

} // namespace SpeechRuntime
