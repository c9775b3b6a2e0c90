import QtQuick

// Stands in for the language packs (`languagePacks`): the languages the offline voices speak.
QtObject {
    property string state: "ready"
    property string error: ""
    property var voiceLanguages: defaultVoiceLanguages()

    signal changed()

    function defaultVoiceLanguages() {
        return [{ code: "en-US" }, { code: "de" }, { code: "fr" }]
    }

    function reset() {
        state = "ready"
        error = ""
        voiceLanguages = defaultVoiceLanguages()
    }
}
