import QtQuick

// A small illustration of a topic of interest (animals, music ...).
Item {
    id: scene

    property string topic: "animals"

    implicitWidth: 480
    implicitHeight: 240
    Accessible.ignored: true

    LearningFadeImage {
        objectName: "learningSceneImage"
        anchors.fill: parent
        // The image element picks the "@2x" file on high-density screens itself.
        source: "qrc:/learning/scenes/learn-scene-" + scene.topic + ".png"
        fillMode: Image.PreserveAspectFit
        Accessible.ignored: true
    }
}
