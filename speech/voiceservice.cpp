/*
 * Carries a read-aloud request from text to sound. start() checks the request and sends it to the
 * speech worker or to the online service; the online answer also passes through the worker for
 * conversion, and both ways meet again in play(), which hands the bytes to the audio output. The
 * generation counter holds this together: stop() raises it, and late answers, network signals and
 * output states that carry an older number are ignored. stop() therefore has to run before a new
 * request takes its number.
 */
#include "speech/voiceservice.h"

#include "session/session.h"
#include "core/boundedreply.h"
#include "core/clientidentity.h"
#include "core/text.h"
#include "speech/languagepacks.h"
#include "speech/speechworker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cmath>

namespace {

constexpr int textLimit = 20000; // grapheme clusters
constexpr qsizetype answerLimit = 28800000; // 600 s of 24 kHz 16-bit mono
constexpr int onlineTimeoutMs = 90000;

} // namespace

VoiceService::VoiceService(Session* session, LanguagePacks* packs, const QUrl& address, const QByteArray& token)
    : QObject(session)
    , m_session(session)
    , m_packs(packs)
    , m_address(address.isEmpty() ? serviceUrl(QStringLiteral("/api/speech")) : address)
    , m_token(token.isEmpty() ? clientToken() : token)
    , m_worker(new SpeechWorker)
{
    // The worker has no parent because Qt does not move an object that has one to another thread.
    // Its deletion hangs on the thread's finished signal, so the engine is released there rather
    // than by this class.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    connect(session, &Session::stopDesktopWork, this, &VoiceService::stop);
    connect(session, &Session::preferencesChanged, this, &VoiceService::stop);
}

VoiceService::~VoiceService()
{
    // stop() comes first because it sets the cancel flag, which lets a running job end early.
    // wait() then blocks until the thread is done, so the worker cannot use this object after its
    // members are gone.
    stop();
    m_thread.quit();
    m_thread.wait();
}

bool VoiceService::speaking() const
{
    return m_speaking;
}

QString VoiceService::error() const
{
    return m_error;
}

bool VoiceService::onlineFailed() const
{
    return m_onlineFailed;
}

bool VoiceService::learningRequest() const
{
    return m_learning;
}

bool VoiceService::handlesPlayback() const
{
    return m_session->preferences().value(QStringLiteral("speechMode")).toString() != QLatin1String("device");
}

bool VoiceService::handlesPlayback(const QString& language) const
{
    if (!handlesPlayback())
        return false;
    // The installed voice is looked up only in offline mode; with the online voice the language
    // plays no part here.
    return m_session->preferences().value(QStringLiteral("speechMode")).toString() != QLatin1String("offline")
        || offlineVoiceInstalled(language);
}

bool VoiceService::offlineVoiceInstalled(const QString& language) const
{
    return m_packs && m_packs->voiceInstalled(language);
}

void VoiceService::speakLearning(const QString& text, const QString& language, bool online)
{
    start(text, language, online ? QStringLiteral("online") : QStringLiteral("offline"), true);
}

void VoiceService::speak(const QString& text, const QString& language)
{
    start(text, language, m_session->preferences().value(QStringLiteral("speechMode")).toString(), false);
}

QString VoiceService::playbackState() const
{
    if (!m_speaking)
        return QStringLiteral("idle");
    // A request is speaking from its start, but the output is created only when the audio arrives.
    // The time between the two is the preparing state.
    if (!m_sink)
        return QStringLiteral("preparing");
    if (m_sink->state() == Media::DeviceState::Suspended)
        return QStringLiteral("paused");
    return QStringLiteral("playing");
}

// The old error is cleared before stop() emits changed(), so that signal already shows a clean
// state. m_learning must be set before any fail(), which reads it to decide about the toast. The
// generation is read after stop() because stop() raises it; read earlier, the request would be
// stale from the start.
void VoiceService::start(const QString& text, const QString& language, const QString& mode, bool learning)
{
    m_learning = learning;
    m_error.clear();
    m_onlineFailed = false;
    stop();
    const quint64 generation = m_generation;

    if (text.trimmed().isEmpty() || Core::count(text) > textLimit) {
        fail(QStringLiteral("limit"), generation);
        return;
    }
    // "und" and "mul" are the ISO 639 codes for an undetermined language and for several
    // languages, so neither picks a voice.
    if (language.isEmpty() || language == QLatin1String("und") || language == QLatin1String("mul")) {
        fail(QStringLiteral("voiceLanguage"), generation);
        return;
    }
    // The first read-aloud loads the audio module; without it, or without
    // an output device, there is nothing to play on.
    Media::Backend* media = Media::backend();
    const Media::AudioFormat format = media ? media->outputFormat() : Media::AudioFormat();
    if (format.bytesPerFrame() < 1 || format.sampleRate < 1) {
        fail(QStringLiteral("voiceUnavailable"), generation);
        return;
    }
    // Each request gets a flag of its own. Resetting the old one would bring a cancelled job back
    // to life if the worker had not looked at it yet.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_speaking = true;
    emit changed();

    const QVariantMap preferences = m_session->preferences();
    if (mode == QLatin1String("offline")) {
        if (!m_packs || !m_packs->voiceInstalled(language)) {
            fail(QStringLiteral("voiceUnavailable"), generation);
            return;
        }
        // The job holds copies of everything the worker needs, so the speech thread does not read
        // members or preferences of this object.
        SynthesisJob job;
        job.service = this;
        job.voiceFolder = LanguagePacks::voiceDirectory();
        job.text = text;
        job.language = language.section(QLatin1Char('-'), 0, 0);
        // A missing preference reads as 0, which means normal speed here and the first speaker
        // below.
        job.rate = std::clamp(preferences.value(QStringLiteral("speechRate")).toInt(), -5, 5);
        job.speaker = std::clamp(preferences.value(QStringLiteral("offlineVoice")).toInt(), 0, 9);
        job.format = format;
        job.generation = generation;
        job.cancel = m_cancel;
        SpeechWorker* worker = m_worker;
        QMetaObject::invokeMethod(worker, [worker, job] { worker->synthesize(job); }, Qt::QueuedConnection);
    } else if (mode == QLatin1String("online")) {
        sendOnline(text, language, format, generation);
    } else {
        // Reached by any other mode, "device" included, since this class does not drive the system
        // voice.
        fail(QStringLiteral("voiceUnavailable"), generation);
    }
}

void VoiceService::sendOnline(const QString& text, const QString& language, const Media::AudioFormat& format, quint64 generation)
{
    // Without a token the service would only refuse; with a plain address off
    // this machine the token must not travel at all.
    if (m_token.isEmpty() || m_address.isEmpty() || !tokenTransportAllowed(m_address)) {
        fail(QStringLiteral("voiceUnavailable"), generation);
        return;
    }
    // The same curve as SpeechWorker::speed, because the online service receives a finished
    // factor: a rate of 5 is sent as 2.0.
    const double speed = std::pow(2.0, std::clamp(m_session->preferences().value(QStringLiteral("speechRate")).toInt(), -5, 5) / 5.0);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("text"), text},
                                              {QStringLiteral("language"), language}, {QStringLiteral("speed"), speed}})
                                .toJson(QJsonDocument::Compact);
    QNetworkRequest request(m_address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + m_token);
    addClientHeaders(request);
    // A redirect is not followed, so the token goes to no other address. The redirect answer
    // itself then fails the check for status 200 below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This limits the time without any transfer, not the length of the whole answer.
    request.setTransferTimeout(onlineTimeoutMs);
    QNetworkReply* reply = BoundedReply::post(m_network, request, body, 131072);
    m_reply = reply;
    // Shared by the two handlers below, so the bytes live as long as either connection does.
    auto collected = std::make_shared<QByteArray>();

    connect(reply, &QNetworkReply::readyRead, this, [this, reply, generation, collected] {
        if (m_reply != reply || generation != m_generation)
            return;
        collected->append(reply->readAll());
        // Bounds memory while the answer is still arriving. Aborting leads to the finished
        // handler, which refuses the answer.
        if (collected->size() > answerLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, collected, format] {
        if (m_reply != reply || generation != m_generation)
            return;
        collected->append(reply->readAll());
        // Status 200 is asked for separately because NoError also covers other codes. The size
        // must be even, as one sample takes two bytes.
        const bool accepted = reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
            && reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QLatin1String("audio/pcm"))
            && !collected->isEmpty() && collected->size() <= answerLimit && collected->size() % 2 == 0;
        reply->deleteLater();
        // Cleared before fail() emits anything, so a stop() called by a receiver does not touch
        // this finished reply.
        m_reply = nullptr;
        if (!accepted) {
            m_onlineFailed = true;
            fail(QStringLiteral("voiceUnavailable"), generation);
            return;
        }
        SpeechWorker* worker = m_worker;
        // Local copies let the queued call capture values; the worker then needs nothing from this
        // object's members.
        const QByteArray pcm = *collected;
        const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
        const QPointer<VoiceService> self(this);
        QMetaObject::invokeMethod(
            worker, [=] { worker->convertOnline(pcm, format, generation, cancel, self); }, Qt::QueuedConnection);
    });
}

void VoiceService::play(const QByteArray& pcm, const Media::AudioFormat& format, quint64 generation)
{
    if (generation != m_generation)
        return;
    // Both a failed synthesis and a refused conversion arrive as empty data.
    if (pcm.isEmpty()) {
        fail(QStringLiteral("voiceUnavailable"), generation);
        return;
    }
    // QBuffer accepts new data only while closed. The buffer is a member because the output keeps
    // reading from it after this method has returned.
    m_buffer.close();
    m_buffer.setData(pcm);
    m_buffer.open(QIODevice::ReadOnly);
    Media::Backend* media = Media::backend();
    if (!media) {
        fail(QStringLiteral("voiceUnavailable"), generation);
        return;
    }
    // The old output goes first: its wrapper stops it and lets it go later.
    m_sink.reset();
    m_sink = media->output(format, [this, generation](Media::DeviceState state) { sinkState(state, generation); });
    m_sink->start(&m_buffer);
    // If a state reported during start() has already led to another request or a stop, this one
    // has nothing left to announce.
    if (generation == m_generation)
        emit changed();
}

void VoiceService::sinkState(Media::DeviceState state, quint64 generation)
{
    if (generation != m_generation || !m_sink)
        return;
    if (state == Media::DeviceState::Stopped && m_sink->failed()) {
        fail(QStringLiteral("voiceUnavailable"), generation);
        return;
    }
    // Idle alone can also mean that the output is waiting for data; only with the whole buffer
    // read is the text finished. Completion is signalled before stop(), while speaking() is still
    // true.
    if (state == Media::DeviceState::Idle && m_buffer.atEnd()) {
        emit playbackCompleted();
        // A receiver may already have started the next request.
        if (generation == m_generation)
            stop();
        return;
    }
    emit changed();
}

// Ends a request with an error code. The code stays until the next start(), as stop() does not
// clear it.
void VoiceService::fail(const QString& code, quint64 generation)
{
    if (generation != m_generation)
        return;
    m_error = code;
    m_speaking = false;
    emit changed();
    // Lessons show their own failures; the translator's also raise a toast.
    if (!m_learning)
        emit m_session->toast(code);
}

void VoiceService::stop()
{
    // Raised before anything is torn down, so that a signal set off by the steps below already
    // counts as stale.
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    if (QNetworkReply* reply = m_reply) {
        // abort() emits finished, so the reply is forgotten and disconnected first; a deliberate
        // stop must not show up as an online failure.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // The output stops at once and goes later: this may run inside its own signal.
    m_sink.reset();
    // The output reads from this buffer, so it is emptied only after the output has been let go.
    m_buffer.close();
    m_buffer.setData(QByteArray());
    m_speaking = false;
    emit changed();
}
