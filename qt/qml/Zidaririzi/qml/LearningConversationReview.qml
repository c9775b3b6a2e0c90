import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The end of a conversation: what was practised, the learner's replies with
// their remarks, and the mascot's phrases to listen to and keep as words.
Item {
    id: reviewRoot

    objectName: "learningConversationReview"

    signal returnRequested()
    signal vocabularyRequested(string set)

    readonly property bool pickerOpen: sets.popup.visible
    property string selectedSet: "default"
    property var result: ({})
    property bool loaded: false
    property bool initialized: false
    property int focusedPhrase: -1
    readonly property int kept: {
        const review = learningConversation.review
        return review && review.kept ? Number(review.kept) : 0
    }
    readonly property var wordSets: {
        const rows = learning.vocabularySets || []
        const choices = []
        for (let i = 0; i < rows.length; ++i) {
            const row = rows[i]
            if (!row || !row.id)
                continue
            choices.push({ id: row.id, title: row.id === "default" ? Strings.t("Unsorted words", "Unsortierte Vokabeln") : row.title })
        }
        return choices
    }
    // The last text handed to assistive technology, for whoever checks what was said.
    property string announcement: ""

    readonly property bool narrow: width < 600
    readonly property var notes: result && result.notes ? result.notes : []

    function announce(text) {
        announcement = text
        Announcer.polite(reviewRoot, text)
    }

    function count(key) {
        return result && result[key] ? Number(result[key]) : 0
    }

    function syncReview() {
        if (!learningConversation.reviewing) {
            loaded = false
            result = {}
            selectedSet = "default"
            focusedPhrase = -1
            phraseModel.clear()
            return
        }
        const phrases = learningConversation.phrases || []
        if (!loaded) {
            result = learningConversation.review || {}
            phraseModel.clear()
            for (let i = 0; i < phrases.length; ++i) {
                const p = phrases[i]
                phraseModel.append({ phrase: String(p.target || ""), meaning: String(p.source || ""),
                                     canKeep: p.canKeep === true, saved: p.saved === true,
                                     messageIndex: p.messageIndex === undefined ? -1 : Number(p.messageIndex) })
            }
            loaded = true
            return
        }
        for (let j = 0; j < phrases.length && j < phraseModel.count; ++j)
            phraseModel.setProperty(j, "saved", phrases[j].saved === true)
    }

    function openReview() {
        syncReview()
        scroll.contentItem.contentY = 0
        greeting.forceActiveFocus()
        announce(Strings.t("Conversation practice saved. Review your phrases or return to your path.",
                           "Gesprächsübung gespeichert. Schau dir deine Wendungen an oder kehre zum Lernpfad zurück."))
    }

    function selectedIndex() {
        for (let i = 0; i < wordSets.length; ++i) {
            if (wordSets[i].id === selectedSet)
                return i
        }
        return 0
    }

    function keepPhrase(index, restoreFocus) {
        if (!learningConversation.keepPhrase(index, selectedSet))
            return
        announce(Strings.t("Phrase kept in your vocabulary.", "Wendung in deinen Vokabeln behalten."))
        if (!restoreFocus)
            return
        Qt.callLater(function() {
            if (!reviewRoot.visible || !learningConversation.reviewing)
                return
            // A card with neither button (kept elsewhere, its line gone) passes the focus on.
            for (let i = index + 1; i < phraseRepeater.count; ++i) {
                if (phraseRepeater.itemAt(i).focusAction())
                    return
            }
            openWords.forceActiveFocus()
        })
    }

    function keepProblem(code) {
        if (code === "words")
            return Strings.t("Your vocabulary has reached 500 entries. Remove an entry before keeping another phrase.",
                             "Deine Vokabeln enthalten bereits 500 Einträge. Entferne einen Eintrag, bevor du eine weitere Wendung behältst.")
        if (code === "set")
            return Strings.t("Choose an available word set.", "Wähle ein verfügbares Vokabelset.")
        return Strings.t("This phrase could not be saved. Check storage and try again. Your review is still here.",
                         "Diese Wendung konnte nicht gespeichert werden. Prüfe den Speicher und versuche es erneut. Deine Rückschau bleibt geöffnet.")
    }

    onVisibleChanged: if (visible && initialized) openReview()
    Component.onCompleted: {
        initialized = true
        if (visible)
            openReview()
        else
            syncReview()
    }

    Connections {
        target: learningConversation
        function onChanged() { reviewRoot.syncReview() }
    }

    ListModel {
        id: phraseModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        AppScrollView {
            id: scroll
            objectName: "conversationReviewScroll"
            accessibleName: Strings.t("Your result", "Dein Ergebnis")
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            // The shared rule alone keeps the focused control in view, 12 pixels inside its edge.
            focusReveal.margin: 12

            Item {
                width: scroll.availableWidth
                implicitHeight: content.implicitHeight

                ColumnLayout {
                    id: content
                    objectName: "conversationReviewContent"
                    width: Math.min(scroll.availableWidth, 1040)
                    x: (scroll.availableWidth - width) / 2
                    spacing: 20

                    RowLayout {
                        spacing: 16
                        Layout.fillWidth: true

                        Image {
                            objectName: "conversationReviewPicture"
                            readonly property int side: reviewRoot.narrow ? 80 : 112
                            source: learning.learner && learning.learner.celebrations === false
                                    ? "qrc:/assets/brand/mascot-idle.png"
                                    : "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png"
                            sourceSize.width: 224
                            sourceSize.height: 224
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            Layout.preferredWidth: side
                            Layout.preferredHeight: side
                            Layout.alignment: Qt.AlignTop
                            Accessible.ignored: true
                        }
                        ColumnLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0

                            AppLabel {
                                id: greeting
                                objectName: "conversationReviewGreeting"
                                text: Strings.t("You put it into words, %1!", "Du hast Worte gefunden, %1!")
                                      .replace("%1", () => learning.learner && learning.learner.name ? learning.learner.name : "")
                                font.weight: Font.DemiBold
                                font.pixelSize: Theme.scaledSize(reviewRoot.narrow ? 23 : 30)
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                text: Strings.t("A conversation practised. Take a few phrases with you.",
                                                "Ein Gespräch geübt. Nimm ein paar Wendungen mit.")
                                color: Theme.secondaryText
                                font.pixelSize: Theme.scaledSize(17)
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }

                    // What was practised, in numbers.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: goalFields.implicitHeight + 32
                        radius: 18
                        color: Theme.learningSky
                        border.color: Theme.learningSkyBorder

                        ColumnLayout {
                            id: goalFields
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 16
                            spacing: 10

                            AppLabel {
                                text: Strings.t("What you practised", "Das hast du geübt")
                                color: Theme.brand
                                font.weight: Font.DemiBold
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                text: Strings.localized(learningConversation.goal)
                                font.pixelSize: Theme.scaledSize(21)
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            RowLayout {
                                spacing: 20
                                Layout.fillWidth: true

                                Repeater {
                                    model: [
                                        { count: reviewRoot.count("turns"), label: Strings.t("Replies", "Antworten") },
                                        { count: reviewRoot.count("ownReplies"), label: Strings.t("Own replies", "Eigene Antworten") },
                                        { count: reviewRoot.count("preparedReplies"), label: Strings.t("Reply cards", "Antwortkarten") }
                                    ]
                                    delegate: ColumnLayout {
                                        id: tile
                                        required property var modelData
                                        required property int index
                                        objectName: "conversationReviewCount_" + index
                                        spacing: 4
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: 0
                                        Layout.preferredWidth: 1

                                        AppLabel {
                                            objectName: "conversationReviewFigure_" + tile.index
                                            text: Strings.number(tile.modelData.count)
                                            color: Theme.brand
                                            font.pixelSize: Theme.scaledSize(28)
                                            font.weight: Font.DemiBold
                                            Layout.fillWidth: true
                                        }
                                        AppLabel {
                                            text: tile.modelData.label
                                            color: Theme.secondaryText
                                            wrapMode: Text.Wrap
                                            Layout.fillWidth: true
                                        }
                                    }
                                }
                            }
                            AppLabel {
                                text: Strings.t("Conversation is extra practice. To move along the course, complete a lesson on your path.",
                                                "Gespräche sind zusätzliche Übung. Für den nächsten Kursschritt schließt du eine Lektion auf deinem Lernpfad ab.")
                                color: Theme.secondaryText
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                objectName: "conversationReviewDayNote"
                                visible: reviewRoot.count("turns") < 3
                                text: Strings.t("Your replies are saved in the practice counts. Three replies make a practice day.",
                                                "Deine Antworten sind in den Übungszählern gespeichert. Drei Antworten zählen als Übungstag.")
                                color: Theme.secondaryText
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }

                    // The learner's replies with the service's remarks.
                    ColumnLayout {
                        objectName: "conversationReviewNotes"
                        visible: reviewRoot.notes.length > 0
                        spacing: 12
                        Layout.fillWidth: true

                        AppLabel {
                            text: Strings.t("Look at your words again", "Deine Wörter noch einmal ansehen")
                            font.pixelSize: Theme.scaledSize(21)
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: reviewRoot.notes
                            delegate: Rectangle {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredHeight: noteFields.implicitHeight + 28
                                radius: 16
                                color: Theme.learningSun
                                border.color: Theme.learningSunBorder

                                ColumnLayout {
                                    id: noteFields
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    anchors.margins: 14
                                    spacing: 8
                                    AppLabel {
                                        text: modelData.own === true ? Strings.t("Your own reply", "Deine eigene Antwort")
                                                                     : Strings.t("Your chosen reply", "Deine gewählte Antwort")
                                        color: Theme.secondaryText
                                        font.weight: Font.DemiBold
                                        wrapMode: Text.Wrap
                                        Layout.fillWidth: true
                                    }
                                    AppLabel {
                                        text: modelData.reply || ""
                                        font.pixelSize: Theme.scaledSize(19)
                                        wrapMode: Text.Wrap
                                        Layout.fillWidth: true
                                    }
                                    AppLabel {
                                        text: modelData.feedback || ""
                                        wrapMode: Text.Wrap
                                        Layout.fillWidth: true
                                    }
                                }
                            }
                        }
                    }

                    AppLabel {
                        text: Strings.t("Phrases to take with you", "Wendungen zum Mitnehmen")
                        font.pixelSize: Theme.scaledSize(21)
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    AppLabel {
                        text: Strings.t("Keep only the phrases you want to practise. Kept phrases stay in your local vocabulary; the rest of the conversation is cleared when you leave.",
                                        "Behalte die Wendungen, die du üben möchtest. Behaltene Wendungen bleiben in deinen lokalen Vokabeln. Der übrige Gesprächstext wird beim Verlassen gelöscht.")
                        color: Theme.secondaryText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    AppLabel {
                        text: Strings.t("Keep in this word set", "In diesem Vokabelset behalten")
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    AppComboBox {
                        id: sets
                        objectName: "conversationPhraseSet"
                        model: reviewRoot.wordSets
                        textRole: "title"
                        valueRole: "id"
                        currentIndex: reviewRoot.selectedIndex()
                        accessibleLabel: Strings.t("Word set for conversation phrases", "Vokabelset für Gesprächswendungen")
                        Layout.fillWidth: true
                        onActivated: index => {
                            reviewRoot.selectedSet = reviewRoot.wordSets[index].id
                            // The choice broke the binding; the entry follows the set again.
                            currentIndex = Qt.binding(() => reviewRoot.selectedIndex())
                        }
                    }

                    Repeater {
                        id: phraseRepeater
                        model: phraseModel

                        delegate: Rectangle {
                            id: card

                            required property int index
                            required property string phrase
                            required property string meaning
                            required property bool canKeep
                            required property bool saved
                            required property int messageIndex

                            function focusAction() {
                                const target = keep.enabled ? keep : playback
                                if (!target.visible || !target.enabled)
                                    return false
                                target.forceActiveFocus()
                                return true
                            }
                            function focusMoved(button) {
                                if (button.activeFocus) {
                                    reviewRoot.focusedPhrase = card.index
                                } else if (reviewRoot.focusedPhrase === card.index) {
                                    reviewRoot.focusedPhrase = -1
                                }
                            }

                            objectName: "conversationReviewPhrase_" + index
                            Layout.fillWidth: true
                            Layout.preferredHeight: phraseFields.implicitHeight + 32
                            radius: 16
                            color: Theme.surface
                            border.color: Theme.learningSkyBorder

                            ColumnLayout {
                                id: phraseFields
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 16
                                spacing: 10

                                AppLabel {
                                    text: card.phrase
                                    font.pixelSize: Theme.scaledSize(20)
                                    font.weight: Font.DemiBold
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                AppLabel {
                                    text: card.meaning
                                    color: Theme.secondaryText
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                Flow {
                                    id: buttons
                                    spacing: 8
                                    Layout.fillWidth: true

                                    AppButton {
                                        id: playback
                                        objectName: "playReviewPhrase_" + card.index
                                        visible: card.messageIndex >= 0
                                        width: Math.min(implicitWidth, buttons.width)
                                        iconName: learningAudio.busy ? "stop" : "volume-high"
                                        text: learningAudio.busy ? Strings.t("Stop playback", "Vorlesen stoppen")
                                                                 : Strings.t("Listen", "Anhören")
                                        onClicked: {
                                            if (learningAudio.busy)
                                                learningAudio.stop()
                                            else
                                                learningAudio.playConversation(card.messageIndex)
                                        }
                                        onActiveFocusChanged: card.focusMoved(playback)
                                    }
                                    AppButton {
                                        id: keep
                                        objectName: "keepConversationPhrase_" + card.index
                                        width: Math.min(implicitWidth, buttons.width)
                                        iconName: card.saved ? "check" : "star"
                                        text: card.saved ? Strings.t("Kept", "Behalten") : Strings.t("Keep phrase", "Wendung behalten")
                                        enabled: card.canKeep && !card.saved
                                        onClicked: reviewRoot.keepPhrase(card.index, keep.activeFocus)
                                        onActiveFocusChanged: card.focusMoved(keep)
                                    }
                                }
                                AppLabel {
                                    visible: !card.canKeep
                                    text: Strings.t("You can listen here. Vocabulary practice needs a distinct phrase and meaning, each up to 160 characters.",
                                                    "Hier kannst du die Wendung anhören. Für das Vokabeltraining brauchst du unterschiedliche Wendungen und Bedeutungen mit jeweils höchstens 160 Zeichen.")
                                    color: Theme.secondaryText
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }

                    AppLabel {
                        id: playbackErrorLine
                        objectName: "conversationReviewPlaybackError"
                        visible: learningAudio.error.length > 0
                        text: Strings.readAloudError(learningAudio.error, learningAudio.language,
                                                     learning.learner.listeningOnline === true)
                        color: Theme.warning
                        Layout.fillWidth: true
                        onTextChanged: () => { if (playbackErrorLine.text.length > 0) reviewRoot.announce(playbackErrorLine.text) }
                    }
                    AppLabel {
                        objectName: "conversationReviewOnlineVoice"
                        visible: !!learning.learner && learning.learner.listeningOnline === true
                        text: Strings.t("Your online voice sends this phrase to the speech service only when you press Listen.",
                                        "Deine Online-Stimme sendet diese Wendung erst beim Anhören an den Sprachdienst.")
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                    AppLabel {
                        id: keepErrorLine
                        objectName: "conversationReviewKeepError"
                        visible: learningConversation.error.length > 0
                        text: visible ? reviewRoot.keepProblem(learningConversation.error) : ""
                        color: Theme.warning
                        Layout.fillWidth: true
                        onTextChanged: () => { if (keepErrorLine.text.length > 0) reviewRoot.announce(keepErrorLine.text) }
                    }
                    AppLabel {
                        text: Strings.t("Conversation hints can contain mistakes. Reply cards practise understanding; your own replies practise recalling and using phrases.",
                                        "Gesprächshinweise können Fehler enthalten. Antwortkarten üben das Verstehen. Mit eigenen Antworten übst du, Wendungen abzurufen und einzusetzen.")
                        color: Theme.muted
                        Layout.fillWidth: true
                    }
                    Item {
                        Layout.preferredHeight: 8
                    }
                }
            }
        }

        Flow {
            id: actions
            spacing: 8
            Layout.maximumWidth: 1040
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter

            AppButton {
                objectName: "returnFromConversationReview"
                primary: true
                width: Math.min(implicitWidth, actions.width)
                text: Strings.t("Back to my path", "Zurück zu meinem Lernpfad")
                onClicked: reviewRoot.returnRequested()
            }
            AppButton {
                id: openWords
                objectName: "openKeptConversationPhrases"
                visible: reviewRoot.kept > 0
                width: Math.min(implicitWidth, actions.width)
                text: Strings.t("Open this word set", "Dieses Vokabelset öffnen")
                onClicked: reviewRoot.vocabularyRequested(reviewRoot.selectedSet)
            }
            AppButton {
                objectName: "repeatConversation"
                width: Math.min(implicitWidth, actions.width)
                text: Strings.t("Another conversation", "Noch ein Gespräch")
                onClicked: learningConversation.restart()
            }
        }
    }
}
