import QtQuick
import QtQuick.Layouts

// The standing notices above the main window's pages: example-translation mode,
// an update that can be installed, and the desktop integration's current notice.
// Hidden banners take no room, and the whole column none when all are hidden.
ColumnLayout {
    id: banners

    // The main window's page: the mock banner stays off the learning page.
    property string page: "translate"
    readonly property bool mockShown: page !== "learn"
                                      && (app.live === false || (app.preferences && app.preferences.mock === true))
    readonly property bool hasUpdates: typeof updates !== "undefined" && updates !== null
    readonly property bool updateShown: hasUpdates && (updates.state === "available" || updates.state === "ready")
    readonly property bool capabilityShown: String(desktop.capabilityMessage || "").length > 0

    // "View update": the holder opens its about dialog, which carries the update panel.
    signal updateRequested()

    visible: mockShown || updateShown || capabilityShown
    spacing: 20
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    Rectangle {
        objectName: "mockBanner"
        visible: banners.mockShown
        radius: 8
        color: Theme.warningSurface
        implicitHeight: mockText.implicitHeight + 20
        Layout.fillWidth: true

        AppLabel {
            id: mockText
            objectName: "mockText"
            anchors.fill: parent
            anchors.margins: 10
            color: Theme.warning
            text: Strings.t("Development test mode · Example translations only. No text is sent online.",
                            "Entwicklungs-Testmodus · Nur Beispielübersetzungen. Es wird kein Text online gesendet.")
        }
    }

    Rectangle {
        objectName: "updateBanner"
        visible: banners.updateShown
        radius: 8
        color: Theme.soft
        implicitHeight: updateNotice.implicitHeight + 16
        Layout.fillWidth: true

        RowLayout {
            id: updateNotice
            objectName: "updateNotice"
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            AppLabel {
                objectName: "updateText"
                // Without a version to name, the sentence would read with a gap.
                text: banners.hasUpdates && String(updates.availableVersion || "").length > 0
                      ? Strings.t("Sarvel %1 is available.", "Sarvel %1 ist verfügbar.")
                            .replace("%1", () => String(updates.availableVersion))
                      : ""
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.alignment: Qt.AlignVCenter
            }

            AppButton {
                objectName: "viewUpdateButton"
                text: Strings.t("View update", "Update ansehen")
                Layout.minimumWidth: implicitWidth
                onClicked: banners.updateRequested()
            }
        }
    }

    Rectangle {
        objectName: "capabilityBanner"
        visible: banners.capabilityShown
        radius: 8
        color: Theme.warningSurface
        implicitHeight: capabilityRow.implicitHeight + 16
        Layout.fillWidth: true

        RowLayout {
            id: capabilityRow
            objectName: "capabilityRow"
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            AppLabel {
                objectName: "capabilityText"
                color: Theme.warning
                text: Strings.error(desktop.capabilityMessage)
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.alignment: Qt.AlignVCenter
            }

            AppButton {
                objectName: "dismissCapabilityButton"
                iconName: "xmark"
                quiet: true
                hint: Strings.t("Dismiss message", "Meldung schließen")
                onClicked: desktop.clearMessage()
            }
        }
    }
}
