import QtQuick
import QtTest

// Every text of the settings page and its components is in every interface
// catalog (the main catalog with its area fragments), translated.
TestCase {
    name: "SettingsCatalogs"

    readonly property var components: [
        "SettingsPane", "SettingsNavigationButton", "SettingsGeneral", "SettingsTranslation", "SettingsAppearance",
        "SettingsShortcuts", "SettingsSpeech", "SettingsPrivacy", "SettingsUpdates", "SettingsSlider",
        "ShortcutRecorder", "UpdatePanel", "VoiceSettings", "MobileSelectionTools", "PlayUpdatePanel",
        "PreferredLanguagePair"
    ]
    readonly property var codes: [
        "ar", "cs", "da", "de", "el", "en", "en-GB", "en-US", "es", "fi", "fr", "he", "hi", "hu", "id", "it",
        "ja", "ko", "nl", "no", "pl", "pt", "pt-BR", "ro", "ru", "sk", "sv", "tr", "uk", "vi", "zh-Hans", "zh-Hant"
    ]

    function read(address) {
        const request = new XMLHttpRequest()
        request.open("GET", address, false)
        request.send()
        return request.responseText
    }

    function catalog(code) {
        const merged = {}
        for (const address of ["qrc:/i18n/" + code + ".json", "qrc:/i18n/settings/" + code + ".json",
                               "qrc:/i18n/access/" + code + ".json"]) {
            const text = read(address)
            if (text.length > 0)
                Object.assign(merged, JSON.parse(text))
        }
        return merged
    }

    function englishTexts() {
        const pattern = /Strings\.t\(\s*"((?:[^"\\]|\\.)*)"\s*,\s*"((?:[^"\\]|\\.)*)"\s*\)/g
        const texts = {}
        for (const name of components) {
            const source = read("qrc:/qt/qml/Zidaririzi/" + name + ".qml")
            verify(source.length > 0, name)
            let match
            while ((match = pattern.exec(source)) !== null)
                texts[JSON.parse('"' + match[1] + '"')] = name
        }
        return Object.keys(texts)
    }

    function test_everyTextIsInEveryCatalog() {
        const texts = englishTexts()
        verify(texts.length > 90, "the texts were found: " + texts.length)
        for (const code of codes) {
            const entries = catalog(code)
            const missing = texts.filter(text => !(typeof entries[text] === "string" && entries[text].trim().length > 0))
            compare(missing, [], code)
            const placeholders = text => (text.match(/%\d+/g) || []).sort().join()
            const broken = texts.filter(text => placeholders(entries[text]) !== placeholders(text))
            compare(broken, [], code + ": placeholders")
        }
    }

    function test_translatedCatalogsDifferFromEnglish() {
        const texts = englishTexts()
        for (const code of codes.filter(code => !code.startsWith("en"))) {
            const entries = catalog(code)
            const untranslated = texts.filter(text => entries[text] === text)
            verify(untranslated.length < texts.length / 4, code + ": " + JSON.stringify(untranslated))
        }
    }
}
