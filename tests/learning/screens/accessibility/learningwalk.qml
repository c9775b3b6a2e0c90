import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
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

    function cleanup() {
        testCase.width = 1100
        testCase.height = 860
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

    // A dialog the path opens itself, made on its first opening.
    function pathDialog(request, name) {
        const path = findChild(pathPage(), "learningPathPane")
        request(path)
        tryVerify(() => findChild(path, name) !== null && findChild(path, name).opened, 2000, name)
        return findChild(path, name).contentItem.parent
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

    // The result of a whole lesson; in a short page its scroll bar shows.
    function resultPage(height) {
        const pane = inLesson()
        for (let step = 0; step < 100 && learning.stage === "exercise"; ++step) {
            learning.answer(learning.exercise.answer)
            learning.next()
        }
        compare(learning.stage, "complete")
        if (height)
            pane.height = height
        waitForRendering(pane)
        if (height)
            verify(findChild(pane, "learningResultScroll").ScrollBar.vertical.visible, "the result scrolls")
        return pane
    }

    // The closing screen of a matching game; in a short page its scroll bar shows.
    function matchingResult(height) {
        addLearner()
        for (const pair of [["Hund", "dog"], ["Katze", "cat"], ["Baum", "tree"]])
            learning.addWord(pair[0], pair[1])
        learning.startMatching()
        while (learning.stage === "matching") {
            for (const id of learning.matching.cards.filter(card => card.side === 0).map(card => card.id)) {
                learning.selectMatchingCard(false, id)
                learning.selectMatchingCard(true, id)
            }
            learning.nextMatchingRound()
        }
        compare(learning.stage, "matching-complete")
        const pane = makePane()
        pane.height = height
        waitForRendering(pane)
        verify(findChild(pane, "matchingCompleteScroll").ScrollBar.vertical.visible, "the closing screen scrolls")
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
        { tag: "result", open: () => resultPage() },
        { tag: "result, scrolled", open: () => resultPage(420) },
        { tag: "matching", open: () => {
            addLearner()
            learning.addWord("Hund", "dog")
            learning.addWord("Katze", "cat")
            learning.addWord("Baum", "tree")
            learning.startMatching()
            compare(learning.stage, "matching")
            return makePane()
        } },
        { tag: "matching result, scrolled", open: () => matchingResult(420) },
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
        { tag: "online dialog", open: () => pageDialog("learningOnlineDialog", d => d.unit = "greetings") },
        { tag: "scenery dialog", open: () => pathDialog(path => findChild(path, "chooseLearningScenery").clicked(),
                                                        "learningSceneryDialog") },
        { tag: "locked unit dialog", open: () => pathDialog(path => path.openLocked("Tiere und Dinge"), "learningLockedUnitDialog") },
        { tag: "milestone dialog", open: () => pathDialog(path => path.openMilestone(0), "learningMilestoneDialog") }
    ]

    function faults(target) {
        accessibilityProbe.activate(target)
        wait(0)
        // A picture a reader meets needs a name; a decorative one stays hidden.
        const pictures = accessibilityProbe.nodes(target).filter(line => {
            const last = line.split(" > ").pop()
            return last.startsWith("graphic") && last.indexOf("\"") < 0
        }).map(line => line + ": unnamed picture")
        return accessibilityProbe.problems(target).concat(pictures, unnamedScrollBars(target))
    }

    // A scroll bar shows once its view overflows, which the window's size
    // decides, and only a shown one is in the tree read above: each one under
    // the target needs its name, shown or not.
    function unnamedScrollBars(target) {
        const found = []
        const walk = item => {
            if (item instanceof T.ScrollBar && String(item.Accessible.name).trim().length === 0) {
                let owner = item.parent
                while (owner && !owner.objectName)
                    owner = owner.parent
                found.push((item.orientation === Qt.Vertical ? "vertical" : "horizontal") + " scroll bar of "
                           + (owner ? owner.objectName : "the target") + ": unnamed")
            }
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(target)
        return found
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

    // Whether all of the item shows: inside every clipping item around it. An
    // item taller than a view round it is to fill that view, which then stands
    // for it further out.
    function unclipped(item) {
        let shown = item
        for (let at = item.parent; at; at = at.parent) {
            if (!at.clip)
                continue
            const box = shown.mapToItem(at, 0, 0)
            if (box.x < -0.5 || box.x + shown.width > at.width + 0.5)
                return false
            if (shown.height <= at.height) {
                if (box.y < -0.5 || box.y + shown.height > at.height + 0.5)
                    return false
            } else {
                if (box.y > 0.5 || box.y + shown.height < at.height - 0.5)
                    return false
                shown = at
            }
        }
        return true
    }

    // At the smallest window (the learning page's room in a 640 x 480 window)
    // every control Tab reaches on every screen and dialog shows whole.
    function test_tabShowsEveryControlAtTheSmallestWindow_data() {
        const all = screens.map(screen => ({ tag: screen.tag, open: screen.open }))
            .concat([{ tag: "exercise", open: () => inLesson() }])
        return all.concat(all.map(row => ({ tag: row.tag + ", right to left", open: row.open, locale: "ar" })))
    }

    function test_tabShowsEveryControlAtTheSmallestWindow(data) {
        app.interfaceLocale = data.locale || "en"
        testCase.width = 608
        testCase.height = 384
        const target = data.open()
        verify(target, "opened")
        waitForRendering(target)
        const seen = []
        for (let press = 0; press < 80; ++press) {
            const from = testCase.Window.activeFocusItem
            keyClick(Qt.Key_Tab)
            let item = testCase.Window.activeFocusItem
            // A text area keeps Tab: Ctrl+Tab leaves it.
            if (item === from) {
                keyClick(Qt.Key_Tab, Qt.ControlModifier)
                item = testCase.Window.activeFocusItem
            }
            if (!item || seen.indexOf(item) >= 0)
                break
            seen.push(item)
            tryVerify(() => unclipped(item), 1000, describeItem(item) + " shows whole")
        }
        verify(seen.length > 0)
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
                // After a mistake Continue reads the matching answer, which no Tab stop reaches.
                const expected = findChild(pane, "learningExpectedAnswer").text
                const said = accessibilityProbe.node(findChild(pane, "nextLearningExercise")).description
                if (learning.feedback === "retry" && !said.endsWith("The matching answer: " + expected))
                    found.push(kind + " wrong: Continue reads \"" + said + "\", not the matching answer")
                if (kind === "tiles") {
                    for (const name of ["learningTile_0", "restartLearningSentence"]) {
                        const reads = accessibilityProbe.node(findChild(pane, name)).description
                        if (reads !== "Not available: this answer has been checked.")
                            found.push("tiles checked: " + name + " reads \"" + reads + "\" with no reason")
                    }
                }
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
        // The page settles the views it was switched through, as it does between a user's keys.
        wait(0)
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
        tryVerify(() => opener.activeFocus, 1000, "focus back on the opener, not " + testCase.Window.activeFocusItem)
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

    // Following the focus, as a reader does

    function focused() {
        return testCase.Window.activeFocusItem
    }

    function label(item) {
        return item ? (item.objectName || String(item)) : "nothing"
    }

    // The focused object is the one named, a reader can reach it (shown, in the
    // window's frame) and it reads as expected: role, name, description, checked.
    function expectFocus(step, objectName, reads) {
        // A spin box or combo box holds the focus in its own editor.
        const owner = () => {
            if (typeof objectName !== "string")
                return focused() === objectName ? objectName : null
            let at = focused()
            for (let depth = 0; at && depth < 3 && at.objectName !== objectName; ++depth)
                at = at.parent
            return at && at.objectName === objectName ? at : null
        }
        tryVerify(() => owner() !== null, 2000, step + ": focus on " + objectName + ", not " + label(focused()))
        const item = owner()
        verify(item.visible, step + ": the focused " + objectName + " is shown")
        const corner = item.mapToItem(null, 0, 0)
        verify(corner.x + item.width > 0 && corner.y + item.height > 0
               && corner.x < testCase.width && corner.y < testCase.height,
               step + ": " + objectName + " lies in the window at " + corner.x + ", " + corner.y)
        // Whole, not cut by the window or a scrolling view it lies in.
        tryVerify(() => cutBy(item) === "", 2000, step + ": " + objectName + " shows whole, not cut by " + cutBy(item))
        const node = accessibilityProbe.node(item)
        verify(!node.invisible, step + ": " + objectName + " is showing to a reader")
        verify(node.focused, step + ": a reader sees " + objectName + " focused")
        for (const key in (reads || {})) {
            const want = reads[key]
            if (want instanceof RegExp)
                verify(want.test(String(node[key])), step + ": " + key + " of " + objectName + " is \"" + node[key] + "\"")
            else
                compare(node[key], want, step + ": " + key + " of " + objectName)
        }
        return item
    }

    // The first view that clips away part of the item (the window counts as one), or "".
    function cutBy(item) {
        for (let at = item.parent; at; at = at.parent) {
            if (!at.clip && at.parent)
                continue
            const box = item.mapToItem(at, 0, 0)
            if (box.x < -1 || box.y < -1 || box.x + item.width > at.width + 1 || box.y + item.height > at.height + 1)
                return (at.objectName || String(at)) + " at " + Math.round(box.x) + ", " + Math.round(box.y)
        }
        return ""
    }

    function expectReads(step, item, reads) {
        const node = accessibilityProbe.node(item)
        for (const key in reads) {
            const want = reads[key]
            if (want instanceof RegExp)
                verify(want.test(String(node[key])), step + ": " + key + " of " + label(item) + " is \"" + node[key] + "\"")
            else
                compare(node[key], want, step + ": " + key + " of " + label(item))
        }
    }

    function escaped(text) {
        return String(text).replace(/[.*+?^${}()|[\]\\]/g, "\\$&")
    }

    // The keyboard's way from the focused control to the one named, by Tab.
    function tabTo(step, objectName, limit) {
        for (let press = 0; press < (limit || 12); ++press) {
            if (focused() && focused().objectName === objectName)
                return focused()
            keyClick(Qt.Key_Tab)
        }
        verify(focused() && focused().objectName === objectName, step + ": Tab reaches " + objectName
               + ", stuck at " + label(focused()))
        return focused()
    }

    // One exercise of a lesson, answered right from the keyboard where a learner would use it.
    function answerExercise(pane, step) {
        const view = findChild(pane, "learningExerciseView")
        const task = learning.exercise
        const check = findChild(pane, "checkLearningAnswer")
        const counter = "Activity " + (learning.position + 1) + " of " + learning.total + ": "
        if (task.type === "write") {
            // The task starts on its field, which reads the count as the heading does.
            const field = expectFocus(step, "learningWrittenAnswer",
                                      { role: "editableText", name: "Your answer",
                                        description: new RegExp("^" + counter + escaped(view.heading()) + ": ") })
            field.text = task.answer
            keyClick(Qt.Key_Return)
            return
        }
        expectFocus(step, "learningExerciseHeading",
                    { role: "heading", name: new RegExp("^" + counter),
                      description: task.type === "listen" || task.type === "speak" ? "" : view.promptText() })
        if (check.visible)
            expectReads(step + " before an answer", check, { description: "Not available yet: give an answer first." })
        if (task.type === "choice" || task.type === "picture") {
            const prefix = task.type === "choice" ? "learningChoice_" : "learningPictureOption_"
            // The group is one Tab stop; the arrows choose within it.
            for (let press = 0; press < 6 && !focused().objectName.startsWith(prefix); ++press)
                keyClick(Qt.Key_Tab)
            verify(focused().objectName.startsWith(prefix), step + ": Tab reaches the options, not " + label(focused()))
            keyClick(Qt.Key_Tab)
            verify(!focused().objectName.startsWith(prefix), step + ": the options are one Tab stop: " + label(focused()))
            keyClick(Qt.Key_Backtab)
            expectReads(step, focused(), { role: "radioButton" })
            const options = task.options || []
            for (let press = 0; press < options.length && view.selectedAnswer !== String(task.answer); ++press) {
                keyClick(Qt.Key_Down)
                expectReads(step + " arrow", focused(), { role: "radioButton", checked: true })
            }
            compare(view.selectedAnswer, String(task.answer), step + ": the arrows reach the answer")
            mouseClick(check)
        } else if (task.type === "tiles") {
            const pieces = String(task.answer).split(" ")
            const chosen = []
            for (const piece of pieces)
                chosen.push((task.options || []).findIndex((option, index) => option === piece && chosen.indexOf(index) < 0))
            expectReads(step + " instruction", findChild(pane, "learningTileSentence"),
                        { role: "staticText", name: "Build your sentence below" })
            view.selectedTiles = chosen
            expectReads(step + " sentence", findChild(pane, "learningTileSentence"), { role: "alert", name: String(task.answer) })
            mouseClick(check)
        } else {
            learning.answer(task.answer)
        }
    }

    // The whole starter lesson, from the path's dialog to the path again, by the keyboard.
    // The window changes size under a checked answer or a layout that hides
    // the focused control: the focus, or the control it passes to, shows
    // whole and reads focused.
    function test_resizeKeepsTheFocusShown_data() {
        const wide = { width: 1100, height: 740 }
        const small = { width: 640, height: 480 }
        const rows = []
        for (const locale of ["en", "de", "ar"]) {
            rows.push({ tag: "checked lesson " + locale, locale: locale, lesson: "greetings", from: wide, to: small })
            rows.push({ tag: "checked lesson, widened " + locale, locale: locale, lesson: "greetings", from: small, to: wide })
            rows.push({ tag: "word review " + locale, locale: locale, lesson: "vocabulary", from: wide, to: small })
            rows.push({ tag: "side column " + locale, locale: locale, from: wide, to: small,
                        start: "manageLearningWords", lands: "homeVocabularyPractice" })
            rows.push({ tag: "narrow footer " + locale, locale: locale, from: small, to: wide,
                        start: "continueSavedCourse", lands: "continueSavedCourse" })
        }
        return rows
    }

    function test_resizeKeepsTheFocusShown(data) {
        app.showInterfaceIn(data.locale)
        testCase.width = data.from.width
        testCase.height = data.from.height
        learningTest.resetLearning("lpath-chapter5")
        if (data.lesson === "vocabulary")
            learning.startRecommendedVocabulary()
        else if (data.lesson)
            learning.startLesson(data.lesson, false)
        const pane = makePane(data.lesson ? "" : "journey")
        accessibilityProbe.activate()
        let control = null
        if (data.lesson) {
            compare(learning.stage, "exercise")
            learning.answer("Something else entirely")
            compare(learning.feedback, "retry")
            expectFocus(data.tag + ": verdict", "nextLearningExercise", { role: "button" })
            waitForRendering(pane)
            // Back into the card, as Shift+Tab goes, to the first read button.
            const view = findChild(pane, "learningExerciseView")
            const task = Strings.t("Read the task aloud", "Aufgabe vorlesen")
            const visit = item => {
                for (let i = 0; i < item.children.length && !control; ++i) {
                    if (item.children[i].visible && item.children[i].description === task)
                        control = item.children[i]
                    visit(item.children[i])
                }
            }
            visit(view)
            verify(control, "the task's read button")
            control.forceActiveFocus(Qt.BacktabFocusReason)
        } else {
            control = findChild(pane, data.start)
            verify(control && control.visible, data.start)
            control.forceActiveFocus(Qt.TabFocusReason)
        }
        tryVerify(() => cutBy(control) === "", 2000, data.tag + ": shown whole before the resize")
        expectFocus(data.tag + ": before", data.lesson ? control : data.start, { role: "button" })
        testCase.width = data.to.width
        testCase.height = data.to.height
        waitForRendering(pane)
        expectFocus(data.tag + ": after", data.lesson ? control : data.lands, { role: "button" })
        // Still so a turn later, once anything deferred has run.
        wait(20)
        expectFocus(data.tag + ": settled", data.lesson ? control : data.lands, { role: "button" })
    }

    // The activities, opened from the path's support column or footer, closed
    // after a resize flipped the layout that held their opener: a reader finds
    // the focus on the control that now opens them.
    function test_dialogClosedAfterAFlipReadsItsOpenersJob_data() {
        const wide = { width: 1100, height: 740 }
        const small = { width: 640, height: 480 }
        const rows = []
        for (const locale of ["de", "ar"]) {
            rows.push({ tag: "widened " + locale, locale: locale, from: small, to: wide })
            rows.push({ tag: "narrowed " + locale, locale: locale, from: wide, to: small })
        }
        return rows
    }

    function test_dialogClosedAfterAFlipReadsItsOpenersJob(data) {
        app.showInterfaceIn(data.locale)
        testCase.width = data.from.width
        testCase.height = data.from.height
        learningTest.resetLearning("lpath-chapter5")
        const pane = makePane("journey")
        accessibilityProbe.activate()
        const opener = findChild(pane, "openLearningActivities")
        verify(opener && opener.visible)
        opener.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const dialog = findChild(pane, "learningActivityDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        testCase.width = data.to.width
        testCase.height = data.to.height
        waitForRendering(pane)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        const name = new RegExp("^" + escaped(Strings.t("Activities", "Übungsarten")) + "$")
        const control = expectFocus(data.tag, "openLearningActivities", { role: "button", name: name })
        verify(control !== opener, data.tag + ": the control of the layout now shown")
    }

    function test_focusFollowsAStarterLesson() {
        addLearner()
        const pane = makePane("journey")
        accessibilityProbe.activate()
        const dialog = summon(pane, "learningActivityDialog")
        dialog.close()
        dialog.unit = "greetings-hello"
        dialog.open()
        tryCompare(dialog, "opened", true)
        expectFocus("activity dialog", "chooseSavedPractice", { role: "button", name: /^Start A1 lesson$/ })
        verify(dialog.contentItem.parent.Accessible.description.length > 0, "the dialog's body is its description")
        keyClick(Qt.Key_Return)
        compare(learning.stage, "exercise")
        let hinted = false
        for (let step = 0; step < 40 && learning.stage === "exercise"; ++step) {
            const name = "exercise " + (step + 1) + " (" + learning.exercise.type + ")"
            waitForRendering(pane)
            if (!hinted && findChild(pane, "revealLearningHint").visible && learning.exercise.type !== "write") {
                hinted = true
                const hint = findChild(pane, "revealLearningHint")
                hint.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                expectFocus(name + " hint", "learningHint", { role: "alert", name: String(learning.exercise.hint) })
                findChild(pane, "learningExerciseHeading").forceActiveFocus(Qt.OtherFocusReason)
            }
            answerExercise(pane, name)
            tryVerify(() => learning.feedback !== "", 2000, name + ": checked")
            expectFocus(name + " verdict", "nextLearningExercise",
                        { role: "button", name: "Continue", description: findChild(pane, "learningExerciseView").feedbackTitle() })
            const option = findChild(pane, "learningChoice_0")
            if (option && option.visible)
                expectReads(name + " after the verdict", option,
                            { description: "Not available: this answer has been checked." })
            // Continue ignores a press within a double click of the verdict.
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            keyClick(Qt.Key_Space)
        }
        compare(learning.stage, "complete")
        expectFocus("result", "learningResultGreeting", { role: "heading" })
        const reached = []
        for (let press = 0; press < 8 && reached.indexOf("returnFromLearningResult") < 0; ++press) {
            keyClick(Qt.Key_Tab)
            reached.push(label(focused()))
        }
        verify(reached.indexOf("repeatLearningActivity") >= 0 && reached.indexOf("returnFromLearningResult") >= 0,
               "Tab from the greeting reaches the result's actions: " + reached)
        keyClick(Qt.Key_Space)
        compare(learning.stage, "home")
        expectFocus("back on the path", "learningPageTitle", { role: "heading", name: "Hi Ada!" })
    }

    // A round of the matching game and its end, by the keyboard.
    function test_focusFollowsAMatchingGame() {
        addLearner()
        learning.addWord("Hund", "dog")
        learning.addWord("Katze", "cat")
        learning.addWord("Baum", "tree")
        const pane = makePane("vocabulary")
        accessibilityProbe.activate()
        const start = findChild(pane, "startMatchingGame")
        start.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(learning.stage, "matching")
        for (let round = 1; round < 10 && learning.stage === "matching"; ++round) {
            const step = "round " + round
            expectFocus(step, "matchingRoundLine", { role: "heading", name: new RegExp("^Round " + round + " of "),
                                                     description: /^Matches made: /})
            const next = findChild(pane, "nextMatchingRound")
            expectReads(step + " next round", next, { description: /^Not available yet: / })
            // Tab from the round line reaches the first card.
            tabTo(step, firstOpenCard(pane), 8)
            for (let pick = 0; pick < 20 && learning.matching.roundComplete !== true; ++pick) {
                const card = focused()
                verify(card.objectName.startsWith("matchingCard_"), step + ": on a card, not " + label(card))
                const partner = partnerOf(pane, card)
                const read = findChild(pane, "matchingRead_" + card.modelData.side + "_" + card.modelData.id)
                expectReads(step + " read button", read, { name: "Read the card aloud", description: String(card.modelData.text) })
                keyClick(Qt.Key_Space)
                partner.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                expectReads(step + " feedback", findChild(pane, "matchingFeedback"), { role: "alert" })
                verify(!read.activeFocusOnTab, step + ": a found card's read button leaves the Tab order")
                if (learning.matching.roundComplete !== true)
                    expectFocus(step + " after a match", firstOpenCard(pane), { role: "button" })
            }
            expectFocus(step + " complete", "nextMatchingRound", { role: "button", description: "" })
            keyClick(Qt.Key_Space)
        }
        compare(learning.stage, "matching-complete")
        expectFocus("game over", "matchingGreeting", { role: "heading", name: "Nice connections, Ada!" })
    }

    // In a short page the read buttons of the last row and the closing
    // screen's buttons scroll into view as Tab reaches them.
    function test_matchingTabStopsShowWhole() {
        addLearner()
        for (const pair of [["Hund", "dog"], ["Katze", "cat"], ["Baum", "tree"], ["Buch", "book"]])
            learning.addWord(pair[0], pair[1])
        learning.startMatching()
        const pane = makePane()
        pane.height = 420
        waitForRendering(pane)
        accessibilityProbe.activate()
        expectFocus("board", "matchingRoundLine", { role: "heading" })
        const all = cards(pane)
        const last = all[all.length - 1]
        const read = "matchingRead_" + last.modelData.side + "_" + last.modelData.id
        tabTo("board", read, 3 * all.length)
        expectFocus("last row", read, { role: "button", name: "Read the card aloud" })
        while (learning.stage === "matching") {
            for (const id of learning.matching.cards.filter(card => card.side === 0).map(card => card.id)) {
                learning.selectMatchingCard(false, id)
                learning.selectMatchingCard(true, id)
            }
            learning.nextMatchingRound()
        }
        expectFocus("game over", "matchingGreeting", { role: "heading" })
        tabTo("game over", "replayMatching", 6)
        expectFocus("game over", "replayMatching", { role: "button", name: "Play another round" })
    }

    function firstOpenCard(pane) {
        for (const card of cards(pane)) {
            if (card.enabled)
                return card.objectName
        }
        return ""
    }

    function cards(pane) {
        const found = []
        const walk = item => {
            if (item.objectName && item.objectName.startsWith("matchingCard_"))
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(pane)
        return found
    }

    function partnerOf(pane, card) {
        const pairs = { Hund: "dog", Katze: "cat", Baum: "tree", dog: "Hund", cat: "Katze", tree: "Baum" }
        const want = pairs[String(card.modelData.text)]
        return cards(pane).find(other => String(other.modelData.text) === want && other.enabled)
    }

    // The wizard from the first key to the path, by the keyboard.
    function test_focusFollowsTheWizard() {
        const pane = makePane("journey")
        accessibilityProbe.activate()
        const setup = findChild(pane, "learningProfileSetup")
        const name = findChild(pane, "learnerName")
        expectReads("no name yet", findChild(pane, "profileSetupNext"),
                    { description: "Not available yet: enter a name first." })
        name.forceActiveFocus(Qt.TabFocusReason)
        for (const key of ["l", "e", "a"])
            keyClick(key)
        keyClick(Qt.Key_Return)
        compare(setup.step, 1)
        // The new step's heading takes the focus and reads the step.
        expectFocus("name given", "profileSetupTitle", { role: "heading", name: "Your starting point",
                                                         description: "Step 2 of 3" })
        keyClick("x")
        compare(name.text, "lea", "keys after Return never reach the hidden name field")
        // The level cards are one group: Tab reaches the chosen card, the arrows choose.
        tabTo("levels", "learnerBand_A1", 6)
        expectFocus("levels", "learnerBand_A1", { role: "radioButton", checked: true, name: "A1 · Starting out",
                                                  description: "I am new or know a few words." })
        keyClick(Qt.Key_Down)
        expectFocus("level A2", "learnerBand_A2", { role: "radioButton", checked: true })
        compare(findChild(pane, "learnerLevel").value, 2)
        keyClick(Qt.Key_Tab)
        verify(!focused().objectName.startsWith("learnerBand_"), "the group is one Tab stop: " + label(focused()))
        findChild(pane, "profileSetupNext").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(setup, "step", 2)
        expectFocus("interests", "profileSetupTitle", { role: "heading", name: "Your interests",
                                                        description: /^Step 3 of 3/ })
        // Back reads the step it shows, as Continue does.
        tabTo("interests", "profileSetupBack", 16)
        keyClick(Qt.Key_Space)
        compare(setup.step, 1)
        expectFocus("back to the starting point", "profileSetupTitle", { role: "heading", name: "Your starting point",
                                                                       description: "Step 2 of 3" })
        // On the first step of the first profile the button hides: the heading keeps the focus.
        tabTo("starting point", "profileSetupBack", 16)
        keyClick(Qt.Key_Space)
        compare(setup.step, 0)
        verify(!findChild(pane, "profileSetupBack").visible)
        expectFocus("back to the profile", "profileSetupTitle", { role: "heading", name: "Your profile",
                                                                description: "Step 1 of 3" })
        for (const step of [1, 2]) {
            findChild(pane, "profileSetupNext").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(setup, "step", step)
        }
        tabTo("interests", "createLearner", 16)
        expectFocus("interests", "createLearner", { role: "button", name: "Let's begin" })
        keyClick(Qt.Key_Space)
        verify(String(learning.profile.id || "").length > 0)
        expectFocus("path", "learningPageTitle", { role: "heading", name: "Hi lea!" })
        findChild(pane, "learningProfilesButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const create = findChild(pane, "addLearnerProfile")
        tryVerify(() => create && create.visible)
        create.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        expectFocus("a new profile", "profileSetupTitle", { role: "heading", name: "Your profile",
                                                           description: "Step 1 of 3" })
        keyClick(Qt.Key_Tab)
        verify(within(focused(), setup), "Tab goes on into the wizard: " + label(focused()))
    }

    // The spin boxes read their range and tell each change of their value.
    function test_spinBoxesReadTheirRangeAndChanges_data() {
        return [
            { tag: "age", name: "learnerAge", open: () => wizard(0), from: 5, to: 120 },
            { tag: "practice days", name: "learningWeeklyGoal", from: 1, to: 7,
              open: () => { addLearner(); const pane = makePane("journey"); openDialog(pane, "learningRhythmDialog"); return pane } }
        ]
    }

    function test_spinBoxesReadTheirRangeAndChanges(data) {
        const pane = data.open()
        accessibilityProbe.activate()
        accessibilityProbe.watchValueChanges()
        const box = findChild(pane, data.name)
        const start = box.value
        expectReads(data.tag, box, { role: "spinBox", minimum: data.from, maximum: data.to, value: start })
        box.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(box.value, start - 1)
        expectReads(data.tag + " lowered", box, { value: start - 1 })
        verify(accessibilityProbe.valueChangesOf(box) > 0, data.tag + ": a reader hears the new value")
        const heard = accessibilityProbe.valueChangesOf(box)
        verify(accessibilityProbe.doAction(box, "Increase"))
        compare(box.value, start)
        verify(accessibilityProbe.valueChangesOf(box) > heard, data.tag + ": a reader's own step is heard too")
    }

    // Qt 6.4 reads a disabled control as available: each says why it refuses,
    // and a rest day the weekly goal has no room for says so when pressed.
    function test_unavailableControlsSayWhy() {
        addLearner()
        let pane = makePane("vocabulary")
        accessibilityProbe.activate()
        expectReads("word pair", findChild(pane, "saveVocabularyWord"),
                    { role: "button", description: "Not available yet: enter the word and its meaning first." })
        const vocabulary = findChild(pane, "learningVocabularyPane")
        const setDialog = openDialog(vocabulary, "vocabularySetDialog")
        expectReads("word set", findChild(setDialog, "saveVocabularySet"),
                    { description: "Not available yet: give the word set a name first." })
        summon(vocabulary, "vocabularySetDialog").close()
        const importDialog = openDialog(vocabulary, "vocabularyImportDialog")
        expectReads("word list", findChild(importDialog, "importVocabularyPairs"),
                    { description: "Not available yet: paste a word list first." })
        summon(vocabulary, "vocabularyImportDialog").close()
        pane.destroy()

        learning.startLesson("greetings", false)
        for (let step = 0; step < 20 && learning.exercise.type !== "tiles"; ++step) {
            learning.answer(learning.exercise.answer)
            learning.next()
        }
        compare(learning.exercise.type, "tiles")
        pane = makePane()
        expectReads("no piece yet", findChild(pane, "restartLearningSentence"),
                    { description: "Not available yet: choose a piece first." })

        pane.destroy()
        learning.leaveLesson()
        pane = makePane("journey")
        const rhythm = openDialog(pane, "learningRhythmDialog")
        const reason = "Not available: leave enough days for your weekly goal."
        const day = number => findChild(rhythm, "learningRestDay_" + number)
        for (const number of [1, 2])
            verify(accessibilityProbe.doAction(day(number), "Press"))
        expectReads("a free day", day(3), { description: reason })
        expectReads("a chosen day", day(2), { description: "", checked: true })
        day(3).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        expectFocus("refused day", "learningRestDay_3", { checked: false, description: reason })
        const refusal = findChild(rhythm, "learningRestDayRefused")
        verify(refusal.visible, "the refusal is shown")
        expectReads("refusal", refusal, { role: "alert", name: reason })
    }

    // The chooser is a window of its own: the page gets the focus back as a
    // window does (before the backup is written, or after), and the button
    // then reads where the backup went, with its keyboard ring.
    function test_exportReadsWhereTheBackupWent_data() {
        return [
            { tag: "focus back before the writing", backBefore: true },
            { tag: "focus back after the writing", backBefore: false }
        ]
    }

    function test_exportReadsWhereTheBackupWent(data) {
        addLearner()
        const pane = makePane("profiles")
        const window = testCase.Window.window
        const store = learningTest.storePath()
        desktop.reset()
        desktop.chosenFile = "file://" + store.substring(0, store.lastIndexOf("/") + 1) + "my-backup.json"
        desktop.whileChoosing = () => {
            window.contentItem.focus = false
            if (data.backBefore)
                window.contentItem.focus = true
        }
        accessibilityProbe.activate()
        const exporter = findChild(pane, "exportLearningProgress")
        exporter.forceActiveFocus(Qt.TabFocusReason)
        accessibilityProbe.watchFocus()
        keyClick(Qt.Key_Space)
        if (!data.backBefore)
            window.contentItem.focus = true
        desktop.whileChoosing = null
        compare(desktop.callsTo("chooseFile").length, 1)
        const said = "Backup saved as my-backup.json."
        expectFocus("exported", "exportLearningProgress", { role: "button", name: "Export local progress", description: said })
        verify(exporter.visualFocus, "the keyboard's ring is drawn on the button again")
        const heard = accessibilityProbe.focusReadingsOf(exporter)
        compare(heard[heard.length - 1], "Export local progress | " + said, "the last landing reads the outcome: " + heard)
    }

    // A listening task: the answer field waits for the phrase and says so; the
    // shown phrase takes the focus.
    function test_focusFollowsListening() {
        addLearner()
        learning.startListening("greetings-hello")
        const pane = makePane()
        accessibilityProbe.activate()
        expectReads("before the phrase", findChild(pane, "learningWrittenAnswer"),
                    { description: "Not available yet: listen to the whole phrase first." })
        const reveal = findChild(pane, "revealLearningTranscript")
        reveal.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        expectFocus("phrase shown", "learningTranscript", { role: "alert", name: String(learning.exercise.answer) })
    }

    // Where an action takes away the control that had the focus, or a dialog's
    // work leaves it nowhere, a reader lands on the control that stands for the change.
    function pressOn(pane, objectName, within) {
        const item = findChild(within || pane, objectName)
        verify(item && item.visible, objectName)
        item.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
    }

    function confirmIn(pane, dialogName, objectName) {
        const dialog = findChild(pane, dialogName)
        tryCompare(dialog, "opened", true)
        pressOn(pane, objectName, dialog.contentItem)
        tryCompare(dialog, "visible", false)
    }

    function test_focusOutlivesWhatItWasOn_data() {
        return [
            { tag: "sentence started again", focus: "learningTile_0", act: () => {
                const pane = inLesson()
                for (let step = 0; step < 20 && learning.exercise.type !== "tiles"; ++step) {
                    learning.answer(learning.exercise.answer)
                    learning.next()
                }
                compare(learning.exercise.type, "tiles")
                waitForRendering(pane)
                pressOn(pane, "learningTile_1")
                pressOn(pane, "restartLearningSentence")
                return { role: "button", name: String(learning.exercise.options[0]), checked: false }
            } },
            { tag: "profile deleted", focus: "", act: () => {
                addLearner()
                verify(learning.createProfile("Ben", 12, "fr", 0, ["space"]))
                const pane = makePane("profiles")
                pressOn(pane, "deleteLearner_" + learning.learners[0].id)
                confirmIn(pane, "learningDeleteProfileDialog", "confirmDeleteLearner")
                compare(learning.learners.length, 1)
                return { focus: "selectLearner_" + learning.learners[0].id, role: "button", name: /^Ben · / }
            } },
            { tag: "word set removed", focus: "vocabularySetPicker", act: () => {
                addLearner()
                verify(learning.createVocabularySet("Unit 4", "") !== "")
                verify(learning.addWord("Hund", "dog"))
                const pane = makePane("vocabulary")
                pressOn(pane, "removeVocabularySet")
                confirmIn(pane, "removeVocabularySetDialog", "confirmRemoveVocabularySet")
                return { role: "comboBox", name: "Word set: Unsorted words · 1" }
            } },
            { tag: "word pairs added", focus: "pasteVocabularyList", act: () => {
                addLearner()
                const pane = makePane("vocabulary")
                pressOn(pane, "pasteVocabularyList")
                const dialog = findChild(pane, "vocabularyImportDialog")
                tryCompare(dialog, "opened", true)
                findChild(dialog.contentItem, "vocabularyImportText").text = "Hund\tdog\nKatze\tcat"
                confirmIn(pane, "vocabularyImportDialog", "importVocabularyPairs")
                return { role: "button", name: "Paste a word list", description: "Word pairs added: 2 · Duplicates skipped: 0" }
            } },
            { tag: "word pair removed", focus: "removeVocabularyWord", act: () => {
                addLearner()
                verify(learning.addWord("Hund", "dog"))
                verify(learning.addWord("Katze", "cat"))
                verify(learning.addWord("Baum", "tree"))
                const pane = makePane("vocabulary")
                const list = findChild(pane, "vocabularyWordList")
                pressOn(pane, "removeVocabularyWord", findChild(list.contentItem, "vocabularyWord_0"))
                return { role: "button", name: "Remove vocabulary pair", description: "Katze → cat" }
            } }
        ]
    }

    function test_focusOutlivesWhatItWasOn(data) {
        accessibilityProbe.activate()
        const reads = data.act()
        const focus = reads.focus || data.focus
        delete reads.focus
        expectFocus(data.tag, focus, reads)
        // The keys go on from there, not from the top of the window.
        const before = focused()
        keyClick(Qt.Key_Tab)
        verify(focused() && focused() !== before && focused().objectName !== "learningBackButton",
               data.tag + ": Tab goes on from " + focus + " to " + label(focused()))
    }

    // Every page dialog: the focus lands on its first control (the safe one of a
    // destructive dialog) each time it opens, the body is its description, and
    // Escape hands the focus back.
    // An open drop-down list as a reader steps through it, and as the screen
    // draws it from the top down.
    function dropDownEntries(box) {
        return accessibilityProbe.nodes(box.popup.contentItem.parent)
            .map(line => line.split(" > "))
            .filter(path => path.length === 2 && path[1].startsWith("listItem"))
            .map(path => path[1].slice(path[1].indexOf("\"") + 1, -1))
    }

    function drawnEntries(box) {
        const list = box.popup.contentItem
        const rows = []
        for (let i = 0; i < list.contentItem.children.length; ++i)
            rows.push(list.contentItem.children[i])
        return rows.filter(row => String(row.objectName).startsWith("comboOption-") && row.visible
                                                       && row.y + row.height > list.contentY
                                                       && row.y < list.contentY + list.height)
            .sort((a, b) => a.y - b.y).map(row => row.text)
    }

    // The list makes the chosen entry's row first and the rows around it
    // after; the entry the keys move to may be made last. A reader meets the
    // rows as they are drawn, the highlighted one among them.
    function test_dropDownsReadTheirEntriesAsDrawn_data() {
        const rows = []
        for (const locale of ["en", "de", "ar"]) {
            rows.push({ tag: "word sets " + locale, locale: locale, box: "vocabularySetPicker", moves: 0 })
            rows.push({ tag: "word sets, moved up " + locale, locale: locale, box: "vocabularySetPicker", moves: 3 })
            rows.push({ tag: "language to learn, moved up " + locale, locale: locale, box: "learnerTarget", moves: 1 })
        }
        return rows
    }

    function test_dropDownsReadTheirEntriesAsDrawn(data) {
        app.showInterfaceIn(data.locale)
        let pane
        if (data.box === "vocabularySetPicker") {
            addLearner()
            for (const title of ["Animals", "Food", "Travel", "Work"])
                verify(learning.createVocabularySet(title) !== "", title)
            pane = makePane("vocabulary")
        } else {
            pane = wizard(1)
        }
        const box = findChild(pane, data.box)
        verify(box && box.visible, data.box)
        accessibilityProbe.activate()
        // A pointer resting over the list would highlight the row under it.
        mouseMove(testCase, 0, 0)
        box.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(box.popup, "opened", true)
        for (let i = 0; i < data.moves; ++i)
            keyClick(Qt.Key_Up)
        waitForRendering(box.popup.contentItem)
        const highlighted = box.textAt(box.highlightedIndex)
        const drawn = drawnEntries(box)
        verify(drawn.indexOf(highlighted) >= 0, "the highlighted " + highlighted + " is drawn")
        const read = dropDownEntries(box)
        compare(read.slice(0, drawn.length).join(" | "), drawn.join(" | "))
        keyClick(Qt.Key_Escape)
        tryCompare(box.popup, "visible", false)
    }

    function test_pageDialogsFocusTheirFirstControl_data() {
        return [
            { tag: "activity", name: "learningActivityDialog", first: "chooseSavedPractice" },
            { tag: "rhythm", name: "learningRhythmDialog", first: "learningWeeklyGoal" },
            { tag: "streak", name: "learningStreakDialog", first: "" },
            { tag: "leave", name: "learningLeaveDialog", first: "stayInLearningActivity", body: /^Saved reviews/ },
            { tag: "delete profile", name: "learningDeleteProfileDialog", first: "cancelDeleteLearner", body: /^This permanently removes/ },
            { tag: "online", name: "learningOnlineDialog", first: "cancelOnlineLesson", body: /^This sends/ },
            { tag: "word set", name: "vocabularySetDialog", first: "vocabularySetName" },
            { tag: "word list import", name: "vocabularyImportDialog", first: "vocabularyImportText" }
        ]
    }

    function test_pageDialogsFocusTheirFirstControl(data) {
        addLearner()
        const pane = makePane("journey")
        accessibilityProbe.activate()
        const opener = findChild(pane, "learningProfilesButton")
        const dialog = summon(pane, data.name)
        dialog.close()
        tryCompare(dialog, "visible", false)
        if (dialog.unit !== undefined)
            dialog.unit = "greetings-hello"
        for (let round = 0; round < 2; ++round) {
            const step = data.tag + " opening " + (round + 1)
            const from = opener.visible ? opener : findChild(pane, "learningBackButton")
            from.forceActiveFocus(Qt.TabFocusReason)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const item = focused()
            verify(item && within(item, dialog.contentItem.parent) && item !== dialog.contentItem.parent,
                   step + ": the focus is on a control of the dialog, not " + label(item))
            if (data.first)
                expectFocus(step, data.first)
            else
                expectFocus(step, item.objectName)
            if (data.body)
                verify(data.body.test(dialog.contentItem.parent.Accessible.description),
                       step + ": description \"" + dialog.contentItem.parent.Accessible.description + "\"")
            // Leave the focus elsewhere in the dialog: the next opening starts at the first control again.
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            tryVerify(() => from.activeFocus, 1000, step + ": focus back on the opener")
        }
    }
}
