.pragma library
// What the keyboard can act on, shared by the rules that hand the focus on.

// A control that takes the focus, a text editor, or a screen's heading. A
// layout, view or scope that holds the focus reads as an unnamed panel, and
// Tab from it starts at the window's top.
function isControl(item) {
    return item.activeFocusOnTab || item.screenHeading === true || item.readOnly !== undefined
           || (item.focusPolicy !== undefined && item.focusPolicy !== Qt.NoFocus)
}

// A control the focus may be given to now: shown and enabled.
function usable(item) {
    return !!item && item.visible && item.enabled && isControl(item)
}

// The first control a keyboard reaches under item, in the order it is laid out.
function firstControl(item) {
    if (!item || !item.visible || !item.enabled)
        return null
    if (item.activeFocusOnTab)
        return item
    for (let i = 0; i < item.children.length; ++i) {
        const found = firstControl(item.children[i])
        if (found)
            return found
    }
    return null
}

// The last control a keyboard reaches under item.
function lastControl(item) {
    if (!item || !item.visible || !item.enabled)
        return null
    for (let i = item.children.length - 1; i >= 0; --i) {
        const found = lastControl(item.children[i])
        if (found)
            return found
    }
    return item.activeFocusOnTab ? item : null
}

// The shown controls under item, in the order the keyboard reaches them.
function controlsIn(item, found) {
    const list = found || []
    if (!item || !item.visible || !item.enabled)
        return list
    if (item.activeFocusOnTab)
        list.push(item)
    for (let i = 0; i < item.children.length; ++i)
        controlsIn(item.children[i], list)
    return list
}

// The row of a list that holds item: a ListView's or a Repeater's delegate,
// with its view and index; null outside a list.
function rowOf(item) {
    for (let row = item; row && row.parent; row = row.parent) {
        const holder = row.parent
        const view = holder.parent
        if (view && holder === view.contentItem && typeof view.itemAtIndex === "function") {
            const index = view.indexAt(row.x + row.width / 2, row.y + row.height / 2)
            if (index >= 0 && view.itemAtIndex(index) === row)
                return { view: view, index: index, row: row }
        }
        for (let i = 0; i < holder.children.length; ++i) {
            const repeater = holder.children[i]
            // A view has an itemAt of its own, by position.
            if (repeater === row || typeof repeater.itemAt !== "function" || repeater.count === undefined
                    || typeof repeater.itemAtIndex === "function")
                continue
            for (let k = 0; k < repeater.count; ++k) {
                if (repeater.itemAt(k) === row)
                    return { view: repeater, index: k, row: row }
            }
        }
    }
    return null
}

// A list's row at index, once the list has laid out what changed: a ListView
// makes only the rows round its view.
function rowAt(view, index) {
    if (typeof view.itemAtIndex === "function") {
        view.forceLayout()
        return view.itemAtIndex(index)
    }
    return view.itemAt(index)
}

// The control of row that does the job of the one named name, the rank-th of
// its row: a row's controls keep their names, or at least their order.
function matchIn(row, name, rank) {
    const controls = controlsIn(row)
    if (controls.length === 0)
        return null
    if (name.length > 0) {
        for (const control of controls) {
            if (control.objectName === name)
                return control
        }
    }
    return controls[Math.max(0, Math.min(rank, controls.length - 1))]
}

// Whether a ListView's row shows: whole, or with some of it in the view.
function rowShown(view, row, whole) {
    if (!row || !row.visible || row.height <= 0)
        return false
    const top = view.contentY
    const bottom = top + view.height
    return whole ? row.y >= top - 0.5 && row.y + row.height <= bottom + 0.5
                 : row.y < bottom && row.y + row.height > top
}

// The rows of a ListView that show whole, in the list's order; rows taller
// than the view count when some of them shows.
function shownRows(view) {
    view.forceLayout()
    const rows = []
    const made = view.contentItem.children
    for (let i = 0; i < made.length; ++i) {
        const row = made[i]
        const index = view.indexAt(row.x + row.width / 2, row.y + row.height / 2)
        if (index >= 0 && view.itemAtIndex(index) === row && rowShown(view, row, false))
            rows.push({ index: index, row: row, whole: rowShown(view, row, true) })
    }
    rows.sort((a, b) => a.index - b.index)
    const whole = rows.filter(entry => entry.whole)
    return (whole.length > 0 ? whole : rows).map(entry => entry.row)
}
