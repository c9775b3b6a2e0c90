import QtQuick

// Stands in for the learner's path until its own version lands.
Item {
    objectName: "learningPathPane"

    signal vocabularyRequested()
    signal rhythmRequested()
    signal streakRequested()
    signal activitiesRequested(string unit)
    signal onlineRequested(string unit)
}
