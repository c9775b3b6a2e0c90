import QtQml

// A popup that the start does not show (a menu, a dialog): built on its first
// use as a child of `holder`, then kept. Made from `component`, or from its
// file's address, so that the start does not even load the file's type.
QtObject {
    property Component component: null
    property url source
    property QtObject holder: null
    // Initial properties of the new popup.
    property var properties: ({})
    // Called once with the new popup, for what an inline declaration would bind.
    property var setUp: null
    property var item: null
    readonly property bool visible: item !== null && item.visible

    function get() {
        if (!item) {
            const maker = component || Qt.createComponent(source)
            item = maker.createObject(holder, properties)
            if (setUp)
                setUp(item)
        }
        return item
    }

    function open() {
        get().open()
    }

    function close() {
        if (item)
            item.close()
    }
}
