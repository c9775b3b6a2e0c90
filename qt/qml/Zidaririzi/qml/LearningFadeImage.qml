import QtQuick

// A picture that loads its next address in the background and cross-fades to
// it only once it is decoded, so the learner never sees an empty or half-drawn
// frame between two illustrations. Two images take turns in front; the one
// behind keeps its picture until it loads the next.
Item {
    id: root

    property url source: ""
    property color veilColor: "transparent"
    property real veilOpacity: 0
    property int fillMode: Image.PreserveAspectFit
    property size sourceSize: Qt.size(-1, -1)
    // An image provider ("image://<name>/<path>") that decodes the "qrc:/<path>"
    // pictures in its place; empty: Qt's own readers decode them.
    property string imageProvider: ""
    readonly property url displayedSource: front === 0 ? first.address : front === 1 ? second.address : ""
    readonly property bool fading: settle.running
    property bool transition: false
    property int front: -1
    property int loading: -1
    readonly property int fadeDuration: Theme.duration > 0 ? 300 : 0

    function imageAt(index) {
        return index === 0 ? first : second
    }

    function show(image, address) {
        image.address = address
        const text = String(address)
        image.source = imageProvider.length > 0 && text.startsWith("qrc:/")
                ? "image://" + imageProvider + "/" + text.slice(5) : address
    }

    function updateImage() {
        // A change made during a fade is taken up when the fade ends.
        if (settle.running)
            return
        const wanted = String(source)
        if (wanted.length === 0) {
            loading = -1
            front = -1
            show(first, "")
            show(second, "")
            return
        }
        if (front >= 0 && wanted === String(displayedSource)) {
            // A picture on screen is decoded again only to grow.
            const shown = imageAt(front).requestedSize
            const grows = sourceSize.width > 0 && sourceSize.height > 0
                    && (shown.width < sourceSize.width || shown.height < sourceSize.height)
            if (!grows)
                return
        }
        const index = front === 0 ? 1 : 0
        const image = imageAt(index)
        loading = index
        image.sourceSize = sourceSize
        image.requestedSize = sourceSize
        show(image, source)
        ready(index)
    }

    function ready(index) {
        if ((index !== 0 && index !== 1) || index !== loading)
            return
        const image = imageAt(index)
        // A picture that finished after the address moved on is never shown.
        if (image.status !== Image.Ready || String(image.address) !== String(source))
            return
        transition = front >= 0 && fadeDuration > 0
        front = index
        loading = -1
        if (transition)
            settle.start()
    }

    clip: true
    Accessible.ignored: true

    onSourceChanged: refresh.restart()
    onSourceSizeChanged: refresh.restart()
    onFadeDurationChanged: {
        // Reduced motion switched on during a fade ends it at once.
        if (fadeDuration === 0 && settle.running) {
            settle.stop()
            transition = false
            updateImage()
        }
    }
    Component.onCompleted: updateImage()

    Timer {
        id: refresh
        interval: 0
        onTriggered: root.updateImage()
    }

    Timer {
        id: settle
        interval: root.fadeDuration
        onTriggered: {
            root.transition = false
            root.updateImage()
        }
    }

    Image {
        id: first

        property size requestedSize: Qt.size(-1, -1)
        property url address: ""

        objectName: "fadeFirstImage"
        anchors.fill: parent
        asynchronous: true
        fillMode: root.fillMode
        z: root.front === 0 ? 1 : 0
        opacity: root.front === 0 || root.transition ? 1 : 0
        Accessible.ignored: true
        onStatusChanged: root.ready(0)

        Behavior on opacity {
            enabled: root.front >= 0 && root.fadeDuration > 0
            NumberAnimation {
                duration: root.fadeDuration
                easing.type: Easing.InOutQuad
            }
        }
    }

    Image {
        id: second

        property size requestedSize: Qt.size(-1, -1)
        property url address: ""

        objectName: "fadeSecondImage"
        anchors.fill: parent
        asynchronous: true
        fillMode: root.fillMode
        z: root.front === 1 ? 1 : 0
        opacity: root.front === 1 || root.transition ? 1 : 0
        Accessible.ignored: true
        onStatusChanged: root.ready(1)

        Behavior on opacity {
            enabled: root.front >= 0 && root.fadeDuration > 0
            NumberAnimation {
                duration: root.fadeDuration
                easing.type: Easing.InOutQuad
            }
        }
    }

    Rectangle {
        objectName: "fadeVeil"
        anchors.fill: parent
        z: 2
        color: root.veilColor
        opacity: root.veilOpacity
        visible: opacity > 0
        Accessible.ignored: true
    }
}
