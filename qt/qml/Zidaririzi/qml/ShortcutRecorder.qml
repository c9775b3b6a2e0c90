import QtQuick
import QtQuick.Controls.Basic

// Records one global shortcut: up to four chords where the desktop takes key
// sequences, else one, saved through the desktop 1200 ms after the last chord
// key is released (at once after the last one allowed). While it records, the
// desktop keeps the global shortcuts off the system.
// A button at its root: Qt 6.4 exposes a Control by its type's role whatever
// Accessible.role says, and a recorder is something to press.
AbstractButton {
    id: recorder

    required property string preferenceKey
    required property string accessibleLabel
    property bool recording: false
    property var steps: []
    readonly property string saved: app.preferences[preferenceKey] !== undefined
                                    ? String(app.preferences[preferenceKey]) : ""
    readonly property bool settling: settle.running
    readonly property int maximumSteps: desktop.shortcutSequencesSupported === true ? 4 : 1

    function begin() {
        if (recording)
            return
        forceActiveFocus()
        steps = []
        recording = true
        desktop.recordShortcut(true)
    }

    function end(save) {
        if (!recording)
            return
        settle.stop()
        recording = false
        desktop.recordShortcut(false)
        // After the suspension ends, so that a refusal message stays visible.
        if (save && steps.length > 0)
            desktop.saveShortcut(preferenceKey, steps.join(", "))
    }

    implicitWidth: 240
    implicitHeight: 48
    padding: 12
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel + ": " + (recording ? display.text : desktop.shortcutLabel(saved))
    Accessible.description: Strings.t("Press to record a shortcut. Escape cancels.",
                                      "Zum Aufzeichnen eines Tastenkürzels aktivieren. Escape bricht ab.")
    Accessible.onPressAction: begin()

    background: Rectangle {
        radius: 8
        color: Theme.surface
        border.color: recorder.activeFocus ? Theme.focus : Theme.border
        border.width: recorder.activeFocus ? 2 : 1
    }

    contentItem: AppLabel {
        id: display
        objectName: "shortcutDisplay"
        verticalAlignment: Text.AlignVCenter
        color: recorder.recording ? Theme.ink : Theme.secondaryText
        text: recorder.recording
              ? (recorder.steps.length > 0 ? recorder.steps.join(" → ")
                                           : Strings.t("Press shortcut…", "Tastenkürzel drücken…"))
              : desktop.shortcutLabel(recorder.saved)
    }

    onClicked: begin()

    // No application shortcut may fire while a chord is being recorded.
    Keys.onShortcutOverride: event => event.accepted = recorder.recording

    Keys.onPressed: event => {
        if (!recorder.recording) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return) {
                recorder.begin()
                event.accepted = true
            } else {
                event.accepted = false
            }
            return
        }
        event.accepted = true
        if (event.key === Qt.Key_Escape) {
            recorder.end(false)
            return
        }
        if (event.isAutoRepeat)
            return
        const chord = desktop.shortcutStep(event.key, event.modifiers)
        if (chord.length === 0)
            return
        settle.stop()
        if (recorder.steps.length < recorder.maximumSteps)
            recorder.steps = recorder.steps.concat([chord])
    }

    Keys.onReleased: event => {
        if (!recorder.recording) {
            event.accepted = false
            return
        }
        event.accepted = true
        if (event.isAutoRepeat || desktop.shortcutStep(event.key, event.modifiers).length === 0)
            return
        if (recorder.steps.length >= recorder.maximumSteps)
            recorder.end(true)
        else if (recorder.steps.length > 0)
            settle.restart()
    }

    onActiveFocusChanged: {
        if (!activeFocus)
            end(false)
    }
    onVisibleChanged: {
        if (!visible)
            end(false)
    }
    Component.onDestruction: {
        if (recording)
            desktop.recordShortcut(false)
    }

    Timer {
        id: settle
        interval: 1200
        onTriggered: recorder.end(true)
    }
}
