import QtQuick
import QtQuick.Layouts

// The audio card of the learning screens: read-aloud status and voice choice,
// and for a listening exercise the play and reveal controls.
ColumnLayout {
    id: root

    property bool readingOnly: false
    readonly property bool compact: width < 600 && readingOnly
    readonly property bool settingsOpen: false
    readonly property string voiceLabel: ""

    objectName: "learningListeningControls"
    spacing: 12
}
