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
