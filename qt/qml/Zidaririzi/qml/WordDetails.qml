import QtQuick
import QtQuick.Layouts

// Generated details of a selected expression: part of speech, pronunciation,
// forms, senses and examples, each readable aloud through the desktop voice.
ColumnLayout {
    id: detailsView

    property var details: ({})
    property string selection: ""
    property string selectionLanguage: ""
    property string sourceLanguage: ""
    property string targetLanguage: ""
    property bool playbackRequested: false
    property string playbackError: ""

    readonly property var safeDetails: details && typeof details === "object" ? details : ({})
    readonly property var forms: listOf(safeDetails.forms)
    readonly property var senses: listOf(safeDetails.senses)
    readonly property var examples: listOf(safeDetails.examples)

    function listOf(value) {
        return Array.isArray(value) ? value : (value && value.length !== undefined && typeof value !== "string" ? Array.from(value) : [])
    }

    function textOf(value) {
        return typeof value === "string" ? value : ""
    }

    function play(text, language) {
        playbackError = ""
        playbackRequested = true
        desktop.speakText(text, language)
    }

    function reset() {
        playbackRequested = false
        playbackError = ""
    }

    spacing: 12
    onSelectionChanged: reset()
    onVisibleChanged: {
        if (!visible)
            reset()
    }

    Connections {
        target: desktop
        function onCapabilityChanged() {
            const message = String(desktop.capabilityMessage || "")
            if (detailsView.playbackRequested && message.startsWith("voice"))
                detailsView.playbackError = message
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        AppLabel {
            text: detailsView.textOf(detailsView.safeDetails.part_of_speech)
            font.weight: Font.DemiBold
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        AppButton {
            objectName: "wordSelectionPlaybackButton"
            quiet: true
            iconName: desktop.speaking ? "stop" : "volume-high"
            hint: Strings.t("Read selected expression aloud", "Ausgewählten Ausdruck vorlesen")
            onClicked: {
                if (desktop.speaking)
                    desktop.stop()
                else
                    detailsView.play(detailsView.selection, detailsView.selectionLanguage)
            }
        }
    }

    AppLabel {
        objectName: "wordPlaybackError"
        visible: detailsView.playbackError.length > 0
        text: Strings.error(detailsView.playbackError)
        color: Theme.error
        Layout.fillWidth: true
    }

    AppLabel {
        objectName: "wordPronunciation"
        readonly property string pronunciation: detailsView.textOf(detailsView.safeDetails.pronunciation)
        visible: pronunciation.length > 0
        text: pronunciation
        color: Theme.secondaryText
        Accessible.name: pronunciation.length > 0 ? Strings.t("Pronunciation", "Aussprache") + ": " + pronunciation : ""
        Layout.fillWidth: true
    }

    ReadOnlyText {
        objectName: "wordForms"
        visible: detailsView.forms.length > 0
        text: detailsView.forms.join(" · ")
        Accessible.name: Strings.t("Grammatical forms", "Grammatische Formen")
        Layout.fillWidth: true
    }

    Repeater {
        model: detailsView.senses

        ColumnLayout {
            required property var modelData
            required property int index

            spacing: 4
            Layout.fillWidth: true

            ReadOnlyText {
                objectName: "wordSense-" + index
                text: Strings.number(index + 1) + ". " + detailsView.textOf(modelData.meaning)
                Accessible.name: Strings.t("Meaning", "Bedeutung") + " " + Strings.number(index + 1)
                Layout.fillWidth: true
            }
            ReadOnlyText {
                text: detailsView.textOf(modelData.usage)
                color: Theme.secondaryText
                Accessible.name: Strings.t("Usage", "Verwendung")
                Layout.fillWidth: true
            }
        }
    }

    AppLabel {
        visible: detailsView.examples.length > 0
        text: Strings.t("Generated usage examples", "Generierte Anwendungsbeispiele")
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    Repeater {
        model: detailsView.examples

        ColumnLayout {
            id: example

            required property var modelData

            spacing: 8
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                ReadOnlyText {
                    text: detailsView.textOf(example.modelData.source)
                    Accessible.name: Strings.t("Example in the source language", "Beispiel in der Ausgangssprache")
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                }
                AppButton {
                    quiet: true
                    iconName: "volume-high"
                    hint: Strings.t("Read source example aloud", "Beispiel in der Ausgangssprache vorlesen")
                    onClicked: detailsView.play(detailsView.textOf(example.modelData.source), detailsView.sourceLanguage)
                }
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                ReadOnlyText {
                    text: detailsView.textOf(example.modelData.translation)
                    Accessible.name: Strings.t("Translated example", "Übersetztes Beispiel")
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                }
                AppButton {
                    quiet: true
                    iconName: "volume-high"
                    hint: Strings.t("Read translated example aloud", "Übersetztes Beispiel vorlesen")
                    onClicked: detailsView.play(detailsView.textOf(example.modelData.translation), detailsView.targetLanguage)
                }
            }
        }
    }

    AppLabel {
        objectName: "wordFootnote"
        text: Strings.t("Generated language details, not a sourced dictionary entry.",
                        "Generierte Sprachhinweise, kein zitierter Wörterbucheintrag.")
        font.pixelSize: 12
        color: Theme.secondaryText
        Layout.fillWidth: true
    }
}
