import QtQuick

// Stands in for the profile wizard until its own version lands.
Item {
    objectName: "learningProfileSetup"

    signal created()
    signal cancelled()
    signal importRequested()

    function reset() {}
}
