import QtQuick
import QtQuick.Controls
import QtQuick.Window

// The main window. The entry point shows it, and the back ends rely on its
// page property, its three functions and the child window "quickWindow".
ApplicationWindow {
    id: root

    property string page: "translate"

    function showLanguagePicker() {
    }

    function setSourceWidth(value) {
    }

    function scrollWorkspaceToEnd() {
    }

    width: 1100
    height: 760
    minimumWidth: 640
    minimumHeight: 480
    title: "Sarvel"
    visible: false

    Label {
        anchors.centerIn: parent
        text: "Sarvel"
    }

    Window {
        objectName: "quickWindow"

        property bool pinned: false
        property bool menuBarPopup: false

        width: 480
        height: 360
        title: "Sarvel"
        visible: false
    }
}
