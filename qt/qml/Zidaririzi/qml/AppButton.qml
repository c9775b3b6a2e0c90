import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts

// The common push button: a pill-shaped fill, an optional icon and a one-line label.
// Made on the templates: it draws all of itself, so no style has to be built under it.
T.Button {
    id: control

    property string iconName: ""
    // A directional icon (a back arrow) turns with the reading direction.
    property bool iconMirrored: false
    property bool primary: false
    property bool quiet: false
    property bool outlined: false
    property string hint: ""
    property bool toolTipEnabled: true
    // Keeps the room of an icon while none is shown: a mark that comes with the
    // checked state then moves nothing beside the button.
    property bool reserveIcon: false
    // The control that does this one's job once it hides or is disabled with the focus.
    property Item focusSuccessor: null
    readonly property bool iconOnly: iconName.length > 0 && text.length === 0
    readonly property color restingFill: primary ? Theme.primary
                                         : checked ? Theme.secondary
                                         : quiet ? "transparent" : Theme.soft

    readonly property bool android: Qt.platform.os === "android"
    readonly property int minimumSize: android ? 48 : 40

    // Desktop users press a focused button with Return or Enter as well as with Space.
    function pressByKey(event) {
        // With a modifier the key belongs to a shortcut.
        event.accepted = (event.modifiers & ~Qt.KeypadModifier) === 0
        if (!event.accepted)
            return
        if (checkable)
            toggle()
        clicked()
    }

    padding: 8
    horizontalPadding: text.length > 0 ? 14 : 10
    // Fixed additions: twice the default paddings, whatever an instance sets.
    implicitHeight: Math.max(minimumSize, implicitContentHeight + 16)
    implicitWidth: Math.max(minimumSize, implicitContentWidth + (text.length > 0 ? 28 : 20))
    hoverEnabled: !android
    focusPolicy: Qt.StrongFocus

    Accessible.name: text.length > 0 ? text : hint
    // Attached through the templates: the style's own type would be loaded at
    // start for it, while the shared tip is made on the first hover anyway.
    T.ToolTip.visible: toolTipEnabled && !android && hovered && hint.length > 0
    T.ToolTip.text: hint
    T.ToolTip.delay: 650
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)
    // A screen reader's Press acts as a click: Qt 6.4's buttons offer no press action of their own.
    Accessible.onPressAction: {
        if (!enabled)
            return
        if (checkable)
            toggle()
        clicked()
    }

    background: Rectangle {
        readonly property bool compactIcon: control.android && control.iconOnly

        width: compactIcon ? Math.min(36, control.width) : control.width
        height: compactIcon ? Math.min(36, control.height) : control.height
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        radius: height / 2
        color: !control.enabled ? control.restingFill
               : control.down ? (control.primary ? Theme.primaryPressed : Theme.pressedSurface)
               : control.hovered ? (control.primary ? Theme.primaryHover : Theme.hoverSurface)
               : control.restingFill
        // A checked fill is barely apart from a plain one (and the same in high
        // contrast): the outline in the focus colour marks the chosen button.
        // In high contrast a plain fill is hardly apart from the page: its edge is drawn.
        border.width: control.visualFocus ? 2 : control.checked && !control.primary ? 1
                      : control.outlined || (Theme.highContrast && !control.primary && !control.quiet) ? 1 : 0
        border.color: control.visualFocus || (control.checked && !control.primary) ? Theme.focus : Theme.control
        opacity: control.enabled ? 1 : 0.45

        Behavior on color {
            ColorAnimation { duration: Theme.duration }
        }

        // In high contrast a primary fill is the focus colour itself: a ring in
        // the label's colour inside the outline shows where the focus is.
        Rectangle {
            objectName: "buttonFocusInset"
            anchors.fill: parent
            anchors.margins: 3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.primaryText
            visible: control.visualFocus && control.primary && Theme.highContrast
        }
    }

    contentItem: RowLayout {
        spacing: 8
        opacity: control.enabled ? 1 : 0.45

        AppIcon {
            name: control.iconName
            mirror: control.iconMirrored
            // A reserved slot stays in the row, empty, so nothing is laid out again when the mark comes.
            visible: name.length > 0 || control.reserveIcon
            tint: control.primary ? Theme.primaryText : Theme.ink
            // Its room counts before the picture is drawn, so a label never shifts when it arrives;
            // the source size, not the width the row gave it, or a stretched icon keeps its stretch.
            Layout.preferredWidth: sourceSize.width
            Layout.preferredHeight: sourceSize.height
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: control.iconOnly
        }

        Text {
            text: control.text
            visible: text.length > 0
            textFormat: Text.PlainText
            font.family: Theme.family
            font.pixelSize: Theme.uiSize
            font.weight: Font.DemiBold
            color: control.primary ? Theme.primaryText : Theme.ink
            horizontalAlignment: control.iconName.length > 0 || control.reserveIcon ? Text.AlignLeft : Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: control.android ? Text.WordWrap : Text.NoWrap
            elide: control.android ? Text.ElideNone : Text.ElideRight
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
    }
}
