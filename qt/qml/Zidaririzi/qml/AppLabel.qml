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
    // Qt 6.4 makes every static text focusable for a reader, shown or not and
    // whatever Accessible.focusable says: a hidden one leaves the tree instead.
    // Other roles keep their place, so that an alert is still told as it shows.
    Accessible.ignored: !visible && Accessible.role === Accessible.StaticText
}
