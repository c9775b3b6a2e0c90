import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "textareakeys.js" as TextAreaKeys

// The image page: the open image document with its original and translated
// pictures, zoom, the recognised text blocks to correct, the document's own
// languages and its actions. Everything shown comes from `images`; the page
// keeps only its view state.
ColumnLayout {
    id: pane

    property bool translated: images.ready
    property bool reviewVisible: true
    property bool composing: false
    property string lastState: "empty"
    property real zoom: 0
    readonly property real fitScale: Math.min((viewport.width - 40) / Math.max(1, images.imageWidth),
                                              (viewport.height - 40) / Math.max(1, images.imageHeight), 1)
    readonly property real displayScale: zoom > 0 ? zoom : Math.max(0.01, fitScale)
    readonly property string sourceLabel: sourceText()
    readonly property bool canTranslate: !composing && images.blocks.length > 0 && images.characterCount <= 5000

    function resetView() {
        zoom = 0
        reviewVisible = !images.ready
        translated = images.ready
        lastState = images.state
    }

    function sourceText() {
        if (images.sourceLanguage !== "auto")
            return Strings.language(images.sourceLanguage)
        let text = Strings.t("Detect language", "Sprache erkennen")
        const detected = String(images.detected || "")
        if (detected.length > 0) {
            text += " · " + (detected === "mul" ? Strings.t("Mixed languages", "Mehrsprachig")
                             : detected === "und" ? Strings.t("Language unclear", "Sprache unklar")
                             : images.detectedName)
        }
        return text
    }

    function zoomIn() {
        zoom = Math.min(4, displayScale * 1.25)
    }

    function zoomOut() {
        zoom = Math.max(0.1, displayScale / 1.25)
    }

    function fit() {
        zoom = 0
    }

    function statusText() {
        if (String(images.error || "").length > 0)
            return Strings.error(images.error, images.errorLanguage)
        switch (images.state) {
        case "recognizing": return Strings.t("Reading text from image…", "Text im Bild wird erkannt…")
        case "loading": return Strings.t("Translating image text…", "Bildtext wird übersetzt…")
        case "rendering": return Strings.t("Placing translated text…", "Übersetzter Text wird eingesetzt…")
        }
        if (images.ready)
            return Strings.t("Translated image ready", "Übersetztes Bild ist fertig")
        return Strings.t("Review the text, then translate the image.", "Prüfe den Text und übersetze dann das Bild.")
    }

    // Exactly one address: the desktop reads it as a picture, if it can.
    function takeDrop(drop) {
        if (!drop.hasUrls || drop.urls.length !== 1)
            return false
        desktop.imageFile(String(drop.urls[0]))
        drop.acceptProposedAction()
        return true
    }

    function pictureAddress() {
        if (!images.active)
            return ""
        return "image://document/" + (translated && images.ready ? "translated/" : "original/") + images.version
    }

    spacing: 12
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    // Toolbar: which picture, then the document's actions.
    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        Rectangle {
            implicitWidth: tabs.implicitWidth + 8
            implicitHeight: 48
            radius: 12
            color: Theme.secondary

            Row {
                id: tabs
                anchors.centerIn: parent
                spacing: 0

                Repeater {
                    model: [
                        { name: "originalTab", translatedSide: false },
                        { name: "translatedTab", translatedSide: true }
                    ]

                    AppButton {
                        id: tab

                        required property var modelData

                        objectName: modelData.name
                        quiet: true
                        checked: pane.translated === modelData.translatedSide
                        enabled: !modelData.translatedSide || images.ready
                        text: modelData.translatedSide ? Strings.t("Translation", "Übersetzung")
                                                       : Strings.t("Original", "Original")
                        onClicked: pane.translated = modelData.translatedSide

                        background: Rectangle {
                            radius: 8
                            color: tab.enabled && tab.pressed ? Theme.pressedSurface
                                   : tab.enabled && tab.hovered ? Theme.hoverSurface
                                   : tab.checked ? Theme.surface : "transparent"
                            border.width: tab.visualFocus ? 2 : 0
                            border.color: Theme.focus
                            opacity: tab.enabled ? 1 : 0.45
                        }
                    }
                }
            }
        }

        Item { Layout.fillWidth: true }

        AppButton {
            objectName: "downloadImageButton"
            iconName: "download"
            text: pane.width < 760 ? "" : Strings.t("Download", "Herunterladen")
            hint: Strings.t("Download translated image as PNG", "Übersetztes Bild als PNG herunterladen")
            enabled: images.ready && !images.saving
            onClicked: images.download()
        }

        AppButton {
            objectName: "openAsTextButton"
            text: Strings.t("Open as text", "Als Text öffnen")
            enabled: !images.busy && images.blocks.length > 0 && images.characterCount <= 5000
            onClicked: images.openAsText()
        }

        AppButton {
            objectName: "closeImageButton"
            iconName: "xmark"
            quiet: true
            hint: Strings.t("Close image and return to your draft", "Bild schließen und zum Entwurf zurückkehren")
            onClicked: images.close()
        }
    }

    // The document's own direction. A positioner rather than a row layout:
    // the layout missed size changes made while the page was hidden or had
    // no width yet, and left a language button at no width under the arrows
    // and the buttons beside it until its text changed.
    Item {
        implicitHeight: Math.max(direction.implicitHeight, reviewToggle.implicitHeight)
        Layout.fillWidth: true

        Row {
            id: direction
            spacing: 8
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter

            AppButton {
                id: sourceLanguage
                objectName: "imageSourceLanguage"
                quiet: true
                iconName: "chevron-down"
                text: pane.sourceLabel
                enabled: !images.busy
                width: Math.min(implicitWidth, pane.width * 0.42)
                onClicked: picker.openFor(sourceLanguage, true)
            }

            AppIcon {
                objectName: "imageDirectionIcon"
                name: "arrow-right-arrow-left"
                tint: Theme.muted
                anchors.verticalCenter: parent.verticalCenter
            }

            AppButton {
                id: targetLanguage
                objectName: "imageTargetLanguage"
                quiet: true
                iconName: "chevron-down"
                text: Strings.language(images.target)
                enabled: !images.busy
                width: Math.min(implicitWidth, pane.width * 0.28)
                onClicked: picker.openFor(targetLanguage, false)
            }

            // Folded to no width on a narrow page (a positioner skips it then).
            AppButton {
                property bool shown: false

                objectName: "imagePairButton"
                quiet: true
                text: images.pinned ? Strings.t("Fixed target", "Festes Ziel") : Strings.t("Automatic pair", "Automatisches Sprachpaar")
                hint: Strings.t("Follow preferred pair", "Bevorzugtem Sprachpaar folgen")
                enabled: shown && images.pinned && !images.busy
                opacity: shown ? 1 : 0
                focusPolicy: shown ? Qt.StrongFocus : Qt.NoFocus
                Accessible.ignored: !shown
                width: shown ? implicitWidth : 0
                onClicked: images.followPair()

                Binding on shown {
                    value: pane.width >= 850
                    delayed: true
                }
            }
        }

        AppButton {
            id: reviewToggle
            objectName: "reviewToggle"
            quiet: true
            iconName: "pen-to-square"
            checked: pane.reviewVisible
            hint: Strings.t("Review recognized text", "Erkannten Text prüfen")
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: pane.reviewVisible = !pane.reviewVisible
        }
    }

    // The picture and the recognised text.
    RowLayout {
        id: pictureRow

        // Qt 6.4's row keeps the sizes of the pass in which the page was built,
        // hidden and without its width: the text review kept no room. Laid out
        // again once the page, its width or the review changes, it gets it.
        function layOutAgain() {
            spacing += 1
            spacing -= 1
        }

        spacing: 12
        Layout.fillWidth: true
        Layout.fillHeight: true
        onVisibleChanged: Qt.callLater(layOutAgain)
        onWidthChanged: Qt.callLater(layOutAgain)

        Rectangle {
            id: frame
            color: Theme.secondary
            radius: 12
            border.color: Theme.border
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: viewport
                objectName: "imageViewport"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: Math.max(width, images.imageWidth * pane.displayScale + 40)
                contentHeight: Math.max(height, images.imageHeight * pane.displayScale + 40)

                ScrollBar.vertical: ScrollBar {
                    policy: viewport.contentHeight > viewport.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    Accessible.name: picture.Accessible.name
                    Accessible.focusable: false
                }
                ScrollBar.horizontal: ScrollBar {
                    policy: viewport.contentWidth > viewport.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    Accessible.name: picture.Accessible.name
                    Accessible.focusable: false
                }

                Image {
                    id: picture
                    objectName: "documentImage"
                    width: images.imageWidth * pane.displayScale
                    height: images.imageHeight * pane.displayScale
                    x: (viewport.contentWidth - width) / 2
                    y: (viewport.contentHeight - height) / 2
                    source: pane.pictureAddress()
                    cache: false
                    smooth: true
                    mipmap: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: pane.translated ? Strings.t("Translated image", "Übersetztes Bild")
                                                     : Strings.t("Original image", "Originalbild")
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 12
                implicitWidth: zoomControls.implicitWidth + 8
                implicitHeight: 48
                radius: 24
                color: Theme.surface
                border.color: Theme.border

                Row {
                    id: zoomControls
                    anchors.centerIn: parent
                    spacing: 0

                    AppButton {
                        objectName: "zoomOutButton"
                        quiet: true
                        iconName: "minus"
                        hint: Strings.t("Zoom out", "Verkleinern")
                        enabled: pane.displayScale > 0.1
                        onClicked: pane.zoomOut()
                    }

                    AppButton {
                        objectName: "zoomFitButton"
                        quiet: true
                        text: Strings.number(Math.round(pane.displayScale * 100)) + "%"
                        hint: Strings.t("Fit image to window", "Bild ans Fenster anpassen")
                        onClicked: pane.fit()
                    }

                    AppButton {
                        objectName: "zoomInButton"
                        quiet: true
                        iconName: "plus"
                        hint: Strings.t("Zoom in", "Vergrößern")
                        enabled: pane.displayScale < 4
                        onClicked: pane.zoomIn()
                    }
                }
            }

            DropArea {
                objectName: "imageDropArea"
                anchors.fill: parent
                onDropped: drop => pane.takeDrop(drop)
            }
        }

        Rectangle {
            objectName: "reviewPanel"
            visible: pane.reviewVisible
            onVisibleChanged: Qt.callLater(pictureRow.layOutAgain)
            radius: 12
            color: Theme.surface
            border.color: Theme.border
            Layout.preferredWidth: Math.max(0, Math.min(304, pane.width * 0.44))
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    AppLabel {
                        text: Strings.t("Recognized text", "Erkannter Text")
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.Heading
                        // A heading is read, not tabbed to.
                        Accessible.focusable: false
                        Layout.fillWidth: true
                    }

                    AppButton {
                        objectName: "hideReviewButton"
                        quiet: true
                        iconName: "xmark"
                        hint: Strings.t("Hide text review", "Textprüfung ausblenden")
                        onClicked: pane.reviewVisible = false
                    }
                }

                AppLabel {
                    font.pixelSize: Theme.scaledSize(12)
                    color: Theme.secondaryText
                    text: Strings.t("Correct any reading errors before translating.", "Korrigiere Lesefehler vor dem Übersetzen.")
                    Layout.fillWidth: true
                }

                ListView {
                    id: blockList
                    objectName: "blockList"
                    clip: true
                    spacing: 12
                    model: images.blocks
                    boundsBehavior: Flickable.StopAtBounds
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Keys.onPressed: event => blockReveal.scrollByKey(event)

                    FocusReveal {
                        id: blockReveal
                        flickable: blockList
                    }

                    ScrollBar.vertical: ScrollBar {
                        policy: blockList.contentHeight > blockList.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        Accessible.name: Strings.t("Recognized text", "Erkannter Text")
                        Accessible.focusable: false
                    }

                    delegate: ColumnLayout {
                        id: block

                        required property var modelData

                        width: blockList.width - 12
                        spacing: 4

                        AppLabel {
                            objectName: "blockCaption"
                            font.pixelSize: Theme.scaledSize(12)
                            color: block.modelData.uncertain ? Theme.warning : Theme.muted
                            text: Strings.t("Text %1", "Text %1").replace("%1", () => Strings.number(block.modelData.index + 1))
                                  + (block.modelData.uncertain ? Strings.t(" · Check reading", " · Erkennung prüfen") : "")
                            Layout.fillWidth: true
                        }

                        TextArea {
                            id: blockEditor
                            objectName: "blockEditor"
                            text: block.modelData.text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            readOnly: images.state === "recognizing"
                            font.family: Theme.family
                            font.pixelSize: Math.max(16, Theme.editorSize - 2)
                            color: Theme.ink
                            selectionColor: Theme.selection
                            selectedTextColor: Theme.selectionText
                            padding: 10
                            LayoutMirroring.enabled: false
                            Accessible.name: Strings.t("Recognized text block ", "Erkannter Textblock ") + (block.modelData.index + 1)
                            Layout.fillWidth: true
                            Keys.onPressed: event => TextAreaKeys.leaveOnControlTab(blockEditor, event)
                            // Only the user's own edits reach the document; a rebuilt row has no focus.
                            onTextChanged: {
                                if (activeFocus && !inputMethodComposing)
                                    images.editBlock(block.modelData.index, text)
                            }
                            onInputMethodComposingChanged: {
                                pane.composing = inputMethodComposing
                                if (!inputMethodComposing && activeFocus)
                                    images.editBlock(block.modelData.index, text)
                            }

                            background: Rectangle {
                                radius: 8
                                color: Theme.canvas
                                border.width: blockEditor.activeFocus ? 2 : 1
                                border.color: blockEditor.activeFocus ? Theme.focus
                                              : block.modelData.uncertain ? Theme.warning : Theme.control
                            }
                        }

                        AppLabel {
                            objectName: "blockTranslation"
                            visible: images.ready
                            font.pixelSize: Theme.scaledSize(14)
                            color: Theme.secondaryText
                            text: String(block.modelData.translation || "")
                            Accessible.name: Strings.t("Translated text block", "Übersetzter Textblock")
                            Layout.fillWidth: true
                        }
                    }
                }

                AppLabel {
                    objectName: "imageCharacterCount"
                    font.pixelSize: Theme.scaledSize(12)
                    color: images.characterCount > 5000 ? Theme.error : Theme.muted
                    text: images.characterCount + Strings.t(" / 5,000 characters", " / 5.000 Zeichen")
                    Layout.fillWidth: true
                }
            }
        }
    }

    // Status and the main actions.
    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            AppLabel {
                objectName: "imageStatus"
                text: pane.statusText()
                color: String(images.error || "").length > 0 ? Theme.error
                       : images.ready ? Theme.success : Theme.secondaryText
                Layout.fillWidth: true
            }

            AppLabel {
                objectName: "smallTextNotice"
                visible: images.smallText === true
                font.pixelSize: Theme.scaledSize(12)
                color: Theme.warning
                text: Strings.t("Some text is small. Open as text to read the full translation.",
                                "Manche Texte sind klein. Öffne sie als Text, um die vollständige Übersetzung zu lesen.")
                Layout.fillWidth: true
            }
        }

        AppButton {
            objectName: "readAgainButton"
            visible: !images.busy && !images.ready
            quiet: true
            text: pane.width < 760 ? Strings.t("Read again", "Neu erkennen") : Strings.t("Read image again", "Bild erneut erkennen")
            hint: Strings.t("Read again using the selected source language", "Mit der gewählten Ausgangssprache erneut erkennen")
            onClicked: desktop.retryImage()
        }

        AppButton {
            objectName: "translateImageButton"
            primary: true
            text: images.busy ? Strings.t("Cancel", "Abbrechen") : Strings.t("Translate image", "Bild übersetzen")
            enabled: images.busy || pane.canTranslate
            onClicked: {
                if (images.busy)
                    images.cancel()
                else
                    images.translate()
            }
        }
    }

    LanguagePicker {
        id: picker
        objectName: "imageLanguagePicker"
        sessionModel: images
    }

    Connections {
        target: images
        function onOpened() {
            pane.resetView()
        }
        function onChanged() {
            if (!images.ready)
                pane.translated = false
            else if (pane.lastState !== "complete") {
                pane.translated = true
                pane.reviewVisible = false
            }
            pane.lastState = images.state
        }
    }

    // Both Enter keys translate: the main one and the keypad's.
    Shortcut {
        sequences: ["Ctrl+Enter", "Ctrl+Return"]
        enabled: pane.visible && !pane.composing
        onActivated: images.translate()
    }

    Shortcut {
        sequence: "Ctrl++"
        enabled: pane.visible
        onActivated: pane.zoomIn()
    }

    Shortcut {
        sequence: "Ctrl+-"
        enabled: pane.visible && pane.displayScale > 0.1
        onActivated: pane.zoomOut()
    }

    Shortcut {
        sequence: "Ctrl+0"
        enabled: pane.visible
        onActivated: pane.fit()
    }

    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: pane.visible
        onActivated: desktop.pasteImageIfAvailable()
    }
}
