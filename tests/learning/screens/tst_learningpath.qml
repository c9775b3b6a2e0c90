import QtQuick
import QtTest
import Zidaririzi

// The learning path: its breakpoint and toolbar, keyboard and wheel use of the
// list, the backdrop's chapter and where the list stands when it comes back.
TestCase {
    id: testCase
    name: "LearningPath"
    width: 1100
    height: 760
    visible: true
    when: windowShown

    Component {
        id: paneComponent
        LearningPathPane {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    readonly property string mira: "9b1c2d3e-0000-4000-8000-000000000005"
    readonly property string ben: "9b1c2d3e-0000-4000-8000-000000000001"

    function init() {
        app.reset()
        desktop.highContrast = false
        learningTest.resetLearning("lpath-chapter5")
    }

    function makePane(width, height) {
        const pane = createTemporaryObject(paneComponent, testCase, { width: width, height: height })
        waitForRendering(pane)
        wait(0)
        return pane
    }

    function list(pane) {
        return findChild(pane, "learningCourseList")
    }

    function node(pane, index) {
        const item = list(pane).itemAtIndex(index)
        return item ? item.node : null
    }

    // Where the item stands inside the list's visible band.
    function band(pane, item) {
        const path = list(pane)
        const y = item.mapToItem(path, 0, 0).y
        return { top: y, bottom: path.height - (y + item.height) }
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function test_layoutFollowsTheBreakpoint_data() {
        return [
            { tag: "960 x 360 is wide", width: 960, height: 360, wide: true },
            { tag: "959 wide is narrow", width: 959, height: 360, wide: false },
            { tag: "359 high is narrow", width: 960, height: 359, wide: false }
        ]
    }

    function test_layoutFollowsTheBreakpoint(data) {
        const pane = makePane(data.width, data.height)
        compare(pane.wide, data.wide)
        compare(pane.nodeSize, data.wide ? 112 : 76)
        compare(findChild(pane, "learningSideColumn").visible, data.wide)
        compare(findChild(pane, "learningBottomRow").visible, !data.wide)
        compare(findChild(pane, "chooseLearningScenery").text, data.wide ? "Scenery" : "")
        compare(findChild(pane, "chooseLearningScenery").Accessible.name, "Scenery")
        compare(findChild(pane, "learningUnitsButton").text, data.wide ? "17 / 24 units" : "17 / 24")
        compare(findChild(pane, "learningUnitsButton").Accessible.name, "Completed units: 17 / 24")
        if (data.wide) {
            const side = findChild(pane, "learningSideColumn")
            const column = findChild(pane, "learningPathColumn")
            verify(side.width <= 440)
            verify(Math.abs(column.width - 2 * side.width) < 2, column.width + " vs " + side.width)
        }
    }

    // Named once by what it counts, in the interface language's digits.
    function test_unitsButtonNamesTheUnitsOnce_data() {
        return [
            { tag: "en", locale: "en", name: "Completed units: 17 / 24" },
            { tag: "de", locale: "de", name: "Abgeschlossene Einheiten: 17 / 24" },
            { tag: "ar", locale: "ar", name: "الوحدات المكتملة: ١٧ / ٢٤" }
        ]
    }

    function test_unitsButtonNamesTheUnitsOnce(data) {
        app.showInterfaceIn(data.locale)
        for (const width of [1100, 700]) {
            const pane = makePane(width, 700)
            compare(findChild(pane, "learningUnitsButton").Accessible.name, data.name)
        }
    }

    function test_streakButtonNamesTheDaysInARow() {
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const pane = makePane(1000, 700)
        const streak = findChild(pane, "learningStreakButton")
        compare(streak.text, "0 practice days")
        compare(streak.Accessible.name, "0 practice days in a row")
        const requested = spy(pane, "streakRequested")
        mouseClick(streak)
        compare(requested.count, 1)
        pane.width = 700
        compare(streak.text, "0")
        compare(streak.Accessible.name, "0 practice days in a row")
    }

    // The toolbar's figures read in the interface language's digits, wide and narrow.
    function test_toolbarFiguresReadInTheInterfaceDigits_data() {
        const rows = []
        for (const width of [1000, 700]) {
            rows.push({ tag: "ar " + width, locale: "ar", width: width, units: "١٧ / ٢٤" })
            rows.push({ tag: "de " + width, locale: "de", width: width, units: "17 / 24" })
        }
        return rows
    }

    function test_toolbarFiguresReadInTheInterfaceDigits(data) {
        app.showInterfaceIn(data.locale)
        const pane = makePane(data.width, 700)
        const units = findChild(pane, "learningUnitsButton")
        const streak = findChild(pane, "learningStreakButton")
        verify(units.text.indexOf(data.units) >= 0, units.text)
        for (const text of [units.text, units.Accessible.name, streak.text, streak.Accessible.name])
            compare(/[0-9]/.test(text), data.locale !== "ar", text)
    }

    function test_listOpensOnTheNextUnitAndKeepsTheLearnersPlace() {
        const pane = makePane(700, 600)
        const path = list(pane)
        compare(pane.nextUnit.number, 18)
        tryVerify(() => node(pane, 17) !== null)
        let place = band(pane, node(pane, 17))
        verify(place.top >= 0 && place.bottom >= 0, JSON.stringify(place))

        // The learner scrolls away; updates that leave the next unit alone keep the place.
        path.contentY = pane.pathTop() + 300
        wait(20)
        const kept = path.contentY
        verify(learning.setLearningPreferences(4, [], true))
        verify(learning.setLearningPreferences(3, [3, 6], true))
        wait(20)
        compare(path.contentY, kept)

        // Another learner is another place; coming back to Mira finds her unit again.
        verify(learning.selectProfile(ben))
        tryCompare(pane, "positionedProfile", ben)
        verify(learning.selectProfile(mira))
        tryCompare(pane, "positionedProfile", mira)
        place = band(pane, node(pane, 17))
        verify(place.top >= 0 && place.bottom >= 0, JSON.stringify(place))
    }

    function test_learnerChosenWhileHiddenIsPlacedOnShow() {
        const pane = makePane(700, 600)
        const path = list(pane)
        pane.visible = false
        verify(learning.selectProfile(ben))
        wait(20)
        compare(pane.positionedProfile, mira)
        path.contentY = 600
        pane.visible = true
        tryCompare(pane, "positionedProfile", ben)
        tryCompare(path, "contentY", pane.pathTop())
    }

    // A learner at the start of the path with words to practise: the narrow path
    // opens with the whole word-practice row in view, above the first unit.
    function test_narrowPathOpensWithTheWholePracticeRow() {
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        verify(learning.addWord("Hund", "dog"))
        const pane = makePane(640, 600)
        const path = list(pane)
        tryVerify(() => path.headerItem.practice !== null)
        wait(50)
        compare(path.contentY, path.originY)
        const row = findChild(pane, "homeVocabularyPractice")
        verify(row.visible)
        verify(row.mapToItem(path, 0, 0).y >= 0)
        // The first chapter's banner stands apart from the row.
        const first = path.itemAtIndex(0)
        verify(first.mapToItem(path, 0, 0).y - row.mapToItem(path, 0, row.height).y >= 12)
    }

    // The row may come later than the path: words added while the path shows
    // the first unit, or while the page shows the word sets, which hides it.
    function test_practiceRowThatComesLaterIsShownWhole_data() {
        return [{ tag: "while shown", hidden: false }, { tag: "while hidden", hidden: true }]
    }

    function test_practiceRowThatComesLaterIsShownWhole(data) {
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const pane = makePane(640, 600)
        const path = list(pane)
        tryVerify(() => node(pane, 0) !== null)
        compare(path.headerItem.practice, null)
        pane.visible = !data.hidden
        verify(learning.addWord("Hund", "dog"))
        tryVerify(() => path.headerItem.practice !== null)
        wait(50)
        pane.visible = true
        tryCompare(path, "contentY", path.originY)
        const row = findChild(pane, "homeVocabularyPractice")
        verify(row.visible)
        verify(row.mapToItem(path, 0, 0).y >= 0)
    }

    function test_arrowKeysHomeAndEndWalkTheNodes() {
        const pane = makePane(700, 600)
        tryVerify(() => node(pane, 17) !== null)
        pane.focusNode(17)
        verify(node(pane, 17).activeFocus)
        keyClick(Qt.Key_Down)
        verify(node(pane, 18).activeFocus)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(node(pane, 16).activeFocus)
        keyClick(Qt.Key_End)
        verify(node(pane, 23).activeFocus)
        compare(list(pane).currentIndex, 23)
        wait(20)
        let place = band(pane, node(pane, 23))
        verify(place.top >= 0 && place.bottom >= 0, JSON.stringify(place))
        keyClick(Qt.Key_Home)
        verify(node(pane, 0).activeFocus)
        keyClick(Qt.Key_Up)
        verify(node(pane, 0).activeFocus)
        wait(20)
        place = band(pane, node(pane, 0))
        verify(place.top >= 0 && place.bottom >= 0, JSON.stringify(place))
    }

    // Walked down with the arrow, every node shows 12 pixels inside the list,
    // its focus ring and its title whole: the first node of a chapter too,
    // whose row, banner and all, is taller than a low list. There the chapter's
    // title shows whole as well wherever it fits with the node and its margin,
    // before the node's own title; the list of a 640 x 480 window is that low.
    function test_walkedNodesKeepTheirMargin_data() {
        return [
            { tag: "narrow", width: 640, height: 340 },
            { tag: "narrow, lower", width: 640, height: 300 },
            { tag: "narrow, high contrast", width: 640, height: 340, highContrast: true },
            { tag: "narrow, in a 640 x 480 window, German", width: 640, height: 332, locale: "de" },
            { tag: "narrow, in a 640 x 480 window, Arabic", width: 640, height: 332, locale: "ar" },
            { tag: "wide", width: 1100, height: 400 }
        ]
    }

    function test_walkedNodesKeepTheirMargin(data) {
        desktop.highContrast = !!data.highContrast
        if (data.locale)
            app.showInterfaceIn(data.locale)
        const pane = makePane(data.width, data.height)
        const path = list(pane)
        pane.focusNode(0)
        for (let index = 0; index < 24; ++index) {
            if (index > 0)
                keyClick(Qt.Key_Down)
            const unit = "unit " + (index + 1)
            const target = node(pane, index)
            verify(target && target.activeFocus, unit + " has the focus")
            const ring = findChild(target, "learningFocusRing_" + learning.course[index].id)
            const title = path.itemAtIndex(index).nodeTitle
            tryVerify(() => band(pane, target).top >= 12 && band(pane, target).bottom >= 12, 1000,
                      unit + " 12 pixels inside: " + JSON.stringify(band(pane, target)))
            verify(ring.visible)
            verify(band(pane, ring).top >= 0 && band(pane, ring).bottom >= 0,
                   unit + ": its ring shows whole: " + JSON.stringify(band(pane, ring)))
            const chapter = index % 4 === 0 ? findChild(path.itemAtIndex(index), "learningChapterTitle_" + index / 4) : null
            // What the chapter's title needs above the node's margin, and above the node's title.
            const from = chapter ? band(pane, chapter).top : 0
            const withNode = chapter ? path.height - band(pane, target).bottom + 12 - from : Infinity
            const withTitle = chapter ? path.height - band(pane, title).bottom - from : Infinity
            if (withNode <= path.height)
                verify(band(pane, chapter).top >= 0 && band(pane, chapter).bottom >= 0,
                       unit + ": its chapter's title shows whole: " + JSON.stringify(band(pane, chapter)))
            if (withNode > path.height || withTitle <= path.height)
                verify(band(pane, title).top >= 0 && band(pane, title).bottom >= 0,
                       unit + ": its title shows whole: " + JSON.stringify(band(pane, title)))
        }
    }

    // The nodes leave the page keys unused: they page the path and the focus stays.
    function test_pageKeysPageThePath() {
        const pane = makePane(700, 600)
        const path = list(pane)
        tryVerify(() => node(pane, 17) !== null)
        pane.focusNode(17)
        wait(20)
        const start = path.contentY
        keyClick(Qt.Key_PageDown)
        verify(path.contentY > start + path.height / 2, "Page Down pages on: " + start + " to " + path.contentY)
        verify(node(pane, 17).activeFocus)
        keyClick(Qt.Key_PageUp)
        compare(path.contentY, start)
    }

    function test_focusedNodeIsRevealedTwelvePixelsInside_data() {
        return [
            { tag: "below the band", below: true },
            { tag: "above the band", below: false }
        ]
    }

    function test_focusedNodeIsRevealedTwelvePixelsInside(data) {
        const pane = makePane(700, 600)
        const path = list(pane)
        tryVerify(() => node(pane, 17) !== null)
        const target = node(pane, 17)
        const y = target.mapToItem(path.contentItem, 0, 0).y
        // Half of the node hangs out of the band.
        path.contentY = data.below ? y + target.height / 2 - path.height : y + target.height / 2
        target.forceActiveFocus()
        tryVerify(() => {
            const place = band(pane, target)
            return Math.abs((data.below ? place.bottom : place.top) - 12) < 1
        }, 1000, "12 pixels inside: " + JSON.stringify(band(pane, target)))

        // A node that is already in view does not move the list.
        const before = path.contentY
        findChild(pane, "learningUnitsButton").forceActiveFocus()
        target.forceActiveFocus()
        wait(20)
        compare(path.contentY, before)
    }

    function test_tabReachesTheToolbarAndTheNodes() {
        const pane = makePane(700, 600)
        findChild(pane, "learningStreakButton").forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(findChild(pane, "learningUnitsButton").activeFocus)
        keyClick(Qt.Key_Tab)
        verify(findChild(pane, "chooseLearningScenery").activeFocus)
        let reachedNode = false
        for (let i = 0; i < 40 && !reachedNode; ++i) {
            keyClick(Qt.Key_Tab)
            const path = list(pane)
            for (let k = 0; k < path.count; ++k) {
                const item = path.itemAtIndex(k)
                if (item && item.node.activeFocus)
                    reachedNode = true
            }
        }
        verify(reachedNode, "a node takes the focus by Tab")
    }

    // The units button centres the next unit and hands its node the focus, so the
    // next Tab or arrow goes on from there.
    function test_unitsButtonFocusesTheNextUnit() {
        const pane = makePane(700, 600)
        const path = list(pane)
        tryVerify(() => node(pane, 17) !== null)
        pane.focusNode(2)
        const units = findChild(pane, "learningUnitsButton")
        units.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(() => node(pane, 17) && node(pane, 17).activeFocus, 1000, "node 18 has the focus")
        wait(50)
        const row = path.itemAtIndex(17)
        const middle = row.mapToItem(path, 0, row.height / 2).y
        verify(Math.abs(middle - path.height / 2) < 2, "the next unit is centred: " + middle)
        keyClick(Qt.Key_Down)
        verify(node(pane, 18).activeFocus)
    }

    // Tab and Shift+Tab follow the path, whatever order the list made its rows
    // in: the word-practice row, then each node, a chapter's chest after its
    // fourth node, and out of the path at either end.
    function test_tabFollowsThePath() {
        const pane = makePane(700, 600)
        const path = list(pane)
        tryVerify(() => node(pane, 17) !== null)
        // Rows made from the middle outwards, as the opened path makes them.
        pane.focusNode(17)
        keyClick(Qt.Key_Home)
        verify(node(pane, 0).activeFocus)
        const chest = index => path.itemAtIndex(index).milestone
        const expectTab = (key, modifiers, check, what) => {
            keyClick(key, modifiers)
            verify(check(), what)
        }
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => node(pane, 1).activeFocus, "node 2")
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => node(pane, 2).activeFocus, "node 3")
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => node(pane, 3).activeFocus, "node 4")
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => chest(3).activeFocus, "chapter 1's chest")
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => node(pane, 4).activeFocus, "node 5")
        expectTab(Qt.Key_Tab, Qt.ShiftModifier, () => chest(3).activeFocus, "back to the chest")
        expectTab(Qt.Key_Backtab, Qt.ShiftModifier, () => node(pane, 3).activeFocus, "back to node 4")
        pane.focusNode(7)
        expectTab(Qt.Key_Tab, Qt.ShiftModifier, () => node(pane, 6).activeFocus, "node 7 back to node 6")
        keyClick(Qt.Key_Home)
        const practice = findChild(pane, "homeVocabularyPractice")
        expectTab(Qt.Key_Tab, Qt.ShiftModifier, () => practice.activeFocus, "the word-practice row before node 1")
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => node(pane, 0).activeFocus, "node 1 after the row")

        // Past the last stop and back.
        keyClick(Qt.Key_End)
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => chest(23).activeFocus, "the last chest")
        expectTab(Qt.Key_Tab, Qt.NoModifier, () => findChild(pane, "continueSavedCourse").activeFocus, "out of the path")
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        tryVerify(() => chest(23) && chest(23).activeFocus, 1000, "Shift+Tab comes back to the last stop")

        // From the toolbar in: the first stop.
        findChild(pane, "chooseLearningScenery").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        tryVerify(() => practice.activeFocus, 1000, "Tab from the toolbar comes to the first stop")
    }

    // Walked with Tab in a low window, every control of the home that takes the
    // focus is scrolled fully into the view that holds it.
    function test_everyTabStopIsScrolledIntoView_data() {
        return [{ tag: "wide", width: 1100 }, { tag: "narrow", width: 640 }]
    }

    function test_everyTabStopIsScrolledIntoView(data) {
        const pane = makePane(data.width, 420)
        findChild(pane, "learningStreakButton").forceActiveFocus(Qt.TabFocusReason)
        for (let i = 0; i < 40; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = testCase.Window.activeFocusItem
            let view = focused.parent
            while (view && view !== pane && view.contentHeight === undefined)
                view = view.parent
            if (!view || view === pane)
                continue
            tryVerify(() => {
                const y = focused.mapToItem(view, 0, 0).y
                return y >= -0.5 && y + focused.height <= view.height + 0.5
            }, 1000, "Tab " + (i + 1) + ": " + (focused.objectName || focused) + " in view")
        }
    }

    function test_wheelNotchesStepThePath_data() {
        return [
            { tag: "wide", width: 1000, height: 700, step: 168, motion: true },
            { tag: "narrow", width: 700, height: 600, step: 120, motion: true },
            { tag: "narrow, reduced motion", width: 700, height: 600, step: 120, motion: false }
        ]
    }

    function test_wheelNotchesStepThePath(data) {
        if (!data.motion)
            app.preference("reducedMotion", true)
        const pane = makePane(data.width, data.height)
        const path = list(pane)
        path.contentY = pane.pathTop() + 400
        const start = path.contentY
        mouseWheel(path, path.width / 2, path.height / 2, 0, -120)
        if (!data.motion)
            compare(path.contentY, start + data.step)
        // Quick notches add up from the previous target, not from halfway.
        mouseWheel(path, path.width / 2, path.height / 2, 0, -120)
        mouseWheel(path, path.width / 2, path.height / 2, 0, -120)
        tryCompare(path, "contentY", start + 3 * data.step)
        mouseWheel(path, path.width / 2, path.height / 2, 0, 120)
        tryCompare(path, "contentY", start + 2 * data.step)
    }

    function test_wheelStopsAtTheEnds() {
        app.preference("reducedMotion", true)
        const pane = makePane(700, 600)
        const path = list(pane)
        path.contentY = pane.pathTop() + 50
        mouseWheel(path, path.width / 2, path.height / 2, 0, 120)
        compare(path.contentY, pane.pathTop())
        path.contentY = pane.pathBottom() - 50
        mouseWheel(path, path.width / 2, path.height / 2, 0, -360)
        compare(path.contentY, pane.pathBottom())
    }

    function test_backdropFollowsTheChapterInView() {
        const pane = makePane(700, 600)
        const path = list(pane)
        const backdrop = findChild(pane, "learningPathBackdrop")
        path.positionViewAtIndex(8, 1 /* ListView.Beginning */)
        const probe = Math.min(180, path.height * 0.35)
        const row = path.itemAtIndex(8)
        path.contentY = row.y - probe + 2
        compare(path.backdropChapter, 2)
        compare(backdrop.chapter, 2)
        path.positionViewAtIndex(17, 1 /* ListView.Beginning */)
        path.contentY = path.itemAtIndex(17).y - probe + 2
        compare(backdrop.chapter, 4)
    }

    // The path opens on chapter 5's unit: the backdrop shows chapter 5 every
    // time, not the chapter in view before the list was placed.
    function test_backdropFollowsTheOpeningPlace() {
        for (let round = 0; round < 10; ++round) {
            const pane = makePane(round % 2 ? 700 : 1100, 600)
            const path = list(pane)
            tryVerify(() => node(pane, 17) !== null)
            wait(20)
            const probe = path.indexAt(path.width / 2, path.contentY + Math.min(180, path.height * 0.35))
            verify(probe >= 16, "round " + round + ": the probe lies in chapter 5, on " + probe)
            compare(findChild(pane, "learningPathBackdrop").chapter, 4, "round " + round)
            pane.destroy()
        }
    }

    function test_probeOverTheHeaderKeepsTheChapter() {
        const pane = makePane(700, 330)
        const path = list(pane)
        const backdrop = findChild(pane, "learningPathBackdrop")
        path.positionViewAtIndex(17, 1 /* ListView.Beginning */)
        tryCompare(backdrop, "chapter", 4)
        path.contentY = pane.pathTop()
        const probe = Math.min(180, path.height * 0.35)
        verify(path.headerItem.height > probe, "the probe lies on the word-practice row")
        compare(path.indexAt(path.width / 2, path.contentY + probe), -1)
        compare(backdrop.chapter, 4)
    }

    function test_highContrastHidesTheBackdrop() {
        desktop.highContrast = true
        const pane = makePane(700, 600)
        verify(!findChild(pane, "learningPathBackdrop").visible)
    }

    function test_nodesAskForActivitiesOrExplainTheLock() {
        const pane = makePane(700, 600)
        const requested = spy(pane, "activitiesRequested")
        tryVerify(() => node(pane, 17) !== null)
        node(pane, 17).clicked()
        compare(requested.count, 1)
        compare(requested.signalArguments[0][0], "stories-past")
        pane.focusNode(19)
        node(pane, 19).clicked()
        compare(requested.count, 1)
        const dialog = findChild(pane, "learningLockedUnitDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, pane.title(learning.course[19]))
        verify(dialog.title.length > 0)
    }

    // Someone who cannot use the mouse keeps the list where the wheel left it.
    function test_controllerUpdatesKeepTheFocusedNode() {
        const pane = makePane(700, 600)
        tryVerify(() => node(pane, 17) !== null)
        pane.focusNode(17)
        const focused = node(pane, 17)
        verify(learning.addWord("der Baum", "tree"))
        wait(20)
        verify(focused.activeFocus)
        compare(node(pane, 17), focused)
    }
}
