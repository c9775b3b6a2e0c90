import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The speaking controls over a speaking activity of the real controller, with
// the recogniser and the example voice stood in for.
TestCase {
    id: testCase
    name: "LearningSpeakingControls"
    width: 900
    height: 800
    visible: true
    when: windowShown

    Component {
        id: controlsComponent
        LearningSpeakingControls {
            width: 800
        }
    }

    // Where it lives: inside the exercise view's layouts, in its scrolling card.
    Component {
        id: viewComponent
        LearningExerciseView {
            width: 1000
            height: 880
        }
    }

    // Items, resources and popups alike, by objectName.
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const lists = [item.data, item.children, item.contentChildren]
        for (let l = 0; l < lists.length; ++l) {
            const kids = lists[l] || []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
        }
        return item.contentItem ? find(item.contentItem, name) : null
    }

    function startSpeaking() {
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"], "en"))
        learning.startSpeaking("greetings-hello")
        compare(learning.stage, "exercise")
        compare(learning.exercise.type, "speak")
    }

    function makeControls() {
        startSpeaking()
        const controls = createTemporaryObject(controlsComponent, testCase)
        verify(controls)
        return controls
    }

    function buttons(controls) {
        return {
            example: find(controls, "playSpeakingExample"),
            record: find(controls, "recordLearningSpeech"),
            download: find(controls, "downloadLearningRecognizer"),
            cancel: find(controls, "cancelLearningRecording"),
            skip: find(controls, "skipSpeakingPhrase")
        }
    }

    function init() {
        learningAudio.reset()
        learningSpeech.reset()
        app.reset()
    }

    function cleanup() {
        learningAudio.reset()
        learningSpeech.reset()
        app.reset()
    }

    // Visible and enabled per button: "e" shown and enabled, "d" shown but
    // disabled, "-" hidden; in the order example, record, download, cancel, skip.
    function test_buttonsFollowTheSpeechState_data() {
        return [
            { tag: "idle", installed: true, state: "idle", look: "e e - - e", status: "" },
            { tag: "permission", installed: true, state: "permission", look: "d - - e e",
              status: "Allow microphone access in the system dialog." },
            { tag: "recording", installed: true, state: "recording", seconds: 7, look: "d e - e e",
              status: "Recording · 7 s · stops after 60 s", record: "Stop & recognize" },
            { tag: "transcribing", installed: true, state: "transcribing", look: "d - - e e",
              status: "Recognizing on this device…" },
            { tag: "finishing", installed: true, state: "finishing", look: "d - - - e",
              status: "Finishing the previous local operation…" },
            { tag: "unknown state", installed: true, state: "warming", look: "d - - e e",
              status: "Recognizing on this device…" },
            { tag: "model missing", installed: false, state: "idle", look: "e - e - e", status: "" },
            { tag: "downloading", installed: false, state: "downloading", progress: 42, look: "d - d e e",
              status: "Downloading recognition model · 42%" },
            { tag: "finishing a download", installed: false, state: "finishing", look: "d - d - e",
              status: "Finishing the previous local operation…" },
            { tag: "damaged model", installed: true, state: "idle", error: "speechModel", look: "e e e - e", status: "" },
            { tag: "example playing", installed: true, state: "idle", busy: true, look: "e d - - e", status: "",
              example: "Stop example" },
            { tag: "kept attempt", installed: false, state: "idle", feedback: true, look: "e - d - -", status: "" },
            { tag: "kept, still transcribing", installed: true, state: "transcribing", feedback: true,
              look: "d - - e -", status: "Recognizing on this device…" }
        ]
    }

    function test_buttonsFollowTheSpeechState(data) {
        const controls = makeControls()
        if (data.feedback) {
            learning.skipSpeaking()
            verify(learning.feedback.length > 0)
        }
        learningSpeech.installed = data.installed
        learningSpeech.state = data.state
        learningSpeech.seconds = data.seconds || 0
        learningSpeech.progress = data.progress || 0
        learningSpeech.error = data.error || ""
        learningAudio.busy = data.busy === true
        const b = buttons(controls)
        const order = [b.example, b.record, b.download, b.cancel, b.skip]
        const look = order.map(button => !button.visible ? "-" : button.enabled ? "e" : "d").join(" ")
        compare(look, data.look)

        const status = find(controls, "learningRecordingStatus")
        compare(status.visible, data.status.length > 0)
        if (data.status.length > 0)
            compare(status.text, data.status)
        compare(find(controls, "learningRecognizerProgress").visible, data.state === "downloading")
        compare(find(controls, "learningRecognizerNote").visible, !data.installed)
        if (data.record)
            compare(b.record.text, data.record)
        compare(b.record.iconName, data.state === "recording" ? "stop" : "microphone")
        compare(b.example.text, data.example || "Hear an example")
        compare(b.example.iconName, data.busy ? "stop" : "volume-high")
    }

    function test_buttonsCallTheBackEnds() {
        const controls = makeControls()
        const b = buttons(controls)
        mouseClick(b.example)
        compare(learningAudio.names(), ["play"])
        learningAudio.busy = true
        mouseClick(b.example)
        compare(learningAudio.names(), ["play", "stop"])

        mouseClick(b.record)
        learningSpeech.state = "recording"
        mouseClick(b.record)
        learningSpeech.state = "transcribing"
        mouseClick(b.cancel)
        learningSpeech.state = "idle"
        learningSpeech.installed = false
        mouseClick(b.download)
        compare(learningSpeech.names(), ["start", "finish", "stop", "download"])
    }

    function test_skipStopsEverythingThenMarksThePhrase() {
        const controls = makeControls()
        learningSpeech.state = "recording"
        learningAudio.busy = true
        let order = []
        const watch = () => {
            if (learning.feedback === "skipped" && order.length === 0)
                order = learningSpeech.names().concat(learningAudio.names())
        }
        learning.changed.connect(watch)
        mouseClick(buttons(controls).skip)
        learning.changed.disconnect(watch)
        compare(order, ["stop", "stop"])
        compare(learning.feedback, "skipped")
        verify(!buttons(controls).skip.visible)
        verify(!buttons(controls).record.enabled)
    }

    function test_recognisedWordsAndTheVerdict() {
        const controls = makeControls()
        const phrase = learning.exercise.answer
        const box = find(controls, "learningRecognizedBox")
        const record = buttons(controls).record
        compare(find(controls, "learningSpeakingPhrase").text, phrase)
        verify(!box.visible)
        compare(record.text, "Start recording")

        learningTest.recognise("  " + phrase.toUpperCase() + "!  ")
        verify(box.visible)
        compare(find(controls, "learningRecognizedWords").text, phrase.toUpperCase() + "!")
        compare(find(controls, "learningRecognizedVerdict").text, "The recognized words match the phrase.")
        compare(record.text, "Try recording again")

        learningTest.recognise("Something else entirely")
        compare(find(controls, "learningRecognizedWords").text, "Something else entirely")
        compare(find(controls, "learningRecognizedVerdict").text,
                "Some words differ. Recognition can make mistakes too. Compare the phrases and try again at your own pace.")

        // Keeping the attempt closes the phrase: no more recording, no skip.
        learning.acceptSpeaking()
        compare(learning.feedback, "retry")
        verify(!record.enabled)
        verify(!buttons(controls).skip.visible)
        verify(box.visible)
    }

    function test_retryHidesTheOldWords() {
        const controls = makeControls()
        learningTest.recognise(learning.exercise.answer)
        verify(find(controls, "learningRecognizedBox").visible)
        learning.retrySpeaking()
        verify(!find(controls, "learningRecognizedBox").visible)
        compare(buttons(controls).record.text, "Start recording")
    }

    function test_errorLines_data() {
        return [
            { tag: "damaged model", speech: "speechModel", audio: "" },
            { tag: "refused microphone", speech: "permission", audio: "",
              text: "Microphone access is not allowed. Allow it for Sarvel in your system's privacy settings, then try again." },
            { tag: "nothing recorded", speech: "audioEmpty", audio: "" }
        ]
    }

    function test_errorLines(data) {
        const controls = makeControls()
        learningSpeech.error = data.speech
        learningAudio.error = data.audio
        const speech = find(controls, "learningSpeechError")
        compare(speech.visible, data.speech.length > 0)
        const line = speech
        compare(line.color, Theme.warning)
        // Never the bare code.
        verify(line.text.length > 0 && line.text !== data.speech && line.text !== data.audio)
        if (data.text)
            compare(line.text, data.text)
        else
            compare(line.text, Strings.error(data.speech || data.audio))
        verify(buttons(controls).record.visible)
    }

    // The example's failure is told once, on the read-aloud card under the
    // controls, in its words; recording stays possible.
    function test_aFailedExampleShowsOnce() {
        startSpeaking()
        const view = createTemporaryObject(viewComponent, testCase)
        waitForRendering(view)
        learningAudio.language = "en-US"
        learningAudio.error = "voiceUnavailable"
        const lines = []
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.visible && child.text !== undefined && child.color !== undefined
                        && String(child.text).length > 0 && Qt.colorEqual(child.color, Theme.warning))
                    lines.push(child)
                if (child.visible)
                    visit(child)
            }
        }
        visit(view)
        compare(lines.length, 1, lines.map(l => l.text).join(" | "))
        compare(lines[0].objectName, "learningPlaybackError")
        compare(lines[0].text, Strings.readAloudError("voiceUnavailable", "en-US", false))
        verify(buttons(find(view, "learningSpeakingControls")).record.visible)
    }

    function test_wrappedTextsKeepTheirHeightInsideALayout() {
        startSpeaking()
        const view = createTemporaryObject(viewComponent, testCase)
        waitForRendering(view)
        const controls = find(view, "learningSpeakingControls")
        const phrase = find(controls, "learningSpeakingPhrase")
        const instruction = controls.children[1]
        verify(instruction.lineCount > 1)
        compare(instruction.height, instruction.implicitHeight)
        const buttons = find(controls, "playSpeakingExample").parent
        compare(buttons.y, instruction.y + instruction.height + controls.spacing)
        verify(phrase.y + phrase.height <= instruction.y)
    }

    function test_voiceNoteFollowsTheChoice() {
        const controls = makeControls()
        const note = find(controls, "learningSpeakingVoiceNote")
        compare(note.text, "Examples use the installed offline voice.")
        verify(learning.setListeningOnline(true))
        compare(note.text, "Examples use your selected online voice. Only the displayed phrase is sent when you play it; microphone audio stays local.")
    }

    function test_germanStatus() {
        const controls = makeControls()
        app.interfaceLocale = "de"
        learningSpeech.installed = false
        learningSpeech.state = "downloading"
        learningSpeech.progress = 42
        compare(find(controls, "learningRecordingStatus").text, "Erkennungsmodell wird geladen · 42 %")
        learningSpeech.installed = true
        learningSpeech.state = "recording"
        learningSpeech.seconds = 59
        compare(find(controls, "learningRecordingStatus").text, "Aufnahme · 59 s · stoppt nach 60 s")
        compare(buttons(controls).record.text, "Stoppen & erkennen")
    }
}
