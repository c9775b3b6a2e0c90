import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

// The frame of every modal dialog: centred on the window's overlay, a title and a close button.
// Closing hands the keyboard focus back to the control that had it when the
// dialog opened, unless the work of the dialog has put it somewhere else.
Dialog {
    id: dialog

    // Where the focus returns; set before open() to name another control.
    property alias opener: focusReturn.opener

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, (parent ? parent.width : 592) - 32)
    padding: 20
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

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
        // A popup does not inherit the page's mirroring: its parts enable their own.
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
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
                objectName: "dialogCloseButton"
                iconName: "xmark"
                quiet: true
                hint: Strings.t("Close dialog", "Dialog schließen")
                Layout.preferredWidth: Qt.platform.os === "android" ? 48 : 40
                Layout.preferredHeight: Qt.platform.os === "android" ? 48 : 40
                Layout.alignment: Qt.AlignVCenter
                onClicked: dialog.reject()
            }
        }
    }
}
