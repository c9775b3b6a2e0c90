/*
 * Turns the body of one conversation reply into either a checked result or an error code. push
 * settles the format from the Content-Type and buffers the bytes. A JSON body waits whole for
 * finish, while a stream is cut at once into lines, the lines are gathered into events, and a
 * completion event carries the result. Both routes end in accept, so the same checks apply to
 * each. finish has to be called at the end of the body, since it alone parses JSON and fails a
 * stream that broke off.
 */
#include "learning/model/conversationdelivery.h"

#include "learning/model/conversationrecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Learning {

namespace {

// All four limits count bytes. The first two cap the body in total, the third the non-empty lines
// between two blank lines, the fourth a single line without its end.
constexpr int kJsonLimit = 32768;
constexpr int kStreamLimit = 65536;
constexpr int kEventLimit = 32768;
constexpr int kLineLimit = 32768;

// The code for a reply that breaks a rule checked here. It is absent from knownServiceCode, so a
// service error using this word is reported as "server".
const QString kLesson = QStringLiteral("lesson");

// A waiting time the service asked for, in whole seconds.
int retrySeconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return 30;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || std::trunc(seconds) != seconds)
        return 30;
    // Clamping before the conversion keeps a huge value from overflowing int: 0 becomes 1 and
    // 100000 becomes 86400, while 2.5 was already replaced by 30.
    return int(std::clamp(seconds, 1.0, 86400.0));
}

bool knownServiceCode(const QString &code)
{
    static const QStringList codes{QStringLiteral("auth"),   QStringLiteral("rate"),          QStringLiteral("timeout"),
                                   QStringLiteral("server"), QStringLiteral("configuration"), QStringLiteral("malformed"),
                                   QStringLiteral("refusal"), QStringLiteral("limit")};
    return codes.contains(code);
}

} // namespace

ConversationDelivery::ConversationDelivery(const QString &unit, int turn, const QString &name)
    : m_unit(unit)
    , m_name(name)
    , m_turn(turn)
{
}

bool ConversationDelivery::media(const QByteArray &contentType)
{
    // Every chunk of a reply carries the same header: read it once.
    if (m_kind != Unknown && contentType == m_contentType)
        return true;
    const qsizetype end = contentType.indexOf(';');
    const QByteArray type = (end < 0 ? contentType : contentType.left(end)).trimmed().toLower();
    Kind kind = Unknown;
    if (type == "application/json")
        kind = Json;
    else if (type == "text/event-stream")
        kind = Stream;
    // The first accepted header fixes the kind. A later one may differ in its parameters, such as
    // a charset, but may not switch between JSON and stream.
    if (kind == Unknown || (m_kind != Unknown && m_kind != kind)) {
        reject(kLesson);
        return false;
    }
    m_kind = kind;
    m_contentType = contentType;
    return true;
}

void ConversationDelivery::push(const QByteArray &data, const QByteArray &contentType)
{
    if (done() || !media(contentType))
        return;
    const int cap = m_kind == Stream ? kStreamLimit : kJsonLimit;
    // The size is checked before anything is buffered. With 65000 bytes of a stream received, 536
    // more fit and 537 fail.
    if (data.size() > cap - m_received) {
        reject(kLesson);
        return;
    }
    m_received += int(data.size());
    QByteArrayView chunk(data);
    // A CR at the end of the previous chunk has already ended its line. An LF opening this chunk
    // belongs to that same line end; if kept, it would read as a blank line and dispatch the event
    // too early. An empty chunk leaves the question open.
    if (!chunk.isEmpty() && m_pendingCR) {
        if (chunk.front() == '\n')
            chunk = chunk.sliced(1);
        m_pendingCR = false;
    }
    m_buffer.append(chunk);
    if (m_kind == Stream)
        splitLines();
}

// Hands every complete line of the buffer to line(); the search resumes where
// the last one stopped and the buffer is shortened once, so a long line fed a
// byte at a time still costs linear time.
void ConversationDelivery::splitLines()
{
    qsizetype start = 0;
    qsizetype at = m_scanned;
    while (at < m_buffer.size()) {
        const char byte = m_buffer.at(at);
        if (byte != '\r' && byte != '\n') {
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        m_pendingCR = false;
        if (byte == '\r') {
            if (end == m_buffer.size())
                m_pendingCR = true;
            else if (m_buffer.at(end) == '\n')
                ++end;
        }
        // The same bound as for an unterminated line, so the outcome never
        // depends on where the chunks were cut.
        if (at - start > kLineLimit) {
            reject(kLesson);
            return;
        }
        line(m_buffer.mid(start, at - start));
        if (done())
            return;
        start = at = end;
    }
    // Only the unterminated tail stays, and it has been searched to its end. After "ab\ncd" the
    // buffer holds "cd" and m_scanned is 2.
    m_buffer.remove(0, start);
    m_scanned = m_buffer.size();
    if (m_buffer.size() > kLineLimit)
        reject(kLesson);
}

// Gathers the data lines of one event and dispatches them at the blank line that ends it. Other
// fields and comment lines are skipped but still count towards the event limit.
void ConversationDelivery::line(QByteArray line)
{
    if (m_firstLine) {
        m_firstLine = false;
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
    }
    if (line.isEmpty()) {
        // Taking the data out first leaves m_eventData ready for the next event, and event() works
        // on a local value that survives the clearing in accept or reject.
        const QByteArray data = std::exchange(m_eventData, QByteArray());
        m_eventBytes = 0;
        if (!data.isEmpty())
            event(data);
        return;
    }
    m_eventBytes += int(line.size());
    if (m_eventBytes > kEventLimit) {
        reject(kLesson);
        return;
    }
    if (!line.startsWith("data:"))
        return;
    QByteArrayView rest = QByteArrayView(line).sliced(5);
    if (rest.startsWith(' '))
        rest = rest.sliced(1);
    // Data lines are joined by a newline: "data: {" and "data: }" give "{", a line end and "}".
    if (!m_eventData.isEmpty())
        m_eventData.append('\n');
    m_eventData.append(rest);
}

void ConversationDelivery::event(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        reject(kLesson);
        return;
    }
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("sarvel.conversation.preview")) {
        const QJsonValue text = object.value(QStringLiteral("text"));
        // A preview is taken once, with exactly the members "type" and "text", and under the same
        // limit of 400 that "say" has in the final result.
        if (m_previewSeen || object.size() != 2 || !text.isString() || !conversationText(text.toString(), 400, false)
            || containsLocalName(text.toString(), m_name)) {
            reject(kLesson);
            return;
        }
        preview = text.toString();
        m_previewSeen = true;
    } else if (type == QLatin1String("sarvel.conversation.completed")) {
        if (object.size() != 2 || !object.value(QStringLiteral("result")).isObject()) {
            reject(kLesson);
            return;
        }
        accept(object.value(QStringLiteral("result")).toObject());
    } else if (type == QLatin1String("sarvel.error")) {
        // A missing code reads as empty text and so becomes "server". The error must not stay
        // empty, because done() recognises a failure by it.
        const QString code = object.value(QStringLiteral("code")).toString();
        retryAfter = retrySeconds(object.value(QStringLiteral("retry_after")));
        reject(knownServiceCode(code) ? code : QStringLiteral("server"));
    } else {
        reject(kLesson);
    }
}

void ConversationDelivery::accept(const QJsonObject &candidate)
{
    if (!validConversationResponse(candidate, m_unit, m_turn)) {
        reject(kLesson);
        return;
    }
    // The owner may have read the preview already, so the final "say" must be exactly that text.
    if (m_previewSeen && candidate.value(QStringLiteral("say")).toString() != preview) {
        reject(kLesson);
        return;
    }
    // The learner's name may appear in none of these texts. "concept" and "outcome" are left out
    // because validConversationResponse has matched them against fixed values.
    QStringList texts;
    for (const char *key : {"say", "translation", "feedback", "recap"})
        texts.append(candidate.value(QLatin1String(key)).toString());
    for (const QJsonValue &choice : candidate.value(QStringLiteral("choices")).toArray())
        texts.append(choice.toString());
    const bool named = std::any_of(texts.cbegin(), texts.cend(), [this](const QString &text) { return containsLocalName(text, m_name); });
    if (named) {
        reject(kLesson);
        return;
    }
    result = candidate;
    completed = true;
    m_buffer.clear();
    m_eventData.clear();
}

// Drops the preview and any result, so a failed delivery leaves the owner the error code and,
// after a service error, the waiting time.
void ConversationDelivery::reject(const QString &code)
{
    error = code;
    preview.clear();
    result = QJsonObject();
    m_buffer.clear();
    m_eventData.clear();
}

void ConversationDelivery::finish(const QByteArray &contentType)
{
    if (done() || !media(contentType))
        return;
    // A completed stream has returned above, so this one ended without its completion event or
    // without the blank line that dispatches it.
    if (m_kind == Stream) {
        reject(kLesson);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(m_buffer, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        reject(kLesson);
        return;
    }
    accept(document.object());
}

} // namespace Learning
