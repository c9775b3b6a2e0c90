pragma Singleton
import QtQuick

// Design tokens: every colour, size and animation time of the interface.
QtObject {
    id: theme

    // What the tokens are derived from: the session's preferences and the
    // desktop service, both read defensively so a bare engine still draws.
    readonly property QtObject inputs: QtObject {
        readonly property var preferences: typeof app !== "undefined" && app && app.preferences ? app.preferences : ({})
        readonly property bool hasDesktop: typeof desktop !== "undefined" && desktop !== null
        readonly property var systemColors: hasDesktop && desktop.systemColors ? desktop.systemColors : ({})
        readonly property bool reducedMotion: hasDesktop && desktop.systemReducedMotion === true
        // The platform layer reports the desktop's scheme; without it the
        // palette's window colour tells a dark desktop from a light one.
        readonly property bool systemDark: hasDesktop && typeof desktop.systemDark === "boolean"
                                           ? desktop.systemDark : palette.window.hslLightness < 0.5
        readonly property SystemPalette palette: SystemPalette {
            colorGroup: SystemPalette.Active
        }

        // Without system colours a plain black-on-white (or white-on-black)
        // set keeps high contrast readable.
        readonly property color canvas: theme.systemColor("canvas", theme.dark ? "#000000" : "#ffffff")
        readonly property color surface: theme.systemColor("surface", theme.dark ? "#000000" : "#ffffff")
        readonly property color button: theme.systemColor("button", theme.dark ? "#1c1c1c" : "#ececec")
        readonly property color ink: theme.systemColor("ink", theme.dark ? "#ffffff" : "#000000")
        readonly property color selection: theme.systemColor("selection", theme.dark ? "#ffe14d" : "#1c3fb4")
        readonly property color selectionText: theme.systemColor("selectionText", theme.dark ? "#000000" : "#ffffff")
    }

    readonly property bool dark: inputs.preferences.theme === "dark"
                                 || (inputs.preferences.theme === "system" && inputs.systemDark)
    readonly property bool highContrast: inputs.hasDesktop && desktop.highContrast === true

    readonly property color canvas: pick("#fbfaf9", "#191817", inputs.canvas)
    readonly property color surface: pick("#ffffff", "#242220", inputs.surface)
    readonly property color secondary: pick("#f2f0ed", "#302d29", inputs.button)
    readonly property color soft: pick("#f6f4ef", "#292622", inputs.button)
    readonly property color hoverSurface: pick("#eae6df", "#3b3731", inputs.button)
    readonly property color pressedSurface: pick("#ded8ce", "#4a443c", inputs.button)
    readonly property color ink: pick("#343433", "#f6f3ee", inputs.ink)
    readonly property color brand: pick("#0073a9", "#64c6ff", inputs.ink)
    readonly property color secondaryText: pick("#625e59", "#c6bfb5", inputs.ink)
    readonly property color muted: pick("#706b65", "#b3aa9f", inputs.ink)
    readonly property color border: pick("#e9e5df", "#413b35", inputs.ink)
    readonly property color control: pick("#8a8278", "#8c8275", inputs.ink)
    readonly property color primary: pick("#121212", "#f4efe7", inputs.selection)
    readonly property color primaryText: pick("#fbfaf9", "#191817", inputs.selectionText)
    readonly property color primaryHover: pick("#30302e", "#e3dccf", inputs.selection)
    readonly property color primaryPressed: pick("#484844", "#cfc5b4", inputs.selection)
    readonly property color focus: pick("#0067c5", "#87caff", inputs.selection)
    readonly property color selection: pick("#d5eaff", "#294d6e", inputs.selection)
    readonly property color selectionText: pick("#172d43", "#f4f8fc", inputs.selectionText)
    readonly property color warning: pick("#754b00", "#f1cf87", inputs.ink)
    readonly property color warningSurface: pick("#fff1ce", "#3c301d", inputs.canvas)
    readonly property color error: pick("#a32335", "#ffb2b9", inputs.ink)
    readonly property color errorSurface: pick("#fcecee", "#42272c", inputs.canvas)
    readonly property color success: pick("#17613c", "#9ae0b6", inputs.ink)
    readonly property color learningSky: pick("#e2f3ff", "#183347", inputs.surface)
    readonly property color learningSkyBorder: pick("#b3d9ee", "#41657d", inputs.ink)
    readonly property color learningSun: pick("#fff1cb", "#403522", inputs.surface)
    readonly property color learningSunBorder: pick("#ebd197", "#75603b", inputs.ink)
    readonly property color learningTrail: pick("#7697aa", "#6e9aaf", inputs.ink)
    readonly property color learningAccentText: pick("#ffffff", "#191817", inputs.canvas)

    readonly property string family: "Geist"
    readonly property real uiScale: 1
    readonly property int uiSize: whole(14 * uiScale)
    readonly property int editorSize: whole(Number(inputs.preferences.editorSize) * uiScale)
    readonly property int duration: inputs.preferences.reducedMotion === true || inputs.reducedMotion ? 0 : 140

    function scaledSize(pixels) {
        return whole(pixels * uiScale)
    }

    function whole(value) {
        const rounded = Math.round(value)
        return isNaN(rounded) ? 0 : rounded
    }

    function pick(light, darkValue, contrast) {
        if (highContrast)
            return contrast
        return dark ? darkValue : light
    }

    function systemColor(key, fallback) {
        const value = inputs.systemColors[key]
        if (value === undefined || value === null || value === "")
            return fallback
        return value
    }
}
