import QtQuick
import QtQuick.Layouts
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "ShellBannersAndToast"
    width: 900
    height: 600
    visible: true
    when: windowShown

    Component {
        id: bannersComponent
        AppBanners { width: 800 }
    }

    Component {
        id: toastHost
        Item {
            property alias toast: toast
            width: 800
            height: 500
            AppToast { id: toast }
        }
    }

    Component {
        id: hiddenToastWindow
        Window {
            property alias toast: toast
            width: 400
            height: 300
            visible: false
            AppToast { id: toast }
        }
    }

    function init() {
        app.reset()
        desktop.reset()
        updates.reset()
        app.preferences = app.sessionPreferences()
    }

    function banner(banners, name) {
        return findChild(banners, name)
    }

    function test_mockBannerFollowsLiveAndPreferenceButNeverOnLearn_data() {
        return [
            { tag: "live, mock off", live: true, mock: false, page: "translate", shown: false },
            { tag: "not live", live: false, mock: false, page: "translate", shown: true },
            { tag: "not live on history", live: false, mock: false, page: "history", shown: true },
            { tag: "mock preference", live: true, mock: true, page: "settings", shown: true },
            { tag: "mock text is not true", live: true, mock: "true", page: "translate", shown: false },
            { tag: "not live on learn", live: false, mock: true, page: "learn", shown: false }
        ]
    }

    function test_mockBannerFollowsLiveAndPreferenceButNeverOnLearn(data) {
        app.live = data.live
        const preferences = app.sessionPreferences()
        preferences.mock = data.mock
        app.preferences = preferences
        const banners = createTemporaryObject(bannersComponent, testCase, { page: data.page })
        compare(banner(banners, "mockBanner").visible, data.shown)
        compare(banners.visible, data.shown, "an empty column takes no room")
        if (data.shown)
            compare(banner(banners, "mockText").text,
                    "Development test mode · Example translations only. No text is sent online.")
    }

    function test_updateBannerShowsOnlyWhenInstallable_data() {
        return [
            { tag: "available", state: "available", shown: true },
            { tag: "ready", state: "ready", shown: true },
            { tag: "downloading", state: "downloading", shown: false },
            { tag: "verifying", state: "verifying", shown: false },
            { tag: "idle", state: "idle", shown: false }
        ]
    }

    function test_updateBannerShowsOnlyWhenInstallable(data) {
        updates.availableVersion = "1.9.0"
        updates.state = data.state
        const banners = createTemporaryObject(bannersComponent, testCase)
        compare(banner(banners, "updateBanner").visible, data.shown)
        compare(banner(banners, "updateText").text, "Sarvel 1.9.0 is available.")
    }

    function test_viewUpdateAsksTheHolderForTheAboutDialog() {
        updates.availableVersion = "1.9.0"
        updates.state = "available"
        const banners = createTemporaryObject(bannersComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, { target: banners, signalName: "updateRequested" })
        mouseClick(banner(banners, "viewUpdateButton"))
        compare(spy.count, 1)
    }

    Component { id: spyComponent; SignalSpy {} }

    function test_capabilityBannerShowsTheNoticeUntilDismissed() {
        desktop.capabilityMessage = "shortcutConflict"
        const banners = createTemporaryObject(bannersComponent, testCase)
        const row = banner(banners, "capabilityBanner")
        verify(row.visible)
        compare(banner(banners, "capabilityText").text, "A shortcut is already in use. Choose another combination.")
        compare(banner(banners, "dismissCapabilityButton").Accessible.name, "Dismiss message")
        mouseClick(banner(banners, "dismissCapabilityButton"))
        compare(desktop.callsTo("clearMessage").length, 1)
        verify(!row.visible)
        verify(!banners.visible)
    }

    function test_bannersStackWithTwentyPixelsBetweenVisibleOnes() {
        app.live = false
        desktop.capabilityMessage = "excluded"
        const banners = createTemporaryObject(bannersComponent, testCase)
        wait(0)
        const mock = banner(banners, "mockBanner")
        const capability = banner(banners, "capabilityBanner")
        tryVerify(() => capability.y === mock.y + mock.height + 20, 2000,
                  "the hidden update banner takes no room")
    }

    function test_toastShowsTheCodeTextAndHidesAfterFourSeconds() {
        const host = createTemporaryObject(toastHost, testCase)
        const toast = host.toast
        compare(toast.interval, 4000)
        verify(!toast.visible)
        app.toast("copied")
        compare(toast.text, "Copied")
        verify(toast.visible)
        compare(findChild(toast, "toastLabel").text, "Copied")
        verify(findChild(toast, "toastTimer").running)
        compare(toast.y + toast.height, host.height - 28)
        fuzzyCompare(toast.x + toast.width / 2, host.width / 2, 1)
    }

    // A notice raised while the session was built reaches the first window on
    // screen, once; a hidden window leaves it waiting until it is shown.
    function test_startUpNoticeWaitsForAWindowOnScreen() {
        app.pendingNotice = "historyRead"
        const hidden = createTemporaryObject(hiddenToastWindow, testCase)
        compare(hidden.toast.text, "")
        compare(app.pendingNotice, "historyRead")
        hidden.visible = true
        tryCompare(hidden.toast, "text", Strings.error("historyRead"))
        verify(hidden.toast.text.length > 0)
        compare(app.pendingNotice, "")

        const later = createTemporaryObject(toastHost, testCase)
        compare(later.toast.text, "")
    }

    function test_laterToastReplacesTheTextAndRestartsTheTime() {
        const host = createTemporaryObject(toastHost, testCase)
        const toast = host.toast
        toast.interval = 300
        app.toast("copied")
        wait(200)
        app.toast("swapped")
        compare(toast.text, "Text and languages swapped. You can undo this below.")
        wait(200)
        verify(toast.visible, "the second toast runs its own full time")
        tryCompare(toast, "visible", false, 1000)
        compare(toast.text, "")
    }

    function test_unknownCodeShowsItselfAndEmptyCodeShowsNothing() {
        const host = createTemporaryObject(toastHost, testCase)
        app.toast("somethingNew")
        compare(host.toast.text, "somethingNew")
        app.toast("")
        compare(host.toast.text, "")
        verify(!host.toast.visible)
    }

    function test_longToastWrapsInsideTheWindowLessSixtyFour() {
        const host = createTemporaryObject(toastHost, testCase)
        host.toast.showText("A very long notice ".repeat(30))
        wait(0)
        compare(host.toast.width, host.width - 64)
        const label = findChild(host.toast, "toastLabel")
        verify(label.lineCount > 1, "the text wraps")
        compare(host.toast.height, label.implicitHeight + 20)
    }
}
