import QtQuick
import QtQuick.Controls.Basic
import QtTest
import QtQuick.Window
import Zidaririzi

// The learning page's dialogs against the real controller: the weekly rhythm,
// the hand-overs between dialogs, online lessons, deletion and backups.
TestCase {
    id: testCase
    name: "LearningDialogs"
    width: 1000
    height: 720
    visible: true
    when: windowShown

    Component { id: paneComponent; LearningPane { width: testCase.width; height: testCase.height } }

    function cleanup() {
        app.interfaceLocale = "en"
        app.catalogs = ({})
        testCase.width = 1000
        testCase.height = 720
    }

    function init() {
        learningTest.resetLearning()
        learningAudio.reset()
        learningSpeech.reset()
        learningConversation.reset()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        return pane
    }

    // The activity dialog is built on its first opening from the path.
    function activities(pane) {
        findChild(pane, "learningPathPane").activitiesRequested("greetings-hello")
        const dialog = findChild(pane, "learningActivityDialog")
        verify(dialog)
        dialog.close()
        return dialog
    }

    function openRhythm(pane) {
        findChild(pane, "learningPathPane").rhythmRequested()
        const dialog = findChild(pane, "learningRhythmDialog")
        tryCompare(dialog, "opened", true)
        return dialog
    }

    // Repeated rows of a dialog are found through its content item.
    function dayButton(pane, day) {
        return findChild(findChild(pane, "learningRhythmDialog").contentItem, "learningRestDay_" + day)
    }

    function clickDay(pane, day) {
        const button = dayButton(pane, day)
        verify(button.visible)
        mouseClick(button)
    }

    // Days are 1 = Monday ... 7 = Sunday, kept in the order chosen, and at most
    // 7 - goal of them; a goal raised afterwards lets days only be removed.
    function test_restDays_data() {
        return [
            { tag: "Friday then Monday", goal: 5, clicks: [5, 1], days: [5, 1], save: true },
            { tag: "a second click removes", goal: 5, clicks: [3, 6, 3], days: [6], save: true },
            { tag: "goal 5 allows two", goal: 5, clicks: [1, 2, 3], days: [1, 2], save: true },
            { tag: "goal 7 allows none", goal: 7, clicks: [2, 7], days: [], save: true },
            { tag: "goal 1 allows six", goal: 1, clicks: [7, 6, 5, 4, 3, 2, 1], days: [7, 6, 5, 4, 3, 2], save: true },
            { tag: "goal raised after choosing", goal: 3, clicks: [1, 2, 3, 4], raise: 5, later: [5, 1],
              days: [2, 3, 4], save: false },
            { tag: "raised, then removed until it fits", goal: 3, clicks: [1, 2, 3, 4], raise: 5, later: [1, 2],
              days: [3, 4], save: true }
        ]
    }

    function test_restDays(data) {
        const pane = makePane()
        const dialog = openRhythm(pane)
        const goal = findChild(pane, "learningWeeklyGoal")
        compare(goal.value, 5)
        goal.value = data.goal
        for (const day of data.clicks)
            clickDay(pane, day)
        if (data.raise) {
            goal.value = data.raise
            for (const day of data.later)
                clickDay(pane, day)
        }
        compare(dialog.restDays, data.days)
        for (let day = 1; day <= 7; ++day)
            compare(dayButton(pane, day).checked, data.days.indexOf(day) >= 0, "day " + day)
        compare(dayButton(pane, 1).text, "Mon")
        compare(dayButton(pane, 7).text, "Sun")
        compare(findChild(pane, "saveLearningRhythm").enabled, data.save)
    }

    // A day the weekly goal leaves no room for says why before it is pressed,
    // and a press on it says so on the dialog, until the choice changes.
    function test_aRefusedRestDaySaysWhy() {
        const pane = makePane()
        const dialog = openRhythm(pane)
        const reason = "Not available: leave enough days for your weekly goal."
        const refusal = findChild(dialog.contentItem, "learningRestDayRefused")
        verify(refusal && !refusal.visible)
        clickDay(pane, 1)
        clickDay(pane, 2)
        compare(dialog.restDays, [1, 2])
        for (let day = 1; day <= 7; ++day)
            compare(dayButton(pane, day).Accessible.description, day <= 2 ? "" : reason, "day " + day)
        verify(!refusal.visible, "nothing refused yet")
        dayButton(pane, 3).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(dialog.restDays, [1, 2])
        verify(refusal.visible, "the refusal is said")
        compare(refusal.text, reason)
        compare(refusal.Accessible.role, Accessible.AlertMessage)
        verify(dayButton(pane, 3).activeFocus, "the focus stays on the day")
        // Room made for a day: it can be chosen again and the refusal goes.
        findChild(pane, "learningWeeklyGoal").value = 4
        verify(!refusal.visible)
        compare(dayButton(pane, 3).Accessible.description, "")
        clickDay(pane, 3)
        compare(dialog.restDays, [1, 2, 3])
    }

    // A chosen day's mark comes with its own room: no day moves under the pointer.
    function test_choosingADayMovesNoDay() {
        const pane = makePane()
        openRhythm(pane)
        const place = () => [1, 2, 3, 4, 5, 6, 7].map(day => {
            const button = dayButton(pane, day)
            return [button.x, button.y, button.width].join(",")
        })
        // The days as the learner sees them once the dialog is laid out.
        waitForRendering(dayButton(pane, 1))
        tryVerify(() => dayButton(pane, 7).x + dayButton(pane, 7).width <= dayButton(pane, 7).parent.width)
        const before = place()
        clickDay(pane, 2)
        verify(dayButton(pane, 2).checked)
        compare(dayButton(pane, 2).iconName, "check")
        waitForRendering(dayButton(pane, 2))
        compare(place(), before)
    }

    // Tab reaches every control of the rhythm dialog; keys choose and save.
    function test_rhythmDialogByKeyboard() {
        const pane = makePane()
        const dialog = openRhythm(pane)
        const reached = []
        for (let step = 0; step < 20; ++step) {
            keyClick(Qt.Key_Tab)
            const focused = testCase.Window.window.activeFocusItem
            let item = focused
            while (item && item.objectName === "")
                item = item.parent
            if (item && item.objectName === "learningRestDay_2" && reached.indexOf(item.objectName) < 0)
                keyClick(Qt.Key_Space)
            if (item && reached.indexOf(item.objectName) < 0)
                reached.push(item.objectName)
        }
        for (const name of ["dialogCloseButton", "learningWeeklyGoal", "learningRestDay_1", "learningRestDay_7",
                            "learningCelebrate", "saveLearningRhythm"])
            verify(reached.indexOf(name) >= 0, name + " in " + reached)
        compare(dialog.restDays, [2])
        while (!findChild(pane, "saveLearningRhythm").activeFocus)
            keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(learning.profile.restDays, [2])
    }

    function test_savingStoresTheRhythmAndEditsAreDroppedOnClose() {
        const pane = makePane()
        let dialog = openRhythm(pane)
        verify(findChild(pane, "learningCelebrate").checked)
        findChild(pane, "learningWeeklyGoal").value = 4
        clickDay(pane, 5)
        clickDay(pane, 1)
        mouseClick(findChild(pane, "learningCelebrate"))
        mouseClick(findChild(pane, "saveLearningRhythm"))
        tryCompare(dialog, "visible", false)
        compare(learning.weekly.goal, 4)
        compare(learning.profile.restDays, [5, 1])
        compare(learning.profile.celebrations, false)
        compare(learning.weekly.days[4].rest, true)
        compare(learning.weekly.days[0].rest, true)

        // Unsaved edits are gone when it opens again.
        openRhythm(pane)
        verify(!findChild(pane, "learningCelebrate").checked)
        compare(findChild(pane, "learningWeeklyGoal").value, 4)
        clickDay(pane, 5)
        clickDay(pane, 3)
        compare(dialog.restDays, [1, 3])
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(learning.profile.restDays, [5, 1])
        openRhythm(pane)
        compare(dialog.restDays, [5, 1])
        compare(dayButton(pane, 3).checked, false)
    }

    function test_streakDialogHandsOverToTheRhythm() {
        const pane = makePane()
        findChild(pane, "learningPathPane").streakRequested()
        const streak = findChild(pane, "learningStreakDialog")
        tryCompare(streak, "opened", true)
        findChild(streak, "learningStreakWeek").rhythmRequested()
        verify(!findChild(pane, "learningRhythmDialog")?.visible)
        tryVerify(() => findChild(pane, "learningRhythmDialog")?.opened)
        verify(!streak.visible)
    }

    // The shown one of the controls of that name: each layout of the path has its own.
    function shownNamed(item, name) {
        if (item.visible && item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = item.children[i].visible ? shownNamed(item.children[i], name) : null
            if (found)
                return found
        }
        return null
    }

    // A resize that flips the path's layout under an open dialog hides the
    // control that opened it: closing gives the focus to the control that now
    // does its job. A dialog opened from a dialog gives it where the first would.
    function test_aDialogClosedAfterALayoutFlipFindsItsOpenersJob_data() {
        const wide = { width: 1120, height: 740, wide: true }
        const narrow = { width: 640, height: 480, wide: false }
        return [
            { tag: "activities, widened", from: narrow, to: wide, opener: "openLearningActivities",
              dialog: "learningActivityDialog", lands: "openLearningActivities" },
            { tag: "activities, narrowed", from: wide, to: narrow, opener: "openLearningActivities",
              dialog: "learningActivityDialog", lands: "openLearningActivities" },
            { tag: "grammar from the activities, widened", from: narrow, to: wide, opener: "openLearningActivities",
              dialog: "learningActivityDialog", grammar: true, lands: "openLearningActivities" },
            { tag: "grammar from the activities, narrowed", from: wide, to: narrow, opener: "openLearningActivities",
              dialog: "learningActivityDialog", grammar: true, lands: "openLearningActivities" },
            { tag: "grammar from the activities, no flip", from: wide, to: wide, opener: "openLearningActivities",
              dialog: "learningActivityDialog", grammar: true, lands: "openLearningActivities" },
            // The narrow layout shows no week: the course button stands where the column stood.
            { tag: "rhythm from the week, narrowed", from: wide, to: narrow, opener: "learningWeekRhythm",
              dialog: "learningRhythmDialog", lands: "continueSavedCourse" }
        ]
    }

    function test_aDialogClosedAfterALayoutFlipFindsItsOpenersJob(data) {
        app.interfaceLocale = "de"
        testCase.width = data.from.width
        testCase.height = data.from.height
        const pane = makePane()
        const path = findChild(pane, "learningPathPane")
        compare(path.wide, data.from.wide)
        const opener = shownNamed(pane, data.opener)
        verify(opener, data.opener)
        opener.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        let dialog = findChild(pane, data.dialog)
        verify(dialog, data.dialog)
        tryCompare(dialog, "opened", true)
        if (data.grammar) {
            const row = findChild(dialog.contentItem, "chooseGrammarPractice")
            row.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(dialog, "visible", false)
            dialog = findChild(pane, "learningGrammarDialog")
            verify(dialog, "learningGrammarDialog")
            tryCompare(dialog, "opened", true)
        }
        testCase.width = data.to.width
        testCase.height = data.to.height
        tryCompare(path, "wide", data.to.wide)
        if (data.from.wide !== data.to.wide)
            verify(!(opener && opener.visible), "the opener went with its layout")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        tryVerify(() => { const c = shownNamed(pane, data.lands); return c && c.activeFocus }, 1000,
                  "the focus is on " + data.lands + ", not " + testCase.Window.activeFocusItem)
        const control = shownNamed(pane, data.lands)
        verify(control.visualFocus, "its ring shows")
        wait(20)
        verify(control.activeFocus, "and stays there")
    }

    // Every opener sets whether grammar or a lesson is made, even when the
    // dialog was last opened the other way; confirming calls the controller,
    // which has no service here and says so.
    function test_onlineDialog_data() {
        return [
            { tag: "path", open: pane => findChild(pane, "learningPathPane").onlineRequested("greetings-hello"), grammar: false },
            { tag: "activity, new lesson", open: pane => activities(pane).onlineRequested("greetings-hello"), grammar: false },
            { tag: "activity, grammar", open: pane => activities(pane).courseGrammarRequested("greetings-hello"), grammar: true }
        ]
    }

    function test_onlineDialog(data) {
        const pane = makePane()
        data.open(pane)
        const dialog = findChild(pane, "learningOnlineDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.grammar, data.grammar)
        compare(dialog.unit, "greetings-hello")

        mouseClick(findChild(dialog, "cancelOnlineLesson"))
        tryCompare(dialog, "visible", false)
        compare(learning.error, "")
        compare(learning.stage, "home")

        // Asked again, the dialog takes the new request's unit and kind.
        dialog.grammar = !data.grammar
        dialog.unit = "elsewhere"
        data.open(pane)
        tryCompare(dialog, "opened", true)
        compare(dialog.grammar, data.grammar)
        compare(dialog.unit, "greetings-hello")
        mouseClick(findChild(dialog, "confirmOnlineLesson"))
        tryCompare(dialog, "visible", false)
        compare(learning.error, "unavailable")
        verify(findChild(pane, "learningErrorBanner").visible)
    }

    function test_onlineDialogClosesOnEscapeWithoutACall() {
        const pane = makePane()
        findChild(pane, "learningPathPane").onlineRequested("greetings-hello")
        const dialog = findChild(pane, "learningOnlineDialog")
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(learning.error, "")
    }

    function test_conversationStartDialogStartsTheRoleplay() {
        const pane = makePane()
        activities(pane).conversationRequested("greetings-hello")
        const dialog = findChild(pane, "conversationStartDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "confirmConversationStart"))
        tryCompare(dialog, "visible", false)
        compare(learningConversation.calls, [{ name: "start", args: ["greetings-hello"] }])
    }

    function test_grammarDialogStartsASavedTopic() {
        const pane = makePane()
        verify(learning.grammarTopics.length > 0)
        const topic = learning.grammarTopics[0]
        activities(pane).grammarRequested()
        const dialog = findChild(pane, "learningGrammarDialog")
        tryCompare(dialog, "opened", true)
        const row = findChild(dialog.contentItem, "grammarTopic_" + topic.id)
        verify(row.visible)
        compare(row.detail, topic.level + " · " + topic.count + " tasks")
        mouseClick(row)
        tryCompare(dialog, "visible", false)
        compare(learning.stage, "exercise")
        compare(learning.contentOrigin, "grammar")
    }

    function test_deletionFailureStaysOpenUntilItWorks() {
        const kept = learning.profile.id
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        mouseClick(findChild(pane, "deleteLearner_" + kept))
        const dialog = findChild(pane, "learningDeleteProfileDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.profileId, kept)
        dialog.profileId = "gone"
        const failure = findChild(dialog, "learningDeleteProfileError")
        verify(!failure.visible)
        mouseClick(findChild(dialog, "confirmDeleteLearner"))
        verify(dialog.visible)
        compare(dialog.failure, "profile")
        verify(failure.visible)
        compare(failure.text, "That profile is no longer available. Close this dialog and choose a profile again.")
        compare(learning.profiles.length, 1)

        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        dialog.profileId = kept
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.failure, "")
        mouseClick(findChild(dialog, "confirmDeleteLearner"))
        tryCompare(dialog, "visible", false)
        compare(learning.profiles.length, 0)
        verify(findChild(pane, "learningProfileSetup").visible)
    }

    // The deleted profile's buttons go with it: the focus moves on to the
    // profile in its place (the one before it after the last), or to the
    // wizard's heading when none is left.
    function test_deletingAProfileFocusesTheNextOne_data() {
        return [
            { tag: "first of three", count: 3, remove: 0, focus: 1 },
            { tag: "last of three", count: 3, remove: 2, focus: 1 },
            { tag: "only one", count: 1, remove: 0, focus: -1 }
        ]
    }

    function test_deletingAProfileFocusesTheNextOne(data) {
        for (const name of ["Ben", "Cy"].slice(0, data.count - 1))
            verify(learning.createProfile(name, 30, "de", 0, ["animals"]))
        const ids = learning.learners.map(entry => entry.id)
        compare(ids.length, data.count)
        const pane = makePane()
        pane.view = "profiles"
        waitForRendering(pane)
        findChild(pane, "deleteLearner_" + ids[data.remove]).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const dialog = findChild(pane, "learningDeleteProfileDialog")
        tryCompare(dialog, "opened", true)
        findChild(dialog.contentItem, "confirmDeleteLearner").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(dialog, "visible", false)
        compare(learning.learners.length, data.count - 1)
        const target = data.focus >= 0 ? "selectLearner_" + ids[data.focus] : "profileSetupTitle"
        tryVerify(() => testCase.Window.window.activeFocusItem.objectName === target, 1000,
                  "focus on " + target + ", not " + testCase.Window.window.activeFocusItem)
        // Nothing moves it on afterwards.
        wait(50)
        compare(testCase.Window.window.activeFocusItem.objectName, target)
    }

    // The file chooser's list of types is read in the interface language too.
    function test_backupChooserNamesItsFileTypeInTheInterfaceLanguage_data() {
        return [
            { tag: "de", locale: "de", filter: "Sarvel-Lernsicherung (*.json)", all: "Alle Dateien (*)" },
            { tag: "ja", locale: "ja", filter: "Sarvel 学習バックアップ (*.json)", all: "すべてのファイル (*)" },
            { tag: "ar", locale: "ar", filter: "نسخة التعلّم الاحتياطية من Sarvel (*.json)", all: "كل الملفات (*)" }
        ]
    }

    function test_backupChooserNamesItsFileTypeInTheInterfaceLanguage(data) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/learning/" + data.locale + ".json", false)
        request.send()
        app.catalogs = ({ [data.locale]: JSON.parse(request.responseText) })
        app.interfaceLocale = data.locale
        const pane = makePane()
        desktop.reset()
        pane.view = "profiles"
        findChild(pane, "exportLearningProgress").clicked()
        findChild(pane, "importLearningProgress").clicked()
        const calls = desktop.callsTo("chooseFile")
        compare(calls.length, 2)
        compare(calls[0].args[1], data.filter)
        compare(calls[1].args[1], data.filter + ";;" + data.all)
    }

    function test_backupExportAndImport() {
        const pane = makePane()
        const store = learningTest.storePath()
        const backup = "file://" + store.substring(0, store.lastIndexOf("/")) + "/backup-" + Date.now() + ".json"
        desktop.reset()
        pane.view = "profiles"
        const exporter = findChild(pane, "exportLearningProgress")
        const importer = findChild(pane, "importLearningProgress")

        // A cancelled choice writes and reads nothing.
        exporter.clicked()
        compare(desktop.callsTo("chooseFile").length, 1)
        compare(desktop.callsTo("chooseFile")[0].args, ["Export learning backup", "Sarvel learning (*.json)", true])
        compare(learning.error, "")

        desktop.chosenFile = backup
        exporter.clicked()
        compare(learning.error, "")

        importer.clicked()
        compare(desktop.callsTo("chooseFile")[2].args, ["Import learning backup", "Sarvel learning (*.json);;All files (*)", false])
        compare(learning.error, "")
        compare(learning.profiles.length, 2)
        verify(learning.profiles[0].id !== learning.profiles[1].id)
        compare(learning.profile.name, "Ada")

        // A backup that would pass eight profiles is refused and changes nothing.
        for (let i = 0; i < 6; ++i)
            verify(learning.createProfile("Learner " + i, 30, "de", 0, []))
        importer.clicked()
        compare(learning.error, "backup")
        compare(learning.profiles.length, 8)
        verify(findChild(pane, "learningErrorBanner").visible)
    }

    // A written backup is told by the name it got, on the page and with the
    // button the focus comes back to. A failed export takes back what an
    // earlier one said; a cancelled choice changes nothing.
    function test_exportSaysWhereTheBackupWent_data() {
        return [
            { tag: "saved", file: "my-backup.json", said: "Backup saved as my-backup.json.", error: "" },
            { tag: "saved under an encoded name", file: "my%20backup.json", said: "Backup saved as my backup.json.", error: "" },
            { tag: "not written", file: "earlier.json/backup.json", said: "", error: "backup" },
            { tag: "cancelled", file: "", said: "Backup saved as earlier.json.", error: "" }
        ]
    }

    function test_exportSaysWhereTheBackupWent(data) {
        const pane = makePane()
        const store = learningTest.storePath()
        const folder = "file://" + store.substring(0, store.lastIndexOf("/") + 1)
        pane.view = "profiles"
        const exporter = findChild(pane, "exportLearningProgress")
        const status = findChild(pane, "learningBackupStatus")
        verify(!status.visible)
        desktop.chosenFile = folder + "earlier.json"
        exporter.clicked()
        compare(status.text, "Backup saved as earlier.json.")

        desktop.chosenFile = data.file.length > 0 ? folder + data.file : ""
        exporter.clicked()
        compare(status.text, data.said)
        compare(status.visible, data.said.length > 0)
        compare(exporter.Accessible.description, data.said)
        compare(learning.error, data.error)
        // Another screen and back: the news is old.
        pane.view = "journey"
        pane.view = "profiles"
        verify(!status.visible)
    }
}
