/*
 * Holds the learner store and the one running activity, and serves the values the interface reads
 * from them. The constructor settles path, endpoint and token, clears leftovers of an interrupted
 * save and then reads the store. Getters return members directly or views cached by store
 * revision, and values that depend on time also by clock tick. begin() installs a lesson as the
 * running exercise and leaveLesson() resets it; both drop the pending reference and finish with
 * changed.
 */
#include "learning/services/learningcontroller.h"

#include "core/clientidentity.h"
#include "core/languages.h"
#include "learning/model/lenientjson.h"
#include "learning/services/learnerstore.h"
#include "learning/services/lessonservice.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStandardPaths>

LearningController::LearningController(QObject* parent, const QString& storagePath, const QUrl& endpoint,
    const QByteArray& token)
    : QObject(parent)
    , m_storagePath(storagePath)
    , m_provider(this, endpoint, token)
{
    if (m_storagePath.isEmpty())
        m_storagePath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/learning-v1.json");
    connect(&m_provider, &Provider::insightComplete, this, &LearningController::referenceCompleted);
    connect(&m_provider, &Provider::failed, this, &LearningController::referenceFailed);
    m_endpoint = endpoint.isEmpty() ? LessonService::defaultEndpoint() : endpoint;
    m_token = token.isEmpty() ? clientToken() : token;
    // The bearer token never travels in clear except to this machine.
    if (!tokenTransportAllowed(m_endpoint))
        m_token.clear();
    // A save killed before its commit leaves its temporary copy beside the store.
    LearnerStore::removeLeftovers(m_storagePath);
    readStore();
    // Without a starting day, the first refresh() would see a day change and announce it.
    m_clockDay = QDate::currentDate();
}

LearningController::~LearningController()
{
    ++m_activityGeneration;
    abandonReply();
}

QVariantList LearningController::targetLanguages() const
{
    QVariantList result;
    const QVariantList table = Core::languages();
    for (const QVariant& entry : table) {
        const QVariantMap row = entry.toMap();
        if (row.value(QStringLiteral("sourceOnly")).toBool() || row.value(QStringLiteral("code")) == QLatin1String("en"))
            continue;
        result.append(row);
    }
    result.append(QVariantMap{{QStringLiteral("code"), QStringLiteral("sco")}, {QStringLiteral("en"), QStringLiteral("Scots")},
        {QStringLiteral("de"), QStringLiteral("Scots")}, {QStringLiteral("nativeName"), QStringLiteral("Scots")}});
    return result;
}

QVariantList LearningController::profiles() const
{
    // Each cached form carries its own revision, so reading the list does not pay for converting
    // the active profile or the summaries.
    if (m_learnerView.listed != m_storeRevision) {
        m_learnerView.list = m_profiles.toVariantList();
        m_learnerView.listed = m_storeRevision;
    }
    return m_learnerView.list;
}

QVariantMap LearningController::profile() const
{
    if (m_learnerView.mapped != m_storeRevision) {
        m_learnerView.profile = current().toVariantMap();
        m_learnerView.mapped = m_storeRevision;
    }
    return m_learnerView.profile;
}

int LearningController::profileCount() const
{
    return int(m_profiles.size());
}

namespace {

// A learner's own values: the profile without its sections (words, saved
// lessons, progress records), which only the back ends read.
QVariantMap ownValues(const QJsonObject& profile)
{
    // Listed sections are dropped by name, and object values are dropped by type as well. A new
    // section that holds an array must therefore be added here, or it reaches the interface with
    // the learner's own values.
    static const QStringList sections{QStringLiteral("words"), QStringLiteral("lessons"),
        QStringLiteral("vocabularySets"), QStringLiteral("skills"), QStringLiteral("memory"), QStringLiteral("activity"),
        QStringLiteral("writingPractice"), QStringLiteral("course"), QStringLiteral("listening"),
        QStringLiteral("speaking"), QStringLiteral("conversations")};
    QVariantMap values;
    for (auto it = profile.begin(); it != profile.end(); ++it) {
        if (!it.value().isObject() && !sections.contains(it.key()))
            values.insert(it.key(), it.value().toVariant());
    }
    return values;
}

} // namespace

QVariantMap LearningController::learner() const
{
    // Called for its effect: it fills m_learnerView.learner in the same pass as the list.
    learners();
    return m_learnerView.learner;
}

QVariantList LearningController::learners() const
{
    if (m_learnerView.summarised != m_storeRevision) {
        m_learnerView.learners.clear();
        m_learnerView.learner.clear();
        for (const QJsonValue& entry : m_profiles) {
            const QVariantMap values = ownValues(entry.toObject());
            m_learnerView.learners.append(values);
            // The first profile with the active id wins; when none matches, the map stays empty.
            if (values.value(QStringLiteral("id")).toString() == m_activeId && m_learnerView.learner.isEmpty())
                m_learnerView.learner = values;
        }
        m_learnerView.summarised = m_storeRevision;
    }
    return m_learnerView.learners;
}

QString LearningController::stage() const
{
    return m_stage;
}

QString LearningController::feedback() const
{
    return m_feedback;
}

QVariantMap LearningController::answerFeedback() const
{
    return m_answerFeedback.toVariantMap();
}

QString LearningController::error() const
{
    return m_error;
}

QString LearningController::lessonTitle() const
{
    return m_lesson.value(QStringLiteral("title")).toString();
}

QVariantMap LearningController::courseUnitTitle() const
{
    if (m_courseUnit.isEmpty())
        return {};
    // std::as_const keeps the loop from detaching the cached row array.
    for (const QJsonValue& entry : std::as_const(courseView().rows)) {
        const QJsonObject row = entry.toObject();
        if (row.value(QStringLiteral("id")).toString() == m_courseUnit)
            return row.value(QStringLiteral("title")).toObject().toVariantMap();
    }
    return {};
}

QString LearningController::contentOrigin() const
{
    return m_lesson.value(QStringLiteral("origin")).toString();
}

int LearningController::position() const
{
    return m_position;
}

int LearningController::correctCount() const
{
    return m_correctCount;
}

bool LearningController::busy() const
{
    // m_reply is a QPointer, so a reply that was deleted also counts as not busy.
    return !m_reply.isNull();
}

QString LearningController::loadingUnit() const
{
    // abandonReply() leaves m_loadingUnit set, so the old unit is hidden here once no request is
    // running.
    return busy() ? m_loadingUnit : QString();
}

bool LearningController::onlineAvailable() const
{
    // The constructor empties the token when the endpoint may not receive it, so this is false in
    // that case too.
    return !m_token.isEmpty();
}

QString LearningController::storagePath() const
{
    return m_storagePath;
}

void LearningController::setLessonTimeout(int milliseconds)
{
    m_lessonTimeout = milliseconds;
}

// Joins what ties speech to its moment; when any part changes, LearningAudio stops the playback
// started under the old key. In generation 7, at position 2 of an exercise, without feedback and
// with the offline voice, the key is "7:exercise:2::offline:". The last field is filled only in
// the matching stage, where a new round changes the key.
QString LearningController::audioKey() const
{
    const bool online = current().value(QStringLiteral("listeningOnline")).toBool();
    const QString round = m_stage == QLatin1String("matching") ? QString::number(m_matchingGame.roundNumber) : QString();
    return QStringList{QString::number(m_activityGeneration), m_stage, QString::number(m_position), m_feedback,
        online ? QStringLiteral("online") : QStringLiteral("offline"), round}
        .join(QLatin1Char(':'));
}

LearningController::TimedView& LearningController::timedView() const
{
    // Replacing the whole struct drops all cached values and nextDue together, so values of two
    // moments never mix. The returned reference is to the member, and a later call may replace
    // what it refers to.
    if (m_timedView.revision != m_storeRevision || m_timedView.tick != m_clockTick)
        m_timedView = TimedView{m_storeRevision, m_clockTick, QDateTime::currentDateTime(), {}, {}, {}, {}, {}, {}};
    return m_timedView;
}

namespace {

// The first due time after `since` of the learner's words, either direction;
// invalid when there is none. An unreadable due time is always reached.
QDateTime firstDueAfter(const QJsonObject& profile, const QDateTime& since)
{
    QDateTime first;
    const auto consider = [&](const QJsonValue& due) {
        const QDateTime time = Learning::readDateTime(due.toString());
        // Strictly later than since, and the earliest of those: with due times 09:00, 10:30 and
        // 12:00 and since at 10:00, the result is 10:30.
        if (time.isValid() && time > since && (!first.isValid() || time < first))
            first = time;
    };
    for (const QJsonValue& entry : profile.value(QStringLiteral("words")).toArray()) {
        const QJsonObject word = entry.toObject();
        consider(word.value(QStringLiteral("due")));
        consider(word.value(QStringLiteral("reverseReview")).toObject().value(QStringLiteral("due")));
    }
    return first;
}

} // namespace

// Between changes of the store, time moves the timed values only where a
// word falls due or the day turns (the course, the streak, a test's days).
bool LearningController::clockMoved()
{
    const QDateTime now = QDateTime::currentDateTime();
    bool moved = now.date() != m_clockDay;
    TimedView& view = m_timedView;
    // Due times matter only for a view that is still current; an outdated one is replaced with a
    // fresh since at its next read anyway.
    if (!moved && view.revision == m_storeRevision && view.tick == m_clockTick) {
        // Searched once per view, not at every refresh. An invalid time is stored as well and
        // means that no later due time exists, so the words are not walked again. With nextDue at
        // 10:30, a refresh at 10:29 moves nothing and one at 10:30 does.
        if (!view.nextDue)
            view.nextDue = firstDueAfter(current(), view.since);
        // A clock set back may undo what was due.
        moved = now < view.since || (view.nextDue->isValid() && *view.nextDue <= now);
    }
    if (moved) {
        // The new tick makes timedView() open a new view at its next read, which also discards the
        // nextDue just reached.
        ++m_clockTick;
        m_clockDay = now.date();
    }
    return moved;
}

// Called every minute and when the page is shown: the screens reread every
// value on a change, so a minute that moved nothing announces nothing.
void LearningController::refresh()
{
    if (clockMoved())
        emit changed();
}

void LearningController::cancelReference()
{
    ++m_referenceGeneration;
    m_provider.cancel();
    m_reference = {};
}

void LearningController::abandonReply()
{
    if (QNetworkReply* reply = m_reply.data()) {
        // Cleared before abort(), which emits finished() at once: a handler that runs then already
        // sees busy() as false. The local pointer keeps the reply reachable for deleteLater().
        m_reply.clear();
        reply->abort();
        reply->deleteLater();
    }
}

void LearningController::cancelRequest()
{
    // Moves on before the abort, so a generation noted when the request began no longer matches
    // once the reply reports its end.
    ++m_activityGeneration;
    abandonReply();
}

// Clears what any kind of activity may have left, including the test flag, the course unit, the
// practice keys and the matching game, which begin() does not touch. A new member that belongs to
// one activity needs its reset here. m_skill and m_loadingUnit keep their values.
void LearningController::leaveLesson()
{
    cancelReference();
    m_answerFeedback = {};
    ++m_activityGeneration;
    abandonReply();
    m_lesson = {};
    m_courseUnit.clear();
    m_feedback.clear();
    m_error.clear();
    m_stage = QStringLiteral("home");
    m_importResult = {};
    m_hintShown = false;
    m_test = false;
    m_position = 0;
    m_correctCount = 0;
    m_assistedCount = 0;
    m_incorrectCount = 0;
    m_matchingGame = Learning::MatchingGame();
    m_matchingKey.clear();
    m_mistakes = {};
    m_reviewKey.clear();
    m_spellingCount = 0;
    m_listeningKey.clear();
    m_speakingKey.clear();
    m_spokenText.clear();
    m_speakingAttempts = 0;
    m_spokenMatch = false;
    m_heard = false;
    m_transcriptShown = false;
    emit changed();
}

void LearningController::begin(const QJsonObject& lesson)
{
    m_mistakes = {};
    m_spellingCount = 0;
    // Qt's JSON values are taken out as copies, so the shuffled options have to be written back
    // into the exercise, the array and the record. The caller's lesson keeps its order.
    QJsonObject record = lesson;
    QJsonArray exercises = record.value(QStringLiteral("exercises")).toArray();
    for (qsizetype index = 0; index < exercises.size(); ++index) {
        QJsonObject exercise = exercises.at(index).toObject();
        QJsonArray options = exercise.value(QStringLiteral("options")).toArray();
        for (qsizetype i = 0; i + 1 < options.size(); ++i) {
            // Position i takes a random element from i to the end, which makes each order equally
            // likely. With four options, the offsets are drawn from 0 to 3, 0 to 2 and 0 to 1, and
            // the last one stays where it is. Lists of one or none skip the loop.
            const qsizetype j = i + qsizetype(QRandomGenerator::global()->bounded(quint64(options.size() - i)));
            const QJsonValue kept = options.at(i);
            options[i] = options.at(j);
            options[j] = kept;
        }
        // An exercise without options gets an empty array here.
        exercise.insert(QStringLiteral("options"), options);
        exercises[index] = exercise;
    }
    if (record.contains(QStringLiteral("exercises")))
        record.insert(QStringLiteral("exercises"), exercises);
    cancelReference();
    m_answerFeedback = {};
    m_lesson = record;
    m_position = 0;
    m_correctCount = 0;
    m_assistedCount = 0;
    m_incorrectCount = 0;
    m_hintShown = false;
    m_feedback.clear();
    m_stage = QStringLiteral("exercise");
    // Takes no arguments, so the lesson must already be in m_lesson when it is called.
    prepareJudging();
    emit changed();
}
