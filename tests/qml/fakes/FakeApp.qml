import QtQuick

// Stands in for the session (`app`): writable state, a small catalog, and a
// record of every call the interface makes.
QtObject {
    property var preferences: ({ theme: "light", editorSize: 20, reducedMotion: false })
    property string interfaceLocale: "en"
    property string state: "empty"
    property var languages: defaultLanguages()
    property var interfaceLanguages: [{ code: "system", label: "System default" }, { code: "de", label: "Deutsch" },
                                      { code: "en-US", label: "English (US)" }, { code: "fr", label: "Français" }]
    property string serviceClientId: "0f8e3a52-6c1d-4b7e-9a20-5d4c3b2a1f00"
    // locale → { English text: translation }
    property var catalogs: ({})
    property var calls: []

    // Translation state, as the workspace reads it.
    property string source: ""
    property string output: ""
    readonly property bool ready: state === "complete"
    readonly property bool busy: state === "loading" || state === "streaming"
    property string error: ""
    property string errorLanguage: ""
    property int retrySeconds: 0
    readonly property int characterCount: count(source)
    property string companionArtwork: ""
    property bool quickActive: false
    property bool live: true

    // Direction.
    property string sourceLanguage: "auto"
    property string detected: ""
    property string detectedName: ""
    property string target: "en-US"
    property bool pinned: false
    property bool dialectConversion: false
    property bool canSwap: false
    property string automaticTarget: "en-US"
    property bool sameLanguage: false
    property bool sourceMismatch: false
    property string formality: "preserve"
    property bool canUndoSwap: false
    property string undoKind: "swap"
    property bool canUndoAlternative: false

    // Insight: what requestInsight answers and which state it leaves.
    // Assign the state first: assigning `insight` emits insightChanged.
    property var insight: ({})
    property string insightState: ""
    property string insightError: ""
    property bool acceptInsight: true
    // "loading" (the default), "complete" with insightAnswer, or "drop" (refuse
    // after dropping the previous insight, as a translation-tools error does).
    property string insightOutcome: "loading"
    property var insightAnswer: ({})
    property bool acceptAlternative: true

    // Translation tools: saveOutcome is "write" (starts a background save that
    // finishSave() ends), "invalid", "busy" or "same".
    property var translationTools: ({ glossaries: [], profiles: [], profile: "", glossariesEnabled: true })
    property bool toolsSaving: false
    property string toolsError: ""
    property string saveOutcome: "write"
    property var savedModel: null

    property bool guidePending: true
    // The start-up notice that takeNotice hands out once.
    property string pendingNotice: ""
    property string captureText: ""

    // History: the entries, newest first, and what reopenHistory answers.
    property var history: []
    readonly property var historyModel: history
    property bool reopenAnswer: true

    // preferencesChanged and insightChanged come with their properties.
    signal changed()
    signal toolsChanged()
    signal toast(string code)
    signal stopDesktopWork()
    signal captureChanged()
    signal reviewRequested()
    signal insertionRequested(string text)
    signal replacementRequested(string text)

    // Appends in place: a binding that calls the fake must not depend on the record.
    function record(name, args) {
        calls.push({ name: name, args: args })
    }

    function callsTo(name) {
        return calls.filter(call => call.name === name)
    }

    function defaultLanguages() {
        return [
            { code: "de", label: "German" },
            { code: "fr", label: "French" },
            { code: "en-US", label: "English (US)" }
        ]
    }

    // The language list the session gives the pickers (32 entries, no plain "en").
    function languageTable() {
        const rows = [
            ["de", "German", "Deutsch", "Deutsch"], ["en-GB", "English (UK)", "Englisch (UK)", "English (UK)"],
            ["en-US", "English (US)", "Englisch (USA)", "English (US)"], ["fr", "French", "Französisch", "Français"],
            ["es", "Spanish", "Spanisch", "Español"], ["it", "Italian", "Italienisch", "Italiano"],
            ["pt", "Portuguese (Portugal)", "Portugiesisch (Portugal)", "Português (Portugal)"],
            ["pt-BR", "Portuguese (Brazil)", "Portugiesisch (Brasilien)", "Português (Brasil)"],
            ["nl", "Dutch", "Niederländisch", "Nederlands"], ["pl", "Polish", "Polnisch", "Polski"],
            ["da", "Danish", "Dänisch", "Dansk"], ["sv", "Swedish", "Schwedisch", "Svenska"],
            ["no", "Norwegian", "Norwegisch", "Norsk"], ["fi", "Finnish", "Finnisch", "Suomi"],
            ["cs", "Czech", "Tschechisch", "Čeština"], ["sk", "Slovak", "Slowakisch", "Slovenčina"],
            ["hu", "Hungarian", "Ungarisch", "Magyar"], ["ro", "Romanian", "Rumänisch", "Română"],
            ["el", "Greek", "Griechisch", "Ελληνικά"], ["tr", "Turkish", "Türkisch", "Türkçe"],
            ["uk", "Ukrainian", "Ukrainisch", "Українська"], ["ru", "Russian", "Russisch", "Русский"],
            ["ar", "Arabic", "Arabisch", "العربية"], ["he", "Hebrew", "Hebräisch", "עברית"],
            ["hi", "Hindi", "Hindi", "हिन्दी"], ["ja", "Japanese", "Japanisch", "日本語"],
            ["ko", "Korean", "Koreanisch", "한국어"], ["zh-Hans", "Chinese (Simplified)", "Chinesisch (vereinfacht)", "简体中文"],
            ["zh-Hant", "Chinese (Traditional)", "Chinesisch (traditionell)", "繁體中文"], ["la", "Latin", "Latein", "Latina"],
            ["id", "Indonesian", "Indonesisch", "Bahasa Indonesia"], ["vi", "Vietnamese", "Vietnamesisch", "Tiếng Việt"]
        ]
        return rows.map(row => ({ code: row[0], en: row[1], de: row[2], nativeName: row[3], label: row[1],
                                  sourceOnly: row[0] === "la" }))
    }

    // The preferences the session starts with.
    function sessionPreferences() {
        return { theme: "light", editorSize: 20, reducedMotion: true, speechRate: 0, manual: false,
                 favoriteLanguages: ["de", "en-US"], recentLanguages: ["de", "en-US", "fr"],
                 quickShortcut: "Ctrl+Alt+T", ocrShortcut: "Ctrl+Alt+O", home: "de", other: "en-US" }
    }

    // The interface in `code` with its whole catalog, merged from every area
    // as the session merges them.
    function showInterfaceIn(code) {
        const merged = {}
        for (const area of ["", "access/", "desktop/", "image/", "learning/", "settings/", "speech/"]) {
            const request = new XMLHttpRequest()
            request.open("GET", "qrc:/i18n/" + area + code + ".json", false)
            request.send()
            if (request.responseText.length > 0)
                Object.assign(merged, JSON.parse(request.responseText))
        }
        catalogs = ({ [code]: merged })
        interfaceLocale = code
    }

    function uiText(en, de, locale, context) {
        record("uiText", context ? [en, de, locale, context] : [en, de, locale])
        const catalog = catalogs[locale]
        if (catalog && context && catalog.hasOwnProperty(context + "|" + en))
            return catalog[context + "|" + en]
        if (catalog && catalog.hasOwnProperty(en))
            return catalog[en]
        if (locale === "de" && de)
            return de
        return en
    }

    function name(code) {
        record("name", [code])
        return "name:" + code
    }

    // Code points stand in for grapheme clusters here.
    function count(text) {
        return Array.from(String(text || "")).length
    }

    function setSource(text) {
        record("setSource", [text])
        const value = String(text).replace(/\r\n/g, "\n")
        if (count(value) > 5000) {
            toast("limit")
            return false
        }
        if (value === source)
            return true
        source = value
        output = ""
        error = ""
        state = value.length > 0 ? "typing" : "empty"
        changed()
        return true
    }

    function composition(active) { record("composition", [active]) }
    function translate(bypass) { record("translate", [bypass === true]) }
    function cancel() { record("cancel", []) }
    function swap() { record("swap", []) }
    function undoSwap() { record("undoSwap", []) }
    function useAutomaticDirection(now) { record("useAutomaticDirection", [now === true]) }
    function chooseSource(code) { record("chooseSource", [code]) }
    function chooseTarget(code) { record("chooseTarget", [code]) }
    function chooseQuickTarget(code) { record("chooseQuickTarget", [code]) }
    function review(text) { record("review", [text]) }
    function undoAlternative() { record("undoAlternative", []) }
    function beginQuick() { record("beginQuick", []) }
    function dismissQuick() { record("dismissQuick", []) }
    function finishGuide() { record("finishGuide", []); guidePending = false }

    function reopenHistory(index) { record("reopenHistory", [index]); return reopenAnswer }
    function deleteHistory(index) { record("deleteHistory", [index]) }
    function clearHistory() { record("clearHistory", []) }

    // The session's use of the captured text, with the first 5000 code points as its cut.
    function useCapture(truncate) {
        record("useCapture", [truncate === true])
        if (truncate === true)
            replacementRequested(Array.from(captureText).slice(0, 5000).join(""))
        else if (count(captureText) > 5000)
            toast("limit")
        else
            insertionRequested(captureText)
    }

    function favorite(code) {
        record("favorite", [code])
        const next = Object.assign({}, preferences)
        const list = (next.favoriteLanguages || []).slice()
        const index = list.indexOf(code)
        if (index >= 0)
            list.splice(index, 1)
        else
            list.push(code)
        next.favoriteLanguages = list
        preferences = next
    }

    function preference(name, value) {
        record("preference", [name, value])
        const next = Object.assign({}, preferences)
        if (name === "editorSize")
            value = Math.max(16, Math.min(32, value))
        if (name === "speechRate")
            value = Math.max(-5, Math.min(5, value))
        if (name === "retention")
            value = Math.max(1, Math.min(90, value))
        // The session's refusals: a pair of one language, no icon at all, an unknown interface language.
        const pair = { home: "other", other: "home" }
        if (pair[name] && (value === preferences[pair[name]] || value === "la"))
            return
        const icons = { macShowDock: "macShowMenuBar", macShowMenuBar: "macShowDock" }
        if (icons[name] && value === false && preferences[icons[name]] === false)
            return
        if (name === "uiLanguage" && !interfaceLanguages.some(entry => entry.code === value))
            return
        next[name] = value
        preferences = next
    }

    function setFormality(value) {
        record("setFormality", [value])
        if (["preserve", "informal", "formal"].indexOf(value) < 0 || value === formality)
            return
        formality = value
        changed()
    }

    function requestInsight(kind, start, end, translated, bypass) {
        record("requestInsight", [kind, start, end, translated, bypass === true])
        if (!acceptInsight) {
            if (insightOutcome === "drop") {
                insightState = ""
                insightError = ""
                insight = {}
            }
            return false
        }
        insightState = ""
        insightError = ""
        insight = {}
        const selected = String(translated ? output : source).slice(start, end)
        insightState = insightOutcome === "complete" ? "complete" : "loading"
        insight = insightOutcome === "complete" ? Object.assign({ kind: kind, selection: selected }, insightAnswer)
                                                : { kind: kind, selection: selected }
        return true
    }

    function clearInsight() {
        record("clearInsight", [])
        insightState = ""
        insightError = ""
        insight = {}
    }

    function applyAlternative(index) {
        record("applyAlternative", [index])
        if (!acceptAlternative)
            return false
        clearInsight()
        return true
    }

    function saveTranslationTools(model) {
        record("saveTranslationTools", [JSON.parse(JSON.stringify(model))])
        if (toolsSaving || saveOutcome === "busy")
            return false
        if (saveOutcome === "invalid") {
            toolsError = "toolsInvalid"
            toolsChanged()
            return false
        }
        toolsError = ""
        if (saveOutcome === "same") {
            toolsChanged()
            return true
        }
        savedModel = JSON.parse(JSON.stringify(model))
        toolsSaving = true
        toolsChanged()
        return true
    }

    // Ends the background save that saveTranslationTools started.
    function finishSave(ok) {
        toolsSaving = false
        if (ok)
            translationTools = savedModel
        else
            toolsError = "toolsStorage"
        toolsChanged()
    }

    function takeNotice() {
        const code = pendingNotice
        pendingNotice = ""
        return code
    }

    function reset() {
        pendingNotice = ""
        preferences = { theme: "light", editorSize: 20, reducedMotion: false }
        interfaceLocale = "en"
        state = "empty"
        languages = defaultLanguages()
        catalogs = {}
        calls = []
        source = ""
        output = ""
        error = ""
        errorLanguage = ""
        retrySeconds = 0
        companionArtwork = ""
        quickActive = false
        live = true
        sourceLanguage = "auto"
        detected = ""
        detectedName = ""
        target = "en-US"
        pinned = false
        dialectConversion = false
        canSwap = false
        automaticTarget = "en-US"
        sameLanguage = false
        sourceMismatch = false
        formality = "preserve"
        canUndoSwap = false
        undoKind = "swap"
        canUndoAlternative = false
        insight = {}
        insightState = ""
        insightError = ""
        acceptInsight = true
        insightOutcome = "loading"
        insightAnswer = {}
        acceptAlternative = true
        translationTools = { glossaries: [], profiles: [], profile: "", glossariesEnabled: true }
        toolsSaving = false
        toolsError = ""
        saveOutcome = "write"
        savedModel = null
        guidePending = true
        captureText = ""
        history = []
        reopenAnswer = true
    }
}
