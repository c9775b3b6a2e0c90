import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

// Reading preferences and help at the end of the row under the editors: text
// size, read-aloud speed, the shortcut reference and the quick guide.
Item {
    id: utilities

    property real availableWidth: parent ? parent.width : 0
    readonly property bool expanded: availableWidth >= 320
    readonly property string hint: Strings.t("Reading and help", "Lesen und Hilfe")
    property int section: 0
    property Item opener: menuButton

    readonly property var preferences: app.preferences || ({})
    readonly property int editorSize: preferences.editorSize === undefined ? 20 : Number(preferences.editorSize)
    readonly property int speechRate: preferences.speechRate === undefined ? 0 : Number(preferences.speechRate)
    readonly property string sizeText: Strings.t("Editor text size", "Textgröße im Editor") + " · " + editorSize

    function restoreFocus() {
        if (opener && opener.visible)
            opener.forceActiveFocus()
        else if (expanded)
            textSizeButton.forceActiveFocus()
        else
            menuButton.forceActiveFocus()
    }

    function openSection(value, button) {
        section = value
        opener = button
        options.open()
    }

    function openShortcuts(button) {
        opener = button
        shortcuts.open()
    }

    function openGuide(button) {
        opener = button
        guideLoader.active = true
        if (guideLoader.item)
            guideLoader.item.begin()
    }

    function changeRate(value) {
        desktop.stop()
        app.preference("speechRate", value)
    }

    function shortcutText(value) {
        if (typeof desktop !== "undefined" && desktop && typeof desktop.shortcutLabel === "function")
            return desktop.shortcutLabel(value)
        return value
    }

    function setSize(value) {
        app.preference("editorSize", value)
    }

    objectName: "workspaceUtilities"
    implicitWidth: expanded ? directControls.implicitWidth : menuButton.implicitWidth
    implicitHeight: Math.max(directControls.implicitHeight, menuButton.implicitHeight)

    onExpandedChanged: options.close()

    RowLayout {
        id: directControls
        anchors.fill: parent
        spacing: 4
        visible: utilities.expanded

        AppButton {
            id: textSizeButton
            objectName: "desktopTextSizeButton"
            iconName: "text-size"
            quiet: true
            hint: utilities.sizeText
            toolTipEnabled: !options.visible
            onClicked: utilities.openSection(1, textSizeButton)
        }
        AppButton {
            id: speedButton
            objectName: "desktopPlaybackSpeedButton"
            iconName: "gauge"
            quiet: true
            hint: Strings.t("Playback speed", "Vorlesegeschwindigkeit")
            toolTipEnabled: !options.visible
            onClicked: utilities.openSection(2, speedButton)
        }
        AppButton {
            id: shortcutButton
            objectName: "desktopShortcutReference"
            iconName: "keyboard"
            quiet: true
            hint: Strings.t("Keyboard shortcuts", "Tastenkürzel")
            onClicked: utilities.openShortcuts(shortcutButton)
        }
        AppButton {
            id: guideButton
            objectName: "desktopQuickGuide"
            iconName: "circle-info"
            quiet: true
            hint: Strings.t("Quick guide", "Kurze Einführung")
            onClicked: utilities.openGuide(guideButton)
        }
    }

    AppButton {
        id: menuButton
        objectName: "workspaceUtilitiesButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !utilities.expanded
        iconName: "ellipsis-vertical"
        quiet: true
        hint: utilities.hint
        toolTipEnabled: !options.visible
        onClicked: utilities.openSection(0, menuButton)
    }

    // Never fire: they only give the platform's notation of the standard keys.
    Shortcut {
        id: undoKey
        sequence: StandardKey.Undo
        enabled: false
    }
    Shortcut {
        id: redoKey
        sequence: StandardKey.Redo
        enabled: false
    }

    LazyPopup {
        id: options
        holder: utilities
        component: Component {
            Popup {
                id: optionsPopup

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

                contentItem: ScrollView {
                    id: readingScroll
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
                            Slider {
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
                        Slider {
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
                                text: Strings.t("Faster", "Schneller")
                                color: Theme.secondaryText
                                horizontalAlignment: Strings.rtl ? Text.AlignLeft : Text.AlignRight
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
                                options.close()
                                utilities.openShortcuts(menuButton)
                            }
                        }
                        AppButton {
                            objectName: "workspaceQuickGuide"
                            visible: utilities.section === 0
                            text: Strings.t("Quick guide", "Kurze Einführung")
                            Layout.fillWidth: true
                            onClicked: {
                                options.close()
                                utilities.openGuide(menuButton)
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: guideLoader
        active: false
        sourceComponent: Component {
            QuickGuide {
                parent: utilities.Window.window ? utilities.Window.window.contentItem : T.Overlay.overlay
            }
        }
    }

    Connections {
        target: guideLoader.item
        function onClosed() {
            utilities.restoreFocus()
        }
    }

    LazyPopup {
        id: shortcuts
        holder: utilities
        component: Component {
            AppDialog {
                id: shortcutDialog

                // Rebuilt on every preference or language change.
                readonly property var rows: [
                    { label: Strings.t("Translate", "Übersetzen"), keys: utilities.shortcutText("Ctrl+Return") },
                    { label: Strings.t("Undo", "Rückgängig"), keys: undoKey.nativeText },
                    { label: Strings.t("Redo", "Wiederholen"), keys: redoKey.nativeText },
                    { label: Strings.t("Quick translation shortcut", "Tastenkürzel für Schnellübersetzung"),
                      keys: utilities.shortcutText(String(utilities.preferences.quickShortcut || "")) },
                    { label: Strings.t("Screen capture shortcut", "Tastenkürzel für Bildschirmaufnahme"),
                      keys: utilities.shortcutText(String(utilities.preferences.ocrShortcut || "")) }
                ]

                objectName: "workspaceShortcutDialog"
                title: Strings.t("Keyboard shortcuts", "Tastenkürzel")
                height: Math.min(480, (parent ? parent.height : 512) - 32)
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                onClosed: utilities.restoreFocus()

                contentItem: ScrollView {
                    id: shortcutScroll
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    clip: true
                    contentWidth: availableWidth

                    ColumnLayout {
                        width: shortcutScroll.availableWidth
                        spacing: 16

                        Repeater {
                            model: shortcutDialog.rows

                            ColumnLayout {
                                required property var modelData

                                spacing: 4
                                Layout.fillWidth: true

                                AppLabel {
                                    text: modelData.label
                                    Layout.fillWidth: true
                                }
                                AppLabel {
                                    objectName: "shortcutKeys"
                                    text: modelData.keys
                                    color: Theme.secondaryText
                                    font.weight: Font.DemiBold
                                    Layout.fillWidth: true
                                }
                            }
                        }

                        AppLabel {
                            text: Strings.t("Change global shortcuts in Settings → Shortcuts. Editing shortcuts act on the focused text field.",
                                            "Globale Tastenkürzel änderst du unter Einstellungen → Tastenkürzel. Bearbeitungskürzel gelten für das fokussierte Textfeld.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
