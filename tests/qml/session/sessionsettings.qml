import QtQuick
import QtTest
import Zidaririzi

// The settings page on the real session: what the page writes is what the
// session stores, a refused value shows the stored one again, and the
// interface language comes from the real catalogs.
TestCase {
    id: testCase
    name: "SessionSettings"
    width: 1000
    height: 880
    visible: true
    when: windowShown

    Component { id: paneComponent; SettingsPane { width: 1000; height: 860 } }

    function part(pane, name) {
        const found = findChild(pane, name)
        verify(found, name)
        return found
    }

    function choose(combo, code) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        const index = combo.indexOfValue(code)
        verify(index >= 0, code)
        tryVerify(() => {
            list.positionViewAtIndex(index, ListView.Contain)
            return list.itemAtIndex(index) !== null
        })
        mouseClick(list.itemAtIndex(index))
        tryCompare(combo.popup, "visible", false)
    }

    function test_pageWritesWhatTheSessionStores() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const startup = app.preferences.startup === true
        mouseClick(part(pane, "startupBox"))
        compare(app.preferences.startup, !startup)

        pane.category = 1
        waitForRendering(pane)
        const home = part(pane, "homeLanguageChoice")
        choose(home, app.preferences.other)
        compare(app.preferences.home, "de", "one language cannot be both")
        tryCompare(home, "currentValue", "de")
        choose(home, "fr")
        compare(app.preferences.home, "fr")

        pane.category = 5
        waitForRendering(pane)
        const retention = part(pane, "retentionBox")
        compare(retention.value, app.preferences.retention)
        mouseClick(retention.up.indicator)
        tryVerify(() => app.preferences.retention === 31)
        compare(retention.value, 31)
    }

    function test_interfaceLanguageComesFromTheCatalogs() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        choose(part(pane, "interfaceLanguageChoice"), "fr")
        compare(app.preferences.uiLanguage, "fr")
        compare(part(pane, "settingsCategory-5").text, "Confidentialité et historique")
        compare(part(pane, "settingsTitle").text, "Réglages")
        choose(part(pane, "interfaceLanguageChoice"), "system")
        compare(app.preferences.uiLanguage, "system")
    }
}
