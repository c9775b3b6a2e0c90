import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The quick guide as it opens at the first start, read by the keyboard alone:
// at the smallest window every step's text is reached by Tab and scrolled to
// its end by keys, with its scroll bar shown. Grabbed to pictures when
// SARVEL_GALLERY_DIR names a folder ("sarvel-guide-<tag>-<open|end>.png").
TestCase {
    id: testCase
    name: "QuickGuide"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component { id: mainComponent; Main {} }

    function init() {
        app.reset()
        desktop.reset()
        audio.reset()
        offlineSpeech.reset()
        images.reset()
        updates.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
    }

    // The interface catalog, so that the text wraps as the language's own does.
    function catalog(code) {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/i18n/" + code + ".json", false)
        request.send()
        return request.responseText.length > 0 ? JSON.parse(request.responseText) : ({})
    }

    function holds(item, part) {
        for (let it = item; it; it = it.parent) {
            if (it === part)
                return true
        }
        return false
    }

    function save(main, name) {
        if (galleryFolder.length > 0)
            grabImage(main.contentItem.parent).save(galleryFolder + "/sarvel-guide-" + name + ".png")
    }

    // Tab from where the focus is until it reaches target; no further than once round the guide.
    function tabTo(main, target, frame) {
        for (let press = 0; press < 6 && !target.activeFocus; ++press) {
            keyClick(Qt.Key_Tab)
            verify(holds(main.activeFocusItem, frame), "Tab left the guide for " + main.activeFocusItem)
        }
        return target.activeFocus
    }

    function test_readToItsEndByKeyboard_data() {
        return [
            { tag: "en-640x480", locale: "en", width: 640, height: 480, firstOverflows: true },
            { tag: "ar-640x480", locale: "ar", width: 640, height: 480, firstOverflows: true },
            { tag: "en-1120x740", locale: "en", width: 1120, height: 740, firstOverflows: false }
        ]
    }

    function test_readToItsEndByKeyboard(data) {
        app.catalogs = ({ [data.locale]: catalog(data.locale) })
        app.interfaceLocale = data.locale
        app.guidePending = true
        const main = createTemporaryObject(mainComponent, testCase, { width: data.width, height: data.height })
        verify(main)
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        const loader = findChild(main.contentItem, "guideLoader")
        tryVerify(() => main.workspace !== null && loader.item && loader.item.opened, 3000, "the guide is offered")
        const guide = loader.item
        const frame = guide.contentItem.parent
        const editor = main.workspace.sourceEditor
        // The editor and the page's own focus moves have had their turns.
        wait(50)
        const skip = findChild(guide.contentItem, "guideSkip")
        const next = findChild(guide.contentItem, "guideNext")
        const text = findChild(guide.contentItem, "guideText")
        const ring = findChild(guide.contentItem, "guideTextFocusRing")
        const bar = findChild(guide.contentItem, "guideScroll").ScrollBar.vertical
        // The text of a step is laid out on the next frame; what overflows is known then.
        const column = findChild(guide.contentItem, "guideColumn")
        compare(main.activeFocusItem, skip, "the guide opens on Skip")
        verify(skip.visualFocus, "Skip shows its ring at the first start, as after a Tab")
        compare(text.overflows, data.firstOverflows, "the first step's text is longer than its room")
        save(main, data.tag + "-open")

        const end = () => text.contentHeight - text.height
        for (let step = 0; step < guide.headings.length; ++step) {
            const where = "step " + (step + 1)
            waitForItemPolished(column)
            compare(guide.step, step, where)
            compare(text.contentY, 0, where + " starts at the top")
            compare(bar.visible && bar.contentItem.opacity > 0, text.overflows, where + ": the bar shows where the text overflows")
            verify(!ring.visible, where + ": no ring before the text has the focus")
            if (text.overflows) {
                verify(tabTo(main, text, frame), where + ": Tab reaches the text")
                verify(ring.visible, where + ": the text shows where the focus is")
                keyClick(Qt.Key_Down)
                verify(text.contentY > 0, where + ": Down scrolls")
                keyClick(Qt.Key_Up)
                compare(text.contentY, 0, where + ": Up scrolls back")
                for (let press = 0; press < 10 && text.contentY < end(); ++press)
                    keyClick(Qt.Key_PageDown)
                compare(text.contentY, end(), where + ": Page Down reaches the end")
                keyClick(Qt.Key_PageDown)
                compare(text.contentY, end(), where + ": and stays there")
                keyClick(Qt.Key_Home)
                compare(text.contentY, 0, where + ": Home")
                keyClick(Qt.Key_End)
                compare(text.contentY, end(), where + ": End")
                if (step === 0)
                    save(main, data.tag + "-end")
                keyClick(Qt.Key_PageUp)
                verify(text.contentY < end(), where + ": Page Up")
                keyClick(Qt.Key_End)
            } else {
                verify(!text.activeFocusOnTab, where + ": a text that fits is no stop of the Tab cycle")
            }
            if (step === guide.headings.length - 1)
                break
            verify(tabTo(main, next, frame), where + ": Tab reaches Next")
            keyClick(Qt.Key_Return)
        }

        // Escape leaves from the text as from a button.
        if (text.overflows)
            verify(tabTo(main, text, frame))
        keyClick(Qt.Key_Escape)
        tryCompare(guide, "visible", false)
        tryVerify(() => editor.activeFocus, 2000, "the focus is back in the source editor, not on "
                  + main.activeFocusItem)
        compare(app.callsTo("finishGuide").length, 1)
    }

    // Opened again from the settings, by a click, the guide keeps the frame's
    // rule: no ring until a key is pressed.
    function test_openedByClickShowsNoRing() {
        app.guidePending = false
        const main = createTemporaryObject(mainComponent, testCase, { width: 640, height: 480 })
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        tryVerify(() => main.workspace !== null)
        main.openGuide()
        const guide = findChild(main, "quickGuide")
        tryCompare(guide, "opened", true)
        const skip = findChild(guide.contentItem, "guideSkip")
        compare(main.activeFocusItem, skip)
        verify(!skip.visualFocus)
        guide.close()
        tryCompare(guide, "visible", false)
    }
    function openedGuide(locale, width, height) {
        app.catalogs = ({ [locale]: catalog(locale) })
        app.interfaceLocale = locale
        app.guidePending = false
        const main = createTemporaryObject(mainComponent, testCase, { width: width, height: height })
        main.show()
        main.requestActivate()
        tryCompare(main, "active", true)
        tryVerify(() => main.workspace !== null)
        main.openGuide()
        const guide = findChild(main, "quickGuide")
        tryCompare(guide, "opened", true)
        return { main: main, guide: guide }
    }

    // Each step change reaches a reader: the dialog's description follows the
    // step, and the button that moved it carries the new step as its
    // description. Back from step 2 hands the focus to Next before it hides.
    function test_everyStepReachesAReader_data() {
        return [
            { tag: "en", locale: "en", counter: ["1 of 7", "2 of 7", "3 of 7"] },
            { tag: "de", locale: "de", counter: ["1 von 7", "2 von 7", "3 von 7"] },
            { tag: "ar", locale: "ar", counter: ["\u0661 من \u0667", "\u0662 من \u0667", "\u0663 من \u0667"] }
        ]
    }

    function test_everyStepReachesAReader(data) {
        const opened = openedGuide(data.locale, 1120, 740)
        const guide = opened.guide
        const frame = guide.contentItem.parent
        const next = findChild(guide.contentItem, "guideNext")
        const back = findChild(guide.contentItem, "guideBack")
        const counter = findChild(guide.contentItem, "guideCounter")
        const expectStep = (index, control) => {
            compare(guide.step, index)
            compare(counter.text, data.counter[index])
            const reading = data.counter[index] + " " + guide.headings[index] + " " + guide.descriptions[index]
            compare(frame.Accessible.description, reading, "the dialog reads step " + (index + 1))
            if (control) {
                verify(control.activeFocus, control.objectName + " keeps the focus")
                compare(control.Accessible.description, reading, "the focused button tells step " + (index + 1))
            }
        }
        expectStep(0, null)
        compare(next.Accessible.description, "", "nothing to tell before a step changes")
        next.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        expectStep(1, next)
        keyClick(Qt.Key_Space)
        expectStep(2, next)
        back.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        expectStep(1, back)
        keyClick(Qt.Key_Space)
        verify(!back.visible)
        expectStep(0, next)
        // Opened again, the guide starts afresh.
        guide.close()
        tryCompare(guide, "visible", false)
        guide.begin()
        tryCompare(guide, "opened", true)
        compare(next.Accessible.description, "")
        compare(frame.Accessible.description, data.counter[0] + " " + guide.headings[0] + " " + guide.descriptions[0])
    }

    // A focused text that comes to fit as the window grows gives the focus to
    // Next and stops being a Tab stop, without Qt's warning.
    function test_textThatComesToFitLeavesTheTabCycle() {
        failOnWarning(/activeFocusOnTab/)
        const opened = openedGuide("en", 640, 480)
        const text = findChild(opened.guide.contentItem, "guideText")
        const next = findChild(opened.guide.contentItem, "guideNext")
        const ring = findChild(opened.guide.contentItem, "guideTextFocusRing")
        tryVerify(() => text.overflows)
        text.forceActiveFocus(Qt.TabFocusReason)
        verify(text.activeFocusOnTab && ring.visible)
        opened.main.width = 1120
        opened.main.height = 740
        tryVerify(() => !text.overflows)
        verify(next.activeFocus, "the focus went on to Next, not " + opened.main.activeFocusItem)
        verify(!text.activeFocusOnTab, "no longer a Tab stop")
        verify(!ring.visible, "no ring round text that cannot scroll")
        opened.main.width = 640
        opened.main.height = 480
        tryVerify(() => text.overflows)
        verify(text.activeFocusOnTab, "a Tab stop again once it overflows")
    }
}
