#include "speech/offlinespeech.h"

namespace {

// Reported until the speech runtime and its model can be loaded.
const QString runtimeMissing = QStringLiteral("speechRuntime");

} // namespace

OfflineSpeech::OfflineSpeech(QObject* parent)
    : QObject(parent)
{
}

OfflineSpeech::~OfflineSpeech() = default;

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
    return m_state != QLatin1String("idle");
}

int OfflineSpeech::seconds() const
{
    return m_seconds;
}

int OfflineSpeech::progress() const
{
    return m_progress;
}

void OfflineSpeech::setLanguage(const QString& code)
{
    if (busy())
        return;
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

void OfflineSpeech::startRecording()
{
    fail(runtimeMissing);
}

void OfflineSpeech::stopRecording()
{
}

void OfflineSpeech::cancel()
{
}

void OfflineSpeech::download()
{
    fail(runtimeMissing);
}

bool OfflineSpeech::installed() const
{
    return false;
}

void OfflineSpeech::fail(const QString& code)
{
    m_error = code;
    emit changed();
}
