import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi
import "layoutcheck.js" as LayoutCheck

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

    // The workspace is built over the first frames; the tests reach into it at once.
    function makeMain(properties) {
        const main = createTemporaryObject(mainComponent, testCase, properties || {})
        verify(main)
        verify(main.ensureWorkspace())
        return main
    }

    function test_workspaceFollowsTheFirstFrame() {
        const main = createTemporaryObject(mainComponent, testCase)
        verify(main)
        tryVerify(() => main.workspace !== null, 2000, "built without being asked for")
        compare(main.ensureWorkspace(), main.workspace)
    }

    function child(main, name) {
        return findChild(main.contentItem, name) || findChild(main.header, name)
    }

    // Shows the quick window and builds its body at once, as its callers do.
    function showQuick(main) {
        main.quickWindow.show()
        main.quickWindow.prepareContent()
        return main.quickWindow
    }

    function pageButtons(main) {
        return ["translate", "learn", "history", "image", "settings"].map(page => child(main, page + "PageButton"))
    }

    // One window, resized through the breakpoints.
    function test_headerFollowsWindowWidth() {
        const main = makeMain()
        const rows = [
            { width: 879, texts: false, margin: 16, wordmark: true },
            { width: 880, texts: true, margin: 24, wordmark: true },
            { width: 760, texts: false, margin: 16, wordmark: false },
            { width: 761, texts: false, margin: 16, wordmark: true }
        ]
        const buttons = pageButtons(main)
        for (const row of rows) {
            main.width = row.width
            const tag = "width " + row.width
            compare(buttons[0].text, "Translate", tag)
            compare(buttons[1].text.length > 0, row.texts, tag)
            compare(buttons[2].text.length > 0, row.texts, tag)
            compare(buttons[2].hint.length > 0, !row.texts, tag)
            compare(buttons[3].text.length > 0, row.texts, tag)
            compare(child(main, "mainHeaderRow").anchors.leftMargin, row.margin, tag)
            compare(child(main, "mainContent").anchors.margins, row.margin, tag)
            compare(child(main, "brandWordmark").visible, row.wordmark, tag)
        }
    }

    function test_pageShowsExactlyOnePage() {
        const main = makeMain()
        const rows = [
            { page: "translate", shown: "workspaceFlickable", checked: 0 },
            { page: "history", shown: "historyLoader", checked: 2 },
            { page: "image", shown: "imageFlickable", checked: 3 },
            { page: "settings", shown: "settingsLoader", checked: 4 },
            { page: "elsewhere", shown: "", checked: -1 }
        ]
        const buttons = pageButtons(main)
        for (const row of rows) {
            main.page = row.page
            for (const name of ["workspaceFlickable", "historyLoader", "imageFlickable", "settingsLoader", "learningLoader"])
                compare(child(main, name).visible, name === row.shown, row.page + ": " + name)
            for (let index = 0; index < buttons.length; ++index)
                compare(buttons[index].checked, index === row.checked, row.page + ": button " + index)
        }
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

    // Pages that the first frame does not show are built on first showing and then kept.
    function test_hiddenPagesAreBuiltOnFirstShowingAndKept() {
        const main = makeMain()
        const rows = [
            { page: "history", loader: "historyLoader", pane: "historyPane" },
            { page: "image", loader: "imageLoader", pane: "imagePane" },
            { page: "settings", loader: "settingsLoader", pane: "" }
        ]
        for (const row of rows) {
            const loader = child(main, row.loader)
            compare(loader.active, false, row.page)
            main.page = row.page
            compare(loader.active, true, row.page)
            // The settings page is not part of this module.
            if (row.pane.length > 0)
                compare(loader.item.objectName, row.pane)
            main.page = "translate"
            compare(loader.active, true, row.page)
        }
        const started = makeMain({ page: "history" })
        compare(child(started, "historyLoader").active, true)
        compare(child(started, "imageLoader").active, false)
        // An image being opened builds the image page before it is shown.
        images.enter("review")
        compare(child(started, "imageLoader").active, true)
        compare(started.page, "history")
    }

    function test_settingsButtonTogglesBackToTranslate() {
        const main = makeMain()
        const settings = child(main, "settingsPageButton")
        compare(child(main, "settingsLoader").active, false)
        settings.clicked()
        compare(main.page, "settings")
        settings.clicked()
        compare(main.page, "translate")
        // Once shown, the settings page is kept for the window's life.
        compare(child(main, "settingsLoader").active, true)
        child(main, "historyPageButton").clicked()
        compare(main.page, "history")
    }

    function test_closingHidesOnlyWhenSomethingCanBringTheWindowBack_data() {
        return [
            { tag: "no tray", tray: false, menuBar: false, icon: false, closeToTray: true, accepted: true, notices: [0, 0] },
            { tag: "no tray in menu-bar mode", tray: false, menuBar: true, icon: false, closeToTray: false, accepted: true, notices: [0, 0] },
            { tag: "tray without close to tray", tray: true, menuBar: false, icon: false, closeToTray: false, accepted: true, notices: [0, 0] },
            { tag: "close to tray", tray: true, menuBar: false, icon: true, closeToTray: true, accepted: false, notices: [1, 1] },
            { tag: "menu-bar mode", tray: true, menuBar: true, icon: true, closeToTray: false, accepted: false, notices: [0, 0] },
            { tag: "menu-bar mode, tray icon off", tray: true, menuBar: true, icon: false, closeToTray: true, accepted: true, notices: [0, 0] }
        ]
    }

    function test_closingHidesOnlyWhenSomethingCanBringTheWindowBack(data) {
        desktop.trayAvailable = data.tray
        desktop.menuBarMode = data.menuBar
        desktop.trayIconShown = data.icon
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

    function holds(item, part) {
        for (let it = item; it; it = it.parent) {
            if (it === part)
                return true
        }
        return false
    }

    // On a fresh profile the guide opens as the workspace is being built, whose
    // source editor takes the focus as it comes: the keyboard stays the guide's
    // all the same, Tab goes round its controls only, and every way of closing
    // it gives the focus back to the source editor.
    function test_guideAtFirstStartHoldsTheKeyboard_data() {
        return [
            { tag: "Escape", close: guide => keyClick(Qt.Key_Escape) },
            { tag: "skip", close: guide => findChild(guide.contentItem, "guideSkip").clicked() },
            { tag: "close button", close: guide => findChild(guide.header, "dialogCloseButton").clicked() },
            { tag: "finish", close: guide => {
                for (let step = 0; step < guide.headings.length; ++step)
                    findChild(guide.contentItem, "guideNext").clicked()
            } }
        ]
    }

    function test_guideAtFirstStartHoldsTheKeyboard(data) {
        app.guidePending = true
        const main = createTemporaryObject(mainComponent, testCase)
        verify(main)
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const loader = child(main, "guideLoader")
        tryVerify(() => loader.item !== null && loader.item.opened, 3000, "the guide is offered")
        tryVerify(() => main.workspace !== null, 2000, "the workspace is built")
        const guide = loader.item
        const frame = guide.contentItem.parent
        const editor = main.workspace.sourceEditor
        // The editor and the page's own focus moves have had their turns.
        wait(50)
        verify(holds(main.activeFocusItem, frame), "the guide has the keyboard, not " + main.activeFocusItem)
        verify(!editor.activeFocus)
        keyClick(Qt.Key_A)
        compare(editor.text, "", "nothing is typed behind the guide")

        const controls = ["guideSkip", "guideNext", "dialogCloseButton"]
        for (const key of [Qt.Key_Tab, Qt.Key_Backtab]) {
            const reached = []
            for (let press = 0; press < 2 * controls.length; ++press) {
                keyClick(key)
                const focused = main.activeFocusItem
                verify(holds(focused, frame), "Tab " + press + " left the guide for " + focused)
                reached.push(focused.objectName)
            }
            for (const name of controls)
                verify(reached.includes(name), name + " reached by key " + key + ": " + reached)
        }

        data.close(guide)
        tryCompare(guide, "visible", false)
        tryVerify(() => editor.activeFocus, 2000, "the focus is back in the source editor, not on "
                  + main.activeFocusItem)
        compare(app.callsTo("finishGuide").length, 1)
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
        // The dialogs created by these first requests still open.
        tryCompare(child(main, "audioDialog"), "visible", true)
        tryCompare(child(main, "localDictation"), "visible", true)
    }

    // Another page chosen from outside the window (the tray, say) takes the
    // keystrokes from the editor it hides.
    function test_hiddenPageGivesUpTheFocus_data() {
        return [
            { tag: "settings", page: "settings", button: "settingsPageButton" },
            { tag: "history", page: "history", button: "historyPageButton" },
            { tag: "learn", page: "learn", button: "learnPageButton" }
        ]
    }

    function test_hiddenPageGivesUpTheFocus(data) {
        const main = makeMain()
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const editor = main.workspace.sourceEditor
        // The first window of a run may take its focus a little after it is active.
        tryVerify(() => {
            editor.forceActiveFocus()
            return editor.activeFocus
        }, 2000)
        main.page = data.page
        tryVerify(() => !editor.activeFocus, 2000)
        if (data.page === "learn") {
            // The learning page, built late, takes it on to its own screen.
            const page = child(main, "learningLoader")
            tryVerify(() => {
                for (let at = main.activeFocusItem; at; at = at.parent) {
                    if (at === page)
                        return main.activeFocusItem.visible
                }
                return main.activeFocusItem === child(main, data.button)
            }, 2000, "on " + main.activeFocusItem)
        } else {
            compare(main.activeFocusItem, child(main, data.button))
        }
        keyClick(Qt.Key_A)
        compare(editor.text, "")
        // Back on the translate page the focus stays where the user puts it.
        main.page = "translate"
        editor.forceActiveFocus()
        wait(20)
        verify(editor.activeFocus)
    }

    // Opened on the learning page, the workspace built behind it takes the
    // focus for its editor: the first Tab must not type into it.
    function test_openingOnLearnKeepsTheFocusThere() {
        const main = createTemporaryObject(mainComponent, testCase, { page: "learn" })
        verify(main)
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        tryVerify(() => main.workspace !== null, 2000, "the workspace is built")
        const editor = main.workspace.sourceEditor
        const page = child(main, "learningLoader")
        tryVerify(() => page.item !== null, 2000)
        tryVerify(() => !editor.activeFocus && main.activeFocusItem && main.activeFocusItem.visible, 2000,
                  "on " + main.activeFocusItem)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_A)
        compare(editor.text, "")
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
        showQuick(main)
        main.quickWindow.sourceEditor.text = ""
        app.insertionRequested("quick")
        compare(main.quickWindow.sourceEditor.text, "quick")
        compare(editor.text.length, 4999)
    }

    // While the quick window shows the main window is hidden: the review and
    // every notice must appear in the quick window, and its editor takes the text.
    function test_quickWindowShowsTheReviewAndTheNotices() {
        const main = makeMain()
        const quick = showQuick(main)
        verify(!main.visible)
        const editor = quick.sourceEditor
        editor.text = "a".repeat(4990)
        editor.cursorPosition = 4990
        app.captureText = "b".repeat(20)
        app.reviewRequested()
        const dialog = child(main, "reviewDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.contentItem.Window.window, quick, "the review opens where the user is")
        // The narrow window still shows the long button whole.
        dialog.editor.text = "b".repeat(5001)
        waitForRendering(quick.contentItem)
        compare(LayoutCheck.problems(dialog.contentItem.parent, quick.contentItem), [], "over the limit")
        dialog.editor.text = "b".repeat(20)

        findChild(dialog.contentItem, "reviewUseButton").clicked()
        compare(editor.text.length, 4990, "the refused text changes nothing")
        compare(quick.toast.text, Strings.error("limit"))
        verify(quick.toast.visible)
        compare(main.toastText, "", "nothing goes to the hidden window")

        app.toast("offline")
        compare(quick.toast.text, Strings.error("offline"))
        app.toast("copied")
        compare(quick.toast.text, Strings.error("offline"), "the copy button confirms a copy itself")

        dialog.editor.text = "b".repeat(5)
        findChild(dialog.contentItem, "reviewUseButton").clicked()
        tryCompare(dialog, "visible", false)
        compare(editor.text, "a".repeat(4990) + "bbbbb")
        compare(main.workspace.sourceEditor.text, "")

        // Back in the main window, the notices and the review are its own again,
        // also when the quick window was hidden with the review still open.
        app.reviewRequested()
        tryCompare(dialog, "opened", true)
        quick.hide()
        main.show()
        app.toast("offline")
        compare(main.toastText, Strings.error("offline"))
        app.reviewRequested()
        tryCompare(dialog, "opened", true)
        compare(dialog.contentItem.Window.window, main)
    }

    // Replacing by the first 5,000 characters is one edit: one undo brings the
    // old text back, and the session never receives the emptied editor.
    function test_replacementIsOneUndoStep() {
        const main = makeMain()
        main.show()
        const editor = main.workspace.sourceEditor
        editor.text = "Hello world"
        app.calls = []
        app.captureText = "x".repeat(5001)
        app.reviewRequested()
        const dialog = child(main, "reviewDialog")
        tryCompare(dialog, "opened", true)
        findChild(dialog.contentItem, "reviewReplaceButton").clicked()
        compare(editor.text, "x".repeat(5000))
        compare(app.callsTo("setSource").map(call => call.args[0].length), [5000])
        editor.undo()
        compare(editor.text, "Hello world")
        compare(app.source, "Hello world")
        compare(app.callsTo("setSource").filter(call => call.args[0].length === 0).length, 0)
    }

    // With every banner shown, nothing of the result pane may be cut off and the
    // banners end where the cards end, at the default and the minimum size.
    function test_bannersLeaveTheWorkspaceWhole_data() {
        return [
            { tag: "default", width: 1120, height: 740 },
            { tag: "minimum", width: 640, height: 480 },
            { tag: "right to left", width: 1120, height: 740, locale: "ar" }
        ]
    }

    function test_bannersLeaveTheWorkspaceWhole(data) {
        app.interfaceLocale = data.locale || "en"
        app.live = false
        updates.availableVersion = "1.9.0"
        updates.state = "available"
        desktop.capabilityMessage = "shortcutConflict"
        app.source = "Hallo"
        app.state = "error"
        app.error = "server"
        app.changed()
        const main = makeMain({ width: data.width, height: data.height })
        main.show()
        waitForRendering(main.contentItem)
        const output = findChild(main.workspace, "outputPanel")
        const retry = findChild(output, "retryButton")
        verify(retry.visible)
        const retryBox = retry.mapToItem(output, 0, 0)
        verify(retryBox.y >= 0 && retryBox.y + retry.height <= output.height, "Try again inside its card")
        const errorView = findChild(output, "errorView")
        const inView = retry.mapToItem(errorView, 0, 0)
        verify(inView.y >= 0 && inView.y + retry.height <= errorView.height, "Try again not scrolled away")
        const banner = child(main, "mockBanner")
        const edges = item => [item.mapToItem(main.contentItem, 0, 0).x, item.mapToItem(main.contentItem, item.width, 0).x]
        const cards = [findChild(main.workspace, "sourcePanel"), output].map(edges)
        const cardsEdges = [Math.min(...cards.map(card => card[0])), Math.max(...cards.map(card => card[1]))]
        const bannerEdges = edges(banner)
        verify(Math.abs(bannerEdges[0] - cardsEdges[0]) <= 1 && Math.abs(bannerEdges[1] - cardsEdges[1]) <= 1,
               "banner spans " + bannerEdges + ", the cards " + cardsEdges)
        const bar = findChild(main.contentItem, "workspaceScrollBar")
        if (bar.visible) {
            const barEdges = edges(bar)
            verify(barEdges[1] <= cardsEdges[0] + 1 || barEdges[0] >= cardsEdges[1] - 1, "the scroll bar is beside the cards")
        }
        const bannersOnly = LayoutCheck.problems(banner.parent, main.contentItem)
        compare(bannersOnly, [])
    }

    // In a right-to-left interface every label reads from the right, also when
    // its text starts with a Latin word and also in the overlay's guide and menus.
    function test_rightToLeftLabelsReadFromTheRight() {
        app.interfaceLocale = "ar"
        const preferences = app.sessionPreferences()
        preferences.history = true
        app.preferences = preferences
        app.history = [{ source: "Guten Morgen", output: "Good morning", detected: "de", target: "en-US",
                         time: "2024-05-01T08:30:00Z" }]
        app.source = "Hallo"
        app.state = "typing"
        app.changed()
        const main = makeMain()
        main.show()
        waitForRendering(main.contentItem)
        compare(LayoutCheck.leftAligned(main.contentItem), [], "translate page")
        main.page = "history"
        tryVerify(() => findChild(main.contentItem, "historyEntrySource") !== null)
        waitForRendering(main.contentItem)
        compare(LayoutCheck.leftAligned(main.contentItem), [], "history page")
        main.page = "translate"
        main.openGuide()
        const guide = findChild(main, "quickGuide")
        tryCompare(guide, "opened", true)
        compare(LayoutCheck.leftAligned(guide.contentItem), [], "quick guide")
        guide.close()
        tryCompare(guide, "visible", false)
        main.showLanguagePicker()
        const picker = main.workspace.languagePicker
        tryCompare(picker, "opened", true)
        compare(LayoutCheck.leftAligned(picker.contentItem), [], "language picker")
        picker.close()
        tryCompare(picker, "visible", false)
        findChild(main.workspace, "captureButton").clicked()
        const menu = findChild(main.workspace, "captureMenu")
        tryCompare(menu, "opened", true)
        const item = findChild(menu.contentItem, "chooseImageItem") || menu.itemAt(0)
        verify(item.LayoutMirroring.enabled, "menu items read from the right")
        menu.close()
    }

    // Growing text passes the point where the editors' scroll bars appear; no
    // size may then depend on itself.
    function test_editorsSettleWithoutABindingLoop() {
        failOnWarning(/Binding loop/)
        const main = makeMain()
        main.show()
        const editor = main.workspace.sourceEditor
        editor.forceActiveFocus()
        for (let lines = 1; lines <= 24; ++lines) {
            editor.text = Array(lines).fill("Ein Satz, der lang genug ist, um in der Zeile umzubrechen.").join(" ")
            app.output = editor.text
            app.state = "complete"
            app.changed()
            waitForRendering(main.contentItem)
        }
        verify(findChild(main.workspace, "sourceScrollBar").size < 1, "the text outgrew its view")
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
        // Its body is built on the first showing.
        compare(quick.workspace, null)
        quick.show()
        tryCompare(quick, "visible", true)
        tryVerify(() => quick.workspace !== null)
        verify(quick.sourceEditor)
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

    function test_quickTestModeLineFollowsService() {
        const main = makeMain()
        showQuick(main)
        const line = findChild(main.quickWindow.contentItem, "quickTestModeLine")
        for (const row of [{ live: true, mock: false, shown: false }, { live: true, mock: true, shown: true },
                           { live: false, mock: false, shown: true }]) {
            app.live = row.live
            app.preference("mock", row.mock)
            compare(line.visible, row.shown, JSON.stringify(row))
        }
    }

    function test_quickNoticeStripShowsSelectionAndInsertionProblems() {
        const main = makeMain()
        showQuick(main)
        const content = main.quickWindow.contentItem
        const rows = [
            { code: "", shown: false, paste: false },
            { code: "inserted", shown: false, paste: false },
            { code: "selectionUnavailable", shown: true, paste: true },
            { code: "excluded", shown: true, paste: false },
            { code: "insertionChanged", shown: true, paste: false },
            { code: "insertionLimit", shown: true, paste: false }
        ]
        for (const row of rows) {
            desktop.capabilityMessage = row.code
            compare(findChild(content, "quickCapabilityNotice").visible, row.shown, row.code)
            compare(findChild(content, "quickCapabilityPaste").visible, row.paste, row.code)
        }
        findChild(content, "quickCapabilityDismiss").clicked()
        compare(desktop.callsTo("clearMessage").length, 1)
        compare(findChild(content, "quickCapabilityNotice").visible, false)
    }

    function test_quickCopyConfirmsForAWhile() {
        const main = makeMain()
        const quick = showQuick(main)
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

    function test_quickTranslateButtonAfterCancelOrError() {
        const main = makeMain()
        showQuick(main)
        const button = findChild(main.quickWindow.contentItem, "quickTranslateButton")
        const rows = [
            { state: "complete", manual: false, shown: false },
            { state: "streaming", manual: false, shown: false },
            { state: "canceled", manual: false, shown: true },
            { state: "error", manual: false, shown: true },
            { state: "typing", manual: true, shown: true }
        ]
        for (const row of rows) {
            app.preference("manual", row.manual)
            app.state = row.state
            compare(button.visible, row.shown, row.state)
        }
    }

    function test_reviewAndAudioTextReachTheEditorThroughTheSession() {
        const main = makeMain()
        main.show()
        const editor = main.workspace.sourceEditor
        app.captureText = "Captured words"
        app.reviewRequested()
        const dialog = child(main, "reviewDialog")
        verify(dialog)
        tryCompare(dialog, "visible", true)
        compare(findChild(dialog.contentItem, "reviewEditor").text, "Captured words")
        dialog.close()

        // An audio transcript that would overflow the editor is refused there.
        editor.text = "a".repeat(4990)
        editor.cursorPosition = 4990
        audio.opened()
        const audioDialog = child(main, "audioDialog")
        verify(audioDialog)
        tryCompare(audioDialog, "visible", true)
        audioDialog.useText("b".repeat(20), false)
        compare(app.callsTo("useCapture").length, 0)
        compare(main.toastText, Strings.error("limit"))
        // Cut to the limit, it replaces the whole text.
        audioDialog.useText("b".repeat(20), true)
        compare(app.callsTo("useCapture").length, 1)
        compare(editor.text, "b".repeat(20))
        editor.text = "Hello "
        editor.cursorPosition = 6
        audioDialog.useText("world", false)
        compare(editor.text, "Hello world")
    }

    // The About dialog shown in a window: a popup lives in its window's overlay.
    function ownAbout(window) {
        const dialog = findChild(window.contentItem, "aboutDialog")
        return dialog && dialog.parent && dialog.parent.Window.window === window ? dialog : null
    }

    function test_f1OpensTheAboutDialogOfTheActiveWindow() {
        const main = makeMain()
        // The quick window was used and closed before.
        const quick = showQuick(main)
        quick.requestActivate()
        tryCompare(quick, "active", true)
        keyClick(Qt.Key_Escape)
        tryCompare(quick, "visible", false)
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        // The quick window, a transient of the main window, reads as active
        // too: only the focus moving (after this wait) tells the two apart.
        wait(50)
        keyClick(Qt.Key_F1)
        tryVerify(() => ownAbout(main) !== null && ownAbout(main).visible)
        const about = ownAbout(main)
        verify(!ownAbout(quick) || !ownAbout(quick).visible, "nothing opens in the hidden quick window")
        about.close()
        tryCompare(about, "visible", false)

        showQuick(main)
        quick.requestActivate()
        tryCompare(quick, "active", true)
        wait(50)
        keyClick(Qt.Key_F1)
        tryVerify(() => ownAbout(quick) !== null && ownAbout(quick).visible)
        verify(!about.visible)
    }

    function test_quickPanelHidesSoonAfterLosingFocus() {
        desktop.menuBarMode = true
        const main = makeMain()
        const quick = main.quickWindow
        compare(quick.menuBarPopup, true)
        compare(quick.flags & Qt.FramelessWindowHint, Qt.FramelessWindowHint)
        quick.show()
        quick.requestActivate()
        tryCompare(quick, "active", true)
        testCase.Window.window.requestActivate()
        tryCompare(quick, "active", false)
        tryCompare(quick, "visible", false, 1000)
        compare(desktop.callsTo("dismissMenuBarQuick").length, 1)

        // Pinned, the panel stays.
        quick.pinned = true
        quick.show()
        quick.requestActivate()
        tryCompare(quick, "active", true)
        testCase.Window.window.requestActivate()
        tryCompare(quick, "active", false)
        wait(300)
        compare(quick.visible, true)
    }
}
