import QtQuick

// Stands in for the context object "learningConversation": records the calls
// and lets a test set the conversation's state.
QtObject {
    property var messages: []
    property var response: ({})
    property bool busy: false
    property bool replyPreparing: false
    property bool reviewing: false
    property var review: ({})
    property var phrases: []
    property bool canWrite: true
    property string error: ""
    property string topic: ""
    property var goal: ({})
    property int turns: 0
    property int compactions: 0
    property bool active: false
    property bool retryAvailable: false
    property var calls: []
    property bool keepResult: true

    signal changed()
    signal replyAccepted()

    function record(name, args) {
        calls = calls.concat([{ name: name, args: args }])
    }
    function reset() {
        calls = []
        messages = []
        response = {}
        busy = false
        replyPreparing = false
        reviewing = false
        review = {}
        phrases = []
        canWrite = true
        error = ""
        topic = ""
        goal = {}
        turns = 0
        compactions = 0
        active = false
        retryAvailable = false
        keepResult = true
    }
    function start(unit) { record("start", [unit]) }
    function choose(index) { record("choose", [index]) }
    function write(text) { record("write", [text]) }
    function retryOpening() { record("retryOpening", []) }
    function retryReply() { record("retryReply", []) }
    function cancel() { record("cancel", []) }
    function finish() { record("finish", []) }
    function keepPhrase(index, set) {
        record("keepPhrase", [index, set])
        return keepResult
    }
    function restart() { record("restart", []) }
}
