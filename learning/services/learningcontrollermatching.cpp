/*
 * Runs the matching game on the controller's side: it shows the state of the game, passes card
 * choices on to it and stores what each finished round showed. An empty m_matchingKey means the
 * pairs come from the learner's own words; otherwise it names the course unit they belong to, and
 * that decides where results are written. Each round is saved before the game moves on. The last
 * round also adds experience points and a learning session, then ends in the "matching-complete"
 * stage.
 */
#include "learning/services/learningcontroller.h"

#include "learning/model/courselessons.h"
#include "learning/model/lenientjson.h"
#include "learning/model/skillprogress.h"
#include "learning/model/vocabulary.h"

#include <QDate>
#include <QDateTime>

namespace {

// The session handed to the progress model takes 1 to 12 answers, so a game of
// any size is scaled down to at most 12 in the same proportion.
void sessionCounts(int clean, int slotCount, int& independent, int& assisted)
{
    // Keeps both results between 0 and slotCount. An empty game takes the branch below and gives 0
    // and 0, so the division further down never meets a zero.
    clean = qBound(0, clean, slotCount);
    if (slotCount <= 12) {
        independent = clean;
        assisted = slotCount - clean;
        return;
    }
    // Adding half of slotCount rounds to the nearest twelfth: 20 clean out of 30 gives (240 + 15)
    // / 30 = 8 independent and 4 assisted. The two corrections keep rounding from hiding a lone
    // success or a lone mistake: 1 of 30 would round to 0 and becomes 1, while 29 of 30 would
    // round to 12 and becomes 11.
    independent = (clean * 12 + slotCount / 2) / slotCount;
    if (clean > 0 && independent == 0)
        independent = 1;
    if (clean < slotCount && independent == 12)
        independent = 11;
    assisted = 12 - independent;
}

} // namespace

QVariantMap LearningController::matching() const
{
    const QJsonObject profile = current();
    QJsonObject view = m_matchingGame.state();
    const QString target = profile.value(QStringLiteral("target")).toString();
    QString sourceLanguage = profile.value(QStringLiteral("explanation")).toString(QStringLiteral("de"));
    // A course lesson whose origin is not "generated" ignores the learner's explanation language:
    // its source side is English when German is learned, and German otherwise.
    if (!m_matchingKey.isEmpty()
        && Learning::savedCourseLesson(profile, m_matchingKey).value(QStringLiteral("origin")).toString()
            != QLatin1String("generated"))
        sourceLanguage = target == QLatin1String("de") ? QStringLiteral("en-US") : QStringLiteral("de");
    view.insert(QStringLiteral("scope"), m_matchingKey.isEmpty() ? QStringLiteral("vocabulary") : QStringLiteral("course"));
    view.insert(QStringLiteral("unit"), m_matchingKey);
    view.insert(QStringLiteral("revision"), double(m_activityGeneration));
    view.insert(QStringLiteral("targetLanguage"), target);
    view.insert(QStringLiteral("sourceLanguage"), sourceLanguage);
    return view.toVariantMap();
}

int LearningController::matchingPairCount() const
{
    TimedView& view = timedView();
    // Worked out once per timed view and then reused. It takes the view's own moment instead of
    // the clock, so the count agrees with the other values held there.
    if (!view.matchingPairCount) {
        const QDateTime now = view.since.toUTC();
        view.matchingPairCount = int(Learning::matchingSelection(
            Learning::vocabularyWords(current(), activeVocabularySet(), vocabularyReverse(), now), now).size());
    }
    return *view.matchingPairCount;
}

void LearningController::startMatching()
{
    if (!hasProfile())
        return;
    beginMatching(Learning::vocabularyWords(current(), activeVocabularySet(), vocabularyReverse(),
                      QDateTime::currentDateTimeUtc()),
        QString());
}

void LearningController::selectMatchingCard(bool right, const QString& id)
{
    if (m_stage != QLatin1String("matching"))
        return;
    if (m_matchingGame.select(right, id))
        emit changed();
}

void LearningController::nextMatchingRound()
{
    if (m_stage != QLatin1String("matching") || !m_matchingGame.roundComplete())
        return;
    // The untouched profile is held back so that a failed save can restore it whole, including
    // points and session.
    const QJsonObject kept = current();
    QJsonObject profile = kept;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonArray results = m_matchingGame.roundResults();
    if (!m_matchingKey.isEmpty()) {
        QJsonObject courseState = profile.value(QStringLiteral("course")).toObject();
        QJsonObject recognition = courseState.value(QStringLiteral("recognition")).toObject();
        QJsonObject unit = recognition.value(m_matchingKey).toObject();
        for (const QJsonValue& value : results) {
            // JSON values are copies, so every changed level has to be inserted back into its
            // parent, from the unit up to the profile.
            const QJsonObject entry = value.toObject();
            const QString id = entry.value(QStringLiteral("id")).toString();
            unit.insert(id, Learning::recordRecognition(unit.value(id).toObject(),
                int(entry.value(QStringLiteral("mistakes")).toInteger(0)), now));
        }
        recognition.insert(m_matchingKey, unit);
        courseState.insert(QStringLiteral("recognition"), recognition);
        profile.insert(QStringLiteral("course"), courseState);
    } else {
        QJsonArray words = profile.value(QStringLiteral("words")).toArray();
        for (const QJsonValue& value : results) {
            const QJsonObject entry = value.toObject();
            for (qsizetype index = 0; index < words.size(); ++index) {
                QJsonObject word = words.at(index).toObject();
                // A result whose word is no longer in the list finds no match and is passed over.
                if (word.value(QStringLiteral("id")) != entry.value(QStringLiteral("id")))
                    continue;
                word.insert(QStringLiteral("recognition"),
                    Learning::recordRecognition(word.value(QStringLiteral("recognition")).toObject(),
                        int(entry.value(QStringLiteral("mistakes")).toInteger(0)), now));
                words[index] = word;
                break;
            }
        }
        profile.insert(QStringLiteral("words"), words);
    }
    const bool finalRound = m_matchingGame.finalRound();
    if (finalRound) {
        // Two points for each clean pair, so 9 clean pairs add 18. The sum is made in 64 bits and
        // capped at kCounterCap.
        const int clean = m_matchingGame.cleanCount;
        profile.insert(QStringLiteral("xp"),
            qMin<qint64>(profile.value(QStringLiteral("xp")).toInteger(0) + 2 * qint64(clean), Learning::kCounterCap));
        int independent = 0;
        int assisted = 0;
        sessionCounts(clean, int(m_matchingGame.plan.size()), independent, assisted);
        profile = Learning::recordLearningSession(profile, QStringLiteral("matching"), QStringLiteral("recognition"),
            independent, assisted, 0, QDate::currentDate());
    }
    setCurrent(profile);
    m_error.clear();
    // commit() is not used because it would emit changed() before the stage or round has moved.
    // After a failed save the profile is put back and neither the stage nor the game advances, so
    // the round is not lost.
    if (!save()) {
        setCurrent(kept);
    } else if (finalRound) {
        m_stage = QStringLiteral("matching-complete");
    } else {
        m_matchingGame.advance();
    }
    emit changed();
}
