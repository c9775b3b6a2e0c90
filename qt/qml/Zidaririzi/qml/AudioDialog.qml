import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "textareakeys.js" as TextAreaKeys

// Turns imported or pasted audio into text for the source editor, on this
// device (WAV) or through the transcription service. It opens itself on every
// import and always ends the import when it closes.
AppDialog {
    id: dialog

    readonly property string audioState: String(audio.state || "")
    readonly property bool ready: audioState === "ready"
    readonly property bool offering: audio.hasAudio === true && (audioState === "selected" || audioState === "error")
    readonly property bool working: audioState === "reading" || audioState === "transcribing" || audioState === "transcribingLocal"
                                    || offlineSpeech.state === "downloading"
    readonly property int count: app.count(transcript.text)
    readonly property bool needsModel: offlineSpeech.installed !== true || offlineSpeech.error === "speechModel"

    // The transcript to use; `truncate` keeps only the first 5000 characters.
    signal useText(string text, bool truncate)

    function submit(truncate) {
        Qt.inputMethod.commit()
        // Read on the next turn, so that the committed composition is included.
        Qt.callLater(() => dialog.useText(transcript.text, truncate))
    }

    function progressText() {
        if (audioState === "reading")
            return Strings.t("Reading audio file…", "Audiodatei wird gelesen…")
        if (offlineSpeech.state === "downloading")
            return Strings.t("Downloading speech model… %1%", "Sprachmodell wird geladen… %1%")
                .replace("%1", () => Strings.number(offlineSpeech.progress))
        if (audioState === "transcribingLocal")
            return Strings.t("Transcribing on this device…", "Transkription auf diesem Gerät läuft…")
        if (audio.progress < 100)
            return Strings.t("Uploading audio… %1%", "Audio wird hochgeladen… %1%").replace("%1", () => Strings.number(audio.progress))
        return Strings.t("Transcribing audio…", "Audio wird transkribiert…")
    }

    objectName: "audioDialog"
    title: Strings.t("Audio to text", "Audio in Text umwandeln")
    width: Math.min(680, (parent ? parent.width : 712) - 32)
    height: Math.min(ready ? 620 : 390, (parent ? parent.height : 652) - 32)

    onRejected: audio.clear()
    onClosed: {
        if (offlineSpeech.state === "downloading")
            offlineSpeech.cancel()
        audio.clear()
    }

    Connections {
        target: audio
        function onOpened() {
            transcript.clear()
            dialog.open()
        }
        function onChanged() {
            if (audio.state !== "ready")
                return
            transcript.text = audio.text
            transcript.cursorPosition = transcript.length
            transcript.forceActiveFocus()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true

        AppLabel {
            objectName: "audioHeading"
            text: String(audio.name || "").length > 0 ? audio.name
                                                       : Strings.t("Audio from clipboard", "Audio aus Zwischenablage")
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
            elide: Text.ElideMiddle
            maximumLineCount: 1
            Layout.fillWidth: true
        }

        AppScrollView {
            id: information
            accessibleName: dialog.title
            objectName: "audioInformation"
            visible: !dialog.ready
            clip: true
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                width: information.availableWidth
                spacing: 16

                AppLabel {
                    objectName: "audioFormatNote"
                    visible: dialog.offering
                    color: Theme.secondaryText
                    text: audio.localFormat === true
                          ? Strings.t("Transcribe WAV audio on this device. If you choose online transcription instead, Sarvel uploads the audio to its transcription service.",
                                      "WAV-Audio kannst du auf diesem Gerät transkribieren. Wenn du die Online-Transkription wählst, lädt Sarvel die Audiodatei zum Transkriptionsdienst hoch.")
                          : Strings.t("On-device transcription currently supports 16-bit PCM WAV. Choose a WAV file or explicitly upload this file for online transcription.",
                                      "Die Transkription auf diesem Gerät unterstützt derzeit 16-Bit-PCM-WAV. Wähle eine WAV-Datei oder lade diese Datei ausdrücklich zur Online-Transkription hoch.")
                    Layout.fillWidth: true
                }

                AppLabel {
                    objectName: "audioProgress"
                    visible: dialog.working
                    text: visible ? dialog.progressText() : ""
                    Layout.fillWidth: true
                }

                BusyIndicator {
                    objectName: "audioBusy"
                    visible: dialog.working
                    running: dialog.working
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    Layout.alignment: Qt.AlignHCenter
                }

                AppLabel {
                    objectName: "audioError"
                    visible: dialog.audioState === "error"
                    color: Theme.error
                    text: visible ? Strings.error(audio.error) : ""
                    Layout.fillWidth: true
                }

                AppLabel {
                    objectName: "audioModelError"
                    visible: offlineSpeech.error === "speechDownload"
                    color: Theme.error
                    text: visible ? Strings.error(offlineSpeech.error) : ""
                    Layout.fillWidth: true
                }

                // Said in place of a download this build cannot check.
                AppLabel {
                    objectName: "audioNoDownload"
                    visible: dialog.offering && audio.localFormat === true && dialog.needsModel
                             && offlineSpeech.downloadable !== true
                    color: Theme.secondaryText
                    text: visible ? Strings.error("speechUnverified") : ""
                    Layout.fillWidth: true
                }
            }
        }

        AppScrollView {
            id: transcriptView
            accessibleName: dialog.title
            visible: dialog.ready
            clip: true
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true

            TextArea {
                id: transcript
                objectName: "audioTranscript"
                LayoutMirroring.enabled: false
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                color: Theme.ink
                selectionColor: Theme.selection
                selectedTextColor: Theme.selectionText
                font.family: Theme.family
                font.pixelSize: Theme.editorSize
                padding: 12
                Keys.onPressed: event => TextAreaKeys.leaveOnControlTab(transcript, event)
                // The input method must not learn from what is dictated here.
                inputMethodHints: Qt.ImhSensitiveData
                Accessible.name: Strings.t("Transcript", "Transkript")

                background: Rectangle {
                    radius: 8
                    color: Theme.canvas
                    border.width: transcript.activeFocus ? 2 : 1
                    border.color: transcript.activeFocus ? Theme.focus : Theme.control
                }
            }
        }

        AppLabel {
            objectName: "audioCount"
            visible: dialog.ready
            text: dialog.count + Strings.t(" / 5,000 characters", " / 5.000 Zeichen")
            color: dialog.count > 5000 ? Theme.error : Theme.muted
            Layout.fillWidth: true
        }

        AppLabel {
            objectName: "audioLimitNote"
            visible: dialog.ready && dialog.count > 5000
            color: Theme.secondaryText
            text: Strings.t("This transcript is longer than 5,000 characters. Edit it or explicitly use the first 5,000.",
                            "Dieses Transkript ist länger als 5.000 Zeichen. Kürze es oder verwende ausdrücklich die ersten 5.000.")
            Layout.fillWidth: true
        }

        GridLayout {
            id: buttons
            objectName: "audioButtons"
            // The grid fills the content width; reading that width, not the grid's
            // own, keeps the column count from feeding back into the layout.
            readonly property bool stacked: dialog.availableWidth < 520
            columns: stacked ? 1 : 3
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true

            AppButton {
                objectName: "audioCancelButton"
                text: Strings.t("Cancel", "Abbrechen")
                Layout.fillWidth: buttons.stacked
                onClicked: dialog.reject()
            }

            AppButton {
                readonly property bool needsModel: dialog.needsModel

                objectName: "audioLocalButton"
                primary: true
                visible: dialog.offering && audio.localFormat === true && (!needsModel || offlineSpeech.downloadable === true)
                enabled: offlineSpeech.state === "idle"
                text: needsModel ? Strings.t("Download model (162 MB)", "Modell laden (162 MB)")
                                 : Strings.t("Transcribe on this device", "Auf diesem Gerät transkribieren")
                Layout.fillWidth: buttons.stacked
                onClicked: {
                    if (needsModel)
                        offlineSpeech.download()
                    else
                        audio.transcribeLocal()
                }
            }

            AppButton {
                objectName: "audioUploadButton"
                visible: dialog.offering
                enabled: offlineSpeech.state === "idle"
                text: Strings.t("Upload and transcribe", "Hochladen und transkribieren")
                Layout.fillWidth: buttons.stacked
                onClicked: audio.transcribe()
            }

            AppButton {
                objectName: "audioReplaceButton"
                visible: dialog.ready && dialog.count > 5000
                text: Strings.t("Replace with first 5,000 characters", "Durch erste 5.000 Zeichen ersetzen")
                Layout.fillWidth: buttons.stacked
                onClicked: dialog.submit(true)
            }

            AppButton {
                objectName: "audioUseButton"
                primary: true
                visible: dialog.ready && dialog.count <= 5000
                enabled: (transcript.text + transcript.preeditText).trim().length > 0
                text: Strings.t("Use text", "Text verwenden")
                Layout.fillWidth: buttons.stacked
                onClicked: dialog.submit(false)
            }
        }
    }
}
