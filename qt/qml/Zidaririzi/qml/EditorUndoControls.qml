import QtQuick
import QtQuick.Layouts

// Undo and redo buttons for the source editor; the keys themselves stay the text area's own.
RowLayout {
    id: controls

    property var editor

    readonly property bool editable: !!editor && !editor.inputMethodComposing

    spacing: 4

    // The platform's notation of the standard keys, for the hints.
    readonly property bool labelled: typeof desktop !== "undefined" && !!desktop
                                     && typeof desktop.standardKeyLabel === "function"
    readonly property string undoKeys: labelled ? desktop.standardKeyLabel(StandardKey.Undo) : ""
    readonly property string redoKeys: labelled ? desktop.standardKeyLabel(StandardKey.Redo) : ""

    AppButton {
        objectName: "editorUndo"
        iconName: "arrow-rotate-left"
        quiet: true
        enabled: controls.editable && controls.editor.canUndo
        hint: Strings.t("Undo", "Rückgängig") + " · " + controls.undoKeys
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
        hint: Strings.t("Redo", "Wiederholen") + " · " + controls.redoKeys
        onClicked: {
            controls.editor.redo()
            controls.editor.forceActiveFocus()
        }
    }
}
