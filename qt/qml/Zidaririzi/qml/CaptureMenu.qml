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
        onTriggered: desktop.imageFile()
    }

    MenuItem {
        objectName: "pasteImageItem"
        text: Strings.t("Paste screenshot", "Screenshot einfügen")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        onTriggered: desktop.pasteImage()
    }

    MenuItem {
        objectName: "regionItem"
        text: Strings.t("Capture screen region", "Bildschirmbereich erfassen") + "  "
              + String(app.preferences && app.preferences.ocrShortcut ? app.preferences.ocrShortcut : "")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        onTriggered: desktop.region()
    }
}
