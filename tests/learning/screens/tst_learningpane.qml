import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The learning page against the real controller: which screen shows, the
// header, Escape, the leave dialog, clean-up, and a lesson taken to its result.
TestCase {
    id: testCase
    name: "LearningPane"
    width: 1000
    height: 720
    visible: true
    when: windowShown

    Component { id: paneComponent; LearningPane { width: testCase.width; height: testCase.height } }
    Component { id: spyComponent; SignalSpy {} }

    function init() {
        app.interfaceLocale = "en"
        app.catalogs = ({})
        learningTest.resetLearning()
        learningAudio.reset()
        learningSpeech.reset()
        learningConversation.reset()
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        return pane
    }

    function addLearner(name, target) {
        verify(learning.createProfile(name || "Ada", 30, target || "de", 0, ["animals"]))
        return learning.profile.id
    }

    function finishLesson() {
        for (let step = 0; step < 100 && learning.stage === "exercise"; ++step) {
            learning.answer(learning.exercise.answer)
            learning.next()
        }
        compare(learning.stage, "complete")
    }

    function finishMatching() {
        for (let round = 0; round < 10 && learning.stage === "matching"; ++round) {
            for (const card of learning.matching.cards.filter(card => card.side === 0)) {
                learning.selectMatchingCard(false, card.id)
                learning.selectMatchingCard(true, card.id)
            }
            learning.nextMatchingRound()
        }
    }

    // Puts the controller in a stage, with a learner where one is needed.
    function enter(stage) {
        if (stage === "none")
            return
        addLearner()
        if (stage === "exercise" || stage === "complete") {
            learning.startLesson("greetings", false)
            compare(learning.stage, "exercise")
            if (stage === "complete")
                finishLesson()
        } else if (stage === "matching" || stage === "matching-complete") {
            learning.addWord("Hund", "dog")
            learning.addWord("Katze", "cat")
            learning.addWord("Baum", "tree")
            learning.startMatching()
            if (stage === "matching-complete")
                finishMatching()
        } else if (stage === "conversation") {
            verify(learningTest.enterConversation("greetings-hello"))
        }
        compare(learning.stage, stage === "learner" ? "home" : stage)
    }

    // Screens the page builds only once they show.
    readonly property var lazyScreens: ["learningProfileSetup", "learningProfilesScroll", "learningVocabularyPane", "learningMatchingPane",
        "learningConversationPane", "learningExerciseView"]

    function shown(pane, name) {
        const item = findChild(pane, name)
        if (!item && lazyScreens.indexOf(name) >= 0)
            return false
        verify(item, name)
        return item.visible
    }

    readonly property var screens: ["learningProfileSetup", "learningProfilesScroll", "learningPathPane",
        "learningVocabularyPane", "learningMatchingPane", "learningConversationPane", "learningLessonProgress",
        "learningExerciseView", "learningLessonWorld"]

    // Every placed control may stop the voices on its own as well; what counts
    // is that they were stopped and nothing else was asked of them.
    function onlyStops(calls) {
        return calls.length > 0 && calls.every(call => call.name === "stop")
    }

    function test_screens_data() {
        return [
            { tag: "no learner", stage: "none", view: "journey", creating: false,
              screens: ["learningProfileSetup"], title: "Your learning space",
              back: false, words: false, profiles: true },
            { tag: "no learner, profiles asked", stage: "none", view: "profiles", creating: false,
              screens: ["learningProfileSetup"], title: "Your learning space",
              back: true, words: false, profiles: true },
            { tag: "path", stage: "learner", view: "journey", creating: false,
              screens: ["learningPathPane"], title: "Hi Ada!", back: false, words: true, profiles: true },
            { tag: "word sets", stage: "learner", view: "vocabulary", creating: false,
              screens: ["learningVocabularyPane"], title: "Your learning space", back: true, words: true, profiles: true },
            { tag: "profiles", stage: "learner", view: "profiles", creating: false,
              screens: ["learningProfilesScroll"], title: "Your learning space", back: true, words: true, profiles: true },
            { tag: "wizard over the word sets", stage: "learner", view: "vocabulary", creating: true,
              screens: ["learningProfileSetup"], title: "Your learning space",
              back: true, words: true, profiles: true },
            { tag: "exercise", stage: "exercise", view: "profiles", creating: false,
              screens: ["learningLessonProgress", "learningExerciseView", "learningLessonWorld"], title: "lesson",
              back: true, words: false, profiles: false },
            { tag: "result", stage: "complete", view: "journey", creating: false,
              screens: ["learningExerciseView"], title: "lesson", back: true, words: false, profiles: false },
            { tag: "matching", stage: "matching", view: "vocabulary", creating: false,
              screens: ["learningMatchingPane"], title: "Match the pairs", back: true, words: false, profiles: false },
            { tag: "conversation", stage: "conversation", view: "journey", creating: true,
              screens: ["learningConversationPane"], title: "A conversation with Sarvel",
              back: true, words: false, profiles: false }
        ]
    }

    function test_screens(data) {
        enter(data.stage)
        const pane = makePane()
        pane.view = data.view
        pane.creating = data.creating
        for (const name of screens)
            compare(shown(pane, name), data.screens.indexOf(name) >= 0, name)
        const title = findChild(pane, "learningPageTitle").text
        compare(title, data.title === "lesson" ? learning.lessonTitle : data.title)
        verify(title.length > 0)
        compare(shown(pane, "learningBackButton"), data.back)
        compare(shown(pane, "learningVocabularyButton"), data.words)
        compare(shown(pane, "learningProfilesButton"), data.profiles)
        compare(findChild(pane, "learningVocabularyButton").checked, data.view === "vocabulary")
    }

    function test_narrowPageDrawsNoBackdropAndAnIconOnlyWordSetButton() {
        enter("learner")
        const pane = makePane()
        compare(findChild(pane, "learningVocabularyButton").text, "Vocabulary")
        pane.width = 640
        verify(pane.narrow)
        const words = findChild(pane, "learningVocabularyButton")
        compare(words.text, "")
        compare(words.Accessible.name, "Your vocabulary practice")
        learning.startLesson("greetings", false)
        verify(!shown(pane, "learningLessonWorld"))
        verify(shown(pane, "learningLessonProgress"))
    }

    function test_progressBarFollowsTheLesson() {
        enter("exercise")
        const pane = makePane()
        const progress = findChild(pane, "learningLessonProgress")
        compare(progress.to, learning.total)
        compare(progress.value, 0)
        // Nothing done draws no fill, in either reading direction.
        compare(progress.contentItem.children[0].width, 0)
        pane.LayoutMirroring.enabled = true
        pane.LayoutMirroring.childrenInherit = true
        compare(progress.contentItem.children[0].width, 0)
        learning.answer(learning.exercise.answer)
        learning.next()
        compare(progress.value, 1)
        const fill = progress.contentItem.children[0]
        fuzzyCompare(fill.width, progress.contentItem.width / learning.total, 0.5)
        fuzzyCompare(fill.x + fill.width, progress.contentItem.width, 0.5)
        compare(progress.Accessible.name, "Lesson progress: 1 of " + learning.total)
    }

    function test_errorBanner_data() {
        return [
            { tag: "word", act: () => learning.addWord("", "dog"),
              text: "Enter two words or phrases, up to 160 characters each." },
            { tag: "backup", act: () => learning.importProgress("file:///nonexistent/backup.json"),
              text: "That backup could not be saved or imported. Check the file, permissions and profile limit. Your existing profiles remain." },
            { tag: "lessonLevel", act: () => learning.startGrammar("no-such-topic"),
              text: "Create a lesson at your current level first. It will then be available offline." },
            { tag: "preferences has no text of its own", act: () => learning.setLearningPreferences(9, [], true),
              text: "That lesson could not be loaded. Try again or practise a saved starter chapter." }
        ]
    }

    function test_errorBanner(data) {
        addLearner()
        const pane = makePane()
        verify(!shown(pane, "learningErrorBanner"))
        data.act()
        verify(learning.error.length > 0)
        verify(shown(pane, "learningErrorBanner"))
        compare(findChild(pane, "learningErrorText").text, data.text)
        learning.leaveLesson()
        verify(!shown(pane, "learningErrorBanner"))
    }

    // Escape asks before leaving an unfinished activity, returns at once from a
    // finished one (a lesson's result to the path, as its own button does), and
    // does nothing at home.
    function test_escape_data() {
        return [
            { tag: "home", stage: "learner", reviewing: false, dialog: false, stageAfter: "home" },
            { tag: "exercise", stage: "exercise", reviewing: false, dialog: true, stageAfter: "exercise" },
            { tag: "result", stage: "complete", reviewing: false, dialog: false, stageAfter: "home", view: "journey" },
            { tag: "matching", stage: "matching", reviewing: false, dialog: true, stageAfter: "matching" },
            { tag: "matching complete", stage: "matching-complete", reviewing: false, dialog: false, stageAfter: "home" },
            { tag: "conversation", stage: "conversation", reviewing: false, dialog: true, stageAfter: "conversation" },
            { tag: "conversation review", stage: "conversation", reviewing: true, dialog: false, stageAfter: "home" }
        ]
    }

    function test_escape(data) {
        enter(data.stage)
        learningConversation.reviewing = data.reviewing
        const pane = makePane()
        pane.view = "vocabulary"
        pane.forceActiveFocus()
        const leave = findChild(pane, "learningLeaveDialog")
        keyClick(Qt.Key_Escape)
        tryCompare(leave, "opened", data.dialog)
        compare(learning.stage, data.stageAfter)
        compare(pane.view, data.view || "vocabulary")
        if (!data.dialog) {
            wait(50)
            verify(!leave.visible, "nothing asks")
            return
        }
        // Escape closes the question and does not ask again.
        keyClick(Qt.Key_Escape)
        tryCompare(leave, "visible", false)
        wait(50)
        verify(!leave.visible)
        compare(learning.stage, data.stageAfter)
    }

    function test_backButtonFollowsTheStage_data() {
        return [
            { tag: "word sets go home", stage: "learner", reviewing: false, dialog: false, stageAfter: "home", view: "journey" },
            { tag: "exercise asks", stage: "exercise", reviewing: false, dialog: true, stageAfter: "exercise", view: "vocabulary" },
            { tag: "result returns to the path", stage: "complete", reviewing: false, dialog: false, stageAfter: "home", view: "journey" },
            { tag: "review returns", stage: "conversation", reviewing: true, dialog: false, stageAfter: "home", view: "vocabulary" }
        ]
    }

    function test_backButtonFollowsTheStage(data) {
        enter(data.stage)
        learningConversation.reviewing = data.reviewing
        const pane = makePane()
        pane.view = "vocabulary"
        mouseClick(findChild(pane, "learningBackButton"))
        const leave = findChild(pane, "learningLeaveDialog")
        tryCompare(leave, "opened", data.dialog)
        compare(learning.stage, data.stageAfter)
        compare(pane.view, data.view)
    }

    // The back arrow is drawn by its image, which a mirrored page does not turn.
    function test_backArrowPointsTowardsTheStartOfTheLine_data() {
        return [
            { tag: "left to right", locale: "en", mirrored: false },
            { tag: "right to left", locale: "ar", mirrored: true }
        ]
    }

    function test_backArrowPointsTowardsTheStartOfTheLine(data) {
        app.interfaceLocale = data.locale
        enter("exercise")
        const pane = makePane()
        const back = findChild(pane, "learningBackButton")
        let arrow = null
        const search = [back.contentItem]
        while (search.length > 0 && !arrow) {
            const item = search.shift()
            if (item.name === "arrow-left")
                arrow = item
            for (let i = 0; i < item.children.length; ++i)
                search.push(item.children[i])
        }
        verify(arrow, "the back button draws its arrow")
        verify(arrow.visible)
        compare(arrow.mirror, data.mirrored)
    }

    function test_leaveDialogStopsVoicesAndStaysOrLeaves() {
        enter("exercise")
        learning.answer(learning.exercise.answer)
        learning.next()
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        const leave = findChild(pane, "learningLeaveDialog")
        mouseClick(findChild(pane, "learningBackButton"))
        tryCompare(leave, "opened", true)
        verify(onlyStops(learningSpeech.calls), JSON.stringify(learningSpeech.calls))
        verify(onlyStops(learningAudio.calls), JSON.stringify(learningAudio.calls))

        mouseClick(findChild(pane, "stayInLearningActivity"))
        tryCompare(leave, "visible", false)
        compare(learning.stage, "exercise")
        compare(learning.position, 1)

        mouseClick(findChild(pane, "learningBackButton"))
        tryCompare(leave, "opened", true)
        mouseClick(findChild(pane, "leaveLearningActivity"))
        tryCompare(leave, "visible", false)
        compare(learning.stage, "home")
        compare(pane.view, "profiles")
        verify(shown(pane, "learningProfilesScroll"))
    }

    // A game from the word sets returns there, one from the course to the path.
    function test_matchingReturnsWhereItCameFrom_data() {
        return [
            { tag: "word sets", course: false, view: "profiles", back: "vocabulary" },
            { tag: "course", course: true, view: "vocabulary", back: "journey" }
        ]
    }

    function test_matchingReturnsWhereItCameFrom(data) {
        enter("learner")
        learning.addWord("Hund", "dog")
        learning.addWord("Katze", "cat")
        learning.addWord("Baum", "tree")
        if (data.course)
            learning.startCourseMatching("greetings-hello")
        else
            learning.startMatching()
        verify(learning.stage === "matching", learning.error)
        const pane = makePane()
        pane.view = data.view
        findChild(pane, "learningMatchingPane").returnRequested()
        compare(learning.stage, "home")
        compare(pane.view, data.back)
    }

    function test_conversationWordSetRequestOpensTheSet() {
        enter("conversation")
        const set = learning.createVocabularySet("Trip", "")
        verify(set.length > 0)
        verify(learning.selectVocabularySet("default"))
        verify(learningTest.enterConversation("greetings-hello"))
        const pane = makePane()
        findChild(pane, "learningConversationPane").vocabularyRequested(set)
        compare(learning.stage, "home")
        compare(learning.activeVocabularySet, set)
        compare(pane.view, "vocabulary")
        verify(shown(pane, "learningVocabularyPane"))
    }

    // "Ada، …" in an Arabic interface still reads from the right.
    function test_learnerButtonsReadInTheInterfaceDirection() {
        const first = addLearner("Ada")
        app.interfaceLocale = "ar"
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        compare(findChild(pane, "selectLearner_" + first).text, "\u200FAda\u060C " + Strings.language("de"))
    }

    function test_profilesScreenSelectsCreatesAndOffersBackups() {
        const first = addLearner("Ada")
        const second = addLearner("Ben", "en-US")
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        const select = findChild(pane, "selectLearner_" + first)
        compare(select.text, "Ada · " + Strings.language("de"))
        verify(!select.checked)
        verify(findChild(pane, "selectLearner_" + second).checked)
        verify(shown(pane, "exportLearningProgress"))
        verify(shown(pane, "importLearningProgress"))

        mouseClick(select)
        compare(learning.profile.id, first)
        compare(pane.view, "journey")

        pane.view = "profiles"
        waitForRendering(pane)
        mouseClick(findChild(pane, "addLearnerProfile"))
        verify(pane.creating)
        verify(shown(pane, "learningProfileSetup"))
        verify(!shown(pane, "learningProfilesScroll"))
        findChild(pane, "learningProfileSetup").cancelled()
        verify(!pane.creating)
        compare(pane.view, "profiles")

        findChild(pane, "learningProfileSetup").created()
        compare(pane.view, "journey")
    }

    // The wizard, the word sets and the path never share the page: the header's
    // Vocabulary and back buttons leave the wizard for the screen they name.
    function test_headerButtonsLeaveTheWizard_data() {
        return [
            { tag: "vocabulary", button: "learningVocabularyButton", screen: "learningVocabularyPane", view: "vocabulary" },
            { tag: "back to learning", button: "learningBackButton", screen: "learningPathPane", view: "journey" }
        ]
    }

    function test_headerButtonsLeaveTheWizard(data) {
        addLearner("Ada")
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        mouseClick(findChild(pane, "addLearnerProfile"))
        verify(shown(pane, "learningProfileSetup"))
        mouseClick(findChild(pane, data.button))
        waitForRendering(pane)
        compare(pane.view, data.view)
        verify(!pane.creating)
        for (const name of screens)
            compare(shown(pane, name), name === data.screen, name)
    }

    function test_eightProfilesLeaveNoCreateButton() {
        for (let i = 0; i < 8; ++i)
            addLearner("Learner " + i)
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        verify(!shown(pane, "addLearnerProfile"))
        learning.deleteProfile(learning.profile.id)
        verify(shown(pane, "addLearnerProfile"))
    }

    function test_profileDeletionAsksThenDeletes() {
        const first = addLearner("Ada")
        const second = addLearner("Ben")
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        mouseClick(findChild(pane, "deleteLearner_" + first))
        const dialog = findChild(pane, "learningDeleteProfileDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.profileId, first)
        mouseClick(findChild(pane, "confirmDeleteLearner"))
        tryCompare(dialog, "visible", false)
        compare(learning.profiles.length, 1)
        compare(learning.profiles[0].id, second)
    }

    function test_hidingStopsVoicesAndCancelsTheConversationButKeepsTheLesson() {
        enter("exercise")
        learning.answer(learning.exercise.answer)
        learning.next()
        const pane = makePane()
        const timer = findChild(pane, "learningRefreshTimer")
        compare(timer.running, Qt.application.state === Qt.ApplicationActive)
        pane.visible = false
        verify(onlyStops(learningAudio.calls), JSON.stringify(learningAudio.calls))
        verify(onlyStops(learningSpeech.calls), JSON.stringify(learningSpeech.calls))
        compare(learningConversation.calls.map(call => call.name), ["cancel"])
        verify(!timer.running)
        compare(learning.stage, "exercise")
        compare(learning.position, 1)

        // Shown again, the page brings what the clock moves up to date; as
        // nothing has moved meanwhile, nothing is announced and reread.
        const refreshed = createTemporaryObject(spyComponent, testCase, { target: learning, signalName: "changed" })
        pane.visible = true
        compare(refreshed.count, 0)
    }

    function test_destructionStopsVoicesOnly() {
        enter("exercise")
        const pane = paneComponent.createObject(testCase)
        waitForRendering(pane)
        pane.destroy()
        wait(0)
        verify(onlyStops(learningAudio.calls), JSON.stringify(learningAudio.calls))
        verify(onlyStops(learningSpeech.calls), JSON.stringify(learningSpeech.calls))
        compare(learningConversation.calls.length, 0)
        compare(learning.stage, "exercise")
    }

    // A course lesson and its result are headed with the unit's title as the
    // path shows it: in the interface language, not the explanations' one.
    function test_courseLessonIsHeadedAsItsUnit_data() {
        return [
            { tag: "ar", locale: "ar", explanation: "en", title: "إلقاء التحية", digits: "٠١٢٣٤٥٦٧٨٩" },
            { tag: "de", locale: "de", explanation: "en", title: "Hallo sagen", digits: "0123456789" },
            { tag: "en", locale: "en", explanation: "de", title: "Saying hello", digits: "0123456789" }
        ]
    }

    function test_courseLessonIsHeadedAsItsUnit(data) {
        app.showInterfaceIn(data.locale)
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"], data.explanation))
        const pane = makePane()
        learning.startCourseUnit("greetings-hello", false)
        compare(learning.stage, "exercise")
        learning.answer(learning.exercise.answer)
        learning.next()
        const title = findChild(pane, "learningPageTitle")
        compare(title.text, data.title)
        const progress = findChild(pane, "learningLessonProgress").Accessible.name
        const figure = n => String(n).replace(/[0-9]/g, d => data.digits[d])
        verify(progress.indexOf(figure(learning.position)) >= 0 && progress.indexOf(figure(learning.total)) >= 0, progress)
        compare(/[0-9]/.test(progress), data.locale !== "ar", progress)
        for (let step = 0; step < 100 && learning.stage === "exercise"; ++step) {
            learning.answer(learning.exercise.answer)
            learning.next()
        }
        compare(learning.stage, "complete")
        compare(title.text, data.title)
    }

    // A word review reads its scroll bar by the heading the screen shows, in
    // the interface language, whatever language the explanations are in.
    function test_wordReviewScrollsUnderItsHeading_data() {
        return [
            { tag: "ar", locale: "ar", explanation: "en", title: "تدريب المفردات" },
            { tag: "de", locale: "de", explanation: "en", title: "Vokabeltraining" },
            { tag: "en", locale: "en", explanation: "de", title: "Vocabulary practice" },
            { tag: "en, test", locale: "en", explanation: "de", title: "Vocabulary practice", test: true },
            { tag: "ar, test", locale: "ar", explanation: "de", title: "تدريب المفردات", test: true }
        ]
    }

    function test_wordReviewScrollsUnderItsHeading(data) {
        app.showInterfaceIn(data.locale)
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"], data.explanation))
        verify(learning.addWord("Hund", "dog"))
        const pane = makePane()
        learning.startVocabulary(data.test === true)
        compare(learning.stage, "exercise")
        waitForRendering(pane)
        compare(findChild(pane, "learningPageTitle").text, data.title)
        const scroll = findChild(pane, "learningLessonScroll")
        compare(scroll.accessibleName, data.title)
        compare(scroll.ScrollBar.vertical.Accessible.name, data.title)
    }

    // From the path's unit through the activity choice to the result and home.
    function test_starterLessonFromStartToResult() {
        addLearner("Ada")
        const pane = makePane()
        findChild(pane, "learningPathPane").activitiesRequested("greetings-hello")
        const activities = findChild(pane, "learningActivityDialog")
        tryCompare(activities, "opened", true)
        compare(activities.unit, "greetings-hello")
        const start = findChild(activities, "chooseSavedPractice")
        verify(start.enabled)
        mouseClick(start)
        tryCompare(activities, "visible", false)

        compare(learning.stage, "exercise")
        verify(learning.total > 0)
        verify(shown(pane, "learningExerciseView"))
        compare(findChild(pane, "learningPageTitle").text, "Saying hello")
        const progress = findChild(pane, "learningLessonProgress")
        verify(shown(pane, "learningExerciseCard"))
        for (let step = 0; step < learning.total && learning.stage === "exercise"; ++step) {
            compare(progress.value, learning.position)
            learning.answer(learning.exercise.answer)
            verify(learning.feedback === "correct" || learning.feedback === "spelling", learning.feedback)
            learning.next()
        }
        compare(learning.stage, "complete")
        verify(!progress.visible)
        verify(shown(pane, "learningExerciseView"))
        compare(learning.result.courseUnit, "greetings-hello")
        verify(learning.result.unitComplete)

        // The result screen's own button leads home through the exercise view.
        verify(shown(pane, "learningResultPane"))
        const back = findChild(pane, "returnFromLearningResult")
        waitForRendering(pane)
        verify(back.visible)
        mouseClick(back)
        compare(learning.stage, "home")
        compare(pane.view, "journey")
        verify(shown(pane, "learningPathPane"))
        verify(learning.course[0].done)
    }
}
