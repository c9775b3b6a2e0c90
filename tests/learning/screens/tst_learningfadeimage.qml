import QtQuick
import QtTest
import Zidaririzi

// The cross-fading picture: never an empty frame between two pictures, one
// decode per change, a fade only while motion is allowed.
TestCase {
    id: testCase
    name: "LearningFadeImage"
    width: 700
    height: 500
    visible: true
    when: windowShown

    readonly property string trail: "qrc:/learning/adventures/learn-adventure-trail.png"
    readonly property string library: "qrc:/learning/adventures/learn-adventure-library.png"
    readonly property string station: "qrc:/learning/adventures/learn-adventure-station.png"
    readonly property string cafe: "qrc:/learning/adventures/learn-adventure-cafe.png"
    // Sizes of their own keep a decode out of the image cache, so it runs in the background.
    property int uncached: 101

    Component {
        id: fadeComponent
        LearningFadeImage {
            property var shown: []
            property int fadeStarts: 0
            width: 320
            height: 180
            onDisplayedSourceChanged: shown = shown.concat([String(displayedSource)])
            onFadingChanged: if (fading) fadeStarts += 1
        }
    }

    function motion(allowed) {
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: !allowed }
    }

    function init() {
        app.reset()
        desktop.reset()
        motion(false)
    }

    function freshSize() {
        uncached += 1
        return Qt.size(uncached, uncached)
    }

    function images(fade) {
        return [findChild(fade, "fadeFirstImage"), findChild(fade, "fadeSecondImage")]
    }

    function settled(fade, source) {
        tryCompare(fade, "displayedSource", Qt.resolvedUrl(source))
        tryCompare(fade, "fading", false)
        compare(fade.loading, -1)
    }

    function test_reducedMotionSwapsInOneStep() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        compare(fade.fadeDuration, 0)
        settled(fade, trail)
        const pair = images(fade)
        compare(pair[fade.front].opacity, 1)
        fade.source = library
        settled(fade, library)
        compare(fade.fadeStarts, 0)
        compare(fade.transition, false)
        // The old picture is gone at once, not faded out.
        compare(pair[1 - fade.front].opacity, 0)
        compare(pair[fade.front].z, 1)
        compare(fade.shown, [trail, library])
    }

    function test_crossFadeKeepsOldPictureUnderneath() {
        motion(true)
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        compare(fade.fadeDuration, 300)
        // The first picture after an empty state comes without a fade.
        settled(fade, trail)
        compare(fade.fadeStarts, 0)
        const old = fade.front
        const pair = images(fade)

        fade.source = library
        tryCompare(fade, "fading", true)
        compare(String(fade.displayedSource), library)
        compare(fade.transition, true)
        compare(pair[old].opacity, 1)
        compare(pair[old].z, 0)
        compare(pair[1 - old].z, 1)
        tryCompare(fade, "fading", false)
        compare(fade.transition, false)
        tryCompare(pair[old], "opacity", 0)
        compare(fade.fadeStarts, 1)
    }

    // The picture behind stays decoded until its image loads the next one, so
    // going back to it needs no second decode.
    function test_pictureBehindIsKeptUntilReused_data() {
        return [{ tag: "cross-fade", motion: true }, { tag: "reduced motion", motion: false }]
    }

    function test_pictureBehindIsKeptUntilReused(data) {
        motion(data.motion)
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        settled(fade, trail)
        const old = fade.front
        const pair = images(fade)
        fade.source = library
        settled(fade, library)
        tryCompare(pair[old], "opacity", 0)
        wait(50)
        compare(pair[old].status, Image.Ready)
        compare(String(pair[old].source), trail)
        fade.source = station
        settled(fade, station)
        compare(fade.front, old)
        compare(String(pair[1 - old].source), library)
    }

    function test_changeDuringFadeWaitsForItsEnd() {
        motion(true)
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        settled(fade, trail)
        fade.source = library
        tryCompare(fade, "fading", true)
        fade.source = station
        wait(0)
        verify(fade.fading)
        compare(String(fade.displayedSource), library)
        tryCompare(fade, "fadeStarts", 2)
        settled(fade, station)
        compare(fade.shown, [trail, library, station])
    }

    function test_reducedMotionDuringFadeEndsIt() {
        motion(true)
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        settled(fade, trail)
        fade.source = library
        tryCompare(fade, "fading", true)
        fade.source = cafe
        motion(false)
        compare(fade.fading, false)
        compare(fade.transition, false)
        settled(fade, cafe)
    }

    function test_onlyTheLastOfSeveralChangesShows() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        settled(fade, trail)
        // Several changes in one turn: one decode, at the new size.
        fade.sourceSize = freshSize()
        fade.source = library
        fade.source = station
        settled(fade, station)
        compare(images(fade)[fade.front].requestedSize, fade.sourceSize)
        compare(images(fade)[fade.front].sourceSize, fade.sourceSize)
        compare(fade.shown, [trail, station])

        // A change while the previous picture still decodes: the late one is dropped.
        fade.sourceSize = freshSize()
        fade.source = cafe
        fade.updateImage()
        verify(fade.loading >= 0)
        fade.source = library
        settled(fade, library)
        compare(fade.shown, [trail, station, library])
    }

    function test_awayAndBackKeepsPictureInFront() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail, sourceSize: freshSize() })
        settled(fade, trail)
        const front = fade.front
        fade.source = station
        fade.updateImage()
        compare(fade.loading, 1 - front)
        fade.source = trail
        fade.updateImage()
        // The picture in front stays; the decode of the other one comes to nothing.
        const back = images(fade)[1 - front]
        tryVerify(() => back.status !== Image.Loading)
        wait(0)
        compare(fade.front, front)
        compare(String(fade.displayedSource), trail)
        compare(fade.shown, [trail])
    }

    function test_pictureOnScreenIsDecodedAgainOnlyToGrow() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail, sourceSize: Qt.size(320, 180) })
        settled(fade, trail)
        const front = fade.front
        compare(images(fade)[front].requestedSize, Qt.size(320, 180))

        for (const size of [Qt.size(320, 180), Qt.size(160, 90), Qt.size(-1, -1)]) {
            fade.sourceSize = size
            wait(0)
            compare(fade.loading, -1, "size " + size)
            compare(fade.front, front)
            compare(images(fade)[front].requestedSize, Qt.size(320, 180))
        }

        fade.sourceSize = Qt.size(640, 360)
        tryCompare(fade, "front", 1 - front)
        compare(String(fade.displayedSource), trail)
        compare(images(fade)[fade.front].sourceSize, Qt.size(640, 360))
    }

    function test_emptySourceClearsBothImages() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        settled(fade, trail)
        fade.source = library
        settled(fade, library)
        fade.source = ""
        tryCompare(fade, "front", -1)
        compare(String(fade.displayedSource), "")
        const pair = images(fade)
        compare(String(pair[0].source), "")
        compare(String(pair[1].source), "")
    }

    function test_failedPictureNeverComesToFront() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        settled(fade, trail)
        const front = fade.front
        fade.source = "qrc:/learning/adventures/learn-adventure-missing.png"
        const back = images(fade)[1 - front]
        tryCompare(back, "status", Image.Error)
        compare(fade.front, front)
        compare(fade.loading, 1 - front)
        compare(String(fade.displayedSource), trail)
        // The next address loads into the same back image.
        fade.source = cafe
        settled(fade, cafe)
        compare(fade.front, 1 - front)
    }

    function test_veil() {
        const fade = createTemporaryObject(fadeComponent, testCase, { source: trail })
        const veil = findChild(fade, "fadeVeil")
        verify(!veil.visible)
        fade.veilColor = "#ff0000"
        fade.veilOpacity = 0.5
        verify(veil.visible)
        verify(Qt.colorEqual(veil.color, "#ff0000"))
        compare(veil.opacity, 0.5)
        verify(veil.z > images(fade)[0].z && veil.z > images(fade)[1].z)
    }
}
