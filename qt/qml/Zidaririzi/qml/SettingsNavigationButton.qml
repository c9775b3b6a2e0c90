import QtQuick
import QtQuick.Layouts

// One entry of the settings page's category column: an icon and a wrapping name,
// filled while its category is shown. The page drives `checked`.
AppButton {
    id: control

    quiet: true
    horizontalPadding: 12
    implicitWidth: 208
    implicitHeight: Math.max(40, label.implicitHeight + 16)

    contentItem: RowLayout {
        spacing: 10

        AppIcon {
            name: control.iconName
            width: 18
            height: 18
            sourceSize.width: 18
            sourceSize.height: 18
            tint: control.checked ? (Theme.highContrast ? Theme.primaryText : Theme.ink) : Theme.secondaryText
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            Layout.alignment: Qt.AlignVCenter
        }

        Text {
            id: label
            text: control.text
            textFormat: Text.PlainText
            font.family: Theme.family
            font.pixelSize: Theme.uiSize
            font.weight: control.checked ? Font.DemiBold : Font.Normal
            color: control.checked && Theme.highContrast ? Theme.primaryText : Theme.ink
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
        }
    }

    background: Rectangle {
        radius: 6
        color: control.down ? Theme.pressedSurface
               : control.checked ? Theme.selection
               : control.hovered ? Theme.hoverSurface : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.focus

        Behavior on color {
            ColorAnimation { duration: Theme.duration }
        }
    }
}
