import QtQuick
import QtTest
import Zidaririzi

// The practice week: day states from the learner's record, the goal and its bar,
// the two layouts and the rhythm button.
TestCase {
    id: testCase
    name: "LearningWeekPane"
    width: 640
    height: 480
    visible: true
    when: windowShown

    Component {
        id: weekComponent
        LearningWeekPane {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Monday = 0, as the pane counts its cells.
    readonly property int todayIndex: (new Date().getDay() + 6) % 7

    function init() {
        app.reset()
        learningTest.resetLearning()
    }

    function makePane(width) {
        const pane = createTemporaryObject(weekComponent, testCase, { width: width })
        waitForRendering(pane)
        return pane
    }

    function cell(pane, index) {
        return findChild(pane, "learningWeekDay_" + index)
    }

    function sameColor(actual, expected, message) {
        verify(Qt.colorEqual(actual, expected), message + ": " + actual + " is not " + expected)
    }

    function test_noLearnerShowsSevenOpenDaysWithTodayMarked() {
        const pane = makePane(420)
        compare(findChild(pane, "learningWeekSummary").text, "0 of 5 practice days")
        compare(findChild(pane, "learningWeekProgress").value, 0)
        compare(findChild(pane, "learningWeekProgress").to, 5)
        for (let i = 0; i < 7; ++i) {
            const day = cell(pane, i)
            verify(day !== null, "cell " + i)
            const today = i === todayIndex
            sameColor(day.color, today ? Theme.learningSun : Theme.soft, "fill of " + i)
            compare(day.border.width, today ? 2 : 0, "border of " + i)
            verify(!findChild(pane, "learningWeekCheck_" + i).visible)
            verify(!findChild(pane, "learningWeekRest_" + i).visible)
            verify(/: open$/.test(day.Accessible.name), day.Accessible.name)
        }
    }

    // The fixture learner practises on Monday, Wednesday and Friday and rests
    // on Wednesday and Saturday: a practised rest day counts as practised.
    function test_daysShowPractiseRestAndTodayFromTheRecord() {
        learningTest.resetLearning("lpath-chapter5")
        const pane = makePane(420)
        const practised = [true, false, true, false, true, false, false]
        const rest = [false, false, true, false, false, true, false]
        const names = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
        for (let i = 0; i < 7; ++i) {
            const day = cell(pane, i)
            const today = i === todayIndex
            const entry = learning.weekly.days[i]
            sameColor(day.color, practised[i] ? Theme.brand : today ? Theme.learningSun : Theme.soft, "fill of " + i)
            compare(day.border.width, today ? 2 : 0, "border of " + i)
            compare(findChild(pane, "learningWeekCheck_" + i).visible, practised[i], "check of " + i)
            compare(findChild(pane, "learningWeekRest_" + i).visible, rest[i] && !practised[i], "rest mark of " + i)
            compare(day.Accessible.name, names[i] + " · " + entry.date + ": "
                    + (practised[i] ? "practised" : rest[i] ? "rest day" : "open"))
        }
        compare(findChild(pane, "learningWeekSummary").text, "3 of 3 practice days")
    }

    function test_barIsFullWhenTheGoalIsPassed_data() {
        return [
            { tag: "goal reached", goal: 3, summary: "3 of 3 practice days" },
            { tag: "goal passed", goal: 2, summary: "3 of 2 practice days" },
            { tag: "goal ahead", goal: 4, summary: "3 of 4 practice days" }
        ]
    }

    function test_barIsFullWhenTheGoalIsPassed(data) {
        learningTest.resetLearning("lpath-chapter5")
        verify(learning.setLearningPreferences(data.goal, [], true))
        const pane = makePane(420)
        const bar = findChild(pane, "learningWeekProgress")
        compare(findChild(pane, "learningWeekSummary").text, data.summary)
        compare(bar.to, data.goal)
        compare(bar.value, Math.min(3, data.goal))
        // The figure is in the name: Qt 6.4 reads no value of a progress bar.
        compare(bar.Accessible.name, "Practice days this week: 3 of " + data.goal)
    }

    // The fill grows from the reading start, so right to left it hugs the right edge.
    function test_fillGrowsFromTheReadingStart_data() {
        return [{ tag: "left to right", mirrored: false }, { tag: "right to left", mirrored: true }]
    }

    function test_fillGrowsFromTheReadingStart(data) {
        learningTest.resetLearning("lpath-chapter5")
        verify(learning.setLearningPreferences(4, [], true))
        const pane = makePane(420)
        pane.LayoutMirroring.enabled = data.mirrored
        pane.LayoutMirroring.childrenInherit = true
        const bar = findChild(pane, "learningWeekProgress")
        const fill = bar.contentItem.children[0]
        fuzzyCompare(fill.width, bar.contentItem.width * 0.75, 0.5)
        fuzzyCompare(fill.x, data.mirrored ? bar.contentItem.width - fill.width : 0, 0.5)
    }

    function test_daysWrapIntoTwoRowsBelow250Pixels_data() {
        return [
            { tag: "249 wide content", width: 281, columns: 4 },
            { tag: "250 wide content", width: 282, columns: 7 }
        ]
    }

    function test_daysWrapIntoTwoRowsBelow250Pixels(data) {
        const pane = makePane(data.width)
        compare(findChild(pane, "learningWeekDays").columns, data.columns)
        const monday = cell(pane, 0)
        const friday = cell(pane, 4)
        const sameRow = Math.abs(monday.mapToItem(pane, 0, 0).y - friday.mapToItem(pane, 0, 0).y) < 1
        compare(sameRow, data.columns === 7)
        verify(monday.width <= 48)
        compare(monday.height, monday.width + 16)
    }

    function test_gearAsksForTheRhythmAndReportsItsFocus() {
        const pane = makePane(420)
        const rhythm = findChild(pane, "learningWeekRhythm")
        const requested = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: "rhythmRequested" })
        const focused = createTemporaryObject(spyComponent, testCase, { target: pane, signalName: "focusRequested" })
        compare(rhythm.Accessible.name, "Set your practice rhythm")
        mouseClick(rhythm)
        compare(requested.count, 1)
        rhythm.forceActiveFocus()
        compare(focused.count, 1)
        compare(focused.signalArguments[0][0], rhythm)
        keyClick(Qt.Key_Space)
        compare(requested.count, 2)
    }

    // Arabic reads the day's date in Arabic-Indic digits, as the cell shows
    // the day, parted from the weekday by the Arabic comma.
    function test_arabicDatesReadInArabicDigits() {
        app.showInterfaceIn("ar")
        learningTest.resetLearning("lpath-chapter5")
        const pane = makePane(420)
        for (let i = 0; i < 7; ++i) {
            const name = cell(pane, i).Accessible.name
            const entry = learning.weekly.days[i]
            verify(name.startsWith(pane.names[i] + "، "), name)
            verify(!/[0-9]/.test(name), name)
            const arabic = entry.date.replace(/[0-9]/g, d => "٠١٢٣٤٥٦٧٨٩"[d])
            verify(name.indexOf("، " + arabic + ": ") > 0, name + " holds " + arabic)
        }
    }

    function test_germanNamesAndTexts() {
        app.interfaceLocale = "de"
        learningTest.resetLearning("lpath-chapter5")
        const pane = makePane(420)
        compare(pane.names, ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"])
        compare(findChild(pane, "learningWeekTitle").text, "Deine Woche")
        compare(findChild(pane, "learningWeekSummary").text, "3 von 3 Tagen geübt")
        verify(/^Sa · .*: Ruhetag$/.test(cell(pane, 5).Accessible.name), cell(pane, 5).Accessible.name)
    }
}
