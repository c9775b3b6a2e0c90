import QtQuick
import QtQuick.Layouts
import QtQuick.Window

// The small translation window that opens from anywhere on the desktop. In
// menu-bar mode it is a frameless drop-down panel that hides when it loses
// focus; pinned, or outside menu-bar mode, it is an ordinary window. Closing
// only hides it: the window lives as long as the main window. Its body is
// built when the window is first about to show, so start-up stays light.
Window {
    id: quickWindow

    property bool menuBarPopup: desktop.menuBarMode === true
    property bool pinned: false
    readonly property var sourceEditor: quickBody.item ? quickBody.item.workspace.sourceEditor : null
    readonly property var workspace: quickBody.item ? quickBody.item.workspace : null
    readonly property alias toast: quickToast

    signal openMainRequested()

    // Builds the body once; it is then kept for the window's life. Whoever
    // shows the window and reaches into it at once calls this first, as the
    // window's own visibility handler runs only later.
    function prepareContent() {
        quickBody.active = true
    }

    function growToMinimum() {
        if (width < minimumWidth)
            width = minimumWidth
        if (height < minimumHeight)
            height = minimumHeight
    }

    objectName: "quickWindow"
    transientParent: null
    visible: false
    width: 460
    height: 540
    // A layout reports its content's minimum through its own attached Layout.
    minimumWidth: Math.ceil(Math.max(420, (quickBody.item ? quickBody.item.contentMinimumWidth : 0) + 24))
    minimumHeight: Math.ceil((quickBody.item ? quickBody.item.contentMinimumHeight : 0) + 68)
    color: menuBarPopup ? "transparent" : Theme.canvas
    title: Strings.t("Quick translation", "Schnellübersetzung")
    flags: menuBarPopup ? (Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint) : Qt.Window

    // Deferred: a size set inside the window's own change is overwritten by it.
    onWidthChanged: Qt.callLater(growToMinimum)
    onHeightChanged: Qt.callLater(growToMinimum)
    onMinimumWidthChanged: Qt.callLater(growToMinimum)
    onMinimumHeightChanged: Qt.callLater(growToMinimum)
    onVisibleChanged: {
        if (!visible)
            return
        prepareContent()
        app.beginQuick()
    }
    onPinnedChanged: desktop.setWindowPinned(quickWindow, pinned)
    onActiveChanged: {
        if (menuBarPopup && visible && !pinned && !active)
            dismissDelay.restart()
        else
            dismissDelay.stop()
    }
    onClosing: close => {
        close.accepted = false
        quickWindow.hide()
        desktop.dismissQuick()
    }

    Timer {
        id: dismissDelay
        interval: 120
        onTriggered: {
            if (quickWindow.menuBarPopup && quickWindow.visible && !quickWindow.active && !quickWindow.pinned) {
                desktop.dismissMenuBarQuick()
                quickWindow.hide()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: quickWindow.menuBarPopup
        color: Theme.canvas
        radius: 12
        border.color: Theme.control
    }

    // Built with the body: a window that has not shown yet needs no header.
    Loader {
        active: quickBody.active
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 48

        sourceComponent: Component {
            WindowHeader {
                targetWindow: quickWindow
                implicitHeight: 48

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 4
                    spacing: 4
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true

                    Image {
                        source: "image://brand/logo-small"
                        sourceSize: Qt.size(28, 28)
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        Accessible.ignored: true
                    }

                    AppLabel {
                        text: Strings.t("Quick translation", "Schnellübersetzung")
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                    }

                    AppButton {
                        objectName: "quickPinButton"
                        quiet: true
                        iconName: "thumbtack"
                        checked: quickWindow.pinned
                        hint: Strings.t("Pin quick window", "Schnellfenster anheften")
                        onClicked: quickWindow.pinned = !quickWindow.pinned
                    }

                    AppButton {
                        objectName: "quickOpenMainButton"
                        quiet: true
                        iconName: "arrow-up-right-from-square"
                        hint: Strings.t("Open in main window", "Im Hauptfenster öffnen")
                        onClicked: quickWindow.openMainRequested()
                    }

                    AppButton {
                        objectName: "quickSettingsButton"
                        quiet: true
                        iconName: "gear"
                        visible: desktop.menuBarMode === true
                        hint: Strings.t("Settings", "Einstellungen")
                        onClicked: desktop.showPage("settings")
                    }

                    AppButton {
                        objectName: "quickCloseButton"
                        quiet: true
                        iconName: "xmark"
                        visible: quickWindow.menuBarPopup
                        hint: Strings.t("Close", "Schließen")
                        onClicked: quickWindow.close()
                    }
                }
            }
        }
    }

    FocusKeeper {
        window: quickWindow
    }

    // The placement reads the window's minimum before the window shows.
    Connections {
        target: desktop
        ignoreUnknownSignals: true
        function onPrepareQuickRequested() {
            quickWindow.prepareContent()
        }
    }

    Loader {
        id: quickBody

        active: false
        anchors.fill: parent
        anchors.margins: 12
        anchors.topMargin: 56

        // Loaded from its file, so the start does not even load its types.
        source: "QuickBody.qml"
    }

    // While this window shows, the main window is hidden: the main window sends
    // the session's notices here.
    AppToast {
        id: quickToast
        objectName: "quickToast"
        active: false
        // The copy button says so itself.
        quietCodes: ["copied"]
        z: 1
    }

    Shortcut {
        sequence: "Escape"
        enabled: quickWindow.visible && !quickWindow.pinned
        onActivated: {
            desktop.dismissQuick()
            quickWindow.hide()
        }
    }
}
