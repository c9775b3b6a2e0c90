import QtQuick

// Stands in for the context object "learningAudio": records the calls and
// lets a test set the playback state.
QtObject {
    property bool busy: false
    property string state: "idle"
    property string text: ""
    property string language: ""
    property string error: ""
    property var calls: []

    signal changed()
    signal phraseFinished()

    function record(name, args) {
        calls = calls.concat([{ name: name, args: args }])
    }
    function reset() {
        calls = []
        busy = false
        state = "idle"
        text = ""
        language = ""
        error = ""
    }
    function play() { record("play", []) }
    function readText(phrase, lang) {
        record("readText", [phrase, lang])
        if (busy && text === phrase && language === lang) {
            stop()
            return
        }
        text = phrase
        language = lang
        busy = true
        state = "playing"
        changed()
    }
    function playConversation(index) { record("playConversation", [index]) }
    // As the real service: stopping forgets the text and clears the error.
    function stop() {
        record("stop", [])
        busy = false
        state = "idle"
        text = ""
        language = ""
        error = ""
        changed()
    }
    function names() { return calls.map(call => call.name) }
}
