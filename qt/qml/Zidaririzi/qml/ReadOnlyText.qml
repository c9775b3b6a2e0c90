import QtQuick
import QtQuick.Controls.Basic

// Selectable, copyable text that reads like a label: no frame, background or padding.
TextArea {
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    padding: 0
    leftPadding: 0
    font.family: Theme.family
    font.pixelSize: Theme.uiSize
    color: Theme.ink
    selectionColor: Theme.selection
    selectedTextColor: Theme.selectionText
    background: null
}
