import QtQuick
import QtQuick.Layouts

// A warning band when the text already is in the target language, or does not
// match a fixed source language, with a one-click return to automatic direction.
Rectangle {
    id: hint

    property bool compact: false
    // Where the focus goes once the band hides after its button was pressed.
    property Item successor: null

    readonly property bool needed: app.sameLanguage || app.sourceMismatch
    // The sentence needs the detected language; without it, or with the band
    // hidden, there is none to say, not one with a gap for a reader to find.
    readonly property bool known: String(app.detected || "").length > 0

    visible: needed
    implicitHeight: content.implicitHeight + 16
    radius: 8
    color: Theme.warningSurface

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        AppLabel {
            objectName: "directionHintText"
            text: !hint.needed || !hint.known ? ""
                  : app.sameLanguage
                  ? Strings.t("The text and target are both %1.", "Text und Zielsprache sind beide %1.")
                        .replace("%1", () => Strings.language(app.detected))
                  : Strings.t("The text appears to be %1. The source is set to %2.",
                              "Der Text scheint auf %1 zu sein. Als Ausgangssprache ist %2 eingestellt.")
                        .replace("%1", () => Strings.language(app.detected))
                        .replace("%2", () => Strings.language(app.sourceLanguage))
            color: Theme.warning
            font.pixelSize: hint.compact ? 12 : 14
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "automaticDirectionRecovery"
            quiet: true
            focusSuccessor: hint.successor
            text: Strings.t("Translate to %1", "Übersetzen nach %1").replace("%1", () => Strings.language(app.automaticTarget))
            onClicked: app.useAutomaticDirection(true)
        }
    }
}
