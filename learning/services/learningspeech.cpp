#include "learning/services/learningspeech.h"

#include "learning/services/learningconversation.h"

#include <utility>

namespace {

constexpr int transcriptLimit = 500;

} // namespace

LearningSpeech::LearningSpeech(LearningController* controller, Backend backend, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_backend(std::move(backend))
{
}

LearningSpeech::~LearningSpeech()
{
    stop();
}

QString LearningSpeech::state() const
{
    return m_backend.state ? m_backend.state() : QStringLiteral("idle");
}

QString LearningSpeech::error() const
{
    return m_error;
}

bool LearningSpeech::installed() const
{
    return m_backend.installed && m_backend.installed();
}

bool LearningSpeech::busy() const
{
    return m_backend.busy && m_backend.busy();
}

int LearningSpeech::seconds() const
{
    return m_backend.seconds ? m_backend.seconds() : 0;
}

int LearningSpeech::progress() const
{
    return m_backend.progress ? m_backend.progress() : 0;
}

void LearningSpeech::setConversation(LearningConversation* conversation)
{
    m_conversation = conversation;
}

void LearningSpeech::start()
{
    if (!m_backend.start)
        return;
    m_active = true;
    m_error.clear();
    m_backend.start();
    backendChanged();
}

void LearningSpeech::finish()
{
    if (m_active && m_backend.finish)
        m_backend.finish();
}

void LearningSpeech::download()
{
    if (!m_backend.download)
        return;
    m_active = true;
    m_backend.download();
    backendChanged();
}

void LearningSpeech::stop()
{
    if (state() == QLatin1String("recording") && m_backend.stop)
        m_backend.stop();
    m_active = false;
    m_error.clear();
    emit changed();
}

void LearningSpeech::backendChanged()
{
    if (m_active && m_backend.error)
        m_error = m_backend.error();
    emit changed();
}

void LearningSpeech::recorded(const QString& text)
{
    if (!m_active)
        return;
    m_transcript = text.left(transcriptLimit);
    emit changed();
}
