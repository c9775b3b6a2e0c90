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
    property var area: []
    property point centre
    property bool byKeyboard: false
    // The popup the control lies in: a closing popup gives the focus back itself.
    property Item popupFrame: null
    property bool pending: false
    // Hidden (Qt keeps the focus on it) or disabled (Qt has dropped the focus on its scope).
    readonly property bool watchedShown: !!watched && watched.visible && watched.enabled
    onWatchedShownChanged: {
        if (watched && !watchedShown)
            schedule()
    }

    function note(item) {
        watched = item
        successor = item.focusSuccessor || null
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
            centre = item.mapToItem(null, item.width / 2, item.height / 2)
    }

    // The watched control has gone from the keyboard's reach.
    function lost() {
        return !watched || !watched.parent || !watched.visible || !watched.enabled
    }

    function schedule() {
        if (pending)
            return
        pending = true
        if (watched)
            place(watched)
        // Two turns: a screen that places its own focus after an action has
        // done so by then. Then a frame, whose polish has laid out what the
        // loss moved: the row that took a removed one's place is the nearest.
        Qt.callLater(() => Qt.callLater(() => keeper.afterTurns()))
    }

    function afterTurns() {
        if (!pending)
            return
        if (window && window.visible) {
            awaitingFrame = true
            window.update()
            frameMissing.restart()
        } else {
            handOver()
        }
    }

    function afterFrame() {
        if (!awaitingFrame)
            return
        awaitingFrame = false
        frameMissing.stop()
        handOver()
    }

    property bool awaitingFrame: false

    // A window that draws no frame (covered, or minimised) still hands the focus on.
    readonly property Timer frameMissing: Timer {
        interval: 100
        onTriggered: keeper.afterFrame()
    }

    readonly property Connections frames: Connections {
        target: keeper.awaitingFrame ? keeper.window : null
        function onAfterAnimating() {
            keeper.afterFrame()
        }
    }

    function distance(item) {
        const at = item.mapToItem(null, 0, 0)
        const dx = Math.max(at.x - centre.x, 0, centre.x - at.x - item.width)
        const dy = Math.max(at.y - centre.y, 0, centre.y - at.y - item.height)
        return dx * dx + dy * dy
    }

    // The shown control under part nearest to where the lost one stood.
    function nearest(part) {
        let best = null
        let bestDistance = Infinity
        const walk = item => {
            if (!item.visible || !item.enabled || item instanceof T.Overlay)
                return
            if (item.activeFocusOnTab && item !== keeper.watched) {
                const d = distance(item)
                if (d < bestDistance) {
                    best = item
                    bestDistance = d
                }
            }
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(part)
        return best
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
        for (const part of area) {
            if (part === top || isRoot(part))
                return null
            if (!inScene(part) || !part.visible)
                continue
            const found = nearest(part)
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
