import QtQuick

// Reads one phrase aloud with the learning voice; while that very phrase is
// being read it turns into a stop button. Everything it shows comes from
// `learningAudio`, so every button carrying the phrase shows the same state.
AppButton {
    id: button

    property string phrase: ""
    property string language: typeof learning !== "undefined" && learning && learning.learner
                              && learning.learner.target ? String(learning.learner.target) : ""
    property string description: Strings.t("Read aloud", "Vorlesen")
    readonly property bool playing: learningAudio.busy === true && learningAudio.text === phrase
                                    && learningAudio.language === language

    visible: phrase.trim().length > 0
    iconName: playing ? "stop" : "volume-high"
    hint: playing ? Strings.t("Stop reading", "Vorlesen stoppen") : description
    Accessible.name: hint
    onClicked: learningAudio.readText(phrase, language)
}
