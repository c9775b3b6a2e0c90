import QtQuick
import QtQuick.Layouts

// The quick window's body: its workspace and the test-mode line.
ColumnLayout {
    id: quickColumn

    readonly property alias workspace: quickWorkspace
    // A layout reports its content's minimum through its own attached Layout.
    readonly property real contentMinimumWidth: quickColumn.Layout.minimumWidth
    readonly property real contentMinimumHeight: quickColumn.Layout.minimumHeight

    spacing: 8

    QuickWorkspace {
        id: quickWorkspace
        objectName: "quickWorkspace"
        sessionScope: "quick"
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    AppLabel {
        objectName: "quickTestModeLine"
        visible: app.live === false || (app.preferences && app.preferences.mock === true)
        text: Strings.t("Test mode · example translations only", "Testmodus · nur Beispielübersetzungen")
        color: Theme.warning
        font.pixelSize: Theme.scaledSize(12)
        Layout.fillWidth: true
    }
}
