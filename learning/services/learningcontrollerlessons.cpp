/*
 * Finds or fetches the content for an activity and starts it. The public start methods check the
 * profile and what is unlocked, then mostly meet in loadLesson(), which either opens a saved or
 * bundled lesson or sends a network request. A reply is collected by lessonReadyRead() and checked
 * and stored in the profile by lessonFinished(), which then begins the lesson or returns to the
 * matching game that asked for it. m_reply, m_activityGeneration and m_activeId decide whether a
 * reply still belongs to the current activity. Failures are reported as a short code in m_error
 * followed by changed().
 */
#include "learning/services/learningcontroller.h"

#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/courseprogress.h"
#include "learning/model/grammar.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/skillprogress.h"
#include "learning/services/lessonservice.h"

#include <QDate>
#include <QFile>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSet>

#include <memory>

namespace {

// Looks up the bundled lesson by target language, then by skill. A file that cannot be opened or a
// missing entry gives an empty object, which loadLesson() puts through validation like any other
// lesson.
QJsonObject starterLesson(const QString& target, const QString& skill)
{
    QFile file(QStringLiteral(":/learning/starter.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    return document.value(target).toObject().value(skill).toObject();
}

} // namespace

// Returns the unit's row only if it is unlocked today. An unknown unit and a locked one both give
// an empty object, so callers need a single check.
QJsonObject LearningController::unlockedRow(const QString& unit) const
{
    const QJsonArray rows = Learning::courseRows(current(), QDate::currentDate());
    for (const QJsonValue& entry : rows) {
        const QJsonObject row = entry.toObject();
        if (row.value(QStringLiteral("id")).toString() == unit && row.value(QStringLiteral("unlocked")).toBool())
            return row;
    }
    return {};
}

// Lists the skills in curriculum order. The first is always open, and each later one opens when
// the skill before it is completed: with only the first done, the second is open and the third is
// not.
QVariantList LearningController::journey() const
{
    const QJsonObject profile = current();
    const QJsonArray completed = profile.value(QStringLiteral("completed")).toArray();
    const QStringList& skills = Learning::curriculumSkills();
    QVariantList result;
    for (int index = 0; index < skills.size(); ++index) {
        const QString& skill = skills.at(index);
        result.append(QVariantMap{{QStringLiteral("id"), skill}, {QStringLiteral("number"), index + 1},
            {QStringLiteral("done"), completed.contains(skill)},
            {QStringLiteral("level"), Learning::practiceLevel(profile, skill)},
            {QStringLiteral("topic"),
                Learning::lessonRequest(profile, skill).value(QStringLiteral("topic")).toString()},
            {QStringLiteral("unlocked"), index == 0 || completed.contains(skills.at(index - 1))}});
    }
    return result;
}

void LearningController::startLesson(const QString& skill)
{
    startLesson(skill, false);
}

void LearningController::startLesson(const QString& skill, bool online)
{
    const int index = int(Learning::curriculumSkills().indexOf(skill));
    if (!hasProfile() || index < 0)
        return;
    // journey() is built in the order of curriculumSkills(), so the same index is valid in both
    // lists.
    if (!journey().at(index).toMap().value(QStringLiteral("unlocked")).toBool())
        return;
    loadLesson(skill, QString(), online, false, false);
}

void LearningController::startCourseUnit(const QString& unit)
{
    startCourseUnit(unit, false);
}

void LearningController::startCourseUnit(const QString& unit, bool online)
{
    if (!hasProfile())
        return;
    const QJsonObject row = unlockedRow(unit);
    if (row.isEmpty())
        return;
    loadLesson(row.value(QStringLiteral("skill")).toString(), unit, online, false, false);
}

// Always goes online to get fresh grammar practice for the unit. The stored result can be opened
// again through startGrammar() with the topic "course:" plus the unit.
void LearningController::startCourseGrammar(const QString& unit)
{
    // Like every other start, only for an active learner.
    if (!hasProfile())
        return;
    const QJsonObject row = unlockedRow(unit);
    if (row.isEmpty())
        return;
    loadLesson(row.value(QStringLiteral("skill")).toString(), unit, true, true, false);
}

// Opens a grammar lesson from the model, or for a "course:" topic the saved one if it still fits.
// The current activity is left only after a lesson was found, so a failed lookup does not
// interrupt it.
void LearningController::startGrammar(const QString& topic)
{
    if (!hasProfile())
        return;
    const QJsonObject profile = current();
    QJsonObject lesson = Learning::grammarLesson(profile, topic);
    // mid(7) cuts off "course:", so "course:x" is looked up as "grammar:x", the key under which
    // loadLesson() has such lessons stored.
    if (topic.startsWith(QLatin1String("course:"))) {
        const QJsonObject saved = profile.value(QStringLiteral("lessons")).toObject()
                                      .value(QStringLiteral("grammar:") + topic.mid(7)).toObject();
        const QJsonObject request = saved.value(QStringLiteral("request")).toObject();
        // A saved lesson is checked against the request it was made from, and it must be for the
        // present target language; after a language change it is passed over.
        if (request.value(QStringLiteral("target")) == profile.value(QStringLiteral("target"))
            && Learning::validateCourseLesson(saved, request))
            lesson = saved;
    }
    if (lesson.isEmpty()) {
        m_error = QStringLiteral("lessonLevel");
        emit changed();
        return;
    }
    leaveLesson();
    m_skill.clear();
    begin(lesson);
}

// Common path for skill, course and grammar lessons. Online it sends a request and returns at
// once, and the lesson begins later from lessonFinished(). Offline it begins a stored lesson
// directly or reports "lessonLevel".
void LearningController::loadLesson(const QString& skill, const QString& unit, bool online, bool grammar,
    bool matching)
{
    leaveLesson();
    m_skill = skill;
    m_courseUnit = unit;
    m_loadingUnit = unit;
    const QJsonObject profile = current();
    // Also the storage key in the profile's "lessons". The prefix keeps a unit's grammar practice
    // from replacing its regular lesson.
    const QString key = grammar ? QStringLiteral("grammar:") + unit : (unit.isEmpty() ? skill : unit);
    QJsonObject request = unit.isEmpty() ? Learning::lessonRequest(profile, skill) : Learning::courseRequest(profile, unit);
    if (grammar) {
        QJsonObject context = request.value(QStringLiteral("context")).toObject();
        QJsonArray practice = context.value(QStringLiteral("practice")).toArray();
        // Leaves room for "grammar" in front while keeping at most three entries: a, b, c becomes
        // grammar, a, b.
        while (practice.size() >= 3)
            practice.removeLast();
        practice.prepend(QStringLiteral("grammar"));
        context.insert(QStringLiteral("practice"), practice);
        request.insert(QStringLiteral("context"), context);
        request.insert(QStringLiteral("version"), 4);
        // Clearing both keeps complete() from crediting grammar practice as a finished course unit
        // or skill. m_loadingUnit still names the unit.
        m_courseUnit.clear();
        m_skill.clear();
    }
    if (online) {
        if (m_token.isEmpty()) {
            m_error = QStringLiteral("unavailable");
            emit changed();
            return;
        }
        // Freezes what the request was made for. The members may describe another activity or
        // learner by the time the reply arrives, so lessonFinished() compares against this copy.
        LessonCall call;
        call.generation = m_activityGeneration;
        call.profileId = m_activeId;
        call.unit = unit;
        call.key = key;
        call.request = request;
        call.level = request.value(QStringLiteral("level")).toString();
        call.grammar = grammar;
        call.matching = matching;
        QNetworkReply* reply = LessonService::send(m_network, m_endpoint, m_token, request, m_lessonTimeout);
        m_reply = reply;
        // The answer is taken as it arrives: a reply left unread can stall
        // short of its buffer and never show how much is waiting.
        auto body = std::make_shared<QByteArray>();
        // Both handlers share one buffer through the shared pointer, which keeps it alive for as
        // long as either connection exists.
        connect(reply, &QNetworkReply::readyRead, this, [this, reply, body] { lessonReadyRead(reply, *body); });
        connect(reply, &QNetworkReply::finished, this, [this, reply, call, body] { lessonFinished(reply, call, *body); });
        emit changed();
        return;
    }
    const QJsonObject saved = profile.value(QStringLiteral("lessons")).toObject().value(key).toObject();
    QJsonObject lesson;
    if (!unit.isEmpty()) {
        lesson = Learning::savedCourseLesson(profile, unit);
    } else {
        const QJsonObject savedRequest = saved.value(QStringLiteral("request")).toObject();
        const QString target = profile.value(QStringLiteral("target")).toString();
        // A saved lesson without a request does not say which languages it was made for; it is
        // accepted only for these two targets.
        const bool starterTarget = savedRequest.isEmpty()
            && (target == QLatin1String("de") || target == QLatin1String("en-US"));
        // Both languages must match the profile. A profile without an explanation language counts
        // as "de", so it has to be read with that default here.
        const bool sameLearner = savedRequest.value(QStringLiteral("target")) == profile.value(QStringLiteral("target"))
            && savedRequest.value(QStringLiteral("explanation")).toString()
                == profile.value(QStringLiteral("explanation")).toString(QStringLiteral("de"));
        const QString level = request.value(QStringLiteral("level")).toString();
        // A saved lesson must also be at the level the learner would get now, with a missing level
        // read as A1. Bundled lessons stand in at A1 only, so a higher level without a fitting
        // saved lesson ends in "lessonLevel".
        if (Learning::validateLesson(saved) && saved.value(QStringLiteral("level")).toString(QStringLiteral("A1")) == level
            && (starterTarget || sameLearner))
            lesson = saved;
        else if (level == QLatin1String("A1"))
            lesson = starterLesson(target, skill);
    }
    // Last check for all offline sources; course and starter lessons have not been validated in
    // this method before.
    if (Learning::validateLesson(lesson)) {
        begin(lesson);
        return;
    }
    m_error = QStringLiteral("lessonLevel");
    emit changed();
}

// Moves arriving data into the buffer and stops the transfer once it exceeds kAnswerLimit. Exactly
// the limit is still allowed.
void LearningController::lessonReadyRead(QNetworkReply* reply, QByteArray& body)
{
    if (reply != m_reply.data())
        return;
    body += reply->readAll();
    if (body.size() <= LessonService::kAnswerLimit)
        return;
    // Must be set before abort(), which makes the reply emit finished(). lessonFinished() keeps an
    // error that is already set, so the learner sees "lesson" and not "network".
    m_error = QStringLiteral("lesson");
    reply->abort();
}

// Ends a request: drops an outdated reply, otherwise validates the lesson, stores it and starts
// the activity. The order matters, as nothing begins before the profile was saved.
void LearningController::lessonFinished(QNetworkReply* reply, const LessonCall& call, QByteArray& body)
{
    // Comes before the early returns so that outdated replies are released too.
    reply->deleteLater();
    if (call.generation != m_activityGeneration || call.profileId != m_activeId)
        return;
    if (reply != m_reply.data())
        return;
    m_reply.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // Takes at most one byte more than allowed, enough to notice an oversized answer. With 10
        // bytes left to the limit it reads up to 11, and the eleventh gets the answer rejected
        // below.
        body += reply->read(LessonService::kAnswerLimit + 1 - body.size());
        QJsonObject lesson = QJsonDocument::fromJson(body).object();
        // Course lessons must also satisfy the request that was sent; plain skill lessons only
        // need a valid structure.
        const bool accepted = body.size() <= LessonService::kAnswerLimit && Learning::validateLesson(lesson)
            && (call.unit.isEmpty() || Learning::validateCourseLesson(lesson, call.request));
        if (!accepted) {
            m_error = QStringLiteral("lesson");
            emit changed();
            return;
        }
        // These fields are written over whatever the answer held, so origin, request and level
        // come from this side. The offline path later relies on them to tell whether the lesson
        // still fits.
        lesson.insert(QStringLiteral("origin"), QStringLiteral("generated"));
        lesson.insert(QStringLiteral("request"), call.request);
        lesson.insert(QStringLiteral("level"), call.level);
        if (!call.unit.isEmpty()) {
            lesson.insert(QStringLiteral("unit"), call.unit);
            lesson.insert(QStringLiteral("planRevision"), 2);
        }
        QJsonObject profile = current();
        QJsonObject lessons = profile.value(QStringLiteral("lessons")).toObject();
        lessons.insert(call.key, lesson);
        if (!call.unit.isEmpty()) {
            QJsonObject courseState = profile.value(QStringLiteral("course")).toObject();
            QJsonObject generations = courseState.value(QStringLiteral("generations")).toObject();
            // Clamped before counting up, so a negative or huge stored value cannot run away: -3
            // becomes 1, and anything above 999999 becomes 1000000.
            const qint64 stored = qBound(qint64(0), generations.value(call.unit).toInteger(0), qint64(999999));
            generations.insert(call.unit, stored + 1);
            courseState.insert(QStringLiteral("generations"), generations);
            profile.insert(QStringLiteral("course"), courseState);
        }
        if (call.grammar) {
            // The lesson is stored again under the same key, because the first insert took a copy
            // without the grammar fields.
            lesson.insert(QStringLiteral("origin"), QStringLiteral("grammar"));
            lesson.insert(QStringLiteral("grammarTopic"), QString(QStringLiteral("course:") + call.unit));
            lessons.insert(call.key, lesson);
        }
        profile.insert(QStringLiteral("lessons"), lessons);
        setCurrent(profile);
        if (!save()) {
            emit changed();
            return;
        }
        // The matching game reads its pairs from the saved profile, so it can only resume after
        // save().
        if (call.matching)
            startCourseMatching(call.unit);
        else
            begin(lesson);
        return;
    }
    // Keeps the more exact error set when the size limit was hit. Status 429 means too many
    // requests.
    if (m_error.isEmpty())
        m_error = status == 429 ? QStringLiteral("rate") : QStringLiteral("network");
    emit changed();
}

// Builds matching pairs for an unlocked unit, from the saved lesson if it was generated and
// otherwise from the unit's samples. Each pair carries its earlier recognition record, if there is
// one, found by the pair's id.
void LearningController::startCourseMatching(const QString& unit)
{
    if (!hasProfile())
        return;
    const QJsonObject profile = current();
    if (unlockedRow(unit).isEmpty())
        return;
    const QJsonObject unitData = Learning::courseUnit(unit);
    const bool germanTarget = profile.value(QStringLiteral("target")).toString() == QLatin1String("de");
    const QJsonObject saved = Learning::savedCourseLesson(profile, unit);
    if (saved.isEmpty()) {
        m_error = QStringLiteral("lessonLevel");
        emit changed();
        return;
    }
    const QJsonObject recognition = profile.value(QStringLiteral("course")).toObject()
                                        .value(QStringLiteral("recognition")).toObject().value(unit).toObject();
    QJsonArray pairs;
    if (saved.value(QStringLiteral("origin")).toString() == QLatin1String("generated")) {
        const QJsonArray matchingPairs = saved.value(QStringLiteral("matchingPairs")).toArray();
        // Without pairs of its own, a generated lesson lends its exercises: the prompt becomes the
        // source and the answer the target. coursePrompt marks such pairs.
        const bool fromExercises = matchingPairs.isEmpty();
        const QJsonArray list = fromExercises ? saved.value(QStringLiteral("exercises")).toArray() : matchingPairs;
        const QString sourceKey = fromExercises ? QStringLiteral("prompt") : QStringLiteral("source");
        const QString targetKey = fromExercises ? QStringLiteral("answer") : QStringLiteral("target");
        QSet<QString> sources;
        QSet<QString> targets;
        int index = 0;
        for (const QJsonValue& entry : list) {
            const QJsonObject item = entry.toObject();
            const QString source = item.value(sourceKey).toString();
            const QString target = item.value(targetKey).toString();
            const QString sourceNorm = Learning::normalizeAnswer(source);
            const QString targetNorm = Learning::normalizeAnswer(target);
            // A text repeated on either side would leave two cards with no clear partner, so the
            // first one wins. Pictures are left out.
            if (item.value(QStringLiteral("type")).toString() == QLatin1String("picture") || sources.contains(sourceNorm)
                || targets.contains(targetNorm))
                continue;
            sources.insert(sourceNorm);
            targets.insert(targetNorm);
            QJsonObject pair{{QStringLiteral("id"), QString::number(index)}, {QStringLiteral("source"), source},
                {QStringLiteral("target"), target}, {QStringLiteral("coursePrompt"), fromExercises}};
            const QJsonValue record = recognition.value(QString::number(index));
            if (!record.isUndefined())
                pair.insert(QStringLiteral("recognition"), record);
            pairs.append(pair);
            // Counts kept pairs only: if the second of three entries is dropped, the third gets id
            // "1". Recognition records are found by this number, so changing the filter or the
            // order would attach them to other pairs.
            ++index;
        }
        // With fewer than two pairs a new lesson is fetched if a token is present, and
        // lessonFinished() then calls this method again with the saved result.
        if (pairs.size() >= 2) {
            beginMatching(pairs, unit);
        } else if (m_token.isEmpty()) {
            m_error = QStringLiteral("matchingOffline");
            emit changed();
        } else {
            loadLesson(unitData.value(QStringLiteral("skill")).toString(), unit, true, false, true);
        }
        return;
    }
    const QJsonArray samples = unitData.value(QStringLiteral("samples")).toArray();
    for (qsizetype index = 0; index < samples.size(); ++index) {
        const QJsonObject sample = samples.at(index).toObject();
        const QString english = sample.value(QStringLiteral("en")).toString();
        const QString german = sample.value(QStringLiteral("de")).toString();
        // Samples hold both languages. The target side follows the learner's language, so a
        // learner of German matches English sources to German targets. Ids are positions in the
        // sample list.
        QJsonObject pair{{QStringLiteral("id"), QString::number(index)},
            {QStringLiteral("source"), germanTarget ? english : german},
            {QStringLiteral("target"), germanTarget ? german : english}};
        const QJsonValue record = recognition.value(QString::number(index));
        if (!record.isUndefined())
            pair.insert(QStringLiteral("recognition"), record);
        pairs.append(pair);
    }
    beginMatching(pairs, unit);
}

// Starts the game on a local object first, so pairs that cannot be played leave the running
// activity in place and only set an error.
void LearningController::beginMatching(const QJsonArray& pairs, const QString& key)
{
    Learning::MatchingGame game;
    if (game.start(Learning::matchingSelection(pairs, QDateTime::currentDateTimeUtc()), vocabularyReverse())) {
        leaveLesson();
        m_skill.clear();
        m_matchingGame = game;
        m_matchingKey = key;
        // The matching stage has no exercises; this lesson carries only an origin, so total() is 0
        // here.
        m_lesson = QJsonObject{{QStringLiteral("origin"), QStringLiteral("matching")}};
        m_stage = QStringLiteral("matching");
    } else {
        m_error = QStringLiteral("matching");
    }
    emit changed();
}
