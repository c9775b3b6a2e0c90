import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window

// Dictation on this device: fetches the speech model, records by click or while
// a button is held, and hands the transcript to the session's review. Everything
// shown follows `offlineSpeech`; closing in any way cancels what it is doing.
AppDialog {
    id: dictation

    // The window that holds the dialog: hiding it, or leaving it during a
    // recording, closes the dialog.
    property var hostWindow: parent ? parent.Window.window : null
    readonly property string recorderState: String(offlineSpeech.state || "")
    readonly property bool installed: offlineSpeech.installed === true
    readonly property bool needsModel: recorderState === "idle" && (!installed || offlineSpeech.error === "speechModel")
    readonly property bool recording: recorderState === "recording"

    function statusText() {
        switch (recorderState) {
        case "recording":
            return Strings.t("Listening… %1 s", "Aufnahme läuft… %1 s").replace("%1", () => Strings.number(offlineSpeech.seconds))
        case "transcribing":
            return Strings.t("Transcribing on this device…", "Transkription auf diesem Gerät läuft…")
        case "downloading":
            return Strings.t("Downloading speech model… %1%", "Sprachmodell wird geladen… %1%")
                .replace("%1", () => Strings.number(offlineSpeech.progress))
        }
        return Strings.t("Your audio stays on this device. You can edit the transcript before translating.",
                         "Deine Aufnahme bleibt auf diesem Gerät. Vor dem Übersetzen kannst du das Transkript bearbeiten.")
    }

    function errorText(code) {
        // The recorder's refusal of the microphone has no entry of its own.
        if (code === "permission")
            return Strings.t("Microphone access is not allowed. Allow it for Sarvel in your system's privacy settings, then try again.",
                             "Der Mikrofonzugriff ist nicht erlaubt. Erlaube ihn für Sarvel in den Datenschutzeinstellungen deines Systems und versuche es erneut.")
        return Strings.error(code)
    }

    function startRecording() {
        desktop.stop()
        offlineSpeech.startRecording()
    }

    objectName: "localDictation"
    title: Strings.t("Dictate on this device", "Auf diesem Gerät diktieren")
    width: Math.min(540, (parent ? parent.width : 588) - 48)
    onClosed: offlineSpeech.cancel()

    Connections {
        target: offlineSpeech
        function onRecorderRequested() {
            dictation.open()
        }
        function onRecorded(text) {
            dictation.close()
            app.review(text)
        }
    }

    Connections {
        target: app
        function onStopDesktopWork() {
            if (dictation.visible)
                dictation.close()
        }
    }

    Connections {
        target: dictation.hostWindow
        ignoreUnknownSignals: true
        function onVisibleChanged() {
            if (!dictation.hostWindow.visible && dictation.visible)
                dictation.close()
        }
        function onActiveChanged() {
            if (!dictation.hostWindow.active && dictation.visible && dictation.recording)
                dictation.close()
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true

        AppLabel {
            objectName: "dictationStatus"
            color: Theme.secondaryText
            text: dictation.statusText()
            Layout.fillWidth: true
        }

        AppLabel {
            objectName: "dictationError"
            visible: String(offlineSpeech.error || "").length > 0 && offlineSpeech.error !== "speechUnverified"
            color: Theme.error
            text: visible ? dictation.errorText(offlineSpeech.error) : ""
            Layout.fillWidth: true
        }

        // Said in place of a download this build cannot check.
        AppLabel {
            objectName: "dictationNoDownload"
            visible: dictation.needsModel && offlineSpeech.downloadable !== true
            color: Theme.secondaryText
            text: visible ? Strings.error("speechUnverified") : ""
            Layout.fillWidth: true
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true

            AppButton {
                objectName: "dictationCancelButton"
                text: Strings.t("Cancel", "Abbrechen")
                onClicked: dictation.close()
            }

            AppButton {
                objectName: "dictationDownloadButton"
                primary: true
                visible: dictation.needsModel && offlineSpeech.downloadable === true
                text: Strings.t("Download speech model (162 MB)", "Sprachmodell laden (162 MB)")
                onClicked: offlineSpeech.download()
            }

            AppButton {
                objectName: "dictationRecordButton"
                primary: true
                visible: dictation.installed && (dictation.recorderState === "idle" || dictation.recording)
                text: dictation.recording ? Strings.t("Stop & review", "Stoppen & prüfen")
                                          : Strings.t("Start recording", "Aufnahme starten")
                onClicked: {
                    if (dictation.recording)
                        offlineSpeech.stopRecording()
                    else
                        dictation.startRecording()
                }
            }

            AppButton {
                // Stays while held, also when the pointer has left it, so the release still arrives.
                property bool held: false

                objectName: "dictationHoldButton"
                visible: dictation.installed && (held || dictation.recorderState === "idle")
                iconName: "microphone"
                text: Strings.t("Hold to record", "Zum Aufnehmen halten")
                onPressed: {
                    held = true
                    dictation.startRecording()
                }
                onReleased: {
                    held = false
                    offlineSpeech.stopRecording()
                }
                // Released outside the button, or the grab was lost: nothing is kept.
                onCanceled: {
                    held = false
                    offlineSpeech.cancel()
                }
            }
        }
    }
}
