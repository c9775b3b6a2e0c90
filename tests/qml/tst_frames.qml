import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "ComboDialogHeader"
    width: 800
    height: 600
    visible: true
    when: windowShown

    function init() {
        app.reset()
        desktop.reset()
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: true }
    }

    readonly property var sizes: [
        { text: "Small", value: "s" }, { text: "Medium", value: "m" }, { text: "Large", value: "l" }
    ]

    Component {
        id: comboComponent
        AppComboBox { textRole: "text"; valueRole: "value" }
    }

    // Combo box

    function test_comboStartsOnTheValuesEntry() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: sizes, selectionValue: "l" })
        compare(combo.currentIndex, 2, "synced at completion, not deferred")
        compare(combo.displayText, "Large")
        const unset = createTemporaryObject(comboComponent, testCase, { model: sizes })
        compare(unset.currentIndex, 0, "undefined leaves the base control's entry")
    }

    function test_comboUnknownValueSelectsNothing() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: sizes, selectionValue: "m" })
        combo.selectionValue = "xl"
        tryCompare(combo, "currentIndex", -1)
        compare(combo.displayText, "")
        combo.model = sizes.concat([{ text: "Extra large", value: "xl" }])
        tryCompare(combo, "currentIndex", 3)
    }

    function test_comboSyncIsDeferredAndCoalesced() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: sizes, selectionValue: "s" })
        const spy = createTemporaryObject(spyComponent, testCase, { target: combo, signalName: "currentIndexChanged" })
        combo.model = [{ text: "A", value: "a" }, { text: "B", value: "b" }, { text: "C", value: "c" }]
        combo.selectionValue = "c"
        combo.selectionValue = "b"
        const before = spy.count
        verify(combo.currentIndex !== 1, "nothing moves before the turn ends")
        tryCompare(combo, "currentIndex", 1)
        wait(20)
        compare(spy.count - before, 1, "one sync after both changes")
    }

    function test_comboUserChoiceHoldsUntilTheValueChanges() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: sizes, selectionValue: "s", x: 10, y: 10 })
        wait(20)
        combo.currentIndex = 2
        wait(20)
        compare(combo.currentIndex, 2, "the choice stays while nothing is stored")
        compare(combo.selectionValue, "s", "the value is never written")
        combo.selectionValue = "m"
        tryCompare(combo, "currentIndex", 1)
    }

    function test_comboRowsExistOnlyWhileOpen() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: sizes, x: 10, y: 10 })
        compare(combo.implicitWidth, 160)
        compare(combo.height, 40)
        const list = combo.popup.contentItem
        compare(list.count, 0, "no rows while closed")
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        tryVerify(() => list.itemAtIndex(2) !== null)
        const row = list.itemAtIndex(2)
        compare(row.objectName, "comboOption-2")
        compare(row.text, "Large")
        verify(row.height >= 40)
        compare(combo.popup.height, 3 * row.height + 12, "exactly as tall as its rows + 12")
        compare(combo.popup.y, combo.height + 6)
        combo.popup.close()
        tryCompare(combo.popup, "visible", false)
        compare(list.count, 0, "rows released on close")
    }

    function test_comboLongListIsCapped() {
        const many = []
        for (let i = 0; i < 40; ++i)
            many.push({ text: "Entry " + i, value: i })
        const combo = createTemporaryObject(comboComponent, testCase, { model: many, x: 10, y: 10 })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        compare(combo.popup.height, 300)
        combo.popup.close()
    }

    // The list opens on the current entry amid its neighbours, from the first
    // entry near the start: the base control put it at the top, the entries
    // before it hidden above with the scroll bar still at its start.
    function test_comboOpensOnTheCurrentEntryAmidItsNeighbours_data() {
        return [
            { tag: "first", index: 0 },
            { tag: "second", index: 1 },
            { tag: "middle", index: 20 },
            { tag: "last", index: 39 }
        ]
    }

    function test_comboOpensOnTheCurrentEntryAmidItsNeighbours(data) {
        const many = []
        for (let i = 0; i < 40; ++i)
            many.push({ text: "Entry " + i, value: i })
        const combo = createTemporaryObject(comboComponent, testCase, { model: many, selectionValue: data.index, x: 10, y: 10 })
        compare(combo.currentIndex, data.index)
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        const shown = index => {
            const row = list.itemAtIndex(index)
            const y = row ? row.mapToItem(list, 0, 0).y : NaN
            return y >= -0.5 && y + row.height <= list.height + 0.5
        }
        for (let index = Math.max(0, data.index - 1); index <= Math.min(39, data.index + 1); ++index)
            tryVerify(() => shown(index), 1000, "entry " + index + " shows whole, the current one " + data.index)
        // A bar at its start stands for a list that shows its first entry.
        compare(list.ScrollBar.vertical.position < 1e-6, shown(0), "bar at " + list.ScrollBar.vertical.position)
        combo.popup.close()
    }

    Component { id: spyComponent; SignalSpy {} }

    // Dialog

    Component {
        id: dialogWindow
        Window {
            property alias dialog: dialog
            visible: true
            height: 500
            Item {
                // Declared deep inside: the frame still sits on the window's overlay.
                x: 30; y: 40; width: 10; height: 10
                AppDialog { id: dialog; title: "Glossaries" }
            }
        }
    }

    function test_dialogWidthFollowsTheWindow_data() {
        return [ { tag: "wide", window: 1000, width: 560 }, { tag: "narrow", window: 400, width: 368 } ]
    }

    function test_dialogWidthFollowsTheWindow(data) {
        const window = createTemporaryObject(dialogWindow, testCase, { width: data.window })
        const dialog = window.dialog
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.width, data.width)
        compare(dialog.x, (data.window - data.width) / 2)
        compare(dialog.header.height, 64)
        compare(dialog.padding, 20)
        const close = findChild(dialog.header, "dialogCloseButton")
        compare(close.width, 40)
        compare(close.Accessible.name, "Close dialog")
        compare(findChild(dialog.header, "dialogTitle").text, "Glossaries")
    }

    function test_dialogClosesOnlyByEscapeOrCloseButton() {
        const window = createTemporaryObject(dialogWindow, testCase, { width: 800 })
        const dialog = window.dialog
        const rejected = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "rejected" })
        const accepted = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "accepted" })
        dialog.open()
        tryCompare(dialog, "opened", true)
        mouseClick(window.contentItem, 5, 5)
        verify(dialog.visible, "a press outside leaves it open")
        const close = findChild(dialog.header, "dialogCloseButton")
        mouseClick(close)
        tryCompare(dialog, "visible", false)
        compare(rejected.count, 1)
        compare(accepted.count, 0)
    }

    Component { id: plainDialog; AppDialog { title: "Settings" } }

    function test_dialogClosesOnEscape() {
        const dialog = createTemporaryObject(plainDialog, testCase)
        const rejected = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "rejected" })
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.width, Math.min(560, testCase.width - 32))
        // The offscreen window is never activated on its own.
        dialog.contentItem.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(rejected.count, 1)
    }

    Component {
        id: formDialog
        AppDialog {
            id: form
            property alias first: first
            property alias second: second
            property alias body: body
            title: "Remove this set?"
            Column {
                width: parent.width
                spacing: 8
                Row {
                    objectName: "formRow"
                    spacing: 8
                    AppLabel { id: body; objectName: "formBody"; width: 200; text: "Its words stay in your list." }
                    AppButton { id: first; text: "Cancel" }
                }
                AppButton { id: second; text: "Remove" }
            }
        }
    }

    // A reader hears the title and the body with the control the focus lands
    // on, each time: never the frame alone, never the control used last time.
    function test_dialogFocusesItsFirstControlOnEveryOpening() {
        const opener = createTemporaryObject(buttonComponent, testCase, { text: "Open" })
        const dialog = createTemporaryObject(formDialog, testCase)
        for (let round = 0; round < 2; ++round) {
            opener.forceActiveFocus(Qt.TabFocusReason)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(dialog.first.activeFocus, "round " + round + ": " + testCase.Window.activeFocusItem)
            verify(dialog.first.visualFocus, "opened from the keyboard, it shows the ring")
            compare(dialog.contentItem.parent.Accessible.description, "Its words stay in your list.")
            // Tab on to the second button: the next opening still starts at the first.
            dialog.second.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            tryVerify(() => opener.activeFocus, 1000, "back on the opener")
        }
        dialog.initialFocus = dialog.second
        dialog.description = "Nothing is lost."
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(dialog.second.activeFocus, "a named control wins")
        compare(dialog.contentItem.parent.Accessible.description, "Nothing is lost.")
        dialog.close()
    }

    // A popup is no child of the page: the frame mirrors its whole content in Arabic.
    function test_dialogIsMirroredRightToLeft() {
        app.interfaceLocale = "ar"
        const dialog = createTemporaryObject(formDialog, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true)
        waitForRendering(dialog.contentItem)
        const row = findChild(dialog.contentItem, "formRow")
        verify(dialog.first.mapToItem(row, 0, 0).x < dialog.body.mapToItem(row, 0, 0).x,
               "the button stands left of the text")
        const close = findChild(dialog.header, "dialogCloseButton")
        verify(close.mapToItem(null, 0, 0).x < findChild(dialog.header, "dialogTitle").mapToItem(null, 0, 0).x)
        dialog.close()
        app.interfaceLocale = "en"
        waitForRendering(dialog.contentItem)
        verify(dialog.first.mapToItem(row, 0, 0).x > dialog.body.mapToItem(row, 0, 0).x)
    }

    Component { id: buttonComponent; AppButton {} }

    Component {
        id: screenSwap
        Item {
            property alias opener: opener
            property alias nextScreen: nextScreen
            property alias dialog: dialog
            anchors.fill: parent
            Column {
                id: oldScreen
                AppButton { id: opener; text: "Start" }
            }
            Column {
                visible: !oldScreen.visible
                AppLabel { text: "New screen" }
                AppButton { id: nextScreen; text: "First on the new screen" }
            }
            AppDialog {
                id: dialog
                title: "Begin?"
                AppButton {
                    text: "Begin"
                    onClicked: {
                        dialog.close()
                        oldScreen.visible = false
                    }
                }
            }
        }
    }

    // The dialog's work hid its opener: the focus goes on to the screen that
    // replaced it, never to the hidden opener or the window's top.
    function test_focusGoesToTheNewScreenWhenTheOpenerIsGone() {
        const page = createTemporaryObject(screenSwap, testCase)
        page.opener.forceActiveFocus(Qt.TabFocusReason)
        page.dialog.open()
        tryCompare(page.dialog, "opened", true)
        keyClick(Qt.Key_Space)
        tryCompare(page.dialog, "visible", false)
        tryVerify(() => page.nextScreen.activeFocus, 1000, "on " + testCase.Window.activeFocusItem)
    }

    function test_dialogLongTitleGrowsTheHeader() {
        const window = createTemporaryObject(dialogWindow, testCase, { width: 400 })
        const dialog = window.dialog
        dialog.title = "A very long dialog title that cannot possibly fit on one line of this narrow dialog"
        dialog.open()
        tryCompare(dialog, "opened", true)
        const title = findChild(dialog.header, "dialogTitle")
        verify(title.lineCount > 1)
        compare(dialog.header.height, title.implicitHeight + 24)
        compare(dialog.width, 368)
    }

    // Window header

    Component {
        id: headerWindow
        Window {
            id: window
            property alias header: header
            property alias tool: tool
            width: 600
            height: 200
            visible: true
            WindowHeader {
                id: header
                targetWindow: window
                width: parent.width
                AppButton { id: tool; x: 10; y: 12; text: "Tool" }
            }
        }
    }

    function test_headerCaptionRowHiddenOffWindows() {
        const window = createTemporaryObject(headerWindow, testCase)
        tryCompare(window.contentItem, "width", 600)
        const header = window.header
        compare(header.height, 64)
        const maximize = findChild(header, "maximizeButton")
        verify(maximize !== null)
        const row = maximize.parent
        compare(row.visible, Qt.platform.os === "windows")
        compare(row.width, Qt.platform.os === "windows" ? 138 : 0)
        compare(window.tool.parent.width, Qt.platform.os === "windows" ? 600 - 138 : 600, "the toolbar runs to the edge")
        compare(maximize.iconName, "window-maximize")
        compare(maximize.hint, "Maximize")
        app.interfaceLocale = "de"
        compare(maximize.hint, "Maximieren")
        compare(findChild(header, "closeButton").hint, "Schließen")
    }

    function test_headerRightClickOpensTheWindowMenuOnEmptySpaceOnly() {
        const window = createTemporaryObject(headerWindow, testCase)
        tryCompare(window.contentItem, "width", 600)
        mouseClick(window.tool, 5, 5, Qt.RightButton)
        compare(desktop.calls.length, 0)
        mouseClick(window.header, 300, 30, Qt.RightButton)
        compare(desktop.calls.length, 1)
        compare(desktop.calls[0].name, "showWindowMenu")
        verify(desktop.calls[0].args[0] === window)
        mouseDoubleClickSequence(window.header, 300, 30, Qt.RightButton)
        compare(window.visibility !== Window.Maximized, true, "a right double-click does not maximise")
    }

    function test_captionButtonColourPrecedence() {
        const window = createTemporaryObject(headerWindow, testCase)
        const button = findChild(window.header, "minimizeButton")
        function same(expected) { verify(Qt.colorEqual(button.background.color, expected), button.background.color + " != " + expected) }
        same("transparent")
        button.nativeHovered = true
        same(Theme.hoverSurface)
        button.nativePressed = true
        same(Theme.pressedSurface)
        compare(button.ToolTip.visible, false, "no tooltip while pressed")
        compare(button.implicitWidth, 46)
        compare(button.Accessible.name, "Minimize")
    }
}
