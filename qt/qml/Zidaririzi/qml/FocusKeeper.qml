import QtQuick
import QtQuick.Templates as T
import "focusrules.js" as FocusRules

// One rule for a whole window: when the control that has the keyboard focus
// hides, is disabled or goes away, the focus moves on to the control that now
// does its job, or else to the nearest control that shows. Qt keeps the focus
// on a hidden control and drops it on a bare scope when one is disabled or
// destroyed: a keyboard user would then type into nothing, and a screen reader
// read a control that is not there.
// A control names its successor in `focusSuccessor`; the screens' own rules
// run first, so this one acts only where the focus is still lost a moment later.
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
    // Its neighbours in the Tab order.
    property Item following: null
    property Item preceding: null
    property var area: []
    // Where the control's centre stood in each of those: a scroll moves none of them.
    property var spots: []
    property bool byKeyboard: false
    // The popup the control lies in: a closing popup gives the focus back itself.
    property Item popupFrame: null
    property bool pending: false
    // Counts the losses: a wait begun for an earlier one is dropped.
    property int generation: 0
    // Frames still to come before the hand-over.
    property int framesToWait: 0
    // Hidden (Qt keeps the focus on it) or disabled (Qt has dropped the focus on its scope).
    readonly property bool watchedShown: !!watched && watched.visible && watched.enabled
    onWatchedShownChanged: {
        if (watched && !watchedShown)
            schedule()
    }

    function note(item) {
        // The focus is on a shown control again: an earlier loss is over.
        pending = false
        watched = item
        successor = item.focusSuccessor || null
        following = item.nextItemInFocusChain(true)
        preceding = item.nextItemInFocusChain(false)
        byKeyboard = item.visualFocus === true || item.focusReason === Qt.TabFocusReason
                     || item.focusReason === Qt.BacktabFocusReason
        const parts = []
        let frame = null
        for (let it = item.parent; it; it = it.parent) {
            parts.push(it)
            if (!frame && it.parent && it.parent instanceof T.Overlay)
                frame = it
        }
        area = parts
        popupFrame = frame
        place(item)
    }

    function place(item) {
        // A control taken out of its scene has no place in the window any more.
        if (item.parent && (item.width > 0 || item.height > 0))
            spots = area.map(part => part ? item.mapToItem(part, item.width / 2, item.height / 2) : null)
    }

    // The watched control has gone from the keyboard's reach.
    function lost() {
        return !watched || !watched.parent || !watched.visible || !watched.enabled
    }

    function schedule() {
        // Where the control stood as it was lost: it moves as it goes (a list
        // lays its rows out again round a removed one).
        if (watched && !pending)
            place(watched)
        pending = true
        generation += 1
        const current = generation
        // Two turns: a screen that places its own focus after an action has
        // done so by then. Then two frames, whose polish has laid out what the
        // loss moved (a layout inside a layout settles a frame later): the row
        // that took a removed one's place is the nearest.
        Qt.callLater(() => Qt.callLater(() => keeper.afterTurns(current)))
    }

    function afterTurns(current) {
        if (!pending || current !== generation)
            return
        if (window && window.visible) {
            framesToWait = 2
            window.update()
            frameMissing.restart()
        } else {
            handOver()
        }
    }

    function afterFrame(missing) {
        if (framesToWait <= 0)
            return
        framesToWait = missing ? 0 : framesToWait - 1
        if (framesToWait > 0) {
            window.update()
            return
        }
        frameMissing.stop()
        handOver()
    }

    // A window that draws no frame (covered, or minimised) still hands the focus on.
    readonly property Timer frameMissing: Timer {
        interval: 100
        onTriggered: keeper.afterFrame(true)
    }

    readonly property Connections frames: Connections {
        target: keeper.framesToWait > 0 ? keeper.window : null
        function onAfterAnimating() {
            keeper.afterFrame(false)
        }
    }

    // A control's box in part's coordinates.
    function boxIn(item, part) {
        const at = item.mapToItem(part, 0, 0)
        return { x: at.x, y: at.y, right: at.x + item.width, bottom: at.y + item.height, item: item }
    }

    // Reading order: line by line, and along a line in the reading direction.
    function readsBefore(a, b) {
        const sameLine = a.y < b.bottom && b.y < a.bottom
        if (!sameLine)
            return a.y < b.y
        return Strings.rtl ? a.right > b.right : a.x < b.x
    }

    // The shown control under part that takes the lost one's place: the one
    // now standing at spot, else its neighbour in the Tab order, else the
    // next in reading order, else the one before.
    function nearest(part, spot) {
        const boxes = []
        const walk = item => {
            if (!item.visible || !item.enabled || item instanceof T.Overlay)
                return
            if (item.activeFocusOnTab && item !== keeper.watched)
                boxes.push(boxIn(item, part))
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(part)
        for (const box of boxes) {
            if (box.x <= spot.x && spot.x <= box.right && box.y <= spot.y && spot.y <= box.bottom)
                return box.item
        }
        for (const neighbour of [following, preceding]) {
            if (FocusRules.usable(neighbour) && neighbour !== watched && holds(part, neighbour))
                return neighbour
        }
        const here = { x: spot.x, y: spot.y, right: spot.x, bottom: spot.y }
        let next = null
        let previous = null
        for (const box of boxes) {
            if (readsBefore(here, box)) {
                if (!next || readsBefore(box, next))
                    next = box
            } else if (!previous || readsBefore(previous, box)) {
                previous = box
            }
        }
        return next ? next.item : previous ? previous.item : null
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

    function replacement() {
        // The control that now does the job, or the one that does that one's.
        let next = successor
        for (let step = 0; next && step < 4; ++step) {
            if (FocusRules.usable(next))
                return next
            next = next.focusSuccessor || null
        }
        for (let i = 0; i < area.length; ++i) {
            const part = area[i]
            if (part === top || isRoot(part))
                return null
            if (!inScene(part) || !part.visible || !spots[i])
                continue
            const found = nearest(part, spots[i])
            if (found)
                return found
            // A popup's controls are its own: none there leaves the focus to it.
            if (part === popupFrame)
                return null
        }
        return null
    }

    function handOver() {
        if (!pending)
            return
        pending = false
        if (!window)
            return
        if (!lost()) {
            // Moved on by choice: what happens to that control later is not the focus's.
            if (!watched.activeFocus)
                watched = null
            return
        }
        // Placed meanwhile by the screen's own rule, or by the user: left there.
        if (!stillDropped(window.activeFocusItem))
            return
        // A closing popup hands the focus back to its opener itself.
        if (popupFrame && !popupFrame.visible)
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
