import QtQuick
import QtQuick.Controls.Basic

// How formal translations are, remembered by the session for the preferred pair.
AppComboBox {
    id: control

    objectName: "formalityControl"
    model: [
        { value: "preserve", label: Strings.t("Auto", "Auto") },
        { value: "informal", label: Strings.t("Informal", "Informell") },
        { value: "formal", label: Strings.t("Formal", "Formell") }
    ]
    textRole: "label"
    valueRole: "value"
    // A value the box does not offer reads as automatic, never as an empty box.
    selectionValue: ["preserve", "informal", "formal"].indexOf(app.formality) >= 0 ? app.formality : "preserve"
    displayText: Strings.t("Formality: %1", "Anrede: %1").replace("%1", () => currentText)
    implicitHeight: 40
    leftPadding: 8
    rightPadding: 28
    implicitWidth: Math.ceil(labelMetrics.advanceWidth) + leftPadding + rightPadding
    accessibleLabel: Strings.t("Translation formality", "Anrede der Übersetzung")
    Accessible.description: Strings.t("Remembered for the preferred language pair.",
                                      "Wird für das bevorzugte Sprachpaar gespeichert.")

    onActivated: app.setFormality(currentValue)

    TextMetrics {
        id: labelMetrics
        font: control.font
        text: control.displayText
    }

    indicator: AppIcon {
        x: control.width - width - 6
        y: (control.height - height) / 2
        width: 16
        height: 16
        name: "chevron-down"
        tint: Theme.secondaryText
    }

    background: Rectangle {
        radius: 8
        color: control.pressed ? Theme.pressedSurface : control.hovered ? Theme.hoverSurface : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: control.visualFocus ? Theme.focus : "transparent"
    }
}
