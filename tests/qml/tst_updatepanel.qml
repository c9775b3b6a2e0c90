import QtQuick
import QtTest
import Zidaririzi

// The update panel in each state of the updater, and its install confirmation.
TestCase {
    id: testCase
    name: "UpdatePanel"
    width: 700
    height: 600
    visible: true
    when: windowShown

    Component { id: panelComponent; UpdatePanel { width: 640 } }

    function init() {
        app.reset()
        updates.reset()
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

    function setState(state, more) {
        updates.state = state
        updates.busy = ["checking", "downloading", "verifying"].indexOf(state) >= 0
        for (const key in more || {})
            updates[key] = more[key]
    }

    function test_eachStateShowsItsTextAndActions_data() {
        return [
            { tag: "idle", state: "idle", text: "Check whether a newer version is available.",
              check: true, download: false, install: false, cancel: false },
            { tag: "checking", state: "checking", text: "Checking for updates…",
              check: false, download: false, install: false, cancel: true },
            { tag: "current", state: "current", text: "You are up to date.",
              check: true, download: false, install: false, cancel: false },
            { tag: "available", state: "available", more: { availableVersion: "1.9.0" }, text: "Sarvel 1.9.0 is available.",
              check: true, download: true, install: false, cancel: false },
            { tag: "downloading", state: "downloading", more: { availableVersion: "1.9.0", progress: 0.456 },
              text: "Downloading update… 46%", check: false, download: false, install: false, cancel: true },
            { tag: "verifying", state: "verifying", more: { availableVersion: "1.9.0" }, text: "Verifying installer…",
              check: false, download: false, install: false, cancel: false },
            { tag: "ready", state: "ready", more: { availableVersion: "1.9.0" }, text: "Update verified and ready to install.",
              check: false, download: false, install: true, cancel: false },
            { tag: "failed download offers a retry", state: "error", more: { availableVersion: "1.9.0", error: "verification" },
              text: "Update verification failed. The update was not installed.",
              check: true, download: true, install: false, cancel: false }
        ]
    }

    function test_eachStateShowsItsTextAndActions(data) {
        setState(data.state, data.more)
        const panel = makePanel()
        compare(part(panel, "updateStatus").text, data.text)
        compare(part(panel, "checkUpdatesButton").enabled, data.check)
        compare(part(panel, "downloadUpdateButton").visible, data.download)
        compare(part(panel, "installUpdateButton").visible, data.install)
        compare(part(panel, "cancelUpdateButton").visible, data.cancel)
        verify(part(panel, "checkUpdatesButton").visible)
        verify(!part(panel, "openSystemUpdaterButton").visible)
        if (data.download)
            verify(part(panel, "downloadUpdateButton").primary)
    }

    function test_germanDownloadTextHasABlankBeforeThePercentSign() {
        app.interfaceLocale = "de"
        setState("downloading", { progress: 0.456, availableVersion: "1.9.0" })
        const panel = makePanel()
        compare(part(panel, "updateStatus").text, "Update wird heruntergeladen… 46 %")
    }

    function test_errorsShowTheirTextInTheErrorColour_data() {
        return [
            { tag: "verification", error: "verification", text: "Update verification failed. The update was not installed." },
            { tag: "storage", error: "storage", text: "Could not save the update. Check your free disk space." },
            { tag: "access", error: "access", text: "Update access was rejected. Please try again later." },
            { tag: "installation", error: "installation", text: "The update could not be installed. Your previous version was restored." },
            { tag: "launch", error: "launch", text: "The installer could not be started. Try again." },
            { tag: "no update service", error: "unconfigured", text: "This build of Sarvel has no update service. New versions come from where you installed it." },
            { tag: "network", error: "network", text: "Could not check or download the update. Check your connection and try again." },
            { tag: "unknown", error: "strange", text: "Could not check or download the update. Check your connection and try again." }
        ]
    }

    function test_errorsShowTheirTextInTheErrorColour(data) {
        setState("error", { error: data.error })
        const panel = makePanel()
        const status = part(panel, "updateStatus")
        compare(status.text, data.text)
        compare(status.color, Theme.error)
        setState("current", { error: "" })
        compare(status.color, Theme.secondaryText)
    }

    function test_buttonsCallTheUpdater_data() {
        return [
            { tag: "check", state: "idle", button: "checkUpdatesButton", call: "check" },
            { tag: "download", state: "available", button: "downloadUpdateButton", call: "download" },
            { tag: "cancel", state: "downloading", button: "cancelUpdateButton", call: "cancel" }
        ]
    }

    function test_buttonsCallTheUpdater(data) {
        setState(data.state, { availableVersion: "1.9.0" })
        const panel = makePanel()
        mouseClick(part(panel, data.button))
        compare(updates.calls.map(call => call.name), [data.call])
    }

    function test_installGoesThroughTheConfirmation() {
        setState("ready", { availableVersion: "1.9.0" })
        const panel = makePanel()
        const dialog = part(panel, "confirmInstall")
        mouseClick(part(panel, "installUpdateButton"))
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Install update?")
        compare(dialog.width, 480)
        mouseClick(findChild(dialog.contentItem, "confirmInstallCancel"))
        tryCompare(dialog, "visible", false)
        compare(updates.calls, [], "cancel changes nothing")
        mouseClick(part(panel, "installUpdateButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.contentItem, "confirmInstallAccept"))
        tryCompare(dialog, "visible", false)
        compare(updates.calls.map(call => call.name), ["install"])
        compare(updates.calls[0].args[0], "The update could not be installed. Your previous version is unchanged.")
    }

    function test_versionLineAndPackageManagedNote() {
        let panel = makePanel()
        compare(part(panel, "updateVersion").text, "Sarvel · 1.8.4.4")
        verify(part(panel, "updateVersion").visible)
        verify(!part(panel, "packageManagedNote").visible)
        panel = makePanel({ showVersion: false })
        verify(!part(panel, "updateVersion").visible)
        setState("available", { availableVersion: "1.9.0", packageManaged: true })
        verify(part(panel, "packageManagedNote").visible)
        verify(part(panel, "openSystemUpdaterButton").visible)
        verify(!part(panel, "downloadUpdateButton").visible, "the system's updater installs")
        mouseClick(part(panel, "openSystemUpdaterButton"))
        compare(updates.calls.map(call => call.name), ["openSystemUpdater"])
    }

    function test_rightToLeftMirrorsTheButtons() {
        setState("downloading", { availableVersion: "1.9.0" })
        app.interfaceLocale = "ar"
        const panel = makePanel()
        const check = part(panel, "checkUpdatesButton")
        const cancel = part(panel, "cancelUpdateButton")
        verify(check.mapToItem(panel, 0, 0).x > cancel.mapToItem(panel, 0, 0).x, "the first button is on the right")
    }
}
