import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// A keyboard user sees every control the focus reaches: on the scrolling
// pages and dialogs the area scrolls to show the focused control whole, both
// ways, and Page Up/Down and Ctrl+Home/End page it from a control that does
// not use those keys.
TestCase {
    id: testCase
    name: "FocusInView"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component { id: mainComponent; Main {} }
    Component { id: toolsComponent; TranslationToolsDialog {} }
    Component { id: aboutComponent; AboutDialog {} }
    Component { id: audioComponent; AudioDialog {} }
    Component { id: insightComponent; InsightDialog {} }
    Component { id: reviewComponent; ReviewDialog {} }
    Component { id: guideComponent; QuickGuide {} }
    Component { id: pickerComponent; LanguagePicker {} }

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
    }

    function catalog(code) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + code + ".json", false)
        request.send()
        return request.responseText.length > 0 ? JSON.parse(request.responseText) : ({})
    }

    function holds(part, item) {
        for (let it = item; it; it = it.parent) {
            if (it === part)
                return true
        }
        return false
    }

    // Where the item (or the frame that draws its ring) lies in the view, and whether all of it shows.
    function shownIn(view, item) {
        const frame = item.focusFrame ? item.focusFrame : item
        const top = frame.mapToItem(view, 0, 0).y
        return { top: top, bottom: top + frame.height, whole: top >= 0 && top + frame.height <= view.height + 0.5 }
    }

    // Tabs from the focused control until the focus is back at the start, and
    // checks that each control inside the view shows whole once it has the focus.
    function tabRound(main, view, start) {
        const reached = []
        let movedDown = false
        for (let press = 0; press < 80 && !start.activeFocus; ++press) {
            const item = main.activeFocusItem
            if (holds(view.contentItem, item)) {
                tryVerify(() => shownIn(view, item).whole, 500, (item.objectName || item) + " shows whole: "
                          + shownIn(view, item).top + " to " + shownIn(view, item).bottom + " of " + view.height)
                reached.push(item)
                movedDown = movedDown || view.contentY > 0
            }
            keyClick(Qt.Key_Tab)
        }
        verify(start.activeFocus, "Tab came round")
        return { reached: reached, movedDown: movedDown }
    }

    // A translated text on the translate page, the source editor focused.
    function translatedMain(data) {
        app.catalogs = ({ [data.locale]: catalog(data.locale) })
        app.interfaceLocale = data.locale
        app.source = "Hallo Welt"
        app.output = "Hello world"
        app.detected = "de"
        app.state = "complete"
        app.changed()
        const main = createTemporaryObject(mainComponent, testCase, { width: data.width, height: data.height })
        verify(main)
        verify(main.ensureWorkspace())
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const editor = main.workspace.sourceEditor
        editor.forceActiveFocus()
        tryVerify(() => editor.activeFocus)
        waitForRendering(main.contentItem)
        return main
    }

    function test_tabShowsEveryFocusedControl_data() {
        return [
            { tag: "en-640x480", locale: "en", width: 640, height: 480, scrolls: true },
            { tag: "ar-640x480", locale: "ar", width: 640, height: 480, scrolls: true },
            { tag: "de-640x480", locale: "de", width: 640, height: 480, scrolls: true },
            { tag: "en-1120x740", locale: "en", width: 1120, height: 740, scrolls: false }
        ]
    }

    function test_tabShowsEveryFocusedControl(data) {
        const main = translatedMain(data)
        const scroll = findChild(main.contentItem, "workspaceFlickable")
        compare(scroll.contentHeight > scroll.height, data.scrolls, "the page is taller than the window")
        const editor = main.workspace.sourceEditor
        const output = findChild(main.workspace, "outputEditor")

        // Tab on from the source editor round the page.
        keyClick(Qt.Key_Tab, Qt.ControlModifier)
        const round = tabRound(main, scroll, editor)
        const reached = round.reached
        const movedDown = round.movedDown
        verify(reached.indexOf(output) >= 0, "the translation was reached")
        verify(reached.length > 8, "the page's controls were reached: " + reached.length)
        compare(movedDown, data.scrolls, "the page scrolled to show the controls below")

        // Back up after the page was scrolled to its end: the top controls come back into view.
        scroll.contentY = scroll.contentHeight - scroll.height
        const source = findChild(main.workspace, "sourceLanguageButton")
        source.forceActiveFocus(Qt.BacktabFocusReason)
        tryVerify(() => shownIn(scroll, source).whole, 1000, "Source language comes back into view")
        if (data.scrolls)
            compare(scroll.contentY, 0, "no further than the top")
    }

    // Scrolled only as far as needed: to the control's edge and its ring, and
    // not at all for a control already in view.
    function test_scrollsTheLeastAmount() {
        const main = translatedMain({ locale: "en", width: 640, height: 480 })
        const scroll = findChild(main.contentItem, "workspaceFlickable")
        const copy = findChild(main.workspace, "copyButton")
        copy.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => shownIn(scroll, copy).whole)
        const at = scroll.contentY
        verify(at > 0)
        verify(scroll.height - shownIn(scroll, copy).bottom <= 8.5, "the copy button's edge stops at the margin")
        const neighbours = [copy.nextItemInFocusChain(true), copy.nextItemInFocusChain(false)]
        const inView = neighbours.filter(item => holds(scroll.contentItem, item) && shownIn(scroll, item).whole)
        verify(inView.length > 0, "a neighbour of the copy button shows")
        inView[0].forceActiveFocus(Qt.TabFocusReason)
        wait(20)
        compare(scroll.contentY, at, "a control in view leaves the page where it is")
        const output = findChild(main.workspace, "outputEditor")
        output.forceActiveFocus(Qt.BacktabFocusReason)
        tryVerify(() => shownIn(scroll, output).whole, 1000, "the translation's panel shows whole")
    }

    function test_pageKeysScrollFromAButton() {
        const main = translatedMain({ locale: "en", width: 640, height: 480 })
        const scroll = findChild(main.contentItem, "workspaceFlickable")
        const end = scroll.contentHeight - scroll.height
        verify(end > 0)
        const swap = findChild(main.workspace, "sourceLanguageButton")
        swap.forceActiveFocus(Qt.TabFocusReason)
        verify(swap.activeFocus)
        wait(20)
        compare(scroll.contentY, 0)
        keyClick(Qt.Key_PageDown)
        verify(scroll.contentY > 0, "Page Down scrolls")
        verify(swap.activeFocus, "the focus stays")
        keyClick(Qt.Key_PageUp)
        compare(scroll.contentY, 0, "Page Up scrolls back")
        keyClick(Qt.Key_End, Qt.ControlModifier)
        compare(scroll.contentY, end, "Ctrl+End")
        keyClick(Qt.Key_Home, Qt.ControlModifier)
        compare(scroll.contentY, 0, "Ctrl+Home")
        // The source editor keeps its own keys: Ctrl+End moves its cursor, and
        // Page Down leaves the page where the text being typed shows.
        const editor = main.workspace.sourceEditor
        editor.forceActiveFocus()
        editor.cursorPosition = 0
        keyClick(Qt.Key_End, Qt.ControlModifier)
        compare(editor.cursorPosition, "Hallo Welt".length)
        compare(scroll.contentY, 0)
        keyClick(Qt.Key_PageDown)
        compare(scroll.contentY, 0)
    }

    // By keyboard alone a word of the translation is selected and explained:
    // its caret keys move and select in it, the page keys stay its own, and
    // the translation stays in the window while they are used.
    function test_translationSelectsByKeyboard_data() {
        return [
            { tag: "en", locale: "en" },
            { tag: "de", locale: "de" },
            { tag: "ar", locale: "ar" }
        ]
    }

    function test_translationSelectsByKeyboard(data) {
        const main = translatedMain({ locale: data.locale, width: 640, height: 480 })
        const scroll = findChild(main.contentItem, "workspaceFlickable")
        const output = findChild(main.workspace, "outputEditor")
        keyClick(Qt.Key_Tab, Qt.ControlModifier)
        for (let press = 0; press < 40 && !output.activeFocus; ++press)
            keyClick(Qt.Key_Tab)
        verify(output.activeFocus, "Tab reaches the translation")
        const inWindow = () => shownIn(scroll, output).whole
        tryVerify(inWindow, 1000, "the translation shows")
        const at = scroll.contentY
        const keys = [
            { key: Qt.Key_Home, modifiers: Qt.ControlModifier, position: 0, selected: "" },
            { key: Qt.Key_Right, modifiers: Qt.NoModifier, position: 1, selected: "" },
            { key: Qt.Key_End, modifiers: Qt.NoModifier, position: 11, selected: "" },
            { key: Qt.Key_Home, modifiers: Qt.NoModifier, position: 0, selected: "" },
            { key: Qt.Key_Right, modifiers: Qt.ShiftModifier, position: 1, selected: "H" },
            { key: Qt.Key_End, modifiers: Qt.ShiftModifier, position: 11, selected: "Hello world" },
            { key: Qt.Key_End, modifiers: Qt.ControlModifier, position: 11, selected: "" },
            { key: Qt.Key_PageUp, modifiers: Qt.NoModifier, position: -1, selected: "" },
            { key: Qt.Key_PageDown, modifiers: Qt.NoModifier, position: -1, selected: "" },
            { key: Qt.Key_Home, modifiers: Qt.ControlModifier, position: 0, selected: "" },
            { key: Qt.Key_Right, modifiers: Qt.ControlModifier | Qt.ShiftModifier, position: -1, selected: "Hello" }
        ]
        for (const step of keys) {
            keyClick(step.key, step.modifiers)
            const name = step.key + "/" + step.modifiers
            if (step.position >= 0)
                compare(output.cursorPosition, step.position, name + " moves the caret")
            compare(output.selectedText.trim(), step.selected, name + " selects")
            compare(scroll.contentY, at, name + " leaves the page where it is")
            verify(output.activeFocus && inWindow(), name + " keeps the translation in the window")
        }
        // Explain acts on the word: Shift+Tab reaches it, Space presses it.
        const explain = findChild(findChild(main.workspace, "outputPanel"), "explainButton")
        tryVerify(() => explain.visible && explain.enabled)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        for (let press = 0; press < 4 && !explain.activeFocus; ++press)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        verify(explain.activeFocus, "Shift+Tab reaches Explain")
        keyClick(Qt.Key_Space)
        const asked = app.callsTo("requestInsight")
        compare(asked.length, 1)
        compare(asked[0].args[0], "explain")
        compare("Hello world".slice(asked[0].args[1], asked[0].args[2]).trim(), "Hello")
        compare(asked[0].args[3], true, "on the translation")
    }

    // The settings page, another scrolling area, does the same.
    function test_settingsShowTheFocusedControl_data() {
        const rows = []
        for (const locale of ["en", "ar"]) {
            for (let category = 0; category < 7; ++category)
                rows.push({ tag: locale + " " + category, locale: locale, category: category })
        }
        return rows
    }

    function test_settingsShowTheFocusedControl(data) {
        const main = translatedMain({ locale: data.locale, width: 640, height: 480 })
        main.page = "settings"
        const loader = findChild(main.contentItem, "settingsLoader")
        tryVerify(() => loader.item && loader.item.visible)
        const pane = loader.item
        pane.category = data.category
        waitForRendering(main.contentItem)
        const view = findChild(pane, "settingsScroll").contentItem
        const first = findChild(pane, "settingsCategoryChooser")
        first.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        const round = tabRound(main, view, first)
        verify(round.reached.length > 1)
        if (view.contentHeight > view.height + 100)
            verify(round.movedDown, "the page scrolled to the controls below")
    }
    // The image page with a recognised picture: every control Tab reaches shows.
    function test_imagePageShowsEveryFocusedControl_data() {
        return [
            { tag: "en", locale: "en" },
            { tag: "ar", locale: "ar" }
        ]
    }

    function test_imagePageShowsEveryFocusedControl(data) {
        images.languages = app.languageTable()
        images.imageWidth = 400
        images.imageHeight = 300
        images.blocks = [
            { index: 0, text: "Ausgang", uncertain: false, translation: "" },
            { index: 1, text: "Notausgang", uncertain: true, translation: "" },
            { index: 2, text: "Bitte freihalten", uncertain: false, translation: "" }
        ]
        images.characterCount = 33
        images.state = "review"
        const main = translatedMain({ locale: data.locale, width: 640, height: 480 })
        main.page = "image"
        const loader = findChild(main.contentItem, "imageLoader")
        tryVerify(() => loader.item && loader.item.visible)
        waitForRendering(main.contentItem)
        const view = findChild(main.contentItem, "imageFlickable")
        // Built as the page first shows, the text review still gets its room beside the picture.
        const review = findChild(loader.item, "reviewPanel")
        tryVerify(() => review.width > 200, 1000, "the text review shows: " + review.width)
        const seen = []
        for (let press = 0; press < 60; ++press) {
            const from = main.activeFocusItem
            keyClick(Qt.Key_Tab)
            if (main.activeFocusItem === from)
                keyClick(Qt.Key_Tab, Qt.ControlModifier)
            const item = main.activeFocusItem
            if (seen.indexOf(item) >= 0)
                break
            seen.push(item)
            if (holds(view.contentItem, item))
                tryVerify(() => unclipped(item), 1000, (item.objectName || item.Accessible.name || item) + " shows whole")
        }
        verify(seen.filter(item => holds(view.contentItem, item)).length > 3, "the image page's controls were reached")
    }

    // Whether all of the item shows: inside every clipping item around it. An
    // item taller than a view round it is to fill that view, which then stands
    // for it further out.
    function unclipped(item) {
        let shown = item
        for (let at = item.parent; at; at = at.parent) {
            if (!at.clip)
                continue
            const box = shown.mapToItem(at, 0, 0)
            if (box.x < -0.5 || box.x + shown.width > at.width + 0.5)
                return false
            if (shown.height <= at.height) {
                if (box.y < -0.5 || box.y + shown.height > at.height + 0.5)
                    return false
            } else {
                if (box.y > 0.5 || box.y + shown.height < at.height - 0.5)
                    return false
                shown = at
            }
        }
        return true
    }

    // In the smallest window every control of a dialog that Tab reaches shows whole.
    function test_dialogsShowEveryFocusedControl_data() {
        return [
            { tag: "translation tools: glossaries", component: toolsComponent, prepare: dialog => {} },
            { tag: "translation tools: a glossary", component: toolsComponent, prepare: dialog => dialog.addLibrary() },
            { tag: "translation tools: a style profile", component: toolsComponent,
              prepare: dialog => { dialog.tab = 1; dialog.addProfile() } },
            { tag: "about", component: aboutComponent, prepare: dialog => {} },
            { tag: "audio", component: audioComponent, prepare: dialog => {} },
            { tag: "insight", component: insightComponent, prepare: dialog => {} },
            { tag: "review", component: reviewComponent, prepare: dialog => {} },
            { tag: "guide", component: guideComponent, prepare: dialog => {} },
            { tag: "picker", component: pickerComponent, prepare: dialog => {} }
        ]
    }

    function test_dialogsShowEveryFocusedControl(data) {
        const main = createTemporaryObject(mainComponent, testCase, { width: 640, height: 480 })
        verify(main.ensureWorkspace())
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const dialog = createTemporaryObject(data.component, main.contentItem)
        dialog.open()
        tryCompare(dialog, "opened", true)
        data.prepare(dialog)
        waitForRendering(main.contentItem)
        const frame = dialog.contentItem.parent
        const start = main.activeFocusItem
        verify(holds(frame, start), "the dialog has the focus, not " + start)
        const seen = []
        for (let press = 0; press < 60; ++press) {
            const from = main.activeFocusItem
            keyClick(Qt.Key_Tab)
            // A text area keeps Tab: Ctrl+Tab leaves it.
            if (main.activeFocusItem === from)
                keyClick(Qt.Key_Tab, Qt.ControlModifier)
            const item = main.activeFocusItem
            if (item === start)
                break
            verify(holds(frame, item), "Tab stays in the dialog")
            tryVerify(() => unclipped(item), 1000, (item.objectName || item.Accessible.name || item) + " shows whole")
            seen.push(item)
        }
        compare(main.activeFocusItem, start, "Tab came round")
    }
    // A dialog whose only control is its close button still pages its text by key.
    function test_dialogPagesItsTextFromTheCloseButton() {
        const main = translatedMain({ locale: "en", width: 900, height: 480 })
        const opener = findChild(main.workspace, "desktopShortcutReference")
        opener.forceActiveFocus(Qt.TabFocusReason)
        verify(opener.visible && opener.activeFocus, "the shortcuts button is shown and focused")
        keyClick(Qt.Key_Space)
        let dialog = null
        tryVerify(() => (dialog = findChild(main.workspace, "workspaceShortcutDialog")) !== null)
        tryVerify(() => dialog && dialog.opened)
        waitForRendering(main.contentItem)
        const view = dialog.contentItem.contentItem
        verify(view.contentHeight > view.height, "the list is longer than the dialog at this size")
        verify(findChild(dialog.header, "dialogCloseButton").activeFocus)
        keyClick(Qt.Key_PageDown)
        verify(view.contentY > 0, "Page Down pages the list")
        keyClick(Qt.Key_End, Qt.ControlModifier)
        compare(view.contentY, view.contentHeight - view.height, "Ctrl+End reaches its end")
        keyClick(Qt.Key_Home, Qt.ControlModifier)
        compare(view.contentY, 0)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
    }
    // The window changes size under every control Tab reaches, narrow and wide
    // again: the focus stays on a control that shows whole in the window, the
    // same one or, where the layout hid it, the one that does its job there.
    function test_resizesKeepTheFocusShown_data() {
        const rows = ["en", "de", "ar"].map(locale => ({ tag: "translate " + locale, locale: locale, page: "translate" }))
        for (let category = 0; category < 7; ++category)
            rows.push({ tag: "settings " + category, locale: "en", page: "settings", category: category })
        rows.push({ tag: "settings 0 ar", locale: "ar", page: "settings", category: 0 })
        // Only the width: the text reflows while the views keep their height.
        rows.push({ tag: "translate en, width only", locale: "en", page: "translate", small: { width: 640, height: 740 } })
        rows.push({ tag: "settings 5, width only", locale: "en", page: "settings", category: 5, small: { width: 640, height: 740 } })
        return rows
    }

    function test_resizesKeepTheFocusShown(data) {
        const wide = { width: 1120, height: 740 }
        const small = data.small || { width: 640, height: 480 }
        const main = translatedMain({ locale: data.locale, width: wide.width, height: wide.height })
        if (data.page === "settings") {
            main.page = "settings"
            const loader = findChild(main.contentItem, "settingsLoader")
            tryVerify(() => loader.item && loader.item.visible)
            loader.item.category = data.category
            findChild(loader.item, "settingsCategory-" + data.category).forceActiveFocus(Qt.TabFocusReason)
        }
        waitForRendering(main.contentItem)
        const seen = []
        for (let press = 0; press < 40; ++press) {
            const item = main.activeFocusItem
            if (seen.indexOf(item) >= 0)
                break
            seen.push(item)
            const name = item.objectName || item.Accessible.name || String(item)
            for (const size of [small, wide]) {
                main.width = size.width
                main.height = size.height
                // Judged once the layouts have taken the new size.
                waitForRendering(main.contentItem)
                tryVerify(() => focusShown(main), 2000, name + " at " + size.width + " x " + size.height
                          + ": the focus is on " + describeFocus(main))
                // The narrow settings choose their category from the drop-down, and give the column's button back.
                if (String(item.objectName).startsWith("settingsCategory-"))
                    compare(main.activeFocusItem.objectName, size === wide ? item.objectName : "settingsCategoryChooser")
            }
            // A turn later, once anything deferred has run.
            wait(20)
            verify(focusShown(main), name + ": the focus stays shown")
            const from = main.activeFocusItem
            keyClick(Qt.Key_Tab)
            if (main.activeFocusItem === from)
                keyClick(Qt.Key_Tab, Qt.ControlModifier)
        }
        verify(seen.length > 4, "the page's controls were reached: " + seen.length)
    }

    function describeFocus(main) {
        const item = main.activeFocusItem
        if (!item)
            return "nothing"
        const at = item.mapToItem(null, 0, 0)
        return (item.objectName || String(item)) + " at " + Math.round(at.x) + ", " + Math.round(at.y) + " sized "
               + Math.round(item.width) + " x " + Math.round(item.height) + (item.visible ? "" : ", hidden")
               + (unclipped(item) ? "" : ", clipped")
    }

    // A control that shows whole, inside the window and every view round it.
    function focusShown(main) {
        const item = main.activeFocusItem
        if (!item || !item.visible || item.width <= 0 || item.height <= 0 || item === main.contentItem)
            return false
        if (!(item.activeFocusOnTab || item.screenHeading === true || item.readOnly !== undefined
              || (item.focusPolicy !== undefined && item.focusPolicy !== Qt.NoFocus)))
            return false
        const inWindow = item.mapToItem(null, 0, 0)
        return unclipped(item) && inWindow.x >= -0.5 && inWindow.y >= -0.5
               && inWindow.x + item.width <= main.width + 0.5 && inWindow.y + item.height <= main.height + 0.5
    }
    // A read-only text a keyboard user reaches moves its caret and selects with
    // the keys, to copy a part of it: the licence, the service client ID and
    // the insight's texts.
    function test_readOnlyTextsSelectByKeyboard_data() {
        const insight = (kind, name) => main => {
            app.insightOutcome = "complete"
            app.insightAnswer = { explanation: "A friendly greeting for the morning.",
                                  alternatives: [{ wording: "Hi", translation: "Hi world" }] }
            const dialog = createTemporaryObject(insightComponent, main.contentItem)
            verify(dialog.openFor(kind, 0, 5, true))
            tryCompare(dialog, "opened", true)
            let found = null
            const visit = item => {
                for (let i = 0; i < item.children.length && !found; ++i) {
                    if (item.children[i].visible && item.children[i].Accessible.name === name)
                        found = item.children[i]
                    visit(item.children[i])
                }
            }
            tryVerify(() => { visit(dialog.contentItem); return found !== null }, 2000, name)
            return found
        }
        return [
            { tag: "licence", open: main => {
                const dialog = createTemporaryObject(aboutComponent, main.contentItem)
                dialog.open()
                tryCompare(dialog, "opened", true)
                return findChild(dialog.contentItem, "licenseText")
            } },
            { tag: "service client ID", open: main => {
                main.page = "settings"
                const loader = findChild(main.contentItem, "settingsLoader")
                tryVerify(() => loader.item && loader.item.visible)
                loader.item.category = 5
                return findChild(loader.item, "serviceClientId")
            } },
            { tag: "insight explanation", open: insight("explain", "Expression explained in context") },
            { tag: "alternative preview", open: insight("alternatives", "Preview of the alternative translation") }
        ]
    }

    function caretShown(text) {
        const caret = text.cursorRectangle
        for (let at = text.parent; at; at = at.parent) {
            if (!at.clip)
                continue
            const point = text.mapToItem(at, caret.x, caret.y + caret.height / 2)
            if (point.x < -1 || point.y < 0 || point.x > at.width + 1 || point.y > at.height)
                return false
        }
        return true
    }

    function test_readOnlyTextsSelectByKeyboard(data) {
        app.serviceClientId = "0b6f3c1e-5d2a-4f7e-9c8b-1a2b3c4d5e6f"
        const main = translatedMain({ locale: "en", width: 1120, height: 740 })
        const text = data.open(main)
        verify(text && text.visible, "the text shows")
        tryVerify(() => text.text.length > 3, 2000, "it has its text")
        text.forceActiveFocus(Qt.TabFocusReason)
        verify(text.activeFocus)
        // The start and end of the text: Ctrl with the keys in a text area, the keys alone in a field.
        keyClick(Qt.Key_Home, Qt.ControlModifier)
        keyClick(Qt.Key_Home)
        compare(text.cursorPosition, 0)
        for (let press = 0; press < 3; ++press)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
        compare(text.selectedText, text.text.substring(0, 3))
        keyClick(Qt.Key_End, Qt.ControlModifier)
        keyClick(Qt.Key_End)
        compare(text.cursorPosition, text.length)
        // The view round a long text follows the caret to its end.
        tryVerify(() => caretShown(text), 2000, "the caret shows at the end")
        compare(text.readOnly, true, "still read only")
        compare(text.Accessible.editable, false, "and read as such")
    }
}
