import QtQuick
import QtQuick.Controls.Basic

// The check box: a themed square with a check mark and a wrapping label.
CheckBox {
    id: control

    spacing: 12
    padding: 4
    hoverEnabled: Qt.platform.os !== "android"
    // A fixed addition: twice the default padding, whatever an instance sets.
    implicitHeight: Math.max(Qt.platform.os === "android" ? 48 : 40, implicitContentHeight + 8)
    font.family: Theme.family
    font.pixelSize: Theme.uiSize

    // An assistive Toggle or Press changes the box as a click does, and tells
    // the page through `toggled`, which Qt 6.4 leaves out for these actions.
    function toggleByAssistant() {
        if (!enabled)
            return
        toggle()
        toggled()
    }

    Accessible.onToggleAction: toggleByAssistant()
    Accessible.onPressAction: toggleByAssistant()

    // The box sits at the start of the reading direction, next to its label.
    indicator: Rectangle {
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: (control.height - height) / 2
        implicitWidth: 22
        implicitHeight: 22
        width: 22
        height: 22
        radius: 6
        color: control.down ? (control.checked ? Theme.primaryPressed : Theme.pressedSurface)
               : control.hovered ? (control.checked ? Theme.primaryHover : Theme.hoverSurface)
               : control.checked ? Theme.primary : Theme.surface
        border.color: control.visualFocus ? Theme.focus : control.checked ? Theme.primary : Theme.control
        border.width: control.visualFocus ? 2 : 1

        AppIcon {
            anchors.centerIn: parent
            width: 14
            height: 14
            name: "check"
            tint: Theme.primaryText
            visible: control.checked
        }
    }

    // Room for the box on its side; the label starts there whatever script it is in.
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        leftPadding: control.mirrored ? 0 : 34
        rightPadding: control.mirrored ? 34 : 0
        horizontalAlignment: control.mirrored ? Text.AlignRight : Text.AlignLeft
        LayoutMirroring.enabled: false
        font: control.font
        color: Theme.ink
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
    }
}
