import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

// The reading preferences and help of the workspace utilities, as one popup:
// text size, read-aloud speed and, when the row is folded, the help entries.
Popup {
    id: optionsPopup

    required property Item utilities

    function positionAtOpener() {
        const overlay = T.Overlay.overlay
        const anchor = utilities.opener
        if (!overlay || !anchor)
            return
        const p = anchor.mapToItem(overlay, 0, anchor.height + 8)
        x = Math.max(16, Math.min(p.x, overlay.width - width - 16))
        y = p.y + height <= overlay.height - 16 ? p.y : Math.max(16, p.y - anchor.height - height - 8)
    }

    objectName: "workspaceUtilitiesPopup"
    parent: T.Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 392) - 32)
    height: Math.min(readingContent.implicitHeight + 32, (parent ? parent.height : 400) - 32)
    padding: 16
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // A popup reads as a dialog: it is named by its heading.
    Component.onCompleted: contentItem.parent.Accessible.name = Qt.binding(() => readingHeading.text)
    onAboutToShow: {
        positionAtOpener()
        Qt.callLater(positionAtOpener)
    }
    onHeightChanged: {
        if (visible)
            Qt.callLater(positionAtOpener)
    }
    onClosed: utilities.restoreFocus()

    background: Rectangle {
        color: Theme.surface
        radius: 12
        border.width: 1
        border.color: Theme.control
    }

    contentItem: AppScrollView {
        id: readingScroll
        accessibleName: readingHeading.text
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        clip: true
        rightPadding: 12
        contentWidth: availableWidth

        ColumnLayout {
            id: readingContent
            width: readingScroll.availableWidth
            spacing: 12

            AppLabel {
                id: readingHeading
                objectName: "workspaceUtilitiesHeading"
                text: utilities.section === 1 ? utilities.sizeText
                      : utilities.section === 2 ? Strings.t("Playback speed", "Vorlesegeschwindigkeit")
                      : utilities.hint
                font.pixelSize: Math.round(18 * Theme.uiScale)
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            AppLabel {
                visible: utilities.section === 0
                text: utilities.sizeText
                Layout.fillWidth: true
            }
            RowLayout {
                visible: utilities.section === 0 || utilities.section === 1
                spacing: 4
                Layout.fillWidth: true

                AppButton {
                    objectName: "workspaceTextSmaller"
                    iconName: "minus"
                    quiet: true
                    hint: Strings.t("Smaller text", "Kleinere Schrift")
                    enabled: utilities.editorSize > 16
                    onClicked: utilities.setSize(utilities.editorSize - 1)
                }
                // The settings slider: an assistive Increase reaches the size as a drag does.
                SettingsSlider {
                    objectName: "workspaceTextSize"
                    from: 16
                    to: 32
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: utilities.editorSize
                    Accessible.name: Strings.t("Editor text size", "Textgröße im Editor")
                    Layout.fillWidth: true
                    onMoved: utilities.setSize(Math.round(value))
                }
                AppButton {
                    objectName: "workspaceTextLarger"
                    iconName: "plus"
                    quiet: true
                    hint: Strings.t("Larger text", "Größere Schrift")
                    enabled: utilities.editorSize < 32
                    onClicked: utilities.setSize(utilities.editorSize + 1)
                }
            }
            AppButton {
                objectName: "resetWorkspaceTextSize"
                visible: utilities.section === 0 || utilities.section === 1
                text: Strings.t("Standard text size", "Standard-Schriftgröße")
                checked: utilities.editorSize === 20
                Layout.fillWidth: true
                onClicked: utilities.setSize(20)
            }
            Rectangle {
                visible: utilities.section === 0
                color: Theme.border
                implicitHeight: 1
                Layout.fillWidth: true
            }
            AppLabel {
                visible: utilities.section === 0
                text: Strings.t("Playback speed", "Vorlesegeschwindigkeit")
                Layout.fillWidth: true
            }
            SettingsSlider {
                objectName: "workspaceSpeechRate"
                visible: utilities.section === 0 || utilities.section === 2
                from: -5
                to: 5
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: utilities.speechRate
                Accessible.name: Strings.t("Playback speed", "Vorlesegeschwindigkeit")
                Layout.fillWidth: true
                onMoved: utilities.changeRate(Math.round(value))
            }
            RowLayout {
                visible: utilities.section === 0 || utilities.section === 2
                Layout.fillWidth: true

                AppLabel {
                    text: Strings.t("Slower", "Langsamer")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }
                AppLabel {
                    objectName: "workspaceSpeechRateFaster"
                    text: Strings.t("Faster", "Schneller")
                    color: Theme.secondaryText
                    // At the slider's far end: the mirrored popup turns the alignment itself.
                    horizontalAlignment: Strings.rtl !== LayoutMirroring.enabled ? Text.AlignLeft : Text.AlignRight
                    Layout.fillWidth: true
                }
            }
            AppButton {
                objectName: "resetWorkspaceSpeechRate"
                visible: utilities.section === 0 || utilities.section === 2
                text: Strings.t("Normal playback speed", "Normale Vorlesegeschwindigkeit")
                checked: utilities.speechRate === 0
                Layout.fillWidth: true
                onClicked: utilities.changeRate(0)
            }
            Rectangle {
                visible: utilities.section === 0
                color: Theme.border
                implicitHeight: 1
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "workspaceShortcutReference"
                visible: utilities.section === 0
                iconName: "keyboard"
                text: Strings.t("Keyboard shortcuts", "Tastenkürzel")
                Layout.fillWidth: true
                onClicked: {
                    optionsPopup.close()
                    utilities.openShortcuts(utilities.foldButton)
                }
            }
            AppButton {
                objectName: "workspaceQuickGuide"
                visible: utilities.section === 0
                text: Strings.t("Quick guide", "Kurze Einführung")
                Layout.fillWidth: true
                onClicked: {
                    optionsPopup.close()
                    utilities.openGuide(utilities.foldButton)
                }
            }
        }
    }
}
