/*
 * Runs one translation request at a time, either over HTTP with a streamed reply or as a mock
 * answer played on timers. start cancels the running request, checks the new one and hands it to
 * send or runMock. On the network path the reply's handlers feed m_stream, and consume turns its
 * events into signals. Delayed steps and data handlers carry the m_generation of their request,
 * and cancel raises that counter, so those left from an earlier request do nothing. A slot may
 * call start or cancel while a signal is being emitted, which is why the generation is compared
 * again before work goes on.
 */
#include "core/provider.h"

#include "core/boundedreply.h"
#include "core/clientidentity.h"
#include "core/direction.h"
#include "core/mocktranslation.h"
#include "core/translationtools.h"
#include "core/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// The first limit covers the whole transfer, the second a stretch without progress. Data every 40
// seconds satisfies the second, yet the reply is still ended after 90.
constexpr int watchdogMs = 90000;
constexpr int silenceMs = 45000;
// Delay before a mock failure or image answer; a mock text instead grows by mockStep code units
// per tick.
constexpr int mockDelayMs = 350;
constexpr int mockTickMs = 35;
constexpr int mockStep = 3;
// How far Qt may read an answer ahead of this client.
constexpr qint64 readAhead = 131072;

// The detected language stays empty here because the mock passes it to route() itself.
Core::Direction directionOf(const Request &request)
{
    Core::Direction direction;
    direction.source = request.sourceLanguage;
    direction.detected.clear();
    direction.target = request.targetLanguage;
    direction.home = request.homeLanguage;
    direction.other = request.otherLanguage;
    direction.pinned = request.pinned;
    return direction;
}

QByteArray requestBody(const Request &request)
{
    QJsonObject body{
        {QStringLiteral("protocol"), 1},
        {QStringLiteral("source"), request.text},
        {QStringLiteral("source_language"), request.sourceLanguage},
        {QStringLiteral("target_language"), request.targetLanguage},
        {QStringLiteral("home_language"), request.homeLanguage},
        {QStringLiteral("other_language"), request.otherLanguage},
        {QStringLiteral("pinned"), request.pinned},
        {QStringLiteral("interface_language"), request.interfaceLanguage},
    };
    // The members from here on are optional and left out when they carry nothing: an empty list,
    // the formality "preserve", no insight or no options.
    if (!request.imageBlocks.isEmpty())
        body.insert(QStringLiteral("image_blocks"), QJsonArray::fromStringList(request.imageBlocks));
    if (request.formality != QLatin1String("preserve"))
        body.insert(QStringLiteral("formality"), request.formality);
    if (!request.insight.isEmpty())
        body.insert(QStringLiteral("insight"), request.insight);
    if (!request.options.isEmpty())
        body.insert(QStringLiteral("options"), request.options);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

// An empty endpoint selects the service's own address. A token given here takes precedence over
// clientToken(), which is asked anew on each use rather than stored.
Provider::Provider(QObject *parent, const QUrl &endpoint, const QByteArray &token)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_watchdog(new QTimer(this))
    , m_silence(new QTimer(this))
    , m_endpoint(endpoint.isEmpty() ? serviceUrl(QStringLiteral("/api/translate")) : endpoint)
    , m_token(token)
{
    m_watchdog->setSingleShot(true);
    m_watchdog->setInterval(watchdogMs);
    connect(m_watchdog, &QTimer::timeout, this, &Provider::onWatchdog);
    // Qt's own transfer time-out ends a reply as if it had been cancelled, so
    // silence is timed here, where it can be told apart from a cancel.
    m_silence->setSingleShot(true);
    m_silence->setInterval(silenceMs);
    connect(m_silence, &QTimer::timeout, this, &Provider::onWatchdog);
}

Provider::~Provider()
{
    // The reply dies with the network object; none of its signals may reach us.
    cancel();
}

void Provider::setTimeouts(int watchdog, int transfer)
{
    m_watchdog->setInterval(watchdog);
    m_silence->setInterval(transfer);
}

bool Provider::live() const
{
    return !m_token.isEmpty() || !clientToken().isEmpty();
}

void Provider::cancel()
{
    // Raising the counter first disarms pending later() steps, mock ticks and reply handlers. The
    // reply is then detached before abort(), which can emit finished() on the spot, so a cancelled
    // request reports nothing, not even a failure.
    ++m_generation;
    m_watchdog->stop();
    m_silence->stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_stream = Core::ReplyStream();
    m_body.clear();
}

// Returns a failure code, or an empty string when the request may run.
QString Provider::refusal(const Request &request) const
{
    if (!TranslationTools::validOptions(request.options))
        return QStringLiteral("toolsInvalid");
    if (Core::count(request.text) > 5000 || request.text.trimmed().isEmpty())
        return QStringLiteral("limit");
    // Image blocks must reproduce the text when joined by line feeds: blocks "a" and "b" require
    // the text "a\nb". This also puts them under the length limit checked above.
    if (!request.imageBlocks.isEmpty()
        && (request.imageBlocks.size() > 256
            || request.imageBlocks.join(QLatin1Char('\n')) != request.text))
        return QStringLiteral("limit");
    return QString();
}

void Provider::start(const Request &request, bool mock)
{
    // Cancelling comes before the check, so a refused request also ends the one that was running.
    cancel();
    const QString refused = refusal(request);
    if (!refused.isEmpty()) {
        emit failed(request.id, refused, 0, QString());
        return;
    }
    const quint64 generation = m_generation;
    emit started(request.id);
    // A slot on started() may already have begun another request or cancelled this one; going on
    // would run the old request beside the new.
    if (generation != m_generation)
        return;
    if (mock || !live())
        runMock(request);
    else
        send(request);
}

// Runs the step from the event loop unless start or cancel has been called in between. A delay of
// 0 is still useful: the signal then arrives after start has returned.
void Provider::later(int ms, const std::function<void()> &step)
{
    const quint64 generation = m_generation;
    QTimer::singleShot(ms, this, [this, generation, step] {
        if (generation == m_generation)
            step();
    });
}

void Provider::send(const Request &request)
{
    const quint64 id = request.id;
    if (!tokenTransportAllowed(m_endpoint)) {
        // The bearer token must not cross the network in clear text.
        later(0, [this, id] { emit failed(id, QStringLiteral("configuration"), 0, QString()); });
        return;
    }
    QNetworkRequest network(m_endpoint);
    network.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    network.setRawHeader("Authorization", "Bearer " + (m_token.isEmpty() ? clientToken() : m_token));
    network.setRawHeader("Accept", "text/event-stream");
    addClientHeaders(network);
    // Redirects are not followed, so the request with its bearer token goes to this endpoint
    // alone. A redirect answer counts as a status other than 200 and ends as a failure.
    network.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    m_stream = Core::ReplyStream(request);
    m_body.clear();
    QNetworkReply *reply = BoundedReply::post(*m_network, network, requestBody(request), readAhead);
    m_reply = reply;
    m_watchdog->start();
    m_silence->start();
    const quint64 generation = m_generation;
    // Upload progress counts as activity too, so a large request on a slow line is not taken for
    // silence while it is still being sent.
    connect(reply, &QNetworkReply::uploadProgress, this, &Provider::onProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &Provider::onProgress);
    // The handlers hold their own copy of the request, since the caller's object may be gone when
    // the data arrives.
    connect(reply, &QNetworkReply::readyRead, this,
            [this, request, generation] { onData(request, generation); });
    connect(reply, &QNetworkReply::finished, this,
            [this, request, generation] { onFinished(request, generation); });
}

bool Provider::statusIsOk() const
{
    // Without a reply, or before a status is known, the value converts to 0 and the answer is
    // false.
    return m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

void Provider::onData(const Request &request, quint64 generation)
{
    if (generation != m_generation || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (statusIsOk())
        m_stream.append(bytes);
    else
        m_body.append(bytes);
    // The size limit covers both buffers together. Aborting makes the reply finish, and onFinished
    // then settles the outcome.
    if (m_stream.size() + m_body.size() <= Core::ReplyStream::sizeLimit)
        consume(request);
    else
        m_reply->abort();
}

void Provider::consume(const Request &request)
{
    if (m_stream.done() || !statusIsOk())
        return;
    const quint64 generation = m_generation;
    using Kind = Core::StreamSignal::Kind;
    while (std::optional<Core::StreamSignal> signal = m_stream.next()) {
        switch (signal->kind) {
        case Kind::Abort:
            // onFinished may run inside abort() and clear m_reply, so nothing may be touched
            // afterwards.
            m_reply->abort();
            return;
        case Kind::Variety:
            emit sourceVariety(request.id, signal->record);
            break;
        case Kind::Routing:
            emit routing(request.id, signal->detected, signal->target);
            break;
        case Kind::Chunk:
            emit chunk(request.id, signal->text);
            break;
        case Kind::Complete:
            emit complete(request.id, signal->text, signal->detected);
            break;
        case Kind::ImageComplete:
            emit imageComplete(request.id, signal->translations, signal->detected);
            break;
        case Kind::InsightComplete:
            emit insightComplete(request.id, signal->record);
            break;
        case Kind::Failed:
            emit failed(request.id, signal->failure.code, signal->failure.retryAfter,
                        signal->failure.detectedLanguage);
            break;
        }
        // The slot just called may have replaced m_stream through start or cancel. Without this
        // check the loop would read the new request's stream and report its events under the old
        // id.
        if (generation != m_generation || !m_reply)
            return;
    }
}

void Provider::onFinished(const Request &request, quint64 generation)
{
    if (generation != m_generation || !m_reply)
        return;
    m_watchdog->stop();
    m_silence->stop();
    // An aborted reply is already closed, and reading from it would only produce a warning.
    const QByteArray rest = m_reply->isOpen() ? m_reply->readAll() : QByteArray();
    if (statusIsOk())
        m_stream.append(rest);
    else
        m_body.append(rest);
    // The last events can arrive with the final bytes, so they are handled before any transport
    // error is considered.
    consume(request);
    if (generation != m_generation || !m_reply)
        return;

    QNetworkReply *reply = m_reply;
    // Cleared before failed() is emitted, because a slot may call start, which sets m_reply anew.
    // The local pointer stays valid, as deleteLater waits for the event loop.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    // When the stream is done, no transfer failure is reported on top of its result.
    if (m_stream.done())
        return;
    Core::TransferEnd end;
    end.timedOut = reply->property("timedOut").toBool();
    end.error = reply->error();
    end.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    end.retryAfter = reply->rawHeader("Retry-After");
    end.body = m_body;
    const Core::Failure failure = Core::transferFailure(end);
    emit failed(request.id, failure.code, failure.retryAfter, failure.detectedLanguage);
}

void Provider::onProgress()
{
    // Restarts only the silence timer; the watchdog runs on, so steady progress cannot extend the
    // transfer beyond its total limit.
    if (m_reply)
        m_silence->start();
}

void Provider::onWatchdog()
{
    if (!m_reply)
        return;
    // The mark must be set before abort(), since onFinished may read it during that call to tell a
    // time-out from other aborts.
    m_reply->setProperty("timedOut", true);
    m_reply->abort();
}

void Provider::runMock(const Request &request)
{
    const quint64 id = request.id;
    const auto fail = [this, id] { emit failed(id, QStringLiteral("mock"), 0, QString()); };
    if (!request.insight.isEmpty()) {
        later(0, fail);
        return;
    }
    if (request.imageBlocks.isEmpty()) {
        mockText(request);
        return;
    }
    // The language is detected once for the joined text, so all blocks share one target. A single
    // block without a mock translation fails the whole request.
    const QString detected = Core::mockLanguage(request.text);
    const QString target = directionOf(request).route(detected);
    QList<QString> translations;
    for (const QString &block : request.imageBlocks) {
        const QString translation = Core::mockText(block, target);
        if (translation.isEmpty()) {
            later(mockDelayMs, fail);
            return;
        }
        translations.append(translation);
    }
    later(mockDelayMs, [this, id, detected, target, translations] {
        // Taken again inside the step because a slot on routing() may cancel, and imageComplete
        // must then not follow.
        const quint64 generation = m_generation;
        emit routing(id, detected, target);
        if (generation == m_generation)
            emit imageComplete(id, translations, detected);
    });
}

void Provider::mockText(const Request &request)
{
    const quint64 id = request.id;
    const QString detected = Core::mockLanguage(request.text);
    const QString target = directionOf(request).route(detected);
    const QString result = Core::mockText(request.text, target);
    if (result.isEmpty()) {
        later(mockDelayMs, [this, id] { emit failed(id, QStringLiteral("mock"), 0, QString()); });
        return;
    }
    const quint64 generation = m_generation;
    emit routing(id, detected, target);
    if (generation != m_generation)
        return;
    auto *timer = new QTimer(this);
    timer->setInterval(mockTickMs);
    connect(timer, &QTimer::timeout, this, [this, timer, generation, id, result, detected, position = qsizetype(0)]() mutable {
        // A cancelled mock leaves its timer alive until the next tick, where it removes itself
        // without emitting.
        if (generation != m_generation) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        position = qMin(position + mockStep, result.size());
        if (position == result.size()) {
            timer->stop();
            timer->deleteLater();
        }
        // Each chunk carries the whole text so far, not just the addition: a result of 8 code
        // units is sent as its first 3, 6 and 8, and complete() follows in the last tick.
        emit chunk(id, result.left(position));
        if (position == result.size() && generation == m_generation)
            emit complete(id, result, detected);
    });
    timer->start();
}
