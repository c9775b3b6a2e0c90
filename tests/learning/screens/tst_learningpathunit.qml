import QtQuick
import QtQuick.Shapes
import QtTest
import Zidaririzi

// The learning path's rows against the real controller: node states and their
// artwork, the trail between nodes, the chests, the footer and the keys.
TestCase {
    id: testCase

    name: "LearningPathUnit"
    when: windowShown
    visible: true
    width: 1200
    height: 800

    property bool wide: true
    property var requests: []
    property var passedKeys: []

    function init() {
        app.reset()
        desktop.reset()
        wide = true
        path.visible = true
        path.width = 1200
        requests = []
        passedKeys = []
    }

    function load(fixture) {
        learningTest.resetLearning(fixture)
        path.positionViewAtBeginning()
        path.forceLayout()
    }

    function unitAt(index) {
        path.positionViewAtIndex(index, ListView.Beginning)
        path.forceLayout()
        const item = path.itemAtIndex(index)
        verify(item, "row " + index)
        return item
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function requested(kind) {
        return requests.filter(entry => entry[0] === kind).map(entry => entry[1])
    }

    // Stands in for the path pane: the same list around the rows, and the
    // pane's answer to their requests.
    ListView {
        id: path

        width: 1200
        height: 800
        model: learning.course
        cacheBuffer: 0

        function focusNode(index) {
            const i = Math.max(0, Math.min(23, index))
            currentIndex = i
            positionViewAtIndex(i, ListView.Contain)
            forceLayout()
            const item = itemAtIndex(i)
            if (item)
                item.focusControl()
        }

        delegate: LearningPathUnit {
            listView: path
            wide: testCase.wide
            nodeSize: testCase.wide ? 112 : 76
            nextUnit: learning.courseRecommendation
            chapters: ["Fallback 1", "Fallback 2", "Fallback 3", "Fallback 4", "Fallback 5", "Fallback 6"]
            goals: ["Goal 1", "Goal 2", "Goal 3", "Goal 4", "Goal 5", "Goal 6"]
            poses: ["welcome", "discovery", "listening", "speaking", "encouraging", "resting"]
            onActivitiesRequested: unit => testCase.requests = testCase.requests.concat([["activities", unit]])
            onLockedRequested: title => testCase.requests = testCase.requests.concat([["locked", title]])
            onMilestoneRequested: chapter => testCase.requests = testCase.requests.concat([["milestone", chapter]])
            onFocusRequested: index => {
                testCase.requests = testCase.requests.concat([["focus", index]])
                path.focusNode(index)
            }
            onRevealRequested: item => testCase.requests = testCase.requests.concat([["reveal", item.objectName]])
        }
        footer: LearningPathFooter {
            width: path.width
        }

        Keys.onPressed: event => testCase.passedKeys = testCase.passedKeys.concat([event.key])
    }

    // lunit-path holds one chapter in every state: a due review (also the
    // recommended unit), a done unit, the next one and the locked rest.
    function test_nodeStates_data() {
        return [
            { tag: "review", index: 0, state: "review", spoken: "review due", icon: "arrow-rotate-left",
              label: "Revisit", request: "activities" },
            { tag: "done", index: 1, state: "lesson-done", spoken: "completed", icon: "check",
              label: "", request: "activities" },
            { tag: "ready", index: 2, state: "lesson-ready", spoken: "available", icon: "book-open",
              label: "", request: "activities" },
            { tag: "locked", index: 3, state: "lesson-locked", spoken: "locked", icon: "lock",
              label: "", request: "locked" }
        ]
    }

    function test_nodeStates(data) {
        load("lunit-path")
        const row = learning.course[data.index]
        const item = unitAt(data.index)
        compare(item.artworkState, data.state)

        const artwork = part(item, "learningNodeArtwork_" + row.id)
        compare(String(artwork.source), "qrc:/learning/node-masters/learn-node-" + data.state + ".png")
        tryCompare(artwork, "status", Image.Ready)
        // Decoded at the node's size, not the master's.
        compare(artwork.sourceSize.width, Math.ceil(112 * Math.max(1, Screen.devicePixelRatio)))
        verify(artwork.visible)

        const title = Strings.localized(row.title)
        verify(title.length > 0)
        compare(item.node.Accessible.name, row.number + ". " + title + " · " + data.spoken)
        compare(item.node.Accessible.description, row.unlocked ? "Choose a practice activity for this unit."
                                                                : "Reach the previous unit with 75% independent answers.")

        const currentLabel = part(item, "learningCurrentLabel_" + row.id)
        compare(currentLabel.visible, data.label.length > 0)
        if (data.label.length > 0)
            compare(currentLabel.text, data.label)
        compare(part(item, "learningCurrentRing_" + row.id).visible, data.label.length > 0)

        mouseClick(item.node)
        compare(requests.filter(entry => entry[0] !== "reveal"), [[data.request, data.request === "locked" ? title : row.id]])

        // High contrast: a plain disc with the state's icon in place of the artwork.
        desktop.highContrast = true
        verify(!artwork.visible)
        const face = part(item, "learningNodeFace_" + row.id)
        compare(face.width, 112)
        verify(part(item, "learningNodeDisc_" + row.id).visible)
        const icon = part(item, "learningNodeIcon_" + row.id)
        verify(icon.visible)
        compare(icon.name, data.icon)
        compare(icon.tint, row.unlocked ? Theme.selectionText : Theme.ink)
        tryCompare(icon, "status", Image.Ready)
        if (data.label.length > 0)
            compare(part(item, "learningCurrentRing_" + row.id).width, 112 + 12 * 112 / 76)
    }

    function test_artworkSitsOnTheNodeCentre() {
        load("lunit-path")
        const item = unitAt(2)
        const artwork = part(item, "learningNodeArtwork_" + learning.course[2].id)
        const scale = 112 / 76
        // The disc's centre in the master, scaled, lies on the node's centre.
        fuzzyCompare(artwork.x + 37.123 * scale, 56, 0.01)
        fuzzyCompare(artwork.y + 40.458 * scale, 56, 0.01)
        compare(part(item, "learningNodeFace_" + learning.course[2].id).width, 64 * scale)
    }

    function test_bannersOpenEveryChapter() {
        load("lunit-path")
        for (const index of [0, 4, 8]) {
            const banner = part(unitAt(index), "learningChapter_" + index / 4)
            verify(banner.visible)
            verify(banner.height > 32)
            compare(part(banner, "learningChapterNumber_" + index / 4).text, "Chapter " + (index / 4 + 1))
            compare(part(banner, "learningChapterTitle_" + index / 4).text,
                    Strings.localized(learning.course[index].chapterTitle) || "Fallback " + (index / 4 + 1))
            verify(part(banner, "learningChapterGoal_" + index / 4).visible)
        }
        const second = unitAt(1)
        compare(part(second, "learningChapter_0").height, 0)
        compare(second.node.parent.y, 0)

        // Narrow: the learner's language and the recommended unit's level on every banner, no goal.
        wide = false
        const banner = part(unitAt(4), "learningChapter_1")
        compare(part(banner, "learningChapterNumber_1").text,
                "Chapter 2 · " + Strings.language("de") + " · " + learning.courseRecommendation.level)
        verify(!part(banner, "learningChapterGoal_1").visible)
    }

    function test_nodesZigzag_data() {
        return [
            { tag: "wide 1200", wide: true, width: 1200, offset: 240 },
            { tag: "wide 600", wide: true, width: 600, offset: 150 },
            { tag: "narrow 200", wide: false, width: 200, offset: 32 },
            { tag: "narrow 500", wide: false, width: 500, offset: 54 }
        ]
    }

    function test_nodesZigzag(data) {
        load("lunit-path")
        wide = data.wide
        path.width = data.width
        const size = data.wide ? 112 : 76
        const signs = [0, -1, 0, 1, 0, -1]
        for (let index = 0; index < signs.length; ++index) {
            const node = unitAt(index).node
            compare(node.width, size)
            fuzzyCompare(node.x + size / 2, data.width / 2 + signs[index] * data.offset, 0.001)
        }
        const mascot = part(unitAt(5), "learningPathMascot_5")
        verify(mascot.visible)
        compare(String(mascot.source), "qrc:/learning/sarvel/learn-sarvel-discovery.png")
        verify(!part(unitAt(4), "learningPathMascot_4").visible)
        compare(String(part(unitAt(21), "learningPathMascot_21").source), "qrc:/learning/sarvel/learn-sarvel-resting.png")
    }

    function test_connectorGeometry_data() {
        return [
            { tag: "narrow 300", wide: false, width: 300, index: 0, bend: 90 },
            { tag: "narrow 400", wide: false, width: 400, index: 1, bend: 100 },
            { tag: "wide offset 240", wide: true, width: 1200, index: 0, bend: 168 },
            { tag: "wide offset 120", wide: true, width: 480, index: 2, bend: 100 },
            { tag: "wide chest", wide: true, width: 1200, index: 3, bend: 0 },
            { tag: "narrow chest", wide: false, width: 360, index: 7, bend: 0 }
        ]
    }

    function test_connectorGeometry(data) {
        load("lunit-path")
        wide = data.wide
        path.width = data.width
        const item = unitAt(data.index)
        const connector = item.connector
        compare(connector.objectName, "learningPathConnector_" + data.index)
        // Only a trail with a dot in view is drawn, once traced; the new width has moved the rows.
        path.positionViewAtIndex(data.index, ListView.Beginning)
        tryCompare(connector, "visible", true)
        // Under the rows, in the list's content, level with the row's node area.
        compare(connector.parent, path.contentItem)
        verify(connector.z < 0)
        compare(connector.y, item.y + item.node.parent.y)
        fuzzyCompare(connector.bend, data.bend, 0.001)

        const node = item.node
        compare(connector.startX, node.x + node.width / 2)
        compare(connector.startY, node.y + node.height / 2)
        let endRadius = item.nodeSize / 2 + 12
        if (data.index % 4 === 3) {
            // The chest picture's centre, in the row's own coordinates.
            const artwork = findChild(item.milestone, "learningChestArtwork_" + Math.floor(data.index / 4))
            const centre = artwork.mapToItem(item, artwork.width / 2, artwork.height / 2)
            fuzzyCompare(connector.endX, centre.x, 0.5)
            fuzzyCompare(connector.endY, centre.y - item.node.parent.y, 0.5)
            endRadius = artwork.width / 2 + 12
        } else {
            const next = unitAt(data.index + 1).node
            fuzzyCompare(connector.endX, next.x + next.width / 2, 0.001)
            compare(connector.endY, node.parent.height + node.y + node.height / 2)
        }
        verify(connector.height >= connector.endY + item.nodeSize)

        const dots = connector.dots()
        verify(dots.length > 3)
        const box = connector.titleBox()
        const spacing = data.wide ? 18 : 14
        for (let i = 0; i < dots.length; ++i) {
            const dot = dots[i]
            verify(Math.hypot(dot.x - connector.startX, dot.y - connector.startY) > item.nodeSize / 2 + 12)
            verify(Math.hypot(dot.x - connector.endX, dot.y - connector.endY) > endRadius)
            // Neighbours sit about one spacing apart along the curve, never closer.
            if (i > 0) {
                const gap = Math.hypot(dot.x - dots[i - 1].x, dot.y - dots[i - 1].y)
                verify(gap <= spacing + 0.5 || gap > 2 * spacing - 2, "gap " + gap)
                verify(gap > spacing * 0.8, "gap " + gap)
            }
        }
        // The drawn trail has the dots, in the trail's colour, and leaves the node title's box empty.
        let shape = null
        for (let i = 0; i < connector.data.length; ++i)
            shape = connector.data[i].fillColor !== undefined ? connector.data[i] : shape
        compare(shape.fillColor, connector.stroke)
        tryCompare(shape.pathElements[0], "path", connector.trail())
        // Back in sight: a trail scrolled wholly out of it is left undrawn.
        unitAt(data.index)
        verify(connector.visible)
        tryCompare(connector, "status", Shape.Ready)
        const radius = data.wide ? 3 : 2.5
        const drawn = connector.discs()
        for (const p of dots) {
            const clear = p.x + radius <= box.x || p.x - radius >= box.x + box.width
                          || p.y + radius <= box.y || p.y - radius >= box.y + box.height
            compare(drawn.some(d => d.x === p.x && d.y === p.y), clear, "dot at " + p.x + "," + p.y)
        }
        verify(drawn.length > 0)
        const discs = connector.trail().split("M").filter(part => part.length > 0)
        compare(discs.length, drawn.length)
        for (let i = 0; i < drawn.length; ++i)
            verify(discs[i].startsWith((drawn[i].x - radius) + " " + drawn[i].y + "a" + radius), discs[i])
    }

    // A short clipped list over a plain ground, as the pane clips the path,
    // with the rows it builds beyond its edges by default.
    Component {
        id: clippedPath

        Rectangle {
            readonly property ListView list: clipped

            width: 400
            height: 800
            color: "#ffffff"

            ListView {
                id: clipped

                y: 250
                width: parent.width
                height: 300
                clip: true
                model: learning.course
                delegate: LearningPathUnit {
                    listView: clipped
                    wide: false
                    nodeSize: 76
                    nextUnit: learning.courseRecommendation
                    chapters: ["Fallback 1", "Fallback 2", "Fallback 3", "Fallback 4", "Fallback 5", "Fallback 6"]
                    goals: ["Goal 1", "Goal 2", "Goal 3", "Goal 4", "Goal 5", "Goal 6"]
                    poses: ["welcome", "discovery", "listening", "speaking", "encouraging", "resting"]
                }
            }
        }
    }

    function test_trailStaysInsideTheList_data() {
        return [
            { tag: "rows below", scrolled: 0, below: true },
            { tag: "rows above", scrolled: 1200, below: false }
        ]
    }

    function test_trailStaysInsideTheList(data) {
        load("lunit-path")
        path.visible = false
        const ground = createTemporaryObject(clippedPath, testCase)
        const list = ground.list
        // Scrolled there as a learner does, so the rows it passed stay built above.
        list.forceLayout()
        while (list.contentY < data.scrolled) {
            list.contentY = Math.min(data.scrolled, list.contentY + 100)
            list.forceLayout()
        }
        // A row built beyond the edge (the list builds those while idle) with
        // a trail wholly out of sight, traced and laid out unless left undrawn.
        const beyond = () => {
            for (let i = 0; i + 1 < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (!item || item.connector.traced.length === 0)
                    continue
                const connector = item.connector
                const dots = connector.discs().map(dot => connector.y + dot.y)
                if (data.below ? Math.min(...dots) > list.contentY + list.height
                               : Math.max(...dots) < list.contentY)
                    return connector
            }
            return null
        }
        tryVerify(() => beyond() !== null, 5000, "a row built beyond the list's edge")
        const hidden = beyond()
        tryVerify(() => !hidden.visible || hidden.status === Shape.Ready)
        waitForRendering(ground)

        // Nothing of the path shows above or below the list.
        const image = grabImage(ground)
        let marked = 0
        for (let y = 0; y < ground.height; y += 2) {
            if (y >= list.y && y <= list.y + list.height)
                continue
            for (let x = 0; x < ground.width; x += 2) {
                if (String(image.pixel(x, y)) !== "#ffffff")
                    ++marked
            }
        }
        compare(marked, 0)
    }

    // A list that narrows keeps its trails, traced for the old width, until they
    // are traced again: one that now lies wholly beside the list is not drawn
    // there meanwhile, and the new trails are drawn inside.
    function test_trailOfAWiderListStaysInsideWhenItNarrows() {
        load("lunit-path")
        path.visible = false
        const ground = createTemporaryObject(clippedPath, testCase)
        const list = ground.list
        list.height = 540
        list.forceLayout()
        const traced = () => {
            for (let i = 0; i + 1 < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.connector.visible && item.connector.status !== Shape.Ready)
                    return false
            }
            return true
        }
        tryVerify(traced, 5000, "every trail traced")
        waitForRendering(ground)
        // Narrower than the right-hand nodes stand: their trails now lie beside the list.
        list.width = 180
        // The left end of a trail as traced: every disc starts "M<x> <y>" at its left edge.
        const tracedLeft = connector => Math.min(...connector.traced.split("M").filter(part => part.length > 0)
                                                 .map(part => Number(part.split(" ")[0])))
        const besideCount = () => {
            let count = 0
            for (let i = 0; i + 1 < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.connector.traced.length > 0 && tracedLeft(item.connector) >= list.width)
                    ++count
            }
            return count
        }
        verify(besideCount() > 0, "a trail traced for the wider list lies beside the narrow one")
        for (let i = 0; i + 1 < list.count; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.connector.traced.length > 0 && tracedLeft(item.connector) >= list.width)
                verify(!item.connector.visible, "trail " + i + " beside the list is not drawn")
        }
        const marks = () => {
            const image = grabImage(ground)
            let marked = 0
            for (let y = 0; y < ground.height; y += 2) {
                for (let x = list.width + 2; x < ground.width; x += 2) {
                    if (String(image.pixel(x, y)) !== "#ffffff")
                        ++marked
                }
            }
            return marked
        }
        compare(marks(), 0)
        tryVerify(() => besideCount() === 0, 5000, "traced again for the narrow list")
        tryVerify(traced, 5000)
        waitForRendering(ground)
        compare(marks(), 0)
    }

    function test_connectorColour() {
        load("lunit-path")
        compare(unitAt(1).connector.stroke, Theme.focus)
        compare(unitAt(2).connector.stroke, Theme.brand)
        desktop.highContrast = true
        compare(unitAt(1).connector.stroke, Theme.control)
        compare(unitAt(2).connector.stroke, Theme.control)
    }

    function test_chestFollowsItsChapter_data() {
        return [
            { tag: "open chapter", fixture: "lunit-path", reached: false },
            { tag: "reached chapter", fixture: "lunit-finished", reached: true }
        ]
    }

    function test_chestFollowsItsChapter(data) {
        load(data.fixture)
        for (const index of [0, 1, 2])
            verify(!unitAt(index).milestone.visible)
        const item = unitAt(3)
        const chest = item.milestone
        verify(chest.visible)
        compare(chest.objectName, "learningChapterChest_0")
        compare(chest.reached, data.reached)
        const artwork = findChild(chest, "learningChestArtwork_0")
        compare(String(artwork.source), "qrc:/learning/rewards/learn-reward-chest-" + (data.reached ? "open" : "closed") + ".png")
        tryCompare(artwork, "status", Image.Ready)
        compare(findChild(chest, "learningChestLabel_0").text, data.reached ? "Chapter reached" : "Chapter milestone")
        compare(chest.Accessible.name, "Chapter 1 milestone · " + (data.reached ? "reached" : "not reached yet"))
        compare(item.height, item.node.parent.y + item.node.parent.height + chest.height + 16)
        compare(chest.y, item.node.parent.y + item.node.parent.height)

        mouseClick(chest)
        compare(requested("milestone"), [0])

        desktop.highContrast = true
        verify(!artwork.visible)
        verify(findChild(chest, "learningChestDisc_0").visible)
        compare(findChild(chest, "learningChestIcon_0").name, data.reached ? "star" : "lock")

        app.interfaceLocale = "de"
        compare(chest.Accessible.name, "Meilenstein für Abschnitt 1 · " + (data.reached ? "erreicht" : "noch nicht erreicht"))
    }

    // A unit's number and its chapter's read in the interface language's digits,
    // before the title the path shows. The parts of a line stand apart with a
    // middle dot, which beside Arabic-Indic digits looks like their zero: there
    // with the Arabic comma.
    function test_numbersReadInTheInterfaceDigits_data() {
        return [
            { tag: "ar", locale: "ar", number: "١", title: "إلقاء التحية", chapter: "الفصل ١", separator: "، " },
            { tag: "de", locale: "de", number: "1", title: "Hallo sagen", chapter: "Abschnitt 1", separator: " · " },
            { tag: "en", locale: "en", number: "1", title: "Saying hello", chapter: "Chapter 1", separator: " · " }
        ]
    }

    function test_numbersReadInTheInterfaceDigits(data) {
        load("lunit-path")
        app.showInterfaceIn(data.locale)
        const dotBesideDigit = /[\u0660-\u0669\u06F0-\u06F9]\s*\u00B7|\u00B7\s*[\u0660-\u0669\u06F0-\u06F9]/
        const first = unitAt(0)
        compare(first.row.id, "greetings-hello")
        verify(first.node.Accessible.name.startsWith(data.number + ". " + data.title + data.separator), first.node.Accessible.name)
        const texts = [first.node.Accessible.name, part(first, "learningChapterNumber_0").text, unitAt(3).milestone.Accessible.name]
        for (const text of texts) {
            verify(text.indexOf(data.number) >= 0, text)
            compare(/[0-9]/.test(text), data.locale !== "ar", text)
            verify(!dotBesideDigit.test(text), text)
        }
        // The narrow banner adds the learner's language and the level.
        wide = false
        const banner = part(unitAt(0), "learningChapterNumber_0").text
        compare(banner, data.chapter + data.separator + Strings.language("de") + data.separator
                + learning.courseRecommendation.level)
        verify(!dotBesideDigit.test(banner), banner)
    }

    function test_footer_data() {
        return [
            { tag: "on the way", fixture: "lunit-path", finished: false,
              text: "One unit at a time. Your progress stays with you." },
            { tag: "whole path", fixture: "lunit-finished", finished: true,
              text: "The whole path is reached! Revisit your favourites and explore new variations." },
            { tag: "no learner", fixture: "", finished: false,
              text: "One unit at a time. Your progress stays with you." }
        ]
    }

    function test_footer(data) {
        load(data.fixture)
        const footer = path.footerItem
        verify(footer)
        compare(findChild(footer, "learningPathFooterText").text, data.text)
        compare(findChild(footer, "learningPathSuccess").visible, data.finished)
    }

    function test_titleLabelWidth_data() {
        return [
            { tag: "wide", wide: true, width: 1200, max: 280 },
            { tag: "narrow", wide: false, width: 600, max: 180 },
            { tag: "tight", wide: false, width: 150, max: 126 }
        ]
    }

    function test_titleLabelWidth(data) {
        load("lunit-path")
        wide = data.wide
        path.width = data.width
        for (let index = 0; index < 24; index += 5) {
            const title = unitAt(index).nodeTitle
            verify(title.width <= data.max, title.text)
            verify(title.width >= Math.min(100, data.max), title.text)
            verify(title.x >= 12 && title.x + title.width <= data.width - 12 + 0.001, title.text)
        }
    }

    function test_keyboard() {
        load("lunit-path")
        path.focusNode(1)
        const first = path.itemAtIndex(1)
        verify(first.node.activeFocus)
        compare(requested("reveal"), [first.node.objectName])

        const moves = [
            { key: Qt.Key_Down, to: 2 }, { key: Qt.Key_Up, to: 1 }, { key: Qt.Key_Up, to: 0 },
            { key: Qt.Key_Up, to: 0 }, { key: Qt.Key_End, to: 23 }, { key: Qt.Key_Down, to: 23 },
            { key: Qt.Key_Home, to: 0 }
        ]
        for (const move of moves) {
            keyClick(move.key)
            const item = path.itemAtIndex(move.to)
            verify(item && item.node.activeFocus, "key " + move.key + " to " + move.to)
            verify(findChild(item, "learningFocusRing_" + item.row.id).visible)
        }
        compare(passedKeys, [])

        // Space and Return open the unit; other keys pass on to the list.
        requests = []
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(requested("activities"), [learning.course[0].id, learning.course[0].id])
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_A)
        compare(passedKeys, [Qt.Key_Left, Qt.Key_A])

        // A locked unit answers Return with the locked dialog.
        path.focusNode(3)
        requests = []
        keyClick(Qt.Key_Return)
        compare(requested("locked"), [Strings.localized(learning.course[3].title)])
    }

    function test_germanTexts() {
        load("lunit-path")
        app.interfaceLocale = "de"
        const item = unitAt(0)
        compare(part(item, "learningCurrentLabel_" + item.row.id).text, "Wiederholen")
        verify(item.node.Accessible.name.endsWith(" · Wiederholung fällig"))
        compare(part(item, "learningChapterNumber_0").text, "Abschnitt 1")
        compare(unitAt(3).node.Accessible.description, "Schaffe die vorherige Einheit mit 75 % selbstständigen Antworten.")
    }
}
