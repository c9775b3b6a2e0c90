import QtQuick
import QtQuick.Layouts

// Undo and redo buttons for the source editor; the keys themselves stay the text area's own.
RowLayout {
    id: controls

    property var editor

    readonly property bool editable: !!editor && !editor.inputMethodComposing

    spacing: 4

    AppButton {
        objectName: "editorUndo"
        iconName: "arrow-rotate-left"
        quiet: true
        enabled: controls.editable && controls.editor.canUndo
        hint: Strings.t("Undo", "Rückgängig") + " · " + desktop.standardKeyLabel(StandardKey.Undo)
        onClicked: {
            controls.editor.undo()
            controls.editor.forceActiveFocus()
        }
    }

    AppButton {
        objectName: "editorRedo"
        iconName: "rotate-right"
        quiet: true
        enabled: controls.editable && controls.editor.canRedo
        hint: Strings.t("Redo", "Wiederholen") + " · " + desktop.standardKeyLabel(StandardKey.Redo)
        onClicked: {
            controls.editor.redo()
            controls.editor.forceActiveFocus()
        }
    }
}
