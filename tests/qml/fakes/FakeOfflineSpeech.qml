import QtQuick

// Stands in for the on-device recorder (`offlineSpeech`).
QtObject {
    property string state: "idle"
    property var calls: []
    property bool installed: false
    property bool downloadable: true
    property string error: ""
    property int progress: 0
    property int seconds: 0

    signal changed()
    signal recorderRequested()
    signal recorded(string text)

    function openRecorder() { calls.push({ name: "openRecorder", args: [] }) }
    function cancel() { calls.push({ name: "cancel", args: [] }) }
    function download() { calls.push({ name: "download", args: [] }) }
    function startRecording() { calls.push({ name: "startRecording", args: [] }) }
    function stopRecording() { calls.push({ name: "stopRecording", args: [] }) }

    function callsTo(name) {
        return calls.filter(call => call.name === name)
    }

    function reset() {
        state = "idle"
        calls = []
        installed = false
        downloadable = true
        error = ""
        progress = 0
        seconds = 0
    }
}
