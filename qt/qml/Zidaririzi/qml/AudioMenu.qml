import QtQuick
import QtQuick.Controls.Basic

// The source panel's audio choices: dictation on this device or an audio file.
ToolMenu {
    objectName: "audioMenu"

    MenuItem {
        objectName: "dictateItem"
        text: Strings.t("Dictate on this device", "Auf diesem Gerät diktieren")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        Accessible.onPressAction: triggered()
        onTriggered: offlineSpeech.openRecorder()
    }

    MenuItem {
        objectName: "audioFileItem"
        text: Strings.t("Transcribe audio file", "Audiodatei transkribieren")
        font.family: Theme.family
        LayoutMirroring.enabled: Strings.rtl
        Accessible.onPressAction: triggered()
        onTriggered: audio.chooseFile()
    }
}
