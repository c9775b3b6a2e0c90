import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A compact bar of word actions for the selection in an editor panel, for a
// mobile layout. The host passes the panel; the bar keeps no state of its own.
Item {
    id: tools

    property var panel: null
    property real maximumHeight: 0
    readonly property real naturalHeight: selectionHeader.implicitHeight + actions.implicitHeight + 4

    component SelectionAction: AppButton {
        id: action

        quiet: true
        focusPolicy: Qt.TabFocus
        width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)

        contentItem: AppLabel {
            text: action.text
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.weight: Font.DemiBold
            opacity: action.enabled ? 1 : 0.45
        }
    }

    implicitHeight: maximumHeight > 0 ? Math.min(naturalHeight, maximumHeight) : naturalHeight

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            id: selectionHeader
            Layout.fillWidth: true

            AppLabel {
                objectName: "selectionText"
                text: tools.panel && tools.panel.editor ? String(tools.panel.editor.selectedText) : ""
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }

            AppButton {
                objectName: "clearWordSelection"
                quiet: true
                iconName: "xmark"
                hint: Strings.t("Clear selection", "Auswahl aufheben")
                enabled: tools.panel !== null && tools.panel.hasWordSelection === true
                onClicked: tools.panel.clearSelection()
            }
        }

        ScrollView {
            id: actionScroll
            objectName: "actionScroll"
            clip: true
            contentWidth: availableWidth
            contentHeight: actions.implicitHeight
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0

            ColumnLayout {
                id: actions
                width: actionScroll.availableWidth
                spacing: 4

                Flow {
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight

                    SelectionAction {
                        objectName: "alternativesButton"
                        text: Strings.t("Alternatives", "Alternativen")
                        visible: tools.panel === null || tools.panel.outputPanel === true
                        enabled: tools.panel !== null && tools.panel.outputPanel === true
                                 && tools.panel.validWordSelection === true
                        onClicked: tools.panel.explainSelection("alternatives")
                    }

                    SelectionAction {
                        objectName: "explainButton"
                        text: Strings.t("Explain", "Erklären")
                        enabled: tools.panel !== null && tools.panel.validWordSelection === true
                        onClicked: tools.panel.explainSelection("explain")
                    }

                    SelectionAction {
                        objectName: "undoAlternativeButton"
                        text: Strings.t("Undo wording change", "Formulierung rückgängig")
                        visible: app.canUndoAlternative === true
                        onClicked: app.undoAlternative()
                    }
                }

                Flow {
                    objectName: "nativeSelectionActions"
                    spacing: 4
                    visible: tools.panel !== null && tools.panel.nativeSelection === true
                             && tools.panel.hasWordSelection === true
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight

                    SelectionAction {
                        objectName: "copyWordSelection"
                        text: Strings.t("Copy", "Kopieren")
                        onClicked: {
                            tools.panel.editor.copy()
                            tools.panel.clearSelection()
                        }
                    }

                    SelectionAction {
                        objectName: "selectAllTranslation"
                        text: Strings.t("Select All", "Alles auswählen")
                        onClicked: tools.panel.selectAllText()
                    }
                }
            }
        }
    }
}
