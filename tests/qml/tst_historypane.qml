import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "HistoryPane"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component { id: paneComponent; HistoryPane { width: 860; height: 660 } }
    Component { id: spyComponent; SignalSpy {} }

    function init() {
        app.reset()
        app.languages = app.languageTable()
        const preferences = app.sessionPreferences()
        preferences.history = true
        app.preferences = preferences
    }

    function entries() {
        return [
            { source: "Guten Morgen", output: "Good morning", detected: "de", target: "en-US", time: "2024-05-01T08:30:00Z" },
            { source: "Bonjour", output: "Hello", detected: "fr", target: "de", time: "2024-04-30T20:00:00Z",
              kind: "image", imageId: "a", imagePending: true },
            { source: "Hola", output: "Hallo", detected: "es", target: "de", time: "2024-04-29T20:00:00Z",
              kind: "image", imageId: "b", imagePending: false, imageAvailable: true },
            { source: "Ciao", output: "Hi there", detected: "it", target: "de", time: "2024-04-28T20:00:00Z",
              kind: "image", imageId: "c", imagePending: false, imageAvailable: false }
        ]
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        return pane
    }

    // The delegates in model order (the list creates them all at this size).
    function rows(pane) {
        const list = findChild(pane, "historyList")
        const found = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const item = list.contentItem.children[i]
            if (item.objectName === "historyEntry")
                found.push(item)
        }
        return found.sort((a, b) => a.index - b.index)
    }

    // A deleted entry takes its buttons with it: the keyboard goes on from the
    // same button of the entry now in its place, or of the one before the last.
    function test_aDeleteKeepsTheFocusInTheList_data() {
        return [
            { tag: "a middle entry", index: 1, expected: "Hola" },
            { tag: "the last entry", index: 3, expected: "Hola" },
            { tag: "the only entry", index: 0, only: true, expected: "" }
        ]
    }

    function test_aDeleteKeepsTheFocusInTheList(data) {
        app.history = data.only ? entries().slice(0, 1) : entries()
        const pane = makePane()
        const button = findChild(rows(pane)[data.index], "deleteHistoryButton")
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(app.callsTo("deleteHistory").map(call => call.args[0]), [data.index])
        // What the session does on the press.
        const left = app.history.slice()
        left.splice(data.index, 1)
        app.history = left
        const focused = () => testCase.Window.activeFocusItem
        if (data.expected.length > 0) {
            tryVerify(() => focused() && focused().objectName === "deleteHistoryButton", 1000,
                      "a delete button has the focus, not " + focused())
            compare(focused().Accessible.name, "Delete this translation: " + data.expected)
        } else {
            // Nothing left to delete: the search, which shows, takes it.
            tryVerify(() => focused() === findChild(pane, "historySearch"), 1000, "the search has the focus, not " + focused())
        }
        verify(focused().visible && focused().visualFocus !== false)
    }

    function test_historyOffShowsOnlyTheExplanationAndTheSwitch() {
        const preferences = app.sessionPreferences()
        preferences.history = false
        app.preferences = preferences
        const pane = makePane()
        verify(findChild(pane, "historyOff").visible)
        verify(!findChild(pane, "historySearch").visible)
        verify(!findChild(pane, "historyList").visible)
        verify(!findChild(pane, "clearHistoryButton").visible)
        const text = findChild(pane, "historyOffText").text
        verify(text.indexOf("Windows") < 0, "the protection is told as it is on this system")
        verify(text.indexOf("user data folder") > 0)
        mouseClick(findChild(pane, "enableHistoryButton"))
        compare(app.callsTo("preference")[0].args, ["history", true])
        verify(!findChild(pane, "historyOff").visible)
        verify(findChild(pane, "historySearch").visible)
    }

    function test_emptyHistoryShowsTheSearchAndTheEmptyNote() {
        const pane = makePane()
        verify(findChild(pane, "historySearch").visible)
        verify(findChild(pane, "historyEmpty").visible)
        verify(!findChild(pane, "clearHistoryButton").visible)
        compare(findChild(pane, "historySearch").Accessible.name, "Search history")
    }

    function test_rowsShowLanguagesTimeAndImageState() {
        app.history = entries()
        const pane = makePane()
        verify(!findChild(pane, "historyEmpty").visible)
        verify(findChild(pane, "clearHistoryButton").visible)
        const all = rows(pane)
        compare(all.length, 4)
        const header = findChild(all[0], "historyEntryHeader").text
        const time = new Date("2024-05-01T08:30:00Z").toLocaleString(Qt.locale("en"), Locale.LongFormat)
        compare(header, "German → English (US)    " + time)
        verify(!findChild(all[0], "historyEntryImage").visible)
        compare(findChild(all[1], "historyEntryImage").text, "Saving image…")
        verify(!findChild(all[1], "reopenHistoryButton").enabled)
        compare(findChild(all[2], "historyEntryImage").text, "Image translation")
        verify(findChild(all[2], "reopenHistoryButton").enabled)
        compare(findChild(all[3], "historyEntryImage").text, "Image unavailable · saved text only")
    }

    function test_searchFiltersSourceAndTranslationIgnoringCase_data() {
        return [
            { tag: "empty", query: "", shown: [true, true, true, true] },
            { tag: "source upper case", query: "GUTEN", shown: [true, false, false, false] },
            { tag: "translation", query: "there", shown: [false, false, false, true] },
            { tag: "across the join", query: "hola hallo", shown: [false, false, true, false] },
            { tag: "blank matches all", query: " ", shown: [true, true, true, true] },
            { tag: "nothing", query: "zebra", shown: [false, false, false, false] }
        ]
    }

    function test_searchFiltersSourceAndTranslationIgnoringCase(data) {
        app.history = entries()
        const pane = makePane()
        findChild(pane, "historySearch").text = data.query
        const all = rows(pane)
        compare(all.map(row => row.visible), data.shown)
        all.forEach(row => { if (!row.visible) compare(row.height, 0) })
        verify(!findChild(pane, "historyEmpty").visible, "a search without hits shows no message")
    }

    function test_reopenAnnouncesOnlyWhatTheSessionPlaced() {
        app.history = entries()
        const pane = makePane()
        const spy = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: "reopened" })
        app.reopenAnswer = false
        mouseClick(findChild(rows(pane)[2], "reopenHistoryButton"))
        compare(app.callsTo("reopenHistory")[0].args, [2])
        compare(spy.count, 0)
        app.reopenAnswer = true
        mouseClick(findChild(rows(pane)[0], "reopenHistoryButton"))
        compare(app.callsTo("reopenHistory")[1].args, [0])
        compare(spy.count, 1)
    }

    function catalog(code) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + code + ".json", false)
        request.send()
        return request.responseText.length > 0 ? JSON.parse(request.responseText) : ({})
    }

    // Thirty saved translations in a low window, in the interface's language.
    function longPane(locale) {
        app.catalogs = ({ [locale]: catalog(locale) })
        app.interfaceLocale = locale
        const many = []
        for (let i = 0; i < 30; ++i)
            many.push({ source: (i % 2 ? "Hello world " : "Hallo Welt ") + i, output: "Sentence " + i, detected: "de",
                        target: "en-US", time: "2024-05-01T08:30:00Z" })
        app.history = many
        const pane = createTemporaryObject(paneComponent, testCase, { height: 360 })
        waitForRendering(pane)
        const list = findChild(pane, "historyList")
        verify(list.contentHeight > list.height)
        return pane
    }

    // Whole inside the list's view.
    function shownIn(list, item) {
        const top = item.mapToItem(list, 0, 0).y
        return item.visible && top >= -0.5 && top + item.height <= list.height + 0.5
    }

    // The entry a row control acts on, by the title its name ends with.
    function entryOf(item) {
        const name = String(item.Accessible.name)
        return name.substring(name.lastIndexOf(": ") + 2)
    }

    function test_pageKeysTakeTheFocusAlong_data() {
        return [ { tag: "en", locale: "en" }, { tag: "de", locale: "de" }, { tag: "ar", locale: "ar" } ]
    }

    // A row reached by the keyboard shows whole; Ctrl+End and Ctrl+Home page the
    // list from a row's button and take the focus to the same button of the
    // last or first entry, which shows; Tab goes on inside the list from there.
    function test_pageKeysTakeTheFocusAlong(data) {
        const pane = longPane(data.locale)
        const list = findChild(pane, "historyList")
        const focused = () => pane.Window.activeFocusItem
        const first = findChild(rows(pane)[0], "reopenHistoryButton")
        first.forceActiveFocus(Qt.TabFocusReason)
        for (let press = 0; press < 8; ++press) {
            keyClick(Qt.Key_Tab)
            const item = focused()
            tryVerify(() => shownIn(list, item), 1000, "row control " + press + " shows whole")
        }
        verify(list.contentY > 0, "the list followed the focus down")
        compare(focused().objectName, "reopenHistoryButton")
        compare(entryOf(focused()), "Hallo Welt 4")

        keyClick(Qt.Key_End, Qt.ControlModifier)
        verify(list.atYEnd, "Ctrl+End reaches the last row")
        compare(focused().objectName, "reopenHistoryButton")
        compare(entryOf(focused()), "Hello world 29")
        verify(shownIn(list, focused()) && focused().visualFocus)
        // The rule for a lost focus comes two turns later: it leaves this alone.
        wait(0); wait(0)
        verify(list.atYEnd)
        keyClick(Qt.Key_Tab)
        compare(focused().objectName, "deleteHistoryButton")
        compare(entryOf(focused()), "Hello world 29")
        verify(shownIn(list, focused()))

        keyClick(Qt.Key_Home, Qt.ControlModifier)
        verify(list.atYBeginning, "Ctrl+Home the first")
        compare(focused().objectName, "deleteHistoryButton")
        compare(entryOf(focused()), "Hallo Welt 0")
        verify(shownIn(list, focused()) && shownIn(list, rows(pane)[0]))
        wait(0); wait(0)
        verify(list.atYBeginning)
        keyClick(Qt.Key_Tab)
        compare(focused().objectName, "reopenHistoryButton")
        compare(entryOf(focused()), "Hello world 1")
        verify(shownIn(list, focused()))
    }

    // The wheel scrolls the focused row away: the focus goes to the same
    // button of the nearest row in view, and the list stays where the user put it.
    function test_aRowScrolledAwayLeavesTheScrollAlone() {
        const pane = longPane("en")
        const list = findChild(pane, "historyList")
        const focused = () => pane.Window.activeFocusItem
        const button = findChild(rows(pane)[1], "deleteHistoryButton")
        button.forceActiveFocus(Qt.TabFocusReason)
        list.contentY = list.contentHeight - list.height
        verify(list.atYEnd)
        tryVerify(() => focused() && focused().objectName === "deleteHistoryButton" && shownIn(list, focused()), 1000,
                  "a button in view has the focus, not " + focused())
        verify(list.atYEnd, "the scroll stays")
        const reached = entryOf(focused())
        keyClick(Qt.Key_Tab)
        verify(shownIn(list, focused()))
        verify(entryOf(focused()) !== reached, "Tab goes on to the next entry")
        // And back up: the nearest row is now the last one in view.
        list.contentY = 0
        tryVerify(() => focused() && shownIn(list, focused()), 1000, "a button in view has the focus")
        verify(list.atYBeginning, "the scroll stays")
    }

    function test_deleteActsAtOnceOnTheRowsIndex() {
        app.history = entries()
        const pane = makePane()
        const button = findChild(rows(pane)[3], "deleteHistoryButton")
        compare(button.Accessible.name, "Delete this translation: Ciao", "says which entry it deletes")
        compare(findChild(rows(pane)[3], "reopenHistoryButton").Accessible.name, "Reopen: Ciao")
        mouseClick(button)
        compare(app.callsTo("deleteHistory").map(call => call.args[0]), [3])
    }

    function test_clearAllNeedsConfirmation() {
        app.history = entries()
        const pane = makePane()
        const dialog = findChild(pane, "confirmClear")
        mouseClick(findChild(pane, "clearHistoryButton"))
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog.header, "dialogTitle").text, "Delete saved history?")
        compare(dialog.width, 400)
        mouseClick(findChild(dialog.contentItem, "cancelClearButton"))
        tryCompare(dialog, "visible", false)
        compare(app.callsTo("clearHistory").length, 0)
        mouseClick(findChild(pane, "clearHistoryButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.contentItem, "confirmClearButton"))
        compare(app.callsTo("clearHistory").length, 1)
        tryCompare(dialog, "visible", false)
    }

    function test_rightToLeftMirrorsTheRows() {
        app.history = entries()
        app.interfaceLocale = "ar"
        const pane = makePane()
        const row = rows(pane)[0]
        const reopen = findChild(row, "reopenHistoryButton")
        const source = findChild(row, "historyEntrySource")
        verify(reopen.mapToItem(row, 0, 0).x < source.mapToItem(row, 0, 0).x)
    }
}
