import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// The translate page's workspace: the language row, the direction hint, the
// source and translation panels (side by side or stacked) and the row of undo
// controls and reading utilities below them.
ColumnLayout {
    id: workspace

    property bool compact: false
    property string sessionScope: ""
    property alias sourceEditor: original.editor
    // The picker is made on first use: the start shows none and it is one of
    // the heavier parts of the page.
    readonly property var languagePicker: pickerLoader.item
    readonly property bool stacked: compact || width < 760
    readonly property int minimumContentHeight: Math.round(
        stacked ? 568 + original.selectionToolsHeight + translated.selectionToolsHeight
                : 448 + Math.max(original.selectionToolsHeight, translated.selectionToolsHeight))

    function openLanguages(source) {
        pickerLoader.active = true
        if (source)
            pickerLoader.item.openFor(sourceControl, true)
        else
            pickerLoader.item.openFor(targetControl, false)
    }

    function setSourceWidth(value) {
        original.SplitView.preferredWidth = value
    }

    objectName: compact ? "quickWorkspace" : "workspace"
    spacing: compact ? 12 : 20
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    Connections {
        target: Strings
        function onLocaleChanged() {
            split.syncOrder()
        }
    }

    RowLayout {
        objectName: "languageRow"
        spacing: 8
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: workspace.stacked ? 1 : Math.max(0, original.width - 24)
            Layout.maximumWidth: workspace.stacked ? Number.POSITIVE_INFINITY : Math.max(0, original.width - 24)

            AppButton {
                id: sourceControl
                objectName: "sourceLanguageButton"
                quiet: true
                iconName: "language"
                text: app.sourceLanguage === "auto"
                      ? (app.detected && app.detected !== "und" && app.detected !== "mul"
                         ? Strings.t("%1 detected", "%1 erkannt").replace("%1", () => String(app.detectedName || ""))
                         : Strings.t("Detect language", "Sprache erkennen"))
                      : Strings.language(app.sourceLanguage)
                hint: Strings.t("Choose source language", "Ausgangssprache wählen")
                Accessible.name: Strings.t("Source language: ", "Ausgangssprache: ") + text
                Accessible.description: Strings.t("Choose a language or keep automatic detection.",
                                                  "Wähle eine Sprache oder behalte die automatische Erkennung bei.")
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                onClicked: workspace.openLanguages(true)
            }
        }

        Item {
            objectName: "swapCell"
            implicitWidth: 44
            implicitHeight: 44
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            // A disabled button takes no hover: the cell explains it instead.
            T.ToolTip.visible: swapHover.hovered && !swapButton.enabled
            T.ToolTip.delay: 650
            T.ToolTip.text: Strings.t("Finish a translation before swapping the text and languages.",
                                    "Schließe eine Übersetzung ab, um Text und Sprachen zu tauschen.")

            HoverHandler {
                id: swapHover
            }

            AppButton {
                id: swapButton
                objectName: "swapButton"
                anchors.centerIn: parent
                iconName: "arrow-right-arrow-left"
                enabled: app.canSwap
                hint: app.dialectConversion
                      ? Strings.t("Swap cannot translate standard wording back into the detected dialect.",
                                  "Tauschen kann den Standardtext nicht zurück in den erkannten Dialekt übersetzen.")
                      : Strings.t("Reverse language direction", "Sprachrichtung umkehren")
                Accessible.description: app.dialectConversion
                    ? hint
                    : enabled
                      ? Strings.t("Promote the finished translation to original and reverse the language pair. Undo is available.",
                                  "Übernimm die fertige Übersetzung als Original und kehre das Sprachpaar um. Rückgängig ist verfügbar.")
                      : Strings.t("Reverse the selected pair. A finished translation becomes the new original; an unfinished draft is preserved.",
                                  "Kehre das Sprachpaar um. Eine fertige Übersetzung wird zum Original; ein unfertiger Entwurf bleibt erhalten.")
                onClicked: app.swap()
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0

            AppButton {
                id: targetControl
                objectName: "targetLanguageButton"
                quiet: true
                iconName: "chevron-down"
                text: Strings.language(app.target)
                hint: Strings.t("Choose target language", "Zielsprache wählen")
                Accessible.name: Strings.t("Target language: ", "Zielsprache: ") + text
                Accessible.description: app.pinned ? Strings.t("Fixed target", "Festes Ziel")
                                                   : Strings.t("Follows the preferred pair", "Folgt dem bevorzugten Sprachpaar")
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                onClicked: workspace.openLanguages(false)
            }
        }

        AppButton {
            objectName: "returnToAutomaticDirection"
            quiet: true
            iconName: "arrow-rotate-left"
            visible: app.pinned || app.sourceLanguage !== "auto"
            hint: Strings.t("Return to automatic direction", "Zur automatischen Richtung zurückkehren")
            focusSuccessor: targetControl
            onClicked: app.useAutomaticDirection()
        }
    }

    DirectionHint {
        successor: targetControl
        Layout.fillWidth: true
    }

    SplitView {
        id: split

        // The source comes first, except side by side in a right-to-left
        // interface, where it moves to the right.
        function syncOrder() {
            if (count !== 2)
                return
            const sourceFirst = !Strings.rtl || workspace.stacked
            if ((itemAt(0) === original) !== sourceFirst)
                moveItem(0, 1)
        }

        objectName: "workspaceSplit"
        orientation: workspace.stacked ? Qt.Vertical : Qt.Horizontal
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: false
        Layout.fillWidth: true
        Layout.fillHeight: true

        Component.onCompleted: syncOrder()
        onOrientationChanged: Qt.callLater(syncOrder)

        handle: Item {
            id: handleItem

            // The attached handle state lives on the delegate's root.
            property color grip: T.SplitHandle.hovered || T.SplitHandle.pressed ? Theme.control : Theme.border

            implicitWidth: workspace.stacked ? 0 : 12
            implicitHeight: workspace.stacked ? 12 : 0

            Rectangle {
                anchors.centerIn: parent
                width: workspace.stacked ? 32 : 3
                height: workspace.stacked ? 3 : 32
                radius: 2
                color: handleItem.grip
            }
        }

        EditorPanel {
            id: original
            sessionScope: workspace.sessionScope
            swapControl: swapButton
            compact: workspace.stacked
            SplitView.fillWidth: false
            SplitView.fillHeight: false
            SplitView.preferredWidth: workspace.width / 2
            SplitView.preferredHeight: 180 + selectionToolsHeight
            SplitView.minimumWidth: 280
            SplitView.minimumHeight: (workspace.stacked ? 176 : 232) + selectionToolsHeight
        }

        EditorPanel {
            id: translated
            outputPanel: true
            sessionScope: workspace.sessionScope
            compact: workspace.stacked
            SplitView.fillWidth: true
            SplitView.fillHeight: true
            SplitView.preferredWidth: workspace.width / 2
            SplitView.preferredHeight: 200 + selectionToolsHeight
            SplitView.minimumWidth: 280
            SplitView.minimumHeight: (workspace.stacked ? 176 : 232) + selectionToolsHeight
        }
    }

    RowLayout {
        objectName: "workspaceBottomRow"
        spacing: 8
        Layout.fillWidth: true

        EditorUndoControls {
            editor: original.editor
        }
        Item {
            id: utilitiesCell
            Layout.fillWidth: true
            implicitHeight: 40
        }
        WorkspaceUtilities {
            availableWidth: parent ? parent.width : 0
            Layout.preferredWidth: implicitWidth
        }
    }

    Loader {
        id: pickerLoader
        active: false
        // Loaded from its file, so the start does not even load its type.
        source: "LanguagePicker.qml"
    }
}
