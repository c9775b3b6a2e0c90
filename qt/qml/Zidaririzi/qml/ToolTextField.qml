import QtQuick
import QtQuick.Controls.Basic

// The single-line input field with a rounded frame that shows focus.
TextField {
    id: field

    readonly property bool hasVisibleText: nonBlank(text) || nonBlank(preeditText)

    implicitHeight: Math.max(Qt.platform.os === "android" ? 48 : 40,
                             contentHeight + topPadding + bottomPadding)
    color: Theme.ink
    placeholderTextColor: Theme.muted
    font.family: Theme.family
    font.pixelSize: Theme.uiSize
    leftPadding: 12
    rightPadding: 12
    selectByMouse: true
    // Set, not left to the text, so an empty field's placeholder reads from the
    // interface's side; a set alignment is mirrored with the layout.
    horizontalAlignment: Strings.rtl !== LayoutMirroring.enabled ? TextInput.AlignRight : TextInput.AlignLeft
    Accessible.name: placeholderText

    background: Rectangle {
        radius: 8
        color: Theme.surface
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.focus : Theme.control
    }

    // JavaScript's trim() covers the Unicode space separators, tabs, line and
    // paragraph separators, the no-break space and the byte-order mark.
    function nonBlank(value) {
        return String(value || "").trim().length > 0
    }
}
