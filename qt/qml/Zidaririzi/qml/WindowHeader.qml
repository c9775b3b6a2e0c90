import QtQuick
import QtQuick.Window

// The title strip of a window: moves, maximises and restores it, opens its window
// menu, and carries the toolbar. Only Windows shows caption buttons of its own.
Item {
    id: header

    required property Window targetWindow
    default property alias toolbar: toolbarArea.data

    readonly property bool maximized: targetWindow.visibility === Window.Maximized

    implicitHeight: 64
    height: implicitHeight

    function toggleMaximized() {
        if (maximized)
            targetWindow.showNormal()
        else
            targetWindow.showMaximized()
    }

    // True when a control of the toolbar lies under the point: it owns that
    // press even when it ignores the button, so no window menu opens there.
    function controlAt(x, y) {
        let item = toolbarArea
        let point = mapToItem(toolbarArea, x, y)
        for (;;) {
            const child = item.childAt(point.x, point.y)
            if (!child)
                return false
            if (child.focusPolicy !== undefined)
                return true
            point = item.mapToItem(child, point.x, point.y)
            item = child
        }
    }

    MouseArea {
        id: dragSurface

        property point origin: Qt.point(0, 0)

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => origin = Qt.point(mouse.x, mouse.y)
        onPositionChanged: mouse => {
            if (!(mouse.buttons & Qt.LeftButton))
                return
            // The sum of the offsets, as the platform measures its drag distance.
            if (Math.abs(mouse.x - origin.x) + Math.abs(mouse.y - origin.y) > Qt.styleHints.startDragDistance)
                header.targetWindow.startSystemMove()
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                header.toggleMaximized()
        }
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton && !header.controlAt(mouse.x, mouse.y))
                desktop.showWindowMenu(header.targetWindow)
        }
    }

    Item {
        id: toolbarArea
        anchors.left: parent.left
        anchors.right: caption.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    Row {
        id: caption

        anchors.top: parent.top
        anchors.right: parent.right
        height: parent.height
        spacing: 0
        visible: Qt.platform.os === "windows"
        width: visible ? implicitWidth : 0

        CaptionButton {
            objectName: "minimizeButton"
            height: caption.height
            iconName: "window-minimize"
            hint: Strings.t("Minimize", "Minimieren")
            onClicked: header.targetWindow.showMinimized()
        }
        CaptionButton {
            objectName: "maximizeButton"
            height: caption.height
            iconName: header.maximized ? "window-restore" : "window-maximize"
            hint: header.maximized ? Strings.t("Restore", "Wiederherstellen") : Strings.t("Maximize", "Maximieren")
            onClicked: header.toggleMaximized()
        }
        CaptionButton {
            objectName: "closeButton"
            height: caption.height
            iconName: "xmark"
            hint: Strings.t("Close", "Schließen")
            onClicked: header.targetWindow.close()
        }
    }
}
