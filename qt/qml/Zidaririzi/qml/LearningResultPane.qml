import QtQuick

// The screen that closes a learning activity.
Item {
    id: root

    signal returnRequested()

    objectName: "learningResultPane"

    AppButton {
        objectName: "returnToJourney"
        anchors.centerIn: parent
        text: Strings.t("Continue", "Weiter")
        onClicked: root.returnRequested()
    }
}
