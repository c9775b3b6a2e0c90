import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The details under a verdict, from the real controller's answer analysis on
// the offline starter lessons: the submitted against the matching answer, the
// issue texts, the collapsed narrow layout and the look-up dialog.
TestCase {
    id: testCase
    name: "LearningFeedback"
    width: 900
    height: 820
    visible: true
    when: windowShown

    Component {
        id: paneComponent
        LearningFeedbackPane {
            task: learning.exercise
        }
    }

    function init() {
        app.reset()
        learningAudio.reset()
        learningTest.resetLearning()
        verify(learning.createProfile("Mira", 16, "en-US", 0, ["space", "animals"]))
    }

    function createPane(width) {
        return createTemporaryObject(paneComponent, testCase, { width: width || 800 })
    }

    function part(pane, name) {
        return findChild(pane, name)
    }

    function advanceTo(type) {
        for (let step = 0; step < 12 && learning.exercise.type !== type; ++step) {
            learning.answer(learning.exercise.answer)
            learning.next()
        }
        compare(learning.exercise.type, type)
    }

    // "things" opens once the greetings are done.
    function startLesson(lesson) {
        if (lesson === "things") {
            learning.startLesson("greetings", false)
            for (let step = 0; step < 12 && learning.stage === "exercise"; ++step) {
                learning.answer(learning.exercise.answer)
                learning.next()
            }
        }
        learning.startLesson(lesson, false)
        compare(learning.stage, "exercise")
    }

    function answerAt(lesson, type, answer) {
        startLesson(lesson)
        advanceTo(type)
        learning.answer(answer === undefined ? learning.exercise.answer : answer)
        verify(learning.feedback !== "")
    }

    function mistakes(pane) {
        const found = []
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (String(child.objectName).startsWith("learningMistake_") && child.visible)
                    found.push(child)
                visit(child)
            }
        }
        visit(pane)
        return found
    }

    // Each row's title and text; the rows are tried top to bottom, so a
    // selection or a negation wins over a rule, and a rule over the kind.
    function test_issueTexts_data() {
        return [
            { tag: "selection, missing", mode: "selection", issue: { kind: "negation", actual: "", expected: "not" },
              title: "What differs", text: "Your selection is missing “not”. Compare the complete answers." },
            { tag: "selection, extra", mode: "selection", issue: { kind: "word_choice", actual: "very", expected: "" },
              title: "What differs", text: "Your selection includes “very”, which is not in the requested answer." },
            { tag: "selection, other", mode: "selection", issue: { kind: "spelling", actual: "is", expected: "are", rule: "english_i" },
              title: "What differs", text: "Your selection uses “is”; the requested answer uses “are”." },
            { tag: "negation missing", mode: "written", issue: { kind: "negation", actual: "", expected: "nicht" },
              title: "Check the negation", text: "The word “nicht” is missing. Without it, the statement is no longer negated." },
            { tag: "negation added", mode: "written", issue: { kind: "negation", actual: "kein", expected: "" },
              title: "Check the negation", text: "“kein” adds a negation that is not in this answer." },
            { tag: "negation changed", mode: "written", issue: { kind: "negation", actual: "no", expected: "not", rule: "english_i" },
              title: "Check the negation", text: "Compare “no” with “not”. This changes whether the statement is negated." },
            { tag: "pronoun I", mode: "written", slip: true, issue: { kind: "capitalization", actual: "i'm", expected: "I'm", rule: "english_i" },
              title: "Uppercase or lowercase?",
              text: "In English, the pronoun I is always capitalized, including contractions such as I’m. Your answer keeps its credit." },
            { tag: "capitalization", mode: "written", issue: { kind: "capitalization", actual: "hund", expected: "Hund" },
              title: "Uppercase or lowercase?",
              text: "“hund” → “Hund”. German nouns and sentence beginnings are capitalized; verbs and adjectives usually are not." },
            { tag: "spelling", mode: "written", issue: { kind: "spelling", actual: "nam", expected: "name" },
              title: "A small spelling correction", text: "You wrote “nam”; compare it letter by letter with “name”." },
            { tag: "omission", mode: "written", issue: { kind: "omission", actual: "", expected: "is" },
              title: "A word is missing", text: "Add “is”. Check its role in the complete answer below." },
            { tag: "addition", mode: "written", issue: { kind: "addition", actual: "very", expected: "" },
              title: "One word too many", text: "Your answer includes “very”. Compare it with the requested answer below." },
            { tag: "word order", mode: "written", issue: { kind: "word_order", actual: "are how", expected: "how are" },
              title: "Check the word order", text: "The words match, but their order differs. Compare the complete sentences." },
            { tag: "punctuation", mode: "written", slip: true,
              issue: { kind: "punctuation", actual: "A coffee please.", expected: "A coffee, please." },
              title: "Check the punctuation", text: "Only the punctuation differs. Your answer keeps its credit." },
            { tag: "German comma", mode: "written", slip: true,
              issue: { kind: "punctuation", actual: "Ich glaube dass er kommt.", expected: "Ich glaube, dass er kommt.", rule: "german_comma" },
              title: "Check the punctuation", text: "German needs a comma here. Your answer keeps its credit." },
            { tag: "German comma in German", mode: "written", slip: true, locale: "de",
              issue: { kind: "punctuation", actual: "Ich glaube dass er kommt.", expected: "Ich glaube, dass er kommt.", rule: "german_comma" },
              title: "Achte auf die Zeichensetzung", text: "Im Deutschen steht hier ein Komma. Deine Antwort zählt als richtig." },
            { tag: "unknown kind", mode: "written", issue: { kind: "tone", actual: "Hi", expected: "Hello" },
              title: "Compare these words", text: "“Hi” → “Hello”. Check the meaning and grammatical form in this context." },
            { tag: "placeholders in the words", mode: "written", issue: { kind: "word_choice", actual: "%2", expected: "%1" },
              title: "Compare these words", text: "“%2” → “%1”. Check the meaning and grammatical form in this context." },
            { tag: "no record keys", mode: "written", issue: {},
              title: "Compare these words", text: "“” → “”. Check the meaning and grammatical form in this context." },
            { tag: "German", mode: "written", locale: "de", issue: { kind: "spelling", actual: "nam", expected: "name" },
              title: "Eine kleine Schreibkorrektur", text: "Du hast „nam“ geschrieben; vergleiche es Buchstabe für Buchstabe mit „name“." },
            { tag: "right to left keeps the learner's words in their direction", mode: "written", locale: "ar",
              issue: { kind: "spelling", actual: "nam", expected: "name." }, title: "A small spelling correction",
              text: "You wrote “\u2068nam\u2069”; compare it letter by letter with “\u2068name.\u2069”." },
            { tag: "German selection", mode: "selection", locale: "de", issue: { kind: "omission", actual: "", expected: "you?" },
              title: "Was sich unterscheidet", text: "In deiner Auswahl fehlt „you?“. Vergleiche die vollständigen Antworten." }
        ]
    }

    function test_issueTexts(data) {
        if (data.mode === "selection")
            answerAt("greetings", "choice", "Hello!")
        else
            answerAt("greetings", "write", data.slip ? "i am Anna." : "Completely different")
        const pane = createPane()
        compare(pane.analysis.mode, data.mode)
        compare(pane.analysis.writingOnly === true, data.slip === true)
        if (data.locale)
            app.interfaceLocale = data.locale
        compare(pane.issueTitle(data.issue), data.title)
        compare(pane.issueText(data.issue), data.text)
    }

    function test_writtenSlipIsExplained_data() {
        return [
            { tag: "another word", answer: "My nam is Anna.", feedback: "retry", kind: "word_choice",
              title: "Compare these words", pair: "nam → name", expected: "My name is Anna.",
              text: "“nam” → “name”. Check the meaning and grammatical form in this context." },
            { tag: "a missing word", answer: "My name Anna.", feedback: "retry", kind: "omission",
              title: "A word is missing", pair: "", expected: "My name is Anna.",
              text: "Add “is”. Check its role in the complete answer below." },
            { tag: "pronoun I", answer: "i am Anna.", feedback: "spelling", kind: "capitalization",
              title: "Uppercase or lowercase?", pair: "i → I", expected: "I am Anna.",
              text: "In English, the pronoun I is always capitalized, including contractions such as I’m. Your answer keeps its credit." }
        ]
    }

    // A small i beside a wrong word: the answer lost its credit, and the note says no otherwise.
    function test_pronounNoteBesideAMistakePromisesNoCredit() {
        answerAt("greetings", "write", "i am Ana.")
        compare(learning.feedback, "retry")
        const pane = createPane()
        const entry = part(pane, "learningMistake_capitalization")
        verify(entry && entry.visible)
        compare(entry.text, "In English, the pronoun I is always capitalized, including contractions such as I’m.")
    }

    function test_writtenSlipIsExplained(data) {
        answerAt("greetings", "write", data.answer)
        compare(learning.feedback, data.feedback)
        const pane = createPane()
        verify(pane.comparing)
        compare(part(pane, "learningSubmittedAnswer").text, data.answer)
        verify(part(pane, "learningSubmittedAnswer").parent.parent.visible)
        compare(mistakes(pane).length, 1)
        const entry = part(pane, "learningMistake_" + data.kind)
        verify(entry && entry.visible)
        compare(entry.parent.children[0].text, data.title)
        compare(entry.parent.children[1].visible, data.pair.length > 0)
        if (data.pair.length > 0)
            compare(entry.parent.children[1].text, data.pair)
        compare(entry.text, data.text)
        compare(part(pane, "learningExpectedAnswer").text, data.expected)
        verify(part(pane, "learningLevelNote").visible, "a written answer with issues, not a test")
    }

    // The matching answer is one the pieces build, not a shorter accepted one.
    function test_misplacedTilesShowOnlyTheAnswers_data() {
        return [
            { tag: "missing piece", unit: "", answer: "How are", expected: "How are you?" },
            { tag: "pieces out of order", unit: "greetings-hello", answer: "morning! Good", expected: "Good morning!" }
        ]
    }

    function test_misplacedTilesShowOnlyTheAnswers(data) {
        if (data.unit)
            learning.startCourseUnit(data.unit, false)
        else
            learning.startLesson("greetings", false)
        advanceTo("tiles")
        learning.answer(data.answer)
        compare(learning.feedback, "retry")
        const pane = createPane()
        compare(pane.analysis.mode, "selection")
        verify(pane.analysis.issues.length > 0, "the analysis found what differs")
        compare(pane.issues, [])
        compare(mistakes(pane).length, 0)
        compare(part(pane, "learningSubmittedAnswer").text, data.answer)
        compare(part(pane, "learningSubmittedAnswer").parent.children[0].text, "You selected")
        compare(part(pane, "learningExpectedAnswer").text, data.expected)
        verify(pane.spokenCorrection.indexOf("The matching answer: " + data.expected) >= 0, pane.spokenCorrection)
        verify(!part(pane, "learningLevelNote").visible)
    }

    function test_rightAnswerShowsNoComparison_data() {
        return [
            { tag: "write", lesson: "greetings", type: "write", accepted: "Other accepted answers: My name's Anna. · I am Anna. · I am called Anna." },
            { tag: "choice", lesson: "greetings", type: "choice", accepted: "" }
        ]
    }

    function test_rightAnswerShowsNoComparison(data) {
        answerAt(data.lesson, data.type)
        compare(learning.feedback, "correct")
        const pane = createPane()
        verify(!pane.comparing)
        verify(!part(pane, "learningSubmittedAnswer").parent.parent.visible)
        compare(mistakes(pane).length, 0)
        compare(part(pane, "learningExpectedAnswer").text, learning.exercise.answer)
        verify(part(pane, "readLearningAnswer").visible)
        compare(part(pane, "readLearningAnswer").language, learning.exercise.answerLanguage || "en-US")
        compare(part(pane, "learningExplanation").text, learning.exercise.explanation)
        compare(part(pane, "learningAcceptedAnswers").visible, data.accepted.length > 0)
        if (data.accepted.length > 0)
            compare(part(pane, "learningAcceptedAnswers").text, data.accepted)
    }

    function test_pictureAnswerIsNamed() {
        startLesson("things")
        advanceTo("picture")
        const wrong = learning.exercise.options.find(code => code !== learning.exercise.answer)
        learning.answer(wrong)
        compare(learning.feedback, "retry")
        const pane = createPane()
        pane.answerLabel = "glass of water"
        compare(part(pane, "learningExpectedAnswer").text, "glass of water")
        verify(!part(pane, "readLearningAnswer").visible, "a picture is not read aloud")
        verify(!part(pane, "learningSubmittedAnswer").parent.parent.visible, "no analysis of a picture")
    }

    function test_narrowPaneCollapsesItsDetails() {
        answerAt("greetings", "write")
        const pane = createPane(500)
        verify(pane.compact)
        const expand = part(pane, "expandLearningFeedback")
        const details = part(pane, "learningFeedbackDetails")
        verify(expand.visible)
        verify(!details.visible)
        mouseClick(expand)
        verify(details.visible)
        verify(expand.checked)
        learning.next()
        verify(!pane.detailsExpanded, "the next exercise starts collapsed")
        verify(!details.visible)
        pane.width = 600
        verify(!expand.visible)
        verify(details.visible)
    }

    // A resize that flips the layout keeps the focus on a control that shows:
    // narrowing keeps open the details that hold it, widening hands the focus
    // of the expand button, now gone, to the details it opened.
    function test_aLayoutFlipKeepsTheFocusShown_data() {
        return [
            { tag: "details button, narrowed", from: 800, to: 500, name: "learningMoreAlternatives", lands: "learningMoreAlternatives" },
            { tag: "expand button, widened", from: 500, to: 800, name: "expandLearningFeedback", lands: "learningMoreDetails" }
        ]
    }

    function test_aLayoutFlipKeepsTheFocusShown(data) {
        learningTest.resetLearning("", true)
        verify(learning.createProfile("Mira", 16, "en-US", 0, ["space", "animals"]))
        answerAt("greetings", "write", "Something else entirely")
        compare(learning.referenceAvailable, true)
        const pane = createPane(data.from)
        if (pane.compact)
            mouseClick(part(pane, "expandLearningFeedback"))
        const control = part(pane, data.name)
        verify(control.visible)
        control.forceActiveFocus(Qt.TabFocusReason)
        pane.width = data.to
        const lands = part(pane, data.lands)
        tryVerify(() => lands.activeFocus, 1000, "the focus is on " + data.lands)
        verify(lands.visible && lands.width > 0, "it shows")
        verify(lands.visualFocus, "with its ring")
        waitForRendering(pane)
        verify(lands.visible && lands.activeFocus)
        if (pane.compact)
            verify(part(pane, "expandLearningFeedback").checked, "the details stay open")
    }

    // Nothing to expand: a right choice with no other accepted answer and no
    // look-up offers no button that would open an empty section.
    function test_narrowPaneOffersOnlyDetailsItHas() {
        answerAt("greetings", "choice")
        compare(learning.referenceAvailable, false)
        compare((learning.exercise.accepted || []).length, 0)
        const pane = createPane(500)
        verify(pane.compact)
        verify(!part(pane, "expandLearningFeedback").visible)
        verify(!part(pane, "learningFeedbackDetails").visible)
    }

    function luminance(color) {
        const channel = c => c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b)
    }

    // The verdict panel of a right answer has a plain button's fill: the button
    // that opens the details must still look like one.
    function test_detailsButtonStandsApartFromThePanel_data() {
        return [{ tag: "light", theme: "light" }, { tag: "dark", theme: "dark" }]
    }

    function test_detailsButtonStandsApartFromThePanel(data) {
        app.preferences = Object.assign(app.sessionPreferences(), { theme: data.theme })
        answerAt("greetings", "write")
        const pane = createPane(500)
        const expand = part(pane, "expandLearningFeedback")
        verify(expand.visible)
        const edge = expand.background.border.width > 0 ? expand.background.border.color : expand.background.color
        const a = luminance(edge)
        const b = luminance(Theme.soft)
        verify((Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) >= 3, edge + " on " + Theme.soft)
    }

    function test_lookUpNeedsTheService() {
        answerAt("greetings", "write")
        const pane = createPane()
        compare(learning.referenceAvailable, false)
        verify(!part(pane, "learningMoreDetails").visible)
        verify(!part(pane, "learningMoreAlternatives").visible)
    }

    function test_closingTheLookUpEndsIt() {
        answerAt("greetings", "write")
        const pane = createPane()
        const dialog = part(pane, "learningReferenceDialog")
        verify(!pane.popupOpen)
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(pane.popupOpen)
        learningAudio.readText("My name is Anna.", "en-US")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        verify(!pane.popupOpen)
        compare(learningAudio.calls[learningAudio.calls.length - 1].name, "stop")
        verify(!learningAudio.busy)
        compare(learning.reference.state === undefined || learning.reference.state === "", true)
    }
}
