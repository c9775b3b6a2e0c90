import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "DictationDialog"
    width: 900
    height: 700
    visible: true
    when: windowShown

    // Stands in for the main window's visibility and activation.
    QtObject {
        id: host
        property bool visible: true
        property bool active: true
    }

    Component { id: dialogComponent; DictationDialog { hostWindow: host } }

    function init() {
        app.reset()
        desktop.reset()
        offlineSpeech.reset()
        host.visible = true
        host.active = true
    }

    function openDialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        offlineSpeech.recorderRequested()
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function part(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    function shownButtons(dialog) {
        return ["dictationCancelButton", "dictationDownloadButton", "dictationRecordButton", "dictationHoldButton"]
            .filter(name => part(dialog, name).visible)
    }

    function test_buttonsFollowTheRecorder_data() {
        return [
            { tag: "no model", installed: false, state: "idle", error: "",
              buttons: ["dictationCancelButton", "dictationDownloadButton"] },
            { tag: "downloading", installed: false, state: "downloading", error: "",
              buttons: ["dictationCancelButton"] },
            { tag: "damaged model", installed: true, state: "idle", error: "speechModel",
              buttons: ["dictationCancelButton", "dictationDownloadButton", "dictationRecordButton", "dictationHoldButton"] },
            { tag: "ready", installed: true, state: "idle", error: "",
              buttons: ["dictationCancelButton", "dictationRecordButton", "dictationHoldButton"] },
            { tag: "asking permission", installed: true, state: "permission", error: "",
              buttons: ["dictationCancelButton"] },
            { tag: "recording", installed: true, state: "recording", error: "",
              buttons: ["dictationCancelButton", "dictationRecordButton"] },
            { tag: "transcribing", installed: true, state: "transcribing", error: "",
              buttons: ["dictationCancelButton"] }
        ]
    }

    function test_buttonsFollowTheRecorder(data) {
        offlineSpeech.installed = data.installed
        offlineSpeech.state = data.state
        offlineSpeech.error = data.error
        const dialog = openDialog()
        compare(shownButtons(dialog), data.buttons)
    }

    // A build that cannot check the model offers no download and says why.
    function test_uncheckableModelIsNotOffered_data() {
        return [
            { tag: "no model", installed: false, error: "", note: true },
            { tag: "damaged model", installed: true, error: "speechModel", note: true },
            { tag: "ready", installed: true, error: "", note: false }
        ]
    }

    function test_uncheckableModelIsNotOffered(data) {
        offlineSpeech.downloadable = false
        offlineSpeech.installed = data.installed
        offlineSpeech.error = data.error
        const dialog = openDialog()
        verify(shownButtons(dialog).indexOf("dictationDownloadButton") < 0)
        compare(part(dialog, "dictationNoDownload").visible, data.note)
        if (data.note)
            verify(part(dialog, "dictationNoDownload").text.indexOf("doesn't download them") > 0)
    }

    function test_statusTellsWhatTheRecorderDoes_data() {
        return [
            { tag: "idle", state: "idle", text: "Your audio stays on this device. You can edit the transcript before translating." },
            { tag: "recording", state: "recording", text: "Listening… 7 s" },
            { tag: "transcribing", state: "transcribing", text: "Transcribing on this device…" },
            { tag: "downloading", state: "downloading", text: "Downloading speech model… 42%" }
        ]
    }

    function test_statusTellsWhatTheRecorderDoes(data) {
        offlineSpeech.seconds = 7
        offlineSpeech.progress = 42
        offlineSpeech.state = data.state
        const dialog = openDialog()
        compare(part(dialog, "dictationStatus").text, data.text)
        compare(findChild(dialog.header, "dialogTitle").text, "Dictate on this device")
    }

    function test_errorsShowTheirTextAndPermissionHasItsOwn() {
        offlineSpeech.error = "audioEmpty"
        const dialog = openDialog()
        const label = part(dialog, "dictationError")
        verify(label.visible)
        compare(label.text, "No speech was found. Try a clearer recording or another audio file.")
        offlineSpeech.error = "permission"
        verify(label.text.indexOf("Microphone access") === 0)
        offlineSpeech.error = ""
        verify(!label.visible)
    }

    function test_recordButtonStopsReadingAloudBeforeRecordingAndStopsToReview() {
        offlineSpeech.installed = true
        const dialog = openDialog()
        const record = part(dialog, "dictationRecordButton")
        compare(record.text, "Start recording")
        mouseClick(record)
        compare(desktop.callsTo("stop").length, 1)
        compare(offlineSpeech.callsTo("startRecording").length, 1)
        offlineSpeech.state = "recording"
        compare(record.text, "Stop & review")
        mouseClick(record)
        compare(offlineSpeech.callsTo("stopRecording").length, 1)
    }

    function test_holdToRecordStopsOnReleaseAndCancelsOutside() {
        offlineSpeech.installed = true
        const dialog = openDialog()
        const hold = part(dialog, "dictationHoldButton")
        mousePress(hold)
        compare(offlineSpeech.callsTo("startRecording").length, 1)
        offlineSpeech.state = "recording"
        verify(hold.visible, "the held button stays")
        verify(part(dialog, "dictationRecordButton").visible)
        mouseRelease(hold)
        compare(offlineSpeech.callsTo("stopRecording").length, 1)
        compare(offlineSpeech.callsTo("cancel").length, 0)

        offlineSpeech.state = "idle"
        mousePress(hold)
        offlineSpeech.state = "recording"
        mouseMove(hold, hold.width + 200, hold.height / 2)
        verify(hold.visible, "a held button stays while the pointer is outside")
        mouseRelease(hold, hold.width + 200, hold.height / 2)
        compare(offlineSpeech.callsTo("stopRecording").length, 1, "a release outside keeps nothing")
        compare(offlineSpeech.callsTo("cancel").length, 1)
    }

    function test_downloadFetchesTheModel() {
        const dialog = openDialog()
        mouseClick(part(dialog, "dictationDownloadButton"))
        compare(offlineSpeech.callsTo("download").length, 1)
    }

    function test_transcriptClosesTheDialogAndGoesToReview() {
        offlineSpeech.installed = true
        const dialog = openDialog()
        offlineSpeech.recorded("Guten Morgen")
        tryCompare(dialog, "visible", false)
        compare(app.callsTo("review").map(call => call.args[0]), ["Guten Morgen"])
        compare(offlineSpeech.callsTo("cancel").length, 1, "closing leaves the recorder idle")
    }

    function test_closingInAnyWayCancelsTheRecorder_data() {
        return [
            { tag: "cancel button", how: "button" },
            { tag: "escape", how: "escape" },
            { tag: "session dropped its result", how: "stopDesktopWork" },
            { tag: "window hidden", how: "hidden" }
        ]
    }

    function test_closingInAnyWayCancelsTheRecorder(data) {
        offlineSpeech.installed = true
        offlineSpeech.state = "downloading"
        const dialog = openDialog()
        if (data.how === "button")
            mouseClick(part(dialog, "dictationCancelButton"))
        else if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.how === "stopDesktopWork")
            app.stopDesktopWork()
        else
            host.visible = false
        tryCompare(dialog, "visible", false)
        compare(offlineSpeech.callsTo("cancel").length, 1)
    }

    function test_leavingTheWindowClosesOnlyWhileRecording_data() {
        return [
            { tag: "recording", state: "recording", closes: true },
            { tag: "downloading", state: "downloading", closes: false },
            { tag: "transcribing", state: "transcribing", closes: false }
        ]
    }

    function test_leavingTheWindowClosesOnlyWhileRecording(data) {
        offlineSpeech.installed = true
        offlineSpeech.state = data.state
        const dialog = openDialog()
        host.active = false
        wait(50)
        compare(dialog.visible, !data.closes)
    }
}
