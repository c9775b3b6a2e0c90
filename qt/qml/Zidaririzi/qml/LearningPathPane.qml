import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import "LearningWorlds.js" as Worlds
import "scrolling.js" as Scrolling

// The learning home: the course as a path of units in chapters of four over the
// chapter's scenery, the toolbar above it, the next step, week and words beside
// it (or under it when narrow), and the dialogs the path opens.
Item {
    id: root

    readonly property bool wide: width >= 960 && height >= 360
    // Qt 6.4's row layouts keep the sizes of the pass in which their items'
    // texts changed: lay the toolbar out again once the flip has settled.
    onWideChanged: {
        Qt.callLater(() => {
            pathToolbar.spacing += 1
            pathToolbar.spacing = Qt.binding(() => root.wide ? 8 : 4)
        })
        Qt.callLater(handSupportFocusOn)
    }
    readonly property real nodeSize: wide ? 112 : 76
    readonly property real nodeScale: nodeSize / 76
    readonly property var nextUnit: learning.courseRecommendation || ({})
    readonly property var profile: learning.learner || ({})
    readonly property var summary: learning.summary || ({})
    // Constant, but large: read once rather than at every change of the next unit.
    readonly property var concepts: learning.conceptCatalog || ({})
    readonly property var vocabularyPlan: learning.vocabularyRecommendation || ({})
    readonly property var preparingUnit: {
        const rows = learning.busy ? courseRows : []
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].id === learning.loadingUnit)
                return rows[i]
        }
        return nextUnit
    }
    readonly property bool newLevel: nextUnit.offlineAvailable === false
    readonly property var chapters: [
        Strings.t("A friendly hello", "Ein freundliches Hallo"),
        Strings.t("A world of things", "Eine Welt voller Dinge"),
        Strings.t("Good questions", "Gute Fragen"),
        Strings.t("Everyday adventures", "Alltagsabenteuer"),
        Strings.t("Tell me a story", "Erzähl mir eine Geschichte"),
        Strings.t("Put it all together", "Alles zusammenbringen")
    ]
    readonly property var goals: [
        Strings.t("Say hello, introduce yourself and be kind.", "Begrüßen, vorstellen und freundlich sein."),
        Strings.t("Name and describe the things around you.", "Dinge benennen und beschreiben."),
        Strings.t("Ask questions and find your way.", "Fragen stellen und den Weg finden."),
        Strings.t("Talk about routines, time and plans.", "Über Alltag, Zeit und Pläne sprechen."),
        Strings.t("Connect events and tell a little story.", "Ereignisse verbinden und Geschichten erzählen."),
        Strings.t("Use the words you know in new situations.", "Bekannte Wörter in neuen Situationen nutzen.")
    ]
    readonly property var poses: ["welcome", "discovery", "listening", "speaking", "encouraging", "resting"]
    property string positionedProfile: ""
    property string positionedUnit: ""
    property Item supportFocus: null
    // What the support control the keyboard last stood on does ("course",
    // "activities", "practice", "words", "week"): a flip of the layout hides it,
    // and the control that does its job in the new layout takes the focus.
    property string focusRole: ""

    // The path's own copy of the course: replaced only when a row really
    // changes, so that the controller's frequent updates neither rebuild the
    // nodes (dropping keyboard focus) nor throw the list back to its top.
    property var courseRows: []
    property string courseKey: ""
    property Item pendingNode: null
    property Item lastFocus: null

    readonly property string courseText: newLevel
        ? Strings.t("Start %1 lesson", "%1-Lektion starten").arg(nextUnit.level || "")
        : Strings.t("Continue learning", "Weiterlernen")
    readonly property bool courseEnabled: !learning.busy && (!newLevel || learning.onlineAvailable === true)
    // Qt 6.4 reads a disabled button as available: it says why it waits.
    readonly property string courseUnavailable: courseEnabled ? ""
        : learning.busy ? Strings.t("Not available while a lesson is being prepared.", "Nicht möglich, während eine Lektion vorbereitet wird.")
        : Strings.t("Not available offline: a lesson at a new level is created online.",
                    "Ohne Internet nicht möglich: Eine Lektion auf einem neuen Niveau wird online erstellt.")
    readonly property string practiceText: {
        const count = Number(vocabularyPlan.practiceCount) || 0
        return (count === 1 ? Strings.t("Practise %1 word", "%1 Wort üben")
                            : Strings.t("Practise %1 words", "%1 Wörter üben")).arg(Strings.number(count))
    }
    readonly property string planTitle: vocabularyPlan.title ? String(vocabularyPlan.title)
                                                             : Strings.t("Unsorted words", "Unsortierte Vokabeln")

    signal vocabularyRequested()
    signal rhythmRequested()
    signal streakRequested()
    signal activitiesRequested(string unit)
    signal onlineRequested(string unit)

    objectName: "learningPathPane"

    function restoreCurrent() {
        syncCourse()
        const learner = profile.id ? String(profile.id) : ""
        // An unlaid list cannot be placed: its first height change asks again.
        if (!root.visible || learner.length === 0 || path.height <= 0)
            return
        const unit = nextUnit.id !== undefined ? String(nextUnit.id) : ""
        if (positionedProfile === learner && positionedUnit === unit)
            return
        positionedProfile = learner
        positionedUnit = unit
        path.forceLayout()
        path.positionViewAtIndex(Math.max(0, (Number(nextUnit.number) || 1) - 1), ListView.Contain)
    }

    // Centres the next unit without touching the remembered position, and
    // gives its node the focus: a focus left elsewhere would pull the list back.
    function showNextUnit() {
        const index = Math.max(0, (Number(nextUnit.number) || 1) - 1)
        path.positionViewAtIndex(index, ListView.Center)
        focusNode(index)
    }

    function focusNode(index) {
        const i = Math.max(0, Math.min(23, index))
        path.currentIndex = i
        path.positionViewAtIndex(i, ListView.Contain)
        path.forceLayout()
        const item = path.itemAtIndex(i)
        if (!item)
            return
        // A row taller than the list (a chapter's banner over its first node)
        // is shown from its top, its node anywhere down to the bottom edge and
        // its title below it: both show, 12 pixels inside, as every node does.
        scrollIntoView(path, item.nodeTitle)
        scrollIntoView(path, item.node)
        showChapter(item)
        item.focusControl()
    }

    // A chapter's first row shows as much of its banner as the list has room
    // for: the whole banner with the node and its title, else the chapter's
    // title with them, else the chapter's title with the node and its margin,
    // the node's title giving way: where the learner has arrived reads first.
    // Where not even that fits, the node and its title stay as placed.
    function showChapter(item) {
        const chapter = item.chapterTitle
        if (!chapter)
            return
        const bannerTop = Scrolling.topOf(path, item.banner)
        const chapterTop = Scrolling.topOf(path, chapter)
        const nodeEnd = Scrolling.topOf(path, item.node) + item.node.height + 12
        const titleEnd = Scrolling.topOf(path, item.nodeTitle) + item.nodeTitle.height
        const spans = [[bannerTop, titleEnd, 12], [chapterTop, titleEnd, 12], [chapterTop, nodeEnd, 0]]
        for (const [top, bottom, margin] of spans) {
            const y = spanY(top, bottom, margin)
            if (!isNaN(y)) {
                path.contentY = Scrolling.clampedY(path, y)
                return
            }
        }
    }

    // The path position nearest the current one that shows its content from
    // top to bottom, with up to margin pixels round it as room allows; NaN
    // where the span is taller than the list.
    function spanY(top, bottom, margin) {
        const room = path.height - (bottom - top)
        if (room < 0)
            return NaN
        const spare = Math.min(margin, room / 2)
        return Math.max(bottom + spare - path.height, Math.min(path.contentY, top - spare))
    }

    // Keyboard focus for the chest of unit `index`, the list placed as for a node.
    function focusChest(index) {
        const i = Math.max(0, Math.min(path.count - 1, index))
        path.positionViewAtIndex(i, ListView.Contain)
        path.forceLayout()
        const item = path.itemAtIndex(i)
        if (item && item.milestone.visible)
            item.milestone.forceActiveFocus(Qt.TabFocusReason)
    }

    // The list makes its rows in no fixed order, and Tab would follow that
    // order: Tab and Shift+Tab walk the path itself instead. Its stops, top to
    // bottom: the word-practice row of the header (-1), then for unit i its
    // node (2 i) and, after a chapter's last unit, its chest (2 i + 1).
    function pathStop(item) {
        for (let it = item; it && it !== path; it = it.parent) {
            if (it.pathUnit === true) {
                for (let inner = item; inner && inner !== it; inner = inner.parent) {
                    if (inner === it.milestone)
                        return 2 * it.index + 1
                }
                return 2 * it.index
            }
            if (it === path.headerItem)
                return -1
        }
        return undefined
    }

    function focusStop(stop) {
        if (stop === -1) {
            const header = path.headerItem ? path.headerItem.practice : null
            if (!header || !header.visible || !header.enabled)
                return false
            header.forceActiveFocus(Qt.TabFocusReason)
            return header.activeFocus
        }
        const index = Math.floor(stop / 2)
        if (stop % 2 === 1) {
            if (index % 4 !== 3)
                return false
            focusChest(index)
        } else {
            if (learning.busy)
                return false
            focusNode(index)
        }
        const item = path.itemAtIndex(index)
        return !!item && (stop % 2 === 1 ? item.milestone.activeFocus : item.node.activeFocus)
    }

    function enterPath(forward) {
        const focused = root.Window.activeFocusItem
        if (!focused || pathStop(focused) === undefined)
            return
        const last = 2 * path.count - 1
        for (let at = forward ? -1 : last; at >= -1 && at <= last; at += forward ? 1 : -1) {
            if (focusStop(at))
                return
        }
    }

    // A Tab or Shift+Tab on a stop of the path: accepted when handled here.
    function tabKey(event) {
        if ((event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) !== 0)
            return false
        const forward = event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier) === 0
        if (!forward && event.key !== Qt.Key_Backtab && event.key !== Qt.Key_Tab)
            return false
        return stepFocus(forward)
    }

    // Moves the focus from a stop of the path one stop on in path order, or
    // out of the path at its ends.
    function stepFocus(forward) {
        const focused = root.Window.activeFocusItem
        const stop = focused ? pathStop(focused) : undefined
        if (stop === undefined)
            return false
        const last = 2 * path.count - 1
        for (let at = stop + (forward ? 1 : -1); at >= -1 && at <= last; at += forward ? 1 : -1) {
            if (focusStop(at))
                return true
        }
        // Past either end: the first control outside the path in that direction.
        let it = focused
        for (let step = 0; step < 1000; ++step) {
            it = it.nextItemInFocusChain(forward)
            if (!it || it === focused)
                return false
            if (pathStop(it) === undefined) {
                it.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return true
            }
        }
        return false
    }

    function title(unit) {
        if (!unit || !unit.title)
            return ""
        return Strings.localized(unit.title) || ""
    }

    function chapterComplete(chapter) {
        const rows = courseRows
        let found = false
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].chapter !== chapter)
                continue
            if (!rows[i].done)
                return false
            found = true
        }
        return found
    }

    function offset(index) {
        return [0, -1, 0, 1][index % 4] * Math.min(wide ? 240 : 54, path.width * (wide ? 0.25 : 0.16))
    }

    function focusNames() {
        const ids = nextUnit.focus || []
        const catalog = concepts
        const names = []
        for (let i = 0; i < ids.length; ++i) {
            const entry = catalog[ids[i]]
            const name = entry ? Strings.localized(entry.title, "concept") : ""
            if (name.length > 0)
                names.push(name)
        }
        return names.join(Strings.separator)
    }

    function revealNode(item) {
        pendingNode = item
        Qt.callLater(revealPendingNode)
    }

    function revealPendingNode() {
        const item = pendingNode
        pendingNode = null
        if (item && root.visible)
            scrollIntoView(path, item)
    }

    function revealSupportControl(item) {
        if (!root.visible || !item || !item.activeFocus)
            return
        scrollIntoView(wide ? sideScroll.contentItem : path, item)
    }

    function revealSupportFocus() {
        revealSupportControl(supportFocus)
    }

    function focusSupport(item) {
        if (!item)
            return
        if (item.activeFocus) {
            supportFocus = item
            Qt.callLater(revealSupportFocus)
        } else if (supportFocus === item) {
            supportFocus = null
        }
    }

    // The least scroll that shows the item 12 pixels inside the view, set at
    // once. The path's range runs from the top of its header to past the room
    // kept under the preparation notice: its origin and bottom margin.
    function scrollIntoView(view, item) {
        Scrolling.reveal(view, item, 12)
    }

    // A view that starts at the first unit has nothing above it but the header.
    function showWholeHeader(header) {
        if (root.visible && header && header.height > 0 && path.contentY > path.originY
                && path.contentY <= path.originY + header.height)
            path.contentY = pathTop()
    }

    // The list's origin already lies at the top of its header.
    function pathTop() {
        return path.originY
    }

    // The end of the list, past the room kept free under the preparation notice.
    function pathBottom() {
        return Math.max(pathTop(), path.originY + path.contentHeight - path.height + path.bottomMargin)
    }

    function syncCourse() {
        const rows = courseSource.value || []
        const key = JSON.stringify(rows)
        if (key === courseKey)
            return
        const y = path.contentY
        const focused = path.itemAtIndex(path.currentIndex)
        const refocus = focused && focused.node && focused.node.activeFocus ? path.currentIndex : -1
        courseKey = key
        courseRows = rows
        path.forceLayout()
        path.contentY = Math.max(pathTop(), Math.min(pathBottom(), y))
        if (refocus >= 0)
            focusNode(refocus)
    }

    function isControl(item) {
        return item.activeFocusOnTab === true || item.screenHeading === true
               || (item.focusPolicy !== undefined && (item.focusPolicy & Qt.TabFocus) !== 0)
    }

    function roleOf(item) {
        for (let at = item; at && at !== root; at = at.parent) {
            if (at.supportRole !== undefined)
                return at.supportRole
            if (at === weekPane)
                return "week"
        }
        return ""
    }

    // The control that does `role`'s job in the layout now shown, if it shows.
    function supportControl(role) {
        let control = null
        if (role === "course" || role === "activities") {
            const holder = wide ? nextStepLoader.item : bottomRow.item
            control = holder ? (role === "course" ? holder.course : holder.activities) : null
        } else if (role === "practice" || role === "words") {
            control = wide ? (wordLoader.item ? (role === "practice" ? wordLoader.item.practice : wordLoader.item.wordSets) : null)
                           : (path.headerItem ? path.headerItem.practice : null)
        }
        return control && control.visible && control.enabled ? control : null
    }

    // Where `role`'s job goes in the layout now shown: the control that does it
    // here, else the course buttons below the path, where the hidden column
    // stood in the Tab order. A dialog opened from a support control asks too
    // when it closes after a flip.
    function successorFor(role) {
        const candidates = [supportControl(role), supportControl("course"), supportControl("activities")]
        for (let i = 0; i < candidates.length; ++i) {
            if (candidates[i])
                return candidates[i]
        }
        return null
    }

    // A flip of the layout hides the support controls of the other one: a focus
    // left on one of them, or fallen back to a container as it went, moves to
    // its successor, else to the next unit.
    function handSupportFocusOn() {
        const focused = root.Window.activeFocusItem
        if (!root.visible || focusRole === "" || (focused && focused.visible && isControl(focused)))
            return
        const successor = successorFor(focusRole)
        if (successor)
            successor.forceActiveFocus(Qt.TabFocusReason)
        else
            focusNode(Math.max(0, (Number(nextUnit.number) || 1) - 1))
    }

    function continueCourse() {
        const unit = nextUnit.id !== undefined ? String(nextUnit.id) : ""
        if (newLevel)
            root.onlineRequested(unit)
        else
            learning.startCourseUnit(unit)
    }

    function requestActivities() {
        root.activitiesRequested(nextUnit.id !== undefined ? String(nextUnit.id) : "")
    }

    function openLocked(title) {
        locked.get().title = title
        locked.open()
    }

    function openMilestone(chapter) {
        milestoneInfo.get().chapter = chapter
        milestoneInfo.open()
    }

    onVisibleChanged: {
        if (visible) {
            Qt.callLater(restoreCurrent)
            // The header may have grown while the page showed something else.
            headerSettle.restart()
        }
    }
    // Tab arriving from outside lands where the window's chain puts it, which is
    // any row: it is moved on to the path's first stop (Shift+Tab: its last).
    Window.onActiveFocusItemChanged: focusArrived(Window.activeFocusItem)

    function focusArrived(item) {
        const previous = lastFocus
        lastFocus = item
        // A focus that falls back to a container as its control goes keeps the role.
        if (item && item.visible && isControl(item))
            focusRole = roleOf(item)
        if (!item || !previous || !root.visible || pathStop(item) === undefined || pathStop(previous) !== undefined)
            return
        const forward = item.focusReason === Qt.TabFocusReason
        if (!forward && item.focusReason !== Qt.BacktabFocusReason)
            return
        if (previous.nextItemInFocusChain(forward) === item)
            Qt.callLater(enterPath, forward)
    }
    Component.onCompleted: {
        syncCourse()
        Qt.callLater(restoreCurrent)
    }

    // A list read from the controller's property goes back to the controller
    // for every element it hands out; this one is read once per change and
    // copied by restoreCurrent, which every change of the controller schedules.
    Binding {
        id: courseSource
        value: learning.course
        when: false
    }

    // One turn later, once the list has moved its origin; it dies with the pane.
    Timer {
        id: headerSettle
        interval: 0
        onTriggered: root.showWholeHeader(path.headerItem)
    }

    Connections {
        target: learning
        function onChanged() {
            Qt.callLater(root.restoreCurrent)
        }
    }

    Connections {
        target: root.supportFocus ? (root.wide ? sideScroll.contentItem : path) : null
        function onContentHeightChanged() {
            Qt.callLater(root.revealSupportFocus)
        }
        function onHeightChanged() {
            Qt.callLater(root.revealSupportFocus)
        }
        function onOriginYChanged() {
            Qt.callLater(root.revealSupportFocus)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            id: pathToolbar
            objectName: "learningPathToolbar"
            Layout.fillWidth: true
            spacing: root.wide ? 8 : 4

            AppButton {
                id: streakButton

                readonly property int streak: Number(root.summary.streak) || 0

                objectName: "learningStreakButton"
                quiet: true
                iconName: "sun"
                text: root.wide ? (streak === 1 ? Strings.t("%1 practice day", "%1 Übungstag")
                                                : Strings.t("%1 practice days", "%1 Übungstage")).arg(Strings.number(streak))
                                : Strings.number(streak)
                hint: (streak === 1 ? Strings.t("%1 practice day in a row", "%1 Übungstag in Folge")
                                    : Strings.t("%1 practice days in a row", "%1 Übungstage in Folge")).arg(Strings.number(streak))
                Accessible.name: hint
                onClicked: root.streakRequested()
            }

            AppButton {
                id: unitsButton

                readonly property int completed: Number(root.summary.courseCompleted) || 0
                readonly property int total: Number(root.summary.courseTotal) || 24

                objectName: "learningUnitsButton"
                quiet: true
                iconName: "star"
                text: root.wide ? Strings.t("%1 / %2 units", "%1 / %2 Einheiten").arg(Strings.number(completed)).arg(Strings.number(total))
                                : Strings.number(completed) + " / " + Strings.number(total)
                hint: Strings.t("Completed units", "Abgeschlossene Einheiten")
                // The figures alone: the wide text names the units a second time.
                Accessible.name: hint + ": " + Strings.number(completed) + " / " + Strings.number(total)
                onClicked: root.showNextUnit()
            }

            Item {
                Layout.fillWidth: true
            }

            AppButton {
                objectName: "chooseLearningScenery"
                quiet: true
                iconName: "image"
                text: root.wide ? Strings.t("Scenery", "Lernwelten") : ""
                hint: Strings.t("Scenery", "Lernwelten")
                onClicked: sceneryDialog.open()
            }
        }

        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: root.wide ? 2 : 1
            columnSpacing: 28

            Item {
                id: pathColumn
                objectName: "learningPathColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 2

                Rectangle {
                    anchors.fill: parent
                    color: Theme.learningSky
                }

                LearningWorldImage {
                    objectName: "learningPathBackdrop"
                    anchors.fill: parent
                    chapter: path.backdropChapter
                }

                ListView {
                    id: path

                    property int backdropChapter: 0

                    function updateBackdrop() {
                        const index = indexAt(width / 2, contentY + Math.min(180, height * 0.35))
                        if (index >= 0)
                            backdropChapter = Math.floor(index / 4)
                    }

                    // One notch is one step; notches in quick succession add up
                    // from where the previous one was heading.
                    function wheelStep(delta) {
                        const top = root.pathTop()
                        const bottom = root.pathBottom()
                        const start = wheelMotion.running ? wheelMotion.to : contentY
                        wheelMotion.stop()
                        const destination = Math.max(top, Math.min(bottom, start - delta / 120 * (root.wide ? 168 : 120)))
                        if (Theme.duration > 0) {
                            wheelMotion.from = contentY
                            wheelMotion.to = destination
                            wheelMotion.start()
                        } else {
                            contentY = destination
                        }
                    }

                    objectName: "learningCourseList"
                    anchors.fill: parent
                    anchors.margins: root.wide ? 16 : 12
                    clip: true
                    model: root.courseRows
                    currentIndex: -1
                    // The nodes walk the path themselves; other keys must not move it.
                    keyNavigationEnabled: false
                    bottomMargin: preparationNotice.visible ? preparationNotice.height + 24 : 0
                    boundsBehavior: Flickable.StopAtBounds
                    Accessible.name: Strings.t("Learning path", "Lernpfad")
                    Keys.onPressed: event => pathKeys.scrollByKey(event)

                    // The nodes and cards keep themselves in view; the page keys page the path.
                    FocusReveal {
                        id: pathKeys
                        flickable: path
                        followsFocus: false
                    }

                    ScrollBar.vertical: ScrollBar {
                        Accessible.name: path.Accessible.name
                        Accessible.focusable: false
                    }

                    header: ColumnLayout {
                        readonly property Item practice: practiceLoader.item

                        width: path.width
                        spacing: 16
                        // The row may come after the list was placed: a view that
                        // starts inside it shows it whole.
                        onHeightChanged: headerSettle.restart()

                        Loader {
                            id: practiceLoader
                            active: !root.wide && String(root.vocabularyPlan.id || "").length > 0
                            visible: active
                            sourceComponent: quickWordPractice
                            Layout.fillWidth: true
                            Layout.preferredHeight: item ? item.implicitHeight : 0
                            // Apart from the first chapter's banner, which would touch it.
                            Layout.bottomMargin: item ? 12 : 0
                        }
                    }

                    delegate: LearningPathUnit {
                        listView: path
                        wide: root.wide
                        nodeSize: root.nodeSize
                        nextUnit: root.nextUnit
                        chapters: root.chapters
                        goals: root.goals
                        poses: root.poses
                        onActivitiesRequested: unit => root.activitiesRequested(unit)
                        onLockedRequested: title => root.openLocked(title)
                        onMilestoneRequested: chapter => root.openMilestone(chapter)
                        onFocusRequested: index => root.focusNode(index)
                        onRevealRequested: item => root.revealNode(item)
                        tabHandler: event => root.tabKey(event)
                    }

                    footer: LearningPathFooter {
                        width: path.width
                    }

                    // Positioning moves the view before it has made the rows now in sight, and
                    // rows settle their heights after they are made: the chapter is read again
                    // once they stand.
                    onContentYChanged: {
                        updateBackdrop()
                        Qt.callLater(updateBackdrop)
                    }
                    onContentHeightChanged: Qt.callLater(updateBackdrop)
                    onHeightChanged: {
                        Qt.callLater(updateBackdrop)
                        Qt.callLater(root.restoreCurrent)
                    }
                    onModelChanged: Qt.callLater(updateBackdrop)
                    onDraggingChanged: {
                        if (dragging)
                            wheelMotion.stop()
                    }

                    NumberAnimation {
                        id: wheelMotion
                        target: path
                        property: "contentY"
                        duration: 130
                        easing.type: Easing.OutCubic
                    }

                    // Wheel notches step the path; smooth (pixel) scrolling follows
                    // the fingers. Qt 6.4's handler keeps every event it sees, so
                    // it moves the list by those pixels itself.
                    WheelHandler {
                        target: null
                        onWheel: event => {
                            if (event.pixelDelta.y !== 0 || event.angleDelta.y === 0) {
                                wheelMotion.stop()
                                path.contentY = Math.max(root.pathTop(),
                                                         Math.min(root.pathBottom(), path.contentY - event.pixelDelta.y))
                                return
                            }
                            path.wheelStep(event.angleDelta.y)
                        }
                    }
                }

                Rectangle {
                    id: preparationNotice
                    objectName: "learningPreparationNotice"
                    visible: learning.busy === true
                    z: 5
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 16
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(520, pathColumn.width - 32)
                    height: preparingFields.implicitHeight + 24
                    radius: 16
                    color: Theme.surface
                    border.width: 2
                    border.color: Theme.focus
                    onVisibleChanged: {
                        if (visible)
                            Announcer.polite(preparationNotice, Strings.t("Your lesson is taking shape", "Deine Lektion entsteht"))
                    }

                    ColumnLayout {
                        id: preparingFields
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 12
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12

                            Image {
                                source: "qrc:/learning/sarvel/learn-sarvel-encouraging.png"
                                Layout.preferredWidth: 48
                                Layout.preferredHeight: 48
                                sourceSize: Qt.size(96, 96)
                                fillMode: Image.PreserveAspectFit
                                asynchronous: true
                                Accessible.ignored: true
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                spacing: 4

                                AppLabel {
                                    objectName: "learningPreparationTitle"
                                    Layout.fillWidth: true
                                    text: Strings.t("Your lesson is taking shape", "Deine Lektion entsteht")
                                    font.weight: Font.DemiBold
                                    font.pixelSize: Theme.scaledSize(17)
                                    // Read as it appears: Qt 6.4 has no announcement to send.
                                    Accessible.role: Accessible.AlertMessage
                                }

                                AppLabel {
                                    objectName: "learningPreparationUnit"
                                    Layout.fillWidth: true
                                    color: Theme.secondaryText
                                    text: root.title(root.preparingUnit)
                                }
                            }

                            BusyIndicator {
                                objectName: "learningPreparationBusy"
                                Layout.preferredWidth: 28
                                Layout.preferredHeight: 28
                                visible: Theme.duration > 0
                                running: preparationNotice.visible && Theme.duration > 0
                                Accessible.ignored: true
                            }
                        }

                        AppLabel {
                            objectName: "learningPreparationDuration"
                            Layout.fillWidth: true
                            color: Theme.secondaryText
                            text: Strings.t("Creating this lesson can take up to 60 seconds.",
                                            "Das Erstellen dieser Lektion kann bis zu 60 Sekunden dauern.")
                        }

                        AppButton {
                            objectName: "cancelCourseGeneration"
                            quiet: true
                            text: Strings.t("Cancel", "Abbrechen")
                            Layout.alignment: Qt.AlignRight
                            onClicked: learning.leaveLesson()
                        }
                    }
                }
            }

            AppScrollView {
                id: sideScroll
                objectName: "learningSideColumn"
                accessibleName: Strings.t("Your week", "Deine Woche")
                // Its controls keep themselves in view, as the path's do; the shared rule only pages.
                focusReveal.followsFocus: false
                visible: root.wide
                clip: true
                contentWidth: availableWidth
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 1
                Layout.maximumWidth: 440

                ColumnLayout {
                    width: sideScroll.availableWidth
                    spacing: 24

                    Loader {
                        id: nextStepLoader
                        active: root.wide
                        sourceComponent: nextStep
                        Layout.fillWidth: true
                    }

                    LearningWeekPane {
                        id: weekPane
                        objectName: "learningWeekPane"
                        Layout.fillWidth: true
                        onRhythmRequested: root.rhythmRequested()
                        onFocusRequested: control => root.focusSupport(control)
                    }

                    Loader {
                        id: wordLoader
                        active: root.wide
                        sourceComponent: wordPractice
                        Layout.fillWidth: true
                    }
                }
            }
        }

        // Narrow windows only: wide ones show these in the side column.
        Loader {
            id: bottomRow
            objectName: "learningBottomRow"
            visible: !root.wide
            active: visible
            Layout.fillWidth: true

            sourceComponent: Component {
                RowLayout {
                    readonly property Item course: bottomCourse
                    readonly property Item activities: bottomActivities

                    Layout.fillWidth: true
                    spacing: 8

                    AppButton {
                        id: bottomCourse
                        readonly property string supportRole: "course"
                        objectName: root.wide ? "" : "continueSavedCourse"
                        primary: true
                        text: root.courseText
                        enabled: root.courseEnabled
                        Accessible.description: root.courseUnavailable
                        Layout.fillWidth: true
                        onClicked: root.continueCourse()
                    }

                    AppButton {
                        id: bottomActivities
                        readonly property string supportRole: "activities"
                        objectName: root.wide ? "" : "openLearningActivities"
                        iconName: "book-open"
                        hint: Strings.t("Activities", "Übungsarten")
                        enabled: !learning.busy
                        onClicked: root.requestActivities()
                    }
                }
            }
        }
    }

    Component {
        id: nextStep

        Rectangle {
            readonly property Item course: continueCourse
            readonly property Item activities: chooseActivities

            objectName: "learningNextCard"
            radius: 16
            color: Theme.learningSun
            border.color: Theme.learningSunBorder
            implicitHeight: nextFields.implicitHeight + 32

            ColumnLayout {
                id: nextFields
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 10

                AppLabel {
                    Layout.fillWidth: true
                    color: Theme.secondaryText
                    text: root.nextUnit.reason === "review" ? Strings.t("Ready to revisit", "Bereit zum Wiederholen")
                                                             : Strings.t("Your next step", "Dein nächster Schritt")
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    AppLabel {
                        objectName: "learningNextTitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: root.title(root.nextUnit)
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.scaledSize(23)
                    }

                    LearningScene {
                        objectName: "learningNextScene"
                        topic: root.profile.interests && root.profile.interests.length > 0
                               ? String(root.profile.interests[0]) : "nature"
                        // Sized here, not by the scene's large default, and never hidden: the
                        // row skips a picture hidden while the card had no width yet, and
                        // then draws it over the title. A narrow card gives it no room.
                        implicitWidth: nextFields.width >= 260 ? Math.min(196, nextFields.width * 0.3) : 0
                        implicitHeight: implicitWidth / 2
                        Layout.maximumWidth: implicitWidth
                        Layout.maximumHeight: implicitHeight
                    }
                }

                AppLabel {
                    objectName: "learningNextLanguage"
                    Layout.fillWidth: true
                    color: Theme.secondaryText
                    text: Strings.language(root.profile.target || "en-US") + Strings.separator + (root.nextUnit.level || "A1")
                }

                AppLabel {
                    objectName: "learningNextFocus"
                    Layout.fillWidth: true
                    color: Theme.secondaryText
                    visible: text.length > 0
                    text: root.focusNames()
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    AppButton {
                        id: continueCourse
                        readonly property string supportRole: "course"
                        objectName: "continueSavedCourse"
                        primary: true
                        text: root.courseText
                        enabled: root.courseEnabled
                        Accessible.description: root.courseUnavailable
                        onClicked: root.continueCourse()
                        // Shift+Tab from the week card reaches it scrolled out of sight.
                        onActiveFocusChanged: root.focusSupport(continueCourse)
                    }

                    AppButton {
                        id: chooseActivities
                        readonly property string supportRole: "activities"
                        objectName: "openLearningActivities"
                        text: Strings.t("Activities", "Übungsarten")
                        enabled: !learning.busy
                        onClicked: root.requestActivities()
                        onActiveFocusChanged: root.focusSupport(chooseActivities)
                    }
                }
            }
        }
    }

    Component {
        id: quickWordPractice

        LearningActionRow {
            id: quickWords
            readonly property string supportRole: "practice"
            objectName: "homeVocabularyPractice"
            enabled: !learning.busy
            text: root.practiceText
            detail: {
                let line = root.planTitle
                if (root.vocabularyPlan.reason === "test") {
                    const day = new Date(String(root.vocabularyPlan.testDate) + "T12:00:00")
                    line += Strings.separator + Strings.t("Test: %1", "Test: %1").arg(day.toLocaleDateString(Qt.locale(Strings.locale), Locale.ShortFormat))
                }
                return line
            }
            onClicked: learning.startRecommendedVocabulary()
            onActiveFocusChanged: root.focusSupport(quickWords)
            Keys.onPressed: event => event.accepted = root.tabKey(event)
        }
    }

    Component {
        id: wordPractice

        Rectangle {
            id: wordCard

            readonly property Item practice: practiseWords
            readonly property Item wordSets: manageWords
            readonly property bool recommended: String(root.vocabularyPlan.id || "").length > 0
            readonly property int words: Number(root.summary.words) || 0

            radius: 16
            color: Theme.surface
            border.color: Theme.border
            implicitHeight: wordFields.implicitHeight + 32

            ColumnLayout {
                id: wordFields
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Image {
                        source: "qrc:/learning/cards/learn-card-book.png"
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                        sourceSize: Qt.size(104, 104)
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        Accessible.ignored: true
                    }

                    AppLabel {
                        objectName: "learningWordsHeading"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.scaledSize(19)
                        text: !wordCard.recommended ? Strings.t("Your own words", "Deine eigenen Wörter")
                              : root.vocabularyPlan.reason === "test" ? Strings.t("A little preparation", "Ein bisschen Vorbereitung")
                              : Strings.t("A few words to revisit", "Ein paar Wörter wiedersehen")
                    }
                }

                AppLabel {
                    objectName: "learningWordsSet"
                    Layout.fillWidth: true
                    visible: wordCard.recommended
                    font.weight: Font.DemiBold
                    text: root.planTitle
                }

                AppLabel {
                    objectName: "learningWordsExplanation"
                    Layout.fillWidth: true
                    color: Theme.secondaryText
                    text: {
                        const plan = root.vocabularyPlan
                        if (!wordCard.recommended)
                            return wordCard.words > 0
                                   ? Strings.t("Nothing is due right now. Your next review will appear here.",
                                               "Gerade ist nichts fällig. Deine nächste Wiederholung erscheint hier.")
                                   : Strings.t("Bring a word list from everyday life or your next vocabulary test. It stays on this device.",
                                               "Bring eine Vokabelliste aus dem Alltag oder für deinen nächsten Test mit. Sie bleibt auf diesem Gerät.")
                        if (plan.reason !== "test")
                            return Strings.t("Practise words that are new or ready for another try.",
                                             "Übe Wörter, die neu sind oder wieder einen Versuch brauchen.")
                        const days = Number(plan.daysUntilTest) || 0
                        if (days === 0)
                            return Strings.t("Your test is today. Take a calm practice round.",
                                             "Dein Test ist heute. Übe noch eine ruhige Runde.")
                        return (days === 1 ? Strings.t("%1 day until your test. Start with a short round.",
                                                       "%1 Tag bis zu deinem Test. Starte mit einer kurzen Runde.")
                                           : Strings.t("%1 days until your test. Start with a short round.",
                                                       "%1 Tage bis zu deinem Test. Starte mit einer kurzen Runde.")).arg(Strings.number(days))
                    }
                }

                AppLabel {
                    objectName: "learningWordsDirection"
                    Layout.fillWidth: true
                    visible: wordCard.recommended
                    color: Theme.secondaryText
                    text: root.vocabularyPlan.reverse === true ? Strings.t("Meaning → original", "Bedeutung → Original")
                                                               : Strings.t("Original → meaning", "Original → Bedeutung")
                }

                AppButton {
                    id: practiseWords
                    readonly property string supportRole: "practice"
                    objectName: "homeVocabularyPractice"
                    visible: wordCard.recommended
                    enabled: !learning.busy
                    text: root.practiceText
                    Layout.fillWidth: true
                    onClicked: learning.startRecommendedVocabulary()
                    onActiveFocusChanged: root.focusSupport(practiseWords)
                }

                AppButton {
                    id: manageWords
                    readonly property string supportRole: "words"
                    objectName: "manageLearningWords"
                    quiet: true
                    text: wordCard.words > 0 ? Strings.t("My word sets", "Meine Vokabelsets")
                                                      : Strings.t("Add a word list", "Vokabelliste hinzufügen")
                    Layout.fillWidth: true
                    onClicked: root.vocabularyRequested()
                    onActiveFocusChanged: root.focusSupport(manageWords)
                }
            }
        }
    }

    // The path's dialogs are built on their first opening.
    LazyPopup {
        id: sceneryDialog
        holder: root
        component: Component {
            AppDialog {
                id: sceneryBody

                readonly property var labels: [
                    Strings.t("Match my learning language", "Passend zur Lernsprache"),
                    Strings.t("Shared worlds", "Gemeinsame Lernwelten"),
                    Strings.t("United Kingdom", "Großbritannien"),
                    Strings.t("United States", "USA"),
                    "Portugal",
                    Strings.t("Brazil", "Brasilien"),
                    Strings.t("France", "Frankreich"),
                    Strings.t("Germany", "Deutschland"),
                    Strings.t("Scotland", "Schottland"),
                    Strings.t("Spain", "Spanien"),
                    Strings.t("Italy", "Italien"),
                    "Japan",
                    Strings.t("South Korea", "Südkorea"),
                    "Taiwan"
                ]
                readonly property string stored: app.preferences && app.preferences.learningScenery
                                                 ? String(app.preferences.learningScenery) : "auto"

                function scrollToTop() {
                    sceneryScroll.contentItem.contentY = 0
                }

                // Qt 6.4 gives no wheel to a list that opens above a modal
                // dialog: while the scenery list is open the dialog is not
                // modal, and its veil keeps the presses from the page beneath.
                property bool listOpen: false

                objectName: "learningSceneryDialog"
                title: Strings.t("Choose your scenery", "Wähle deine Lernwelt")
                modal: !listOpen
                dim: true
                closePolicy: listOpen ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
                T.Overlay.modeless: Rectangle {
                    color: Qt.rgba(sceneryBody.palette.shadow.r, sceneryBody.palette.shadow.g,
                                   sceneryBody.palette.shadow.b, 0.5)
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.AllButtons
                        onWheel: (wheel) => { wheel.accepted = true }
                    }
                }

                Connections {
                    target: sceneryChoice.popup
                    function onAboutToShow() { sceneryBody.listOpen = true }
                    // The press that closed the list must not close the dialog too.
                    function onClosed() { Qt.callLater(() => { sceneryBody.listOpen = false }) }
                }

                AppScrollView {
                    id: sceneryScroll
                    accessibleName: sceneryBody.title
                    objectName: "learningSceneryScroll"
                    width: sceneryBody.availableWidth
                    clip: true
                    contentWidth: availableWidth
                    implicitHeight: Math.min(sceneryFields.implicitHeight,
                                             Math.max(100, (sceneryBody.parent ? sceneryBody.parent.height : 0)
                                                           - (sceneryBody.header ? sceneryBody.header.height : 0) - 64))

                    ColumnLayout {
                        id: sceneryFields
                        width: sceneryScroll.availableWidth
                        spacing: 16

                        AppLabel {
                            Layout.fillWidth: true
                            text: Strings.t("New places to explore in chapters 5 and 6. This only changes the scenery; your course and voice settings stay the same.",
                                            "Neue Orte zum Entdecken in Abschnitt 5 und 6. Das ändert nur die Kulisse; dein Kurs und deine Stimmeinstellungen bleiben gleich.")
                        }

                        AppComboBox {
                            id: sceneryChoice
                            objectName: "learningSceneryChoice"
                            Layout.fillWidth: true
                            model: sceneryBody.labels
                            currentIndex: Math.max(0, Worlds.regions.indexOf(sceneryBody.stored))
                            accessibleLabel: Strings.t("Learning scenery", "Lernwelt")
                            onActivated: app.preference("learningScenery", Worlds.regions[currentIndex])
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    Qt.callLater(sceneryBody.scrollToTop)
                            }
                        }

                        LearningWorldImage {
                            objectName: "learningSceneryPreview"
                            Layout.fillWidth: true
                            Layout.preferredHeight: width * 9 / 16
                            chapter: 4
                            veilOpacity: 0
                        }

                        AppLabel {
                            Layout.fillWidth: true
                            color: Theme.secondaryText
                            text: Strings.t("You can choose any setting. It does not describe your nationality. Chinese writing systems use shared worlds unless you choose another setting here.",
                                            "Du kannst jede Kulisse wählen. Sie sagt nichts über deine Nationalität aus. Chinesische Schriftsysteme nutzen gemeinsame Lernwelten, solange du hier keine andere Kulisse wählst.")
                        }
                    }
                }
            }
        }
    }

    LazyPopup {
        id: locked
        holder: root
        component: Component {
            AppDialog {
                id: lockedBody
                objectName: "learningLockedUnitDialog"
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                AppScrollView {
                    id: lockedScroll
                    accessibleName: lockedBody.title
                    objectName: "learningLockedScroll"
                    // Its rows keep themselves in view; the shared rule only pages.
                    focusReveal.followsFocus: false
                    width: lockedBody.availableWidth
                    clip: true
                    contentWidth: availableWidth
                    implicitHeight: Math.min(lockedFields.implicitHeight,
                                             Math.max(100, (lockedBody.parent ? lockedBody.parent.height : 0)
                                                           - (lockedBody.header ? lockedBody.header.height : 0) - 64))

                    ColumnLayout {
                        id: lockedFields
                        width: lockedScroll.availableWidth
                        spacing: 16

                        AppLabel {
                            Layout.fillWidth: true
                            text: Strings.t("Reach the previous unit with at least 75% independent answers to open this step. You can repeat earlier units as often as you like.",
                                            "Schaffe die vorherige Einheit mit mindestens 75 % selbstständigen Antworten, um diesen Schritt zu öffnen. Frühere Einheiten kannst du beliebig oft wiederholen.")
                        }

                        LearningActionRow {
                            objectName: "learningLockedNextStep"
                            Layout.fillWidth: true
                            scrollView: lockedScroll
                            text: Strings.t("Back to my next step", "Zu meinem nächsten Schritt")
                            onClicked: {
                                lockedBody.close()
                                root.showNextUnit()
                            }
                        }
                    }
                }
            }
        }
    }

    LazyPopup {
        id: milestoneInfo
        holder: root
        component: Component {
            AppDialog {
                id: milestoneBody

                property int chapter: 0
                readonly property bool reached: root.chapterComplete(chapter)

                objectName: "learningMilestoneDialog"
                title: Strings.t("Chapter %1", "Abschnitt %1").arg(Strings.number(chapter + 1))
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                AppScrollView {
                    id: milestoneScroll
                    accessibleName: milestoneBody.title
                    objectName: "learningMilestoneScroll"
                    width: milestoneBody.availableWidth
                    clip: true
                    contentWidth: availableWidth
                    implicitHeight: Math.min(milestoneFields.implicitHeight,
                                             Math.max(100, (milestoneBody.parent ? milestoneBody.parent.height : 0)
                                                           - (milestoneBody.header ? milestoneBody.header.height : 0) - 64))

                    ColumnLayout {
                        id: milestoneFields
                        width: milestoneScroll.availableWidth
                        spacing: 16

                        Image {
                            objectName: "learningMilestoneImage"
                            Layout.preferredWidth: 96
                            Layout.preferredHeight: 96
                            Layout.alignment: Qt.AlignHCenter
                            sourceSize: Qt.size(192, 192)
                            fillMode: Image.PreserveAspectFit
                            source: "qrc:/learning/rewards/" + (milestoneBody.reached ? "learn-milestone-badge"
                                                                                      : "learn-reward-chest-closed") + ".png"
                            Accessible.ignored: true
                        }

                        AppLabel {
                            objectName: "learningMilestoneText"
                            Layout.fillWidth: true
                            text: milestoneBody.reached
                                  ? Strings.t("All four units reached! This milestone stays in your journey. Revisit any unit whenever you like.",
                                              "Alle vier Einheiten geschafft! Dieser Meilenstein bleibt in deiner Lernreise. Du kannst jede Einheit jederzeit wiederholen.")
                                  : Strings.t("Reach all four units in this chapter to open its chest. There is no timer: practise at your own pace.",
                                              "Schaffe alle vier Einheiten in diesem Abschnitt, um die Truhe zu öffnen. Ohne Zeitdruck, in deinem Tempo.")
                        }
                    }
                }
            }
        }
    }
}
