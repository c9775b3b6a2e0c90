import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Zidaririzi

// The audio card: reading-only status, a listening exercise of the real
// controller heard, revealed and answered, and the voice dialog.
TestCase {
    id: testCase
    name: "LearningListeningControls"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: controlsComponent
        LearningListeningControls {
            width: 800
        }
    }

    // Items, resources and popups alike, by objectName.
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const lists = [item.data, item.children, item.contentChildren]
        for (let l = 0; l < lists.length; ++l) {
            const kids = lists[l] || []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
        }
        return item.contentItem ? find(item.contentItem, name) : null
    }

    // Shown as a user sees it: the item and every ancestor visible.
    function shown(item) {
        return item !== null && item.visible
    }

    function makeControls(readingOnly, width) {
        const controls = createTemporaryObject(controlsComponent, testCase,
                                               { readingOnly: readingOnly, width: width || 800 })
        verify(controls)
        return controls
    }

    function startListening() {
        learningTest.resetLearning()
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        learning.startListening("greetings-hello")
        compare(learning.stage, "exercise")
        compare(learning.exercise.type, "listen")
        verify(String(learning.exercise.answer).length > 0)
    }

    function init() {
        learningAudio.reset()
        app.reset()
        learningTest.resetLearning()
    }

    function cleanup() {
        learningAudio.reset()
        app.reset()
    }

    function test_readingOnlyWhileIdleShowsOnlyStatusVoiceAndSettings() {
        const controls = makeControls(true)
        compare(find(controls, "learningPlaybackStatus").text, "Read aloud")
        compare(find(controls, "learningVoiceLabel").text, "Offline voice · on this device")
        verify(shown(find(controls, "learningVoiceSettings")))
        verify(!shown(find(controls, "playLearningPhrase")))
        verify(!shown(find(controls, "revealLearningTranscript")))
        verify(!shown(find(controls, "learningListeningInstruction")))
        verify(!shown(find(controls, "learningTranscript")))
        verify(!shown(find(controls, "learningPlaybackError")))
    }

    function test_statusFollowsThePlayback_data() {
        return [
            { tag: "idle, reading only", readingOnly: true, state: "idle", busy: false, status: "Read aloud" },
            { tag: "idle, listening", readingOnly: false, state: "idle", busy: false, status: "Listen and write" },
            { tag: "preparing", readingOnly: true, state: "preparing", busy: true, status: "Preparing the audio…" },
            { tag: "playing", readingOnly: true, state: "playing", busy: true, status: "Reading aloud" },
            { tag: "paused", readingOnly: false, state: "paused", busy: true, status: "Playback paused" },
            { tag: "unknown state", readingOnly: false, state: "stalled", busy: false, status: "Listen and write" }
        ]
    }

    function test_statusFollowsThePlayback(data) {
        const controls = makeControls(data.readingOnly)
        learningAudio.state = data.state
        learningAudio.busy = data.busy
        compare(find(controls, "learningPlaybackStatus").text, data.status)
    }

    function test_readingOnlyOffersOneStopButtonWhileReading() {
        const controls = makeControls(true)
        learningAudio.readText("Guten Morgen", "de")
        compare(find(controls, "learningPlaybackStatus").text, "Reading aloud")
        const play = find(controls, "playLearningPhrase")
        verify(shown(play))
        compare(play.text, "Stop")
        compare(play.iconName, "stop")
        verify(!play.primary)
        verify(!shown(find(controls, "revealLearningTranscript")))
        mouseClick(play)
        compare(learningAudio.names(), ["readText", "stop"])
        verify(!learningAudio.busy)
        verify(!shown(find(controls, "playLearningPhrase")))
    }

    function test_compactOnlyWhenNarrowAndReadingOnly_data() {
        return [
            { tag: "narrow reading", readingOnly: true, width: 500, compact: true },
            { tag: "wide reading", readingOnly: true, width: 600, compact: false },
            { tag: "narrow listening", readingOnly: false, width: 500, compact: false }
        ]
    }

    function test_compactOnlyWhenNarrowAndReadingOnly(data) {
        const controls = makeControls(data.readingOnly, data.width)
        compare(controls.compact, data.compact)
        const label = find(controls, "learningVoiceLabel")
        compare(label.font.pixelSize, data.compact ? 12 : 14)
        const card = find(controls, "learningAudioCard")
        compare(card.border.width, data.compact ? 0 : 1)
        const status = find(controls, "learningPlaybackStatus")
        // The status column starts after the symbol and the row's spacing.
        compare(status.mapToItem(card, 0, 0).x, (data.compact ? 8 + 32 : 16 + 44) + 8)
    }

    function test_listeningExerciseBeforeHearingAfterHearingAndAnswered() {
        startListening()
        const controls = makeControls(false)
        const play = find(controls, "playLearningPhrase")
        const reveal = find(controls, "revealLearningTranscript")
        const instruction = find(controls, "learningListeningInstruction")
        compare(play.text, "Listen to the phrase")
        verify(play.primary)
        verify(shown(reveal))
        verify(shown(instruction))
        verify(!shown(find(controls, "learningTranscript")))

        mouseClick(play)
        compare(learningAudio.names(), ["play"])

        learningTest.finishPhrase()
        verify(learning.exercise.heard)
        compare(play.text, "Listen again")
        verify(shown(reveal))
        verify(!shown(instruction))

        learning.answer(learning.exercise.answer)
        compare(learning.feedback, "correct")
        verify(!shown(reveal))
        verify(!shown(instruction))
        verify(shown(play))
        compare(play.text, "Listen again")
    }

    function test_revealWhilePlayingStopsAndShowsThePhrase() {
        startListening()
        const controls = makeControls(false)
        learningAudio.busy = true
        learningAudio.state = "playing"
        mouseClick(find(controls, "revealLearningTranscript"))
        compare(learningAudio.names(), ["stop"])
        verify(learning.exercise.transcriptShown)
        const transcript = find(controls, "learningTranscript")
        verify(shown(transcript))
        compare(transcript.text, learning.exercise.answer)
        verify(!shown(find(controls, "revealLearningTranscript")))
        verify(!shown(find(controls, "learningListeningInstruction")))
        compare(find(controls, "playLearningPhrase").text, "Listen to the phrase")

        // Revealed means found with help.
        learning.answer(learning.exercise.answer)
        compare(learning.feedback, "assisted")
        verify(shown(transcript))
    }

    function test_playbackErrorInEitherMode_data() {
        const deviceText = "Playback could not start or finish. Check your audio output and voice files, then try again. You can explicitly choose online playback in the voice settings."
        const otherText = "This phrase could not be played. Try again or reveal the phrase for assisted practice."
        return [
            { tag: "voice pack, reading only", readingOnly: true, code: "voicePack", text: deviceText },
            { tag: "voice unavailable, listening", readingOnly: false, code: "voiceUnavailable", text: deviceText },
            { tag: "service failure, reading only", readingOnly: true, code: "network", text: otherText },
            { tag: "language, listening", readingOnly: false, code: "voiceLanguage", text: otherText }
        ]
    }

    // What is true of a failed read-aloud depends on the voice the learner
    // chose: the online voice is offered only while it is off.
    function test_playbackErrorTellsTheTruthAboutTheVoice_data() {
        return [
            { tag: "no voice reads the language, offline", code: "voiceMissing", online: false,
              text: "No voice on this computer reads German. The online voice can read it: turn it on in the read-aloud settings." },
            { tag: "no voice reads the language, online", code: "voiceMissing", online: true,
              text: "No voice on this computer reads German." },
            { tag: "local playback failed with the online voice on", code: "voiceUnavailable", online: true,
              text: "Playback could not start or finish. Check your audio output, then try again." },
            { tag: "the online voice failed, listening", code: "voiceService", online: true, readingOnly: false,
              text: "The online voice could not read this aloud: the voice service or the network did not respond as expected. Try again later." },
            { tag: "the online voice failed, reading only", code: "voiceService", online: true, readingOnly: true,
              text: "The online voice could not read this aloud: the voice service or the network did not respond as expected. Try again later." },
            { tag: "German, the online voice failed", code: "voiceService", online: true, locale: "de",
              text: "Die Online-Stimme konnte das nicht vorlesen: Der Sprachdienst oder das Netzwerk hat nicht wie erwartet reagiert. Versuche es später erneut." },
            { tag: "German, offline", code: "voiceMissing", online: false, locale: "de",
              text: "Keine Stimme auf diesem Computer kann German vorlesen. Die Online-Stimme kann es: Schalte sie in den Vorleseeinstellungen ein." }
        ]
    }

    function test_playbackErrorTellsTheTruthAboutTheVoice(data) {
        if (data.locale)
            app.interfaceLocale = data.locale
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        if (data.online)
            verify(learning.setListeningOnline(true) !== false)
        compare(learning.profile.listeningOnline === true, data.online)
        const controls = makeControls(data.readingOnly !== false)
        learningAudio.language = "de"
        learningAudio.error = data.code
        const error = find(controls, "learningPlaybackError")
        verify(shown(error))
        compare(error.text, data.text)
    }

    function test_playbackErrorInEitherMode(data) {
        const controls = makeControls(data.readingOnly)
        const error = find(controls, "learningPlaybackError")
        verify(!shown(error))
        learningAudio.error = data.code
        verify(shown(error))
        compare(error.text, data.text)
        compare(error.color, Theme.warning)
        learningAudio.stop()
        verify(!shown(error))
    }

    function test_noSpinnerWithAnimationsOff() {
        const controls = makeControls(true)
        learningAudio.state = "preparing"
        learningAudio.busy = true
        const spinner = find(controls, "learningPlaybackBusy")
        verify(spinner.visible)
        app.preferences = { theme: "light", editorSize: 20, reducedMotion: true }
        compare(Theme.duration, 0)
        verify(!spinner.visible)
        verify(find(controls, "learningPlaybackIcon").visible)
    }

    function test_voiceDialogStopsPlaybackBeforeStoringTheChoice() {
        startListening()
        const controls = makeControls(false)
        mouseClick(find(controls, "learningVoiceSettings"))
        verify(controls.settingsOpen)
        const dialog = find(controls, "learningVoiceSettingsDialog")
        compare(dialog.title, "Reading voice")
        const box = find(dialog.contentItem, "learningOnlineVoice")
        verify(!box.checked)
        learningAudio.busy = true
        learningAudio.state = "playing"
        let stored = false
        learningAudio.calls = []
        // The stop must come first: when the choice is stored, nothing plays.
        const watch = () => { stored = stored || !learningAudio.busy }
        learning.changed.connect(watch)
        mouseClick(box)
        learning.changed.disconnect(watch)
        verify(stored)
        compare(learningAudio.names(), ["stop"])
        verify(learning.profile.listeningOnline)
        verify(box.checked)
        compare(find(controls, "learningVoiceLabel").text, "Online voice")
        verify(find(dialog.contentItem, "learningVoiceDescription").text.indexOf("voice service") > 0)

        keyClick(Qt.Key_Escape)
        tryCompare(controls, "settingsOpen", false)
        // The focus goes back to where the dialog was opened.
        tryVerify(() => find(controls, "learningVoiceSettings").activeFocus)
    }

    function test_aChoiceThatCannotBeStoredIsShownAsItWas() {
        // No learner: the controller refuses and the box follows the profile.
        const controls = makeControls(true)
        controls.openSettings()
        tryCompare(controls, "settingsOpen", true)
        const dialog = find(controls, "learningVoiceSettingsDialog")
        const box = find(dialog.contentItem, "learningOnlineVoice")
        mouseClick(box)
        verify(!box.checked)
        compare(find(controls, "learningVoiceLabel").text, "Offline voice · on this device")
        dialog.close()
        tryCompare(controls, "settingsOpen", false)
    }

    function test_germanTexts() {
        startListening()
        app.interfaceLocale = "de"
        const controls = makeControls(false)
        compare(find(controls, "learningPlaybackStatus").text, "Hören und aufschreiben")
        compare(find(controls, "playLearningPhrase").text, "Hör dir die Wendung an")
        compare(find(controls, "revealLearningTranscript").text, "Wendung anzeigen · mit Hilfe")
        compare(find(controls, "learningVoiceLabel").text, "Offline-Stimme · auf diesem Gerät")
    }
}
