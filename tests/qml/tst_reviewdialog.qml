import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "ReviewDialog"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component { id: dialogComponent; ReviewDialog {} }

    // Stands in for the window's insertion: it refuses when asked to.
    property bool refuseInsertion: false
    property var inserted: []
    property var replaced: []
    property ReviewDialog current: null

    Connections {
        target: app
        function onInsertionRequested(text) {
            if (testCase.refuseInsertion)
                testCase.current.refuse()
            else
                testCase.inserted.push(text)
        }
        function onReplacementRequested(text) {
            testCase.replaced.push(text)
        }
    }

    function init() {
        app.reset()
        refuseInsertion = false
        inserted = []
        replaced = []
    }

    function openWith(text) {
        current = createTemporaryObject(dialogComponent, testCase)
        current.show(text)
        tryCompare(current, "opened", true)
        return current
    }

    function part(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    // Tab is typed into the text; Ctrl+Tab moves on to the dialog's buttons.
    function test_controlTabLeavesTheCapturedText() {
        const dialog = openWith("ab")
        const editor = part(dialog, "reviewEditor")
        editor.forceActiveFocus()
        editor.cursorPosition = 2
        keyClick(Qt.Key_Tab)
        compare(editor.text, "ab\t")
        keyClick(Qt.Key_Tab, Qt.ControlModifier)
        compare(editor.text, "ab\t")
        verify(!editor.activeFocus, "the focus left the text")
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        verify(editor.activeFocus, "and comes back")
        keyClick(Qt.Key_Backtab, Qt.ControlModifier | Qt.ShiftModifier)
        verify(!editor.activeFocus, "Ctrl+Shift+Tab leaves it backwards")
        compare(editor.text, "ab\t")
    }

    // The count is grouped as the source text's counter groups its figures.
    function test_countIsGroupedAsTheEditorsCounter_data() {
        return [
            { tag: "en", locale: "en", count: "37,265 / 5,000 characters" },
            { tag: "de", locale: "de", count: "37.265 / 5.000 Zeichen" },
            { tag: "ar", locale: "ar", count: "٣٧٬٢٦٥ / ٥٬٠٠٠ حرف" }
        ]
    }

    function test_countIsGroupedAsTheEditorsCounter(data) {
        app.showInterfaceIn(data.locale)
        const dialog = openWith("e".repeat(37265))
        compare(part(dialog, "reviewCount").text, data.count)
    }

    // A reader hears how to leave the text, as in the source text, also once
    // accessibility has started (Qt 6.4 then writes the placeholder over it).
    function test_descriptionNamesTheWayOut_data() {
        return [
            { tag: "en", locale: "en",
              description: "Ctrl+Tab moves to the next control, Ctrl+Shift+Tab to the previous one." },
            { tag: "de", locale: "de",
              description: "Strg+Tab wechselt zum nächsten Element, Strg+Umschalt+Tab zum vorherigen." }
        ]
    }

    function test_descriptionNamesTheWayOut(data) {
        app.showInterfaceIn(data.locale)
        const dialog = openWith("ab")
        const editor = part(dialog, "reviewEditor")
        accessibilityProbe.activate(dialog.contentItem.parent)
        compare(accessibilityProbe.node(editor).description, data.description)
    }

    function test_buttonsAndCountSwitchAtTheLimit_data() {
        return [
            { tag: "5000", length: 5000, over: false, count: "5,000 / 5,000 characters" },
            { tag: "5001", length: 5001, over: true, count: "5,001 / 5,000 characters" }
        ]
    }

    function test_buttonsAndCountSwitchAtTheLimit(data) {
        const dialog = openWith("a".repeat(data.length))
        compare(part(dialog, "reviewUseButton").visible, !data.over)
        compare(part(dialog, "reviewReplaceButton").visible, data.over)
        const count = part(dialog, "reviewCount")
        compare(count.text, data.count)
        compare(Qt.colorEqual(count.color, data.over ? Theme.error : Theme.muted), true)
        compare(findChild(dialog.header, "dialogTitle").text, "Review captured text")
    }

    function test_editsReachTheSessionAndSwitchButtonsAtOnce() {
        const dialog = openWith("b".repeat(5001))
        const editor = part(dialog, "reviewEditor")
        editor.forceActiveFocus()
        editor.cursorPosition = editor.length
        keyClick(Qt.Key_Backspace)
        compare(app.captureText.length, 5000)
        verify(part(dialog, "reviewUseButton").visible)
        verify(!part(dialog, "reviewReplaceButton").visible)
        editor.text = "edited text"
        mouseClick(part(dialog, "reviewUseButton"))
        compare(inserted, ["edited text"], "the edited text is what gets inserted")
        tryCompare(dialog, "visible", false)
    }

    function test_refusedInsertionKeepsTheDialogWithTheEdits() {
        refuseInsertion = true
        const dialog = openWith("captured")
        part(dialog, "reviewEditor").text = "captured and edited"
        mouseClick(part(dialog, "reviewUseButton"))
        compare(app.callsTo("useCapture").length, 1)
        wait(50)
        verify(dialog.visible, "the dialog stays open")
        compare(part(dialog, "reviewEditor").text, "captured and edited")
        refuseInsertion = false
        mouseClick(part(dialog, "reviewUseButton"))
        compare(inserted, ["captured and edited"])
        tryCompare(dialog, "visible", false)
    }

    function test_sessionRefusalKeepsTheDialogOpen() {
        const dialog = openWith("c".repeat(5001))
        dialog.use(false)
        compare(app.callsTo("useCapture")[0].args, [false])
        wait(50)
        verify(dialog.visible)
        compare(inserted, [])
    }

    function test_replaceUsesTheFirstFiveThousandAndCloses() {
        const dialog = openWith("d".repeat(5003))
        mouseClick(part(dialog, "reviewReplaceButton"))
        compare(app.callsTo("useCapture")[0].args, [true])
        compare(replaced.length, 1)
        compare(replaced[0].length, 5000)
        tryCompare(dialog, "visible", false)
    }

    function test_cancelLeavesTheSourceAlone() {
        const dialog = openWith("captured")
        mouseClick(part(dialog, "reviewCancelButton"))
        tryCompare(dialog, "visible", false)
        compare(app.callsTo("useCapture").length, 0)
        compare(app.captureText, "captured")
    }

    function test_secondRequestReplacesTheTextAndStaysOpen() {
        const dialog = openWith("first")
        dialog.show("second")
        verify(dialog.visible)
        compare(part(dialog, "reviewEditor").text, "second")
        compare(app.captureText, "second")
    }

    function test_blankTextCannotBeUsed() {
        const dialog = openWith("  \n ")
        verify(!part(dialog, "reviewUseButton").enabled)
    }

    function test_sizeFollowsTheWindowLessFortyEight() {
        const dialog = openWith("x")
        compare(dialog.width, 620)
        compare(dialog.height, 520)
    }
}
