import QtQuick
import QtQuick.Layouts

// The settings page's Speech & capture category: voices, reading speed, the
// preferred installed voice and a word on image recognition.
ColumnLayout {
    id: section

    readonly property var preferences: app.preferences
    readonly property bool deviceMode: preferences.speechMode === "device"

    spacing: 20

    VoiceSettings {
        objectName: "voiceSettings"
        Layout.fillWidth: true
    }

    AppLabel {
        text: Strings.t("Playback speed", "Vorlesegeschwindigkeit")
        Layout.fillWidth: true
    }

    SettingsSlider {
        objectName: "speechRateSlider"
        from: -5
        to: 5
        value: Number(section.preferences.speechRate) || 0
        Accessible.name: Strings.t("Playback speed", "Vorlesegeschwindigkeit")
        Layout.fillWidth: true
        onMoved: app.preference("speechRate", Math.round(value))
    }

    AppLabel {
        visible: section.deviceMode
        text: Strings.t("Preferred installed voice", "Bevorzugte installierte Stimme")
        Layout.fillWidth: true
    }

    AppComboBox {
        objectName: "preferredVoiceChoice"
        visible: section.deviceMode
        model: [{ id: "", label: Strings.t("Automatic for each language", "Automatisch passend zur Sprache") }]
               .concat(desktop.voices || [])
        textRole: "label"
        valueRole: "id"
        selectionValue: section.preferences.voice !== undefined ? String(section.preferences.voice) : ""
        accessibleLabel: Strings.t("Preferred installed voice", "Bevorzugte installierte Stimme")
        Layout.fillWidth: true
        onActivated: {
            app.preference("voice", currentValue)
            // A refused choice shows the stored value again.
            syncSelection()
        }
    }

    AppLabel {
        visible: section.deviceMode
        color: Theme.muted
        text: Strings.t("Your preferred voice is used when its language matches. Other languages use an installed matching voice, or show a missing-voice message.",
                        "Deine bevorzugte Stimme wird verwendet, wenn die Sprache passt. Für andere Sprachen wird eine passende installierte Stimme verwendet oder eine fehlende Stimme gemeldet.")
        Layout.fillWidth: true
    }

    AppLabel {
        text: Strings.t("Image text recognition", "Texterkennung in Bildern")
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    AppLabel {
        color: Theme.secondaryText
        text: Strings.t("Recognition languages are included and updated with Sarvel. Images stay on your device. Choose the image language for the best recognition results.",
                        "Die Erkennungssprachen sind in Sarvel enthalten und werden mit der App aktualisiert. Bilder bleiben auf deinem Gerät. Wähle für die beste Erkennung die Sprache des Bildes.")
        Layout.fillWidth: true
    }
}
