import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "AboutDialog"
    width: 900
    height: 760
    visible: true
    when: windowShown

    Component { id: dialogComponent; AboutDialog {} }

    function init() {
        app.reset()
        updates.reset()
        updates.notices = "Geist.txt\n\nSIL Open Font License\n\n"
        updates.productUrl = "https://sarvel.example/"
    }

    function openDialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true)
        waitForRendering(dialog.contentItem)
        return dialog
    }

    function part(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    function test_showsTheVersionAndTheProductLicenceFirst() {
        const dialog = openDialog()
        compare(findChild(dialog.header, "dialogTitle").text, "About Sarvel")
        compare(part(dialog, "aboutVersion").text, "Version 1.8.4.4 · 64-bit")
        const text = part(dialog, "licenseText")
        compare(text.text.split("\n\n").length, 4, "four paragraphs")
        compare(text.Accessible.name, "Software license")
        verify(text.readOnly)
        compare(dialog.width, 720)
        compare(dialog.height, 700)
    }

    // A reader hears the dialog's opening words as text, not the wordmark's markup.
    function test_descriptionIsPlainText_data() {
        return [{ tag: "en", locale: "en" }, { tag: "de", locale: "de" }, { tag: "ar", locale: "ar" }]
    }

    function test_descriptionIsPlainText(data) {
        app.showInterfaceIn(data.locale)
        const dialog = openDialog()
        const description = String(dialog.contentItem.parent.Accessible.description)
        verify(description.startsWith("Sarvel "), description)
        verify(description.indexOf(part(dialog, "aboutVersion").text) > 0, description)
        verify(!/[<>]/.test(description), "no markup: " + description)
    }

    function test_thirdPartyShowsTheNoticesAndReopeningReturnsToTheLicence() {
        const dialog = openDialog()
        mouseClick(part(dialog, "thirdPartyButton"))
        const text = part(dialog, "licenseText")
        compare(text.text, updates.notices)
        compare(text.Accessible.name, "Third-party licenses")
        verify(part(dialog, "thirdPartyButton").checked)
        verify(!part(dialog, "softwareLicenseButton").checked)
        dialog.close()
        tryCompare(dialog, "visible", false)
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!dialog.thirdParty)
        verify(text.text !== updates.notices)
    }

    function test_noLicenceFilesLeaveTheNoticesEmpty() {
        updates.notices = ""
        const dialog = openDialog()
        dialog.thirdParty = true
        compare(part(dialog, "licenseText").text, "")
    }

    function test_linkShowsTheAddressWithoutSchemeWhenWide() {
        const dialog = openDialog()
        verify(dialog.wide)
        const link = part(dialog, "productLinkButton")
        compare(link.text, "sarvel.example")
        compare(link.hint, "sarvel.example")
    }

    function test_narrowDialogShowsTheLinkAsAnIconOnly() {
        const dialog = openDialog()
        dialog.width = 460
        verify(!dialog.wide)
        const link = part(dialog, "productLinkButton")
        compare(link.text, "")
        compare(link.Accessible.name, "sarvel.example")
        verify(!part(dialog, "aboutUpdatePanel").visible)
    }

    function test_withoutAProductAddressThereIsNoLink() {
        updates.productUrl = ""
        const dialog = openDialog()
        verify(!part(dialog, "productLinkButton").visible)
    }

    function test_closesOnAPressOutside() {
        const dialog = openDialog()
        mouseClick(testCase, 5, 5)
        tryCompare(dialog, "visible", false)
    }

    function test_closeButtonCloses() {
        const dialog = openDialog()
        mouseClick(part(dialog, "aboutCloseButton"))
        tryCompare(dialog, "visible", false)
    }
}
