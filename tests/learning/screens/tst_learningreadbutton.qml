import QtQuick
import QtTest
import Zidaririzi

// The read-aloud button: every button carrying the phrase being read shows
// the stop state, and a click always hands the phrase to the learning voice.
TestCase {
    id: testCase
    name: "LearningReadButton"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        LearningReadButton {}
    }

    function init() {
        app.reset()
        desktop.reset()
        learningAudio.reset()
        learningTest.resetLearning()
    }

    function button(properties) {
        return createTemporaryObject(buttonComponent, testCase, properties)
    }

    function test_visibleOnlyWithText_data() {
        return [
            { tag: "empty", phrase: "", visible: false },
            { tag: "blanks only", phrase: " \t\n ", visible: false },
            { tag: "a word", phrase: " Hallo ", visible: true },
        ]
    }

    function test_visibleOnlyWithText(data) {
        compare(button({ phrase: data.phrase }).visible, data.visible)
    }

    function test_languageFollowsProfile() {
        const read = button({ phrase: " Hallo " })
        compare(read.language, "")
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        compare(read.language, "de")
        compare(read.description, "Read aloud")
        compare(read.hint, "Read aloud")
        compare(read.iconName, "volume-high")
        compare(read.Accessible.name, "Read aloud")
        read.description = "Read the answer aloud"
        compare(read.Accessible.name, "Read the answer aloud")
        // The phrase goes to the voice as it is.
        mouseClick(read)
        compare(JSON.stringify(learningAudio.calls), JSON.stringify([{ name: "readText", args: [" Hallo ", "de"] }]))
    }

    // Both buttons with the phrase and language being read show stop; one in
    // another language does not, and its click reads in its own language.
    function test_statesFollowTheVoice() {
        const first = button({ phrase: "Guten Morgen", language: "de" })
        const twin = button({ phrase: "Guten Morgen", language: "de", x: 100 })
        const other = button({ phrase: "Guten Morgen", language: "de-AT", x: 200 })
        mouseClick(first)
        compare(JSON.stringify(learningAudio.calls), JSON.stringify([{ name: "readText", args: ["Guten Morgen", "de"] }]))
        for (const read of [first, twin]) {
            verify(read.playing)
            compare(read.iconName, "stop")
            compare(read.hint, "Stop reading")
            compare(read.Accessible.name, "Stop reading")
        }
        verify(!other.playing)
        compare(other.iconName, "volume-high")

        mouseClick(other)
        verify(other.playing)
        verify(!first.playing && !twin.playing)
        compare(learningAudio.language, "de-AT")

        // Either equal button stops the reading.
        mouseClick(other)
        verify(!other.playing)
        compare(learningAudio.busy, false)
        mouseClick(first)
        mouseClick(twin)
        verify(!first.playing)
        compare(learningAudio.calls.filter(call => call.name === "readText").length, 5)
    }

    function test_followsPlaybackStartedElsewhere() {
        const read = button({ phrase: "Das ist ein Hund.", language: "de" })
        // A listening exercise reads the same phrase in the same language.
        learningAudio.text = "Das ist ein Hund."
        learningAudio.language = "de"
        learningAudio.busy = true
        learningAudio.changed()
        verify(read.playing)
        // Stopped elsewhere, or the voice taken over.
        learningAudio.busy = false
        learningAudio.changed()
        verify(!read.playing)
        compare(read.iconName, "volume-high")
    }

    function test_stopByKeyboard() {
        const read = button({ phrase: "Hallo", language: "de" })
        read.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        verify(read.playing)
        keyClick(Qt.Key_Return)
        verify(!read.playing)
    }
}
