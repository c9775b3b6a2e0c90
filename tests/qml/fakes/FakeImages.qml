import QtQuick

// Stands in for the image document (`images`): writable state, blocks and
// direction, and a record of every call the interface makes.
QtObject {
    property var calls: []

    property string state: "empty"
    readonly property bool active: state !== "empty"
    readonly property bool busy: ["restoring", "recognizing", "loading", "rendering"].indexOf(state) >= 0
    readonly property bool ready: state === "complete"
    property bool saving: false
    property string error: ""
    property string errorLanguage: ""
    property bool smallText: false
    property var blocks: []
    property int characterCount: 0
    property int imageWidth: 0
    property int imageHeight: 0
    property int version: 0

    property var languages: []
    property var preferences: ({ favoriteLanguages: ["de", "en-US"], recentLanguages: ["fr"] })
    property string sourceLanguage: "auto"
    property string target: "en-US"
    property bool pinned: false
    property string detected: ""
    property string detectedName: ""

    // blocksChanged comes with `blocks`.
    signal changed()
    signal opened()
    signal closed()
    signal textOpened()

    function record(name, args) {
        calls.push({ name: name, args: args })
    }

    function callsTo(name) {
        return calls.filter(call => call.name === name)
    }

    // Moves to a state and notifies as the document does.
    function enter(value) {
        state = value
        changed()
    }

    function translate() { record("translate", []) }
    function cancel() { record("cancel", []) }
    function close() { record("close", []) }
    function openAsText() { record("openAsText", []); return true }
    function download(path) { record("download", path === undefined ? [] : [path]) }
    function followPair() { record("followPair", []) }
    function chooseSource(code) { record("chooseSource", [code]) }
    function chooseTarget(code) { record("chooseTarget", [code]) }
    function favorite(code) { record("favorite", [code]) }
    function editBlock(index, text) { record("editBlock", [index, text]) }

    function reset() {
        calls = []
        state = "empty"
        saving = false
        error = ""
        errorLanguage = ""
        smallText = false
        blocks = []
        characterCount = 0
        imageWidth = 0
        imageHeight = 0
        version = 0
        languages = []
        preferences = { favoriteLanguages: ["de", "en-US"], recentLanguages: ["fr"] }
        sourceLanguage = "auto"
        target = "en-US"
        pinned = false
        detected = ""
        detectedName = ""
    }
}
