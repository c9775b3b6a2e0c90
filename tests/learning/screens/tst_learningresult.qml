import QtQuick
import QtTest
import Zidaririzi

// The result screen after real rounds of the controller: what it advises,
// which action it puts first, the greeting and the counters.
TestCase {
    id: testCase

    name: "LearningResult"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    property int returns: 0

    LearningResultPane {
        id: pane

        width: testCase.width
        height: testCase.height
        onReturnRequested: testCase.returns += 1
    }

    function init() {
        app.reset()
        desktop.reset()
        testCase.width = 1000
        testCase.height = 700
        pane.LayoutMirroring.enabled = false
        returns = 0
    }

    function part(name) {
        const found = findChild(pane, name)
        verify(found, name)
        return found
    }

    // The profile's own name, or none, and the first unit of the course.
    function freshLearner(name) {
        learningTest.resetLearning()
        verify(learning.createProfile(name, 30, "de", 0, ["animals"]))
    }

    // Plays the running round to its end: answers right, except the
    // exercises whose position is listed in `wrong`; with `slips`, written
    // answers lose one letter.
    function finishRound(wrong, slips) {
        let guard = 0
        while (learning.stage === "exercise" && guard++ < 100) {
            if (learning.contentOrigin === "speaking") {
                learning.skipSpeaking()
            } else {
                if (learning.contentOrigin === "listening" && !learning.exercise.heard)
                    learning.revealListeningText()
                const exercise = learning.exercise
                let answer = wrong.indexOf(learning.position) >= 0 ? "qqqq zzzz" : exercise.answer
                if (slips && exercise.type === "write" && answer.length > 5)
                    answer = answer.slice(0, 3) + answer.slice(4)
                learning.answer(answer)
            }
            verify(learning.feedback.length > 0, "feedback at " + learning.position + " " + JSON.stringify(learning.exercise))
            learning.next()
        }
        compare(learning.stage, "complete")
    }

    function courseRound(unit, wrong) {
        learning.startCourseUnit(unit, false)
        compare(learning.stage, "exercise", "error " + learning.error)
        finishRound(wrong)
    }

    function counters() {
        const result = []
        for (let i = 0; i < 3; ++i)
            result.push([part("learningResultCount_" + i).text, part("learningResultCountLabel_" + i).text])
        return result
    }

    function test_roundWithMistakesPutsPractiseFirst() {
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0, 1])
        const score = learning.result
        verify(score.reviewCount >= 2)
        verify(!score.unitComplete)
        compare(score.incorrect + score.assisted, 2)

        compare(part("learningResultGreeting").text, "Good practice, Ada!")
        compare(String(part("learningResultMascot").source), "qrc:/learning/sarvel/learn-sarvel-encouraging.png")
        compare(part("learningResultScore").text, score.independent + " / " + score.total)
        const bar = part("learningResultProgress")
        compare(bar.to, score.total)
        compare(bar.value, score.independent)
        compare(bar.Accessible.name, "Independent answers: " + score.independent + " of " + score.total)
        compare(counters(), [[String(score.independent), "Independent"], [String(score.assisted), "With help"],
                             [String(score.incorrect), "Practise again"]])
        compare(part("learningResultAdvice").text, "Focus on the phrases you found difficult or used help with.")
        const target = part("learningResultUnitTarget")
        verify(target.visible)
        compare(target.text, "To reach the next unit, aim for " + score.required + " of " + score.total
                + " independent answers in a complete round.")
        verify(!part("learningResultUnitReached").visible)
        verify(!part("learningResultTargetedNote").visible)
        verify(!part("learningChapterReward").visible)

        const mistakes = part("reviewLearningMistakes")
        verify(mistakes.visible && mistakes.primary)
        compare(mistakes.text, "Practise these " + score.reviewCount + " phrases")
        verify(!part("returnFromLearningResult").primary)
        verify(!part("repeatLearningActivity").primary)

        // The mistakes button starts the targeted review; its result says so.
        mouseClick(mistakes)
        compare(learning.contentOrigin, "targeted-review")
        finishRound([0])
        compare(learning.result.reviewCount, 1)
        compare(part("learningResultSummary").text, "You revisited the phrases that needed attention.")
        verify(part("learningResultTargetedNote").visible)
        verify(!part("learningResultUnitTarget").visible)
        verify(!part("learningResultUnitReached").visible)
        compare(part("reviewLearningMistakes").text, "Practise this phrase")
    }

    // The bar takes the theme's colours (the style's own fill vanishes on a
    // dark card) and fills from the reading start.
    function test_barFollowsThemeAndDirection_data() {
        return [
            { tag: "light", theme: "light", mirrored: false },
            { tag: "dark", theme: "dark", mirrored: false },
            { tag: "dark right to left", theme: "dark", mirrored: true }
        ]
    }

    function test_barFollowsThemeAndDirection(data) {
        app.preferences = Object.assign(app.sessionPreferences(), { theme: data.theme })
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0])
        pane.LayoutMirroring.enabled = data.mirrored
        pane.LayoutMirroring.childrenInherit = true
        const bar = part("learningResultProgress")
        const fill = bar.contentItem.children[0]
        verify(Qt.colorEqual(fill.color, Theme.brand), "fill " + fill.color)
        verify(Qt.colorEqual(bar.background.color, Theme.soft), "track " + bar.background.color)
        fuzzyCompare(fill.width, bar.contentItem.width * bar.position, 0.5)
        verify(fill.width > 0 && fill.width < bar.contentItem.width)
        fuzzyCompare(fill.x, data.mirrored ? bar.contentItem.width - fill.width : 0, 0.5)
        pane.LayoutMirroring.enabled = false
    }

    function luminance(color) {
        const channel = c => c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b)
    }

    function contrast(a, b) {
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // The plain actions sit on a card of a plain button's fill: their outline
    // must stand apart from it, in every theme.
    function test_plainActionsStandApartFromTheirCard_data() {
        return [
            { tag: "light", theme: "light", highContrast: false },
            { tag: "dark", theme: "dark", highContrast: false },
            { tag: "high contrast", theme: "light", highContrast: true }
        ]
    }

    function test_plainActionsStandApartFromTheirCard(data) {
        app.preferences = Object.assign(app.sessionPreferences(), { theme: data.theme })
        desktop.highContrast = data.highContrast
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0])
        verify(learning.result.reviewCount > 0)
        for (const name of ["repeatLearningActivity", "returnFromLearningResult"]) {
            const button = part(name)
            verify(!button.primary, name)
            const edge = button.background.border.width > 0 ? button.background.border.color : button.background.color
            verify(contrast(edge, Theme.soft) >= 3, name + ": " + edge + " on " + Theme.soft)
        }
    }

    // A score holds no letter to take a direction from: in Arabic it reads
    // from the right like the card around it.
    function test_scoreFollowsTheReadingDirection() {
        app.interfaceLocale = "ar"
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0])
        const score = learning.result
        const arabic = n => String(n).replace(/[0-9]/g, d => "٠١٢٣٤٥٦٧٨٩"[d])
        compare(part("learningResultScore").text, "\u200F" + arabic(score.independent) + " / " + arabic(score.total))
        app.interfaceLocale = "en"
        compare(part("learningResultScore").text, score.independent + " / " + score.total)
    }

    // Every figure of the result reads in the interface language's digits,
    // with the grouping of its locale.
    function test_figuresReadInTheInterfaceDigits_data() {
        return [
            { tag: "ar", locale: "ar", digits: "٠١٢٣٤٥٦٧٨٩" },
            { tag: "de", locale: "de", digits: "0123456789" },
            { tag: "en", locale: "en", digits: "0123456789" }
        ]
    }

    function test_figuresReadInTheInterfaceDigits(data) {
        app.showInterfaceIn(data.locale)
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0, 1])
        const score = learning.result
        const figure = n => String(n).replace(/[0-9]/g, d => data.digits[d])
        const shown = [
            [part("learningResultScore").text, [figure(score.independent) + " / " + figure(score.total)]],
            [part("learningResultProgress").Accessible.name, [figure(score.independent), figure(score.total)]],
            [part("learningResultUnitTarget").text, [figure(score.required), figure(score.total)]],
            [part("reviewLearningMistakes").text, [figure(score.reviewCount)]]
        ]
        const counts = [score.independent, score.assisted, score.incorrect]
        for (let i = 0; i < counts.length; ++i)
            shown.push([part("learningResultCount_" + i).text, [figure(counts[i])]])
        for (const [text, figures] of shown) {
            for (const wanted of figures)
                verify(text.indexOf(wanted) >= 0, text + " shows " + wanted)
            compare(/[0-9]/.test(text), data.locale !== "ar", text)
        }
    }

    function test_cleanRoundReturnsFirst() {
        freshLearner("Ada")
        courseRound(learning.course[0].id, [])
        const score = learning.result
        compare(score.reviewCount, 0)
        verify(score.unitComplete)
        compare(String(part("learningResultMascot").source), "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png")
        compare(part("learningResultSummary").text, "One round finished. Here is what went well and what to revisit.")
        compare(part("learningResultAdvice").text,
                "You can continue your journey or revisit this activity whenever you like.")
        verify(part("learningResultUnitReached").visible)
        verify(!part("learningResultUnitTarget").visible)
        verify(!part("reviewLearningMistakes").visible)
        verify(part("returnFromLearningResult").primary)

        mouseClick(part("returnFromLearningResult"))
        compare(returns, 1)
        compare(learning.stage, "complete")

        // Repeat starts the same round afresh.
        mouseClick(part("repeatLearningActivity"))
        compare(learning.stage, "exercise")
        compare(learning.position, 0)
    }

    // No name: the greeting closes without a dangling comma. Celebrations off:
    // the quiet mascot, and the chapter badge without sparkles.
    function test_lastUnitOfChapterWithoutNameOrCelebrations() {
        learningTest.resetLearning("lunit-chapter")
        compare(learning.profile.name, "")
        courseRound(learning.course[3].id, [])
        const score = learning.result
        verify(score.chapterComplete)
        compare(part("learningResultGreeting").text, "Good practice!")
        compare(String(part("learningResultMascot").source), "qrc:/assets/brand/mascot-idle.png")
        verify(part("learningChapterReward").visible)
        compare(part("learningRewardTitle").text, "Chapter 1 reached!")
        verify(part("learningRewardBadge").visible)
        tryCompare(part("learningRewardBadge"), "status", Image.Ready)
        verify(!part("learningRewardSparkles").visible)

        app.interfaceLocale = "de"
        compare(part("learningResultGreeting").text, "Gut geübt!")
        compare(part("learningRewardTitle").text, "Abschnitt 1 geschafft!")
    }

    function test_germanGreetingWithName() {
        freshLearner("Jonas")
        courseRound(learning.course[0].id, [])
        app.interfaceLocale = "de"
        compare(part("learningResultGreeting").text, "Gut geübt, Jonas!")
        compare(part("returnFromLearningResult").text, "Zurück zu meiner Lernreise")
        compare(counters()[0][1], "Selbstständig")
    }

    function test_speakingRoundSpeaksOfRecognition() {
        freshLearner("Ada")
        const unit = learning.course[0].id
        courseRound(unit, [])
        learning.startSpeaking(unit)
        compare(learning.contentOrigin, "speaking", "error " + learning.error)
        finishRound([])
        const score = learning.result
        verify(score.assisted > 0)
        compare(part("learningResultSummary").text, "You practised reading phrases aloud.")
        compare(part("learningResultCaption").text, "phrases matched by word recognition")
        compare(part("learningResultProgress").Accessible.name,
                "Recognized phrases: " + score.independent + " of " + score.total)
        compare(counters().map(entry => entry[1]), ["Recognized", "Skipped", "Different words"])
        verify(!part("learningResultSpelling").visible)
        if (score.reviewCount === 0)
            compare(part("learningResultAdvice").text,
                    "Word recognition is not a pronunciation score. Try the unit's written activities too.")
    }

    function test_listeningRoundSpeaksOfTranscripts() {
        freshLearner("Ada")
        const unit = learning.course[0].id
        courseRound(unit, [])
        learning.startListening(unit)
        compare(learning.contentOrigin, "listening", "error " + learning.error)
        finishRound([])
        const score = learning.result
        compare(part("learningResultSummary").text, "You practised listening and writing.")
        compare(part("learningResultCaption").text, "written without a transcript")
        compare(part("learningResultProgress").Accessible.name,
                "Written without a transcript: " + score.independent + " of " + score.total)
        compare(counters().map(entry => entry[1]), ["Independent", "With help", "Practise again"])
    }

    function test_adviceFollowsTheRound_data() {
        return [
            { tag: "writing tips", grammar: false, wrong: [], slips: true, tips: true,
              advice: "Answers with writing tips keep their credit. You can practise their spelling at your own pace." },
            { tag: "one question", grammar: true, wrong: [0], slips: false, tips: false, button: "Practise this question",
              advice: "Revisit the questions you found difficult or used help with." },
            { tag: "two questions", grammar: true, wrong: [0, 1], slips: false, tips: false,
              button: "Practise these 2 questions", advice: "Revisit the questions you found difficult or used help with." }
        ]
    }

    function test_adviceFollowsTheRound(data) {
        freshLearner("Ada")
        if (data.grammar)
            learning.startGrammar(learning.grammarTopics[0].id)
        else
            learning.startCourseUnit(learning.course[0].id, false)
        compare(learning.stage, "exercise", "error " + learning.error)
        finishRound(data.wrong, data.slips)
        const score = learning.result
        compare(score.grammar, data.grammar)
        compare(part("learningResultAdvice").text, data.advice)
        const tips = part("learningResultSpelling")
        compare(tips.visible, data.tips)
        if (data.tips)
            compare(tips.text, "Writing tips: " + score.spelling + ". These answers do not count as wrong.")
        // Outside the course neither unit line shows.
        compare(part("learningResultUnitTarget").visible, !data.grammar && !score.unitComplete)
        compare(part("learningResultUnitReached").visible, !data.grammar && score.unitComplete)
        const mistakes = part("reviewLearningMistakes")
        compare(mistakes.visible, score.reviewCount > 0)
        compare(part("returnFromLearningResult").primary, score.reviewCount === 0)
        if (data.button)
            compare(mistakes.text, data.button)
    }

    function test_layoutFollowsWidth_data() {
        return [
            { tag: "narrow", width: 560, mascot: 72, columns: 1, fill: true, greeting: 24 },
            { tag: "medium", width: 760, mascot: 104, columns: 1, fill: true, greeting: 30 },
            { tag: "wide", width: 900, mascot: 104, columns: 2, fill: false, greeting: 30 }
        ]
    }

    function test_layoutFollowsWidth(data) {
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0])
        testCase.width = data.width
        waitForRendering(pane)
        compare(part("learningResultMascot").width, data.mascot)
        compare(part("learningResultGreeting").font.pixelSize, data.greeting)
        const card = part("learningResultCard")
        const next = part("learningNextStepCard")
        if (data.columns === 2)
            verify(next.x > card.x + card.width && next.y === card.y)
        else
            verify(next.y >= card.y + card.height)
        const back = part("returnFromLearningResult")
        compare(Math.abs(back.width - back.parent.width) < 1, data.fill)
        // The three counters stand side by side.
        for (let i = 1; i < 3; ++i) {
            const left = part("learningResultCounter_" + (i - 1))
            const right = part("learningResultCounter_" + i)
            compare(right.y, left.y)
            verify(right.x >= left.x + left.width, "counter " + i)
            verify(left.width > 40)
        }
    }

    function test_greetingRingIsWhole_data() {
        return [
            { tag: "narrow", width: 560, mirrored: false },
            { tag: "narrow rtl", width: 560, mirrored: true },
            { tag: "wide", width: 1200, mirrored: false },
            { tag: "wide rtl", width: 1200, mirrored: true }
        ]
    }

    // The greeting takes the focus: its ring shows whole inside the clipping
    // view, and the mascot keeps its place at the reading start.
    function test_greetingRingIsWhole(data) {
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0])
        // Mirrored first: the new width lays the rows out again.
        pane.LayoutMirroring.enabled = data.mirrored
        pane.LayoutMirroring.childrenInherit = true
        testCase.width = data.width
        waitForRendering(pane)
        pane.resetView()
        const greeting = part("learningResultGreeting")
        verify(greeting.activeFocus)
        const ring = findChild(greeting, "focusHeadingRing")
        verify(ring.visible)
        for (let at = ring.parent; at && at !== pane; at = at.parent) {
            if (!at.clip)
                continue
            const box = ring.mapToItem(at, 0, 0)
            verify(box.x >= 0 && box.y >= 0 && box.x + ring.width <= at.width && box.y + ring.height <= at.height,
                   "ring at " + box.x + "," + box.y + " cut by " + (at.objectName || at))
        }
        const mascot = part("learningResultMascot")
        const content = Math.min(data.width, 1040)
        const left = mascot.mapToItem(pane, 0, 0)
        compare(left.y, 0)
        compare(data.mirrored ? left.x + mascot.width : left.x, (data.width + (data.mirrored ? content : -content)) / 2)
    }

    function test_focusedButtonsStayInView() {
        freshLearner("Ada")
        courseRound(learning.course[0].id, [0])
        testCase.width = 560
        testCase.height = 180
        waitForRendering(pane)
        pane.visible = false
        pane.visible = true
        verify(part("learningResultGreeting").activeFocus)
        const flick = part("learningResultScroll").contentItem
        compare(flick.contentY, 0)

        const back = part("returnFromLearningResult")
        verify(back.mapToItem(flick, 0, back.height).y > flick.height)
        back.forceActiveFocus()
        const bottom = back.mapToItem(flick.contentItem, 0, back.height).y
        tryCompare(flick, "contentY", bottom - flick.height + 8)

        const mistakes = part("reviewLearningMistakes")
        flick.contentY = flick.contentHeight - flick.height
        const top = mistakes.mapToItem(flick.contentItem, 0, 0).y
        verify(top < flick.contentY)
        mistakes.forceActiveFocus()
        tryCompare(flick, "contentY", Math.max(0, top - 8))
        pane.resetView()
        compare(flick.contentY, 0)
    }
}
