import QtQuick
import QtQuick.Layouts

// A view over the application's own updater: its state in words and the actions
// that state allows. Installing always goes through a confirmation.
ColumnLayout {
    id: panel

    property bool showVersion: true

    function status() {
        switch (updates.state) {
        case "checking":
            return Strings.t("Checking for updates…", "Updates werden gesucht…")
        case "current":
            return Strings.t("You are up to date.", "Du bist auf dem neuesten Stand.")
        case "available": {
            const version = String(updates.availableVersion)
            return Strings.t("Sarvel %1 is available.", "Sarvel %1 ist verfügbar.").replace("%1", () => version)
        }
        case "downloading": {
            const percent = Strings.number(Math.round(Number(updates.progress) * 100))
            return Strings.t("Downloading update… %1%", "Update wird heruntergeladen… %1 %").replace("%1", () => percent)
        }
        case "ready":
            return Strings.t("Update verified and ready to install.", "Das Update ist geprüft und bereit zur Installation.")
        case "verifying":
            return Strings.t("Verifying installer…", "Installationsdatei wird geprüft…")
        case "error":
            return errorText(updates.error)
        }
        return Strings.t("Check whether a newer version is available.", "Prüfe, ob eine neuere Version verfügbar ist.")
    }

    function errorText(code) {
        switch (code) {
        case "verification":
            return Strings.t("Update verification failed. The update was not installed.",
                             "Die Update-Prüfung ist fehlgeschlagen. Das Update wurde nicht installiert.")
        case "storage":
            return Strings.t("Could not save the update. Check your free disk space.",
                             "Das Update konnte nicht gespeichert werden. Prüfe den freien Speicherplatz.")
        case "access":
            return Strings.t("Update access was rejected. Please try again later.",
                             "Der Zugriff auf Updates wurde abgelehnt. Bitte versuche es später erneut.")
        case "installation":
            return Strings.t("The update could not be installed. Your previous version was restored.",
                             "Das Update konnte nicht installiert werden. Deine bisherige Version wurde wiederhergestellt.")
        case "launch":
            return Strings.t("The installer could not be started. Try again.",
                             "Die Installation konnte nicht gestartet werden. Versuche es erneut.")
        case "unconfigured":
            return Strings.t("This build of Sarvel has no update service. New versions come from where you installed it.",
                             "Dieser Build von Sarvel hat keinen Update-Dienst. Neue Versionen erhältst du dort, wo du ihn installiert hast.")
        }
        return Strings.t("Could not check or download the update. Check your connection and try again.",
                         "Das Update konnte nicht geprüft oder geladen werden. Prüfe deine Verbindung und versuche es erneut.")
    }

    spacing: 12
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    AppLabel {
        objectName: "updateVersion"
        visible: panel.showVersion
        text: "Sarvel · " + updates.version
        font.pixelSize: 17
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    AppLabel {
        objectName: "updateStatus"
        text: panel.status()
        color: updates.state === "error" ? Theme.error : Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Layout.fillWidth: true
    }

    AppLabel {
        objectName: "packageManagedNote"
        visible: updates.packageManaged === true
        color: Theme.muted
        text: Strings.t("This installation is managed by APT. Use your system's software updater to install new versions.",
                        "Diese Installation wird von APT verwaltet. Installiere neue Versionen über die Softwareverwaltung deines Systems.")
        Layout.fillWidth: true
    }

    Flow {
        objectName: "updateActions"
        spacing: 8
        Layout.fillWidth: true

        AppButton {
            objectName: "checkUpdatesButton"
            text: Strings.t("Check for updates", "Nach Updates suchen")
            enabled: !updates.busy && updates.state !== "ready"
            onClicked: updates.check()
        }

        AppButton {
            objectName: "openSystemUpdaterButton"
            visible: updates.packageManaged === true
            text: Strings.t("Open software updater", "Softwareverwaltung öffnen")
            onClicked: updates.openSystemUpdater()
        }

        AppButton {
            objectName: "downloadUpdateButton"
            visible: updates.packageManaged !== true && String(updates.availableVersion).length > 0
                     && !updates.busy && updates.state !== "ready"
            primary: true
            text: Strings.t("Download update", "Update herunterladen")
            onClicked: updates.download()
        }

        AppButton {
            objectName: "installUpdateButton"
            visible: updates.packageManaged !== true && updates.state === "ready"
            primary: true
            text: Strings.t("Install and restart", "Installieren und neu starten")
            onClicked: confirmInstall.open()
        }

        AppButton {
            objectName: "cancelUpdateButton"
            visible: updates.state === "checking" || updates.state === "downloading"
            text: Strings.t("Cancel", "Abbrechen")
            onClicked: updates.cancel()
        }
    }

    AppDialog {
        id: confirmInstall
        objectName: "confirmInstall"
        width: Math.min(480, (parent ? parent.width : 512) - 32)
        title: Strings.t("Install update?", "Update installieren?")

        ColumnLayout {
            width: confirmInstall.availableWidth
            spacing: 16
            LayoutMirroring.enabled: Strings.rtl
            LayoutMirroring.childrenInherit: true

            AppLabel {
                text: Strings.t("Sarvel will close for installation and restart afterwards. Copy any text you want to keep before continuing.",
                                "Sarvel wird für die Installation geschlossen und danach neu gestartet. Kopiere vorher alle Texte, die du behalten möchtest.")
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                AppButton {
                    objectName: "confirmInstallCancel"
                    text: Strings.t("Cancel", "Abbrechen")
                    onClicked: confirmInstall.close()
                }

                Item {
                    Layout.fillWidth: true
                }

                AppButton {
                    objectName: "confirmInstallAccept"
                    primary: true
                    text: Strings.t("Install and restart", "Installieren und neu starten")
                    onClicked: {
                        confirmInstall.close()
                        updates.install(Strings.t("The update could not be installed. Your previous version is unchanged.",
                                                  "Das Update konnte nicht installiert werden. Deine bisherige Version bleibt erhalten."))
                    }
                }
            }
        }
    }
}
