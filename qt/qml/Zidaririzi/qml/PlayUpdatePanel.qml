import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The update panel of an installation whose updates come from Google Play. It reads
// a `playUpdates` object that its host provides; the host completes the update.
ColumnLayout {
    id: panel

    property bool compact: false
    readonly property var store: typeof playUpdates !== "undefined" ? playUpdates : null
    readonly property string storeState: store ? String(store.state) : ""
    readonly property string status: statusText(storeState)
    // The store's details page for this application's bundle identifier, which a
    // store build knows; the host passes it in, or its `playUpdates` offers it.
    property string storeAddress: store && store.storeAddress ? String(store.storeAddress) : ""

    signal restartRequested()

    function statusText(state) {
        switch (state) {
        case "checking":
            return Strings.t("Checking for updates…", "Suche nach Updates…")
        case "available":
            return Strings.t("A Sarvel update is available on Google Play.", "Ein Sarvel-Update ist bei Google Play verfügbar.")
        case "pending":
            return Strings.t("Waiting for Google Play to download the update…", "Warte auf den Update-Download durch Google Play…")
        case "downloading": {
            const percent = Strings.number(store ? store.progress : 0)
            return Strings.t("Downloading update… %1%", "Update wird heruntergeladen… %1%").replace("%1", () => percent)
        }
        case "ready":
            return Strings.t("The update is ready. Finish or copy your text before restarting; unsaved drafts will be lost.",
                             "Das Update ist bereit. Schließe deinen Text ab oder kopiere ihn vor dem Neustart; ungespeicherte Entwürfe gehen verloren.")
        case "installing":
            return Strings.t("Google Play is installing the update…", "Google Play installiert das Update…")
        case "current":
            return Strings.t("No update is currently offered for this installation.", "Für diese Installation wird derzeit kein Update angeboten.")
        case "unavailable":
            return Strings.t("Google Play could not check this installation. Check your connection or open Google Play.",
                             "Google Play konnte diese Installation nicht prüfen. Prüfe deine Verbindung oder öffne Google Play.")
        case "error":
            return Strings.t("Could not check or download the update. Check your connection and try again.",
                             "Das Update konnte nicht geprüft oder heruntergeladen werden. Prüfe deine Verbindung und versuche es erneut.")
        case "cancelled":
            return Strings.t("Update cancelled. You can try again whenever you are ready.",
                             "Update abgebrochen. Du kannst es jederzeit erneut versuchen.")
        }
        return Strings.t("Updates are delivered by Google Play. Automatic checks run at startup and daily while Sarvel is open.",
                         "Updates werden über Google Play bereitgestellt. Die automatische Prüfung läuft beim Start und täglich, solange Sarvel geöffnet ist.")
    }

    function mainAction() {
        if (storeState === "ready")
            restartRequested()
        else if (["available", "cancelled", "error"].indexOf(storeState) >= 0)
            store.download()
        else
            store.check()
    }

    spacing: 12

    AppLabel {
        objectName: "playUpdateStatus"
        text: panel.status
        color: Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Layout.fillWidth: true
    }

    ProgressBar {
        objectName: "playUpdateProgress"
        from: 0
        to: 100
        value: panel.store ? Number(panel.store.progress) : 0
        visible: ["downloading", "pending", "installing"].indexOf(panel.storeState) >= 0
        indeterminate: panel.storeState === "pending" || panel.storeState === "installing"
        Accessible.name: panel.status
        Layout.fillWidth: true
    }

    AppCheckBox {
        objectName: "playAutomaticBox"
        visible: !panel.compact
        text: Strings.t("Check for updates automatically", "Automatisch nach Updates suchen")
        checked: panel.store ? panel.store.automatic === true : false
        Layout.fillWidth: true
        onToggled: {
            if (panel.store)
                panel.store.automatic = checked
        }
    }

    GridLayout {
        id: actions
        objectName: "playUpdateActions"
        columns: width < 360 ? 1 : 2
        columnSpacing: 8
        rowSpacing: 8
        Layout.fillWidth: true

        AppButton {
            objectName: "playMainAction"
            text: panel.storeState === "ready" ? Strings.t("Install and restart", "Installieren und neu starten")
                  : ["available", "cancelled", "error"].indexOf(panel.storeState) >= 0
                  ? Strings.t("Download update", "Update herunterladen")
                  : Strings.t("Check for updates", "Nach Updates suchen")
            enabled: panel.store !== null && panel.store.busy !== true
            primary: panel.storeState === "ready" || panel.storeState === "available"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            onClicked: panel.mainAction()
        }

        AppButton {
            objectName: "openGooglePlay"
            text: Strings.t("Open Google Play", "Google Play öffnen")
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            onClicked: {
                if (panel.storeAddress.length > 0)
                    Qt.openUrlExternally(panel.storeAddress)
            }
        }
    }

    AppLabel {
        objectName: "playLastChecked"
        visible: !panel.compact && panel.store !== null && String(panel.store.lastChecked || "").length > 0
        color: Theme.secondaryText
        text: panel.store && String(panel.store.lastChecked || "").length > 0
              ? Strings.t("Last checked: %1", "Zuletzt geprüft: %1").replace("%1", () => String(panel.store.lastChecked))
              : ""
        Layout.fillWidth: true
    }
}
