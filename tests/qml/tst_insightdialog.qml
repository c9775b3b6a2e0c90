import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "InsightDialog"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component { id: dialogComponent; InsightDialog {} }
    Component { id: detailsComponent; WordDetails { width: 400 } }

    function init() {
        app.reset()
        desktop.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.source = "Hallo schöne Welt"
        app.output = "Hello beautiful world"
        app.state = "complete"
        app.sourceLanguage = "auto"
        app.detected = "de"
        app.target = "en-US"
    }

    function makeDialog() {
        return createTemporaryObject(dialogComponent, testCase)
    }

    function title(dialog) {
        return findChild(dialog.header, "dialogTitle").text
    }

    function alternativesAnswer() {
        return { explanation: "A friendly word.", alternatives: [
                    { wording: "lovely", translation: "Hello lovely world" },
                    { wording: "pretty", translation: "Hello pretty world" },
                    { wording: "fine", translation: "Hello fine world" }] }
    }

    function test_opensOnlyWhenTheSessionAccepts() {
        const dialog = makeDialog()
        app.acceptInsight = false
        verify(!dialog.openFor("explain", 6, 15, true))
        verify(!dialog.visible, "a refused request leaves the dialog closed")
        app.acceptInsight = true
        verify(dialog.openFor("explain", 6, 15, true))
        tryCompare(dialog, "opened", true)
        compare(title(dialog), "Meaning and usage")
        compare(app.insightState, "loading")
    }

    function test_alternativesApplyByIndexAndCloseTheDialog() {
        app.insightOutcome = "complete"
        app.insightAnswer = alternativesAnswer()
        const dialog = makeDialog()
        dialog.openFor("alternatives", 6, 15, true)
        tryCompare(dialog, "opened", true)
        compare(title(dialog), "Alternative wordings")
        wait(20)
        // The repeater's cards share the name: take the second card's button.
        const cards = Array.from(findChild(dialog.contentItem, "wordDetailsButton").parent.children)
            .filter(item => item.hasOwnProperty("modelData"))
        compare(cards.length, 3)
        const second = findChild(cards[1], "applyAlternativeButton")
        compare(second.Accessible.name, "Use this wording: pretty")
        mouseClick(second)
        compare(app.callsTo("applyAlternative").map(call => call.args[0]), [1])
        tryCompare(dialog, "visible", false)
    }

    function test_failedApplyKeepsTheDialog() {
        app.insightOutcome = "complete"
        app.insightAnswer = alternativesAnswer()
        app.acceptAlternative = false
        const dialog = makeDialog()
        dialog.openFor("alternatives", 6, 15, true)
        tryCompare(dialog, "opened", true)
        verify(!app.applyAlternative(0))
        wait(20)
        verify(dialog.visible)
    }

    function test_wordDetailsKeepsTheDialogOpenAcrossItsOwnRequest() {
        app.insightOutcome = "complete"
        app.insightAnswer = { explanation: "Nice.", alternatives: [] }
        const dialog = makeDialog()
        dialog.openFor("alternatives", 6, 15, true)
        tryCompare(dialog, "opened", true)
        const note = findChild(dialog.contentItem, "noAlternativeNote")
        verify(note.visible, "an alternatives result without alternatives says so")
        app.insightOutcome = "loading"
        mouseClick(findChild(dialog.contentItem, "wordDetailsButton"))
        verify(dialog.visible, "the session dropping the old insight does not close it")
        compare(title(dialog), "Meaning and usage")
        compare(dialog.kind, "details")
        verify(findChild(dialog.contentItem, "insightLoading").visible)
        verify(!note.visible)
    }

    // The dialog must never show the details title over the alternatives it still holds.
    function test_refusedWordDetailsKeepsTitleAndContent() {
        app.insightOutcome = "complete"
        app.insightAnswer = alternativesAnswer()
        const dialog = makeDialog()
        dialog.openFor("alternatives", 6, 15, true)
        tryCompare(dialog, "opened", true)
        app.acceptInsight = false
        app.insightOutcome = "loading"
        mouseClick(findChild(dialog.contentItem, "wordDetailsButton"))
        verify(dialog.visible)
        compare(dialog.kind, "alternatives")
        compare(title(dialog), "Alternative wordings")
    }

    // A refusal that also dropped the insight leaves nothing to show: the dialog closes.
    function test_refusalThatDropsTheInsightCloses() {
        app.insightOutcome = "complete"
        app.insightAnswer = alternativesAnswer()
        const dialog = makeDialog()
        dialog.openFor("alternatives", 6, 15, true)
        tryCompare(dialog, "opened", true)
        app.acceptInsight = false
        app.insightOutcome = "drop"
        mouseClick(findChild(dialog.contentItem, "wordDetailsButton"))
        tryCompare(dialog, "visible", false)
    }

    function test_errorShowsTheCodeAndRetryBypassesTheCache() {
        const dialog = makeDialog()
        dialog.openFor("explain", 0, 5, false)
        tryCompare(dialog, "opened", true)
        app.insightState = "error"
        app.insightError = "mock"
        app.insight = { kind: "explain", selection: "Hallo" }
        compare(findChild(dialog.contentItem, "insightError").text, Strings.error("mock"))
        mouseClick(findChild(dialog.contentItem, "insightRetry"))
        compare(app.callsTo("requestInsight")[1].args, ["explain", 0, 5, false, true])
        verify(dialog.visible)
    }

    // The dialog reads as it is now, and the control with the focus hears a
    // change of state once: the answer, an error, the wait of a new request.
    function test_descriptionFollowsTheStateAndIsHeardOnce() {
        const dialog = makeDialog()
        dialog.openFor("explain", 0, 5, false)
        tryCompare(dialog, "opened", true)
        const frame = dialog.contentItem.parent
        const close = findChild(dialog.header, "dialogCloseButton")
        const waiting = "Checking this expression in context…"
        tryVerify(() => close.activeFocus)
        compare(frame.Accessible.description, "Hallo " + waiting)
        compare(close.Accessible.description, "", "nothing new at the opening")

        app.insightState = "error"
        app.insightError = "mock"
        app.insight = { kind: "explain", selection: "Hallo" }
        compare(frame.Accessible.description, "Hallo " + Strings.error("mock"))
        compare(close.Accessible.description, Strings.error("mock"))

        // Retry by keyboard hides itself: the focus goes on to the close button, with the news.
        const retry = findChild(dialog.contentItem, "insightRetry")
        retry.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        verify(!retry.visible)
        verify(close.activeFocus, "the focus is not left on the hidden button")
        compare(close.Accessible.description, waiting)

        app.insightState = "complete"
        app.insight = { kind: "explain", selection: "Hallo", explanation: "A greeting." }
        compare(frame.Accessible.description, "Hallo A greeting.")
        compare(close.Accessible.description, "A greeting.")
        dialog.close()
        tryCompare(dialog, "visible", false)
        compare(close.Accessible.description, "")
    }

    // A selection by word may take the space beside it: the dialog shows, reads
    // and speaks the expression alone, and the session still gets the offsets chosen.
    function test_selectionIsShownAndReadWithoutTheSpaceAroundIt_data() {
        return [
            { tag: "trailing space", source: "Hello world", start: 0, end: 6, shown: "Hello" },
            { tag: "leading space", source: "Hallo schöne Welt", start: 5, end: 12, shown: "schöne" },
            { tag: "line break", source: "Hallo\nWelt", start: 0, end: 6, shown: "Hallo" },
            { tag: "inner space kept", source: "Hallo schöne Welt", start: 0, end: 13, shown: "Hallo schöne" }
        ]
    }

    function test_selectionIsShownAndReadWithoutTheSpaceAroundIt(data) {
        app.source = data.source
        app.insightOutcome = "complete"
        app.insightAnswer = { explanation: "A greeting.", alternatives: [], details: { forms: ["x"] } }
        const dialog = makeDialog()
        dialog.openFor("details", data.start, data.end, false)
        tryCompare(dialog, "opened", true)
        compare(app.callsTo("requestInsight")[0].args, ["details", data.start, data.end, false, false])
        compare(findChild(dialog.contentItem, "insightHeading").text, data.shown)
        compare(dialog.contentItem.parent.Accessible.description, data.shown + " A greeting.")
        const details = findChild(dialog.contentItem, "wordDetails")
        compare(details.selection, data.shown)
        mouseClick(findChild(details, "wordSelectionPlaybackButton"))
        compare(desktop.callsTo("speakText")[0].args, [data.shown, "de"])
    }

    function test_droppedInsightClosesAndClosingStopsSpeech() {
        const dialog = makeDialog()
        dialog.openFor("explain", 0, 5, false)
        tryCompare(dialog, "opened", true)
        app.clearInsight()
        tryCompare(dialog, "visible", false)
        compare(desktop.callsTo("stop").length, 1)
        verify(app.callsTo("clearInsight").length >= 2, "closing clears the session's insight")
    }

    function test_heightStaysWithinItsBounds() {
        app.insightOutcome = "complete"
        app.insightAnswer = { explanation: "Short.", alternatives: [] }
        const dialog = makeDialog()
        dialog.openFor("explain", 0, 5, false)
        tryCompare(dialog, "opened", true)
        // The height follows the content's layout, which settles in a later polish.
        tryVerify(() => dialog.height >= 240, 5000)
        app.insightState = "complete"
        app.insight = { kind: "explain", selection: "Hallo", explanation: "long text ".repeat(800), alternatives: [] }
        tryCompare(dialog, "height", 640, 5000)
        compare(dialog.width, 680)
    }

    function test_detailsViewSpeaksInTheRightLanguages() {
        app.insightOutcome = "complete"
        app.insightAnswer = { explanation: "x", alternatives: [], details: {
            part_of_speech: "adjective", pronunciation: "ˈʃøːnə", forms: ["schön", "schöner", "am schönsten"],
            senses: [{ meaning: "beautiful", usage: "looks" }, { meaning: "nice", usage: "weather" }],
            examples: [{ source: "Ein schöner Tag.", translation: "A beautiful day." }] } }
        const dialog = makeDialog()
        dialog.openFor("details", 6, 12, false)
        tryCompare(dialog, "opened", true)
        const details = findChild(dialog.contentItem, "wordDetails")
        verify(details.visible)
        compare(details.selection, "schöne")
        compare(details.selectionLanguage, "de", "a source selection is read in the detected language")
        compare(details.targetLanguage, "en-US")
    }

    // Word details on their own

    function test_detailsShowFormsSensesAndFootnote() {
        const view = createTemporaryObject(detailsComponent, testCase, {
            details: { forms: ["a", "b", "c"], senses: [{ meaning: "one", usage: "u1" }, { meaning: "two", usage: "u2" },
                                                     { meaning: "three", usage: "u3" }, { meaning: "four", usage: "u4" }] } })
        compare(findChild(view, "wordForms").text, "a · b · c")
        compare(findChild(view, "wordSense-3").text, "4. four")
        verify(findChild(view, "wordFootnote").visible)
        const empty = createTemporaryObject(detailsComponent, testCase)
        verify(!findChild(empty, "wordForms").visible)
        verify(!findChild(empty, "wordPronunciation").visible)
    }

    function test_voiceNoticesShowOnlyAfterOwnPlayback() {
        const view = createTemporaryObject(detailsComponent, testCase, { selection: "schön", selectionLanguage: "und" })
        const error = findChild(view, "wordPlaybackError")
        desktop.capabilityMessage = "voicePack"
        desktop.capabilityChanged()
        verify(!error.visible, "not requested from here")
        mouseClick(findChild(view, "wordSelectionPlaybackButton"))
        compare(desktop.callsTo("speakText")[0].args, ["schön", "und"])
        desktop.capabilityMessage = "offline"
        desktop.capabilityChanged()
        verify(!error.visible, "only voice notices")
        desktop.capabilityMessage = "voiceLanguage"
        desktop.capabilityChanged()
        verify(error.visible)
        compare(error.text, Strings.error("voiceLanguage"))
        view.selection = "Welt"
        verify(!error.visible, "a new selection clears it")
        desktop.speaking = true
        mouseClick(findChild(view, "wordSelectionPlaybackButton"))
        compare(desktop.callsTo("stop").length, 1, "a running voice is stopped instead")
    }
}
