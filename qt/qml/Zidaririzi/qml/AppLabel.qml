import QtQuick

// The standard label: plain text in the interface font, aligned for the reading direction.
Text {
    // A set alignment is mirrored with the layout: inside a mirrored page
    // "left" already lands on the right.
    horizontalAlignment: Strings.rtl !== LayoutMirroring.enabled ? Text.AlignRight : Text.AlignLeft
    font.family: Theme.family
    font.pixelSize: Theme.uiSize
    color: Theme.ink
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // Qt 6.4 keeps a hidden static text in the tree as a reader's step: a
    // hidden one leaves the tree instead. Other roles keep their place, so
    // that an alert is still told as it shows.
    Accessible.ignored: !visible && Accessible.role === Accessible.StaticText
    // Said outright: the role a label starts with would otherwise leave every
    // label that takes another role (an alert) focusable, shown or not.
    Accessible.focusable: visible
}
