import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Window

// One course unit on the learning path: the chapter banner that opens every
// fourth unit, the round node with its title, the dotted link to the next node
// and, after the last unit of a chapter, the milestone chest. It starts
// nothing itself: the path answers its requests.
Item {
    id: unit

    required property var modelData
    required property int index
    required property ListView listView
    property bool wide: false
    property real nodeSize: 76
    property var nextUnit: ({})
    property var chapters: []
    property var goals: []
    property var poses: []
    // Given a Tab key event, moves the focus in path order; true when it did.
    property var tabHandler: null

    readonly property real nodeScale: nodeSize / 76
    readonly property var row: modelData || ({})
    readonly property int place: index % 4
    readonly property int chapterIndex: typeof row.chapter === "number" ? row.chapter : Math.floor(index / 4)
    readonly property bool current: !!nextUnit && nextUnit.id !== undefined && row.id === nextUnit.id
    readonly property string artworkState: !row.unlocked ? "lesson-locked"
                                           : row.reviewDue ? "review"
                                           : row.done ? "lesson-done" : "lesson-ready"
    readonly property Item node: node
    readonly property Item milestone: milestone
    readonly property Item connector: connector
    readonly property Item nodeTitle: nodeTitle
    // The chapter's banner and its title line, on a chapter's first row only.
    readonly property Item banner: banner.item
    readonly property Item chapterTitle: banner.item ? banner.item.title : null
    // Tells the path's rows from the other items of its content.
    readonly property bool pathUnit: true

    signal activitiesRequested(string unit)
    signal lockedRequested(string title)
    signal milestoneRequested(int chapter)
    signal focusRequested(int index)
    signal revealRequested(Item item)

    // Reached by the keyboard, so the node shows its focus ring.
    function focusControl() {
        node.forceActiveFocus(Qt.TabFocusReason)
    }

    // The zigzag: centre, left, centre, right in every chapter.
    function offsetAt(position) {
        const factor = [0, -1, 0, 1][((position % 4) + 4) % 4]
        const width = listView ? listView.width : 0
        return factor * Math.min(wide ? 240 : 54, width * (wide ? 0.25 : 0.16))
    }

    function titleOf(course) {
        return course && course.title ? Strings.localized(course.title) || "" : ""
    }

    function activate() {
        if (row.unlocked)
            activitiesRequested(String(row.id))
        else
            lockedRequested(titleOf(row))
    }

    width: listView ? listView.width : 0
    height: nodeArea.y + nodeArea.height + (milestone.visible ? milestone.height + 16 : 0)
    objectName: "learningPathUnit_" + index

    // Only the first row of a chapter carries its banner.
    Loader {
        id: banner

        objectName: "learningChapter_" + unit.chapterIndex
        active: unit.place === 0
        visible: active
        width: Math.min(unit.width, 880)
        height: active && item ? item.implicitHeight : 0
        x: (unit.width - width) / 2

        sourceComponent: Rectangle {
            readonly property Item title: chapterTitle

            implicitHeight: chapterFields.implicitHeight + 32
            radius: 16
            color: Theme.learningSky
            border.color: Theme.learningSkyBorder

            RowLayout {
                id: chapterFields

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 6

                    AppLabel {
                        objectName: "learningChapterNumber_" + unit.chapterIndex
                        text: {
                            const number = Strings.t("Chapter %1", "Abschnitt %1").arg(Strings.number(unit.chapterIndex + 1))
                            if (unit.wide)
                                return number
                            const parts = [number]
                            const target = learning.learner ? learning.learner.target : ""
                            if (target)
                                parts.push(Strings.language(target))
                            if (unit.nextUnit && unit.nextUnit.level)
                                parts.push(unit.nextUnit.level)
                            return parts.join(Strings.separator)
                        }
                        color: Theme.brand
                        font.pixelSize: Theme.scaledSize(unit.wide ? 14 : 12)
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        id: chapterTitle

                        objectName: "learningChapterTitle_" + unit.chapterIndex
                        text: Strings.localized(unit.row.chapterTitle) || (unit.chapters[unit.chapterIndex] || "")
                        font.pixelSize: Theme.scaledSize(unit.wide ? 24 : 19)
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "learningChapterGoal_" + unit.chapterIndex
                        visible: unit.wide
                        text: Strings.localized(unit.row.chapterGoal) || (unit.goals[unit.chapterIndex] || "")
                        color: Theme.secondaryText
                        font.pixelSize: Theme.scaledSize(unit.wide ? 16 : 14)
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Item {
        id: nodeArea

        width: unit.width
        y: banner.visible ? banner.height + 16 : 0
        height: nodeTitle.y + nodeTitle.implicitHeight + 28

        AppLabel {
            id: currentLabel

            objectName: "learningCurrentLabel_" + unit.row.id
            visible: unit.current
            text: unit.row.reviewDue ? Strings.t("Revisit", "Wiederholen") : Strings.t("Continue here", "Hier weiter")
            font.weight: Font.DemiBold
            color: Theme.learningAccentText
            horizontalAlignment: Text.AlignHCenter
            leftPadding: 12
            rightPadding: 12
            topPadding: 4
            bottomPadding: 4
            y: 0
            width: Math.min(implicitWidth, nodeArea.width - 24)
            x: Math.max(12, Math.min(nodeArea.width - width - 12, node.x + (node.width - width) / 2))

            Rectangle {
                z: -1
                anchors.fill: parent
                radius: height / 2
                color: Theme.brand
                border.color: Theme.learningSkyBorder
            }
        }

        Button {
            id: node

            readonly property point artworkCenter: {
                switch (unit.artworkState) {
                case "lesson-locked": return Qt.point(37.263, 40.43)
                case "lesson-done": return Qt.point(37.2, 40.581)
                case "lesson-ready": return Qt.point(37.123, 40.458)
                default: return Qt.point(37.244, 40.573)
                }
            }
            readonly property real faceSide: Theme.highContrast ? unit.nodeSize : 64 * unit.nodeScale
            readonly property string stateName: unit.row.reviewDue ? Strings.t("review due", "Wiederholung fällig")
                                                : unit.row.done ? Strings.t("completed", "abgeschlossen")
                                                : unit.row.unlocked ? Strings.t("available", "verfügbar")
                                                : Strings.t("locked", "gesperrt")
            readonly property string iconName: unit.row.reviewDue ? "arrow-rotate-left"
                                               : unit.row.done ? "check"
                                               : unit.row.unlocked ? "book-open" : "lock"

            objectName: "learningPathNode_" + unit.row.id
            width: unit.nodeSize
            height: unit.nodeSize
            x: nodeArea.width / 2 + unit.offsetAt(unit.index) - width / 2
            y: Math.max(unit.wide ? 32 : 24, currentLabel.implicitHeight + 4)
            padding: 0
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            enabled: !learning.busy
            focusPolicy: Qt.StrongFocus

            Accessible.name: Strings.number(unit.row.number !== undefined ? unit.row.number : unit.index + 1) + ". "
                             + unit.titleOf(unit.row) + Strings.separator + stateName
            Accessible.description: unit.row.unlocked
                                    ? Strings.t("Choose a practice activity for this unit.",
                                                "Wähle eine Übungsart für diese Einheit.")
                                    : Strings.t("Reach the previous unit with 75% independent answers.",
                                                "Schaffe die vorherige Einheit mit 75 % selbstständigen Antworten.")
            Accessible.onPressAction: {
                if (enabled)
                    unit.activate()
            }

            onClicked: unit.activate()
            onActiveFocusChanged: {
                if (activeFocus)
                    unit.revealRequested(node)
            }
            Keys.onPressed: event => {
                switch (event.key) {
                case Qt.Key_Down: unit.focusRequested(unit.index + 1); break
                case Qt.Key_Up: unit.focusRequested(unit.index - 1); break
                case Qt.Key_Home: unit.focusRequested(0); break
                case Qt.Key_End: unit.focusRequested(23); break
                case Qt.Key_Tab:
                case Qt.Key_Backtab:
                    event.accepted = !!unit.tabHandler && unit.tabHandler(event)
                    return
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    // Desktop users press a focused button with Return as well as Space.
                    if ((event.modifiers & ~Qt.KeypadModifier) !== 0) {
                        event.accepted = false
                        return
                    }
                    unit.activate()
                    break
                default:
                    event.accepted = false
                    return
                }
                event.accepted = true
            }

            background: Item {
                Item {
                    id: face

                    objectName: "learningNodeFace_" + unit.row.id
                    width: node.faceSide
                    height: node.faceSide
                    x: (node.width - width) / 2
                    y: (node.height - height) / 2 + (node.down ? 2 : 0)

                    Rectangle {
                        objectName: "learningCurrentRing_" + unit.row.id
                        visible: unit.current
                        width: face.width + 12 * unit.nodeScale
                        height: width
                        radius: width / 2
                        anchors.centerIn: parent
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.focus
                    }

                    Rectangle {
                        objectName: "learningFocusRing_" + unit.row.id
                        visible: node.visualFocus
                        width: face.width + 20 * unit.nodeScale
                        height: width
                        radius: width / 2
                        anchors.centerIn: parent
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.focus
                    }

                    Rectangle {
                        objectName: "learningNodeDisc_" + unit.row.id
                        visible: Theme.highContrast
                        anchors.fill: parent
                        radius: width / 2
                        color: node.down ? Theme.pressedSurface : unit.row.unlocked ? Theme.selection : Theme.surface
                        border.color: Theme.control
                    }
                }
            }

            contentItem: Item {
                Image {
                    objectName: "learningNodeArtwork_" + unit.row.id
                    visible: !Theme.highContrast
                    source: "qrc:/learning/node-masters/learn-node-" + unit.artworkState + ".png"
                    width: node.width
                    height: node.width
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    sourceSize.width: Math.ceil(node.width * Math.max(1, Screen.devicePixelRatio))
                    sourceSize.height: Math.ceil(node.width * Math.max(1, Screen.devicePixelRatio))
                    x: node.width / 2 - node.artworkCenter.x * unit.nodeScale
                    y: node.height / 2 - node.artworkCenter.y * unit.nodeScale + (node.down ? 2 : 0)
                    Accessible.ignored: true
                }

                AppIcon {
                    objectName: "learningNodeIcon_" + unit.row.id
                    visible: Theme.highContrast
                    // Named only where it shows: the icon provider draws on the GUI thread.
                    name: Theme.highContrast ? node.iconName : ""
                    tint: unit.row.unlocked ? Theme.selectionText : Theme.ink
                    width: 28
                    height: 28
                    sourceSize.width: 56
                    sourceSize.height: 56
                    anchors.centerIn: parent
                    Accessible.ignored: true
                }
            }
        }

        AppLabel {
            id: nodeTitle

            objectName: "learningNodeTitle_" + unit.row.id
            text: unit.titleOf(unit.row)
            horizontalAlignment: Text.AlignHCenter
            color: Theme.ink
            font.pixelSize: Theme.scaledSize(unit.wide ? 18 : 14)
            font.weight: Font.DemiBold
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            width: Math.min(Math.max(100, implicitWidth), unit.wide ? 280 : 180, nodeArea.width - 24)
            x: Math.max(12, Math.min(nodeArea.width - width - 12, node.x + node.width / 2 - width / 2))
            y: node.y + node.height + 12

            Rectangle {
                z: -1
                anchors.fill: parent
                radius: 12
                color: Theme.learningSky
                border.color: Theme.learningSkyBorder
            }
        }

        Image {
            objectName: "learningPathMascot_" + unit.index
            readonly property real side: unit.wide ? 160 : 72

            visible: unit.place === 1
            width: side
            height: side
            y: 16
            x: Math.min(nodeArea.width - side - 12,
                        nodeArea.width / 2 + Math.min(unit.wide ? 240 : 82, nodeArea.width * 0.25))
            source: visible ? "qrc:/learning/sarvel/learn-sarvel-" + (unit.poses[unit.chapterIndex] || "welcome") + ".png" : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            sourceSize.width: Math.ceil(side * Math.max(1, Screen.devicePixelRatio))
            sourceSize.height: Math.ceil(side * Math.max(1, Screen.devicePixelRatio))
            Accessible.ignored: true
        }
    }

    // The dotted trail to the next node, or to the chest after a chapter's last
    // unit. It lies in the list's content under the rows, so that it may reach
    // into the next row; it still lives and dies with this row.
    Shape {
        id: connector

        readonly property bool toChest: unit.place === 3
        readonly property color stroke: Theme.highContrast ? Theme.control : unit.row.done ? Theme.focus : Theme.brand
        readonly property real startX: node.x + node.width / 2
        readonly property real startY: node.y + node.height / 2
        readonly property real endX: toChest ? milestone.x + milestone.width / 2 : width / 2 + unit.offsetAt(unit.index + 1)
        readonly property real endY: toChest
                                     ? nodeArea.height + milestone.topPadding + chestArtwork.y + chestArtwork.height / 2
                                     : nodeArea.height + node.y + node.height / 2
        readonly property real bend: toChest ? 0
                                     : unit.wide ? Math.max(100, Math.abs(endX - startX) * 0.7)
                                     : Math.min(100, width * 0.3)
        readonly property real startRadius: unit.nodeSize / 2 + 12
        readonly property real endRadius: toChest ? chestArtwork.width / 2 + 12 : startRadius

        // The dot centres along the curve, equally spaced and carried across
        // the straight pieces it is walked in.
        function dots() {
            const drop = (endY - startY) * 0.45
            const direction = endX >= startX ? 1 : -1
            const c1x = startX + direction * bend, c1y = startY + drop
            const c2x = endX + direction * bend, c2y = endY - drop
            const point = t => {
                const u = 1 - t
                return {
                    x: u * u * u * startX + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * endX,
                    y: u * u * u * startY + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * endY
                }
            }
            const spacing = unit.wide ? 18 : 14
            const result = []
            let previous = point(0)
            let remaining = 0
            for (let i = 1; i <= 128; ++i) {
                const next = point(i / 128)
                const dx = next.x - previous.x, dy = next.y - previous.y
                const length = Math.sqrt(dx * dx + dy * dy)
                let distance = remaining
                while (distance <= length) {
                    const ratio = length === 0 ? 0 : distance / length
                    const px = previous.x + ratio * dx, py = previous.y + ratio * dy
                    if (Math.hypot(px - startX, py - startY) > startRadius && Math.hypot(px - endX, py - endY) > endRadius)
                        result.push(Qt.point(px, py))
                    distance += spacing
                }
                remaining = distance - length
                previous = next
            }
            return result
        }

        // The box kept free of dots behind the node title.
        function titleBox() {
            const labelWidth = Math.min(nodeTitle.width, nodeTitle.contentWidth) + 12
            return Qt.rect(nodeTitle.x + (nodeTitle.width - labelWidth) / 2, nodeTitle.y - 4,
                           labelWidth, nodeTitle.height + 8)
        }

        // The dots drawn: those clear of the node title's box.
        function discs() {
            const radius = unit.wide ? 3 : 2.5
            const box = titleBox()
            return dots().filter(dot => dot.x + radius <= box.x || dot.x - radius >= box.x + box.width
                                        || dot.y + radius <= box.y || dot.y - radius >= box.y + box.height)
        }

        // The drawn dots as the discs of one path.
        function trail(drawn = discs()) {
            const radius = unit.wide ? 3 : 2.5
            return drawn.map(dot => "M" + (dot.x - radius) + " " + dot.y + "a" + radius + " " + radius + " 0 1 0 "
                               + 2 * radius + " 0a" + radius + " " + radius + " 0 1 0 " + -2 * radius + " 0z").join("")
        }

        objectName: "learningPathConnector_" + unit.index
        parent: unit.listView ? unit.listView.contentItem : unit
        z: -1
        x: unit.x
        y: unit.y + nodeArea.y
        width: unit.listView ? unit.listView.width : unit.width
        height: Math.max(nodeArea.height + unit.nodeSize + 48, endY + unit.nodeSize)
        // The last row of a shorter course has no next node to reach.
        readonly property bool continues: toChest || !unit.listView || unit.index + 1 < unit.listView.count
        // Qt 6.4 draws a Shape whose dots lie wholly outside the list's clip
        // unclipped, over what is around the list (the list keeps rows built
        // beyond its edges, and a trail traced for a wider list reaches past
        // its sides until it is traced again): such a trail is hidden. One
        // with dots in sight is clipped as it should be.
        readonly property bool inSight: traced.length === 0 || !unit.listView
                                        || (y + tracedBottom > unit.listView.contentY
                                            && y + tracedTop < unit.listView.contentY + unit.listView.height
                                            && x + tracedRight > unit.listView.contentX
                                            && x + tracedLeft < unit.listView.contentX + unit.listView.width)
        visible: continues && inSight

        // Traced once the row has settled: its layout moves the ends several times.
        readonly property rect titleArea: titleBox()
        property string traced: ""
        // The traced dots' vertical extent.
        property real tracedTop: 0
        property real tracedBottom: 0
        property real tracedLeft: 0
        property real tracedRight: 0

        function retrace() {
            retracing.restart()
        }

        function traceNow() {
            const drawn = continues ? discs() : []
            const radius = unit.wide ? 3 : 2.5
            tracedTop = drawn.reduce((top, dot) => Math.min(top, dot.y - radius), Infinity)
            tracedBottom = drawn.reduce((bottom, dot) => Math.max(bottom, dot.y + radius), -Infinity)
            tracedLeft = drawn.reduce((left, dot) => Math.min(left, dot.x - radius), Infinity)
            tracedRight = drawn.reduce((right, dot) => Math.max(right, dot.x + radius), -Infinity)
            traced = drawn.length > 0 ? trail(drawn) : ""
        }

        // One filled path of small discs, drawn by the scene graph: no picture
        // of the whole row to paint and upload, and it is laid out off the GUI thread.
        asynchronous: true

        // Traced while out of sight too, so that it shows at once when scrolled in.
        onContinuesChanged: retrace()
        onWidthChanged: retrace()
        onStartXChanged: retrace()
        onStartYChanged: retrace()
        onEndXChanged: retrace()
        onEndYChanged: retrace()
        onBendChanged: retrace()
        onTitleAreaChanged: retrace()
        Component.onCompleted: retrace()

        Timer {
            id: retracing
            interval: 0
            onTriggered: connector.traceNow()
        }

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: connector.stroke
            fillRule: ShapePath.WindingFill

            PathSvg {
                objectName: "learningPathTrail"
                path: connector.traced
            }
        }
    }

    Button {
        id: milestone

        readonly property bool reached: {
            // The list's own rows: each element read from learning.course asks the
            // controller for the whole course again.
            const rows = unit.listView.model || []
            let found = false
            for (let i = 0; i < rows.length; ++i) {
                if (rows[i].chapter !== unit.chapterIndex)
                    continue
                if (!rows[i].done)
                    return false
                found = true
            }
            return found
        }

        objectName: "learningChapterChest_" + unit.chapterIndex
        visible: unit.place === 3
        width: Math.min(280, unit.width - 24)
        height: chestFields.implicitHeight + 16
        x: (unit.width - width) / 2
        y: nodeArea.y + nodeArea.height
        padding: 8
        focusPolicy: Qt.StrongFocus

        Accessible.name: Strings.t("Chapter %1 milestone", "Meilenstein für Abschnitt %1").arg(Strings.number(unit.chapterIndex + 1))
                         + Strings.separator + (reached ? Strings.t("reached", "erreicht")
                                                        : Strings.t("not reached yet", "noch nicht erreicht"))
        Accessible.onPressAction: clicked()

        onClicked: unit.milestoneRequested(unit.chapterIndex)
        onActiveFocusChanged: {
            if (activeFocus)
                unit.revealRequested(milestone)
        }
        Keys.onPressed: event => event.accepted = !!unit.tabHandler && unit.tabHandler(event)
        Keys.onReturnPressed: event => {
            event.accepted = (event.modifiers & ~Qt.KeypadModifier) === 0
            if (event.accepted)
                clicked()
        }
        Keys.onEnterPressed: event => {
            event.accepted = (event.modifiers & ~Qt.KeypadModifier) === 0
            if (event.accepted)
                clicked()
        }

        background: Rectangle {
            radius: 16
            color: milestone.down ? Theme.pressedSurface : "transparent"
            border.width: 2
            border.color: milestone.visualFocus ? Theme.focus : "transparent"
        }

        contentItem: ColumnLayout {
            id: chestFields

            spacing: 4

            // In high contrast a plain disc and icon tell open from closed.
            Item {
                id: chestArtwork

                readonly property real side: unit.wide ? 128 : 88

                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: side
                Layout.preferredHeight: side

                Image {
                    objectName: "learningChestArtwork_" + unit.chapterIndex
                    anchors.fill: parent
                    visible: !Theme.highContrast
                    source: milestone.visible && visible
                            ? "qrc:/learning/rewards/learn-reward-chest-" + (milestone.reached ? "open" : "closed") + ".png" : ""
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    sourceSize.width: Math.ceil(chestArtwork.side * Math.max(1, Screen.devicePixelRatio))
                    sourceSize.height: Math.ceil(chestArtwork.side * Math.max(1, Screen.devicePixelRatio))
                    Accessible.ignored: true
                }

                Rectangle {
                    objectName: "learningChestDisc_" + unit.chapterIndex
                    visible: Theme.highContrast
                    width: parent.width * 0.75
                    height: width
                    radius: width / 2
                    anchors.centerIn: parent
                    color: milestone.down ? Theme.pressedSurface : milestone.reached ? Theme.selection : Theme.surface
                    border.color: Theme.control

                    AppIcon {
                        objectName: "learningChestIcon_" + unit.chapterIndex
                        name: !Theme.highContrast ? "" : milestone.reached ? "star" : "lock"
                        tint: milestone.reached ? Theme.selectionText : Theme.ink
                        width: 28
                        height: 28
                        sourceSize.width: 56
                        sourceSize.height: 56
                        anchors.centerIn: parent
                    }
                }
            }

            AppLabel {
                objectName: "learningChestLabel_" + unit.chapterIndex
                text: milestone.reached ? Strings.t("Chapter reached", "Abschnitt geschafft")
                                        : Strings.t("Chapter milestone", "Abschnittsmeilenstein")
                horizontalAlignment: Text.AlignHCenter
                color: Theme.ink
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                Layout.fillWidth: true
                Accessible.ignored: true

                Rectangle {
                    z: -1
                    anchors.fill: parent
                    radius: 12
                    color: Theme.surface
                    border.color: Theme.learningSkyBorder
                }
            }
        }
    }
}
