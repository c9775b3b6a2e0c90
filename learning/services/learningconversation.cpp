/*
 * Runs a turn-based conversation with a web service, one request at a time, and ends it with a
 * review. start(), choose(), write() and the retry methods lead to send(), whose answer arrives in
 * pieces through receive() and is closed by completed(); accept() then records the turn and makes
 * the result the current response. A generation number raised by send(), cancel() and finish()
 * lets late callbacks recognise that they are outdated. finish() stores the tallies through the
 * controller and opens the review, in which keepPhrase() can add lines to the vocabulary. Leaving
 * the conversation stage or changing the profile clears everything.
 */
#include "learning/services/learningconversation.h"

#include "core/boundedreply.h"
#include "core/clientidentity.h"
#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/conversationdelivery.h"
#include "learning/model/lessonrecords.h"
#include "learning/services/learningcontroller.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int bodyLimit = 14000;
constexpr int replyLimit = 500;
constexpr int discardLimit = 32768;
constexpr int readBuffer = 32769;
constexpr int turnLimit = 999999;
constexpr int shownTurns = 12;
constexpr int noteLimit = 3;
constexpr int phraseLimit = 4;
// Equals the length addWordToSet() accepts for a side, so a phrase offered for keeping is not
// refused there for its size.
constexpr int phraseLength = 160;
constexpr int defaultRetrySeconds = 30;
constexpr int maxRetrySeconds = 86400;

// Set on the reply object itself, so completed() can tell an expired timer from other failures of
// the same request.
const char timedOutProperty[] = "conversationTimedOut";
const char discardedProperty[] = "conversationDiscardedBytes";

// A missing key or a value that is not a string gives an empty string.
QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Gives 0 while no HTTP status has been received, for example after a failed connection.
int status(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// "Retry-After" as whole seconds, clamped; 30 when absent or not a decimal integer.
int retrySeconds(const QByteArray& header)
{
    // The digit check also rejects signs and the date form of the header, which then give 30.
    const QByteArray trimmed = header.trimmed();
    bool ok = !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ok)
        return defaultRetrySeconds;
    // More than nine digits go straight to the maximum, so the conversion cannot overflow. "0"
    // becomes 1, "120" stays 120 and "100000" becomes 86400.
    const qlonglong value = trimmed.size() > 9 ? maxRetrySeconds : trimmed.toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(value, 1, maxRetrySeconds)) : defaultRetrySeconds;
}

} // namespace

// An empty endpoint or token selects the default one. If no usable token remains, the object still
// works, but send() stops with "unavailable" before a request is made.
LearningConversation::LearningConversation(LearningController* controller, const QUrl& endpoint,
    const QByteArray& token, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_endpoint(endpoint.isEmpty() ? serviceUrl(QStringLiteral("/api/conversation")) : endpoint)
    , m_token(token.isEmpty() ? acceptedClientToken(clientToken()) : token)
{
    // The bearer token never travels in clear except to this machine.
    if (!tokenTransportAllowed(m_endpoint))
        m_token.clear();
    connect(m_controller, &LearningController::changed, this, &LearningConversation::watchController);
}

// Ends a running request while the members its callbacks use still exist.
LearningConversation::~LearningConversation()
{
    cancel();
}

// Applies from the next request on; one already running keeps its old limit.
void LearningConversation::setTimeout(int milliseconds)
{
    m_timeout = milliseconds;
}

// Lists the conversation in the order it was spoken. The current response enters the memory only
// when it is answered, so it is added separately after the stored turns and does not appear twice.
QVariantList LearningConversation::messages() const
{
    QVariantList list;
    const QJsonArray& turns = m_memory.turns();
    // With 20 stored turns the list begins at index 8; with fewer than 12 the lower bound of 0
    // prevents a negative index.
    for (qsizetype index = std::max<qsizetype>(0, turns.size() - shownTurns); index < turns.size(); ++index) {
        const QJsonObject turn = turns.at(index).toObject();
        list.append(QVariantMap{{QStringLiteral("speaker"), QStringLiteral("sarvel")}, {QStringLiteral("text"), text(turn, "prompt")}});
        list.append(QVariantMap{{QStringLiteral("speaker"), QStringLiteral("learner")}, {QStringLiteral("text"), text(turn, "reply")}});
    }
    if (!m_response.isEmpty())
        list.append(QVariantMap{{QStringLiteral("speaker"), QStringLiteral("sarvel")}, {QStringLiteral("text"), text(m_response, "say")}});
    // An unanswered reply stays here after a failed request too, so the learner still sees what
    // retryReply() would send.
    if (!m_pendingReply.isEmpty())
        list.append(QVariantMap{{QStringLiteral("speaker"), QStringLiteral("learner")}, {QStringLiteral("text"), m_pendingReply},
            {QStringLiteral("pending"), true}});
    if (!m_preview.isEmpty())
        list.append(QVariantMap{{QStringLiteral("speaker"), QStringLiteral("sarvel")}, {QStringLiteral("text"), m_preview},
            {QStringLiteral("pending"), true}});
    return list;
}

QVariantMap LearningConversation::response() const
{
    return m_response.toVariantMap();
}

bool LearningConversation::busy() const
{
    return !m_reply.isNull();
}

bool LearningConversation::replyPreparing() const
{
    return busy() && !m_preview.isEmpty();
}

bool LearningConversation::reviewing() const
{
    return m_reviewing;
}

// Prepared replies are derived, not counted: 5 turns with 2 written ones leave 3. The map is empty
// outside the review.
QVariantMap LearningConversation::review() const
{
    if (!m_reviewing)
        return {};
    int kept = 0;
    for (const QJsonValue& phrase : m_phrases)
        kept += text(phrase.toObject(), "savedSet").isEmpty() ? 0 : 1;
    return {{QStringLiteral("turns"), m_turns}, {QStringLiteral("ownReplies"), m_written},
        {QStringLiteral("preparedReplies"), m_turns - m_written}, {QStringLiteral("kept"), kept},
        {QStringLiteral("notes"), m_notes.toVariantList()},
        {QStringLiteral("sceneEnded"), m_response.value(QStringLiteral("finished")).toBool()}};
}

QVariantList LearningConversation::phrases() const
{
    if (!m_reviewing)
        return {};
    const QVariantList shown = messages();
    QVariantList list;
    for (const QJsonValue& entry : m_phrases) {
        const QJsonObject phrase = entry.toObject();
        const QString source = text(phrase, "source");
        const QString target = text(phrase, "target");
        // The search runs backwards, so a line spoken twice points to its latest place. The index
        // stays -1 if the line is no longer among the messages shown.
        int messageIndex = -1;
        for (qsizetype index = shown.size() - 1; index >= 0; --index) {
            const QVariantMap message = shown.at(index).toMap();
            if (message.value(QStringLiteral("speaker")).toString() == QLatin1String("sarvel")
                && message.value(QStringLiteral("text")).toString() == target) {
                messageIndex = int(index);
                break;
            }
        }
        QVariantMap row = phrase.toVariantMap();
        row.insert(QStringLiteral("messageIndex"), messageIndex);
        // Has to match the check in keepPhrase(), otherwise the view would offer phrases that are
        // then refused.
        row.insert(QStringLiteral("canKeep"), source.size() <= phraseLength && target.size() <= phraseLength
                && Learning::normalizeAnswer(source) != Learning::normalizeAnswer(target));
        row.insert(QStringLiteral("saved"), !text(phrase, "savedSet").isEmpty());
        list.append(row);
    }
    return list;
}

bool LearningConversation::canWrite() const
{
    // Free writing starts at age 16. A missing age reads as 0 and leaves only the prepared
    // choices.
    return m_controller->profile().value(QStringLiteral("age")).toInt() > 15;
}

QString LearningConversation::error() const
{
    return m_error;
}

QString LearningConversation::topic() const
{
    const QString value = text(m_request, "topic");
    return value.isEmpty() ? QStringLiteral("animals") : value;
}

QVariantMap LearningConversation::goal() const
{
    return Learning::courseUnitAtLevel(m_unit, text(m_request, "level"))
        .value(QStringLiteral("roleplayGoal"))
        .toObject()
        .toVariantMap();
}

int LearningConversation::turns() const
{
    return m_turns;
}

int LearningConversation::compactions() const
{
    return m_memory.compactions();
}

// A non-empty unit is the one mark of a running conversation, review included; clear() ends it by
// emptying the unit.
bool LearningConversation::active() const
{
    return !m_unit.isEmpty();
}

bool LearningConversation::retryAvailable() const
{
    return !m_pendingReply.isEmpty() && !busy() && !m_reviewing;
}

// The generation makes the key change with every request, so sound belonging to an earlier line
// does not match the current one. It is empty while a request runs.
QString LearningConversation::audioKey() const
{
    if (!active() || busy() || m_controller->stage() != QLatin1String("conversation"))
        return {};
    return m_profileId + QLatin1Char(':') + m_unit + QLatin1Char(':') + QString::number(m_generation);
}

void LearningConversation::start(const QString& requested)
{
    // Entering clears this conversation, m_unit included, when restart() passes it.
    const QString unit = requested;
    // A refusal by the controller returns before clear() and before a request is sent.
    if (!m_controller->enterConversation(unit))
        return;
    clear();
    const QJsonObject profile = m_controller->current();
    // The unit has to be set before send(), which does nothing while the conversation is inactive.
    m_unit = unit;
    m_profileId = text(profile, "id");
    // Taken once at the start, so level, topic and languages stay the same for all turns even if
    // the profile is edited meanwhile.
    m_request = Learning::courseRequest(profile, unit);
    // The unit's tallies carry on from earlier conversations.
    m_memory.concepts = profile.value(QStringLiteral("conversations")).toObject().value(unit).toObject()
        .value(QStringLiteral("concepts")).toObject();
    send(QString(), QStringLiteral("start"));
}

void LearningConversation::choose(int index)
{
    const QJsonArray choices = m_response.value(QStringLiteral("choices")).toArray();
    if (m_response.value(QStringLiteral("finished")).toBool() || index < 0 || index >= choices.size())
        return;
    send(choices.at(index).toString(), QStringLiteral("prepared"));
}

void LearningConversation::write(const QString& reply)
{
    if (!canWrite() || m_response.value(QStringLiteral("finished")).toBool())
        return;
    send(reply.trimmed(), QStringLiteral("written"));
}

// Repeats a failed opening. The opening has no reply text, so retryReply() does not cover it.
void LearningConversation::retryOpening()
{
    if (active() && m_response.isEmpty())
        send(QString(), QStringLiteral("start"));
}

void LearningConversation::retryReply()
{
    // The original type is sent again, so a prepared reply is not counted as a written one after a
    // retry.
    if (!m_pendingReply.isEmpty() && !busy() && !m_reviewing)
        send(m_pendingReply, m_pendingReplyType);
}

// Checks, builds and posts one turn. Calls at the wrong moment are ignored silently; a waiting
// time, unsuitable text or a missing token sets an error code instead.
void LearningConversation::send(const QString& reply, const QString& replyType)
{
    if (!active() || busy() || m_reviewing || m_response.value(QStringLiteral("finished")).toBool()
        || m_controller->stage() != QLatin1String("conversation") || m_turns > turnLimit)
        return;
    if (QDateTime::currentMSecsSinceEpoch() < m_rateLimitedUntil) {
        m_error = QStringLiteral("rate");
        emit changed();
        return;
    }
    const bool isStart = replyType == QLatin1String("start");
    const QString name = m_controller->profile().value(QStringLiteral("name")).toString();
    // An opening is valid only before the first response and a reply only after it. A reply found
    // to contain the profile's name is refused here, before it is put into a request.
    if (isStart != m_response.isEmpty() || !Learning::conversationText(reply, replyLimit, isStart)
        || (!isStart && Learning::containsLocalName(reply, name))) {
        m_error = QStringLiteral("details");
        emit changed();
        return;
    }
    if (m_token.isEmpty()) {
        m_error = QStringLiteral("unavailable");
        emit changed();
        return;
    }

    // The opening is turn 0. m_turns grows only once an answer is accepted, so a repeated reply
    // carries the same number as the failed attempt.
    const int turn = isStart ? 0 : m_turns + 1;
    QJsonObject context{{QStringLiteral("recap"), text(m_response, "recap")},
        {QStringLiteral("prompt"), text(m_response, "say")}, {QStringLiteral("recent"), m_memory.recent()},
        {QStringLiteral("summary"), m_memory.summary()},
        {QStringLiteral("support"), m_request.value(QStringLiteral("context")).toObject().value(QStringLiteral("support"))}};
    QJsonObject body{{QStringLiteral("version"), 1}, {QStringLiteral("target"), m_request.value(QStringLiteral("target"))},
        {QStringLiteral("explanation"), m_request.value(QStringLiteral("explanation"))},
        {QStringLiteral("level"), m_request.value(QStringLiteral("level"))},
        {QStringLiteral("topic"), m_request.value(QStringLiteral("topic"))}, {QStringLiteral("unit"), m_unit},
        {QStringLiteral("turn"), turn}, {QStringLiteral("replyType"), replyType}, {QStringLiteral("reply"), reply},
        {QStringLiteral("context"), context}};
    QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Oldest turns go first until the body fits.
    while (bytes.size() > bodyLimit) {
        QJsonArray recent = context.value(QStringLiteral("recent")).toArray();
        if (recent.isEmpty())
            break;
        recent.removeFirst();
        // The JSON objects are copies, so the shortened list has to be put back into the context
        // and the context into the body. The conversation memory itself keeps its turns.
        context.insert(QStringLiteral("recent"), recent);
        body.insert(QStringLiteral("context"), context);
        bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    // Reached when the body is too large even without recent turns.
    if (bytes.size() > bodyLimit) {
        m_error = QStringLiteral("details");
        emit changed();
        return;
    }

    m_error.clear();
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + m_token);
    request.setRawHeader("Accept", "text/event-stream");
    // Redirects are not followed, so the token and the reply go to the configured endpoint only. A
    // redirect status ends in completed() as "network".
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeout);
    QNetworkReply* networkReply = BoundedReply::post(m_network, request, bytes, readBuffer);
    m_reply = networkReply;
    m_pendingReply = reply;
    m_pendingReplyType = replyType;
    m_preview.clear();
    // Both callbacks below carry this number and do nothing once a newer one exists.
    const quint64 generation = ++m_generation;
    // Shared by both callbacks, so the text collected while reading is still there when the
    // request finishes.
    const Delivery delivery = std::make_shared<Learning::ConversationDelivery>(m_unit, turn, name);

    // The transfer timeout restarts whenever data moves, whereas this timer limits the whole
    // request. It is a child of the reply and is deleted with it.
    auto* timer = new QTimer(networkReply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, networkReply, [networkReply] {
        // Set before abort(), which emits finished() at once and so runs completed(), where the
        // mark is read.
        networkReply->setProperty(timedOutProperty, true);
        networkReply->abort();
    });
    timer->start(m_timeout);
    connect(networkReply, &QNetworkReply::readyRead, this,
        [this, generation, networkReply, delivery] { receive(generation, networkReply, delivery); });
    connect(networkReply, &QNetworkReply::finished, this, [this, generation, networkReply, delivery, reply, replyType] {
        completed(generation, networkReply, delivery, reply, replyType);
    });
    emit changed();
}

bool LearningConversation::current(quint64 generation, QNetworkReply* reply) const
{
    return generation == m_generation && m_reply == reply && active();
}

// Runs for each arriving piece and once more from completed() for the remainder. It stops reading
// as soon as the delivery is complete or has failed.
void LearningConversation::receive(quint64 generation, QNetworkReply* reply, const Delivery& delivery)
{
    if (!current(generation, reply) || delivery->completed || !delivery->error.isEmpty())
        return;
    const QByteArray data = reply->isOpen() ? reply->readAll() : QByteArray();
    if (status(reply) != 200) {
        // A failure body is read and dropped, within a bound.
        const qint64 discarded = reply->property(discardedProperty).toLongLong() + data.size();
        if (discarded > discardLimit) {
            if (!reply->isFinished())
                reply->abort();
        } else {
            reply->setProperty(discardedProperty, discarded);
        }
        return;
    }
    delivery->push(data, reply->rawHeader("Content-Type"));
    if (delivery->preview != m_preview) {
        m_preview = delivery->preview;
        emit changed();
        // A listener to changed() may cancel or restart the conversation, after which this reply
        // must not be used further.
        if (!current(generation, reply))
            return;
    }
    if (!delivery->error.isEmpty())
        m_error = delivery->error;
    // The answer is settled, so the rest of the stream is not awaited. abort() runs completed()
    // before it returns, which is why nothing may follow it here.
    if ((delivery->completed || !delivery->error.isEmpty()) && !reply->isFinished())
        reply->abort();
}

void LearningConversation::completed(quint64 generation, QNetworkReply* reply, const Delivery& delivery,
    const QString& sentReply, const QString& replyType)
{
    // Comes before the check so that outdated replies are released as well.
    reply->deleteLater();
    if (!current(generation, reply))
        return;
    // Collects data that arrived without a separate readyRead(). Since this can emit changed(),
    // the check is repeated afterwards.
    receive(generation, reply, delivery);
    if (!current(generation, reply))
        return;
    // Ends the busy state before a signal goes out, so listeners can already retry or answer.
    m_reply = nullptr;
    m_preview.clear();
    const int code = status(reply);
    // The stream ended without an error but also without a complete result, so the delivery
    // decides from what it has collected.
    if (code == 200 && !delivery->completed && delivery->error.isEmpty() && reply->error() == QNetworkReply::NoError)
        delivery->finish(reply->rawHeader("Content-Type"));
    if (!delivery->error.isEmpty()) {
        m_error = delivery->error;
        // The service can also report its limit inside the stream; a retryAfter of 30 blocks
        // sending for 30000 milliseconds.
        if (m_error == QLatin1String("rate"))
            m_rateLimitedUntil = QDateTime::currentMSecsSinceEpoch() + qint64(delivery->retryAfter) * 1000;
        emit changed();
        return;
    }
    if (code == 429) {
        m_rateLimitedUntil = QDateTime::currentMSecsSinceEpoch() + qint64(retrySeconds(reply->rawHeader("Retry-After"))) * 1000;
        m_error = QStringLiteral("rate");
        emit changed();
        return;
    }
    // The reply's own error is not consulted, because receive() aborts a completed stream and the
    // reply then reports a cancelled operation.
    if (code == 200 && delivery->completed) {
        accept(delivery->result, sentReply, replyType);
        return;
    }
    // The pending reply is left in place on this and the other failure paths, so retryReply() can
    // send it again.
    m_error = reply->property(timedOutProperty).toBool() ? QStringLiteral("timeout") : QStringLiteral("network");
    emit changed();
}

// Records an answered turn and makes the result the current response. The opening adds a phrase
// but no turn, since the learner has not said anything yet.
void LearningConversation::accept(const QJsonObject& result, const QString& reply, const QString& replyType)
{
    if (replyType != QLatin1String("start")) {
        const bool support = text(result, "outcome") == QLatin1String("practice");
        // Must run before m_response is replaced: the memory pairs the line the learner answered
        // with the reply, not with the new line.
        m_memory.append(text(m_response, "say"), reply, text(result, "concept"), support);
        ++m_turns;
        // Each turn raises exactly one of the two tallies, so together they equal m_turns. An
        // outcome other than "practice" counts as understood.
        ++(support ? m_support : m_understood);
        if (replyType == QLatin1String("written"))
            ++m_written;
        const QString feedback = text(result, "feedback");
        if (!feedback.isEmpty()) {
            m_notes.append(QJsonObject{{QStringLiteral("reply"), reply}, {QStringLiteral("feedback"), feedback},
                {QStringLiteral("own"), replyType == QLatin1String("written")}});
            while (m_notes.size() > noteLimit)
                m_notes.removeFirst();
        }
    }
    const QString say = text(result, "say");
    const QString normalized = Learning::normalizeAnswer(say);
    // Lines that differ only in what normalizeAnswer() evens out count as one phrase. A repeated
    // line keeps its old place, and a fifth distinct one pushes out the oldest.
    const bool known = std::any_of(m_phrases.begin(), m_phrases.end(), [&normalized](const QJsonValue& phrase) {
        return Learning::normalizeAnswer(phrase.toObject().value(QStringLiteral("target")).toString()) == normalized;
    });
    if (!known) {
        m_phrases.append(QJsonObject{{QStringLiteral("source"), text(result, "translation")}, {QStringLiteral("target"), say}});
        while (m_phrases.size() > phraseLimit)
            m_phrases.removeFirst();
    }
    m_pendingReply.clear();
    m_pendingReplyType.clear();
    m_response = result;
    emit changed();
    emit replyAccepted();
}

void LearningConversation::cancel()
{
    // Raised before abort(), whose finished() signal reaches completed() at once and must find
    // itself outdated there.
    ++m_generation;
    m_preview.clear();
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
    emit changed();
}

// Without any turn there is nothing to save and the conversation just closes. Otherwise the review
// opens only after saving succeeded; on "storage" the conversation stays open and finish() can be
// called again.
void LearningConversation::finish()
{
    if (!active() || busy() || m_reviewing)
        return;
    if (m_turns == 0) {
        m_controller->leaveLesson();
        // Leaving the lesson may already have cleared this object through watchController().
        if (active())
            clear();
        return;
    }
    if (m_controller->saveConversation(m_unit, m_turns, m_understood, m_support, m_written, m_memory.summary())) {
        // Gives the review a different audioKey() from that of the last turn.
        ++m_generation;
        m_reviewing = true;
        m_pendingReply.clear();
        m_pendingReplyType.clear();
        m_error.clear();
    } else {
        m_error = QStringLiteral("storage");
    }
    emit changed();
}

// Adds a phrase of the review to a vocabulary set. Success is noted on the phrase itself, which
// review() counts and phrases() shows as saved.
bool LearningConversation::keepPhrase(int index, const QString& set)
{
    if (!active() || !m_reviewing || index < 0 || index >= m_phrases.size())
        return false;
    QJsonObject phrase = m_phrases.at(index).toObject();
    const QString source = text(phrase, "source");
    const QString target = text(phrase, "target");
    if (source.size() > phraseLength || target.size() > phraseLength
        || Learning::normalizeAnswer(source) == Learning::normalizeAnswer(target))
        return false;
    const QString saved = text(phrase, "savedSet");
    // A phrase is kept in one set only: repeating the same set succeeds without adding again, and
    // another set is refused.
    if (!saved.isEmpty())
        return saved == set;
    // The quiet flag makes a pair the set already holds count as kept.
    if (!m_controller->addWordToSet(source, target, set, true)) {
        m_error = m_controller->error();
        emit changed();
        return false;
    }
    phrase.insert(QStringLiteral("savedSet"), set);
    m_phrases[index] = phrase;
    m_error.clear();
    emit changed();
    return true;
}

void LearningConversation::restart()
{
    if (active() && m_reviewing)
        start(m_unit);
}

// A waiting time of the service outlives the conversation it came from.
void LearningConversation::clear()
{
    // Runs first, so the aborted request cannot write into the members reset below.
    cancel();
    m_unit.clear();
    m_profileId.clear();
    m_response = {};
    m_request = {};
    m_memory = Learning::ConversationMemory();
    m_reviewing = false;
    m_turns = 0;
    m_understood = 0;
    m_support = 0;
    m_written = 0;
    m_phrases = {};
    m_notes = {};
    m_error.clear();
    m_pendingReply.clear();
    m_pendingReplyType.clear();
    emit changed();
}

void LearningConversation::watchController()
{
    if (!active())
        return;
    // Comparing the profile id as well catches a change of learner while the stage stays the same.
    if (m_controller->stage() != QLatin1String("conversation")
        || m_controller->profile().value(QStringLiteral("id")).toString() != m_profileId)
        clear();
}
