import QtQuick

// The heading of a screen, where the keyboard focus lands when the screen
// appears: a screen reader reads it, the ring shows where Tab goes on from.
// It is reached by the screen's own move, never by Tab.
AppLabel {
    id: heading

    // How the page finds the heading of the screen that has just appeared.
    readonly property bool screenHeading: true

    Accessible.role: Accessible.Heading
    // Qt 6.4 takes Tab from an item outside the Tab chain back to the window's
    // first control: it goes on from here, as the heading stands in the chain.
    Keys.onTabPressed: {
        const next = nextItemInFocusChain(true)
        if (next && next !== heading)
            next.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onBacktabPressed: {
        const previous = nextItemInFocusChain(false)
        if (previous && previous !== heading)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
    }

    Rectangle {
        objectName: "focusHeadingRing"
        anchors.fill: parent
        anchors.margins: -4
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.focus
        visible: heading.activeFocus
    }
}
