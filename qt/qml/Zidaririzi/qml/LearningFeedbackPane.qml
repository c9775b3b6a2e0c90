import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The details under a verdict: what was submitted against the answer it was
// matched with, a sentence per difference found, the answer and its explanation
// to read aloud, and an online look-up of the answer phrase.
ColumnLayout {
    id: root

    readonly property bool popupOpen: referenceDialog.visible
    property var task: ({})
    property string answerLabel: ""
    readonly property bool compact: Qt.platform.os === "android" || width < 600
    property bool detailsExpanded: false
    readonly property string helpLanguage: learning.learner.explanation || "de"
    readonly property var analysis: learning.answerFeedback || ({})
    readonly property var details: (learning.reference || {}).data || ({})
    readonly property string mode: String(analysis.mode || "")
    readonly property bool selectionMode: mode === "selection"
    readonly property var issues: {
        const all = analysis.issues || []
        if (selectionMode && all.some(issue => ["addition", "omission", "word_order"].indexOf(issue.kind) >= 0))
            return []
        return all
    }
    readonly property bool comparing: learning.feedback === "retry" || learning.feedback === "spelling"
    readonly property var insight: details.details || null
    readonly property string referenceState: String((learning.reference || {}).state || "")
    readonly property bool showsAccepted: listOf(task.accepted).length > 0
    readonly property bool showsLevelNote: mode === "written" && issues.length > 0 && task.test !== true
    // A narrow pane offers to expand only what there is to show.
    readonly property bool hasDetails: showsAccepted || showsLevelNote || learning.referenceAvailable === true
    readonly property string expectedText: answerLabel || analysis.expected || task.answer || ""
    // The corrections and the matching answer in words, for the control that
    // reads the verdict: they are plain text that no Tab stop reaches.
    readonly property string spokenCorrection: {
        if (!comparing)
            return ""
        const parts = issues.map(issue => issueTitle(issue) + ": " + issueText(issue))
        if (String(expectedText).length > 0)
            parts.push(Strings.t("The matching answer", "Die passende Antwort") + ": " + Strings.embedded(String(expectedText)))
        return parts.join(" ")
    }

    spacing: 14

    onTaskChanged: detailsExpanded = false
    // A resize must not hide the focused control: a pane turning narrow keeps
    // open the details that hold the focus; one turning wide hides the expand
    // button, whose focus goes on to the details it opened.
    onCompactChanged: {
        const focused = Window.activeFocusItem
        if (compact && focused && holds(detailsColumn, focused))
            detailsExpanded = true
        else if (!compact && expandButton.activeFocus)
            Qt.callLater(focusAfterExpandButton)
    }

    function holds(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    function focusAfterExpandButton() {
        if (compact || !expandButton.activeFocus)
            return
        const next = expandButton.nextItemInFocusChain(true)
        if (next && next.visible)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    function issueTitle(issue) {
        if (selectionMode)
            return Strings.t("What differs", "Was sich unterscheidet")
        switch (issue.kind) {
        case "negation": return Strings.t("Check the negation", "Achte auf die Verneinung")
        case "capitalization": return Strings.t("Uppercase or lowercase?", "Groß oder klein?")
        case "spelling": return Strings.t("A small spelling correction", "Eine kleine Schreibkorrektur")
        case "omission": return Strings.t("A word is missing", "Ein Wort fehlt")
        case "addition": return Strings.t("One word too many", "Ein Wort zu viel")
        case "word_order": return Strings.t("Check the word order", "Prüfe die Wortstellung")
        case "punctuation": return Strings.t("Check the punctuation", "Achte auf die Zeichensetzung")
        }
        return Strings.t("Compare these words", "Vergleiche diese Wörter")
    }

    // Only the placeholders of the pattern are filled, so a "%2" inside the
    // learner's own words stays as written; a translation may put %2 first.
    function fill(pattern, first, second) {
        return pattern.replace(/%([12])/g, (marker, number) => number === "1" ? Strings.embedded(first)
                                                              : second !== undefined ? Strings.embedded(second) : marker)
    }

    function issueText(issue) {
        const actual = String(issue.actual || "")
        const expected = String(issue.expected || "")
        if (selectionMode) {
            if (actual.length === 0)
                return fill(Strings.t("Your selection is missing “%1”. Compare the complete answers.",
                                      "In deiner Auswahl fehlt „%1“. Vergleiche die vollständigen Antworten."), expected)
            if (expected.length === 0)
                return fill(Strings.t("Your selection includes “%1”, which is not in the requested answer.",
                                      "Deine Auswahl enthält „%1“ zusätzlich zur gefragten Antwort."), actual)
            return fill(Strings.t("Your selection uses “%1”; the requested answer uses “%2”.",
                                  "In deiner Auswahl steht „%1“; die passende Antwort verwendet „%2“."), actual, expected)
        }
        if (issue.kind === "negation") {
            if (actual.length === 0)
                return fill(Strings.t("The word “%1” is missing. Without it, the statement is no longer negated.",
                                      "Das Wort „%1“ fehlt. Ohne dieses Wort wird die Aussage nicht mehr verneint."), expected)
            if (expected.length === 0)
                return fill(Strings.t("“%1” adds a negation that is not in this answer.",
                                      "„%1“ fügt eine Verneinung hinzu, die in dieser Antwort nicht vorkommt."), actual)
            return fill(Strings.t("Compare “%1” with “%2”. This changes whether the statement is negated.",
                                  "Vergleiche „%1“ mit „%2“. Das verändert die Verneinung der Aussage."), actual, expected)
        }
        // The credit is promised only where the answer kept it: beside another
        // mistake the small i is one more thing to mend.
        if (issue.rule === "english_i")
            return analysis.writingOnly === true
                   ? Strings.t("In English, the pronoun I is always capitalized, including contractions such as I’m. Your answer keeps its credit.",
                               "Im Englischen schreibt man das Pronomen I immer groß, auch in Kurzformen wie I’m. Deine Antwort zählt als richtig.")
                   : Strings.t("In English, the pronoun I is always capitalized, including contractions such as I’m.",
                               "Im Englischen schreibt man das Pronomen I immer groß, auch in Kurzformen wie I’m.")
        if (issue.rule === "german_comma")
            return Strings.t("German needs a comma here. Your answer keeps its credit.",
                             "Im Deutschen steht hier ein Komma. Deine Antwort zählt als richtig.")
        switch (issue.kind) {
        case "punctuation":
            return Strings.t("Only the punctuation differs. Your answer keeps its credit.",
                             "Nur die Zeichensetzung ist anders. Deine Antwort zählt als richtig.")
        case "capitalization":
            return fill(Strings.t("“%1” → “%2”. German nouns and sentence beginnings are capitalized; verbs and adjectives usually are not.",
                                  "„%1“ → „%2“. Deutsche Nomen und Satzanfänge schreibt man groß, Verben und Adjektive normalerweise klein."), actual, expected)
        case "spelling":
            return fill(Strings.t("You wrote “%1”; compare it letter by letter with “%2”.",
                                  "Du hast „%1“ geschrieben; vergleiche es Buchstabe für Buchstabe mit „%2“."), actual, expected)
        case "omission":
            return fill(Strings.t("Add “%1”. Check its role in the complete answer below.",
                                  "Ergänze „%1“. Schau unten, welche Rolle es in der vollständigen Antwort hat."), expected)
        case "addition":
            return fill(Strings.t("Your answer includes “%1”. Compare it with the requested answer below.",
                                  "Deine Antwort enthält zusätzlich „%1“. Vergleiche sie mit der gefragten Antwort unten."), actual)
        case "word_order":
            return Strings.t("The words match, but their order differs. Compare the complete sentences.",
                             "Die Wörter stimmen überein, aber ihre Reihenfolge ist anders. Vergleiche die vollständigen Sätze.")
        }
        return fill(Strings.t("“%1” → “%2”. Check the meaning and grammatical form in this context.",
                              "„%1“ → „%2“. Prüfe Bedeutung und grammatische Form in diesem Zusammenhang."), actual, expected)
    }

    function openReference(kind) {
        referenceDialog.open()
        learning.requestReference(kind)
    }

    function listOf(value) {
        return Array.isArray(value) ? value : []
    }

    Rectangle {
        visible: root.comparing && String(root.analysis.actual || "").length > 0
        radius: 12
        color: Theme.surface
        border.color: Theme.control
        implicitHeight: submittedFields.implicitHeight + 24
        Layout.fillWidth: true

        ColumnLayout {
            id: submittedFields

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 6

            AppLabel {
                text: root.selectionMode ? Strings.t("You selected", "Du hast gewählt")
                                         : Strings.t("Your answer", "Deine Antwort")
                color: Theme.secondaryText
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }

            AppLabel {
                objectName: "learningSubmittedAnswer"
                text: String(root.analysis.actual || "")
                font.pixelSize: Theme.scaledSize(19)
                Layout.fillWidth: true
            }
        }
    }

    Repeater {
        model: root.comparing ? root.issues : []

        ColumnLayout {
            readonly property string actual: String(modelData.actual || "")
            readonly property string expected: String(modelData.expected || "")

            spacing: 4
            Layout.fillWidth: true

            AppLabel {
                text: root.issueTitle(modelData)
                color: Theme.brand
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }

            AppLabel {
                visible: parent.actual.length > 0 && parent.expected.length > 0
                text: Strings.directed(Strings.embedded(parent.actual) + Strings.towards + Strings.embedded(parent.expected))
                font.weight: Font.DemiBold
                font.pixelSize: Theme.scaledSize(19)
                Layout.fillWidth: true
            }

            AppLabel {
                objectName: "learningMistake_" + String(modelData.kind || "")
                text: root.issueText(modelData)
                Layout.fillWidth: true
            }
        }
    }

    AppLabel {
        visible: root.comparing
        text: Strings.t("The matching answer", "Die passende Antwort")
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppLabel {
            objectName: "learningExpectedAnswer"
            text: root.expectedText
            font.pixelSize: Theme.scaledSize(root.compact ? 19 : 21)
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        LearningReadButton {
            objectName: "readLearningAnswer"
            phrase: root.task.type === "picture" ? "" : String(root.analysis.expected || root.task.answer || "")
            language: root.task.answerLanguage || learning.learner.target || ""
            description: Strings.t("Read the correct answer aloud", "Richtige Antwort vorlesen")
            Layout.alignment: Qt.AlignTop
        }
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppLabel {
            objectName: "learningExplanation"
            text: String(root.task.explanation || "")
            color: Theme.secondaryText
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        LearningReadButton {
            phrase: String(root.task.explanation || "")
            language: root.helpLanguage
            description: Strings.t("Read the explanation aloud", "Erklärung vorlesen")
            Layout.alignment: Qt.AlignTop
        }
    }

    AppButton {
        id: expandButton
        objectName: "expandLearningFeedback"
        visible: root.compact && root.hasDetails
        text: Strings.t("Explore the expression", "Die Wendung genauer verstehen")
        // The verdict panel can have a plain button's fill: the outline shows it is one.
        outlined: true
        checked: root.detailsExpanded
        Accessible.checkable: true
        Accessible.checked: checked
        Layout.fillWidth: true
        onClicked: root.detailsExpanded = !root.detailsExpanded
    }

    ColumnLayout {
        id: detailsColumn
        objectName: "learningFeedbackDetails"
        visible: !root.compact || root.detailsExpanded
        spacing: 14
        Layout.fillWidth: true

        AppLabel {
            objectName: "learningAcceptedAnswers"
            visible: root.showsAccepted
            text: !root.showsAccepted ? ""
                  : Strings.t("Other accepted answers: %1", "Weitere passende Antworten: %1")
                        .replace("%1", () => root.listOf(root.task.accepted).map(Strings.embedded).join(Strings.separator))
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        AppLabel {
            objectName: "learningLevelNote"
            visible: root.showsLevelNote
            text: Strings.t("Your next new lessons can practise these patterns in different situations. Your overall level changes gradually.",
                            "Neue Lektionen können diese Muster in anderen Situationen aufgreifen. Dein Gesamtniveau passt sich schrittweise an.")
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        AppLabel {
            visible: learning.referenceAvailable === true
            text: Strings.t("Explore online: only the exercise’s correct phrase is sent. Your name and typed answer stay here.",
                            "Online vertiefen: Nur die richtige Übungswendung wird gesendet. Dein Name und deine eingegebene Antwort bleiben hier.")
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        Flow {
            id: referenceButtons

            visible: learning.referenceAvailable === true
            spacing: 8
            Layout.fillWidth: true

            AppButton {
                objectName: "learningMoreDetails"
                iconName: "circle-info"
                text: Strings.t("Meaning, forms and examples", "Bedeutung, Formen und Beispiele")
                hint: text
                outlined: true
                width: Math.min(implicitWidth, referenceButtons.width)
                onClicked: root.openReference("details")
            }

            AppButton {
                objectName: "learningMoreAlternatives"
                text: Strings.t("Explore other wordings", "Andere Formulierungen entdecken")
                hint: text
                outlined: true
                width: Math.min(implicitWidth, referenceButtons.width)
                onClicked: root.openReference("alternatives")
            }
        }
    }

    AppDialog {
        id: referenceDialog

        objectName: "learningReferenceDialog"
        title: Strings.t("Explore the expression", "Die Wendung genauer verstehen")
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: {
            learning.clearReference()
            learningAudio.stop()
        }

        AppScrollView {
            id: referenceScroll
            accessibleName: referenceDialog.title

            clip: true
            width: referenceDialog.availableWidth
            contentWidth: availableWidth
            contentHeight: referenceFields.implicitHeight
            implicitHeight: Math.min(contentHeight,
                                     Math.max(100, (referenceDialog.parent ? referenceDialog.parent.height : 0)
                                                   - (referenceDialog.header ? referenceDialog.header.height : 0) - 64))

            ColumnLayout {
                id: referenceFields

                width: referenceScroll.availableWidth
                spacing: 16

                BusyIndicator {
                    visible: root.referenceState === "loading" && Theme.duration > 0
                    running: visible
                    Accessible.name: Strings.t("Loading language details", "Sprachhinweise werden geladen")
                    Layout.alignment: Qt.AlignHCenter
                }

                AppLabel {
                    objectName: "learningReferenceError"
                    visible: root.referenceState === "error"
                    text: Strings.t("These details could not be loaded. Close this panel and try again. Your exercise is saved.",
                                    "Diese Hinweise konnten nicht geladen werden. Schließe das Fenster und versuche es erneut. Deine Übung bleibt erhalten.")
                    color: Theme.warning
                    Layout.fillWidth: true
                }

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    AppLabel {
                        objectName: "learningReferenceExplanation"
                        text: String(root.details.explanation || "")
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                    }

                    LearningReadButton {
                        phrase: String(root.details.explanation || "")
                        language: root.helpLanguage
                    }
                }

                AppLabel {
                    visible: text.length > 0
                    text: root.insight ? [root.insight.part_of_speech, root.insight.pronunciation]
                                         .filter(part => part && String(part).length > 0).join(Strings.separator) : ""
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }

                AppLabel {
                    visible: text.length > 0
                    text: root.insight ? root.listOf(root.insight.forms).join(Strings.separator) : ""
                    Layout.fillWidth: true
                }

                Repeater {
                    model: root.insight ? root.listOf(root.insight.senses) : []

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true

                        AppLabel {
                            text: String(modelData.meaning || "")
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            text: String(modelData.usage || "")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }
                    }
                }

                Repeater {
                    model: root.insight ? root.listOf(root.insight.examples) : []

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true

                        RowLayout {
                            spacing: 12
                            Layout.fillWidth: true

                            AppLabel {
                                text: String(modelData.source || "")
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                            }

                            LearningReadButton {
                                phrase: String(modelData.source || "")
                            }
                        }

                        RowLayout {
                            spacing: 12
                            Layout.fillWidth: true

                            AppLabel {
                                text: String(modelData.translation || "")
                                color: Theme.secondaryText
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                            }

                            LearningReadButton {
                                phrase: String(modelData.translation || "")
                            }
                        }
                    }
                }

                Repeater {
                    model: root.listOf(root.details.alternatives)

                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true

                        AppLabel {
                            objectName: "learningAlternative_" + index
                            text: String(modelData.wording || "")
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                        }

                        LearningReadButton {
                            phrase: String(modelData.wording || "")
                        }
                    }
                }

                AppLabel {
                    visible: root.referenceState === "complete"
                    text: Strings.t("Language guidance can contain errors. These wordings are examples, not additional answers to your exercise.",
                                    "Sprachhinweise können Fehler enthalten. Diese Formulierungen sind Beispiele, keine zusätzlichen Lösungen für deine Aufgabe.")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }
            }
        }
    }
}
