import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The main window: header breakpoints, pages, closing, the window requests
// between it and the quick window, and text put into the shown source editor.
TestCase {
    id: testCase
    name: "Main"
    width: 200
    height: 200
    visible: true
    when: windowShown

    property var closeAccepted: undefined

    Component {
        id: mainComponent
        Main {
        }
    }

    Connections {
        id: closeWatch
        ignoreUnknownSignals: true
        function onClosing(close) {
            testCase.closeAccepted = close.accepted
        }
    }

    function init() {
        app.reset()
        desktop.reset()
        audio.reset()
        offlineSpeech.reset()
        images.reset()
        updates.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.guidePending = false
        closeAccepted = undefined
    }

    function makeMain(properties) {
        const main = createTemporaryObject(mainComponent, testCase, properties || {})
        verify(main)
        return main
    }

    function child(main, name) {
        return findChild(main.contentItem, name) || findChild(main.header, name)
    }

    function pageButtons(main) {
        return ["translate", "learn", "history", "image", "settings"].map(page => child(main, page + "PageButton"))
    }

    function test_headerFollowsWindowWidth_data() {
        return [
            { tag: "879 icons only", width: 879, texts: false, margin: 16, wordmark: true },
            { tag: "880 with texts", width: 880, texts: true, margin: 24, wordmark: true },
            { tag: "760 no wordmark", width: 760, texts: false, margin: 16, wordmark: false },
            { tag: "761 wordmark", width: 761, texts: false, margin: 16, wordmark: true }
        ]
    }

    function test_headerFollowsWindowWidth(data) {
        const main = makeMain({ width: data.width })
        const buttons = pageButtons(main)
        compare(buttons[0].text, "Translate")
        compare(buttons[1].text.length > 0, data.texts)
        compare(buttons[2].text.length > 0, data.texts)
        compare(buttons[2].hint.length > 0, !data.texts)
        compare(buttons[3].text.length > 0, data.texts)
        compare(child(main, "mainHeaderRow").anchors.leftMargin, data.margin)
        compare(child(main, "mainContent").anchors.margins, data.margin)
        compare(child(main, "brandWordmark").visible, data.wordmark)
    }

    function test_pageShowsExactlyOnePage_data() {
        return [
            { tag: "translate", page: "translate", shown: "workspaceFlickable", checked: 0 },
            { tag: "history", page: "history", shown: "historyPane", checked: 2 },
            { tag: "image", page: "image", shown: "imageFlickable", checked: 3 },
            { tag: "settings", page: "settings", shown: "settingsLoader", checked: 4 },
            { tag: "unknown", page: "elsewhere", shown: "", checked: -1 }
        ]
    }

    function test_pageShowsExactlyOnePage(data) {
        const main = makeMain({ page: data.page })
        for (const name of ["workspaceFlickable", "historyPane", "imageFlickable", "settingsLoader", "learningLoader"])
            compare(child(main, name).visible, name === data.shown, name)
        const buttons = pageButtons(main)
        for (let index = 0; index < buttons.length; ++index)
            compare(buttons[index].checked, index === data.checked, "button " + index)
        // The image button shows only while an image is open.
        compare(buttons[3].visible, false)
        images.enter("review")
        compare(buttons[3].visible, true)
    }

    function test_learningPageExistsOnlyWhileShown() {
        const main = makeMain()
        const loader = child(main, "learningLoader")
        compare(loader.active, false)
        main.page = "learn"
        compare(loader.active, true)
        compare(loader.visible, true)
        main.page = "history"
        compare(loader.active, false)
    }

    function test_settingsButtonTogglesBackToTranslate() {
        const main = makeMain()
        const settings = child(main, "settingsPageButton")
        settings.clicked()
        compare(main.page, "settings")
        settings.clicked()
        compare(main.page, "translate")
        child(main, "historyPageButton").clicked()
        compare(main.page, "history")
    }

    function test_closingHidesOnlyWhenSomethingCanBringTheWindowBack_data() {
        return [
            { tag: "no tray", tray: false, menuBar: false, closeToTray: true, accepted: true, notices: [0, 0] },
            { tag: "no tray in menu-bar mode", tray: false, menuBar: true, closeToTray: false, accepted: true, notices: [0, 0] },
            { tag: "tray without close to tray", tray: true, menuBar: false, closeToTray: false, accepted: true, notices: [0, 0] },
            { tag: "close to tray", tray: true, menuBar: false, closeToTray: true, accepted: false, notices: [1, 1] },
            { tag: "menu-bar mode", tray: true, menuBar: true, closeToTray: false, accepted: false, notices: [0, 0] }
        ]
    }

    function test_closingHidesOnlyWhenSomethingCanBringTheWindowBack(data) {
        desktop.trayAvailable = data.tray
        desktop.menuBarMode = data.menuBar
        app.preference("closeToTray", data.closeToTray)
        const main = makeMain()
        closeWatch.target = main
        for (let round = 0; round < 2; ++round) {
            main.show()
            tryCompare(main, "visible", true)
            main.close()
            compare(testCase.closeAccepted, data.accepted)
            compare(main.visible, false)
            compare(desktop.callsTo("trayNotice").length, data.notices[round], "round " + round)
        }
        closeWatch.target = null
    }

    function test_showingTheWindowOpensMainAndOffersTheGuideOnce() {
        app.guidePending = true
        const main = makeMain()
        main.show()
        tryVerify(() => desktop.callsTo("openMain").length >= 1)
        const loader = child(main, "guideLoader")
        tryVerify(() => loader.item !== null)
        tryVerify(() => loader.item.visible)
        const offered = loader.item
        main.hide()
        main.show()
        wait(20)
        verify(loader.item === offered)
        verify(loader.item.visible)
    }

    function test_guideWaitsWhenAlreadySeen() {
        const main = makeMain()
        main.show()
        wait(50)
        const loader = child(main, "guideLoader")
        compare(loader.item, null)
        main.openGuide()
        verify(loader.item !== null)
        tryVerify(() => loader.item.visible)
    }

    // A window's visibility handlers run once the event loop delivers the change.
    function test_windowsExcludeEachOther() {
        const main = makeMain()
        main.show()
        tryVerify(() => desktop.callsTo("openMain").length === 1)
        const quick = main.quickWindow
        verify(quick)
        desktop.quickRequested()
        tryVerify(() => app.callsTo("beginQuick").length === 1)
        compare(quick.visible, true)
        compare(main.visible, false)
        desktop.mainRequested()
        compare(quick.visible, false)

        main.show()
        quick.show()
        tryCompare(main, "visible", false)
        quick.openMainRequested()
        compare(quick.visible, false)
        compare(main.page, "translate")
        compare(desktop.callsTo("transferQuick").length, 1)

        quick.show()
        desktop.hideForCapture()
        compare(quick.visible, false)
        quick.show()
        desktop.insertionCompleted()
        compare(quick.visible, false)
        compare(desktop.callsTo("dismissQuick").length, 1)
    }

    function test_imageAndAudioRequestsSwitchPages() {
        const main = makeMain({ page: "history" })
        images.closed()
        compare(main.page, "history")
        images.opened()
        compare(main.page, "image")
        images.closed()
        compare(main.page, "translate")
        main.page = "settings"
        images.textOpened()
        compare(main.page, "translate")
        main.page = "history"
        main.quickWindow.show()
        audio.opened()
        compare(main.page, "translate")
        compare(main.quickWindow.visible, false)
        compare(app.callsTo("dismissQuick").length, 1)
        verify(desktop.callsTo("openMain").length >= 1)
        main.page = "history"
        offlineSpeech.recorderRequested()
        compare(main.page, "translate")
    }

    function test_outsideTextGoesToTheShownSourceEditor() {
        const main = makeMain()
        main.show()
        const editor = main.workspace.sourceEditor
        editor.text = "Hello world"
        editor.select(6, 11)
        app.insertionRequested("there")
        compare(editor.text, "Hello there")
        app.replacementRequested("Fresh")
        compare(editor.text, "Fresh")

        // Over the limit the editor stays as it was and the toast tells why.
        editor.text = "a".repeat(4999)
        editor.cursorPosition = 4999
        app.insertionRequested("bc")
        compare(editor.text.length, 4999)
        compare(main.toastText, Strings.error("limit"))

        // While the quick window shows, its editor takes the text.
        main.quickWindow.show()
        main.quickWindow.sourceEditor.text = ""
        app.insertionRequested("quick")
        compare(main.quickWindow.sourceEditor.text, "quick")
        compare(editor.text.length, 4999)
    }

    function test_scrollToEndStaysAtZeroWhenTheWorkspaceFits() {
        const main = makeMain({ width: 1120, height: 1400 })
        main.show()
        waitForRendering(main.contentItem)
        main.scrollWorkspaceToEnd()
        compare(child(main, "workspaceFlickable").contentY, 0)
        main.height = 500
        tryVerify(() => child(main, "workspaceFlickable").contentHeight > child(main, "workspaceFlickable").height)
        main.scrollWorkspaceToEnd()
        const flick = child(main, "workspaceFlickable")
        compare(flick.contentY, flick.contentHeight - flick.height)
        compare(child(main, "workspaceScrollBar").policy, ScrollBar.AlwaysOn)
    }

    function test_quickWindowHidesOnCloseAndKeepsItsMinimum() {
        const main = makeMain()
        const quick = main.quickWindow
        compare(quick.objectName, "quickWindow")
        compare(quick.menuBarPopup, false)
        quick.show()
        tryCompare(quick, "visible", true)
        verify(quick.minimumWidth >= 420)
        verify(quick.minimumHeight > 68)
        quick.width = 100
        tryCompare(quick, "width", quick.minimumWidth)
        quick.pinned = true
        compare(desktop.callsTo("setWindowPinned").length, 1)
        quick.close()
        compare(quick.visible, false)
        compare(desktop.callsTo("dismissQuick").length, 1)
        compare(quick.pinned, true)
    }

    function test_quickTestModeLineFollowsService_data() {
        return [
            { tag: "live", live: true, mock: false, shown: false },
            { tag: "mock preference", live: true, mock: true, shown: true },
            { tag: "no service", live: false, mock: false, shown: true }
        ]
    }

    function test_quickTestModeLineFollowsService(data) {
        app.live = data.live
        app.preference("mock", data.mock)
        const main = makeMain()
        compare(findChild(main.quickWindow.contentItem, "quickTestModeLine").visible, data.shown)
    }

    function test_quickNoticeStripShowsSelectionAndInsertionProblems_data() {
        return [
            { tag: "none", code: "", shown: false, paste: false },
            { tag: "inserted", code: "inserted", shown: false, paste: false },
            { tag: "selection", code: "selectionUnavailable", shown: true, paste: true },
            { tag: "excluded", code: "excluded", shown: true, paste: false },
            { tag: "insertion changed", code: "insertionChanged", shown: true, paste: false },
            { tag: "insertion limit", code: "insertionLimit", shown: true, paste: false }
        ]
    }

    function test_quickNoticeStripShowsSelectionAndInsertionProblems(data) {
        desktop.capabilityMessage = data.code
        const main = makeMain()
        const content = main.quickWindow.contentItem
        compare(findChild(content, "quickCapabilityNotice").visible, data.shown)
        compare(findChild(content, "quickCapabilityPaste").visible, data.paste)
        if (data.shown) {
            findChild(content, "quickCapabilityDismiss").clicked()
            compare(desktop.callsTo("clearMessage").length, 1)
            compare(findChild(content, "quickCapabilityNotice").visible, false)
        }
    }

    function test_quickCopyConfirmsForAWhile() {
        const main = makeMain()
        const quick = main.quickWindow
        quick.show()
        app.state = "complete"
        app.changed()
        const copy = findChild(quick.contentItem, "quickCopyTranslationButton")
        compare(copy.text, "Copy")
        verify(copy.primary)
        copy.clicked()
        compare(desktop.callsTo("copy").length, 1)
        app.toast("copied")
        compare(copy.text, "Copied")
        tryCompare(copy, "text", "Copy", 3000)
        app.toast("copied")
        compare(copy.text, "Copied")
        // A change that leaves no result drops the confirmation at once.
        app.state = "typing"
        app.changed()
        compare(copy.text, "Copy")
        app.state = "streaming"
        compare(copy.text, "Stop")
        copy.clicked()
        compare(app.callsTo("cancel").length, 1)
    }

    function test_quickTranslateButtonAfterCancelOrError_data() {
        return [
            { tag: "complete", state: "complete", manual: false, shown: false },
            { tag: "streaming", state: "streaming", manual: false, shown: false },
            { tag: "canceled", state: "canceled", manual: false, shown: true },
            { tag: "error", state: "error", manual: false, shown: true },
            { tag: "manual typing", state: "typing", manual: true, shown: true }
        ]
    }

    function test_quickTranslateButtonAfterCancelOrError(data) {
        app.preference("manual", data.manual)
        app.state = data.state
        const main = makeMain()
        compare(findChild(main.quickWindow.contentItem, "quickTranslateButton").visible, data.shown)
    }
}
