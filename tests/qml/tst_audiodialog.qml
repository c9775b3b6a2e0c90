import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "AudioDialog"
    width: 900
    height: 760
    visible: true
    when: windowShown

    Component { id: dialogComponent; AudioDialog {} }
    Component { id: spyComponent; SignalSpy {} }

    function init() {
        app.reset()
        audio.reset()
        offlineSpeech.reset()
    }

    // An import that opens the dialog and lands in `state`.
    function importInto(state, properties) {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        audio.opened()
        for (const key in properties)
            audio[key] = properties[key]
        audio.enter(state)
        tryCompare(dialog, "opened", true)
        waitForRendering(dialog.contentItem)
        return dialog
    }

    function part(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    function shownButtons(dialog) {
        return ["audioCancelButton", "audioLocalButton", "audioUploadButton", "audioReplaceButton", "audioUseButton"]
            .filter(name => part(dialog, name).visible)
    }

    function test_refusedFileOffersOnlyCancel() {
        const dialog = importInto("error", { error: "audioFormat" })
        compare(part(dialog, "audioHeading").text, "Audio from clipboard")
        compare(part(dialog, "audioError").text, Strings.error("audioFormat"))
        compare(shownButtons(dialog), ["audioCancelButton"])
        compare(findChild(dialog.header, "dialogTitle").text, "Audio to text")
    }

    function test_formatDecidesTheWays_data() {
        return [
            { tag: "mp3", wav: false, buttons: ["audioCancelButton", "audioUploadButton"], note: "On-device transcription currently supports" },
            { tag: "wav", wav: true, buttons: ["audioCancelButton", "audioLocalButton", "audioUploadButton"], note: "Transcribe WAV audio on this device." }
        ]
    }

    function test_formatDecidesTheWays(data) {
        offlineSpeech.installed = true
        const dialog = importInto("selected", { name: "talk." + data.tag, hasAudio: true, localFormat: data.wav })
        compare(part(dialog, "audioHeading").text, "talk." + data.tag)
        compare(shownButtons(dialog), data.buttons)
        verify(part(dialog, "audioFormatNote").text.indexOf(data.note) === 0)
    }

    function test_missingModelIsDownloadedFirstAndClosingCancelsIt() {
        const dialog = importInto("selected", { name: "talk.wav", hasAudio: true, localFormat: true })
        const local = part(dialog, "audioLocalButton")
        compare(local.text, "Download model (162 MB)")
        mouseClick(local)
        compare(offlineSpeech.callsTo("download").length, 1)
        compare(audio.callsTo("transcribeLocal").length, 0)
        offlineSpeech.state = "downloading"
        offlineSpeech.progress = 0
        compare(part(dialog, "audioProgress").text, "Downloading speech model… 0%")
        verify(part(dialog, "audioBusy").visible)
        verify(!local.enabled)
        verify(!part(dialog, "audioUploadButton").enabled)
        dialog.close()
        tryCompare(dialog, "visible", false)
        compare(offlineSpeech.callsTo("cancel").length, 1)
        compare(audio.callsTo("clear").length, 1)
    }

    // A build that cannot check the model offers no download and says why.
    function test_uncheckableModelIsNotOffered() {
        offlineSpeech.downloadable = false
        const dialog = importInto("selected", { name: "talk.wav", hasAudio: true, localFormat: true })
        compare(shownButtons(dialog), ["audioCancelButton", "audioUploadButton"])
        const note = part(dialog, "audioNoDownload")
        verify(note.visible)
        verify(note.text.indexOf("can't verify the speech model") > 0)
        offlineSpeech.installed = true
        verify(!note.visible)
        compare(part(dialog, "audioLocalButton").text, "Transcribe on this device")
    }

    function test_modelErrorOffersTheDownloadAgain() {
        offlineSpeech.installed = true
        offlineSpeech.error = "speechModel"
        const dialog = importInto("error", { hasAudio: true, localFormat: true, error: "speechModel" })
        compare(part(dialog, "audioLocalButton").text, "Download model (162 MB)")
        offlineSpeech.error = "speechDownload"
        verify(part(dialog, "audioModelError").visible)
        compare(part(dialog, "audioLocalButton").text, "Transcribe on this device")
        mouseClick(part(dialog, "audioLocalButton"))
        compare(audio.callsTo("transcribeLocal").length, 1)
    }

    function test_progressTextFollowsTheWork_data() {
        return [
            { tag: "reading", state: "reading", progress: 0, text: "Reading audio file…" },
            { tag: "uploading", state: "transcribing", progress: 37, text: "Uploading audio… 37%" },
            { tag: "uploaded", state: "transcribing", progress: 100, text: "Transcribing audio…" },
            { tag: "on device", state: "transcribingLocal", progress: 0, text: "Transcribing on this device…" }
        ]
    }

    function test_progressTextFollowsTheWork(data) {
        const dialog = importInto(data.state, { hasAudio: true, progress: data.progress })
        compare(part(dialog, "audioProgress").text, data.text)
        verify(part(dialog, "audioBusy").running)
        compare(dialog.height, 390)
    }

    function test_uploadStartsTheServiceTranscription() {
        const dialog = importInto("selected", { hasAudio: true })
        mouseClick(part(dialog, "audioUploadButton"))
        compare(audio.callsTo("transcribe").length, 1)
    }

    function test_finishedTranscriptIsTakenOverAndUsed() {
        const dialog = importInto("transcribing", { hasAudio: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "useText" })
        audio.text = "Hallo zusammen"
        audio.enter("ready")
        const transcript = part(dialog, "audioTranscript")
        compare(transcript.text, "Hallo zusammen")
        compare(transcript.cursorPosition, transcript.length)
        verify(transcript.activeFocus)
        compare(dialog.height, 620)
        compare(shownButtons(dialog), ["audioCancelButton", "audioUseButton"])
        compare(part(dialog, "audioCount").text, "14 / 5,000 characters")
        mouseClick(part(dialog, "audioUseButton"))
        spy.wait(1000)
        compare(spy.signalArguments[0][0], "Hallo zusammen")
        compare(spy.signalArguments[0][1], false)
        verify(dialog.visible, "the holder decides when to close")
    }

    function test_limitSwitchesToTheReplaceChoice_data() {
        return [
            { tag: "5000", length: 5000, over: false },
            { tag: "5001", length: 5001, over: true }
        ]
    }

    function test_limitSwitchesToTheReplaceChoice(data) {
        const dialog = importInto("selected", { hasAudio: true })
        audio.text = "e".repeat(data.length)
        audio.enter("ready")
        compare(part(dialog, "audioUseButton").visible, !data.over)
        compare(part(dialog, "audioReplaceButton").visible, data.over)
        compare(part(dialog, "audioLimitNote").visible, data.over)
        compare(Qt.colorEqual(part(dialog, "audioCount").color, data.over ? Theme.error : Theme.muted), true)
        if (data.over) {
            const spy = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "useText" })
            mouseClick(part(dialog, "audioReplaceButton"))
            spy.wait(1000)
            compare(spy.signalArguments[0][1], true)
        }
    }

    function test_blankTranscriptCannotBeUsed() {
        const dialog = importInto("selected", { hasAudio: true })
        audio.text = "  \n\t "
        audio.enter("ready")
        verify(!part(dialog, "audioUseButton").enabled)
    }

    function test_reopeningClearsTheTranscript() {
        const dialog = importInto("selected", { hasAudio: true })
        audio.text = "old words"
        audio.enter("ready")
        audio.enter("empty")
        audio.opened()
        compare(part(dialog, "audioTranscript").text, "")
    }

    function test_cancelEndsTheImport() {
        const dialog = importInto("selected", { hasAudio: true })
        mouseClick(part(dialog, "audioCancelButton"))
        tryCompare(dialog, "visible", false)
        verify(audio.callsTo("clear").length >= 1)
        compare(offlineSpeech.callsTo("cancel").length, 0, "no download was running")
    }

    function test_narrowDialogStacksTheButtons() {
        const dialog = importInto("selected", { hasAudio: true, localFormat: true })
        const grid = part(dialog, "audioButtons")
        compare(grid.columns, 3)
        dialog.width = 420
        tryCompare(grid, "columns", 1)
        const cancel = part(dialog, "audioCancelButton")
        // The layout is polished on a later frame, which a loaded machine may delay.
        tryVerify(() => cancel.width === grid.width, 2000, "cancel spans the stacked grid")
    }
}
