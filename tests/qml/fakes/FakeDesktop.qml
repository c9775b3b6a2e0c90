import QtQuick

// Stands in for the desktop service (`desktop`): the accessibility settings
// the theme reads (the scheme comes from the palette, as in the application), the clipboard, speech and insertion state, and a
// record of every call the interface makes.
QtObject {
    property bool highContrast: false
    property bool systemReducedMotion: false
    property var systemColors: ({})
    property var calls: []

    property bool speaking: false
    property string capabilityMessage: ""
    property bool insertionAvailable: false
    property bool insertionBusy: false
    property string clipboard: ""
    // What pasteImageIfAvailable() answers: the clipboard held an image.
    property bool clipboardImage: false

    // Window handling: menu-bar mode and the tray are off unless a test turns them on.
    property bool menuBarMode: false
    property bool trayAvailable: false

    signal capabilityChanged()
    signal mainRequested()
    signal quickRequested()
    signal hideForCapture()
    signal insertionCompleted()

    function record(name, args) {
        calls.push({ name: name, args: args })
    }

    function callsTo(name) {
        return calls.filter(call => call.name === name)
    }

    function showWindowMenu(window) { record("showWindowMenu", [window]) }
    function clipboardText() { record("clipboardText", []); return clipboard }
    function pasteImageIfAvailable() { record("pasteImageIfAvailable", []); return clipboardImage }
    function imageFile(url) { record("imageFile", url === undefined ? [] : [url]) }
    function pasteImage() { record("pasteImage", []) }
    function region() { record("region", []) }
    function speak(output) { record("speak", [output]) }
    function speakText(text, language) { record("speakText", [text, language]) }
    function stop() { record("stop", []) }
    function copy() { record("copy", []) }
    function insertTranslation() { record("insertTranslation", []) }
    function clearMessage() { record("clearMessage", []); capabilityMessage = ""; capabilityChanged() }
    function openMain() { record("openMain", []) }
    function trayNotice() { record("trayNotice", []) }
    function showPage(name) { record("showPage", [name]) }
    function dismissQuick() { record("dismissQuick", []) }
    function dismissMenuBarQuick() { record("dismissMenuBarQuick", []) }
    function setWindowPinned(window, pinned) { record("setWindowPinned", [pinned]) }
    function transferQuick() { record("transferQuick", []) }
    function shortcutLabel(value) { return "native:" + value }
    function retryImage() { record("retryImage", []) }

    function reset() {
        menuBarMode = false
        trayAvailable = false
        highContrast = false
        systemReducedMotion = false
        systemColors = {}
        calls = []
        speaking = false
        capabilityMessage = ""
        insertionAvailable = false
        insertionBusy = false
        clipboard = ""
        clipboardImage = false
    }
}
