#include "learning/services/learningcontroller.h"

#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/courseprogress.h"
#include "learning/model/grammar.h"
#include "learning/model/skillprogress.h"

#include <QDate>

LearningController::CourseView& LearningController::courseView() const
{
    const QJsonObject profile = current();
    const QDate today = QDate::currentDate();
    if (m_courseView.day.isNull() || m_courseView.day != today || m_courseView.profile != profile) {
        m_courseView = CourseView{profile, today, Learning::courseRows(profile, today), {}, {}, false};
        m_courseView.list = m_courseView.rows.toVariantList();
    }
    return m_courseView;
}

QVariantList LearningController::course() const
{
    return courseView().list;
}

QVariantMap LearningController::courseRecommendation() const
{
    CourseView& view = courseView();
    if (view.recommended)
        return view.recommendation;
    QJsonObject recommendation = Learning::courseRecommendation(view.profile, view.rows);
    const QJsonObject request =
        Learning::courseRequest(view.profile, recommendation.value(QStringLiteral("id")).toString());
    const QJsonValue focus = request.value(QStringLiteral("context")).toObject().value(QStringLiteral("focus"));
    if (!focus.isUndefined())
        recommendation.insert(QStringLiteral("focus"), focus);
    view.recommendation = recommendation.toVariantMap();
    view.recommended = true;
    return view.recommendation;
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
    if (target == QJsonValue(QStringLiteral("de")) || target == QJsonValue(QStringLiteral("en-US")))
        result = Learning::grammarTopics().toVariantList();
    const QJsonObject lessons = profile.value(QStringLiteral("lessons")).toObject();
    for (auto it = lessons.begin(); it != lessons.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("grammar:")))
            continue;
        const QJsonObject lesson = it.value().toObject();
        const QJsonObject request = lesson.value(QStringLiteral("request")).toObject();
        if (request.value(QStringLiteral("target")) != target || !Learning::validateCourseLesson(lesson, request))
            continue;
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
        const int day = entry.toInt(&ok);
        if (!ok || day < 1 || day > 7 || days.contains(day))
            return fail();
        days.append(day);
    }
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
