import QtQuick
import QtQuick.Layouts

// Stand-in for the path's closing words until its full version lands.
ColumnLayout {
    objectName: "learningPathFooter"
    spacing: 12

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 96
    }
}
