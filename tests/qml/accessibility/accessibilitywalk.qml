import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// Every page and dialog read as a screen reader reads it. Each screen is one
// row of `screens`: a new page or dialog only needs a row here.
TestCase {
    id: testCase
    name: "Accessibility"
    width: 1100
    height: 860
    visible: true
    when: windowShown

    Component { id: mainComponent; Main {} }
    Component { id: quickComponent; QuickWindow {} }
    Component { id: settingsComponent; SettingsPane { width: 1000; height: 840 } }
    Component { id: historyComponent; HistoryPane { width: 860; height: 660 } }
    Component { id: imageComponent; ImagePane { width: 960; height: 640 } }
    Component { id: aboutComponent; AboutDialog {} }
    Component { id: audioComponent; AudioDialog {} }
    Component { id: insightComponent; InsightDialog {} }
    Component { id: reviewComponent; ReviewDialog {} }
    Component { id: toolsComponent; TranslationToolsDialog {} }
    Component { id: guideComponent; QuickGuide {} }
    Component { id: pickerComponent; LanguagePicker {} }
    Component { id: formalityComponent; FormalityControl {} }
    Component { id: buttonComponent; AppButton { text: "Copy" } }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: utilitiesComponent; WorkspaceUtilities { y: 200; width: 400; height: 48 } }

    function initTestCase() {
        // The bridge comes up over the session bus once the event loop runs.
        tryVerify(() => accessibilityProbe.active(), 5000, "the AT-SPI bridge is on")
    }

    function init() {
        app.reset()
        desktop.reset()
        audio.reset()
        offlineSpeech.reset()
        images.reset()
        updates.reset()
        languagePacks.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.guidePending = false
    }

    // The popup's own item holds its header, content and footer.
    function openDialog(component) {
        const dialog = createTemporaryObject(component, testCase)
        verify(dialog)
        dialog.open()
        tryCompare(dialog, "opened", true)
        return dialog.contentItem.parent
    }

    function mainOn(page) {
        const main = createTemporaryObject(mainComponent, testCase, { width: 1100, height: 800, visible: true })
        verify(main)
        verify(main.ensureWorkspace())
        main.page = page
        waitForRendering(main.contentItem)
        return main
    }

    // The reading options of the row under the editors, as the named button opens them.
    function readingOptions(button, preferences) {
        app.preferences = Object.assign(app.sessionPreferences(), preferences || {})
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        if (button === "workspaceUtilitiesButton")
            utilities.availableWidth = 200
        findChild(utilities, button).clicked()
        const popup = findChild(utilities, "workspaceUtilitiesPopup")
        tryCompare(popup, "opened", true)
        return popup.contentItem.parent
    }

    function settingsOn(category) {
        const pane = createTemporaryObject(settingsComponent, testCase)
        pane.category = category
        waitForRendering(pane)
        return pane
    }

    readonly property var screens: [
        { tag: "translate page", open: () => mainOn("translate") },
        { tag: "main window: history", open: () => mainOn("history") },
        { tag: "main window: image", open: () => mainOn("image") },
        { tag: "main window: settings", open: () => mainOn("settings") },
        { tag: "history page", open: () => createTemporaryObject(historyComponent, testCase) },
        { tag: "image page", open: () => createTemporaryObject(imageComponent, testCase) },
        { tag: "settings: general", open: () => settingsOn(0) },
        { tag: "settings: translation", open: () => settingsOn(1) },
        { tag: "settings: appearance", open: () => settingsOn(2) },
        { tag: "settings: shortcuts", open: () => settingsOn(3) },
        { tag: "settings: speech", open: () => settingsOn(4) },
        { tag: "settings: privacy", open: () => settingsOn(5) },
        { tag: "settings: updates", open: () => settingsOn(6) },
        { tag: "quick window", open: () => {
            const quick = createTemporaryObject(quickComponent, testCase)
            quick.visible = true
            waitForRendering(quick.contentItem)
            return quick
        } },
        { tag: "about", open: () => openDialog(aboutComponent) },
        { tag: "audio", open: () => openDialog(audioComponent) },
        { tag: "insight", open: () => openDialog(insightComponent) },
        { tag: "review", open: () => openDialog(reviewComponent) },
        { tag: "translation tools", open: () => openDialog(toolsComponent) },
        { tag: "quick guide", open: () => openDialog(guideComponent) },
        { tag: "language picker", open: () => openDialog(pickerComponent) },
        { tag: "language picker, filtered", open: () => {
            const frame = openDialog(pickerComponent)
            findChild(frame, "languageSearch").text = "Deutsch"
            return frame
        } },
        { tag: "playback speed", open: () => readingOptions("desktopPlaybackSpeedButton") },
        { tag: "editor text size", open: () => readingOptions("desktopTextSizeButton") },
        { tag: "reading and help", open: () => readingOptions("workspaceUtilitiesButton") }
    ]

    function test_screenReaderMeetsNoFault_data() {
        return screens.map((screen, index) => ({ tag: screen.tag, index: index }))
    }

    function test_screenReaderMeetsNoFault(data) {
        const target = screens[data.index].open()
        verify(target, "opened")
        accessibilityProbe.activate(target)
        wait(0)
        const problems = accessibilityProbe.problems(target)
        compare(problems.join("\n"), "")
    }

    function writes(key) {
        return app.callsTo("preference").filter(call => call.args[0] === key).map(call => call.args[1])
    }

    function test_assistiveActionsSave_data() {
        return [
            { tag: "toggle a check box", category: 2, control: "reducedMotionBox", action: "Toggle",
              key: "reducedMotion", saved: [true] },
            { tag: "press a check box", category: 0, control: "startupBox", action: "Press",
              key: "startup", saved: [true] },
            { tag: "increase a slider", category: 2, control: "editorSizeSlider", action: "Increase",
              key: "editorSize", saved: [21] },
            { tag: "decrease a slider", category: 4, control: "speechRateSlider", action: "Decrease",
              key: "speechRate", saved: [-1] }
        ]
    }

    // What an assistive tool changes reaches the preferences, as a click or a key does.
    function test_assistiveActionsSave(data) {
        app.preferences = Object.assign(app.sessionPreferences(), { reducedMotion: false, startup: false,
                                                                     editorSize: 20, speechRate: 0, speechMode: "device" })
        const pane = settingsOn(data.category)
        const control = findChild(pane, data.control)
        verify(control, data.control)
        accessibilityProbe.activate()
        verify(accessibilityProbe.doAction(control, data.action), data.action + " offered")
        compare(writes(data.key), data.saved)
    }

    // The reading options read as a dialog named by their heading, and their
    // sliders read the value and its range (Qt 6.4 asks for minimumValue and maximumValue).
    function test_readingOptionsReadTheirNameAndRange_data() {
        return [
            { tag: "playback speed", button: "desktopPlaybackSpeedButton", preferences: { speechRate: 2 },
              name: "Playback speed", slider: "workspaceSpeechRate", value: 2, minimum: -5, maximum: 5 },
            { tag: "editor text size", button: "desktopTextSizeButton", preferences: { editorSize: 24 },
              name: "Editor text size · 24", slider: "workspaceTextSize", value: 24, minimum: 16, maximum: 32 }
        ]
    }

    function test_readingOptionsReadTheirNameAndRange(data) {
        const frame = readingOptions(data.button, data.preferences)
        accessibilityProbe.activate()
        const dialog = accessibilityProbe.node(frame)
        compare(dialog.role, "dialog")
        compare(dialog.name, data.name)
        const slider = accessibilityProbe.node(findChild(frame, data.slider))
        compare(slider.role, "slider")
        compare(slider.value, data.value)
        compare(slider.minimum, data.minimum)
        compare(slider.maximum, data.maximum)
    }

    function test_modalDialogsSaySoWhileOpen_data() {
        return [
            { tag: "about", component: aboutComponent, toggles: true },
            { tag: "quick guide", component: guideComponent, toggles: true },
            // Undimmed, but Tab stays inside and a press outside closes it.
            { tag: "language picker", component: pickerComponent, toggles: false }
        ]
    }

    // A reader keeps to a dialog that reads as modal, and only while it is open.
    function test_modalDialogsSaySoWhileOpen(data) {
        const dialog = createTemporaryObject(data.component, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true)
        accessibilityProbe.activate()
        const frame = dialog.contentItem.parent
        const open = accessibilityProbe.node(frame)
        compare(open.role, "dialog")
        compare(open.modal, true)
        accessibilityProbe.watchModalChanges()
        if (data.toggles) {
            dialog.modal = false
            compare(accessibilityProbe.node(frame).modal, false, "no longer modal")
            dialog.modal = true
            compare(accessibilityProbe.node(frame).modal, true, "modal again")
        }
        dialog.close()
        tryCompare(dialog, "visible", false)
        compare(accessibilityProbe.node(frame).modal, false, "closed")
        compare(accessibilityProbe.modalChangesOf(frame), data.toggles ? 3 : 1, "each change is told")
    }

    // A value that changes under a binding (from elsewhere) is shown, never written back.
    function test_boundChangesAreNotSaved() {
        app.preferences = Object.assign(app.sessionPreferences(), { reducedMotion: false, editorSize: 20 })
        const pane = settingsOn(2)
        accessibilityProbe.activate()
        app.preferences = Object.assign({}, app.preferences, { reducedMotion: true, editorSize: 24 })
        compare(findChild(pane, "reducedMotionBox").checked, true)
        compare(findChild(pane, "editorSizeSlider").value, 24)
        compare(app.callsTo("preference").length, 0)
    }

    function test_pressActsAsAClick() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, { target: button, signalName: "clicked" })
        accessibilityProbe.activate()
        verify(accessibilityProbe.doAction(button, "Press"))
        compare(spy.count, 1)
        button.checkable = true
        verify(accessibilityProbe.doAction(button, "Press"))
        compare(button.checked, true, "a toggle button toggles")
        button.enabled = false
        accessibilityProbe.doAction(button, "Press")
        compare(spy.count, 2, "a disabled button stays still")
    }

    function test_shortcutRecorderIsAButton() {
        const pane = settingsOn(3)
        const recorder = findChild(pane, "quickShortcutRecorder")
        accessibilityProbe.activate()
        const node = accessibilityProbe.node(recorder)
        compare(node.role, "button")
        verify(node.actions.indexOf("Press") >= 0)
        verify(accessibilityProbe.doAction(recorder, "Press"))
        verify(recorder.recording, "Press starts a recording")
        recorder.end(false)
    }

    function test_editorDescriptionsSurviveTheStart() {
        const main = mainOn("translate")
        const source = findChild(main.contentItem, "sourceEditor")
        const output = findChild(main.contentItem, "outputEditor")
        accessibilityProbe.activate()
        accessibilityProbe.activate()
        compare(accessibilityProbe.node(source).description, "Maximum 5,000 characters. Ctrl+Enter to translate. "
                + "Ctrl+Tab moves to the next control, Ctrl+Shift+Tab to the previous one.")
        compare(accessibilityProbe.node(output).description, "Read-only. Available to copy when complete.")
        // The translation has a caret to select with, but reads as read only, not editable.
        compare([accessibilityProbe.node(output).readOnly, accessibilityProbe.node(output).editable], [true, false])
        compare([accessibilityProbe.node(source).readOnly, accessibilityProbe.node(source).editable], [false, true])
    }

    // A text to select in but not to type into reads as read only, not also as editable.
    function test_readOnlyTextsAreNotEditable_data() {
        return [
            { tag: "about: licence", screen: "about", text: "licenseText" },
            { tag: "settings: service client ID", screen: "settings: privacy", text: "serviceClientId" }
        ]
    }

    function test_readOnlyTextsAreNotEditable(data) {
        const target = screens.find(screen => screen.tag === data.screen).open()
        const text = findChild(target, data.text)
        verify(text, data.text)
        accessibilityProbe.activate()
        const node = accessibilityProbe.node(text)
        compare(node.role, "editableText")
        compare([node.readOnly, node.editable], [true, false])
    }

    // At first start the guide opens while the workspace behind it is built: a
    // reader is told of the focus on the guide's first control, not in the editor.
    // The translate page's buttons that hide once pressed: a reader hears the
    // focus arrive on the control that now does the job, which shows, and no
    // longer on the pressed one.
    function test_aHiddenButtonHandsTheReadersFocusOn_data() {
        const rows = []
        for (const locale of ["en", "de", "ar"]) {
            rows.push({ tag: "return to automatic direction " + locale, locale: locale,
                        button: "returnToAutomaticDirection", expected: "targetLanguageButton" })
            rows.push({ tag: "undo swap " + locale, locale: locale, button: "undoSwapButton", expected: "swapButton" })
        }
        return rows
    }

    function test_aHiddenButtonHandsTheReadersFocusOn(data) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + data.locale + ".json", false)
        request.send()
        app.catalogs = ({ [data.locale]: JSON.parse(request.responseText) })
        app.interfaceLocale = data.locale
        app.pinned = true
        app.canSwap = true
        app.canUndoSwap = data.button === "undoSwapButton"
        accessibilityProbe.activate()
        accessibilityProbe.watchFocus()
        const main = createTemporaryObject(mainComponent, testCase, { width: 1100, height: 800 })
        verify(main.ensureWorkspace())
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const button = findChild(main.workspace, data.button)
        const expected = findChild(main.workspace, data.expected)
        tryVerify(() => button.visible)
        button.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => accessibilityProbe.node(button).focused)
        keyClick(Qt.Key_Space)
        // What the session does on the press.
        app.canUndoSwap = false
        app.pinned = false
        tryVerify(() => accessibilityProbe.node(expected).focused, 2000, data.expected + " reads as focused")
        const node = accessibilityProbe.node(expected)
        verify(!node.invisible && !node.offscreen, "it shows")
        verify(accessibilityProbe.focusReadingsOf(expected).length > 0, "the reader heard of the focus there")
        verify(!accessibilityProbe.node(button).focused, "the hidden button no longer reads as focused")
    }

    function test_pageKeysTakeTheReadersFocusAlongTheHistory_data() {
        return [ { tag: "en", locale: "en" }, { tag: "de", locale: "de" }, { tag: "ar", locale: "ar" } ]
    }

    // Thirty saved translations in a low window: Ctrl+End and Ctrl+Home take a
    // reader's focus to the same button of the oldest and of the newest entry,
    // which shows, and Tab goes on inside the list from there.
    function test_pageKeysTakeTheReadersFocusAlongTheHistory(data) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + data.locale + ".json", false)
        request.send()
        app.catalogs = ({ [data.locale]: JSON.parse(request.responseText) })
        app.interfaceLocale = data.locale
        const preferences = app.sessionPreferences()
        preferences.history = true
        app.preferences = preferences
        const many = []
        for (let i = 0; i < 30; ++i)
            many.push({ source: (i % 2 ? "Hello world " : "Hallo Welt ") + i, output: "Sentence " + i, detected: "de",
                        target: "en-US", time: "2024-05-01T08:30:00Z" })
        app.history = many
        accessibilityProbe.activate()
        accessibilityProbe.watchFocus()
        const pane = createTemporaryObject(historyComponent, testCase, { height: 360 })
        waitForRendering(pane)
        const list = findChild(pane, "historyList")
        const focused = () => pane.Window.activeFocusItem
        const reads = (item, entry) => {
            const node = accessibilityProbe.node(item)
            return node.focused && !node.invisible && !node.offscreen && node.name.endsWith(": " + entry)
        }
        findChild(pane, "historySearch").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(focused().objectName, "reopenHistoryButton")
        tryVerify(() => reads(focused(), "Hallo Welt 0"), 2000, "the first entry's Reopen reads as focused")
        for (let press = 0; press < 8; ++press)
            keyClick(Qt.Key_Tab)
        const steps = [
            { key: Qt.Key_End, entry: "Hello world 29", after: "Hello world 29", atEnd: true },
            { key: Qt.Key_Home, entry: "Hallo Welt 0", after: "Hallo Welt 0", atEnd: false }
        ]
        for (const step of steps) {
            keyClick(step.key, Qt.ControlModifier)
            verify(step.atEnd ? list.atYEnd : list.atYBeginning)
            const item = focused()
            compare(item.objectName, "reopenHistoryButton")
            tryVerify(() => reads(item, step.entry), 2000, "Reopen of " + step.entry + " reads as focused and shown")
            verify(accessibilityProbe.focusReadingsOf(item).length > 0, "the reader heard of the focus there")
            keyClick(Qt.Key_Tab)
            const next = focused()
            compare(next.objectName, "deleteHistoryButton")
            tryVerify(() => reads(next, step.after), 2000, "Tab reads the same entry's Delete")
            verify(step.atEnd ? list.atYEnd : list.atYBeginning, "the list stays where the key put it")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        }
    }

    function test_guideAtFirstStartHasTheReadersFocus() {
        app.guidePending = true
        accessibilityProbe.activate()
        accessibilityProbe.watchFocus()
        const main = createTemporaryObject(mainComponent, testCase, { width: 1100, height: 800 })
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const loader = findChild(main.contentItem, "guideLoader")
        tryVerify(() => main.workspace !== null && loader.item && loader.item.opened, 3000, "the guide is offered")
        const guide = loader.item
        wait(50)
        const skip = findChild(guide.contentItem, "guideSkip")
        compare(main.activeFocusItem, skip)
        const node = accessibilityProbe.node(skip)
        compare(node.focused, true)
        compare(node.name, "Skip")
        verify(accessibilityProbe.focusReadingsOf(skip).length > 0, "the reader heard of the focus in the guide")
        compare(accessibilityProbe.node(main.workspace.sourceEditor).focused, false)
        guide.close()
        tryVerify(() => accessibilityProbe.node(main.workspace.sourceEditor).focused, 2000, "back in the editor")
    }

    // At the smallest window the guide's text is longer than its room: Tab
    // stops on it, and a reader hears the step's heading and text there.
    function test_guideTextAtTheSmallestWindowIsRead() {
        app.guidePending = true
        accessibilityProbe.activate()
        accessibilityProbe.watchFocus()
        const main = createTemporaryObject(mainComponent, testCase, { width: 640, height: 480 })
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const loader = findChild(main.contentItem, "guideLoader")
        tryVerify(() => main.workspace !== null && loader.item && loader.item.opened, 3000, "the guide is offered")
        const guide = loader.item
        wait(50)
        const text = findChild(guide.contentItem, "guideText")
        verify(text.overflows, "the text scrolls at this size")
        compare(accessibilityProbe.problems(guide.contentItem.parent).join("\n"), "")
        for (let press = 0; press < 6 && !text.activeFocus; ++press)
            keyClick(Qt.Key_Tab)
        verify(text.activeFocus, "Tab reaches the text")
        const node = accessibilityProbe.node(text)
        compare(node.role, "staticText")
        compare(node.name, guide.headings[0])
        compare(node.description, guide.descriptions[0])
        compare(node.focusable, true)
        compare(node.focused, true)
        compare(accessibilityProbe.focusReadingsOf(text), [guide.headings[0] + " | " + guide.descriptions[0]])
        const bar = findChild(guide.contentItem, "guideScroll").ScrollBar.vertical
        compare(accessibilityProbe.node(bar).name, guide.title)
        guide.close()
        tryCompare(guide, "visible", false)
    }

    // A reader hears each step of the guide: Next and Back send the new step as
    // a description change of the focused button, once per step.
    function test_guideStepsAreHeard_data() {
        return [
            { tag: "en", locale: "en" },
            { tag: "ar", locale: "ar" }
        ]
    }

    function test_guideStepsAreHeard(data) {
        app.interfaceLocale = data.locale
        accessibilityProbe.activate()
        const main = createTemporaryObject(mainComponent, testCase, { width: 1120, height: 740 })
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        tryVerify(() => main.workspace !== null)
        main.openGuide()
        const guide = findChild(main.contentItem, "guideLoader").item
        tryCompare(guide, "opened", true)
        const next = findChild(guide.contentItem, "guideNext")
        const back = findChild(guide.contentItem, "guideBack")
        const frame = guide.contentItem.parent
        next.forceActiveFocus(Qt.TabFocusReason)
        accessibilityProbe.watchDescriptions()
        const reading = index => guide.counterText.length > 0 && [guide.counterText, guide.headings[index], guide.descriptions[index]].join(" ")
        for (let step = 1; step < guide.headings.length; ++step) {
            keyClick(Qt.Key_Space)
            compare(guide.step, step)
            compare(accessibilityProbe.descriptionChangesOf(next), [reading(step)], "step " + (step + 1) + " is heard once")
            compare(accessibilityProbe.descriptionChangesOf(back), [], "and not from a button without the focus")
            compare(accessibilityProbe.node(frame).description, reading(step), "the dialog reads the step shown")
            accessibilityProbe.watchDescriptions()
        }
        back.forceActiveFocus(Qt.TabFocusReason)
        accessibilityProbe.watchDescriptions()
        keyClick(Qt.Key_Space)
        compare(accessibilityProbe.descriptionChangesOf(back), [reading(guide.headings.length - 2)])
        compare(next.Accessible.description, "", "the news moved with the focus")
        guide.close()
        tryCompare(guide, "visible", false)
    }

    // The insight dialog reads its state as it changes, and the focused
    // control hears each change once, in the interface language.
    function test_insightStatesAreHeard_data() {
        return [{ tag: "en", locale: "en" }, { tag: "de", locale: "de" }, { tag: "ar", locale: "ar" }]
    }

    function test_insightStatesAreHeard(data) {
        app.showInterfaceIn(data.locale)
        app.source = "Hallo Welt"
        app.state = "complete"
        accessibilityProbe.activate()
        const dialog = createTemporaryObject(insightComponent, testCase)
        dialog.openFor("explain", 0, 5, false)
        tryCompare(dialog, "opened", true)
        const frame = dialog.contentItem.parent
        const close = findChild(dialog.header, "dialogCloseButton")
        tryVerify(() => close.activeFocus)
        const waiting = Strings.t("Checking this expression in context…", "Der Ausdruck wird im Zusammenhang geprüft…")
        compare(accessibilityProbe.node(frame).description, "Hallo " + waiting)
        accessibilityProbe.watchDescriptions()
        app.insightState = "complete"
        app.insight = { kind: "explain", selection: "Hallo", explanation: "A greeting." }
        compare(accessibilityProbe.node(frame).description, "Hallo A greeting.", "the dialog reads the answer")
        compare(accessibilityProbe.descriptionChangesOf(close), ["A greeting."], "the answer is heard once")
        accessibilityProbe.watchDescriptions()
        app.insightState = "error"
        app.insightError = "offline"
        app.insight = { kind: "explain", selection: "Hallo" }
        compare(accessibilityProbe.node(frame).description, "Hallo " + Strings.error("offline"))
        compare(accessibilityProbe.descriptionChangesOf(close), [Strings.error("offline")], "the error is heard once")
        dialog.close()
        tryCompare(dialog, "visible", false)
    }

    function test_listsSayTheCurrentEntry() {
        app.sourceLanguage = "de"
        const picker = createTemporaryObject(pickerComponent, testCase)
        picker.sourceMode = true
        picker.open()
        tryCompare(picker, "opened", true)
        // The rows are made over a few frames.
        tryVerify(() => findChild(picker.contentItem, "languageOption-fr") !== null)
        accessibilityProbe.activate()
        const chosen = findChild(picker.contentItem, "languageOption-de")
        const other = findChild(picker.contentItem, "languageOption-fr")
        compare(accessibilityProbe.node(chosen).selected, true)
        compare(accessibilityProbe.node(other).selected, false)
        const favorite = findChild(other, "favoriteButton")
        compare(accessibilityProbe.node(favorite).name, "Add to favorites: " + Strings.language("fr"))
        picker.close()

        const formality = createTemporaryObject(formalityComponent, testCase)
        formality.popup.open()
        tryCompare(formality.popup, "opened", true)
        const list = formality.popup.contentItem
        const next = (formality.currentIndex + 1) % 3
        tryVerify(() => list.itemAtIndex(formality.currentIndex) !== null && list.itemAtIndex(next) !== null)
        accessibilityProbe.activate()
        compare(accessibilityProbe.node(list.itemAtIndex(formality.currentIndex)).selected, true)
        compare(accessibilityProbe.node(list.itemAtIndex(next)).selected, false)
    }

    // A search hides rows and brings them back: a reader counts the rows shown,
    // and a row shown again reads whole, with its star.
    function test_languageListHoldsTheRowsShown() {
        const frame = openDialog(pickerComponent)
        const search = findChild(frame, "languageSearch")
        const list = findChild(frame, "languageList")
        accessibilityProbe.activate()
        const entries = () => accessibilityProbe.nodes(list).filter(line => line.split(" > ").length === 2)
        search.text = "Deutsch"
        compare(entries().length, 1)
        compare(accessibilityProbe.problems(list).join("\n"), "")
        search.text = ""
        compare(entries().length, 33)
        compare(accessibilityProbe.problems(list).join("\n"), "")
        const star = findChild(findChild(frame, "languageOption-fr"), "favoriteButton")
        compare(accessibilityProbe.node(star).name, "Add to favorites: " + Strings.language("fr"))
        verify(accessibilityProbe.nodes(list).some(line => line.endsWith('button#favoriteButton "Add to favorites: '
                                                                        + Strings.language("fr") + '"')))
    }

    // The entries of an open drop-down list, in the order a reader steps through them.
    function dropDownEntries(box) {
        return accessibilityProbe.nodes(box.popup.contentItem.parent)
            .map(line => line.split(" > "))
            .filter(path => path.length === 2 && path[1].startsWith("listItem"))
            .map(path => path[1].slice(path[1].indexOf("\"") + 1, -1))
    }

    // The list makes the chosen entry's row first and the rows around it
    // after: a reader still meets the rows from the top down, as drawn.
    function test_dropDownEntriesReadInTheOrderShown() {
        const pane = createTemporaryObject(settingsComponent, testCase, { width: 700 })
        const chooser = findChild(pane, "settingsCategoryChooser")
        const shown = ["General", "Translation", "Appearance", "Shortcuts", "Speech & capture", "Privacy & history", "Updates"]
        accessibilityProbe.activate()
        for (const category of [0, 5, 2]) {
            pane.category = category
            chooser.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(chooser.popup, "opened", true)
            const list = chooser.popup.contentItem
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(6) !== null)
            compare(chooser.highlightedIndex, category)
            compare(dropDownEntries(chooser), shown, "opened on " + shown[category])
            keyClick(Qt.Key_Escape)
            tryCompare(chooser.popup, "visible", false)
        }
    }

    // In an open drop-down list the entry the keys move to is the selected one,
    // as in a list box; the chosen one is no longer said to be selected.
    function test_dropDownSelectionFollowsTheHighlight() {
        const pane = createTemporaryObject(settingsComponent, testCase, { width: 700 })
        const chooser = findChild(pane, "settingsCategoryChooser")
        verify(chooser.visible, "a narrow page chooses its category from a list")
        chooser.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(chooser.popup, "opened", true)
        const list = chooser.popup.contentItem
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(2) !== null)
        accessibilityProbe.activate()
        const selected = () => [0, 1, 2].map(index => accessibilityProbe.node(list.itemAtIndex(index)).selected)
        compare(selected(), [true, false, false], "the chosen entry while nothing moved")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(chooser.highlightedIndex, 2)
        compare(selected(), [false, false, true])
        compare(pane.category, 0, "nothing is chosen yet")
        keyClick(Qt.Key_Escape)
        tryCompare(chooser.popup, "visible", false)
    }
}
