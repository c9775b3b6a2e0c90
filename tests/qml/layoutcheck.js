.pragma library
// What a picture of a screen would show as broken, found item by item: a
// label cut short, a control outside the window, or a shown item cut by a
// box that clips it (a scrolling view's content may lie outside its view).

function describe(item) {
    const name = item.objectName ? item.objectName : String(item).split("(")[0]
    const text = item.text !== undefined && typeof item.text === "string" ? " \"" + item.text.slice(0, 40) + "\"" : ""
    return name + text
}

function isText(item) {
    return item.truncated !== undefined && item.lineCount !== undefined && item.elide !== undefined
}

function isControl(item) {
    return item.checkable !== undefined && item.pressed !== undefined && item.activeFocusOnTab !== undefined
}

function rectIn(item, view) {
    const p = item.mapToItem(view, 0, 0)
    return { x: p.x, y: p.y, right: p.x + item.width, bottom: p.y + item.height }
}

function outside(inner, outer) {
    const slack = 0.5
    return inner.x < outer.x - slack || inner.y < outer.y - slack
            || inner.right > outer.right + slack || inner.bottom > outer.bottom + slack
}

function scrolls(item) {
    return item.contentY !== undefined && item.contentHeight !== undefined && item.flickableDirection !== undefined
}

function walk(item, view, clipper, scrolled, found) {
    if (!item || !item.visible || item.opacity === 0 || item.width <= 0 || item.height <= 0)
        return
    const box = rectIn(item, view)
    if (isText(item) || isControl(item)) {
        const shownText = isText(item) && item.text.length > 0
        // A preview clamped to a few lines is elided on purpose.
        if (isText(item) && item.truncated && item.maximumLineCount > 1000)
            found.push(describe(item) + " is cut short")
        if ((shownText || isControl(item)) && !scrolled && outside(box, { x: 0, y: 0, right: view.width, bottom: view.height }))
            found.push(describe(item) + " is outside the window")
        else if ((shownText || isControl(item)) && clipper && !scrolled && outside(box, rectIn(clipper, view)))
            found.push(describe(item) + " is clipped by " + describe(clipper))
    }
    const nextClipper = item.clip ? item : clipper
    const nextScrolled = scrolled || scrolls(item)
    const children = item.children
    for (let i = 0; i < children.length; ++i)
        walk(children[i], view, nextClipper, nextScrolled, found)
}

// Everything shown under root (popups included when root is a window's content item).
function problems(root, view) {
    const found = []
    walk(root, view || root, null, false, found)
    return found
}

function collectLeft(item, found) {
    if (!item || !item.visible || item.opacity === 0)
        return
    if (isText(item) && item.text.length > 0 && item.effectiveHorizontalAlignment === 1 /* Text.AlignLeft */
            && item.width > item.contentWidth + 1)
        found.push(describe(item))
    const children = item.children
    for (let i = 0; i < children.length; ++i)
        collectLeft(children[i], found)
}

// Shown labels with room to spare that still hug the left edge: in a
// right-to-left interface each of them reads from the wrong side.
function leftAligned(root) {
    const found = []
    collectLeft(root, found)
    return found
}
