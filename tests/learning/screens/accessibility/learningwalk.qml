import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// Every learning screen and dialog read as a screen reader reads it. Each
// screen is one row of `screens`: a new screen or dialog only needs a row here.
TestCase {
    id: testCase
    name: "LearningAccessibility"
    width: 1100
    height: 860
    visible: true
    when: windowShown

    Component { id: paneComponent; LearningPane { width: testCase.width; height: testCase.height } }

    readonly property var opening: ({ say: "Hallo! Wie geht es dir?", translation: "Hello! How are you?",
                                      feedback: "", finished: false,
                                      choices: ["Gut, danke.", "Es geht so.", "Und dir?"] })

    function initTestCase() {
        // The bridge comes up over the session bus once the event loop runs.
        tryVerify(() => accessibilityProbe.active(), 5000, "the AT-SPI bridge is on")
    }

    function init() {
        learningTest.resetLearning()
        learningAudio.reset()
        learningSpeech.reset()
        learningConversation.reset()
        app.interfaceLocale = "en"
    }

    function addLearner() {
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
    }

    function makePane(view) {
        const pane = createTemporaryObject(paneComponent, testCase)
        verify(pane)
        if (view)
            pane.view = view
        waitForRendering(pane)
        return pane
    }

    // Dialogs and screens made on first use are asked for as the page asks for them.
    function summon(pane, name) {
        let dialog = findChild(pane, name)
        if (dialog)
            return dialog
        const path = findChild(pane, "learningPathPane")
        if (name === "learningActivityDialog")
            path.activitiesRequested("greetings")
        else if (name === "learningRhythmDialog")
            path.rhythmRequested()
        else if (name === "learningStreakDialog")
            path.streakRequested()
        else if (name === "learningOnlineDialog")
            path.onlineRequested("greetings")
        else if (name === "learningDeleteProfileDialog") {
            // Asked for from the profiles view, which is built when it first shows.
            const view = pane.view
            pane.view = "profiles"
            waitForRendering(pane)
            findChild(pane, "deleteLearner_" + learning.profile.id).clicked()
            pane.view = view
        }
        else if (name.startsWith("vocabulary")) {
            pane.view = "vocabulary"
            waitForRendering(pane)
        }
        tryVerify(() => findChild(pane, name) !== null, 2000, name)
        return findChild(pane, name)
    }

    // The popup's own item holds its header, content and footer.
    function openDialog(pane, name, setup) {
        const dialog = summon(pane, name)
        verify(dialog, name)
        if (setup)
            setup(dialog)
        dialog.open()
        tryCompare(dialog, "opened", true)
        return dialog.contentItem.parent
    }

    function pathPage() {
        learningTest.resetLearning("lpath-chapter5")
        return makePane("journey")
    }

    function wizard(step) {
        const pane = makePane("journey")
        const setup = findChild(pane, "learningProfileSetup")
        verify(setup.visible)
        setup.step = step
        waitForRendering(pane)
        return pane
    }

    function vocabularyDialog(name) {
        addLearner()
        const pane = makePane("vocabulary")
        return openDialog(findChild(pane, "learningVocabularyPane"), name)
    }

    function pageDialog(name, setup) {
        addLearner()
        return openDialog(makePane("journey"), name, setup)
    }

    function inLesson() {
        addLearner()
        learning.startLesson("greetings", false)
        compare(learning.stage, "exercise")
        return makePane()
    }

    function conversation(reviewing) {
        addLearner()
        verify(learningTest.enterConversation("greetings-hello"))
        const pane = makePane()
        learningConversation.active = true
        learningConversation.messages = [{ speaker: "sarvel", text: opening.say },
                                         { speaker: "learner", text: "Gut, danke." }]
        learningConversation.response = opening
        learningConversation.goal = { en: "Greet a friend", de: "Begrüße eine Freundin" }
        learningConversation.changed()
        learningConversation.replyAccepted()
        if (reviewing) {
            learningConversation.reviewing = true
            learningConversation.review = { turns: 3, ownReplies: 1, preparedReplies: 2, kept: 0,
                                            notes: [{ reply: "Gut, danke.", feedback: "Natürlich gesagt.", own: true }] }
            learningConversation.phrases = [{ text: "Gut, danke.", translation: "Fine, thanks." }]
            learningConversation.changed()
        }
        waitForRendering(pane)
        return pane
    }

    readonly property var screens: [
        { tag: "path page", open: () => pathPage() },
        { tag: "profiles", open: () => { addLearner(); return makePane("profiles") } },
        { tag: "profile wizard: who", open: () => wizard(0) },
        { tag: "profile wizard: starting point", open: () => wizard(1) },
        { tag: "profile wizard: interests", open: () => wizard(2) },
        { tag: "word sets", open: () => { addLearner(); return makePane("vocabulary") } },
        { tag: "word set dialog", open: () => vocabularyDialog("vocabularySetDialog") },
        { tag: "word list import dialog", open: () => vocabularyDialog("vocabularyImportDialog") },
        { tag: "result", open: () => {
            const pane = inLesson()
            for (let step = 0; step < 100 && learning.stage === "exercise"; ++step) {
                learning.answer(learning.exercise.answer)
                learning.next()
            }
            compare(learning.stage, "complete")
            waitForRendering(pane)
            return pane
        } },
        { tag: "matching", open: () => {
            addLearner()
            learning.addWord("Hund", "dog")
            learning.addWord("Katze", "cat")
            learning.addWord("Baum", "tree")
            learning.startMatching()
            compare(learning.stage, "matching")
            return makePane()
        } },
        { tag: "listening", open: () => {
            addLearner()
            learning.startListening("greetings-hello")
            compare(learning.exercise.type, "listen")
            return makePane()
        } },
        { tag: "speaking", open: () => {
            addLearner()
            learning.startSpeaking("greetings-hello")
            compare(learning.stage, "exercise")
            return makePane()
        } },
        { tag: "conversation", open: () => conversation(false) },
        { tag: "conversation review", open: () => conversation(true) },
        { tag: "activity dialog", open: () => pageDialog("learningActivityDialog", d => d.unit = "greetings") },
        { tag: "rhythm dialog", open: () => pageDialog("learningRhythmDialog") },
        { tag: "streak dialog", open: () => pageDialog("learningStreakDialog") },
        { tag: "leave dialog", open: () => pageDialog("learningLeaveDialog") },
        { tag: "delete profile dialog", open: () => pageDialog("learningDeleteProfileDialog") },
        { tag: "online dialog", open: () => pageDialog("learningOnlineDialog", d => d.unit = "greetings") }
    ]

    function faults(target) {
        accessibilityProbe.activate(target)
        wait(0)
        // A picture a reader meets needs a name; a decorative one stays hidden.
        const pictures = accessibilityProbe.nodes(target).filter(line => {
            const last = line.split(" > ").pop()
            return last.startsWith("graphic") && last.indexOf("\"") < 0
        }).map(line => line + ": unnamed picture")
        return accessibilityProbe.problems(target).concat(pictures)
    }

    function test_screenReaderMeetsNoFault_data() {
        return screens.map((screen, index) => ({ tag: screen.tag, index: index }))
    }

    function test_screenReaderMeetsNoFault(data) {
        const target = screens[data.index].open()
        verify(target, "opened")
        const found = faults(target)
        if (found.length)
            fail("\n" + found.join("\n"))
    }

    // Every exercise of the first two lessons ("things" asks with pictures), as
    // it is asked and once answered, by turns right and wrong.
    function test_everyExerciseReads() {
        addLearner()
        const pane = makePane()
        const found = []
        const kinds = {}
        let right = true
        // The second run of the greetings, all right, opens "things".
        for (const lesson of ["greetings", "greetings", "things"]) {
            const checked = lesson !== "greetings" || kinds.choice === undefined
            learning.startLesson(lesson, false)
            compare(learning.stage, "exercise", lesson)
            if (!checked) {
                for (let step = 0; step < 100 && learning.stage === "exercise"; ++step) {
                    learning.answer(learning.exercise.answer)
                    learning.next()
                }
                continue
            }
            for (let step = 0; step < 100 && learning.stage === "exercise"; ++step) {
                const kind = learning.exercise.type
                kinds[kind] = true
                waitForRendering(pane)
                for (const fault of faults(pane))
                    found.push(kind + " asked: " + fault)
                learning.answer(right ? learning.exercise.answer : "zzz")
                waitForRendering(pane)
                for (const fault of faults(pane))
                    found.push(kind + (right ? " right: " : " wrong: ") + fault)
                right = !right
                learning.next()
            }
        }
        verify(kinds.picture && kinds.choice, Object.keys(kinds).join(", "))
        const distinct = found.filter((line, index) => found.indexOf(line) === index)
        if (distinct.length)
            fail("\n" + distinct.join("\n"))
    }

    // The controls under item a keyboard user should reach: shown, enabled, taking Tab.
    function tabStops(item, found) {
        if (!item.visible || !item.enabled)
            return found
        if (item.activeFocusOnTab)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            tabStops(item.children[i], found)
        return found
    }

    function within(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }

    function describeItem(item) {
        return (item.objectName || String(item).split("(")[0]) + " \"" + (item.text || "") + "\" at " + Math.round(item.mapToItem(null, 0, 0).y)
    }

    function test_tabReachesEveryControl_data() {
        return [
            { tag: "path page", open: () => pathPage() },
            { tag: "exercise", open: () => inLesson() }
        ]
    }

    function test_tabReachesEveryControl(data) {
        const pane = data.open()
        const stops = tabStops(pane, [])
        verify(stops.length > 2)
        const reached = []
        for (let press = 0; press < stops.length * 3 + 10; ++press) {
            keyClick(Qt.Key_Tab)
            const item = pane.Window.activeFocusItem
            if (item && reached.indexOf(item) < 0)
                reached.push(item)
        }
        // The path list makes and drops its rows as it scrolls: a dropped row is no stop.
        const missed = stops.filter(stop => stop && stop.parent && stop.visible
                                    && !reached.some(item => within(item, stop)))
        if (missed.length)
            fail("\n" + missed.map(describeItem).join("\n"))
    }

    function test_escapeClosesAndFocusReturns_data() {
        return ["learningActivityDialog", "learningRhythmDialog", "learningStreakDialog", "learningLeaveDialog",
                "learningDeleteProfileDialog", "learningOnlineDialog", "vocabularySetDialog", "vocabularyImportDialog"]
            .map(name => ({ tag: name, name: name }))
    }

    function test_escapeClosesAndFocusReturns(data) {
        addLearner()
        const pane = makePane("journey")
        const opener = findChild(pane, "learningProfilesButton")
        opener.forceActiveFocus()
        verify(opener.activeFocus)
        const dialog = summon(pane, data.name)
        verify(dialog, data.name)
        // A dialog asked for by the path opens at once: start again from the opener.
        dialog.close()
        tryCompare(dialog, "visible", false)
        opener.forceActiveFocus()
        verify(opener.activeFocus)
        if (dialog.unit !== undefined)
            dialog.unit = "greetings"
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!opener.activeFocus, "the dialog takes the focus")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        tryVerify(() => opener.activeFocus, 1000, "focus back on the opener")
    }

    // What a reader's action changes, as a click or a key does.
    function test_assistiveActionsAct() {
        let pane = wizard(2)
        const setup = findChild(pane, "learningProfileSetup")
        const before = setup.interests.indexOf("space") >= 0
        accessibilityProbe.activate()
        verify(accessibilityProbe.doAction(findChild(pane, "learnerInterest_space"), "Toggle"))
        compare(setup.interests.indexOf("space") >= 0, !before, "Toggle changes the interests")
        setup.step = 0
        const age = findChild(pane, "learnerAge")
        const years = age.value
        verify(accessibilityProbe.doAction(age, "Increase"))
        compare(age.value, years + 1)

        pane = inLesson()
        for (let step = 0; step < 20 && learning.exercise.type !== "choice"; ++step) {
            learning.answer(learning.exercise.answer)
            learning.next()
        }
        compare(learning.exercise.type, "choice")
        waitForRendering(pane)
        const choice = findChild(pane, "learningChoice_1")
        accessibilityProbe.activate()
        verify(accessibilityProbe.doAction(choice, "Press"))
        compare(findChild(pane, "learningExerciseView").selectedAnswer, choice.text)

        learning.leaveLesson()
        waitForRendering(pane)
        openDialog(pane, "learningRhythmDialog")
        const goal = findChild(pane, "learningWeeklyGoal")
        const days = goal.value
        verify(accessibilityProbe.doAction(goal, "Decrease"))
        compare(goal.value, days - 1)
    }
}
