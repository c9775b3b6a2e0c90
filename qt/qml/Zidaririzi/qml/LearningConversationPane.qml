import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "scrolling.js" as Scrolling

// The guided conversation with Sarvel: the transcript as it streams in, the
// learner's reply (a card, an own written or spoken line), retries after a
// failed turn and, once the practice is saved, its review in place of it all.
Item {
    id: pane

    objectName: "learningConversationPane"

    signal leaveRequested()
    signal returnRequested()
    signal vocabularyRequested(string set)

    readonly property bool popupOpen: review.pickerOpen || voiceControls.settingsOpen === true
    property bool writing: false
    property bool showTranslation: false
    readonly property bool recording: learningSpeech.state !== "idle"
    readonly property bool finished: !!learningConversation.response && learningConversation.response.finished === true
    readonly property bool compact: width < 600 || height < 500
    // The last text handed to assistive technology, for whoever checks what was said.
    property string announcement: ""

    readonly property bool busy: learningConversation.busy
    readonly property bool reviewing: learningConversation.reviewing
    readonly property var messages: learningConversation.messages || []
    readonly property var response: learningConversation.response || ({})
    readonly property var choices: response.choices || []

    function announce(text) {
        announcement = text
        Announcer.polite(pane, text)
    }

    function announceTurn() {
        const say = response.say
        announce(Strings.t("Sarvel says: ", "Sarvel sagt: ") + Strings.embedded(say ? say : ""))
    }

    function scrollToReplies() {
        // Lines that just arrived are laid out first, so the end is the real one.
        fields.ensurePolished()
        const flick = scroll.contentItem
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }

    function contains(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    // Shows the control with the focus whole, 8 pixels to spare; the draft
    // with a refusal under it.
    function revealFocus() {
        const item = Window.activeFocusItem
        if (!pane.visible || !item || !item.visible || !contains(fields, item))
            return
        if (draft.activeFocus)
            revealDraft()
        else
            Scrolling.reveal(scroll.contentItem, item, 8)
    }

    // Brings the draft, and a refusal under it, just into view. A writing area
    // that has just opened is laid out first: before that its field sits at
    // the top of the column and the content is still the shorter one.
    function revealDraft() {
        if (!pane.visible || !writingArea.visible)
            return
        fields.ensurePolished()
        writingArea.ensurePolished()
        const flick = scroll.contentItem
        const last = refusal.visible ? refusal : draft
        const bottom = last.mapToItem(fields, 0, last.height).y
        flick.contentY = Math.min(Math.max(0, flick.contentHeight - flick.height),
                                  Math.max(0, bottom - flick.height + 8))
    }

    function sendDraft() {
        const key = learning.activityKey
        const turn = learningConversation.turns
        Qt.inputMethod.commit()
        Qt.callLater(function() {
            if (!pane.visible || !pane.writing || learningSpeech.state !== "idle"
                    || learning.activityKey !== key || learningConversation.turns !== turn
                    || !learningConversation.canWrite || learningConversation.busy)
                return
            learningConversation.write(draft.text)
            // A refused reply is explained under the draft, where the learner is.
            if (learningConversation.error === "details")
                Qt.callLater(pane.revealDraft)
        })
    }

    // Speech errors of a spoken reply; the shared table's "limit" is about
    // pasted text and it has no words for the other two.
    function speechErrorText(code) {
        if (code === "speech")
            return Strings.t("Nothing was recognized. Speak a little louder or closer to the microphone, then try again.",
                             "Es wurde nichts erkannt. Sprich etwas lauter oder näher am Mikrofon und versuche es erneut.")
        if (code === "limit")
            return Strings.t("Your spoken reply is longer than 500 characters. Say it in a shorter way or write it.",
                             "Deine gesprochene Antwort ist länger als 500 Zeichen. Sag sie kürzer oder schreibe sie.")
        if (code === "permission")
            return Strings.t("Microphone access is not allowed. Allow it for Sarvel in your system's privacy settings, then try again.",
                             "Der Mikrofonzugriff ist nicht erlaubt. Erlaube ihn für Sarvel in den Datenschutzeinstellungen deines Systems und versuche es erneut.")
        return Strings.error(code)
    }

    function errorText(code) {
        if (code === "details")
            return Strings.t("Keep personal details out of the roleplay. Remove names, contact details or links, or choose a prepared reply.",
                             "Lass persönliche Angaben aus dem Rollenspiel. Entferne Namen, Kontaktdaten oder Links oder wähle eine vorbereitete Antwort.")
        if (code === "storage")
            return Strings.t("Progress could not be saved. Check storage and press Finish again; this conversation is still open.",
                             "Der Fortschritt konnte nicht gespeichert werden. Prüfe den Speicher und wähle erneut Abschließen; das Gespräch bleibt geöffnet.")
        if (code === "rate")
            return Strings.t("Please wait before sending another reply. Your draft is still here.",
                             "Warte bitte, bevor du erneut antwortest. Dein Entwurf bleibt erhalten.")
        return Strings.t("The next turn could not be loaded. Try again or return to saved practice. Your draft is still here.",
                         "Der nächste Gesprächsschritt konnte nicht geladen werden. Versuche es erneut oder kehre zu gespeicherten Übungen zurück. Dein Entwurf bleibt erhalten.")
    }

    function speechStatus(state) {
        if (state === "recording")
            return Strings.t("Recording · %1 s · stop to review your words", "Aufnahme · %1 s · stoppen, um deine Wörter zu prüfen")
                .replace("%1", () => Strings.number(learningSpeech.seconds))
        if (state === "permission")
            return Strings.t("Allow microphone access in the system dialog.", "Erlaube den Mikrofonzugriff im Systemdialog.")
        if (state === "downloading")
            return Strings.t("Downloading recognition · %1%", "Erkennung wird geladen · %1 %")
                .replace("%1", () => Strings.number(learningSpeech.progress))
        return Strings.t("Recognizing on this device…", "Erkennung auf diesem Gerät läuft …")
    }

    // The transcript follows the conversation row by row: a streamed piece
    // changes one bubble instead of building every bubble again.
    function syncTranscript() {
        const list = learningConversation.messages || []
        for (let i = 0; i < list.length; ++i) {
            const row = { speaker: String(list[i].speaker || ""), line: String(list[i].text || ""),
                          pending: list[i].pending === true }
            if (i >= transcript.count) {
                transcript.append(row)
                continue
            }
            const shown = transcript.get(i)
            for (const key in row) {
                if (shown[key] !== row[key])
                    transcript.setProperty(i, key, row[key])
            }
        }
        if (transcript.count > list.length)
            transcript.remove(list.length, transcript.count - list.length)
    }

    function clearDraft() {
        draft.text = ""
        writing = false
        showTranslation = false
    }

    // Leaving the screen silences reading aloud and drops a recording; a running request goes on.
    onVisibleChanged: {
        if (!visible) {
            learningAudio.stop()
            learningSpeech.stop()
        }
    }

    Connections {
        target: learningConversation

        function onReplyAccepted() {
            pane.clearDraft()
            Qt.callLater(pane.scrollToReplies)
            pane.announceTurn()
        }

        function onChanged() {
            pane.syncTranscript()
            if (!learningConversation.active || learningConversation.reviewing)
                pane.clearDraft()
            if (learningConversation.busy) {
                learningAudio.stop()
                learningSpeech.stop()
                Qt.callLater(pane.scrollToReplies)
            }
        }
    }

    Connections {
        target: learningSpeech

        function onConversationTranscript(text) {
            if (!pane.visible || !learningConversation.active || pane.finished)
                return
            pane.writing = true
            draft.text = text
            // The recognised words appear without a move of the focus.
            pane.announce(text)
            Qt.callLater(function() {
                if (Qt.application.state !== Qt.ApplicationActive)
                    return
                draft.forceActiveFocus()
                pane.revealFocus()
            })
        }
    }

    Component.onCompleted: syncTranscript()
    Window.onActiveFocusItemChanged: Qt.callLater(pane.revealFocus)

    ListModel {
        id: transcript
    }

    LearningConversationReview {
        id: review
        anchors.fill: parent
        visible: pane.reviewing
        onReturnRequested: pane.returnRequested()
        onVocabularyRequested: set => pane.vocabularyRequested(set)
    }

    Rectangle {
        id: conversationSurface
        anchors.fill: parent
        visible: !pane.reviewing && !pane.compact
        color: Theme.surface
        border.color: Theme.learningSkyBorder
        radius: 20

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: parent.radius
            anchors.rightMargin: parent.radius
            height: 6
            radius: 3
            color: Theme.brand
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: pane.compact ? 0 : 28
        spacing: 12
        visible: !pane.reviewing

        AppScrollView {
            id: scroll
            objectName: "conversationScroll"
            accessibleName: Strings.t("A conversation with Sarvel", "Ein Gespräch mit Sarvel")
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth

            // The pane places the view itself, following the replies while they
            // stream in: the shared rule answering the same changes would undo
            // it. The page keys stay.
            focusReveal.followsFocus: false

            Connections {
                target: scroll.contentItem
                function onHeightChanged() {
                    Qt.callLater(pane.busy ? pane.scrollToReplies : pane.revealFocus)
                }
                function onContentHeightChanged() {
                    if (pane.visible && pane.busy)
                        Qt.callLater(pane.scrollToReplies)
                }
            }

            ColumnLayout {
                id: fields
                width: scroll.availableWidth
                spacing: 16

                // The scene of the role-play and its task.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: sceneFields.implicitHeight + 32
                    color: Theme.learningSky
                    border.color: Theme.learningSkyBorder
                    radius: 20

                    RowLayout {
                        id: sceneFields
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                        spacing: 20

                        LearningScene {
                            objectName: "conversationScene"
                            topic: learningConversation.topic
                            Layout.preferredWidth: pane.compact ? 64 : 248
                            Layout.preferredHeight: pane.compact ? 64 : 140
                            Layout.alignment: Qt.AlignTop
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            spacing: 8

                            AppLabel {
                                text: Strings.t("Conversation practice", "Im Gespräch üben")
                                color: Theme.brand
                                font.weight: Font.DemiBold
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                objectName: "conversationGoal"
                                readonly property string goal: Strings.localized(learningConversation.goal)
                                text: goal.length > 0 ? goal : Strings.t("Use your words", "Deine Wörter im Gespräch")
                                font.weight: Font.DemiBold
                                font.pixelSize: Theme.scaledSize(pane.compact ? 19 : 23)
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                objectName: "conversationInstruction"
                                visible: !pane.compact
                                text: learningConversation.canWrite
                                      ? Strings.t("Choose a reply, write, or speak. Complete the task together.",
                                                  "Wähle eine Antwort, schreibe oder sprich. Löst die Aufgabe gemeinsam.")
                                      : Strings.t("Choose a reply and listen to the phrases. Complete the task together.",
                                                  "Wähle eine Antwort und höre dir die Wendungen an. Löst die Aufgabe gemeinsam.")
                                color: Theme.secondaryText
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                LearningListeningControls {
                    id: voiceControls
                    objectName: "conversationVoiceControls"
                    readingOnly: true
                    // Shown once, beside the replies: the line under the reply actions tells it.
                    showsPlaybackError: false
                    Layout.fillWidth: true
                }

                // The transcript.
                Repeater {
                    model: transcript

                    delegate: Item {
                        id: messageRow

                        required property string speaker
                        required property string line
                        required property bool pending
                        required property int index
                        readonly property bool own: speaker !== "sarvel"
                        // Own lines sit on the side the reading direction ends on.
                        readonly property bool onRight: own !== LayoutMirroring.enabled
                        readonly property color fill: own ? Theme.selection : Theme.soft

                        Layout.fillWidth: true
                        implicitHeight: bubbleFrame.height

                        Rectangle {
                            width: 12
                            height: 12
                            rotation: 45
                            color: messageRow.fill
                            x: messageRow.onRight ? bubbleFrame.x + bubbleFrame.width - 10 : bubbleFrame.x - 2
                            y: bubbleFrame.height - 24
                        }

                        Rectangle {
                            id: bubbleFrame
                            objectName: "conversationBubble_" + messageRow.index
                            width: Math.min(760, 0.88 * messageRow.width,
                                            Math.max(messageRow.width < 500 ? 180 : 260, bubbleText.implicitWidth + 40))
                            height: bubble.implicitHeight + 28
                            x: messageRow.onRight ? messageRow.width - width : 0
                            radius: 18
                            color: messageRow.fill
                            border.color: messageRow.own ? Theme.learningSkyBorder : Theme.border

                            ColumnLayout {
                                id: bubble
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 14
                                spacing: 8

                                RowLayout {
                                    Layout.fillWidth: true
                                    AppLabel {
                                        text: messageRow.own ? Strings.t("You", "Du") : "Sarvel"
                                        color: messageRow.own ? Theme.selectionText : Theme.brand
                                        font.weight: Font.DemiBold
                                        Layout.fillWidth: true
                                    }
                                    AppButton {
                                        id: playButton
                                        objectName: "playConversationMessage_" + messageRow.index
                                        visible: !messageRow.pending
                                        enabled: !pane.busy && !pane.recording
                                        quiet: true
                                        iconName: learningAudio.busy ? "stop" : "volume-high"
                                        hint: learningAudio.busy ? Strings.t("Stop playback", "Vorlesen stoppen")
                                                                 : Strings.t("Read this message aloud", "Diese Nachricht vorlesen")
                                        onClicked: {
                                            if (learningAudio.busy)
                                                learningAudio.stop()
                                            else
                                                learningAudio.playConversation(messageRow.index)
                                        }
                                        // On an own line the icon takes the line's text colour (white on blue in high contrast).
                                        contentItem: AppIcon {
                                            name: playButton.iconName
                                            tint: messageRow.own ? Theme.selectionText : Theme.ink
                                            opacity: playButton.enabled ? 1 : 0.45
                                        }
                                    }
                                }
                                AppLabel {
                                    id: bubbleText
                                    objectName: "conversationBubbleText_" + messageRow.index
                                    text: messageRow.line
                                    font.pixelSize: Theme.scaledSize(fields.width < 500 ? 19 : 21)
                                    color: messageRow.own ? Theme.selectionText : Theme.ink
                                    Layout.fillWidth: true
                                }
                                AppLabel {
                                    objectName: "conversationPendingStatus_" + messageRow.index
                                    visible: messageRow.pending
                                    text: !messageRow.own
                                          ? Strings.t("Your reply options are being prepared…", "Deine Antwortmöglichkeiten entstehen …")
                                          : pane.busy ? Strings.t("Sent · waiting for Sarvel", "Gesendet · Sarvel antwortet gleich")
                                                      : Strings.t("Not completed · retry below", "Nicht abgeschlossen · unten erneut versuchen")
                                    color: messageRow.own ? Theme.selectionText : Theme.secondaryText
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }

                // Nothing of the next line has arrived yet.
                Rectangle {
                    objectName: "conversationWaitingBubble"
                    visible: pane.busy && !learningConversation.replyPreparing
                    Layout.preferredWidth: Math.min(fields.width, 240)
                    Layout.preferredHeight: waiting.implicitHeight + 28
                    Layout.alignment: Qt.AlignLeft
                    radius: 18
                    color: Theme.learningSky
                    border.color: Theme.learningSkyBorder
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Strings.t("Sarvel is preparing a reply", "Sarvel bereitet eine Antwort vor")
                    // Qt 6.4 keeps a static text focusable: hidden, it leaves the tree.
                    Accessible.ignored: !visible

                    ColumnLayout {
                        id: waiting
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 14
                        spacing: 10

                        AppLabel {
                            text: "Sarvel"
                            color: Theme.brand
                            font.weight: Font.DemiBold
                            Accessible.ignored: true
                        }
                        Row {
                            spacing: 6
                            Repeater {
                                model: 3
                                delegate: Rectangle {
                                    id: dot
                                    required property int index
                                    width: 7
                                    height: 7
                                    radius: 3.5
                                    color: Theme.brand

                                    SequentialAnimation on opacity {
                                        running: pane.busy && !learningConversation.replyPreparing && pane.visible
                                                 && Theme.duration > 0
                                        loops: Animation.Infinite
                                        PauseAnimation { duration: dot.index * 120 }
                                        NumberAnimation { to: 0.25; duration: 280 }
                                        NumberAnimation { to: 1; duration: 280 }
                                        PauseAnimation { duration: (2 - dot.index) * 120 }
                                        onRunningChanged: if (!running) dot.opacity = 1
                                    }
                                }
                            }
                        }
                        AppLabel {
                            text: Strings.t("Preparing a reply…", "Eine Antwort entsteht …")
                            color: Theme.secondaryText
                            font.pixelSize: Theme.scaledSize(12)
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                    }
                }

                AppLabel {
                    objectName: "conversationCompactionNote"
                    visible: learningConversation.compactions > 0
                    text: Strings.t("Earlier practice has been summarized to keep this conversation manageable.",
                                    "Frühere Übungen wurden zusammengefasst, damit dieses Gespräch übersichtlich bleibt.")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }

                Rectangle {
                    objectName: "conversationPhraseCard"
                    visible: !pane.busy && !!pane.response.feedback
                    Layout.fillWidth: true
                    Layout.preferredHeight: feedbackFields.implicitHeight + 28
                    radius: 14
                    color: Theme.learningSun
                    border.color: Theme.learningSunBorder

                    ColumnLayout {
                        id: feedbackFields
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 14
                        spacing: 8
                        AppLabel {
                            text: Strings.t("A useful phrase", "Eine hilfreiche Wendung")
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }
                        AppLabel {
                            text: pane.response.feedback || ""
                            Layout.fillWidth: true
                        }
                    }
                }

                AppButton {
                    objectName: "conversationHelp"
                    visible: !pane.busy && !!pane.response.translation
                    quiet: true
                    iconName: "book-open"
                    text: pane.showTranslation ? Strings.t("Hide help", "Hilfe ausblenden")
                                               : Strings.t("Help with Sarvel's phrase", "Hilfe zu Sarvels Wendung")
                    Layout.maximumWidth: fields.width
                    onClicked: pane.showTranslation = !pane.showTranslation
                }

                AppLabel {
                    objectName: "conversationTranslation"
                    visible: pane.showTranslation && !pane.busy
                    text: pane.response.translation || ""
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }

                AppLabel {
                    id: errorLine
                    objectName: "conversationError"
                    visible: learningConversation.error.length > 0 && !refusal.visible
                    text: visible ? pane.errorText(learningConversation.error) : ""
                    color: Theme.warning
                    Layout.fillWidth: true
                    onTextChanged: () => { if (errorLine.text.length > 0) pane.announce(errorLine.text) }
                }

                Flow {
                    objectName: "conversationRetryActions"
                    visible: (!pane.busy && pane.messages.length === 0) || learningConversation.retryAvailable
                    spacing: 8
                    Layout.fillWidth: true

                    AppButton {
                        id: retryOpening
                        objectName: "retryConversationOpening"
                        // Pressed, the request starts and its Cancel takes over.
                        focusSuccessor: cancelRequest
                        visible: pane.messages.length === 0 && !pane.busy
                        text: Strings.t("Try opening again", "Erneut beginnen")
                        onClicked: learningConversation.retryOpening()
                    }
                    AppButton {
                        id: retryReply
                        objectName: "retryConversationReply"
                        focusSuccessor: cancelRequest
                        visible: learningConversation.retryAvailable
                        text: Strings.t("Retry my reply", "Meine Antwort erneut senden")
                        onClicked: learningConversation.retryReply()
                    }
                }

                // The reply cards.
                ColumnLayout {
                    objectName: "conversationChoices"
                    visible: !pane.busy && !pane.finished
                    spacing: 10
                    Layout.fillWidth: true

                    AppLabel {
                        objectName: "conversationChoicesHeading"
                        visible: pane.messages.length > 0
                        text: Strings.t("What would you say?", "Was würdest du sagen?")
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.scaledSize(19)
                        Layout.fillWidth: true
                    }

                    Repeater {
                        model: pane.choices

                        delegate: AppButton {
                            id: option

                            required property var modelData
                            required property int index

                            objectName: "conversationChoice_" + index
                            text: String(modelData)
                            enabled: !pane.busy && !pane.recording
                            padding: 14
                            horizontalPadding: 14
                            implicitHeight: Math.max(60, choiceRow.implicitHeight + 28)
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            onClicked: learningConversation.choose(index)

                            background: Rectangle {
                                radius: 14
                                color: option.down ? Theme.pressedSurface : option.hovered ? Theme.learningSky : Theme.surface
                                border.width: option.visualFocus ? 2 : 1
                                border.color: option.visualFocus ? Theme.focus : Theme.learningSkyBorder
                                opacity: option.enabled ? 1 : 0.45
                            }

                            contentItem: RowLayout {
                                id: choiceRow
                                spacing: 12
                                opacity: option.enabled ? 1 : 0.45

                                // The smaller letter sits on the first line of the reply, not above it.
                                AppLabel {
                                    objectName: "conversationChoiceLetter"
                                    text: String.fromCharCode(65 + option.index)
                                    color: Theme.brand
                                    font.weight: Font.DemiBold
                                    Accessible.ignored: true
                                    Layout.alignment: Qt.AlignBaseline
                                }
                                AppLabel {
                                    objectName: "conversationChoiceText"
                                    text: option.text
                                    font.pixelSize: Theme.scaledSize(18)
                                    wrapMode: Text.Wrap
                                    Accessible.ignored: true
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    Layout.alignment: Qt.AlignBaseline
                                }
                            }
                        }
                    }
                }

                // Writing or speaking an own reply.
                Flow {
                    objectName: "conversationOwnReplyActions"
                    visible: learningConversation.canWrite && pane.messages.length > 0 && !pane.finished && !pane.busy
                    spacing: 8
                    Layout.fillWidth: true

                    AppButton {
                        objectName: "writeConversationReply"
                        quiet: true
                        text: pane.writing ? Strings.t("Use reply cards", "Antwortkarten verwenden")
                                           : Strings.t("Write my own reply", "Eine eigene Antwort schreiben")
                        enabled: !pane.recording
                        onClicked: {
                            pane.writing = !pane.writing
                            if (pane.writing)
                                draft.forceActiveFocus()
                        }
                    }
                    AppButton {
                        objectName: "recordConversationReply"
                        visible: learningSpeech.installed && (learningSpeech.state === "idle" || learningSpeech.state === "recording")
                        enabled: !learningAudio.busy
                        iconName: learningSpeech.state === "recording" ? "stop" : "microphone"
                        hint: learningSpeech.state === "recording" ? Strings.t("Stop and recognize", "Stoppen und erkennen")
                                                                    : Strings.t("Speak a reply", "Antwort sprechen")
                        onClicked: {
                            learningAudio.stop()
                            if (learningSpeech.state === "recording")
                                learningSpeech.finish()
                            else
                                learningSpeech.startConversation()
                        }
                    }
                    AppButton {
                        objectName: "downloadConversationRecognition"
                        visible: !learningSpeech.installed
                        enabled: !pane.recording
                        iconName: "download"
                        text: Strings.t("Download local recognition", "Lokale Erkennung herunterladen")
                        onClicked: learningSpeech.download()
                    }
                    AppButton {
                        objectName: "cancelConversationRecording"
                        visible: pane.recording
                        text: Strings.t("Cancel recording", "Aufnahme abbrechen")
                        onClicked: learningSpeech.stop()
                    }
                }

                AppLabel {
                    objectName: "conversationSpeechStatus"
                    visible: pane.recording
                    text: visible ? pane.speechStatus(learningSpeech.state) : ""
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }

                AppLabel {
                    id: speechErrorLine
                    objectName: "conversationSpeechError"
                    visible: learningSpeech.error.length > 0 || learningAudio.error.length > 0
                    text: learningSpeech.error.length > 0 ? pane.speechErrorText(learningSpeech.error)
                          : learningAudio.error.length > 0
                            ? Strings.readAloudError(learningAudio.error, learningAudio.language,
                                                     learning.learner.listeningOnline === true)
                            : ""
                    color: Theme.warning
                    Layout.fillWidth: true
                    onTextChanged: () => { if (speechErrorLine.text.length > 0) pane.announce(speechErrorLine.text) }
                }

                ColumnLayout {
                    id: writingArea
                    objectName: "conversationWriting"
                    visible: pane.writing && !pane.finished
                    spacing: 10
                    Layout.fillWidth: true

                    AppLabel {
                        text: Strings.t("Your short reply goes to the language service with a few recent turns. Keep real names and personal details out.",
                                        "Deine kurze Antwort wird mit einigen letzten Gesprächsschritten an den Sprachdienst gesendet. Lass echte Namen und persönliche Angaben weg.")
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                    ToolTextField {
                        id: draft
                        objectName: "conversationDraft"
                        maximumLength: 500
                        enabled: !pane.busy && learningSpeech.state === "idle"
                        Accessible.name: Strings.t("Your roleplay reply", "Deine Antwort im Rollenspiel")
                        Layout.fillWidth: true
                        onAccepted: pane.sendDraft()
                    }
                    AppLabel {
                        id: refusal
                        objectName: "conversationDraftRefusal"
                        visible: learningConversation.error === "details"
                        text: visible ? pane.errorText("details") : ""
                        color: Theme.warning
                        Layout.fillWidth: true
                        onTextChanged: () => { if (refusal.text.length > 0) pane.announce(refusal.text) }
                    }
                    AppButton {
                        objectName: "sendConversationReply"
                        primary: true
                        text: Strings.t("Send reply", "Antwort senden")
                        enabled: draft.hasVisibleText && !pane.busy
                        focusPolicy: Qt.platform.os === "android" ? Qt.TabFocus : Qt.StrongFocus
                        Layout.maximumWidth: fields.width
                        onClicked: pane.sendDraft()
                    }
                }

                Rectangle {
                    objectName: "conversationCompleteCard"
                    visible: pane.finished && !pane.busy
                    Layout.fillWidth: true
                    Layout.preferredHeight: completeFields.implicitHeight + 32
                    radius: 18
                    color: Theme.learningSky
                    border.color: Theme.learningSkyBorder

                    RowLayout {
                        id: completeFields
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                        spacing: 16

                        Image {
                            source: "qrc:/learning/sarvel/learn-sarvel-encouraging.png"
                            sourceSize.width: 144
                            sourceSize.height: 144
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            Layout.preferredWidth: 72
                            Layout.preferredHeight: 72
                            Accessible.ignored: true
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            AppLabel {
                                text: Strings.t("Conversation ended", "Gespräch beendet")
                                font.weight: Font.DemiBold
                                font.pixelSize: Theme.scaledSize(22)
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                text: Strings.t("Look back at the phrases you used. Open the review below to save your practice counts.",
                                                "Schau dir deine Wendungen noch einmal an. Öffne unten die Rückschau, um deine Übungszähler zu speichern.")
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                AppLabel {
                    text: Strings.t("A fictional practice conversation. Hints can contain mistakes. Voice playback is optional; recordings are recognized locally and reviewed before sending. Your selected online voice sends the message only when you press Play.",
                                    "Ein erfundenes Übungsgespräch. Hinweise können Fehler enthalten. Vorlesen ist freiwillig; Aufnahmen werden lokal erkannt und vor dem Senden geprüft. Deine ausgewählte Online-Stimme überträgt die Nachricht erst beim Anhören.")
                    color: Theme.muted
                    font.pixelSize: Theme.scaledSize(12)
                    Layout.fillWidth: true
                }

                Item {
                    Layout.preferredHeight: 8
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppButton {
                id: cancelRequest
                objectName: "cancelConversationRequest"
                // Cancelled, the request can be sent again: never Leave, one key away.
                focusSuccessor: learningConversation.retryAvailable ? retryReply : retryOpening
                visible: pane.busy
                text: Strings.t("Cancel request", "Anfrage abbrechen")
                onClicked: learningConversation.cancel()
            }
            AppButton {
                objectName: "leaveConversation"
                visible: !pane.busy
                quiet: true
                text: Strings.t("Leave", "Verlassen")
                onClicked: pane.leaveRequested()
            }
            Item {
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "finishConversation"
                primary: true
                text: pane.finished ? Strings.t("Review practice", "Übung ansehen")
                                    : Strings.t("Finish practice", "Übung abschließen")
                enabled: !pane.busy && !pane.recording
                onClicked: learningConversation.finish()
            }
        }
    }
}
