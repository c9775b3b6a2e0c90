import QtQuick
import QtQuick.Controls.Basic

// One option of a group of which one is chosen (a level, an answer, a picture),
// read by a screen reader as a radio button: Qt 6.4 exposes a control by its
// type's role whatever Accessible.role says. The group is one Tab stop, the
// chosen option (else the first); the arrow keys move between the options and
// choose, as in every radio group. The screen draws the option and says what
// choosing does in `clicked`; `chosen` is bound to its model, never set here.
RadioButton {
    id: option

    // Whether this is the chosen option of the group.
    property bool chosen: false
    // The item that holds every option of the group, however deep.
    property Item group: parent
    // Read after the name; a disabled option reads `unavailableReason` instead.
    property string detail: ""
    property string unavailableReason: ""
    // How the group tells its options from other items.
    readonly property bool radioOption: true

    function options() {
        const found = []
        const collect = item => {
            if (!item || !item.visible)
                return
            if (item.radioOption === true) {
                if (item.enabled)
                    found.push(item)
                return
            }
            for (let i = 0; i < item.children.length; ++i)
                collect(item.children[i])
        }
        collect(group)
        return found
    }

    // The group's Tab stop: the chosen option, else the first that can be chosen.
    function tabStop(list) {
        for (const item of list) {
            if (item.chosen)
                return item
        }
        return list.length > 0 ? list[0] : null
    }

    function choose() {
        if (enabled)
            clicked()
    }

    function step(by) {
        const list = options()
        const at = list.indexOf(option)
        if (at < 0 || list.length < 2)
            return
        const next = list[(at + by + list.length) % list.length]
        next.forceActiveFocus(Qt.TabFocusReason)
        next.choose()
    }

    checkable: true
    checked: chosen
    autoExclusive: false
    indicator: null
    focusPolicy: Qt.StrongFocus
    // Only the group's stop takes Tab; the others are reached with the arrows.
    activeFocusOnTab: tabStop(options()) === option

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.name: text
    Accessible.description: enabled ? detail : unavailableReason
    // Qt 6.4 would only flip the box; a reader's action chooses as a click does.
    Accessible.onToggleAction: choose()
    Accessible.onPressAction: choose()
    Keys.onReturnPressed: choose()
    Keys.onEnterPressed: choose()
    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)
    Keys.onLeftPressed: step(mirrored ? 1 : -1)
    Keys.onRightPressed: step(mirrored ? -1 : 1)

    // A click flips a checkable button: the model decides what is chosen.
    onClicked: checked = Qt.binding(() => option.chosen)
}
