import QtQuick

// Reads a panel's text aloud, or stops whatever is being read.
AppButton {
    property bool translation: false

    objectName: translation ? "readTranslationButton" : "readOriginalButton"
    quiet: true
    iconName: desktop.speaking ? "stop" : "volume-high"
    hint: translation ? Strings.t("Read translation aloud", "Übersetzung vorlesen")
                      : Strings.t("Read original aloud", "Original vorlesen")
    enabled: translation ? app.ready : app.characterCount > 0
    onClicked: {
        if (desktop.speaking)
            desktop.stop()
        else
            desktop.speak(translation)
    }
}
