// Read-aloud routing and the system voice: Qt's speech module with the flite
// engine, playing on a null PulseAudio device started for this run.
#include "session/session.h"
#include "desktop/desktop.h"
#include "speech/media.h"
#include "speech/voiceservice.h"
#include "support/pulseaudio.h"
#include "support/testserver.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

#include <memory>

class SystemVoiceTest : public QObject
{
    Q_OBJECT

public:
    explicit SystemVoiceTest(bool audioDevices)
        : m_audioDevices(audioDevices)
    {
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_audioDevices, "the test's PulseAudio server did not start");
        QVERIFY2(QTextToSpeech::availableEngines().contains(QStringLiteral("flite")),
            "qt6-speech-flite-plugin is not installed");
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // Fresh preferences for every test.
        m_session = std::make_unique<Session>(
            nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_sessions)));
        m_session->preference(QStringLiteral("speechMode"), QStringLiteral("device"));
        m_desktop = std::make_unique<Desktop>(m_session.get(), nullptr);
    }

    void cleanup()
    {
        // flite cannot run two engines at once: the next test's waits for this one's silence.
        if (auto* engine = m_desktop ? m_desktop->findChild<QTextToSpeech*>() : nullptr) {
            m_desktop->stop();
            QTRY_COMPARE_WITH_TIMEOUT(engine->state(), QTextToSpeech::Ready, 30000);
        }
        m_desktop.reset();
        m_voice.reset();
        m_session.reset();
    }

    // Without the audio module there is no system voice: an empty list and
    // "unavailable", never a crash, and a lesson is told no at once.
    void missingModuleLeavesTheVoiceUnavailable()
    {
        Media::useModule(m_dir.filePath(QStringLiteral("missing/SarvelMedia.so")));
        QVERIFY(m_desktop->voices().isEmpty());
        m_desktop->speakText(QStringLiteral("Hello"), QStringLiteral("en"));
        QCOMPARE(m_desktop->capabilityMessage(), QStringLiteral("voiceUnavailable"));
        QVERIFY(!m_desktop->speaking());
        QVERIFY(!m_desktop->speakLearning(QStringLiteral("Hello"), QStringLiteral("en")));
        m_desktop->stop();
        Media::useModule(QString());
    }

    // The engine waits for the first read-aloud, even past the start: it is
    // made then, and no "unavailable" is reported for a voice the system has.
    void firstReadAloudMakesTheEngine()
    {
        QTest::qWait(50);
        QVERIFY(!m_desktop->findChild<QTextToSpeech*>());
        m_desktop->speakText(QStringLiteral("Hello"), QStringLiteral("en"));
        QCOMPARE(m_desktop->capabilityMessage(), QString());
        QCOMPARE(m_desktop->findChildren<QTextToSpeech*>().size(), 1);
        QVERIFY(!m_desktop->voices().isEmpty());
        // Qt 6.4's flite engine can crash when stopped mid-sentence, so the
        // test lets it fall silent before the desktop goes.
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->speaking(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->speaking(), 60000);
    }

    // The first look at the list makes the engine and lists its voices at once.
    void listsTheSystemVoices()
    {
        QVERIFY(!m_desktop->findChild<QTextToSpeech*>());
        const QVariantList voices = m_desktop->voices();
        QVERIFY(!voices.isEmpty());
        for (qsizetype i = 0; i < voices.size(); ++i) {
            const QVariantMap voice = voices.at(i).toMap();
            QCOMPARE(voice.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("label"), QStringLiteral("language")}));
            QCOMPARE(voice.value(QStringLiteral("id")).toString(), QString::number(i));
            QVERIFY(!voice.value(QStringLiteral("label")).toString().isEmpty());
        }
        QVERIFY(voices.first().toMap().value(QStringLiteral("language")).toString().startsWith(QLatin1String("en")));
    }

    void speaksThroughTheSystemVoice()
    {
        QTRY_VERIFY(!m_desktop->voices().isEmpty());
        m_session->preference(QStringLiteral("speechRate"), 5);
        m_session->preference(QStringLiteral("voice"), QString::number(m_desktop->voices().size() - 1));
        QStringList states{QStringLiteral("idle")};
        QObject watch;
        connect(m_desktop.get(), &Desktop::capabilityChanged, &watch, [&] {
            const QString state = m_desktop->speaking() ? QStringLiteral("speaking") : QStringLiteral("idle");
            if (states.last() != state)
                states << state;
        });
        // British English is spoken by an English voice.
        m_desktop->previewVoice(QStringLiteral("en-GB"));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->speaking(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->speaking(), 60000);
        QCOMPARE(states, (QStringList{QStringLiteral("idle"), QStringLiteral("speaking"), QStringLiteral("idle")}));
        QCOMPARE(m_desktop->capabilityMessage(), QString());
    }

    void stopAndOverlongText()
    {
        QTRY_VERIFY(!m_desktop->voices().isEmpty());
        QSignalSpy changed(m_desktop.get(), &Desktop::capabilityChanged);
        // Half a minute of speech, so that an engine left to finish is still talking below.
        QStringList words;
        for (int i = 1; i <= 60; ++i)
            words << QStringLiteral("Number %1.").arg(i);
        m_desktop->speakText(words.join(QLatin1Char(' ')), QStringLiteral("en-US"));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->speaking(), 30000);
        auto* engine = m_desktop->findChild<QTextToSpeech*>();
        QVERIFY(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), QTextToSpeech::Speaking, 30000);
        // Over the limit: ignored entirely, the current speech goes on.
        m_desktop->speakText(QString(200001, QLatin1Char('a')), QStringLiteral("en-US"));
        QVERIFY(m_desktop->speaking());
        // Stop silences the engine itself, and "speaking" holds until it has.
        QList<bool> mismatches;
        QObject watch;
        connect(m_desktop.get(), &Desktop::capabilityChanged, &watch, [&] {
            if (engine->state() == QTextToSpeech::Speaking && !m_desktop->speaking())
                mismatches << true;
        });
        m_desktop->stop();
        QCOMPARE(m_desktop->speaking(), engine->state() == QTextToSpeech::Speaking);
        QTRY_COMPARE(engine->state(), QTextToSpeech::Ready);
        QVERIFY(!m_desktop->speaking());
        QCOMPARE(mismatches, QList<bool>());
        // And it speaks again after a stop.
        m_desktop->speakText(QStringLiteral("Hello again."), QStringLiteral("en-US"));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->speaking(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->speaking(), 60000);
        QCOMPARE(m_desktop->capabilityMessage(), QString());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addRow("no language") << "Hallo" << "" << "voiceLanguage";
        QTest::addRow("undetermined") << "Hallo" << "und" << "voiceLanguage";
        // No system voice speaks it: not the offline voice data's fault.
        QTest::addRow("no voice for the language") << "Hallo" << "xx-YY" << "voiceUnavailable";
        QTest::addRow("blank") << "   " << "de" << "";
    }

    void refusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, message);
        QTRY_VERIFY(!m_desktop->voices().isEmpty());
        m_desktop->speakText(text, language);
        QCOMPARE(m_desktop->capabilityMessage(), message);
        QVERIFY(!m_desktop->speaking());
    }

    void otherModesGoToTheVoiceService()
    {
        TestSupport::TestServer server;
        QVERIFY(server.listen());
        m_voice = std::make_unique<VoiceService>(m_session.get(), nullptr, server.url(QStringLiteral("/api/speech")), "svl_t");
        m_desktop->setVoiceService(m_voice.get());
        m_session->preference(QStringLiteral("speechMode"), QStringLiteral("online"));
        server.enqueue(TestSupport::Response::json(500, "{}"));
        m_desktop->speakText(QStringLiteral("Hello"), QStringLiteral("en"));
        QVERIFY(m_desktop->speaking());
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->capabilityMessage(), QStringLiteral("voiceUnavailable"), 30000);
        QVERIFY(!m_desktop->speaking());
        QCOMPARE(server.requests().size(), 1);

        // A lesson's failure never reaches the desktop notice.
        m_desktop->clearMessage();
        m_voice->speakLearning(QStringLiteral(" "), QStringLiteral("en"), true);
        QCOMPARE(m_voice->error(), QStringLiteral("limit"));
        QCOMPARE(m_desktop->capabilityMessage(), QString());
    }

    void offlineModeWithoutItsVoiceUsesTheSystemVoice()
    {
        // The default mode; this build ships no offline voice model.
        QTRY_VERIFY(!m_desktop->voices().isEmpty());
        TestSupport::TestServer server;
        QVERIFY(server.listen());
        m_voice = std::make_unique<VoiceService>(m_session.get(), nullptr, server.url(QStringLiteral("/api/speech")), "svl_t");
        m_desktop->setVoiceService(m_voice.get());
        m_session->preference(QStringLiteral("speechMode"), QStringLiteral("offline"));
        QVERIFY(m_voice->handlesPlayback());
        QVERIFY(!m_voice->handlesPlayback(QStringLiteral("en-US")));
        m_desktop->speakText(QStringLiteral("Hello there."), QStringLiteral("en-US"));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->speaking(), 30000);
        QCOMPARE(m_voice->error(), QString());
        QCOMPARE(m_desktop->capabilityMessage(), QString());
    }

    // Lessons read with the system voice: a text heard to its end reports it once;
    // one stopped, or taken by the translator, does not; failures never reach the notice.
    void readsLessonsAloud()
    {
        QTRY_VERIFY(!m_desktop->voices().isEmpty());
        QSignalSpy finished(m_desktop.get(), &Desktop::learningSpeechFinished);
        QVERIFY(!m_desktop->speakLearning(QStringLiteral("Hallo"), QStringLiteral("xx-YY")));
        QVERIFY(!m_desktop->speakLearning(QStringLiteral("Hallo"), QStringLiteral("und")));
        QVERIFY(!m_desktop->learningRequest());
        QVERIFY(!m_desktop->learningSpeaking());

        QVERIFY(m_desktop->speakLearning(QStringLiteral("Hello there."), QStringLiteral("en-US")));
        QVERIFY(m_desktop->learningRequest());
        QVERIFY(m_desktop->learningSpeaking());
        QVERIFY(m_desktop->learningPlaybackState() != QLatin1String("idle"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QVERIFY(!m_desktop->learningSpeaking());
        QCOMPARE(m_desktop->learningPlaybackState(), QStringLiteral("idle"));
        QCOMPARE(m_desktop->learningError(), QString());
        QCOMPARE(m_desktop->capabilityMessage(), QString());

        auto* engine = m_desktop->findChild<QTextToSpeech*>();
        QVERIFY(engine);
        const QString longText = QStringLiteral("Number one. Number two. Number three. Number four. Number five.");
        QVERIFY(m_desktop->speakLearning(longText, QStringLiteral("en-US")));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->learningPlaybackState(), QStringLiteral("playing"), 30000);
        m_desktop->stopLearning();
        QVERIFY(!m_desktop->learningSpeaking());
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), QTextToSpeech::Ready, 30000);
        QVERIFY(m_desktop->learningRequest());

        // Qt 6.4's flite engine cannot be asked again mid-sentence: the translator
        // takes the voice once it is silent.
        m_desktop->speakText(QStringLiteral("Hello again."), QStringLiteral("en-US"));
        QVERIFY(!m_desktop->learningRequest());
        QVERIFY(!m_desktop->learningSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->speaking(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->speaking(), 60000);
        QCOMPARE(finished.size(), 1);
    }

    // Gone mid-sentence (the application quitting while it reads aloud): the
    // engine is stopped and deleted once silent, never while it still speaks.
    void destroyedMidSentence()
    {
        QTRY_VERIFY(!m_desktop->voices().isEmpty());
        m_desktop->speakText(QStringLiteral("Number one. Number two. Number three. Number four. Number five."),
            QStringLiteral("en-US"));
        QPointer<QTextToSpeech> engine = m_desktop->findChild<QTextToSpeech*>();
        QVERIFY(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), QTextToSpeech::Speaking, 30000);
        m_desktop.reset();
        QTRY_VERIFY_WITH_TIMEOUT(engine.isNull(), 30000);
    }

    void voiceSampleFollowsTheGivenLanguage()
    {
        QCOMPARE(m_desktop->voiceSample(QStringLiteral("en")),
            QStringLiteral("Hello! This is Sarvel. Choose the voice you enjoy listening to."));
        QCOMPARE(m_desktop->voiceSample(QStringLiteral("de")),
            QStringLiteral("Hallo! Hier ist Sarvel. Wähle die Stimme, der du gerne zuhörst."));
    }

private:
    bool m_audioDevices;
    int m_sessions = 0;
    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<VoiceService> m_voice;
    std::unique_ptr<Desktop> m_desktop;
};

int main(int argc, char** argv)
{
    TestSupport::PulseAudioServer pulse;
    const bool started = pulse.start();
    QApplication application(argc, argv);
    SystemVoiceTest test(started);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemvoice.moc"
