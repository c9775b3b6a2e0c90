import QtQuick
import QtTest
import Zidaririzi

// The conversation review on the recording conversation fake and the real
// controller's word sets: the snapshot, keeping phrases and listening to them.
TestCase {
    id: testCase
    name: "LearningConversationReview"
    width: 900
    height: 800
    visible: true
    when: windowShown

    Component { id: reviewComponent; LearningConversationReview { width: 880; height: 780 } }
    Component { id: spyComponent; SignalSpy {} }

    function init() {
        learningConversation.reset()
        learningAudio.reset()
        learningSpeech.reset()
        app.interfaceLocale = "en"
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
    }

    function phrases() {
        return [
            { target: "Hallo! Wie geht es dir?", source: "Hello! How are you?", canKeep: true, saved: false, messageIndex: 0 },
            { target: "Was machst du gern?", source: "What do you like doing?", canKeep: true, saved: false, messageIndex: 2 },
            { target: "Sehr gut?", source: "sehr GUT", canKeep: false, saved: false, messageIndex: -1 }
        ]
    }

    // A review on screen: the fake starts reviewing, then the host shows it.
    function openReview(review, list) {
        learningConversation.active = true
        learningConversation.reviewing = true
        learningConversation.goal = { en: "Greet a friend", de: "Begrüße eine Freundin" }
        learningConversation.review = review || { turns: 5, ownReplies: 2, preparedReplies: 3, kept: 0,
                                                  notes: [{ reply: "Mir geht es gut.", feedback: "Natürlich gesagt.", own: true }] }
        learningConversation.phrases = list || phrases()
        const view = createTemporaryObject(reviewComponent, testCase, { visible: false })
        learningConversation.changed()
        view.visible = true
        waitForRendering(view)
        return view
    }

    function item(view, name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    // Scrolls the control into view and clicks it, as a user would.
    function press(view, control) {
        const flick = item(view, "conversationReviewScroll").contentItem
        let inside = false
        for (let p = control.parent; p && !inside; p = p.parent)
            inside = p === flick.contentItem
        if (inside) {
            const y = control.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, y - flick.height / 2))
        }
        mouseClick(control)
    }

    function calls(fake, name) {
        return fake.calls.filter(c => c.name === name)
    }

    function test_theSnapshotShowsWhatWasPractised_data() {
        return [
            { tag: "five replies, two written", review: { turns: 5, ownReplies: 2, preparedReplies: 3, notes: [{ reply: "Hi", feedback: "Gut.", own: false }] },
              figures: ["5", "2", "3"], dayNote: false, notes: true },
            { tag: "two replies", review: { turns: 2, ownReplies: 0, preparedReplies: 2, notes: [] },
              figures: ["2", "0", "2"], dayNote: true, notes: false },
            { tag: "three replies", review: { turns: 3, ownReplies: 3, preparedReplies: 0 },
              figures: ["3", "3", "0"], dayNote: false, notes: false },
            { tag: "missing values", review: {}, figures: ["0", "0", "0"], dayNote: true, notes: false }
        ]
    }

    function test_theSnapshotShowsWhatWasPractised(data) {
        const view = openReview(data.review)
        compare([0, 1, 2].map(i => item(view, "conversationReviewFigure_" + i).text), data.figures)
        compare(item(view, "conversationReviewDayNote").visible, data.dayNote)
        compare(item(view, "conversationReviewNotes").visible, data.notes)
        compare(item(view, "conversationReviewGreeting").text, "You put it into words, Ada!")
        verify(item(view, "conversationReviewGreeting").activeFocus, "the review opens on its greeting")
        compare(view.announcement, "Conversation practice saved. Review your phrases or return to your path.")

        // Later changes move only the saved marks, never the counts.
        learningConversation.review = { turns: 9, ownReplies: 9, preparedReplies: 0, kept: 0 }
        learningConversation.changed()
        compare(item(view, "conversationReviewFigure_0").text, data.figures[0])
    }

    function test_keepingMovesOnToTheNextPhrase() {
        const view = openReview()
        verify(!item(view, "openKeptConversationPhrases").visible)
        const keep = item(view, "keepConversationPhrase_0")
        compare(keep.text, "Keep phrase")
        press(view, keep)
        compare(calls(learningConversation, "keepPhrase"), [{ name: "keepPhrase", args: [0, "default"] }])
        compare(keep.text, "Kept")
        compare(keep.iconName, "check")
        verify(!keep.enabled)
        compare(view.announcement, "Phrase kept in your vocabulary.")
        verify(item(view, "openKeptConversationPhrases").visible)
        tryVerify(() => item(view, "keepConversationPhrase_1").activeFocus)
        compare(item(view, "conversationReviewFigure_0").text, "5", "keeping changes no count")

        // The next card has neither a keep nor a listen button: the focus goes on to the word set.
        keyClick(Qt.Key_Space)
        tryVerify(() => item(view, "openKeptConversationPhrases").activeFocus)
    }

    function test_aPhraseThatDoesNotQualifyCanOnlyBeHeard() {
        const view = openReview()
        const keep = item(view, "keepConversationPhrase_2")
        verify(!keep.enabled)
        compare(keep.text, "Keep phrase")
        verify(!item(view, "playReviewPhrase_2").visible, "its line is gone from the conversation")
        verify(item(view, "playReviewPhrase_0").visible)
    }

    function test_listeningPlaysTheMascotsLineOrStops() {
        const view = openReview()
        const listen = item(view, "playReviewPhrase_1")
        compare(listen.text, "Listen")
        press(view, listen)
        compare(calls(learningAudio, "playConversation"), [{ name: "playConversation", args: [2] }])
        learningAudio.busy = true
        compare(item(view, "playReviewPhrase_0").text, "Stop playback", "every listen button stops the playback")
        press(view, item(view, "playReviewPhrase_0"))
        compare(calls(learningAudio, "stop").length, 1)
        compare(calls(learningAudio, "playConversation").length, 1)

        learningAudio.error = "voiceUnavailable"
        compare(item(view, "conversationReviewPlaybackError").text,
                "Playback could not start or finish. Check your audio output and voice files, then try again. You can explicitly choose online playback in the voice settings.")
        learningAudio.language = "de"
        learningAudio.error = "voiceMissing"
        compare(item(view, "conversationReviewPlaybackError").text,
                "No voice on this computer reads German. The online voice can read it: turn it on in the read-aloud settings.")
    }

    function test_aRefusedKeepExplainsItself_data() {
        return [
            { tag: "words", code: "words",
              text: "Your vocabulary has reached 500 entries. Remove an entry before keeping another phrase." },
            { tag: "set", code: "set", text: "Choose an available word set." },
            { tag: "storage", code: "storage",
              text: "This phrase could not be saved. Check storage and try again. Your review is still here." },
            { tag: "word", code: "word",
              text: "This phrase could not be saved. Check storage and try again. Your review is still here." }
        ]
    }

    function test_aRefusedKeepExplainsItself(data) {
        const view = openReview()
        learningConversation.keepResult = false
        learningConversation.keepError = data.code
        const keep = item(view, "keepConversationPhrase_0")
        press(view, keep)
        compare(item(view, "conversationReviewKeepError").text, data.text)
        verify(keep.enabled)
        compare(keep.text, "Keep phrase")
        compare(view.announcement, data.text, "the problem is announced, nothing was kept")
        verify(keep.activeFocus, "the focus stays")

        // A later keep that works clears the message.
        learningConversation.keepResult = true
        press(view, keep)
        verify(!item(view, "conversationReviewKeepError").visible)
    }

    function test_theChosenWordSetReceivesAndOpens() {
        const trips = learning.createVocabularySet("Reisen", "")
        verify(trips.length > 0)
        const view = openReview()
        const sets = item(view, "conversationPhraseSet")
        compare(sets.currentText, "Unsorted words")
        compare(sets.count, 2)
        sets.activated(1)
        compare(view.selectedSet, trips)
        compare(sets.currentIndex, 1)
        press(view, item(view, "keepConversationPhrase_1"))
        compare(calls(learningConversation, "keepPhrase")[0].args, [1, trips])
        const words = createTemporaryObject(spyComponent, testCase, { target: view, signalName: "vocabularyRequested" })
        press(view, item(view, "openKeptConversationPhrases"))
        compare(words.signalArguments[0][0], trips)

        // Another conversation starts again with the unsorted words.
        press(view, item(view, "repeatConversation"))
        compare(calls(learningConversation, "restart").length, 1)
        learningConversation.reviewing = false
        learningConversation.changed()
        view.visible = false
        compare(view.selectedSet, "default")
        learningConversation.reviewing = true
        learningConversation.changed()
        view.visible = true
        compare(sets.currentText, "Unsorted words")
        compare(item(view, "conversationReviewScroll").contentItem.contentY, 0)
    }

    function test_celebrationsChooseThePicture_data() {
        return [
            { tag: "on", celebrations: true, picture: "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png" },
            { tag: "off", celebrations: false, picture: "qrc:/assets/brand/mascot-idle.png" }
        ]
    }

    function test_celebrationsChooseThePicture(data) {
        verify(learning.setLearningPreferences(5, [], data.celebrations))
        const view = openReview()
        compare(String(item(view, "conversationReviewPicture").source), data.picture)
    }

    function test_germanTexts() {
        app.interfaceLocale = "de"
        const view = openReview()
        compare(item(view, "conversationReviewGreeting").text, "Du hast Worte gefunden, Ada!")
        compare(item(view, "keepConversationPhrase_0").text, "Wendung behalten")
        compare(item(view, "returnFromConversationReview").text, "Zurück zu meinem Lernpfad")
    }

    function test_theLayoutFollowsTheWidth_data() {
        return [
            { tag: "narrow", w: 560, picture: 80, greeting: 23, content: 560 },
            { tag: "wide", w: 1400, picture: 112, greeting: 30, content: 1040 }
        ]
    }

    function test_theLayoutFollowsTheWidth(data) {
        const view = openReview()
        view.width = data.w
        waitForRendering(view)
        compare(item(view, "conversationReviewPicture").width, data.picture)
        compare(item(view, "conversationReviewGreeting").font.pixelSize, Theme.scaledSize(data.greeting))
        const content = item(view, "conversationReviewContent")
        compare(content.width, data.content)
        compare(content.x, (content.parent.width - content.width) / 2)
    }

    function test_aFocusedPhraseButtonStaysInViewWhenTheViewShrinks() {
        const view = openReview()
        const keep = item(view, "keepConversationPhrase_1")
        keep.forceActiveFocus()
        const flick = item(view, "conversationReviewScroll").contentItem
        const shown = () => {
            const y = keep.mapToItem(flick, 0, 0).y
            return y >= 0 && y + keep.height <= flick.height
        }
        tryVerify(shown)
        compare(view.focusedPhrase, 1)
        view.height = 300
        tryVerify(shown, 1000, "the focused button is brought back into view")
        const y = keep.mapToItem(flick, 0, 0).y
        verify(Math.abs(y + keep.height + 12 - flick.height) < 1 || Math.abs(y - 12) < 1, y)
    }
}
