import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The settings page's Shortcuts category: the two global shortcuts, the message of
// the last refused change, and the applications in which the shortcuts do nothing.
ColumnLayout {
    id: section

    readonly property string storedExclusions: app.preferences.exclusions !== undefined
                                               ? String(app.preferences.exclusions) : ""

    spacing: 16

    AppLabel {
        text: Strings.t("Selected text / quick translation", "Markierten Text / Schnellübersetzung öffnen")
        Layout.fillWidth: true
    }

    ShortcutRecorder {
        objectName: "quickShortcutRecorder"
        preferenceKey: "quickShortcut"
        accessibleLabel: Strings.t("Quick translation shortcut", "Tastenkürzel für Schnellübersetzung")
        enabled: desktop.globalShortcutsAvailable !== false
        Layout.fillWidth: true
    }

    AppLabel {
        text: Strings.t("Capture screen region", "Bildschirmbereich erfassen")
        Layout.fillWidth: true
    }

    ShortcutRecorder {
        objectName: "ocrShortcutRecorder"
        preferenceKey: "ocrShortcut"
        accessibleLabel: Strings.t("Screen capture shortcut", "Tastenkürzel für Bildschirmaufnahme")
        enabled: desktop.globalShortcutsAvailable !== false
        Layout.fillWidth: true
    }

    // Where no shortcut can work, the message says so and nothing invites a recording.
    AppLabel {
        objectName: "shortcutHelp"
        visible: desktop.globalShortcutsAvailable !== false
        color: Theme.muted
        text: Strings.t("Click a shortcut and press one key combination.",
                        "Klicke auf ein Tastenkürzel und drücke eine Tastenkombination.")
        Layout.fillWidth: true
    }

    AppLabel {
        objectName: "shortcutError"
        visible: String(desktop.shortcutMessage || "").length > 0
        color: Theme.error
        text: Strings.error(desktop.shortcutMessage)
        Layout.fillWidth: true
    }

    AppLabel {
        text: Strings.t("Excluded applications", "Ausgeschlossene Anwendungen")
        Layout.fillWidth: true
    }

    AppLabel {
        color: Theme.muted
        text: Strings.t("One executable name or full path per line. Capture hotkeys do nothing for these apps.",
                        "Ein Dateiname oder vollständiger Pfad pro Zeile. Erfassungs-Tastenkürzel bleiben in diesen Apps ohne Wirkung.")
        Layout.fillWidth: true
    }

    AppScrollView {
        id: exclusionsScroll
        accessibleName: exclusionsEditor.Accessible.name
        clip: true
        contentWidth: availableWidth
        Layout.fillWidth: true
        Layout.preferredHeight: 112
        Layout.minimumHeight: 112

        TextArea {
            id: exclusionsEditor
            objectName: "exclusionsEditor"

            placeholderText: Strings.t("For example: Telegram.exe", "Zum Beispiel: Telegram.exe")
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            selectByMouse: true
            font.family: Theme.family
            font.pixelSize: 14
            color: Theme.ink
            placeholderTextColor: Theme.muted
            selectionColor: Theme.selection
            selectedTextColor: Theme.selectionText
            padding: 12
            Accessible.name: Strings.t("Excluded application paths", "Pfade ausgeschlossener Anwendungen")
            // Tab moves on rather than typing a tab: the list holds names and paths only.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

            background: Rectangle {
                radius: 10
                color: Theme.surface
                border.width: exclusionsEditor.activeFocus ? 2 : 1
                border.color: exclusionsEditor.activeFocus ? Theme.focus : Theme.control
            }

            // An edit not yet stored; the stored list must not overwrite it.
            property bool unsaved: false

            function save() {
                app.preference("exclusions", text)
                unsaved = false
            }

            // A typed burst is saved 300 ms after its last keystroke.
            onTextChanged: {
                if (text !== section.storedExclusions) {
                    unsaved = true
                    saveExclusions.restart()
                }
            }
            onEditingFinished: {
                saveExclusions.stop()
                save()
            }

            // The stored list reaches the editor only while no edit waits to be saved.
            Binding on text {
                value: section.storedExclusions
                when: !exclusionsEditor.unsaved
                restoreMode: Binding.RestoreNone
            }

            Timer {
                id: saveExclusions
                objectName: "saveExclusions"
                interval: 300
                onTriggered: exclusionsEditor.save()
            }
        }
    }
}
