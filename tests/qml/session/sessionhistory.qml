import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The history page on the real session (whose built-in examples know only a
// few sentences): a finished translation adds its row
// on top while the rows already shown keep their delegates, deleting removes
// one row, and a hidden page holds no rows at all.
TestCase {
    id: testCase
    name: "SessionHistory"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component { id: paneComponent; HistoryPane { width: 860; height: 660 } }

    function init() {
        app.preference("history", true)
        app.clearHistory()
    }

    function cleanup() {
        app.clearHistory()
        app.preference("history", false)
    }

    function translateText(text) {
        app.setSource(text)
        app.translate()
        tryCompare(app, "state", "complete", 5000)
    }

    function test_rowsFollowTheSessionOneByOne() {
        const pane = createTemporaryObject(paneComponent, testCase)
        const list = findChild(pane, "historyList")
        verify(findChild(pane, "historyEmpty").visible)
        translateText("Hallo Welt")
        tryCompare(list, "count", 1)
        waitForRendering(list)
        const first = list.itemAtIndex(0)
        compare(findChild(first, "historyEntrySource").text, "Hallo Welt")
        verify(!findChild(pane, "historyEmpty").visible)

        translateText("Guten Morgen! Können wir unser Treffen auf morgen verschieben?")
        tryCompare(list, "count", 2)
        waitForRendering(list)
        compare(findChild(list.itemAtIndex(0), "historyEntrySource").text, "Guten Morgen! Können wir unser Treffen auf morgen verschieben?")
        verify(list.itemAtIndex(1) === first, "the row already shown keeps its delegate")

        mouseClick(findChild(list.itemAtIndex(0), "deleteHistoryButton"))
        compare(list.count, 1)
        compare(app.history.length, 1)
        tryVerify(() => list.itemAtIndex(0) === first, 1000, "the remaining row keeps its delegate")

        pane.visible = false
        compare(list.count, 0, "a hidden page holds no rows")
        translateText("hallo welt")
        compare(list.count, 0)
        pane.visible = true
        compare(list.count, 2)
        waitForRendering(list)
        compare(findChild(list.itemAtIndex(0), "historyEntrySource").text, "hallo welt")
    }
}
