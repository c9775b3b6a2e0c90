#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QObject;

// Audio devices and the system voice, behind an interface the app owns. Qt's
// multimedia and speech modules live in a module loaded on first use
// (SarvelMedia.so): mapping them costs every start, and most sessions never
// play, record or read aloud. Nothing here includes their headers.
namespace Media {

enum class SampleFormat { Unknown, UInt8, Int16, Int32, Float };

struct AudioFormat
{
    int sampleRate = 0;
    int channelCount = 0;
    SampleFormat sampleFormat = SampleFormat::Unknown;

    int bytesPerSample() const
    {
        switch (sampleFormat) {
        case SampleFormat::UInt8:
            return 1;
        case SampleFormat::Int16:
            return 2;
        case SampleFormat::Int32:
        case SampleFormat::Float:
            return 4;
        case SampleFormat::Unknown:
            break;
        }
        return 0;
    }
    int bytesPerFrame() const { return bytesPerSample() * channelCount; }
    bool operator==(const AudioFormat&) const = default;
};

// A device's state as the app tells them apart.
enum class DeviceState { Active, Suspended, Idle, Stopped };

// Plays the bytes of a device in the format it was made with.
class Output
{
public:
    virtual ~Output() = default;
    virtual void start(QIODevice* source) = 0;
    virtual void stop() = 0;
    virtual DeviceState state() const = 0;
    virtual bool failed() const = 0;
};

// Records from the default input; start gives the device to read, or null.
class Input
{
public:
    virtual ~Input() = default;
    virtual QIODevice* start() = 0;
    virtual void stop() = 0;
    virtual bool failed() const = 0;
    virtual qint64 elapsedMicroseconds() const = 0;
};

struct Voice
{
    QString name;
    QString language; // BCP 47
};

enum class SpeechState { Ready, Speaking, Paused, Error };

// The system voice of one engine, a child of the owner given (tests find it
// there). Dropping it while it still speaks is safe.
class Speech
{
public:
    virtual ~Speech() = default;
    virtual QList<Voice> voices() const = 0;
    virtual void setVoice(qsizetype index) = 0;
    virtual void setRate(double rate) = 0;
    virtual void say(const QString& text) = 0;
    virtual void stop() = 0;
    virtual SpeechState state() const = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // A null format: no default output (input) device.
    virtual AudioFormat outputFormat() = 0;
    // The wanted format when the default input takes it, else its preferred one.
    virtual AudioFormat inputFormat(const AudioFormat& wanted) = 0;
    // Callbacks run on the calling thread, from the event loop.
    virtual std::unique_ptr<Output> output(const AudioFormat& format, std::function<void(DeviceState)> changed) = 0;
    virtual std::unique_ptr<Input> input(const AudioFormat& format, std::function<void(DeviceState)> changed) = 0;
    virtual QStringList speechEngines() = 0;
    virtual std::unique_ptr<Speech> speech(const QString& engine, QObject* owner,
        std::function<void(SpeechState)> changed, std::function<void()> failed) = 0;
};

// Loads the module on the first call (GUI thread); null when it is missing
// or does not load, and the app then says voice and recording are unavailable.
Backend* backend();

// Points the next backend() at another module file (tests).
void useModule(const QString& path);

} // namespace Media

// The module's one entry point.
extern "C" {
using SarvelMediaEntry = Media::Backend* (*)();
}
