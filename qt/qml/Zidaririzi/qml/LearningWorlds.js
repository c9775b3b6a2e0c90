.pragma library
// Which picture stands behind a chapter of the learning path: four adventures
// common to every learner, then the two worlds of a scenery region.

// The order is the scenery choice's order and the values the preference accepts.
var regions = ["auto", "global", "uk", "us", "portugal", "brazil", "france", "germany",
               "scotland", "spain", "italy", "japan", "korea", "taiwan"]

// Region -> [world of chapter index 4, world of chapter index 5].
var pairs = {
    "global": ["global-story-garden", "global-discovery-harbour"],
    "uk": ["uk-bookshop-square", "uk-canal-garden"],
    "us": ["us-neighbourhood-library", "us-lakeside-pavilion"],
    "portugal": ["portugal-tiled-square", "portugal-riverside"],
    "brazil": ["brazil-neighbourhood-courtyard", "brazil-botanical-walk"],
    "france": ["france-riverside-books", "france-town-courtyard"],
    "germany": ["germany-river-library", "germany-community-garden"],
    "scotland": ["scotland-stone-square", "scotland-loch-walk"],
    "spain": ["spain-shaded-plaza", "spain-coastal-promenade"],
    "italy": ["italy-portico-courtyard", "italy-lakeside-square"],
    "japan": ["japan-neighbourhood-reading-room", "japan-riverside-park"],
    "korea": ["korea-library-courtyard", "korea-stream-walk"],
    "taiwan": ["taiwan-neighbourhood-arcade", "taiwan-riverside-garden"]
}

// Target language code -> region of the "auto" scenery; any other code gets "global".
var defaults = {
    "en-GB": "uk",
    "en-US": "us",
    "pt": "portugal",
    "pt-PT": "portugal",
    "pt-BR": "brazil",
    "fr": "france",
    "de": "germany",
    "sco": "scotland",
    "es": "spain",
    "it": "italy",
    "ja": "japan",
    "ko": "korea"
}

var adventures = ["trail", "library", "station", "cafe"]

function region(target, scenery) {
    if (typeof scenery === "string" && scenery.length > 0 && scenery !== "auto"
            && regions.indexOf(scenery) >= 0)
        return scenery
    // An own-property check: "constructor" or "toString" is no language code.
    if (typeof target === "string" && Object.prototype.hasOwnProperty.call(defaults, target))
        return defaults[target]
    return "global"
}

function source(chapter, target, scenery, portrait, highResolution) {
    let index = Math.floor(Number(chapter))
    if (isNaN(index))
        index = 0
    index = Math.max(0, Math.min(5, index))
    if (index < 4)
        return "qrc:/learning/adventures/learn-adventure-" + adventures[index]
                + (highResolution ? "@2x" : "") + ".png"
    const world = pairs[region(target, scenery)][index - 4]
    return "qrc:/learning/worlds/learn-world-" + world + (portrait ? "-portrait" : "") + "@2x.webp"
}
