import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The settings page's Privacy & history category: what leaves the device, the
// installation id, and the local history with its retention.
ColumnLayout {
    id: section

    readonly property var preferences: app.preferences
    readonly property bool historyOn: preferences.history === true
    readonly property int storedRetention: Number(preferences.retention) || 30

    signal historyRequested()

    // The retention is stored once the user stops changing it: every stored value
    // drops older entries at once, so a run of steps must not delete on the way.
    function commitRetention() {
        if (retention.value !== storedRetention)
            app.preference("retention", retention.value)
    }

    spacing: 20

    AppLabel {
        color: Theme.secondaryText
        text: Strings.t("Live translation sends your source text to the translation service. Requests include the app platform, version and a random installation ID for service usage and cost management. Statistics contain no source text, translations or audio. Images stay on your device unless you save them.",
                        "Live-Übersetzungen senden deinen Ausgangstext an den Übersetzungsdienst. Anfragen enthalten App-Plattform, Version und eine zufällige Installationskennung für die Nutzungs- und Kostenverwaltung des Dienstes. Statistiken enthalten keine Ausgangstexte, Übersetzungen oder Audiodaten. Bilder bleiben auf deinem Gerät, sofern du sie nicht speicherst.")
        Layout.fillWidth: true
    }

    AppLabel {
        text: Strings.t("Service client ID", "Dienst-Clientkennung")
        Layout.fillWidth: true
    }

    ToolTextField {
        objectName: "serviceClientId"
        readOnly: true
        Accessible.editable: !readOnly
        text: app.serviceClientId
        Accessible.name: Strings.t("Service client ID", "Dienst-Clientkennung")
        // Qt 6.4 reports the field editable and writes its placeholder over the
        // description when accessibility starts: the description says read-only, and stays.
        readonly property string accessibleDescription: Strings.t("Read-only", "Schreibgeschützt")
        function keepDescription() {
            if (Accessible.description !== accessibleDescription)
                Accessible.description = accessibleDescription
        }
        Accessible.description: accessibleDescription
        Accessible.onDescriptionChanged: keepDescription()
        onAccessibleDescriptionChanged: keepDescription()
        Layout.fillWidth: true
    }

    AppCheckBox {
        id: historyBox
        objectName: "historyBox"
        text: Strings.t("Save local translation history", "Lokalen Übersetzungsverlauf speichern")
        checked: section.historyOn
        Layout.fillWidth: true
        onToggled: {
            if (checked) {
                if (!section.historyOn)
                    app.preference("history", true)
                return
            }
            // Stays on until the user confirms that the saved history goes.
            checked = Qt.binding(() => section.historyOn)
            if (section.historyOn)
                historyOffDialog.open()
        }
    }

    AppLabel {
        color: Theme.muted
        text: Strings.t("History is off by default. It is encrypted with a key stored in your local user account. Other software running as you can access it. Turning it off removes saved entries and images.",
                        "Der Verlauf ist standardmäßig aus. Er wird mit einem Schlüssel in deinem lokalen Benutzerkonto verschlüsselt. Andere Programme unter deinem Konto können darauf zugreifen. Beim Ausschalten werden gespeicherte Einträge und Bilder entfernt.")
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppLabel {
            text: Strings.t("Keep for (days)", "Aufbewahren (Tage)")
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
        }

        SpinBox {
            id: retention
            objectName: "retentionBox"
            from: 1
            to: 90
            stepSize: 1
            editable: false
            value: section.storedRetention
            wheelEnabled: true
            focusPolicy: Qt.WheelFocus
            font.family: Theme.family
            font.pixelSize: Theme.uiSize
            Accessible.name: Strings.t("History retention days", "Aufbewahrungsdauer in Tagen")
            // The names Qt 6.4's reader interface asks a value control for.
            readonly property int minimumValue: from
            readonly property int maximumValue: to
            Layout.alignment: Qt.AlignVCenter

            // Releasing a step button or an arrow key, Enter, or leaving the field stores the value.
            Keys.onReleased: event => {
                if (!event.isAutoRepeat && [Qt.Key_Up, Qt.Key_Down, Qt.Key_PageUp, Qt.Key_PageDown].indexOf(event.key) >= 0)
                    section.commitRetention()
                event.accepted = false
            }
            Keys.onReturnPressed: section.commitRetention()
            Keys.onEnterPressed: section.commitRetention()
            // An assistive step is stored as a key's is; Qt 6.4 would only move the value.
            Accessible.onIncreaseAction: {
                increase()
                section.commitRetention()
            }
            Accessible.onDecreaseAction: {
                decrease()
                section.commitRetention()
            }
            // The box takes its step after the button reports the release.
            up.onPressedChanged: {
                if (!up.pressed)
                    Qt.callLater(section.commitRetention)
            }
            down.onPressedChanged: {
                if (!down.pressed)
                    Qt.callLater(section.commitRetention)
            }
            onActiveFocusChanged: {
                if (!activeFocus)
                    section.commitRetention()
            }

            contentItem: Text {
                // The box is the one Tab stop: Qt's spin box makes its content
                // item a second one as it takes it, which a reader meets as
                // nothing new.
                Component.onCompleted: activeFocusOnTab = false
                text: retention.textFromValue(retention.value, retention.locale)
                font: retention.font
                color: Theme.ink
                horizontalAlignment: Qt.AlignHCenter
                verticalAlignment: Qt.AlignVCenter
            }

            background: Rectangle {
                implicitWidth: 140
                implicitHeight: 40
                radius: 8
                color: Theme.surface
                border.width: retention.visualFocus ? 2 : 1
                border.color: retention.visualFocus ? Theme.focus : Theme.control
            }

            up.indicator: Rectangle {
                x: retention.mirrored ? 0 : retention.width - width
                height: retention.height
                implicitWidth: 40
                implicitHeight: 40
                radius: 8
                color: retention.up.pressed ? Theme.pressedSurface : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: "+"
                    font.family: Theme.family
                    font.pixelSize: 18
                    color: retention.value < retention.to ? Theme.ink : Theme.muted
                }
            }

            down.indicator: Rectangle {
                x: retention.mirrored ? retention.width - width : 0
                height: retention.height
                implicitWidth: 40
                implicitHeight: 40
                radius: 8
                color: retention.down.pressed ? Theme.pressedSurface : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: "−"
                    font.family: Theme.family
                    font.pixelSize: 18
                    color: retention.value > retention.from ? Theme.ink : Theme.muted
                }
            }
        }
    }

    AppButton {
        objectName: "viewHistoryButton"
        text: Strings.t("View history", "Verlauf anzeigen")
        iconName: "clock-rotate-left"
        onClicked: section.historyRequested()
    }

    AppDialog {
        id: historyOffDialog
        objectName: "historyOffDialog"
        title: Strings.t("Turn off history?", "Verlauf ausschalten?")
        // The safe answer has the focus, so a stray key press deletes nothing.
        onOpened: keepHistoryButton.forceActiveFocus()
        onClosed: historyBox.forceActiveFocus()

        ColumnLayout {
            width: historyOffDialog.availableWidth
            spacing: 16
            LayoutMirroring.enabled: Strings.rtl
            LayoutMirroring.childrenInherit: true

            AppLabel {
                text: Strings.t("Turning off history deletes every saved entry and image. This cannot be undone.",
                                "Beim Ausschalten des Verlaufs werden alle gespeicherten Einträge und Bilder gelöscht. Das lässt sich nicht rückgängig machen.")
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                AppButton {
                    id: keepHistoryButton
                    objectName: "keepHistoryButton"
                    text: Strings.t("Keep history", "Verlauf behalten")
                    onClicked: historyOffDialog.close()
                }

                Item {
                    Layout.fillWidth: true
                }

                AppButton {
                    objectName: "deleteHistoryButton"
                    primary: true
                    text: Strings.t("Turn off and delete", "Ausschalten und löschen")
                    onClicked: {
                        historyOffDialog.close()
                        app.preference("history", false)
                    }
                }
            }
        }
    }
}
