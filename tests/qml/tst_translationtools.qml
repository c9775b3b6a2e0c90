import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "TranslationTools"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    Component { id: dialogComponent; TranslationToolsDialog {} }

    function init() {
        app.reset()
        desktop.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.sourceLanguage = "auto"
        app.detected = "de"
        app.target = "en-US"
    }

    function makeDialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.begin()
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function control(dialog, name) {
        return findChild(dialog.contentItem, name) || findChild(dialog.header, name)
    }

    function glossary(id, count) {
        const entries = []
        for (let i = 0; i < count; ++i)
            entries.push({ id: id + "-" + i, source: "en-US", target: "de", from: "file" + i, to: "Dokument" + i, reverse: false })
        return { id: id, name: "Glossary " + id, enabled: true, entries: entries }
    }

    function profile(id, rules) {
        return { id: id, name: "Profile " + id, tone: "neutral", rules: rules || [] }
    }

    function test_emptyDocumentOffersTheExample() {
        const dialog = makeDialog()
        compare(dialog.libraryIndex, -1)
        compare(dialog.profileIndex, -1)
        mouseClick(control(dialog, "styleProfilesTab"))
        compare(dialog.tab, 1)
        verify(control(dialog, "keepOriginalStyle").checked)
        dialog.tab = 0
        dialog.addProtectedNameExample()
        compare(dialog.draft.glossaries.length, 1)
        const example = dialog.draft.glossaries[0]
        compare(example.name, "Protected product names")
        compare(example.entries.length, 1)
        const pair = example.entries[0]
        compare([pair.source, pair.target, pair.from, pair.to, pair.reverse], ["de", "en-US", "Sarvel", "Sarvel", true])
        compare(dialog.libraryIndex, 0)
        compare(app.callsTo("saveTranslationTools").length, 0, "nothing reaches the session before Save")
    }

    function test_addButtonsStopAtTheirLimits() {
        const glossaries = []
        for (let i = 0; i < 8; ++i)
            glossaries.push(glossary("g" + i, i === 0 ? 100 : 1))
        const profiles = []
        for (let i = 0; i < 12; ++i)
            profiles.push(profile("p" + i))
        app.translationTools = { glossaries: glossaries, profiles: profiles, profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        verify(!control(dialog, "newGlossary").enabled)
        verify(!control(dialog, "newStyleProfile").enabled)
        verify(!control(dialog, "addGlossaryTerm").enabled, "100 pairs in the selected glossary")
        dialog.libraryIndex = 1
        verify(control(dialog, "addGlossaryTerm").enabled)
    }

    function test_suggestionsNeverAddANinthRule() {
        const rules = ["r1", "r2", "r3", "r4", "r5", "r6", "r7"]
        app.translationTools = { glossaries: [], profiles: [profile("p", rules)], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        dialog.tab = 1
        wait(20)
        const first = control(dialog, "suggestedRule-0")
        const second = control(dialog, "suggestedRule-1")
        verify(first.enabled)
        mouseClick(first)
        compare(dialog.draft.profiles[0].rules.length, 8)
        verify(first.checked)
        verify(!control(dialog, "suggestedRule-1").enabled, "a ninth rule cannot be suggested")
        verify(control(dialog, "suggestedRule-0").enabled, "a present rule can still be removed")
        mouseClick(control(dialog, "suggestedRule-0"))
        compare(dialog.draft.profiles[0].rules, rules)
    }

    function test_rulesTextDropsBlankLinesAndSpaces() {
        app.translationTools = { glossaries: [], profiles: [profile("p", ["Keep it short."])], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        dialog.tab = 1
        const rules = control(dialog, "styleRules")
        compare(rules.text, "Keep it short.")
        rules.text = "  Avoid contractions.  \n\n   \nUse short sentences.\n"
        compare(dialog.draft.profiles[0].rules, ["Avoid contractions.", "Use short sentences."])
    }

    // Tab is typed into the rules; Ctrl+Tab and Ctrl+Shift+Tab move on.
    function test_controlTabLeavesTheRules() {
        app.translationTools = { glossaries: [], profiles: [profile("p", ["Keep it short."])], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        dialog.tab = 1
        const rules = control(dialog, "styleRules")
        rules.forceActiveFocus()
        rules.cursorPosition = rules.length
        keyClick(Qt.Key_Tab)
        compare(rules.text, "Keep it short.\t")
        for (const forward of [true, false]) {
            rules.forceActiveFocus()
            const expected = rules.nextItemInFocusChain(forward)
            keyClick(forward ? Qt.Key_Tab : Qt.Key_Backtab, Qt.ControlModifier | (forward ? Qt.NoModifier : Qt.ShiftModifier))
            verify(expected.activeFocus, (forward ? "Ctrl+Tab" : "Ctrl+Shift+Tab") + " moved to " + expected)
        }
        compare(rules.text, "Keep it short.\t")
    }

    // The rules text is loaded again only for another profile, never on an unrelated edit.
    function test_rulesTextSurvivesFinishingTheName() {
        app.translationTools = { glossaries: [], profiles: [profile("p", ["Keep it short."]), profile("q", ["Be kind."])],
                                 profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        dialog.tab = 1
        const rules = control(dialog, "styleRules")
        const name = control(dialog, "styleProfileName")
        const typing = "Keep it short.\n\nAvoid  "
        rules.text = typing
        name.forceActiveFocus()
        name.selectAll()
        keyClick(Qt.Key_X)
        rules.forceActiveFocus()
        compare(dialog.draft.profiles[0].name, "x")
        compare(rules.text, typing, "finishing the name leaves the typed text alone")
        compare(dialog.draft.profiles[0].rules, ["Keep it short.", "Avoid"])
        dialog.profileIndex = 1
        compare(rules.text, "Be kind.", "another profile shows its own rules")
        dialog.profileIndex = 0
        compare(rules.text, "Keep it short.\nAvoid")
    }

    function test_newTermTakesTheSessionsSourceLanguage_data() {
        return [
            { tag: "fixed source, even source-only", source: "la", detected: "", expected: "la" },
            { tag: "detected language", source: "auto", detected: "fr", expected: "fr" },
            { tag: "unknown detection takes home", source: "auto", detected: "und", expected: "de" }
        ]
    }

    function test_newTermTakesTheSessionsSourceLanguage(data) {
        app.sourceLanguage = data.source
        app.detected = data.detected
        app.translationTools = { glossaries: [glossary("g", 0)], profiles: [], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        mouseClick(control(dialog, "addGlossaryTerm"))
        const entry = dialog.draft.glossaries[0].entries[0]
        compare([entry.source, entry.target, entry.from, entry.to, entry.reverse], [data.expected, "en-US", "", "", false])
    }

    function catalog(code) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + code + ".json", false)
        request.send()
        return request.responseText.length > 0 ? JSON.parse(request.responseText) : ({})
    }

    function test_aNewTermPairTakesTheFocusInView_data() {
        return [ { tag: "en", locale: "en" }, { tag: "de", locale: "de" } ]
    }

    // Each new pair's source term takes the focus and shows whole, with room
    // round it, inside the term editor and the dialog: the term can be typed at once.
    function test_aNewTermPairTakesTheFocusInView(data) {
        app.catalogs = ({ [data.locale]: catalog(data.locale) })
        app.interfaceLocale = data.locale
        const dialog = makeDialog()
        dialog.addProtectedNameExample()
        const add = control(dialog, "addGlossaryTerm")
        const editor = control(dialog, "translationToolsEditorScroll")
        const body = dialog.contentItem
        const focused = () => testCase.Window.activeFocusItem
        const inside = (item, area, margin) => {
            const top = item.mapToItem(area, 0, 0).y
            return top >= margin - 0.5 && top + item.height <= area.height - margin + 0.5
        }
        for (let press = 1; press <= 3; ++press) {
            add.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(dialog.draft.glossaries[0].entries.length, 1 + press)
            const field = focused()
            compare(field.objectName, "glossarySourceTerm", "press " + press)
            compare(field.text, "")
            verify(field.activeFocus, "its frame shows the focus")
            tryVerify(() => inside(field, editor, 8) && inside(field, body, 0), 1000,
                      "press " + press + ": the field shows whole at " + field.mapToItem(editor, 0, 0).y
                      + " in an editor " + editor.height + " high")
            verify(inside(field, testCase, 0), "inside the window")
            keyClick(Qt.Key_S)
            compare(dialog.draft.glossaries[0].entries[press].from, "s", "typed into the new pair")
        }
    }

    function test_searchSpansBothTermsAndGlossaryNames() {
        const first = glossary("a", 0)
        first.entries.push({ id: "x", source: "en-US", target: "de", from: "file", to: "Dokument", reverse: false })
        first.entries.push({ id: "y", source: "en-US", target: "de", from: "folder", to: "Ordner", reverse: false })
        const second = glossary("b", 2)
        second.name = "Brands"
        app.translationTools = { glossaries: [first, second], profiles: [], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        findChild(dialog.contentItem, "toolsSearch").text = "FILE DOK"
        compare(dialog.libraries.map(g => g.id), ["a"])
        compare(dialog.entries.map(e => e.id), ["x"])
        findChild(dialog.contentItem, "toolsSearch").text = "brands"
        compare(dialog.libraries.map(g => g.id), ["b"])
        compare(dialog.entries.length, 0, "the selected glossary stays, its cards are filtered")
        dialog.libraryIndex = 1
        compare(dialog.entries.length, 2, "a matching glossary shows all its pairs")
    }

    function test_deletingMovesTheSelection() {
        app.translationTools = { glossaries: [glossary("a", 0), glossary("b", 0), glossary("c", 0)],
                                 profiles: [profile("p"), profile("q")], profile: "q", glossariesEnabled: true }
        const dialog = makeDialog()
        dialog.libraryIndex = 1
        dialog.removeLibrary()
        compare(dialog.library.id, "c")
        dialog.removeLibrary()
        compare(dialog.library.id, "a")
        dialog.removeLibrary()
        compare(dialog.libraryIndex, -1)
        dialog.profileIndex = 1
        dialog.removeProfile()
        compare(dialog.draft.profile, "", "deleting the profile in use empties the choice")
        dialog.tab = 1
        verify(control(dialog, "keepOriginalStyle").checked)
    }

    // A removed term takes its row away: the keyboard goes on from the Remove
    // button of the row now in its place, or from the controls below the list.
    function test_removingATermKeepsTheFocusInTheDialog_data() {
        return [
            { tag: "a middle term", count: 3, remove: 1, expected: "removeGlossaryTerm", left: 2 },
            { tag: "the only term", count: 1, remove: 0, expected: "addGlossaryTerm", left: 0 }
        ]
    }

    function test_removingATermKeepsTheFocusInTheDialog(data) {
        app.translationTools = { glossaries: [glossary("g", data.count)], profiles: [], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        const buttons = () => {
            const found = []
            const walk = item => {
                if (item.objectName === "removeGlossaryTerm" && item.visible)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(dialog.contentItem)
            return found.sort((a, b) => a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y)
        }
        tryCompare(buttons(), "length", data.count)
        const button = buttons()[data.remove]
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(buttons(), "length", data.left)
        const focused = () => testCase.Window.activeFocusItem
        tryVerify(() => focused() && focused().objectName === data.expected, 1000,
                  data.expected + " has the focus, not " + focused())
        verify(focused().visible && focused().visualFocus)
        if (data.left > 0) {
            let row = focused()
            while (row && row.modelData === undefined)
                row = row.parent
            compare(row.modelData.from, "file2", "the Remove button of the row now in the removed one's place")
        }
        verify(dialog.opened, "the dialog stays open")
    }

    function test_keepOriginalStyleOffChoosesNothing() {
        app.translationTools = { glossaries: [], profiles: [profile("p")], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        dialog.tab = 1
        wait(20)
        const keep = control(dialog, "keepOriginalStyle")
        mouseClick(keep)
        compare(dialog.draft.profile, "")
        verify(keep.checked)
        mouseClick(control(dialog, "useStyleProfile"))
        compare(dialog.draft.profile, "p")
        verify(!keep.checked)
    }

    function test_pickedLanguageLandsOnTheTerm() {
        app.translationTools = { glossaries: [glossary("g", 1)], profiles: [], profile: "", glossariesEnabled: true }
        const dialog = makeDialog()
        wait(20)
        const card = dialog.entries[0]
        const button = findChild(dialog.contentItem, "termTargetLanguage")
        dialog.pick(card, "target", button)
        const picker = dialog.termPicker
        verify(picker)
        tryCompare(picker, "opened", true)
        verify(!picker.sourceMode)
        compare(picker.title, "Target language")
        verify(picker.filtered.filter(entry => picker.accepts(entry)).every(entry => entry.code !== "la" && entry.code !== "auto"))
        findChild(picker.contentItem, "languageOption-fr").choose()
        compare(dialog.draft.glossaries[0].entries[0].target, "fr")
        compare(button.text, "French")
    }

    // Save flow

    function test_invalidDocumentKeepsTheDialogOpen() {
        app.saveOutcome = "invalid"
        const dialog = makeDialog()
        const error = control(dialog, "toolsErrorLine")
        verify(!error.visible)
        mouseClick(control(dialog, "saveTranslationTools"))
        verify(dialog.visible)
        verify(error.visible)
        compare(error.text, Strings.error("toolsInvalid"))
        verify(!dialog.pending)
    }

    function test_unchangedDocumentClosesWithoutWriting() {
        app.saveOutcome = "same"
        const dialog = makeDialog()
        mouseClick(control(dialog, "saveTranslationTools"))
        tryCompare(dialog, "visible", false)
        compare(app.savedModel, null)
    }

    function test_writeBlocksTheDialogUntilItEnds_data() {
        return [{ tag: "success", ok: true }, { tag: "storage failure", ok: false }]
    }

    function test_writeBlocksTheDialogUntilItEnds(data) {
        const dialog = makeDialog()
        dialog.addLibrary()
        mouseClick(control(dialog, "saveTranslationTools"))
        verify(app.toolsSaving)
        verify(dialog.pending)
        verify(!control(dialog, "saveTranslationTools").enabled)
        verify(!control(dialog, "dialogCloseButton").enabled)
        keyClick(Qt.Key_Escape)
        verify(dialog.visible, "Escape does nothing while saving")
        app.finishSave(data.ok)
        if (data.ok) {
            tryCompare(dialog, "visible", false)
            compare(app.translationTools.glossaries.length, 1)
        } else {
            wait(20)
            verify(dialog.visible)
            compare(control(dialog, "toolsErrorLine").text, Strings.error("toolsStorage"))
            compare(dialog.draft.glossaries.length, 1, "the edits stay")
        }
    }

    function test_busySessionResetsThePendingSave() {
        app.saveOutcome = "busy"
        const dialog = makeDialog()
        dialog.save()
        verify(!dialog.pending)
        verify(dialog.visible)
    }

    function test_cancelDiscardsTheEdits() {
        const dialog = makeDialog()
        dialog.addLibrary()
        mouseClick(control(dialog, "cancelTranslationTools"))
        tryCompare(dialog, "visible", false)
        dialog.begin()
        compare(dialog.draft.glossaries.length, 0)
        compare(app.callsTo("saveTranslationTools").length, 0)
    }

    // Two dialogs (main and quick window) must not overwrite each other unseen.
    function test_saveFromAnotherDialogIsShownBeforeItIsReplaced() {
        const main = makeDialog()
        main.addLibrary()
        const quick = makeDialog()
        quick.addProfile()
        quick.save()
        app.finishSave(true)
        tryCompare(quick, "visible", false)
        compare(app.translationTools.profiles.length, 1)
        const notice = control(main, "translationToolsConflict")
        verify(notice.visible, "the main dialog shows the other save")
        // Clicked once the notice is laid out, as a user sees it.
        waitForRendering(main.contentItem)
        mouseClick(control(main, "reloadTranslationTools"))
        compare(main.draft.profiles.length, 1, "loading takes the saved version")
        compare(main.draft.glossaries.length, 0)
        verify(!notice.visible)
    }

    function test_changeMissedWhileOpenStopsTheFirstSave() {
        const dialog = makeDialog()
        dialog.addLibrary()
        // Changed without a signal this dialog saw.
        app.translationTools = { glossaries: [], profiles: [profile("other")], profile: "", glossariesEnabled: true }
        dialog.save()
        compare(app.callsTo("saveTranslationTools").length, 0, "the first Save only shows the conflict")
        verify(control(dialog, "translationToolsConflict").visible)
        dialog.save()
        compare(app.callsTo("saveTranslationTools").length, 1, "saving again replaces it knowingly")
    }
}
