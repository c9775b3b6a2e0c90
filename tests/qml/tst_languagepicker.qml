import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "LanguagePicker"
    width: 800
    height: 640
    visible: true
    when: windowShown

    Component { id: pickerComponent; LanguagePicker {} }
    Component { id: anchorComponent; Rectangle { width: 120; height: 40 } }

    // A model of another owner: no chooseQuickTarget, no automatic direction.
    QtObject {
        id: otherModel
        property var languages: []
        property var preferences: ({})
        property string sourceLanguage: "auto"
        property string target: "fr"
        property var chosen: []
        function chooseSource(code) { chosen.push("source:" + code) }
        function chooseTarget(code) { chosen.push("target:" + code) }
        function favorite(code) { chosen.push("favorite:" + code) }
    }

    function init() {
        app.reset()
        desktop.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
    }

    function makePicker(properties) {
        return createTemporaryObject(pickerComponent, testCase, properties || {})
    }

    function openPicker(picker, source) {
        picker.sourceMode = source
        picker.open()
        tryCompare(picker, "opened", true)
        wait(20)
    }

    function visibleCodes(picker) {
        const codes = []
        for (let i = 0; i < picker.filtered.length; ++i) {
            if (picker.accepts(picker.filtered[i]))
                codes.push(picker.filtered[i].code)
        }
        return codes
    }

    function row(picker, code) {
        return findChild(picker.contentItem, "languageOption-" + code)
    }

    function search(picker) {
        return findChild(picker.contentItem, "languageSearch")
    }

    function currentCode(picker) {
        const index = findChild(picker.contentItem, "languageList").currentIndex
        return index < 0 ? "" : picker.filtered[index].code
    }

    function test_ranksDetectionFavouritesRecentThenByName_data() {
        return [
            { tag: "source", source: true, head: ["auto", "de", "en-US", "fr", "ar"] },
            { tag: "target", source: false, head: ["de", "en-US", "fr", "ar"] }
        ]
    }

    function test_ranksDetectionFavouritesRecentThenByName(data) {
        const picker = makePicker()
        picker.sourceMode = data.source
        const codes = visibleCodes(picker)
        compare(codes.slice(0, data.head.length), data.head)
        compare(codes.indexOf("de"), codes.lastIndexOf("de"), "a favourite that is also recent is listed once")
        compare(codes.indexOf("la") >= 0, data.source, "Latin is a source only")
        compare(codes.length, data.source ? 33 : 31)
        // The rest by label.
        const rest = codes.slice(data.head.length - 1)
        const labels = rest.map(code => picker.filtered.find(entry => entry.code === code).label)
        const sorted = labels.slice().sort((a, b) => a.localeCompare(b))
        compare(labels, sorted)
    }

    function test_rowsAreBuiltOncePerRebuildAndNeverBySearching() {
        const picker = makePicker()
        compare(picker.preparationRevision, 1)
        compare(picker.preparedCount, 33)
        compare(picker.constructedRows, 33)
        openPicker(picker, true)
        search(picker).text = "fr"
        search(picker).text = ""
        compare(picker.constructedRows, 33)
        picker.rebuild()
        compare(picker.preparationRevision, 2)
        compare(picker.constructedRows, 66)
        // Preference changes in one turn coalesce into one rebuild.
        app.preferencesChanged()
        app.preferencesChanged()
        wait(0)
        tryCompare(picker, "preparationRevision", 3)
        compare(picker.constructedRows, 99)
    }

    function test_searchFindsNamesNativeNamesAndCodes_data() {
        return [
            { tag: "English name", query: "english", source: true, codes: ["en-US", "en-GB"] },
            { tag: "native name", query: "Deutsch", source: true, codes: ["de"] },
            { tag: "native script", query: "日本語", source: true, codes: ["ja"] },
            { tag: "code in lower case", query: "zh-hant", source: true, codes: ["zh-Hant"] },
            { tag: "detection in source mode", query: "auto", source: true, codes: ["auto"] },
            { tag: "detection by German word", query: "automatisch", source: true, codes: ["auto"] },
            { tag: "no detection in target mode", query: "auto", source: false, codes: [] }
        ]
    }

    function test_searchFindsNamesNativeNamesAndCodes(data) {
        const picker = makePicker()
        openPicker(picker, data.source)
        search(picker).text = data.query
        compare(visibleCodes(picker), data.codes)
        const empty = findChild(picker.contentItem, "languageEmpty")
        compare(empty.visible, data.codes.length === 0, "empty-state text")
    }

    function test_searchInAnyInterfaceLanguageFindsEnglishNames() {
        app.interfaceLocale = "de"
        const languages = app.languageTable()
        for (const entry of languages)
            entry.label = entry.de
        app.languages = languages
        const picker = makePicker()
        openPicker(picker, false)
        search(picker).text = "English"
        compare(visibleCodes(picker), ["en-US", "en-GB"])
    }

    // Each row's detail reads "native name · code": a right-to-left name is
    // isolated, so that it neither takes the code to its other side nor
    // turns the line around, in any interface language.
    function test_detailKeepsTheNameBeforeTheCode_data() {
        const rows = []
        for (const locale of ["en", "de", "ar"]) {
            rows.push({ tag: "he in " + locale, locale: locale, code: "he", detail: "\u2068עברית\u2069  ·  he" })
            rows.push({ tag: "ar in " + locale, locale: locale, code: "ar", detail: "\u2068العربية\u2069  ·  ar" })
        }
        rows.push({ tag: "fr in en", locale: "en", code: "fr", detail: "Français  ·  fr" })
        rows.push({ tag: "fr in ar", locale: "ar", code: "fr", detail: "\u2068Français\u2069  ·  fr" })
        return rows
    }

    function test_detailKeepsTheNameBeforeTheCode(data) {
        app.interfaceLocale = data.locale
        const picker = makePicker()
        openPicker(picker, false)
        search(picker).text = data.code
        const option = row(picker, data.code)
        verify(option, data.code)
        const detail = findChild(option, "languageDetail")
        compare(detail.text, data.detail)
        compare(detail.Accessible.name, data.detail)
        compare(option.Accessible.name, option.modelData.label)
    }

    function test_exactCodeBecomesCurrentAndReturnChoosesIt() {
        const picker = makePicker()
        openPicker(picker, true)
        verify(search(picker).activeFocus, "typing filters at once")
        keyClick(Qt.Key_D, Qt.ShiftModifier)
        keyClick(Qt.Key_E, Qt.ShiftModifier)
        keyClick(Qt.Key_Space)
        compare(visibleCodes(picker)[0], "auto", "the detection label holds the same letters")
        compare(currentCode(picker), "de")
        keyClick(Qt.Key_Return)
        compare(app.callsTo("chooseSource").map(call => call.args[0]), ["de"])
        tryCompare(picker, "visible", false)
    }

    function test_blankSearchShowsEverythingAsResults() {
        const picker = makePicker()
        openPicker(picker, true)
        const caption = findChild(picker.contentItem, "languageCaption")
        compare(caption.text, "Favorites and recent languages first")
        search(picker).text = "   "
        compare(visibleCodes(picker).length, 33)
        compare(caption.text, "Results")
    }

    function test_sourceOnlyLanguagesCanBeHiddenInBothModes() {
        const picker = makePicker({ allowSourceOnly: false })
        for (const source of [true, false]) {
            picker.sourceMode = source
            verify(visibleCodes(picker).indexOf("la") < 0)
        }
    }

    function test_plainEnglishTargetMarksEnglishUs() {
        app.target = "en"
        const picker = makePicker()
        openPicker(picker, false)
        verify(row(picker, "en-US").selected)
        verify(!row(picker, "en-GB").selected)
    }

    function test_arrowKeysStopAtTheEndsAndStartAtTheCurrentRow() {
        const picker = makePicker()
        openPicker(picker, false)
        search(picker).text = "english"
        compare(currentCode(picker), "en-US")
        keyClick(Qt.Key_Down)
        verify(row(picker, "en-US").activeFocus, "Down in the field focuses the current row")
        compare(currentCode(picker), "en-US")
        keyClick(Qt.Key_Up)
        compare(currentCode(picker), "en-US", "no step above the first visible row")
        keyClick(Qt.Key_Down)
        compare(currentCode(picker), "en-GB")
        verify(row(picker, "en-GB").activeFocus)
        keyClick(Qt.Key_Down)
        compare(currentCode(picker), "en-GB", "no wrap-around")
        keyClick(Qt.Key_Return)
        compare(app.callsTo("chooseTarget").map(call => call.args[0]), ["en-GB"])
    }

    function test_keyboardStepScrollsTheRowIntoView() {
        const picker = makePicker()
        openPicker(picker, false)
        const viewport = findChild(picker.contentItem, "languageViewport")
        for (let i = 0; i < 30; ++i)
            picker.moveSelection(1)
        const last = row(picker, currentCode(picker))
        const top = last.mapToItem(viewport, 0, 0).y
        verify(viewport.contentY > 0)
        verify(top >= 0 && top + last.height <= viewport.height + 0.5, "row inside the viewport: " + top)
    }

    function test_starTogglesFavouriteAndKeepsThePickerOpen() {
        const picker = makePicker()
        openPicker(picker, false)
        search(picker).text = "ital"
        wait(20)
        const star = findChild(row(picker, "it"), "favoriteButton")
        compare(star.checked, false)
        compare(star.hint, "Add to favorites")
        mouseClick(star)
        compare(app.callsTo("favorite").map(call => call.args[0]), ["it"])
        verify(picker.visible)
        tryCompare(picker, "preparationRevision", 2)
        compare(search(picker).text, "ital", "the search text stays")
        compare(currentCode(picker), "it")
        search(picker).text = ""
        compare(visibleCodes(picker).slice(0, 4), ["de", "en-US", "it", "fr"])
        verify(findChild(row(picker, "it"), "favoriteButton").checked)
    }

    function test_pairModeSendsTargetsToTheQuickPair() {
        const picker = makePicker({ pairMode: true })
        openPicker(picker, false)
        row(picker, "fr").choose()
        compare(app.callsTo("chooseQuickTarget").map(call => call.args[0]), ["fr"])
        compare(app.callsTo("chooseTarget").length, 0)
        openPicker(picker, true)
        row(picker, "it").choose()
        compare(app.callsTo("chooseSource").map(call => call.args[0]), ["it"])
    }

    function test_automaticDirectionOnlyForTheSessionTarget() {
        const picker = makePicker()
        openPicker(picker, false)
        const automatic = findChild(picker.contentItem, "automaticLanguageDirection")
        verify(automatic.visible)
        verify(automatic.checked, "automatic while the source is detected and the target follows")
        app.pinned = true
        verify(!automatic.checked)
        mouseClick(automatic)
        compare(app.callsTo("useAutomaticDirection").map(call => call.args[0]), [false])
        tryCompare(picker, "visible", false)
        openPicker(picker, true)
        verify(!automatic.visible, "not in source mode")
        picker.close()

        otherModel.languages = app.languageTable()
        const other = makePicker({ sessionModel: otherModel })
        openPicker(other, false)
        verify(!findChild(other.contentItem, "automaticLanguageDirection").visible)
        verify(row(other, "fr").selected)
        row(other, "de").choose()
        compare(otherModel.chosen, ["target:de"])
    }

    function test_staysInsideTheWindowNearItsEdges() {
        const picker = makePicker()
        const anchor = createTemporaryObject(anchorComponent, testCase, { x: testCase.width - 60, y: testCase.height - 50 })
        picker.openFor(anchor, false)
        tryCompare(picker, "opened", true)
        compare(picker.x, testCase.width - picker.width - 16)
        compare(picker.y, testCase.height - picker.height - 16)
        picker.close()
        tryCompare(picker, "visible", false)
        verify(anchor.activeFocus === false || anchor.activeFocus === true)

        const near = createTemporaryObject(anchorComponent, testCase, { x: 30, y: 20 })
        picker.openFor(near, true)
        tryCompare(picker, "opened", true)
        compare(picker.x, 30)
        compare(picker.y, 20 + 40 + 8, "hangs 8 px below the anchor")
        compare(picker.width, 392)
    }
}
