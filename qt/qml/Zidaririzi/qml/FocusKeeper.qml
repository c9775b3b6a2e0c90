import QtQuick
import QtQuick.Templates as T
import "focusrules.js" as FocusRules

// One rule for a whole window: when the control that has the keyboard focus
// hides, is disabled or goes away, the focus moves on to the control that now
// does its job, or else to the nearest control that shows. Qt keeps the focus
// on a hidden control and drops it on a bare scope when one is disabled or
// destroyed: a keyboard user would then type into nothing, and a screen reader
// read a control that is not there.
// Each step asks what the screen knows, never what has been drawn by then, so
// a slow machine hands the focus to the same control as a fast one: the
// control's `focusSuccessor`; for a list's row, the same control of the row
// now in its place (or, for a row that scrolled away, of the nearest row in
// view); else the next control in the Tab order of the nearest part still
// shown, or the one before. The screens' own rules run first: this one acts
// two turns later, and only where the focus is still lost.
QtObject {
    id: keeper

    // A QQuickWindow: a view that hosts a scene is one too.
    property QtObject window: null
    // The top of the window's content: with nothing of the lost control's own
    // screen left below it, no guess is made across the whole window.
    property Item top: window ? window.contentItem : null

    // The focused control and what was noted of it while it showed: a
    // destroyed control can tell nothing any more.
    property Item watched: null
    property Item successor: null
    property var area: []
    // Where in each part of area the way down to the control went: the index
    // among that part's children.
    property var slots: []
    // The list row the control lies in and its index, and the control's name
    // and rank in the row.
    property Item row: null
    property QtObject rowView: null
    property int rowIndex: -1
    // Where the row stands in area.
    property int rowLevel: -1
    property string name: ""
    property int rank: 0
    property bool byKeyboard: false
    // The popup the control lies in: a closing popup gives the focus back itself.
    property Item popupFrame: null
    property bool pending: false
    // Counts the losses: a wait begun for an earlier one is dropped.
    property int generation: 0
    // Hidden (Qt keeps the focus on it) or disabled (Qt has dropped the focus on its scope).
    readonly property bool watchedShown: !!watched && watched.visible && watched.enabled
    onWatchedShownChanged: {
        if (watched && !watchedShown)
            schedule()
    }

    function childIndex(part, child) {
        for (let i = 0; i < part.children.length; ++i) {
            if (part.children[i] === child)
                return i
        }
        return -1
    }

    function note(item) {
        // The focus is on a shown control again: an earlier loss is over.
        pending = false
        watched = item
        successor = item.focusSuccessor || null
        byKeyboard = item.visualFocus === true || item.focusReason === Qt.TabFocusReason
                     || item.focusReason === Qt.BacktabFocusReason
        const parts = []
        const at = []
        let frame = null
        let child = item
        for (let it = item.parent; it; child = it, it = it.parent) {
            parts.push(it)
            at.push(childIndex(it, child))
            if (!frame && it.parent && it.parent instanceof T.Overlay)
                frame = it
        }
        area = parts
        slots = at
        popupFrame = frame
        const found = FocusRules.rowOf(item)
        row = found ? found.row : null
        rowView = found ? found.view : null
        rowIndex = found ? found.index : -1
        rowLevel = found ? parts.indexOf(found.row) : -1
        name = item.objectName
        rank = found ? Math.max(0, FocusRules.controlsIn(found.row).indexOf(item)) : 0
    }

    // The watched control has gone from the keyboard's reach. A list lets go
    // of a row before the row is destroyed: the focus has left it by then. A
    // focus a screen put on a row that is no control (a list walked by the
    // arrow keys) is no loss.
    function lost() {
        return !watched || !watched.parent || !watched.visible || !watched.enabled
               || (!watched.activeFocus && rowGone())
    }

    // The noted row is no longer its list's row at its index: removed, or let
    // go as it scrolled away. What is left of it is no place for the focus.
    function rowGone() {
        return !!rowView && inScene(rowView) && (!row || FocusRules.rowAt(rowView, rowIndex) !== row)
    }

    function schedule() {
        pending = true
        generation += 1
        const current = generation
        // Two turns: a screen that places its own focus after an action has done so by then.
        Qt.callLater(() => Qt.callLater(() => keeper.handOver(current)))
    }

    function holds(part, item) {
        for (let it = item; it; it = it.parent) {
            if (it === part)
                return true
        }
        return false
    }

    // The focus is still where Qt left it: on the lost control, the window's
    // top, or a scope or view round the control that is no control itself (a
    // list hands it to its current row's frame).
    function stillDropped(focused) {
        if (!focused || focused === watched || focused === window.contentItem || isRoot(focused))
            return true
        if (FocusRules.isControl(focused))
            return false
        for (const part of area) {
            if (part === top || isRoot(part))
                return false
            if (inScene(part) && holds(part, focused))
                return true
        }
        return false
    }

    function isRoot(part) {
        let root = window.contentItem
        while (root && root.parent)
            root = root.parent
        return !!part && part === root
    }

    // Not destroyed, nor taken out of its scene (a list's removed row waits a while for that).
    function inScene(part) {
        return !!part && !!part.parent
    }

    // The same control of the row that took the lost one's row's place, or of
    // the row before when it was the last; for a row that scrolled out of a
    // list's view and was let go, of the nearest row in view, so that the
    // user's scroll stays. Null when the row is still there or the list is empty.
    function rowReplacement() {
        const view = rowView
        if (!view || !inScene(view) || !view.visible || view.count === 0)
            return null
        const index = Math.min(rowIndex, view.count - 1)
        let now = FocusRules.rowAt(view, index)
        if (now === row && inScene(row))
            return null
        if (!now && typeof view.itemAtIndex === "function") {
            const shown = FocusRules.shownRows(view)
            if (shown.length === 0)
                return null
            const above = shown.filter(candidate => view.indexAt(candidate.x + candidate.width / 2,
                                                                 candidate.y + candidate.height / 2) < index)
            // Scrolled away upwards (the row lies below the view): the last row shown, else the first.
            now = above.length === shown.length ? shown[shown.length - 1] : shown[0]
            return FocusRules.matchIn(now, name, rank)
        }
        // A filtered row shows nothing: the next that shows, else the one before.
        for (let step = 0; now && !now.visible && index + step + 1 < view.count; ++step)
            now = FocusRules.rowAt(view, index + step + 1)
        for (let back = index - 1; (!now || !now.visible) && back >= 0; --back)
            now = FocusRules.rowAt(view, back)
        return now && now.visible ? FocusRules.matchIn(now, name, rank) : null
    }

    // The next control in the Tab order after the lost one inside part, else
    // the one before it: what took its place when it hid.
    function neighbourIn(part, level) {
        const child = level === 0 ? watched : area[level - 1]
        const kids = part.children
        let split = child && child.parent === part ? childIndex(part, child) : -1
        const gone = split < 0
        if (gone)
            split = Math.min(slots[level], kids.length)
        const usable = control => control && control !== watched ? control : null
        for (let i = gone ? split : split + 1; i < kids.length; ++i) {
            if (kids[i] instanceof T.Overlay)
                continue
            const found = usable(FocusRules.firstControl(kids[i]))
            if (found)
                return found
        }
        for (let i = split - 1; i >= 0; --i) {
            if (kids[i] instanceof T.Overlay)
                continue
            const found = usable(FocusRules.lastControl(kids[i]))
            if (found)
                return found
        }
        return null
    }

    function replacement() {
        // The control that now does the job, or the one that does that one's.
        let next = successor
        for (let step = 0; next && step < 4; ++step) {
            if (FocusRules.usable(next))
                return next
            next = next.focusSuccessor || null
        }
        const inRow = rowReplacement()
        if (inRow)
            return inRow
        const gone = rowGone()
        for (let i = gone ? rowLevel + 1 : 0; i < area.length; ++i) {
            const part = area[i]
            if (part === top || isRoot(part))
                return null
            if (!inScene(part) || !part.visible || !part.enabled)
                continue
            // A list's made rows stand in the order they were made, not read.
            if (rowView && part === rowView.contentItem)
                continue
            const found = neighbourIn(part, i)
            if (found)
                return found
            // A popup's controls are its own: none there leaves the focus to it.
            if (part === popupFrame)
                return null
        }
        return null
    }

    function handOver(current) {
        if (!pending || current !== generation)
            return
        pending = false
        if (!window)
            return
        if (!lost())
            return
        // Placed meanwhile by the screen's own rule, or by the user: left there.
        // What happens to the control that had it is no longer the focus's.
        if (!stillDropped(window.activeFocusItem)) {
            if (watched && !watched.activeFocus)
                watched = null
            return
        }
        // A closing popup hands the focus back to its opener itself: it let go of the focus as it began to close.
        if (popupFrame && (!popupFrame.visible || !popupFrame.focus))
            return
        const target = replacement()
        if (target)
            target.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    readonly property Connections focusMoves: Connections {
        target: keeper.window
        function onActiveFocusItemChanged() {
            const item = keeper.window.activeFocusItem
            if (FocusRules.usable(item))
                keeper.note(item)
            // Disabled or destroyed (a destroyed control still shows as this
            // runs): Qt has dropped the focus on the scope around it.
            else if (keeper.watched)
                keeper.schedule()
        }
    }
}

