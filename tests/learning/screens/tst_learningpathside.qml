import QtQuick
import QtTest
import Zidaririzi

// What the path offers beside or under it: the next step and its two buttons,
// the word practice, the week, and how a focused support control stays in view.
TestCase {
    id: testCase
    name: "LearningPathSide"
    width: 1100
    height: 760
    visible: true
    when: windowShown

    Component {
        id: paneComponent
        LearningPathPane {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() {
        app.reset()
        learningTest.resetLearning("lpath-chapter5")
    }

    function makePane(width, height) {
        const pane = createTemporaryObject(paneComponent, testCase, { width: width, height: height })
        waitForRendering(pane)
        wait(0)
        return pane
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function named(item, name, found) {
        found = found || []
        if (item.objectName === name)
            found.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            named(children[i], name, found)
        return found
    }

    function isoDay(offset) {
        const day = new Date()
        day.setDate(day.getDate() + offset)
        return Qt.formatDate(day, "yyyy-MM-dd")
    }

    function freshLearner(target) {
        learningTest.resetLearning()
        verify(learning.createProfile("Lea", 30, target, 0, []))
    }

    function test_nextStepNamesTheUnitAndStartsItsSavedLesson() {
        const pane = makePane(1100, 760)
        compare(named(pane, "continueSavedCourse").length, 1)
        compare(named(pane, "openLearningActivities").length, 1)
        const course = named(pane, "continueSavedCourse")[0]
        compare(findChild(pane, "learningNextTitle").text, pane.title(learning.course[17]))
        compare(findChild(pane, "learningNextLanguage").text, Strings.language("de") + " · A2")
        verify(findChild(pane, "learningNextFocus").text.length > 0)
        compare(findChild(pane, "learningNextScene").topic, "music")
        compare(course.text, "Continue learning")
        verify(course.enabled)

        const activities = spy(pane, "activitiesRequested")
        mouseClick(named(pane, "openLearningActivities")[0])
        compare(activities.count, 1)
        compare(activities.signalArguments[0][0], "stories-past")

        mouseClick(course)
        compare(learning.stage, "exercise")
    }

    function test_aNewLevelNeedsTheService_data() {
        return [
            { tag: "offline", online: false },
            { tag: "online", online: true }
        ]
    }

    function test_aNewLevelNeedsTheService(data) {
        learningTest.resetLearning("", data.online)
        verify(learning.createProfile("Lea", 30, "fr", 0, []))
        const pane = makePane(700, 600)
        compare(pane.newLevel, true)
        const course = named(pane, "continueSavedCourse")[0]
        compare(course.text, "Start A1 lesson")
        compare(course.enabled, data.online)
        compare(findChild(pane, "learningNextScene"), null)
        const online = spy(pane, "onlineRequested")
        if (data.online) {
            mouseClick(course)
            compare(online.count, 1)
            compare(online.signalArguments[0][0], learning.course[0].id)
            compare(learning.busy, false)
        }
        // The activities stay open either way.
        const activities = named(pane, "openLearningActivities")[0]
        compare(activities.Accessible.name, "Activities")
        verify(activities.enabled)
    }

    // The picture sits inside its card beside the unit title at every wide width.
    function test_nextStepPictureStaysBesideTheTitle_data() {
        return [960, 1100, 1400, 1920, 2560].map(width => ({ tag: String(width), width: width }))
    }

    function test_nextStepPictureStaysBesideTheTitle(data) {
        const pane = makePane(data.width, 760)
        const card = findChild(pane, "learningNextCard")
        const scene = findChild(pane, "learningNextScene")
        const title = findChild(pane, "learningNextTitle")
        verify(scene.visible)
        const picture = scene.mapToItem(card, 0, 0, scene.width, scene.height)
        const words = title.mapToItem(card, 0, 0, title.width, title.height)
        verify(picture.width > 0 && picture.height > 0)
        verify(picture.x >= 0 && picture.y >= 0, JSON.stringify(picture))
        verify(picture.x + picture.width <= card.width && picture.y + picture.height <= card.height,
               JSON.stringify(picture) + " in " + card.width + "x" + card.height)
        verify(words.x + words.width <= picture.x || picture.x + picture.width <= words.x,
               JSON.stringify(words) + " beside " + JSON.stringify(picture))
        verify(title.width >= 120, "title " + title.width)
        verify(title.contentWidth <= title.width + 1, "title clipped")
    }

    function test_learnerWithoutInterestsSeesNature() {
        freshLearner("de")
        const pane = makePane(1100, 760)
        compare(findChild(pane, "learningNextScene").topic, "nature")
        verify(findChild(pane, "learningNextScene").visible)
    }

    function test_wordCardSaysWhatToPractise_data() {
        return [
            { tag: "due words", setup: "mira", heading: "A few words to revisit", set: "Unsorted words",
              explanation: "Practise words that are new or ready for another try.",
              direction: "Original → meaning", practise: "Practise 3 words", manage: "My word sets" },
            { tag: "reversed", setup: "reverse", heading: "A few words to revisit", set: "Unsorted words",
              explanation: "Practise words that are new or ready for another try.",
              direction: "Meaning → original", practise: "Practise 3 words", manage: "My word sets" },
            { tag: "no words", setup: "fresh", heading: "Your own words", set: "",
              explanation: "Bring a word list from everyday life or your next vocabulary test. It stays on this device.",
              direction: "", practise: "", manage: "Add a word list" },
            { tag: "test today", setup: "test", days: 0, heading: "A little preparation", set: "Biology",
              explanation: "Your test is today. Take a calm practice round.",
              direction: "Original → meaning", practise: "Practise 1 word", manage: "My word sets" },
            { tag: "test tomorrow", setup: "test", days: 1, heading: "A little preparation", set: "Biology",
              explanation: "1 day until your test. Start with a short round.",
              direction: "Original → meaning", practise: "Practise 1 word", manage: "My word sets" },
            { tag: "test in two days", setup: "test", days: 2, heading: "A little preparation", set: "Biology",
              explanation: "2 days until your test. Start with a short round.",
              direction: "Original → meaning", practise: "Practise 1 word", manage: "My word sets" }
        ]
    }

    function test_wordCardSaysWhatToPractise(data) {
        if (data.setup === "reverse")
            learning.setVocabularyReverse(true)
        if (data.setup === "fresh")
            freshLearner("de")
        if (data.setup === "test") {
            freshLearner("de")
            verify(learning.createVocabularySet("Biology", isoDay(data.days)).length > 0)
            verify(learning.addWord("die Zelle", "cell"))
        }
        const pane = makePane(1100, 760)
        compare(findChild(pane, "learningWordsHeading").text, data.heading)
        compare(findChild(pane, "learningWordsExplanation").text, data.explanation)
        const set = findChild(pane, "learningWordsSet")
        const direction = findChild(pane, "learningWordsDirection")
        const practise = findChild(pane, "homeVocabularyPractice")
        compare(set.visible, data.set.length > 0)
        compare(direction.visible, data.direction.length > 0)
        compare(practise.visible, data.practise.length > 0)
        if (data.set.length > 0) {
            compare(set.text, data.set)
            compare(direction.text, data.direction)
            compare(practise.text, data.practise)
        }
        compare(findChild(pane, "manageLearningWords").text, data.manage)
    }

    function test_wordButtonsStartPracticeAndOpenTheSets() {
        const pane = makePane(1100, 760)
        const sets = spy(pane, "vocabularyRequested")
        findChild(pane, "manageLearningWords").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(sets.count, 1)
        findChild(pane, "homeVocabularyPractice").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(learning.stage, "exercise")
        compare(learning.total, 3)
    }

    function test_weekCardAsksForTheRhythm() {
        const pane = makePane(1100, 760)
        const rhythm = spy(pane, "rhythmRequested")
        mouseClick(findChild(pane, "learningWeekRhythm"))
        compare(rhythm.count, 1)
    }

    function test_narrowPathOffersTheQuickRowOnlyWithARecommendation() {
        let pane = makePane(700, 600)
        const rows = named(pane, "homeVocabularyPractice")
        compare(rows.length, 1)
        compare(rows[0].text, "Practise 3 words")
        compare(rows[0].detail, "Unsorted words")
        compare(named(pane, "continueSavedCourse").length, 1)
        compare(named(pane, "openLearningActivities").length, 1)
        compare(named(pane, "openLearningActivities")[0].text, "")
        findChild(pane, "learningCourseList").positionViewAtBeginning()
        mouseClick(rows[0])
        compare(learning.stage, "exercise")

        freshLearner("de")
        pane = makePane(700, 600)
        compare(named(pane, "homeVocabularyPractice").length, 0)
        compare(findChild(pane, "learningCourseList").headerItem.height, 0)
        verify(named(pane, "continueSavedCourse")[0].visible)
    }

    function test_quickRowShowsTheTestDate() {
        freshLearner("de")
        verify(learning.createVocabularySet("Biology", isoDay(3)).length > 0)
        verify(learning.addWord("die Zelle", "cell"))
        const pane = makePane(700, 600)
        const row = named(pane, "homeVocabularyPractice")[0]
        const day = new Date(isoDay(3) + "T12:00:00")
        compare(row.detail, "Biology · Test: " + day.toLocaleDateString(Qt.locale("en"), Locale.ShortFormat))
        // The date is written as the interface language writes it.
        app.interfaceLocale = "ar"
        verify(row.detail.endsWith(day.toLocaleDateString(Qt.locale("ar"), Locale.ShortFormat)), row.detail)
        verify(!/[0-9]/.test(row.detail), row.detail)
    }

    function test_lessonRequestDisablesStartsUntilCancelled_data() {
        return [
            { tag: "with motion", motion: true },
            { tag: "reduced motion", motion: false }
        ]
    }

    function test_lessonRequestDisablesStartsUntilCancelled(data) {
        if (!data.motion)
            app.preference("reducedMotion", true)
        learningTest.resetLearning("lpath-chapter5", true)
        const pane = makePane(1100, 760)
        const path = findChild(pane, "learningCourseList")
        const notice = findChild(pane, "learningPreparationNotice")
        learning.startCourseUnit("stories-past", true)
        verify(learning.busy)
        verify(notice.visible)
        compare(path.bottomMargin, notice.height + 24)
        compare(findChild(pane, "learningPreparationUnit").text, pane.title(learning.course[17]))
        compare(findChild(pane, "learningPreparationBusy").visible, data.motion)
        compare(findChild(pane, "learningPreparationBusy").running, data.motion)
        verify(!named(pane, "continueSavedCourse")[0].enabled)
        verify(!named(pane, "openLearningActivities")[0].enabled)
        verify(!findChild(pane, "homeVocabularyPractice").enabled)
        verify(findChild(pane, "manageLearningWords").enabled)
        findChild(pane, "cancelCourseGeneration").clicked()
        verify(!learning.busy)
        verify(!notice.visible)
        compare(path.bottomMargin, 0)
        verify(named(pane, "continueSavedCourse")[0].enabled)
    }

    function test_focusedSupportControlStaysInView_data() {
        return [
            { tag: "side column", width: 1000, height: 380, name: "manageLearningWords" },
            { tag: "list header", width: 700, height: 500, name: "homeVocabularyPractice" },
            // Reached with Shift+Tab from the week card below it.
            { tag: "next step", width: 1000, height: 380, name: "openLearningActivities", fromEnd: true },
            { tag: "next step course", width: 1000, height: 380, name: "continueSavedCourse", fromEnd: true }
        ]
    }

    function test_focusedSupportControlStaysInView(data) {
        const pane = makePane(data.width, data.height)
        const control = findChild(pane, data.name)
        const view = pane.wide ? findChild(pane, "learningSideColumn").contentItem : findChild(pane, "learningCourseList")
        if (!pane.wide)
            view.contentY = view.originY + 600
        if (data.fromEnd)
            view.contentY = view.originY + view.contentHeight - view.height
        control.forceActiveFocus()
        compare(pane.supportFocus, control)
        tryVerify(() => {
            const y = control.mapToItem(view, 0, 0).y
            return y >= 0 && y + control.height <= view.height
        }, 1000, "the focused control is in view")
        if (pane.wide && !data.fromEnd) {
            const y = control.mapToItem(view, 0, 0).y
            compare(Math.round(view.height - (y + control.height)), 12)
        }
        findChild(pane, "learningUnitsButton").forceActiveFocus()
        compare(pane.supportFocus, null)
    }

    // A resize that flips the layout hides the focused support control: its
    // counterpart in the new layout takes the focus, with its ring, whole in the
    // window, or, where none does its job, the control that now comes next.
    function test_aLayoutFlipHandsTheFocusOn_data() {
        const wide = { width: 1100, height: 760 }
        const narrow = { width: 700, height: 600 }
        const rows = [
            { tag: "next step course", from: wide, to: narrow, name: "continueSavedCourse", lands: "continueSavedCourse" },
            { tag: "next step activities", from: wide, to: narrow, name: "openLearningActivities", lands: "openLearningActivities" },
            { tag: "word card practice", from: wide, to: narrow, name: "homeVocabularyPractice", lands: "homeVocabularyPractice" },
            { tag: "my word sets", from: wide, to: narrow, name: "manageLearningWords", lands: "homeVocabularyPractice" },
            { tag: "week rhythm", from: wide, to: narrow, name: "learningWeekRhythm", lands: "continueSavedCourse" },
            { tag: "bottom course", from: narrow, to: wide, name: "continueSavedCourse", lands: "continueSavedCourse" },
            { tag: "bottom activities", from: narrow, to: wide, name: "openLearningActivities", lands: "openLearningActivities" },
            { tag: "quick row", from: narrow, to: wide, name: "homeVocabularyPractice", lands: "homeVocabularyPractice" },
            { tag: "my word sets, nothing to practise", from: wide, to: narrow, name: "manageLearningWords",
              lands: "continueSavedCourse", fresh: true },
            { tag: "low window", from: wide, to: { width: 1100, height: 340 }, name: "openLearningActivities",
              lands: "openLearningActivities" }
        ]
        return rows.concat(["de", "ar"].map(locale => Object.assign({}, rows[0], { tag: rows[0].tag + " " + locale, locale: locale })))
    }

    function test_aLayoutFlipHandsTheFocusOn(data) {
        if (data.fresh)
            freshLearner("de")
        if (data.locale)
            app.interfaceLocale = data.locale
        const pane = makePane(data.from.width, data.from.height)
        const before = named(pane, data.name).filter(item => item.visible)
        compare(before.length, 1, data.name)
        if (!pane.wide)
            findChild(pane, "learningCourseList").positionViewAtBeginning()
        before[0].forceActiveFocus(Qt.TabFocusReason)
        verify(before[0].activeFocus)
        pane.width = data.to.width
        pane.height = data.to.height
        const lands = () => named(pane, data.lands).filter(item => item.visible)[0]
        tryVerify(() => lands() && lands().activeFocus, 2000, "the focus moves to " + data.lands)
        const control = lands()
        verify(control !== before[0])
        verify(control.visualFocus, "its ring shows")
        tryVerify(() => shownWhole(control, pane), 2000, "the focused control shows whole")
        waitForRendering(pane)
        verify(shownWhole(control, pane), "still whole once drawn")
    }

    // Inside the pane and inside every clipping view around it.
    function shownWhole(item, pane) {
        if (!item.visible || item.width <= 0 || item.height <= 0)
            return false
        for (let at = item.parent; at && at !== pane.parent; at = at.parent) {
            if (!at.clip && at !== pane)
                continue
            const box = item.mapToItem(at, 0, 0)
            if (box.x < 0 || box.y < 0 || box.x + item.width > at.width + 0.5 || box.y + item.height > at.height + 0.5)
                return false
        }
        return true
    }

    function test_germanTexts() {
        app.interfaceLocale = "de"
        const pane = makePane(1100, 760)
        compare(named(pane, "continueSavedCourse")[0].text, "Weiterlernen")
        compare(named(pane, "openLearningActivities")[0].text, "Übungsarten")
        compare(findChild(pane, "learningWordsHeading").text, "Ein paar Wörter wiedersehen")
        compare(findChild(pane, "homeVocabularyPractice").text, "3 Wörter üben")
        compare(findChild(pane, "learningUnitsButton").text, "17 / 24 Einheiten")
    }
}
