import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The settings page with the recording fakes: navigation, and every control
// writing its preference and following a change from elsewhere.
TestCase {
    id: testCase
    name: "SettingsPane"
    width: 1000
    height: 900
    visible: true
    when: windowShown

    Component { id: paneComponent; SettingsPane {} }
    Component { id: mainComponent; Main {} }

    function init() {
        app.reset()
        app.preferences = Object.assign(app.sessionPreferences(), {
            uiLanguage: "system", closeToTray: false, macShowDock: false, macShowMenuBar: true, startup: false,
            exclusions: "", speechMode: "offline", offlineVoice: 0, voice: "", history: false, retention: 30,
            reducedMotion: false
        })
        app.languages = app.languageTable()
        desktop.reset()
        updates.reset()
        languagePacks.reset()
    }

    function makePane(width) {
        const pane = createTemporaryObject(paneComponent, testCase, { width: width || 1000, height: 880 })
        waitForRendering(pane)
        return pane
    }

    function part(pane, name) {
        const found = findChild(pane, name)
        verify(found, name)
        return found
    }

    function show(pane, category) {
        pane.category = category
        waitForRendering(pane)
    }

    function writes(key) {
        return app.callsTo("preference").filter(call => call.args[0] === key).map(call => call.args[1])
    }

    function choose(combo, index) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        tryVerify(() => {
            list.positionViewAtIndex(index, ListView.Contain)
            return list.itemAtIndex(index) !== null
        })
        mouseClick(list.itemAtIndex(index))
        tryCompare(combo.popup, "visible", false)
    }

    function test_breakpointAt760_data() {
        return [
            { tag: "760 is narrow", width: 760, wide: false },
            { tag: "761 is wide", width: 761, wide: true },
            { tag: "480 is narrow", width: 480, wide: false }
        ]
    }

    function test_breakpointAt760(data) {
        const pane = makePane(data.width)
        compare(part(pane, "settingsNavigation").visible, data.wide)
        compare(part(pane, "settingsCategoryHeading").visible, data.wide)
        compare(part(pane, "settingsCategoryChooser").visible, !data.wide)
    }

    function test_navigationButtonsChooseTheCategory() {
        const pane = makePane(1000)
        compare(pane.category, 0, "opens on General")
        verify(part(pane, "settingsGeneral").visible)
        mouseClick(part(pane, "settingsCategory-3"))
        compare(pane.category, 3)
        verify(part(pane, "settingsShortcuts").visible)
        verify(!part(pane, "settingsGeneral").visible)
        compare(part(pane, "settingsCategoryHeading").text, "Shortcuts")
        for (let i = 0; i < 7; ++i)
            compare(part(pane, "settingsCategory-" + i).checked, i === 3, "button " + i)
        compare(part(pane, "settingsCategory-5").iconName, "clock-rotate-left")
    }

    function test_mainWindowKeepsTheCategoryAndHandlesThePageSignals() {
        audio.reset()
        offlineSpeech.reset()
        images.reset()
        app.guidePending = false
        const main = createTemporaryObject(mainComponent, testCase)
        main.page = "settings"
        const loader = findChild(main.contentItem, "settingsLoader")
        tryCompare(loader, "status", Loader.Ready)
        const pane = loader.item
        compare(pane.objectName, "settingsPane")
        compare(pane.category, 0)
        pane.category = 5
        main.page = "translate"
        verify(!loader.visible)
        main.page = "settings"
        compare(pane.category, 5, "the last category comes back")
        pane.historyRequested()
        compare(main.page, "history")
    }

    function test_chooserCategorySurvivesWidening() {
        const pane = makePane(700)
        const chooser = part(pane, "settingsCategoryChooser")
        compare(chooser.Accessible.name, "Settings: General", "the name carries the shown category")
        choose(chooser, 4)
        compare(pane.category, 4)
        verify(part(pane, "settingsSpeech").visible)
        pane.width = 1000
        waitForRendering(pane)
        verify(part(pane, "settingsCategory-4").checked)
        compare(part(pane, "settingsCategoryHeading").text, "Speech & capture")
    }

    // In the main window the page is made while the window is still settling its
    // size; once wide, the content must start beside the navigation, not over it.
    function test_contentStartsBesideTheNavigationInTheMainWindow() {
        audio.reset()
        offlineSpeech.reset()
        images.reset()
        app.guidePending = false
        const main = createTemporaryObject(mainComponent, testCase)
        main.page = "settings"
        main.show()
        const loader = findChild(main.contentItem, "settingsLoader")
        tryCompare(loader, "status", Loader.Ready)
        const pane = loader.item
        waitForRendering(main.contentItem)
        tryVerify(() => pane.wide)
        const navigation = part(pane, "settingsNavigation")
        const scroll = part(pane, "settingsScroll")
        const start = () => scroll.mapToItem(pane, 0, 0).x
        const navStart = () => navigation.mapToItem(pane, 0, 0).x
        tryVerify(() => start() >= navStart() + navigation.width, 5000, "content starts after the navigation")
        main.close()
    }

    function test_interfaceLanguageRenamesEverythingAndKeepsTheCategory() {
        const pane = makePane(1000)
        show(pane, 2)
        app.interfaceLocale = "de"
        compare(pane.categories[3], "Tastenkürzel")
        compare(part(pane, "settingsCategory-0").text, "Allgemein")
        compare(part(pane, "settingsCategoryHeading").text, "Darstellung")
        compare(part(pane, "settingsTitle").text, "Einstellungen")
        compare(pane.category, 2)
        pane.width = 600
        tryCompare(part(pane, "settingsCategoryChooser"), "displayText", "Darstellung")
    }

    function test_rightToLeftPutsTheNavigationOnTheRight() {
        app.interfaceLocale = "ar"
        const pane = makePane(1000)
        const navigation = part(pane, "settingsNavigation")
        const scroll = part(pane, "settingsScroll")
        verify(navigation.mapToItem(pane, 0, 0).x > scroll.mapToItem(pane, 0, 0).x)
        compare(part(pane, "settingsTitle").effectiveHorizontalAlignment, Text.AlignRight, "texts start on the right")
        compare(part(pane, "settingsCategoryHeading").effectiveHorizontalAlignment, Text.AlignRight)
    }

    function test_buttonsRaiseThePageSignals_data() {
        return [
            { tag: "guide", category: 0, button: "quickGuideButton", signal: "guideRequested" },
            { tag: "history", category: 5, button: "viewHistoryButton", signal: "historyRequested" },
            { tag: "about", category: 6, button: "aboutButton", signal: "aboutRequested" }
        ]
    }

    function test_buttonsRaiseThePageSignals(data) {
        const pane = makePane(1000)
        show(pane, data.category)
        const spy = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: data.signal })
        mouseClick(part(pane, data.button))
        compare(spy.count, 1)
    }

    Component { id: spyComponent; SignalSpy {} }

    function test_checkBoxesWriteAndFollowTheStore_data() {
        return [
            { tag: "close to tray", category: 0, box: "closeToTrayBox", key: "closeToTray" },
            { tag: "sign-in", category: 0, box: "startupBox", key: "startup" },
            { tag: "manual", category: 1, box: "manualBox", key: "manual" },
            { tag: "reduced motion", category: 2, box: "reducedMotionBox", key: "reducedMotion" }
        ]
    }

    function test_checkBoxesWriteAndFollowTheStore(data) {
        desktop.trayAvailable = true
        const pane = makePane(1000)
        show(pane, data.category)
        const box = part(pane, data.box)
        verify(!box.checked)
        mouseClick(box)
        compare(writes(data.key), [true])
        verify(box.checked)
        app.preference(data.key, false)
        verify(!box.checked, "follows a change from elsewhere")
        app.preference(data.key, true)
        verify(box.checked)
    }

    function test_windowBoxesDependOnMenuBarMode() {
        let pane = makePane(1000)
        verify(!part(pane, "closeToTrayBox").visible, "without a tray closing always quits")
        verify(!part(pane, "closeToTrayHelp").visible)
        desktop.trayAvailable = true
        verify(part(pane, "closeToTrayBox").visible)
        verify(part(pane, "closeToTrayHelp").visible)
        verify(!part(pane, "showDockBox").visible)
        verify(!part(pane, "showMenuBarBox").visible)
        verify(!part(pane, "menuBarHelp").visible)
        desktop.menuBarMode = true
        verify(!part(pane, "closeToTrayBox").visible)
        verify(!part(pane, "closeToTrayHelp").visible)
        verify(part(pane, "showDockBox").visible)
        verify(part(pane, "menuBarHelp").visible)
        compare(part(pane, "showDockBox").text, "Show in taskbar")
        compare(part(pane, "showMenuBarBox").text, "Show tray icon")
        verify(part(pane, "menuBarHelp").text.startsWith("Closing a window keeps Sarvel"))
        app.preference("macShowDock", true)
        app.preference("macShowMenuBar", false)
        compare(part(pane, "menuBarHelp").text, "Without the tray icon, closing the main window quits Sarvel and its shortcuts.")
    }

    function test_oneAppIconAlwaysStaysOn() {
        desktop.menuBarMode = true
        const pane = makePane(1000)
        const dock = part(pane, "showDockBox")
        const tray = part(pane, "showMenuBarBox")
        verify(!dock.checked && dock.enabled)
        verify(tray.checked && !tray.enabled, "the only icon cannot be turned off")
        mouseClick(dock)
        compare(writes("macShowDock"), [true])
        verify(tray.enabled && dock.enabled, "both on: both can change")
        mouseClick(tray)
        compare(writes("macShowMenuBar"), [false])
        verify(dock.checked && !dock.enabled)
        verify(!tray.checked && tray.enabled)
    }

    function test_choiceListsWriteTheirPreference_data() {
        return [
            { tag: "interface language", category: 0, combo: "interfaceLanguageChoice", key: "uiLanguage", index: 1, value: "de" },
            { tag: "system default", category: 0, combo: "interfaceLanguageChoice", key: "uiLanguage", index: 0, value: "system" },
            { tag: "home", category: 1, combo: "homeLanguageChoice", key: "home", index: 3, value: "fr" },
            { tag: "other", category: 1, combo: "otherLanguageChoice", key: "other", index: 4, value: "es" }
        ]
    }

    function test_choiceListsWriteTheirPreference(data) {
        if (data.value === "system")
            app.preferences = Object.assign({}, app.preferences, { uiLanguage: "fr" })
        const pane = makePane(1000)
        show(pane, data.category)
        const combo = part(pane, data.combo)
        choose(combo, data.index)
        compare(writes(data.key), [data.value])
        compare(app.preferences[data.key], data.value)
        tryCompare(combo, "currentValue", data.value)
    }

    function test_refusedPairChoiceLeavesBothLanguages_data() {
        return [
            { tag: "home as other", combo: "homeLanguageChoice", key: "home", code: "en-US" },
            { tag: "other as home", combo: "otherLanguageChoice", key: "other", code: "de" },
            { tag: "Latin", combo: "homeLanguageChoice", key: "home", code: "la" }
        ]
    }

    function test_refusedPairChoiceLeavesBothLanguages(data) {
        const pane = makePane(1000)
        show(pane, 1)
        const combo = part(pane, data.combo)
        choose(combo, app.languages.findIndex(entry => entry.code === data.code))
        compare(app.preferences.home, "de")
        compare(app.preferences.other, "en-US")
        compare(part(pane, "homeLanguageChoice").currentValue, "de")
    }

    function test_followPairSchedulesRatherThanTranslates() {
        const pane = makePane(1000)
        show(pane, 1)
        mouseClick(part(pane, "followPairButton"))
        compare(app.callsTo("useAutomaticDirection").map(call => call.args), [[false]])
        verify(part(pane, "manualHelp").text.indexOf("2 seconds") > 0)
    }

    function test_themeButtonsShowTheStoredTheme() {
        const pane = makePane(1000)
        show(pane, 2)
        mouseClick(part(pane, "theme-dark"))
        compare(writes("theme"), ["dark"])
        verify(part(pane, "theme-dark").checked)
        verify(!part(pane, "theme-light").checked && !part(pane, "theme-system").checked)
        app.preference("theme", "sepia")
        verify(!part(pane, "theme-dark").checked && !part(pane, "theme-light").checked
               && !part(pane, "theme-system").checked, "an unknown theme checks none")
    }

    function test_slidersWriteWholeNumbersOnEveryMove_data() {
        return [
            { tag: "editor size", category: 2, slider: "editorSizeSlider", key: "editorSize", low: 16, high: 32 },
            { tag: "speech rate", category: 4, slider: "speechRateSlider", key: "speechRate", low: -5, high: 5 }
        ]
    }

    function test_slidersWriteWholeNumbersOnEveryMove(data) {
        const pane = makePane(1000)
        show(pane, data.category)
        const slider = part(pane, data.slider)
        const y = slider.height / 2
        mousePress(slider, slider.leftPadding + 2, y)
        for (let x = slider.leftPadding + 2; x < slider.width; x += 13)
            mouseMove(slider, x, y)
        mouseRelease(slider, slider.width - 1, y)
        const written = writes(data.key)
        verify(written.length > 3, "writes while dragging")
        verify(written.every(value => Number.isInteger(value) && value >= data.low && value <= data.high),
               JSON.stringify(written))
        compare(app.preferences[data.key], data.high)
        if (data.key === "editorSize")
            compare(part(pane, "editorSizeLabel").text, "Editor text size  32")
        app.preference(data.key, data.low)
        compare(slider.value, data.low)
    }

    function test_editorSizeLabelStartsAtTheStoredSize() {
        const pane = makePane(1000)
        compare(part(pane, "editorSizeLabel").text, "Editor text size  20")
    }

    function test_editorSizeReadsInTheInterfaceDigits_data() {
        return [
            { tag: "ar", locale: "ar", size: "٢٠" },
            { tag: "de", locale: "de", size: "20" }
        ]
    }

    function test_editorSizeReadsInTheInterfaceDigits(data) {
        app.showInterfaceIn(data.locale)
        const pane = makePane(1000)
        show(pane, 2)
        const label = part(pane, "editorSizeLabel").text
        verify(label.endsWith("  " + data.size), label)
        compare(/[0-9]/.test(label), data.locale !== "ar", label)
    }

    function test_shortcutRefusalShowsItsText() {
        const pane = makePane(1000)
        show(pane, 3)
        const error = part(pane, "shortcutError")
        verify(!error.visible)
        desktop.shortcutMessage = "shortcutConflict"
        verify(error.visible)
        compare(error.text, Strings.error("shortcutConflict"))
        compare(error.color, Theme.error)
    }

    // A desktop without global key grabs (Wayland): nothing invites a recording
    // or promises shortcuts that cannot work, and the reason is said once.
    function test_desktopWithoutGlobalShortcutsSaysSo_data() {
        return [
            { tag: "with global shortcuts", available: true },
            { tag: "without global shortcuts", available: false }
        ]
    }

    function test_desktopWithoutGlobalShortcutsSaysSo(data) {
        desktop.globalShortcutsAvailable = data.available
        if (!data.available)
            desktop.shortcutMessage = "shortcutsUnavailable"
        const pane = makePane(1000)
        show(pane, 3)
        compare(part(pane, "quickShortcutRecorder").enabled, data.available)
        compare(part(pane, "ocrShortcutRecorder").enabled, data.available)
        compare(part(pane, "shortcutHelp").visible, data.available)
        compare(part(pane, "shortcutHelp").text.indexOf("Wayland"), -1, "no promise for another desktop")
        compare(part(pane, "shortcutError").visible, !data.available)
        if (!data.available)
            compare(part(pane, "shortcutError").text, "Global shortcuts are not available on this desktop.")
        show(pane, 0)
        compare(part(pane, "closeToTrayHelp").text.indexOf("shortcuts stay active") >= 0, data.available)
    }

    function test_withoutKeySequencesOneChordIsTheWholeRecording() {
        const pane = makePane(1000)
        show(pane, 3)
        const recorder = part(pane, "quickShortcutRecorder")
        mouseClick(recorder)
        keyPress(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier)
        keyRelease(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier)
        verify(!recorder.recording, "no second step is waited for")
        keyPress(Qt.Key_L, Qt.ControlModifier | Qt.AltModifier)
        keyRelease(Qt.Key_L, Qt.ControlModifier | Qt.AltModifier)
        compare(app.preferences.quickShortcut, "Ctrl+Alt+K")
        verify(!part(pane, "shortcutError").visible)
    }

    function test_exclusionsSaveOnceAfterABurst() {
        const pane = makePane(1000)
        show(pane, 3)
        const editor = part(pane, "exclusionsEditor")
        const timer = part(pane, "saveExclusions")
        mouseClick(editor)
        keyClick("a")
        keyClick("b")
        keyClick("c")
        verify(timer.running)
        compare(writes("exclusions"), [], "nothing while typing")
        tryCompare(timer, "running", false)
        compare(writes("exclusions"), ["abc"])
        compare(app.preferences.exclusions, "abc")
        keyClick(Qt.Key_Return)
        keyClick("x")
        verify(timer.running)
        part(pane, "quickShortcutRecorder").forceActiveFocus()
        compare(writes("exclusions"), ["abc", "abc\nx"], "leaving the editor saves at once")
        verify(!timer.running)
        wait(400)
        compare(writes("exclusions").length, 2, "the stopped timer writes nothing more")
    }

    function test_tabLeavesTheExclusionsEditorAndSaves() {
        const pane = makePane(1000)
        show(pane, 3)
        const editor = part(pane, "exclusionsEditor")
        mouseClick(editor)
        keyClick("z")
        keyClick(Qt.Key_Tab)
        verify(!editor.activeFocus, "Tab moves on")
        compare(editor.text, "z")
        compare(writes("exclusions"), ["z"])
        keyClick(Qt.Key_Backtab)
        verify(editor.activeFocus, "and Shift+Tab comes back")
    }

    function test_keyboardReachesEveryControlOfACategory() {
        desktop.trayAvailable = true
        const pane = makePane(1000)
        show(pane, 0)
        const names = ["quickGuideButton", "interfaceLanguageChoice", "closeToTrayBox", "startupBox"]
        part(pane, "settingsCategory-6").forceActiveFocus()
        const reached = []
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = names.filter(name => part(pane, name).activeFocus)
            reached.push(...focused)
        }
        compare(reached.filter((name, index) => reached.indexOf(name) === index), names)
        part(pane, "settingsCategory-2").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(pane.category, 2, "a navigation button answers the button key")
    }

    // The controls of a view that the Tab key can stop at.
    function tabStops(item, found) {
        if (!item.visible)
            return found
        if (item.activeFocusOnTab && item.enabled && item.width > 0)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            tabStops(item.children[i], found)
        return found
    }

    function test_tabReachesEveryControlInEveryCategory_data() {
        const pages = ["settingsGeneral", "settingsTranslation", "settingsAppearance", "settingsShortcuts",
                       "settingsSpeech", "settingsPrivacy", "settingsUpdates"]
        return pages.map((page, index) => ({ tag: page, category: index, page: page }))
    }

    function test_tabReachesEveryControlInEveryCategory(data) {
        const pane = makePane(1000)
        show(pane, data.category)
        const stops = tabStops(part(pane, data.page), [])
        verify(stops.length > 0)
        part(pane, "settingsCategory-" + data.category).forceActiveFocus()
        const reached = new Set()
        for (let i = 0; i < stops.length * 2 + 12; ++i) {
            keyClick(Qt.Key_Tab)
            for (const stop of stops) {
                if (stop.activeFocus)
                    reached.add(stop)
            }
        }
        const missed = stops.filter(stop => !reached.has(stop)).map(stop => stop.objectName || String(stop))
        compare(missed, [])
        // Each stop is a control a reader can name: a bare text that a control
        // made a Tab stop (a spin box's content) is a second stop with nothing new.
        const bare = stops.filter(stop => stop.focusPolicy === undefined && stop.readOnly === undefined)
        compare(bare.map(stop => String(stop) + " in " + String(stop.parent.objectName || stop.parent)), [])
    }

    function test_keyboardFocusScrollsIntoView() {
        const pane = createTemporaryObject(paneComponent, testCase, { width: 1000, height: 320 })
        waitForRendering(pane)
        show(pane, 5)
        const flick = part(pane, "settingsScroll").contentItem
        compare(flick.contentY, 0)
        part(pane, "viewHistoryButton").forceActiveFocus(Qt.TabFocusReason)
        const button = part(pane, "viewHistoryButton")
        tryVerify(() => flick.contentY > 0)
        const y = button.mapToItem(flick, 0, 0).y
        verify(y >= 0 && y + button.height <= flick.height, "the focused button is in view")
        part(pane, "settingsCategory-5").forceActiveFocus(Qt.BacktabFocusReason)
        part(pane, "serviceClientId").forceActiveFocus(Qt.TabFocusReason)
        const field = part(pane, "serviceClientId")
        const top = () => field.mapToItem(flick, 0, 0).y
        tryVerify(() => top() >= 0 && top() + field.height <= flick.height, 1000, "scrolled back up to the field")
    }

    function test_exclusionsFocusInAndOutWritesTheListOnce() {
        app.preferences = Object.assign({}, app.preferences, { exclusions: "Telegram.exe" })
        const pane = makePane(1000)
        show(pane, 3)
        const editor = part(pane, "exclusionsEditor")
        compare(editor.text, "Telegram.exe")
        editor.forceActiveFocus()
        part(pane, "ocrShortcutRecorder").forceActiveFocus()
        compare(writes("exclusions"), ["Telegram.exe"])
    }

    function test_exclusionsChangedElsewhereReachTheIdleEditor() {
        const pane = makePane(1000)
        show(pane, 3)
        const editor = part(pane, "exclusionsEditor")
        app.preference("exclusions", "/usr/bin/keepassxc\nTelegram")
        compare(editor.text, "/usr/bin/keepassxc\nTelegram")
        verify(!part(pane, "saveExclusions").running)
        compare(editor.Accessible.name, "Excluded application paths")
    }

    function test_preferredVoiceOnlyForDeviceVoices() {
        desktop.voices = [{ id: "v1", label: "Anna", language: "de" }, { id: "v2", label: "Ben", language: "en-US" }]
        const pane = makePane(1000)
        show(pane, 4)
        const combo = part(pane, "preferredVoiceChoice")
        verify(!combo.visible)
        app.preference("speechMode", "device")
        verify(combo.visible)
        compare(combo.count, 3)
        compare(combo.currentIndex, 0, "automatic while nothing is stored")
        choose(combo, 2)
        compare(writes("voice"), ["v2"])
        choose(combo, 0)
        compare(writes("voice"), ["v2", ""])
        app.preference("voice", "gone")
        tryCompare(combo, "currentIndex", -1)
        desktop.voices = []
        compare(combo.count, 1, "only the automatic entry")
    }

    function test_serviceClientIdIsReadOnly() {
        const pane = makePane(1000)
        show(pane, 5)
        const field = part(pane, "serviceClientId")
        compare(field.text, app.serviceClientId)
        verify(field.readOnly)
        compare(field.Accessible.name, "Service client ID")
    }

    function test_turningHistoryOnWritesAtOnce() {
        const pane = makePane(1000)
        show(pane, 5)
        mouseClick(part(pane, "historyBox"))
        compare(writes("history"), [true])
        verify(!part(pane, "historyOffDialog").visible)
    }

    function test_turningHistoryOffAsksFirst() {
        app.preferences = Object.assign({}, app.preferences, { history: true })
        const pane = makePane(1000)
        show(pane, 5)
        const box = part(pane, "historyBox")
        const dialog = part(pane, "historyOffDialog")
        mouseClick(box)
        tryCompare(dialog, "opened", true)
        verify(box.checked, "stays on while asking")
        compare(writes("history"), [])
        mouseClick(findChild(dialog.contentItem, "keepHistoryButton"))
        tryCompare(dialog, "visible", false)
        verify(box.checked)
        compare(writes("history"), [], "cancelling keeps history and everything in it")
        tryVerify(() => box.activeFocus, 2000, "focus returns to the box")

        box.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(dialog, "opened", true)
        verify(findChild(dialog.contentItem, "keepHistoryButton").activeFocus, "the safe answer has the focus")
        keyClick(Qt.Key_Space)
        tryCompare(dialog, "visible", false)
        compare(writes("history"), [])

        mouseClick(box)
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(writes("history"), [])

        mouseClick(box)
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.contentItem, "deleteHistoryButton"))
        tryCompare(dialog, "visible", false)
        compare(writes("history"), [false])
        verify(!box.checked)
    }

    function test_retentionStepsAreStoredOnRelease() {
        const pane = makePane(1000)
        show(pane, 5)
        const box = part(pane, "retentionBox")
        compare(box.value, 30)
        const up = box.up.indicator
        mousePress(up)
        wait(50)
        compare(writes("retention"), [], "not while the button is held")
        mouseRelease(up)
        tryCompare(box, "value", 31)
        tryVerify(() => writes("retention").length === 1)
        compare(writes("retention"), [31])
        box.forceActiveFocus()
        keyPress(Qt.Key_Down)
        keyPress(Qt.Key_Down)
        compare(writes("retention"), [31])
        keyRelease(Qt.Key_Down)
        compare(writes("retention"), [31, 29])
    }

    function test_retentionWheelIsStoredOnlyWhenTheFieldIsLeft() {
        const pane = makePane(1000)
        show(pane, 5)
        const box = part(pane, "retentionBox")
        for (let i = 0; i < 5; ++i)
            mouseWheel(box, box.width / 2, box.height / 2, 0, -120)
        tryCompare(box, "value", 25)
        compare(writes("retention"), [], "a run of wheel steps deletes nothing on the way")
        part(pane, "viewHistoryButton").forceActiveFocus()
        compare(writes("retention"), [25])
        box.forceActiveFocus()
        part(pane, "viewHistoryButton").forceActiveFocus()
        compare(writes("retention"), [25], "an unchanged value is not written again")
    }

    function test_retentionEnterStoresAndFollowsTheStore() {
        const pane = makePane(1000)
        show(pane, 5)
        const box = part(pane, "retentionBox")
        box.forceActiveFocus()
        box.decrease()
        box.decrease()
        compare(writes("retention"), [])
        keyClick(Qt.Key_Return)
        compare(writes("retention"), [28])
        app.preference("retention", 60)
        compare(box.value, 60)
        compare(box.Accessible.name, "History retention days")
    }

    function test_automaticUpdatesAndLastChecked() {
        const pane = makePane(1000)
        show(pane, 6)
        const box = part(pane, "automaticUpdatesBox")
        const label = part(pane, "lastCheckedLabel")
        verify(box.checked)
        verify(!label.visible, "hidden before the first check")
        mouseClick(box)
        compare(updates.automatic, false)
        updates.automatic = true
        verify(box.checked)
        updates.lastChecked = "2026-03-04T05:06:07Z"
        verify(label.visible)
        const shown = new Date("2026-03-04T05:06:07Z").toLocaleString(Qt.locale("en"), Locale.LongFormat)
        compare(label.text, "Last checked: " + shown)
        verify(label.text.indexOf("2026") > 0)
        compare(part(pane, "aboutButton").hint, "F1")
        verify(part(pane, "updateVersion").visible, "the page's panel shows the version")
    }
}
