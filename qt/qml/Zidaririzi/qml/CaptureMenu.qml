import QtQuick
import QtQuick.Controls.Basic

// The source panel's image choices: a file, a pasted screenshot or a screen region.
ToolMenu {
    objectName: "captureMenu"

    MenuItem {
        objectName: "chooseImageItem"
        text: Strings.t("Choose image…", "Bild auswählen…")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        Accessible.onPressAction: triggered()
        onTriggered: desktop.imageFile()
    }

    MenuItem {
        objectName: "pasteImageItem"
        text: Strings.t("Paste screenshot", "Screenshot einfügen")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        Accessible.onPressAction: triggered()
        onTriggered: desktop.pasteImage()
    }

    MenuItem {
        objectName: "regionItem"
        // The global key is shown only where the desktop lets it work.
        text: Strings.t("Capture screen region", "Bildschirmbereich erfassen")
              + (desktop.globalShortcutsAvailable !== false && app.preferences && app.preferences.ocrShortcut
                 ? "  " + String(app.preferences.ocrShortcut) : "")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        Accessible.onPressAction: triggered()
        onTriggered: desktop.region()
    }
}
