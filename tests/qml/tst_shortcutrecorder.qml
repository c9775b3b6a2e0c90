import QtQuick
import QtTest
import Zidaririzi

// The shortcut recorder: its steps, the settle wait, cancelling, and the
// suspension of the global shortcuts around every recording.
TestCase {
    id: testCase
    name: "ShortcutRecorder"
    width: 600
    height: 300
    visible: true
    when: windowShown

    property int shortcutFired: 0

    Component {
        id: recorderComponent
        ShortcutRecorder {
            x: 20
            y: 20
            preferenceKey: "quickShortcut"
            accessibleLabel: "Quick translation shortcut"
        }
    }

    // Somewhere else to put the focus.
    Rectangle {
        id: elsewhere
        x: 20
        y: 200
        width: 40
        height: 40
        activeFocusOnTab: true
    }

    Shortcut {
        sequence: "Ctrl+K"
        onActivated: testCase.shortcutFired += 1
    }

    function init() {
        app.reset()
        app.preferences = app.sessionPreferences()
        desktop.reset()
        // Most cases record key sequences; the single-chord case turns them off.
        desktop.shortcutSequencesSupported = true
        shortcutFired = 0
    }

    function makeRecorder() {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        waitForRendering(recorder)
        return recorder
    }

    function display(recorder) {
        return findChild(recorder, "shortcutDisplay")
    }

    function suspensions() {
        return desktop.callsTo("recordShortcut").map(call => call.args[0])
    }

    function saves() {
        return desktop.callsTo("saveShortcut").map(call => call.args)
    }

    function chord(key, modifiers) {
        keyPress(key, modifiers)
        keyRelease(key, modifiers)
    }

    function test_idleShowsTheStoredShortcutNatively() {
        const recorder = makeRecorder()
        compare(recorder.saved, "Ctrl+Alt+T")
        compare(display(recorder).text, "native:Ctrl+Alt+T")
        compare(display(recorder).color, Theme.secondaryText)
        compare(recorder.Accessible.name, "Quick translation shortcut: native:Ctrl+Alt+T")
        compare(recorder.implicitWidth, 240)
        compare(recorder.implicitHeight, 48)
    }

    function test_tapStartsAndTheFirstChordShowsOnPress() {
        const recorder = makeRecorder()
        mouseClick(recorder)
        verify(recorder.recording)
        verify(recorder.activeFocus)
        compare(display(recorder).text, "Press shortcut…")
        compare(display(recorder).color, Theme.ink)
        compare(suspensions(), [true])
        keyPress(Qt.Key_K, Qt.ControlModifier)
        compare(display(recorder).text, "Ctrl+K", "on press, not on release")
        verify(!recorder.settling, "no wait while the chord is held")
        compare(recorder.Accessible.name, "Quick translation shortcut: Ctrl+K")
        keyRelease(Qt.Key_K, Qt.ControlModifier)
        verify(recorder.settling)
    }

    function test_oneChordIsSavedAfterTheSettleWait() {
        const recorder = makeRecorder()
        mouseClick(recorder)
        chord(Qt.Key_J, Qt.ControlModifier | Qt.AltModifier)
        verify(recorder.recording, "waits before saving")
        compare(saves(), [])
        tryCompare(recorder, "recording", false, 5000)
        compare(saves(), [["quickShortcut", "Ctrl+Alt+J"]])
        compare(suspensions(), [true, false], "suspended once and released once")
        compare(display(recorder).text, "native:Ctrl+Alt+J")
    }

    function test_modifierAloneRecordsNothing_data() {
        return [
            { tag: "shift", key: Qt.Key_Shift, modifiers: Qt.ShiftModifier },
            { tag: "control", key: Qt.Key_Control, modifiers: Qt.ControlModifier },
            { tag: "alt", key: Qt.Key_Alt, modifiers: Qt.AltModifier },
            { tag: "meta", key: Qt.Key_Meta, modifiers: Qt.MetaModifier }
        ]
    }

    function test_modifierAloneRecordsNothing(data) {
        const recorder = makeRecorder()
        mouseClick(recorder)
        chord(data.key, data.modifiers)
        compare(recorder.steps, [])
        verify(!recorder.settling)
        compare(display(recorder).text, "Press shortcut…")
    }

    function test_fourChordsSaveAtTheFourthRelease() {
        const recorder = makeRecorder()
        mouseClick(recorder)
        chord(Qt.Key_A, Qt.ControlModifier)
        chord(Qt.Key_B, Qt.ControlModifier)
        chord(Qt.Key_B, Qt.ControlModifier)
        keyPress(Qt.Key_D, Qt.ControlModifier)
        keyPress(Qt.Key_E, Qt.ControlModifier)
        compare(recorder.steps, ["Ctrl+A", "Ctrl+B", "Ctrl+B", "Ctrl+D"], "a fifth chord is dropped")
        compare(display(recorder).text, "Ctrl+A → Ctrl+B → Ctrl+B → Ctrl+D")
        keyRelease(Qt.Key_E, Qt.ControlModifier)
        verify(!recorder.recording, "saved without waiting")
        compare(saves(), [["quickShortcut", "Ctrl+A, Ctrl+B, Ctrl+B, Ctrl+D"]])
        compare(suspensions(), [true, false])
    }

    function test_withoutSequencesOneChordSavesAtItsRelease() {
        desktop.shortcutSequencesSupported = false
        const recorder = makeRecorder()
        mouseClick(recorder)
        keyPress(Qt.Key_A, Qt.ControlModifier | Qt.AltModifier)
        keyPress(Qt.Key_B, Qt.ControlModifier | Qt.AltModifier)
        compare(recorder.steps, ["Ctrl+Alt+A"], "no second step")
        keyRelease(Qt.Key_B, Qt.ControlModifier | Qt.AltModifier)
        verify(!recorder.recording, "saved without waiting")
        compare(saves(), [["quickShortcut", "Ctrl+Alt+A"]])
        compare(desktop.shortcutMessage, "")
    }

    function test_aNewChordStopsTheWait() {
        const recorder = makeRecorder()
        mouseClick(recorder)
        chord(Qt.Key_A, Qt.ControlModifier)
        verify(recorder.settling)
        keyPress(Qt.Key_B, Qt.ControlModifier)
        verify(!recorder.settling)
        wait(1500)
        verify(recorder.recording, "nothing is saved while the chord is held")
        keyRelease(Qt.Key_B, Qt.ControlModifier)
        tryCompare(recorder, "recording", false, 5000)
        compare(saves(), [["quickShortcut", "Ctrl+A, Ctrl+B"]])
    }

    function test_cancellingStoresNothing_data() {
        return [
            { tag: "escape before a chord", chords: 0, how: "escape" },
            { tag: "escape after two chords", chords: 2, how: "escape" },
            { tag: "focus moves away", chords: 1, how: "focus" },
            { tag: "hidden", chords: 1, how: "hide" }
        ]
    }

    function test_cancellingStoresNothing(data) {
        const recorder = makeRecorder()
        mouseClick(recorder)
        for (let i = 0; i < data.chords; ++i)
            chord(Qt.Key_A + i, Qt.ControlModifier)
        if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.how === "focus")
            elsewhere.forceActiveFocus()
        else
            recorder.visible = false
        verify(!recorder.recording)
        verify(!recorder.settling)
        wait(1500)
        compare(saves(), [])
        compare(suspensions(), [true, false])
        compare(display(recorder).text, "native:Ctrl+Alt+T")
    }

    function test_keysStartAnIdleRecorder_data() {
        return [
            { tag: "space", key: Qt.Key_Space, starts: true },
            { tag: "return", key: Qt.Key_Return, starts: true },
            { tag: "keypad enter", key: Qt.Key_Enter, starts: false },
            { tag: "letter", key: Qt.Key_A, starts: false }
        ]
    }

    function test_keysStartAnIdleRecorder(data) {
        const recorder = makeRecorder()
        recorder.forceActiveFocus()
        keyClick(data.key)
        compare(recorder.recording, data.starts)
        if (data.starts) {
            keyClick(Qt.Key_Space)
            compare(recorder.steps, ["Key32"], "while recording it is a key like any other")
        }
    }

    function test_destructionWhileRecordingReleasesTheShortcuts() {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        waitForRendering(recorder)
        mouseClick(recorder)
        chord(Qt.Key_A, Qt.ControlModifier)
        recorder.destroy()
        tryVerify(() => suspensions().length === 2)
        compare(suspensions(), [true, false])
        compare(saves(), [])
    }

    function test_applicationShortcutsWaitWhileRecording() {
        const recorder = makeRecorder()
        recorder.forceActiveFocus()
        keyClick(Qt.Key_K, Qt.ControlModifier)
        compare(shortcutFired, 1, "idle: the key passes on")
        mouseClick(recorder)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        compare(shortcutFired, 1, "recording: the chord is recorded instead")
        compare(recorder.steps, ["Ctrl+K"])
    }

    function test_refusalLeavesTheStoredShortcutAndItsMessage() {
        const recorder = makeRecorder()
        mouseClick(recorder)
        chord(Qt.Key_O, Qt.ControlModifier | Qt.AltModifier)
        tryCompare(recorder, "recording", false, 5000)
        compare(saves(), [["quickShortcut", "Ctrl+Alt+O"]])
        compare(desktop.shortcutMessage, "shortcutConflict", "still set after the recording ended")
        compare(app.preferences.quickShortcut, "Ctrl+Alt+T")
        compare(display(recorder).text, "native:Ctrl+Alt+T")
    }
}
