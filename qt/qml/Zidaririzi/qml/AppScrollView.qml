import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// The scroll view. Its scroll bars say what they scroll, stay out of a screen
// reader's focus chain as they stay out of the keyboard's, and show only where
// the content overflows in their direction (sideways mostly never). Built on
// the template: the style's view would make its own unnamed bars as well.
// The control with the keyboard focus is kept in view.
T.ScrollView {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    // What the view holds, as a screen reader announces its scroll bars.
    property string accessibleName: ""
    // Keeps the control the keyboard reaches in view, and pages by key.
    readonly property FocusReveal focusReveal: FocusReveal {
        flickable: control.contentItem
    }

    Keys.onPressed: event => focusReveal.scrollByKey(event)

    ScrollBar.vertical: ScrollBar {
        parent: control
        x: control.mirrored ? 0 : control.width - width
        y: control.topPadding
        height: control.availableHeight
        active: control.ScrollBar.horizontal.active
        policy: control.contentHeight > control.availableHeight ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        Accessible.name: control.accessibleName
        Accessible.focusable: false
    }

    ScrollBar.horizontal: ScrollBar {
        parent: control
        x: control.leftPadding
        y: control.height - height
        width: control.availableWidth
        active: control.ScrollBar.vertical.active
        policy: control.contentWidth > control.availableWidth ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        Accessible.name: control.accessibleName
        Accessible.focusable: false
    }
}
