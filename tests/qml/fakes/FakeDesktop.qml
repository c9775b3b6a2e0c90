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
    // What the file chooser answers: a file URL, or empty for a cancelled choice.
    property string chosenFile: ""
    // Run while the chooser is open, as its window takes the focus (and may give it back).
    property var whileChoosing: null

    // Window handling: menu-bar mode and the tray are off unless a test turns them on.
    property bool menuBarMode: false
    property bool trayAvailable: false
    property bool trayIconShown: false

    // Shortcuts and voices, as the settings page uses them.
    property string shortcutMessage: ""
    property bool shortcutSequencesSupported: false
    // Off on a desktop that offers no key grabs or screen reading (Wayland).
    property bool globalShortcutsAvailable: true
    property bool screenCaptureAvailable: true
    property var voices: []

    // The other shortcut, which a recording must not take.
    function otherShortcut(name) {
        return name === "quickShortcut" ? "ocrShortcut" : "quickShortcut"
    }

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
    function chooseFile(title, filter, save) {
        record("chooseFile", [title, filter, save])
        if (whileChoosing)
            whileChoosing()
        return chosenFile
    }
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
    function standardKeyLabel(key) { return "standard:" + key }
    function retryImage() { record("retryImage", []) }
    function voiceSample(language) { return "sample:" + language }
    function previewVoice(language) { record("previewVoice", [language]) }

    function recordShortcut(active) {
        record("recordShortcut", [active])
        shortcutMessage = ""
    }

    // Portable text of one chord; modifier keys alone make none.
    function shortcutStep(key, modifiers) {
        if ([Qt.Key_Shift, Qt.Key_Control, Qt.Key_Meta, Qt.Key_Alt, Qt.Key_AltGr, 0].indexOf(key) >= 0)
            return ""
        let text = ""
        if (modifiers & Qt.ControlModifier) text += "Ctrl+"
        if (modifiers & Qt.AltModifier) text += "Alt+"
        if (modifiers & Qt.ShiftModifier) text += "Shift+"
        if (modifiers & Qt.MetaModifier) text += "Meta+"
        return text + (key > 0x20 && key < 0x7f ? String.fromCharCode(key) : "Key" + key)
    }

    // Stores through the session unless the value is refused, as the desktop does.
    function saveShortcut(name, value) {
        record("saveShortcut", [name, value])
        if (value.indexOf(", ") >= 0 && !shortcutSequencesSupported)
            shortcutMessage = "shortcutSequenceUnavailable"
        else if (app.preferences[otherShortcut(name)] === value)
            shortcutMessage = "shortcutConflict"
        else {
            app.preference(name, value)
            return true
        }
        return false
    }

    function reset() {
        menuBarMode = false
        trayAvailable = false
        trayIconShown = false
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
        chosenFile = ""
        whileChoosing = null
        shortcutMessage = ""
        shortcutSequencesSupported = false
        globalShortcutsAvailable = true
        screenCaptureAvailable = true
        voices = []
    }
}
