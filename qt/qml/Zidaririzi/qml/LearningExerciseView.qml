import QtQuick

// Stands in for the exercise view until its own version lands.
Item {
    objectName: "learningExerciseView"

    property bool narrow: false
    readonly property bool popupOpen: false
    readonly property bool settingsOpen: false

    signal leaveRequested()
    signal returnRequested()

    function resetAnswer() {}
}
