/*
 * Turns a unit's saved course lesson into a listening or speaking activity and tracks what the
 * learner does in it. Both kinds start through one routine, which takes the lesson builder and the
 * key member to fill. In a speaking exercise receiveSpeech() stores and judges a transcript
 * without scoring it, and the learner then accepts it, tries again or skips. Once m_feedback is
 * set, the exercise is closed to these steps. A listening phrase is either heard to its end or has
 * its text revealed.
 */
#include "learning/services/learningcontroller.h"

#include "learning/model/courselessons.h"
#include "learning/model/listeningspeaking.h"

#include <algorithm>

namespace {

constexpr int transcriptLimit = 1000;
constexpr int attemptLimit = 10000;

} // namespace

// Listening and speaking lessons are built from the unit's saved course lesson;
// a unit that is locked or unknown is ignored without a message.
void LearningController::startListening(const QString& unit)
{
    startUnitPractice(unit, Learning::listeningLesson, m_listeningKey);
}

void LearningController::startSpeaking(const QString& unit)
{
    startUnitPractice(unit, Learning::speakingLesson, m_speakingKey);
}

// practiceKey refers to the caller's own member, so the same routine can mark either activity. A
// lesson that comes back empty only sets an error: leaveLesson() runs after that check, so the
// activity in progress is not given up for nothing.
void LearningController::startUnitPractice(
    const QString& unit, QJsonObject (*build)(const QJsonObject& lesson), QString& practiceKey)
{
    if (!hasProfile() || unlockedRow(unit).isEmpty())
        return;
    const QJsonObject lesson = build(Learning::savedCourseLesson(current(), unit));
    if (lesson.isEmpty()) {
        m_error = QStringLiteral("lessonLevel");
        emit changed();
        return;
    }
    leaveLesson();
    m_skill.clear();
    practiceKey = unit;
    begin(lesson);
}

namespace {

bool speakingOpen(const QString& origin, const QString& stage, const QString& feedback)
{
    return origin == QLatin1String("speaking") && stage == QLatin1String("exercise") && feedback.isEmpty();
}

} // namespace

void LearningController::retrySpeaking()
{
    // m_speakingAttempts is left as it is, so trying again does not erase the tries already made.
    if (!speakingOpen(contentOrigin(), m_stage, m_feedback))
        return;
    m_spokenText.clear();
    m_spokenMatch = false;
    emit changed();
}

void LearningController::acceptSpeaking()
{
    if (!speakingOpen(contentOrigin(), m_stage, m_feedback) || m_spokenText.isEmpty())
        return;
    // Only accepting scores a transcript. Either branch sets m_feedback, so a second call fails
    // speakingOpen() and counts nothing.
    if (m_spokenMatch) {
        ++m_correctCount;
        m_feedback = QStringLiteral("correct");
    } else {
        ++m_incorrectCount;
        m_feedback = QStringLiteral("retry");
    }
    emit changed();
}

void LearningController::skipSpeaking()
{
    if (!speakingOpen(contentOrigin(), m_stage, m_feedback))
        return;
    ++m_assistedCount;
    m_feedback = QStringLiteral("skipped");
    m_spokenText.clear();
    emit changed();
}

void LearningController::receiveSpeech(const QString& key, const QString& text)
{
    // Recognition may answer late; the key ties the transcript to the audio now on screen.
    if (key != audioKey() || !speakingOpen(contentOrigin(), m_stage, m_feedback))
        return;
    const QString trimmed = text.trimmed();
    // The limit applies to the untrimmed text: 1000 characters pass, 1001 are dropped, and a
    // dropped transcript uses up no attempt.
    if (trimmed.isEmpty() || text.size() > transcriptLimit || text.contains(QChar(0)))
        return;
    m_spokenText = trimmed;
    m_speakingAttempts = std::min(m_speakingAttempts + 1, attemptLimit);
    m_spokenMatch = Learning::speechMatches(m_spokenText, exercise().value(QStringLiteral("answer")).toString());
    emit changed();
}

// Revealing the text counts the exercise as assisted.
void LearningController::revealListeningText()
{
    // listeningPhrase() is also filled for speaking exercises, so the text can be revealed in
    // both.
    if (listeningPhrase().isEmpty() || !m_feedback.isEmpty())
        return;
    m_transcriptShown = true;
    m_hintShown = true;
    emit changed();
}

bool LearningController::setListeningOnline(bool online)
{
    if (!hasProfile())
        return false;
    QJsonObject updated = current();
    updated.insert(QStringLiteral("listeningOnline"), online);
    m_error.clear();
    return commit(updated);
}

QString LearningController::listeningPhrase() const
{
    const QString origin = contentOrigin();
    if (m_stage != QLatin1String("exercise")
        || (origin != QLatin1String("listening") && origin != QLatin1String("speaking")))
        return {};
    return exercise().value(QStringLiteral("answer")).toString();
}

// A phrase heard to its end marks the exercise, unless the activity moved on.
void LearningController::acknowledgeListening(const QString& key)
{
    if (contentOrigin() != QLatin1String("listening") || key != audioKey() || listeningPhrase().isEmpty()
        || !m_feedback.isEmpty() || m_heard)
        return;
    m_heard = true;
    emit changed();
}
