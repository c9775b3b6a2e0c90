import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "EditorPanel"
    width: 900
    height: 640
    visible: true
    when: windowShown

    Component { id: panelComponent; EditorPanel { width: 560; height: 420 } }

    SignalSpy { id: toastSpy; target: app; signalName: "toast" }

    function init() {
        app.reset()
        desktop.reset()
        audio.reset()
        offlineSpeech.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        toastSpy.clear()
    }

    function makePanel(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        wait(20)
        return panel
    }

    function child(panel, name) {
        return findChild(panel, name)
    }

    function setSession(values) {
        for (const key in values)
            app[key] = values[key]
        app.changed()
    }

    // Counter and limit

    function test_counterShowsLocaleGroupingAndTheLimit_data() {
        return [
            { tag: "below the warning", count: 4799, locale: "en", text: "4,799 / 5,000", warning: false },
            { tag: "warning from 4800", count: 4800, locale: "en", text: "4,800 / 5,000", warning: true },
            { tag: "at the limit", count: 5000, locale: "en", text: "5,000 / 5,000 · Limit reached", warning: true },
            { tag: "German grouping", count: 5000, locale: "de", text: "5.000 / 5.000 · Limit erreicht", warning: true }
        ]
    }

    function test_counterShowsLocaleGroupingAndTheLimit(data) {
        app.interfaceLocale = data.locale
        setSession({ source: "a".repeat(data.count), state: "typing" })
        const panel = makePanel()
        const counter = child(panel, "characterCounter")
        compare(counter.text, data.text)
        verify(Qt.colorEqual(counter.color, data.warning ? Theme.warning : Theme.muted))
    }

    // The counter, the source's description and the countdown read their
    // figures as the interface language writes them.
    function test_figuresReadInTheInterfaceDigits_data() {
        return [
            { tag: "ar", locale: "ar", counter: "١٬٢٣٤ / ٥٬٠٠٠", limit: "٥٬٠٠٠", seconds: "١٢" },
            { tag: "de", locale: "de", counter: "1.234 / 5.000", limit: "5.000", seconds: "12" },
            { tag: "en", locale: "en", counter: "1,234 / 5,000", limit: "5,000", seconds: "12" }
        ]
    }

    function test_figuresReadInTheInterfaceDigits(data) {
        app.showInterfaceIn(data.locale)
        setSession({ source: "a".repeat(1234), state: "error", error: "rate", retrySeconds: 12 })
        const source = makePanel()
        const output = makePanel({ outputPanel: true })
        const shown = [
            [child(source, "characterCounter").text, data.counter],
            [child(source, "sourceEditor").accessibleDescription, data.limit],
            [child(output, "retryCountdown").text, data.seconds]
        ]
        for (const [text, figure] of shown) {
            verify(text.indexOf(figure) >= 0, text + " shows " + figure)
            compare(/[0-9]/.test(text), data.locale !== "ar", text)
        }
    }

    function test_typingPastTheLimitKeepsTheAcceptedText() {
        setSession({ source: "a".repeat(4998), state: "typing" })
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        compare(editor.length, 4998)
        editor.forceActiveFocus()
        editor.cursorPosition = editor.length
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_B)
        compare(app.source.length, 5000)
        keyClick(Qt.Key_B)
        compare(toastSpy.count, 1)
        compare(toastSpy.signalArguments[0][0], "limit")
        compare(editor.text, app.source, "the editor and the session agree")
        compare(editor.text, "a".repeat(4998) + "bb", "only the refused character is taken back")
        compare(app.source.length, 5000)
    }

    function test_sessionChangesReplaceTheTextWithoutEchoingBack() {
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        setSession({ source: "Hallo Welt", state: "typing" })
        compare(editor.text, "Hallo Welt")
        compare(app.callsTo("setSource").length, 0)
    }

    function test_panelsOfTheInactiveWorkspaceKeepTheirTexts() {
        setSession({ source: "main draft", state: "typing" })
        const panel = makePanel({ sessionScope: "main" })
        const editor = child(panel, "sourceEditor")
        compare(editor.text, "main draft")
        app.quickActive = true
        setSession({ source: "quick draft" })
        compare(editor.text, "main draft")
        editor.insert(0, "x")
        compare(app.callsTo("setSource").length, 0, "nothing is sent while inactive")
        app.quickActive = false
        setSession({ source: "restored" })
        compare(editor.text, "restored")
    }

    // Paste order

    function test_pasteTriesAudioThenImageThenText_data() {
        return [
            { tag: "audio", audio: true, image: false, calls: ["pasteClipboard"], desktop: [] },
            { tag: "image", audio: false, image: true, calls: ["pasteClipboard"], desktop: ["pasteImageIfAvailable"] },
            { tag: "text", audio: false, image: false, calls: ["pasteClipboard"], desktop: ["pasteImageIfAvailable", "clipboardText"] }
        ]
    }

    function test_pasteTriesAudioThenImageThenText(data) {
        setSession({ source: "Hallo Welt", state: "typing" })
        audio.clipboardAudio = data.audio
        desktop.clipboardImage = data.image
        desktop.clipboard = " schöne"
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        editor.select(5, 5)
        mouseClick(child(panel, "pasteButton"))
        compare(audio.calls.map(call => call.name), data.calls)
        compare(desktop.calls.map(call => call.name), data.desktop)
        compare(editor.text, data.tag === "text" ? "Hallo schöne Welt" : "Hallo Welt")
        compare(app.source, editor.text)
    }

    function test_pasteThatWouldCrossTheLimitGoesToReview() {
        setSession({ source: "a".repeat(4990), state: "typing" })
        desktop.clipboard = "b".repeat(20)
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        editor.forceActiveFocus()
        editor.select(0, 5)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(app.callsTo("review").map(call => call.args[0]), ["b".repeat(20)])
        compare(editor.text, "a".repeat(4990), "the editor keeps what it had")
        // Replacing the selection counts: 4985 + 15 fits.
        desktop.clipboard = "c".repeat(15)
        keyClick(Qt.Key_Insert, Qt.ShiftModifier)
        compare(editor.text, "c".repeat(15) + "a".repeat(4985))
        compare(app.callsTo("review").length, 1)
    }

    // A paste over a selection is one edit: one undo takes it back, and the
    // session never sees the text with the selection removed but nothing put in.
    function test_pasteOverASelectionIsOneUndoStep() {
        setSession({ source: "Hallo Welt", state: "typing" })
        desktop.clipboard = "schöne"
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        editor.forceActiveFocus()
        editor.select(6, 10)
        app.calls = []
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(editor.text, "Hallo schöne")
        compare(editor.cursorPosition, 12, "the cursor follows the pasted text")
        compare(app.callsTo("setSource").map(call => call.args[0]), ["Hallo schöne"])
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editor.text, "Hallo Welt")
        compare(app.source, "Hallo Welt")
        verify(!editor.canUndo, "nothing half-done is left to undo")
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(editor.text, "Hallo schöne")
    }

    // A paste is an undo step of its own, apart from the typing before it.
    function test_pasteIsItsOwnUndoStep() {
        desktop.clipboard = "XYZ"
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        editor.forceActiveFocus()
        for (const key of [Qt.Key_A, Qt.Key_B, Qt.Key_C])
            keyClick(key)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(editor.text, "abcXYZ")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editor.text, "abc", "the first undo takes back the paste alone")
        compare(app.source, "abc")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editor.text, "")
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(editor.text, "abc")
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(editor.text, "abcXYZ")
        compare(app.source, "abcXYZ")
        // Typing after the paste is a step of its own as well.
        keyClick(Qt.Key_D)
        compare(editor.text, "abcXYZd")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editor.text, "abcXYZ", "the undo takes back the typing after the paste alone")
    }

    // Tab is the source editor's character; Ctrl+Tab and Ctrl+Shift+Tab move on.
    // The read-only translation types nothing, so Tab itself moves on there.
    function test_controlTabLeavesTheEditor_data() {
        return [
            { tag: "Tab", key: Qt.Key_Tab, modifiers: Qt.NoModifier, text: "ab\t", stays: true, forward: true },
            { tag: "Ctrl+Tab", key: Qt.Key_Tab, modifiers: Qt.ControlModifier, text: "ab", stays: false, forward: true },
            { tag: "Ctrl+Shift+Tab", key: Qt.Key_Backtab, modifiers: Qt.ControlModifier | Qt.ShiftModifier,
              text: "ab", stays: false, forward: false },
            { tag: "output Tab", output: true, key: Qt.Key_Tab, modifiers: Qt.NoModifier, text: "ab", stays: false, forward: true },
            { tag: "output Shift+Tab", output: true, key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, text: "ab", stays: false, forward: false }
        ]
    }

    function test_controlTabLeavesTheEditor(data) {
        setSession({ source: "ab", output: "ab", state: data.output ? "complete" : "typing" })
        const panel = makePanel({ outputPanel: data.output === true })
        const editor = child(panel, data.output ? "outputEditor" : "sourceEditor")
        editor.forceActiveFocus()
        editor.cursorPosition = 2
        const expected = editor.nextItemInFocusChain(data.forward)
        keyClick(data.key, data.modifiers)
        compare(editor.text, data.text)
        compare(editor.activeFocus, data.stays)
        if (!data.stays)
            verify(expected.activeFocus, "focus moved to " + expected)
    }

    function test_dropTakesExactlyOneFile_data() {
        return [
            { tag: "one audio file", urls: ["file:///tmp/talk.mp3"], audio: ["file:///tmp/talk.mp3"], images: [] },
            { tag: "one image", urls: ["file:///tmp/shot.png"], audio: [], images: ["file:///tmp/shot.png"] },
            { tag: "a web address goes to the image reader, which ignores it", urls: ["https://example.invalid/a.png"], audio: [], images: ["https://example.invalid/a.png"] },
            { tag: "several files", urls: ["file:///tmp/a.png", "file:///tmp/b.mp3"], audio: [], images: [] },
            { tag: "nothing", urls: [], audio: [], images: [] }
        ]
    }

    function test_dropTakesExactlyOneFile(data) {
        setSession({ source: "kept", state: "typing" })
        const panel = makePanel()
        panel.dropUrls(data.urls.map(url => Qt.url(url)))
        compare(audio.callsTo("file").map(call => call.args[0]), data.audio)
        compare(desktop.callsTo("imageFile").map(call => call.args[0]), data.images)
        compare(child(panel, "sourceEditor").text, "kept")
        const output = makePanel({ outputPanel: true })
        verify(!output.dropUrls([Qt.url("file:///tmp/shot.png")]), "the translation takes no drops")
    }

    // Output states

    function test_outputPanelShowsEachState_data() {
        return [
            { tag: "empty", state: "empty", output: "", empty: true, waiting: false, error: false, status: "" },
            { tag: "typing", state: "typing", output: "", empty: true, waiting: false, error: false, status: "" },
            { tag: "loading", state: "loading", output: "", empty: true, waiting: true, error: false, status: "In progress" },
            { tag: "streaming", state: "streaming", output: "Hello", empty: false, waiting: false, error: false, status: "In progress" },
            { tag: "complete", state: "complete", output: "Hello world", empty: false, waiting: false, error: false, status: "" },
            { tag: "canceled", state: "canceled", output: "", empty: true, waiting: false, error: false, status: "Incomplete" },
            { tag: "error", state: "error", output: "", empty: false, waiting: false, error: true, status: "" }
        ]
    }

    function test_outputPanelShowsEachState(data) {
        setSession({ source: "Hallo Welt", state: data.state, output: data.output, error: data.error ? "offline" : "",
                     companionArtwork: "image://brand/language-companions/en-US" })
        const panel = makePanel({ outputPanel: true })
        compare(child(panel, "outputEditor").text, data.output)
        compare(child(panel, "emptyOutput").visible, data.empty)
        const errorView = child(panel, "errorView")
        compare(errorView !== null && errorView.visible, data.error)
        const status = child(panel, "translationStatus")
        compare(status.visible ? status.text : "", data.status)
        if (data.empty) {
            compare(String(child(panel, "languageCompanion").source),
                    data.waiting ? "image://brand/mascot-thinking" : "image://brand/language-companions/en-US")
        }
        if (data.error)
            compare(child(panel, "errorMessage").text, Strings.error("offline"))
    }

    function test_rateLimitCountsDownBeforeTryAgain() {
        setSession({ source: "Hallo Welt", state: "error", error: "rate", retrySeconds: 7 })
        const panel = makePanel({ outputPanel: true })
        const countdown = child(panel, "retryCountdown")
        const retry = child(panel, "retryButton")
        verify(countdown.visible)
        compare(countdown.text, "Try again in 7 seconds.")
        verify(!retry.enabled)
        setSession({ retrySeconds: 1 })
        compare(countdown.text, "Try again in 1 seconds.")
        setSession({ retrySeconds: 0 })
        verify(!countdown.visible)
        verify(retry.enabled)
        mouseClick(retry)
        compare(app.callsTo("translate").map(call => call.args[0]), [true], "Try again bypasses the cache")
    }

    function test_smallPanelsDropTheirPictures() {
        setSession({ state: "typing", source: "x" })
        const compactPanel = makePanel({ outputPanel: true, compact: true, height: 300 })
        verify(!child(compactPanel, "languageCompanion").visible)
        setSession({ state: "error", error: "offline" })
        const small = makePanel({ outputPanel: true, height: 200 })
        verify(!child(small, "errorMascot").visible)
        // Above 200 px the picture shows only where Try again still fits beside it.
        const low = makePanel({ outputPanel: true, height: 260 })
        verify(!child(low, "errorMascot").visible)
        const view = child(low, "errorView"), retry = child(low, "retryButton")
        const place = retry.mapToItem(view, 0, 0)
        verify(place.y >= 0 && place.y + retry.height <= view.height, "Try again is whole in its view")
        const tall = makePanel({ outputPanel: true, height: 420 })
        verify(child(tall, "errorMascot").visible)
    }

    function test_translateAndCopyAlternate_data() {
        return [
            { tag: "automatic, typing", manual: false, state: "typing", translate: false, copy: "Copy" },
            { tag: "automatic, streaming", manual: false, state: "streaming", translate: false, copy: "Stop" },
            { tag: "automatic, canceled", manual: false, state: "canceled", translate: "Translate again", copy: false },
            { tag: "manual, typing", manual: true, state: "typing", translate: "Translate", copy: false },
            { tag: "manual, complete", manual: true, state: "complete", translate: false, copy: "Copy" },
            { tag: "manual, error", manual: true, state: "error", translate: false, copy: "Copy" }
        ]
    }

    function test_translateAndCopyAlternate(data) {
        const preferences = app.sessionPreferences()
        preferences.manual = data.manual
        app.preferences = preferences
        setSession({ source: "Hallo", state: data.state, error: data.state === "error" ? "offline" : "" })
        const panel = makePanel({ outputPanel: true })
        const translate = child(panel, "translateButton")
        const copy = child(panel, "copyButton")
        compare(translate.visible ? translate.text : false, data.translate)
        compare(copy.visible ? copy.text : false, data.copy)
        if (copy.visible)
            compare(copy.enabled, data.state === "streaming" || data.state === "complete")
    }

    // Selection tools and keys

    function test_selectionToolsFollowTheLimit() {
        const longWord = "w".repeat(300)
        setSession({ source: "Hallo Welt", state: "complete", output: "Hello world " + longWord })
        const panel = makePanel({ outputPanel: true })
        const editor = child(panel, "outputEditor")
        const explain = child(panel, "explainButton")
        const alternatives = child(panel, "alternativesButton")
        verify(!explain.visible && !alternatives.visible)
        editor.select(6, 11)
        verify(explain.visible && explain.enabled)
        verify(alternatives.visible && alternatives.enabled)
        // The Flow places the buttons in its next polish: click only once they sit apart.
        tryVerify(() => alternatives.x + alternatives.width <= explain.x
                        || explain.x + explain.width <= alternatives.x, 5000, "the selection tools are laid out")
        compare(explain.focusPolicy, Qt.TabFocus)
        verify(panel.selectionToolsHeight > 0)
        mouseClick(alternatives)
        compare(app.callsTo("requestInsight")[0].args, ["alternatives", 6, 11, true, false])
        app.clearInsight()
        editor.select(12, 12 + 251)
        verify(!explain.enabled)
        verify(panel.validWordSelection === false)
        editor.select(12, 12 + 250)
        verify(explain.enabled)
        // Nothing to act on before the translation is complete.
        setSession({ state: "streaming" })
        verify(!explain.visible && !alternatives.visible)
    }

    // The first click of a double-click selects a word: the tools that come
    // with it must not move the text, or the second click lands on a tool.
    function test_selectingAWordKeepsTheTextInPlace_data() {
        return [
            { tag: "translation", compact: false },
            { tag: "compact translation", compact: true }
        ]
    }

    function test_selectingAWordKeepsTheTextInPlace(data) {
        setSession({ source: "Hallo Welt", state: "complete", output: "Hello world" })
        const panel = makePanel({ outputPanel: true, compact: data.compact === true })
        const editor = child(panel, "outputEditor")
        const explain = child(panel, "explainButton")
        waitForRendering(panel)
        const before = editor.mapToItem(panel, 0, 0).y
        mouseDoubleClickSequence(editor, 10, 10)
        tryVerify(() => explain.visible, 2000, "the tools came")
        waitForRendering(panel)
        compare(editor.mapToItem(panel, 0, 0).y, before)
        compare(app.callsTo("requestInsight").length, 0, "no tool was pressed")
    }

    function test_keysTranslateAndExplain() {
        setSession({ source: "Hallo Welt", state: "complete", output: "Hello world" })
        const source = makePanel()
        const editor = child(source, "sourceEditor")
        editor.forceActiveFocus()
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(app.callsTo("translate").map(call => call.args[0]), [false])
        compare(editor.text, "Hallo Welt", "no line break typed")
        editor.select(0, 5)
        keyClick(Qt.Key_Return, Qt.AltModifier)
        compare(app.callsTo("requestInsight")[0].args, ["explain", 0, 5, false, false])
        compare(editor.text, "Hallo Welt")
    }

    function test_undoAlternativeFromTheTranslation() {
        setSession({ source: "Hallo", state: "complete", output: "Hi", canUndoAlternative: true })
        const panel = makePanel({ outputPanel: true })
        verify(child(panel, "undoAlternativeButton").visible)
        const editor = child(panel, "outputEditor")
        editor.forceActiveFocus()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(app.callsTo("undoAlternative").length, 1)
    }

    function test_tapSelectsAWordOfAFinishedTranslation() {
        setSession({ source: "Hallo Welt", state: "complete", output: "Hello wonderful world" })
        const panel = makePanel({ outputPanel: true })
        const editor = child(panel, "outputEditor")
        const box = editor.positionToRectangle(8)
        mouseClick(editor, box.x + 1, box.y + box.height / 2)
        tryCompare(editor, "selectedText", "wonderful")
        setSession({ state: "streaming" })
        editor.deselect()
        mouseClick(editor, box.x + 1, box.y + box.height / 2)
        wait(20)
        compare(editor.selectedText, "")
    }

    function test_clearRemovesTheTextUndoably() {
        setSession({ source: "Hallo Welt", state: "typing" })
        const panel = makePanel()
        const editor = child(panel, "sourceEditor")
        mouseClick(child(panel, "clearButton"))
        compare(editor.text, "")
        compare(app.source, "")
        verify(editor.activeFocus)
        editor.undo()
        compare(editor.text, "Hallo Welt")
        compare(app.source, "Hallo Welt")
    }

    // Built on their first opening, the menus still work from the keyboard
    // alone: opened by key, the first entry has the focus, and Escape gives it back.
    function test_menusOpenFromTheKeyboardAndGiveTheFocusBack_data() {
        return [
            { tag: "capture", button: "captureButton", menu: "captureMenu" },
            { tag: "audio", button: "audioButton", menu: "audioMenu", first: "dictateItem" }
        ]
    }

    function test_menusOpenFromTheKeyboardAndGiveTheFocusBack(data) {
        const panel = makePanel()
        const button = child(panel, data.button)
        compare(child(panel, data.menu), null, "not built before it is opened")
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const menu = child(panel, data.menu)
        tryCompare(menu, "opened", true)
        const first = data.first ? child(panel, data.first) : menu.itemAt(0)
        tryVerify(() => first.activeFocus, 1000, "the first entry has the focus")
        compare(menu.currentIndex, 0)
        verify(first.visualFocus, "with its ring")
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        tryVerify(() => button.activeFocus, 2000, "the focus is back on the button")
    }

    // Where the desktop grabs no keys, the capture entry shows no key that does nothing.
    function test_regionEntryShowsItsKeyOnlyWhereItWorks() {
        desktop.globalShortcutsAvailable = false
        const panel = makePanel()
        const button = child(panel, "captureButton")
        mouseClick(button)
        tryCompare(child(panel, "captureMenu"), "opened", true)
        compare(child(panel, "regionItem").text, "Capture screen region")
        keyClick(Qt.Key_Escape)
    }

    function test_menusReachTheirServices() {
        const panel = makePanel()
        mouseClick(child(panel, "audioButton"))
        const audioMenu = child(panel, "audioMenu")
        tryCompare(audioMenu, "opened", true)
        verify(audioMenu.width >= 240)
        child(panel, "dictateItem").triggered()
        compare(offlineSpeech.calls.map(call => call.name), ["openRecorder"])
        child(panel, "audioFileItem").triggered()
        compare(audio.callsTo("chooseFile").length, 1)
        mouseClick(child(panel, "captureButton"))
        tryCompare(child(panel, "captureMenu"), "opened", true)
        compare(child(panel, "regionItem").text, "Capture screen region  Ctrl+Alt+O")
        child(panel, "chooseImageItem").triggered()
        child(panel, "pasteImageItem").triggered()
        child(panel, "regionItem").triggered()
        compare(desktop.calls.map(call => call.name + ":" + call.args.length), ["imageFile:0", "pasteImage:0", "region:0"])
    }
}
