/*
 * Checks how LearningAudio reads out exercise phrases and free text, with Voice in place of real
 * speech output. A LearningController supplies the phrase and the audio key, LearningAudio turns
 * them into calls on the backend, and the test reports progress back through playbackChanged and
 * playbackCompleted. The tests set Voice's fields by hand to act out what a real voice would do in
 * between.
 */
#include "learnerfixtures.h"
#include "learning/model/listeningspeaking.h"
#include "learning/services/learningaudio.h"
#include "learning/services/learningcontroller.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A choice exercise whose answer is one of its two options. The answer is also the phrase that the
// listening lesson reads out.
QJsonObject exercise(const QString& answer)
{
    return {{"type", "choice"}, {"prompt", QString("Translate: " + answer)}, {"answer", answer}, {"hint", "Think of it."},
        {"explanation", "Because."}, {"accepted", QJsonArray()}, {"options", QJsonArray{answer, "die Katze"}},
        {"concept", "nouns"}};
}

// Turns an ordinary lesson of two exercises into a listening lesson; its first phrase is "der
// Hund".
QJsonObject listening()
{
    return Learning::listeningLesson({{"title", "Things"}, {"origin", "starter"}, {"level", "A1"},
        {"exercises", QJsonArray{exercise("der Hund"), exercise("der Apfel")}}});
}

// The voice output as the callbacks see it.
struct Voice
{
    // Each entry joins text, language and mode, as in "der Hund|de|offline", so one comparison
    // covers all three.
    QStringList spoken;
    int stops = 0;
    bool speaking = false;
    // Whether the voice's current request came from learning. A test sets it to false to act out
    // another speaker taking over.
    bool learning = false;
    QString state = "idle";
    QString error;

    // The callbacks keep a pointer to this object, so it has to outlive the LearningAudio that
    // uses them. The tests declare it first for that reason.
    LearningAudio::Backend backend()
    {
        LearningAudio::Backend b;
        b.speak = [this](const QString& text, const QString& language, bool online) {
            spoken.append(text + "|" + language + (online ? "|online" : "|offline"));
            speaking = true;
            learning = true;
            state = "preparing";
        };
        b.stop = [this] {
            ++stops;
            speaking = false;
            state = "idle";
        };
        b.speaking = [this] { return speaking; };
        b.error = [this] { return error; };
        b.learningRequest = [this] { return learning; };
        b.playbackState = [this] { return state; };
        return b;
    }
};

} // namespace

class TestLearningAudio : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void init()
    {
        m_path = m_dir.filePath("learning-v1.json");
        // The second profile learns Scots, for which no voice is offered.
        QVERIFY(LearnerFixtures::writeFile(m_path,
            LearnerFixtures::store({LearnerFixtures::profile("p1"), LearnerFixtures::profile("p2", "sco")}, "p1")));
    }

    void phrasePlaysToItsEndAndMarksTheExerciseOnce()
    {
        LearningController learning(nullptr, m_path);
        Voice voice;
        LearningAudio audio(&learning, voice.backend());
        QSignalSpy changed(&audio, &LearningAudio::changed);
        QSignalSpy finished(&audio, &LearningAudio::phraseFinished);

        audio.play();
        QCOMPARE(changed.size(), 0); // no exercise yet
        learning.begin(listening());
        QCOMPARE(learning.listeningPhrase(), "der Hund");
        // The first section is read from the key itself because the test cannot know it. The rest
        // is fixed: exercise 0 and the offline voice.
        QCOMPARE(learning.audioKey(), QStringLiteral("%1:exercise:0::offline:").arg(learning.audioKey().section(':', 0, 0)));

        audio.play();
        QVERIFY(changed.size() >= 2);
        QCOMPARE(voice.spoken, QStringList{"der Hund|de|offline"});
        QCOMPARE(audio.state(), "preparing");
        // Changing the field is not enough; LearningAudio takes over the new state when
        // playbackChanged is called.
        voice.state = "playing";
        audio.playbackChanged();
        QCOMPARE(audio.state(), "playing");
        QVERIFY(audio.busy());

        QVERIFY(!learning.exercise().value("heard").toBool());
        audio.playbackCompleted();
        // A second completion must not raise the signal again, since the phrase is no longer
        // playing.
        audio.playbackCompleted();
        QCOMPARE(finished.size(), 1);
        QVERIFY(learning.exercise().value("heard").toBool());
    }

    void answeringSilencesThePhraseWithoutMarkingIt()
    {
        LearningController learning(nullptr, m_path);
        Voice voice;
        LearningAudio audio(&learning, voice.backend());
        QSignalSpy finished(&audio, &LearningAudio::phraseFinished);
        learning.begin(listening());
        audio.play();
        learning.revealListeningText();
        learning.answer("der Hund");
        QVERIFY(!learning.feedback().isEmpty());
        QCOMPARE(voice.stops, 1);
        QCOMPARE(audio.state(), "idle");
        // The answer has already stopped the phrase, so a late completion does not count as having
        // heard it.
        audio.playbackCompleted();
        QCOMPARE(finished.size(), 0);
    }

    void readTextTogglesAndRefusesBadInput()
    {
        LearningController learning(nullptr, m_path);
        Voice voice;
        LearningAudio audio(&learning, voice.backend());
        learning.begin(listening());

        audio.readText("Guten Morgen", "de");
        QCOMPARE(voice.spoken.size(), 1);
        audio.readText("Guten Morgen", "de"); // same text while reading: stop
        QCOMPARE(voice.spoken.size(), 1);
        QCOMPARE(voice.stops, 1);
        audio.readText("Guten Morgen", "de");
        // Two readings were started before this one. The same text in another language is a new
        // reading and not a request to stop, which makes three.
        audio.readText("Guten Morgen", "fr"); // another language restarts
        QCOMPARE(voice.spoken.size(), 3);

        // A reading never marks the exercise as heard.
        audio.playbackCompleted();
        QVERIFY(!learning.exercise().value("heard").toBool());

        audio.stop();
        // Too long by one character, blank, and with a null character inside: none of the three
        // reaches the voice.
        audio.readText(QString(5001, 'a'), "de");
        audio.readText("   ", "de");
        audio.readText(QString("a") + QChar(0) + "b", "de");
        QCOMPARE(voice.spoken.size(), 3);
        audio.readText("Hallo", "xx");
        QCOMPARE(audio.error(), "voiceUnavailable");
    }

    void anotherSpeakerTakesTheVoiceAndScotsHasNone()
    {
        LearningController learning(nullptr, m_path);
        Voice voice;
        LearningAudio audio(&learning, voice.backend());
        learning.begin(listening());
        audio.play();
        // The translator reads aloud: ours is forgotten, theirs keeps going.
        voice.learning = false;
        audio.playbackChanged();
        QCOMPARE(audio.text(), QString());
        // Forgetting our phrase must not call stop, which would cut off the other speaker.
        QCOMPARE(voice.stops, 0);

        QVERIFY(learning.selectProfile("p2"));
        learning.begin(listening());
        audio.play();
        QCOMPARE(audio.error(), "voiceUnavailable");
        // The attempt in Scots failed before the voice was called, so the one entry is from the
        // first profile.
        QCOMPARE(voice.spoken.size(), 1);
    }

    void voiceChoiceIsSavedAndChangesTheKey()
    {
        LearningController learning(nullptr, m_path);
        Voice voice;
        LearningAudio audio(&learning, voice.backend());
        learning.begin(listening());
        audio.play();
        QVERIFY(learning.setListeningOnline(false)); // same value: saved, key unchanged
        QCOMPARE(voice.stops, 0);
        QVERIFY(learning.setListeningOnline(true));
        // The mode is part of the audio key, so changing it stops a phrase that was started with
        // the former voice.
        QCOMPARE(voice.stops, 1);
        QVERIFY(learning.audioKey().endsWith(":online:"));
        QVERIFY(LearnerFixtures::readFile(m_path).contains("\"listeningOnline\":true"));
        audio.play();
        QCOMPARE(voice.spoken.last(), "der Hund|de|online");

        LearnerFixtures::blockStore(m_path);
        QVERIFY(!learning.setListeningOnline(false));
        QCOMPARE(learning.error(), "storage");
        // The save failed, so the choice stays at its last saved value, online.
        QVERIFY(learning.profile().value("listeningOnline").toBool());
        LearnerFixtures::unblockStore(m_path);
    }
};

// The voice is a stub and nothing is drawn, so no display is needed.
QTEST_GUILESS_MAIN(TestLearningAudio)
#include "tst_learningaudio.moc"
