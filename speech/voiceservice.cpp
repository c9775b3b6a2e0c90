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
    fail(QStringLiteral("voiceUnavailable"), true);
}

void VoiceService::speak(const QString& text, const QString& language)
{
    if (text.trimmed().isEmpty())
        return;
    if (language.isEmpty() || language == QLatin1String("und") || language == QLatin1String("mul")) {
        fail(QStringLiteral("voiceLanguage"), false);
        return;
    }
    fail(QStringLiteral("voiceUnavailable"), false);
}

void VoiceService::stop()
{
}

void VoiceService::fail(const QString& code, bool learning)
{
    m_learningRequest = learning;
    m_error = code;
    emit changed();
    // Lessons show their own failures; the translator's also raise a toast.
    if (!learning)
        emit m_session->toast(code);
}

QString VoiceService::playbackState() const
{
    return QStringLiteral("idle");
}
