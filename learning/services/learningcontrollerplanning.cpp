/*
 * Answers what the learner should do next: course rows, recommendations, grammar topics, weekly
 * progress and the learner's preferences. Course rows are costly enough to be cached in
 * m_courseView, which holds for one profile state and one day and is rebuilt when either differs.
 * prepareCourse() can fill that cache ahead of time on a worker thread, together with two values
 * of the timed view. The reading methods work the same without it and then compute what they need
 * on the spot.
 */
#include "learning/services/learningcontroller.h"

#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/courseprogress.h"
#include "learning/model/grammar.h"
#include "learning/model/skillprogress.h"
#include "learning/model/vocabulary.h"

#include <QDate>
#include <QtConcurrent/QtConcurrentRun>

LearningController::CourseView LearningController::buildCourseView(const QJsonObject& profile, const QDate& day)
{
    // The recommendation is left empty and marked as not made, so a caller that needs only the
    // rows does not pay for it.
    CourseView view{profile, day, Learning::courseRows(profile, day), {}, {}, false};
    view.list = view.rows.toVariantList();
    return view;
}

QVariantMap LearningController::buildRecommendation(const CourseView& view)
{
    QJsonObject recommendation = Learning::courseRecommendation(view.profile, view.rows);
    const QJsonObject request =
        Learning::courseRequest(view.profile, recommendation.value(QStringLiteral("id")).toString());
    // The focus is taken from the request the recommended unit would produce. When there is none,
    // the key is left out instead of being stored as null.
    const QJsonValue focus = request.value(QStringLiteral("context")).toObject().value(QStringLiteral("focus"));
    if (!focus.isUndefined())
        recommendation.insert(QStringLiteral("focus"), focus);
    return recommendation.toVariantMap();
}

LearningController::CourseView& LearningController::courseView() const
{
    const QJsonObject profile = current();
    const QDate today = QDate::currentDate();
    // Replacing the whole view also resets its recommended flag, so a recommendation for an older
    // profile or for yesterday cannot survive.
    if (!m_courseView.isFor(profile, today))
        m_courseView = buildCourseView(profile, today);
    return m_courseView;
}

QVariantList LearningController::course() const
{
    return courseView().list;
}

QVariantMap LearningController::courseRecommendation() const
{
    // Filled on first use; the reference returned by courseView() lets the result stay in the
    // cache.
    CourseView& view = courseView();
    if (!view.recommended) {
        view.recommendation = buildRecommendation(view);
        view.recommended = true;
    }
    return view.recommendation;
}

// The model's course functions read only the profile given and the fixed
// course data, so they run on any thread.
QFuture<void> LearningController::prepareCourse()
{
    const QJsonObject profile = current();
    const QDate today = QDate::currentDate();
    // Nothing is started while another run is under way, when the cache is already complete for
    // today, or without a learner.
    if (m_preparingCourse || (m_courseView.recommended && m_courseView.isFor(profile, today)) || !hasProfile())
        return QtFuture::makeReadyFuture();
    m_preparingCourse = true;
    // The page's first reads of the clock-bound values are worked out here too,
    // for the moment they are asked for, unless something has moved them on.
    const TimedView& timed = timedView();
    // Both numbers are remembered so that the continuation can tell whether the timed view has
    // moved on while the worker was busy.
    const quint64 revision = timed.revision;
    const quint64 tick = timed.tick;
    const QDateTime since = timed.since;
    struct Prepared
    {
        CourseView view;
        QVariantMap summary;
        QVariantMap vocabularyRecommendation;
    };
    // The worker captures copies only and never the controller, so it shares no state with the
    // thread that owns it.
    return QtConcurrent::run([profile, today, since] {
        Prepared prepared;
        prepared.view = buildCourseView(profile, today);
        prepared.view.recommendation = buildRecommendation(prepared.view);
        prepared.view.recommended = true;
        prepared.summary = buildSummary(profile, prepared.view.rows, since);
        prepared.vocabularyRecommendation = Learning::recommendVocabulary(profile, since).toVariantMap();
        return prepared;
    }).then(this, [this, revision, tick](const Prepared& prepared) {
        // Cleared before the checks below, since an early return would otherwise block every later
        // preparation. Passing this to then() runs the continuation in the controller's thread,
        // where the members may be changed.
        m_preparingCourse = false;
        // A learner changed meanwhile keeps what was read since.
        if (!prepared.view.isFor(current(), QDate::currentDate()))
            return;
        m_courseView = prepared.view;
        TimedView& timed = timedView();
        // The course view is still good at this point, as it depends only on profile and day. The
        // summary and the vocabulary recommendation depend on the moment too, and they fill only
        // slots that nobody has read in the meantime.
        if (timed.revision != revision || timed.tick != tick)
            return;
        if (!timed.summary)
            timed.summary = prepared.summary;
        if (!timed.vocabularyRecommendation)
            timed.vocabularyRecommendation = prepared.vocabularyRecommendation;
    });
}

QVariantMap LearningController::conceptCatalog() const
{
    return Learning::curriculum().value(QStringLiteral("concepts")).toObject().toVariantMap();
}

QVariantList LearningController::grammarTopics() const
{
    const QJsonObject profile = current();
    const QJsonValue target = profile.value(QStringLiteral("target"));
    QVariantList result;
    // The built-in topics are offered for these two targets only; any other target gets just the
    // grammar lessons saved in the profile.
    if (target == QJsonValue(QStringLiteral("de")) || target == QJsonValue(QStringLiteral("en-US")))
        result = Learning::grammarTopics().toVariantList();
    const QJsonObject lessons = profile.value(QStringLiteral("lessons")).toObject();
    for (auto it = lessons.begin(); it != lessons.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("grammar:")))
            continue;
        const QJsonObject lesson = it.value().toObject();
        const QJsonObject request = lesson.value(QStringLiteral("request")).toObject();
        // A learner may have lessons saved for an earlier target language; those are skipped, and
        // so are lessons that no longer validate against their own request.
        if (request.value(QStringLiteral("target")) != target || !Learning::validateCourseLesson(lesson, request))
            continue;
        // A saved lesson has a single title, so it is given under both interface languages. The
        // "course:" prefix on the id marks the entry as a course unit.
        const QString title = lesson.value(QStringLiteral("title")).toString();
        result.append(QVariantMap{
            {QStringLiteral("id"), QString(QStringLiteral("course:") + lesson.value(QStringLiteral("unit")).toString())},
            {QStringLiteral("title"), QVariantMap{{QStringLiteral("en"), title}, {QStringLiteral("de"), title}}},
            {QStringLiteral("level"), lesson.value(QStringLiteral("level")).toString()},
            {QStringLiteral("count"), int(lesson.value(QStringLiteral("exercises")).toArray().size())}});
    }
    return result;
}

QVariantMap LearningController::recommendation() const
{
    return Learning::recommendActivity(current(), QDate::currentDate()).toVariantMap();
}

QVariantMap LearningController::weekly() const
{
    return Learning::weeklyProgress(current(), QDate::currentDate()).toVariantMap();
}

QJsonObject LearningController::assistantContext() const
{
    return Learning::tutorContext(current(), QDate::currentDate());
}

void LearningController::startRecommended()
{
    startRecommended(false);
}

void LearningController::startRecommended(bool online)
{
    startLesson(recommendation().value(QStringLiteral("skill")).toString(), online);
}

bool LearningController::setLearningPreferences(int weeklyGoal, const QVariantList& restDays, bool celebrations)
{
    const auto fail = [this] {
        m_error = QStringLiteral("preferences");
        emit changed();
        return false;
    };
    QJsonArray days;
    for (const QVariant& entry : restDays) {
        bool ok = false;
        // Days run from 1 to 7. A repeated day is refused rather than merged, and the first bad
        // entry rejects the whole call before the profile is touched.
        const int day = entry.toInt(&ok);
        if (!ok || day < 1 || day > 7 || days.contains(day))
            return fail();
        days.append(day);
    }
    // Goal days and rest days must fit into one week: a goal of 5 allows at most 2 rest days, and
    // a goal of 7 allows none.
    if (!hasProfile() || weeklyGoal < 1 || weeklyGoal > 7 || days.size() > 7 - weeklyGoal)
        return fail();
    QJsonObject profile = current();
    profile.insert(QStringLiteral("weeklyGoal"), weeklyGoal);
    profile.insert(QStringLiteral("restDays"), days);
    profile.insert(QStringLiteral("celebrations"), celebrations);
    m_error.clear();
    // Rolls back on a failed save like every other change, so memory and file agree.
    return commit(profile);
}
