import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// A flat window caption button; the window chrome may drive its look from outside.
Button {
    id: control

    property string iconName: ""
    property string hint: ""
    property bool nativeHovered: false
    property bool nativePressed: false

    implicitWidth: 46
    implicitHeight: 48
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: hint
    // Qt 6.4's buttons offer no press action of their own.
    Accessible.onPressAction: clicked()
    T.ToolTip.text: hint
    T.ToolTip.delay: 650
    T.ToolTip.visible: (hovered || nativeHovered) && !down && !nativePressed

    background: Rectangle {
        color: control.down || control.nativePressed ? Theme.pressedSurface
               : control.hovered || control.nativeHovered ? Theme.hoverSurface
               : control.visualFocus ? Theme.secondary : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.focus
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            width: 14
            height: 14
            name: control.iconName
            tint: Theme.ink
        }
    }
}
