#pragma once

#include "core/provider.h"
#include "learning/model/matching.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QNetworkReply;

// The learning area behind the context object "learning": the learner store,
// the active profile and the one learning activity that runs at a time
// (lessons, word rounds, matching games, listening, speaking, conversations).
class LearningController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList targetLanguages READ targetLanguages CONSTANT)
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY changed)
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY changed)
    Q_PROPERTY(int profileCount READ profileCount NOTIFY changed)
    Q_PROPERTY(QVariantMap learner READ learner NOTIFY changed)
    Q_PROPERTY(QVariantList learners READ learners NOTIFY changed)
    Q_PROPERTY(QVariantList journey READ journey NOTIFY changed)
    Q_PROPERTY(QVariantList course READ course NOTIFY changed)
    Q_PROPERTY(QVariantMap courseRecommendation READ courseRecommendation NOTIFY changed)
    Q_PROPERTY(QVariantMap conceptCatalog READ conceptCatalog CONSTANT)
    Q_PROPERTY(QVariantList grammarTopics READ grammarTopics NOTIFY changed)
    Q_PROPERTY(QVariantList vocabulary READ vocabulary NOTIFY changed)
    Q_PROPERTY(QVariantList vocabularySets READ vocabularySets NOTIFY changed)
    Q_PROPERTY(QString activeVocabularySet READ activeVocabularySet NOTIFY changed)
    Q_PROPERTY(bool vocabularyReverse READ vocabularyReverse NOTIFY changed)
    Q_PROPERTY(QVariantMap vocabularyOverview READ vocabularyOverview NOTIFY changed)
    Q_PROPERTY(QVariantMap vocabularyRecommendation READ vocabularyRecommendation NOTIFY changed)
    Q_PROPERTY(QVariantMap importResult READ importResult NOTIFY changed)
    Q_PROPERTY(QVariantMap matching READ matching NOTIFY changed)
    Q_PROPERTY(int matchingPairCount READ matchingPairCount NOTIFY changed)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantMap result READ result NOTIFY changed)
    Q_PROPERTY(QVariantMap recommendation READ recommendation NOTIFY changed)
    Q_PROPERTY(QVariantMap weekly READ weekly NOTIFY changed)
    Q_PROPERTY(QVariantMap exercise READ exercise NOTIFY changed)
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    Q_PROPERTY(QString feedback READ feedback NOTIFY changed)
    Q_PROPERTY(QVariantMap answerFeedback READ answerFeedback NOTIFY changed)
    Q_PROPERTY(QVariantMap reference READ reference NOTIFY changed)
    Q_PROPERTY(bool referenceAvailable READ referenceAvailable NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString lessonTitle READ lessonTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap courseUnitTitle READ courseUnitTitle NOTIFY changed)
    Q_PROPERTY(QString contentOrigin READ contentOrigin NOTIFY changed)
    Q_PROPERTY(QString activityKey READ audioKey NOTIFY changed)
    Q_PROPERTY(int position READ position NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int correctCount READ correctCount NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString loadingUnit READ loadingUnit NOTIFY changed)
    Q_PROPERTY(bool onlineAvailable READ onlineAvailable CONSTANT)

public:
    // An empty store path selects the default store; an empty endpoint and
    // token select the built-in ones.
    explicit LearningController(QObject* parent = nullptr, const QString& storagePath = QString(),
        const QUrl& endpoint = QUrl(), const QByteArray& token = QByteArray());
    ~LearningController() override;

    QVariantList targetLanguages() const;
    QVariantList profiles() const;
    QVariantMap profile() const;
    int profileCount() const;
    QVariantMap learner() const;
    QVariantList learners() const;
    QVariantList journey() const;
    QVariantList course() const;
    QVariantMap courseRecommendation() const;
    // Works out the active learner's course path and recommendation on a
    // worker thread, for the learning page to find ready. The result is kept
    // only while the learner and the day are still those it was made for.
    QFuture<void> prepareCourse();
    QVariantMap conceptCatalog() const;
    QVariantList grammarTopics() const;
    QVariantList vocabulary() const;
    QVariantList vocabularySets() const;
    QString activeVocabularySet() const;
    bool vocabularyReverse() const;
    QVariantMap vocabularyOverview() const;
    QVariantMap vocabularyRecommendation() const;
    QVariantMap importResult() const;
    QVariantMap matching() const;
    int matchingPairCount() const;
    QVariantMap summary() const;
    QVariantMap result() const;
    QVariantMap recommendation() const;
    QVariantMap weekly() const;
    QVariantMap exercise() const;
    QString stage() const;
    QString feedback() const;
    QVariantMap answerFeedback() const;
    QVariantMap reference() const;
    bool referenceAvailable() const;
    QString error() const;
    QString lessonTitle() const;
    // The English and German title of the course unit the lesson counts for, as
    // the path shows it; empty outside the course.
    QVariantMap courseUnitTitle() const;
    QString contentOrigin() const;
    QString audioKey() const;
    int position() const;
    int total() const;
    int correctCount() const;
    bool busy() const;
    QString loadingUnit() const;
    bool onlineAvailable() const;
    QString storagePath() const;

    Q_INVOKABLE void requestReference(const QString& kind);
    Q_INVOKABLE void clearReference();
    Q_INVOKABLE bool createProfile(const QString& name, int age, const QString& target, int level,
        const QStringList& interests, const QString& explanation);
    Q_INVOKABLE bool createProfile(const QString& name, int age, const QString& target, int level,
        const QStringList& interests);
    Q_INVOKABLE bool selectProfile(const QString& id);
    Q_INVOKABLE bool deleteProfile(const QString& id);
    Q_INVOKABLE void startLesson(const QString& skill, bool online);
    Q_INVOKABLE void startLesson(const QString& skill);
    Q_INVOKABLE void startCourseUnit(const QString& unit, bool online);
    Q_INVOKABLE void startCourseUnit(const QString& unit);
    Q_INVOKABLE void startGrammar(const QString& topic);
    Q_INVOKABLE void startCourseGrammar(const QString& unit);
    Q_INVOKABLE void startListening(const QString& unit);
    Q_INVOKABLE void startSpeaking(const QString& unit);
    Q_INVOKABLE void retrySpeaking();
    Q_INVOKABLE void acceptSpeaking();
    Q_INVOKABLE void skipSpeaking();
    Q_INVOKABLE void revealListeningText();
    Q_INVOKABLE bool setListeningOnline(bool online);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void leaveLesson();
    Q_INVOKABLE void answer(const QString& value);
    Q_INVOKABLE void revealHint();
    Q_INVOKABLE void next();
    Q_INVOKABLE void practiseMistakes();
    Q_INVOKABLE void repeatActivity();
    Q_INVOKABLE bool addWord(const QString& source, const QString& target);
    Q_INVOKABLE void removeWord(const QString& id);
    Q_INVOKABLE void startVocabulary(bool test);
    Q_INVOKABLE void startVocabulary();
    Q_INVOKABLE void startVocabulary(bool test, bool reverse);
    Q_INVOKABLE void startRecommendedVocabulary();
    Q_INVOKABLE void startMatching();
    Q_INVOKABLE void startCourseMatching(const QString& unit);
    Q_INVOKABLE void selectMatchingCard(bool right, const QString& id);
    Q_INVOKABLE void nextMatchingRound();
    Q_INVOKABLE bool selectVocabularySet(const QString& id);
    Q_INVOKABLE void setVocabularyReverse(bool reverse);
    Q_INVOKABLE QString createVocabularySet(const QString& title, const QString& testDate);
    Q_INVOKABLE QString createVocabularySet(const QString& title);
    Q_INVOKABLE bool updateVocabularySet(const QString& id, const QString& title, const QString& testDate);
    Q_INVOKABLE bool updateVocabularySet(const QString& id, const QString& title);
    Q_INVOKABLE void removeVocabularySet(const QString& id);
    Q_INVOKABLE bool importVocabulary(const QString& text);
    Q_INVOKABLE bool setLearningPreferences(int weeklyGoal, const QVariantList& restDays, bool celebrations);
    Q_INVOKABLE void startRecommended(bool online);
    Q_INVOKABLE void startRecommended();
    Q_INVOKABLE bool exportProgress(const QUrl& file);
    Q_INVOKABLE bool importProgress(const QUrl& file);

    // For the other learning back ends.
    QJsonObject current() const;
    void setCurrent(const QJsonObject& profile);
    bool save();
    bool saveProfiles(const QJsonArray& profiles, const QString& active);
    void begin(const QJsonObject& lesson);
    void cancelRequest();
    void loadLesson(const QString& skill, const QString& unit, bool online, bool grammar, bool matching);
    void beginMatching(const QJsonArray& pairs, const QString& key);
    void complete();
    QString listeningPhrase() const;
    void acknowledgeListening(const QString& key);
    void receiveSpeech(const QString& key, const QString& text);
    bool enterConversation(const QString& unit);
    bool saveConversation(const QString& unit, int turns, int understood, int support, int written,
        const QJsonArray& summary);
    bool addWordToSet(const QString& source, const QString& target, const QString& setId, bool quiet);
    QJsonObject assistantContext() const;

    // The structural check every stored or imported learner profile passes.
    static bool validProfile(const QJsonObject& profile);

    // Shorter transfer time-out for tests of the lesson service.
    void setLessonTimeout(int milliseconds);

signals:
    void changed();

private slots:
    void referenceCompleted(quint64 revision, const QVariantMap& result);
    void referenceFailed(quint64 revision, const QString& code, int retryAfter, const QString& detectedLanguage);

private:
    struct LessonCall
    {
        quint64 generation = 0;
        QString profileId;
        QString unit;
        QString key;
        QJsonObject request;
        QString level;
        bool grammar = false;
        bool matching = false;
    };

    // The course view of one profile on one day. The screens read it after
    // every change, and building it takes milliseconds: it is built once per
    // profile version (a shared, unchanged profile compares in nanoseconds).
    struct CourseView
    {
        QJsonObject profile;
        QDate day;
        QJsonArray rows;
        QVariantList list;
        QVariantMap recommendation;
        bool recommended = false;

        bool isFor(const QJsonObject& learner, const QDate& date) const
        {
            return !date.isNull() && day == date && profile == learner;
        }
    };
    // The learners as the interface reads them, converted once per store
    // revision: the page rereads them at every change and every minute, and
    // converting a learner of months, here and again in the script engine,
    // takes a hundred milliseconds and more. The screens bind to the learners'
    // own values, which leave the sections out. Revision 0 is never current.
    struct LearnerView
    {
        quint64 listed = 0;
        quint64 mapped = 0;
        quint64 summarised = 0;
        QVariantList list;
        QVariantMap profile;
        QVariantList learners;
        QVariantMap learner;
    };

    // The values that follow the clock (words falling due, the day), worked
    // out when first read and kept until the store or the clock moves them
    // on: every change and every minute the screens reread every value, and
    // each of these takes milliseconds on a learner of months. All are worked
    // out for `since`, the moment the view was opened, which keeps them of one
    // moment; `nextDue`, once found, is the first due time of the learner's
    // words after it.
    struct TimedView
    {
        quint64 revision = 0;
        quint64 tick = 0;
        QDateTime since;
        std::optional<QDateTime> nextDue;
        std::optional<QVariantMap> summary;
        std::optional<QVariantMap> vocabularyRecommendation;
        std::optional<QVariantList> vocabulary;
        std::optional<QVariantList> vocabularySets;
        std::optional<int> matchingPairCount;
    };

    CourseView& courseView() const;
    TimedView& timedView() const;
    bool clockMoved();
    static CourseView buildCourseView(const QJsonObject& profile, const QDate& day);
    static QVariantMap buildRecommendation(const CourseView& view);
    static QVariantMap buildSummary(const QJsonObject& profile, const QJsonArray& rows, const QDateTime& now);

    void readStore();
    void abandonReply();
    void cancelReference();
    // Loads the word lists the lesson's answers are judged with while the learner reads the first task.
    void prepareJudging() const;
    void lessonReadyRead(QNetworkReply* reply, QByteArray& body);
    void lessonFinished(QNetworkReply* reply, const LessonCall& call, QByteArray& body);
    bool commit(const QJsonObject& changed);
    bool hasProfile() const;
    // The course row of a unit when it is unlocked, else an empty object.
    QJsonObject unlockedRow(const QString& unit) const;
    void startUnitPractice(const QString& unit, QJsonObject (*build)(const QJsonObject& lesson), QString& practiceKey);

    QString m_storagePath;
    // Every change of these two bumps m_storeRevision.
    QJsonArray m_profiles;
    QString m_activeId;
    quint64 m_storeRevision = 1;
    mutable LearnerView m_learnerView;
    // Bumped whenever the clock moves the timed values on; the day it was last bumped on.
    quint64 m_clockTick = 1;
    QDate m_clockDay;
    mutable TimedView m_timedView;
    bool m_storageWritable = true;
    QString m_stage = QStringLiteral("home");
    QString m_feedback;
    QString m_error;
    QJsonObject m_lesson;
    QString m_skill;
    QString m_courseUnit;
    QString m_loadingUnit;
    int m_position = 0;
    int m_correctCount = 0;
    int m_assistedCount = 0;
    int m_incorrectCount = 0;
    int m_spellingCount = 0;
    bool m_hintShown = false;
    bool m_test = false;
    bool m_heard = false;
    bool m_transcriptShown = false;
    QJsonArray m_mistakes;
    QString m_reviewKey;
    Learning::MatchingGame m_matchingGame;
    QString m_matchingKey;
    QString m_listeningKey;
    QString m_speakingKey;
    QString m_spokenText;
    int m_speakingAttempts = 0;
    bool m_spokenMatch = false;
    QJsonObject m_importResult;
    QJsonObject m_answerFeedback;
    QJsonObject m_reference;
    quint64 m_activityGeneration = 0;
    quint64 m_referenceGeneration = 0;
    QUrl m_endpoint;
    QByteArray m_token;
    int m_lessonTimeout = 155000;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    Provider m_provider;
    mutable CourseView m_courseView;
    bool m_preparingCourse = false;
};
