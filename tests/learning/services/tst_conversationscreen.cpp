// The conversation screen on the real conversation and learning controller,
// talking to the test server: a whole conversation driven through the screen's
// own controls, from the opening to the review.

#include "quickitems.h"
#include "learnerfixtures.h"
#include "app/imageproviders.h"
#include "learning/model/coursedata.h"
#include "learning/services/learningaudio.h"
#include "learning/services/learningcontroller.h"
#include "learning/services/learningconversation.h"
#include "learning/services/learningspeech.h"
#include "support/testserver.h"
#include "../../qml/qmltestsetup.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

// The service token handed to the conversation; the test server does not have to know it.
const QByteArray kToken = "svl_test";

// Without line breaks the object stays on one "data:" line, which the event stream in streamed
// depends on.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One service turn; the concept must be one of the unit's.
QJsonObject turn(const QString& unitConcept, const QString& outcome, const QString& say, const QString& feedback = QString(),
    bool finished = false)
{
    // The choices become the reply cards in this order, so conversationChoice_1 shows "Guten
    // Morgen.".
    return {{"choices", QJsonArray{"Hallo!", "Guten Morgen.", "Ich mag Katzen."}}, {"concept", unitConcept},
        {"feedback", feedback}, {"finished", finished}, {"outcome", outcome},
        {"recap", "Sarvel and the learner talk about pets."}, {"say", say},
        {"translation", QString("Help: " + say)}};
}

// A streamed answer: the line as a preview, then after a pause the whole turn.
Response streamed(const QJsonObject& result)
{
    // The preview repeats the line of the final turn, so the bubble's text stays the same when the
    // whole turn takes its place.
    const QString preview = result.value("say").toString();
    Response response;
    // The 400 ms before the second event is the time in which the test can look at the
    // half-finished screen: line visible, reply cards still missing.
    response.header("Content-Type", "text/event-stream; charset=utf-8")
        .piece("data: " + compact({{"type", "sarvel.conversation.preview"}, {"text", preview}}) + "\n\n")
        .piece("data: " + compact({{"type", "sarvel.conversation.completed"}, {"result", result}}) + "\n\n", 400);
    return response;
}

// Holds one long test and the helpers it drives the screen with. The helpers work on m_pane and
// m_window, so they can be used just between the point where the test sets those and the point
// where it clears them.
class ConversationScreenTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Points to a local of the running test, as m_pane does; this class owns neither.
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_pane = nullptr;


    // Searches again on each call, so the helpers keep no pointer to an item that the screen may
    // have replaced. The result is null when nothing matches.
    QQuickItem* find(const char* name) const
    {
        return QuickItems::search(m_pane, QString::fromLatin1(name));
    }

    // A missing item gives a marker with its name instead of an empty string. Otherwise a check
    // that the draft is empty would also pass if the draft field were gone.
    QString text(const char* name) const
    {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none: %1>").arg(QLatin1String(name));
    }

    // False for a missing item as well as a hidden one. An item inside a hidden parent counts as
    // hidden too.
    bool shown(const char* name) const
    {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }

    // Scrolls the control into the screen's view and clicks it as a user would.
    bool click(const char* name)
    {
        // A grab lays the scene out, so positions are the ones on screen.
        m_window->grabWindow();
        QQuickItem* item = find(name);
        // A control that a user could not press must fail the test. The warning names it, since
        // QVERIFY alone would show just the false result.
        if (!item || !item->isVisible() || !item->isEnabled()) {
            qWarning("%s cannot be clicked", name);
            return false;
        }
        // A control may sit in the conversation, in the review or outside both. In the last case
        // neither area matches and it is clicked where it stands.
        for (const char* scrollName : {"conversationScroll", "conversationReviewScroll"}) {
            // Two steps inward: the scroll view's content item is the flickable, and the
            // flickable's own content item is what moves and holds the controls.
            auto* scroll = find(scrollName);
            auto* flick = scroll ? scroll->property("contentItem").value<QQuickItem*>() : nullptr;
            auto* content = flick ? flick->property("contentItem").value<QQuickItem*>() : nullptr;
            if (!content || !content->isAncestorOf(item))
                continue;
            // Measured inside the moving content, so the value does not depend on how far the view
            // is scrolled already.
            const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = qMax(0.0, flick->property("contentHeight").toReal() - flick->height());
            // Puts the control's top edge near the middle, within the range the view can scroll.
            // With a view 600 high and content 1200 high the limit is 600: a control at 1000 asks
            // for 700 and gets 600, one at 100 asks for -200 and gets 0.
            flick->setProperty("contentY", qBound(0.0, y - flick->height() / 2, most));
            m_window->grabWindow();
        }
        // Worked out after scrolling, because the scene position has changed with it.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        // A real mouse event at that point, so an item lying on top would take the click. The true
        // below means that the click was sent, not that the control acted on it; callers check the
        // effect.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
        return true;
    }

    // Keys go to whichever item has the focus, so the draft must have it first. The text has to
    // stay within Latin-1, because toLatin1 gives zero for other characters.
    void type(const QString& keys)
    {
        for (const QChar c : keys)
            QTest::keyClick(m_window, c.toLatin1());
    }

private slots:
    // Runs once before the test, since fonts and style have to be in place before QML items are
    // created.
    void initTestCase()
    {
        QmlTestSetup::installFontsAndStyle();
    }

    // Plays one conversation in order, each step relying on the state and the request count the
    // former one left. The services are declared before the engine, the window and the pane, so
    // they are destroyed last and the QML never outlives what it is bound to.
    void aConversationFromItsOpeningToTheReview()
    {
        const QString path = m_dir.filePath("learning.json");
        QVERIFY(LearnerFixtures::writeFile(path, LearnerFixtures::store({LearnerFixtures::profile("p1")}, "p1")));
        TestServer server;
        QVERIFY(server.listen());
        LearningController learning(nullptr, path);
        LearningConversation conversation(&learning, server.url("/api/conversation"), kToken);
        // A voice that does nothing and is never speaking, so the audio object can be bound to the
        // screen without making a sound.
        LearningAudio::Backend voice;
        voice.speak = [](const QString&, const QString&, bool) {};
        voice.stop = [] {};
        voice.speaking = [] { return false; };
        voice.learningRequest = [] { return false; };
        LearningAudio audio(&learning, voice);
        audio.setConversation(&conversation);
        // A recogniser that is installed but stays idle; this test types its replies.
        LearningSpeech::Backend recogniser;
        recogniser.start = recogniser.finish = recogniser.stop = recogniser.download = [] {};
        recogniser.state = [] { return QStringLiteral("idle"); };
        recogniser.installed = [] { return true; };
        LearningSpeech speech(&learning, recogniser);
        speech.setConversation(&conversation);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider.
        engine.addImageProvider(QStringLiteral("icons"), new IconProvider);
        QQmlComponent appComponent(&engine, QUrl::fromLocalFile(QStringLiteral(SARVEL_SOURCE_DIR "/tests/qml/fakes/FakeApp.qml")));
        QObject* app = appComponent.create();
        QVERIFY2(app, qPrintable(appComponent.errorString()));
        // Ties the object's life to the engine, so nothing else has to delete it.
        app->setParent(&engine);
        // These names must be set before the pane is created, as its bindings look them up while
        // it loads.
        engine.rootContext()->setContextProperty(QStringLiteral("app"), app);
        engine.rootContext()->setContextProperty(QStringLiteral("learning"), &learning);
        engine.rootContext()->setContextProperty(QStringLiteral("learningConversation"), &conversation);
        engine.rootContext()->setContextProperty(QStringLiteral("learningAudio"), &audio);
        engine.rootContext()->setContextProperty(QStringLiteral("learningSpeech"), &speech);

        QQuickWindow window;
        window.resize(900, 1000);
        m_window = &window;
        QQmlComponent component(&engine);
        component.setData("import Zidaririzi\nLearningConversationPane { width: 900; height: 1000 }", QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        m_pane = qobject_cast<QQuickItem*>(root.get());
        // Gives the pane its place in the window, without which it would not be drawn or clicked.
        // The unique_ptr still owns it and deletes it before the window goes.
        m_pane->setParentItem(window.contentItem());
        window.show();
        // Clicks and key presses need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The signal is declared in QML and has no C++ member to point to, hence the form with a
        // string.
        QSignalSpy words(m_pane, SIGNAL(vocabularyRequested(QString)));

        // The opening streams in: first the waiting bubble, then the line as it arrives.
        const QString unit = learning.course().at(0).toMap().value("id").toString();
        const QString unitConcept = Learning::courseUnit(unit).value("concepts").toArray().at(0).toString();
        server.enqueue(streamed(turn(unitConcept, "start", "Hallo! Hast du ein Haustier?")));
        conversation.start(unit);
        // Start has set the busy state before it returns, so the waiting bubble can be checked
        // before any answer is read.
        QVERIFY(conversation.busy());
        QVERIFY(shown("conversationWaitingBubble"));
        QVERIFY(shown("cancelConversationRequest"));
        QVERIFY(!find("finishConversation")->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return conversation.replyPreparing(); }, 10000));
        QVERIFY(!shown("conversationWaitingBubble"));
        QCOMPARE(text("conversationBubbleText_0"), "Hallo! Hast du ein Haustier?");
        QCOMPARE(text("conversationPendingStatus_0"), "Your reply options are being prepared…");
        // The line can be read already, but the reply cards have to wait for the complete turn.
        QVERIFY(!shown("conversationChoices"));
        QVERIFY(QTest::qWaitFor([&] { return !conversation.busy(); }, 10000));
        QCOMPARE(conversation.error(), QString());
        QVERIFY(!shown("conversationPendingStatus_0"));
        QCOMPARE(m_pane->property("announcement").toString(), "Sarvel says: Hallo! Hast du ein Haustier?");

        // Turn one: a reply card.
        server.enqueue(Response::json(200, compact(turn(unitConcept, "understood", "Schön! Welches Tier magst du?", "Guten Morgen sagt man früh."))));
        QCOMPARE(text("conversationChoice_1"), "Guten Morgen.");
        QVERIFY(click("conversationChoice_1"));
        // Waits for the count and the idle state together, so that the checks below see a turn
        // that was answered and not one that has yet to begin.
        QVERIFY(QTest::qWaitFor([&] { return conversation.turns() == 1 && !conversation.busy(); }, 10000));
        QCOMPARE(QJsonDocument::fromJson(server.requests().at(1).body).object().value("reply").toString(), "Guten Morgen.");
        QVERIFY(shown("conversationPhraseCard"));

        // An own reply with contact details is refused on the spot and stays for mending.
        QVERIFY(click("writeConversationReply"));
        // The keys typed next would be lost if opening the editor had not moved the focus into it.
        QVERIFY(find("conversationDraft")->hasActiveFocus());
        type("Schreib mir: ada@example.com");
        QVERIFY(click("sendConversationReply"));
        QTRY_COMPARE(conversation.error(), "details");
        QCOMPARE(text("conversationDraftRefusal"),
            "Keep personal details out of the roleplay. Remove names, contact details or links, or choose a prepared reply.");
        QCOMPARE(text("conversationDraft"), "Schreib mir: ada@example.com");
        // Still the opening and the reply card: the refused text was not sent.
        QCOMPARE(server.requests().size(), 2);

        // The mended reply meets the service's rate limit: it waits, then goes again.
        find("conversationDraft")->setProperty("text", QString());
        // Clearing the text from outside does not give the field the focus. Sending has moved on
        // to the button, so this click makes sure that the keys arrive.
        QVERIFY(click("conversationDraft"));
        type("Ich mag Katzen sehr.");
        // The header counts seconds, so the wait lasts two.
        server.enqueue(Response::json(429, "{}").header("Retry-After", "2"));
        QVERIFY(click("sendConversationReply"));
        QVERIFY(QTest::qWaitFor([&] { return conversation.error() == "rate"; }, 10000));
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(text("conversationError"), "Please wait before sending another reply. Your draft is still here.");
        // Bubble 3 is the pending reply, after the opening, the first reply and its answer.
        QCOMPARE(text("conversationPendingStatus_3"), "Not completed · retry below");
        QCOMPARE(text("conversationDraft"), "Ich mag Katzen sehr.");
        // Both ways of sending are tried during the wait, and neither may get through.
        QVERIFY(click("retryConversationReply"));
        QVERIFY(click("sendConversationReply"));
        // Gives a request that was sent by mistake time to reach the server before they are
        // counted.
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 3); // nothing leaves during the wait
        QCOMPARE(conversation.error(), "rate");
        // Outlasts the two seconds, after which the retry is allowed to go out.
        QTest::qWait(2100);
        server.enqueue(streamed(turn(unitConcept, "practice", "Katzen sind toll! Wie heißt deine Katze?", "Sehr gut: Ich mag ...")));
        QVERIFY(click("retryConversationReply"));
        QVERIFY(QTest::qWaitFor([&] { return conversation.turns() == 2 && !conversation.busy(); }, 10000));
        QCOMPARE(server.requests().size(), 4);
        // The fourth request carries the text typed before the limit and is still marked as
        // written, although the retry button sent it.
        const QJsonObject retried = QJsonDocument::fromJson(server.requests().at(3).body).object();
        QCOMPARE(retried.value("reply").toString(), "Ich mag Katzen sehr.");
        QCOMPARE(retried.value("replyType").toString(), "written");
        // The draft is emptied once its reply was accepted; through the refusal and the limit it
        // stayed as typed.
        QCOMPARE(text("conversationDraft"), QString());
        QVERIFY(!m_pane->property("writing").toBool());
        QVERIFY(!shown("conversationError"));

        // Turn three ends the scene.
        server.enqueue(Response::json(200, compact(turn(unitConcept, "understood", "Tschüss, bis bald!", QString(), true))));
        QVERIFY(click("conversationChoice_0"));
        QVERIFY(QTest::qWaitFor([&] { return conversation.turns() == 3 && !conversation.busy(); }, 10000));
        // The answer marked the scene as finished, so the closing card takes the place of the
        // reply cards, although the answer did bring choices.
        QVERIFY(shown("conversationCompleteCard"));
        QVERIFY(!shown("conversationChoices"));
        QCOMPARE(text("finishConversation"), "Review practice");

        // The review: the counts, then a phrase kept in the unsorted words.
        QVERIFY(click("finishConversation"));
        QVERIFY(conversation.reviewing());
        QVERIFY(shown("learningConversationReview"));
        QVERIFY(!shown("conversationScroll"));
        // Three turns were completed, and one of the replies was written by hand. The refused
        // draft and the retries do not raise these figures.
        QCOMPARE(text("conversationReviewFigure_0"), "3");
        QCOMPARE(text("conversationReviewFigure_1"), "1");
        QCOMPARE(text("conversationReviewFigure_2"), "2");
        QVERIFY(!shown("conversationReviewDayNote"));
        QVERIFY(shown("conversationReviewNotes"));
        // The way to the kept phrases appears once there is one; the click on it further down
        // works just because a phrase was kept in between.
        QVERIFY(!shown("openKeptConversationPhrases"));
        QCOMPARE(text("keepConversationPhrase_0"), "Keep phrase");
        QVERIFY(click("keepConversationPhrase_0"));
        QCOMPARE(text("keepConversationPhrase_0"), "Kept");
        QCOMPARE(conversation.review().value("kept").toInt(), 1);
        // Phrase 0 is the opening line, and keeping it has written it to the profile file at once.
        QVERIFY(LearnerFixtures::readFile(path).contains("Hallo! Hast du ein Haustier?"));
        QVERIFY(click("openKeptConversationPhrases"));
        QCOMPARE(words.size(), 1);
        // The screen hands on the name of the list the phrase went into and leaves opening it to
        // whoever listens.
        QCOMPARE(words.at(0).at(0).toString(), "default");

        // Another conversation of the same unit starts over with a new opening.
        server.enqueue(Response::json(200, compact(turn(unitConcept, "start", "Guten Tag! Was machst du heute?"))));
        QVERIFY(click("repeatConversation"));
        // The sixth request: opening, first card, limited reply, its retry, last card, and now the
        // new opening.
        QVERIFY(QTest::qWaitFor([&] { return server.requests().size() == 6 && !conversation.busy(); }, 10000));
        const QJsonObject opening = QJsonDocument::fromJson(server.requests().at(5).body).object();
        QCOMPARE(opening.value("replyType").toString(), "start");
        QCOMPARE(opening.value("unit").toString(), unit);
        QCOMPARE(opening.value("turn").toInt(), 0);
        QVERIFY(conversation.active());
        QVERIFY(!conversation.reviewing());
        QCOMPARE(conversation.turns(), 0);
        // The change from the review back to the conversation may take a moment after the answer,
        // so it is waited for.
        QVERIFY(QTest::qWaitFor([&] { return shown("conversationScroll"); }, 5000));
        QVERIFY(!shown("learningConversationReview"));
        QCOMPARE(text("conversationBubbleText_0"), "Guten Tag! Was machst du heute?");
        QVERIFY(shown("conversationChoices"));
        // Both pointed to locals that are about to be destroyed.
        m_pane = nullptr;
        m_window = nullptr;
    }
};

} // namespace

// The test opens a window, so it needs the GUI application that this macro creates.
QTEST_MAIN(ConversationScreenTest)
#include "tst_conversationscreen.moc"
