import QtQuick
import QtQuick.Templates as T
import "focusrules.js" as FocusRules

// Hands the keyboard focus back, when `popup` closes, to the control that had
// it when the popup opened, unless the popup's own work has put it somewhere else.
// When that work took the control away with its screen, the focus goes to the
// screen that replaced it, never to a hidden control or the window's top.
// A part of the screen whose layout can change under an open popup (hiding the
// opener, showing another control for the same job) says so with two
// functions: roleOf(item), the job of a control in it ("" for none), and
// successorFor(role), the control shown now that does that job, or null.
QtObject {
    id: focusReturn

    required property T.Popup popup
    // Where the focus returns; set before the popup opens to name another control.
    property Item opener: null
    // Whether the keyboard had the focus when the popup opened: its ring comes back with it.
    property bool byKeyboard: false
    // The opener's ancestors, nearest first: where the focus goes when the opener is gone.
    property var openerArea: []
    // Whether this opening's opener is noted: a popup that moves the focus as it opens notes it first.
    property bool noted: false
    // The nearest of the opener's ancestors that knows its job, and that job.
    property Item roleHolder: null
    property string openerRole: ""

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

    // The popup layer the popup opened in: a focus in another popup there is that popup's.
    property Item overlay: null

    function inOtherPopup(item) {
        for (let it = item; it && overlay; it = it.parent) {
            if (it.parent === overlay)
                return true
        }
        return false
    }

    // The focus is nowhere a user could act: gone, on a window's root, left on a
    // hidden item, or on a container that is no control.
    function focusLost() {
        const item = focusedItem()
        const window = popup.parent ? popup.parent.Window.window : null
        return !item || !item.visible || holds(item)
               || (window && (item === window.contentItem || item === popup.parent))
               || (!FocusRules.isControl(item) && !inOtherPopup(item))
    }

    // Runs a turn after the popup closed, with what was noted when it opened.
    function returnFocus(target, area, keyboard, holder, role) {
        // Opened again meanwhile: the focus is the new opening's.
        if (popup.visible)
            return
        const reason = keyboard ? Qt.TabFocusReason : Qt.PopupFocusReason
        const successor = holder && holder.visible && role.length > 0 ? holder.successorFor(role) : null
        if (target && target.visible && target.enabled) {
            if (focusLost())
                target.forceActiveFocus(reason)
            // Closing work may have put the focus back already, with a reason that draws no ring.
            else if (keyboard && target.activeFocus && target.focusReason !== undefined)
                target.focusReason = Qt.TabFocusReason
        } else if (successor && focusLost()) {
            // The layout changed while the popup was open: the control doing the opener's job now.
            successor.forceActiveFocus(reason)
        } else if (area.length > 0 && focusLost()) {
            for (const part of area) {
                if (part && part.visible) {
                    const next = FocusRules.firstControl(part)
                    if (next)
                        next.forceActiveFocus(reason)
                    return
                }
            }
        }
    }

    // Called again by a popup that moves the focus as it opens: only the first call counts.
    function noteOpener() {
        if (noted)
            return
        noted = true
        const item = focusedItem()
        const frame = popup.contentItem ? popup.contentItem.parent : null
        overlay = frame ? frame.parent : null
        if (!opener && item && !holds(item))
            opener = item
        const area = []
        for (let it = opener; it; it = it.parent)
            area.push(it)
        openerArea = area
        roleHolder = null
        openerRole = ""
        for (const part of area) {
            if (typeof part.roleOf === "function" && typeof part.successorFor === "function") {
                roleHolder = part
                openerRole = part.roleOf(opener)
                break
            }
        }
        // A screen's heading is where the keyboard was put: its user reads by keys.
        byKeyboard = !!item && (item.visualFocus === true || item.screenHeading === true)
    }

    // A connection of its own, so that the popup's own handlers leave it in place.
    property Connections watcher: Connections {
        target: focusReturn.popup
        function onAboutToShow() {
            focusReturn.noteOpener()
        }
        // Deferred, so that the popup's own closing work may place the focus first.
        // When the opener is gone with the screen the popup's work replaced,
        // the focus goes to the first control of the nearest part still shown.
        function onClosed() {
            const target = focusReturn.opener
            const area = focusReturn.openerArea
            const keyboard = focusReturn.byKeyboard
            const holder = focusReturn.roleHolder
            const role = focusReturn.openerRole
            focusReturn.opener = null
            focusReturn.openerArea = []
            focusReturn.roleHolder = null
            focusReturn.openerRole = ""
            focusReturn.noted = false
            Qt.callLater(focusReturn.returnFocus, target, area, keyboard, holder, role)
        }
    }
}
