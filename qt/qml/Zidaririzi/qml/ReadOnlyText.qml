import QtQuick
import QtQuick.Controls.Basic

// Selectable, copyable text that reads like a label: no frame, background or padding.
TextArea {
    readOnly: true
    selectByMouse: true
    // The caret keys move and select too: a keyboard user copies a part of it.
    selectByKeyboard: true
    Accessible.editable: !readOnly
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
