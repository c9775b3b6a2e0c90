import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtTest
import Zidaririzi
import "layoutcheck.js" as LayoutCheck

// The shell's pages and dialogs in light and dark, grabbed to pictures when
// SARVEL_GALLERY_DIR names a folder ("sarvel-shell-<view>-<theme>.png").
TestCase {
    id: testCase
    name: "ShellGallery"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: backdrop
        Rectangle { anchors.fill: parent; color: Theme.canvas }
    }

    Component {
        id: bannersScene
        Item {
            anchors.fill: parent
            AppBanners { x: 24; y: 24; width: parent.width - 48; page: "translate" }
            AppToast { id: toast }
            Component.onCompleted: toast.showText("Copied")
        }
    }

    Component { id: historyScene; HistoryPane { x: 24; y: 24; width: 952; height: 652 } }
    Component { id: imageScene; ImagePane { x: 24; y: 24; width: 952; height: 652 } }
    Component { id: reviewScene; ReviewDialog {} }
    Component { id: dictationScene; DictationDialog {} }
    Component { id: audioScene; AudioDialog {} }
    Component { id: aboutScene; AboutDialog {} }

    function prepare(theme) {
        app.reset()
        desktop.reset()
        images.reset()
        audio.reset()
        offlineSpeech.reset()
        updates.reset()
        app.languages = app.languageTable()
        images.languages = app.languageTable()
        const preferences = app.sessionPreferences()
        preferences.theme = theme
        preferences.history = true
        app.preferences = preferences
    }

    // What each view must show, by object name.
    readonly property var keyElements: ({
        banners: ["mockBanner", "updateBanner", "capabilityBanner", "toast"],
        history: ["historyList", "historyEntrySource", "reopenHistoryButton", "clearHistoryButton"],
        historyOff: ["historyOff", "historyOffText", "enableHistoryButton"],
        image: ["documentImage", "reviewPanel", "blockEditor"],
        imageTranslated: ["documentImage", "openAsTextButton"],
        review: ["reviewEditor", "reviewUseButton", "reviewCount"],
        dictation: ["dialogTitle", "dialogCloseButton"],
        audio: ["dialogTitle", "dialogCloseButton"],
        audioReady: ["dialogTitle", "dialogCloseButton"],
        about: ["aboutVersion", "licenseText", "aboutCloseButton"]
    })

    function shown(item) {
        for (let it = item; it; it = it.parent) {
            if (!it.visible || it.opacity === 0)
                return false
        }
        return item.width > 0 && item.height > 0
    }

    // The view shows its key elements and nothing in it is cut off or outside
    // the window; the picture is kept only when a folder is named.
    function save(view, theme) {
        waitForRendering(testCase)
        const root = testCase.Window.window.contentItem
        for (const name of keyElements[view]) {
            const element = findChild(root, name)
            verify(element && shown(element), view + ": " + name + " is shown")
        }
        compare(LayoutCheck.problems(root, root), [], view + " lays out whole")
        if (galleryFolder.length > 0)
            grabImage(testCase).save(galleryFolder + "/sarvel-shell-" + view + "-" + theme + ".png")
    }

    function history() {
        return [
            { source: "Guten Morgen! Wie geht es dir heute?", output: "Good morning! How are you today?",
              detected: "de", target: "en-US", time: "2024-05-01T08:30:00Z" },
            { source: "Notausgang", output: "Emergency exit", detected: "de", target: "en-US",
              time: "2024-04-30T20:00:00Z", kind: "image", imageId: "a", imagePending: false, imageAvailable: true },
            { source: "Je voudrais réserver une table pour deux personnes ce soir, s'il vous plaît. ".repeat(3),
              output: "Ich möchte bitte für heute Abend einen Tisch für zwei Personen reservieren. ".repeat(3),
              detected: "fr", target: "de", time: "2024-04-29T12:15:00Z" }
        ]
    }

    function test_grabShell_data() {
        const views = ["banners", "history", "historyOff", "image", "imageTranslated", "review",
                       "dictation", "audio", "audioReady", "about"]
        const rows = []
        for (const theme of ["light", "dark"])
            for (const view of views)
                rows.push({ tag: view + "-" + theme, view: view, theme: theme })
        return rows
    }

    function test_grabShell(data) {
        prepare(data.theme)
        createTemporaryObject(backdrop, testCase)
        switch (data.view) {
        case "banners":
            app.live = false
            updates.availableVersion = "1.9.0"
            updates.state = "available"
            desktop.capabilityMessage = "shortcutConflict"
            createTemporaryObject(bannersScene, testCase)
            break
        case "history":
        case "historyOff":
            if (data.view === "history") {
                app.history = history()
            } else {
                const preferences = app.preferences
                preferences.history = false
                app.preferences = Object.assign({}, preferences)
            }
            createTemporaryObject(historyScene, testCase)
            break
        case "image":
        case "imageTranslated": {
            const done = data.view === "imageTranslated"
            images.imageWidth = 480
            images.imageHeight = 300
            images.blocks = [
                { index: 0, text: "Ausgang", uncertain: false, translation: done ? "Exit" : "" },
                { index: 1, text: "Notausgang", uncertain: true, translation: done ? "Emergency exit" : "" }
            ]
            images.characterCount = 18
            images.sourceLanguage = "auto"
            images.detected = "de"
            images.detectedName = "German"
            images.state = done ? "complete" : "review"
            const pane = createTemporaryObject(imageScene, testCase)
            images.opened()
            break
        }
        case "review": {
            const dialog = createTemporaryObject(reviewScene, testCase)
            dialog.show("Sehr geehrte Damen und Herren,\n\nvielen Dank für Ihre Nachricht. Wir melden uns in Kürze.")
            break
        }
        case "dictation": {
            offlineSpeech.installed = true
            offlineSpeech.state = "recording"
            offlineSpeech.seconds = 7
            const dialog = createTemporaryObject(dictationScene, testCase)
            dialog.open()
            break
        }
        case "audio":
        case "audioReady": {
            offlineSpeech.installed = data.view === "audio" ? false : true
            const dialog = createTemporaryObject(audioScene, testCase)
            audio.opened()
            audio.name = "interview-2024-05-01.wav"
            audio.hasAudio = true
            audio.localFormat = true
            if (data.view === "audioReady")
                audio.text = "Willkommen zur Sendung. Heute sprechen wir über Sprachen, Reisen und gutes Essen."
            audio.enter(data.view === "audioReady" ? "ready" : "selected")
            break
        }
        case "about": {
            updates.productUrl = "https://sarvel.example"
            const dialog = createTemporaryObject(aboutScene, testCase)
            dialog.open()
            break
        }
        }
        save(data.view, data.theme)
    }
}
