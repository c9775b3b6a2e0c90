import QtQuick
import QtTest
import Zidaririzi

// A label that waits for its data, read as a screen reader reads the tree:
// hidden, it is no step and says nothing rather than a sentence with a gap;
// shown, it says it whole.
TestCase {
    id: testCase
    name: "HiddenLabels"
    width: 900
    height: 600
    visible: true
    when: windowShown

    Component { id: hintComponent; DirectionHint { width: 400 } }
    Component { id: bannersComponent; AppBanners { width: 800 } }

    function init() {
        app.reset()
        desktop.reset()
        updates.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.interfaceLocale = "en"
    }

    function test_aLabelReadsOnlyWithItsData_data() {
        return [
            { tag: "direction hint, text and target alike", component: hintComponent, label: "directionHintText",
              hide: () => { app.detected = ""; app.sameLanguage = false },
              show: () => { app.detected = "fr"; app.sameLanguage = true },
              name: () => "The text and target are both " + Strings.language("fr") + "." },
            { tag: "direction hint, source set otherwise", component: hintComponent, label: "directionHintText",
              hide: () => { app.detected = ""; app.sourceLanguage = "auto"; app.sourceMismatch = false },
              show: () => { app.detected = "fr"; app.sourceLanguage = "de"; app.sourceMismatch = true },
              name: () => "The text appears to be " + Strings.language("fr") + ". The source is set to "
                          + Strings.language("de") + "." },
            { tag: "update notice", component: bannersComponent, label: "updateText",
              hide: () => { updates.availableVersion = ""; updates.state = "idle" },
              show: () => { updates.availableVersion = "1.9.0"; updates.state = "available" },
              name: () => "Sarvel 1.9.0 is available." }
        ]
    }

    function test_aLabelReadsOnlyWithItsData(data) {
        data.hide()
        const holder = createTemporaryObject(data.component, testCase)
        const label = findChild(holder, data.label)
        verify(label, data.label)
        accessibilityProbe.activate()
        verify(!label.visible, "hidden without its data")
        verify(!accessibilityProbe.listedAsFocusable(label), "a reader does not step to it")
        compare(accessibilityProbe.node(label).name, "", "without its data it has no sentence to say")

        data.show()
        verify(label.visible, "shown with its data")
        compare(accessibilityProbe.node(label).name, data.name())
        verify(accessibilityProbe.listedAsFocusable(label), "a reader meets it")
        compare(accessibilityProbe.problems(holder).join("\n"), "")
    }
}
