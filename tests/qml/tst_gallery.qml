import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import QtTest
import Zidaririzi
import "layoutcheck.js" as LayoutCheck

// Every shared control in each theme, grabbed to a picture when SARVEL_GALLERY_DIR
// names a folder ("sarvel-controls-<theme>.png"), so the look can be checked by eye.
TestCase {
    id: testCase
    name: "Gallery"
    width: 720
    height: 560
    visible: true
    when: windowShown

    // The test window is a QQuickView, not a Window; the header only needs a target.
    Window { id: spareWindow }

    Component {
        id: scene
        Rectangle {
            width: 720
            height: 560
            color: Theme.canvas

            WindowHeader {
                id: header
                targetWindow: spareWindow
                width: parent.width
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 8
                    BrandWordmark {}
                    Item { Layout.fillWidth: true }
                    AppButton { iconName: "gear"; hint: "Settings"; quiet: true }
                    AppButton { iconName: "moon"; hint: "Theme"; outlined: true }
                }
            }

            ColumnLayout {
                anchors.top: header.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 16
                spacing: 12

                RowLayout {
                    spacing: 8
                    AppButton { text: "Translate"; primary: true }
                    AppButton { text: "Copy"; iconName: "copy" }
                    AppButton { text: "Checked"; checked: true }
                    AppButton { text: "Quiet"; quiet: true }
                    AppButton { text: "Disabled"; enabled: false; primary: true }
                    AppButton { iconName: "volume-high"; hint: "Listen" }
                }
                RowLayout {
                    spacing: 16
                    AppCheckBox { text: "Keep history"; checked: true }
                    AppCheckBox { text: "Manual translation" }
                    AppIcon { name: "star"; tint: Theme.brand }
                    AppLabel { text: "Secondary label"; color: Theme.secondaryText }
                    AppLabel { text: "Error text"; color: Theme.error }
                }
                RowLayout {
                    spacing: 12
                    ToolTextField { placeholderText: "Search glossaries"; Layout.preferredWidth: 240 }
                    ToolTextField { text: "Glossary name"; Layout.preferredWidth: 200 }
                    AppComboBox {
                        textRole: "text"; valueRole: "value"; selectionValue: "formal"
                        model: [{ text: "Formal", value: "formal" }, { text: "Informal", value: "informal" }]
                    }
                }
                AppLabel {
                    Layout.fillWidth: true
                    text: "Labels wrap at word boundaries and use the Geist interface font: Ünïcödé, Łódź, Ærøskøbing, Привет."
                }
                ReadOnlyText {
                    Layout.fillWidth: true
                    text: "Read-only text can be selected and copied. Numbered meanings: 1. a greeting; 2. an exclamation."
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    radius: 8
                    color: Theme.warningSurface
                    border.color: Theme.warning
                    AppLabel { anchors.centerIn: parent; text: Strings.error("offline"); color: Theme.warning }
                }
            }

            AppDialog {
                id: dialog
                title: "Dialog title"
                AppLabel { width: parent.width; text: "A dialog frame with its header, close button and themed surface." }
            }
            function openDialog() { dialog.open() }
        }
    }

    function test_grabEveryTheme_data() {
        return [
            { tag: "light", theme: "light", contrast: false },
            { tag: "dark", theme: "dark", contrast: false },
            { tag: "contrast", theme: "dark", contrast: true }
        ]
    }

    function test_grabEveryTheme(data) {
        app.reset()
        desktop.reset()
        app.preferences = { theme: data.theme, editorSize: 20, reducedMotion: true }
        desktop.highContrast = data.contrast
        const item = createTemporaryObject(scene, testCase)
        item.openDialog()
        const root = testCase.Window.window.contentItem
        tryVerify(() => findChild(root, "dialogTitle") && findChild(root, "dialogTitle").visible)
        waitForRendering(item)
        compare(LayoutCheck.problems(root, root), [], "every control whole and inside the window")
        if (galleryFolder.length > 0)
            grabImage(item).save(galleryFolder + "/sarvel-controls-" + data.tag + ".png")
    }
}
