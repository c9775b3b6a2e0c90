#include "app/learningadapters.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Stand-ins with the faces the adapters use; each writes its calls to one log.
class Voice : public QObject
{
    Q_OBJECT
public:
    explicit Voice(QStringList *log) : m_log(log) {}
    void speakLearning(const QString &text, const QString &language, bool online)
    {
        *m_log << QStringLiteral("speak %1 %2 %3").arg(text, language, online ? "online" : "offline");
    }
    void stop() { *m_log << QStringLiteral("voice stop"); }
    bool speaking() const { return true; }
    QString error() const { return QStringLiteral("voiceUnavailable"); }
    bool learningRequest() const { return true; }
    QString playbackState() const { return QStringLiteral("paused"); }
signals:
    void changed();
    void playbackCompleted();

private:
    QStringList *m_log;
};

class Recogniser : public QObject
{
    Q_OBJECT
public:
    explicit Recogniser(QStringList *log) : m_log(log) {}
    void setLanguage(const QString &code) { *m_log << QStringLiteral("language '%1'").arg(code); }
    void startRecording() { *m_log << QStringLiteral("record"); }
    void stopRecording() { *m_log << QStringLiteral("transcribe"); }
    void cancel() { *m_log << QStringLiteral("cancel"); }
    void download() { *m_log << QStringLiteral("download"); }
    QString state() const { return QStringLiteral("recording"); }
    QString error() const { return QStringLiteral("microphone"); }
    bool installed() const { return true; }
    bool busy() const { return true; }
    int seconds() const { return 7; }
    int progress() const { return 42; }
signals:
    void changed();
    void recorded(const QString &text);

private:
    QStringList *m_log;
};

class Audio : public QObject
{
public:
    explicit Audio(QStringList *log) : m_log(log) {}
    void stop() { *m_log << QStringLiteral("reading stop"); }
    void playbackChanged() { *m_log << QStringLiteral("playback changed"); }
    void playbackCompleted() { *m_log << QStringLiteral("phrase finished"); }

private:
    QStringList *m_log;
};

class Speech : public QObject
{
public:
    explicit Speech(QStringList *log) : m_log(log) {}
    void stop() { *m_log << QStringLiteral("speech stop"); }
    void backendChanged() { *m_log << QStringLiteral("backend changed"); }
    void recorded(const QString &text) { *m_log << QStringLiteral("answer ") + text; }

private:
    QStringList *m_log;
};

class Controller
{
public:
    QVariantMap profile() const { return m_profile; }
    QVariantMap m_profile;
};

class Preferences : public QObject
{
    Q_OBJECT
signals:
    void preferencesChanged();
};

} // namespace

class LearningAdaptersTest : public QObject
{
    Q_OBJECT

private slots:
    void audioBackendSpeaksAndReadsTheVoice()
    {
        QStringList log;
        Voice voice(&log);
        const LearningAudio::Backend backend = LearningAdapters::audioBackend(&voice);
        backend.speak(QStringLiteral("Hallo"), QStringLiteral("de"), true);
        backend.speak(QStringLiteral("Hi"), QStringLiteral("en-US"), false);
        backend.stop();
        QCOMPARE(log, (QStringList{"speak Hallo de online", "speak Hi en-US offline", "voice stop"}));
        QVERIFY(backend.speaking());
        QCOMPARE(backend.error(), QStringLiteral("voiceUnavailable"));
        QVERIFY(backend.learningRequest());
        QCOMPARE(backend.playbackState(), QStringLiteral("paused"));
    }

    void startingAnAnswerStopsReadingFirst()
    {
        QStringList log;
        Audio audio(&log);
        Recogniser recogniser(&log);
        Controller controller;
        controller.m_profile = {{QStringLiteral("target"), QStringLiteral("de")}};
        const LearningSpeech::Backend backend = LearningAdapters::speechBackend(&audio, &recogniser, &controller);
        backend.start();
        QCOMPARE(log, (QStringList{"reading stop", "language 'de'", "record"}));
    }

    void noLearnerProfileListensAutomatically()
    {
        QStringList log;
        Audio audio(&log);
        Recogniser recogniser(&log);
        Controller controller;
        LearningAdapters::speechBackend(&audio, &recogniser, &controller).start();
        QCOMPARE(log.value(1), QStringLiteral("language ''"));
    }

    void speechBackendMapsToTheRecogniser()
    {
        QStringList log;
        Audio audio(&log);
        Recogniser recogniser(&log);
        Controller controller;
        const LearningSpeech::Backend backend = LearningAdapters::speechBackend(&audio, &recogniser, &controller);
        backend.finish();
        backend.stop();
        backend.download();
        QCOMPARE(log, (QStringList{"transcribe", "cancel", "download"}));
        QCOMPARE(backend.state(), QStringLiteral("recording"));
        QCOMPARE(backend.error(), QStringLiteral("microphone"));
        QVERIFY(backend.installed());
        QVERIFY(backend.busy());
        QCOMPARE(backend.seconds(), 7);
        QCOMPARE(backend.progress(), 42);
    }

    void voiceAndPreferencesDriveTheReadAloud()
    {
        QStringList log;
        Voice voice(&log);
        Preferences preferences;
        Audio audio(&log);
        LearningAdapters::connectAudio(&voice, &preferences, &audio);
        emit voice.changed();
        emit voice.playbackCompleted();
        emit preferences.preferencesChanged();
        QCOMPARE(log, (QStringList{"playback changed", "phrase finished", "reading stop"}));
    }

    void recogniserFeedsTheSpokenAnswers()
    {
        QStringList log;
        Recogniser recogniser(&log);
        Speech speech(&log);
        LearningAdapters::connectSpeech(&recogniser, qApp, &speech);
        emit recogniser.changed();
        emit recogniser.recorded(QStringLiteral("Guten Tag"));
        QCOMPARE(log, (QStringList{"backend changed", "answer Guten Tag"}));
    }

    void leavingTheActiveStateCancelsRecording_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("stopped");
        QTest::addRow("active") << int(Qt::ApplicationActive) << false;
        QTest::addRow("inactive") << int(Qt::ApplicationInactive) << true;
        QTest::addRow("hidden") << int(Qt::ApplicationHidden) << true;
        QTest::addRow("suspended") << int(Qt::ApplicationSuspended) << true;
    }

    void leavingTheActiveStateCancelsRecording()
    {
        QFETCH(int, state);
        QFETCH(bool, stopped);
        QStringList log;
        Recogniser recogniser(&log);
        Speech speech(&log);
        LearningAdapters::connectSpeech(&recogniser, qApp, &speech);
        emit qApp->applicationStateChanged(Qt::ApplicationState(state));
        QCOMPARE(log, stopped ? QStringList{QStringLiteral("speech stop")} : QStringList());
    }

    void connectionsEndWithTheLearningService()
    {
        QStringList log;
        Recogniser recogniser(&log);
        {
            Speech speech(&log);
            LearningAdapters::connectSpeech(&recogniser, qApp, &speech);
        }
        emit recogniser.changed();
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(log.isEmpty());
    }
};

QTEST_MAIN(LearningAdaptersTest)
#include "tst_learningadapters.moc"
