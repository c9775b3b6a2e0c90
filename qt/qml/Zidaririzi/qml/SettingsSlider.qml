import QtQuick
import QtQuick.Controls.Basic

// A whole-number slider of the settings page, drawn in the theme's colours.
Slider {
    id: control

    stepSize: 1
    snapMode: Slider.SnapAlways
    focusPolicy: Qt.StrongFocus
    implicitHeight: 40
    // The names Qt 6.4's reader interface asks a value control for.
    readonly property real minimumValue: from
    readonly property real maximumValue: to

    // An assistive Increase or Decrease moves the handle as a key does, and
    // tells the page through `moved`, which Qt 6.4 leaves out for these actions.
    function stepByAssistant(up) {
        if (!enabled)
            return
        const before = value
        if (up)
            increase()
        else
            decrease()
        if (value !== before)
            moved()
    }

    Accessible.onIncreaseAction: stepByAssistant(true)
    Accessible.onDecreaseAction: stepByAssistant(false)

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: control.availableWidth
        height: 4
        radius: 2
        color: Theme.border

        // The filled part runs from the start of the reading direction to the handle.
        Rectangle {
            x: control.mirrored ? control.visualPosition * parent.width : 0
            width: control.mirrored ? (1 - control.visualPosition) * parent.width : control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.primary
        }
    }

    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 20
        implicitHeight: 20
        radius: 10
        color: control.pressed ? Theme.pressedSurface : Theme.surface
        border.width: control.visualFocus ? 3 : 1
        border.color: control.visualFocus ? Theme.focus : Theme.control
    }
}
