import QtQuick
import QtQuick.Window
import "scrolling.js" as Scrolling
import "focusrules.js" as FocusRules

// Keeps the control that the keyboard reaches in view in a scrolling area:
// whenever the window's focus moves to an item inside `flickable`, or the
// area's height or the focused item's own height changes while it holds the
// focus, an area that cuts the item off scrolls by the least amount that shows
// it whole with `margin` pixels to spare (the shared rule of scrolling.js).
// Page Up, Page Down, Ctrl+Home and Ctrl+End that the focused control leaves
// unused scroll the area (scrollByKey); an area that places its focused
// controls itself keeps only the keys (followsFocus false). The position is
// set at once: a keyboard user reads on where the focus went. In a list whose
// rows are made as they come into view, a page key takes the focus along to
// the same control of the row it reached (Ctrl+End the last, Ctrl+Home the
// first), so that the row it leaves may go and the next Tab goes on from there.
QtObject {
    id: reveal

    // A Flickable: an item, so that a scroll view's content item can be handed over as it is.
    property Item flickable: null
    property int margin: 8
    property bool enabled: true
    property bool followsFocus: true

    // The item to bring into view for a focused one: the nearest scrolling area
    // inside this one (its own view keeps the item visible within it), or the
    // frame an item names as drawing its focus ring; null outside this area.
    function targetFor(item) {
        if (!flickable || !item)
            return null
        const frame = item.focusFrame || null
        let target = item
        for (let at = item.parent; at; at = at.parent) {
            if (at === flickable.contentItem)
                return target
            if (at === flickable)
                return null
            if (at === frame || isFlickable(at))
                target = at
        }
        return null
    }

    // The scrollable range, with the margins a view keeps round its content.
    function firstY() {
        return Scrolling.firstY(flickable)
    }

    function lastY() {
        return Scrolling.lastY(flickable)
    }

    function isFlickable(item) {
        return item.contentY !== undefined && item.flickableDirection !== undefined
    }

    // The content position that shows target whole: the shared rule, and never
    // past either end even while the target shows. A target taller than the
    // view is left where it fills the view, else shown from its top: this runs
    // again at every resize, and must not flip such a target between its ends.
    function positionFor(target) {
        const view = flickable.height
        if (target.height + 2 * margin <= view)
            return Scrolling.clampedY(flickable, Scrolling.revealedY(flickable, target, margin))
        const top = Scrolling.topOf(flickable, target) - margin
        const bottom = top + target.height + 2 * margin
        const y = flickable.contentY
        const shown = Math.min(bottom, y + view) - Math.max(top, y)
        return Scrolling.clampedY(flickable, shown < view - 2 * margin ? top : y)
    }

    function schedule() {
        Qt.callLater(() => Qt.callLater(() => reveal.showFocus()))
    }

    // The target last placed: it alone is followed when its own size changes.
    property Item placed: null
    // Its height when last seen, and the room below it that its growth keeps (NaN: none).
    property real placedHeight: 0
    property real keptRoom: NaN

    function showFocus() {
        // A flick or a drag under way is the user's: it is not turned back.
        if (!enabled || !followsFocus || !flickable || !flickable.visible || !flickable.Window.window
                || flickable.moving)
            return
        const item = flickable.Window.activeFocusItem
        const target = item && item.visible ? targetFor(item) : null
        const room = target === placed ? keptRoom : NaN
        placed = target
        placedHeight = target ? target.height : 0
        keptRoom = NaN
        if (!target)
            return
        let y = positionFor(target)
        if (!isNaN(room)) {
            const top = Scrolling.topOf(flickable, target)
            y = Scrolling.clampedY(flickable, Math.max(y, Math.min(top - margin, top + target.height + room - flickable.height)))
        }
        if (Math.abs(y - flickable.contentY) >= 0.5)
            flickable.contentY = y
    }

    // Handles a key that reached the area unused. True when it scrolled. The
    // page keys of a field being typed in, or of a read-only text with a
    // caret, stay its own: its text, not the page, is what they move through.
    function scrollByKey(event) {
        event.accepted = false
        if (!enabled || !flickable || !flickable.interactive)
            return false
        const focused = flickable.Window.activeFocusItem
        if (focused && focused.cursorPosition !== undefined
                && (focused.readOnly === false || focused.selectByKeyboard === true))
            return false
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        const page = Math.max(1, flickable.height - 40)
        const first = firstY()
        const last = lastY()
        let y = NaN
        if (modifiers === Qt.NoModifier && event.key === Qt.Key_PageDown)
            y = flickable.contentY + page
        else if (modifiers === Qt.NoModifier && event.key === Qt.Key_PageUp)
            y = flickable.contentY - page
        else if (modifiers === Qt.ControlModifier && event.key === Qt.Key_Home)
            y = first
        else if (modifiers === Qt.ControlModifier && event.key === Qt.Key_End)
            y = last
        if (isNaN(y))
            return false
        const held = heldRow()
        // A list knows its length only once its rows are made: it finds its own ends.
        if (typeof flickable.positionViewAtEnd === "function" && (y === first || y === last)) {
            if (y === first ? flickable.atYBeginning : flickable.atYEnd)
                return false
            if (y === first)
                flickable.positionViewAtBeginning()
            else
                flickable.positionViewAtEnd()
            followKey(held, y === first ? "first" : "last")
            event.accepted = true
            return true
        }
        const down = y > flickable.contentY
        y = Scrolling.clampedY(flickable, y)
        // At its end the key goes on to an area around this one.
        if (Math.abs(y - flickable.contentY) < 0.5)
            return false
        flickable.contentY = y
        followKey(held, down ? "down" : "up")
        event.accepted = true
        return true
    }

    // The focused control's place in a row of this list, noted before a page
    // key moves the list: the list lets go of a row that scrolls far enough.
    function heldRow() {
        if (!followsFocus || typeof flickable.itemAtIndex !== "function")
            return null
        const focused = flickable.Window.activeFocusItem
        const found = focused ? FocusRules.rowOf(focused) : null
        if (!found || found.view !== flickable)
            return null
        found.control = focused
        found.name = focused.objectName
        found.rank = Math.max(0, FocusRules.controlsIn(found.row).indexOf(focused))
        return found
    }

    // After a page key in a list: a focused row control that no longer shows
    // whole hands the focus to the same control of the row the key reached,
    // the first or last row shown. Shown whole, it is not moved again. A list
    // that places its focused controls itself keeps its focused row.
    function followKey(held, where) {
        if (!held)
            return
        const rows = FocusRules.shownRows(flickable)
        if (rows.length === 0)
            return
        const control = held.control
        const kept = control && control.activeFocus
        if (kept && where !== "first" && where !== "last") {
            const top = Scrolling.topOf(flickable, control)
            if (top >= flickable.contentY && top + control.height <= flickable.contentY + flickable.height)
                return
        }
        const row = where === "first" || where === "up" ? rows[0] : rows[rows.length - 1]
        if (kept && row === held.row)
            return
        const target = FocusRules.matchIn(row, held.name, held.rank)
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason)
    }

    readonly property Connections focusMoves: Connections {
        target: reveal.flickable ? reveal.flickable.Window.window : null
        ignoreUnknownSignals: true
        // Two turns later: the focused control and the layout have settled, and
        // a screen that places its own focused controls has done so.
        function onActiveFocusItemChanged() {
            reveal.schedule()
        }
    }

    // A resize settles as the layouts reflow over the next frames, which may
    // come after the deferred placing has run: for a moment after it, each frame
    // places the focus again. Outside that moment a growing text (a translation
    // coming in) leaves the view where the user put it.
    readonly property Timer settling: Timer {
        interval: 500
    }

    readonly property Connections settlingFrames: Connections {
        target: reveal.settling.running && reveal.flickable ? reveal.flickable.Window.window : null
        ignoreUnknownSignals: true
        function onAfterAnimating() {
            reveal.showFocus()
        }
    }

    // A focused control that grows (a chosen card whose title wraps to a second
    // line) after it was placed is placed again, as long as some of it shows:
    // one scrolled out of sight stays where the user put the view. It keeps the
    // room the view showed below it, all of it where that ran to the end of the
    // content, else up to the margin: a card that wraps sits as far from the
    // edge as one that does not. The layout sizes the card before the content
    // height follows, so the view's end read here is the one before it grew.
    readonly property Connections targetResizes: Connections {
        target: reveal.placed
        function onHeightChanged() {
            const target = reveal.placed
            const view = reveal.flickable
            const grown = target.height - reveal.placedHeight
            reveal.placedHeight = target.height
            const top = Scrolling.topOf(view, target)
            if (top >= view.contentY + view.height || top + target.height <= view.contentY)
                return
            const room = view.contentY + view.height - (top + target.height - grown)
            if (grown > 0 && room > 0 && isNaN(reveal.keptRoom))
                reveal.keptRoom = view.contentY >= reveal.lastY() - 0.5 ? room : Math.min(room, reveal.margin)
            reveal.schedule()
        }
    }

    readonly property Connections resizes: Connections {
        target: reveal.flickable
        function onHeightChanged() {
            reveal.settling.restart()
            reveal.schedule()
        }
        function onWidthChanged() {
            reveal.settling.restart()
            reveal.schedule()
        }
        function onVisibleChanged() {
            reveal.schedule()
        }
    }
}

