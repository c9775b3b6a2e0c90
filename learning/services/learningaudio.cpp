#include "learning/services/learningaudio.h"

#include "learning/services/learningconversation.h"

#include <utility>

LearningAudio::LearningAudio(LearningController* controller, Backend backend, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_backend(std::move(backend))
{
}

LearningAudio::~LearningAudio()
{
    stop();
}

bool LearningAudio::playing() const
{
    return m_playing;
}

QString LearningAudio::error() const
{
    return m_error;
}

void LearningAudio::setConversation(LearningConversation* conversation)
{
    m_conversation = conversation;
}

void LearningAudio::speak(const QString& text, const QString& language, bool online)
{
    if (text.trimmed().isEmpty() || !m_backend.speak)
        return;
    m_playing = true;
    m_error.clear();
    m_backend.speak(text, language, online);
    playbackChanged();
}

void LearningAudio::stop()
{
    // The translator's reading is not ours to stop.
    if (m_backend.stop && m_backend.learningRequest && m_backend.learningRequest())
        m_backend.stop();
    if (!m_playing)
        return;
    m_playing = false;
    emit changed();
}

void LearningAudio::playbackChanged()
{
    if (!m_playing)
        return;
    const QString state = m_backend.playbackState ? m_backend.playbackState() : QStringLiteral("idle");
    const bool speaking = m_backend.speaking && m_backend.speaking();
    m_error = m_backend.error ? m_backend.error() : QString();
    if (!speaking && state == QLatin1String("idle"))
        m_playing = false;
    emit changed();
}

void LearningAudio::playbackCompleted()
{
    m_playing = false;
    emit changed();
    emit phraseFinished();
}
