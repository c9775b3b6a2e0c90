/*
 * Takes one audio recording from a file, the clipboard or raw bytes and turns it into text, either
 * through an HTTP service or through an on-device recogniser. Input first passes a size limit and
 * a look at its leading bytes, then waits in m_audio under the state "selected". A transcription
 * moves the state on to "ready" or "error", and changed() tells the interface to read the
 * properties again. File reading runs on a pool thread; the rest works through signals on the
 * object's own thread. A generation counter, raised by abort(), makes late answers from an earlier
 * attempt fall away.
 */
#include "speech/audioimport.h"

#include "session/session.h"
#include "core/boundedreply.h"
#include "core/clientidentity.h"
#include "core/userfiles.h"
#include "speech/clipboardcontent.h"
#include "speech/offlinespeech.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent>

#include <algorithm>

namespace {

// 10 MiB; the tests use "greater than", so a recording of exactly 10485760 bytes is still
// accepted.
constexpr qint64 audioLimit = 10485760;
// 512 KiB for the whole JSON answer, checked while it arrives and once more in finish().
constexpr qsizetype responseLimit = 524288;
// How far Qt may read an answer ahead of this client.
constexpr qint64 readAhead = 131072;
// Qt's transfer timeout restarts whenever bytes move, so it catches a stalled connection; m_timer
// limits the whole request instead.
constexpr int transferTimeoutMs = 95000;
constexpr qsizetype transcriptLimit = 200000;

// Carries the outcome from the worker thread back to file(); error holds a code for fail() and is
// empty when data is usable.
struct ReadResult
{
    QByteArray data;
    QString error;
    QString name;
};

// Runs on a pool thread, so it works only on its argument and returns everything by value instead
// of touching the AudioImport object.
ReadResult readAudioFile(const QString& path)
{
    ReadResult result;
    result.name = QFileInfo(path).fileName();
    // A pipe, a device or a folder is refused at once, never opened to wait on.
    const UserFiles::ReadResult read = UserFiles::read(path, audioLimit, UserFiles::Access::Chosen);
    if (read.state == UserFiles::State::TooLarge)
        result.error = QStringLiteral("audioLimit");
    else if (read.state != UserFiles::State::Loaded)
        result.error = QStringLiteral("audioRead");
    else
        result.data = read.bytes;
    return result;
}

// A valid answer's transcript; a null string for anything else.
QString transcriptOf(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QString();
    const QJsonObject answer = document.object();
    const QJsonValue protocol = answer.value(QStringLiteral("protocol"));
    const QJsonValue text = answer.value(QStringLiteral("text"));
    // The answer must hold exactly the two keys, so an extra field makes it malformed just as a
    // missing one does.
    if (answer.size() != 2 || !protocol.isDouble() || protocol.toDouble() != 1 || !text.isString()
        || text.toString().size() > transcriptLimit)
        return QString();
    const QString value = text.toString();
    // Null is how this function reports a rejected answer, so a valid but empty text must leave as
    // a non-null string; finish() then reports "audioEmpty" rather than "malformed".
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

AudioImport::AudioImport(Session* session, const QUrl& address, const QByteArray& token, int limitMs)
    : QObject(session)
    , m_session(session)
    , m_endpoint(address.isEmpty() ? serviceUrl(QStringLiteral("/api/transcribe")) : address)
    , m_token(token.isEmpty() ? clientToken() : token)
    , m_limitMs(limitMs)
{
    m_timer.setSingleShot(true);
    // The mark is set before abort() because abort() can emit finished() before it returns, and
    // finish() reads the mark to tell a timeout from an oversized answer.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_reply->setProperty("timedOut", true);
            m_reply->abort();
        }
    });
}

AudioImport::~AudioImport()
{
    // Stops a running request or local transcription and disconnects the reply while the members
    // still exist, so that no signal reaches a half-destroyed object.
    abort();
}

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
    // Judged by content, not by name: a file called "talk.mp3" that starts with a WAVE header
    // counts as wav here.
    return m_format == QLatin1String("wav");
}

bool AudioImport::hasAudio() const
{
    return !m_audio.isEmpty();
}

void AudioImport::setOfflineSpeech(OfflineSpeech* speech)
{
    // The old recogniser is disconnected first, otherwise its results would still arrive at
    // takeTranscript(). Passing null leaves only the network route, since transcribeLocal()
    // returns early without a recogniser.
    if (m_speech)
        disconnect(m_speech, nullptr, this, nullptr);
    m_speech = speech;
    if (speech)
        connect(speech, &OfflineSpeech::imported, this, &AudioImport::takeTranscript);
}

bool AudioImport::accepts(const QString& url) const
{
    const QUrl parsed(url, QUrl::TolerantMode);
    return parsed.isLocalFile() && !AudioContent::extension(parsed.toLocalFile()).isEmpty();
}

void AudioImport::file(const QString& url)
{
    clear();
    emit opened();
    if (!accepts(url)) {
        fail(QStringLiteral("audioFormat"));
        return;
    }
    const QString path = QUrl(url, QUrl::TolerantMode).toLocalFile();
    m_name = QFileInfo(path).fileName();
    m_state = QStringLiteral("reading");
    emit changed();

    // Taken after clear() has raised the counter, so it identifies this read. Any later clear() or
    // abort() makes the numbers differ and the finished read is dropped.
    const quint64 generation = m_generation;
    auto* watcher = new QFutureWatcher<ReadResult>(this);
    connect(watcher, &QFutureWatcher<ReadResult>::finished, this, [this, watcher, generation] {
        // Comes before the generation test so that the watcher of an outdated read is released
        // too.
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const ReadResult result = watcher->result();
        m_name = result.name;
        if (!result.error.isEmpty()) {
            fail(result.error);
            return;
        }
        // The detected type replaces whatever the extension promised; it later decides the
        // upload's file name and MIME type and whether local transcription is offered.
        m_format = AudioContent::format(result.data.left(64));
        if (m_format.isEmpty()) {
            fail(QStringLiteral("audioFormat"));
            return;
        }
        m_audio = result.data;
        m_state = QStringLiteral("selected");
        emit changed();
    });
    watcher->setFuture(QtConcurrent::run(readAudioFile, path));
}

void AudioImport::select(const QByteArray& data, const QString& name)
{
    // Must come before the name is stored, because clear() wipes m_name along with the earlier
    // audio.
    clear();
    m_name = name;
    emit opened();
    if (data.size() > audioLimit) {
        fail(QStringLiteral("audioLimit"));
        return;
    }
    m_format = AudioContent::format(data.left(64));
    if (m_format.isEmpty()) {
        fail(QStringLiteral("audioFormat"));
        return;
    }
    m_audio = data;
    m_state = QStringLiteral("selected");
    emit changed();
}

bool AudioImport::paste(const QMimeData& data)
{
    // Text and pictures that also carry audio stay text and pictures.
    switch (ClipboardContent::classify(data)) {
    case ClipboardContent::AudioData:
        // The payload may offer the same sound in several encodings; the first audio format listed
        // is taken, even if select() then rejects its content.
        for (const QString& format : data.formats()) {
            if (format.startsWith(QLatin1String("audio/"))) {
                select(data.data(format), QString());
                return true;
            }
        }
        return false;
    case ClipboardContent::AudioFile:
        // classify() returns AudioFile only for exactly one URL, so constFirst() has an element to
        // return.
        file(data.urls().constFirst().toString());
        return true;
    case ClipboardContent::AudioFiles:
        clear();
        emit opened();
        fail(QStringLiteral("oneAudio"));
        return true;
    default:
        return false;
    }
}

bool AudioImport::pasteClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard can have no MIME data at all, hence the null test before the dereference.
    return data && paste(*data);
}

void AudioImport::chooseFile()
{
    const QString locale = m_session ? m_session->interfaceLocale() : QStringLiteral("en");
    const QUrl url = QFileDialog::getOpenFileUrl(nullptr,
        m_session->uiText(QStringLiteral("Choose audio file…"), QStringLiteral("Audiodatei auswählen…"), locale),
        QUrl(),
        QStringLiteral("Audio (*.mp3 *.mpeg *.mpga *.m4a *.mp4 *.wav *.ogg *.opus *.oga *.flac *.webm)"));
    // A cancelled dialog leaves the present audio and transcript alone, since clearing happens
    // only inside file().
    if (url.isEmpty())
        return;
    file(url.toString());
}

void AudioImport::transcribe()
{
    // Ignores a second click while either kind of transcription runs; after an error the audio is
    // still there, so the same call serves as a retry.
    if (m_audio.isEmpty() || m_state == QLatin1String("transcribing") || m_state == QLatin1String("transcribingLocal"))
        return;
    // m_retryUntil is not reset by clear(), so choosing another file does not shorten a wait the
    // server asked for. The audio is kept for a later try.
    if (QDateTime::currentMSecsSinceEpoch() < m_retryUntil) {
        fail(QStringLiteral("rate"));
        return;
    }
    // Raises the generation and empties m_response, so the new request starts without bytes or
    // callbacks from an earlier one.
    abort();
    m_error.clear();
    m_text.clear();
    m_progress = 0;
    // The token never travels in the clear to another machine.
    if (m_token.isEmpty() || m_endpoint.isEmpty() || !tokenTransportAllowed(m_endpoint)) {
        fail(QStringLiteral("audioUnavailable"));
        return;
    }

    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The file name sent is built from the detected format, for example "audio.wav"; the user's
    // own file name stays out of the request.
    part.setRawHeader("Content-Disposition",
        "form-data; name=\"audio\"; filename=\"audio." + m_format.toLatin1() + "\"");
    part.setRawHeader("Content-Type", AudioContent::mimeType(m_format).toLatin1());
    part.setBody(m_audio);
    body->append(part);

    QNetworkRequest request(m_endpoint);
    request.setRawHeader("Authorization", "Bearer " + m_token);
    request.setRawHeader("Accept", "application/json");
    addClientHeaders(request);
    // Redirects are not followed, so the Authorization header goes to no other address; a 3xx
    // status reaches finish() and becomes "audioUnavailable".
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = BoundedReply::post(m_network, request, body, readAhead);
    m_reply = reply;
    m_state = QStringLiteral("transcribing");
    emit changed();
    m_timer.start(m_limitMs);

    const quint64 generation = m_generation;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, generation](qint64 sent, qint64 total) {
        // Qt reports an unknown total as -1 and may report 0, which would divide by zero below.
        if (generation != m_generation || total <= 0)
            return;
        // Whole percent of the upload, not of the transcription: 512 of 2048 bytes gives 25. It
        // can stand at 100 while the server is still working.
        m_progress = int(std::clamp<qint64>(sent * 100 / total, 0, 100));
        emit changed();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, generation] {
        if (generation != m_generation || m_reply != reply)
            return;
        m_response.append(reply->readAll());
        // Stops a too long answer as it arrives instead of collecting it to the end. The mark
        // keeps finish() from taking this cancel for a timeout.
        if (m_response.size() > responseLimit) {
            reply->setProperty("oversized", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] { finish(reply, generation); });
}

void AudioImport::finish(QNetworkReply* reply, quint64 generation)
{
    if (generation != m_generation || m_reply != reply)
        return;
    m_timer.stop();
    // Picks up bytes that arrived after the last readyRead. An aborted reply is already closed and
    // must not be read.
    if (reply->isOpen())
        m_response.append(reply->readAll());
    // The status codes below are tested before the general network error, because Qt also reports
    // 4xx and 5xx answers as errors; otherwise a 401 would end up as "offline".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    QString code;
    QString transcript;
    if (reply->property("timedOut").toBool() || error == QNetworkReply::TimeoutError
        || (error == QNetworkReply::OperationCanceledError && !reply->property("oversized").toBool())) {
        // Qt 6.4 reports its own transfer time-out as a cancel; this object
        // only cancels on purpose through the marks above.
        code = QStringLiteral("timeout");
    } else if (reply->property("oversized").toBool() || m_response.size() > responseLimit) {
        code = QStringLiteral("malformed");
    } else if (status == 401 || status == 403) {
        code = QStringLiteral("auth");
    } else if (status == 413) {
        code = QStringLiteral("audioLimit");
    } else if (status == 415 || status == 422) {
        code = QStringLiteral("audioFormat");
    } else if (status == 429) {
        code = QStringLiteral("rate");
        bool ok = false;
        qint64 seconds = reply->rawHeader("Retry-After").trimmed().toLongLong(&ok);
        // "120" blocks new requests for 120 seconds, "0" is raised to 1, and a date or missing
        // header does not parse and also gives 1. The upper bound is one day.
        seconds = ok ? std::clamp<qint64>(seconds, 1, 86400) : 1;
        m_retryUntil = QDateTime::currentMSecsSinceEpoch() + seconds * 1000;
    } else if ((status >= 300 && status <= 399) || status >= 500) {
        code = QStringLiteral("audioUnavailable");
    } else if (error != QNetworkReply::NoError) {
        code = QStringLiteral("offline");
    } else if (status == 200) {
        transcript = transcriptOf(m_response);
        if (transcript.isNull())
            code = QStringLiteral("malformed");
        else if (transcript.trimmed().isEmpty())
            code = QStringLiteral("audioEmpty");
    } else {
        code = QStringLiteral("audioUnavailable");
    }
    reply->disconnect(this);
    reply->deleteLater();
    // Cleared before changed() is emitted, so a slot that starts a new attempt at once finds no
    // old reply in the way.
    m_reply = nullptr;
    m_response.clear();
    if (!code.isEmpty()) {
        // m_audio is kept on failure so the user can try again; the success path below releases
        // it, which turns hasAudio() false.
        m_text.clear();
        m_state = QStringLiteral("error");
        m_error = code;
        emit changed();
        return;
    }
    m_text = transcript;
    m_audio.clear();
    m_state = QStringLiteral("ready");
    emit changed();
}

void AudioImport::transcribeLocal()
{
    if (!m_speech || m_audio.isEmpty() || m_format != QLatin1String("wav") || m_state == QLatin1String("transcribing")
        || m_state == QLatin1String("transcribingLocal"))
        return;
    // If the recogniser refuses the job, the state and any earlier error stay as they were. Once
    // accepted, the result comes back through takeTranscript().
    if (!m_speech->transcribeWav(m_audio))
        return;
    m_state = QStringLiteral("transcribingLocal");
    m_error.clear();
    emit changed();
}

void AudioImport::clear()
{
    // Must run before m_state is overwritten: abort() looks for "transcribingLocal" to know
    // whether the recogniser has to be cancelled.
    abort();
    m_audio.clear();
    m_text.clear();
    m_error.clear();
    m_name.clear();
    m_format.clear();
    m_progress = 0;
    m_state = QStringLiteral("empty");
    emit changed();
}

void AudioImport::abort()
{
    // Outdates the callbacks that captured the old number, including a file read that cannot be
    // interrupted. The state itself is left for the caller to set.
    ++m_generation;
    if (m_speech && m_state == QLatin1String("transcribingLocal"))
        m_speech->cancel();
    m_timer.stop();
    if (QNetworkReply* reply = m_reply) {
        // The pointer is cleared and the signals cut before abort(), since abort() emits
        // finished() and would otherwise run finish() for a request that was given up.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_response.clear();
}

void AudioImport::fail(const QString& code)
{
    // Leaves m_audio and m_text untouched; callers that need them gone clear them first.
    m_state = QStringLiteral("error");
    m_error = code;
    emit changed();
}

void AudioImport::takeTranscript(const QString& text, const QString& error)
{
    // Drops a result that arrives when no local transcription is awaited, for example after
    // clear().
    if (m_state != QLatin1String("transcribingLocal"))
        return;
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    m_text = text;
    m_audio.clear();
    m_state = QStringLiteral("ready");
    emit changed();
}
