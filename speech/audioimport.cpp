#include "speech/audioimport.h"

#include "app/session.h"
#include "speech/offlinespeech.h"

AudioImport::AudioImport(Session* session, const QUrl& address, const QByteArray& token, int limitMs)
    : QObject(session)
    , m_address(address)
    , m_token(token)
    , m_limitMs(limitMs)
{
}

AudioImport::~AudioImport() = default;

QString AudioImport::state() const
{
    return m_state;
}

QString AudioImport::error() const
{
    return m_error;
}

void AudioImport::setOfflineSpeech(OfflineSpeech* speech)
{
    if (m_speech)
        disconnect(m_speech, nullptr, this, nullptr);
    m_speech = speech;
    if (speech)
        connect(speech, &OfflineSpeech::imported, this, &AudioImport::takeTranscript);
}

void AudioImport::file(const QString& url)
{
    if (url.isEmpty())
        return;
    // Reading and sending audio is not built yet.
    m_error = QStringLiteral("audioUnavailable");
    emit changed();
}

void AudioImport::transcribe()
{
}

void AudioImport::clear()
{
    m_state = QStringLiteral("empty");
    m_error.clear();
    emit changed();
}

void AudioImport::takeTranscript(const QString&, const QString& error)
{
    // Nothing is sent for on-device transcription yet, so any answer is stale.
    if (m_state != QLatin1String("transcribingLocal"))
        return;
    m_error = error;
    emit changed();
}
