/*
 * Takes a loaded lesson from its current exercise to a booked result. m_stage and m_feedback set
 * the order: answer() judges only in stage "exercise" while no feedback is set, next() moves on
 * only once there is feedback, and after the last exercise it hands over to complete(). Judging
 * feeds the session counters, m_mistakes and the learner profile, which is read with current(),
 * changed as a copy and put back with setCurrent() before save(). From stage "complete" the lesson
 * can be repeated or its mistakes practised. The const methods derive their maps from this same
 * state.
 */
#include "learning/services/learningcontroller.h"

#include "learning/model/courseprogress.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/listeningspeaking.h"
#include "learning/model/skillprogress.h"
#include "learning/model/vocabulary.h"
#include "learning/model/wordlists.h"
#include "learning/model/writinganalysis.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace {

// The reverse flag counts only in a vocabulary lesson or on an exercise tied to a word by wordId.
// Elsewhere it is ignored and the answer stays in the target language.
bool reversed(const QJsonObject& lesson, const QJsonObject& exercise)
{
    return exercise.value(QStringLiteral("reverse")).toBool()
        && (lesson.value(QStringLiteral("origin")).toString() == QLatin1String("vocabulary")
            || exercise.contains(QStringLiteral("wordId")));
}

} // namespace

// Returns the stored exercise enriched with the state of the current attempt, or an empty map when
// m_position lies outside the lesson. answer() judges from this same map, so a key changed here
// changes judging too.
QVariantMap LearningController::exercise() const
{
    const QJsonArray exercises = m_lesson.value(QStringLiteral("exercises")).toArray();
    if (m_position < 0 || m_position >= exercises.size())
        return {};
    QJsonObject record = exercises.at(m_position).toObject();
    const QJsonObject profile = current();
    const QString target = profile.value(QStringLiteral("target")).toString();
    const QString explanation = profile.value(QStringLiteral("explanation")).toString(QStringLiteral("de"));
    const bool reverse = reversed(m_lesson, record);
    // Answer and prompt languages are always the opposite pair: reversing swaps both, so the
    // learner reads the target language and answers in the explanation language.
    record.insert(QStringLiteral("answerLanguage"), reverse ? explanation : target);
    record.insert(QStringLiteral("promptLanguage"), reverse ? target : explanation);
    record.insert(QStringLiteral("hintShown"), m_hintShown);
    record.insert(QStringLiteral("test"), m_test);
    record.insert(QStringLiteral("heard"), m_heard);
    record.insert(QStringLiteral("transcriptShown"), m_transcriptShown);
    record.insert(QStringLiteral("spokenText"), m_spokenText);
    record.insert(QStringLiteral("spokenMatch"), m_spokenMatch);
    // A listening exercise stays locked until it was heard or its transcript was opened. answer()
    // repeats this test, so the two conditions have to change together.
    record.insert(QStringLiteral("canAnswer"),
        !(record.value(QStringLiteral("type")).toString() == QLatin1String("listen") && !m_heard && !m_transcriptShown));
    return record.toVariantMap();
}

// Gathers the distinct answer languages of the whole lesson and prepares a word list for each. A
// lesson that mixes normal and reversed exercises therefore prepares two lists.
void LearningController::prepareJudging() const
{
    const QJsonObject profile = current();
    const QString target = profile.value(QStringLiteral("target")).toString();
    const QString explanation = profile.value(QStringLiteral("explanation")).toString(QStringLiteral("de"));
    QSet<QString> languages;
    for (const QJsonValue& value : m_lesson.value(QStringLiteral("exercises")).toArray()) {
        const QJsonObject record = value.toObject();
        const QString type = record.value(QStringLiteral("type")).toString();
        // answer() never passes these two types to analyseAnswer(), so they need no word list.
        if (type == QLatin1String("picture") || type == QLatin1String("speak"))
            continue;
        // Has to pick the language by the same rule as exercise(), or the prepared list would not
        // be the one for the language answers are analysed in.
        languages.insert(reversed(m_lesson, record) ? explanation : target);
    }
    for (const QString& language : std::as_const(languages))
        Learning::prepareWordList(language);
}

int LearningController::total() const
{
    return int(m_lesson.value(QStringLiteral("exercises")).toArray().size());
}

// Combines the session counters with the course rows computed for today. Without a matching course
// unit the row stays empty, which gives unitComplete false and chapterNumber 0.
QVariantMap LearningController::result() const
{
    const QJsonObject profile = current();
    const QJsonArray rows = Learning::courseRows(profile, QDate::currentDate());
    QJsonObject row;
    for (const QJsonValue& entry : rows) {
        // The check for an empty m_courseUnit keeps a lesson outside the course from matching a
        // row that has no id.
        if (entry.toObject().value(QStringLiteral("id")).toString() == m_courseUnit && !m_courseUnit.isEmpty()) {
            row = entry.toObject();
            break;
        }
    }
    // A chapter is complete when every row sharing this row's chapter value is done, including
    // rows other than the unit just practised.
    bool chapterComplete = false;
    if (!row.isEmpty()) {
        const QJsonValue chapter = row.value(QStringLiteral("chapter"));
        int inChapter = 0;
        bool allDone = true;
        for (const QJsonValue& entry : rows) {
            const QJsonObject other = entry.toObject();
            if (other.value(QStringLiteral("chapter")) != chapter)
                continue;
            ++inChapter;
            allDone = allDone && other.value(QStringLiteral("done")).toBool();
        }
        chapterComplete = inChapter > 0 && allDone;
    }
    const int count = total();
    // "spelling" is a subset of the independent and assisted counts, not a further group, so
    // adding it to them would count answers twice. "required" is three quarters of the exercises
    // rounded up: for 10 it is 33 / 4 = 8, which agrees with complete(), where 4 * 8 reaches 30
    // and 4 * 7 does not. Chapters are stored from 0 and shown from 1.
    return QVariantMap{{QStringLiteral("independent"), m_correctCount}, {QStringLiteral("assisted"), m_assistedCount},
        {QStringLiteral("spelling"), m_spellingCount}, {QStringLiteral("incorrect"), m_incorrectCount},
        {QStringLiteral("total"), count}, {QStringLiteral("reviewCount"), int(m_mistakes.size())},
        {QStringLiteral("courseUnit"), m_courseUnit}, {QStringLiteral("required"), (3 * count + 3) / 4},
        {QStringLiteral("unitComplete"), row.value(QStringLiteral("done")).toBool()},
        {QStringLiteral("grammar"), m_lesson.contains(QStringLiteral("grammarTopic"))},
        {QStringLiteral("chapterNumber"), row.isEmpty() ? 0 : row.value(QStringLiteral("chapter")).toInt() + 1},
        {QStringLiteral("chapterComplete"), chapterComplete}};
}

// Fills the summary on first use and keeps it in the timed view, so later calls cost nothing until
// timedView() yields a view without one.
QVariantMap LearningController::summary() const
{
    TimedView& view = timedView();
    if (view.summary)
        return *view.summary;
    // Uses the view's own time rather than the clock, so the figures belong to the same moment as
    // the view that caches them.
    view.summary = buildSummary(current(), courseView().rows, view.since);
    return *view.summary;
}

// Works from its arguments alone and touches no member, so profile, rows and time must belong
// together. The caller decides what "now" means for due words and the streak.
QVariantMap LearningController::buildSummary(const QJsonObject& profile, const QJsonArray& rows, const QDateTime& now)
{
    const bool reverse = profile.value(QStringLiteral("vocabularyReverse")).toBool();
    const QJsonArray words = Learning::vocabularyWords(profile, QString(), reverse, now);
    QVariantMap record = Learning::practiceSummary(words, now).toVariantMap();
    int done = 0;
    for (const QJsonValue& entry : rows)
        done += entry.toObject().value(QStringLiteral("done")).toBool() ? 1 : 0;
    record.insert(QStringLiteral("streak"), Learning::learningStreak(profile, now.date()));
    record.insert(QStringLiteral("completed"), int(profile.value(QStringLiteral("completed")).toArray().size()));
    record.insert(QStringLiteral("courseCompleted"), done);
    record.insert(QStringLiteral("courseTotal"), int(rows.size()));
    record.insert(QStringLiteral("xp"), profile.value(QStringLiteral("xp")).toInteger(0));
    return record;
}

// Does nothing in a test or once feedback is shown. Opening the hint before answering makes an
// accepted answer count as assisted.
void LearningController::revealHint()
{
    if (m_stage != QLatin1String("exercise") || !m_feedback.isEmpty() || m_test)
        return;
    m_hintShown = true;
    emit changed();
}

// Judges one answer and books it at once: counters, review list, writing practice, course concept
// and word schedule. Setting m_feedback blocks a second answer to the same exercise, so each
// exercise is counted once per pass, and a wrong answer is not retried in place but goes to
// m_mistakes.
void LearningController::answer(const QString& value)
{
    // Blank text and text of more than 1000 characters are dropped without feedback, so they do
    // not count as mistakes.
    if (m_stage != QLatin1String("exercise") || !m_feedback.isEmpty() || value.trimmed().isEmpty()
        || value.size() > 1000)
        return;
    const QJsonObject ex = QJsonObject::fromVariantMap(exercise());
    const QString type = ex.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("speak") || (type == QLatin1String("listen") && !m_heard && !m_transcriptShown))
        return;
    const bool written = type == QLatin1String("write") || type == QLatin1String("listen");
    const bool selection = type == QLatin1String("choice") || type == QLatin1String("tiles");
    if (written || selection) {
        m_answerFeedback = Learning::analyseAnswer(value, ex, ex.value(QStringLiteral("answerLanguage")).toString(),
            m_lesson.value(QStringLiteral("exercises")).toArray());
        m_answerFeedback.insert(QStringLiteral("actual"), value);
        m_answerFeedback.insert(QStringLiteral("mode"), written ? QStringLiteral("written") : QStringLiteral("selection"));
        if (written)
            m_answerFeedback.insert(QStringLiteral("assisted"), m_hintShown);
    } else {
        m_answerFeedback = {};
    }
    const QString given = Learning::normalizeAnswer(value);
    // An answer of end marks alone is those marks: "." is no "?".
    const auto withoutSpaces = [](const QString& text) { return text.simplified().remove(QLatin1Char(' ')); };
    // Normalised texts must be equal. If nothing is left after normalising, the raw texts decide
    // instead, with spaces ignored, so that "? !" still equals "?!".
    const auto same = [&](const QString& text) {
        const QString normal = Learning::normalizeAnswer(text);
        return normal == given && (!given.isEmpty() || withoutSpaces(text) == withoutSpaces(value));
    };
    bool matches = same(ex.value(QStringLiteral("answer")).toString());
    for (const QJsonValue& accepted : ex.value(QStringLiteral("accepted")).toArray())
        matches = matches || same(accepted.toString());
    // A written answer also passes on a matching meaning or when only its writing is off. Choices
    // and tiles need a real match, although they are analysed for feedback as well.
    const bool writingOnly = written && m_answerFeedback.value(QStringLiteral("writingOnly")).toBool();
    const bool acceptedAnswer = matches || writingOnly
        || (written && m_answerFeedback.value(QStringLiteral("meaningMatch")).toBool());
    bool review = true;
    if (!acceptedAnswer) {
        ++m_incorrectCount;
        m_feedback = QStringLiteral("retry");
    } else {
        if (m_hintShown)
            ++m_assistedCount;
        else
            ++m_correctCount;
        if (writingOnly)
            ++m_spellingCount;
        // An accepted answer is still queued for review if it needed the hint or had a writing
        // slip.
        review = m_hintShown || writingOnly;
        m_feedback = writingOnly ? QStringLiteral("spelling")
                                 : (m_hintShown ? QStringLiteral("assisted") : QStringLiteral("correct"));
    }
    if (review) {
        QJsonObject copy = ex;
        // Mistakes come back as free writing, without options to pick from. Pictures keep their
        // type, and so do prompts with a gap.
        if (type != QLatin1String("picture")
            && !copy.value(QStringLiteral("prompt")).toString().contains(QLatin1String("____"))) {
            copy.insert(QStringLiteral("type"), QStringLiteral("write"));
            copy.insert(QStringLiteral("options"), QJsonArray());
        }
        m_mistakes.append(copy);
    }
    QJsonObject profile = current();
    if (written)
        profile = Learning::recordWritingPractice(profile, m_answerFeedback);
    // Listening content changes neither course concepts nor word schedules; its written answers
    // were already recorded as writing practice above.
    if (contentOrigin() != QLatin1String("listening")) {
        if (!m_courseUnit.isEmpty() || !m_reviewKey.isEmpty() || m_lesson.contains(QStringLiteral("grammarTopic")))
            profile = Learning::recordCourseAnswer(profile, ex.value(QStringLiteral("concept")).toString(),
                acceptedAnswer, m_hintShown, QDate::currentDate());
        const QString wordId = ex.value(QStringLiteral("wordId")).toString();
        QJsonArray words = profile.value(QStringLiteral("words")).toArray();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (qsizetype index = 0; index < words.size(); ++index) {
            QJsonObject word = words.at(index).toObject();
            if (word.value(QStringLiteral("id")).toString() != wordId)
                continue;
            // Both directions of a word have their own schedule. The reverse one is nested under
            // "reverseReview", so a reversed answer leaves the forward fields untouched.
            if (ex.value(QStringLiteral("reverse")).toBool())
                word.insert(QStringLiteral("reverseReview"),
                    Learning::scheduleReview(Learning::vocabularyReview(word, true, now), acceptedAnswer, m_hintShown, now));
            else
                word = Learning::scheduleReview(word, acceptedAnswer, m_hintShown, now);
            words[index] = word;
        }
        profile.insert(QStringLiteral("words"), words);
    }
    setCurrent(profile);
    save();
    emit changed();
}

// Needs feedback first, so an exercise cannot be skipped. With 10 exercises, position 9 leads to
// complete() and m_position stays where it is.
void LearningController::next()
{
    if (m_stage != QLatin1String("exercise") || m_feedback.isEmpty())
        return;
    if (m_position + 1 >= total()) {
        complete();
        return;
    }
    cancelReference();
    // Everything that belongs to one attempt is cleared before changed() is emitted; a leftover
    // hint or heard flag would otherwise count for the next exercise.
    m_answerFeedback = {};
    ++m_position;
    m_feedback.clear();
    m_hintShown = false;
    m_heard = false;
    m_transcriptShown = false;
    m_spokenText.clear();
    m_spokenMatch = false;
    emit changed();
}

// Books the whole session on a copy of the profile and enters stage "complete" only if that copy
// was saved.
void LearningController::complete()
{
    const QJsonObject kept = current();
    QJsonObject profile = kept;
    // A skill counts as completed from three quarters independent answers; assisted ones do not
    // help. The contains() check keeps a repeated lesson from adding the skill twice.
    if (!m_skill.isEmpty() && 4 * m_correctCount >= 3 * total()) {
        QJsonArray completed = profile.value(QStringLiteral("completed")).toArray();
        if (!completed.contains(m_skill))
            completed.append(m_skill);
        profile.insert(QStringLiteral("completed"), completed);
    }
    // Capped like every counter, so an imported huge value cannot overflow.
    profile.insert(QStringLiteral("xp"),
        qMin<qint64>(Learning::kCounterCap, profile.value(QStringLiteral("xp")).toInteger(0) + 5 * qint64(m_correctCount)));
    const QString origin = contentOrigin();
    QString kind;
    if (origin == QLatin1String("targeted-review") || origin == QLatin1String("grammar")
        || origin == QLatin1String("speaking") || origin == QLatin1String("listening"))
        kind = origin;
    else
        kind = m_skill.isEmpty() ? QStringLiteral("vocabulary") : m_skill;
    // Reading aloud has a fixed label in place of a level. Otherwise the lesson's own level wins,
    // and only a starter lesson without one is taken as A1.
    QString level;
    if (origin == QLatin1String("speaking"))
        level = QStringLiteral("read-aloud");
    else if (m_lesson.value(QStringLiteral("level")).isString())
        level = m_lesson.value(QStringLiteral("level")).toString();
    else
        level = origin == QLatin1String("starter") ? QStringLiteral("A1") : QStringLiteral("unknown");
    const QDate today = QDate::currentDate();
    profile = Learning::recordLearningSession(profile, kind, level, m_correctCount, m_assistedCount, m_incorrectCount, today);
    if (!m_courseUnit.isEmpty())
        profile = Learning::recordCourseCompletion(profile, m_courseUnit,
            m_lesson.value(QStringLiteral("level")).toString(), m_correctCount, m_assistedCount, m_incorrectCount, today);
    if (!m_listeningKey.isEmpty())
        profile = Learning::recordListeningSession(profile, m_listeningKey, m_correctCount, m_assistedCount,
            m_incorrectCount, today);
    if (!m_speakingKey.isEmpty())
        profile = Learning::recordSpeakingSession(profile, m_speakingKey, m_correctCount, m_incorrectCount,
            m_assistedCount, m_speakingAttempts, today);
    setCurrent(profile);
    m_error.clear();
    // On failure the earlier profile is put back and the stage stays "exercise" with its feedback,
    // so calling next() again retries without adding XP or the session twice.
    if (save())
        m_stage = QStringLiteral("complete");
    else
        setCurrent(kept);
    emit changed();
}

// Replays only the queued mistakes, as a copy of the lesson whose exercises and origin are
// replaced.
void LearningController::practiseMistakes()
{
    if (m_stage != QLatin1String("complete") || m_mistakes.isEmpty())
        return;
    QJsonObject review = m_lesson;
    review.insert(QStringLiteral("exercises"), m_mistakes);
    review.insert(QStringLiteral("origin"), QStringLiteral("targeted-review"));
    // Read before leaveLesson() so that it does not depend on what that call resets. A non-empty
    // m_reviewKey makes answer() go on recording course concepts during the review.
    const QString key = !m_courseUnit.isEmpty() ? m_courseUnit : (!m_listeningKey.isEmpty() ? m_listeningKey : m_reviewKey);
    leaveLesson();
    m_skill.clear();
    m_reviewKey = key;
    begin(review);
}

// Starts the same lesson again without leaveLesson(), clearing the listening and speaking state
// here instead.
void LearningController::repeatActivity()
{
    if (m_stage != QLatin1String("complete") || m_lesson.isEmpty())
        return;
    const QJsonObject copy = m_lesson;
    cancelRequest();
    m_error.clear();
    m_heard = false;
    m_transcriptShown = false;
    m_spokenMatch = false;
    m_spokenText.clear();
    m_speakingAttempts = 0;
    begin(copy);
}
