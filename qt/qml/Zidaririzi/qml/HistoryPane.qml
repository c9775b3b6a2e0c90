import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The history page: the session's saved translations, newest first, with a
// search filter, reopening, deleting one entry and clearing all after a
// confirmation. While history is off it explains itself and offers to turn it on.
ColumnLayout {
    id: historyPane

    readonly property bool historyOn: app.preferences && app.preferences.history === true
    // Rows that change one entry at a time; while the page is hidden the list
    // lets go of them, so a recording costs it nothing.
    readonly property var entries: historyPane.visible && historyOn ? app.historyModel : null
    readonly property int count: list.count

    // An entry has been placed into the translation workspace.
    signal reopened()

    function matches(entry, query) {
        if (query.length === 0)
            return true
        const haystack = (String(entry.source || "") + " " + String(entry.output || "")).toLowerCase()
        return haystack.indexOf(query.toLowerCase()) >= 0
    }

    function headerLine(entry) {
        const when = new Date(String(entry.time || ""))
        const time = isNaN(when.getTime()) ? "" : when.toLocaleString(Qt.locale(Strings.locale), Locale.LongFormat)
        return Strings.language(String(entry.detected || "")) + " → " + Strings.language(String(entry.target || ""))
               + "    " + time
    }

    function imageLine(entry) {
        if (entry.imagePending === true)
            return Strings.t("Saving image…", "Bild wird gespeichert…")
        if (entry.imageAvailable === true)
            return Strings.t("Image translation", "Bildübersetzung")
        return Strings.t("Image unavailable · saved text only", "Bild nicht verfügbar · nur gespeicherter Text")
    }

    // The start of an entry's original, one line: enough to tell the entries apart by ear.
    function entryTitle(entry) {
        const source = String(entry.source || "").replace(/\s+/g, " ").trim()
        return source.length > 60 ? source.slice(0, 60).trim() + "…" : source
    }

    function reopen(index) {
        if (app.reopenHistory(index))
            reopened()
    }

    spacing: 20
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppLabel {
            text: Strings.t("History", "Verlauf")
            font.pixelSize: Theme.scaledSize(24)
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            // A heading is read, not tabbed to.
            Accessible.focusable: false
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "clearHistoryButton"
            visible: historyPane.count > 0
            iconName: "trash-can"
            text: Strings.t("Clear all", "Alles löschen")
            onClicked: confirmClear.open()
        }
    }

    ColumnLayout {
        objectName: "historyOff"
        visible: !historyPane.historyOn
        spacing: 12
        Layout.fillWidth: true
        Layout.fillHeight: true

        AppLabel {
            text: Strings.t("Keep a little context", "Behalte den Zusammenhang")
            font.pixelSize: Theme.scaledSize(20)
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            // A heading is read, not tabbed to.
            Accessible.focusable: false
            Layout.fillWidth: true
        }

        AppLabel {
            objectName: "historyOffText"
            color: Theme.secondaryText
            text: Strings.t("History is off. Turn it on to save future translations on this device, sealed with a key that is kept in your own user data folder.",
                            "Der Verlauf ist aus. Wenn du ihn aktivierst, werden künftige Übersetzungen auf diesem Gerät gespeichert, verschlüsselt mit einem Schlüssel, der in deinem eigenen Benutzerdatenordner liegt.")
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "enableHistoryButton"
            text: Strings.t("Enable local history", "Lokalen Verlauf aktivieren")
            onClicked: app.preference("history", true)
        }

        Item { Layout.fillHeight: true }
    }

    TextField {
        id: search
        objectName: "historySearch"
        visible: historyPane.historyOn
        placeholderText: Strings.t("Search history", "Verlauf durchsuchen")
        Accessible.name: placeholderText
        Accessible.searchEdit: true
        selectByMouse: true
        horizontalAlignment: Strings.rtl !== LayoutMirroring.enabled ? TextInput.AlignRight : TextInput.AlignLeft
        color: Theme.ink
        placeholderTextColor: Theme.muted
        font.family: Theme.family
        font.pixelSize: Theme.uiSize
        leftPadding: 12
        rightPadding: 12
        implicitHeight: Math.max(40, contentHeight + topPadding + bottomPadding)
        Layout.fillWidth: true

        background: Rectangle {
            radius: 8
            color: Theme.surface
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? Theme.focus : Theme.control
        }
    }

    ListView {
        id: list
        objectName: "historyList"
        visible: historyPane.historyOn
        clip: true
        spacing: 8
        model: historyPane.entries
        boundsBehavior: Flickable.StopAtBounds
        Layout.fillWidth: true
        Layout.fillHeight: true
        Keys.onPressed: event => listReveal.scrollByKey(event)

        FocusReveal {
            id: listReveal
            flickable: list
        }

        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            Accessible.name: Strings.t("History", "Verlauf")
            Accessible.focusable: false
        }

        delegate: Rectangle {
            id: entry

            required property var modelData
            required property int index
            readonly property bool matching: historyPane.matches(modelData, search.text)

            objectName: "historyEntry"
            visible: matching
            width: ListView.view ? ListView.view.width - (list.contentHeight > list.height ? 12 : 0) : 0
            height: matching ? entryContent.implicitHeight + 32 : 0
            radius: 10
            color: Theme.surface
            border.color: Theme.border

            RowLayout {
                id: entryContent
                anchors.fill: parent
                anchors.margins: 16
                spacing: 16

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop

                    AppLabel {
                        objectName: "historyEntryHeader"
                        text: historyPane.headerLine(entry.modelData)
                        font.pixelSize: Theme.scaledSize(12)
                        color: Theme.muted
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "historyEntryImage"
                        visible: entry.modelData.kind === "image"
                        text: visible ? historyPane.imageLine(entry.modelData) : ""
                        font.pixelSize: Theme.scaledSize(12)
                        color: Theme.muted
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "historyEntrySource"
                        text: String(entry.modelData.source || "")
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "historyEntryOutput"
                        text: String(entry.modelData.output || "")
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                }

                AppButton {
                    objectName: "reopenHistoryButton"
                    text: Strings.t("Reopen", "Öffnen")
                    enabled: entry.modelData.imagePending !== true
                    // Every entry has these two buttons: each says which entry it acts on.
                    Accessible.name: text + ": " + historyPane.entryTitle(entry.modelData)
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: historyPane.reopen(entry.index)
                }

                AppButton {
                    objectName: "deleteHistoryButton"
                    iconName: "trash-can"
                    quiet: true
                    hint: Strings.t("Delete this translation", "Diese Übersetzung löschen")
                    Accessible.name: hint + ": " + historyPane.entryTitle(entry.modelData)
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: app.deleteHistory(entry.index)
                }
            }
        }

        AppLabel {
            objectName: "historyEmpty"
            visible: historyPane.count === 0
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            horizontalAlignment: Text.AlignHCenter
            color: Theme.muted
            text: Strings.t("Your next translations can stay here.", "Deine nächsten Übersetzungen finden hier Platz.")
        }
    }

    AppDialog {
        id: confirmClear
        objectName: "confirmClear"
        width: Math.min(400, (parent ? parent.width : 432) - 32)
        title: Strings.t("Delete saved history?", "Gespeicherten Verlauf löschen?")

        ColumnLayout {
            width: parent.width
            spacing: 20

            AppLabel {
                text: Strings.t("All saved translations on this device will be removed.",
                                "Alle gespeicherten Übersetzungen auf diesem Gerät werden entfernt.")
                Layout.fillWidth: true
            }

            RowLayout {
                Layout.fillWidth: true

                AppButton {
                    objectName: "cancelClearButton"
                    text: Strings.t("Cancel", "Abbrechen")
                    onClicked: confirmClear.close()
                }

                Item { Layout.fillWidth: true }

                AppButton {
                    objectName: "confirmClearButton"
                    primary: true
                    text: Strings.t("Delete history", "Verlauf löschen")
                    onClicked: {
                        app.clearHistory()
                        confirmClear.close()
                    }
                }
            }
        }
    }
}
