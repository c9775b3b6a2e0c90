import QtQuick

// Stands in for the conversation screen until its own version lands.
Item {
    objectName: "learningConversationPane"

    readonly property bool popupOpen: false

    signal leaveRequested()
    signal returnRequested()
    signal vocabularyRequested(string set)
}
