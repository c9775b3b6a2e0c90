import QtQuick

// The passing notice at the bottom of a window: one text at a time, shown for
// 4000 ms after the last notice. It answers the session's toast codes itself.
Rectangle {
    id: toast

    property string text: ""
    property alias interval: toastTimer.interval
    // Answers the session's codes itself; off where the holder routes them.
    property bool active: true
    // Codes that its window already shows in another way.
    property var quietCodes: []

    // Shows the text of a code; an empty code gives an empty text and no toast.
    function show(code) {
        showText(Strings.error(code))
    }

    // A code from the session, unless the window shows it in another way.
    function showCode(code) {
        if (quietCodes.indexOf(code) < 0)
            show(code)
    }

    // A newer notice replaces the shown one at once and starts the time again.
    function showText(value) {
        text = value
        toastTimer.restart()
    }

    // A notice the session raised before any window listened waits until this
    // toast's window is on screen, so the user sees it.
    function showPendingNotice() {
        if (!Window.window || !Window.window.visible)
            return
        const code = app.takeNotice()
        if (code.length > 0)
            show(code)
    }

    Component.onCompleted: showPendingNotice()

    objectName: "toast"
    visible: text.length > 0
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 28
    width: Math.min((parent ? parent.width : 0) - 64, toastLabel.implicitWidth + 32)
    height: toastLabel.implicitHeight + 20
    radius: 10
    color: Theme.primary
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    AppLabel {
        id: toastLabel
        objectName: "toastLabel"
        anchors.fill: parent
        anchors.margins: 10
        text: toast.text
        color: Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
    }

    Timer {
        id: toastTimer
        objectName: "toastTimer"
        interval: 4000
        repeat: false
        onTriggered: toast.text = ""
    }

    Connections {
        target: app
        enabled: toast.active
        function onToast(code) {
            toast.showCode(code)
        }
    }

    Connections {
        target: toast.Window.window
        function onVisibleChanged() {
            toast.showPendingNotice()
        }
    }
}
