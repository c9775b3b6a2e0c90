import QtQuick

// A built-in icon, drawn by the "icons" image provider in one colour.
Image {
    property string name: ""
    property color tint: Theme.secondaryText

    // The provider takes the colour without its "#": six digits, or eight with alpha first.
    source: name.length === 0 ? "" : "image://icons/" + name + "/" + tint.toString().substring(1)
    sourceSize.width: 20
    sourceSize.height: 20
    width: 20
    height: 20
    fillMode: Image.PreserveAspectFit
    // Drawn from its SVG on the image thread: a page's dozens of icons cost the
    // GUI thread nothing while the page is built.
    asynchronous: true
    Accessible.ignored: true
}
