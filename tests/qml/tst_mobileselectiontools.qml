import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The mobile selection bar over a stand-in editor panel.
TestCase {
    id: testCase
    name: "MobileSelectionTools"
    width: 500
    height: 500
    visible: true
    when: windowShown

    // An editor panel with the members the bar needs, recording its calls.
    QtObject {
        id: panel
        property var editor: TextEdit { text: "a quick brown fox" }
        property bool hasWordSelection: true
        property bool validWordSelection: true
        property bool outputPanel: true
        property bool nativeSelection: true
        property var calls: []
        function clearSelection() { calls.push("clearSelection"); editor.deselect() }
        function explainSelection(kind) { calls.push("explain:" + kind) }
        function selectAllText() { calls.push("selectAll") }
    }

    Component { id: toolsComponent; MobileSelectionTools { width: 320 } }

    function init() {
        app.reset()
        desktop.reset()
        panel.hasWordSelection = true
        panel.validWordSelection = true
        panel.outputPanel = true
        panel.nativeSelection = true
        panel.calls = []
        panel.editor.select(2, 7)
    }

    function makeTools(properties) {
        const tools = createTemporaryObject(toolsComponent, testCase, Object.assign({ panel: panel }, properties || {}))
        waitForRendering(tools)
        return tools
    }

    function part(tools, name) {
        const found = findChild(tools, name)
        verify(found, name)
        return found
    }

    function test_actionsCallThePanel_data() {
        return [
            { tag: "alternatives", button: "alternativesButton", calls: ["explain:alternatives"] },
            { tag: "explain", button: "explainButton", calls: ["explain:explain"] },
            { tag: "clear", button: "clearWordSelection", calls: ["clearSelection"] },
            { tag: "select all", button: "selectAllTranslation", calls: ["selectAll"] },
            { tag: "copy then clear", button: "copyWordSelection", calls: ["clearSelection"] }
        ]
    }

    function test_actionsCallThePanel(data) {
        const tools = makeTools()
        compare(part(tools, "selectionText").text, "quick")
        mouseClick(part(tools, data.button))
        compare(panel.calls, data.calls)
    }

    function test_sourceSideHidesAlternatives() {
        panel.outputPanel = false
        const tools = makeTools()
        verify(!part(tools, "alternativesButton").visible)
        verify(part(tools, "explainButton").enabled)
        panel.validWordSelection = false
        verify(!part(tools, "explainButton").enabled)
        verify(part(tools, "explainButton").visible, "a disabled action keeps its place")
    }

    function test_withoutPanel() {
        const tools = makeTools({ panel: null })
        compare(part(tools, "selectionText").text, "")
        verify(part(tools, "alternativesButton").visible)
        verify(!part(tools, "alternativesButton").enabled)
        verify(!part(tools, "explainButton").enabled)
        verify(!part(tools, "clearWordSelection").enabled)
        verify(!part(tools, "nativeSelectionActions").visible)
    }

    function test_undoOnlyWhileTheSessionCanUndo() {
        const tools = makeTools()
        verify(!part(tools, "undoAlternativeButton").visible)
        app.canUndoAlternative = true
        verify(part(tools, "undoAlternativeButton").visible)
        mouseClick(part(tools, "undoAlternativeButton"))
        compare(app.callsTo("undoAlternative").length, 1)
    }

    function test_heightIsBoundedAndTheActionsScroll() {
        const tools = makeTools()
        compare(tools.implicitHeight, tools.naturalHeight)
        const natural = tools.naturalHeight
        tools.maximumHeight = natural - 30
        compare(tools.implicitHeight, natural - 30)
        tools.height = tools.implicitHeight
        waitForRendering(tools)
        const scroll = part(tools, "actionScroll")
        verify(scroll.contentHeight > scroll.height, "the actions scroll")
    }

    function test_longSelectionStaysOnOneLine() {
        panel.editor.text = "word ".repeat(80)
        panel.editor.selectAll()
        const tools = makeTools()
        const label = part(tools, "selectionText")
        verify(label.truncated)
        compare(label.lineCount, 1)
    }
}
