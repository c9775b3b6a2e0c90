import QtQuick
import QtQuick.Layouts

// The two preferred languages that drive the automatic direction, each chosen
// through the shared picker, and a way back to following them.
ColumnLayout {
    id: pairSettings

    property string settingKey: "other"

    // The picker's model: the language being edited, without the other one of the pair.
    readonly property QtObject pairModel: QtObject {
        readonly property string sourceLanguage: "auto"
        readonly property var preferences: app.preferences
        readonly property string target: String(app.preferences[pairSettings.settingKey] || "")
        readonly property var languages: {
            const otherKey = pairSettings.settingKey === "home" ? "other" : "home"
            const otherBase = String(app.preferences[otherKey] || "").split("-")[0]
            return (app.languages || []).filter(entry => entry.sourceOnly !== true
                                                && String(entry.code).split("-")[0] !== otherBase)
        }

        function chooseTarget(code) {
            app.preference(pairSettings.settingKey, code)
        }

        function favorite(code) {
            app.favorite(code)
        }
    }

    function openFor(button, key) {
        settingKey = key
        picker.rebuild()
        picker.openFor(button, false)
    }

    spacing: 8

    LanguagePicker {
        id: picker
        modal: true
        dim: true
        sessionModel: pairSettings.pairModel
        allowSourceOnly: false
        title: pairSettings.settingKey === "home" ? Strings.t("Home language", "Heimatsprache")
                                                   : Strings.t("Other preferred language", "Zweite bevorzugte Sprache")
    }

    AppLabel {
        text: Strings.t("Preferred language pair", "Bevorzugtes Sprachpaar")
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    AppLabel {
        text: Strings.t("Home language", "Heimatsprache")
        Layout.fillWidth: true
    }

    AppButton {
        id: homeButton
        objectName: "preferredHomeLanguage"
        iconName: "chevron-down"
        text: Strings.language(app.preferences.home)
        Accessible.name: Strings.t("Home language", "Heimatsprache") + ": " + text
        Layout.fillWidth: true
        onClicked: pairSettings.openFor(homeButton, "home")
    }

    AppLabel {
        text: Strings.t("Other preferred language", "Zweite bevorzugte Sprache")
        Layout.fillWidth: true
    }

    AppButton {
        id: otherButton
        objectName: "preferredOtherLanguage"
        iconName: "chevron-down"
        text: Strings.language(app.preferences.other)
        Accessible.name: Strings.t("Other preferred language", "Zweite bevorzugte Sprache") + ": " + text
        Layout.fillWidth: true
        onClicked: pairSettings.openFor(otherButton, "other")
    }

    AppLabel {
        objectName: "pairDirection"
        color: Theme.secondaryText
        text: app.pinned ? Strings.t("Fixed target", "Festes Ziel")
                         : Strings.t("Follows the preferred pair", "Folgt dem bevorzugten Sprachpaar")
        Layout.fillWidth: true
    }

    AppButton {
        objectName: "followPreferredLanguages"
        text: Strings.t("Follow preferred pair", "Bevorzugtem Sprachpaar folgen")
        Layout.fillWidth: true
        onClicked: app.useAutomaticDirection()
    }
}
