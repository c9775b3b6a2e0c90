import QtQuick
import QtQuick.Layouts

// The compact translation surface of the quick window: the language row, the
// direction hint, a notice strip for the selected text of other applications,
// the source above the translation, and one row of actions. It follows the
// session only in quick mode, so the quick and main drafts never mix.
ColumnLayout {
    id: quick

    property string sessionScope: ""
    property alias sourceEditor: original.editor
    property bool copied: false

    readonly property string capabilityCode: String(desktop.capabilityMessage || "")
    readonly property bool capabilityShown: capabilityCode === "selectionUnavailable" || capabilityCode === "excluded"
                                            || capabilityCode.startsWith("insertion")

    spacing: 8
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    RowLayout {
        spacing: 4
        Layout.fillWidth: true

        AppButton {
            id: sourceControl
            objectName: "quickSourceLanguageButton"
            quiet: true
            text: app.sourceLanguage === "auto"
                  ? (app.detected && app.detected !== "und" && app.detected !== "mul"
                     ? Strings.t("%1 detected", "%1 erkannt").replace("%1", () => String(app.detectedName || ""))
                     : Strings.t("Detect language", "Sprache erkennen"))
                  : Strings.language(app.sourceLanguage)
            hint: Strings.t("Choose source language", "Ausgangssprache wählen")
            Accessible.name: Strings.t("Source language: ", "Ausgangssprache: ") + text
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            onClicked: picker.openFor(sourceControl, true)
        }

        AppButton {
            id: swapControl
            objectName: "quickSwapButton"
            quiet: true
            iconName: "arrow-right-arrow-left"
            enabled: app.canSwap
            hint: app.dialectConversion
                  ? Strings.t("Swap cannot translate standard wording back into the detected dialect.",
                              "Tauschen kann den Standardtext nicht zurück in den erkannten Dialekt übersetzen.")
                  : Strings.t("Reverse language direction", "Sprachrichtung umkehren")
            onClicked: app.swap()
        }

        AppButton {
            id: targetControl
            objectName: "quickTargetLanguageButton"
            quiet: true
            iconName: "chevron-down"
            text: Strings.language(app.target)
            hint: Strings.t("Choose target language", "Zielsprache wählen")
            Accessible.name: Strings.t("Target language: ", "Zielsprache: ") + text
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            onClicked: picker.openFor(targetControl, false)
        }

        AppButton {
            objectName: "quickAutomaticDirectionButton"
            quiet: true
            iconName: "arrow-rotate-left"
            visible: app.pinned || app.sourceLanguage !== "auto"
            hint: Strings.t("Use automatic direction", "Automatische Richtung verwenden")
            focusSuccessor: targetControl
            onClicked: app.useAutomaticDirection()
        }
    }

    DirectionHint {
        compact: true
        successor: targetControl
        Layout.fillWidth: true
    }

    Rectangle {
        id: captureHint
        objectName: "quickCapabilityNotice"
        visible: quick.capabilityShown
        implicitHeight: captureHintContent.implicitHeight + 16
        radius: 8
        color: Theme.warningSurface
        Layout.fillWidth: true

        RowLayout {
            id: captureHintContent
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            AppLabel {
                objectName: "quickCapabilityText"
                text: Strings.error(quick.capabilityCode)
                color: Theme.warning
                font.pixelSize: Theme.scaledSize(12)
                Layout.fillWidth: true
            }

            AppButton {
                objectName: "quickCapabilityPaste"
                quiet: true
                iconName: "paste"
                text: Strings.t("Paste", "Einfügen")
                visible: quick.capabilityCode === "selectionUnavailable"
                onClicked: {
                    original.pasteText()
                    desktop.clearMessage()
                }
            }

            AppButton {
                objectName: "quickCapabilityDismiss"
                quiet: true
                iconName: "xmark"
                hint: Strings.t("Dismiss message", "Meldung schließen")
                onClicked: desktop.clearMessage()
            }
        }
    }

    EditorPanel {
        id: original
        sessionScope: quick.sessionScope
        compact: true
        showToolbar: false
        Layout.fillWidth: true
        Layout.preferredHeight: 96 + selectionToolsHeight
        Layout.minimumHeight: Math.max(88 + selectionToolsHeight, minimumContentHeight)
    }

    EditorPanel {
        id: translated
        sessionScope: quick.sessionScope
        outputPanel: true
        compact: true
        showToolbar: false
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: Math.max(104 + selectionToolsHeight, minimumContentHeight)
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        EditorUndoControls {
            editor: original.editor
        }
        Item {
            Layout.fillWidth: true
        }
        WorkspaceUtilities {
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        AppButton {
            objectName: "quickPasteButton"
            quiet: true
            iconName: "paste"
            hint: Strings.t("Paste text", "Text einfügen")
            Layout.minimumWidth: implicitWidth
            onClicked: original.pasteText()
        }

        AppButton {
            objectName: "quickReadAloudButton"
            quiet: true
            iconName: desktop.speaking ? "stop" : "volume-high"
            enabled: app.ready
            hint: Strings.t("Read translation aloud", "Übersetzung vorlesen")
            Layout.minimumWidth: implicitWidth
            onClicked: {
                if (desktop.speaking)
                    desktop.stop()
                else
                    desktop.speak(true)
            }
        }

        AppButton {
            objectName: "quickTranslationToolsButton"
            iconName: "sliders"
            hint: Strings.t("Glossaries and style profiles", "Glossare und Stilprofile")
            Layout.minimumWidth: implicitWidth
            onClicked: translated.openTranslationTools()
        }

        AppButton {
            objectName: "quickUndoSwapButton"
            quiet: true
            iconName: "arrow-rotate-left"
            visible: app.canUndoSwap
            hint: Strings.t("Undo swap", "Tauschen rückgängig machen")
            focusSuccessor: swapControl
            Layout.minimumWidth: implicitWidth
            onClicked: app.undoSwap()
        }

        Item {
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "quickInsertTranslationButton"
            iconName: "paste"
            text: Strings.t("Insert", "Einsetzen")
            hint: Strings.t("Replace the reviewed selection in the source app",
                            "Die geprüfte Auswahl in der Ausgangs-App ersetzen")
            visible: desktop.insertionAvailable === true
            enabled: app.ready && desktop.insertionBusy !== true
            Layout.minimumWidth: implicitWidth
            onClicked: desktop.insertTranslation()
        }

        AppButton {
            objectName: "quickTranslateButton"
            text: Strings.t("Translate", "Übersetzen")
            visible: !app.ready && ((app.preferences && app.preferences.manual === true)
                                    || app.state === "canceled" || app.state === "error")
            enabled: app.characterCount > 0 && !app.busy && app.retrySeconds === 0
            Layout.minimumWidth: implicitWidth
            onClicked: app.translate(true)
        }

        AppButton {
            objectName: "quickCopyTranslationButton"
            iconName: app.busy ? "stop" : quick.copied ? "check" : "copy"
            text: app.busy ? Strings.t("Stop", "Stoppen")
                           : quick.copied ? Strings.t("Copied", "Kopiert") : Strings.t("Copy", "Kopieren")
            primary: app.ready
            enabled: app.ready || app.busy
            Layout.minimumWidth: implicitWidth
            onClicked: {
                if (app.busy)
                    app.cancel()
                else
                    desktop.copy()
            }
        }
    }

    Timer {
        id: copyFeedback
        interval: 1600
        onTriggered: quick.copied = false
    }

    Connections {
        target: app
        function onToast(code) {
            if (code === "copied" && quick.visible) {
                quick.copied = true
                copyFeedback.restart()
            }
        }
        function onChanged() {
            if (!app.ready)
                quick.copied = false
        }
    }

    LanguagePicker {
        id: picker
        pairMode: true
    }
}
