import QtQuick
import QtQuick.Templates as T

// Hands the keyboard focus back, when `popup` closes, to the control that had
// it when the popup opened, unless the popup's own work has put it somewhere else.
QtObject {
    id: focusReturn

    required property T.Popup popup
    // Where the focus returns; set before the popup opens to name another control.
    property Item opener: null
    // Whether the keyboard had the focus when the popup opened: its ring comes back with it.
    property bool byKeyboard: false

    function focusedItem() {
        const window = popup.parent ? popup.parent.Window.window : null
        return window ? window.activeFocusItem : null
    }

    function holds(item) {
        const frame = popup.contentItem ? popup.contentItem.parent : null
        for (let it = item; it; it = it.parent) {
            if (it === frame)
                return true
        }
        return false
    }

    // The focus is nowhere a user could act: gone, on a window's root, or left on a hidden item.
    function focusLost() {
        const item = focusedItem()
        const window = popup.parent ? popup.parent.Window.window : null
        return !item || !item.visible || holds(item)
               || (window && (item === window.contentItem || item === popup.parent))
    }

    function returnFocus() {
        if (opener && opener.visible && opener.enabled) {
            if (focusLost())
                opener.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason)
            // Closing work may have put the focus back already, with a reason that draws no ring.
            else if (byKeyboard && opener.activeFocus && opener.focusReason !== undefined)
                opener.focusReason = Qt.TabFocusReason
        }
        opener = null
    }

    // A connection of its own, so that the popup's own handlers leave it in place.
    property Connections watcher: Connections {
        target: focusReturn.popup
        function onAboutToShow() {
            const item = focusReturn.focusedItem()
            if (!focusReturn.opener && item && !focusReturn.holds(item))
                focusReturn.opener = item
            focusReturn.byKeyboard = !!item && item.visualFocus === true
        }
        // Deferred, so that the popup's own closing work may place the focus first.
        function onClosed() {
            Qt.callLater(focusReturn.returnFocus)
        }
    }
}
