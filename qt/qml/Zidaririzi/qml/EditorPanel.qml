import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zidaririzi.Editing
import "textareakeys.js" as TextAreaKeys

// One text panel of a translation workspace: the source editor that sends its
// edits to the session, or the read-only translation with its states. The
// toolbar, selection tools, paste order and drop area live here too.
Rectangle {
    id: panel

    property bool outputPanel: false
    property bool compact: false
    readonly property bool compactTools: compact || width < 420
    property bool showToolbar: true
    property string sessionScope: ""
    // The reverse button, which takes the focus from "Undo swap" once the swap is undone.
    property Item swapControl: null
    readonly property real minimumContentHeight: contentMinimum() + (compact ? 24 : 48)
    property bool refreshing: false
    property alias editor: editor
    readonly property bool hasWordSelection: app.ready && editor.selectedText.trim().length > 0
    readonly property bool validWordSelection: hasWordSelection && app.count(editor.selectedText) <= 250
    readonly property real selectionToolsHeight: (selectionTools.visible ? selectionTools.Layout.preferredHeight + 8 : 0)
                                                 + (selectionHint.visible ? selectionHint.implicitHeight + 8 : 0)
                                                 + (wordToolsHelp.visible ? wordToolsHelp.Layout.preferredHeight + 8 : 0)

    // True while a refused edit is being taken back, so nothing is sent meanwhile.
    property bool reverting: false

    function activeSession() {
        if (sessionScope.length === 0)
            return true
        return (sessionScope === "quick") === app.quickActive
    }

    function refresh() {
        if (!activeSession())
            return
        const wanted = String((outputPanel ? app.output : app.source) || "")
        if (wanted !== editor.text) {
            refreshing = true
            editor.text = wanted
            refreshing = false
        }
    }

    function sync() {
        if (outputPanel || refreshing || reverting || !activeSession() || editor.preeditText.length > 0)
            return
        if (app.setSource(editor.text))
            return
        // Refused (over the limit; the session has raised its toast). The text
        // area's undo may merge several typed characters into one step, so the
        // editor is put back to exactly what the session still holds.
        const kept = String(app.source || "")
        const position = editor.cursorPosition
        reverting = true
        editor.undo()
        if (editor.text !== kept) {
            refreshing = true
            editor.text = kept
            refreshing = false
            editor.cursorPosition = Math.min(position, editor.length)
        }
        reverting = false
    }

    function pasteText() {
        if (audio.pasteClipboard())
            return
        if (desktop.pasteImageIfAvailable())
            return
        const clipboard = String(desktop.clipboardText() || "")
        if (clipboard.length === 0)
            return
        const start = Math.min(editor.selectionStart, editor.selectionEnd)
        const end = Math.max(editor.selectionStart, editor.selectionEnd)
        const text = editor.text
        if (app.count(text.slice(0, start) + clipboard + text.slice(end)) > 5000) {
            app.review(clipboard)
            return
        }
        // The measured text is what goes in, so the limit check holds exactly;
        // it replaces the selection as one undo step.
        TextEditing.replace(editor.textDocument, start, end, clipboard)
        editor.forceActiveFocus()
    }

    function openTranslationTools() {
        toolsLoader.active = true
        if (toolsLoader.item)
            toolsLoader.item.begin()
    }

    function dropUrls(urls) {
        if (outputPanel || !urls || urls.length !== 1)
            return false
        const url = urls[0]
        if (audio.accepts(url))
            audio.file(url)
        else
            desktop.imageFile(String(url))
        return true
    }

    function contentMinimum() {
        let total = 0
        let shown = 0
        for (let i = 0; i < panelContent.children.length; ++i) {
            const child = panelContent.children[i]
            if (!child.visible)
                continue
            total += child === textItem ? textItem.Layout.minimumHeight
                     : child === panelHeading ? Math.max(panelHeading.Layout.minimumHeight, panelHeading.implicitHeight)
                     : child === selectionTools ? selectionTools.Layout.preferredHeight
                     : child === wordToolsHelp ? wordToolsHelp.Layout.preferredHeight
                     : child.implicitHeight
            shown += 1
        }
        return total + Math.max(0, shown - 1) * panelContent.spacing
    }

    objectName: outputPanel ? "outputPanel" : "sourcePanel"
    color: Theme.surface
    radius: 12
    clip: true
    implicitHeight: 320
    border.width: editor.activeFocus ? 2 : 1
    border.color: editor.activeFocus ? Theme.focus : Theme.border
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        refresh()
        if (!outputPanel)
            editor.forceActiveFocus()
    }

    Connections {
        target: app
        function onChanged() {
            panel.refresh()
        }
    }

    ColumnLayout {
        id: panelContent
        anchors.fill: parent
        anchors.margins: panel.compact ? 12 : 24
        spacing: panel.compact ? 8 : 16

        RowLayout {
            id: panelHeading
            spacing: 8
            Layout.fillWidth: true
            Layout.minimumHeight: panel.compact ? 0 : 40

            AppLabel {
                id: panelTitle
                text: panel.outputPanel ? Strings.t("Translation", "Übersetzung") : Strings.t("Original", "Originaltext")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.secondaryText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }

            Item { Layout.fillWidth: true }

            AppLabel {
                objectName: "characterCounter"
                visible: !panel.outputPanel
                text: Strings.number(app.characterCount) + " / " + Strings.number(5000)
                      + (app.characterCount === 5000 ? Strings.t(" · Limit reached", " · Limit erreicht") : "")
                color: app.characterCount >= 4800 ? Theme.warning : Theme.muted
                font.pixelSize: 12
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignRight
                Layout.alignment: Qt.AlignVCenter
            }

            // Only the translation panel chooses a formality.
            Loader {
                active: panel.outputPanel
                visible: active
                sourceComponent: FormalityControl {}
                Layout.preferredWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }
        }

        // The help and the selection tools take turns in one slot of one height, so
        // that neither moves the translation when the other comes.
        AppLabel {
            id: wordToolsHelp
            visible: panel.outputPanel && !panel.compact && app.ready && !selectionTools.shown
            text: Strings.t("Select a word, then choose Explain for its meaning or Alternatives for other wording.",
                            "Markiere ein Wort und wähle Erklären für seine Bedeutung oder Alternativen für andere Formulierungen.")
            font.pixelSize: 12
            color: Theme.secondaryText
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(implicitHeight, explainButton.implicitHeight)
        }

        AppLabel {
            objectName: "translationStatus"
            visible: panel.outputPanel && (app.busy || app.state === "canceled")
            text: app.busy ? Strings.t("In progress", "Wird übersetzt") : Strings.t("Incomplete", "Unvollständig")
            font.pixelSize: 12
            color: Theme.muted
            Layout.fillWidth: true
        }

        Flow {
            id: selectionTools
            objectName: "selectionTools"
            // Over the translation the slot keeps its room with no word selected: a tap
            // there selects a word, so a row that came with the first click of a
            // double-click would move the text under the pointer, and the second
            // click would press one of its buttons.
            readonly property bool shown: panel.hasWordSelection || (panel.outputPanel && app.canUndoAlternative)
            visible: panel.outputPanel ? !wordToolsHelp.visible : shown
            spacing: 4
            Layout.fillWidth: true
            Layout.preferredHeight: panel.outputPanel
                                    ? Math.max(implicitHeight, explainButton.implicitHeight, wordToolsHelp.implicitHeight)
                                    : implicitHeight

            AppButton {
                objectName: "alternativesButton"
                quiet: true
                focusPolicy: Qt.TabFocus
                visible: panel.outputPanel && panel.hasWordSelection
                enabled: panel.validWordSelection
                text: Strings.t("Alternatives", "Alternativen")
                onClicked: insightDialog.openFor("alternatives", editor.selectionStart, editor.selectionEnd, true)
            }
            AppButton {
                id: explainButton
                objectName: "explainButton"
                quiet: true
                focusPolicy: Qt.TabFocus
                visible: panel.hasWordSelection
                enabled: panel.validWordSelection
                text: Strings.t("Explain", "Erklären")
                onClicked: insightDialog.openFor("explain", editor.selectionStart, editor.selectionEnd, panel.outputPanel)
            }
            AppButton {
                objectName: "undoAlternativeButton"
                quiet: true
                visible: panel.outputPanel && app.canUndoAlternative
                text: Strings.t("Undo wording change", "Formulierung rückgängig")
                onClicked: app.undoAlternative()
            }
        }

        AppLabel {
            id: selectionHint
            visible: panel.hasWordSelection && !panel.validWordSelection
            text: Strings.t("Select up to 250 characters for alternatives or an explanation.",
                            "Wähle für Alternativen oder eine Erklärung bis zu 250 Zeichen aus.")
            font.pixelSize: 12
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        Item {
            id: textItem
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: panel.compact ? Math.max(28, Math.ceil(1.5 * editor.font.pixelSize)) : 80

            ScrollView {
                id: scroller
                objectName: panel.outputPanel ? "outputTextViewport" : "sourceTextViewport"
                anchors.fill: parent
                clip: true
                contentWidth: availableWidth
                // Room for the scroll bar is kept whether it shows or not: a width that
                // followed it would rewrap the text, which changes the height that decides it.
                readonly property real barRoom: editorScroll.width + 4
                leftPadding: mirrored ? barRoom : 0
                rightPadding: mirrored ? 0 : barRoom
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical: ScrollBar {
                    id: editorScroll
                    objectName: panel.outputPanel ? "outputScrollBar" : "sourceScrollBar"
                    parent: scroller
                    x: scroller.mirrored ? 0 : scroller.width - width
                    y: scroller.topPadding
                    height: scroller.availableHeight
                    Accessible.name: panel.outputPanel ? Strings.t("Scroll translation", "Übersetzung scrollen")
                                                       : Strings.t("Scroll original", "Originaltext scrollen")
                    Accessible.focusable: false
                }

                TextArea {
                    id: editor

                    // No width of its own: inside the scroll view the text area takes the
                    // view's width, and a width bound here too loops through the wrapped height.
                    objectName: panel.outputPanel ? "outputEditor" : "sourceEditor"
                    // The panel's border is the text's focus ring: a scrolling page shows it whole.
                    readonly property Item focusFrame: panel
                    readOnly: panel.outputPanel
                    selectByMouse: true
                    // The caret keys move and select in the translation too: a keyboard
                    // user picks a word of it for Explain or Alternatives.
                    selectByKeyboard: true
                    Accessible.editable: !readOnly
                    // Qt drops a read-only text's selection as its caret loses the focus,
                    // persistent or not: the word chosen by keys is kept for the tools
                    // the focus moves on to, for as long as the text is the same.
                    property var keptSelection: null
                    onSelectedTextChanged: {
                        if (activeFocus || !readOnly)
                            keptSelection = selectedText.length > 0 ? { start: selectionStart, end: selectionEnd, text: text } : null
                        else if (selectedText.length === 0 && keptSelection && keptSelection.text === text)
                            select(keptSelection.start, keptSelection.end)
                    }
                    persistentSelection: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    padding: 0
                    leftPadding: 0
                    rightPadding: 0
                    topPadding: 0
                    bottomPadding: 0
                    background: null
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: false
                    font.family: Theme.family
                    font.pixelSize: panel.compact ? Math.max(18, Theme.editorSize - 2) : Theme.editorSize
                    color: Theme.ink
                    selectionColor: Theme.selection
                    selectedTextColor: Theme.selectionText
                    placeholderTextColor: Theme.muted
                    placeholderText: panel.outputPanel ? "" : Strings.t("Type or paste text", "Text eingeben oder einfügen")
                    Accessible.name: panel.outputPanel ? Strings.t("Translated text", "Übersetzter Text")
                                                       : Strings.t("Source text", "Ausgangstext")
                    // Tab is typed into the source text, so its description names the way out;
                    // the read-only translation lets Tab move on as usual.
                    readonly property string accessibleDescription: panel.outputPanel
                        ? Strings.t("Read-only. Available to copy when complete.", "Schreibgeschützt. Nach Abschluss kopierbar.")
                        : Strings.t("Maximum 5,000 characters. Ctrl+Enter to translate.", "Höchstens 5.000 Zeichen. Strg+Enter zum Übersetzen.")
                          + " " + Strings.t("Ctrl+Tab moves to the next control, Ctrl+Shift+Tab to the previous one.",
                                            "Strg+Tab wechselt zum nächsten Element, Strg+Umschalt+Tab zum vorherigen.")

                    // Qt 6.4 writes the placeholder over the description when accessibility
                    // starts (and whenever the placeholder changes): put ours back each time.
                    function keepDescription() {
                        if (Accessible.description !== accessibleDescription)
                            Accessible.description = accessibleDescription
                    }

                    Accessible.description: accessibleDescription
                    Accessible.onDescriptionChanged: keepDescription()
                    onAccessibleDescriptionChanged: keepDescription()

                    onTextChanged: panel.sync()
                    onPreeditTextChanged: {
                        if (panel.outputPanel || !panel.activeSession())
                            return
                        const active = preeditText.length > 0
                        app.composition(active)
                        if (!active)
                            Qt.callLater(panel.sync)
                    }

                    Keys.onPressed: function(event) {
                        const alt = (event.modifiers & Qt.AltModifier) !== 0
                        const control = (event.modifiers & Qt.ControlModifier) !== 0
                        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                        if (TextAreaKeys.leaveOnControlTab(editor, event))
                            return
                        if (panel.validWordSelection && event.key === Qt.Key_Return && alt) {
                            insightDialog.openFor("explain", editor.selectionStart, editor.selectionEnd, panel.outputPanel)
                            event.accepted = true
                            return
                        }
                        if (panel.outputPanel && app.canUndoAlternative && event.key === Qt.Key_Z && control) {
                            app.undoAlternative()
                            event.accepted = true
                            return
                        }
                        if (event.key === Qt.Key_Return && control) {
                            app.translate()
                            event.accepted = true
                            return
                        }
                        if (!panel.outputPanel && ((event.key === Qt.Key_V && control) || (event.key === Qt.Key_Insert && shift))) {
                            panel.pasteText()
                            event.accepted = true
                        }
                    }

                    // A tap on a finished translation selects the word under it.
                    TapHandler {
                        acceptedButtons: Qt.LeftButton
                        acceptedModifiers: Qt.NoModifier
                        gesturePolicy: TapHandler.DragThreshold
                        onTapped: function(eventPoint) {
                            if (!panel.outputPanel || !app.ready)
                                return
                            const position = editor.positionAt(eventPoint.position.x, eventPoint.position.y)
                            const revisionText = editor.text
                            Qt.callLater(function() {
                                if (app.ready && editor.text === revisionText && editor.selectedText.length === 0) {
                                    editor.cursorPosition = position
                                    editor.selectWord()
                                }
                            })
                        }
                    }
                }
            }

            // Only the translation panel has these; the error view is built when an error shows.
            Loader {
                anchors.fill: parent
                active: panel.outputPanel
                sourceComponent: Item {
                    ColumnLayout {
                        id: emptyOutput
                        objectName: "emptyOutput"
                        visible: panel.outputPanel && String(app.output || "").length === 0 && app.state !== "error"
                        anchors.centerIn: parent
                        width: Math.min(textItem.width - 24, 280)
                        spacing: 16

                        Image {
                            objectName: "languageCompanion"
                            source: app.busy ? "image://brand/mascot-thinking" : String(app.companionArtwork || "")
                            // Decoded on the image thread while the workspace is built.
                            asynchronous: true
                            sourceSize.width: 112
                            sourceSize.height: 112
                            fillMode: Image.PreserveAspectFit
                            visible: !(panel.compact && panel.height <= 320)
                            Accessible.ignored: true
                            Layout.preferredWidth: panel.compact ? 64 : 112
                            Layout.preferredHeight: panel.compact ? 64 : 112
                            Layout.alignment: Qt.AlignHCenter
                        }
                        AppLabel {
                            text: app.busy ? Strings.t("Finding the right words…", "Die passenden Worte werden gesucht…")
                                           : Strings.t("Your translation will appear here.", "Hier erscheint deine Übersetzung.")
                            color: Theme.muted
                            horizontalAlignment: Text.AlignHCenter
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            Loader {
                anchors.fill: parent
                active: panel.outputPanel && app.state === "error"
                sourceComponent: Item {
                    ScrollView {
                        id: errorScroll
                        objectName: "errorView"
                        visible: panel.outputPanel && app.state === "error"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: parent.top
                        height: parent.height
                        width: Math.min(textItem.width - 12, 400)
                        contentWidth: availableWidth
                        clip: true
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                        ColumnLayout {
                            id: errorColumn

                            // The message, the countdown and Try again: the picture gives way to them.
                            readonly property real textHeight: errorMessage.implicitHeight + spacing + retryButton.implicitHeight
                                                               + (retryCountdown.visible ? retryCountdown.implicitHeight + spacing : 0)

                            width: errorScroll.availableWidth
                            // Centred while it fits, scrolled from the top once it does not.
                            y: Math.max(0, (errorScroll.availableHeight - implicitHeight) / 2)
                            spacing: panel.compact ? 8 : 16

                            Image {
                                objectName: "errorMascot"
                                source: "image://brand/mascot-error"
                                sourceSize.width: 112
                                sourceSize.height: 112
                                fillMode: Image.PreserveAspectFit
                                visible: panel.height > 200
                                         && errorScroll.availableHeight >= errorColumn.textHeight + errorColumn.spacing + Layout.preferredHeight
                                Accessible.ignored: true
                                Layout.preferredWidth: panel.compact ? 56 : 112
                                Layout.preferredHeight: panel.compact ? 56 : 112
                                Layout.alignment: Qt.AlignHCenter
                            }
                            AppLabel {
                                id: errorMessage
                                objectName: "errorMessage"
                                text: Strings.error(app.error, app.errorLanguage)
                                color: Theme.error
                                horizontalAlignment: Text.AlignHCenter
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                id: retryCountdown
                                objectName: "retryCountdown"
                                visible: app.retrySeconds > 0
                                text: Strings.t("Try again in %1 seconds.", "In %1 Sekunden erneut versuchen.")
                                          .replace("%1", () => Strings.number(app.retrySeconds))
                                color: Theme.muted
                                horizontalAlignment: Text.AlignHCenter
                                Layout.fillWidth: true
                            }
                            AppButton {
                                id: retryButton
                                objectName: "retryButton"
                                iconName: "rotate-right"
                                text: Strings.t("Try again", "Erneut versuchen")
                                enabled: app.retrySeconds === 0
                                Layout.alignment: Qt.AlignHCenter
                                onClicked: app.translate(true)
                            }
                        }
                    }
                }
            }

            DropArea {
                id: dropArea
                anchors.fill: parent
                enabled: !panel.outputPanel
                // Dragged plain text is left to the text area itself.
                onEntered: function(drag) {
                    if (!drag.hasUrls)
                        drag.accepted = false
                }
                onDropped: function(drop) {
                    if (panel.dropUrls(drop.urls))
                        drop.accept()
                    else
                        drop.accepted = false
                }

                Rectangle {
                    anchors.fill: parent
                    visible: dropArea.containsDrag
                    color: Theme.soft
                    radius: 8
                    border.width: 2
                    border.color: Theme.focus

                    AppLabel {
                        anchors.centerIn: parent
                        width: parent.width - 24
                        horizontalAlignment: Text.AlignHCenter
                        text: Strings.t("Import image or audio", "Bild oder Audio importieren")
                    }
                }
            }
        }

        // The toolbar lays itself out: nested directly in the column, Qt 6.4 can miss a button's
        // late width change (a label appearing once the panel is wide enough) and leave the
        // button at its old place, over its neighbour when mirrored. Each kind of panel
        // builds only its own tools.
        Loader {
            id: toolbar
            active: panel.showToolbar
            visible: active
            sourceComponent: panel.outputPanel ? outputTools : sourceTools
            Layout.fillWidth: true
        }
    }

    Component {
        id: sourceTools

        RowLayout {
            spacing: 4

            AppButton {
                objectName: "pasteButton"
                quiet: true
                iconName: "paste"
                text: panel.compactTools ? "" : Strings.t("Paste", "Einfügen")
                hint: Strings.t("Paste text", "Text einfügen")
                onClicked: panel.pasteText()
            }

            AppButton {
                id: audioButton
                objectName: "audioButton"
                quiet: true
                iconName: "microphone"
                text: panel.compactTools ? "" : Strings.t("Audio", "Audio")
                hint: Strings.t("Dictate or transcribe an audio file", "Diktieren oder eine Audiodatei transkribieren")
                toolTipEnabled: !audioMenu.visible
                onClicked: audioMenu.open()

                LazyPopup {
                    id: audioMenu
                    holder: audioButton
                    source: "AudioMenu.qml"
                    properties: ({ button: audioButton })
                }
            }

            AppButton {
                id: captureButton
                objectName: "captureButton"
                quiet: true
                iconName: "image"
                text: panel.compactTools ? "" : Strings.t("Capture", "Erfassen")
                hint: Strings.t("Read text from an image or screen", "Text aus Bild oder Bildschirm erkennen")
                toolTipEnabled: !captureMenu.visible
                onClicked: captureMenu.open()

                LazyPopup {
                    id: captureMenu
                    holder: captureButton
                    source: "CaptureMenu.qml"
                    properties: ({ button: captureButton })
                }
            }

            ReadAloudButton {}

            Item { Layout.fillWidth: true }

            AppButton {
                objectName: "undoSwapButton"
                visible: app.canUndoSwap
                focusSuccessor: panel.swapControl
                quiet: true
                iconName: "arrow-rotate-left"
                hint: app.undoKind === "transfer" ? Strings.t("Undo transfer", "Übernahme rückgängig")
                                                  : Strings.t("Undo swap", "Tauschen rückgängig machen")
                onClicked: app.undoSwap()
            }

            AppButton {
                objectName: "clearButton"
                quiet: true
                iconName: "trash-can"
                hint: Strings.t("Clear text · Ctrl+Z to undo", "Text löschen · Strg+Z zum Rückgängigmachen")
                enabled: app.characterCount > 0
                onClicked: {
                    editor.selectAll()
                    editor.remove(0, editor.length)
                    editor.forceActiveFocus()
                }
            }
        }
    }

    Component {
        id: outputTools

        RowLayout {
            spacing: 4

            ReadAloudButton {
                translation: true
            }

            AppButton {
                objectName: "translationToolsButton"
                quiet: true
                iconName: "sliders"
                text: panel.compactTools || desktop.insertionAvailable ? "" : Strings.t("Translation tools", "Übersetzungsoptionen")
                hint: Strings.t("Glossaries and style profiles", "Glossare und Stilprofile")
                onClicked: panel.openTranslationTools()
            }

            Item { Layout.fillWidth: true }

            AppButton {
                objectName: "insertTranslationButton"
                visible: desktop.insertionAvailable === true
                iconName: "paste"
                text: panel.compactTools ? Strings.t("Insert", "Einsetzen") : Strings.t("Replace selection", "Auswahl ersetzen")
                hint: Strings.t("Replace the reviewed selection in the source app", "Die geprüfte Auswahl in der Ausgangs-App ersetzen")
                enabled: app.ready && !desktop.insertionBusy
                onClicked: desktop.insertTranslation()
            }

            AppButton {
                readonly property bool manual: !!app.preferences && app.preferences.manual === true

                id: translateControl
                objectName: "translateButton"
                // Pressed, it gives way to Stop, and Stop to it again.
                focusSuccessor: copyControl
                visible: (manual || app.state === "canceled")
                         && !app.ready && !app.busy && app.state !== "error"
                primary: true
                text: app.state === "canceled" ? Strings.t("Translate again", "Erneut übersetzen") : Strings.t("Translate", "Übersetzen")
                hint: Strings.t("Translate · Ctrl+Enter", "Übersetzen · Strg+Enter")
                enabled: app.characterCount > 0
                onClicked: app.translate(true)
            }

            AppButton {
                id: copyControl
                objectName: "copyButton"
                focusSuccessor: translateControl
                visible: !(((!!app.preferences && app.preferences.manual === true) || app.state === "canceled")
                                                 && !app.ready && !app.busy && app.state !== "error")
                iconName: app.busy ? "stop" : "copy"
                text: app.busy ? Strings.t("Stop", "Stoppen") : Strings.t("Copy", "Kopieren")
                enabled: app.busy || app.ready
                onClicked: {
                    if (app.busy)
                        app.cancel()
                    else
                        desktop.copy()
                }
            }
        }
    }

    LazyPopup {
        id: insightDialog
        holder: panel
        source: "InsightDialog.qml"

        function openFor(task, start, end, output) {
            return get().openFor(task, start, end, output)
        }
    }

    Loader {
        id: toolsLoader
        active: false
        // Loaded from its file, so the start does not even load its type.
        source: "TranslationToolsDialog.qml"
    }
}
