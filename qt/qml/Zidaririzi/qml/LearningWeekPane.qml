import QtQuick

// Stands in for the practice week card until its own version lands.
Item {
    implicitHeight: 120

    signal rhythmRequested()
}
