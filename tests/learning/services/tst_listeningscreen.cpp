// The listening controls and the matching game on the real controller and
// read-aloud service, with a course lesson made by the test server: a phrase
// played through the screen, heard to its end and answered, a revealed phrase
// answered with help, and the unit's matching game played to its end.

#include "quickitems.h"
#include "app/imageproviders.h"
#include "learnerfixtures.h"
#include "learning/model/courselessons.h"
#include "learning/services/learningaudio.h"
#include "learning/services/learningcontroller.h"
#include "support/testserver.h"
#include "../../qml/qmltestsetup.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

const QByteArray kToken = "svl_test";

// The voice output as the read-aloud service sees it through its callbacks.
struct Voice
{
    // One entry for each speak() call, such as "Guten Morgen 0|de|offline", so comparing the whole
    // list checks text, language, voice choice and number of calls at once.
    QStringList spoken;
    bool speaking = false;
    QString state = QStringLiteral("idle");

    // The callbacks capture this, so the Voice must not move and must outlive the audio service.
    // Session sees to that by declaring voice before audio.
    LearningAudio::Backend backend()
    {
        LearningAudio::Backend b;
        b.speak = [this](const QString& text, const QString& language, bool online) {
            spoken.append(text + QLatin1Char('|') + language + (online ? QStringLiteral("|online") : QStringLiteral("|offline")));
            // Speaking begins in "preparing" and stays there until the test changes it, so each
            // step of the playback can be checked on the screen.
            speaking = true;
            state = QStringLiteral("preparing");
        };
        b.stop = [this] {
            speaking = false;
            state = QStringLiteral("idle");
        };
        b.speaking = [this] { return speaking; };
        b.error = [] { return QString(); };
        // True from the first speak() on, also after stop(), because spoken is never emptied.
        b.learningRequest = [this] { return !spoken.isEmpty(); };
        b.playbackState = [this] { return state; };
        return b;
    }
};

// A course lesson as the lesson service makes it for the unit's request.
QJsonObject generatedLesson(const QJsonObject& request)
{
    // Must hold at least one concept, since its size is the divisor below. The exercises take the
    // concepts in turn: with three of them, exercise 4 gets the one at index 1.
    const QJsonArray focus = request.value("context").toObject().value("focus").toArray();
    QJsonArray exercises;
    for (int i = 0; i < 8; ++i) {
        // Even numbers become choice exercises and odd ones writing exercises, four of each. Only
        // the choices get options.
        const bool choice = i % 2 == 0;
        exercises.append(QJsonObject{{"type", choice ? "choice" : "write"}, {"concept", focus.at(i % focus.size())},
            {"prompt", QString("Was passt %1?").arg(i)}, {"answer", QString("Guten Morgen %1").arg(i)},
            {"hint", "G"}, {"explanation", "A greeting."}, {"accepted", QJsonArray()},
            {"options", choice ? QJsonArray{QString("Guten Morgen %1").arg(i), "Gute Nacht"} : QJsonArray()}});
    }
    // The number in each word keeps the four pairs distinct, so a card has just one right partner.
    QJsonArray pairs;
    for (int i = 0; i < 4; ++i)
        pairs.append(QJsonObject{{"source", QString("word %1").arg(i)}, {"target", QString("Wort %1").arg(i)}});
    return {{"title", "Guten Morgen"}, {"exercises", exercises}, {"matchingPairs", pairs}};
}

} // namespace

class ListeningScreenTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Both pointers are set by begin() and lead into the test's own Session. The helpers below may
    // be used only after begin() and while that Session lives.
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_controls = nullptr;
    // Gives each begin() a learner file of its own, learning-1.json and then learning-2.json, so
    // no progress passes from one test to the next.
    int m_stores = 0;


    QQuickItem* find(const QByteArray& name) const
    {
        return QuickItems::search(m_controls, QString::fromUtf8(name));
    }

    QString text(const QByteArray& name) const
    {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none: %1>").arg(QString::fromUtf8(name));
    }

    // False both for a hidden control and for one that does not exist; a negated check cannot tell
    // the two apart.
    bool shown(const QByteArray& name) const
    {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }

    // Focused first, so that a scrolled screen brings the control into view.
    bool click(const QByteArray& name)
    {
        // Hidden and disabled controls are refused, because a mouse click sent to their place
        // would do nothing or reach another item, and the test would fail later with a less clear
        // message.
        QQuickItem* item = find(name);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            qWarning("%s cannot be clicked", name.constData());
            return false;
        }
        item->forceActiveFocus();
        // Taking the focus may scroll the screen. The layout has to settle before the position is
        // worked out, or the click would go to the old place.
        if (!QQuickTest::qWaitForPolish(m_window))
            return false;
        // The centre is found in the item's own coordinates and then mapped to the window: an item
        // 100 by 40 is clicked at its point 50, 20.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }

    // A learner whose first unit's lesson was made by the server.
    struct Session
    {
        // The order of the members matters, as they are destroyed from last to first. The QML root
        // goes before the window and the engine, and these before the audio service, the voice and
        // the controller, so no binding outlives an object it reads.
        TestServer server;
        std::unique_ptr<LearningController> learning;
        Voice voice;
        std::unique_ptr<LearningAudio> audio;
        QQmlEngine engine;
        QQuickWindow window;
        std::unique_ptr<QObject> root;
        QString unit;
    };

    // Prepares the learner file, the server and a finished unit lesson first, and only then builds
    // the QML text in screen inside a window. A false result leaves the session half built, so
    // callers must stop there.
    bool begin(Session& s, const QByteArray& screen)
    {
        const QString path = m_dir.filePath(QStringLiteral("learning-%1.json").arg(++m_stores));
        if (!LearnerFixtures::writeFile(path, LearnerFixtures::store({LearnerFixtures::profile("p1")}, "p1"))
            || !s.server.listen())
            return false;
        s.learning = std::make_unique<LearningController>(nullptr, path, s.server.url("/api/learn"), kToken);
        s.audio = std::make_unique<LearningAudio>(s.learning.get(), s.voice.backend());
        s.unit = s.learning->course().at(0).toMap().value("id").toString();
        // Built here only to learn the unit's focus concepts, which the answer has to use. The
        // answer is queued before startCourseUnit() sends the real request.
        const QJsonObject request = Learning::courseRequest(QJsonObject::fromVariantMap(s.learning->profile()), s.unit);
        s.server.enqueue(Response::json(200, QJsonDocument(generatedLesson(request)).toJson(QJsonDocument::Compact)));
        s.learning->startCourseUnit(s.unit, true);
        // Exactly one request must have gone out by now. The tests compare with the same number at
        // their end to show that nothing more was fetched.
        if (!QTest::qWaitFor([&] { return !s.learning->busy(); }, 10000) || !s.learning->error().isEmpty()
            || s.server.requests().size() != 1)
            return false;

        s.engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider.
        s.engine.addImageProvider(QStringLiteral("icons"), new IconProvider);
        QQmlComponent appComponent(&s.engine, QUrl::fromLocalFile(QStringLiteral(SARVEL_SOURCE_DIR "/tests/qml/fakes/FakeApp.qml")));
        QObject* app = appComponent.create();
        if (!app) {
            qWarning("%s", qPrintable(appComponent.errorString()));
            return false;
        }
        // Ties the object to the engine's lifetime, as create() leaves it to the caller.
        app->setParent(&s.engine);
        // The three names must be known before the screen is created, because its bindings are
        // evaluated during creation.
        s.engine.rootContext()->setContextProperty(QStringLiteral("app"), app);
        s.engine.rootContext()->setContextProperty(QStringLiteral("learning"), s.learning.get());
        s.engine.rootContext()->setContextProperty(QStringLiteral("learningAudio"), s.audio.get());
        s.window.resize(1000, 800);
        m_window = &s.window;
        QQmlComponent component(&s.engine);
        component.setData("import Zidaririzi\n" + screen, QUrl());
        s.root.reset(component.create());
        if (!s.root) {
            qWarning("%s", qPrintable(component.errorString()));
            return false;
        }
        m_controls = qobject_cast<QQuickItem*>(s.root.get());
        // Sets only the visual parent, without which the item would not be drawn or clickable.
        // Ownership stays with s.root.
        m_controls->setParentItem(s.window.contentItem());
        s.window.show();
        // Clicks need a window that is really on show, so success is reported only once it is
        // exposed.
        return QTest::qWaitForWindowExposed(&s.window);
    }

private slots:
    void initTestCase()
    {
        QmlTestSetup::installFontsAndStyle();
    }

    void aServedPhraseIsHeardThroughTheScreenAndAnswered()
    {
        Session s;
        QVERIFY(begin(s, "LearningListeningControls { width: 980 }"));
        LearningController& learning = *s.learning;
        LearningAudio& audio = *s.audio;
        Voice& voice = s.voice;
        learning.startListening(s.unit);
        QCOMPARE(learning.stage(), "exercise");
        QCOMPARE(learning.contentOrigin(), "listening");
        const QString phrase = learning.exercise().value("answer").toString();
        // Only the common beginning of the served answers is checked, which leaves open which
        // phrase comes first.
        QVERIFY(phrase.startsWith("Guten Morgen"));

        // Not heard yet: an answer is not taken.
        QCOMPARE(text("playLearningPhrase"), "Listen to the phrase");
        QVERIFY(shown("learningListeningInstruction"));
        learning.answer(phrase);
        QCOMPARE(learning.feedback(), QString());

        // Played through the screen in the learner's language, then heard to its end.
        QVERIFY(click("playLearningPhrase"));
        // One entry in the list also proves that the single click led to a single speak() call.
        QCOMPARE(voice.spoken, QStringList{phrase + "|de|offline"});
        QCOMPARE(text("learningPlaybackStatus"), "Preparing the audio…");
        voice.state = "playing";
        audio.playbackChanged();
        QCOMPARE(text("learningPlaybackStatus"), "Reading aloud");
        QCOMPARE(text("playLearningPhrase"), "Stop");
        // The voice is made silent before the service is told, so that it reads the final state in
        // both calls. After them the phrase counts as heard, which the answer below needs.
        voice.speaking = false;
        voice.state = "idle";
        audio.playbackCompleted();
        audio.playbackChanged();
        QVERIFY(learning.exercise().value("heard").toBool());
        QCOMPARE(text("learningPlaybackStatus"), "Listen and write");
        QCOMPARE(text("playLearningPhrase"), "Listen again");
        QVERIFY(!shown("learningListeningInstruction"));
        QVERIFY(shown("revealLearningTranscript"));

        learning.answer(phrase);
        QCOMPARE(learning.feedback(), "correct");
        QVERIFY(!shown("revealLearningTranscript"));
        QVERIFY(shown("playLearningPhrase"));

        // The next phrase: revealed through the screen, then answered with help.
        learning.next();
        QCOMPARE(text("playLearningPhrase"), "Listen to the phrase");
        const QString second = learning.exercise().value("answer").toString();
        QVERIFY(click("playLearningPhrase"));
        // The voice is still in "preparing" here, so the phrase has not been heard to its end when
        // the transcript is revealed.
        QVERIFY(audio.busy());
        QVERIFY(click("revealLearningTranscript"));
        // Nothing in the test stopped the voice: revealing the transcript has to end the playback.
        QVERIFY(!audio.busy());
        QCOMPARE(text("learningTranscript"), second);
        QVERIFY(!shown("revealLearningTranscript"));
        // The text is right, but revealing it first turns "correct" into "assisted".
        learning.answer(second);
        QCOMPARE(learning.feedback(), "assisted");
        QCOMPARE(s.server.requests().size(), 1);
    }

    void theUnitsMatchingGameIsPlayedThroughTheBoardToItsEnd()
    {
        Session s;
        QVERIFY(begin(s, "LearningMatchingPane { width: 980; height: 780 }"));
        LearningController& learning = *s.learning;
        learning.startCourseMatching(s.unit);
        QCOMPARE(learning.stage(), "matching");
        QCOMPARE(learning.matching().value("scope").toString(), "course");
        int rounds = 0;
        // Each pass plays one round. The last click on the button below changes the stage, which
        // ends the loop.
        while (learning.stage() == QLatin1String("matching")) {
            ++rounds;
            // Without this limit a board that never moves on would keep the test running for ever.
            QVERIFY(rounds <= 10);
            // A copy taken before the first click, so the loop is not disturbed when a match
            // changes the board.
            const QVariantList cards = learning.matching().value("cards").toList();
            for (const QVariant& entry : cards) {
                const QVariantMap card = entry.toMap();
                // Partners share an id and differ in side. Going through side 0 alone therefore
                // plays each pair once.
                if (card.value("side").toInt() != 0)
                    continue;
                const QByteArray id = card.value("id").toString().toUtf8();
                QVERIFY(click("matchingCard_0_" + id));
                QVERIFY(click("matchingCard_1_" + id));
                QVERIFY(!find("matchingCard_0_" + id)->isEnabled());
            }
            QCOMPARE(text("matchingFeedback"), "All partners found. Ready for the next step?");
            // The focus may arrive a little after the last match, so it is waited for rather than
            // checked at once.
            QTRY_VERIFY(find("nextMatchingRound")->hasActiveFocus());
            QVERIFY(click("nextMatchingRound"));
        }
        QCOMPARE(learning.stage(), "matching-complete");
        const QVariantMap game = learning.matching();
        QCOMPARE(rounds, game.value("rounds").toInt());
        // One number fills both places, as in "4 / 4": a game without a wrong pair must show the
        // full score.
        QCOMPARE(text("matchingScore"), QStringLiteral("%1 / %1").arg(game.value("total").toInt()));
        QCOMPARE(text("matchingGreeting"), "Nice connections, Ada!");
        QCOMPARE(text("returnFromMatching"), "Back to my journey");
        QCOMPARE(text("continueFromMatching"), "Continue to the lesson");

        // The main button goes on to the unit's lesson, which is kept from the server.
        QVERIFY(click("continueFromMatching"));
        QCOMPARE(learning.stage(), "exercise");
        QCOMPARE(learning.lessonTitle(), "Guten Morgen");
        QCOMPARE(s.server.requests().size(), 1);
    }
};

// Needs a GUI application object, since the tests open a real QQuickWindow.
QTEST_MAIN(ListeningScreenTest)
#include "tst_listeningscreen.moc"
