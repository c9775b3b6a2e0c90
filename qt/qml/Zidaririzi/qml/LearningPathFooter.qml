import QtQuick
import QtQuick.Layouts
import QtQuick.Window

// The end of the learning path: a word of encouragement, and the success
// mascot once every unit is reached.
ColumnLayout {
    id: footer

    readonly property var summary: learning.summary || ({})
    // Without a course there is nothing to celebrate yet.
    readonly property bool finished: (summary.courseTotal || 0) > 0
                                     && summary.courseCompleted === summary.courseTotal

    objectName: "learningPathFooter"
    spacing: 12

    Image {
        objectName: "learningPathSuccess"
        visible: footer.finished
        source: visible ? "qrc:/assets/brand/mascot-success.png" : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        sourceSize.width: Math.ceil(104 * Math.max(1, Screen.devicePixelRatio))
        sourceSize.height: Math.ceil(104 * Math.max(1, Screen.devicePixelRatio))
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 104
        Layout.preferredHeight: 104
        Accessible.ignored: true
    }

    AppLabel {
        objectName: "learningPathFooterText"
        text: footer.finished
              ? Strings.t("The whole path is reached! Revisit your favourites and explore new variations.",
                          "Der ganze Pfad ist geschafft! Wiederhole deine Lieblingsübungen und entdecke neue Varianten.")
              : Strings.t("One unit at a time. Your progress stays with you.",
                          "Eine Einheit nach der anderen. Dein Fortschritt bleibt dir erhalten.")
        horizontalAlignment: Text.AlignHCenter
        color: Theme.ink
        padding: 12
        Layout.fillWidth: true

        Rectangle {
            z: -1
            anchors.fill: parent
            radius: 12
            color: Theme.surface
            border.color: Theme.learningSkyBorder
        }
    }

    Item {
        Layout.preferredHeight: 24
    }
}
