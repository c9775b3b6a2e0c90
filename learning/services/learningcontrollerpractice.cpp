/*
 * Opens the conversation stage for a course unit and later stores its outcome in the active
 * profile, which works only while that stage is still open.
 */
#include "learning/services/learningcontroller.h"

#include "learning/model/conversationrecords.h"
#include "learning/model/courseprogress.h"
#include "learning/model/skillprogress.h"

#include <QDate>

// The conversation page: entered for an unlocked course unit, saved as one
// practice record of that unit.
bool LearningController::enterConversation(const QString& unit)
{
    if (!hasProfile() || unlockedRow(unit).isEmpty())
        return false;
    leaveLesson();
    m_stage = QStringLiteral("conversation");
    emit changed();
    return true;
}

bool LearningController::saveConversation(const QString& unit, int turns, int understood, int support, int written,
    const QJsonArray& summary)
{
    if (m_stage != QLatin1String("conversation"))
        return false;
    const QJsonObject kept = current();
    const QDate today = QDate::currentDate();
    QJsonObject updated = Learning::recordConversation(kept, unit, turns, understood, support, written, summary, today);
    // An unchanged profile means there was nothing to record, so no save is made and no error is
    // set.
    if (updated == kept)
        return false;
    // From 3 turns on, the conversation also counts as one guided learning session; with 2 it
    // leaves just the unit's record.
    if (turns > 2)
        updated = Learning::recordLearningSession(updated, QStringLiteral("conversation"), QStringLiteral("guided"), 1, 0, 0, today);
    m_error.clear();
    return commit(updated);
}
