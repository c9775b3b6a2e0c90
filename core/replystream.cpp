/*
 * Turns the raw bytes of one streamed reply into an ordered queue of signals. Bytes enter through
 * append(); next() hands out queued signals first, and only when none is left does it parse
 * another event, which goes either straight to delta() or through handle(). The text of the deltas
 * gathers in m_reader, whose head yields the language pair early and whose whole output is checked
 * once the completion event arrives. m_routed keeps the routing signal to one per reply, and
 * m_done, set together with the final signal, stops further parsing.
 */
#include "core/replystream.h"

#include "core/languages.h"
#include "core/replychecks.h"
#include "core/streamreaders.h"

#include <QJsonDocument>

namespace Core {

ReplyStream::ReplyStream(const Request &request)
    : m_request(request)
{
    m_direction.source = request.sourceLanguage;
    m_direction.target = request.targetLanguage;
    m_direction.home = request.homeLanguage;
    m_direction.other = request.otherLanguage;
    m_direction.pinned = request.pinned;
    m_direction.detected.clear();
    // A request that carries both an insight and image blocks is handled as an insight; one with
    // neither keeps the default Type::Text.
    if (!request.insight.isEmpty())
        m_type = Type::Insight;
    else if (!request.imageBlocks.isEmpty())
        m_type = Type::Image;
}

void ReplyStream::append(const QByteArray &bytes)
{
    m_events.append(bytes);
}

qsizetype ReplyStream::size() const
{
    return m_events.pending() + m_reader.output().size();
}

std::optional<StreamSignal> ReplyStream::next()
{
    // Only an empty queue leads to the m_done test, so a final signal queued by finish() is still
    // delivered before next() starts returning nothing. One event may queue two signals, such as
    // routing and chunk, and they leave in that order on successive calls.
    while (m_queue.empty()) {
        if (m_done)
            return std::nullopt;
        const std::optional<QByteArrayView> data = m_events.nextData();
        if (!data)
            return std::nullopt;
        // Most events are plain deltas: they are read without a JSON document.
        if (readPlainDelta(*data, m_delta)) {
            delta(m_delta);
        } else if (const std::optional<QJsonObject> event = jsonObject(*data)) {
            handle(*event);
        }
    }
    StreamSignal signal = std::move(m_queue.front());
    m_queue.pop_front();
    return signal;
}

void ReplyStream::handle(const QJsonObject &event)
{
    const QString type = event.value(QLatin1String("type")).toString();
    if (type == QLatin1String("sarvel.error")) {
        StreamSignal signal;
        signal.kind = StreamSignal::Kind::Failed;
        signal.failure = errorEventFailure(event);
        finish(signal);
    } else if (type == QLatin1String("sarvel.source")) {
        if (m_type == Type::Insight)
            return;
        if (std::optional<QVariantMap> record = varietyRecord(event, m_request.interfaceLanguage)) {
            StreamSignal signal;
            signal.kind = StreamSignal::Kind::Variety;
            signal.record = *record;
            m_queue.push_back(signal);
        }
    } else if (type == QLatin1String("response.output_text.delta")) {
        // Delta events that readPlainDelta() did not take arrive here as JSON and join the same
        // path.
        delta(event.value(QLatin1String("delta")).toString().toUtf8());
    } else if (type == QLatin1String("response.completed")) {
        completed(event);
    } else if (type == QLatin1String("response.refusal.delta")) {
        fail(QStringLiteral("refusal"), 0, QString());
    }
}

void ReplyStream::delta(const QByteArray &text)
{
    m_reader.append(text);
    // The limit counts bytes: 524288 are accepted, 524289 are not. A default StreamSignal has
    // Kind::Abort, and since finish() is not used, done() stays false after it.
    if (m_reader.output().size() > outputLimit) {
        m_queue.push_back(StreamSignal{});
        return;
    }
    // Insight output has no language pair to read at its head, so it is only collected here and
    // judged in completed().
    if (m_type == Type::Insight)
        return;
    const std::optional<std::pair<QString, QString>> &head = m_reader.direction();
    if (!head)
        return;
    // This comes before routing, so an unsupported language ends the reply without a routing
    // signal or a chunk from this delta.
    if (!supportedDetection(head->first)) {
        fail(QStringLiteral("unsupportedLanguage"), 0, detectedLanguageValue(head->first));
        return;
    }
    // The pair the service wrote must agree with the target this request's direction gives for the
    // detected language. On a mismatch nothing is announced, and the output is judged again at
    // completion.
    if (m_direction.route(head->first) != head->second)
        return;
    // Has to precede the chunk, so that the requester knows the languages before it receives text.
    // From the second delta on it does nothing.
    route(head->first, head->second);
    if (m_type == Type::Text) {
        StreamSignal signal;
        signal.kind = StreamSignal::Kind::Chunk;
        signal.text = m_reader.translation();
        m_queue.push_back(signal);
    }
}

void ReplyStream::completed(const QJsonObject &event)
{
    const QJsonValue status =
        event.value(QLatin1String("response")).toObject().value(QLatin1String("status"));
    // Any other status, or a missing one, leaves the reply without a final signal: m_done stays
    // false and next() goes on reading events.
    if (status.toString() != QLatin1String("completed"))
        return;
    const QByteArray &output = m_reader.output();
    if (m_type == Type::Insight) {
        if (std::optional<QVariantMap> result = insightResult(output, m_request.insight)) {
            StreamSignal signal;
            signal.kind = StreamSignal::Kind::InsightComplete;
            signal.record = *result;
            finish(signal);
        } else {
            // Unreadable insight output is reported at once as "malformed", whereas the text and
            // image branches below return without a signal and leave done() false.
            fail(QStringLiteral("malformed"), 0, QString());
        }
        return;
    }
    // Looked at before the full check because validate() also rejects an unsupported language, but
    // returns nothing that would tell this cause from broken output. Output that does not parse
    // gives an undefined value here and falls through.
    const QJsonValue detected =
        QJsonDocument::fromJson(output).object().value(QLatin1String("detected_language"));
    if (detected.isString() && !supportedDetection(detected.toString())) {
        fail(QStringLiteral("unsupportedLanguage"), 0, detectedLanguageValue(detected));
        return;
    }
    StreamSignal signal;
    if (m_type == Type::Text) {
        const std::optional<TextResult> result = validate(output);
        if (!result || m_direction.route(result->detected) != result->target)
            return;
        // Queues the routing signal for a reply whose head never produced one during the deltas,
        // so routing still comes before the result.
        route(result->detected, result->target);
        signal.kind = StreamSignal::Kind::Complete;
        signal.text = result->translation;
        signal.detected = result->detected;
    } else {
        std::optional<ImageResult> result = imageResult(output, m_direction, m_request.imageBlocks);
        if (!result)
            return;
        route(result->detected, result->target);
        signal.kind = StreamSignal::Kind::ImageComplete;
        signal.translations = result->translations;
        signal.detected = result->detected;
    }
    finish(signal);
}

void ReplyStream::finish(StreamSignal signal)
{
    // Later events stay unread once this is set, so nothing can be queued behind the final signal.
    m_done = true;
    m_queue.push_back(std::move(signal));
}

void ReplyStream::route(const QString &detected, const QString &target)
{
    if (m_routed)
        return;
    m_routed = true;
    StreamSignal signal;
    signal.kind = StreamSignal::Kind::Routing;
    signal.detected = detected;
    signal.target = target;
    m_queue.push_back(signal);
}

void ReplyStream::fail(const QString &code, int retryAfter, const QString &detected)
{
    StreamSignal signal;
    signal.kind = StreamSignal::Kind::Failed;
    signal.failure = Failure{code, retryAfter, detected};
    finish(signal);
}

} // namespace Core
