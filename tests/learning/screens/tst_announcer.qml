import QtQuick
import QtTest
import Zidaririzi

// Announcing is safe to call on every Qt: without the call it does nothing.
TestCase {
    name: "Announcer"

    Item { id: target }

    function test_announceWithoutFailing() {
        Announcer.polite(target, "Saved")
        Announcer.assertive(target, "Could not save")
        Announcer.polite(null, "Nobody to tell")
        Announcer.polite(target, "")
    }
}
