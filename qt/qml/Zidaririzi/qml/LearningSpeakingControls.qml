import QtQuick
import QtQuick.Layouts

// The speaking exercise's phrase, recording buttons and recognised words.
ColumnLayout {
    objectName: "learningSpeakingControls"
    spacing: 16

    AppLabel {
        text: String(learning.exercise.answer || "")
        font.pixelSize: Theme.scaledSize(22)
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }
}
