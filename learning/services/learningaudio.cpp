/*
 * Plays one text at a time through the backend callbacks and tracks whether the voice is still
 * working for this object. play(), readText() and playConversation() check their input and end in
 * start(), which records the text, the language and the activity key before it speaks.
 * playbackChanged() and playbackCompleted() take in what the voice reports. When the controller or
 * the conversation signals a change, keyCheck() compares the recorded key with the current one and
 * stops playback that no longer belongs to it.
 */
#include "learning/services/learningaudio.h"

#include "core/languages.h"
#include "core/text.h"
#include "learning/model/conversationrecords.h"
#include "learning/services/learningcontroller.h"
#include "learning/services/learningconversation.h"

#include <utility>

namespace {

constexpr int readLimit = 5000;
constexpr int messageLimit = 500;

} // namespace

LearningAudio::LearningAudio(LearningController* controller, Backend backend, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_backend(std::move(backend))
{
    connect(m_controller, &LearningController::changed, this, &LearningAudio::keyCheck);
}

LearningAudio::~LearningAudio()
{
    stop();
}

// Ours while the voice is busy with the request we started.
bool LearningAudio::ours() const
{
    // A backend without learningRequest or speaking makes this false, so state() stays "idle" and
    // readText() starts again instead of toggling.
    return m_requested && m_backend.learningRequest && m_backend.learningRequest() && m_backend.speaking
        && m_backend.speaking();
}

bool LearningAudio::busy() const
{
    return ours();
}

QString LearningAudio::state() const
{
    if (!ours())
        return QStringLiteral("idle");
    const QString state = m_backend.playbackState ? m_backend.playbackState() : QStringLiteral("playing");
    if (state == QLatin1String("preparing") || state == QLatin1String("playing") || state == QLatin1String("paused"))
        return state;
    // The request is ours, so "idle" or an unknown word from the voice is shown as preparing;
    // otherwise state() would contradict busy().
    return QStringLiteral("preparing");
}

QString LearningAudio::text() const
{
    return m_text;
}

QString LearningAudio::language() const
{
    return m_language;
}

QString LearningAudio::error() const
{
    return m_error;
}

void LearningAudio::setConversation(LearningConversation* conversation)
{
    if (m_conversation)
        disconnect(m_conversation, nullptr, this, nullptr);
    stop();
    m_conversation = conversation;
    if (m_conversation)
        connect(m_conversation, &LearningConversation::changed, this, &LearningAudio::keyCheck);
}

QString LearningAudio::currentKey() const
{
    // forget() leaves this flag as it is; that does no harm, because keyCheck() and
    // playbackCompleted() look at the key only while m_requested is set.
    if (m_conversationPlayback)
        return m_conversation ? m_conversation->audioKey() : QString();
    return m_controller->audioKey();
}

void LearningAudio::forget()
{
    m_requested = false;
    m_completionReported = false;
    m_lessonPhrase = false;
    m_requestKey.clear();
    m_error.clear();
    m_text.clear();
    m_language.clear();
}

void LearningAudio::stop()
{
    // Another part of the application may be using the voice: leave it alone.
    const bool wasOurs = m_requested && m_backend.learningRequest && m_backend.learningRequest();
    // Our state is cleared before the backend stops, so a playbackChanged() that arrives during
    // m_backend.stop() finds no request and cannot bring an error back.
    forget();
    if (wasOurs && m_backend.stop)
        m_backend.stop();
    emit changed();
}

// A language the voice cannot speak (Scots among them) stops any playback
// and says so before anything is spoken.
bool LearningAudio::voiced(const QString& language)
{
    if (Core::validLanguage(language))
        return true;
    stop();
    // stop() clears m_error through forget(), so the code can only be set after it and needs a
    // second signal.
    m_error = QStringLiteral("voiceUnavailable");
    emit changed();
    return false;
}

void LearningAudio::play()
{
    const QString phrase = m_controller->listeningPhrase();
    if (phrase.isEmpty() || !m_backend.speak)
        return;
    const QVariantMap profile = m_controller->profile();
    const QString target = profile.value(QStringLiteral("target")).toString();
    if (!voiced(target))
        return;
    start(phrase, target, profile, Playback::LessonPhrase);
}

void LearningAudio::readText(const QString& text, const QString& language)
{
    if (!voiced(language))
        return;
    const QVariantMap profile = m_controller->profile();
    if (!m_backend.speak || profile.isEmpty() || text.trimmed().isEmpty() || text.contains(QChar(0))
        || Core::count(text) > readLimit)
        return;
    // Only a plain text toggles off; when the same words are playing as a conversation message,
    // they start again as a text, under the controller's key.
    if (ours() && m_text == text && m_language == language && !m_conversationPlayback) {
        stop();
        return;
    }
    start(text, language, profile, Playback::Text);
}

void LearningAudio::playConversation(int index)
{
    if (!m_conversation || m_conversation->busy() || m_conversation->audioKey().isEmpty() || !m_backend.speak)
        return;
    const QVariantMap profile = m_controller->profile();
    const QString target = profile.value(QStringLiteral("target")).toString();
    if (!voiced(target))
        return;
    const QVariantList messages = m_conversation->messages();
    if (index < 0 || index >= messages.size())
        return;
    const QVariantMap message = messages.at(index).toMap();
    const QString text = message.value(QStringLiteral("text")).toString();
    if (message.value(QStringLiteral("pending")).toBool() || !Learning::conversationText(text, messageLimit, false))
        return;
    start(text, target, profile, Playback::Conversation);
}

// Whatever this object played before stops first; the new playback belongs
// to the key it starts under.
void LearningAudio::start(const QString& text, const QString& language, const QVariantMap& profile, Playback playback)
{
    stop();
    // Set before currentKey() is called, because it selects whose key is returned: with an old
    // value, a conversation message would be measured against the lesson's key.
    m_conversationPlayback = playback == Playback::Conversation;
    m_lessonPhrase = playback == Playback::LessonPhrase;
    m_requestKey = currentKey();
    // The request is fully recorded before speak(), so a report that arrives during that call
    // already finds it.
    m_requested = true;
    m_text = text;
    m_language = language;
    m_backend.speak(text, language, profile.value(QStringLiteral("listeningOnline")).toBool());
    playbackChanged();
}

void LearningAudio::playbackChanged()
{
    if (m_requested) {
        // Someone else took the voice: forget ours without stopping theirs.
        if (m_backend.learningRequest && !m_backend.learningRequest())
            forget();
        // forget() may just have cleared m_requested; the test keeps an error of someone else's
        // request out of m_error.
        if (m_requested && m_backend.error)
            m_error = m_backend.error();
    }
    emit changed();
}

void LearningAudio::playbackCompleted()
{
    if (!m_requested || m_completionReported)
        return;
    if (!m_backend.learningRequest || !m_backend.learningRequest() || !m_error.isEmpty())
        return;
    if (m_backend.error && !m_backend.error().isEmpty())
        return;
    // A phrase that ends after the activity moved on must not count for the new one.
    if (currentKey() != m_requestKey)
        return;
    // Set before the calls below, so a repeated report during them returns at the top and the
    // phrase is not counted twice.
    m_completionReported = true;
    // Texts and conversation messages only emit phraseFinished(); the controller hears of a
    // completed lesson phrase alone.
    if (m_lessonPhrase)
        m_controller->acknowledgeListening(m_requestKey);
    emit phraseFinished();
}

void LearningAudio::keyCheck()
{
    if (m_requested && currentKey() != m_requestKey)
        stop();
}
