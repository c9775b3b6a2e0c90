import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The audio card of the learning screens: plays, replays and reveals the phrase
// of a listening exercise, or only reports the read-aloud output elsewhere, and
// holds the dialog that chooses the online or the offline reading voice.
ColumnLayout {
    id: root
    objectName: "learningListeningControls"

    property bool readingOnly: false
    // Off where the screen tells a playback failure beside its own controls.
    property bool showsPlaybackError: true
    readonly property bool compact: width < 600 && readingOnly
    readonly property bool settingsOpen: settings.visible
    readonly property string voiceLabel: learning.learner.listeningOnline === true
                                         ? Strings.t("Online voice", "Online-Stimme")
                                         : Strings.t("Offline voice · on this device", "Offline-Stimme · auf diesem Gerät")

    // What the card shows follows these back-end values alone.
    readonly property var task: learning.exercise || ({})
    readonly property bool answered: String(learning.feedback || "").length > 0
    readonly property bool playing: learningAudio.busy === true
    readonly property bool preparing: learningAudio.state === "preparing"

    function openSettings() {
        settings.open()
    }

    function announce(text) {
        Announcer.polite(root, text)
    }

    function statusTitle() {
        switch (learningAudio.state) {
        case "preparing":
            return Strings.t("Preparing the audio…", "Die Sprachausgabe wird vorbereitet …")
        case "playing":
            return Strings.t("Reading aloud", "Wird vorgelesen")
        case "paused":
            return Strings.t("Playback paused", "Wiedergabe pausiert")
        }
        return readingOnly ? Strings.t("Read aloud", "Vorlesen") : Strings.t("Listen and write", "Hören und aufschreiben")
    }

    function playbackErrorText(code) {
        if (code === "voiceMissing" || code === "voiceService" || code === "voicePack" || code === "voiceUnavailable")
            return Strings.readAloudError(code, learningAudio.language, learning.learner.listeningOnline === true)
        return Strings.t("This phrase could not be played. Try again or reveal the phrase for assisted practice.",
                         "Diese Wendung konnte nicht vorgelesen werden. Versuche es erneut oder lass sie dir zum Üben mit Hilfe anzeigen.")
    }

    spacing: 12

    Rectangle {
        id: card
        objectName: "learningAudioCard"
        Layout.fillWidth: true
        implicitHeight: audioFields.implicitHeight + (root.compact ? 16 : 32)
        radius: 12
        color: Theme.learningSky
        border.color: Theme.learningSkyBorder
        border.width: root.compact ? 0 : 1

        ColumnLayout {
            id: audioFields
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: root.compact ? 8 : 16
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Item {
                    readonly property int side: root.compact ? 32 : 44
                    Layout.preferredWidth: side
                    Layout.preferredHeight: side
                    Layout.alignment: Qt.AlignVCenter

                    AppIcon {
                        objectName: "learningPlaybackIcon"
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        sourceSize: Qt.size(28, 28)
                        name: "volume-high"
                        tint: Theme.brand
                        visible: !(root.preparing && Theme.duration > 0)
                        Accessible.ignored: true
                    }

                    BusyIndicator {
                        objectName: "learningPlaybackBusy"
                        anchors.fill: parent
                        visible: root.preparing && Theme.duration > 0
                        running: visible
                        Accessible.ignored: true
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4

                    AppLabel {
                        objectName: "learningPlaybackStatus"
                        Layout.fillWidth: true
                        text: root.statusTitle()
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.scaledSize(17)
                    }

                    AppLabel {
                        objectName: "learningVoiceLabel"
                        Layout.fillWidth: true
                        text: root.voiceLabel
                        color: Theme.secondaryText
                        font.pixelSize: root.compact ? Theme.scaledSize(12) : Theme.scaledSize(14)
                    }
                }

                AppButton {
                    objectName: "learningVoiceSettings"
                    iconName: "gear"
                    quiet: true
                    hint: Strings.t("Read-aloud settings", "Vorlesen einstellen")
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: settings.open()
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8
                visible: !root.readingOnly || root.playing

                AppButton {
                    objectName: "playLearningPhrase"
                    visible: !root.readingOnly || root.playing
                    primary: !root.playing
                    iconName: root.playing ? "stop" : "volume-high"
                    text: root.playing ? Strings.t("Stop", "Stoppen")
                          : root.task.heard === true ? Strings.t("Listen again", "Noch einmal anhören")
                          : Strings.t("Listen to the phrase", "Hör dir die Wendung an")
                    onClicked: {
                        if (root.playing)
                            learningAudio.stop()
                        else
                            learningAudio.play()
                    }
                }

                AppButton {
                    objectName: "revealLearningTranscript"
                    visible: !root.readingOnly && !root.answered && root.task.transcriptShown !== true
                    text: Strings.t("Show the phrase · with help", "Wendung anzeigen · mit Hilfe")
                    onClicked: {
                        learningAudio.stop()
                        learning.revealListeningText()
                        // The button goes with the phrase it shows: the phrase takes the focus and is read.
                        Qt.callLater(() => { if (transcript.visible) transcript.forceActiveFocus(Qt.OtherFocusReason) })
                    }
                }
            }
        }
    }

    AppLabel {
        objectName: "learningListeningInstruction"
        Layout.fillWidth: true
        visible: !root.readingOnly && root.task.heard !== true && root.task.transcriptShown !== true && !root.answered
        color: Theme.secondaryText
        text: Strings.t("Listen through once, then write what you heard. You can replay it as often as you need.",
                        "Hör die Wendung einmal ganz an und schreibe dann auf, was du gehört hast. Du kannst sie beliebig oft wiederholen.")
    }

    FocusHeading {
        id: transcript
        objectName: "learningTranscript"
        Accessible.role: Accessible.AlertMessage
        readonly property bool shown: !root.readingOnly && root.task.transcriptShown === true
        Layout.fillWidth: true
        visible: shown
        text: shown ? String(root.task.answer || "") : ""
        font.pixelSize: Theme.scaledSize(21)
    }

    AppLabel {
        id: playbackError
        objectName: "learningPlaybackError"
        readonly property bool shown: root.showsPlaybackError && String(learningAudio.error || "").length > 0
        Layout.fillWidth: true
        visible: shown
        color: Theme.warning
        text: shown ? root.playbackErrorText(learningAudio.error) : ""
        // Read as it appears: Qt 6.4 has no announcement to send.
        Accessible.role: Accessible.AlertMessage
        onShownChanged: {
            if (playbackError.shown)
                root.announce(playbackError.text)
        }
    }

    AppDialog {
        id: settings
        objectName: "learningVoiceSettingsDialog"
        title: Strings.t("Reading voice", "Stimme zum Vorlesen")
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        AppScrollView {
            id: settingsScroll
            clip: true
            implicitWidth: settings.availableWidth
            implicitHeight: Math.min(settingsFields.implicitHeight,
                                     Math.max(100, (settings.parent ? settings.parent.height : 0)
                                                   - (settings.header ? settings.header.height : 0) - 64))
            contentWidth: availableWidth
            contentHeight: settingsFields.implicitHeight
            accessibleName: settings.title

            ColumnLayout {
                id: settingsFields
                width: settingsScroll.availableWidth
                spacing: 16

                AppCheckBox {
                    id: onlineVoice
                    objectName: "learningOnlineVoice"
                    Layout.fillWidth: true
                    text: Strings.t("Use an online voice when reading aloud", "Online-Stimme zum Vorlesen verwenden")
                    checked: learning.learner.listeningOnline === true
                    onToggled: {
                        const online = checked
                        learningAudio.stop()
                        learning.setListeningOnline(online)
                        // The profile decides: a choice that could not be saved is rolled back.
                        checked = Qt.binding(() => learning.learner.listeningOnline === true)
                    }
                }

                AppLabel {
                    objectName: "learningVoiceDescription"
                    Layout.fillWidth: true
                    color: Theme.secondaryText
                    text: learning.learner.listeningOnline === true
                          ? Strings.t("Only when you press a playback button, the selected exercise text is sent to the voice service. Your profile and typed answer are excluded. Audio is not saved by Sarvel.",
                                      "Erst beim Vorlesen wird der ausgewählte Übungstext an den Sprachdienst gesendet. Dein Profil und deine eingegebene Antwort werden nicht übertragen. Sarvel speichert das Audio nicht.")
                          : Strings.t("Offline playback uses Sarvel's installed voice files. Voice and speed can be adjusted under Settings → Speech & capture.",
                                      "Offline-Wiedergabe nutzt die installierten Sprachdateien von Sarvel. Stimme und Tempo kannst du unter Einstellungen → Sprache & Erfassung anpassen.")
                }

                AppLabel {
                    objectName: "learningVoiceStorageError"
                    Layout.fillWidth: true
                    visible: learning.error === "storage"
                    color: Theme.warning
                    text: Strings.t("The preference could not be saved. Check available storage and try again.",
                                    "Die Einstellung konnte nicht gespeichert werden. Prüfe den freien Speicher und versuche es erneut.")
                }
            }
        }
    }
}
