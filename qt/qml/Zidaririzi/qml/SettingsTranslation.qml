import QtQuick
import QtQuick.Layouts

// The settings page's Translation category: the preferred language pair and when to translate.
ColumnLayout {
    id: section

    readonly property var preferences: app.preferences

    spacing: 20

    AppLabel {
        text: Strings.t("Preferred language pair", "Bevorzugtes Sprachpaar")
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppComboBox {
            objectName: "homeLanguageChoice"
            model: app.languages
            textRole: "label"
            valueRole: "code"
            selectionValue: section.preferences.home
            implicitWidth: 120
            accessibleLabel: Strings.t("Home language", "Heimatsprache")
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onActivated: {
                app.preference("home", currentValue)
                // A refused choice shows the stored value again.
                syncSelection()
            }
        }

        AppLabel {
            text: "↔"
            Accessible.ignored: true
            Layout.alignment: Qt.AlignVCenter
        }

        AppComboBox {
            objectName: "otherLanguageChoice"
            model: app.languages
            textRole: "label"
            valueRole: "code"
            selectionValue: section.preferences.other
            implicitWidth: 120
            accessibleLabel: Strings.t("Other preferred language", "Zweite bevorzugte Sprache")
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onActivated: {
                app.preference("other", currentValue)
                // A refused choice shows the stored value again.
                syncSelection()
            }
        }
    }

    AppCheckBox {
        objectName: "manualBox"
        text: Strings.t("Translate only when I ask", "Nur auf meine Anforderung übersetzen")
        checked: section.preferences.manual === true
        Layout.fillWidth: true
        onToggled: app.preference("manual", checked)
    }

    AppLabel {
        objectName: "manualHelp"
        color: Theme.muted
        text: Strings.t("Ctrl+Enter always translates immediately. Otherwise, automatic translation waits 2 seconds after typing.",
                        "Strg+Enter übersetzt immer sofort. Automatisches Übersetzen wartet ansonsten 2 Sekunden nach der Eingabe.")
        Layout.fillWidth: true
    }

    AppButton {
        objectName: "followPairButton"
        text: Strings.t("Follow preferred pair", "Bevorzugtem Sprachpaar folgen")
        onClicked: app.useAutomaticDirection()
    }
}
