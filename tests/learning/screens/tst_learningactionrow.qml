import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtTest
import Zidaririzi

// The learning screens' card button: its look by size and state, and a
// focused card keeping itself inside its scroll view.
TestCase {
    id: testCase
    name: "LearningActionRow"
    width: 700
    height: 600
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        LearningActionRow {}
    }

    // A scroll view 200 pixels high over rows of 80 pixels, 10 apart, which
    // it leaves to keep themselves in view, as the screens' views of rows do.
    Component {
        id: listComponent
        AppScrollView {
            id: scroll
            property alias column: column
            property alias spacer: spacer
            width: 420
            height: 200
            contentWidth: availableWidth
            focusReveal.followsFocus: false

            ColumnLayout {
                id: column
                width: scroll.availableWidth
                spacing: 10
                Item { id: spacer; visible: Layout.preferredHeight > 0; Layout.preferredHeight: 0 }
                Repeater {
                    model: 8
                    LearningActionRow {
                        objectName: "row" + index
                        text: "Row " + index
                        scrollView: scroll
                        Layout.fillWidth: true
                        Layout.preferredHeight: 80
                    }
                }
            }
        }
    }

    function init() {
        app.reset()
        desktop.reset()
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: true }
    }

    function same(actual, expected, message) {
        verify(Qt.colorEqual(actual, expected), (message || "") + ": " + actual + " != " + expected)
    }

    function test_layoutBySize_data() {
        return [
            { tag: "compact", width: 399, compact: true, padding: 10, spacing: 10, picture: 40, title: 15, prominentTitle: 17, detail: 13 },
            { tag: "regular", width: 400, compact: false, padding: 14, spacing: 14, picture: 56, title: 16, prominentTitle: 18, detail: 14 },
        ]
    }

    function test_layoutBySize(data) {
        const row = createTemporaryObject(rowComponent, testCase, {
            width: data.width, text: "Ball games", detail: "Practise the words of a match",
            illustration: "qrc:/learning/cards/learn-card-ball@2x.png" })
        compare(row.compact, data.compact)
        compare(row.padding, data.padding)
        compare(row.contentItem.spacing, data.spacing)
        const picture = findChild(row, "learningActionRowPicture")
        const title = findChild(row, "learningActionRowTitle")
        const detail = findChild(row, "learningActionRowDetail")
        tryCompare(picture, "status", Image.Ready)
        compare(picture.width, data.picture)
        compare(picture.height, data.picture)
        // Decoded at the size shown, not at the card file's size.
        compare(picture.sourceSize, Qt.size(data.picture, data.picture))
        compare(title.font.pixelSize, data.title)
        compare(detail.font.pixelSize, data.detail)
        verify(detail.visible)
        row.prominent = true
        compare(title.font.pixelSize, data.prominentTitle)
        compare(title.mapToItem(row, 0, 0).x - picture.mapToItem(row, 0, 0).x, picture.width + data.spacing)
        compare(row.implicitHeight, Math.max(56, row.implicitContentHeight + 2 * data.padding))
    }

    function test_titleAloneStartsAtPadding() {
        const row = createTemporaryObject(rowComponent, testCase, { width: 300, text: "Go" })
        const title = findChild(row, "learningActionRowTitle")
        verify(!findChild(row, "learningActionRowDetail").visible)
        verify(!findChild(row, "learningActionRowPicture").visible)
        compare(title.mapToItem(row, 0, 0).x, row.leftPadding)
        compare(row.implicitHeight, 56)
        compare(row.Accessible.name, "Go")
        row.detail = "Next lesson"
        compare(row.Accessible.description, "Next lesson")
    }

    // The opacity an item is drawn with inside the row: its own times that of the items around it.
    function shownOpacity(item) {
        let opacity = 1
        for (let at = item; at && at !== testCase; at = at.parent)
            opacity *= at.opacity
        return opacity
    }

    function test_coloursByState() {
        const row = createTemporaryObject(rowComponent, testCase, { width: 300, text: "Go" })
        const card = row.background
        same(card.color, Theme.surface, "rest")
        same(card.border.color, Theme.border, "rest border")
        compare(card.border.width, 1)
        row.prominent = true
        same(card.color, Theme.learningSky, "prominent")
        same(card.border.color, Theme.learningSkyBorder, "prominent border")

        // Pressed wins over hovered and prominent.
        mouseMove(row, 20, 20)
        tryCompare(row, "hovered", true)
        same(card.color, Theme.hoverSurface, "hovered")
        mousePress(row, 20, 20)
        same(card.color, Theme.pressedSurface, "pressed")
        mouseRelease(row, 20, 20)

        // Focus from a click keeps the thin border; keyboard focus wins over prominent.
        verify(row.activeFocus)
        compare(card.border.width, 1)
        row.focus = false
        row.forceActiveFocus(Qt.TabFocusReason)
        verify(row.visualFocus)
        same(card.border.color, Theme.focus, "keyboard focus")
        compare(card.border.width, 2)

        // Disabled: neither hovered nor pressed; card, picture, title and explanation at 0.45.
        row.enabled = false
        same(card.color, Theme.learningSky, "disabled")
        compare(card.opacity, 0.45)
        for (const name of ["learningActionRowPicture", "learningActionRowTitle", "learningActionRowDetail"])
            compare(shownOpacity(findChild(row, name)), 0.45, name)
        mouseMove(testCase, 650, 550)
    }

    function test_keysAndClicks() {
        const row = createTemporaryObject(rowComponent, testCase, { width: 300, text: "Go" })
        const clicks = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "clicked" })
        row.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        mouseClick(row)
        compare(clicks.count, 3)
        row.enabled = false
        mouseClick(row)
        compare(clicks.count, 3)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function focusRow(list, index) {
        const row = findChild(list, "row" + index)
        row.forceActiveFocus(Qt.TabFocusReason)
        return row
    }

    function test_focusedRowStaysVisible_data() {
        // Row i spans 90 i to 90 i + 80 of 710 pixels of content; the band is 200 high.
        return [
            { tag: "below the band: bottom 8 pixels above its end", start: 0, row: 3, contentY: 270 + 80 - 200 + 8 },
            { tag: "above the band: top 8 pixels below its start", start: 400, row: 2, contentY: 180 - 8 },
            { tag: "fully visible: no move", start: 100, row: 2, contentY: 100 },
            { tag: "first row: never above the start", start: 300, row: 0, contentY: 0 },
            { tag: "last row: never past the end", start: 0, row: 7, contentY: 710 - 200 },
            // A band lower than the row and its margins: the bottom still lines up.
            { tag: "band shrinks under the row: bottom 8 pixels above its new end", start: 0, row: 1, band: 90,
              contentY: 90 + 80 - 90 + 8 },
        ]
    }

    function test_focusedRowStaysVisible(data) {
        const list = createTemporaryObject(listComponent, testCase)
        const view = list.contentItem
        tryCompare(view, "contentHeight", 710)
        view.contentY = data.start
        focusRow(list, data.row)
        if (data.band)
            list.height = data.band
        tryCompare(view, "contentY", data.contentY)
        wait(0)
        compare(view.contentY, data.contentY)
    }

    function test_viewFollowsGrowingContent() {
        const list = createTemporaryObject(listComponent, testCase)
        const view = list.contentItem
        tryCompare(view, "contentHeight", 710)
        const row = focusRow(list, 1)
        compare(view.contentY, 0)
        // Content above the focused row grows: the row moves down past the band.
        list.spacer.Layout.preferredHeight = 300
        tryCompare(view, "contentY", 310 + 90 + 80 - 200 + 8)
        // The focused row grows itself.
        row.Layout.preferredHeight = 160
        tryCompare(view, "contentY", 310 + 90 + 160 - 200 + 8)
    }

    function test_rowTallerThanBand() {
        const list = createTemporaryObject(listComponent, testCase)
        const view = list.contentItem
        const row = findChild(list, "row2")
        row.Layout.preferredHeight = 300
        tryCompare(view, "contentHeight", 930)
        // Top above the band: aligned by its top.
        view.contentY = 250
        row.forceActiveFocus(Qt.TabFocusReason)
        tryCompare(view, "contentY", 172)
        // Top inside the band, bottom below it: aligned by its bottom.
        row.focus = false
        view.contentY = 100
        row.forceActiveFocus(Qt.TabFocusReason)
        tryCompare(view, "contentY", 180 + 300 - 200 + 8)
    }

    function test_rowWithoutScrollViewScrollsNothing() {
        const row = createTemporaryObject(rowComponent, testCase, { width: 300, text: "Go" })
        row.forceActiveFocus(Qt.TabFocusReason)
        row.reveal()
        verify(row.scrollView === null)
        const connection = findChild(row, "learningActionRowReveal")
        verify(connection !== null)
        verify(connection.target === null)
    }
}
