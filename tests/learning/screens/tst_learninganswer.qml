import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The learner's unsent answer: the text it makes, the guarded submission, its
// life across controller changes, and keeping the answer and verdict in view.
TestCase {
    id: testCase
    name: "LearningAnswer"
    width: 1000
    height: 820
    visible: true
    when: windowShown

    Component {
        id: viewComponent
        LearningExerciseView {}
    }

    function init() {
        app.reset()
        learningAudio.reset()
        learningSpeech.reset()
        learningTest.resetLearning()
        verify(learning.createProfile("Mira", 16, "en-US", 0, ["space", "animals"]))
    }

    function createView(width, height, narrow) {
        const view = createTemporaryObject(viewComponent, testCase,
                                           { width: width || testCase.width, height: height || testCase.height,
                                             narrow: narrow === true })
        waitForRendering(view)
        return view
    }

    function part(view, name) {
        return findChild(view, name)
    }

    // As a learner would: scrolled into view, then clicked.
    function click(view, name) {
        const item = part(view, name)
        verify(item, name)
        view.revealExerciseControl(item)
        mouseClick(item)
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

    function startAt(lesson, type) {
        startLesson(lesson)
        advanceTo(type)
    }

    function test_tilesJoinInTheOrderChosen_data() {
        return [
            { tag: "chosen out of order", clicks: [2, 0, 1], tiles: [2, 0, 1] },
            { tag: "a second click removes", clicks: [2, 0, 1, 0], tiles: [2, 1] },
            { tag: "a third click appends again", clicks: [2, 0, 1, 0, 0], tiles: [2, 1, 0] },
            { tag: "started again", clicks: [3, 4, "restart", 1], tiles: [1] }
        ]
    }

    function test_tilesJoinInTheOrderChosen(data) {
        startAt("greetings", "tiles")
        const view = createView()
        const pieces = learning.exercise.options
        compare(part(view, "learningTileSentence").text, "Build your sentence below")
        compare(part(view, "restartLearningSentence").enabled, false)
        for (const tap of data.clicks)
            click(view, tap === "restart" ? "restartLearningSentence" : "learningTile_" + tap)
        compare(view.selectedTiles, data.tiles)
        const text = data.tiles.map(index => pieces[index]).join(" ")
        compare(view.answerText(), text)
        compare(part(view, "learningTileSentence").text, text)
        for (let index = 0; index < pieces.length; ++index)
            compare(part(view, "learningTile_" + index).checked, data.tiles.indexOf(index) >= 0)
    }

    function test_answerTextPerType_data() {
        return [
            { tag: "choice: the option", lesson: "greetings", type: "choice" },
            { tag: "picture: the code, not its name", lesson: "things", type: "picture" },
            { tag: "write: the field untrimmed", lesson: "greetings", type: "write" }
        ]
    }

    function test_answerTextPerType(data) {
        startAt(data.lesson, data.type)
        const view = createView()
        const expected = learning.exercise.answer
        if (data.type === "write") {
            part(view, "learningWrittenAnswer").text = "  " + expected + " "
            compare(view.answerText(), "  " + expected + " ")
        } else if (data.type === "picture") {
            click(view, "learningPictureOption_" + expected)
            compare(view.answerText(), expected)
        } else {
            click(view, "learningChoice_" + learning.exercise.options.indexOf(expected))
            compare(view.answerText(), expected)
        }
        click(view, "checkLearningAnswer")
        tryCompare(learning, "feedback", "correct")
        if (data.type !== "picture")
            compare(learning.answerFeedback.actual, view.answerText())
    }

    function test_gapSubmitsTheOptionText() {
        learning.startGrammar("present")
        const view = createView()
        const answer = learning.exercise.answer
        click(view, "learningChoice_" + learning.exercise.options.indexOf(answer))
        verify(part(view, "learningExercisePrompt").text.indexOf(answer) >= 0)
        click(view, "checkLearningAnswer")
        tryCompare(learning, "feedback", "correct")
        compare(learning.answerFeedback.actual, answer)
    }

    function test_pictureNames_data() {
        return [
            { tag: "cat", en: "cat", de: "Katze" },
            { tag: "water", en: "glass of water", de: "Glas Wasser" },
            { tag: "bicycle", en: "bicycle", de: "Fahrrad" },
            { tag: "unknown", en: "", de: "" },
            { tag: "", en: "", de: "" }
        ]
    }

    function test_pictureNames(data) {
        const view = createView()
        compare(view.pictureName(data.tag), data.en)
        app.interfaceLocale = "de"
        compare(view.pictureName(data.tag), data.de)
    }

    function test_checkNeedsAVisibleAnswer_data() {
        return [
            { tag: "empty", text: "", ready: false },
            { tag: "spaces only", text: "   \t ", ready: false },
            { tag: "a word", text: "Hi", ready: true }
        ]
    }

    function test_checkNeedsAVisibleAnswer(data) {
        startAt("greetings", "write")
        const view = createView()
        const field = part(view, "learningWrittenAnswer")
        field.text = data.text
        compare(part(view, "checkLearningAnswer").enabled, data.ready)
    }

    function test_fieldTakesAtMost300Characters() {
        startAt("greetings", "write")
        const view = createView()
        const field = part(view, "learningWrittenAnswer")
        field.forceActiveFocus()
        field.insert(0, "a".repeat(320))
        compare(field.text.length, 300)
    }

    function test_enterSubmits() {
        startAt("greetings", "write")
        const view = createView()
        const field = part(view, "learningWrittenAnswer")
        field.forceActiveFocus()
        field.text = "Nothing like it"
        keyClick(Qt.Key_Return)
        tryCompare(learning, "feedback", "retry")
        compare(learning.answerFeedback.actual, "Nothing like it")
        // A late second submission with the right text is dropped, not judged.
        const judged = learning.activityKey
        field.text = learning.exercise.answer
        field.accepted()
        view.submitAnswer()
        wait(0)
        compare(learning.feedback, "retry")
        compare(learning.activityKey, judged)
    }

    // Enter and "Check" in one turn send one answer, composed when it is sent.
    function test_twoSubmissionsInOneTurnSendOne() {
        startAt("greetings", "choice")
        const view = createView()
        const options = learning.exercise.options
        const answer = learning.exercise.answer
        view.selectedAnswer = options.find(option => option !== answer)
        view.submitAnswer()
        view.selectedAnswer = answer
        view.submitAnswer()
        compare(learning.feedback, "", "nothing is sent before the deferral")
        tryCompare(learning, "feedback", "correct")
        compare(learning.answerFeedback.actual, answer)
    }

    function test_submitIsDroppedAfterLeaving_data() {
        return [
            { tag: "left and restarted", restart: true },
            { tag: "left", restart: false },
            { tag: "hidden page", hide: true }
        ]
    }

    // The deferred call checks the activity it was made for: a lesson left and
    // started again in the same turn has a new key, though its first exercise,
    // title and position are the same.
    function test_submitIsDroppedAfterLeaving(data) {
        learning.startLesson("greetings", false)
        const view = createView()
        const answer = learning.exercise.answer
        view.selectedAnswer = answer
        view.submitAnswer()
        if (data.hide) {
            view.visible = false
        } else {
            learning.leaveLesson()
            if (data.restart)
                learning.startLesson("greetings", false)
        }
        view.selectedAnswer = answer
        wait(0)
        wait(0)
        compare(learning.feedback, "")
        if (data.restart || data.hide) {
            compare(learning.stage, "exercise")
            compare(learning.position, 0)
        }
    }

    function test_answerSurvivesChangesOfTheSameExercise() {
        startAt("greetings", "tiles")
        const view = createView()
        click(view, "learningTile_1")
        click(view, "learningTile_0")
        learning.revealHint()
        // A change announced meanwhile, as a refresh does once a word falls due.
        learning.changed()
        compare(view.selectedTiles, [1, 0])
        learning.answer(learning.exercise.answer)
        compare(view.selectedTiles, [1, 0], "the verdict keeps the pieces")
        const scroll = part(view, "learningLessonScroll").contentItem
        scroll.contentY = 40
        learning.next()
        compare(view.selectedTiles, [])
        compare(view.selectedAnswer, "")
        compare(part(view, "learningWrittenAnswer").text, "")
        compare(scroll.contentY, 0)
    }

    function test_answerIsClearedWhenTheSameLessonStartsAgain() {
        learning.startLesson("greetings", false)
        const view = createView()
        view.selectedAnswer = "Hello!"
        const key = view.exerciseKey
        learning.leaveLesson()
        learning.startLesson("greetings", false)
        compare(view.exerciseKey, key, "same stage, title and position")
        compare(view.selectedAnswer, "", "the stage passed through home")
    }

    function test_resetAnswerClearsEverything() {
        startAt("greetings", "write")
        const view = createView()
        view.selectedAnswer = "x"
        view.selectedTiles = [1]
        part(view, "learningWrittenAnswer").text = "typed"
        view.resetAnswer()
        compare(view.selectedAnswer, "")
        compare(view.selectedTiles, [])
        compare(part(view, "learningWrittenAnswer").text, "")
    }

    function test_writingExerciseTakesTheFocus() {
        startAt("greetings", "tiles")
        const view = createView()
        const field = part(view, "learningWrittenAnswer")
        learning.answer(learning.exercise.answer)
        learning.next()
        compare(learning.exercise.type, "write")
        if (Qt.application.state !== Qt.ApplicationActive)
            skip("the window is not active on this platform")
        tryVerify(() => field.activeFocus)
        // After a phrase the field takes the focus back, unless the exercise changed.
        part(view, "leaveLearningExercise").forceActiveFocus()
        learningAudio.phraseFinished()
        tryVerify(() => field.activeFocus)
    }

    // Scroll positions in a lesson view lower than its content.
    function test_revealKeepsControlsInView() {
        startAt("greetings", "choice")
        const view = createView(600, 330, true)
        const flick = part(view, "learningLessonScroll").contentItem
        verify(flick.contentHeight > flick.height + 100, "the lesson scrolls")
        const last = part(view, "learningChoice_3")
        const row = last.parent
        last.forceActiveFocus(Qt.TabFocusReason)
        const bottom = row.mapToItem(flick.contentItem, 0, 0).y + row.height
        tryCompare(flick, "contentY", bottom - flick.height + 8)
        const first = part(view, "learningChoice_0")
        first.forceActiveFocus(Qt.TabFocusReason)
        const top = first.parent.mapToItem(flick.contentItem, 0, 0).y
        tryCompare(flick, "contentY", Math.max(0, top - 8))
    }

    function test_revealFeedbackPlacesItsTop() {
        startAt("greetings", "write")
        const view = createView(600, 300, true)
        const field = part(view, "learningWrittenAnswer")
        field.text = "Something else"
        view.submitAnswer()
        tryCompare(learning, "feedback", "retry")
        const flick = part(view, "learningLessonScroll").contentItem
        const panel = part(view, "learningExerciseFeedback")
        waitForRendering(view)
        verify(panel.height > flick.height, "the verdict is taller than the view")
        const top = panel.mapToItem(flick.contentItem, 0, 0).y
        tryCompare(flick, "contentY", Math.min(flick.contentHeight - flick.height, top - 8))
        flick.contentY = 0
        learning.changed()
        tryCompare(flick, "contentY", Math.min(flick.contentHeight - flick.height, top - 8))
    }
}
