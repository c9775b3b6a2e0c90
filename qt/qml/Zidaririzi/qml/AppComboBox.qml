import QtQuick
import QtQuick.Controls.Basic

// The drop-down list. Its current entry follows `selectionValue`, not an index:
// screens bind the value and write the user's choice back in `activated`.
ComboBox {
    id: control

    property var selectionValue: undefined
    // What the box chooses; a screen reader hears it with the shown entry.
    property string accessibleLabel: ""

    implicitHeight: Math.max(Qt.platform.os === "android" ? 48 : 40,
                             implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(160, implicitContentWidth + 52)
    leftPadding: 12
    rightPadding: 40
    font.family: Theme.family
    font.pixelSize: Theme.uiSize
    hoverEnabled: Qt.platform.os !== "android"
    // Qt 6.4 exposes a combo box's value only through its name; while the list
    // is open the name follows the entry the arrow keys highlight, so it is heard.
    Accessible.name: {
        const browsing = popup.visible && highlightedIndex >= 0
        const shown = browsing ? textAt(highlightedIndex)
                    : currentText.length > 0 ? currentText : displayText
        return accessibleLabel.length === 0 ? shown
             : shown.length === 0 ? accessibleLabel
             : accessibleLabel + ": " + shown
    }

    // Moves the current entry to the entry of selectionValue (-1 when none has it).
    function syncSelection() {
        if (selectionValue !== undefined)
            currentIndex = indexOfValue(selectionValue)
    }

    // Several changes in one turn settle first and then give one sync.
    onSelectionValueChanged: Qt.callLater(syncSelection)
    onModelChanged: Qt.callLater(syncSelection)
    Component.onCompleted: syncSelection()

    background: Rectangle {
        radius: 10
        color: control.down ? Theme.pressedSurface : control.hovered ? Theme.hoverSurface : Theme.surface
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.focus : Theme.control
    }

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        font: control.font
        color: Theme.ink
        verticalAlignment: Text.AlignVCenter
        // Follows the layout's direction, not the entry's script: a Latin
        // title stays at the reading start of an Arabic page.
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    indicator: AppIcon {
        x: control.width - 16 - 12
        y: (control.height - 16) / 2
        width: 16
        height: 16
        name: "chevron-down"
        tint: Theme.secondaryText
    }

    delegate: ItemDelegate {
        id: row

        required property int index

        objectName: "comboOption-" + index
        width: ListView.view ? ListView.view.width : control.availableWidth
        implicitHeight: Math.max(Qt.platform.os === "android" ? 48 : 40,
                                 label.implicitHeight + topPadding + bottomPadding)
        text: control.textAt(index)
        highlighted: control.highlightedIndex === index
        // As in a list box, the entry the keys move to is the selected one;
        // before they move, that is the chosen one.
        Accessible.selectable: true
        Accessible.selected: (control.highlightedIndex >= 0 ? control.highlightedIndex : control.currentIndex) === index
        // The box takes a row's click as the choice.
        Accessible.onPressAction: row.clicked()
        hoverEnabled: Qt.platform.os !== "android"

        contentItem: AppLabel {
            id: label
            text: row.text
            font: control.font
            color: Theme.ink
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            radius: 6
            color: row.down ? Theme.pressedSurface
                   : row.hovered ? Theme.hoverSurface
                   : row.highlighted ? Theme.secondary : Theme.surface
        }
    }

    popup: Popup {
        y: control.height + 6
        width: control.width
        padding: 6
        margins: 12
        implicitHeight: Math.min(list.implicitHeight + 12, 300,
                                 control.Window.window ? Math.max(48, control.Window.window.height - 24) : 300)
        // The box opens its list with the current entry at the top, the entries
        // before it hidden above: it shows the current one amid its neighbours,
        // from the first entry where that is near.
        onOpened: list.showCurrent()

        background: Rectangle {
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.control
        }

        contentItem: ListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            // Rows exist only while the list is open.
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex

            function showCurrent() {
                if (currentIndex < 0)
                    positionViewAtBeginning()
                else
                    positionViewAtIndex(currentIndex, ListView.Center)
            }

            ScrollBar.vertical: ScrollBar {
                Accessible.name: control.accessibleLabel
                Accessible.focusable: false
            }
        }
    }
}
