pragma Singleton
import QtQuick

// Interface texts: English and German pairs looked up in the interface language,
// language names, status texts and the messages behind error and notice codes.
QtObject {
    id: strings

    readonly property string locale: typeof app !== "undefined" && app ? String(app.interfaceLocale || "") : ""
    readonly property bool rtl: locale === "ar" || locale === "he"
    // An arrow from one text to the next points the way the line reads.
    readonly property string towards: rtl ? " ← " : " → "
    // Parts of one line stand apart with a middle dot. Beside Arabic-Indic
    // digits the dot looks like their zero (٠): there the comma of those
    // scripts parts them. Not a translated text.
    readonly property string separator: /[\u0660\u06F0]/.test(Qt.locale(locale).zeroDigit) ? "\u060C " : " · "

    // Code → [English, German]. Only the object's own keys count as known codes.
    readonly property var notices: ({
        offline: ["No connection. Check your internet access, then try again.", "Keine Verbindung. Prüfe deinen Internetzugang und versuche es erneut."],
        timeout: ["The request took too long. Try again.", "Die Anfrage hat zu lange gedauert. Versuche es erneut."],
        auth: ["Translation access was rejected. Contact the person who shared Sarvel with you.", "Der Übersetzungszugriff wurde abgelehnt. Wende dich an die Person, die Sarvel mit dir geteilt hat."],
        configuration: ["The translation service could not accept this request. Check for an app update and try again.", "Der Übersetzungsdienst konnte diese Anfrage nicht annehmen. Prüfe auf ein App-Update und versuche es erneut."],
        rate: ["Request limit reached. Wait briefly before trying again.", "Anfragelimit erreicht. Warte kurz und versuche es erneut."],
        server: ["The translation service is unavailable. Try again shortly.", "Der Übersetzungsdienst ist nicht erreichbar. Versuche es gleich erneut."],
        inserted: ["Translation inserted.", "Übersetzung eingesetzt."],
        insertionChanged: ["The original selection or field has changed. Select the text again, or copy the translation.", "Die ursprüngliche Auswahl oder das Feld hat sich geändert. Wähle den Text erneut aus oder kopiere die Übersetzung."],
        insertionUnavailable: ["This selection could not be safely replaced. The translation is still available to copy.", "Diese Auswahl konnte nicht sicher ersetzt werden. Die Übersetzung lässt sich weiterhin kopieren."],
        insertionLimit: ["The translated text exceeds the destination field's limit. Copy it and edit it down before inserting.", "Die Übersetzung überschreitet das Limit des Zielfelds. Kopiere und kürze sie vor dem Einsetzen."],
        toolsInvalid: ["Check glossary names, language pairs, terms and writing rules before saving.", "Prüfe vor dem Speichern Namen, Sprachpaare, Begriffe und Stilregeln."],
        toolsStorage: ["The translation preferences could not be saved. Your previous preferences remain available.", "Die Übersetzungsoptionen konnten nicht gespeichert werden. Deine bisherigen Optionen bleiben erhalten."],
        toolsConflict: ["Enabled glossaries contain conflicting translations for this text. Adjust or disable a glossary.", "Aktive Glossare enthalten widersprüchliche Übersetzungen für diesen Text. Passe ein Glossar an oder deaktiviere es."],
        toolsLimit: ["More than 32 glossary terms match this text. Disable some glossaries or translate a smaller passage.", "Mehr als 32 Glossarbegriffe passen zu diesem Text. Deaktiviere einige Glossare oder übersetze einen kleineren Abschnitt."],
        malformed: ["The response was incomplete or invalid. Try again.", "Die Antwort war unvollständig oder ungültig. Versuche es erneut."],
        refusal: ["The service could not translate this content. Your original is preserved.", "Der Dienst konnte diesen Inhalt nicht übersetzen. Dein Original bleibt erhalten."],
        unsupportedLanguage: ["This text contains a language Sarvel does not currently support. Your original is preserved.", "Dieser Text enthält eine Sprache, die Sarvel derzeit nicht unterstützt. Dein Original bleibt erhalten."],
        mock: ["Mock mode only translates the supplied example, “Hallo Welt”, and “Hello world”. Choose the example or turn off mock mode in Settings.", "Der Testmodus übersetzt nur das Beispiel, „Hallo Welt“ und „Hello world“. Wähle das Beispiel oder deaktiviere den Testmodus in den Einstellungen."],
        limit: ["That insertion exceeds 5,000 characters. Your draft is unchanged.", "Diese Eingabe überschreitet 5.000 Zeichen. Dein Entwurf bleibt erhalten."],
        copied: ["Copied", "Kopiert"],
        swapped: ["Text and languages swapped. You can undo this below.", "Text und Sprachen getauscht. Du kannst dies unten rückgängig machen."],
        mobileVoice: ["No offline voice is available for this language. Add a voice in Android text-to-speech settings.", "Für diese Sprache ist keine Offline-Stimme verfügbar. Füge in den Android-Einstellungen eine Stimme zur Sprachausgabe hinzu."],
        audioFormat: ["This audio could not be read. Choose an MP3, M4A, MP4, WAV, OGG, FLAC or WebM file.", "Diese Audiodatei konnte nicht gelesen werden. Wähle eine MP3-, M4A-, MP4-, WAV-, OGG-, FLAC- oder WebM-Datei."],
        audioLimit: ["This audio file exceeds 10 MiB. Choose a smaller file.", "Diese Audiodatei überschreitet 10 MiB. Wähle eine kleinere Datei."],
        audioRead: ["The audio file could not be opened. Check that it is still available and readable.", "Die Audiodatei konnte nicht geöffnet werden. Prüfe, ob sie noch vorhanden und lesbar ist."],
        audioEmpty: ["No speech was found. Try a clearer recording or another audio file.", "Keine Sprache erkannt. Versuche eine deutlichere Aufnahme oder eine andere Audiodatei."],
        audioUnavailable: ["Audio transcription is unavailable. Check your connection and try again shortly.", "Die Audiotranskription ist nicht verfügbar. Prüfe deine Verbindung und versuche es gleich erneut."],
        oneAudio: ["Paste one audio file at a time.", "Füge jeweils eine einzelne Audiodatei ein."],
        clipboardImage: ["No image on the clipboard. Copy a screenshot or choose an image file.", "Kein Bild in der Zwischenablage. Kopiere einen Screenshot oder wähle eine Bilddatei."],
        oneImage: ["Paste one image at a time.", "Füge jeweils ein einzelnes Bild ein."],
        selectionUnavailable: ["Couldn't safely capture the selection. Copy the text, then choose Paste.", "Die Auswahl konnte nicht sicher erfasst werden. Kopiere den Text und wähle dann Einfügen."],
        imageLimit: ["This image is too large. Choose a smaller image or capture a smaller region.", "Dieses Bild ist zu groß. Wähle ein kleineres Bild oder einen kleineren Bildausschnitt."],
        imageSave: ["The image could not be saved. Choose another folder and try again.", "Das Bild konnte nicht gespeichert werden. Wähle einen anderen Ordner und versuche es erneut."],
        imageSaved: ["Translated image saved.", "Übersetztes Bild gespeichert."],
        imageTextLimit: ["An image can contain up to 5,000 characters and 256 text blocks. Edit the recognized text or choose a smaller region.", "Ein Bild darf bis zu 5.000 Zeichen und 256 Textblöcke enthalten. Bearbeite den erkannten Text oder wähle einen kleineren Ausschnitt."],
        imageFormat: ["This image could not be read. Choose a PNG, JPEG, BMP, or WebP image.", "Dieses Bild konnte nicht gelesen werden. Wähle ein PNG-, JPEG-, BMP- oder WebP-Bild."],
        ocrBusy: ["Reading text on this device…", "Text wird auf diesem Gerät erkannt…"],
        ocrPack: ["Image recognition for this language is unavailable. Download its recognition pack in Settings or choose another source language.", "Die Bilderkennung für diese Sprache ist nicht verfügbar. Lade das Erkennungspaket in den Einstellungen herunter oder wähle eine andere Ausgangssprache."],
        ocrEmpty: ["No text was found. Choose another image or a clearer region.", "Kein Text gefunden. Wähle ein anderes Bild oder einen deutlicheren Ausschnitt."],
        ocrUnavailable: ["Text recognition could not finish. Try a smaller image or another source language.", "Die Texterkennung konnte nicht abgeschlossen werden. Versuche ein kleineres Bild oder eine andere Ausgangssprache."],
        captureUnavailable: ["The selected screen area could not be captured within the supported image limits. Try a smaller region.", "Der gewählte Bildschirmbereich konnte innerhalb der Bildgrenzen nicht erfasst werden. Versuche einen kleineren Ausschnitt."],
        macScreenPermission: ["Allow Sarvel in System Settings → Privacy & Security → Screen Recording, then try again.", "Erlaube Sarvel unter Systemeinstellungen → Datenschutz & Sicherheit → Bildschirmaufnahme und versuche es erneut."],
        screenCaptureUnavailable: ["Screen capture is not available on this desktop. Choose an image or paste a screenshot instead.", "Bildschirmaufnahmen sind auf diesem Desktop nicht verfügbar. Wähle stattdessen ein Bild aus oder füge einen Screenshot ein."],
        shortcutsUnavailable: ["Global shortcuts are not available on this desktop.", "Globale Tastenkürzel sind auf diesem Desktop nicht verfügbar."],
        captureSetup: ["The screen selection could not be opened. Try again after checking that your displays are available.", "Die Bildschirmauswahl konnte nicht geöffnet werden. Prüfe, ob deine Bildschirme verfügbar sind, und versuche es erneut."],
        historyImageWrite: ["The image could not be saved in history. Its recognized text and translation are still saved.", "Das Bild konnte nicht im Verlauf gespeichert werden. Erkannter Text und Übersetzung wurden gespeichert."],
        historyImageSaving: ["The image is still being saved. Try reopening it in a moment.", "Das Bild wird noch gespeichert. Öffne es gleich erneut."],
        historyImageMissing: ["The saved image is unavailable. Its recognized text and translation have been opened instead.", "Das gespeicherte Bild ist nicht verfügbar. Erkannter Text und Übersetzung wurden geöffnet."],
        historyImageRead: ["The image could not be reopened. Your current work is unchanged.", "Das Bild konnte nicht geöffnet werden. Deine aktuelle Arbeit bleibt erhalten."],
        voiceLanguage: ["Choose a source language before playing this text.", "Wähle eine Ausgangssprache, bevor du diesen Text vorlesen lässt."],
        voicePack: ["Offline voice data is unavailable. Repair or reinstall Sarvel.", "Die Offline-Sprachdaten sind nicht verfügbar. Repariere oder installiere Sarvel neu."],
        voiceUnavailable: ["Voice playback is unavailable. Check your audio device and selected voice settings.", "Die Sprachausgabe ist nicht verfügbar. Prüfe Audiogerät und ausgewählte Stimme."],
        recognitionPack: ["Local Windows dictation is unavailable. Check your microphone and installed speech-recognition language.", "Lokales Windows-Diktat ist nicht verfügbar. Prüfe Mikrofon und installierte Spracherkennungssprache."],
        microphone: ["The microphone could not be opened. Check your device and microphone permission.", "Das Mikrofon konnte nicht geöffnet werden. Prüfe dein Gerät und die Mikrofonberechtigung."],
        speechModel: ["The local speech model is missing or damaged. Download it to continue.", "Das lokale Sprachmodell fehlt oder ist beschädigt. Lade es herunter, um fortzufahren."],
        speechDownload: ["The speech model could not be downloaded. Check your connection and available storage, then try again.", "Das Sprachmodell konnte nicht geladen werden. Prüfe Verbindung und Speicherplatz und versuche es erneut."],
        speechUnverified: ["This version of Sarvel can't verify the speech model's files, so it doesn't download them. Transcription on this device isn't available.", "Diese Version von Sarvel kann die Dateien des Sprachmodells nicht prüfen und lädt sie deshalb nicht herunter. Die Transkription auf diesem Gerät ist nicht verfügbar."],
        speechRuntime: ["On-device transcription could not start or finish. Try again or reinstall Sarvel if the problem persists.", "Die Transkription auf diesem Gerät ist fehlgeschlagen. Versuche es erneut oder installiere Sarvel neu, falls der Fehler bestehen bleibt."],
        speechWav: ["Choose a 16-bit mono or stereo PCM WAV file for on-device transcription.", "Wähle für die Transkription auf diesem Gerät eine 16-Bit-PCM-WAV-Datei in Mono oder Stereo."],
        speechLength: ["Choose audio shorter than five minutes.", "Wähle eine Audiodatei unter fünf Minuten."],
        microphoneDevice: ["No usable microphone was found. Connect a microphone and check your Windows audio input.", "Kein nutzbares Mikrofon gefunden. Schließe ein Mikrofon an und prüfe den Windows-Audioeingang."],
        microphonePermission: ["Microphone access was denied. Allow desktop microphone access in Windows Settings.", "Der Mikrofonzugriff wurde verweigert. Erlaube Desktop-Apps in den Windows-Einstellungen den Zugriff."],
        silence: ["Dictation stopped after 15 seconds. Try again when you are ready.", "Das Diktat wurde nach 15 Sekunden beendet. Versuche es erneut, wenn du bereit bist."],
        excluded: ["Capture is excluded for this application. Change the exclusion list in Settings if needed.", "Die Erfassung ist für diese Anwendung ausgeschlossen. Du kannst die Liste in den Einstellungen ändern."],
        shortcutConflict: ["A shortcut is already in use. Choose another combination.", "Ein Tastenkürzel ist bereits belegt. Wähle eine andere Kombination."],
        shortcutInvalid: ["Use Ctrl, Alt or Super with a letter, number or navigation key, or use a function key.", "Verwende Strg, Alt oder Super mit einem Buchstaben, einer Ziffer oder Navigationstaste oder eine Funktionstaste."],
        shortcutSequenceUnavailable: ["Global shortcuts take one key combination here, not a sequence. Choose a single combination.", "Globale Tastenkürzel sind hier eine einzelne Tastenkombination, keine Folge. Wähle eine Kombination."],
        rateBusy: ["Another request is still running. Wait for it to finish, then try again.", "Eine andere Anfrage läuft noch. Warte, bis sie abgeschlossen ist, und versuche es erneut."],
        rateDaily: ["The service's shared daily limit has been reached. Try again after the daily reset.", "Das gemeinsame Tageslimit des Dienstes ist erreicht. Versuche es nach der täglichen Zurücksetzung erneut."],
        rateUpstream: ["The translation service is temporarily limiting requests. Please try again shortly.", "Der Übersetzungsdienst begrenzt Anfragen vorübergehend. Versuche es in Kürze erneut."],
        historyRead: ["Saved history could not be opened for this Windows user.", "Der Verlauf konnte für diesen Windows-Benutzer nicht geöffnet werden."],
        historyWrite: ["History could not be saved securely. Your current translation is still available.", "Der Verlauf konnte nicht geschützt gespeichert werden. Deine aktuelle Übersetzung bleibt verfügbar."],
        historyDelete: ["Saved history could not be removed. Check the app's local data-folder permissions and try again.", "Der gespeicherte Verlauf konnte nicht gelöscht werden. Prüfe die Berechtigungen des lokalen App-Datenordners und versuche es erneut."]
    })

    // A context tells apart uses of one English text that other languages
    // word differently; its catalog key is "<context>|<en>".
    function t(en, de, context) {
        return context ? app.uiText(en, de, locale, context) : app.uiText(en, de, locale)
    }

    // A paragraph takes its direction from its first strong character, so a
    // right-to-left sentence that starts with a Latin name would read left to
    // right: each paragraph is marked with the interface's direction.
    function directed(text) {
        const value = String(text === undefined || text === null ? "" : text)
        if (!rtl || value.length === 0)
            return value
        return value.split("\n").map(line => "\u200F" + line).join("\n")
    }

    // Course content inside an interface sentence keeps its own direction: an
    // English answer quoted in an Arabic sentence (or an Arabic one in an
    // English sentence) would otherwise take the sentence's direction and carry
    // its full stop to the wrong side. The isolate takes the content's
    // direction from its own first letter; left-to-right text in a
    // left-to-right interface needs none.
    function embedded(text) {
        const value = String(text === undefined || text === null ? "" : text)
        if (value.length === 0 || (!rtl && !/[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/.test(value)))
            return value
        return "\u2068" + value + "\u2069"
    }

    // A figure put into a text, in the interface language's digits and
    // grouping: Arabic reads "٥٬٠٠٠" where German reads "5.000".
    function number(value) {
        return (Number(value) || 0).toLocaleString(Qt.locale(locale), "f", 0)
    }

    // The Western digits of a text, such as a date, in the interface
    // language's: Arabic writes 2026-12-10 as ٢٠٢٦-١٢-١٠.
    function digits(text) {
        const zero = Qt.locale(locale).zeroDigit.charCodeAt(0)
        return String(text === undefined || text === null ? "" : text)
            .replace(/[0-9]/g, digit => String.fromCharCode(zero + Number(digit)))
    }

    // Course texts carry English and German; the catalogs hold the other
    // languages. A context keeps apart a course text whose German differs by
    // use (a unit "Saying no" and the concept of the same English name).
    function localized(value, context) {
        if (!value || !value.en)
            return ""
        return t(value.en, value.de ? value.de : value.en, context)
    }

    // Code → name in the interface language. Each read of app.languages
    // converts the whole table, and lists call language() once per row: the
    // table is read once per change instead.
    readonly property var languageLabels: {
        const labels = {}
        const entries = typeof app !== "undefined" && app ? app.languages || [] : []
        for (let i = 0; i < entries.length; ++i) {
            if (!Object.prototype.hasOwnProperty.call(labels, entries[i].code))
                labels[entries[i].code] = entries[i].label
        }
        return labels
    }

    function language(code) {
        if (code === "sco")
            return "Scots"
        if (Object.prototype.hasOwnProperty.call(languageLabels, code))
            return languageLabels[code]
        return app.name(code)
    }

    function state() {
        switch (app.state) {
        case "typing": return t("Ready to translate", "Bereit zum Übersetzen")
        case "loading": return t("Translating…", "Wird übersetzt…")
        case "streaming": return t("Receiving translation…", "Übersetzung wird empfangen…")
        case "complete": return t("Translation ready", "Übersetzung fertig")
        case "canceled": return t("Translation stopped. Your original is safe.", "Übersetzung gestoppt. Dein Original bleibt erhalten.")
        case "error": return t("Translation needs your attention", "Übersetzung braucht deine Aufmerksamkeit")
        }
        return t("Ready when you are", "Bereit, wenn du es bist")
    }

    // Why lesson read-aloud failed, in words that fit the voice the learner
    // chose: the online voice is suggested only while it is off.
    function readAloudError(code, languageCode, online) {
        if (code === "voiceMissing") {
            const name = language(languageCode)
            return (online ? t("No voice on this computer reads %1.", "Keine Stimme auf diesem Computer kann %1 vorlesen.")
                           : t("No voice on this computer reads %1. The online voice can read it: turn it on in the read-aloud settings.",
                               "Keine Stimme auf diesem Computer kann %1 vorlesen. Die Online-Stimme kann es: Schalte sie in den Vorleseeinstellungen ein."))
                .replace("%1", () => name)
        }
        if (code === "voiceService")
            return t("The online voice could not read this aloud: the voice service or the network did not respond as expected. Try again later.",
                     "Die Online-Stimme konnte das nicht vorlesen: Der Sprachdienst oder das Netzwerk hat nicht wie erwartet reagiert. Versuche es später erneut.")
        if (code === "voicePack" || code === "voiceUnavailable")
            return online ? t("Playback could not start or finish. Check your audio output, then try again.",
                              "Die Wiedergabe konnte nicht starten oder abgeschlossen werden. Prüfe die Audioausgabe und versuche es erneut.")
                          : t("Playback could not start or finish. Check your audio output and voice files, then try again. You can explicitly choose online playback in the voice settings.",
                              "Die Wiedergabe konnte nicht starten oder abgeschlossen werden. Prüfe Audioausgabe und Sprachdateien und versuche es erneut. Online-Wiedergabe kannst du in den Vorleseeinstellungen ausdrücklich auswählen.")
        return error(code)
    }

    function error(code, detectedLanguage) {
        if (code === undefined || code === null)
            return ""
        if (code === "unsupportedLanguage" && detectedLanguage) {
            const name = language(detectedLanguage)
            // A function replacement keeps "$" in a language name literal.
            return t("This text contains a language (%1) Sarvel does not currently support. Your original is preserved.",
                     "Dieser Text enthält eine Sprache (%1), die Sarvel derzeit nicht unterstützt. Dein Original bleibt erhalten.")
                .replace("%1", () => name)
        }
        const os = Qt.platform.os
        if (os === "linux" && code === "linuxDictation")
            return t("Dictation is not available in this Linux release.",
                     "Diktieren ist in dieser Linux-Version noch nicht verfügbar.")
        if ((os === "linux" || os === "osx" || os === "macos") && code === "historyRead")
            return t("Saved history could not be opened for this user account.",
                     "Der Verlauf konnte für dieses Benutzerkonto nicht geöffnet werden.")
        if (Object.prototype.hasOwnProperty.call(notices, code)) {
            const pair = notices[code]
            return t(pair[0], pair[1])
        }
        return String(code)
    }
}
