// The system voice with no sound server to play on: flite reports a lesson's
// failed playback more than once, and every report belongs to the lesson.
#include "session/session.h"
#include "desktop/desktop.h"
#include "support/pulseaudio.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

class SystemVoiceSilentTest : public QObject
{
    Q_OBJECT

private slots:
    // The lesson shows the failure on its card; the window banner stays clear,
    // so the page does not move down under the learner's pointer.
    void lessonFailureStaysWithTheLesson()
    {
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
            QSKIP("qt6-speech-flite-plugin is not installed");
        QStandardPaths::setTestModeEnabled(true);
        Session session(nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("s.ini")));
        session.preference(QStringLiteral("speechMode"), QStringLiteral("device"));
        Desktop desktop(&session, nullptr);
        if (!desktop.speakLearning(QStringLiteral("Hello there."), QStringLiteral("en-US")))
            QSKIP("no system voice reads English here");
        QTRY_COMPARE_WITH_TIMEOUT(desktop.learningError(), QStringLiteral("voiceUnavailable"), 15000);
        // flite's later reports of the same failure.
        QTest::qWait(1500);
        QCOMPARE(desktop.capabilityMessage(), QString());
        QCOMPARE(desktop.learningError(), QStringLiteral("voiceUnavailable"));

        // The translator's own read-aloud still reports to the window.
        desktop.speakText(QStringLiteral("Hello there."), QStringLiteral("en-US"));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.capabilityMessage(), QStringLiteral("voiceUnavailable"), 15000);
    }

private:
    QTemporaryDir m_dir;
};

int main(int argc, char** argv)
{
    TestSupport::PulseAudioServer::withoutDevices();
    QApplication application(argc, argv);
    SystemVoiceSilentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemvoicesilent.moc"
