import QtQuick
import QtQuick.Controls.Basic

// A menu that opens above its button, from the button's edge towards the
// reading direction's end, as wide as its longest entry needs. Its entries
// mirror themselves: a menu sits in the overlay, outside the panel's mirroring.
// Closed without a choice, it gives the keyboard focus back to its button.
Menu {
    id: menu

    required property Item button

    function widest() {
        let result = 0
        for (let i = 0; i < count; ++i)
            result = Math.max(result, itemAt(i).implicitWidth)
        return result
    }

    x: Strings.rtl ? button.width - width : 0
    y: -height - 8
    width: Math.min(Math.max(240, widest()), (button.Window.window ? button.Window.window.width : 272) - 32)

    // Opened by keyboard, the first entry takes the focus at once, as Down would give it.
    onOpened: {
        if (!focusReturn.byKeyboard)
            return
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry && entry.enabled && entry.visible) {
                currentIndex = i
                entry.forceActiveFocus(Qt.TabFocusReason)
                entry.focusReason = Qt.TabFocusReason
                return
            }
        }
    }

    FocusReturn {
        id: focusReturn
        popup: menu
    }
}
