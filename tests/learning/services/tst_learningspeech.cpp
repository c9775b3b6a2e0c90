/*
 * Drives LearningSpeech over a real LearningController, with a scripted recogniser in place of a
 * microphone. A test begins a speaking lesson of two exercises, moves the recogniser through its
 * states by hand and passes a transcript to recorded(). The controller shows that text as
 * spokenText and judges it on acceptSpeaking(). Recogniser and service meet only in the Backend
 * callbacks, so a test changes the recogniser's fields first and then tells the service.
 */
#include "learnerfixtures.h"
#include "learning/model/listeningspeaking.h"
#include "learning/services/learningcontroller.h"
#include "learning/services/learningspeech.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject exercise(const QString& answer)
{
    // The second option is fixed, which makes "die Katze" a wrong answer to both exercises of
    // speaking().
    return {{"type", "choice"}, {"prompt", QString("Translate: " + answer)}, {"answer", answer},
        {"hint", "Think of it."}, {"explanation", "Because."}, {"accepted", QJsonArray()},
        {"options", QJsonArray{answer, "die Katze"}}, {"concept", "nouns"}};
}

QJsonObject speaking()
{
    return Learning::speakingLesson({{"title", "Things"}, {"origin", "starter"}, {"level", "A1"},
        {"exercises", QJsonArray{exercise("der Hund"), exercise("der Apfel")}}});
}

// The recogniser as the callbacks see it.
struct Recogniser
{
    QString state = "idle";
    QString error;
    bool busy = false;
    int starts = 0;
    int finishes = 0;
    int stops = 0;

    // The callbacks capture this, so the Recogniser must stay where it is and outlive the service.
    // The tests declare it before LearningSpeech, which is therefore destroyed first.
    LearningSpeech::Backend backend()
    {
        LearningSpeech::Backend b;
        b.start = [this] {
            ++starts;
            state = "recording";
        };
        // Finishing only reaches "transcribing". The test itself has to set "idle" and deliver the
        // text, which lets it act in between.
        b.finish = [this] {
            ++finishes;
            state = "transcribing";
        };
        b.stop = [this] {
            ++stops;
            state = "idle";
        };
        b.download = [this] { state = "downloading"; };
        b.state = [this] { return state; };
        b.error = [this] { return error; };
        b.installed = [] { return true; };
        // Any state but "idle" counts as busy. The separate flag keeps the recogniser busy after
        // stop() has already set "idle".
        b.busy = [this] { return busy || state != "idle"; };
        // Not zero, so that a test can tell the recogniser's value from the 0 the service gives
        // while finishing.
        b.seconds = [] { return 3; };
        b.progress = [] { return 0; };
        return b;
    }
};

} // namespace

class TestLearningSpeech : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    // One recording of the open exercise ending in the given transcript.
    static void say(LearningSpeech& speech, Recogniser& recogniser, const QString& text)
    {
        // The state returns to "idle" before backendChanged(), so the service finds the recogniser
        // at rest when it looks, and the transcript comes last. The idle state also ends busy(),
        // which lets the next say() start.
        speech.start();
        speech.finish();
        recogniser.state = "idle";
        speech.backendChanged();
        speech.recorded(text);
    }

private slots:
    void init()
    {
        m_path = m_dir.filePath("learning-v1.json");
        // Runs before each test. All of them use the same path, so writing the file anew removes
        // what the test before it stored.
        QVERIFY(LearnerFixtures::writeFile(m_path, LearnerFixtures::store({LearnerFixtures::profile("p1")}, "p1")));
    }

    void transcriptsAreJudgedAcceptedOrSkipped()
    {
        LearningController learning(nullptr, m_path);
        Recogniser recogniser;
        LearningSpeech speech(&learning, recogniser.backend());
        learning.begin(speaking());

        speech.start();
        QCOMPARE(speech.state(), "recording");
        QCOMPARE(speech.seconds(), 3);
        recogniser.state = "permission";
        speech.finish(); // nothing to finish while asking for the microphone
        QCOMPARE(recogniser.finishes, 0);
        recogniser.state = "recording";
        speech.finish();
        QCOMPARE(recogniser.finishes, 1);
        recogniser.state = "idle";
        // The capital letter is kept in spokenText, yet acceptSpeaking() takes it as correct for
        // "der Hund".
        speech.recorded("Der Hund");
        QVERIFY(learning.exercise().value("spokenText").toString() == "Der Hund");

        learning.acceptSpeaking();
        QCOMPARE(learning.feedback(), "correct");
        QCOMPARE(learning.correctCount(), 1);
        speech.start(); // answered: nothing starts
        QCOMPARE(recogniser.starts, 1);

        learning.next();
        // The open exercise is now "der Apfel", so this transcript is a wrong answer and gives
        // "retry".
        say(speech, recogniser, "die Katze");
        learning.acceptSpeaking();
        QCOMPARE(learning.feedback(), "retry");
    }

    void attemptsAndSkipsAreCounted()
    {
        LearningController learning(nullptr, m_path);
        Recogniser recogniser;
        LearningSpeech speech(&learning, recogniser.backend());
        learning.begin(speaking());
        learning.acceptSpeaking(); // no transcript yet
        QVERIFY(learning.feedback().isEmpty());
        // A transcript that is not accepted leaves the exercise open, so all three rounds reach
        // the recogniser and starts ends at 3.
        for (int i = 0; i < 3; ++i)
            say(speech, recogniser, "der Hunt");
        QCOMPARE(recogniser.starts, 3);
        learning.skipSpeaking();
        QCOMPARE(learning.feedback(), "skipped");
        QVERIFY(learning.exercise().value("spokenText").toString().isEmpty());

        // Refused transcripts change nothing.
        learning.next();
        const QString key = learning.audioKey();
        // The first three calls have the right key but a text that is blank, 1001 characters long
        // or holds a null character. The last has a fitting text under a key that is not the open
        // exercise's.
        learning.receiveSpeech(key, "   ");
        learning.receiveSpeech(key, QString(1001, 'a'));
        learning.receiveSpeech(key, QString("a") + QChar(0));
        learning.receiveSpeech("stale", "der Apfel");
        QVERIFY(learning.exercise().value("spokenText").toString().isEmpty());
    }

    void stoppedWorkShowsFinishingAndBlocksANewRecording()
    {
        LearningController learning(nullptr, m_path);
        Recogniser recogniser;
        LearningSpeech speech(&learning, recogniser.backend());
        QSignalSpy changed(&speech, &LearningSpeech::changed);
        learning.begin(speaking());
        speech.start();
        speech.finish();
        // The application goes inactive while transcribing.
        recogniser.busy = true;
        // The recogniser's stop() sets "idle" while its busy flag stays true. The service reports
        // that pair as "finishing", with 0 seconds in place of the recogniser's 3.
        speech.stop();
        QCOMPARE(recogniser.stops, 1);
        QCOMPARE(speech.state(), "finishing");
        QCOMPARE(speech.seconds(), 0);
        speech.start();
        QCOMPARE(recogniser.starts, 1);
        speech.recorded("der Hund"); // the stopped recording's transcript is dropped
        QVERIFY(learning.exercise().value("spokenText").toString().isEmpty());
        QVERIFY(speech.installed());
        // A lower bound, so the test does not depend on the exact number of signals.
        QVERIFY(changed.size() >= 2);
    }

    void answeringDuringARecordingCancelsItAndErrorsDropTheTranscript()
    {
        LearningController learning(nullptr, m_path);
        Recogniser recogniser;
        LearningSpeech speech(&learning, recogniser.backend());
        learning.begin(speaking());
        speech.start();
        // The test never calls speech.stop(): the service has to notice the answered exercise and
        // stop the recogniser itself.
        learning.skipSpeaking();
        QCOMPARE(recogniser.stops, 1);
        QCOMPARE(speech.state(), "idle");

        learning.next();
        speech.start();
        // Set before backendChanged(), so that the service finds the error at the moment the
        // recording ends. The transcript that follows must then be dropped.
        recogniser.error = "microphone";
        recogniser.state = "idle";
        speech.backendChanged();
        QCOMPARE(speech.error(), "microphone");
        speech.recorded("der Apfel");
        QVERIFY(learning.exercise().value("spokenText").toString().isEmpty());
    }

    void downloadWorksInSpeakingLessonsOnly()
    {
        LearningController learning(nullptr, m_path);
        Recogniser recogniser;
        LearningSpeech speech(&learning, recogniser.backend());
        // No lesson is open yet, so the call must not reach the recogniser, whose state would
        // otherwise become "downloading".
        speech.download();
        QCOMPARE(recogniser.state, "idle");
        learning.begin(speaking());
        learning.skipSpeaking();
        // The exercise is already answered here: a download needs a speaking lesson, not an open
        // exercise.
        speech.download();
        QCOMPARE(speech.state(), "downloading");
    }
};

QTEST_GUILESS_MAIN(TestLearningSpeech)
#include "tst_learningspeech.moc"
