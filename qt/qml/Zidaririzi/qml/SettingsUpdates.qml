import QtQuick
import QtQuick.Layouts

// The settings page's Updates category: the update panel, the About dialog and automatic checks.
ColumnLayout {
    id: section

    signal aboutRequested()

    // The last check's time in the interface language's long date and time format.
    function checkedText(iso) {
        const time = new Date(iso)
        const shown = isNaN(time.getTime()) ? String(iso)
                                            : time.toLocaleString(Qt.locale(Strings.locale), Locale.LongFormat)
        return Strings.t("Last checked: %1", "Zuletzt geprüft: %1").replace("%1", () => shown)
    }

    spacing: 20

    UpdatePanel {
        objectName: "settingsUpdatePanel"
        Layout.fillWidth: true
    }

    AppButton {
        objectName: "aboutButton"
        text: Strings.t("About Sarvel", "Über Sarvel")
        hint: "F1"
        onClicked: section.aboutRequested()
    }

    AppCheckBox {
        objectName: "automaticUpdatesBox"
        text: Strings.t("Check for updates automatically", "Automatisch nach Updates suchen")
        checked: updates.automatic === true
        Layout.fillWidth: true
        onToggled: updates.automatic = checked
    }

    AppLabel {
        objectName: "lastCheckedLabel"
        visible: String(updates.lastChecked || "").length > 0
        color: Theme.muted
        font.pixelSize: 12
        text: visible ? section.checkedText(updates.lastChecked) : ""
        Layout.fillWidth: true
    }
}
