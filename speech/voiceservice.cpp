#include "speech/voiceservice.h"

#include "app/session.h"

VoiceService::VoiceService(Session* session, LanguagePacks* packs)
    : QObject(session)
    , m_session(session)
    , m_packs(packs)
{
    connect(session, &Session::stopDesktopWork, this, &VoiceService::stop);
    connect(session, &Session::preferencesChanged, this, &VoiceService::stop);
}

VoiceService::~VoiceService() = default;

bool VoiceService::speaking() const
{
    return false;
}

QString VoiceService::error() const
{
    return m_error;
}

bool VoiceService::learningRequest() const
{
    return m_learningRequest;
}

void VoiceService::speakLearning(const QString& text, const QString& language, bool)
{
    if (text.trimmed().isEmpty() || language.isEmpty())
        return;
    // No voice is built in yet; say so instead of staying silent.
    m_learningRequest = true;
    m_error = QStringLiteral("voiceUnavailable");
    emit changed();
}

void VoiceService::stop()
{
}

QString VoiceService::playbackState() const
{
    return QStringLiteral("idle");
}
