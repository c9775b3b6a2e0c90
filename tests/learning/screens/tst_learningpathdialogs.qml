import QtQuick
import QtTest
import Zidaririzi

// The path's three dialogs: the scenery choice, the locked unit and the chapter milestone.
TestCase {
    id: testCase
    name: "LearningPathDialogs"
    width: 1100
    height: 760
    visible: true
    when: windowShown

    Component {
        id: paneComponent
        LearningPathPane {}
    }

    function init() {
        app.reset()
        learningTest.resetLearning("lpath-chapter5")
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase, { width: 700, height: 600 })
        waitForRendering(pane)
        wait(0)
        return pane
    }

    // The dialogs are built on their first opening, asked for as the path asks.
    function openDialog(pane, name) {
        if (name === "learningSceneryDialog")
            mouseClick(findChild(pane, "chooseLearningScenery"))
        else if (name === "learningLockedUnitDialog")
            pane.openLocked(pane.title(learning.course[22]))
        else
            pane.openMilestone(0)
        const dialog = findChild(pane, name)
        verify(dialog, name)
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function preferScenery(code) {
        const next = Object.assign({}, app.preferences)
        next.learningScenery = code
        app.preferences = next
    }

    function test_sceneryChoiceShowsTheStoredRegion_data() {
        return [
            { tag: "none stored", code: undefined, index: 0, text: "Match my learning language" },
            { tag: "auto", code: "auto", index: 0, text: "Match my learning language" },
            { tag: "japan", code: "japan", index: 11, text: "Japan" },
            { tag: "unknown", code: "atlantis", index: 0, text: "Match my learning language" }
        ]
    }

    function test_sceneryChoiceShowsTheStoredRegion(data) {
        if (data.code !== undefined)
            preferScenery(data.code)
        const pane = makePane()
        const dialog = openDialog(pane, "learningSceneryDialog")
        const choice = findChild(dialog.contentItem, "learningSceneryChoice")
        compare(choice.currentIndex, data.index)
        compare(choice.currentText, data.text)
        compare(choice.Accessible.name, "Learning scenery: " + data.text)
    }

    function test_choosingBySceneryKeyboardStoresTheCodeAndKeepsTheDialog() {
        const pane = makePane()
        const button = findChild(pane, "chooseLearningScenery")
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        const dialog = findChild(pane, "learningSceneryDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Choose your scenery")
        const choice = findChild(dialog.contentItem, "learningSceneryChoice")
        choice.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(app.preferences.learningScenery, "global")
        verify(app.calls.some(call => call.name === "preference" && call.args[0] === "learningScenery"
                                     && call.args[1] === "global"))
        choice.currentIndex = 11
        choice.activated(11)
        compare(app.preferences.learningScenery, "japan")
        verify(dialog.visible)
        compare(findChild(dialog.contentItem, "learningSceneryPreview").scenery, "japan")
        compare(findChild(pane, "learningPathBackdrop").scenery, "japan")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        tryVerify(() => button.activeFocus, 1000, "focus returns to the scenery button")
    }

    // The open list sits in its own popup above the modal dialog: the wheel
    // must reach it, or the last regions can only be reached by dragging.
    function test_sceneryListScrollsWithTheWheelInsideTheDialog() {
        const pane = makePane()
        const dialog = openDialog(pane, "learningSceneryDialog")
        const choice = findChild(dialog.contentItem, "learningSceneryChoice")
        mouseClick(choice)
        tryCompare(choice.popup, "opened", true)
        const list = choice.popup.contentItem
        tryVerify(() => list.contentHeight > list.height, 2000, "the list is taller than its popup")
        const before = list.contentY
        mouseWheel(list, list.width / 2, list.height / 2, 0, -360)
        tryVerify(() => list.contentY > before + 40, 2000, "the wheel scrolls the open list")
        // A press beside the list closes the list alone, and the dialog is modal again.
        mouseClick(testCase, 5, 5)
        tryCompare(choice.popup, "visible", false)
        tryVerify(() => dialog.modal, 1000, "the dialog is modal again")
        verify(dialog.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
    }

    // While the list is open, the box's name says the entry the arrows are on,
    // which is what a screen reader reads out; closing returns to the choice.
    function test_openListNamesTheHighlightedEntry() {
        const pane = makePane()
        const dialog = openDialog(pane, "learningSceneryDialog")
        const choice = findChild(dialog.contentItem, "learningSceneryChoice")
        choice.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(choice.popup, "opened", true)
        compare(choice.Accessible.name, "Learning scenery: Match my learning language")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(choice.Accessible.name, "Learning scenery: United Kingdom")
        keyClick(Qt.Key_Escape)
        tryCompare(choice.popup, "visible", false)
        compare(choice.Accessible.name, "Learning scenery: Match my learning language")
        verify(dialog.visible)
    }

    function test_countryNamesFollowTheInterfaceLanguageButThree() {
        app.interfaceLocale = "de"
        const pane = makePane()
        const labels = openDialog(pane, "learningSceneryDialog").labels
        compare(labels.length, 14)
        compare(labels[0], "Passend zur Lernsprache")
        compare(labels[7], "Deutschland")
        compare(labels[12], "Südkorea")
        compare([labels[4], labels[11], labels[13]], ["Portugal", "Japan", "Taiwan"])
        compare(findChild(pane, "learningSceneryDialog").title, "Wähle deine Lernwelt")
    }

    function test_everyDialogClosesEveryWay_data() {
        const rows = []
        for (const name of ["learningSceneryDialog", "learningLockedUnitDialog", "learningMilestoneDialog"]) {
            for (const way of ["escape", "outside", "close button"])
                rows.push({ tag: name + " by " + way, name: name, way: way })
        }
        return rows
    }

    function test_everyDialogClosesEveryWay(data) {
        const pane = makePane()
        const dialog = openDialog(pane, data.name)
        if (data.way === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.way === "outside")
            mouseClick(testCase, 4, 4)
        else
            mouseClick(findChild(dialog.header, "dialogCloseButton"))
        tryCompare(dialog, "visible", false)
    }

    function test_milestoneShowsTheChapterState_data() {
        return [
            { tag: "fourth chapter done", chapter: 3, reached: true, image: "learn-milestone-badge.png",
              text: "All four units reached! This milestone stays in your journey. Revisit any unit whenever you like." },
            { tag: "fifth chapter open", chapter: 4, reached: false, image: "learn-reward-chest-closed.png",
              text: "Reach all four units in this chapter to open its chest. There is no timer: practise at your own pace." },
            { tag: "chapter without rows", chapter: 6, reached: false, image: "learn-reward-chest-closed.png",
              text: "Reach all four units in this chapter to open its chest. There is no timer: practise at your own pace." }
        ]
    }

    function test_milestoneShowsTheChapterState(data) {
        const pane = makePane()
        pane.openMilestone(data.chapter)
        const dialog = findChild(pane, "learningMilestoneDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Chapter " + (data.chapter + 1))
        compare(dialog.reached, data.reached)
        verify(String(findChild(dialog.contentItem, "learningMilestoneImage").source).endsWith(data.image))
        compare(findChild(dialog.contentItem, "learningMilestoneText").text, data.text)
    }

    function test_chestOpensTheMilestoneOfItsChapter() {
        const pane = makePane()
        pane.focusNode(15)
        const row = findChild(pane, "learningCourseList").itemAtIndex(15)
        row.milestone.clicked()
        const dialog = findChild(pane, "learningMilestoneDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.chapter, 3)
        verify(dialog.reached)
    }

    function test_lockedDialogLeadsBackToTheNextStep() {
        const pane = makePane()
        const path = findChild(pane, "learningCourseList")
        pane.focusNode(22)
        path.itemAtIndex(22).node.clicked()
        const dialog = findChild(pane, "learningLockedUnitDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, pane.title(learning.course[22]))
        path.contentY = pane.pathBottom()
        const action = findChild(dialog.contentItem, "learningLockedNextStep")
        action.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        // The focus moves on with the list: back on the locked node it would pull the list back.
        const next = path.itemAtIndex(17)
        tryVerify(() => next.node.activeFocus, 1000, "the next unit's node has the focus")
        wait(50)
        verify(next.node.activeFocus)
        compare(path.itemAtIndex(17), next)
        const middle = next.mapToItem(path, 0, next.height / 2).y
        verify(Math.abs(middle - path.height / 2) < 2, "the next unit is centred: " + middle)
    }

    function test_dialogContentScrollsInALowWindow() {
        const pane = makePane()
        const dialog = openDialog(pane, "learningSceneryDialog")
        const scroll = findChild(dialog.contentItem, "learningSceneryScroll")
        const limit = Math.max(100, dialog.parent.height - dialog.header.height - 64)
        verify(scroll.height <= limit + 1, scroll.height + " within " + limit)
        verify(scroll.height >= 100)
        const fields = scroll.contentItem.contentHeight
        compare(scroll.contentItem.contentHeight > scroll.height, fields > limit)
    }
}
