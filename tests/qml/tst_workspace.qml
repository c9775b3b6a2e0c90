import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi
import "layoutcheck.js" as LayoutCheck

// The workspace's layouts, and pictures of it ("sarvel-workspace-<case>.png")
// when SARVEL_GALLERY_DIR names a folder.
TestCase {
    id: testCase
    name: "Workspace"
    width: 1100
    height: 820
    visible: true
    when: windowShown

    Component {
        id: sceneComponent
        Rectangle {
            property alias workspace: workspace
            color: Theme.canvas
            Workspace {
                id: workspace
                sessionScope: "main"
                anchors.fill: parent
                anchors.margins: 24
            }
        }
    }

    function init() {
        app.reset()
        desktop.reset()
        audio.reset()
        offlineSpeech.reset()
        app.languages = app.languageTable()
        app.preferences = app.sessionPreferences()
    }

    function makeWorkspace(width, height) {
        const scene = createTemporaryObject(sceneComponent, testCase, { width: width + 48, height: (height || 720) + 48 })
        wait(30)
        return scene.workspace
    }

    function split(workspace) {
        return findChild(workspace, "workspaceSplit")
    }

    function test_stacksBelow760_data() {
        return [
            { tag: "759 stacks", width: 759, stacked: true, minimum: 176 },
            { tag: "760 side by side", width: 760, stacked: false, minimum: 232 }
        ]
    }

    function test_stacksBelow760(data) {
        const workspace = makeWorkspace(data.width)
        compare(workspace.stacked, data.stacked)
        compare(split(workspace).orientation, data.stacked ? Qt.Vertical : Qt.Horizontal)
        const source = findChild(workspace, "sourcePanel")
        const output = findChild(workspace, "outputPanel")
        compare(source.compact, data.stacked)
        compare(output.compact, data.stacked)
        compare(source.SplitView.minimumHeight, data.minimum)
        // The translation keeps 48 px for its selection tools whether a word is selected or not.
        compare(output.SplitView.minimumHeight, data.minimum + 48)
        compare(workspace.minimumContentHeight, data.stacked ? 616 : 496)
        compare(workspace.objectName, "workspace")
        verify(findChild(workspace, "sourceEditor"))
    }

    function test_rightToLeftPutsTheSourceOnTheRightSideBySideOnly() {
        const workspace = makeWorkspace(1000)
        const source = findChild(workspace, "sourcePanel")
        const output = findChild(workspace, "outputPanel")
        verify(source.x < output.x)
        app.interfaceLocale = "ar"
        wait(30)
        verify(source.x > output.x, "source on the right at once")
        const row = findChild(workspace, "languageRow")
        const sourceButton = findChild(workspace, "sourceLanguageButton")
        const targetButton = findChild(workspace, "targetLanguageButton")
        verify(sourceButton.mapToItem(row, 0, 0).x > targetButton.mapToItem(row, 0, 0).x, "the language row is mirrored")
        workspace.parent.width = 700
        tryVerify(() => workspace.stacked)
        wait(30)
        verify(source.y < output.y, "stacked, the source is back on top")
        app.interfaceLocale = "en"
        wait(30)
        verify(source.y < output.y)
    }

    function test_sourceWidthCentresTheSwapCell() {
        const workspace = makeWorkspace(1000)
        workspace.setSourceWidth(400)
        wait(30)
        const source = findChild(workspace, "sourcePanel")
        compare(source.width, 400)
        const sourceButton = findChild(workspace, "sourceLanguageButton")
        compare(sourceButton.width, 376)
        const cell = findChild(workspace, "swapCell")
        const centre = cell.mapToItem(workspace, cell.width / 2, 0).x
        compare(centre, 400 + 6, "over the middle of the 12 px handle")
        workspace.setSourceWidth(100)
        wait(30)
        compare(source.width, 280, "never below the minimum")
    }

    function test_minimumHeightAddsSelectionTools() {
        app.state = "complete"
        app.source = "Hallo Welt"
        app.output = "Hello world"
        app.changed()
        const workspace = makeWorkspace(1000)
        const output = findChild(workspace, "outputPanel")
        const help = output.selectionToolsHeight
        verify(help > 0, "the word tools help shows for a finished translation")
        compare(workspace.minimumContentHeight, Math.round(448 + help))
        workspace.parent.width = 700
        tryVerify(() => workspace.stacked)
        // Stacked panels are compact, which hides the help.
        compare(workspace.minimumContentHeight, Math.round(568 + output.selectionToolsHeight + findChild(workspace, "sourcePanel").selectionToolsHeight))
    }

    function test_sourceControlNamesTheDetection_data() {
        return [
            { tag: "nothing detected", source: "auto", detected: "", text: "Detect language", automatic: false, pinned: false },
            { tag: "undetermined", source: "auto", detected: "und", text: "Detect language", automatic: false, pinned: false },
            { tag: "mixed", source: "auto", detected: "mul", text: "Detect language", automatic: false, pinned: false },
            { tag: "detected", source: "auto", detected: "de", text: "German detected", automatic: false, pinned: false },
            { tag: "fixed source", source: "fr", detected: "de", text: "French", automatic: true, pinned: false },
            { tag: "pinned target", source: "auto", detected: "", text: "Detect language", automatic: true, pinned: true }
        ]
    }

    function test_sourceControlNamesTheDetection(data) {
        app.sourceLanguage = data.source
        app.detected = data.detected
        app.detectedName = "German"
        app.pinned = data.pinned
        const workspace = makeWorkspace(1000)
        compare(findChild(workspace, "sourceLanguageButton").text, data.text)
        compare(findChild(workspace, "returnToAutomaticDirection").visible, data.automatic)
        compare(findChild(workspace, "targetLanguageButton").Accessible.description,
                data.pinned ? "Fixed target" : "Follows the preferred pair")
    }

    function test_disabledSwapExplainsItself() {
        const workspace = makeWorkspace(1000)
        const swap = findChild(workspace, "swapButton")
        const cell = findChild(workspace, "swapCell")
        verify(!swap.enabled)
        mouseMove(swap, swap.width / 2, swap.height / 2)
        tryVerify(() => cell.ToolTip.toolTip.visible, 2000)
        compare(cell.ToolTip.toolTip.text, "Finish a translation before swapping the text and languages.")
        app.canSwap = true
        tryVerify(() => !cell.ToolTip.toolTip.visible)
        compare(swap.hint, "Reverse language direction")
        mouseClick(swap)
        compare(app.callsTo("swap").length, 1)
    }

    function test_languageControlsOpenThePicker() {
        const workspace = makeWorkspace(1000)
        compare(workspace.languagePicker, null, "made on first use")
        mouseClick(findChild(workspace, "targetLanguageButton"))
        const picker = workspace.languagePicker
        tryCompare(picker, "opened", true)
        verify(!picker.sourceMode)
        compare(picker.anchorItem, findChild(workspace, "targetLanguageButton"))
        picker.close()
        tryCompare(picker, "visible", false)
        workspace.openLanguages(true)
        tryCompare(picker, "opened", true)
        verify(picker.sourceMode)
        compare(picker.anchorItem, findChild(workspace, "sourceLanguageButton"))
    }

    // Pictures

    function test_grabTheWorkspace_data() {
        return [
            { tag: "light-side", theme: "light", width: 1000, state: "complete" },
            { tag: "dark-side", theme: "dark", width: 1000, state: "complete" },
            { tag: "light-stacked", theme: "light", width: 640, state: "complete" },
            { tag: "dark-stacked", theme: "dark", width: 640, state: "complete" },
            { tag: "light-error", theme: "light", width: 1000, state: "error" },
            { tag: "dark-error-stacked", theme: "dark", width: 640, state: "error" },
            { tag: "light-rtl", theme: "light", width: 1000, state: "complete", locale: "ar" }
        ]
    }

    function test_grabTheWorkspace(data) {
        const preferences = app.sessionPreferences()
        preferences.theme = data.theme
        app.preferences = preferences
        app.interfaceLocale = data.locale || "en"
        app.source = "Hallo Welt! Können wir unser Treffen auf morgen verschieben?"
        app.output = data.state === "complete" ? "Hello world! Can we move our meeting to tomorrow?" : ""
        app.state = data.state
        app.error = data.state === "error" ? "rate" : ""
        app.retrySeconds = data.state === "error" ? 12 : 0
        app.detected = "de"
        app.detectedName = "German"
        app.target = "en-US"
        app.canSwap = data.state === "complete"
        app.companionArtwork = "image://brand/language-companions/en-US"
        app.changed()
        const workspace = makeWorkspace(data.width, data.width < 760 ? 760 : 560)
        waitForRendering(workspace)
        const key = findChild(findChild(workspace, "outputPanel"), data.state === "error" ? "retryCountdown" : "outputEditor")
        verify(key.visible, "the state shows its own element")
        if (data.state === "complete")
            compare(key.text, app.output)
        compare(LayoutCheck.problems(workspace.parent, workspace.parent), [], "nothing clipped")
        if (data.locale === "ar") {
            const source = findChild(workspace, "sourcePanel"), output = findChild(workspace, "outputPanel")
            verify(source.mapToItem(workspace, 0, 0).x > output.mapToItem(workspace, 0, 0).x, "the source is on the right")
        }
        if (galleryFolder.length > 0)
            grabImage(workspace.parent).save(galleryFolder + "/sarvel-workspace-" + data.tag + ".png")
    }
}
