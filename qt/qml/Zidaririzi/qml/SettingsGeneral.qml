import QtQuick
import QtQuick.Layouts

// The settings page's General category: the guide, the interface language, the
// window and tray behaviour and the start at sign-in.
ColumnLayout {
    id: section

    readonly property var preferences: app.preferences
    readonly property bool menuBarMode: desktop.menuBarMode === true
    // Only a tray outside menu-bar mode leaves closing a choice: without a tray
    // closing quits, in menu-bar mode the tray icon decides.
    readonly property bool closeChoice: !menuBarMode && desktop.trayAvailable === true

    signal guideRequested()

    spacing: 20

    AppButton {
        objectName: "quickGuideButton"
        text: Strings.t("Quick guide", "Kurze Einführung")
        iconName: "book-open"
        onClicked: section.guideRequested()
    }

    AppLabel {
        text: Strings.t("Interface language", "Sprache der Oberfläche")
        Layout.fillWidth: true
    }

    AppComboBox {
        objectName: "interfaceLanguageChoice"
        model: app.interfaceLanguages
        textRole: "label"
        valueRole: "code"
        selectionValue: section.preferences.uiLanguage
        accessibleLabel: Strings.t("Interface language", "Sprache der Oberfläche")
        Layout.fillWidth: true
        onActivated: {
            app.preference("uiLanguage", currentValue)
            // A refused choice shows the stored value again.
            syncSelection()
        }
    }

    AppCheckBox {
        objectName: "closeToTrayBox"
        visible: section.closeChoice
        text: Strings.t("Close to the system tray", "Beim Schließen im Infobereich behalten")
        checked: section.preferences.closeToTray === true
        Layout.fillWidth: true
        onToggled: app.preference("closeToTray", checked)
    }

    AppLabel {
        objectName: "closeToTrayHelp"
        visible: section.closeChoice
        color: Theme.muted
        // Shortcuts that stay active are promised only where the desktop has them.
        text: desktop.globalShortcutsAvailable !== false
              ? Strings.t("When enabled, use Quit in the tray menu to exit. Your global shortcuts stay active.",
                          "Wenn aktiv, beendest du die App über „Beenden“ im Infobereich. Globale Tastenkürzel bleiben aktiv.")
              : Strings.t("When enabled, use Quit in the tray menu to exit.",
                          "Wenn aktiv, beendest du die App über „Beenden“ im Infobereich.")
        Layout.fillWidth: true
    }

    // On this desktop the Dock icon is the taskbar entry and the menu-bar icon the tray icon.
    AppCheckBox {
        objectName: "showDockBox"
        visible: section.menuBarMode
        text: Strings.t("Show in taskbar", "In der Taskleiste anzeigen")
        checked: section.preferences.macShowDock === true
        enabled: section.preferences.macShowMenuBar === true
        Layout.fillWidth: true
        onToggled: app.preference("macShowDock", checked)
    }

    AppCheckBox {
        objectName: "showMenuBarBox"
        visible: section.menuBarMode
        text: Strings.t("Show tray icon", "Symbol im Infobereich anzeigen")
        checked: section.preferences.macShowMenuBar === true
        enabled: section.preferences.macShowDock === true
        Layout.fillWidth: true
        onToggled: app.preference("macShowMenuBar", checked)
    }

    AppLabel {
        objectName: "menuBarHelp"
        visible: section.menuBarMode
        color: Theme.muted
        // Closing follows the icon actually shown.
        text: section.preferences.macShowMenuBar === true
              ? Strings.t("Closing a window keeps Sarvel and its shortcuts running. Choose Quit to exit. Keep at least one app icon visible.",
                          "Beim Schließen eines Fensters laufen Sarvel und seine Tastenkürzel weiter. Wähle zum Beenden „Beenden“. Lass mindestens ein App-Symbol sichtbar.")
              : Strings.t("Without the tray icon, closing the main window quits Sarvel and its shortcuts.",
                          "Ohne Symbol im Infobereich beendet das Schließen des Hauptfensters Sarvel und seine Tastenkürzel.")
        Layout.fillWidth: true
    }

    AppCheckBox {
        objectName: "startupBox"
        text: Strings.t("Launch at sign-in", "Bei der Anmeldung starten")
        checked: section.preferences.startup === true
        Layout.fillWidth: true
        onToggled: app.preference("startup", checked)
    }
}
