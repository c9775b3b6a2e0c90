import QtQuick
import QtTest
import Zidaririzi

// The conversation screen on the recording conversation fake: what shows while
// a turn streams in, the guarded send, retries after failures and the finish.
TestCase {
    id: testCase
    name: "LearningConversation"
    width: 900
    height: 900
    visible: true
    when: windowShown

    Component { id: paneComponent; LearningConversationPane { width: 880; height: 880 } }
    Component { id: spyComponent; SignalSpy {} }

    readonly property var opening: ({ say: "Hallo! Wie geht es dir?", translation: "Hello! How are you?",
                                      feedback: "", finished: false,
                                      choices: ["Gut, danke.", "Es geht so.", "Und dir?"] })

    function init() {
        learningConversation.reset()
        learningAudio.reset()
        learningSpeech.reset()
        app.interfaceLocale = "en"
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        return pane
    }

    function calls(fake, name) {
        return fake.calls.filter(c => c.name === name)
    }

    function item(pane, name) {
        const found = findChild(pane, name)
        verify(found, name)
        return found
    }

    // The conversation after its opening line has been accepted.
    function openTurn(pane) {
        learningConversation.active = true
        learningConversation.messages = [{ speaker: "sarvel", text: opening.say }]
        learningConversation.response = opening
        learningConversation.changed()
        learningConversation.replyAccepted()
        waitForRendering(pane)
    }

    function test_aTurnShowsWhileItStreamsIn() {
        const pane = makePane()
        openTurn(pane)
        compare(pane.announcement, "Sarvel says: Hallo! Wie geht es dir?")
        learningAudio.busy = true
        learningAudio.calls = []
        learningSpeech.calls = []

        // The reply is sent; nothing of the answer has arrived.
        learningConversation.busy = true
        learningConversation.messages = [{ speaker: "sarvel", text: opening.say },
                                         { speaker: "learner", text: "Gut, danke.", pending: true }]
        learningConversation.changed()
        waitForRendering(pane)
        compare(calls(learningAudio, "stop").length, 1, "a request silences reading aloud")
        compare(calls(learningSpeech, "stop").length, 1, "and drops a recording")
        learningAudio.busy = false
        verify(item(pane, "conversationWaitingBubble").visible)
        compare(item(pane, "conversationPendingStatus_1").text, "Sent · waiting for Sarvel")
        verify(!item(pane, "playConversationMessage_0").enabled)
        verify(!item(pane, "playConversationMessage_1").visible)
        verify(item(pane, "cancelConversationRequest").visible)
        verify(!item(pane, "leaveConversation").visible)
        verify(!item(pane, "finishConversation").enabled)
        verify(!item(pane, "conversationChoices").visible)
        verify(!item(pane, "conversationOwnReplyActions").visible)

        // The first streamed text replaces the waiting bubble; the bubbles above stay as they are.
        const first = item(pane, "conversationBubble_0")
        learningConversation.replyPreparing = true
        learningConversation.messages = learningConversation.messages.concat([{ speaker: "sarvel", text: "Schö", pending: true }])
        learningConversation.changed()
        waitForRendering(pane)
        verify(!item(pane, "conversationWaitingBubble").visible)
        compare(item(pane, "conversationBubbleText_2").text, "Schö")
        verify(item(pane, "conversationBubble_0") === first, "a streamed piece builds no bubble again")
        compare(item(pane, "conversationPendingStatus_2").text, "Your reply options are being prepared…")

        // Accepted: the draft empties, the help closes and the new line is announced.
        pane.writing = true
        pane.showTranslation = true
        item(pane, "conversationDraft").text = "half written"
        learningConversation.busy = false
        learningConversation.replyPreparing = false
        learningConversation.turns = 1
        learningConversation.messages = [{ speaker: "sarvel", text: opening.say }, { speaker: "learner", text: "Gut, danke." },
                                         { speaker: "sarvel", text: "Schön! Was machst du heute?" }]
        learningConversation.response = Object.assign({}, opening, { say: "Schön! Was machst du heute?", feedback: "Gut gesagt." })
        learningConversation.changed()
        learningConversation.replyAccepted()
        waitForRendering(pane)
        compare(pane.announcement, "Sarvel says: Schön! Was machst du heute?")
        compare(item(pane, "conversationDraft").text, "")
        verify(!pane.writing && !pane.showTranslation)
        verify(!item(pane, "conversationPendingStatus_1").visible)
        verify(item(pane, "conversationPhraseCard").visible)
        verify(item(pane, "playConversationMessage_2").enabled)
        const scroll = item(pane, "conversationScroll").contentItem
        tryCompare(scroll, "contentY", Math.max(0, scroll.contentHeight - scroll.height))
    }

    function test_replyCardsAreLetteredAndChosen() {
        const pane = makePane()
        openTurn(pane)
        compare(item(pane, "conversationChoice_1").text, "Es geht so.")
        compare(item(pane, "conversationChoice_1").Accessible.name, "Es geht so.")
        mouseClick(item(pane, "conversationChoice_1"))
        compare(calls(learningConversation, "choose"), [{ name: "choose", args: [1] }])

        // A learner who may not write answers with the cards alone.
        learningConversation.canWrite = false
        learningSpeech.installed = false
        learningConversation.changed()
        verify(!item(pane, "conversationOwnReplyActions").visible)
        verify(!item(pane, "conversationWriting").visible)
        verify(item(pane, "conversationChoices").visible)

        // A recording locks the cards, the play buttons and the finish.
        learningConversation.canWrite = true
        learningSpeech.installed = true
        learningSpeech.state = "recording"
        learningSpeech.seconds = 4
        verify(!item(pane, "conversationChoice_0").enabled)
        verify(!item(pane, "playConversationMessage_0").enabled)
        verify(!item(pane, "finishConversation").enabled)
        compare(item(pane, "conversationSpeechStatus").text, "Recording · 4 s · stop to review your words")
        compare(item(pane, "recordConversationReply").hint, "Stop and recognize")
        mouseClick(item(pane, "recordConversationReply"))
        compare(calls(learningSpeech, "finish").length, 1)
    }

    function test_theSendIsGuarded_data() {
        return [
            { tag: "sent", text: "Ich gehe schwimmen.", change: null, sent: ["Ich gehe schwimmen."] },
            { tag: "pressed twice in one turn", text: "Ich lese.", twice: true, change: null, sent: ["Ich lese."] },
            { tag: "request already running", text: "Ich lese.", change: () => { learningConversation.busy = true }, sent: [] },
            { tag: "another turn in between", text: "Ich lese.", change: () => { learningConversation.turns = 2 }, sent: [] },
            { tag: "recording started", text: "Ich lese.", change: () => { learningSpeech.state = "recording" }, sent: [] },
            { tag: "writing closed", text: "Ich lese.", change: pane => { pane.writing = false }, sent: [] },
            { tag: "writing not allowed", text: "Ich lese.", change: () => { learningConversation.canWrite = false }, sent: [] },
            { tag: "another activity", text: "Ich lese.", change: () => { learning.leaveLesson() }, sent: [] },
            { tag: "screen hidden", text: "Ich lese.", change: pane => { pane.visible = false }, sent: [] }
        ]
    }

    function test_theSendIsGuarded(data) {
        const pane = makePane()
        openTurn(pane)
        learningConversation.turns = 1
        learningConversation.busyOnSend = true
        mouseClick(item(pane, "writeConversationReply"))
        verify(pane.writing)
        const draft = item(pane, "conversationDraft")
        verify(draft.activeFocus)
        draft.text = data.text
        const send = item(pane, "sendConversationReply")
        verify(send.enabled)
        pane.sendDraft()
        if (data.twice)
            pane.sendDraft()
        if (data.change)
            data.change(pane)
        wait(0)
        compare(calls(learningConversation, "write").map(c => c.args[0]), data.sent)
        compare(draft.text, data.text, "the draft stays until a turn is accepted")
    }

    function test_returnAndTheButtonSendTheDraft() {
        const pane = makePane()
        openTurn(pane)
        mouseClick(item(pane, "writeConversationReply"))
        const draft = item(pane, "conversationDraft")
        const send = item(pane, "sendConversationReply")
        draft.text = "   "
        verify(!send.enabled, "blanks are no reply")
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        tryCompare(learningConversation, "calls", [{ name: "write", args: ["   a"] }])
        learningConversation.calls = []
        pane.scrollToReplies()
        mouseClick(send)
        tryCompare(learningConversation, "calls", [{ name: "write", args: ["   a"] }])
    }

    function test_failuresOfferTheirRetry_data() {
        return [
            { tag: "details", code: "details",
              text: "Keep personal details out of the roleplay. Remove names, contact details or links, or choose a prepared reply." },
            { tag: "storage", code: "storage",
              text: "Progress could not be saved. Check storage and press Finish again; this conversation is still open." },
            { tag: "rate", code: "rate", text: "Please wait before sending another reply. Your draft is still here." },
            { tag: "network", code: "network",
              text: "The next turn could not be loaded. Try again or return to saved practice. Your draft is still here." },
            { tag: "timeout", code: "timeout",
              text: "The next turn could not be loaded. Try again or return to saved practice. Your draft is still here." },
            { tag: "service code", code: "refusal",
              text: "The next turn could not be loaded. Try again or return to saved practice. Your draft is still here." },
            { tag: "German rate", code: "rate", locale: "de",
              text: "Warte bitte, bevor du erneut antwortest. Dein Entwurf bleibt erhalten." }
        ]
    }

    function test_failuresOfferTheirRetry(data) {
        if (data.locale)
            app.interfaceLocale = data.locale
        const pane = makePane()
        openTurn(pane)
        pane.writing = true
        item(pane, "conversationDraft").text = "Mein Entwurf"
        learningConversation.messages = learningConversation.messages.concat([{ speaker: "learner", text: "Mein Entwurf", pending: true }])
        learningConversation.error = data.code
        learningConversation.retryAvailable = true
        learningConversation.changed()
        waitForRendering(pane)
        // A refused draft is explained under it, the other failures above the replies.
        const refused = data.code === "details"
        compare(item(pane, refused ? "conversationDraftRefusal" : "conversationError").text, data.text)
        verify(!item(pane, refused ? "conversationError" : "conversationDraftRefusal").visible)
        compare(pane.announcement, data.text, "the error is announced")
        compare(item(pane, "conversationPendingStatus_1").text,
                data.locale ? "Nicht abgeschlossen · unten erneut versuchen" : "Not completed · retry below")
        compare(item(pane, "conversationDraft").text, "Mein Entwurf")
        verify(pane.writing)
        verify(!item(pane, "retryConversationOpening").visible)
        mouseClick(item(pane, "retryConversationReply"))
        compare(calls(learningConversation, "retryReply").length, 1)
    }

    function test_aFailedOpeningIsTriedAgain() {
        const pane = makePane()
        learningConversation.active = true
        learningConversation.busy = true
        learningConversation.changed()
        waitForRendering(pane)
        verify(item(pane, "conversationWaitingBubble").visible)
        verify(!item(pane, "conversationChoicesHeading").visible)
        verify(!item(pane, "conversationRetryActions").visible)
        mouseClick(item(pane, "cancelConversationRequest"))
        compare(calls(learningConversation, "cancel").length, 1)

        learningConversation.busy = false
        learningConversation.error = "unavailable"
        learningConversation.changed()
        verify(!item(pane, "conversationWaitingBubble").visible)
        verify(item(pane, "leaveConversation").visible)
        verify(!item(pane, "retryConversationReply").visible)
        verify(!item(pane, "conversationOwnReplyActions").visible)
        compare(item(pane, "finishConversation").text, "Finish practice")
        mouseClick(item(pane, "retryConversationOpening"))
        compare(calls(learningConversation, "retryOpening").length, 1)
        const leave = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: "leaveRequested" })
        mouseClick(item(pane, "leaveConversation"))
        compare(leave.count, 1)
    }

    // A request's buttons give way to each other as it starts and is cancelled:
    // the keyboard stays on the one that now does the job, never on Leave.
    function test_requestButtonsHandTheFocusToEachOther_data() {
        return [
            { tag: "cancel the opening", opened: false, press: "cancelConversationRequest", busyAfter: false,
              expected: "retryConversationOpening" },
            { tag: "cancel a reply", opened: true, press: "cancelConversationRequest", busyAfter: false,
              expected: "retryConversationReply" },
            { tag: "try the opening again", opened: false, press: "retryConversationOpening", busyAfter: true,
              expected: "cancelConversationRequest" },
            { tag: "retry a reply", opened: true, press: "retryConversationReply", busyAfter: true,
              expected: "cancelConversationRequest" }
        ]
    }

    function test_requestButtonsHandTheFocusToEachOther(data) {
        const pane = makePane()
        if (data.opened)
            openTurn(pane)
        learningConversation.active = true
        const retrying = data.press !== "cancelConversationRequest"
        learningConversation.busy = !retrying
        learningConversation.retryAvailable = data.opened && retrying
        learningConversation.changed()
        waitForRendering(pane)
        const button = item(pane, data.press)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        // What the conversation does on the press.
        learningConversation.busy = data.busyAfter
        learningConversation.retryAvailable = data.opened && !data.busyAfter
        learningConversation.changed()
        tryVerify(() => !button.visible)
        const expected = item(pane, data.expected)
        tryVerify(() => expected.activeFocus, 1000, data.expected + " has the focus, not " + testCase.Window.activeFocusItem)
        verify(expected.visible && expected.visualFocus)
    }

    function test_theEndLeadsToTheReview() {
        const pane = makePane()
        openTurn(pane)
        pane.writing = true
        item(pane, "conversationDraft").text = "noch etwas"
        learningConversation.turns = 3
        learningConversation.response = Object.assign({}, opening, { finished: true })
        learningConversation.changed()
        waitForRendering(pane)
        verify(pane.finished)
        verify(item(pane, "conversationCompleteCard").visible)
        verify(!item(pane, "conversationChoices").visible)
        verify(!item(pane, "conversationWriting").visible, "a finished conversation takes no more replies")
        const finish = item(pane, "finishConversation")
        compare(finish.text, "Review practice")
        mouseClick(finish)
        compare(calls(learningConversation, "finish").length, 1)

        learningConversation.reviewing = true
        learningConversation.review = { turns: 3, ownReplies: 1, preparedReplies: 2, kept: 0, notes: [] }
        learningConversation.changed()
        waitForRendering(pane)
        verify(item(pane, "learningConversationReview").visible)
        verify(!item(pane, "conversationScroll").visible)
        verify(!pane.writing && !pane.showTranslation)
        compare(item(pane, "conversationDraft").text, "")

        // The review's requests leave through the screen.
        const back = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: "returnRequested" })
        const words = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: "vocabularyRequested" })
        mouseClick(item(pane, "returnFromConversationReview"))
        compare(back.count, 1)
        learningConversation.review = Object.assign({}, learningConversation.review, { kept: 1 })
        mouseClick(item(pane, "openKeptConversationPhrases"))
        compare(words.signalArguments[0][0], "default")
    }

    function test_aTranscriptReplacesTheDraft() {
        const pane = makePane()
        openTurn(pane)
        item(pane, "conversationDraft").text = "alt"
        learningSpeech.conversationTranscript("Ich habe heute frei.")
        verify(pane.writing)
        compare(pane.announcement, "Ich habe heute frei.")
        compare(item(pane, "conversationDraft").text, "Ich habe heute frei.")

        // Not for a finished conversation.
        learningConversation.response = Object.assign({}, opening, { finished: true })
        learningSpeech.conversationTranscript("zu spät")
        compare(item(pane, "conversationDraft").text, "Ich habe heute frei.")
    }

    function test_playButtonsReadOrStop() {
        const pane = makePane()
        openTurn(pane)
        const play = item(pane, "playConversationMessage_0")
        compare(play.hint, "Read this message aloud")
        mouseClick(play)
        compare(calls(learningAudio, "playConversation"), [{ name: "playConversation", args: [0] }])
        learningAudio.busy = true
        compare(play.hint, "Stop playback")
        mouseClick(play)
        compare(calls(learningAudio, "stop").length, 1)
        compare(calls(learningAudio, "playConversation").length, 1)

        // Hiding the screen silences it; a request in flight goes on.
        learningConversation.busy = true
        learningAudio.calls = []
        pane.visible = false
        compare(calls(learningAudio, "stop").length, 1)
        verify(calls(learningSpeech, "stop").length > 0)
        compare(calls(learningConversation, "cancel").length, 0)
    }

    function test_layoutFollowsTheSize_data() {
        return [
            { tag: "599 wide", w: 599, h: 800, compact: true },
            { tag: "499 high", w: 800, h: 499, compact: true },
            { tag: "600 by 500", w: 600, h: 500, compact: false }
        ]
    }

    function test_layoutFollowsTheSize(data) {
        const pane = makePane()
        pane.width = data.w
        pane.height = data.h
        openTurn(pane)
        compare(pane.compact, data.compact)
        compare(item(pane, "conversationInstruction").visible, !data.compact)
        compare(item(pane, "conversationScene").width, data.compact ? 64 : 248)
        compare(item(pane, "conversationGoal").text, "Use your words")
    }

    function test_bubblesKeepTheirBounds_data() {
        return [
            { tag: "narrow, short", w: 400, text: "Ja.", min: 180, max: 180 },
            { tag: "narrow, long", w: 400, text: "Das ist eine sehr lange Antwort, die bestimmt umbrechen muss.", min: 352, max: 352 },
            { tag: "wide, short", w: 1000, text: "Ja.", min: 260, max: 260 },
            { tag: "wide, long", w: 1000, text: "Das ist eine sehr lange Antwort, die bestimmt umbrechen muss, weil sie weit über die Zeile reicht.", min: 760, max: 760 },
            { tag: "right to left", w: 1000, text: "Ja.", min: 260, max: 260, mirrored: true }
        ]
    }

    function test_bubblesKeepTheirBounds(data) {
        const pane = makePane()
        pane.LayoutMirroring.enabled = data.mirrored === true
        pane.LayoutMirroring.childrenInherit = true
        // The row is the scroll view's width: the screen less its margins, none when compact.
        pane.width = data.w < 600 ? data.w : data.w + 56
        learningConversation.active = true
        learningConversation.messages = [{ speaker: "sarvel", text: data.text }, { speaker: "learner", text: data.text }]
        learningConversation.response = opening
        learningConversation.changed()
        waitForRendering(pane)
        const mascot = item(pane, "conversationBubble_0")
        const own = item(pane, "conversationBubble_1")
        verify(mascot.width >= data.min && mascot.width <= data.max, mascot.width)
        // Own lines sit where the reading direction ends, the mascot's where it starts.
        const end = own.parent.width
        compare(mascot.x, data.mirrored ? end - mascot.width : 0)
        compare(own.x, data.mirrored ? 0 : end - own.width)
    }

    // The letter is smaller than the reply: it shares the reply's first baseline
    // instead of floating above it, on short and on wrapped replies.
    function test_replyLetterSitsOnTheFirstLineOfTheReply_data() {
        return [
            { tag: "one line", text: "Es geht so." },
            { tag: "wrapped", text: "Gut, danke. Ich war am Samstag mit meiner Schwester im Park und danach im Kino." }
        ]
    }

    function test_replyLetterSitsOnTheFirstLineOfTheReply(data) {
        const pane = makePane()
        pane.width = 400
        learningConversation.active = true
        learningConversation.messages = [{ speaker: "sarvel", text: opening.say }]
        learningConversation.response = Object.assign({}, opening, { choices: [data.text] })
        learningConversation.changed()
        waitForRendering(pane)
        const card = item(pane, "conversationChoice_0")
        const letter = findChild(card, "conversationChoiceLetter")
        const reply = findChild(card, "conversationChoiceText")
        verify(letter && reply)
        const letterBaseline = letter.mapToItem(card, 0, letter.baselineOffset).y
        const replyBaseline = reply.mapToItem(card, 0, reply.baselineOffset).y
        fuzzyCompare(letterBaseline, replyBaseline, 1)
        verify(reply.lineCount >= 1)
        verify(letter.mapToItem(card, 0, 0).y >= card.topPadding - 1, "the letter stays inside the card")
    }

    function test_theSpeechStatusFollowsTheRecogniser_data() {
        return [
            { tag: "recording", state: "recording", status: "Recording · 7 s · stop to review your words", microphone: true },
            { tag: "permission", state: "permission", status: "Allow microphone access in the system dialog.", microphone: false },
            { tag: "downloading", state: "downloading", status: "Downloading recognition · 40%", microphone: false },
            { tag: "recognising", state: "transcribing", status: "Recognizing on this device…", microphone: false },
            { tag: "German download", state: "downloading", status: "Erkennung wird geladen · 40 %", microphone: false, locale: "de" }
        ]
    }

    function test_theSpeechStatusFollowsTheRecogniser(data) {
        if (data.locale)
            app.interfaceLocale = data.locale
        const pane = makePane()
        openTurn(pane)
        learningSpeech.seconds = 7
        learningSpeech.progress = 40
        learningSpeech.state = data.state
        compare(item(pane, "conversationSpeechStatus").text, data.status)
        compare(item(pane, "recordConversationReply").visible, data.microphone)
        verify(item(pane, "cancelConversationRecording").visible)
        verify(!item(pane, "conversationDraft").enabled)
        verify(!item(pane, "writeConversationReply").enabled)
        mouseClick(item(pane, "cancelConversationRecording"))
        compare(calls(learningSpeech, "stop").length, 1)

        learningSpeech.state = "idle"
        learningSpeech.error = "speech"
        compare(item(pane, "conversationSpeechError").text, data.locale
                ? "Es wurde nichts erkannt. Sprich etwas lauter oder näher am Mikrofon und versuche es erneut."
                : "Nothing was recognized. Speak a little louder or closer to the microphone, then try again.")
    }

    // A spoken reply's problems in their own words: never the bare code, nor the
    // pasted-text limit of the translator.
    function test_speechErrorsHaveTheirOwnWords_data() {
        return [
            { tag: "nothing recognised", speech: "speech",
              text: "Nothing was recognized. Speak a little louder or closer to the microphone, then try again." },
            { tag: "too long", speech: "limit",
              text: "Your spoken reply is longer than 500 characters. Say it in a shorter way or write it." },
            { tag: "microphone refused", speech: "permission",
              text: "Microphone access is not allowed. Allow it for Sarvel in your system's privacy settings, then try again." },
            { tag: "German, nothing recognised", speech: "speech", locale: "de",
              text: "Es wurde nichts erkannt. Sprich etwas lauter oder näher am Mikrofon und versuche es erneut." },
            { tag: "voice missing", audio: "voiceMissing",
              text: "No voice on this computer reads German. The online voice can read it: turn it on in the read-aloud settings." },
            { tag: "online voice refused by its service", audio: "voiceService",
              text: "The online voice could not read this aloud: the voice service or the network did not respond as expected. Try again later." }
        ]
    }

    function test_speechErrorsHaveTheirOwnWords(data) {
        if (data.locale)
            app.interfaceLocale = data.locale
        const pane = makePane()
        openTurn(pane)
        learningSpeech.error = data.speech || ""
        learningAudio.language = "de"
        learningAudio.error = data.audio || ""
        const line = item(pane, "conversationSpeechError")
        verify(line.visible)
        compare(line.text, data.text)
        compare(pane.announcement, data.text)
        // Told once: the read-aloud card above the transcript leaves it to this line.
        verify(!item(item(pane, "conversationVoiceControls"), "learningPlaybackError").visible)
    }

    // A transcript long enough to scroll, with the reply area below it.
    function longTurn(pane) {
        learningConversation.active = true
        const lines = []
        for (let i = 0; i < 12; ++i)
            lines.push({ speaker: i % 2 === 0 ? "sarvel" : "learner", text: "Zeile " + i + ": Hallo! Wie geht es dir heute?" })
        learningConversation.messages = lines
        learningConversation.turns = 6
        learningConversation.response = opening
        learningConversation.changed()
        learningConversation.replyAccepted()
        waitForRendering(pane)
    }

    function inView(pane, target) {
        const flick = item(pane, "conversationScroll").contentItem
        const top = target.mapToItem(flick, 0, 0).y
        return top >= 0 && top + target.height <= flick.height
    }

    // Opened by its toggle, the writing area comes into view with its field,
    // the first time and every time after.
    function test_writingMyOwnReplyShowsTheField() {
        const pane = createTemporaryObject(paneComponent, testCase, { height: 560 })
        waitForRendering(pane)
        longTurn(pane)
        const flick = item(pane, "conversationScroll").contentItem
        const toggle = item(pane, "writeConversationReply")
        const draft = item(pane, "conversationDraft")
        for (let round = 0; round < 2; ++round) {
            flick.contentY = 0
            waitForRendering(pane)
            pane.writing = false
            waitForRendering(pane)
            flick.contentY = Math.max(0, toggle.mapToItem(flick.contentItem, 0, 0).y - flick.height / 2)
            waitForRendering(pane)
            mouseClick(toggle)
            verify(pane.writing)
            verify(draft.activeFocus)
            tryVerify(() => inView(pane, draft), 2000, "round " + round + ": the field is in view")
            verify(flick.contentY > 0, "round " + round + ": the transcript kept its place")
        }
    }

    // A refused reply says why next to the draft, in view, and only there.
    function test_aRefusedReplyIsExplainedBesideTheDraft() {
        const pane = createTemporaryObject(paneComponent, testCase, { height: 560 })
        waitForRendering(pane)
        longTurn(pane)
        learningConversation.refuseWrites = true
        pane.writing = true
        const draft = item(pane, "conversationDraft")
        draft.forceActiveFocus()
        draft.text = "Ich heiße Ada, mail: ada@example.org"
        waitForRendering(pane)
        keyClick(Qt.Key_Return)
        tryCompare(learningConversation, "error", "details")
        const refusal = item(pane, "conversationDraftRefusal")
        verify(refusal.visible)
        compare(refusal.text, "Keep personal details out of the roleplay. Remove names, contact details or links, or choose a prepared reply.")
        verify(!item(pane, "conversationError").visible, "told once")
        tryVerify(() => inView(pane, refusal) && inView(pane, draft), 2000)
        compare(draft.text, "Ich heiße Ada, mail: ada@example.org")
        compare(pane.announcement, refusal.text)
    }
}
