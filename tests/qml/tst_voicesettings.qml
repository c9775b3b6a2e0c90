import QtQuick
import QtTest
import Zidaririzi

// The voice settings: the speech mode, the offline voice and the preview.
TestCase {
    id: testCase
    name: "VoiceSettings"
    width: 700
    height: 700
    visible: true
    when: windowShown

    Component { id: voiceComponent; VoiceSettings { width: 600 } }

    function init() {
        app.reset()
        app.preferences = Object.assign(app.sessionPreferences(), { speechMode: "offline", offlineVoice: 0 })
        app.languages = app.languageTable()
        desktop.reset()
        languagePacks.reset()
    }

    function makeSettings() {
        const settings = createTemporaryObject(voiceComponent, testCase)
        waitForRendering(settings)
        return settings
    }

    function part(settings, name) {
        const found = findChild(settings, name)
        verify(found, name)
        return found
    }

    function choose(combo, index) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        tryVerify(() => {
            list.positionViewAtIndex(index, ListView.Contain)
            return list.itemAtIndex(index) !== null
        })
        mouseClick(list.itemAtIndex(index))
        tryCompare(combo.popup, "visible", false)
    }

    function codes(settings) {
        return settings.previewLanguages.map(entry => entry.code)
    }

    function test_modeDecidesTheOfflineVoiceAndThePreviewLanguages_data() {
        return [
            { tag: "offline", mode: "offline", index: 1, offline: true },
            { tag: "online", mode: "online", index: 2, offline: false },
            { tag: "device", mode: "device", index: 0, offline: false },
            { tag: "unknown shows device", mode: "other", index: 0, offline: false }
        ]
    }

    function test_modeDecidesTheOfflineVoiceAndThePreviewLanguages(data) {
        app.preferences = Object.assign({}, app.preferences, { speechMode: data.mode })
        const settings = makeSettings()
        compare(part(settings, "speechModeChoice").currentIndex, data.index)
        compare(part(settings, "offlineVoiceChoice").visible, data.offline)
        if (data.offline) {
            compare(codes(settings), ["en-US", "de", "fr"])
        } else {
            compare(codes(settings).length, app.languages.length)
            verify(codes(settings).indexOf("en") < 0)
        }
    }

    function test_choicesWriteThePreferences() {
        app.preferences = Object.assign({}, app.preferences, { speechMode: "device" })
        const settings = makeSettings()
        choose(part(settings, "speechModeChoice"), 1)
        compare(app.callsTo("preference").map(call => call.args), [["speechMode", "offline"]])
        const voice = part(settings, "offlineVoiceChoice")
        verify(voice.visible)
        compare(voice.count, 10)
        compare(voice.textAt(9), "Voice 10")
        choose(voice, 2)
        compare(app.preferences.offlineVoice, 2, "Voice 3 is voice 2")
        app.preference("offlineVoice", 7)
        tryCompare(voice, "currentIndex", 7)
        compare(part(settings, "speechModeHelp").text.indexOf("Offline voices are included"), 0)
    }

    function test_offlineHelpSaysSoWhenNoVoiceShips() {
        languagePacks.voiceLanguages = []
        const settings = makeSettings()
        compare(part(settings, "speechModeHelp").text,
                "No offline voices come with this build of Sarvel, so offline playback is not available here. Choose device voices or online voices.")
        languagePacks.voiceLanguages = [{ code: "de" }]
        compare(part(settings, "speechModeHelp").text.indexOf("Offline voices are included"), 0)
    }

    function test_previewLanguageFollowsTheInterfaceLanguage_data() {
        return [
            { tag: "exact", locale: "fr", voices: ["en-US", "de", "fr"], expected: "fr" },
            { tag: "base language", locale: "de", voices: ["en-US", "de-AT", "de-CH"], expected: "de-AT" },
            { tag: "american english", locale: "ja", voices: ["fr", "en-US", "de"], expected: "en-US" },
            { tag: "first entry", locale: "ja", voices: ["fr", "de"], expected: "fr" }
        ]
    }

    function test_previewLanguageFollowsTheInterfaceLanguage(data) {
        app.interfaceLocale = data.locale
        languagePacks.voiceLanguages = data.voices.map(code => ({ code: code }))
        const settings = makeSettings()
        const combo = part(settings, "voicePreviewLanguage")
        compare(combo.currentValue, data.expected)
        compare(part(settings, "voicePreviewText").text, "sample:" + data.expected)
        mouseClick(part(settings, "voicePreviewButton"))
        compare(desktop.callsTo("previewVoice").map(call => call.args[0]), [data.expected])
    }

    function test_pickingAPreviewLanguageStopsSpeechAndSticks() {
        desktop.speaking = true
        const settings = makeSettings()
        const combo = part(settings, "voicePreviewLanguage")
        choose(combo, 2)
        compare(desktop.callsTo("stop").length, 1, "speech stops first")
        compare(settings.previewCode, "fr")
        compare(part(settings, "voicePreviewText").text, "sample:fr")
        app.interfaceLocale = "de"
        compare(settings.previewCode, "fr", "the pick replaces the interface language")
        app.preference("speechMode", "online")
        tryCompare(combo, "currentValue", "fr")
    }

    function test_emptyPreviewListUsesAmericanEnglish() {
        languagePacks.voiceLanguages = []
        const settings = makeSettings()
        const combo = part(settings, "voicePreviewLanguage")
        compare(combo.currentValue, "en-US", "the box shows the language the preview uses, never nothing")
        compare(combo.currentText, Strings.language("en-US"))
        compare(part(settings, "voicePreviewText").text, "sample:en-US")
        mouseClick(part(settings, "voicePreviewButton"))
        compare(desktop.callsTo("previewVoice").map(call => call.args[0]), ["en-US"])
    }

    function test_previewButtonStopsAnySpeech() {
        const settings = makeSettings()
        const button = part(settings, "voicePreviewButton")
        compare(button.text, "Preview voice")
        compare(button.iconName, "volume-high")
        desktop.speaking = true
        compare(button.text, "Stop preview")
        compare(button.iconName, "stop")
        mouseClick(button)
        compare(desktop.callsTo("stop").length, 1)
        compare(desktop.callsTo("previewVoice").length, 0)
    }

    function test_hidingWhileSpeakingStopsTheSpeech() {
        const settings = makeSettings()
        settings.visible = false
        compare(desktop.callsTo("stop").length, 0, "nothing to stop")
        settings.visible = true
        desktop.speaking = true
        settings.visible = false
        compare(desktop.callsTo("stop").length, 1)
    }
}
