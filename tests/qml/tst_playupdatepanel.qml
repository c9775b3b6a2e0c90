import QtQuick
import QtTest
import Zidaririzi

// The store update panel over its host's `playUpdates` object.
TestCase {
    id: testCase
    name: "PlayUpdatePanel"
    width: 700
    height: 500
    visible: true
    when: windowShown

    Component { id: panelComponent; PlayUpdatePanel { width: 600 } }

    function init() {
        app.reset()
        playUpdates.reset()
    }

    function makePanel(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        waitForRendering(panel)
        return panel
    }

    function part(panel, name) {
        const found = findChild(panel, name)
        verify(found, name)
        return found
    }

    function test_statesShowTextProgressAndAction_data() {
        return [
            { tag: "idle", state: "", text: "Updates are delivered by Google Play. Automatic checks run at startup and daily while Sarvel is open.",
              bar: false, action: "Check for updates", primary: false, call: "check" },
            { tag: "unknown is idle", state: "strange", text: "Updates are delivered by Google Play. Automatic checks run at startup and daily while Sarvel is open.",
              bar: false, action: "Check for updates", primary: false, call: "check" },
            { tag: "available", state: "available", text: "A Sarvel update is available on Google Play.",
              bar: false, action: "Download update", primary: true, call: "download" },
            { tag: "pending", state: "pending", text: "Waiting for Google Play to download the update…",
              bar: true, indeterminate: true, action: "Check for updates", primary: false, call: "check" },
            { tag: "downloading", state: "downloading", text: "Downloading update… 37%",
              bar: true, indeterminate: false, action: "Check for updates", primary: false, call: "check" },
            { tag: "installing", state: "installing", text: "Google Play is installing the update…",
              bar: true, indeterminate: true, action: "Check for updates", primary: false, call: "check" },
            { tag: "error", state: "error", text: "Could not check or download the update. Check your connection and try again.",
              bar: false, action: "Download update", primary: false, call: "download" },
            { tag: "cancelled", state: "cancelled", text: "Update cancelled. You can try again whenever you are ready.",
              bar: false, action: "Download update", primary: false, call: "download" },
            { tag: "ready", state: "ready", text: "The update is ready. Finish or copy your text before restarting; unsaved drafts will be lost.",
              bar: false, action: "Install and restart", primary: true, call: "" }
        ]
    }

    function test_statesShowTextProgressAndAction(data) {
        playUpdates.state = data.state
        playUpdates.progress = 37
        const panel = makePanel()
        const spy = createTemporaryObject(spyComponent, testCase, { target: panel, signalName: "restartRequested" })
        compare(part(panel, "playUpdateStatus").text, data.text)
        const bar = part(panel, "playUpdateProgress")
        compare(bar.visible, data.bar)
        if (data.bar)
            compare(bar.indeterminate, data.indeterminate)
        const action = part(panel, "playMainAction")
        compare(action.text, data.action)
        compare(action.primary, data.primary)
        mouseClick(action)
        compare(playUpdates.calls.map(call => call.name), data.call ? [data.call] : [])
        compare(spy.count, data.call ? 0 : 1)
    }

    Component { id: spyComponent; SignalSpy {} }

    function test_busyDisablesOnlyTheMainAction() {
        playUpdates.busy = true
        playUpdates.state = "ready"
        const panel = makePanel()
        verify(!part(panel, "playMainAction").enabled)
        verify(part(panel, "openGooglePlay").enabled)
    }

    function test_compactHidesTheSwitchAndTheLastCheck() {
        playUpdates.lastChecked = "Today, 09:30"
        let panel = makePanel()
        verify(part(panel, "playAutomaticBox").visible)
        compare(part(panel, "playLastChecked").text, "Last checked: Today, 09:30")
        verify(part(panel, "playLastChecked").visible)
        mouseClick(part(panel, "playAutomaticBox"))
        compare(playUpdates.automatic, false)
        panel = makePanel({ compact: true })
        verify(!part(panel, "playAutomaticBox").visible)
        verify(!part(panel, "playLastChecked").visible)
        verify(part(panel, "playMainAction").visible && part(panel, "openGooglePlay").visible)
    }

    function test_narrowPanelStacksTheButtons() {
        const panel = makePanel()
        const main = part(panel, "playMainAction")
        const store = part(panel, "openGooglePlay")
        compare(part(panel, "playUpdateActions").columns, 2)
        compare(main.y, store.y)
        panel.width = 300
        waitForRendering(panel)
        compare(part(panel, "playUpdateActions").columns, 1)
        verify(store.y > main.y)
    }
}
