import QtQuick

// Stands in for a store-update object (`playUpdates`), which only a host of the store panel provides.
QtObject {
    property string state: ""
    property real progress: 0
    property bool busy: false
    property bool automatic: true
    property string lastChecked: ""
    property var calls: []

    function check() { calls.push({ name: "check", args: [] }) }
    function download() { calls.push({ name: "download", args: [] }) }

    function reset() {
        state = ""
        progress = 0
        busy = false
        automatic = true
        lastChecked = ""
        calls = []
    }
}
