import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// When the focused control hides, is disabled or goes away, the window hands
// the focus to the control that now does its job, or to the nearest one that
// shows: never to a hidden control, a bare scope or the window's top. The
// test's window carries the rule as the app's windows do (the test set-up).
TestCase {
    id: testCase
    name: "FocusKeeper"
    width: 640
    height: 480
    visible: true
    when: windowShown

    Component {
        id: sceneComponent
        Item {
            property alias row: row
            property alias rows: rows
            property alias popup: popup
            anchors.fill: parent

            Row {
                id: row
                spacing: 8
                AppButton { objectName: "first"; text: "First" }
                AppButton { objectName: "chooser"; text: "Chooser" }
                AppButton { objectName: "reset"; text: "Reset" }
                AppButton { objectName: "far"; text: "Far"; x: 400 }
            }

            Column {
                y: 100
                spacing: 4
                Repeater {
                    id: rows
                    model: ListModel {
                        ListElement { name: "one" }
                        ListElement { name: "two" }
                        ListElement { name: "three" }
                    }
                    delegate: AppButton { objectName: "row " + model.name; text: model.name }
                }
            }

            // A form whose steps show one at a time, in an open dialog frame.
            Popup {
                id: popup
                x: 300
                y: 200
                width: 200
                height: 200
                Column {
                    AppButton { objectName: "step one"; text: "Next" }
                    AppButton { objectName: "step two"; text: "Done" }
                }
            }

            AppButton { objectName: "outside"; text: "Outside"; x: 300; y: 420 }
        }
    }

    function init() {
        app.reset()
        desktop.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.interfaceLocale = "en"
        app.guidePending = false
    }

    function focusedItem() {
        return testCase.Window.activeFocusItem
    }

    function pressFromKeyboard(item) {
        item.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => item.activeFocus)
    }

    // The focus is on a control that shows, with its keyboard ring.
    function verifyHandedTo(name) {
        tryVerify(() => focusedItem() && focusedItem().objectName === name, 1000,
                  "the focus went to " + name + ", not " + (focusedItem() ? focusedItem().objectName || focusedItem() : "nothing"))
        verify(focusedItem().visible && focusedItem().enabled)
        verify(focusedItem().visualFocus, "its ring shows")
    }

    function test_aLostControlHandsTheFocusOn_data() {
        return [
            { tag: "hidden, to its successor", name: "reset", change: "hide", successor: "chooser", expected: "chooser" },
            { tag: "disabled, to its successor", name: "reset", change: "disable", successor: "chooser", expected: "chooser" },
            { tag: "hidden successor, to the successor's own", name: "reset", change: "hide", successor: "chooser",
              successorHidden: true, expected: "first" },
            { tag: "hidden, to the control now in its place", name: "chooser", change: "hide", expected: "reset" },
            { tag: "hidden last, to the nearest shown", name: "far", change: "hide", expected: "reset" },
            { tag: "disabled, to the nearest shown", name: "first", change: "disable", expected: "chooser" },
            { tag: "a removed row, to the row now in its place", name: "row two", change: "remove", expected: "row three" },
            { tag: "the last row removed, to the row before", name: "row three", change: "remove", expected: "row two" },
            { tag: "a step of an open dialog, to its other step", name: "step one", change: "hide", popup: true,
              expected: "step two" }
        ]
    }

    function test_aLostControlHandsTheFocusOn(data) {
        const scene = createTemporaryObject(sceneComponent, testCase)
        if (data.popup) {
            scene.popup.open()
            tryVerify(() => scene.popup.opened)
        }
        const item = findChild(data.popup ? scene.popup.contentItem : scene, data.name)
        if (data.successor) {
            const successor = findChild(scene, data.successor)
            item.focusSuccessor = successor
            if (data.successorHidden) {
                successor.focusSuccessor = findChild(scene, "first")
                successor.visible = false
            }
        }
        pressFromKeyboard(item)
        if (data.change === "hide")
            item.visible = false
        else if (data.change === "disable")
            item.enabled = false
        else
            scene.rows.model.remove(["one", "two", "three"].indexOf(data.name.substring(4)))
        verifyHandedTo(data.expected)
    }

    // The screen's own rule comes first: the keeper leaves a focus it placed.
    function test_aFocusPlacedByTheScreenStays() {
        const scene = createTemporaryObject(sceneComponent, testCase)
        const reset = findChild(scene, "reset")
        const far = findChild(scene, "far")
        pressFromKeyboard(reset)
        reset.visible = false
        Qt.callLater(() => far.forceActiveFocus(Qt.TabFocusReason))
        wait(50)
        verify(far.activeFocus, "the focus the screen placed is kept")
    }

    // A closing dialog gives the focus back itself, to its opener.
    function test_aClosingDialogIsLeftToItsOwnRule() {
        const scene = createTemporaryObject(sceneComponent, testCase)
        scene.popup.open()
        tryVerify(() => scene.popup.opened)
        const step = findChild(scene.popup.contentItem, "step one")
        pressFromKeyboard(step)
        const outside = findChild(scene, "outside")
        scene.popup.close()
        Qt.callLater(() => outside.forceActiveFocus(Qt.TabFocusReason))
        wait(50)
        verify(outside.activeFocus, "the keeper sent no focus to the nearest control")
    }

    // A control that hides while something else has the focus moves nothing.
    function test_anUnfocusedControlThatHidesMovesNothing() {
        const scene = createTemporaryObject(sceneComponent, testCase)
        const first = findChild(scene, "first")
        const chooser = findChild(scene, "chooser")
        pressFromKeyboard(chooser)
        pressFromKeyboard(first)
        chooser.visible = false
        chooser.enabled = false
        wait(50)
        verify(first.activeFocus)
    }

    Component { id: mainComponent; Main {} }

    function catalog(code) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + code + ".json", false)
        request.send()
        return request.responseText.length > 0 ? JSON.parse(request.responseText) : ({})
    }

    function shownMain(locale) {
        app.catalogs = ({ [locale]: catalog(locale) })
        app.interfaceLocale = locale
        app.source = "Hallo Welt"
        app.output = "Hello world"
        app.detected = "de"
        app.state = "complete"
        app.changed()
        const main = createTemporaryObject(mainComponent, testCase, { width: 1120, height: 740 })
        verify(main.ensureWorkspace())
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        waitForRendering(main.contentItem)
        return main
    }

    // The translate page's buttons that show in one state only: pressed from
    // the keyboard, each hides, and the control that now does its job takes the focus.
    function test_translatePageButtonsHandTheFocusOn_data() {
        const rows = []
        for (const locale of ["en", "de", "ar"]) {
            rows.push({ tag: "return to automatic direction " + locale, locale: locale, button: "returnToAutomaticDirection",
                        expected: "targetLanguageButton" })
            rows.push({ tag: "translate in the automatic direction " + locale, locale: locale, button: "automaticDirectionRecovery",
                        expected: "targetLanguageButton" })
            rows.push({ tag: "undo swap " + locale, locale: locale, button: "undoSwapButton", expected: "swapButton" })
        }
        rows.push({ tag: "translate, then stop", locale: "en", button: "translateButton", expected: "copyButton" })
        return rows
    }

    function test_translatePageButtonsHandTheFocusOn(data) {
        app.pinned = true
        app.sameLanguage = data.button === "automaticDirectionRecovery"
        app.canUndoSwap = data.button === "undoSwapButton"
        app.canSwap = true
        if (data.button === "translateButton")
            app.preferences = Object.assign(app.sessionPreferences(), { manual: true })
        const main = shownMain(data.locale)
        if (data.button === "translateButton")
            app.state = "idle"
        const button = findChild(main.workspace, data.button)
        tryVerify(() => button.visible)
        button.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => button.activeFocus)
        keyClick(Qt.Key_Space)
        // What the session does on the press.
        if (data.button === "undoSwapButton") {
            compare(app.callsTo("undoSwap").length, 1)
            app.canUndoSwap = false
        } else if (data.button === "translateButton") {
            compare(app.callsTo("translate").length, 1)
            app.state = "streaming"
        } else {
            compare(app.callsTo("useAutomaticDirection").length, 1)
            app.pinned = false
            app.sameLanguage = false
        }
        tryVerify(() => !button.visible)
        tryVerify(() => main.activeFocusItem && main.activeFocusItem.objectName === data.expected, 1000,
                  "the focus went to " + data.expected + ", not " + main.activeFocusItem)
        const focused = main.activeFocusItem
        verify(focused.visible && focused.visualFocus)
        // Tab goes on from there, not from the window's top.
        keyClick(Qt.Key_Tab)
        verify(main.activeFocusItem !== focused && main.activeFocusItem.visible)
    }

    Component { id: quickComponent; QuickWindow {} }

    // The quick window's own buttons of that kind, in its own window and rule.
    function test_quickWindowButtonsHandTheFocusOn_data() {
        return [
            { tag: "use automatic direction", button: "quickAutomaticDirectionButton", expected: "quickTargetLanguageButton" },
            { tag: "undo swap", button: "quickUndoSwapButton", expected: "quickSwapButton" }
        ]
    }

    function test_quickWindowButtonsHandTheFocusOn(data) {
        app.pinned = true
        app.canSwap = true
        app.canUndoSwap = data.button === "quickUndoSwapButton"
        const quick = createTemporaryObject(quickComponent, testCase)
        quick.visible = true
        quick.requestActivate()
        tryCompare(quick, "active", true)
        let button = null
        tryVerify(() => (button = findChild(quick.contentItem, data.button)) !== null && button.visible)
        button.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => button.activeFocus)
        keyClick(Qt.Key_Space)
        // What the session does on the press.
        app.canUndoSwap = false
        app.pinned = false
        tryVerify(() => !button.visible)
        tryVerify(() => quick.activeFocusItem && quick.activeFocusItem.objectName === data.expected, 1000,
                  "the focus went to " + data.expected + ", not " + quick.activeFocusItem)
        verify(quick.activeFocusItem.visualFocus)
    }
}
