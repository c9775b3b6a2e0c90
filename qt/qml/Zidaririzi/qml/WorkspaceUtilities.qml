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
    // Whether the opener had the keyboard's ring: it comes back with the focus.
    property bool openedByKeyboard: false
    // For the popups, which are built in files of their own.
    readonly property Item foldButton: menuButton
    readonly property string undoText: desktop.standardKeyLabel(StandardKey.Undo)
    readonly property string redoText: desktop.standardKeyLabel(StandardKey.Redo)

    readonly property var preferences: app.preferences || ({})
    readonly property int editorSize: preferences.editorSize === undefined ? 20 : Number(preferences.editorSize)
    readonly property int speechRate: preferences.speechRate === undefined ? 0 : Number(preferences.speechRate)
    readonly property string sizeText: Strings.t("Editor text size", "Textgröße im Editor") + Strings.separator + Strings.number(editorSize)

    function restoreFocus() {
        const reason = openedByKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason
        const target = opener && opener.visible ? opener : expanded ? textSizeButton : menuButton
        // The popup may have put the focus back already, with a reason that draws no ring.
        if (target.activeFocus)
            target.focusReason = reason
        else
            target.forceActiveFocus(reason)
    }

    // Opened from within the folded menu, the menu button stays the opener as it was.
    function noteOpener(button) {
        if (button !== opener || button.activeFocus)
            openedByKeyboard = !!button && button.visualFocus === true
        opener = button
    }

    function openSection(value, button) {
        section = value
        noteOpener(button)
        options.open()
    }

    function openShortcuts(button) {
        noteOpener(button)
        shortcuts.open()
    }

    function openGuide(button) {
        noteOpener(button)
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

    LazyPopup {
        id: options
        holder: utilities
        source: "ReadingOptions.qml"
        properties: ({ utilities: utilities })
    }

    Loader {
        id: guideLoader
        active: false
        // Loaded from its file, so the start does not even load its type.
        source: "QuickGuide.qml"
        onLoaded: item.parent = Qt.binding(() => utilities.Window.window ? utilities.Window.window.contentItem
                                                                         : T.Overlay.overlay)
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
        source: "ShortcutsDialog.qml"
        properties: ({ utilities: utilities })
    }
}
