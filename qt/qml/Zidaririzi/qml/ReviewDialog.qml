import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "textareakeys.js" as TextAreaKeys

// Text from outside the editor waits here, editable, until the user uses it.
// Every edit goes straight to the session's captured text; the use buttons hand
// it to the session, which asks the window to insert or replace it. A refused
// insertion keeps the dialog open with the user's edits.
AppDialog {
    id: review

    readonly property int count: app.count(reviewEditor.text)
    readonly property bool overLimit: count > 5000
    property bool refused: false
    property bool submitting: false
    readonly property alias editor: reviewEditor

    // Shows a captured text; a second request while open replaces the text.
    function show(text) {
        reviewEditor.text = text
        open()
    }

    // Called by the holder when it refuses the insertion that `use` asked for.
    function refuse() {
        refused = true
    }

    function use(truncate) {
        // A composing input method's word belongs to the text that is used.
        Qt.inputMethod.commit()
        app.captureText = reviewEditor.text
        refused = false
        submitting = true
        app.useCapture(truncate)
        submitting = false
        if (!refused)
            close()
    }

    objectName: "reviewDialog"
    title: Strings.t("Review captured text", "Erfassten Text prüfen")
    width: Math.min((parent ? parent.width : 668) - 48, 620)
    height: Math.min((parent ? parent.height : 568) - 48, 520)

    // The session refuses a text over the limit with the toast "limit".
    Connections {
        target: app
        function onToast(code) {
            if (review.submitting && code === "limit")
                review.refused = true
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true

        AppLabel {
            color: Theme.secondaryText
            text: Strings.t("Edit before inserting. Your current draft stays in place until you choose Use text.",
                            "Bearbeite den Text vor dem Einfügen. Dein Entwurf bleibt erhalten, bis du „Text verwenden“ wählst.")
            Layout.fillWidth: true
        }

        AppScrollView {
            accessibleName: review.title
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            TextArea {
                id: reviewEditor
                objectName: "reviewEditor"
                LayoutMirroring.enabled: false
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                font.family: Theme.family
                font.pixelSize: 18
                color: Theme.ink
                selectionColor: Theme.selection
                selectedTextColor: Theme.selectionText
                padding: 12
                Accessible.name: Strings.t("Captured text", "Erfasster Text")
                // Tab is typed into the text, as in the source text: the description names the way out.
                readonly property string accessibleDescription:
                    Strings.t("Ctrl+Tab moves to the next control, Ctrl+Shift+Tab to the previous one.",
                              "Strg+Tab wechselt zum nächsten Element, Strg+Umschalt+Tab zum vorherigen.")

                // Qt 6.4 writes the placeholder over the description when accessibility
                // starts: put ours back each time.
                function keepDescription() {
                    if (Accessible.description !== accessibleDescription)
                        Accessible.description = accessibleDescription
                }

                Accessible.description: accessibleDescription
                Accessible.onDescriptionChanged: keepDescription()
                onAccessibleDescriptionChanged: keepDescription()
                onTextChanged: app.captureText = text
                Keys.onPressed: event => TextAreaKeys.leaveOnControlTab(reviewEditor, event)

                background: Rectangle {
                    radius: 8
                    color: Theme.canvas
                    border.width: reviewEditor.activeFocus ? 2 : 1
                    border.color: reviewEditor.activeFocus ? Theme.focus : Theme.control
                }
            }
        }

        AppLabel {
            objectName: "reviewCount"
            // Grouped as the source text's counter: "5,001" in English, "5.001" in German.
            text: Strings.number(review.count) + Strings.t(" / 5,000 characters", " / 5.000 Zeichen")
            color: review.overLimit ? Theme.error : Theme.muted
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            AppButton {
                objectName: "reviewCancelButton"
                text: Strings.t("Cancel", "Abbrechen")
                onClicked: review.close()
            }

            Item { Layout.fillWidth: true }

            AppButton {
                objectName: "reviewReplaceButton"
                visible: review.overLimit
                text: Strings.t("Replace with first 5,000 characters", "Durch erste 5.000 Zeichen ersetzen")
                onClicked: review.use(true)
            }

            AppButton {
                objectName: "reviewUseButton"
                visible: !review.overLimit
                primary: true
                // Inserting nothing would only delete the editor's selection.
                enabled: (reviewEditor.text + reviewEditor.preeditText).trim().length > 0
                text: Strings.t("Use text", "Text verwenden")
                onClicked: review.use(false)
            }
        }
    }
}
