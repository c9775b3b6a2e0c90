import QtQuick

// Stands in for the context object "learningSpeech": records the calls and
// lets a test set the recogniser's state.
QtObject {
    property string state: "idle"
    property string error: ""
    property bool installed: true
    property int seconds: 0
    property int progress: 0
    property var calls: []

    signal changed()
    signal conversationTranscript(string text)

    function record(name, args) {
        calls = calls.concat([{ name: name, args: args }])
    }
    function reset() {
        calls = []
        state = "idle"
        error = ""
        installed = true
        seconds = 0
        progress = 0
    }
    function start() { record("start", []) }
    function startConversation() { record("startConversation", []) }
    function finish() { record("finish", []) }
    function stop() { record("stop", []) }
    function download() { record("download", []) }
    function names() { return calls.map(call => call.name) }
}
