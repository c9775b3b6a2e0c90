import QtQuick

// Stands in for the audio import (`audio`): which files it takes, what a
// clipboard paste answers, and a record of the calls.
QtObject {
    property var calls: []
    // What pasteClipboard() answers: the clipboard held audio.
    property bool clipboardAudio: false

    // The import, as the audio dialog reads it.
    property string state: "empty"
    property string name: ""
    property string text: ""
    property string error: ""
    property int progress: 0
    property bool localFormat: false
    property bool hasAudio: false

    signal changed()
    signal opened()

    function record(name, args) {
        calls.push({ name: name, args: args })
    }

    function callsTo(name) {
        return calls.filter(call => call.name === name)
    }

    function accepts(url) {
        return /\.(mp3|m4a|wav|ogg|flac|webm)$/i.test(String(url)) && String(url).startsWith("file:")
    }

    function file(url) { record("file", [String(url)]) }
    function chooseFile() { record("chooseFile", []) }
    function pasteClipboard() { record("pasteClipboard", []); return clipboardAudio }
    function transcribe() { record("transcribe", []) }
    function transcribeLocal() { record("transcribeLocal", []) }
    function clear() { record("clear", []) }

    // Moves the import to a state and notifies as the import does.
    function enter(value) {
        state = value
        changed()
    }

    function reset() {
        calls = []
        clipboardAudio = false
        state = "empty"
        name = ""
        text = ""
        error = ""
        progress = 0
        localFormat = false
        hasAudio = false
    }
}
