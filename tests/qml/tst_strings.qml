import QtQuick
import QtTest
import Zidaririzi

TestCase {
    name: "Strings"

    function init() {
        app.reset()
    }

    function callsNamed(name) {
        return app.calls.filter(call => call.name === name)
    }

    function test_textGoesThroughTheSessionWithTheInterfaceLocale() {
        app.interfaceLocale = "fr"
        app.catalogs = { fr: { "Close dialog": "Fermer la boîte de dialogue" } }
        compare(Strings.t("Close dialog", "Dialog schließen"), "Fermer la boîte de dialogue")
        const calls = callsNamed("uiText")
        compare(calls.length, 1)
        compare(calls[0].args, ["Close dialog", "Dialog schließen", "fr"])
        compare(Strings.t("Not in the catalog", "Nicht im Katalog"), "Not in the catalog")
        app.interfaceLocale = "de"
        compare(Strings.t("Not in the catalog", "Nicht im Katalog"), "Nicht im Katalog")
    }

    function test_contextGoesThroughTheSession() {
        app.interfaceLocale = "de"
        app.catalogs = { de: { "Read aloud": "Vorlesen", "speaking|Read aloud": "Laut vorlesen" } }
        compare(Strings.t("Read aloud", "Laut vorlesen", "speaking"), "Laut vorlesen")
        compare(Strings.t("Read aloud", "Vorlesen"), "Vorlesen")
        const calls = callsNamed("uiText")
        compare(calls[0].args, ["Read aloud", "Laut vorlesen", "de", "speaking"])
        compare(calls[1].args, ["Read aloud", "Vorlesen", "de"])
    }

    function test_boundTextsFollowTheInterfaceLanguage() {
        const label = createTemporaryObject(labelComponent, this)
        compare(label.text, "Close")
        app.interfaceLocale = "de"
        compare(label.text, "Schließen")
    }

    Component {
        id: labelComponent
        AppLabel { text: Strings.t("Close", "Schließen") }
    }

    function test_rtlOnlyForArabicAndHebrew_data() {
        return [
            { tag: "ar", locale: "ar", rtl: true },
            { tag: "he", locale: "he", rtl: true },
            { tag: "en", locale: "en", rtl: false },
            { tag: "fa is not in the catalogs", locale: "fa", rtl: false },
            { tag: "ar-EG is not exactly ar", locale: "ar-EG", rtl: false },
            { tag: "empty", locale: "", rtl: false }
        ]
    }

    function test_rtlOnlyForArabicAndHebrew(data) {
        app.interfaceLocale = data.locale
        compare(Strings.locale, data.locale)
        compare(Strings.rtl, data.rtl)
    }

    function test_localized_data() {
        return [
            { tag: "missing object", value: undefined, locale: "de", result: "" },
            { tag: "null", value: null, locale: "de", result: "" },
            { tag: "empty English", value: { en: "", de: "Hallo" }, locale: "de", result: "" },
            { tag: "German side", value: { en: "Hello", de: "Hallo" }, locale: "de", result: "Hallo" },
            { tag: "no German side shows English", value: { en: "Hello" }, locale: "de", result: "Hello" },
            { tag: "English interface", value: { en: "Hello", de: "Hallo" }, locale: "en", result: "Hello" },
            { tag: "other languages come from the catalog", value: { en: "Saying no", de: "Nein sagen" }, locale: "fr",
              catalogs: { fr: { "Saying no": "Dire non" } }, result: "Dire non" },
            { tag: "a context picks its own entry", value: { en: "Saying no", de: "Verneinung" }, locale: "de",
              context: "concept", catalogs: { de: { "Saying no": "Nein sagen", "concept|Saying no": "Verneinung" } },
              result: "Verneinung" },
            { tag: "a context without an entry falls back to the plain one", value: { en: "Greetings", de: "Begrüßungen" },
              locale: "fr", context: "concept", catalogs: { fr: { "Greetings": "Salutations" } }, result: "Salutations" }
        ]
    }

    function test_localized(data) {
        app.interfaceLocale = data.locale
        if (data.catalogs)
            app.catalogs = data.catalogs
        compare(Strings.localized(data.value, data.context), data.result)
    }

    function test_languageNames() {
        app.interfaceLocale = "de"
        compare(Strings.language("sco"), "Scots")
        compare(callsNamed("name").length, 0, "Scots is never looked up")
        compare(Strings.language("fr"), "French")
        compare(Strings.language("xx"), "name:xx")
        compare(callsNamed("name")[0].args, ["xx"])
    }

    function test_stateTexts_data() {
        return [
            { tag: "typing", state: "typing", text: "Ready to translate" },
            { tag: "loading", state: "loading", text: "Translating…" },
            { tag: "streaming", state: "streaming", text: "Receiving translation…" },
            { tag: "complete", state: "complete", text: "Translation ready" },
            { tag: "canceled", state: "canceled", text: "Translation stopped. Your original is safe." },
            { tag: "error", state: "error", text: "Translation needs your attention" },
            { tag: "empty", state: "empty", text: "Ready when you are" },
            { tag: "unknown", state: "paused", text: "Ready when you are" }
        ]
    }

    function test_stateTexts(data) {
        app.state = data.state
        compare(Strings.state(), data.text)
    }

    function test_errorTexts_data() {
        return [
            { tag: "known code", code: "offline", detected: "", locale: "en",
              text: "No connection. Check your internet access, then try again." },
            { tag: "known code in German", code: "copied", detected: "", locale: "de", text: "Kopiert" },
            { tag: "last code of the table", code: "historyDelete", detected: "", locale: "en",
              text: "Saved history could not be removed. Check the app's local data-folder permissions and try again." },
            { tag: "typographic quotes kept", code: "mock", detected: "", locale: "de",
              text: "Der Testmodus übersetzt nur das Beispiel, „Hallo Welt“ und „Hello world“. Wähle das Beispiel oder deaktiviere den Testmodus in den Einstellungen." },
            { tag: "unknown code is shown as is", code: "somethingNew", detected: "", locale: "en", text: "somethingNew" },
            { tag: "empty code", code: "", detected: "", locale: "en", text: "" },
            { tag: "inherited member is no code", code: "constructor", detected: "", locale: "en", text: "constructor" },
            { tag: "another inherited member", code: "toString", detected: "", locale: "en", text: "toString" },
            { tag: "unsupported without a language", code: "unsupportedLanguage", detected: "", locale: "en",
              text: "This text contains a language Sarvel does not currently support. Your original is preserved." },
            { tag: "unsupported naming the language", code: "unsupportedLanguage", detected: "fr", locale: "en",
              text: "This text contains a language (French) Sarvel does not currently support. Your original is preserved." },
            { tag: "unsupported Scots in German", code: "unsupportedLanguage", detected: "sco", locale: "de",
              text: "Dieser Text enthält eine Sprache (Scots), die Sarvel derzeit nicht unterstützt. Dein Original bleibt erhalten." },
            { tag: "linux dictation", code: "linuxDictation", detected: "", locale: "en",
              text: "Dictation is not available in this Linux release." },
            { tag: "history read names the user account", code: "historyRead", detected: "", locale: "de",
              text: "Der Verlauf konnte für dieses Benutzerkonto nicht geöffnet werden." }
        ]
    }

    function test_errorTexts(data) {
        app.interfaceLocale = data.locale
        compare(Strings.error(data.code, data.detected), data.text)
    }

    function test_errorTranslatesBeforeFillingTheLanguage() {
        app.interfaceLocale = "fr"
        const key = "This text contains a language (%1) Sarvel does not currently support. Your original is preserved."
        app.catalogs = { fr: { [key]: "Langue (%1) non prise en charge." } }
        app.languages = [{ code: "xx", label: "$& and $1" }]
        compare(Strings.error("unsupportedLanguage", "xx"), "Langue ($& and $1) non prise en charge.")
    }

    function test_everyTableCodeHasBothTexts() {
        const codes = Object.keys(Strings.notices)
        compare(codes.length, 73)
        app.interfaceLocale = "de"
        for (const code of codes) {
            if (code === "historyRead")
                continue
            compare(Strings.error(code), Strings.notices[code][1], code)
            verify(Strings.notices[code][0].length > 0, code)
        }
    }
}
