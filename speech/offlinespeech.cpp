#include "speech/offlinespeech.h"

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

void OfflineSpeech::openRecorder()
{
    if (m_state != QLatin1String("idle"))
        return;
    m_error.clear();
    emit changed();
    emit recorderRequested();
}

// No model can be installed yet, so recording always stops at the model check.
void OfflineSpeech::startRecording()
{
    if (busy())
        return;
    if (!installed())
        fail(QStringLiteral("speechModel"));
}

void OfflineSpeech::stopRecording()
{
}

void OfflineSpeech::cancel()
{
    m_error.clear();
    m_state = QStringLiteral("idle");
    m_seconds = 0;
    emit changed();
}

// Fetching the model is not built yet: report the failed download at once.
void OfflineSpeech::download()
{
    if (busy())
        return;
    m_progress = 0;
    fail(QStringLiteral("speechDownload"));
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
