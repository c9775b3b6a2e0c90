import QtQuick
import QtTest
import Zidaririzi

// The settings page in every category, theme, reading direction and width: no
// text runs out of the page, and with SARVEL_GALLERY_DIR set each view is saved
// as "sarvel-settings-<category>-<theme>-<language>-<width>.png" to look at.
TestCase {
    id: testCase
    name: "SettingsGallery"
    width: 1000
    height: 900
    visible: true
    when: windowShown

    Component {
        id: scene
        Rectangle {
            property alias pane: pane
            width: 1000
            height: 900
            color: Theme.canvas
            SettingsPane {
                id: pane
                x: 24
                y: 24
                width: parent.width - 48
                height: parent.height - 48
            }
        }
    }

    function catalog(code) {
        const merged = {}
        for (const address of ["qrc:/i18n/" + code + ".json", "qrc:/i18n/settings/" + code + ".json"]) {
            const request = new XMLHttpRequest()
            request.open("GET", address, false)
            request.send()
            Object.assign(merged, JSON.parse(request.responseText))
        }
        return merged
    }

    function prepare(theme, contrast, locale) {
        app.reset()
        desktop.reset()
        updates.reset()
        languagePacks.reset()
        app.languages = app.languageTable()
        app.preferences = Object.assign(app.sessionPreferences(), {
            theme: theme, uiLanguage: "system", closeToTray: false, startup: true, exclusions: "Telegram.exe\n/usr/bin/keepassxc",
            speechMode: "device", offlineVoice: 0, voice: "", history: true, retention: 30, reducedMotion: true
        })
        desktop.highContrast = contrast
        desktop.voices = [{ id: "anna", label: "Anna (German)", language: "de" }]
        desktop.shortcutMessage = "shortcutConflict"
        updates.state = "available"
        updates.availableVersion = "1.9.0"
        updates.lastChecked = "2026-03-04T05:06:07Z"
        app.catalogs = ({ [locale]: catalog(locale) })
        app.interfaceLocale = locale
    }

    // Visible texts that reach past the page's edges.
    function overflowing(root, item, found) {
        if (!item.visible)
            return found
        if (item.contentWidth !== undefined && item.text !== undefined && String(item.text).length > 0
                && item.horizontalAlignment !== undefined) {
            const left = item.mapToItem(root, 0, 0).x
            const right = left + Math.min(item.width, Math.max(item.contentWidth, 0))
            if (left < -1 || right > root.width + 1)
                found.push(String(item.text).slice(0, 40) + " @" + Math.round(left) + ".." + Math.round(right))
        }
        for (let i = 0; i < item.children.length; ++i)
            overflowing(root, item.children[i], found)
        return found
    }

    function test_everyCategoryFits_data() {
        const rows = []
        const looks = [["light", false], ["dark", false], ["contrast", true]]
        for (const locale of ["en", "de", "ar", "ja"]) {
            for (const look of looks) {
                for (const wide of [true, false])
                    rows.push({ tag: [locale, look[0], wide ? "wide" : "narrow"].join("-"), locale: locale,
                                theme: look[0] === "light" ? "light" : "dark", contrast: look[1],
                                look: look[0], width: wide ? 1000 : 560 })
            }
        }
        return rows
    }

    function test_everyCategoryFits(data) {
        prepare(data.theme, data.contrast, data.locale)
        const item = createTemporaryObject(scene, testCase, { width: data.width })
        const pane = item.pane
        for (let category = 0; category < 7; ++category) {
            pane.category = category
            waitForRendering(item)
            compare(overflowing(pane, pane, []), [], "category " + category)
            if (galleryFolder.length > 0)
                grabImage(item).save(galleryFolder + "/sarvel-settings-" + category + "-" + data.tag + ".png")
        }
    }
}
