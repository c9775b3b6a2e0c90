import QtQuick
import QtQuick.Layouts

// Undo and redo buttons for the source editor; the keys themselves stay the text area's own.
RowLayout {
    id: controls

    property var editor

    readonly property bool editable: !!editor && !editor.inputMethodComposing

    spacing: 4

    // Never fire: they only give the platform's notation of the standard keys.
    Shortcut {
        id: undoKey
        sequence: StandardKey.Undo
        enabled: false
    }

    Shortcut {
        id: redoKey
        sequence: StandardKey.Redo
        enabled: false
    }

    AppButton {
        objectName: "editorUndo"
        iconName: "arrow-rotate-left"
        quiet: true
        enabled: controls.editable && controls.editor.canUndo
        hint: Strings.t("Undo", "Rückgängig") + " · " + undoKey.nativeText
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
        hint: Strings.t("Redo", "Wiederholen") + " · " + redoKey.nativeText
        onClicked: {
            controls.editor.redo()
            controls.editor.forceActiveFocus()
        }
    }
}
