import QtQuick

// Stands in for the on-device recorder (`offlineSpeech`).
QtObject {
    property string state: "idle"
    property var calls: []

    signal changed()
    signal recorderRequested()

    function openRecorder() { calls.push({ name: "openRecorder", args: [] }) }
    function cancel() { calls.push({ name: "cancel", args: [] }) }

    function reset() {
        state = "idle"
        calls = []
    }
}
