/*
 * Runs dictation, WAV transcription and the model download as one state machine, with one job at a
 * time. A recording goes from the permission check through startCapture() and readAudio() into a
 * byte buffer, which stopRecording() hands to run(); imports and downloads enter run() directly.
 * There a worker thread prepares the model and calls the engine, and finished() brings the result
 * back to the object's thread. Each run has its own cancel flag, and a generation number makes
 * late callbacks recognise that they are outdated. The state is idle again after cancel() although
 * the worker may still be running, which is why busy() looks at both.
 */
#include "speech/offlinespeech.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <cstring>
#include <vector>

namespace {

// Enforced by updateSeconds(), next to the byte limit in readAudio(); whichever is reached first
// ends the recording. At 16000 Hz mono Int16, 60 seconds are 1,920,000 bytes, far below 32 MiB. At
// 192000 Hz with 8 Float channels the byte limit comes after about 5 seconds.
constexpr int recordingSeconds = 60;

// Mono floats (-1..1) of raw capture bytes; a trailing partial frame is dropped.
// One sample as -1..1, the way Qt's audio formats scale them.
float normalizedSample(Media::SampleFormat format, const char* p)
{
    switch (format) {
    case Media::SampleFormat::UInt8:
        // Unsigned bytes have their silence in the middle: 0 becomes -1 and 127 becomes 0.
        return float(*reinterpret_cast<const quint8*>(p)) / 127.0f - 1.0f;
    case Media::SampleFormat::Int16: {
        qint16 v;
        // Copied instead of cast, since the byte buffer promises no alignment for wider types.
        std::memcpy(&v, p, sizeof v);
        return float(v) / 32767.0f;
    }
    case Media::SampleFormat::Int32: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return float(v) / 2147483647.0f;
    }
    case Media::SampleFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Media::SampleFormat::Unknown:
        break;
    }
    return 0.0f;
}

// Averages the channels of each frame, so 0.5 on the left and -0.5 on the right give 0.
std::vector<float> monoSamples(const QByteArray& audio, const Media::AudioFormat& format, const std::atomic<bool>& cancel)
{
    const int bytes = format.bytesPerSample();
    const int channels = format.channelCount;
    // An Unknown format has 0 bytes per sample; returning here also keeps the division below from
    // dividing by zero.
    if (bytes < 1 || channels < 1)
        return {};
    // Ten bytes of stereo Int16 are 10 / 4 = 2 frames, and the last two bytes are not read.
    const qint64 frames = audio.size() / (qint64(bytes) * channels);
    std::vector<float> samples(size_t(frames), 0.0f);
    const char* p = audio.constData();
    for (qint64 i = 0; i < frames; ++i) {
        // The samples not reached stay 0. That does no harm, as finished() discards the result of
        // a cancelled run.
        if (cancel.load())
            break;
        float sum = 0;
        for (int c = 0; c < channels; ++c, p += bytes)
            sum += normalizedSample(format.sampleFormat, p);
        samples[size_t(i)] = sum / float(channels);
    }
    return samples;
}

} // namespace

OfflineSpeech::OfflineSpeech(QObject* parent, const QString& modelFolder)
    : QObject(parent)
    , m_modelFolder(modelFolder.isEmpty() ? SpeechModel::folder() : modelFolder)
    , m_permissionCheck([] { return Permission::Granted; })
{
    // Polling four times a second keeps the shown seconds close to the device's clock;
    // updateSeconds() signals only when the whole second changes.
    m_secondsTimer.setInterval(250);
    connect(&m_secondsTimer, &QTimer::timeout, this, &OfflineSpeech::updateSeconds);
    connect(&m_watcher, &QFutureWatcher<SpeechEngine::Result>::finished, this, &OfflineSpeech::finished);
}

OfflineSpeech::~OfflineSpeech()
{
    // The order matters: the flag lets the worker end early, the wait keeps this object alive
    // while the worker can still post progress to it, and only then is the watcher cut off.
    cancel();
    m_watcher.waitForFinished();
    m_watcher.disconnect(this);
}

QString OfflineSpeech::state() const
{
    return m_state;
}

QString OfflineSpeech::error() const
{
    return m_error;
}

bool OfflineSpeech::busy() const
{
    // After cancel() the state is idle while the worker may still be winding down, and a new job
    // must wait for finished().
    return m_running || m_state != QLatin1String("idle");
}

int OfflineSpeech::seconds() const
{
    return m_seconds;
}

int OfflineSpeech::progress() const
{
    return m_progress;
}

bool OfflineSpeech::installed() const
{
    return SpeechModel::installed(m_modelFolder, m_manifest ? *m_manifest : SpeechModel::manifest());
}

bool OfflineSpeech::downloadable() const
{
    const SpeechModel::Source source = m_sourceOverride ? *m_sourceOverride : SpeechModel::source();
    return !source.base.isEmpty() && SpeechModel::checkable(m_manifest ? *m_manifest : SpeechModel::manifest());
}

void OfflineSpeech::setLanguage(const QString& code)
{
    if (busy())
        return;
    // Codes are matched whole, so "en-GB" or "de-AT" clears the language and leaves it to
    // automatic detection.
    if (code == QLatin1String("en-US") || code == QLatin1String("en"))
        m_language = QStringLiteral("en");
    else if (code == QLatin1String("de"))
        m_language = QStringLiteral("de");
    else
        m_language.clear();
}

QString OfflineSpeech::language() const
{
    return m_language;
}

void OfflineSpeech::setPermission(std::function<Permission()> check, PermissionRequest request)
{
    m_permissionCheck = std::move(check);
    m_permissionRequest = std::move(request);
}

void OfflineSpeech::setModelSource(const QJsonObject& manifest, const SpeechModel::Source& source)
{
    // A null pointer means the built-in manifest and source. run() copies both when it starts, so
    // a change here affects only later runs.
    m_manifest = std::make_unique<QJsonObject>(manifest);
    m_sourceOverride = std::make_unique<SpeechModel::Source>(source);
}

void OfflineSpeech::openRecorder()
{
    if (m_state != QLatin1String("idle"))
        return;
    m_error.clear();
    emit changed();
    emit recorderRequested();
}

void OfflineSpeech::download()
{
    if (busy())
        return;
    if (!downloadable()) {
        // Refused before any request: the build cannot check what it would fetch.
        complete(QStringLiteral("speechUnverified"));
        return;
    }
    run(Download, QStringLiteral("downloading"), QByteArray(), Media::AudioFormat());
}

bool OfflineSpeech::transcribeWav(const QByteArray& wav)
{
    if (busy())
        return false;
    // The format stays empty because run() reads it only for recordings. The outcome arrives
    // through imported(), except after cancel(), when only changed() is sent.
    run(Import, QStringLiteral("transcribing"), wav, Media::AudioFormat());
    return true;
}

void OfflineSpeech::run(Operation operation, const QString& state, const QByteArray& audio, const Media::AudioFormat& format)
{
    // The state must already be idle here, so stopRecording() resets it before handing over its
    // audio.
    if (m_state != QLatin1String("idle") || m_running)
        return;
    const quint64 generation = ++m_generation;
    m_operation = operation;
    m_running = true;
    m_state = state;
    m_error.clear();
    m_progress = 0;
    // A new flag for each run: the worker shares ownership of its own flag, and starting a later
    // run cannot clear a cancellation meant for an earlier one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    emit changed();

    // The worker gets copies of everything it needs, so it reads no members while the interface
    // thread changes them.
    const QString folder = m_modelFolder;
    const QByteArray language = m_language.toUtf8();
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    const QJsonObject manifest = m_manifest ? *m_manifest : SpeechModel::manifest();
    const SpeechModel::Source source = m_sourceOverride ? *m_sourceOverride : SpeechModel::source();
    QPointer<OfflineSpeech> self(this);
    m_watcher.setFuture(QtConcurrent::run([=]() -> SpeechEngine::Result {
        auto report = [self, generation](int value) {
            // Progress is reported on the worker thread and applied on this object's thread. A
            // value still queued when cancel() or a new run raises the generation is dropped.
            QMetaObject::invokeMethod(self, [self, generation, value] {
                if (!self || self->m_generation != generation || self->m_progress == value)
                    return;
                self->m_progress = value;
                emit self->changed();
            }, Qt::QueuedConnection);
        };
        // The second argument is true only for a download; recordings and imports fail with
        // "speechModel" when the model cannot be prepared.
        if (!SpeechModel::prepare(folder, operation == Download, *cancel, report, manifest, source))
            return {QByteArray(), operation == Download ? QByteArray("speechDownload") : QByteArray("speechModel")};
        // An empty result without an error is how a finished download reports success.
        if (operation == Download || cancel->load())
            return {};
        const std::filesystem::path modelPath(folder.toStdU16String());
        const auto predicate = [cancel] { return cancel->load(); };
        if (operation == Import)
            return SpeechEngine::transcribeWav(modelPath, std::span<const char>(audio.constData(), size_t(audio.size())),
                predicate, language.toStdString());
        // The conversion runs here on the worker, so a long recording does not hold up the
        // interface.
        const std::vector<float> samples = monoSamples(audio, format, *cancel);
        return SpeechEngine::transcribe(modelPath, samples, format.sampleRate, predicate, language.toStdString());
    }));
}

void OfflineSpeech::finished()
{
    // Cleared before any signal goes out, so a slot that asks busy() can already start the next
    // job.
    m_running = false;
    const SpeechEngine::Result result = m_watcher.result();
    if (!m_cancel || m_cancel->load()) {
        // cancel() already made the state idle.
        emit changed();
        return;
    }
    const QString text = QString::fromUtf8(result.text);
    const QString error = QString::fromUtf8(result.error);
    m_state = QStringLiteral("idle");
    m_error = error;
    emit changed();
    // An empty transcript of a recording sends no recorded(), only changed() with the error, if
    // there is one. An import always answers, so its caller is not left waiting for text.
    if (m_operation == Recording && !text.isEmpty())
        emit recorded(text);
    else if (m_operation == Import)
        emit imported(text, error);
}

void OfflineSpeech::startRecording()
{
    if (busy())
        return;
    // Checked before the permission, so nobody is asked for the microphone while no model could
    // use the recording.
    if (!installed()) {
        complete(QStringLiteral("speechModel"));
        return;
    }
    const Permission permission = m_permissionCheck ? m_permissionCheck() : Permission::Granted;
    if (permission == Permission::Denied) {
        complete(QStringLiteral("permission"));
        return;
    }
    if (permission == Permission::Granted || !m_permissionRequest) {
        startCapture();
        return;
    }
    // The answer may come much later. The new generation and the "permission" state together let
    // the callback ignore an answer that arrives after cancel().
    const quint64 generation = ++m_generation;
    m_state = QStringLiteral("permission");
    m_error.clear();
    emit changed();
    QPointer<OfflineSpeech> self(this);
    m_permissionRequest([self, generation](bool granted) {
        if (!self || self->m_generation != generation || self->m_state != QLatin1String("permission"))
            return;
        // The "permission" state has served its purpose; startCapture() sets "recording" only once
        // the device runs.
        self->m_state = QStringLiteral("idle");
        if (granted)
            self->startCapture();
        else
            self->complete(QStringLiteral("permission"));
    });
}

void OfflineSpeech::startCapture()
{
    // The first recording loads the audio module; without it, or without an
    // input device, the microphone is unavailable.
    Media::Backend* media = Media::backend();
    const Media::AudioFormat format = media
        ? media->inputFormat(Media::AudioFormat { 16000, 1, Media::SampleFormat::Int16 })
        : Media::AudioFormat();
    // Without a module or a device the format is Unknown and ends here too. A 44100 Hz stereo
    // device passes, one with 16 channels does not.
    if (format.sampleFormat == Media::SampleFormat::Unknown || format.channelCount < 1 || format.channelCount > 8
        || format.sampleRate < 8000 || format.sampleRate > 192000) {
        complete(QStringLiteral("microphone"));
        return;
    }
    // Kept because the device may have chosen another format than the one asked for, and the bytes
    // can only be read with the right one.
    m_captureFormat = format;
    m_seconds = 0;
    m_error.clear();
    // The state arrives queued, as a stop may come from inside the device.
    m_source = media->input(format, [this](Media::DeviceState state) {
        if (state == Media::DeviceState::Stopped)
            sourceStopped();
    });
    m_input = m_source->start();
    if (!m_input || m_source->failed()) {
        stopCapture();
        complete(QStringLiteral("microphone"));
        return;
    }
    // Connected only after start(), so the readAudio() below picks up data that arrived in
    // between.
    connect(m_input, &QIODevice::readyRead, this, &OfflineSpeech::readAudio, Qt::DirectConnection);
    m_state = QStringLiteral("recording");
    m_secondsTimer.start();
    readAudio();
    emit changed();
}

void OfflineSpeech::readAudio()
{
    if (!m_input || m_audio.size() >= m_recordingLimit)
        return;
    // Reads no more than still fits: with a limit of 100 bytes and 90 stored, at most 10 are
    // taken.
    m_audio.append(m_input->read(m_recordingLimit - m_audio.size()));
    if (m_audio.size() < m_recordingLimit)
        return;
    // Called from the source's own readyRead: the source may not be deleted
    // under it, so the recording stops on the next turn of the event loop.
    QPointer<OfflineSpeech> self(this);
    // If the recording is cancelled before the queued call runs, the generation differs and the
    // stop is dropped.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(this, [self, generation] {
        if (self && self->m_generation == generation)
            self->stopRecording();
    }, Qt::QueuedConnection);
}

// The last read before a stop. Unlike readAudio() it schedules no further stop when the limit is
// reached.
void OfflineSpeech::drainAudio()
{
    if (m_input && m_audio.size() < m_recordingLimit)
        m_audio.append(m_input->read(m_recordingLimit - m_audio.size()));
}

void OfflineSpeech::setRecordingLimit(qsizetype bytes)
{
    m_recordingLimit = bytes;
}

qsizetype OfflineSpeech::recordedBytes() const
{
    return m_audio.size();
}

void OfflineSpeech::updateSeconds()
{
    if (!m_source)
        return;
    // Whole seconds, rounded down: 1,999,999 microseconds still count as 1.
    const int seconds = int(m_source->elapsedMicroseconds() / 1000000);
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    emit changed();
    if (seconds >= recordingSeconds)
        stopRecording();
}

void OfflineSpeech::sourceStopped()
{
    // A stop without a device error needs no action here; only a failure during recording goes on.
    if (!m_source || !m_source->failed())
        return;
    stopCapture();
    // Audio cut off by a device failure is thrown away, not transcribed.
    m_audio.clear();
    complete(QStringLiteral("microphone"));
}

// Works with nothing running as well, which cancel() relies on.
void OfflineSpeech::stopCapture()
{
    m_secondsTimer.stop();
    // Cut before the device stops, so the teardown cannot call back into readAudio().
    if (m_input)
        m_input->disconnect(this);
    m_input = nullptr;
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
}

void OfflineSpeech::stopRecording()
{
    if (m_state != QLatin1String("recording"))
        return;
    // Take what arrived since the last signal before the device goes.
    drainAudio();
    stopCapture();
    m_state = QStringLiteral("idle");
    // Moving the bytes out empties the buffer, so the next recording starts from zero.
    const QByteArray audio = std::exchange(m_audio, QByteArray());
    if (audio.isEmpty()) {
        complete(QStringLiteral("audioEmpty"));
        return;
    }
    run(Recording, QStringLiteral("transcribing"), audio, m_captureFormat);
}

void OfflineSpeech::cancel()
{
    // Outdates permission answers, progress and queued stops that are still on their way.
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    stopCapture();
    m_audio.clear();
    m_state = QStringLiteral("idle");
    m_error.clear();
    emit changed();
}

// Ends an attempt that never reached the worker, or lost its device, with an error code for the
// interface.
void OfflineSpeech::complete(const QString& code)
{
    m_state = QStringLiteral("idle");
    m_error = code;
    emit changed();
}
