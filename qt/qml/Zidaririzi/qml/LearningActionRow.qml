import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import "scrolling.js" as Scrolling

// The card-like action button of the learning screens: an optional picture, a
// bold title and a line of explanation. Handed a scroll view, it keeps itself
// visible there while it has keyboard focus; that view's own rule then stands
// aside (focusReveal.followsFocus false), or the two would answer each change.
Button {
    id: control

    property string detail: ""
    property string illustration: ""
    property bool prominent: false
    readonly property bool compact: width < 400
    property var scrollView: null

    // Scrolls the scroll view so that the focused row lies 8 pixels inside its visible band.
    function reveal() {
        if (!activeFocus || !scrollView)
            return
        const view = scrollView.contentItem
        if (view && view.contentItem)
            Scrolling.reveal(view, control, 8)
    }

    function requestReveal() {
        Qt.callLater(control.reveal)
    }

    // Desktop users press a focused card with Return or Enter as well as with Space.
    function pressByKey(event) {
        event.accepted = (event.modifiers & ~Qt.KeypadModifier) === 0
        if (!event.accepted)
            return
        if (checkable)
            toggle()
        clicked()
    }

    implicitWidth: 280
    implicitHeight: Math.max(56, implicitContentHeight + (compact ? 20 : 28))
    padding: compact ? 10 : 14
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    // Qt 6.4 reads a disabled row as available: the detail then says why.
    Accessible.description: enabled ? detail : Strings.t("Not available now.", "Gerade nicht möglich.") + " " + detail
    // A screen reader's Press acts as a click: Qt 6.4's buttons offer no press action of their own.
    Accessible.onPressAction: {
        if (!enabled)
            return
        if (checkable)
            toggle()
        clicked()
    }
    Accessible.onToggleAction: {
        if (enabled && checkable) {
            toggle()
            clicked()
        }
    }
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)

    onActiveFocusChanged: {
        if (activeFocus)
            requestReveal()
    }
    onYChanged: {
        if (activeFocus)
            requestReveal()
    }
    onHeightChanged: {
        if (activeFocus)
            requestReveal()
    }

    Connections {
        objectName: "learningActionRowReveal"
        target: control.scrollView ? control.scrollView.contentItem : null
        ignoreUnknownSignals: true

        function onContentHeightChanged() {
            if (control.activeFocus)
                control.requestReveal()
        }
        function onHeightChanged() {
            if (control.activeFocus)
                control.requestReveal()
        }
    }

    background: Rectangle {
        radius: 12
        // A disabled row is neither hovered nor pressed, whatever the pointer did.
        color: control.enabled && control.down ? Theme.pressedSurface
               : control.enabled && control.hovered ? Theme.hoverSurface
               : control.prominent ? Theme.learningSky
               : Theme.surface
        border.color: control.visualFocus ? Theme.focus
                      : control.prominent ? Theme.learningSkyBorder
                      : Theme.border
        border.width: control.visualFocus ? 2 : 1
        opacity: control.enabled ? 1 : 0.45
    }

    // Card and content are siblings: a disabled row draws both at 0.45.
    contentItem: RowLayout {
        spacing: control.compact ? 10 : 14
        opacity: control.enabled ? 1 : 0.45

        Image {
            objectName: "learningActionRowPicture"
            visible: control.illustration.length > 0
            source: control.illustration
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            // Decoded at the size shown: the card pictures are drawn larger.
            sourceSize: Qt.size(Layout.preferredWidth * Screen.devicePixelRatio,
                                Layout.preferredWidth * Screen.devicePixelRatio)
            Layout.preferredWidth: control.compact ? 40 : 56
            Layout.preferredHeight: Layout.preferredWidth
            Layout.alignment: Qt.AlignVCenter
            Accessible.ignored: true
        }

        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter

            AppLabel {
                objectName: "learningActionRowTitle"
                text: control.text
                font.weight: Font.DemiBold
                font.pixelSize: Theme.scaledSize(control.prominent ? (control.compact ? 17 : 18)
                                                                   : (control.compact ? 15 : 16))
                Layout.fillWidth: true
                Accessible.ignored: true
            }

            AppLabel {
                objectName: "learningActionRowDetail"
                text: control.detail
                visible: control.detail.length > 0
                color: Theme.secondaryText
                font.pixelSize: Theme.scaledSize(control.compact ? 13 : 14)
                Layout.fillWidth: true
                Accessible.ignored: true
            }
        }
    }
}
