import QtQuick
import QtQuick.Controls.Basic

// Stand-in for the path's unit row until its full version lands: a chapter
// banner every fourth row, a round node with its keys and the chest.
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
    readonly property bool lastOfChapter: index % 4 === 3
    readonly property string artworkState: !modelData.unlocked ? "lesson-locked" : modelData.reviewDue ? "review"
                                          : modelData.done ? "lesson-done" : "lesson-ready"
    readonly property alias node: node
    readonly property alias milestone: milestone

    signal activitiesRequested(string unit)
    signal lockedRequested(string title)
    signal milestoneRequested(int chapter)
    signal focusRequested(int index)
    signal revealRequested(Item item)

    function focusControl() {
        node.forceActiveFocus()
    }

    width: listView.width
    height: (index % 4 === 0 ? 96 : 0) + nodeSize + 48 + (lastOfChapter ? 96 : 0)

    AppLabel {
        visible: unit.index % 4 === 0
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: unit.chapters[unit.modelData.chapter] || ""
        font.pixelSize: 20
    }

    Button {
        id: node
        objectName: "learningPathNode_" + unit.modelData.id
        x: (unit.width - width) / 2 + [0, -1, 0, 1][unit.index % 4]
           * Math.min(unit.wide ? 240 : 54, unit.listView.width * (unit.wide ? 0.25 : 0.16))
        y: unit.index % 4 === 0 ? 96 : 0
        width: unit.nodeSize
        height: unit.nodeSize
        text: String(unit.modelData.number)
        Accessible.name: Strings.localized(unit.modelData.title)
        background: Rectangle {
            radius: width / 2
            color: unit.modelData.done ? Theme.brand : unit.modelData.unlocked ? Theme.learningSun : Theme.soft
            border.width: node.activeFocus ? 3 : 1
            border.color: node.activeFocus ? Theme.focus : Theme.border
        }
        onClicked: unit.modelData.unlocked ? unit.activitiesRequested(unit.modelData.id)
                                           : unit.lockedRequested(Strings.localized(unit.modelData.title))
        onActiveFocusChanged: if (activeFocus) unit.revealRequested(node)
        Keys.onPressed: event => {
            const target = event.key === Qt.Key_Down ? unit.index + 1 : event.key === Qt.Key_Up ? unit.index - 1
                         : event.key === Qt.Key_Home ? 0 : event.key === Qt.Key_End ? 23 : -1
            if (target < 0)
                return
            event.accepted = true
            unit.focusRequested(target)
        }
    }

    Button {
        id: milestone
        objectName: "learningChapterChest_" + unit.modelData.chapter
        visible: unit.lastOfChapter
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: 64
        height: 64
        text: "▣"
        onClicked: unit.milestoneRequested(unit.modelData.chapter)
        onActiveFocusChanged: if (activeFocus) unit.revealRequested(milestone)
    }
}
