// Qt's multimedia and speech modules behind the app's media interface; the
// app loads this on its first playback, recording or read-aloud.
#include "speech/media.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTextToSpeech>
#include <QVoice>

namespace {

// Unknown leaves the sample format of a default-constructed QAudioFormat, which Qt counts as
// invalid, so an empty Media::AudioFormat does not turn into a playable one.
QAudioFormat toQt(const Media::AudioFormat& format)
{
    QAudioFormat result;
    result.setSampleRate(format.sampleRate);
    result.setChannelCount(format.channelCount);
    switch (format.sampleFormat) {
    case Media::SampleFormat::UInt8:
        result.setSampleFormat(QAudioFormat::UInt8);
        break;
    case Media::SampleFormat::Int16:
        result.setSampleFormat(QAudioFormat::Int16);
        break;
    case Media::SampleFormat::Int32:
        result.setSampleFormat(QAudioFormat::Int32);
        break;
    case Media::SampleFormat::Float:
        result.setSampleFormat(QAudioFormat::Float);
        break;
    case Media::SampleFormat::Unknown:
        break;
    }
    return result;
}

// A sample format outside the four named ones ends as Unknown. For that, bytesPerSample() gives 0
// and OfflineSpeech::startCapture() reports the microphone as unavailable.
Media::AudioFormat fromQt(const QAudioFormat& format)
{
    Media::AudioFormat result;
    result.sampleRate = format.sampleRate();
    result.channelCount = format.channelCount();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        result.sampleFormat = Media::SampleFormat::UInt8;
        break;
    case QAudioFormat::Int16:
        result.sampleFormat = Media::SampleFormat::Int16;
        break;
    case QAudioFormat::Int32:
        result.sampleFormat = Media::SampleFormat::Int32;
        break;
    case QAudioFormat::Float:
        result.sampleFormat = Media::SampleFormat::Float;
        break;
    default:
        break;
    }
    return result;
}

// StoppedState leaves the switch instead of returning there, so the last line covers it together
// with any value outside the enum.
Media::DeviceState fromQt(QAudio::State state)
{
    switch (state) {
    case QAudio::ActiveState:
        return Media::DeviceState::Active;
    case QAudio::SuspendedState:
        return Media::DeviceState::Suspended;
    case QAudio::IdleState:
        return Media::DeviceState::Idle;
    case QAudio::StoppedState:
        break;
    }
    return Media::DeviceState::Stopped;
}

// The sink is held by pointer, unlike the source in Input, because the callback runs directly
// inside the sink's signal. A callback that drops this wrapper ends the wrapper at once, while the
// sink lives on until its signal has returned.
class Output final : public Media::Output
{
public:
    Output(const QAudioFormat& format, std::function<void(Media::DeviceState)> changed)
        : m_sink(new QAudioSink(QMediaDevices::defaultAudioOutput(), format))
    {
        // The sink is sender and context in one, so the connection ends with it. The callback is
        // called without a check and an empty std::function throws, so callers must pass a
        // callable one.
        QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink,
            [changed = std::move(changed)](QAudio::State state) { changed(fromQt(state)); });
    }
    ~Output() override
    {
        // Stop first, then drop later: deleting a running sink from inside
        // its own signal is not safe.
        m_sink->disconnect();
        // The signals are cut by now, so the change to Stopped that this causes does not call back
        // into an owner that may be half destroyed.
        m_sink->stop();
        m_sink->deleteLater();
    }
    void start(QIODevice* source) override { m_sink->start(source); }
    void stop() override { m_sink->stop(); }
    Media::DeviceState state() const override { return fromQt(m_sink->state()); }
    bool failed() const override { return m_sink->error() != QAudio::NoError; }

private:
    QAudioSink* m_sink;
};

// The source is a plain member and dies with the wrapper. That works because the callback is
// queued: an owner that drops the Input from the callback is no longer inside the source's own
// signal.
class Input final : public Media::Input
{
public:
    Input(const QAudioFormat& format, std::function<void(Media::DeviceState)> changed)
        : m_source(QMediaDevices::defaultAudioInput(), format)
    {
        // With the source as context, calls still waiting in the event loop are discarded when it
        // is destroyed, so a late state change cannot reach an owner that has already let go of
        // this Input.
        QObject::connect(&m_source, &QAudioSource::stateChanged, &m_source,
            [changed = std::move(changed)](QAudio::State state) { changed(fromQt(state)); }, Qt::QueuedConnection);
    }
    ~Input() override
    {
        // Disconnecting before stop() keeps the resulting Stopped state from being queued at all.
        m_source.disconnect();
        m_source.stop();
    }
    QIODevice* start() override { return m_source.start(); }
    void stop() override { m_source.stop(); }
    bool failed() const override { return m_source.error() != QAudio::NoError; }
    qint64 elapsedMicroseconds() const override { return m_source.elapsedUSecs(); }

private:
    QAudioSource m_source;
};

// Only the three named states are passed through; everything else, QTextToSpeech::Error included,
// is reported as Error.
Media::SpeechState fromQt(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Ready:
        return Media::SpeechState::Ready;
    case QTextToSpeech::Speaking:
        return Media::SpeechState::Speaking;
    case QTextToSpeech::Paused:
        return Media::SpeechState::Paused;
    default:
        break;
    }
    return Media::SpeechState::Error;
}

// The engine is a child of the owner but is also used through a plain pointer here, so this
// wrapper must be destroyed before the owner. Otherwise the destructor would work on an engine
// that the owner has already deleted.
class Speech final : public Media::Speech
{
public:
    Speech(const QString& engine, QObject* owner, std::function<void(Media::SpeechState)> changed,
        std::function<void()> failed)
        : m_engine(new QTextToSpeech(engine, owner))
    {
        QObject::connect(m_engine, &QTextToSpeech::stateChanged, m_engine,
            [changed = std::move(changed)](QTextToSpeech::State state) { changed(fromQt(state)); });
        QObject::connect(m_engine, &QTextToSpeech::errorOccurred, m_engine, [failed = std::move(failed)] { failed(); });
        // The list is taken once, so an index into voices() keeps meaning the same voice in
        // setVoice().
        m_voices = m_engine->availableVoices();
    }
    ~Speech() override
    {
        // Qt 6.4's flite engine crashes when it is deleted before it has
        // fallen silent: one still speaking is stopped and goes once it
        // reports so (or with the process).
        QTextToSpeech* engine = m_engine;
        // This cuts the callbacks before anything below changes the state. The connection made
        // further down is new and captures only the engine, not this wrapper.
        engine->disconnect();
        if (engine->state() == QTextToSpeech::Ready) {
            delete engine;
            return;
        }
        // Without this the owner would delete its child when it goes, perhaps while the engine is
        // still speaking.
        engine->setParent(nullptr);
        // Connected before stop(), so a change to Ready that happens during that call is not
        // missed. The engine is deleted later because this runs inside its own signal.
        QObject::connect(engine, &QTextToSpeech::stateChanged, engine, [engine](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready)
                engine->deleteLater();
        });
        engine->stop();
    }
    QList<Media::Voice> voices() const override
    {
        QList<Media::Voice> result;
        for (const QVoice& voice : m_voices)
            result.append(Media::Voice { voice.name(), voice.locale().bcp47Name() });
        return result;
    }
    void setVoice(qsizetype index) override
    {
        // An index outside the list, such as -1 for no match, leaves the current voice as it is.
        if (index >= 0 && index < m_voices.size())
            m_engine->setVoice(m_voices.at(index));
    }
    void setRate(double rate) override { m_engine->setRate(rate); }
    void say(const QString& text) override { m_engine->say(text); }
    void stop() override { m_engine->stop(); }
    Media::SpeechState state() const override { return fromQt(m_engine->state()); }

private:
    QTextToSpeech* m_engine;
    QList<QVoice> m_voices;
};

// Keeps no state of its own: each query asks Qt for the default device again, so a device plugged
// in later is found by the next call. The objects it makes belong to the caller.
class Backend final : public Media::Backend
{
public:
    Media::AudioFormat outputFormat() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // The empty format has rate 0, no channels and an Unknown sample type, which is how a
        // caller recognises that there is no device.
        return device.isNull() ? Media::AudioFormat() : fromQt(device.preferredFormat());
    }
    Media::AudioFormat inputFormat(const Media::AudioFormat& wanted) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return {};
        // Callers must use the returned format, not the one they asked for. Asked for 16000 Hz
        // mono Int16, a device that takes only 48000 Hz stereo Float gives back its own preferred
        // format.
        return device.isFormatSupported(toQt(wanted)) ? wanted : fromQt(device.preferredFormat());
    }
    std::unique_ptr<Media::Output> output(const Media::AudioFormat& format,
        std::function<void(Media::DeviceState)> changed) override
    {
        return std::make_unique<Output>(toQt(format), std::move(changed));
    }
    std::unique_ptr<Media::Input> input(const Media::AudioFormat& format,
        std::function<void(Media::DeviceState)> changed) override
    {
        return std::make_unique<Input>(toQt(format), std::move(changed));
    }
    QStringList speechEngines() override { return QTextToSpeech::availableEngines(); }
    std::unique_ptr<Media::Speech> speech(const QString& engine, QObject* owner,
        std::function<void(Media::SpeechState)> changed, std::function<void()> failed) override
    {
        return std::make_unique<Speech>(engine, owner, std::move(changed), std::move(failed));
    }
};

} // namespace

// C linkage keeps the symbol name exactly as backend() in media.cpp looks it up. The result of
// that lookup is cast without a check, so name and signature must change together with
// SarvelMediaEntry.
extern "C" Q_DECL_EXPORT Media::Backend* sarvelMediaBackend()
{
    // Built on the first call and shared by all later ones. The module owns it, so callers must
    // not delete the pointer.
    static Backend backend;
    return &backend;
}
