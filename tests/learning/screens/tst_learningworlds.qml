import QtQuick
import QtTest
import Zidaririzi
import "qrc:/qt/qml/Zidaririzi/LearningWorlds.js" as Worlds

// Which picture stands behind a chapter, and the backdrop and topic pictures
// that show it.
TestCase {
    id: testCase
    name: "LearningWorlds"
    width: 1400
    height: 1100
    visible: true
    when: windowShown

    Component {
        id: worldComponent
        LearningWorldImage {}
    }
    Component {
        id: sceneComponent
        LearningScene {}
    }

    function init() {
        app.reset()
        desktop.reset()
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: true, learningScenery: "auto" }
        learningTest.resetLearning()
    }

    function test_region_data() {
        return [
            { tag: "chosen scenery wins over the language", target: "ja", scenery: "taiwan", region: "taiwan" },
            { tag: "auto follows the language", target: "pt-BR", scenery: "auto", region: "brazil" },
            { tag: "empty scenery follows the language", target: "sco", scenery: "", region: "scotland" },
            { tag: "unknown scenery follows the language", target: "de", scenery: "mars", region: "germany" },
            { tag: "global can be chosen", target: "fr", scenery: "global", region: "global" },
            { tag: "language without a default", target: "zh-Hant", scenery: "auto", region: "global" },
            { tag: "dutch has no default", target: "nl", scenery: "auto", region: "global" },
            { tag: "no language", target: "", scenery: "auto", region: "global" },
            { tag: "keys match case exactly", target: "en-gb", scenery: "auto", region: "global" },
            { tag: "a property name is no language", target: "constructor", scenery: "toString", region: "global" },
            { tag: "plain portuguese", target: "pt", scenery: "auto", region: "portugal" },
            { tag: "us english", target: "en-US", scenery: "auto", region: "us" },
        ]
    }

    function test_region(data) {
        compare(Worlds.region(data.target, data.scenery), data.region)
    }

    function test_source_data() {
        const adventures = "qrc:/learning/adventures/learn-adventure-"
        const worlds = "qrc:/learning/worlds/learn-world-"
        return [
            { tag: "first adventure", chapter: 0, target: "de", scenery: "uk", portrait: false, high: false,
              source: adventures + "trail.png" },
            { tag: "double-density adventure", chapter: 3, target: "", scenery: "auto", portrait: false, high: true,
              source: adventures + "cafe@2x.png" },
            { tag: "portrait never changes an adventure", chapter: 1, target: "ja", scenery: "auto", portrait: true, high: false,
              source: adventures + "library.png" },
            { tag: "below the first chapter", chapter: -3, target: "ja", scenery: "auto", portrait: false, high: true,
              source: adventures + "trail@2x.png" },
            { tag: "second world in portrait", chapter: 5, target: "pt-BR", scenery: "auto", portrait: true, high: false,
              source: worlds + "brazil-botanical-walk-portrait@2x.webp" },
            { tag: "chosen scenery's first world", chapter: 4, target: "ja", scenery: "scotland", portrait: false, high: false,
              source: worlds + "scotland-stone-square@2x.webp" },
            { tag: "high resolution never changes a world", chapter: 4, target: "ja", scenery: "auto", portrait: false, high: true,
              source: worlds + "japan-neighbourhood-reading-room@2x.webp" },
            { tag: "past the last chapter", chapter: 9, target: "", scenery: "auto", portrait: false, high: false,
              source: worlds + "global-discovery-harbour@2x.webp" },
        ]
    }

    function test_source(data) {
        compare(Worlds.source(data.chapter, data.target, data.scenery, data.portrait, data.high), data.source)
    }

    // Every address the script can build names a picture that loads.
    function test_everyWorldExists() {
        compare(Worlds.regions.length, 14)
        compare(Worlds.regions[0], "auto")
        compare(Object.keys(Worlds.pairs).length, 13)
        const sources = []
        for (let chapter = 0; chapter < 4; ++chapter) {
            sources.push(Worlds.source(chapter, "", "auto", false, false))
            sources.push(Worlds.source(chapter, "", "auto", false, true))
        }
        for (let i = 1; i < Worlds.regions.length; ++i) {
            verify(Worlds.pairs[Worlds.regions[i]] !== undefined, Worlds.regions[i])
            for (let chapter = 4; chapter < 6; ++chapter) {
                sources.push(Worlds.source(chapter, "", Worlds.regions[i], false, false))
                sources.push(Worlds.source(chapter, "", Worlds.regions[i], true, false))
            }
        }
        compare(sources.length, 60)
        for (let k = 0; k < sources.length; ++k) {
            // A tiny decode is enough to prove the file is there and readable.
            const image = createTemporaryQmlObject("import QtQuick; Image { asynchronous: true; sourceSize: Qt.size(8, 8) }", testCase)
            image.source = sources[k]
            tryVerify(() => image.status !== Image.Loading, 5000, sources[k])
            compare(image.status, Image.Ready, sources[k])
        }
    }

    function test_decodeSize_data() {
        return [
            { tag: "single-density adventure", width: 640, height: 360, chapter: 0,
              source: "qrc:/learning/adventures/learn-adventure-trail.png", size: Qt.size(640, 360) },
            { tag: "double-density file past 640 pixels", width: 1200, height: 700, chapter: 2,
              source: "qrc:/learning/adventures/learn-adventure-station@2x.png", size: Qt.size(1245, 700) },
            { tag: "641 pixels take the double-density file", width: 641, height: 300, chapter: 1,
              source: "qrc:/learning/adventures/learn-adventure-library@2x.png", size: Qt.size(641, 361) },
            { tag: "an adventure is never decoded above its file", width: 1600, height: 900, chapter: 3,
              source: "qrc:/learning/adventures/learn-adventure-cafe@2x.png", size: Qt.size(1280, 720) },
            { tag: "portrait world", width: 800, height: 1000, chapter: 4,
              source: "qrc:/learning/worlds/learn-world-global-story-garden-portrait@2x.webp", size: Qt.size(800, 1423) },
            { tag: "square is landscape", width: 500, height: 500, chapter: 5,
              source: "qrc:/learning/worlds/learn-world-global-discovery-harbour@2x.webp", size: Qt.size(889, 500) },
            { tag: "never above the picture's own size", width: 3000, height: 1200, chapter: 4,
              source: "qrc:/learning/worlds/learn-world-global-story-garden@2x.webp", size: Qt.size(2560, 1440) },
            { tag: "before layout", width: 0, height: 0, chapter: 0,
              source: "qrc:/learning/adventures/learn-adventure-trail.png", size: Qt.size(1, 1) },
        ]
    }

    // Worked on a single-density screen, as the offscreen platform is.
    function test_decodeSize(data) {
        compare(Screen.devicePixelRatio, 1)
        const world = createTemporaryObject(worldComponent, testCase,
                                            { width: data.width, height: data.height, chapter: data.chapter })
        compare(String(world.source), data.source)
        compare(world.sourceSize, data.size)
        if (data.width > 0) {
            tryCompare(world, "displayedSource", world.source)
            const front = findChild(world, world.front === 0 ? "fadeFirstImage" : "fadeSecondImage")
            compare(front.sourceSize, data.size)
            compare(front.fillMode, Image.PreserveAspectCrop)
            // Decoded at the size asked for, not at the file's own size.
            verify(Math.abs(front.implicitWidth - data.size.width) <= 1
                   && Math.abs(front.implicitHeight - data.size.height) <= 1,
                   front.implicitWidth + "x" + front.implicitHeight)
        }
    }

    function test_followsLearnerAndScenery() {
        const world = createTemporaryObject(worldComponent, testCase, { width: 640, height: 360, chapter: 4 })
        // No learner: the shared worlds.
        compare(world.target, "")
        compare(String(world.source), "qrc:/learning/worlds/learn-world-global-story-garden@2x.webp")
        verify(learning.createProfile("Ada", 30, "pt-BR", 0, ["animals"]))
        compare(world.target, "pt-BR")
        compare(String(world.source), "qrc:/learning/worlds/learn-world-brazil-neighbourhood-courtyard@2x.webp")
        tryCompare(world, "displayedSource", world.source)

        // A chosen scenery switches the backdrop with a cross-fade.
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: false, learningScenery: "uk" }
        compare(String(world.source), "qrc:/learning/worlds/learn-world-uk-bookshop-square@2x.webp")
        tryCompare(world, "fading", true)
        tryCompare(world, "fading", false)
        compare(String(world.displayedSource), "qrc:/learning/worlds/learn-world-uk-bookshop-square@2x.webp")

        world.chapter = 5
        world.height = 700
        compare(String(world.source), "qrc:/learning/worlds/learn-world-uk-canal-garden-portrait@2x.webp")
        tryCompare(world, "displayedSource", world.source)
    }

    function test_veilAndHighContrast() {
        const world = createTemporaryObject(worldComponent, testCase, { width: 320, height: 180 })
        compare(world.veilOpacity, 0.48)
        verify(Qt.colorEqual(world.veilColor, Theme.learningSky))
        app.preferences = { theme: "dark", editorSize: 20, reducedMotion: true, learningScenery: "auto" }
        compare(world.veilOpacity, 0.42)
        verify(world.visible)
        desktop.highContrast = true
        verify(!world.visible)
    }

    function test_scene() {
        const scene = createTemporaryObject(sceneComponent, testCase)
        compare(scene.implicitWidth, 480)
        compare(scene.implicitHeight, 240)
        const image = findChild(scene, "learningSceneImage")
        tryCompare(image, "displayedSource", Qt.resolvedUrl("qrc:/learning/scenes/learn-scene-animals.png"))
        scene.topic = "music"
        tryCompare(image, "displayedSource", Qt.resolvedUrl("qrc:/learning/scenes/learn-scene-music.png"))
        // A topic without a picture keeps the previous one on screen.
        scene.topic = "knitting"
        const first = findChild(image, "fadeFirstImage")
        const second = findChild(image, "fadeSecondImage")
        tryVerify(() => first.status === Image.Error || second.status === Image.Error)
        compare(String(image.displayedSource), "qrc:/learning/scenes/learn-scene-music.png")
    }
}
