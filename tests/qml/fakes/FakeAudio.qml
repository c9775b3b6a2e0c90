import QtQuick

// Stands in for the audio import (`audio`): which files it takes, what a
// clipboard paste answers, and a record of the calls.
QtObject {
    property var calls: []
    // What pasteClipboard() answers: the clipboard held audio.
    property bool clipboardAudio: false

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

    function reset() {
        calls = []
        clipboardAudio = false
    }
}
