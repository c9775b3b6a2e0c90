import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi
import "../../qml/layoutcheck.js" as LayoutCheck

// The profile wizard against the real controller: its steps, what blocks them,
// the choices it offers and the profile that finishing leaves behind.
TestCase {
    id: testCase
    name: "LearningProfilePane"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    // The pane as the page shows it: mirrored in a right-to-left interface.
    Component {
        id: sceneComponent
        Rectangle {
            property alias pane: scenePane
            color: Theme.canvas
            LayoutMirroring.enabled: Strings.rtl
            LayoutMirroring.childrenInherit: true
            LearningProfilePane {
                id: scenePane
                anchors.fill: parent
            }
        }
    }

    Component {
        id: paneComponent
        LearningProfilePane {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy { id: createdSpy; signalName: "created" }
    SignalSpy { id: cancelledSpy; signalName: "cancelled" }
    SignalSpy { id: importSpy; signalName: "importRequested" }

    function init() {
        app.reset()
        desktop.reset()
        app.languages = app.languageTable()
        learningTest.resetLearning()
    }

    function cleanup() {
        testCase.width = 1000
        testCase.height = 760
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        for (const spy of [createdSpy, cancelledSpy, importSpy]) {
            spy.clear()
            spy.target = pane
        }
        waitForRendering(pane)
        return pane
    }

    function part(pane, name) {
        const item = findChild(pane, name)
        verify(item, name)
        return item
    }

    function typeName(pane, text) {
        const field = part(pane, "learnerName")
        field.forceActiveFocus()
        field.text = text
    }

    function goForward(pane) {
        const before = pane.step
        mouseClick(part(pane, "profileSetupNext"))
        tryCompare(pane, "step", before + 1)
        waitForRendering(pane)
    }

    // Cards below the fold are chosen as a keyboard user would.
    function press(item) {
        item.forceActiveFocus()
        keyClick(Qt.Key_Space)
    }

    function choose(combo, index) {
        combo.currentIndex = index
        combo.activated(index)
    }

    function indexOfGroup(pane, group) {
        return pane.languageChoices.findIndex(entry => entry.code === group)
    }

    function test_finishingCreatesTheActiveProfileWithEveryChoice() {
        const pane = makePane()
        compare(pane.step, 0)
        verify(!part(pane, "profileSetupBack").visible, "the first profile cannot be cancelled")
        verify(!part(pane, "profileSetupNext").enabled)
        typeName(pane, "  Ada  ")
        compare(part(pane, "learningProfileGreeting").text, "Welcome, Ada!")
        part(pane, "learnerAge").value = 41
        goForward(pane)
        tryVerify(() => part(pane, "profileSetupTitle").activeFocus, 1000, "the new step's heading takes the focus")
        compare(part(pane, "profileSetupBack").text, "Back")
        press(part(pane, "learnerBand_C2"))
        goForward(pane)
        verify(!part(pane, "profileSetupNext").visible)
        tryVerify(() => part(pane, "profileSetupTitle").activeFocus, 1000, "the last step's heading takes the focus")
        press(part(pane, "learnerInterest_music"))
        press(part(pane, "learnerInterest_animals"))
        compare(part(pane, "learnerInterestSummary").text, "Selected: Music, Animals")
        compare(part(pane, "profileSetupStep").text, "Step 3 of 3 · 2 selected")
        compare(part(pane, "learningProfileScene").topic, "music")
        mouseClick(part(pane, "createLearner"))
        compare(createdSpy.count, 1)
        compare(learning.profiles.length, 1)
        const profile = learning.profile
        compare(profile.name, "Ada")
        compare(profile.age, 41)
        compare(profile.target, "en-US")
        compare(profile.level, 10)
        compare(profile.interests, ["music", "animals"])
        compare(profile.explanation, "en")
    }

    function test_blankNameKeepsTheFirstStep() {
        const pane = makePane()
        typeName(pane, "   ")
        verify(!part(pane, "profileSetupNext").enabled)
        keyClick(Qt.Key_Return)
        pane.advance()
        wait(0)
        compare(pane.step, 0)
        typeName(pane, "Bo")
        keyClick(Qt.Key_Return)
        compare(pane.step, 1, "Return in the name field continues")
    }

    function test_nameFieldStopsAtSixtyCharacters() {
        const pane = makePane()
        const field = part(pane, "learnerName")
        field.forceActiveFocus()
        for (let i = 0; i < 61; ++i)
            keyClick(Qt.Key_A)
        compare(field.text.length, 60)
        const age = part(pane, "learnerAge")
        age.value = 500
        compare(age.value, 120)
        age.value = 1
        compare(age.value, 5)
    }

    function test_languageChoiceProposesItsFirstVariety_data() {
        return [
            { tag: "english again", group: "en", target: "en-GB", varieties: 2, heading: "Variety", line: "English (UK)" },
            { tag: "portuguese", group: "pt", target: "pt", varieties: 2, heading: "Variety", line: "Portuguese (Portugal)" },
            { tag: "chinese", group: "zh", target: "zh-Hans", varieties: 2, heading: "Writing system", line: "Chinese (Simplified)" },
            { tag: "scots", group: "sco", target: "sco", varieties: 1, heading: "", line: "Scots" },
            { tag: "german", group: "de", target: "de", varieties: 1, heading: "", line: "German" }
        ]
    }

    function test_languageChoiceProposesItsFirstVariety(data) {
        const pane = makePane()
        compare(pane.selectedTarget, "en-US", "a fresh wizard proposes English (United States)")
        compare(part(pane, "learnerVariety").currentText, "United States")
        typeName(pane, "Ada")
        goForward(pane)
        choose(part(pane, "learnerTarget"), indexOfGroup(pane, data.group))
        compare(pane.selectedTarget, data.target)
        const variety = part(pane, "learnerVariety")
        compare(variety.visible, data.varieties > 1)
        if (data.varieties > 1)
            compare(variety.Accessible.name.split(":")[0], data.heading === "Variety" ? "Language variety" : data.heading)
        if (data.line.length > 0)
            compare(part(pane, "learningProfileLanguage").text, data.line)
        goForward(pane)
        mouseClick(part(pane, "createLearner"))
        compare(learning.profile.target, data.target)
    }

    function test_languageBoxOffersEveryGroupOnce() {
        const pane = makePane()
        const groups = pane.languageChoices.map(entry => entry.code)
        compare(groups.length, 29)
        compare(groups[0], "de")
        compare(groups[groups.length - 1], "sco")
        compare(new Set(groups).size, groups.length)
        compare(pane.family("pt"), "pt")
        compare(pane.family("zh-Hant"), "zh")
    }

    function test_levelCardsBehaveAsOneGroup() {
        const pane = makePane()
        typeName(pane, "Ada")
        goForward(pane)
        const bands = ["A1", "A2", "B1", "B2", "C1", "C2"].map(code => part(pane, "learnerBand_" + code))
        const chosen = () => bands.filter(band => band.checked).map(band => band.objectName)
        compare(chosen(), ["learnerBand_A1"])
        press(bands[5])
        press(bands[5])
        compare(chosen(), ["learnerBand_C2"], "a second click keeps the card chosen")
        bands[1].forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(chosen(), ["learnerBand_A2"])
        compare(bands[1].Accessible.role, Accessible.RadioButton)
        verify(bands[1].Accessible.checked)
        compare(part(pane, "learnerLevel").value, 2)
        const marks = () => bands.filter(band => findChild(band, "learnerBandMark").visible).length
        compare(marks(), 0, "the fill shows the choice")
        desktop.highContrast = true
        compare(marks(), 1, "in high contrast a mark shows it")
        verify(findChild(bands[1], "learnerBandMark").visible)
    }

    // A chosen card's title is larger and may wrap: the card grows after the
    // form has placed it, and still shows whole with the room it had below it,
    // C2, whose title wraps, as C1, whose title does not: the margin of a card
    // the focus scrolled to, or all the room to the form's end shown before.
    function test_aFocusedCardThatGrowsStaysWholeInView_data() {
        return [
            { tag: "C1, scrolled to", code: "C1", level: 8 },
            { tag: "C2, scrolled to", code: "C2", level: 10 },
            { tag: "C1, the form at its end", code: "C1", level: 8, atEnd: true },
            { tag: "C2, the form at its end", code: "C2", level: 10, atEnd: true }
        ]
    }

    function test_aFocusedCardThatGrowsStaysWholeInView(data) {
        app.interfaceLocale = "de"
        // Wide enough that C2's title fits one line until it is chosen, and low
        // enough that the card is scrolled to before it grows.
        testCase.width = 1120
        testCase.height = 700
        const pane = makePane()
        typeName(pane, "Ada")
        goForward(pane)
        const form = part(pane, "learningProfileForm")
        const view = form.contentItem
        const card = part(pane, "learnerBand_" + data.code)
        const bottomMargin = () => view.height - (card.mapToItem(view, 0, 0).y + card.height)
        if (data.atEnd)
            view.contentY = form.focusReveal.lastY()
        card.forceActiveFocus(Qt.TabFocusReason)
        tryCompare(form.focusReveal, "placed", card)
        if (!data.atEnd)
            tryVerify(() => Math.abs(bottomMargin() - 8) < 0.5, 1000, "the focused card is scrolled to: " + bottomMargin())
        // Past the moment in which a resize of the form places the focus at every frame.
        tryCompare(form.focusReveal.settling, "running", false)
        const before = card.height
        const room = bottomMargin()
        verify(room >= 8 - 0.5, "the card shows with room below it: " + room)
        keyClick(Qt.Key_Space)
        compare(part(pane, "learnerLevel").value, data.level)
        tryVerify(() => card.height > before, 1000, "the chosen card's title grows")
        tryVerify(() => Math.abs(bottomMargin() - room) < 0.5, 1000,
                  "the grown card keeps its room of " + room + ": " + bottomMargin())
    }

    // The language to learn opens its list on the entries from the first one,
    // the current entry and its neighbours whole: German, the first, stood
    // above the list's edge with the scroll bar at its start.
    function test_languageListOpensOnItsFirstEntries_data() {
        return [{ tag: "en", locale: "en" }, { tag: "de", locale: "de" }, { tag: "ar", locale: "ar" }]
    }

    function test_languageListOpensOnItsFirstEntries(data) {
        app.showInterfaceIn(data.locale)
        const scene = createTemporaryObject(sceneComponent, testCase, { width: testCase.width, height: testCase.height })
        const pane = scene.pane
        waitForRendering(scene)
        typeName(pane, "Ada")
        goForward(pane)
        const combo = part(pane, "learnerTarget")
        compare(combo.currentIndex, indexOfGroup(pane, "en"))
        verify(combo.currentIndex > 0, "an entry stands before the current one")
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        const shown = index => {
            const row = list.itemAtIndex(index)
            const y = row ? row.mapToItem(list, 0, 0).y : NaN
            return y >= -0.5 && y + row.height <= list.height + 0.5
        }
        for (const index of [0, combo.currentIndex, combo.currentIndex + 1])
            tryVerify(() => shown(index), 1000, "entry " + index + " shows whole")
        compare(list.ScrollBar.vertical.position, 0)
        combo.popup.close()
    }

    // The first step's last control, below the fold of a low window, comes into view by Tab and leaves it by Shift+Tab.
    function test_importBackupComesIntoView() {
        testCase.height = 300
        const pane = makePane()
        const view = part(pane, "learningProfileForm").contentItem
        const importButton = part(pane, "learnerImport")
        verify(importButton.mapToItem(view, 0, importButton.height).y > view.height, "Import backup starts below the fold")
        importButton.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => importButton.mapToItem(view, 0, importButton.height).y <= view.height, 1000,
                  "a focused Import backup is scrolled into view")
        const name = part(pane, "learnerName")
        name.forceActiveFocus(Qt.BacktabFocusReason)
        tryVerify(() => name.mapToItem(view, 0, 0).y >= 0, 1000, "back up to the name field")
    }

    function test_entriesSurviveGoingBackAndEveryStepStartsAtTheTop() {
        testCase.height = 400
        const pane = makePane()
        typeName(pane, "Ada")
        goForward(pane)
        choose(part(pane, "learnerTarget"), indexOfGroup(pane, "pt"))
        choose(part(pane, "learnerVariety"), 1)
        press(part(pane, "learnerBand_B1"))
        const view = part(pane, "learningProfileForm").contentItem
        tryVerify(() => view.contentY > 0, 1000, "a focused level card is scrolled into view")
        goForward(pane)
        const music = part(pane, "learnerInterest_music")
        music.forceActiveFocus()
        tryVerify(() => view.contentY > 0, 1000, "a focused interest is scrolled into view")
        const bottom = music.mapToItem(view, 0, music.height).y
        verify(bottom <= view.height - 8 + 0.5 && bottom >= view.height - 8 - 0.5, bottom)
        press(part(pane, "learnerInterest_food"))
        mouseClick(part(pane, "profileSetupBack"))
        compare(view.contentY, 0, "a step change starts at the top")
        goForward(pane)
        mouseClick(part(pane, "profileSetupBack"))
        compare(pane.step, 1)
        compare(pane.selectedTarget, "pt-BR")
        compare(part(pane, "learnerLevel").value, 4)
        compare(pane.interests, ["food"])
        pane.reset()
        compare(pane.step, 0)
        compare(part(pane, "learnerName").text, "")
        compare(pane.selectedTarget, "en-US")
        compare(pane.interests, [])
        compare(part(pane, "learnerLevel").value, 0)
    }

    // Continue (or Return in the name field) moves the focus to the new step's
    // heading, which reads the step; Tab goes on from there into the step.
    function test_continueFocusesTheNewStepsHeading_data() {
        return [{ tag: "keyboard", by: "keyboard" }, { tag: "mouse", by: "mouse" }, { tag: "Return in the name", by: "return" }]
    }

    function test_continueFocusesTheNewStepsHeading(data) {
        const pane = makePane()
        typeName(pane, "Ada")
        const next = part(pane, "profileSetupNext")
        const heading = part(pane, "profileSetupTitle")
        const titles = ["Your starting point", "Your interests"]
        for (const step of [1, 2]) {
            if (data.by === "mouse") {
                mouseClick(next)
            } else if (data.by === "return" && step === 1) {
                keyClick(Qt.Key_Return)
            } else {
                next.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
            }
            tryCompare(pane, "step", step)
            tryVerify(() => heading.activeFocus, 1000, "step " + step + ": the heading, not "
                      + testCase.Window.window.activeFocusItem)
            compare(heading.Accessible.role, Accessible.Heading)
            compare(heading.text, titles[step - 1])
            verify(heading.Accessible.description.startsWith("Step " + (step + 1) + " of 3"), heading.Accessible.description)
            waitForRendering(pane)
            keyClick(Qt.Key_Tab)
            const first = testCase.Window.window.activeFocusItem
            verify(first && first !== heading && first.visible && isWithin(first, part(pane, "learningProfileForm")),
                   "Tab goes on into the step: " + first)
        }
        compare(part(pane, "learnerName").text, "Ada", "keys after Return never reach the hidden name field")
    }

    function isWithin(item, outer) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    // "A1 · …" starts with a Latin code; an Arabic title still reads from the right.
    function test_levelTitlesReadInTheInterfaceDirection_data() {
        return [{ tag: "ar", locale: "ar", mark: "\u200F" }, { tag: "en", locale: "en", mark: "" }]
    }

    function test_levelTitlesReadInTheInterfaceDirection(data) {
        showIn(data.locale, "light")
        const pane = makePane()
        typeName(pane, "Ada")
        goForward(pane)
        const band = part(pane, "learnerBand_A1")
        compare(findChild(band, "learnerBandTitle").text, data.mark + band.text)
    }

    // The figures read in the interface language's digits, those of the catalog
    // texts included; `latin` says whether a Latin digit is to be there.
    function test_stepCountReadsInTheInterfaceDigits_data() {
        return [
            { tag: "ar", locale: "ar", line: ["٣", "٢"], progress: ["٣"], latin: false },
            { tag: "de", locale: "de", line: ["Schritt 3 von 3 · 2 ausgewählt"],
              progress: ["Profil einrichten: Schritt 3 von 3"], latin: true },
            { tag: "en", locale: "en", line: ["Step 3 of 3 · 2 selected"], progress: ["Profile setup: step 3 of 3"], latin: true }
        ]
    }

    function test_stepCountReadsInTheInterfaceDigits(data) {
        app.showInterfaceIn(data.locale)
        const pane = makePane()
        typeName(pane, "Ada")
        pane.step = 2
        pane.toggleInterest("music")
        pane.toggleInterest("animals")
        const texts = { line: part(pane, "profileSetupStep").text,
                        progress: part(pane, "learningProfileProgress").Accessible.name }
        for (const key of ["line", "progress"]) {
            for (const shown of data[key])
                verify(texts[key].indexOf(shown) >= 0, texts[key] + " shows " + shown)
            compare(/[0-9]/.test(texts[key]), data.latin, texts[key])
        }
    }

    function test_noInterestsGiveTheEverydayNoteAndAnEmptyList() {
        const pane = makePane()
        typeName(pane, "Ada")
        goForward(pane)
        goForward(pane)
        compare(part(pane, "learnerInterestSummary").text,
                "No themes selected. General everyday practice is ready for you.")
        verify(!part(pane, "learningProfileScene").visible)
        press(part(pane, "learnerInterest_music"))
        press(part(pane, "learnerInterest_animals"))
        press(part(pane, "learnerInterest_music"))
        compare(part(pane, "learningProfileScene").topic, "animals")
        verify(!part(pane, "learnerInterest_music").checked)
        press(part(pane, "learnerInterest_animals"))
        mouseClick(part(pane, "createLearner"))
        compare(learning.profile.interests, [])
    }

    // A chosen card gets its check mark in room it already had: no card moves or
    // changes its width under the pointer.
    function test_choosingAnInterestKeepsEveryCardInPlace() {
        const pane = makePane()
        typeName(pane, "Ada")
        pane.step = 2
        waitForRendering(pane)
        const codes = pane.codes
        const frames = () => codes.map(code => {
            const card = part(pane, "learnerInterest_" + code)
            return [card.x, card.y, card.width, card.height].join(",")
        })
        const before = frames()
        mouseClick(part(pane, "learnerInterest_travel"))
        verify(part(pane, "learnerInterest_travel").checked)
        waitForRendering(pane)
        compare(frames(), before)
    }

    function test_explanationLanguageFollowsTheInterface_data() {
        return [
            { tag: "german", locale: "de", explanation: "de" },
            { tag: "english", locale: "en", explanation: "en" },
            { tag: "french", locale: "fr", explanation: "en" },
            { tag: "austrian german", locale: "de-AT", explanation: "en" }
        ]
    }

    function test_explanationLanguageFollowsTheInterface(data) {
        app.interfaceLocale = data.locale
        const pane = makePane()
        typeName(pane, "Ada")
        pane.step = 2
        waitForRendering(pane)
        mouseClick(part(pane, "createLearner"))
        compare(learning.profile.explanation, data.explanation)
    }

    function test_cancelAndImportOnlyEmitTheirSignals() {
        let pane = makePane()
        const importButton = part(pane, "learnerImport")
        verify(importButton.visible)
        typeName(pane, "Ada")
        mouseClick(importButton)
        compare(importSpy.count, 1)
        compare(pane.step, 0)
        compare(part(pane, "learnerName").text, "Ada")

        verify(learning.createProfile("Existing", 30, "de", 0, []))
        verify(!importButton.visible, "import is offered only before the first profile")
        const back = part(pane, "profileSetupBack")
        verify(back.visible)
        compare(back.text, "Cancel")
        mouseClick(back)
        compare(cancelledSpy.count, 1)
        compare(createdSpy.count, 0)
    }

    function test_failedCreationStaysOnTheLastStep() {
        for (let i = 0; i < 8; ++i)
            verify(learning.createProfile("Learner " + i, 20, "de", 0, []))
        const pane = makePane()
        typeName(pane, "Ninth")
        pane.step = 2
        waitForRendering(pane)
        press(part(pane, "learnerInterest_space"))
        mouseClick(part(pane, "createLearner"))
        compare(learning.error, "profile")
        compare(learning.profiles.length, 8)
        compare(createdSpy.count, 0)
        compare(pane.step, 2)
        compare(pane.interests, ["space"])
        compare(part(pane, "learnerName").text, "Ninth")
    }

    function test_layoutFollowsTheWidth_data() {
        return [
            { tag: "wide", width: 800, summary: true, levels: 2, interests: 2 },
            { tag: "narrow", width: 799, summary: false, levels: 1, interests: 2 },
            { tag: "phone", width: 439, summary: false, levels: 1, interests: 1 }
        ]
    }

    function test_layoutFollowsTheWidth(data) {
        const pane = makePane()
        pane.width = data.width
        compare(part(pane, "learningProfileSummary").visible, data.summary)
        compare(part(pane, "learnerLevel").columns, data.levels)
        compare(part(pane, "learnerInterest_space").parent.columns, data.interests)
    }

    function test_tabReachesEveryControlOfTheFirstStep() {
        verify(learning.createProfile("Existing", 30, "de", 0, []))
        const pane = makePane()
        const field = part(pane, "learnerName")
        field.forceActiveFocus()
        field.text = "Ada"
        const reached = []
        for (let i = 0; i < 6; ++i) {
            keyClick(Qt.Key_Tab)
            const item = testCase.Window.window.activeFocusItem
            reached.push(item.objectName || (item.parent ? item.parent.objectName : ""))
        }
        verify(reached.indexOf("learnerAge") >= 0, reached)
        verify(reached.indexOf("profileSetupBack") >= 0, reached)
        verify(reached.indexOf("profileSetupNext") >= 0, reached)
        compare(part(pane, "learnerName").Accessible.name, "Name, saved only on this device")
        compare(part(pane, "learningProfileProgress").Accessible.name, "Profile setup: step 1 of 3")
    }

    function catalog(code) {
        const merged = {}
        for (const address of ["qrc:/i18n/" + code + ".json", "qrc:/i18n/learning/" + code + ".json"]) {
            const request = new XMLHttpRequest()
            request.open("GET", address, false)
            request.send()
            Object.assign(merged, JSON.parse(request.responseText))
        }
        return merged
    }

    function showIn(locale, theme) {
        app.preferences = Object.assign(app.sessionPreferences(), { theme: theme })
        app.catalogs = ({ [locale]: catalog(locale) })
        app.interfaceLocale = locale
    }

    // Each picture is also saved when a gallery folder is given, to look at.
    function checkFits(scene, what) {
        waitForRendering(scene)
        compare(LayoutCheck.problems(scene, scene), [], what)
        if (Strings.rtl)
            compare(LayoutCheck.leftAligned(scene), [], what + " reads from the right")
        if (galleryFolder.length > 0)
            grabImage(scene).save(galleryFolder + "/sarvel-" + what + ".png")
    }

    function test_fitsEveryLanguageAndWidth_data() {
        const rows = []
        for (const locale of ["en", "de", "ar", "ja", "fi", "el"]) {
            for (const width of [1000, 360])
                rows.push({ tag: locale + "-" + width, locale: locale, width: width,
                            theme: width === 360 ? "dark" : "light" })
        }
        return rows
    }

    function test_fitsEveryLanguageAndWidth(data) {
        showIn(data.locale, data.theme)
        const scene = createTemporaryObject(sceneComponent, testCase, { width: data.width, height: 760 })
        scene.pane.step = 0
        typeName(scene.pane, "Ada")
        for (let step = 0; step < 3; ++step) {
            scene.pane.step = step
            if (step === 2)
                scene.pane.toggleInterest("technology")
            checkFits(scene, "learning-profile-" + step + "-" + data.tag)
        }
    }
}
