#include "speech/audioimport.h"

#include "app/session.h"
#include "speech/offlinespeech.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QStringList audioSuffixes = {QStringLiteral("mp3"), QStringLiteral("mpeg"), QStringLiteral("mpga"),
    QStringLiteral("m4a"), QStringLiteral("mp4"), QStringLiteral("wav"), QStringLiteral("ogg"),
    QStringLiteral("opus"), QStringLiteral("oga"), QStringLiteral("flac"), QStringLiteral("webm")};

bool audioFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.isFile() && audioSuffixes.contains(info.suffix().toLower());
}

} // namespace

AudioImport::AudioImport(Session* session, const QUrl& address, const QByteArray& token, int limitMs)
    : QObject(session)
    , m_session(session)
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

QString AudioImport::name() const
{
    return m_name;
}

QString AudioImport::text() const
{
    return m_text;
}

QString AudioImport::error() const
{
    return m_error;
}

int AudioImport::progress() const
{
    return m_progress;
}

bool AudioImport::localFormat() const
{
    return m_localFormat;
}

bool AudioImport::hasAudio() const
{
    return !m_audio.isEmpty();
}

void AudioImport::setOfflineSpeech(OfflineSpeech* speech)
{
    if (m_speech)
        disconnect(m_speech, nullptr, this, nullptr);
    m_speech = speech;
    if (speech)
        connect(speech, &OfflineSpeech::imported, this, &AudioImport::takeTranscript);
}

bool AudioImport::accepts(const QString& url) const
{
    return audioFile(QUrl(url));
}

void AudioImport::file(const QString& url)
{
    reset();
    emit opened();
    if (!accepts(url)) {
        fail(QStringLiteral("audioFormat"));
        return;
    }
    m_name = QFileInfo(QUrl(url).toLocalFile()).fileName();
    // Reading and sending audio is not built yet.
    fail(QStringLiteral("audioUnavailable"));
}

void AudioImport::chooseFile()
{
    const QString locale = m_session->interfaceLocale();
    const QUrl url = QFileDialog::getOpenFileUrl(nullptr,
        m_session->uiText(QStringLiteral("Choose audio file…"), QStringLiteral("Audiodatei auswählen…"), locale),
        QUrl(),
        QStringLiteral("Audio (*.mp3 *.mpeg *.mpga *.m4a *.mp4 *.wav *.ogg *.opus *.oga *.flac *.webm)"));
    if (url.isEmpty())
        return;
    file(url.toString());
}

bool AudioImport::pasteClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    for (const QString& format : data->formats()) {
        if (!format.startsWith(QLatin1String("audio/")))
            continue;
        reset();
        emit opened();
        // Checking and sending pasted audio is not built yet.
        fail(QStringLiteral("audioUnavailable"));
        return true;
    }
    QList<QUrl> files;
    for (const QUrl& url : data->urls()) {
        if (audioFile(url))
            files.append(url);
    }
    if (files.size() == 1) {
        file(files.first().toString());
        return true;
    }
    if (files.size() > 1) {
        reset();
        emit opened();
        fail(QStringLiteral("oneAudio"));
        return true;
    }
    return false;
}

// Reading audio is not built yet, so no audio is ever held to transcribe.
void AudioImport::transcribe()
{
}

void AudioImport::transcribeLocal()
{
}

void AudioImport::clear()
{
    if (m_state == QLatin1String("transcribingLocal") && m_speech)
        m_speech->cancel();
    reset();
    emit changed();
}

void AudioImport::reset()
{
    m_state = QStringLiteral("empty");
    m_name.clear();
    m_text.clear();
    m_error.clear();
    m_audio.clear();
    m_progress = 0;
    m_localFormat = false;
}

void AudioImport::fail(const QString& code)
{
    m_state = QStringLiteral("error");
    m_error = code;
    m_audio.clear();
    emit changed();
}

void AudioImport::takeTranscript(const QString& text, const QString& error)
{
    // Nothing is sent for on-device transcription yet, so any answer is stale.
    if (m_state != QLatin1String("transcribingLocal"))
        return;
    m_audio.clear();
    if (error.isEmpty()) {
        m_state = QStringLiteral("ready");
        m_text = text;
    } else {
        m_state = QStringLiteral("error");
        m_error = error;
    }
    emit changed();
}
