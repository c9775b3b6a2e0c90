import QtQuick
import QtQuick.Window
import "LearningWorlds.js" as Worlds

// The full-bleed backdrop of a chapter: its adventure or world picture, cropped
// to fill the item, decoded at the size on screen and veiled in the sky colour.
LearningFadeImage {
    id: world

    property int chapter: 0
    property string target: typeof learning !== "undefined" && learning && learning.learner
                            && learning.learner.target ? String(learning.learner.target) : ""
    property string scenery: typeof app !== "undefined" && app && app.preferences
                             && app.preferences.learningScenery ? String(app.preferences.learningScenery) : "auto"
    readonly property bool portrait: height > width
    readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property bool highResolution: width > 640 || pixelRatio > 1
    // The double-density file's size: an adventure's is 1280 x 720.
    readonly property real imageWidth: chapter >= 4 ? (portrait ? 1440 : 2560) : 1280
    readonly property real imageHeight: chapter >= 4 ? (portrait ? 2560 : 1440) : 720
    // The scale at which the cropped picture just covers the item, never above its own size.
    readonly property real decodeScale: Math.min(1, Math.max(width * pixelRatio / imageWidth,
                                                             height * pixelRatio / imageHeight))

    // Rounded up, but a side that the scale reproduces exactly stays whole
    // rather than gaining a pixel from floating-point error.
    function decodeSide(nominal) {
        return Math.max(1, Math.ceil(nominal * decodeScale - 1e-6))
    }

    source: Worlds.source(chapter, target, scenery, portrait, highResolution)
    sourceSize: Qt.size(decodeSide(imageWidth), decodeSide(imageHeight))
    // Decoded straight at the size on screen: a full-size decode of a world
    // would briefly hold 15 MB on top of the pictures shown.
    imageProvider: "learningart"
    fillMode: Image.PreserveAspectCrop
    veilColor: Theme.learningSky
    veilOpacity: Theme.dark ? 0.42 : 0.48
    visible: !Theme.highContrast
}
