import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The product, its version, its updates and its legal texts: the product
// licence, or the notices of the components the installation includes.
AppDialog {
    id: about

    property bool thirdParty: false
    readonly property bool wide: width >= 560
    // The product page is a build setting that the updater carries.
    property string productUrl: typeof updates !== "undefined" && updates && updates.productUrl
                                ? String(updates.productUrl) : ""
    readonly property string productAddress: productUrl.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "").replace(/\/$/, "")
    readonly property string licenseText: [
        Strings.t("Sarvel is licensed, not sold. You may install this copy on devices you use and use it for your own translation and language learning, privately or at work.",
                  "Sarvel wird lizenziert, nicht verkauft. Du darfst diese Kopie auf Geräten installieren, die du nutzt, und sie für deine eigenen Übersetzungen und zum Sprachenlernen verwenden, privat oder beruflich."),
        Strings.t("You may not sell, rent or redistribute Sarvel, or take it apart to build another product, except where the law allows this in spite of these terms.",
                  "Du darfst Sarvel nicht verkaufen, vermieten oder weitergeben und nicht zerlegen, um daraus ein anderes Produkt zu bauen, soweit das Gesetz dies nicht trotz dieser Bedingungen erlaubt."),
        Strings.t("We do not promise that Sarvel works without interruption or without errors. Keep your own copies of important texts and images.",
                  "Wir versprechen nicht, dass Sarvel ohne Unterbrechung oder fehlerfrei funktioniert. Bewahre eigene Kopien wichtiger Texte und Bilder auf."),
        Strings.t("Sarvel includes components by other makers. They are licensed separately, and their notices are part of this installation: choose Third-party licenses to read them. The matching sources of these components are offered on the Sarvel web page. Their licences keep their own permissions and take precedence for the components they cover. No ownership of them is transferred to you.",
                  "Sarvel enthält Komponenten anderer Hersteller. Sie sind gesondert lizenziert, und ihre Hinweise sind Teil dieser Installation: Wähle „Lizenzen Dritter“, um sie zu lesen. Die passenden Quellen dieser Komponenten werden auf der Website von Sarvel angeboten. Ihre Lizenzen behalten ihre eigenen Rechte und gehen für die Komponenten, die sie betreffen, vor. Es wird dir kein Eigentum an ihnen übertragen.")
    ].join("\n\n")

    objectName: "aboutDialog"
    title: Strings.t("About Sarvel", "Über Sarvel")
    width: Math.min(720, (parent ? parent.width : 752) - 32)
    height: Math.min(700, (parent ? parent.height : 732) - 32)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: thirdParty = false

    // In a low window the whole body scrolls, so that the licence keeps room to be read in.
    contentItem: AppScrollView {
        id: bodyScroll
        objectName: "aboutBody"
        accessibleName: about.title
        contentWidth: availableWidth
        contentHeight: page.height
        // Its bar stands in the dialog's padding: room kept for it would rewrap the body.
        ScrollBar.vertical.x: mirrored ? -ScrollBar.vertical.width - 4 : width + 4

        // The page fills the view where the body fits and grows with it where it does not.
        Item {
            id: page
            width: bodyScroll?.availableWidth ?? 0
            height: Math.max(bodyScroll?.availableHeight ?? 0, body?.implicitHeight ?? 0)

            ColumnLayout {
                id: body
                anchors.fill: parent
                spacing: 16
                LayoutMirroring.enabled: Strings.rtl
                LayoutMirroring.childrenInherit: true

                RowLayout {
                    spacing: 16
                    Layout.fillWidth: true

                    Image {
                        source: "image://brand/logo-256"
                        sourceSize.width: 96
                        sourceSize.height: 96
                        smooth: true
                        mipmap: true
                        Accessible.ignored: true
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                    }

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true

                        BrandWordmark {}

                        AppLabel {
                            objectName: "aboutVersion"
                            text: Strings.t("Version %1 · 64-bit", "Version %1 · 64-Bit").replace("%1", () => String(updates.version || ""))
                            font.pixelSize: Theme.scaledSize(12)
                            color: Theme.muted
                            Layout.fillWidth: true
                        }
                    }

                    AppButton {
                        objectName: "productLinkButton"
                        visible: about.productUrl.length > 0
                        iconName: "arrow-up-right-from-square"
                        text: about.wide ? about.productAddress : ""
                        hint: about.productAddress
                        onClicked: Qt.openUrlExternally(about.productUrl)
                    }
                }

                AppLabel {
                    objectName: "productNameLine"
                    color: Theme.secondaryText
                    text: Strings.directed(Strings.t("Sarvel is a coined name: short, easy to say in many languages, and without a meaning in any of them.",
                                                     "Sarvel ist ein Kunstname: kurz, in vielen Sprachen leicht auszusprechen und in keiner mit einer Bedeutung belegt."))
                    Layout.fillWidth: true
                }

                // The settings side provides the panel; until it is built the dialog goes without.
                Loader {
                    id: updatePanel
                    objectName: "aboutUpdatePanel"
                    visible: about.wide && status === Loader.Ready
                    source: "UpdatePanel.qml"
                    Layout.fillWidth: true
                    onLoaded: item.showVersion = false
                }

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    AppButton {
                        objectName: "softwareLicenseButton"
                        text: Strings.t("Software license", "Softwarelizenz")
                        checked: !about.thirdParty
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onClicked: about.thirdParty = false
                    }

                    AppButton {
                        objectName: "thirdPartyButton"
                        text: Strings.t("Third-party licenses", "Lizenzen Dritter")
                        checked: about.thirdParty
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onClicked: about.thirdParty = true
                    }
                }

                AppScrollView {
                    id: licenseView
                    accessibleName: about.title
                    clip: true
                    contentWidth: availableWidth
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 200

                    TextArea {
                        id: licenseArea
                        objectName: "licenseText"
                        readOnly: true
                        Accessible.editable: !readOnly
                        selectByMouse: true
                        selectByKeyboard: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.family
                        font.pixelSize: 14
                        color: Theme.ink
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.selectionText
                        padding: 16
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Strings.rtl ? TextEdit.AlignRight : TextEdit.AlignLeft
                        text: Strings.directed(about.thirdParty ? String(updates.notices || "") : about.licenseText)
                        Accessible.name: about.thirdParty ? Strings.t("Third-party licenses", "Lizenzen Dritter")
                                                          : Strings.t("Software license", "Softwarelizenz")
                        // Qt 6.4 reports the field editable and writes its placeholder over the
                        // description when accessibility starts: the description says read-only, and stays.
                        readonly property string accessibleDescription: Strings.t("Read-only", "Schreibgeschützt")
                        function keepDescription() {
                            if (Accessible.description !== accessibleDescription)
                                Accessible.description = accessibleDescription
                        }
                        Accessible.description: accessibleDescription
                        Accessible.onDescriptionChanged: keepDescription()
                        onAccessibleDescriptionChanged: keepDescription()

                        // Its border is its focus ring, as the editors' is.
                        background: Rectangle {
                            radius: 10
                            color: Theme.surface
                            border.width: licenseArea.activeFocus ? 2 : 1
                            border.color: licenseArea.activeFocus ? Theme.focus : Theme.border
                        }
                    }
                }

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    AppLabel {
                        objectName: "ownershipNotice"
                        text: Strings.directed(Strings.t("© ZidorirezoVuzividadaz. Sarvel and its artwork belong to their owner. All rights reserved.",
                                                         "© ZidorirezoVuzividadaz. Sarvel und seine Gestaltung gehören ihrem Inhaber. Alle Rechte vorbehalten."))
                        font.pixelSize: Theme.scaledSize(12)
                        color: Theme.muted
                        Layout.fillWidth: true
                    }

                    AppButton {
                        objectName: "aboutCloseButton"
                        primary: true
                        text: Strings.t("Close", "Schließen")
                        onClicked: about.close()
                    }
                }
            }
        }
    }
}
