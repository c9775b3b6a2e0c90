import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window

// The settings page: seven categories, chosen from a column on a wide page and
// from a drop-down on a narrow one. Every control writes its preference at once.
ColumnLayout {
    id: settings

    objectName: "settingsPane"
    property int category: 0
    readonly property var categories: [
        Strings.t("General", "Allgemein"),
        Strings.t("Translation", "Übersetzung"),
        Strings.t("Appearance", "Darstellung"),
        Strings.t("Shortcuts", "Tastenkürzel"),
        Strings.t("Speech & capture", "Sprache & Erfassung"),
        Strings.t("Privacy & history", "Datenschutz & Verlauf"),
        Strings.t("Updates", "Updates")
    ]
    readonly property var categoryIcons: ["gear", "language", "sun", "keyboard", "microphone",
                                          "clock-rotate-left", "arrow-rotate-left"]
    readonly property bool wide: width > 760
    // A resize that flips the layout hides the category column or the
    // drop-down: a focus left on one goes to the other, which does its job.
    onWideChanged: Qt.callLater(handCategoryFocusOn)
    // The column's button the drop-down took the focus from: widened again
    // with no other category chosen, the focus goes back there.
    property int handedCategory: -1
    onCategoryChanged: handedCategory = -1

    signal historyRequested()
    signal aboutRequested()
    signal guideRequested()

    function holds(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    function handCategoryFocusOn() {
        const focused = Window.activeFocusItem
        if (!focused || !visible)
            return
        if (!wide && holds(navigation, focused)) {
            let index = -1
            for (let i = 0; i < categoryButtons.count; ++i) {
                if (holds(categoryButtons.itemAt(i), focused))
                    index = i
            }
            categoryChooser.forceActiveFocus(Qt.TabFocusReason)
            handedCategory = index
        } else if (wide && holds(categoryChooser, focused)) {
            const button = categoryButtons.itemAt(handedCategory >= 0 ? handedCategory : category)
            if (button)
                button.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    spacing: 24
    LayoutMirroring.enabled: Strings.rtl
    LayoutMirroring.childrenInherit: true

    AppLabel {
        objectName: "settingsTitle"
        text: Strings.t("Settings", "Einstellungen")
        font.pixelSize: 24
        font.weight: Font.DemiBold
        Layout.fillWidth: true
    }

    // Anchored rather than a row: a row built while the page was narrow or hidden
    // left the content over the navigation once the page widened.
    Item {
        implicitWidth: 320
        implicitHeight: 240
        Layout.fillWidth: true
        Layout.fillHeight: true

        ColumnLayout {
            id: navigation
            objectName: "settingsNavigation"
            visible: settings.wide
            spacing: 4
            width: 208
            anchors.left: parent.left
            anchors.top: parent.top

            Repeater {
                id: categoryButtons
                model: settings.categories

                SettingsNavigationButton {
                    required property int index
                    required property string modelData

                    objectName: "settingsCategory-" + index
                    text: modelData
                    iconName: settings.categoryIcons[index]
                    checked: settings.category === index
                    Layout.fillWidth: true
                    onClicked: settings.category = index
                }
            }
        }

        AppScrollView {
            id: scroll
            accessibleName: Strings.t("Settings", "Einstellungen")
            objectName: "settingsScroll"
            clip: true
            contentWidth: availableWidth
            // Its size comes from the row, never from its content, whose width follows
            // the view: otherwise the layouts chase each other.
            implicitWidth: 320
            implicitHeight: 240
            anchors.left: settings.wide ? navigation.right : parent.left
            anchors.leftMargin: settings.wide ? 32 : 0
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom

            ColumnLayout {
                id: sections
                width: scroll.availableWidth
                spacing: 20

                AppComboBox {
                    id: categoryChooser
                    objectName: "settingsCategoryChooser"
                    visible: !settings.wide
                    // By value: a renamed list must not move the box back to its first entry.
                    model: settings.categories.map((name, index) => ({ index: index, name: name }))
                    textRole: "name"
                    valueRole: "index"
                    selectionValue: settings.category
                    accessibleLabel: Strings.t("Settings", "Einstellungen")
                    Layout.fillWidth: true
                    onActivated: settings.category = currentIndex
                }

                AppLabel {
                    objectName: "settingsCategoryHeading"
                    visible: settings.wide
                    text: settings.categories[settings.category]
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }

                SettingsGeneral {
                    objectName: "settingsGeneral"
                    visible: settings.category === 0
                    Layout.fillWidth: true
                    onGuideRequested: settings.guideRequested()
                }

                SettingsTranslation {
                    objectName: "settingsTranslation"
                    visible: settings.category === 1
                    Layout.fillWidth: true
                }

                SettingsAppearance {
                    objectName: "settingsAppearance"
                    visible: settings.category === 2
                    Layout.fillWidth: true
                }

                SettingsShortcuts {
                    objectName: "settingsShortcuts"
                    visible: settings.category === 3
                    Layout.fillWidth: true
                }

                SettingsSpeech {
                    objectName: "settingsSpeech"
                    visible: settings.category === 4
                    Layout.fillWidth: true
                }

                SettingsPrivacy {
                    objectName: "settingsPrivacy"
                    visible: settings.category === 5
                    Layout.fillWidth: true
                    onHistoryRequested: settings.historyRequested()
                }

                SettingsUpdates {
                    objectName: "settingsUpdates"
                    visible: settings.category === 6
                    Layout.fillWidth: true
                    onAboutRequested: settings.aboutRequested()
                }

                Item {
                    Layout.preferredHeight: 24
                }
            }
        }
    }
}
