import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The matching game on the real controller: card states, the board snapshot
// and its key, focus after a pick, and a game played to its completion screen.
TestCase {
    id: testCase
    name: "LearningMatchingPane"
    width: 1100
    height: 800
    visible: true
    when: windowShown

    Component {
        id: paneComponent
        LearningMatchingPane {
            width: 1000
            height: 760
        }
    }

    readonly property var words: [["der Hund", "the dog"], ["die Katze", "the cat"], ["der Apfel", "the apple"],
                                  ["das Buch", "the book"], ["die Sonne", "the sun"], ["der Ball", "the ball"]]

    // Items, resources and popups alike, by objectName.
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const lists = [item.data, item.children, item.contentChildren]
        for (let l = 0; l < lists.length; ++l) {
            const kids = lists[l] || []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
        }
        return item.contentItem ? find(item.contentItem, name) : null
    }

    function startGame(pairs, name) {
        learningTest.resetLearning()
        verify(learning.createProfile(name === undefined ? "Ada" : name, 30, "de", 0, ["animals"], "en"))
        for (let i = 0; i < pairs; ++i)
            verify(learning.addWord(words[i][0], words[i][1]))
        learning.startMatching()
        compare(learning.stage, "matching")
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        verify(pane)
        waitForRendering(pane)
        return pane
    }

    function card(pane, side, id) {
        return find(pane, "matchingCard_" + side + "_" + id)
    }

    // The ids of the current round, left column order, and one id of another pair.
    function roundIds() {
        return learning.matching.cards.filter(c => c.side === 0).map(c => c.id)
    }

    function init() {
        learningAudio.reset()
        app.reset()
    }

    function test_boardKeyAndSnapshotSurviveAPick() {
        startGame(4)
        const pane = makePane()
        compare(pane.boardKey, learning.matching.revision + ":1")
        compare(pane.cards.length, 8)
        compare(pane.cards, learning.matching.cards)
        const ids = roundIds()
        const first = card(pane, 0, ids[0])
        const snapshot = pane.cards
        mouseClick(first)
        verify(learning.matching.cards[0].selected)
        // A pick changes the live record only: same snapshot, same card item, focus kept.
        verify(pane.cards === snapshot)
        verify(card(pane, 0, ids[0]) === first)
        verify(first.activeFocus)
        verify(first.selected)
        compare(pane.boardKey, learning.matching.revision + ":1")
    }

    function test_cardStates() {
        startGame(4)
        const pane = makePane()
        const ids = roundIds()
        const a = card(pane, 0, ids[0])
        const otherRight = card(pane, 1, ids[1])
        const feedback = find(pane, "matchingFeedback")

        // Wrong pair: both missed, warning line, focus stays on the card picked.
        mouseClick(a)
        compare(a.background.color, Theme.selection)
        compare(a.background.border.width, 2)
        compare(a.background.border.color, Theme.focus)
        mouseClick(otherRight)
        compare(learning.matching.feedback, "wrong")
        compare(a.background.color, Theme.warningSurface)
        compare(otherRight.background.color, Theme.warningSurface)
        compare(otherRight.Accessible.name, otherRight.modelData.text + ", try another partner")
        compare(feedback.text, "These cards belong to different pairs. Choose another card and try again.")
        compare(feedback.color, Theme.warning)
        wait(0)
        verify(otherRight.activeFocus)

        // The next pick clears the result and selects only the new card.
        mouseClick(a)
        compare(learning.matching.feedback, "")
        verify(a.selected)
        verify(!a.missed && !otherRight.missed && !otherRight.selected)
        compare(feedback.text, "")

        // Its partner: matched, disabled, checked label, selection kept until the next pick.
        const partner = card(pane, 1, ids[0])
        mouseClick(partner)
        compare(learning.matching.feedback, "match")
        compare(feedback.text, "These two belong together!")
        compare(feedback.color, Theme.ink)
        for (const item of [a, partner]) {
            verify(item.matched)
            verify(!item.enabled)
            compare(item.contentItem.text, "✓ " + item.modelData.text)
            compare(item.contentItem.color, Theme.secondaryText)
            compare(item.background.color, Theme.selection)
            compare(item.background.border.width, 2)
            compare(item.Accessible.name, item.modelData.text + ", matched")
        }
        // Focus moves to the first card still in play, in board order.
        const firstOpen = pane.cards.find(c => c.id !== ids[0])
        tryVerify(() => card(pane, firstOpen.side, firstOpen.id).activeFocus)

        mouseClick(card(pane, 0, ids[1]))
        compare(a.background.color, Theme.soft)
        compare(a.background.border.width, 1)
    }

    function test_picksWithoutAResult_data() {
        return [
            { tag: "same card twice", second: 0, selectedLeft: false, selectedOther: false },
            { tag: "two cards on one side", second: 1, selectedLeft: false, selectedOther: true }
        ]
    }

    function test_picksWithoutAResult(data) {
        startGame(3)
        const pane = makePane()
        const ids = roundIds()
        mouseClick(card(pane, 0, ids[0]))
        mouseClick(card(pane, 0, ids[data.second]))
        compare(learning.matching.feedback, "")
        compare(card(pane, 0, ids[0]).selected, data.selectedLeft)
        compare(card(pane, 0, ids[1]).selected, data.selectedOther)
        compare(find(pane, "matchingFeedback").text, "")
        verify(card(pane, 0, ids[data.second]).activeFocus)
    }

    function test_cardMissingFromTheLiveRecordCountsAsMatched() {
        startGame(2)
        const pane = makePane()
        compare(pane.cardState(0, "no-such-pair"), { matched: true, selected: false, missed: false })
        const id = roundIds()[0]
        // Strict comparison: a side given as text is another card.
        verify(pane.cardState("0", id).matched)
        verify(!pane.cardState(0, id).matched)
    }

    function test_noGameShowsAnEmptyBoard() {
        learningTest.resetLearning()
        const pane = makePane()
        compare(find(pane, "matchingRoundLine").text, "Round 1 of 1")
        compare(find(pane, "matchingProgressLine").text, "Matches made: 0 / 0")
        compare(pane.cards.length, 0)
        verify(!find(pane, "nextMatchingRound").enabled)
    }

    function test_keyboardPlaysAGameToItsCompletion() {
        startGame(2, "Ada")
        const pane = makePane()
        compare(find(pane, "matchingRoundLine").text, "Round 1 of 5")
        const next = find(pane, "nextMatchingRound")
        let rounds = 0
        while (learning.stage === "matching") {
            ++rounds
            const key = pane.boardKey
            compare(pane.cards.length, 4) // two rows a round
            // The new board's round line has the focus, to be read; Tab reaches its first card.
            tryVerify(() => find(pane, "matchingRoundLine").activeFocus)
            const ids = roundIds()
            // One wrong pair in the first round costs its first-try credit.
            if (rounds === 1) {
                card(pane, 0, ids[0]).forceActiveFocus()
                keyClick(Qt.Key_Space)
                card(pane, 1, ids[1]).forceActiveFocus()
                keyClick(Qt.Key_Return)
                compare(learning.matching.feedback, "wrong")
            }
            for (const id of ids) {
                card(pane, 0, id).forceActiveFocus()
                keyClick(Qt.Key_Space)
                card(pane, 1, id).forceActiveFocus()
                keyClick(Qt.Key_Return)
            }
            verify(learning.matching.roundComplete)
            compare(find(pane, "matchingFeedback").text, "All partners found. Ready for the next step?")
            tryVerify(() => next.activeFocus)
            verify(next.enabled)
            compare(next.text, learning.matching.finalRound ? "Finish" : "Next round")
            compare(find(pane, "matchingProgressLine").text, "Matches made: " + 2 * rounds + " / 10")
            keyClick(Qt.Key_Return)
            if (learning.stage === "matching") {
                verify(pane.boardKey !== key)
                compare(find(pane, "matchingRoundLine").text, "Round " + (rounds + 1) + " of 5")
            }
        }
        compare(rounds, 5)
        compare(learning.stage, "matching-complete")
        verify(pane.complete)
        verify(!find(pane, "matchingBoardScroll").visible)
        const closing = find(pane, "matchingCompleteScroll")
        verify(closing.visible)
        // Its scroll bars say what they scroll, as the board's do.
        compare(closing.ScrollBar.vertical.Accessible.name, "Your result")
        compare(closing.ScrollBar.horizontal.Accessible.name, "Your result")
        compare(find(pane, "matchingScore").text, "8 / 10")
        compare(find(pane, "matchingGreeting").text, "Nice connections, Ada!")
        verify(String(find(pane, "matchingMascot").source).indexOf("learn-sarvel-welcome@2x") > 0)
        compare(find(pane, "returnFromMatching").text, "Back to my vocabulary")

        let returned = 0
        pane.returnRequested.connect(() => ++returned)
        // The page just shown is laid out at its next polish: a click before that lands beside the button.
        const back = find(pane, "returnFromMatching")
        tryVerify(() => back.visible && back.width > 0 && !isPolishScheduled(back.parent))
        mouseClick(back)
        compare(returned, 1)

        // Another round starts a new game: a new board key and the board again.
        const finished = pane.boardKey
        mouseClick(find(pane, "replayMatching"))
        compare(learning.stage, "matching")
        verify(pane.boardKey !== finished)
        compare(find(pane, "matchingRoundLine").text, "Round 1 of 5")
        verify(find(pane, "matchingBoardScroll").visible)
    }

    function test_theFocusMovedOnAfterAMatchShowsItsRing_data() {
        return [{ tag: "keyboard", keyboard: true }, { tag: "mouse", keyboard: false }]
    }

    // A match disables its cards and the focus goes on to the next card: with
    // its ring after a pick from the keyboard, without one after a click.
    function test_theFocusMovedOnAfterAMatchShowsItsRing(data) {
        startGame(3)
        const pane = makePane()
        const id = roundIds()[0]
        for (const side of [0, 1]) {
            const picked = card(pane, side, id)
            if (data.keyboard) {
                picked.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(picked)
            }
        }
        compare(learning.matching.feedback, "match")
        const focused = () => testCase.Window.activeFocusItem
        tryVerify(() => focused() && String(focused().objectName).startsWith("matchingCard_") && focused().enabled)
        compare(focused().visualFocus, data.keyboard)
        compare(focused().background.border.width, data.keyboard ? 2 : 1)
    }

    function test_completionWithoutCelebrationsOrName() {
        // An imported learner may have no name and celebrations turned off.
        learningTest.resetLearning("lpractice-nameless")
        compare(learning.profile.name, "")
        verify(learning.profile.celebrations === false)
        learning.startMatching()
        compare(learning.stage, "matching")
        const pane = makePane()
        while (learning.stage === "matching") {
            for (const id of roundIds()) {
                learning.selectMatchingCard(false, id)
                learning.selectMatchingCard(true, id)
            }
            learning.nextMatchingRound()
        }
        compare(find(pane, "matchingScore").text, "10 / 10")
        // Numbers alone take no direction: in Arabic the score reads from the right,
        // in Arabic-Indic digits.
        app.interfaceLocale = "ar"
        compare(find(pane, "matchingScore").text, "\u200F١٠ / ١٠")
        app.interfaceLocale = "en"
        compare(find(pane, "matchingGreeting").text, "Nice connections!")
        verify(String(find(pane, "matchingMascot").source).indexOf("learn-sarvel-resting@2x") > 0)
        waitForRendering(pane)
        mouseClick(find(pane, "continueFromMatching"))
        compare(learning.stage, "exercise")
        verify(learning.exercise.test)
    }

    function test_leaveButtonAndEscapeAreForThePage() {
        startGame(2)
        const pane = makePane()
        let asked = 0
        pane.leaveRequested.connect(() => ++asked)
        mouseClick(find(pane, "leaveMatching"))
        compare(asked, 1)
        compare(learning.stage, "matching")
        // The board's voice dialog tells the page to keep its Escape key away.
        verify(!pane.settingsOpen)
        find(pane, "learningListeningControls").openSettings()
        tryCompare(pane, "settingsOpen", true)
        keyClick(Qt.Key_Escape)
        tryCompare(pane, "settingsOpen", false)
        compare(asked, 1)
    }

    function test_boardLayoutByWidth_data() {
        return [
            { tag: "wide", width: 1000, stacked: false },
            { tag: "narrow", width: 700, stacked: true }
        ]
    }

    function test_boardLayoutByWidth(data) {
        startGame(4)
        const pane = makePane()
        pane.width = data.width
        const instructions = find(pane, "matchingInstructions")
        const listening = find(pane, "learningListeningControls")
        verify(listening.readingOnly)
        waitForRendering(pane)
        const a = instructions.mapToItem(pane, 0, 0)
        const b = listening.mapToItem(pane, 0, 0)
        compare(b.y > a.y + instructions.height - 1, data.stacked)
        // The card grid keeps two columns at any width.
        const ids = roundIds()
        const left = card(pane, 0, ids[0]).mapToItem(pane, 0, 0)
        const right = card(pane, 1, pane.cards[1].id).mapToItem(pane, 0, 0)
        compare(left.y, right.y)
        verify(right.x > left.x)
    }

    function test_tabWalksTheBoardInReadingOrder() {
        startGame(2)
        const pane = makePane()
        tryVerify(() => find(pane, "matchingRoundLine").activeFocus)
        const expected = ["learningVoiceSettings"]
        for (const entry of pane.cards)
            expected.push("matchingCard_" + entry.side + "_" + entry.id, "matchingRead_" + entry.side + "_" + entry.id)
        // The next-round button waits for a complete round; Leave is next.
        expected.push("leaveMatching")
        const order = []
        for (let i = 0; i < expected.length; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = testCase.Window.activeFocusItem
            order.push(focused ? focused.objectName : "")
        }
        compare(order, expected)
    }

    function test_longTextWrapsAndGrowsTheCard() {
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"], "en"))
        verify(learning.addWord("die Sonnenblumenkernbrötchenbäckereifachverkäuferin am Gartenzaun",
                                "the sunflower seed roll bakery shop assistant by the garden fence"))
        verify(learning.addWord("der Hund", "the dog"))
        learning.startMatching()
        const pane = makePane()
        pane.width = 560
        waitForRendering(pane)
        for (const entry of pane.cards) {
            const item = card(pane, entry.side, entry.id)
            compare(item.height, item.implicitHeight)
            if (entry.text.length > 40) {
                verify(item.contentItem.lineCount > 1)
                verify(item.height > 64)
                compare(item.implicitHeight, item.contentItem.implicitHeight + 24)
                verify(item.contentItem.contentWidth <= item.contentItem.width)
            } else {
                compare(item.height, 64)
            }
        }
    }

    function test_focusedCardIsKeptInView() {
        startGame(4)
        const pane = makePane()
        pane.height = 300
        waitForRendering(pane)
        const flick = find(pane, "matchingBoardScroll").contentItem
        const last = pane.cards[pane.cards.length - 1]
        const item = card(pane, last.side, last.id)
        item.forceActiveFocus()
        const y = item.mapToItem(find(pane, "matchingBoardContent"), 0, 0).y
        compare(flick.contentY, y + item.height - flick.height + 8)
        const first = card(pane, 0, roundIds()[0])
        first.forceActiveFocus()
        compare(flick.contentY, Math.max(0, first.mapToItem(find(pane, "matchingBoardContent"), 0, 0).y - 8))
    }

    // The item's rectangle lies inside the scroll view's viewport and the window.
    function shownWhole(item, scroll) {
        const inScroll = item.mapToItem(scroll, 0, 0)
        const inWindow = item.mapToItem(null, 0, 0)
        return item.visible && item.height > 0 && inScroll.y >= 0 && inScroll.y + item.height <= scroll.height
               && inWindow.y >= 0 && inWindow.y + item.height <= testCase.height
    }

    // Whatever takes the focus scrolls into view whole: the read button under
    // a card of the last row, and the buttons at the foot of the closing screen.
    function test_focusedControlsBelowTheFoldScrollIntoView() {
        startGame(4)
        const pane = makePane()
        pane.height = 300
        waitForRendering(pane)
        const board = find(pane, "matchingBoardScroll")
        const last = pane.cards[pane.cards.length - 1]
        const read = find(pane, "matchingRead_" + last.side + "_" + last.id)
        board.contentItem.contentY = 0
        read.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => shownWhole(read, board), 2000, "the last row's read button shows whole at "
                  + read.mapToItem(board, 0, 0).y)

        while (learning.stage === "matching") {
            for (const id of roundIds()) {
                learning.selectMatchingCard(false, id)
                learning.selectMatchingCard(true, id)
            }
            learning.nextMatchingRound()
        }
        const closing = find(pane, "matchingCompleteScroll")
        tryVerify(() => closing.visible && !isPolishScheduled(find(pane, "replayMatching").parent))
        for (const name of ["continueFromMatching", "returnFromMatching", "replayMatching"]) {
            const button = find(pane, name)
            button.forceActiveFocus(Qt.TabFocusReason)
            tryVerify(() => shownWhole(button, closing), 2000, name + " shows whole at " + button.mapToItem(closing, 0, 0).y)
        }
    }

    function test_readButtonsUseTheLanguageOfTheirSide_data() {
        return [
            { tag: "source texts on the left", reverse: false },
            { tag: "reversed columns", reverse: true }
        ]
    }

    function test_readButtonsUseTheLanguageOfTheirSide(data) {
        startGame(2)
        learning.setVocabularyReverse(data.reverse)
        learning.startMatching()
        compare(learning.matching.reverse, data.reverse)
        const pane = makePane()
        const known = "en"
        for (const entry of pane.cards) {
            const read = find(pane, "matchingRead_" + entry.side + "_" + entry.id)
            compare(read.phrase, entry.text)
            compare(read.language, (entry.side === 0) !== data.reverse ? known : "de")
        }
    }

    function test_germanTexts() {
        startGame(2)
        app.interfaceLocale = "de"
        const pane = makePane()
        compare(find(pane, "matchingRoundLine").text, "Runde 1 von 5")
        compare(find(pane, "matchingProgressLine").text, "Zuordnungen gelöst: 0 / 10")
        compare(find(pane, "nextMatchingRound").text, "Nächste Runde")
        compare(find(pane, "matchingInstructions").text,
                "Wähle eine Karte auf einer Seite und dann ihr Gegenstück auf der anderen. Lass dir Zeit.")
    }
}
