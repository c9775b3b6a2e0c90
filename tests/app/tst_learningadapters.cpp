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
    // Decides where an offline request goes: without the language in this list, the adapter tries
    // the system voice first.
    bool offlineVoiceInstalled(const QString &language) const { return offlineVoices.contains(language); }
    // Fixed answers, different from those of SystemVoice (speaking true against false, paused
    // against preparing), so a check can tell which of the two was asked.
    bool speaking() const { return true; }
    QString error() const { return QStringLiteral("voiceUnavailable"); }
    bool onlineFailed() const { return serviceFails; }
    bool learningRequest() const { return true; }
    QString playbackState() const { return QStringLiteral("paused"); }
    QStringList offlineVoices;
    // Marks an online failure as the service's own, which the adapter reports as voiceService in
    // place of the error() text above.
    bool serviceFails = false;
signals:
    void changed();
    void playbackCompleted();

private:
    QStringList *m_log;
};

class SystemVoice : public QObject
{
    Q_OBJECT
public:
    explicit SystemVoice(QStringList *log) : m_log(log) {}
    // Returning false refuses the request, and the adapter then falls back to the voice service.
    // The refusal is logged too, so the attempt can be seen.
    bool speakLearning(const QString &text, const QString &language)
    {
        if (!languages.contains(language)) {
            *m_log << QStringLiteral("system lacks %1").arg(language);
            return false;
        }
        *m_log << QStringLiteral("system speak %1 %2").arg(text, language);
        return true;
    }
    void stopLearning() { *m_log << QStringLiteral("system stop"); }
    bool learningSpeaking() const { return false; }
    QString learningError() const { return QString(); }
    bool learningRequest() const { return true; }
    QString learningPlaybackState() const { return QStringLiteral("preparing"); }
    QStringList languages;
signals:
    void learningSpeechChanged();
    void learningSpeechFinished();

private:
    QStringList *m_log;
};

class Recogniser : public QObject
{
    Q_OBJECT
public:
    explicit Recogniser(QStringList *log) : m_log(log) {}
    // The quotes make an empty code visible in the log, as language ''.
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

// No QObject is needed, since the profile is read on request and sends no signal. An empty profile
// stands for no learner.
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
    void audioBackendRoutesEachRequest_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("offlineVoice");
        QTest::addColumn<bool>("systemVoice");
        QTest::addColumn<bool>("serviceFails");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("onSystem");
        QTest::addColumn<QString>("error");
        // Online requests go to the voice service even though the system could speak the language.
        // The second log entry comes from the stop() call made by the test.
        QTest::addRow("online") << true << false << true << false
                                << QStringList{"speak Hallo de online", "voice stop"} << false << "voiceUnavailable";
        // An installed offline voice wins over the system voice, which is not even asked: the log
        // has no system entry.
        QTest::addRow("offline voice installed")
            << false << true << true << false << QStringList{"speak Hallo de offline", "voice stop"} << false
            << "voiceUnavailable";
        // The voice service is stopped after the system voice took the request.
        QTest::addRow("no offline voice") << false << false << true << false
                                          << QStringList{"system speak Hallo de", "voice stop", "system stop"} << true
                                          << "";
        // Neither speaks it: the voice service is asked anyway, and its failure
        // is told as what it is, a language no voice here reads.
        QTest::addRow("no voice at all")
            << false << false << false << false
            << QStringList{"system lacks de", "speak Hallo de offline", "voice stop"} << false << "voiceMissing";
        // The online voice failing is the voice's own failure, whatever the system lacks.
        QTest::addRow("online without any offline voice")
            << true << false << false << false << QStringList{"speak Hallo de online", "voice stop"} << false
            << "voiceUnavailable";
        // The service or the network refused the online voice: not the audio output.
        QTest::addRow("online voice refused by its service")
            << true << false << true << true << QStringList{"speak Hallo de online", "voice stop"} << false
            << "voiceService";
        // voiceService wins over voiceMissing: the request was online, so the missing offline
        // voice does not matter.
        QTest::addRow("online voice refused, no voice here either")
            << true << false << false << true << QStringList{"speak Hallo de online", "voice stop"} << false
            << "voiceService";
    }

    void audioBackendRoutesEachRequest()
    {
        QFETCH(bool, online);
        QFETCH(bool, offlineVoice);
        QFETCH(bool, systemVoice);
        QFETCH(bool, serviceFails);
        QFETCH(QStringList, calls);
        QFETCH(bool, onSystem);
        QFETCH(QString, error);
        QStringList log;
        Voice voice(&log);
        SystemVoice system(&log);
        if (offlineVoice)
            voice.offlineVoices << QStringLiteral("de");
        if (systemVoice)
            system.languages << QStringLiteral("de");
        voice.serviceFails = serviceFails;
        // The returned backend remembers which voice took the last request; stop() and the state
        // queries below depend on that.
        const LearningAudio::Backend backend = LearningAdapters::audioBackend(&voice, &system);
        backend.speak(QStringLiteral("Hallo"), QStringLiteral("de"), online);
        // Stopping before the comparison shows that stop() reaches only the voice holding the
        // request: voice stop for the service, system stop for the system voice.
        backend.stop();
        QCOMPARE(log, calls);
        // The voice holding the request answers for it.
        QCOMPARE(backend.speaking(), !onSystem);
        QCOMPARE(backend.error(), error);
        QVERIFY(backend.learningRequest());
        QCOMPARE(backend.playbackState(), onSystem ? QStringLiteral("preparing") : QStringLiteral("paused"));
    }

    void laterRequestsLeaveTheSystemVoice()
    {
        QStringList log;
        Voice voice(&log);
        SystemVoice system(&log);
        system.languages << QStringLiteral("de");
        const LearningAudio::Backend backend = LearningAdapters::audioBackend(&voice, &system);
        backend.speak(QStringLiteral("Hallo"), QStringLiteral("de"), false);
        QCOMPARE(backend.playbackState(), QStringLiteral("preparing"));
        // The online request moves the backend back to the voice service. If the choice were kept
        // from the first call, the state would still be preparing.
        backend.speak(QStringLiteral("Hallo"), QStringLiteral("de"), true);
        QCOMPARE(backend.playbackState(), QStringLiteral("paused"));
        backend.stop();
        // Looks at the last entry only: a stop sent to the system voice would have logged system
        // stop there.
        QCOMPARE(log.last(), QStringLiteral("voice stop"));
    }

    void systemVoiceDrivesTheReadAloud()
    {
        QStringList log;
        SystemVoice system(&log);
        Audio audio(&log);
        LearningAdapters::connectSystemAudio(&system, &audio);
        emit system.learningSpeechChanged();
        emit system.learningSpeechFinished();
        // The inner parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(log, (QStringList{"playback changed", "phrase finished"}));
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
        // Order matters: reading must have stopped and the language must be set before recording
        // begins, or the microphone could pick up the voice being read.
        QCOMPARE(log, (QStringList{"reading stop", "language 'de'", "record"}));
    }

    void noLearnerProfileListensAutomatically()
    {
        QStringList log;
        Audio audio(&log);
        Recogniser recogniser(&log);
        Controller controller;
        LearningAdapters::speechBackend(&audio, &recogniser, &controller).start();
        // Entry 0 is reading stop, entry 1 the language. value() gives an empty string when the
        // log is too short, so the check fails instead of crashing.
        QCOMPARE(log.value(1), QStringLiteral("language ''"));
    }

    void speechBackendMapsToTheRecogniser()
    {
        QStringList log;
        Audio audio(&log);
        Recogniser recogniser(&log);
        Controller controller;
        const LearningSpeech::Backend backend = LearningAdapters::speechBackend(&audio, &recogniser, &controller);
        // finish() ends the recording and keeps it for transcription, while stop() drops it
        // through cancel(); swapping the two would lose the learner's answer.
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
        // A changed preference stops the reading, so it does not go on with the old settings.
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
        // The active state is the one row that must leave the log empty; the other three stop the
        // spoken answer.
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
        // Emitted by hand, so no window or real focus change is needed; the state travels as the
        // argument.
        emit qApp->applicationStateChanged(Qt::ApplicationState(state));
        QCOMPARE(log, stopped ? QStringList{QStringLiteral("speech stop")} : QStringList());
    }

    void connectionsEndWithTheLearningService()
    {
        QStringList log;
        Recogniser recogniser(&log);
        {
            // The inner block destroys the service while recogniser and application live on and
            // can still send signals.
            Speech speech(&log);
            LearningAdapters::connectSpeech(&recogniser, qApp, &speech);
        }
        emit recogniser.changed();
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        // A call on the destroyed Speech would go through a dangling pointer. Qt drops a
        // connection when its receiver or context object is destroyed, so the service has to be
        // that object.
        QVERIFY(log.isEmpty());
    }
};

// Needs a GUI application object, because applicationStateChanged belongs to QGuiApplication.
QTEST_MAIN(LearningAdaptersTest)
#include "tst_learningadapters.moc"
