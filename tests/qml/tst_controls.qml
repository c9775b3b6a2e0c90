import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "Controls"
    width: 800
    height: 600
    visible: true
    when: windowShown

    function init() {
        app.reset()
        desktop.reset()
        // No colour fades, so a colour can be read right after the change.
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: true }
    }

    function same(actual, expected, message) {
        verify(Qt.colorEqual(actual, expected), (message || "") + ": " + actual + " != " + expected)
    }

    Component { id: buttonComponent; AppButton {} }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: checkBoxComponent; AppCheckBox {} }
    Component { id: fieldComponent; ToolTextField {} }
    Component { id: labelComponent; AppLabel {} }
    Component { id: iconComponent; AppIcon {} }
    Component { id: wordmarkComponent; BrandWordmark {} }
    Component { id: readOnlyComponent; ReadOnlyText {} }
    Component {
        id: mirroredPage
        Item {
            property bool mirrored: false
            property alias column: column
            width: 300
            height: 100
            LayoutMirroring.enabled: mirrored
            LayoutMirroring.childrenInherit: true
            Column { id: column; width: 300 }
        }
    }
    Component {
        id: dialogScene
        Item {
            property alias opener: opener
            property alias dialog: dialog
            anchors.fill: parent
            AppButton { id: opener; objectName: "opener"; text: "Open"; onClicked: dialog.open() }
            AppButton { x: 120; objectName: "other"; text: "Other" }
            FocusScope { id: panel; objectName: "panel"; y: 60; width: 200; height: 40 }
            property bool refocusOnClose: false
            // Where the closing work puts the focus: "panel", or "sheet", another popup.
            property string closingFocus: ""
            AppDialog {
                id: dialog
                title: "Dialog"
                // As the workspace's own dialogs do: closing work that gives the focus back itself.
                onClosed: {
                    if (refocusOnClose)
                        opener.forceActiveFocus()
                    else if (closingFocus === "panel")
                        panel.forceActiveFocus()
                    else if (closingFocus === "sheet")
                        sheet.open()
                }
                AppButton { objectName: "inner"; text: "Inside" }
            }
            Popup {
                id: sheet
                objectName: "sheet"
                focus: true
                modal: true
                AppLabel { text: "A sheet with nothing to press" }
            }
        }
    }

    // Labels, icons and wordmark

    function test_labelShowsMarkupLiterallyAndFollowsTheReadingDirection() {
        const label = createTemporaryObject(labelComponent, testCase, { text: "<b>bold</b> &amp;" })
        compare(label.textFormat, Text.PlainText)
        compare(label.Accessible.name, "<b>bold</b> &amp;")
        compare(label.horizontalAlignment, Text.AlignLeft)
        app.interfaceLocale = "he"
        compare(label.horizontalAlignment, Text.AlignRight)
    }

    // Explicit alignments are mirrored with the layout: the label must end up on
    // the reading side both inside a mirrored page and in an unmirrored popup.
    function test_labelAlignsToTheReadingSideMirroredOrNot_data() {
        return [
            { tag: "left to right", locale: "en", mirrored: false, side: Text.AlignLeft },
            { tag: "right to left", locale: "ar", mirrored: false, side: Text.AlignRight },
            { tag: "right to left in a mirrored page", locale: "ar", mirrored: true, side: Text.AlignRight }
        ]
    }

    function test_labelAlignsToTheReadingSideMirroredOrNot(data) {
        app.interfaceLocale = data.locale
        const page = createTemporaryObject(mirroredPage, testCase, { mirrored: data.mirrored })
        const label = createTemporaryObject(labelComponent, page.column, { text: "Sarvel" })
        compare(label.effectiveHorizontalAlignment, data.side)
    }

    // A paragraph that starts with a Latin name keeps the interface's direction.
    function test_directedTextFollowsTheInterfaceLanguage() {
        compare(Strings.directed("Sarvel\nzwei"), "Sarvel\nzwei")
        app.interfaceLocale = "ar"
        compare(Strings.directed("Sarvel\nzwei"), "\u200FSarvel\n\u200Fzwei")
        compare(Strings.directed(""), "")
    }

    // Course content quoted in an interface sentence keeps its own direction.
    function test_embeddedTextIsIsolatedWhereDirectionsMeet() {
        compare(Strings.embedded("Good morning."), "Good morning.")
        compare(Strings.embedded("שלום."), "\u2068שלום.\u2069")
        compare(Strings.embedded("صباح الخير."), "\u2068صباح الخير.\u2069")
        app.interfaceLocale = "ar"
        compare(Strings.embedded("Good morning."), "\u2068Good morning.\u2069")
        compare(Strings.embedded(""), "")
        compare(Strings.embedded(undefined), "")
    }

    function test_iconAddressCarriesTheTint() {
        const icon = createTemporaryObject(iconComponent, testCase)
        compare(String(icon.source), "", "no name, no request")
        icon.name = "check"
        compare(String(icon.source), "image://icons/check/625e59")
        app.preferences = { theme: "dark", editorSize: 20, reducedMotion: true }
        compare(String(icon.source), "image://icons/check/c6bfb5")
        compare(icon.width, 20)
        compare(icon.sourceSize, Qt.size(20, 20))
        verify(icon.Accessible.ignored)
        tryCompare(icon, "status", Image.Ready)
    }

    function test_wordmarkColoursItsSecondHalf_data() {
        return [
            { tag: "light", theme: "light", contrast: false, brand: "#0073a9" },
            { tag: "dark", theme: "dark", contrast: false, brand: "#64c6ff" },
            { tag: "high contrast is one colour", theme: "light", contrast: true, brand: "#000000" }
        ]
    }

    function test_wordmarkColoursItsSecondHalf(data) {
        app.preferences = { theme: data.theme, editorSize: 20, reducedMotion: true }
        desktop.highContrast = data.contrast
        const mark = createTemporaryObject(wordmarkComponent, testCase)
        compare(mark.text, "Sar<font color='" + data.brand + "'>vel</font>")
        compare(mark.Accessible.name, "Sarvel")
        same(mark.color, Theme.ink)
        compare(mark.font.pixelSize, 18)
    }

    // Buttons

    function test_buttonSizes_data() {
        return [
            { tag: "icon only", props: { iconName: "gear", hint: "Settings" }, width: 40, height: 40, padding: 10, name: "Settings" },
            { tag: "empty", props: {}, width: 40, height: 40, padding: 10, name: "" },
            { tag: "white space counts as text", props: { text: "  " }, height: 40, padding: 14, name: "  " },
            { tag: "text names the button", props: { text: "Copy", hint: "Copy the translation" }, height: 40, padding: 14, name: "Copy" }
        ]
    }

    function test_buttonSizes(data) {
        const button = createTemporaryObject(buttonComponent, testCase, data.props)
        if (data.width !== undefined)
            compare(button.implicitWidth, data.width)
        compare(button.implicitHeight, data.height)
        compare(button.horizontalPadding, data.padding)
        compare(button.Accessible.name, data.name)
        if (data.props.iconName)
            compare(button.background.radius, 20, "a square icon button is a circle")
    }

    function test_buttonRestingFill_data() {
        return [
            { tag: "plain", props: {}, fill: "#f6f4ef" },
            { tag: "quiet", props: { quiet: true }, fill: "transparent" },
            { tag: "checked", props: { checked: true }, fill: "#f2f0ed" },
            { tag: "quiet and checked", props: { quiet: true, checked: true }, fill: "#f2f0ed" },
            { tag: "primary and checked", props: { primary: true, checked: true }, fill: "#121212" }
        ]
    }

    function test_buttonRestingFill(data) {
        const button = createTemporaryObject(buttonComponent, testCase, Object.assign({ text: "Go" }, data.props))
        same(button.restingFill, data.fill)
        same(button.background.color, data.fill)
    }

    // A checked fill is hardly apart from a plain one, and the same in high
    // contrast: a checked button carries an outline in the focus colour.
    function test_checkedButtonCarriesAMark_data() {
        return [
            { tag: "plain", props: {}, border: 0 },
            { tag: "checked", props: { checked: true }, border: 1, color: "focus" },
            { tag: "quiet and checked", props: { quiet: true, checked: true }, border: 1, color: "focus" },
            { tag: "checked in high contrast", props: { checked: true }, highContrast: true, border: 1, color: "focus" },
            { tag: "outlined", props: { outlined: true }, border: 1, color: "control" },
            { tag: "plain in high contrast", props: {}, highContrast: true, border: 1, color: "control" },
            { tag: "quiet in high contrast", props: { quiet: true }, highContrast: true, border: 0 },
            { tag: "primary and checked", props: { primary: true, checked: true }, border: 0 }
        ]
    }

    function test_checkedButtonCarriesAMark(data) {
        desktop.highContrast = data.highContrast === true
        const button = createTemporaryObject(buttonComponent, testCase, Object.assign({ text: "Go" }, data.props))
        compare(button.background.border.width, data.border)
        if (data.color)
            verify(Qt.colorEqual(button.background.border.color, Theme[data.color]))
        desktop.highContrast = false
    }

    // Room for a mark that comes and goes keeps the width steady.
    function test_reservedIconRoomKeepsTheWidth() {
        const button = createTemporaryObject(buttonComponent, testCase, { text: "Wednesday", reserveIcon: true })
        const width = button.implicitWidth
        button.iconName = "check"
        // The icon is drawn off the GUI thread; its room counts once it is there.
        wait(50)
        tryCompare(button, "implicitWidth", width)
        button.reserveIcon = false
        button.iconName = ""
        tryVerify(() => button.implicitWidth < width)
    }

    // A row may hand an icon button more room for a pass (a window that narrows
    // while its labels go): the icon's stretch must not become its size.
    function test_iconButtonKeepsItsSizeAfterAWiderPass() {
        const button = createTemporaryObject(buttonComponent, testCase, { iconName: "star", text: "Learn" })
        tryVerify(() => button.implicitWidth > 60)
        button.text = ""
        button.width = 140
        wait(50)
        compare(button.implicitWidth, 40)
    }

    function test_buttonHoverPressAndDisabled() {
        const button = createTemporaryObject(buttonComponent, testCase, { text: "Translate", primary: true, x: 10, y: 10 })
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => button.hovered)
        same(button.background.color, Theme.primaryHover, "hover")
        mousePress(button)
        same(button.background.color, Theme.primaryPressed, "press")
        mouseRelease(button)
        button.enabled = false
        same(button.background.color, Theme.primary, "disabled keeps its resting fill")
        compare(button.background.opacity, 0.45)
        compare(button.contentItem.opacity, 0.45)
        let clicks = 0
        button.clicked.connect(() => ++clicks)
        mouseClick(button)
        compare(clicks, 0)
    }

    function test_buttonTooltipRules_data() {
        return [
            { tag: "hint shows", props: { iconName: "copy", hint: "Copy" }, visible: true },
            { tag: "hint beside a text shows", props: { text: "Copy", hint: "Copy the translation" }, visible: true },
            { tag: "empty hint never shows", props: { iconName: "copy" }, visible: false },
            { tag: "switched off", props: { iconName: "copy", hint: "Copy", toolTipEnabled: false }, visible: false }
        ]
    }

    function test_buttonTooltipRules(data) {
        const button = createTemporaryObject(buttonComponent, testCase, Object.assign({ x: 100, y: 100 }, data.props))
        compare(button.ToolTip.visible, false)
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => button.hovered)
        compare(button.ToolTip.delay, 650)
        // The tooltip opens once the pointer has rested for the delay.
        if (data.visible)
            tryCompare(button.ToolTip, "visible", true, 2000)
        else
            wait(800)
        compare(button.ToolTip.visible, data.visible)
        mouseMove(testCase, 5, 5)
        tryVerify(() => !button.hovered)
        compare(button.ToolTip.visible, false)
    }

    function test_buttonFocusRingOnlyFromTheKeyboard() {
        const first = createTemporaryObject(buttonComponent, testCase, { text: "One", x: 10, y: 200 })
        const button = createTemporaryObject(buttonComponent, testCase, { text: "Two", outlined: true, x: 200, y: 200 })
        compare(button.background.border.width, 1, "outline at rest")
        mouseClick(button)
        verify(button.activeFocus)
        compare(button.background.border.width, 1, "a click draws no ring")
        first.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(button.visualFocus)
        compare(button.background.border.width, 2)
        same(button.background.border.color, Theme.focus)
        first.forceActiveFocus(Qt.TabFocusReason)
        compare(button.background.border.width, 1, "the outline returns")
    }

    function contrast(first, second) {
        const channel = c => c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
        const luminance = c => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        const a = luminance(first)
        const b = luminance(second)
        return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)
    }

    // A primary button reached by Tab shows a mark apart from its own fill,
    // also in high contrast, where the fill is the focus colour.
    function test_primaryButtonFocusStandsApartFromItsFill_data() {
        return [{ tag: "light", contrast: false }, { tag: "high contrast", contrast: true }]
    }

    function test_primaryButtonFocusStandsApartFromItsFill(data) {
        desktop.highContrast = data.contrast
        const first = createTemporaryObject(buttonComponent, testCase, { text: "One", x: 10, y: 200 })
        const button = createTemporaryObject(buttonComponent, testCase, { text: "Check", primary: true, x: 200, y: 200 })
        first.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(button.visualFocus)
        const fill = button.background.color
        const inset = findChild(button.background, "buttonFocusInset")
        const marks = [button.background.border.color]
        if (inset && inset.visible)
            marks.push(inset.border.color)
        verify(marks.some(mark => contrast(mark, fill) >= 3), "marks " + marks + " on " + fill)
        desktop.highContrast = false
    }

    // Desktop users press a focused button with Return or Enter as well as Space;
    // with a modifier the key is left to the shortcuts.
    function test_keysPressAFocusedButton_data() {
        return [
            { tag: "Space", key: Qt.Key_Space, modifiers: Qt.NoModifier, clicks: 1 },
            { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier, clicks: 1 },
            { tag: "Enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, clicks: 1 },
            { tag: "Ctrl+Return", key: Qt.Key_Return, modifiers: Qt.ControlModifier, clicks: 0 }
        ]
    }

    function test_keysPressAFocusedButton(data) {
        const button = createTemporaryObject(buttonComponent, testCase, { text: "Go" })
        const clicks = createTemporaryObject(spyComponent, testCase, { target: button, signalName: "clicked" })
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key, data.modifiers)
        compare(clicks.count, data.clicks)
        button.enabled = false
        keyClick(data.key, data.modifiers)
        compare(clicks.count, data.clicks, "a disabled button stays still")
    }

    // A dialog gives the focus back to the control it was opened from, however
    // it closes, with its ring when the keyboard had brought it there.
    function test_dialogReturnsFocusToItsOpener_data() {
        return [
            { tag: "Escape", close: "escape", reason: Qt.TabFocusReason },
            { tag: "close button", close: "button", reason: Qt.TabFocusReason },
            { tag: "close()", close: "call", reason: Qt.TabFocusReason },
            { tag: "opened by a click", close: "escape", reason: Qt.MouseFocusReason },
            { tag: "focus given back on closing", close: "escape", reason: Qt.TabFocusReason, refocus: true }
        ]
    }

    function test_dialogReturnsFocusToItsOpener(data) {
        const scene = createTemporaryObject(dialogScene, testCase, { refocusOnClose: !!data.refocus })
        scene.opener.forceActiveFocus(data.reason)
        scene.opener.clicked()
        tryCompare(scene.dialog, "opened", true)
        verify(!scene.opener.activeFocus)
        if (data.close === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.close === "button")
            findChild(scene.dialog.header, "dialogCloseButton").clicked()
        else
            scene.dialog.close()
        tryCompare(scene.dialog, "visible", false)
        tryVerify(() => scene.opener.activeFocus, 2000, "focus is back on the opener")
        compare(scene.opener.visualFocus, data.reason === Qt.TabFocusReason, "the ring as it was")
    }

    // Work done on closing that puts the focus somewhere on purpose wins.
    function test_dialogLeavesFocusPlacedByItsWork() {
        const scene = createTemporaryObject(dialogScene, testCase)
        scene.opener.forceActiveFocus(Qt.TabFocusReason)
        scene.dialog.open()
        tryCompare(scene.dialog, "opened", true)
        const other = findChild(scene, "other")
        other.forceActiveFocus()
        scene.dialog.close()
        tryCompare(scene.dialog, "visible", false)
        wait(50)
        verify(other.activeFocus)
    }

    // A container the closing work left the focus on is no place a user can
    // act from: the focus goes back to the opener. Another popup keeps its own.
    function test_dialogTakesTheFocusBackFromAContainer_data() {
        return [
            { tag: "a panel", closingFocus: "panel", back: true },
            { tag: "another popup", closingFocus: "sheet", back: false }
        ]
    }

    function test_dialogTakesTheFocusBackFromAContainer(data) {
        const scene = createTemporaryObject(dialogScene, testCase, { closingFocus: data.closingFocus })
        scene.opener.forceActiveFocus(Qt.TabFocusReason)
        scene.dialog.open()
        tryCompare(scene.dialog, "opened", true)
        scene.dialog.close()
        tryCompare(scene.dialog, "visible", false)
        wait(50)
        compare(scene.opener.activeFocus, data.back, "on " + testCase.Window.activeFocusItem)
        if (data.back)
            verify(scene.opener.visualFocus, "with its ring")
        else
            verify(findChild(scene, "sheet").visible)
    }

    function test_longButtonTextIsElided() {
        const button = createTemporaryObject(buttonComponent, testCase, { text: "A rather long label that cannot fit", width: 120 })
        const label = button.contentItem.children[1]
        compare(label.elide, Text.ElideRight)
        verify(label.truncated)
        compare(button.height, 40)
    }

    // Check box

    function test_checkBoxLook() {
        const box = createTemporaryObject(checkBoxComponent, testCase, { text: "Keep history", x: 10, y: 300 })
        compare(box.height, 40)
        same(box.indicator.color, Theme.surface)
        same(box.indicator.border.color, Theme.control)
        verify(!box.indicator.children[0].visible)
        mouseClick(box)
        verify(box.checked)
        mouseMove(testCase, 5, 5)
        tryVerify(() => !box.hovered)
        same(box.indicator.color, Theme.primary)
        same(box.indicator.border.color, Theme.primary)
        verify(box.indicator.children[0].visible)
        compare(box.contentItem.leftPadding, 34)
    }

    function test_checkBoxWrapsAndStaysCentred() {
        const box = createTemporaryObject(checkBoxComponent, testCase,
            { text: "A long option text that wraps onto several lines in a narrow column", width: 160 })
        verify(box.contentItem.lineCount > 1)
        compare(box.implicitHeight, box.contentItem.implicitHeight + 8)
        compare(box.indicator.y, (box.height - 22) / 2)
    }

    function test_checkBoxStaysBesideItsLabel_data() {
        return [
            { tag: "left to right", mirrored: false, text: "Keep history" },
            { tag: "right to left, Arabic", mirrored: true, text: "الاحتفاظ بالسجل" },
            { tag: "right to left, Latin text", mirrored: true, text: "Sarvel" }
        ]
    }

    // The box and the label's near end sit 12 px apart on a wide page, on the
    // side the reading starts from.
    function test_checkBoxStaysBesideItsLabel(data) {
        const page = createTemporaryObject(mirroredPage, testCase, { mirrored: data.mirrored, width: 900 })
        const box = createTemporaryObject(checkBoxComponent, page.column, { text: data.text, width: 900 })
        waitForRendering(box)
        const label = box.contentItem
        const textStart = data.mirrored ? label.x + label.width - label.rightPadding
                                        : label.x + label.leftPadding
        const textEnd = data.mirrored ? textStart - label.contentWidth : textStart + label.contentWidth
        const boxEdge = data.mirrored ? box.indicator.x : box.indicator.x + box.indicator.width
        compare(Math.abs(textStart - boxEdge), 12)
        verify(data.mirrored ? box.indicator.x > box.width / 2 : box.indicator.x < box.width / 2, "box at the reading start")
        verify(data.mirrored ? textEnd > box.width / 2 : textEnd < box.width / 2, "label beside the box, not at the far edge")
        // The label really is drawn there, not only padded there.
        compare(label.effectiveHorizontalAlignment, data.mirrored ? Text.AlignRight : Text.AlignLeft)
    }

    function test_disabledCheckBoxDoesNotToggle() {
        const box = createTemporaryObject(checkBoxComponent, testCase, { text: "Option", enabled: false })
        mouseClick(box)
        verify(!box.checked)
        same(box.indicator.color, Theme.surface)
    }

    // Text fields

    function test_fieldVisibleText_data() {
        return [
            { tag: "empty", text: "", visible: false },
            { tag: "spaces and tabs", text: "  \t ", visible: false },
            { tag: "no-break space and line breaks", text: "\u00a0\n\u2028\ufeff", visible: false },
            { tag: "a character", text: "  x ", visible: true }
        ]
    }

    function test_fieldVisibleText(data) {
        const field = createTemporaryObject(fieldComponent, testCase, { text: data.text })
        compare(field.hasVisibleText, data.visible)
    }

    function test_fieldFrameShowsAnyFocus() {
        const field = createTemporaryObject(fieldComponent, testCase, { x: 10, y: 400, width: 200, placeholderText: "Search" })
        compare(field.height, 40)
        compare(field.Accessible.name, "Search")
        compare(field.background.border.width, 1)
        mouseClick(field)
        verify(field.activeFocus)
        compare(field.background.border.width, 2)
        same(field.background.border.color, Theme.focus)
        testCase.forceActiveFocus()
        compare(field.background.border.width, 1)
    }

    function test_readOnlyTextReadsLikeALabel() {
        const text = createTemporaryObject(readOnlyComponent, testCase, { text: "<i>x</i>" })
        verify(text.readOnly)
        compare(text.background, null)
        compare(text.leftPadding, 0)
        compare(text.textFormat, TextEdit.PlainText)
        compare(text.text, "<i>x</i>")
    }
}
