import QtQuick

// Stands in for the update client (`updates`).
QtObject {
    property string state: "idle"
    property string error: ""
    property string availableVersion: ""
    readonly property string version: "1.8.4.4"
    property string notices: ""
    property string productUrl: ""
    property bool automatic: true
    property bool busy: false
    property real progress: 0
    property string lastChecked: ""
    property bool packageManaged: false
    property var calls: []

    signal changed()
    signal updateAvailable()

    function check() { calls.push({ name: "check", args: [] }) }
    function download() { calls.push({ name: "download", args: [] }) }
    function cancel() { calls.push({ name: "cancel", args: [] }) }
    function install(message) { calls.push({ name: "install", args: [message] }) }
    function openSystemUpdater() { calls.push({ name: "openSystemUpdater", args: [] }) }

    function reset() {
        state = "idle"
        error = ""
        availableVersion = ""
        notices = ""
        productUrl = ""
        automatic = true
        busy = false
        progress = 0
        lastChecked = ""
        packageManaged = false
        calls = []
    }
}
