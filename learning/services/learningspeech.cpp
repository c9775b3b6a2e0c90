/*
 * Ties a recording or download of the recogniser to the exercise or conversation it was started
 * for. follow() stores the activity's key; later changed() signals from the controller or the
 * conversation lead to keyCheck(), which stops the work once the key differs, and recorded()
 * compares the key again before it hands the transcript over. m_following decides whether the
 * recogniser's own state, time, progress and error are shown here at all.
 */
#include "learning/services/learningspeech.h"

#include "learning/services/learningcontroller.h"
#include "learning/services/learningconversation.h"

#include <utility>

namespace {

// Compared with the untrimmed size in UTF-16 units: 500 still passes, 501 gives the error "limit".
constexpr int conversationLimit = 500;

} // namespace

LearningSpeech::LearningSpeech(LearningController* controller, Backend backend, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_backend(std::move(backend))
{
    connect(m_controller, &LearningController::changed, this, &LearningSpeech::keyCheck);
}

LearningSpeech::~LearningSpeech()
{
    stop();
}

// Outside a followed recording, "finishing" keeps a new one from starting on
// top of work the recogniser is still winding down.
QString LearningSpeech::state() const
{
    if (m_following && m_backend.state)
        return m_backend.state();
    return m_backend.busy && m_backend.busy() ? QStringLiteral("finishing") : QStringLiteral("idle");
}

QString LearningSpeech::error() const
{
    return m_error;
}

bool LearningSpeech::installed() const
{
    return m_backend.installed && m_backend.installed();
}

int LearningSpeech::seconds() const
{
    return m_following && m_backend.seconds ? m_backend.seconds() : 0;
}

int LearningSpeech::progress() const
{
    return m_following && m_backend.progress ? m_backend.progress() : 0;
}

void LearningSpeech::setConversation(LearningConversation* conversation)
{
    if (m_conversation)
        disconnect(m_conversation, nullptr, this, nullptr);
    // Ends whatever is being followed, an exercise recording included, so that no transcript meant
    // for the old conversation reaches the new one.
    stop();
    m_conversation = conversation;
    if (m_conversation)
        connect(m_conversation, &LearningConversation::changed, this, &LearningSpeech::keyCheck);
}

QString LearningSpeech::currentKey() const
{
    // The mode stays as the last follow() set it. A destroyed conversation yields an empty key,
    // which cannot match the non-empty one a conversation recording began with.
    if (m_conversationMode)
        return m_conversation ? m_conversation->audioKey() : QString();
    return m_controller->audioKey();
}

bool LearningSpeech::exerciseOpen() const
{
    return m_controller->contentOrigin() == QLatin1String("speaking")
        && m_controller->stage() == QLatin1String("exercise") && m_controller->feedback().isEmpty();
}

bool LearningSpeech::conversationWritable() const
{
    return m_conversation && m_conversation->canWrite() && !m_conversation->reviewing()
        && !m_conversation->audioKey().isEmpty();
}

void LearningSpeech::refreshError()
{
    if (m_following && m_backend.error)
        m_error = m_backend.error();
    // An error ends the wait, so a transcript that still arrives is dropped by recorded().
    if (!m_error.isEmpty())
        m_awaitingTranscript = false;
}

void LearningSpeech::start()
{
    if (!exerciseOpen() || state() != QLatin1String("idle") || !m_backend.start)
        return;
    // A new recording replaces the exercise's previous transcript.
    m_controller->retrySpeaking();
    // Comes after retrySpeaking(), so the stored key already includes any change that call makes.
    follow(false, true, m_backend.start);
}

void LearningSpeech::startConversation()
{
    if (!conversationWritable())
        return;
    const QVariantMap response = m_conversation->response();
    if (response.isEmpty() || response.value(QStringLiteral("finished")).toBool()
        || state() != QLatin1String("idle") || !m_backend.start)
        return;
    follow(true, true, m_backend.start);
}

void LearningSpeech::finish()
{
    if (m_following && state() == QLatin1String("recording") && m_backend.finish)
        m_backend.finish();
}

void LearningSpeech::stop()
{
    const bool was = m_following;
    // The flags are cleared before the backend is told to stop, so a transcript or error it
    // reports during that call is ignored.
    m_following = false;
    m_awaitingTranscript = false;
    m_requestKey.clear();
    m_error.clear();
    if (was && m_backend.stop)
        m_backend.stop();
    emit changed();
}

void LearningSpeech::download()
{
    bool conversation = false;
    // A writable conversation takes precedence. Otherwise the speaking origin is enough; unlike
    // start(), a download needs no open exercise.
    if (conversationWritable())
        conversation = true;
    else if (m_controller->contentOrigin() != QLatin1String("speaking"))
        return;
    if (state() != QLatin1String("idle") || !m_backend.download)
        return;
    follow(conversation, false, m_backend.download);
}

// Follows the recording or download that `begin` starts, for the activity of
// the exercise or of the conversation.
void LearningSpeech::follow(bool conversation, bool transcript, const std::function<void()>& begin)
{
    // Has to be set before currentKey(), which picks the controller or the conversation by it.
    m_conversationMode = conversation;
    m_requestKey = currentKey();
    m_following = true;
    m_awaitingTranscript = transcript;
    m_error.clear();
    // Runs after all fields are set, because the backend may call back at once; refreshError()
    // then picks up an immediate failure.
    begin();
    refreshError();
    emit changed();
}

void LearningSpeech::backendChanged()
{
    refreshError();
    emit changed();
}

void LearningSpeech::recorded(const QString& text)
{
    if (!m_following || !m_awaitingTranscript)
        return;
    // A transcript for an activity that moved on, or after an error, is dropped.
    if (currentKey() != m_requestKey || !m_error.isEmpty() || (m_backend.error && !m_backend.error().isEmpty()))
        return;
    // Reset before the text is passed on, so one recording delivers at most one transcript.
    m_awaitingTranscript = false;
    if (!m_conversationMode) {
        m_controller->receiveSpeech(m_requestKey, text);
        return;
    }
    if (!text.trimmed().isEmpty() && text.size() <= conversationLimit) {
        emit conversationTranscript(text);
        return;
    }
    m_error = text.trimmed().isEmpty() ? QStringLiteral("speech") : QStringLiteral("limit");
    emit changed();
}

void LearningSpeech::keyCheck()
{
    if (m_following && currentKey() != m_requestKey)
        stop();
}
