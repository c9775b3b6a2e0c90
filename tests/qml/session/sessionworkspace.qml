import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// Typing into the workspace reaches the real session, whose mock service
// streams the example translation back into the translation panel.
TestCase {
    id: testCase
    name: "SessionWorkspace"
    width: 1000
    height: 720
    visible: true
    when: windowShown

    Component {
        id: workspaceComponent
        Workspace {
            sessionScope: "main"
            width: 960
            height: 680
        }
    }

    function test_typedTextIsTranslatedAndStreamed() {
        verify(!app.live, "no token: the built-in examples answer")
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const source = findChild(workspace, "sourceEditor")
        const output = findChild(workspace, "outputEditor")
        tryVerify(() => source.activeFocus)
        for (const character of "Hallo Welt")
            keyClick(character)
        compare(source.text, "Hallo Welt")
        compare(app.source, "Hallo Welt")
        compare(findChild(workspace, "characterCounter").text, "10 / 5,000")
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(source.text, "Hallo Welt", "Ctrl+Return translates instead of breaking the line")

        // Streamed: a part of the translation shows before the whole.
        const seen = []
        tryVerify(function() {
            if (output.text.length > 0 && seen.indexOf(output.text) < 0)
                seen.push(output.text)
            return app.state === "complete"
        }, 5000)
        compare(output.text, "Hello world")
        verify(seen.some(text => text.length < "Hello world".length && "Hello world".startsWith(text)),
               "partial text was shown: " + JSON.stringify(seen))
        compare(findChild(workspace, "copyButton").text, "Copy")
        verify(findChild(workspace, "copyButton").enabled)
        compare(findChild(workspace, "sourceLanguageButton").text.indexOf("detected") > 0, true)
    }
}
