import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The small controls around the editors: formality, the direction hint, the
// undo buttons, the reading utilities and the quick guide.
TestCase {
    id: testCase
    name: "WorkspaceControls"
    width: 800
    height: 640
    visible: true
    when: windowShown

    Component { id: formalityComponent; FormalityControl {} }
    Component { id: hintComponent; DirectionHint { width: 400 } }
    Component {
        id: undoScene
        Column {
            property alias editor: editor
            property alias controls: controls
            TextArea { id: editor; width: 300; height: 80 }
            EditorUndoControls { id: controls; editor: editor }
        }
    }
    Component { id: unboundUndoComponent; EditorUndoControls {} }
    Component { id: utilitiesComponent; WorkspaceUtilities { y: 200; width: 400; height: 48 } }
    Component { id: guideComponent; QuickGuide {} }

    function init() {
        // A Shortcut given a standard key with several bindings warns once per instance.
        failOnWarning(/multiple key bindings/)
        app.reset()
        desktop.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
        app.interfaceLocale = "en"
    }

    function test_formalityFollowsTheSessionAndSendsChoices() {
        app.formality = "formal"
        const box = createTemporaryObject(formalityComponent, testCase)
        tryCompare(box, "displayText", "Formality: Formal")
        const englishWidth = box.implicitWidth
        box.currentIndex = 1
        box.activated(1)
        compare(app.callsTo("setFormality").map(call => call.args[0]), ["informal"])
        app.formality = "unknown"
        tryCompare(box, "displayText", "Formality: Auto", 1000, "an unknown value reads as Auto")
        app.formality = "formal"
        app.interfaceLocale = "de"
        tryCompare(box, "displayText", "Anrede: Formell")
        verify(box.implicitWidth !== englishWidth, "the box hugs its text")
    }

    function test_directionHintNamesTheLanguagesAndRecovers_data() {
        return [
            { tag: "hidden", same: false, mismatch: false, message: "" },
            { tag: "same language", same: true, mismatch: false, message: "same" },
            { tag: "same language wins", same: true, mismatch: true, message: "same" },
            { tag: "source mismatch", same: false, mismatch: true, message: "mismatch" }
        ]
    }

    function test_directionHintNamesTheLanguagesAndRecovers(data) {
        app.detected = "fr"
        app.sourceLanguage = "de"
        app.automaticTarget = "es"
        app.sameLanguage = data.same
        app.sourceMismatch = data.mismatch
        const hint = createTemporaryObject(hintComponent, testCase)
        compare(hint.visible, data.message.length > 0)
        if (!hint.visible)
            return
        const french = Strings.language("fr")
        compare(findChild(hint, "directionHintText").text,
                data.message === "same" ? "The text and target are both " + french + "."
                                        : "The text appears to be " + french + ". The source is set to " + Strings.language("de") + ".")
        const button = findChild(hint, "automaticDirectionRecovery")
        compare(button.text, "Translate to " + Strings.language("es"))
        mouseClick(button)
        compare(app.callsTo("useAutomaticDirection").map(call => call.args[0]), [true])
    }

    function test_undoButtonsActOnTheEditorAndKeepItsFocus() {
        const unbound = createTemporaryObject(unboundUndoComponent, testCase)
        verify(!findChild(unbound, "editorUndo").enabled && !findChild(unbound, "editorRedo").enabled)

        const scene = createTemporaryObject(undoScene, testCase)
        const undo = findChild(scene.controls, "editorUndo")
        const redo = findChild(scene.controls, "editorRedo")
        verify(!undo.enabled && !redo.enabled)
        scene.editor.forceActiveFocus()
        keyClick(Qt.Key_A)
        verify(undo.enabled)
        compare(undo.hint, "Undo · " + desktop.standardKeyLabel(StandardKey.Undo))
        compare(redo.hint, "Redo · " + desktop.standardKeyLabel(StandardKey.Redo))
        mouseClick(undo)
        compare(scene.editor.text, "")
        verify(scene.editor.activeFocus, "typing continues at once")
        verify(redo.enabled)
        mouseClick(redo)
        compare(scene.editor.text, "a")
        verify(scene.editor.activeFocus)
    }

    function test_utilitiesFoldIntoAMenuWhenNarrow() {
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        verify(findChild(utilities, "desktopTextSizeButton").visible)
        verify(!findChild(utilities, "workspaceUtilitiesButton").visible)
        utilities.availableWidth = 200
        verify(!findChild(utilities, "desktopTextSizeButton").visible)
        verify(findChild(utilities, "workspaceUtilitiesButton").visible)
    }

    // The focus comes back to the button with the ring it was opened with.
    function test_utilitiesChangeTheTextSizeAndGiveTheFocusBack_data() {
        return [
            { tag: "by keyboard", keyboard: true },
            { tag: "by mouse", keyboard: false }
        ]
    }

    function test_utilitiesChangeTheTextSizeAndGiveTheFocusBack(data) {
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        const opener = findChild(utilities, "desktopTextSizeButton")
        if (data.keyboard) {
            opener.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
        } else {
            mouseClick(opener)
        }
        const popup = findChild(utilities, "workspaceUtilitiesPopup")
        tryCompare(popup, "opened", true)
        const larger = findChild(popup.contentItem, "workspaceTextLarger")
        mouseClick(larger)
        compare(app.callsTo("preference").map(call => call.args), [["editorSize", 21]])
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        tryVerify(() => opener.activeFocus, 2000, "the focus is back on the button")
        compare(opener.visualFocus, data.keyboard, "its ring")
    }

    function test_textSizeReadsInTheInterfaceDigits_data() {
        return [
            // Apart by the Arabic comma: a middle dot there reads as their zero.
            { tag: "ar", locale: "ar", size: "، ٢٠" },
            { tag: "de", locale: "de", size: " · 20" }
        ]
    }

    function test_textSizeReadsInTheInterfaceDigits(data) {
        app.showInterfaceIn(data.locale)
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        verify(utilities.sizeText.endsWith(data.size), utilities.sizeText)
        compare(/[0-9]/.test(utilities.sizeText), data.locale !== "ar", utilities.sizeText)
    }

    // The speed's end labels sit under the slider's ends, which a right-to-left popup swaps.
    function test_speedLabelsStandAtTheSliderEnds_data() {
        return [
            { tag: "left to right", locale: "en", fasterOnLeft: false },
            { tag: "right to left", locale: "ar", fasterOnLeft: true }
        ]
    }

    function test_speedLabelsStandAtTheSliderEnds(data) {
        if (data.locale !== "en") {
            const request = new XMLHttpRequest()
            request.open("GET", "qrc:/i18n/" + data.locale + ".json", false)
            request.send()
            app.catalogs = ({ [data.locale]: JSON.parse(request.responseText) })
        }
        app.interfaceLocale = data.locale
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        findChild(utilities, "desktopPlaybackSpeedButton").clicked()
        const popup = findChild(utilities, "workspaceUtilitiesPopup")
        tryCompare(popup, "opened", true)
        const faster = findChild(popup.contentItem, "workspaceSpeechRateFaster")
        const slider = findChild(popup.contentItem, "workspaceSpeechRate")
        waitForRendering(faster)
        const onLeft = faster.effectiveHorizontalAlignment === Text.AlignLeft
        const middle = faster.mapToItem(slider, onLeft ? faster.leftPadding + faster.contentWidth / 2
                                                       : faster.width - faster.rightPadding - faster.contentWidth / 2, 0).x
        // Faster is where the handle goes as the value rises.
        const rising = slider.mirrored ? 0 : slider.width
        compare(slider.mirrored, data.fasterOnLeft)
        verify(Math.abs(middle - rising) < slider.width / 4,
               "the label's middle " + middle + " lies near the slider's end " + rising)
    }

    // From the folded menu the reference opens in its place; closing it gives
    // the focus, with its ring, to the menu button the keyboard opened.
    function test_foldedMenuGivesTheRingBack() {
        const utilities = createTemporaryObject(utilitiesComponent, testCase, { availableWidth: 200 })
        const menu = findChild(utilities, "workspaceUtilitiesButton")
        menu.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const popup = findChild(utilities, "workspaceUtilitiesPopup")
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        tryVerify(() => menu.activeFocus)
        verify(menu.visualFocus, "the menu button shows its ring after the menu")
        keyClick(Qt.Key_Space)
        tryCompare(popup, "opened", true)
        const reference = findChild(popup.contentItem, "workspaceShortcutReference")
        reference.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const dialog = findChild(utilities, "workspaceShortcutDialog")
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        tryVerify(() => menu.activeFocus)
        verify(menu.visualFocus, "the menu button shows its ring after the reference")
    }

    // The reference and the folded menu's help are built on first use, from their own files.
    function test_shortcutReferenceListsTheKeysAndGivesTheFocusBack() {
        app.preferences = Object.assign(app.sessionPreferences(), { quickShortcut: "Ctrl+Alt+Y" })
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        compare(findChild(utilities, "workspaceShortcutDialog"), null, "not built before it is asked for")
        const opener = findChild(utilities, "desktopShortcutReference")
        opener.forceActiveFocus(Qt.TabFocusReason)
        opener.clicked()
        const dialog = findChild(utilities, "workspaceShortcutDialog")
        tryCompare(dialog, "opened", true)
        const keys = findChildren(dialog.contentItem, "shortcutKeys").map(label => label.text)
        compare(keys.length, 7)
        verify(keys.includes(desktop.shortcutLabel("Ctrl+Alt+Y")), "the quick shortcut: " + keys)
        // Tab types into a multi-line field; the reference names the way out of one.
        verify(keys.includes(desktop.shortcutLabel("Ctrl+Tab")), "leaving forwards: " + keys)
        verify(keys.includes(desktop.shortcutLabel("Ctrl+Shift+Tab")), "leaving backwards: " + keys)
        verify(keys.every(text => text.length > 0), "every row names its keys")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        tryVerify(() => opener.activeFocus, 2000, "the focus is back on the button")
    }

    // The reference names the translate key as the editor's help, the translate
    // button and the settings name it, in every interface language.
    function test_shortcutReferenceNamesTheTranslateKeyAsTheEditorDoes_data() {
        return ["ar", "cs", "da", "de", "el", "en", "en-GB", "en-US", "es", "fi", "fr", "he", "hi", "hu", "id", "it",
                "ja", "ko", "nl", "no", "pl", "pt", "pt-BR", "ro", "ru", "sk", "sv", "tr", "uk", "vi", "zh-Hans", "zh-Hant"]
            .map(code => ({ tag: code, code: code }))
    }

    function test_shortcutReferenceNamesTheTranslateKeyAsTheEditorDoes(data) {
        app.showInterfaceIn(data.code)
        const utilities = createTemporaryObject(utilitiesComponent, testCase)
        findChild(utilities, "desktopShortcutReference").clicked()
        const dialog = findChild(utilities, "workspaceShortcutDialog")
        tryCompare(dialog, "opened", true)
        const keys = findChildren(dialog.contentItem, "shortcutKeys")[0].text
        verify(keys.length > 0)
        const namings = [
            Strings.t("Maximum 5,000 characters. Ctrl+Enter to translate.", "Höchstens 5.000 Zeichen. Strg+Enter zum Übersetzen."),
            Strings.t("Translate · Ctrl+Enter", "Übersetzen · Strg+Enter"),
            Strings.t("Ctrl+Enter always translates immediately. Otherwise, automatic translation waits 2 seconds after typing.",
                      "Strg+Enter übersetzt immer sofort. Automatisches Übersetzen wartet ansonsten 2 Sekunden nach der Eingabe.")
        ]
        compare(namings.filter(text => !text.includes(keys)), [])
        dialog.close()
        tryCompare(dialog, "visible", false)
    }

    function findChildren(item, name) {
        let found = []
        if (!item)
            return found
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(findChildren(item.children[i], name))
        return found
    }

    function test_guideStepsAndMarksItselfSeen() {
        const guide = createTemporaryObject(guideComponent, testCase)
        guide.begin()
        tryCompare(guide, "opened", true)
        const counter = findChild(guide.contentItem, "guideCounter")
        compare(counter.text, "1 of 7")
        verify(!findChild(guide.contentItem, "guideBack").visible, "no way back from the first step")
        const next = findChild(guide.contentItem, "guideNext")
        next.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(counter.text, "2 of 7")
        guide.back()
        compare(guide.step, 0)
        for (let i = 0; i < 6; ++i)
            guide.next()
        compare(next.text, "Start translating")
        compare(app.callsTo("finishGuide").length, 0)
        mouseClick(next)
        tryCompare(guide, "visible", false)
        compare(app.callsTo("finishGuide").length, 1, "closing marks the guide as seen")
    }
}
