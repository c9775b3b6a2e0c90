import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi
import "../../qml/layoutcheck.js" as LayoutCheck

// The word-sets screen against the real controller: sets and their dialog,
// adding and pasting word pairs, the figures it shows and what starts practice.
TestCase {
    id: testCase
    name: "LearningVocabularyPane"
    width: 900
    height: 800
    visible: true
    when: windowShown

    // The pane as the page shows it: mirrored in a right-to-left interface.
    Component {
        id: sceneComponent
        Rectangle {
            property alias pane: scenePane
            color: Theme.canvas
            LayoutMirroring.enabled: Strings.rtl
            LayoutMirroring.childrenInherit: true
            LearningVocabularyPane {
                id: scenePane
                anchors.fill: parent
            }
        }
    }

    Component {
        id: paneComponent
        LearningVocabularyPane {
            width: testCase.width
            height: testCase.height
        }
    }

    function init() {
        app.reset()
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, []))
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        return pane
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function dialogPart(pane, dialogName, name) {
        return part(part(pane, dialogName).contentItem, name)
    }

    function openDialog(pane, buttonName, dialogName) {
        mouseClick(part(pane, buttonName))
        const dialog = part(pane, dialogName)
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function closeDialog(dialog) {
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
    }

    function pairs(count, prefix) {
        const lines = []
        for (let i = 0; i < count; ++i)
            lines.push((prefix || "Wort") + i + "\tword" + i)
        return lines.join("\n")
    }

    function dateAfter(days) {
        const now = new Date()
        const date = new Date(now.getFullYear(), now.getMonth(), now.getDate() + days)
        return Qt.formatDate(date, "yyyy-MM-dd")
    }

    function enterPair(pane, source, target) {
        part(pane, "newVocabularySource").text = source
        const meaning = part(pane, "newVocabularyTarget")
        meaning.text = target
        meaning.forceActiveFocus()
        keyClick(Qt.Key_Return)
        wait(0)
    }

    function test_newProfileStartsWithAnEmptyOverview() {
        const pane = makePane()
        compare(part(pane, "vocabularySetTitle").text, "All word sets")
        compare(pane.setChoices.map(entry => entry.title), ["All word sets · 0", "Unsorted words · 0"])
        compare(part(pane, "vocabularySetPicker").currentText, "All word sets · 0")
        compare(part(pane, "vocabularyFigures").text, "0 words · Needs practice: 0 · Due: 0")
        compare(part(pane, "vocabularySecure").text, "0 words remembered across spaced reviews in this direction")
        verify(part(pane, "vocabularyAddForm").visible, "the form is open while there are no words")
        for (const name of ["targetVocabularyPractice", "startVocabularyTest", "startMatchingGame"])
            verify(!part(pane, name).enabled, name)
        verify(part(pane, "vocabularyMatchingHint").visible)
        verify(!part(pane, "editVocabularySet").visible)
        verify(!part(pane, "removeVocabularySet").visible)
        verify(!part(pane, "vocabularyTestDate").visible)
    }

    // The set picker's counts, shown and read, are in the interface's digits,
    // apart from the set's name as the interface parts its lines.
    function test_setCountsReadInTheInterfaceDigits_data() {
        return [
            { tag: "ar", locale: "ar", label: "مجموعة كلمات",
              titles: ["كل مجموعات الكلمات، ٤", "كلمات غير مصنفة، ٤"] },
            { tag: "de", locale: "de", label: "Vokabelset",
              titles: ["Alle Vokabelsets · 4", "Unsortierte Vokabeln · 4"] },
            { tag: "en", locale: "en", label: "Word set",
              titles: ["All word sets · 4", "Unsorted words · 4"] }
        ]
    }

    function test_setCountsReadInTheInterfaceDigits(data) {
        verify(learning.importVocabulary(pairs(4)))
        app.showInterfaceIn(data.locale)
        const pane = makePane()
        compare(pane.setChoices.map(entry => entry.title), data.titles)
        const picker = part(pane, "vocabularySetPicker")
        tryCompare(picker, "currentText", data.titles[0])
        compare(picker.Accessible.name, data.label + ": " + data.titles[0])
    }

    function test_savedPairsFillTheUnsortedSetAndUnlockPractice() {
        const pane = makePane()
        enterPair(pane, "  Hund ", "dog")
        compare(learning.vocabulary.length, 1)
        compare(learning.vocabulary[0].source, "Hund")
        compare(learning.vocabulary[0].setId, "default")
        compare(part(pane, "newVocabularySource").text, "")
        compare(part(pane, "newVocabularyTarget").text, "")
        verify(part(pane, "newVocabularySource").activeFocus)
        compare(pane.setChoices[1].title, "Unsorted words · 1")
        verify(part(pane, "vocabularyFigures").text.startsWith("1 word · "))
        verify(part(pane, "targetVocabularyPractice").enabled)
        verify(part(pane, "startVocabularyTest").enabled)
        verify(!part(pane, "startMatchingGame").enabled)
        // The form the empty set opened stays open around the focused field.
        verify(part(pane, "vocabularyAddForm").visible, "the form stays open for the next pair")
        verify(part(pane, "addVocabularyWord").checked)
        compare(part(pane, "vocabularyPair").text, "Hund → dog")
        // Right to left, the pair reads from the right and each word keeps its own direction.
        app.interfaceLocale = "ar"
        compare(part(pane, "vocabularyPair").text, "\u200F\u2068Hund\u2069 ← \u2068dog\u2069")
        app.interfaceLocale = "en"

        mouseClick(part(pane, "addVocabularyWord"))
        verify(!part(pane, "vocabularyAddForm").visible, "the form closes once words exist")
        mouseClick(part(pane, "addVocabularyWord"))
        verify(part(pane, "vocabularyAddForm").visible)
        enterPair(pane, "Katze", "cat")
        verify(part(pane, "startMatchingGame").enabled)
        verify(!part(pane, "vocabularyMatchingHint").visible)
    }

    function test_refusedPairsKeepWhatWasTyped_data() {
        return [
            { tag: "duplicate", source: "Hund", target: "dog", error: "duplicate" },
            { tag: "empty word", source: "", target: "dog", error: "word" },
            { tag: "blank meaning", source: "Hund", target: "   ", error: "word" }
        ]
    }

    function test_refusedPairsKeepWhatWasTyped(data) {
        verify(learning.addWord("Hund", "dog"))
        const pane = makePane()
        mouseClick(part(pane, "addVocabularyWord"))
        enterPair(pane, data.source, data.target)
        compare(learning.error, data.error)
        compare(learning.vocabulary.length, 1)
        compare(part(pane, "newVocabularySource").text, data.source)
        compare(part(pane, "newVocabularyTarget").text, data.target)
    }

    function test_aSaveWaitingForTheNextTurnRunsOnceAndOnlyForItsSet() {
        const pane = makePane()
        part(pane, "newVocabularySource").text = "Hund"
        part(pane, "newVocabularyTarget").text = "dog"
        const save = part(pane, "saveVocabularyWord")
        save.clicked()
        save.clicked()
        wait(0)
        compare(learning.vocabulary.length, 1, "a double click stores one pair")

        part(pane, "newVocabularySource").text = "Katze"
        part(pane, "newVocabularyTarget").text = "cat"
        save.clicked()
        verify(learning.selectVocabularySet("default"))
        wait(0)
        compare(learning.vocabulary.length, 1, "switching the set drops the pending save")
        compare(part(pane, "newVocabularySource").text, "Katze")
    }

    // The date field's hint is read in the interface language.
    function test_testDateHintFollowsTheInterface_data() {
        return [
            { tag: "en", locale: "en", hint: "YYYY-MM-DD" },
            { tag: "de", locale: "de", hint: "JJJJ-MM-TT" },
            { tag: "ja", locale: "ja", hint: "年-月-日" }
        ]
    }

    function test_testDateHintFollowsTheInterface(data) {
        showIn(data.locale, "light")
        const pane = makePane()
        openDialog(pane, "newVocabularySet", "vocabularySetDialog")
        compare(dialogPart(pane, "vocabularySetDialog", "vocabularyTestDate").placeholderText, data.hint)
    }

    // The dialog writes its date example in the interface language's digits,
    // as it writes "Unit 4"; the field takes the date typed as the example
    // shows it, and shows dates in those digits too.
    function test_testDateIsTypedAsTheExampleShowsIt_data() {
        return [
            { tag: "en", locale: "en", zero: "0" },
            { tag: "de", locale: "de", zero: "0" },
            { tag: "ar", locale: "ar", zero: "٠" }
        ]
    }

    function test_testDateIsTypedAsTheExampleShowsIt(data) {
        const written = text => text.replace(/[0-9]/g, digit => String.fromCharCode(data.zero.charCodeAt(0) + Number(digit)))
        showIn(data.locale, "light")
        const pane = makePane()
        const dialog = openDialog(pane, "newVocabularySet", "vocabularySetDialog")
        const example = dialogPart(pane, "vocabularySetDialog", "vocabularyDateExample").text
        verify(example.indexOf(written("2026-12-10")) >= 0, example)
        verify(dialogPart(pane, "vocabularySetDialog", "vocabularySetName").placeholderText.indexOf(written("4")) >= 0)
        const date = dialogPart(pane, "vocabularySetDialog", "vocabularyTestDate")
        const save = dialogPart(pane, "vocabularySetDialog", "saveVocabularySet")
        dialogPart(pane, "vocabularySetDialog", "vocabularySetName").text = "Exam"
        date.text = written("2026-12-10")
        mouseClick(save)
        tryCompare(dialog, "visible", false)
        compare(learning.vocabularyOverview.testDate, "2026-12-10")

        openDialog(pane, "editVocabularySet", "vocabularySetDialog")
        compare(date.text, written("2026-12-10"), "the saved date reads as the example")
        mouseClick(dialogPart(pane, "vocabularySetDialog", "vocabularyDateWeek"))
        compare(date.text, written(dateAfter(7)))
        mouseClick(save)
        tryCompare(dialog, "visible", false)
        compare(learning.vocabularyOverview.daysUntilTest, 7)
    }

    function test_setDialogCreatesEditsAndRefuses() {
        const pane = makePane()
        const dialog = openDialog(pane, "newVocabularySet", "vocabularySetDialog")
        compare(dialog.title, "A new word set")
        const name = dialogPart(pane, "vocabularySetDialog", "vocabularySetName")
        const date = dialogPart(pane, "vocabularySetDialog", "vocabularyTestDate")
        const save = dialogPart(pane, "vocabularySetDialog", "saveVocabularySet")
        const error = dialogPart(pane, "vocabularySetDialog", "vocabularySetError")
        verify(name.activeFocus)
        name.text = "   "
        verify(!save.enabled, "a blank name cannot be saved")

        for (const bad of ["2026-2-3", "2026-02-30", "2026-2-03 "]) {
            name.text = "Unit 4 · Animals"
            date.text = bad
            mouseClick(save)
            tryVerify(() => error.visible, 1000, bad)
            compare(error.text, "Enter a name and a valid date, or leave the date empty. Your entries are still here.")
            verify(dialog.visible)
            compare(date.text, bad)
        }
        compare(learning.vocabularySets.length, 2)

        closeDialog(dialog)
        openDialog(pane, "newVocabularySet", "vocabularySetDialog")
        verify(!error.visible, "a fresh dialog shows no earlier error")
        compare(name.text, "")
        name.text = "Unit 4 · Animals"
        mouseClick(dialogPart(pane, "vocabularySetDialog", "vocabularyDateNone"))
        mouseClick(save)
        tryCompare(dialog, "visible", false)
        compare(part(pane, "vocabularySetTitle").text, "Unit 4 · Animals")
        tryCompare(part(pane, "vocabularySetPicker"), "currentText", "Unit 4 · Animals · 0")
        verify(part(pane, "editVocabularySet").visible)

        openDialog(pane, "editVocabularySet", "vocabularySetDialog")
        compare(dialog.title, "Edit word set")
        compare(name.text, "Unit 4 · Animals")
        mouseClick(dialogPart(pane, "vocabularySetDialog", "vocabularyDateWeek"))
        compare(date.text, dateAfter(7))
        name.text = "Unit 5"
        mouseClick(save)
        tryCompare(dialog, "visible", false)
        compare(learning.vocabularySets.length, 3)
        compare(learning.vocabularyOverview.title, "Unit 5")
        compare(learning.vocabularyOverview.daysUntilTest, 7)
    }

    function test_thirtyThirdSetIsRefusedInTheDialog() {
        for (let i = 0; i < 32; ++i)
            verify(learning.createVocabularySet("Set " + i, "") !== "")
        const pane = makePane()
        const dialog = openDialog(pane, "newVocabularySet", "vocabularySetDialog")
        dialogPart(pane, "vocabularySetDialog", "vocabularySetName").text = "One more"
        keyClick(Qt.Key_Return)
        const error = dialogPart(pane, "vocabularySetDialog", "vocabularySetError")
        tryVerify(() => error.visible)
        compare(error.text, "Up to 32 named sets fit in one profile.")
        compare(error.Accessible.role, Accessible.AlertMessage)
        verify(dialog.visible)
    }

    function test_testDateLineFollowsTheDate_data() {
        return [
            { tag: "today", days: 0, words: 3, line: "Your test is today. Try a calm rehearsal.", tip: true },
            { tag: "three days, twenty words", days: 3, words: 20, line: "3 days until your test · suggested: 5 words per day", tip: true },
            { tag: "three days, a hundred words", days: 3, words: 100, line: "3 days until your test · suggested: 10 words per day", tip: true },
            { tag: "tomorrow, one word", days: 1, words: 1, line: "1 day until your test · suggested: 1 word per day", tip: true },
            { tag: "passed", date: "2020-01-01", words: 3, line: "Saved test date: 2020-01-01", tip: false },
            { tag: "no date", date: "", words: 3, line: "", tip: false }
        ]
    }

    function test_testDateLineFollowsTheDate(data) {
        const date = data.date !== undefined ? data.date : dateAfter(data.days)
        verify(learning.createVocabularySet("Exam", date) !== "")
        verify(learning.importVocabulary(pairs(data.words)))
        const pane = makePane()
        const line = part(pane, "vocabularyTestDate")
        compare(line.visible, data.line !== "")
        if (data.line !== "")
            compare(line.text, data.line)
        compare(part(pane, "vocabularySpacingTip").visible, data.tip)
    }

    // Qt 6.4 reads a disabled button as available: each save button says what
    // it waits for, and nothing once its fields are filled.
    function test_saveButtonsSayWhatTheyWaitFor_data() {
        return [
            { tag: "word pair", button: "saveVocabularyWord", fields: ["newVocabularySource", "newVocabularyTarget"],
              reason: "Not available yet: enter the word and its meaning first." },
            { tag: "word set", dialog: "vocabularySetDialog", opener: "newVocabularySet", button: "saveVocabularySet",
              fields: ["vocabularySetName"], reason: "Not available yet: give the word set a name first." },
            { tag: "word list", dialog: "vocabularyImportDialog", opener: "pasteVocabularyList", button: "importVocabularyPairs",
              fields: ["vocabularyImportText"], reason: "Not available yet: paste a word list first." }
        ]
    }

    function test_saveButtonsSayWhatTheyWaitFor(data) {
        const pane = makePane()
        const holder = data.dialog ? openDialog(pane, data.opener, data.dialog).contentItem : pane
        const button = part(holder, data.button)
        verify(!button.enabled)
        compare(button.Accessible.description, data.reason)
        for (let i = 0; i < data.fields.length; ++i) {
            part(holder, data.fields[i]).text = "Hund\tdog"
            compare(button.enabled, i === data.fields.length - 1)
            compare(button.Accessible.description, button.enabled ? "" : data.reason)
        }
    }

    function test_importReportsWhatHappened_data() {
        const tooLong = "x".repeat(161)
        return [
            { tag: "three columns on line 3", text: "a\tb\n\nc\td\te\nf\tg", error: "Check line 3: it needs exactly two non-empty columns, with at most 160 characters each. Nothing was imported." },
            { tag: "column too long", text: "Hund\t" + tooLong, error: "Check line 1: it needs exactly two non-empty columns, with at most 160 characters each. Nothing was imported." },
            { tag: "501 pairs", text: pairs(501), error: "Check the list size. One import supports up to 500 pairs, within the profile limit of 500 words. Nothing was imported." },
            { tag: "past the profile limit", text: pairs(500, "Neu"), error: "Check the list size. One import supports up to 500 pairs, within the profile limit of 500 words. Nothing was imported." },
            { tag: "one duplicate, two new", text: "Hund\tdog\nKatze\tcat\r\nMaus\tmouse", result: "Word pairs added: 2 · Duplicates skipped: 1" }
        ]
    }

    function test_importReportsWhatHappened(data) {
        verify(learning.addWord("Hund", "dog"))
        const before = learning.vocabulary.length
        const pane = makePane()
        const dialog = openDialog(pane, "pasteVocabularyList", "vocabularyImportDialog")
        const area = dialogPart(pane, "vocabularyImportDialog", "vocabularyImportText")
        verify(area.activeFocus)
        area.text = data.text
        mouseClick(dialogPart(pane, "vocabularyImportDialog", "importVocabularyPairs"))
        const error = dialogPart(pane, "vocabularyImportDialog", "vocabularyImportError")
        if (data.error) {
            tryVerify(() => error.visible)
            compare(error.text, data.error)
            verify(dialog.visible)
            compare(area.text, data.text)
            compare(learning.vocabulary.length, before)
            verify(!part(pane, "vocabularyImportResult").visible)
            closeDialog(dialog)
            openDialog(pane, "pasteVocabularyList", "vocabularyImportDialog")
            verify(!error.visible, "a reopened dialog waits for the next attempt")
            compare(area.text, data.text, "the failed list is kept")
        } else {
            tryCompare(dialog, "visible", false)
            compare(area.text, "")
            const result = part(pane, "vocabularyImportResult")
            verify(result.visible)
            compare(result.text, data.result)
            compare(learning.vocabulary.length, before + 2)
        }
    }

    function test_reverseDirectionSwapsRowsAndClearsTheImportResult() {
        const pane = makePane()
        verify(learning.importVocabulary("Hund\tdog"))
        verify(part(pane, "vocabularyImportResult").visible)
        const toggle = part(pane, "vocabularyReverseToggle")
        mouseClick(toggle)
        verify(learning.vocabularyReverse)
        verify(toggle.checked)
        compare(part(pane, "vocabularyPair").text, "dog → Hund")
        verify(!part(pane, "vocabularyImportResult").visible)
    }

    function test_removingTheActiveSetKeepsItsWords() {
        const id = learning.createVocabularySet("Unit 4", "")
        verify(learning.addWord("Hund", "dog"))
        const pane = makePane()
        verify(part(pane, "removeVocabularySet").visible)
        const dialog = openDialog(pane, "removeVocabularySet", "removeVocabularySetDialog")
        mouseClick(dialogPart(pane, "removeVocabularySetDialog", "confirmRemoveVocabularySet"))
        tryCompare(dialog, "visible", false)
        compare(learning.activeVocabularySet, "default")
        compare(learning.vocabulary.length, 1)
        compare(part(pane, "vocabularySetTitle").text, "Unsorted words")
        verify(!part(pane, "editVocabularySet").visible)
        verify(!part(pane, "removeVocabularySet").visible)
        verify(learning.vocabularySets.every(entry => entry.id !== id))
    }

    function test_pickerSelectsTheSet() {
        verify(learning.createVocabularySet("Unit 4", "") !== "")
        verify(learning.addWord("Hund", "dog"))
        verify(learning.selectVocabularySet(""))
        const pane = makePane()
        const picker = part(pane, "vocabularySetPicker")
        tryCompare(picker, "currentText", "All word sets · 1")
        picker.currentIndex = 2
        picker.activated(2)
        compare(learning.activeVocabularySet, pane.setChoices[2].id)
        compare(part(pane, "vocabularySetTitle").text, "Unit 4")
        compare(picker.Accessible.name, "Word set: Unit 4 · 1")
    }

    function test_practiceButtonsStartTheirActivity_data() {
        return [
            { tag: "practice", button: "targetVocabularyPractice", stage: "exercise" },
            { tag: "test", button: "startVocabularyTest", stage: "exercise" },
            { tag: "matching", button: "startMatchingGame", stage: "matching" }
        ]
    }

    function test_practiceButtonsStartTheirActivity(data) {
        verify(learning.importVocabulary("Hund\tdog\nKatze\tcat\nMaus\tmouse"))
        const pane = makePane()
        mouseClick(part(pane, data.button))
        compare(learning.stage, data.stage)
        if (data.stage === "exercise")
            compare(learning.total, 3)
    }

    function test_layoutFollowsTheWidth_data() {
        return [
            { tag: "narrow", width: 719, headline: 22, picture: false, newSet: "" },
            { tag: "regular", width: 720, headline: 26, picture: true, newSet: "New set" }
        ]
    }

    function test_layoutFollowsTheWidth(data) {
        const pane = makePane()
        pane.width = data.width
        compare(part(pane, "vocabularyHeadline").font.pixelSize, data.headline)
        compare(part(pane, "vocabularyPicture").visible, data.picture)
        const newSet = part(pane, "newVocabularySet")
        compare(newSet.text, data.newSet)
        compare(newSet.Accessible.name, data.newSet || "Create a word set")
    }

    function test_keyboardLeavesTheListAreaAndEscapeReturnsFocus() {
        const pane = makePane()
        const paste = part(pane, "pasteVocabularyList")
        paste.forceActiveFocus()
        keyClick(Qt.Key_Space)
        const dialog = part(pane, "vocabularyImportDialog")
        tryCompare(dialog, "opened", true)
        const area = dialogPart(pane, "vocabularyImportDialog", "vocabularyImportText")
        verify(area.activeFocus)
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_D)
        compare(area.text, "h\td", "Tab separates the columns")
        keyClick(Qt.Key_Tab, Qt.ControlModifier)
        verify(!area.activeFocus)
        compare(testCase.Window.window.activeFocusItem.objectName, "importVocabularyPairs")
        closeDialog(dialog)
        tryVerify(() => paste.activeFocus, 1000, "focus returns to the opener")
    }

    function focusedItem() {
        return testCase.Window.window.activeFocusItem
    }

    // A removed pair's button goes with it: the focus moves on to the pair in
    // its place, the one before it after the last, the set picker when none is left.
    function test_removingAPairFocusesTheNextOne_data() {
        return [
            { tag: "first of three", count: 3, remove: 0, pair: "Wort1 → word1" },
            { tag: "middle", count: 3, remove: 1, pair: "Wort2 → word2" },
            { tag: "last", count: 3, remove: 2, pair: "Wort1 → word1" },
            { tag: "only one", count: 1, remove: 0, pair: "" }
        ]
    }

    function test_removingAPairFocusesTheNextOne(data) {
        verify(learning.importVocabulary(pairs(data.count)))
        const pane = makePane()
        const row = part(part(pane, "vocabularyWordList").contentItem, "vocabularyWord_" + data.remove)
        part(row, "removeVocabularyWord").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(learning.vocabulary.length, data.count - 1)
        const focused = focusedItem()
        verify(focused && focused.visible, "the focus is on a shown control")
        if (data.pair) {
            compare(focused.objectName, "removeVocabularyWord")
            compare(focused.Accessible.description, data.pair)
        } else {
            compare(focused.objectName, "vocabularySetPicker")
            compare(focused.Accessible.name, "Word set: All word sets · 0")
        }
        verify(focused.visualFocus, "the ring shows where the keyboard is")
    }

    // A dialog whose work took its opener away, or left the focus nowhere,
    // hands the focus to the control that stands for the change.
    function test_dialogWorkLeavesTheFocusOnAControl_data() {
        return [
            { tag: "set removed", set: true, opener: "removeVocabularySet", dialog: "removeVocabularySetDialog",
              confirm: "confirmRemoveVocabularySet", focus: "vocabularySetPicker", name: "Word set: Unsorted words · 1" },
            { tag: "list added", set: false, opener: "pasteVocabularyList", dialog: "vocabularyImportDialog", list: "Katze\tcat",
              confirm: "importVocabularyPairs", focus: "pasteVocabularyList", name: "Paste a word list",
              description: "Word pairs added: 1 · Duplicates skipped: 0" }
        ]
    }

    function test_dialogWorkLeavesTheFocusOnAControl(data) {
        if (data.set)
            verify(learning.createVocabularySet("Unit 4", "") !== "")
        verify(learning.addWord("Hund", "dog"))
        const pane = makePane()
        part(pane, data.opener).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const dialog = part(pane, data.dialog)
        tryCompare(dialog, "opened", true)
        if (data.list)
            dialogPart(pane, data.dialog, "vocabularyImportText").text = data.list
        dialogPart(pane, data.dialog, data.confirm).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(dialog, "visible", false)
        const target = part(pane, data.focus)
        tryVerify(() => target.activeFocus, 1000, "focus on " + data.focus + ", not " + focusedItem())
        verify(target.visualFocus, "the ring shows where the keyboard is")
        compare(target.Accessible.name, data.name)
        compare(target.Accessible.description, data.description || "")
    }

    // Choosing a set with the keyboard leaves the focus on the picker and the
    // view where it was, whatever words the new set brings.
    function test_choosingASetKeepsTheFocusAndThePlace() {
        verify(learning.addWord("Baum", "tree"))
        verify(learning.createVocabularySet("Unit 4", "") !== "")
        verify(learning.addWord("Hund", "dog"))
        verify(learning.addWord("Katze", "cat"))
        verify(learning.selectVocabularySet(""))
        const pane = makePane()
        const list = part(pane, "vocabularyWordList")
        const picker = part(pane, "vocabularySetPicker")
        compare(list.contentY, list.originY)
        picker.forceActiveFocus(Qt.TabFocusReason)
        for (const step of [{ key: Qt.Key_Down, set: "default" }, { key: Qt.Key_Down, set: pane.setChoices[2].id },
                            { key: Qt.Key_Up, set: "default" }]) {
            keyClick(Qt.Key_Space)
            tryCompare(picker.popup, "opened", true)
            keyClick(step.key)
            keyClick(Qt.Key_Return)
            tryCompare(picker.popup, "visible", false)
            compare(learning.activeVocabularySet, step.set)
            waitForRendering(pane)
            wait(20)
            verify(picker.activeFocus, "the picker keeps the focus")
            verify(picker.visualFocus)
            compare(list.contentY, list.originY, "the headline stays in view")
        }
    }

    function test_theViewKeepsItsPlaceWhileTheWordsAndTheHeaderChange() {
        verify(learning.importVocabulary(pairs(30)))
        const pane = makePane()
        pane.width = 0
        pane.height = 0
        waitForRendering(pane)
        pane.width = 420
        pane.height = 500
        waitForRendering(pane)
        const list = part(pane, "vocabularyWordList")
        compare(list.contentY, list.originY, "a header that settles after creation stays in view")
        list.contentY = list.originY + 900
        learning.removeWord(learning.vocabulary[20].id)
        verify(learning.addWord("neu", "new"))
        compare(list.contentY - list.originY, 900, "a change of the words keeps the reader's place")
        pane.width = 800
        compare(list.contentY - list.originY, 900)
    }

    function test_tabbingScrollsTheFocusedControlIntoView() {
        verify(learning.importVocabulary(pairs(30)))
        const pane = makePane()
        pane.height = 300
        waitForRendering(pane)
        const list = part(pane, "vocabularyWordList")
        const paste = part(pane, "pasteVocabularyList")
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        paste.forceActiveFocus()
        tryVerify(() => list.contentY > list.originY)
        const bottom = paste.mapToItem(list, 0, paste.height).y
        fuzzyCompare(bottom, list.height - 8, 1, "the control ends 8 pixels inside the view")
        part(pane, "vocabularySetPicker").forceActiveFocus()
        tryVerify(() => part(pane, "vocabularySetPicker").mapToItem(list, 0, 0).y >= 7)
    }

    // With no words yet the form to add them shows: Tab down into it takes
    // the view to each field and never back up to the top in between.
    function test_tabIntoTheFormOfAnEmptyListKeepsItInView() {
        const pane = makePane()
        pane.height = 300
        waitForRendering(pane)
        const list = part(pane, "vocabularyWordList")
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        const positions = []
        const record = () => positions.push(list.contentY)
        list.contentYChanged.connect(record)
        for (const name of ["newVocabularySource", "newVocabularyTarget"]) {
            const field = part(pane, name)
            field.forceActiveFocus(Qt.TabFocusReason)
            tryVerify(() => field.mapToItem(list, 0, field.height).y <= list.height, 1000, name + " in view")
            waitForRendering(pane)
            verify(field.mapToItem(list, 0, field.height).y <= list.height, name + " stays in view")
        }
        list.contentYChanged.disconnect(record)
        verify(positions.length > 0)
        for (let at = 1; at < positions.length; ++at)
            verify(positions[at] >= positions[at - 1], "the view only moved down: " + positions.join(", "))
    }

    function shortWordList(count) {
        verify(learning.importVocabulary(pairs(count)))
        const pane = makePane()
        pane.height = 500
        waitForRendering(pane)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        return pane
    }

    // The row whose remove button has the focus, or -1.
    function focusedRow() {
        const item = testCase.Window.window.activeFocusItem
        if (!item || item.objectName !== "removeVocabularyWord")
            return -1
        return Number(item.parent.objectName.replace("vocabularyWord_", ""))
    }

    // Down the list with Tab and up again with Shift+Tab, as a reader does:
    // each press lands on the neighbouring row, shown, and the row after it is
    // made while they read. The list makes its rows upwards when scrolled up,
    // and Tab would follow that order.
    function test_tabReachesEveryWordAndScrollsToIt() {
        const pane = shortWordList(25)
        part(pane, "vocabularySetPicker").forceActiveFocus()
        const list = part(pane, "vocabularyWordList")
        const step = (key, expected, beyond) => {
            keyClick(key)
            wait(0)
            const item = testCase.Window.window.activeFocusItem
            compare(focusedRow(), expected, "the press lands on the neighbouring row, not " + item.objectName)
            const inView = () => {
                const top = item.mapToItem(list, 0, 0).y
                return top >= 0 && top + item.height <= list.height
            }
            tryVerify(inView, 1000, "the focused button is in view")
            if (beyond >= 0 && beyond < 25)
                tryVerify(() => findChild(list.contentItem, "vocabularyWord_" + beyond) !== null, 2000,
                          "vocabularyWord_" + beyond)
        }
        for (let press = 0; press < 20 && focusedRow() < 0; ++press) {
            keyClick(Qt.Key_Tab)
            wait(0)
        }
        compare(focusedRow(), 0, "Tab from the header reaches the first word")
        for (let row = 1; row < 25; ++row)
            step(Qt.Key_Tab, row, row + 1)
        const last = testCase.Window.window.activeFocusItem
        compare(last.Accessible.name, "Remove vocabulary pair")
        compare(last.Accessible.description, "Wort24 → word24")
        for (let row = 23; row >= 0; --row)
            step(Qt.Key_Backtab, row, row - 1)
        keyClick(Qt.Key_Backtab)
        compare(testCase.Window.window.activeFocusItem.objectName, "pasteVocabularyList", "Shift+Tab leaves the words upwards")
        // The rows were made upwards: Tab from the header still starts at the first.
        keyClick(Qt.Key_Tab)
        compare(focusedRow(), 0)
    }

    // Presses faster than the list makes its rows skip none, either way,
    // and go on past the last word.
    function test_quickTabsSkipNoWord() {
        const pane = shortWordList(25)
        part(pane, "pasteVocabularyList").forceActiveFocus(Qt.TabFocusReason)
        const rows = []
        for (let press = 0; press < 25; ++press) {
            keyClick(Qt.Key_Tab)
            rows.push(focusedRow())
        }
        for (let press = 0; press < 24; ++press) {
            keyClick(Qt.Key_Backtab)
            rows.push(focusedRow())
        }
        const expected = []
        for (let row = 0; row < 25; ++row)
            expected.push(row)
        for (let row = 23; row >= 0; --row)
            expected.push(row)
        compare(rows.join(" "), expected.join(" "))
        for (let press = 0; press < 24; ++press)
            keyClick(Qt.Key_Tab)
        compare(focusedRow(), 24)
        keyClick(Qt.Key_Tab)
        verify(focusedRow() < 0, "Tab from the last word leaves the words")
    }

    function catalog(code) {
        const merged = {}
        for (const address of ["qrc:/i18n/" + code + ".json", "qrc:/i18n/learning/" + code + ".json"]) {
            const request = new XMLHttpRequest()
            request.open("GET", address, false)
            request.send()
            Object.assign(merged, JSON.parse(request.responseText))
        }
        return merged
    }

    function showIn(locale, theme) {
        app.preferences = Object.assign(app.sessionPreferences(), { theme: theme })
        app.catalogs = ({ [locale]: catalog(locale) })
        app.interfaceLocale = locale
    }

    // Each picture is also saved when a gallery folder is given, to look at.
    function checkFits(scene, what) {
        waitForRendering(scene)
        compare(LayoutCheck.problems(scene, scene), [], what)
        // The shared combo box draws its entry by the text's own direction, so a
        // Latin set title hugs the left there; that belongs to the combo box.
        const picker = findChild(scene, "vocabularySetPicker")
        if (Strings.rtl)
            compare(LayoutCheck.leftAligned(scene).filter(found => !picker || found.indexOf(picker.currentText) < 0), [],
                    what + " reads from the right")
        if (galleryFolder.length > 0)
            grabImage(scene).save(galleryFolder + "/sarvel-" + what + ".png")
    }

    function test_fitsEveryLanguageAndWidth_data() {
        const rows = []
        for (const locale of ["en", "de", "ar", "ja", "fi", "el"]) {
            for (const width of [1000, 360])
                rows.push({ tag: locale + "-" + width, locale: locale, width: width,
                            theme: width === 360 ? "dark" : "light" })
        }
        return rows
    }

    function test_fitsEveryLanguageAndWidth(data) {
        showIn(data.locale, data.theme)
        verify(learning.createVocabularySet("Unit 4 · Animals", dateAfter(3)) !== "")
        verify(learning.importVocabulary(pairs(3)))
        const scene = createTemporaryObject(sceneComponent, testCase, { width: data.width, height: 760 })
        checkFits(scene, "learning-vocabulary-" + data.tag)
        const dialog = openDialog(scene.pane, "newVocabularySet", "vocabularySetDialog")
        const window = testCase.Window.window.contentItem
        compare(LayoutCheck.problems(dialog.contentItem, window), [], "the set dialog")
        closeDialog(dialog)
    }
}
