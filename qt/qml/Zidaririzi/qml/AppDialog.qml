import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import "focusrules.js" as FocusRules

// The frame of every modal dialog: centred on the window's overlay, a title and a close button.
// Opening puts the keyboard focus on its first control, every time, so that a
// screen reader reads the title and the body with it. Closing hands the focus
// back to the control that had it when the dialog opened, unless the work of
// the dialog has put it somewhere else.
Dialog {
    id: dialog

    // Where the focus returns; set before open() to name another control.
    property alias opener: focusReturn.opener
    // The control that takes the focus on opening (the safe choice of a
    // destructive dialog); by default the first control of the content.
    property Item initialFocus: null
    // Read with the title; by default the texts above the first control.
    property string description: ""
    readonly property Item frame: contentItem ? contentItem.parent : null
    // What a dialog that changes in place last told a reader (tell()): the
    // close button's description while it holds the focus, so that the
    // change is heard once, where the reader is.
    property string news: ""

    // The texts a reader needs before the first control, as they are laid out.
    function bodyText(item, found) {
        if (!item || !item.visible || found.done)
            return found
        if (item.activeFocusOnTab) {
            found.done = true
            return found
        }
        // A label: a text with lines that is not an editor.
        const label = item.lineCount !== undefined && item.readOnly === undefined && typeof item.text === "string"
        if (label && item.text.length > 0 && !item.Accessible.ignored)
            found.texts.push(plainText(item))
        for (let i = 0; i < item.children.length && !found.done; ++i)
            bodyText(item.children[i], found)
        return found
    }

    // A label as a reader says it: a styled one (the wordmark's coloured half,
    // say) by its accessible name, or without its tags, never the markup.
    function plainText(item) {
        if (item.textFormat === Text.PlainText || !/<[^>]*>/.test(item.text))
            return item.text
        const name = String(item.Accessible.name || "")
        if (name.length > 0 && name !== item.text)
            return name
        return item.text.replace(/<br\s*\/?>/gi, " ").replace(/<[^>]*>/g, "")
            .replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"").replace(/&#39;/g, "'")
            .replace(/&nbsp;/g, " ").replace(/&amp;/g, "&")
    }

    // The scroll view of the body: the content itself or the first one inside it.
    function bodyScroll(item) {
        if (!item)
            return null
        if (item.focusReveal !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = bodyScroll(item.children[i])
            if (found)
                return found
        }
        return null
    }

    // Page keys that reach the frame unused, from the title row's close button
    // say, page the body: a text below the fold can be read from any control.
    function pageByKey(event) {
        const paging = [Qt.Key_PageUp, Qt.Key_PageDown, Qt.Key_Home, Qt.Key_End].indexOf(event.key) >= 0
        const view = paging ? bodyScroll(contentItem) : null
        if (view && view.visible)
            view.focusReveal.scrollByKey(event)
        else
            event.accepted = false
    }

    // Tells a reader of a change in place. A focus left on a control that
    // the change hid goes to the close button first, never to nothing.
    function tell(text) {
        const focused = closeButton.Window.activeFocusItem
        if (!focused || !focused.visible || !focusReturn.holds(focused))
            closeButton.forceActiveFocus(focused && focused.focusReason !== undefined ? focused.focusReason
                                                                                      : Qt.OtherFocusReason)
        news = closeButton.activeFocus ? text : ""
    }

    function describe() {
        if (!frame)
            return
        frame.Accessible.description = description.length > 0 ? description
                                                             : bodyText(contentItem, { texts: [], done: false }).texts.join(" ")
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, (parent ? parent.width : 592) - 32)
    padding: 20
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    // A popup does not inherit the page's mirroring: its frame turns it on for all its parts.
    Component.onCompleted: {
        frame.LayoutMirroring.enabled = Qt.binding(() => Strings.rtl)
        frame.LayoutMirroring.childrenInherit = true
        frame.Keys.pressed.connect(event => dialog.pageByKey(event))
    }

    onAboutToShow: focusReturn.noteOpener()
    // Shown, before the frame takes the focus: the control gets it with the frame
    // on the first opening too, and not the one that had it the last time.
    onVisibleChanged: {
        news = ""
        if (!visible)
            return
        const target = initialFocus || FocusRules.firstControl(contentItem)
                       || FocusRules.firstControl(header)
        if (target)
            target.forceActiveFocus(focusReturn.byKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason)
        describe()
    }

    // A dialog that changes its content in place keeps its reading in step.
    onDescriptionChanged: {
        if (visible)
            describe()
    }

    FocusReturn {
        id: focusReturn
        popup: dialog
    }

    background: Rectangle {
        color: Theme.surface
        radius: 12
        border.width: 1
        border.color: Theme.control
    }

    header: Item {
        implicitHeight: Math.max(64, dialogTitle.implicitHeight + 24)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: dialog.padding
            anchors.rightMargin: dialog.padding
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 12

            AppLabel {
                id: dialogTitle
                objectName: "dialogTitle"
                text: dialog.title
                font.pixelSize: Math.round(20 * Theme.uiScale)
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }

            AppButton {
                id: closeButton
                objectName: "dialogCloseButton"
                iconName: "xmark"
                quiet: true
                hint: Strings.t("Close dialog", "Dialog schließen")
                Accessible.description: activeFocus ? dialog.news : ""
                Layout.preferredWidth: Qt.platform.os === "android" ? 48 : 40
                Layout.preferredHeight: Qt.platform.os === "android" ? 48 : 40
                Layout.alignment: Qt.AlignVCenter
                onClicked: dialog.reject()
            }
        }
    }
}
