#pragma once

#include "learning/services/learningaudio.h"
#include "learning/services/learningspeech.h"

#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

// The callbacks through which the learning services reach the translator's
// voice and a learning-only recogniser, and the connections that complete them.
// Templates over the objects they wrap: the application library sits below the
// speech and learning libraries, and tests can hand in small stand-ins. Every
// callback runs on the GUI thread and captures plain pointers to objects that
// outlive the learning services.
namespace LearningAdapters {

// Lesson read-aloud over the voice service, or over the system voice when an
// offline request finds no offline voice for its language (the translator's
// read-aloud falls back the same way). The voice holding the current request
// answers for it until the next one.
template <typename Voice, typename SystemVoice>
LearningAudio::Backend audioBackend(Voice *voice, SystemVoice *system)
{
    const auto onSystem = std::make_shared<bool>(false);
    // No voice on this computer reads the language: its failure says so,
    // not that the audio output or the voice files are at fault.
    const auto unvoiced = std::make_shared<bool>(false);
    LearningAudio::Backend backend;
    backend.speak = [voice, system, onSystem, unvoiced](const QString &text, const QString &language, bool online) {
        *unvoiced = false;
        if (!online && !voice->offlineVoiceInstalled(language)) {
            *onSystem = true;
            if (system->speakLearning(text, language)) {
                voice->stop();
                return;
            }
            *unvoiced = true;
        }
        // Unspoken by the system too: the voice service reports why.
        *onSystem = false;
        voice->speakLearning(text, language, online);
    };
    backend.stop = [voice, system, onSystem] {
        if (*onSystem)
            system->stopLearning();
        else
            voice->stop();
    };
    backend.speaking = [voice, system, onSystem] { return *onSystem ? system->learningSpeaking() : voice->speaking(); };
    backend.error = [voice, system, onSystem, unvoiced] {
        if (*onSystem)
            return system->learningError();
        const QString error = voice->error();
        if (*unvoiced && !error.isEmpty())
            return QStringLiteral("voiceMissing");
        // The online voice's service or the network failed: the audio output is not to blame.
        if (error == QLatin1String("voiceUnavailable") && voice->onlineFailed())
            return QStringLiteral("voiceService");
        return error;
    };
    backend.learningRequest = [voice, system, onSystem] {
        return *onSystem ? system->learningRequest() : voice->learningRequest();
    };
    backend.playbackState = [voice, system, onSystem] {
        return *onSystem ? system->learningPlaybackState() : voice->playbackState();
    };
    return backend;
}

// Spoken answers over the learning recogniser. Starting stops lesson read-aloud
// first and listens in the active learner's target language (automatic without one).
template <typename Audio, typename Recogniser, typename Controller>
LearningSpeech::Backend speechBackend(Audio *audio, Recogniser *recogniser, Controller *controller)
{
    LearningSpeech::Backend backend;
    backend.start = [audio, recogniser, controller] {
        audio->stop();
        recogniser->setLanguage(controller->profile().value(QStringLiteral("target")).toString());
        recogniser->startRecording();
    };
    backend.finish = [recogniser] { recogniser->stopRecording(); };
    backend.stop = [recogniser] { recogniser->cancel(); };
    backend.download = [recogniser] { recogniser->download(); };
    backend.state = [recogniser] { return recogniser->state(); };
    backend.error = [recogniser] { return recogniser->error(); };
    backend.installed = [recogniser] { return recogniser->installed(); };
    backend.busy = [recogniser] { return recogniser->busy(); };
    backend.seconds = [recogniser] { return recogniser->seconds(); };
    backend.progress = [recogniser] { return recogniser->progress(); };
    return backend;
}

// Voice changes refresh the read-aloud, a finished phrase ends it, and any
// preference change stops it.
template <typename Voice, typename PreferenceSource, typename Audio>
void connectAudio(Voice *voice, PreferenceSource *session, Audio *audio)
{
    QObject::connect(voice, &Voice::changed, audio, [audio] { audio->playbackChanged(); });
    QObject::connect(voice, &Voice::playbackCompleted, audio, [audio] { audio->playbackCompleted(); });
    QObject::connect(session, &PreferenceSource::preferencesChanged, audio, [audio] { audio->stop(); });
}

// The same for lesson read-aloud on the system voice.
template <typename SystemVoice, typename Audio>
void connectSystemAudio(SystemVoice *system, Audio *audio)
{
    QObject::connect(system, &SystemVoice::learningSpeechChanged, audio, [audio] { audio->playbackChanged(); });
    QObject::connect(system, &SystemVoice::learningSpeechFinished, audio, [audio] { audio->playbackCompleted(); });
}

// Recogniser changes and transcripts go to the spoken answers; leaving the
// active state (hidden, deactivated, suspended) cancels a learning recording.
template <typename Recogniser, typename Speech>
void connectSpeech(Recogniser *recogniser, QGuiApplication *application, Speech *speech)
{
    QObject::connect(recogniser, &Recogniser::changed, speech, [speech] { speech->backendChanged(); });
    QObject::connect(recogniser, &Recogniser::recorded, speech,
                     [speech](const QString &text) { speech->recorded(text); });
    QObject::connect(application, &QGuiApplication::applicationStateChanged, speech,
                     [speech](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             speech->stop();
                     });
}

} // namespace LearningAdapters
