import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "ImagePane"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component { id: paneComponent; ImagePane { width: 960; height: 640 } }
    Component { id: holderComponent; Item { property alias pane: heldPane; ImagePane { id: heldPane; width: 700; height: 640 } } }

    function init() {
        app.reset()
        desktop.reset()
        images.reset()
        app.languages = app.languageTable()
        images.languages = app.languageTable()
    }

    function blocks(translated) {
        return [
            { index: 0, text: "Ausgang", uncertain: false, translation: translated ? "Exit" : "" },
            { index: 1, text: "Notausgang", uncertain: true, translation: translated ? "Emergency exit" : "" }
        ]
    }

    // A recognised picture waiting for review.
    function reviewDocument() {
        images.imageWidth = 400
        images.imageHeight = 300
        images.blocks = blocks(false)
        images.characterCount = 17
        images.state = "review"
    }

    function makePane(properties) {
        const pane = createTemporaryObject(paneComponent, testCase, properties || {})
        waitForRendering(pane)
        return pane
    }

    function part(pane, name) {
        return findChild(pane, name)
    }

    function viewport(pane) {
        return part(pane, "imageViewport")
    }

    function test_smallPictureIsShownAtFullSizeCentred() {
        reviewDocument()
        const pane = makePane()
        compare(pane.fitScale, 1)
        compare(pane.displayScale, 1)
        const picture = part(pane, "documentImage")
        compare(picture.width, 400)
        compare(picture.x, (viewport(pane).contentWidth - 400) / 2)
        compare(part(pane, "zoomFitButton").text, "100%")
    }

    function test_displayScaleNeverFallsToZero() {
        reviewDocument()
        images.imageWidth = 1000000
        const pane = makePane()
        compare(pane.displayScale, 0.01)
        compare(part(pane, "zoomFitButton").text, "1%")
        verify(!part(pane, "zoomOutButton").enabled)
        keySequence("Ctrl+-")
        compare(pane.zoom, 0, "zoom out does nothing below 10%")
        keySequence("Ctrl++")
        fuzzyCompare(pane.zoom, 0.0125, 1e-9)
    }

    function test_zoomStepsFromTheFittedScaleAndStopAtTheLimits() {
        reviewDocument()
        const pane = makePane()
        // Half the room the fit may use: fit scale 0.5.
        images.imageWidth = 2 * (viewport(pane).width - 40)
        images.imageHeight = 10
        compare(pane.displayScale, 0.5)
        mouseClick(part(pane, "zoomInButton"))
        compare(pane.zoom, 0.625)
        compare(part(pane, "zoomFitButton").text, "63%")
        for (let i = 0; i < 20; ++i)
            pane.zoomIn()
        compare(pane.zoom, 4)
        verify(!part(pane, "zoomInButton").enabled)
        for (let i = 0; i < 40; ++i)
            pane.zoomOut()
        compare(pane.zoom, 0.1)
        verify(!part(pane, "zoomOutButton").enabled)
        mouseClick(part(pane, "zoomFitButton"))
        compare(pane.zoom, 0)
        pane.zoom = 2
        keySequence("Ctrl+0")
        compare(pane.zoom, 0)
    }

    function test_newPictureOpensFittedUntranslatedWithTheReviewOpen() {
        reviewDocument()
        const pane = makePane()
        pane.zoom = 3
        pane.reviewVisible = false
        images.state = "recognizing"
        images.opened()
        compare(pane.zoom, 0)
        verify(pane.reviewVisible)
        verify(!pane.translated)
        compare(pane.lastState, "recognizing")
    }

    function test_finishedTranslationSwitchesOnceAndLeavesTheUsersChoice() {
        reviewDocument()
        const pane = makePane()
        images.enter("loading")
        images.blocks = blocks(true)
        images.enter("complete")
        verify(pane.translated)
        verify(!pane.reviewVisible)
        mouseClick(part(pane, "reviewToggle"))
        mouseClick(part(pane, "originalTab"))
        images.enter("complete")
        verify(pane.reviewVisible, "a later notice keeps the panel the user opened")
        verify(!pane.translated)
        mouseClick(part(pane, "translatedTab"))
        verify(pane.translated)
        compare(part(pane, "documentImage").source.toString(), "image://document/translated/0")
        // A correction drops the translation.
        images.version = 1
        images.enter("review")
        verify(!pane.translated)
        verify(pane.reviewVisible, "the panel stays as it was")
        verify(!part(pane, "translatedTab").enabled)
        compare(part(pane, "documentImage").source.toString(), "image://document/original/1")
    }

    function test_restoredTranslationOpensTranslatedWithTheReviewClosed() {
        reviewDocument()
        images.state = "complete"
        const pane = makePane()
        images.opened()
        verify(pane.translated)
        verify(!pane.reviewVisible)
    }

    function test_controlsFollowTheDocumentState_data() {
        return [
            { tag: "empty", state: "empty", blocks: false, status: "Review the text, then translate the image.",
              translate: "Translate image", translateEnabled: false, readAgain: true, download: false, openText: false, languages: true },
            { tag: "recognizing", state: "recognizing", blocks: false, status: "Reading text from image…",
              translate: "Cancel", translateEnabled: true, readAgain: false, download: false, openText: false, languages: false },
            { tag: "review", state: "review", blocks: true, status: "Review the text, then translate the image.",
              translate: "Translate image", translateEnabled: true, readAgain: true, download: false, openText: true, languages: true },
            { tag: "loading", state: "loading", blocks: true, status: "Translating image text…",
              translate: "Cancel", translateEnabled: true, readAgain: false, download: false, openText: false, languages: false },
            { tag: "rendering", state: "rendering", blocks: true, status: "Placing translated text…",
              translate: "Cancel", translateEnabled: true, readAgain: false, download: false, openText: false, languages: false },
            { tag: "complete", state: "complete", blocks: true, status: "Translated image ready",
              translate: "Translate image", translateEnabled: true, readAgain: false, download: true, openText: true, languages: true },
            { tag: "restoring", state: "restoring", blocks: false, status: "Review the text, then translate the image.",
              translate: "Cancel", translateEnabled: true, readAgain: false, download: false, openText: false, languages: false }
        ]
    }

    function test_controlsFollowTheDocumentState(data) {
        images.imageWidth = 400
        images.imageHeight = 300
        images.blocks = data.blocks ? blocks(data.state === "complete") : []
        images.characterCount = data.blocks ? 17 : 0
        images.state = data.state
        const pane = makePane()
        compare(part(pane, "imageStatus").text, data.status)
        const translate = part(pane, "translateImageButton")
        compare(translate.text, data.translate)
        compare(translate.enabled, data.translateEnabled)
        compare(part(pane, "readAgainButton").visible, data.readAgain)
        compare(part(pane, "downloadImageButton").enabled, data.download)
        compare(part(pane, "openAsTextButton").enabled, data.openText)
        compare(part(pane, "imageSourceLanguage").enabled, data.languages)
        compare(part(pane, "imageTargetLanguage").enabled, data.languages)
        compare(part(pane, "translatedTab").enabled, data.state === "complete")
    }

    function test_errorTakesPrecedenceInTheStatusLine() {
        reviewDocument()
        images.state = "complete"
        images.error = "imageSave"
        const pane = makePane()
        const status = part(pane, "imageStatus")
        compare(status.text, "The image could not be saved. Choose another folder and try again.")
        verify(Qt.colorEqual(status.color, Theme.error))
        images.error = ""
        verify(Qt.colorEqual(status.color, Theme.success))
    }

    function test_overTheLimitDisablesTranslateAndOpenAsTextButNotTheShortcut() {
        reviewDocument()
        images.characterCount = 5001
        const pane = makePane()
        verify(!part(pane, "translateImageButton").enabled)
        verify(!part(pane, "openAsTextButton").enabled)
        verify(Qt.colorEqual(part(pane, "imageCharacterCount").color, Theme.error))
        keySequence("Ctrl+Return")
        compare(images.callsTo("translate").length, 1, "the document answers with its own limit")
    }

    function test_bothEnterKeysTranslateUnlessComposing() {
        reviewDocument()
        const pane = makePane()
        keySequence("Ctrl+Return")
        keySequence("Ctrl+Enter")
        compare(images.callsTo("translate").length, 2)
        pane.composing = true
        keySequence("Ctrl+Return")
        compare(images.callsTo("translate").length, 2)
        verify(!part(pane, "translateImageButton").enabled)
    }

    function test_ctrlReturnInABlockEditorTranslatesWithoutANewLine() {
        reviewDocument()
        const pane = makePane()
        const editor = part(pane, "blockEditor")
        editor.forceActiveFocus()
        keySequence("Ctrl+Return")
        compare(images.callsTo("translate").length, 1)
        compare(editor.text, "Ausgang")
    }

    // Tab is typed into a block; Ctrl+Tab and Ctrl+Shift+Tab move on.
    function test_controlTabLeavesABlockEditor() {
        reviewDocument()
        const pane = makePane()
        const editor = part(pane, "blockEditor")
        editor.forceActiveFocus()
        editor.cursorPosition = editor.length
        keyClick(Qt.Key_Tab)
        compare(editor.text, "Ausgang\t")
        for (const forward of [true, false]) {
            editor.forceActiveFocus()
            const expected = editor.nextItemInFocusChain(forward)
            keyClick(forward ? Qt.Key_Tab : Qt.Key_Backtab, Qt.ControlModifier | (forward ? Qt.NoModifier : Qt.ShiftModifier))
            verify(expected.activeFocus, (forward ? "Ctrl+Tab" : "Ctrl+Shift+Tab") + " moved to " + expected)
        }
        compare(editor.text, "Ausgang\t")
    }

    function test_translateButtonCancelsOnlyWhileBusy() {
        reviewDocument()
        const pane = makePane()
        mouseClick(part(pane, "translateImageButton"))
        compare(images.callsTo("translate").length, 1)
        images.enter("loading")
        mouseClick(part(pane, "translateImageButton"))
        compare(images.callsTo("cancel").length, 1)
        keySequence("Ctrl+Return")
        compare(images.callsTo("cancel").length, 1, "the shortcut never cancels")
    }

    function test_pasteShortcutAsksTheDesktopForAPicture() {
        reviewDocument()
        const pane = makePane()
        keySequence(StandardKey.Paste)
        compare(desktop.callsTo("pasteImageIfAvailable").length, 1)
    }

    function test_hiddenPageIgnoresItsShortcuts() {
        reviewDocument()
        const pane = makePane()
        pane.visible = false
        keySequence("Ctrl+Return")
        keySequence(StandardKey.Paste)
        compare(images.callsTo("translate").length, 0)
        compare(desktop.callsTo("pasteImageIfAvailable").length, 0)
    }

    function test_onlyTheUsersOwnEditsReachTheDocument() {
        reviewDocument()
        const pane = makePane()
        const editor = part(pane, "blockEditor")
        compare(editor.Accessible.name, "Recognized text block 1")
        images.blocks = blocks(false)
        compare(images.callsTo("editBlock").length, 0, "a rebuilt list sends nothing")
        editor.forceActiveFocus()
        editor.cursorPosition = editor.length
        keyClick(Qt.Key_S)
        compare(images.callsTo("editBlock").map(call => call.args), [[0, "Ausgangs"]])
    }

    function test_uncertainBlocksAskForACheck() {
        reviewDocument()
        const pane = makePane()
        const list = part(pane, "blockList")
        const captions = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const caption = findChild(list.contentItem.children[i], "blockCaption")
            if (caption)
                captions.push(caption.text)
        }
        captions.sort()
        compare(captions, ["Text 1", "Text 2 · Check reading"])
    }

    function test_recognitionMakesTheBlocksReadOnly() {
        reviewDocument()
        const pane = makePane()
        verify(!part(pane, "blockEditor").readOnly)
        images.enter("recognizing")
        verify(part(pane, "blockEditor").readOnly)
    }

    function test_sourceLabelNamesTheDetection_data() {
        return [
            { tag: "fixed", source: "fr", detected: "", label: "French" },
            { tag: "auto", source: "auto", detected: "", label: "Detect language" },
            { tag: "mixed", source: "auto", detected: "mul", label: "Detect language · Mixed languages" },
            { tag: "unclear", source: "auto", detected: "und", label: "Detect language · Language unclear" },
            { tag: "detected", source: "auto", detected: "de", label: "Detect language · Deutsch (Schweiz)" }
        ]
    }

    function test_sourceLabelNamesTheDetection(data) {
        images.sourceLanguage = data.source
        images.detected = data.detected
        images.detectedName = "Deutsch (Schweiz)"
        const pane = makePane()
        compare(part(pane, "imageSourceLanguage").text, data.label)
    }

    // However the page came to its width (shown later, or sized after it was
    // made), the languages, the arrows and the pair button sit side by side.
    function test_directionRowNeverOverlaps_data() {
        return [
            { tag: "made without width", width: 0, visible: true, rtl: false },
            { tag: "made hidden", width: 960, visible: false, rtl: false },
            { tag: "made hidden without width", width: 0, visible: false, rtl: false },
            { tag: "right to left, made hidden", width: 960, visible: false, rtl: true }
        ]
    }

    function test_directionRowNeverOverlaps(data) {
        if (data.rtl)
            app.interfaceLocale = "ar"
        images.sourceLanguage = "auto"
        const pane = createTemporaryObject(paneComponent, testCase, { width: data.width, visible: data.visible })
        wait(50)
        reviewDocument()
        pane.width = 960
        pane.visible = true
        waitForRendering(pane)
        const names = ["imageSourceLanguage", "imageDirectionIcon", "imageTargetLanguage", "imagePairButton"]
        tryVerify(() => part(pane, "imagePairButton").width > 0)
        const boxes = names.map(name => {
            const item = part(pane, name)
            const p = item.mapToItem(pane, 0, 0)
            return { name: name, left: p.x, right: p.x + item.width, item: item }
        }).sort((a, b) => a.left - b.left)
        for (let i = 1; i < boxes.length; ++i)
            verify(boxes[i].left >= boxes[i - 1].right, boxes[i - 1].name + " runs under " + boxes[i].name)
        for (const name of ["imageSourceLanguage", "imageTargetLanguage"])
            compare(part(pane, name).width, part(pane, name).implicitWidth, name + " is cut short")
        compare(boxes[0].name, data.rtl ? "imagePairButton" : "imageSourceLanguage")
    }

    function test_narrowPageDropsThePairButtonAndTexts() {
        reviewDocument()
        images.pinned = true
        const wide = makePane()
        // The button takes its width after the row's layout pass: wait for it.
        tryVerify(() => part(wide, "imagePairButton").shown, 20000)
        compare(part(wide, "imagePairButton").text, "Fixed target")
        mouseClick(part(wide, "imagePairButton"))
        compare(images.callsTo("followPair").length, 1)
        compare(part(wide, "downloadImageButton").text, "Download")
        compare(part(wide, "readAgainButton").text, "Read image again")
        const narrow = makePane({ width: 700 })
        compare(part(narrow, "imagePairButton").width, 0)
        verify(!part(narrow, "imagePairButton").activeFocusOnTab)
        compare(part(narrow, "downloadImageButton").text, "")
        compare(part(narrow, "readAgainButton").text, "Read again")
    }

    // The pair button shown after the page first laid out narrow or hidden
    // takes its own place in the row instead of lying over the languages.
    function test_pairButtonShownLaterSitsBetweenTargetAndReview_data() {
        return [{ tag: "widened", hidden: false }, { tag: "shownWide", hidden: true }]
    }

    function test_pairButtonShownLaterSitsBetweenTargetAndReview(data) {
        reviewDocument()
        // As on the main window: the page is built on a hidden page and widened there.
        const holder = createTemporaryObject(holderComponent, testCase, { visible: !data.hidden })
        waitForRendering(holder)
        const pane = holder.pane
        pane.width = 960
        holder.visible = true
        waitForRendering(pane)
        const pair = part(pane, "imagePairButton")
        const target = part(pane, "imageTargetLanguage")
        const review = part(pane, "reviewToggle")
        tryVerify(() => pair.shown, 20000)
        tryVerify(() => pair.mapToItem(pane, 0, 0).x >= target.mapToItem(pane, 0, 0).x + target.width, 20000)
        verify(pair.mapToItem(pane, 0, 0).x + pair.width <= review.mapToItem(pane, 0, 0).x)
        fuzzyCompare(pair.mapToItem(pane, 0, pair.height / 2).y, target.mapToItem(pane, 0, target.height / 2).y, 1)
    }

    function test_languageButtonsOpenThePickerOnTheDocument() {
        reviewDocument()
        const pane = makePane()
        mouseClick(part(pane, "imageTargetLanguage"))
        const picker = part(pane, "imageLanguagePicker")
        tryCompare(picker, "opened", true)
        compare(picker.sessionModel, images)
        verify(!picker.sourceMode)
        picker.close()
        tryCompare(picker, "visible", false)
    }

    function test_actionsCallTheDocument() {
        reviewDocument()
        images.state = "complete"
        const pane = makePane()
        mouseClick(part(pane, "downloadImageButton"))
        compare(images.callsTo("download").map(call => call.args), [[]], "the document asks where to save")
        mouseClick(part(pane, "openAsTextButton"))
        compare(images.callsTo("openAsText").length, 1)
        mouseClick(part(pane, "closeImageButton"))
        compare(images.callsTo("close").length, 1)
        images.enter("review")
        mouseClick(part(pane, "readAgainButton"))
        compare(desktop.callsTo("retryImage").length, 1)
    }

    function test_dropTakesExactlyOneAddress_data() {
        return [
            { tag: "one file", drop: { hasUrls: true, urls: ["file:///tmp/a.png"] }, taken: true },
            { tag: "one web address", drop: { hasUrls: true, urls: ["https://example.org/a.png"] }, taken: true },
            { tag: "two files", drop: { hasUrls: true, urls: ["file:///tmp/a.png", "file:///tmp/b.png"] }, taken: false },
            { tag: "text only", drop: { hasUrls: false, urls: [] }, taken: false }
        ]
    }

    function test_dropTakesExactlyOneAddress(data) {
        reviewDocument()
        const pane = makePane()
        let accepted = false
        data.drop.acceptProposedAction = () => { accepted = true }
        compare(pane.takeDrop(data.drop), data.taken)
        compare(accepted, data.taken)
        compare(desktop.callsTo("imageFile").map(call => call.args[0]), data.taken ? [data.drop.urls[0]] : [])
    }
}
