.pragma library
// Tab stays the text area's own character; Ctrl+Tab and Ctrl+Shift+Tab move
// the focus out of it, the usual way out of a text area on the desktop.
function leaveOnControlTab(area, event) {
    const control = (event.modifiers & Qt.ControlModifier) !== 0
    if (!control || (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab))
        return false
    const forward = event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier) === 0
    const next = area.nextItemInFocusChain(forward)
    if (next && next !== area)
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    event.accepted = true
    return true
}
