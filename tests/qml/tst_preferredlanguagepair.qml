import QtQuick
import QtTest
import Zidaririzi

// The preferred language pair with the shared picker.
TestCase {
    id: testCase
    name: "PreferredLanguagePair"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: pairComponent; PreferredLanguagePair { width: 400 } }

    function init() {
        app.reset()
        app.preferences = app.sessionPreferences()
        app.languages = app.languageTable()
    }

    function makePair() {
        const pair = createTemporaryObject(pairComponent, testCase)
        waitForRendering(pair)
        return pair
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function openPicker(pair, button) {
        mouseClick(part(pair, button))
        const picker = findChild(pair, "languagePicker")
        tryCompare(picker, "opened", true)
        return picker
    }

    function test_eachPickerLeavesOutTheOtherLanguage_data() {
        return [
            { tag: "home", button: "preferredHomeLanguage", key: "home", excluded: "en", title: "Home language", marked: "de" },
            { tag: "other", button: "preferredOtherLanguage", key: "other", excluded: "de", title: "Other preferred language", marked: "en-US" }
        ]
    }

    function test_eachPickerLeavesOutTheOtherLanguage(data) {
        const pair = makePair()
        const picker = openPicker(pair, data.button)
        compare(pair.settingKey, data.key)
        compare(picker.title, data.title)
        compare(pair.pairModel.target, data.marked)
        const codes = pair.pairModel.languages.map(entry => entry.code)
        verify(codes.every(code => code.split("-")[0] !== data.excluded), JSON.stringify(codes))
        verify(codes.indexOf("la") < 0, "never a source-only language")
        verify(codes.indexOf("fr") >= 0)
        const rows = picker.filtered.filter(entry => picker.accepts(entry)).map(entry => entry.code)
        verify(rows.indexOf("la") < 0 && rows.indexOf("auto") < 0 && rows.indexOf(data.excluded) < 0, JSON.stringify(rows))
        picker.close()
    }

    function test_choosingWritesOnePreferenceAndRenamesTheButton() {
        const pair = makePair()
        const picker = openPicker(pair, "preferredOtherLanguage")
        const row = findChild(picker.contentItem, "languageOption-fr")
        verify(row)
        row.choose()
        tryCompare(picker, "visible", false)
        compare(app.callsTo("preference").map(call => call.args), [["other", "fr"]])
        compare(part(pair, "preferredOtherLanguage").text, "French")
        compare(part(pair, "preferredHomeLanguage").text, "German")
    }

    function test_starTogglesTheFavourite() {
        const pair = makePair()
        pair.pairModel.favorite("fr")
        compare(app.callsTo("favorite").map(call => call.args), [["fr"]])
        verify(app.preferences.favoriteLanguages.indexOf("fr") >= 0)
    }

    function test_directionLabelAndFollowingThePair() {
        app.pinned = true
        const pair = makePair()
        const label = part(pair, "pairDirection")
        compare(label.text, "Fixed target")
        mouseClick(part(pair, "followPreferredLanguages"))
        compare(app.callsTo("useAutomaticDirection").map(call => call.args), [[false]])
        app.pinned = false
        compare(label.text, "Follows the preferred pair")
        const home = part(pair, "preferredHomeLanguage")
        compare(home.Accessible.name, "Home language: " + home.text, "the name carries the chosen language")
    }
}
