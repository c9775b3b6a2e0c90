import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The activity choice of a course unit against the real controller, which
// has no lesson service here: what each row offers, starts and hands over.
TestCase {
    id: testCase
    name: "LearningActivityDialog"
    width: 900
    height: 900
    visible: true
    when: windowShown

    Component { id: dialogComponent; LearningActivityDialog {} }
    Component { id: spyComponent; SignalSpy {} }

    readonly property var rows: ["chooseSavedPractice", "continueAiCourse", "playCourseMatching",
        "startCourseListening", "startCourseSpeaking", "startCourseConversation", "createCourseGrammar",
        "chooseGrammarPractice"]

    function init() {
        learningTest.resetLearning()
    }

    function openDialog(unit) {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.unit = unit
        dialog.open()
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function row(dialog, name) {
        const item = findChild(dialog, name)
        verify(item, name)
        return item
    }

    // Without the service only what is saved or built in can start.
    function test_rows_data() {
        return [
            { tag: "starter unit", target: "de", unit: "greetings-hello", title: "course", prepared: true,
              visible: ["chooseSavedPractice", "continueAiCourse", "playCourseMatching", "startCourseListening",
                        "startCourseSpeaking", "startCourseConversation", "createCourseGrammar", "chooseGrammarPractice"],
              enabled: ["chooseSavedPractice", "playCourseMatching", "startCourseListening", "startCourseSpeaking",
                        "chooseGrammarPractice"],
              first: "Start A1 lesson", detail: "Counts towards your path · ready offline.", matching: "Match word pairs" },
            { tag: "no starter lessons in French", target: "fr", unit: "greetings-hello", title: "course", prepared: false,
              visible: ["chooseSavedPractice", "playCourseMatching", "startCourseListening", "startCourseSpeaking",
                        "startCourseConversation", "createCourseGrammar"],
              enabled: [],
              first: "Start A1 lesson",
              detail: "Create a lesson at this level and save it for offline practice. Needs internet.",
              matching: "Match word pairs" },
            { tag: "unknown unit", target: "de", unit: "no-such-unit", title: "", prepared: false,
              visible: ["chooseSavedPractice", "playCourseMatching", "startCourseListening", "startCourseSpeaking",
                        "startCourseConversation", "createCourseGrammar", "chooseGrammarPractice"],
              enabled: ["chooseGrammarPractice"],
              first: "Start  lesson",
              detail: "Create a lesson at this level and save it for offline practice. Needs internet.",
              matching: "Match prompts and answers" }
        ]
    }

    function test_rows(data) {
        verify(learning.createProfile("Ada", 30, data.target, 0, ["animals"]))
        verify(!learning.onlineAvailable)
        const dialog = openDialog(data.unit)
        compare(dialog.prepared, data.prepared)
        compare(dialog.title, "Your next adventure")
        const entry = learning.course.find(unit => unit.id === data.unit)
        const title = data.title === "course" ? entry.title.en : data.title
        verify(data.title === "" || title.length > 0)
        compare(findChild(dialog, "learningActivityUnitTitle").text, title)
        verify(findChild(dialog, "learningActivityUnitLevel").text.endsWith(" · Ready for the next step?"))
        for (const name of rows) {
            compare(row(dialog, name).visible, data.visible.indexOf(name) >= 0, name + " shown")
            if (row(dialog, name).visible)
                compare(row(dialog, name).enabled, data.enabled.indexOf(name) >= 0, name + " enabled")
        }
        compare(row(dialog, "chooseSavedPractice").text, data.first)
        compare(row(dialog, "chooseSavedPractice").detail, data.detail)
        compare(row(dialog, "playCourseMatching").text, data.matching)
        const lessonFirst = "Create a lesson at your level first."
        const listening = row(dialog, "startCourseListening")
        compare(listening.detail === lessonFirst, !data.prepared)
        // A disabled row fades its title and explanation with it.
        compare(shownOpacity(findChild(listening, "learningActionRowDetail")), data.prepared ? 1 : 0.45)
        compare(shownOpacity(findChild(listening, "learningActionRowTitle")), data.prepared ? 1 : 0.45)
    }

    // The opacity an item is drawn with: its own times that of every item around it.
    function shownOpacity(item) {
        let opacity = 1
        for (let at = item; at; at = at.parent)
            opacity *= at.opacity
        return opacity
    }

    // Each offline row closes the dialog and starts its activity at once.
    function test_offlineRowsStartTheirActivity_data() {
        return [
            { tag: "lesson", row: "chooseSavedPractice", stage: "exercise", origin: "starter" },
            { tag: "matching", row: "playCourseMatching", stage: "matching", origin: "" },
            { tag: "listening", row: "startCourseListening", stage: "exercise", origin: "listening" },
            { tag: "speaking", row: "startCourseSpeaking", stage: "exercise", origin: "speaking" }
        ]
    }

    function test_offlineRowsStartTheirActivity(data) {
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const dialog = openDialog("greetings-hello")
        const online = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "onlineRequested" })
        mouseClick(row(dialog, data.row))
        tryCompare(dialog, "visible", false)
        compare(learning.stage, data.stage, learning.error)
        if (data.origin.length > 0)
            compare(learning.contentOrigin, data.origin)
        wait(0)
        compare(online.count, 0)
    }

    // A handing-over row emits only after the dialog has closed, with the unit
    // it showed at the click.
    function test_handOverKeepsTheUnitOfTheClick_data() {
        return [
            { tag: "conversation", row: "startCourseConversation", signal: "conversationRequested" },
            { tag: "grammar at the level", row: "createCourseGrammar", signal: "courseGrammarRequested" },
            { tag: "new lesson", row: "continueAiCourse", signal: "onlineRequested" }
        ]
    }

    function test_handOverKeepsTheUnitOfTheClick(data) {
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const dialog = openDialog("greetings-hello")
        const spy = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: data.signal })
        let closedFirst = false
        spy.target[data.signal].connect(() => closedFirst = !dialog.opened)
        row(dialog, data.row).clicked()
        dialog.unit = "greetings-people"
        compare(spy.count, 0)
        tryCompare(spy, "count", 1)
        compare(spy.signalArguments[0][0], "greetings-hello")
        verify(closedFirst)
        compare(learning.stage, "home")
    }

    function test_savedGrammarRowOffersItsListAfterClosing() {
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const dialog = openDialog("greetings-hello")
        const spy = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "grammarRequested" })
        mouseClick(row(dialog, "chooseGrammarPractice"))
        compare(spy.count, 0)
        tryCompare(spy, "count", 1)
        verify(!dialog.visible)
    }

    function test_escapeClosesWithoutARequest() {
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const dialog = openDialog("greetings-hello")
        const spies = ["onlineRequested", "conversationRequested", "grammarRequested", "courseGrammarRequested"]
            .map(name => createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: name }))
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        wait(0)
        for (const spy of spies)
            compare(spy.count, 0)
        compare(learning.stage, "home")
    }

    function test_listScrollsWithinTheWindow() {
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        const dialog = openDialog("greetings-hello")
        const scroll = findChild(dialog, "learningActivityScroll")
        const limit = Math.max(100, dialog.parent.height - dialog.header.height - 64)
        verify(scroll.implicitHeight <= limit)
        verify(scroll.contentHeight > 0)
        compare(dialog.width, Math.min(640, dialog.parent.width - 32))
    }
}
