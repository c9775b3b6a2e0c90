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
    property string topic: "animals"
    property var goal: ({})
    property int turns: 0
    property int compactions: 0
    property bool active: false
    property bool retryAvailable: false
    property var calls: []
    property bool keepResult: true
    // What a refused keep leaves in `error`.
    property string keepError: ""
    // Sends start a request as the real object does: busy, error cleared.
    property bool busyOnSend: false
    // A written reply is refused as the real object refuses personal details.
    property bool refuseWrites: false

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
        topic = "animals"
        goal = {}
        turns = 0
        compactions = 0
        active = false
        retryAvailable = false
        keepResult = true
        keepError = ""
        busyOnSend = false
        refuseWrites = false
    }
    function startRequest() {
        if (!busyOnSend)
            return
        busy = true
        error = ""
        changed()
    }
    function start(unit) { record("start", [unit]) }
    function choose(index) { record("choose", [index]); startRequest() }
    function write(text) {
        record("write", [text])
        if (refuseWrites) {
            error = "details"
            changed()
            return
        }
        startRequest()
    }
    function retryOpening() { record("retryOpening", []); startRequest() }
    function retryReply() { record("retryReply", []); startRequest() }
    function cancel() { record("cancel", []) }
    function finish() { record("finish", []) }
    function keepPhrase(index, set) {
        record("keepPhrase", [index, set])
        // Kept or refused, the real object reports it through `changed`.
        if (keepResult) {
            const kept = phrases.slice()
            kept[index] = Object.assign({}, kept[index], { saved: true, savedSet: set })
            phrases = kept
            review = Object.assign({}, review, { kept: kept.filter(p => p.saved).length })
            error = ""
        } else {
            error = keepError
        }
        changed()
        return keepResult
    }
    function restart() { record("restart", []) }
}
