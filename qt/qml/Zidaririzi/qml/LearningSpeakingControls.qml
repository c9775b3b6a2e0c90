import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The speaking exercise: the phrase to read aloud, an example to hear, a
// recording recognised on this device, and the recognised words beside the
// phrase. Keeping or judging the attempt belongs to the exercise view. A
// positioner rather than a layout: nested in the view's layout, a layout kept
// the one-line height of a text that wraps at the width it was given.
Column {
    id: root
    objectName: "learningSpeakingControls"

    spacing: 16

    function announce(text) {
        Announcer.polite(root, text)
    }

    // The shared table has no text for a refused microphone; the bare code must not show.
    function speechErrorText(code) {
        if (code === "permission")
            return Strings.t("Microphone access is not allowed. Allow it for Sarvel in your system's privacy settings, then try again.",
                             "Der Mikrofonzugriff ist nicht erlaubt. Erlaube ihn für Sarvel in den Datenschutzeinstellungen deines Systems und versuche es erneut.")
        return Strings.error(code)
    }

    function statusText(state) {
        switch (state) {
        case "recording":
            return Strings.t("Recording · %1 s · stops after 60 s", "Aufnahme · %1 s · stoppt nach 60 s")
                .arg(Strings.number(learningSpeech.seconds))
        case "downloading":
            return Strings.t("Downloading recognition model · %1%", "Erkennungsmodell wird geladen · %1 %")
                .arg(Strings.number(learningSpeech.progress))
        case "permission":
            return Strings.t("Allow microphone access in the system dialog.", "Erlaube den Mikrofonzugriff im Systemdialog.")
        case "finishing":
            return Strings.t("Finishing the previous local operation…", "Der vorherige lokale Vorgang wird beendet …")
        }
        return Strings.t("Recognizing on this device…", "Erkennung auf diesem Gerät läuft …")
    }

    AppLabel {
        objectName: "learningSpeakingPhrase"
        width: parent.width
        text: String((learning.exercise || {}).answer || "")
        font.pixelSize: Theme.scaledSize(24)
        font.weight: Font.DemiBold
    }

    AppLabel {
        width: parent.width
        color: Theme.secondaryText
        text: Strings.t("Read the phrase aloud. Recording and recognition stay on this device. Review the recognized words, then retry or keep your attempt. This checks words, not pronunciation quality.",
                        "Lies die Wendung laut vor. Aufnahme und Erkennung bleiben auf diesem Gerät. Prüfe die erkannten Wörter und versuche es erneut oder übernimm deinen Versuch. Geprüft werden Wörter, nicht die Qualität deiner Aussprache.")
    }

    Flow {
        width: parent.width
        spacing: 8

        AppButton {
            objectName: "playSpeakingExample"
            enabled: learningSpeech.state === "idle"
            iconName: learningAudio.busy === true ? "stop" : "volume-high"
            text: learningAudio.busy === true ? Strings.t("Stop example", "Beispiel stoppen")
                                              : Strings.t("Hear an example", "Beispiel anhören")
            onClicked: {
                if (learningAudio.busy === true)
                    learningAudio.stop()
                else
                    learningAudio.play()
            }
        }

        AppButton {
            objectName: "recordLearningSpeech"
            readonly property bool recording: learningSpeech.state === "recording"
            visible: learningSpeech.installed === true && (learningSpeech.state === "idle" || recording)
            enabled: String(learning.feedback || "").length === 0 && learningAudio.busy !== true
            primary: true
            iconName: recording ? "stop" : "microphone"
            text: recording ? Strings.t("Stop & recognize", "Stoppen & erkennen")
                  : String((learning.exercise || {}).spokenText || "").length > 0
                    ? Strings.t("Try recording again", "Erneut aufnehmen")
                    : Strings.t("Start recording", "Aufnahme starten")
            onClicked: {
                if (recording)
                    learningSpeech.finish()
                else
                    learningSpeech.start()
            }
        }

        AppButton {
            objectName: "downloadLearningRecognizer"
            visible: learningSpeech.installed !== true || learningSpeech.error === "speechModel"
            enabled: learningSpeech.state === "idle" && String(learning.feedback || "").length === 0
            iconName: "download"
            text: Strings.t("Download local recognition", "Lokale Erkennung herunterladen")
            onClicked: learningSpeech.download()
        }

        AppButton {
            objectName: "cancelLearningRecording"
            visible: learningSpeech.state !== "idle" && learningSpeech.state !== "finishing"
            text: Strings.t("Cancel", "Abbrechen")
            onClicked: learningSpeech.stop()
        }

        AppButton {
            objectName: "skipSpeakingPhrase"
            visible: String(learning.feedback || "").length === 0
            quiet: true
            text: Strings.t("Skip this phrase", "Diese Wendung überspringen")
            onClicked: {
                learningSpeech.stop()
                learningAudio.stop()
                learning.skipSpeaking()
            }
        }
    }

    AppLabel {
        objectName: "learningRecognizerNote"
        width: parent.width
        visible: learningSpeech.installed !== true
        color: Theme.secondaryText
        text: Strings.t("The multilingual recognition model is optional. Its download needs an internet connection; recordings are processed locally afterward.",
                        "Das mehrsprachige Erkennungsmodell ist optional. Der Download benötigt Internet; Aufnahmen werden danach lokal verarbeitet.")
    }

    AppLabel {
        objectName: "learningRecordingStatus"
        width: parent.width
        visible: learningSpeech.state !== "idle"
        color: Theme.secondaryText
        text: visible ? root.statusText(learningSpeech.state) : ""
    }

    ProgressBar {
        id: downloadProgress
        objectName: "learningRecognizerProgress"
        width: parent.width
        visible: learningSpeech.state === "downloading"
        from: 0
        to: 100
        value: learningSpeech.progress
        Accessible.name: Strings.t("Recognition download", "Download der Erkennung")

        // The style's own bar keeps its light palette in the dark scheme.
        background: Rectangle {
            implicitHeight: 8
            radius: 4
            color: Theme.soft
            border.width: Theme.highContrast ? 1 : 0
            border.color: Theme.control
        }

        contentItem: Item {
            implicitHeight: 8

            Rectangle {
                x: downloadProgress.mirrored ? parent.width - width : 0
                width: parent.width * downloadProgress.position
                height: parent.height
                radius: 4
                color: Theme.brand
            }
        }
    }

    AppLabel {
        id: speechError
        objectName: "learningSpeechError"
        readonly property bool shown: String(learningSpeech.error || "").length > 0
        width: parent.width
        visible: shown
        color: Theme.warning
        text: shown ? root.speechErrorText(learningSpeech.error) : ""
        Accessible.role: Accessible.AlertMessage
        onShownChanged: {
            if (speechError.shown)
                root.announce(speechError.text)
        }
    }

    // A failed example shows once, on the read-aloud card below these controls.

    AppLabel {
        objectName: "learningSpeakingVoiceNote"
        width: parent.width
        color: Theme.secondaryText
        text: learning.learner.listeningOnline === true
              ? Strings.t("Examples use your selected online voice. Only the displayed phrase is sent when you play it; microphone audio stays local.",
                          "Beispiele nutzen deine ausgewählte Online-Stimme. Nur die angezeigte Wendung wird beim Anhören gesendet; Mikrofonaufnahmen bleiben lokal.")
              : Strings.t("Examples use the installed offline voice.", "Beispiele nutzen die installierte Offline-Stimme.")
    }

    Rectangle {
        objectName: "learningRecognizedBox"
        readonly property string spoken: String((learning.exercise || {}).spokenText || "")
        width: parent.width
        visible: spoken.length > 0
        implicitHeight: recognizedFields.implicitHeight + 32
        radius: 12
        color: Theme.soft
        border.color: Theme.border

        ColumnLayout {
            id: recognizedFields
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 12

            AppLabel {
                Layout.fillWidth: true
                text: Strings.t("Recognized words", "Erkannte Wörter")
                font.weight: Font.DemiBold
            }

            AppLabel {
                id: recognizedWords
                objectName: "learningRecognizedWords"
                Layout.fillWidth: true
                text: recognizedFields.parent.spoken
                font.pixelSize: Theme.scaledSize(21)
                onTextChanged: {
                    if (recognizedWords.text.length > 0 && root.visible)
                        root.announce(Strings.t("Recognized words: ", "Erkannte Wörter: ") + Strings.embedded(recognizedWords.text))
                }
            }

            AppLabel {
                objectName: "learningRecognizedVerdict"
                Layout.fillWidth: true
                color: Theme.secondaryText
                text: (learning.exercise || {}).spokenMatch === true
                      ? Strings.t("The recognized words match the phrase.", "Die erkannten Wörter stimmen mit der Wendung überein.")
                      : Strings.t("Some words differ. Recognition can make mistakes too. Compare the phrases and try again at your own pace.",
                                  "Einige Wörter weichen ab. Auch die Erkennung kann Fehler machen. Vergleiche die Wendungen und versuche es in deinem Tempo erneut.")
            }
        }
    }
}
