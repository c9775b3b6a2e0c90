import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Explains a short selection in its context, offers other wordings of the
// translation and generated word details. The session holds the one insight;
// every instance renders it and opens only when its own request was accepted.
AppDialog {
    id: dialog

    property string kind: "explain"
    property int selectionStart: 0
    property int selectionEnd: 0
    property bool translated: false
    property bool requesting: false

    readonly property var insight: app.insight || ({})
    readonly property string insightState: String(app.insightState || "")
    readonly property bool complete: insightState === "complete"
    readonly property var alternatives: complete && insight.alternatives ? insight.alternatives : []
    // A selection by word often takes the space after it: the dialog shows and
    // reads the expression without it, while the request keeps the exact offsets.
    readonly property string selectionText: insight.selection ? String(insight.selection).trim() : ""
    // What the dialog shows now, in words: the wait, the error or the answer.
    readonly property string stateText: {
        if (insightState === "loading")
            return Strings.t("Checking this expression in context…", "Der Ausdruck wird im Zusammenhang geprüft…")
        if (insightState === "error")
            return Strings.error(app.insightError)
        if (!complete)
            return ""
        if (kind === "alternatives")
            return alternatives.length > 0 ? alternatives.map(entry => String(entry.wording || "")).join(" ")
                                           : Strings.t("No suitable alternative for this expression.",
                                                       "Für diesen Ausdruck gibt es hier keine passende Alternative.")
        return insight.explanation ? String(insight.explanation) : ""
    }

    function openFor(task, start, end, output) {
        kind = task
        selectionStart = start
        selectionEnd = end
        translated = output
        return request(kind, false)
    }

    function request(task, bypass) {
        const previousKind = kind
        kind = task
        requesting = true
        const ok = app.requestInsight(task, selectionStart, selectionEnd, translated, bypass)
        requesting = false
        if (ok) {
            open()
            return true
        }
        if (opened || visible) {
            // A refusal may have dropped the insight this dialog showed: then
            // there is nothing left to show. Otherwise the old content stays,
            // under the title it belongs to.
            if (insightState.length === 0)
                close()
            else
                kind = previousKind
        }
        return false
    }

    objectName: "insightDialog"
    focus: true
    title: kind === "alternatives" ? Strings.t("Alternative wordings", "Andere Formulierungen")
                                   : Strings.t("Meaning and usage", "Bedeutung und Verwendung")
    width: Math.min(680, (parent ? parent.width : 712) - 32)
    height: Math.min((parent ? parent.height : 672) - 32,
                     Math.max(240, Math.min(640, dialogContent.implicitHeight
                                                 + (header ? header.implicitHeight : 0)
                                                 + topPadding + bottomPadding)))
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // The dialog reads as it is now, and a change of state is heard once.
    description: [selectionText, stateText].filter(text => text.length > 0).join(" ")
    onStateTextChanged: {
        if (visible && stateText.length > 0)
            tell(stateText)
    }

    onClosed: {
        app.clearInsight()
        desktop.stop()
    }

    Connections {
        target: app
        function onInsightChanged() {
            if (String(app.insightState || "") === "" && dialog.opened && !dialog.requesting)
                dialog.close()
        }
    }

    contentItem: ColumnLayout {
        id: dialogContent
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 16

        AppLabel {
            objectName: "insightHeading"
            text: dialog.selectionText
            font.pixelSize: Theme.editorSize
            font.weight: Font.DemiBold
            Layout.fillWidth: true
        }

        RowLayout {
            objectName: "insightLoading"
            visible: dialog.insightState === "loading"
            spacing: 12
            Layout.fillWidth: true

            BusyIndicator {
                running: parent.visible
                implicitWidth: 32
                implicitHeight: 32
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
            }
            AppLabel {
                text: Strings.t("Checking this expression in context…", "Der Ausdruck wird im Zusammenhang geprüft…")
                color: Theme.secondaryText
                Layout.fillWidth: true
            }
        }

        AppLabel {
            objectName: "insightError"
            visible: dialog.insightState === "error"
            text: Strings.error(app.insightError)
            color: Theme.error
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "insightRetry"
            visible: dialog.insightState === "error"
            text: Strings.t("Try again", "Erneut versuchen")
            onClicked: dialog.request(dialog.kind, true)
        }

        AppScrollView {
            id: insightScroll
            accessibleName: dialog.title
            clip: true
            rightPadding: 12
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: insightContent.implicitHeight
            Layout.minimumHeight: 0

            ColumnLayout {
                id: insightContent
                width: insightScroll.availableWidth
                spacing: 20

                ReadOnlyText {
                    visible: dialog.complete
                    text: dialog.complete && dialog.insight.explanation ? String(dialog.insight.explanation) : ""
                    Accessible.name: Strings.t("Expression explained in context", "Erklärung des Ausdrucks im Zusammenhang")
                    Layout.fillWidth: true
                }

                AppButton {
                    objectName: "wordDetailsButton"
                    quiet: true
                    visible: dialog.complete && dialog.kind !== "details"
                    text: Strings.t("Word details and examples", "Wortdetails und Beispiele")
                    onClicked: dialog.request("details", false)
                }

                WordDetails {
                    objectName: "wordDetails"
                    visible: dialog.complete && dialog.kind === "details"
                    details: dialog.insight.details ? dialog.insight.details : ({})
                    selection: dialog.selectionText
                    sourceLanguage: app.sourceLanguage === "auto" ? app.detected : app.sourceLanguage
                    targetLanguage: app.target
                    selectionLanguage: dialog.translated ? app.target : sourceLanguage
                    Layout.fillWidth: true
                }

                Repeater {
                    model: dialog.alternatives

                    Rectangle {
                        id: card

                        required property var modelData
                        required property int index

                        radius: 10
                        color: Theme.secondary
                        implicitHeight: alternativeContent.implicitHeight + 24
                        Layout.fillWidth: true

                        ColumnLayout {
                            id: alternativeContent
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12

                            AppLabel {
                                text: String(card.modelData.wording || "")
                                font.weight: Font.DemiBold
                                Layout.fillWidth: true
                            }
                            ReadOnlyText {
                                text: String(card.modelData.translation || "")
                                Accessible.name: Strings.t("Preview of the alternative translation", "Vorschau der alternativen Übersetzung")
                                Layout.fillWidth: true
                            }
                            AppButton {
                                objectName: "applyAlternativeButton"
                                text: Strings.t("Use this wording", "Diese Formulierung verwenden")
                                Accessible.name: text + ": " + String(card.modelData.wording || "")
                                onClicked: app.applyAlternative(card.index)
                            }
                        }
                    }
                }

                AppLabel {
                    objectName: "noAlternativeNote"
                    visible: dialog.complete && dialog.kind === "alternatives" && dialog.alternatives.length === 0
                    text: Strings.t("No suitable alternative for this expression.",
                                    "Für diesen Ausdruck gibt es hier keine passende Alternative.")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }
            }
        }
    }
}
