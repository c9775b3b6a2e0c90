import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The exercise view on the offline starter lessons of the real controller:
// the card of every exercise type, the verdict, the action bar and the layouts.
TestCase {
    id: testCase
    name: "LearningExercise"
    width: 1000
    height: 820
    visible: true
    when: windowShown

    Component {
        id: viewComponent
        LearningExerciseView {}
    }

    Component {
        id: screenComponent
        Rectangle {
            property alias view: screenView
            color: Theme.canvas
            LearningExerciseView {
                id: screenView
                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: leaveSpy
        signalName: "leaveRequested"
    }

    SignalSpy {
        id: returnSpy
        signalName: "returnRequested"
    }

    function init() {
        app.reset()
        desktop.reset()
        learningAudio.reset()
        learningSpeech.reset()
        learningTest.resetLearning()
        verify(learning.createProfile("Mira", 16, "en-US", 0, ["space", "animals"]))
    }

    function createView(width, height, narrow) {
        const view = createTemporaryObject(viewComponent, testCase,
                                           { width: width || testCase.width, height: height || testCase.height,
                                             narrow: narrow === true })
        leaveSpy.clear()
        leaveSpy.target = view
        returnSpy.clear()
        returnSpy.target = view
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

    // Answers and moves on until an exercise of that type is on screen.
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

    function startExercise(type) {
        if (type === "listen")
            learning.startListening("greetings-hello")
        else if (type === "speak")
            learning.startSpeaking("greetings-hello")
        else if (type === "gap")
            learning.startGrammar("present")
        else
            startLesson(type === "picture" ? "things" : "greetings")
        compare(learning.stage, "exercise")
        advanceTo(type === "gap" ? "choice" : type)
    }

    function visibleChildren(view, prefix) {
        const found = []
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (String(child.objectName).startsWith(prefix) && child.visible)
                    found.push(child)
                visit(child)
            }
        }
        visit(view)
        return found
    }

    function test_cardOfEachType_data() {
        return [
            { tag: "choice", heading: "Choose the answer that fits", prompt: true, choices: 4, tiles: 0, pictures: 0,
              field: false, hint: true, check: true, mascot: "discovery", origin: "Saved practice" },
            { tag: "tiles", heading: "Put the pieces together", prompt: true, choices: 0, tiles: 5, pictures: 0,
              field: false, hint: true, check: true, mascot: "discovery", origin: "Saved practice" },
            { tag: "write", heading: "Your turn to write", prompt: true, choices: 0, tiles: 0, pictures: 0,
              field: true, hint: true, check: true, mascot: "discovery", origin: "Saved practice" },
            { tag: "picture", heading: "Try it out loud", prompt: true, choices: 0, tiles: 0, pictures: 4,
              field: false, hint: true, check: true, mascot: "discovery", origin: "Saved practice" },
            { tag: "listen", heading: "An ear for language", prompt: false, choices: 0, tiles: 0, pictures: 0,
              field: true, hint: false, check: true, mascot: "listening", origin: "Listening" },
            { tag: "speak", heading: "Try it out loud", prompt: false, choices: 0, tiles: 0, pictures: 0,
              field: false, hint: false, check: false, mascot: "speaking", origin: "Speaking" },
            { tag: "gap", heading: "Choose the answer that fits", prompt: true, choices: 4, tiles: 0, pictures: 0,
              field: false, hint: true, check: true, mascot: "discovery", origin: "Grammar" }
        ]
    }

    function test_cardOfEachType(data) {
        startExercise(data.tag)
        const view = createView()
        compare(part(view, "learningExerciseHeading").text, data.heading)
        compare(part(view, "learningExerciseCounter").text, "Activity %1 of %2".arg(learning.position + 1).arg(learning.total))
        compare(part(view, "learningExerciseOrigin").text, data.origin)
        compare(part(view, "learningExercisePrompt").visible, data.prompt)
        compare(part(view, "learningExercisePrompt").text.length > 0, data.prompt)
        compare(part(view, "readLearningPrompt").visible, data.prompt)
        compare(visibleChildren(view, "learningChoice_").length, data.choices)
        compare(visibleChildren(view, "learningTile_").length, data.tiles)
        compare(visibleChildren(view, "learningPictureOption_").length, data.pictures)
        compare(part(view, "learningWrittenAnswer").visible, data.field)
        compare(part(view, "revealLearningHint").visible, data.hint)
        compare(part(view, "checkLearningAnswer").visible, data.check)
        compare(part(view, "checkLearningAnswer").enabled, false, "nothing chosen yet")
        compare(part(view, "acceptSpeakingAttempt").visible, !data.check)
        compare(part(view, "nextLearningExercise").visible, false)
        compare(part(view, "learningExerciseFeedback").visible, false)
        compare(part(view, "learningListeningControls").readingOnly, data.tag !== "listen")
        compare(view.mascot(), "qrc:/learning/sarvel/learn-sarvel-" + data.mascot + ".png")
        compare(view.gapTask, data.tag === "gap")
    }

    // A course lesson is named as its unit on the path, and counts in the
    // interface language's digits.
    function test_lessonNameAndCountFollowTheInterface_data() {
        return [
            { tag: "ar", locale: "ar", title: "إلقاء التحية", digits: "٠١٢٣٤٥٦٧٨٩" },
            { tag: "de", locale: "de", title: "Hallo sagen", digits: "0123456789" },
            { tag: "en", locale: "en", title: "Saying hello", digits: "0123456789" }
        ]
    }

    function test_lessonNameAndCountFollowTheInterface(data) {
        app.showInterfaceIn(data.locale)
        learning.startCourseUnit("greetings-hello", false)
        compare(learning.stage, "exercise")
        learning.answer(learning.exercise.answer)
        learning.next()
        const view = createView()
        compare(part(view, "learningLessonScroll").accessibleName, data.title)
        const figure = n => String(n).replace(/[0-9]/g, d => data.digits[d])
        const count = figure(learning.position + 1) + " "
        const total = " " + figure(learning.total)
        for (const text of [part(view, "learningExerciseCounter").text, part(view, "learningExerciseHeading").Accessible.name]) {
            verify(text.indexOf(count) >= 0 && text.indexOf(total) >= 0, text)
            compare(/[0-9]/.test(text), data.locale !== "ar", text)
        }
    }

    function test_choiceOptionsAreLetteredRadioButtons() {
        startExercise("choice")
        const view = createView()
        const options = learning.exercise.options
        for (let i = 0; i < options.length; ++i) {
            const button = part(view, "learningChoice_" + i)
            compare(part(view, "learningChoiceLetter_" + i).text, String.fromCharCode(65 + i))
            compare(button.Accessible.name, String.fromCharCode(65 + i) + ": " + options[i])
            compare(button.Accessible.role, Accessible.RadioButton)
        }
        click(view, "learningChoice_1")
        compare(view.selectedAnswer, options[1])
        verify(part(view, "learningChoice_1").checked)
        verify(part(view, "learningChoiceCheck_1").visible)
        verify(!part(view, "learningChoiceCheck_0").visible)
        verify(part(view, "checkLearningAnswer").enabled)
    }

    function test_gapPromptShowsTheChoice() {
        startExercise("gap")
        const view = createView()
        const prompt = learning.exercise.prompt
        verify(prompt.indexOf("____") >= 0)
        compare(part(view, "learningExercisePrompt").text, prompt)
        const option = learning.exercise.options[2]
        click(view, "learningChoice_2")
        compare(part(view, "learningExercisePrompt").text, prompt.replace("____", option))
        compare(part(view, "readLearningPrompt").phrase, prompt, "reads the prompt as stored")
        view.selectedAnswer = "$& ____"
        compare(part(view, "learningExercisePrompt").text, prompt.replace("____", () => "$& ____"),
                "a choice is placed as written, and only into the first gap")
    }

    function test_pictureCardsNameTheirPicture() {
        startExercise("picture")
        const view = createView()
        for (const code of learning.exercise.options) {
            const card = part(view, "learningPictureOption_" + code)
            compare(card.Accessible.name, view.pictureName(code))
            verify(card.Accessible.name.length > 0)
            compare(card.Accessible.role, Accessible.RadioButton)
            compare(card.contentItem.source.toString(), "qrc:/learning/cards/learn-card-" + code + ".png")
            tryCompare(card.contentItem, "status", Image.Ready)
        }
        const code = learning.exercise.options[3]
        click(view, "learningPictureOption_" + code)
        compare(view.selectedAnswer, code)
        verify(part(view, "learningPictureOption_" + code).checked)
    }

    // The verdict of the controller on a right and a wrong answer, per type.
    function test_verdict_data() {
        return [
            { tag: "choice right", type: "choice", right: true, feedback: "correct", title: "You remembered it!" },
            { tag: "choice wrong", type: "choice", right: false, feedback: "retry", title: "Let's remember this one together." },
            { tag: "tiles right", type: "tiles", right: true, feedback: "correct", title: "You remembered it!" },
            { tag: "tiles wrong", type: "tiles", right: false, feedback: "retry", title: "Let's remember this one together." },
            { tag: "write right", type: "write", right: true, feedback: "correct", title: "You remembered it!" },
            { tag: "write wrong", type: "write", right: false, feedback: "retry", title: "Let's remember this one together." },
            { tag: "picture right", type: "picture", right: true, feedback: "correct", title: "You remembered it!" },
            { tag: "picture wrong", type: "picture", right: false, feedback: "retry", title: "Let's remember this one together." },
            { tag: "listen revealed, right", type: "listen", right: true, feedback: "assisted",
              title: "You found it with a little help." },
            { tag: "hint, then right", type: "choice", right: true, hint: true, feedback: "assisted",
              title: "You found it with a little help." }
        ]
    }

    function answerBy(view, type, right) {
        const task = learning.exercise
        const options = task.options || []
        if (type === "choice" || type === "picture") {
            const index = options.findIndex(option => (option === task.answer) === right)
            click(view, type === "choice" ? "learningChoice_" + index : "learningPictureOption_" + options[index])
        } else if (type === "tiles") {
            const words = right ? task.answer.split(" ") : [options[options.length - 1]]
            const used = []
            for (const word of words) {
                const index = options.findIndex((option, at) => option === word && used.indexOf(at) < 0)
                used.push(index)
                click(view, "learningTile_" + index)
            }
        } else {
            const field = part(view, "learningWrittenAnswer")
            field.forceActiveFocus()
            field.text = right ? task.answer : "Something else entirely"
        }
        tryCompare(part(view, "checkLearningAnswer"), "enabled", true)
        click(view, "checkLearningAnswer")
    }

    function test_verdict(data) {
        startExercise(data.type)
        if (data.type === "listen")
            learning.revealListeningText()
        const view = createView()
        if (data.hint) {
            click(view, "revealLearningHint")
            tryCompare(part(view, "learningHint"), "visible", true)
            compare(part(view, "learningHint").text, learning.exercise.hint)
        }
        answerBy(view, data.type, data.right)
        tryCompare(learning, "feedback", data.feedback)
        const title = part(view, "learningFeedbackTitle")
        compare(title.text, data.title)
        verify(part(view, "learningExerciseFeedback").visible)
        compare(part(view, "learningExerciseFeedback").color, data.feedback === "retry" ? Theme.warningSurface : Theme.soft)
        compare(title.color, data.feedback === "retry" ? Theme.warning : Theme.success)
        verify(!part(view, "checkLearningAnswer").visible)
        verify(part(view, "nextLearningExercise").visible)
        verify(!part(view, "revealLearningHint").visible)
        compare(part(view, "learningHint").visible, data.hint === true, "a shown hint stays")
        const pose = data.feedback === "retry" ? "encouraging" : data.type === "listen" ? "listening" : "discovery"
        compare(view.mascot(), "qrc:/learning/sarvel/learn-sarvel-" + pose + ".png")
        for (const control of visibleChildren(view, "learningChoice_").concat(visibleChildren(view, "learningTile_"),
                                                                                visibleChildren(view, "learningPictureOption_")))
            verify(!control.enabled, control.objectName + " is disabled under the verdict")
        verify(view.answerText().length > 0, "the answer stays visible")
        if (data.type === "write" || data.type === "listen")
            verify(!part(view, "learningWrittenAnswer").enabled)
        if (data.type === "picture") {
            compare(part(view, "learningExpectedAnswer").text, view.pictureName(learning.exercise.answer))
            verify(!part(view, "readLearningAnswer").visible)
        }
        tryVerify(() => part(view, "nextLearningExercise").activeFocus, 1000, "Continue takes the keyboard")
        // Continue reads the verdict; after a mistake the corrections and the matching answer too,
        // which are plain text on the card.
        const said = part(view, "nextLearningExercise").Accessible.description
        if (data.feedback === "retry") {
            verify(said.startsWith(data.title + " "), said)
            const expected = part(view, "learningExpectedAnswer").text
            verify(expected.length > 0)
            verify(said.endsWith("The matching answer: " + expected), said)
            for (const mistake of visibleChildren(view, "learningMistake_"))
                verify(said.indexOf(mistake.text) > 0, said + " reads " + mistake.text)
        } else {
            compare(said, data.title)
        }
        // Moving on through the verdict's own controls is not undone by a change announced meanwhile.
        const leave = part(view, "leaveLearningExercise")
        leave.forceActiveFocus(Qt.TabFocusReason)
        learning.changed()
        wait(0)
        verify(leave.activeFocus)
    }

    // "Continue" takes the place and the focus of "Check": the second half of
    // a double click, or a second Enter, must not skip the verdict just shown.
    function test_aDoubleCheckKeepsTheVerdict_data() {
        return [{ tag: "double click" }, { tag: "double Enter", keyboard: true }]
    }

    function test_aDoubleCheckKeepsTheVerdict(data) {
        startExercise("write")
        const view = createView()
        const position = learning.position
        const field = part(view, "learningWrittenAnswer")
        field.forceActiveFocus()
        field.text = learning.exercise.answer
        const check = part(view, "checkLearningAnswer")
        const next = part(view, "nextLearningExercise")
        if (data.keyboard) {
            keyClick(Qt.Key_Return)
            tryVerify(() => next.activeFocus, 300)
            keyClick(Qt.Key_Return)
        } else {
            view.revealExerciseControl(check)
            mouseClick(check)
            // The second press of the pair lands on "Continue", which took the place of "Check".
            tryVerify(() => next.visible, 300)
            mouseClick(next)
        }
        wait(20)
        compare(learning.feedback, "correct")
        compare(learning.position, position, "the verdict stays on screen")
        // A deliberate press after the interval goes on.
        wait(Qt.styleHints.mouseDoubleClickInterval)
        if (data.keyboard)
            keyClick(Qt.Key_Return)
        else
            mouseClick(next)
        compare(learning.position, position + 1)
    }

    // The mark of a chosen piece or day comes with its own room: choosing one
    // moves no other piece under the pointer.
    function test_choosingATileMovesNoTile() {
        startExercise("tiles")
        const view = createView()
        const tiles = visibleChildren(view, "learningTile_")
        verify(tiles.length > 2)
        const place = () => tiles.map(tile => [tile.x, tile.y, tile.width, tile.height].join(","))
        const before = place()
        click(view, tiles[0].objectName)
        verify(tiles[0].checked)
        compare(tiles[0].iconName, "check")
        waitForRendering(view)
        compare(place(), before)
        click(view, tiles[0].objectName)
        verify(!tiles[0].checked)
        waitForRendering(view)
        compare(place(), before)
    }

    // "Start the sentence again" turns itself off: the focus goes on from the
    // first piece, never to nothing.
    function test_restartingTheSentenceFocusesTheFirstPiece() {
        startExercise("tiles")
        const view = createView()
        const restart = part(view, "restartLearningSentence")
        part(view, "learningTile_1").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(view.selectedTiles, [1])
        restart.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(view.selectedTiles, [])
        verify(!restart.enabled)
        const first = part(view, "learningTile_0")
        compare(testCase.Window.window.activeFocusItem, first)
        verify(first.visualFocus, "the ring shows where the keyboard is")
    }

    function test_continueShowsTheNextExerciseUntilTheResult() {
        learning.startLesson("greetings", false)
        const view = createView()
        const total = learning.total
        for (let step = 0; step < total; ++step) {
            compare(part(view, "learningExerciseCounter").text, "Activity %1 of %2".arg(step + 1).arg(total))
            learning.answer(learning.exercise.answer)
            // Past the double-click guard of a verdict that has just appeared.
            wait(Qt.styleHints.mouseDoubleClickInterval)
            click(view, "nextLearningExercise")
            compare(view.selectedAnswer, "")
        }
        compare(learning.stage, "complete")
        const result = part(view, "learningResultPane")
        verify(result.visible)
        verify(!part(view, "learningLessonScroll").visible)
        verify(!part(view, "learningExerciseActions").visible)
        result.returnRequested()
        compare(returnSpy.count, 1)
    }

    // Keyboard only: Tab reaches every control of the card and the action bar,
    // the options as one stop, the arrows move between them and choose, and
    // Space on an option chooses it.
    function test_tabReachesEveryControl() {
        startExercise("choice")
        const view = createView()
        part(view, "readLearningPrompt").forceActiveFocus(Qt.TabFocusReason)
        const reached = []
        for (let step = 0; step < 20; ++step) {
            const item = testCase.Window.activeFocusItem
            if (item && item.objectName)
                reached.push(item.objectName)
            keyClick(Qt.Key_Tab)
        }
        for (const name of ["learningChoice_0", "revealLearningHint", "leaveLearningExercise"])
            verify(reached.indexOf(name) >= 0, name + " in " + reached)
        for (const name of ["learningChoice_1", "learningChoice_2", "learningChoice_3"])
            verify(reached.indexOf(name) < 0, name + " is reached with the arrows, not Tab: " + reached)
        part(view, "learningChoice_0").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(part(view, "learningChoice_1").activeFocus)
        compare(view.selectedAnswer, learning.exercise.options[1])
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(part(view, "learningChoice_3").activeFocus, "the arrows wrap round")
        compare(view.selectedAnswer, learning.exercise.options[3])
        part(view, "learningChoice_2").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(view.selectedAnswer, learning.exercise.options[2])
        verify(reached.indexOf("checkLearningAnswer") < 0, "Check is left out while nothing is chosen")
        part(view, "leaveLearningExercise").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(part(view, "checkLearningAnswer").activeFocus)
    }

    function test_leaveAsksThePage() {
        learning.startLesson("greetings", false)
        const view = createView()
        click(view, "leaveLearningExercise")
        compare(leaveSpy.count, 1)
        compare(learning.stage, "exercise", "leaving itself is the dialog's")
    }

    function test_listeningFieldWaitsForThePhrase() {
        startExercise("listen")
        const view = createView()
        const field = part(view, "learningWrittenAnswer")
        verify(!field.enabled)
        field.text = "Hello"
        verify(!part(view, "checkLearningAnswer").enabled)
        view.submitAnswer()
        wait(0)
        compare(learning.feedback, "")
        learning.revealListeningText()
        verify(field.enabled)
        verify(part(view, "checkLearningAnswer").enabled, "the typed text survived the reveal")
    }

    function test_speakingKeepsOnlyAFinishedAttempt() {
        startExercise("speak")
        const view = createView()
        const keep = part(view, "acceptSpeakingAttempt")
        verify(keep.visible)
        verify(!keep.enabled)
        verify(!part(view, "checkLearningAnswer").visible)
        learning.skipSpeaking()
        compare(learning.feedback, "skipped")
        compare(part(view, "learningFeedbackTitle").text, "You can come back to this phrase any time.")
        compare(part(view, "learningExerciseFeedback").color, Theme.soft)
        verify(!keep.visible)
        verify(part(view, "nextLearningExercise").visible)
    }

    function test_layout_data() {
        return [
            { tag: "wide", width: 1000, narrow: false, radius: 20, border: 1, mascot: 104, card: 170,
              bar: Theme.surface, barRadius: 16 },
            { tag: "narrow", width: 600, narrow: true, radius: 0, border: 0, mascot: 48, card: 136,
              bar: Theme.canvas, barRadius: 0 }
        ]
    }

    function test_layout(data) {
        startExercise("picture")
        const view = createView(data.width, 1200, data.narrow)
        const card = part(view, "learningExerciseCard")
        compare(card.radius, data.radius)
        compare(card.border.width, data.border)
        compare(card.color, data.narrow ? Qt.rgba(0, 0, 0, 0) : Theme.surface)
        compare(card.width, Math.min(data.width, 960))
        compare(part(view, "learningExerciseOrigin").visible, !data.narrow)
        const code = learning.exercise.options[0]
        compare(part(view, "learningPictureOption_" + code).height, data.card)
        const header = part(view, "learningExerciseCounter").parent.parent
        compare(header.children[0].width, data.mascot)
        const bar = part(view, "learningExerciseActions")
        compare(bar.color, data.bar)
        compare(bar.radius, data.barRadius)
        compare(bar.width, Math.min(data.width, 960))
        const scroll = part(view, "learningLessonScroll")
        compare(scroll.contentHeight, card.height + (data.narrow ? 16 : 48))
        compare(scroll.height, scroll.contentHeight, "a short card does not stretch")
        compare(bar.y, scroll.y + scroll.height + view.spacing, "the bar sits under the card")
    }

    // The page can turn narrow after the view was laid out wide (a window
    // made smaller, or the page opened while a lesson runs): the header row
    // takes the narrow sizes too, and its mascot stays clear of the prompt.
    function test_headerFollowsALaterNarrowLayout_data() {
        return [{ tag: "write", type: "write" }, { tag: "choice", type: "choice" },
                { tag: "choice, turned narrow while hidden", type: "choice", hidden: true }]
    }

    function test_headerFollowsALaterNarrowLayout(data) {
        startExercise(data.type)
        const view = createView(1000, 900, false)
        const header = part(view, "learningExerciseCounter").parent.parent
        const mascot = header.children[0]
        compare(mascot.width, 104)
        if (data.hidden)
            view.visible = false
        view.width = 600
        view.narrow = true
        if (data.hidden) {
            wait(50)
            view.visible = true
        }
        waitForRendering(view)
        const prompt = part(view, "learningExercisePrompt")
        tryCompare(mascot, "width", 48)
        compare(mascot.height, 48)
        const mascotBottom = mascot.mapToItem(view, 0, mascot.height).y
        const promptTop = prompt.mapToItem(view, 0, 0).y
        verify(mascotBottom <= promptTop, "mascot ends at " + mascotBottom + ", prompt starts at " + promptTop)
        compare(header.x, 0)
        compare(header.width, part(view, "learningExerciseCard").width)
    }

    Component {
        id: slicedComponent
        Loader {
            property bool narrow: width < 720
            asynchronous: true
            sourceComponent: Component {
                LearningExerciseView {
                    narrow: parent ? parent.narrow : true
                }
            }
        }
    }

    // Built in slices while its size settles, as the page builds it: the
    // mascot is centred on the header and clear of the prompt.
    function test_headerBuiltInSlicesKeepsClearOfThePrompt() {
        startExercise("choice")
        for (let round = 0; round < 6; ++round) {
            const loader = createTemporaryObject(slicedComponent, testCase, { width: 0, height: 760 })
            wait(round * 3)
            loader.width = 608
            tryCompare(loader, "status", Loader.Ready)
            const view = loader.item
            waitForRendering(view)
            wait(50)
            const header = part(view, "learningExerciseCounter").parent.parent
            const mascot = header.children[0]
            const labels = part(view, "learningExerciseCounter").parent
            compare(mascot.width, 48)
            verify(mascot.y >= 0 && mascot.y + mascot.height <= header.height,
                   "round " + round + ": mascot " + mascot.y + "+" + mascot.height + " in a header of " + header.height)
            verify(labels.y + labels.height <= header.height + 0.5,
                   "round " + round + ": labels " + labels.y + "+" + labels.height + " in a header of " + header.height)
            const promptTop = part(view, "learningExercisePrompt").mapToItem(view, 0, 0).y
            verify(mascot.mapToItem(view, 0, mascot.height).y <= promptTop)
            loader.destroy()
        }
    }

    // Every item that clips between the ring and the view: the ring must lie
    // inside each of them, or a part of it is cut away.
    function ringCutBy(ring, view) {
        const cuts = []
        for (let at = ring.parent; at && at !== view.parent; at = at.parent) {
            if (!at.clip)
                continue
            const box = ring.mapToItem(at, 0, 0)
            if (box.x < 0 || box.y < 0 || box.x + ring.width > at.width || box.y + ring.height > at.height)
                cuts.push((at.objectName || String(at)) + " at " + box.x + "," + box.y + " of " + at.width + "x" + at.height)
        }
        return cuts
    }

    function test_headingRingsAreWhole_data() {
        const rows = []
        for (const mirrored of [false, true]) {
            for (const width of [600, 1000]) {
                const side = (width < 720 ? "narrow" : "wide") + (mirrored ? " rtl" : "")
                rows.push({ tag: "heading " + side, type: "choice", name: "learningExerciseHeading", width: width, mirrored: mirrored })
                rows.push({ tag: "hint " + side, type: "write", name: "learningHint", width: width, mirrored: mirrored })
                rows.push({ tag: "phrase " + side, type: "listen", name: "learningTranscript", width: width, mirrored: mirrored })
            }
        }
        return rows
    }

    // A focused heading's ring shows whole at the card's edge, and the card
    // stays where it was: edge to edge when narrow, centred when wide.
    function test_headingRingsAreWhole(data) {
        startExercise(data.type)
        const narrow = data.width < 720
        const view = createView(data.width, 1200, narrow)
        view.LayoutMirroring.enabled = data.mirrored
        view.LayoutMirroring.childrenInherit = true
        if (data.type === "write")
            learning.revealHint()
        if (data.type === "listen")
            learning.revealListeningText()
        waitForRendering(view)
        const heading = part(view, data.name)
        tryVerify(() => heading.visible && heading.width > 0)
        heading.forceActiveFocus(Qt.OtherFocusReason)
        const ring = findChild(heading, "focusHeadingRing")
        verify(ring.visible)
        compare(ringCutBy(ring, view), [])
        const card = part(view, "learningExerciseCard")
        compare(card.mapToItem(view, 0, 0).x, narrow ? 0 : (data.width - 960) / 2)
        compare(card.width, Math.min(data.width, 960))
    }

    function test_focusedControlsScrollIntoView_data() {
        return [
            { tag: "read button of the last option", type: "choice", find: view => part(view, "learningChoice_3").parent.children[1] },
            { tag: "read button of the hint", type: "write", hint: true, find: view => part(view, "learningHint").parent.children[1] },
            { tag: "last tile", type: "tiles", find: view => part(view, "learningTile_" + (learning.exercise.options.length - 1)) },
            { tag: "hint button", type: "write", find: view => part(view, "revealLearningHint") },
            { tag: "last picture card", type: "picture",
              find: view => part(view, "learningPictureOption_" + learning.exercise.options[learning.exercise.options.length - 1]) }
        ]
    }

    // Tab lands on a control below the fold of a short window: the card
    // scrolls until the whole control shows.
    function test_focusedControlsScrollIntoView(data) {
        startExercise(data.type)
        const view = createView(600, 420, true)
        if (data.hint)
            learning.revealHint()
        waitForRendering(view)
        const scroll = part(view, "learningLessonScroll")
        const control = data.find(view)
        verify(control && control.visible)
        const flick = scroll.contentItem
        flick.contentY = 0
        control.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => {
            const y = control.mapToItem(scroll, 0, 0).y
            return y >= 0 && y + control.height <= scroll.height
        }, 2000, "the focused control shows whole")
    }

    // The hint button hands the focus to the hint it shows: in a short window
    // the hint, below the answer controls, scrolls into view whole.
    function test_shownHintTakesTheFocusInView_data() {
        return ["choice", "tiles", "write", "picture"].map(type => ({ tag: type, type: type }))
    }

    function test_shownHintTakesTheFocusInView(data) {
        startExercise(data.type)
        const view = createView(600, 420, true)
        const scroll = part(view, "learningLessonScroll")
        const button = part(view, "revealLearningHint")
        button.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => shownWhole(button, scroll), 2000, "the focused button shows whole")
        keyClick(Qt.Key_Space)
        const hint = part(view, "learningHint")
        tryVerify(() => hint.activeFocus, 2000, "the hint takes the focus")
        tryVerify(() => shownWhole(hint, scroll), 2000, "the focused hint shows whole")
        // Still there once the card has been laid out and drawn again.
        waitForRendering(view)
        verify(shownWhole(hint, scroll), "the focused hint stays in view at " + hint.mapToItem(scroll, 0, 0).y)
    }

    // The item's rectangle lies inside the scroll view's viewport and the window.
    function shownWhole(item, scroll) {
        const inScroll = item.mapToItem(scroll, 0, 0)
        const inWindow = item.mapToItem(null, 0, 0)
        return item.visible && item.height > 0 && inScroll.y >= 0 && inScroll.y + item.height <= scroll.height
               && inWindow.y >= 0 && inWindow.y + item.height <= testCase.height
    }

    // The control an item of the card names by its accessible description.
    function described(view, text) {
        const found = []
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.visible && child.description === text)
                    found.push(child)
                visit(child)
            }
        }
        visit(view)
        return found[0] || null
    }

    // After a wrong answer the verdict shows; the learner goes back into the
    // card and the window changes size. The width reflows the texts, so the
    // verdict changes height: the focused control, not the verdict, stays whole in view.
    function test_aResizeAfterTheVerdictKeepsTheFocusInView_data() {
        const wide = { width: 1000, height: 620 }
        const small = { width: 600, height: 380 }
        const rows = [
            { tag: "task, wide to small", type: "choice", control: () => Strings.t("Read the task aloud", "Aufgabe vorlesen"), from: wide, to: small },
            { tag: "option A, wide to small", type: "choice", control: () => "Read option A aloud", from: wide, to: small },
            { tag: "option C, wide to small", type: "choice", control: () => "Read option C aloud", from: wide, to: small },
            { tag: "sentence, wide to small", type: "tiles", control: () => "Read your sentence aloud", from: wide, to: small },
            { tag: "explanation, wide to small", type: "choice", control: () => "Read the explanation aloud", from: wide, to: small },
            { tag: "task, small to wide", type: "choice", control: () => Strings.t("Read the task aloud", "Aufgabe vorlesen"), from: small, to: wide },
            { tag: "explanation, small to wide", type: "choice", control: () => "Read the explanation aloud", from: small, to: wide },
            { tag: "vocabulary review", type: "vocabulary", control: () => Strings.t("Read the task aloud", "Aufgabe vorlesen"), from: wide, to: small }
        ]
        return rows.concat(["de", "ar"].map(locale => Object.assign({}, rows[0], { tag: rows[0].tag + " " + locale, locale: locale })))
    }

    function test_aResizeAfterTheVerdictKeepsTheFocusInView(data) {
        if (data.locale === "ar")
            app.catalogs = { ar: catalog("ar") }
        if (data.locale)
            app.interfaceLocale = data.locale
        if (data.type === "vocabulary") {
            learningTest.resetLearning("lpath-chapter5")
            learning.startRecommendedVocabulary()
            compare(learning.stage, "exercise")
        } else {
            startExercise(data.type)
        }
        const screen = createTemporaryObject(screenComponent, testCase, { width: data.from.width, height: data.from.height })
        const view = screen.view
        const narrowAt = size => size.width < 720 || size.height < 500
        view.narrow = narrowAt(data.from)
        view.LayoutMirroring.enabled = Strings.rtl
        view.LayoutMirroring.childrenInherit = true
        waitForRendering(screen)
        answerBy(view, learning.exercise.type, false)
        tryCompare(learning, "feedback", "retry")
        tryVerify(() => part(view, "nextLearningExercise").activeFocus, 1000, "Continue takes the keyboard")
        waitForRendering(screen)
        const scroll = part(view, "learningLessonScroll")
        const control = described(view, data.control())
        verify(control, data.control())
        control.forceActiveFocus(Qt.BacktabFocusReason)
        tryVerify(() => shownWhole(control, scroll), 2000, "the focused control shows whole before the resize")
        screen.width = data.to.width
        screen.height = data.to.height
        view.narrow = narrowAt(data.to)
        wait(50)
        tryVerify(() => shownWhole(control, scroll), 2000,
                  "the focused control shows whole after the resize, at " + control.mapToItem(scroll, 0, 0).y)
        waitForRendering(screen)
        verify(control.activeFocus)
        verify(shownWhole(control, scroll), "it stays in view once drawn, at " + control.mapToItem(scroll, 0, 0).y)
    }

    // Qt 6.4 reads a disabled button as available: the pieces and the reset
    // button say why they refuse.
    function test_tilesSayWhyTheyRefuse() {
        startExercise("tiles")
        const view = createView()
        const restart = part(view, "restartLearningSentence")
        verify(!restart.enabled)
        compare(restart.Accessible.description, "Not available yet: choose a piece first.")
        click(view, "learningTile_0")
        verify(restart.enabled)
        compare(restart.Accessible.description, "")
        compare(part(view, "learningTile_0").Accessible.description, "")
        click(view, "checkLearningAnswer")
        tryVerify(() => learning.feedback !== "")
        for (const control of visibleChildren(view, "learningTile_").concat([restart])) {
            verify(!control.enabled, control.objectName)
            compare(control.Accessible.description, "Not available: this answer has been checked.", control.objectName)
        }
    }

    function test_choiceColumnsFollowTheWidth_data() {
        // The fields column is the card less twice 28 px.
        return [
            { tag: "679 px", width: 679 + 56, columns: 1 },
            { tag: "680 px", width: 680 + 56, columns: 2 }
        ]
    }

    function test_choiceColumnsFollowTheWidth(data) {
        startExercise("choice")
        const view = createView(data.width, 700)
        const first = part(view, "learningChoice_0").parent
        const second = part(view, "learningChoice_1").parent
        compare(first.parent.columns, data.columns)
        compare(first.y === second.y, data.columns === 2)
    }

    function catalog(code) {
        const merged = {}
        for (const address of ["qrc:/i18n/" + code + ".json", "qrc:/i18n/learning/" + code + ".json"]) {
            const request = new XMLHttpRequest()
            request.open("GET", address, false)
            request.send()
            if (request.responseText.length > 0)
                Object.assign(merged, JSON.parse(request.responseText))
        }
        return merged
    }

    // Every text stays inside the card: nothing sticks out sideways and no
    // one-line text is cut, whatever the language, scheme and width.
    function overflowing(card) {
        const found = []
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible || child.width <= 0)
                    continue
                const at = child.mapToItem(card, 0, 0)
                if (at.x < -1 || at.x + child.width > card.width + 1)
                    found.push(child.objectName || String(child))
                else if (child.wrapMode === Text.NoWrap && child.contentWidth > child.width + 1 && child.elide === Text.ElideNone)
                    found.push((child.objectName || String(child)) + " cut: " + child.text)
                visit(child)
            }
        }
        visit(card)
        return found
    }

    function test_screens_data() {
        const rows = []
        const types = ["choice", "tiles", "write", "picture", "listen", "speak", "gap"]
        for (const type of types)
            rows.push({ tag: type + " light en wide", type: type, theme: "light", locale: "en", width: 980 })
        for (const type of ["choice", "tiles", "write", "picture"]) {
            rows.push({ tag: type + " right dark de wide", type: type, verdict: "right", theme: "dark", locale: "de", width: 980 })
            rows.push({ tag: type + " wrong light de narrow", type: type, verdict: "wrong", theme: "light", locale: "de", width: 420, narrow: true })
            rows.push({ tag: type + " wrong contrast en wide", type: type, verdict: "wrong", theme: "light", contrast: true, locale: "en", width: 980 })
        }
        rows.push({ tag: "write spelling dark en narrow", type: "write", verdict: "i am Anna.", theme: "dark", locale: "en", width: 420, narrow: true })
        rows.push({ tag: "choice hint contrast de narrow", type: "choice", hint: true, theme: "dark", contrast: true, locale: "de", width: 420, narrow: true })
        rows.push({ tag: "tiles wrong light ar wide", type: "tiles", verdict: "wrong", theme: "light", locale: "ar", width: 980 })
        rows.push({ tag: "choice wrong dark ja narrow", type: "choice", verdict: "wrong", theme: "dark", locale: "ja", width: 420, narrow: true })
        rows.push({ tag: "speak skipped light de wide", type: "speak", verdict: "skip", theme: "light", locale: "de", width: 980 })
        return rows
    }

    function test_screens(data) {
        app.preferences = { theme: data.theme, editorSize: 20, reducedMotion: true }
        desktop.highContrast = data.contrast === true
        if (data.locale !== "en" && data.locale !== "de")
            app.catalogs = { [data.locale]: catalog(data.locale) }
        app.interfaceLocale = data.locale
        startExercise(data.type)
        if (data.type === "listen")
            learning.revealListeningText()
        const screen = createTemporaryObject(screenComponent, testCase,
                                             { width: data.width, height: data.narrow ? 900 : 1000 })
        const view = screen.view
        view.narrow = data.narrow === true
        view.LayoutMirroring.enabled = Strings.rtl
        view.LayoutMirroring.childrenInherit = true
        waitForRendering(screen)
        if (data.hint)
            learning.revealHint()
        if (data.verdict === "skip") {
            learning.skipSpeaking()
        } else if (data.verdict === "right" || data.verdict === "wrong") {
            answerBy(view, data.type, data.verdict === "right")
            tryVerify(() => learning.feedback !== "")
        } else if (data.verdict) {
            part(view, "learningWrittenAnswer").text = data.verdict
            view.submitAnswer()
            tryVerify(() => learning.feedback !== "")
        }
        waitForRendering(screen)
        const card = part(view, "learningExerciseCard")
        compare(overflowing(card), [])
        if (galleryFolder.length > 0) {
            const scroll = part(view, "learningLessonScroll")
            scroll.contentItem.contentY = 0
            screen.height = scroll.contentHeight + part(view, "learningExerciseActions").height + 40
            waitForRendering(screen)
            grabImage(screen).save(galleryFolder + "/learning-exercise-" + data.tag.replace(/ /g, "-") + ".png")
        }
    }
}
