import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The keyboard shortcut reference of the workspace utilities.
AppDialog {
    id: shortcutDialog

    required property Item utilities

    // Rebuilt on every preference or language change. The global keys are listed
    // only where the desktop lets them work.
    readonly property var rows: [
        // Named as the editor and the translate button name it, not by Qt's "Return".
        { label: Strings.t("Translate", "Übersetzen"), keys: Strings.t("Ctrl+Enter", "Strg+Enter") },
        { label: Strings.t("Undo", "Rückgängig"), keys: utilities.undoText },
        { label: Strings.t("Redo", "Wiederholen"), keys: utilities.redoText },
        // A multi-line field types Tab, so leaving it takes Ctrl; a single-line one lets Tab move on.
        { label: Strings.t("Next control from a multi-line text field", "Aus einem mehrzeiligen Textfeld zum nächsten Element"),
          keys: utilities.shortcutText("Ctrl+Tab") },
        { label: Strings.t("Previous control from a multi-line text field", "Aus einem mehrzeiligen Textfeld zum vorherigen Element"),
          keys: utilities.shortcutText("Ctrl+Shift+Tab") },
        { label: Strings.t("Quick translation shortcut", "Tastenkürzel für Schnellübersetzung"),
          keys: utilities.shortcutText(String(utilities.preferences.quickShortcut || "")), global: true },
        { label: Strings.t("Screen capture shortcut", "Tastenkürzel für Bildschirmaufnahme"),
          keys: utilities.shortcutText(String(utilities.preferences.ocrShortcut || "")), global: true }
    ].filter(row => row.global !== true || desktop.globalShortcutsAvailable !== false)

    objectName: "workspaceShortcutDialog"
    title: Strings.t("Keyboard shortcuts", "Tastenkürzel")
    height: Math.min(480, (parent ? parent.height : 512) - 32)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: utilities.restoreFocus()

    contentItem: AppScrollView {
        id: shortcutScroll
        accessibleName: shortcutDialog.title
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: shortcutScroll.availableWidth
            spacing: 16

            Repeater {
                model: shortcutDialog.rows

                ColumnLayout {
                    required property var modelData

                    spacing: 4
                    Layout.fillWidth: true

                    AppLabel {
                        text: modelData.label
                        Layout.fillWidth: true
                    }
                    AppLabel {
                        objectName: "shortcutKeys"
                        text: modelData.keys
                        color: Theme.secondaryText
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }
                }
            }

            AppLabel {
                text: Strings.t("Change global shortcuts in Settings → Shortcuts. Editing shortcuts act on the focused text field.",
                                "Globale Tastenkürzel änderst du unter Einstellungen → Tastenkürzel. Bearbeitungskürzel gelten für das fokussierte Textfeld.")
                color: Theme.secondaryText
                Layout.fillWidth: true
            }
        }
    }
}
