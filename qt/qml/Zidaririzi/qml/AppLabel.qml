import QtQuick

// The standard label: plain text in the interface font, aligned for the reading direction.
Text {
    // A mirrored layout mirrors the alignment too: ask for the left there, so it lands on the right.
    horizontalAlignment: Strings.rtl !== LayoutMirroring.enabled ? Text.AlignRight : Text.AlignLeft
    font.family: Theme.family
    font.pixelSize: Theme.uiSize
    color: Theme.ink
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
