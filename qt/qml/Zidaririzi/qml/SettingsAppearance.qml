import QtQuick
import QtQuick.Layouts

// The settings page's Appearance category: theme, editor text size and motion.
ColumnLayout {
    id: section

    readonly property var preferences: app.preferences

    spacing: 20

    AppLabel {
        text: Strings.t("Theme", "Farbschema")
        Layout.fillWidth: true
    }

    Flow {
        spacing: 8
        Layout.fillWidth: true

        Repeater {
            model: [
                { code: "system", text: Strings.t("System", "System") },
                { code: "light", text: Strings.t("Light", "Hell") },
                { code: "dark", text: Strings.t("Dark", "Dunkel") }
            ]

            AppButton {
                required property var modelData

                objectName: "theme-" + modelData.code
                text: modelData.text
                checked: section.preferences.theme === modelData.code
                onClicked: app.preference("theme", modelData.code)
            }
        }
    }

    AppLabel {
        objectName: "editorSizeLabel"
        text: Strings.t("Editor text size", "Textgröße im Editor") + "  " + Strings.number(section.preferences.editorSize)
        Layout.fillWidth: true
    }

    SettingsSlider {
        objectName: "editorSizeSlider"
        from: 16
        to: 32
        value: Number(section.preferences.editorSize)
        Accessible.name: Strings.t("Editor text size", "Textgröße im Editor")
        Layout.fillWidth: true
        onMoved: app.preference("editorSize", Math.round(value))
    }

    AppCheckBox {
        objectName: "reducedMotionBox"
        text: Strings.t("Reduce motion", "Bewegung reduzieren")
        checked: section.preferences.reducedMotion === true
        Layout.fillWidth: true
        onToggled: app.preference("reducedMotion", checked)
    }
}
