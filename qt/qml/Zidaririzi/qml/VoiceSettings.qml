import QtQuick
import QtQuick.Layouts

// How texts are read aloud: the speech mode, the offline voice, and a preview in a
// chosen language. The preview language is this component's own and never stored.
ColumnLayout {
    id: settings

    readonly property var preferences: app.preferences
    readonly property string mode: String(preferences.speechMode || "")
    property string previewCode: app.interfaceLocale
    readonly property var offlineLanguages: typeof languagePacks !== "undefined" && languagePacks
                                            ? languagePacks.voiceLanguages || [] : []
    // Never empty: without an offline voice language the preview uses American
    // English, and the box shows that rather than nothing.
    readonly property var previewLanguages: mode !== "offline"
        ? (app.languages || []).filter(entry => entry.code !== "auto" && entry.code !== "en")
        : offlineLanguages.length > 0 ? offlineLanguages : [{ code: "en-US" }]
    readonly property string previewLanguage: sampleLanguage.currentValue ? String(sampleLanguage.currentValue) : "en-US"

    // The preview entry for a code: itself, else its base language, else American English, else the first.
    function previewIndex(entries, code) {
        const base = String(code).split("-")[0]
        const rules = [entry => entry.code === code,
                       entry => String(entry.code).split("-")[0] === base,
                       entry => entry.code === "en-US"]
        for (const rule of rules) {
            const index = entries.findIndex(rule)
            if (index >= 0)
                return index
        }
        return entries.length > 0 ? 0 : -1
    }

    spacing: 12

    AppLabel {
        text: Strings.t("Voice playback", "Sprachausgabe")
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    AppComboBox {
        objectName: "speechModeChoice"
        model: [
            { id: "device", label: Strings.t("Device voices", "Gerätestimmen") },
            { id: "offline", label: Strings.t("Offline voices", "Offline-Stimmen") },
            { id: "online", label: Strings.t("Online voices", "Online-Stimmen") }
        ]
        textRole: "label"
        valueRole: "id"
        selectionValue: settings.mode === "offline" || settings.mode === "online" ? settings.mode : "device"
        accessibleLabel: Strings.t("Voice playback", "Sprachausgabe")
        Layout.fillWidth: true
        onActivated: app.preference("speechMode", currentValue)
    }

    AppLabel {
        objectName: "speechModeHelp"
        color: Theme.secondaryText
        text: settings.mode === "online"
              ? Strings.t("Online playback uses a synthetic voice and sends the text to the voice service. It starts only when you press Read aloud. Audio is not saved by Sarvel. Offline playback never switches online automatically.",
                          "Online wird eine künstlich erzeugte Stimme verwendet und der Text an den Sprachdienst gesendet. Dies beginnt erst beim Vorlesen. Sarvel speichert die Audiodaten nicht. Offline-Vorlesen wechselt niemals automatisch ins Internet.")
              : settings.mode === "offline" && settings.offlineLanguages.length === 0
              ? Strings.t("No offline voices come with this build of Sarvel, so offline playback is not available here. Choose device voices or online voices.",
                          "Dieser Build von Sarvel enthält keine Offline-Stimmen, daher ist Offline-Vorlesen hier nicht verfügbar. Wähle Gerätestimmen oder Online-Stimmen.")
              : settings.mode === "offline"
              ? Strings.t("Offline voices are included with Sarvel and updated with the app. All supported voice languages are available without a separate download.",
                          "Offline-Stimmen sind in Sarvel enthalten und werden mit der App aktualisiert. Alle unterstützten Vorlesesprachen sind ohne separaten Download verfügbar.")
              : Strings.t("Use a matching voice installed on your device. Availability depends on your device and language.",
                          "Verwende eine passende Stimme, die auf deinem Gerät installiert ist. Die Verfügbarkeit hängt von deinem Gerät und der Sprache ab.")
        Layout.fillWidth: true
    }

    AppLabel {
        visible: settings.mode === "offline"
        text: Strings.t("Offline voice", "Offline-Stimme")
        Layout.fillWidth: true
    }

    AppComboBox {
        objectName: "offlineVoiceChoice"
        visible: settings.mode === "offline"
        model: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map(voice => ({ voice: voice,
                                                          label: Strings.t("Voice %1", "Stimme %1").replace("%1", () => Strings.number(voice + 1)) }))
        textRole: "label"
        valueRole: "voice"
        selectionValue: Number(settings.preferences.offlineVoice) || 0
        accessibleLabel: Strings.t("Offline voice", "Offline-Stimme")
        Layout.fillWidth: true
        onActivated: index => app.preference("offlineVoice", index)
    }

    AppLabel {
        text: Strings.t("Preview language", "Sprache der Hörprobe")
        Layout.fillWidth: true
    }

    AppComboBox {
        id: sampleLanguage
        objectName: "voicePreviewLanguage"
        model: settings.previewLanguages.map(entry => ({ code: entry.code, label: Strings.language(entry.code) }))
        textRole: "label"
        valueRole: "code"
        selectionValue: {
            const index = settings.previewIndex(settings.previewLanguages, settings.previewCode)
            return index >= 0 ? String(settings.previewLanguages[index].code) : ""
        }
        accessibleLabel: Strings.t("Preview language", "Sprache der Hörprobe")
        Layout.fillWidth: true
        onActivated: {
            desktop.stop()
            settings.previewCode = currentValue
        }
    }

    AppLabel {
        objectName: "voicePreviewText"
        color: Theme.secondaryText
        text: desktop.voiceSample(settings.previewLanguage)
        Layout.fillWidth: true
    }

    AppButton {
        objectName: "voicePreviewButton"
        iconName: desktop.speaking ? "stop" : "volume-high"
        text: desktop.speaking ? Strings.t("Stop preview", "Hörprobe stoppen") : Strings.t("Preview voice", "Stimme anhören")
        onClicked: {
            if (desktop.speaking)
                desktop.stop()
            else
                desktop.previewVoice(settings.previewLanguage)
        }
    }

    onVisibleChanged: {
        if (!visible && desktop.speaking)
            desktop.stop()
    }
}
