pragma Singleton
import QtQuick

// Hands a status text that appears on its own to assistive technology. Qt 6.4
// has no announcement call yet, so there it does nothing: such texts must stay
// readable where they are shown.
QtObject {
    function polite(item, text) {
        send(item, text, false)
    }

    function assertive(item, text) {
        send(item, text, true)
    }

    function send(item, text, urgent) {
        if (!item || !text || typeof item.Accessible.announce !== "function")
            return
        item.Accessible.announce(text, urgent ? 1 : 0)
    }
}
