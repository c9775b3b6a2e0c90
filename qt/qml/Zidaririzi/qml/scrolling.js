.pragma library
// Where a scrolling area (any Flickable: a scroll view's content item, a list)
// stands to show one of its items. One rule for every area, so that the
// keyboard finds the same behaviour on every page.

// The first content position, with the margin a view keeps above its content.
function firstY(view) {
    return view.originY - view.topMargin
}

// The last content position, with the margin a view keeps below its content.
function lastY(view) {
    return Math.max(firstY(view), view.originY + view.contentHeight + view.bottomMargin - view.height)
}

function clampedY(view, y) {
    return Math.max(firstY(view), Math.min(lastY(view), y))
}

// Where the item's top lies in the view's content.
function topOf(view, item) {
    return item.mapToItem(view.contentItem, 0, 0).y
}

// The position that shows the item from its top, margin pixels below the view's top.
function topY(view, item, margin) {
    return clampedY(view, topOf(view, item) - margin)
}

// The position that shows the item with margin pixels to spare on the side
// the view cuts it off, never past either end. While all of it shows the
// view stays; a view that cuts its top lines it up by its top.
function revealedY(view, item, margin) {
    const top = topOf(view, item)
    const bottom = top + item.height
    if (top < view.contentY)
        return clampedY(view, top - margin)
    if (bottom > view.contentY + view.height)
        return clampedY(view, bottom + margin - view.height)
    return view.contentY
}

// Scrolls the view at once to revealedY: a keyboard user reads on where the focus went.
function reveal(view, item, margin) {
    const y = revealedY(view, item, margin)
    if (y !== view.contentY)
        view.contentY = y
}
