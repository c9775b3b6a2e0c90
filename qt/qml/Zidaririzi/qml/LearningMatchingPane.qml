import QtQuick

// Stands in for the matching game until its own version lands.
Item {
    objectName: "learningMatchingPane"

    signal leaveRequested()
    signal returnRequested()
}
