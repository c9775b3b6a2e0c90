import QtQuick
import QtTest
import Zidaririzi

TestCase {
    id: testCase
    name: "Theme"

    // Distinct system colours, so every high-contrast token shows where it came from.
    readonly property var systemColors: ({
        canvas: "#010101", surface: "#020202", button: "#030303",
        ink: "#040404", selection: "#050505", selectionText: "#060606"
    })

    function cleanup() {
        testPalette.restore()
    }

    function init() {
        app.reset()
        desktop.reset()
    }

    function tokens() {
        return [
            { token: "canvas", light: "#fbfaf9", dark: "#191817", contrast: "sys:canvas" },
            { token: "surface", light: "#ffffff", dark: "#242220", contrast: "sys:surface" },
            { token: "secondary", light: "#f2f0ed", dark: "#302d29", contrast: "sys:button" },
            { token: "soft", light: "#f6f4ef", dark: "#292622", contrast: "sys:button" },
            { token: "hoverSurface", light: "#eae6df", dark: "#3b3731", contrast: "sys:button" },
            { token: "pressedSurface", light: "#ded8ce", dark: "#4a443c", contrast: "sys:button" },
            { token: "ink", light: "#343433", dark: "#f6f3ee", contrast: "sys:ink" },
            { token: "brand", light: "#0073a9", dark: "#64c6ff", contrast: "tok:ink" },
            { token: "secondaryText", light: "#625e59", dark: "#c6bfb5", contrast: "tok:ink" },
            { token: "muted", light: "#706b65", dark: "#b3aa9f", contrast: "tok:ink" },
            { token: "border", light: "#e9e5df", dark: "#413b35", contrast: "tok:ink" },
            { token: "control", light: "#8a8278", dark: "#8c8275", contrast: "tok:ink" },
            { token: "primary", light: "#121212", dark: "#f4efe7", contrast: "sys:selection" },
            { token: "primaryText", light: "#fbfaf9", dark: "#191817", contrast: "sys:selectionText" },
            { token: "primaryHover", light: "#30302e", dark: "#e3dccf", contrast: "tok:primary" },
            { token: "primaryPressed", light: "#484844", dark: "#cfc5b4", contrast: "tok:primary" },
            { token: "focus", light: "#0067c5", dark: "#87caff", contrast: "sys:selection" },
            { token: "selection", light: "#d5eaff", dark: "#294d6e", contrast: "sys:selection" },
            { token: "selectionText", light: "#172d43", dark: "#f4f8fc", contrast: "sys:selectionText" },
            { token: "warning", light: "#754b00", dark: "#f1cf87", contrast: "tok:ink" },
            { token: "warningSurface", light: "#fff1ce", dark: "#3c301d", contrast: "tok:canvas" },
            { token: "error", light: "#a32335", dark: "#ffb2b9", contrast: "tok:ink" },
            { token: "errorSurface", light: "#fcecee", dark: "#42272c", contrast: "tok:canvas" },
            { token: "success", light: "#17613c", dark: "#9ae0b6", contrast: "tok:ink" },
            { token: "learningSky", light: "#e2f3ff", dark: "#183347", contrast: "tok:surface" },
            { token: "learningSkyBorder", light: "#b3d9ee", dark: "#41657d", contrast: "tok:control" },
            { token: "learningSun", light: "#fff1cb", dark: "#403522", contrast: "tok:surface" },
            { token: "learningSunBorder", light: "#ebd197", dark: "#75603b", contrast: "tok:control" },
            { token: "learningTrail", light: "#7697aa", dark: "#6e9aaf", contrast: "tok:control" },
            { token: "learningAccentText", light: "#ffffff", dark: "#191817", contrast: "tok:canvas" }
        ]
    }

    // The high-contrast source of a token: a system key, possibly through another token.
    function contrastKey(row) {
        let source = row.contrast
        while (source.startsWith("tok:")) {
            const name = source.substring(4)
            source = tokens().find(other => other.token === name).contrast
        }
        return source.substring(4)
    }

    function compareColor(actual, expected, message) {
        verify(Qt.colorEqual(actual, expected), message + ": " + actual + " != " + expected)
    }

    function test_tokensPerVariant_data() {
        return [
            { tag: "light", theme: "light", systemDark: false, highContrast: false },
            { tag: "dark", theme: "dark", systemDark: false, highContrast: false },
            { tag: "system follows a dark desktop", theme: "system", systemDark: true, highContrast: false },
            { tag: "light preference wins over a dark desktop", theme: "light", systemDark: true, highContrast: false },
            { tag: "unknown theme reads as light", theme: "sepia", systemDark: true, highContrast: false },
            { tag: "high contrast over dark", theme: "dark", systemDark: false, highContrast: true },
            { tag: "high contrast over light", theme: "light", systemDark: false, highContrast: true }
        ]
    }

    function test_tokensPerVariant(data) {
        app.preferences = { theme: data.theme, editorSize: 20, reducedMotion: false }
        testPalette.setWindowColor(data.systemDark ? "#202020" : "#efefef")
        desktop.systemColors = systemColors
        desktop.highContrast = data.highContrast
        const dark = data.theme === "dark" || (data.theme === "system" && data.systemDark)
        compare(Theme.dark, dark, "dark keeps the scheme in every variant")
        compare(Theme.highContrast, data.highContrast)
        const rows = tokens()
        compare(rows.length, 30)
        for (const row of rows) {
            const expected = data.highContrast ? systemColors[contrastKey(row)] : dark ? row.dark : row.light
            compareColor(Theme[row.token], expected, row.token)
        }
    }

    function test_systemSchemeIsFollowedWhileRunning() {
        app.preferences = { theme: "system", editorSize: 20 }
        testPalette.setWindowColor("#1e1e1e")
        compareColor(Theme.canvas, "#191817", "dark desktop")
        testPalette.setWindowColor("#f4f4f4")
        verify(!Theme.dark)
        compareColor(Theme.canvas, "#fbfaf9", "light desktop")
    }

    function test_highContrastWithoutSystemColoursStaysReadable_data() {
        return [ { tag: "light", theme: "light" }, { tag: "dark", theme: "dark" } ]
    }

    function test_highContrastWithoutSystemColoursStaysReadable(data) {
        app.preferences = { theme: data.theme, editorSize: 20 }
        desktop.highContrast = true
        desktop.systemColors = {}
        const white = Qt.color("#ffffff"), black = Qt.color("#000000")
        compareColor(Theme.canvas, data.theme === "dark" ? black : white, "canvas")
        compareColor(Theme.ink, data.theme === "dark" ? white : black, "ink")
        compareColor(Theme.brand, Theme.ink, "brand equals ink")
        verify(!Qt.colorEqual(Theme.primary, Theme.primaryText), "primary keeps its text legible")
        // A partial map takes what it has and falls back for the rest.
        desktop.systemColors = { ink: "#123456" }
        compareColor(Theme.ink, "#123456", "ink from the system")
        compareColor(Theme.canvas, data.theme === "dark" ? black : white, "canvas falls back")
    }

    function test_motionAndSizes() {
        compare(Theme.duration, 140)
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: true }
        compare(Theme.duration, 0)
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: false }
        desktop.systemReducedMotion = true
        compare(Theme.duration, 0)
        desktop.systemReducedMotion = false
        compare(Theme.duration, 140)

        compare(Theme.family, "Geist")
        compare(Theme.uiScale, 1)
        compare(Theme.uiSize, 14)
        compare(Theme.editorSize, 20)
        app.preferences = { theme: "light", editorSize: 27 }
        compare(Theme.editorSize, 27)
        app.preferences = { theme: "light" }
        compare(Theme.editorSize, 0, "a missing size is not a number and reads as 0")
    }

    function test_scaledSizeRoundsHalvesUp_data() {
        return [
            { tag: "10.5", pixels: 10.5, result: 11 },
            { tag: "-2.5", pixels: -2.5, result: -2 },
            { tag: "0.4", pixels: 0.4, result: 0 },
            { tag: "112", pixels: 112, result: 112 },
            { tag: "not a number", pixels: NaN, result: 0 }
        ]
    }

    function test_scaledSizeRoundsHalvesUp(data) {
        compare(Theme.scaledSize(data.pixels), data.result)
    }

    function test_interfaceFontIsInstalled() {
        verify(Qt.fontFamilies().indexOf("Geist") >= 0, "the Geist faces come from the resources")
    }
}
