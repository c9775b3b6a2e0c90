import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "scrolling.js" as Scrolling

// The matching game: a board of cards in two columns, round by round, and the
// completion screen with the first-try score. The controller judges every pick;
// the board is rebuilt only for a new game or round, so a pick keeps the focus.
Item {
    id: root
    objectName: "learningMatchingPane"

    readonly property var game: learning.matching || ({})
    readonly property bool complete: learning.stage === "matching-complete"
    property var cards: []
    property string boardKey: ""
    // The focused item, brought into view again after the layouts' next polish.
    property Item focusToReveal: null
    readonly property bool vocabularyScope: game.scope === "vocabulary"
    // The board's voice dialog is open: the page keeps its Escape key away meanwhile.
    readonly property bool settingsOpen: voiceControls.settingsOpen

    signal leaveRequested()
    signal returnRequested()

    function refreshCards() {
        const key = String(game.revision) + ":" + String(game.round)
        if (key === boardKey)
            return
        boardKey = key
        cards = Array.isArray(game.cards) ? game.cards : []
        if (board.contentItem)
            board.contentItem.contentY = 0
    }

    function cardState(side, id) {
        const live = Array.isArray(game.cards) ? game.cards : []
        for (let i = 0; i < live.length; ++i) {
            if (live[i].side === side && live[i].id === id)
                return live[i]
        }
        return { matched: true, selected: false, missed: false }
    }

    // A pick made from the keyboard hands on the ring with the focus.
    function focusNext(reason) {
        if (!visible || learning.stage !== "matching")
            return
        for (let i = 0; i < cardRepeater.count; ++i) {
            const cell = cardRepeater.itemAt(i)
            if (cell && cell.action.enabled) {
                cell.action.forceActiveFocus(reason)
                return
            }
        }
        nextRound.forceActiveFocus(reason)
    }

    function choose(side, id, byKeyboard) {
        learning.selectMatchingCard(side === 1, id)
        if (game.feedback === "match")
            Qt.callLater(focusNext, byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    function contains(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    // Scrolls the board or the closing screen until the focused item shows
    // whole: a card, the read button under a card of the last row, a button
    // at the foot of the closing screen.
    function reveal(item) {
        if (!item || !item.activeFocus)
            return
        const scroll = contains(gameContent, item) ? board
                     : contains(completeFields, item) ? matchingCompleteScroll : null
        if (!scroll || !scroll.visible)
            return
        const flick = scroll.contentItem
        if (item.height > flick.height)
            flick.contentY = Scrolling.topY(flick, item, 8)
        else
            Scrolling.reveal(flick, item, 8)
    }

    // A new board puts the focus on its round line, which a reader reads, so
    // that Tab starts at the first card.
    function focusBoard() {
        if (!visible || complete)
            return
        roundLine.forceActiveFocus(Qt.OtherFocusReason)
        if (board.contentItem)
            board.contentItem.contentY = 0
    }

    function announce(text) {
        Announcer.polite(root, text)
    }

    function feedbackText() {
        if (game.roundComplete === true)
            return Strings.t("All partners found. Ready for the next step?", "Alle Gegenstücke gefunden. Bereit für den nächsten Schritt?")
        if (game.feedback === "wrong")
            return Strings.t("These cards belong to different pairs. Choose another card and try again.",
                             "Diese Karten gehören zu verschiedenen Paaren. Wähle eine andere Karte und versuche es noch einmal.")
        if (game.feedback === "match")
            return Strings.t("These two belong together!", "Diese beiden gehören zusammen!")
        return ""
    }

    function readLanguage(side) {
        const source = (side === 0) !== (game.reverse === true)
        if (source)
            return String(game.sourceLanguage || "") || "de"
        return String(game.targetLanguage || "") || "en-US"
    }

    // At once, and again once laid out: a screen shown a moment ago has its
    // places only after the layouts' next polish.
    function keepFocusInView() {
        const item = Window.activeFocusItem
        if (item && visible) {
            reveal(item)
            focusToReveal = item
        }
    }

    Component.onCompleted: refreshCards()
    Window.onActiveFocusItemChanged: keepFocusInView()
    Connections {
        target: root.Window.window
        enabled: root.focusToReveal !== null
        function onAfterAnimating() {
            const item = root.focusToReveal
            root.focusToReveal = null
            root.reveal(item)
        }
    }
    onCardsChanged: Qt.callLater(focusBoard)

    Connections {
        target: learning
        function onChanged() {
            root.refreshCards()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            visible: !root.complete

            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4

                FocusHeading {
                    id: roundLine
                    objectName: "matchingRoundLine"
                    Layout.fillWidth: true
                    text: Strings.t("Round %1 of %2", "Runde %1 von %2").arg(Strings.number(Number(root.game.round) || 1)).arg(Strings.number(Number(root.game.rounds) || 1))
                    Accessible.description: progressLine.text
                    font.pixelSize: Theme.scaledSize(21)
                    font.weight: Font.DemiBold
                }

                AppLabel {
                    id: progressLine
                    objectName: "matchingProgressLine"
                    Layout.fillWidth: true
                    text: Strings.t("Matches made: %1 / %2", "Zuordnungen gelöst: %1 / %2").arg(Strings.number(root.game.matched)).arg(Strings.number(root.game.total))
                    color: Theme.secondaryText
                }
            }

            Image {
                source: "qrc:/learning/sarvel/learn-sarvel-discovery.png"
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                sourceSize: Qt.size(128, 128)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                Accessible.ignored: true
            }
        }

        AppScrollView {
            id: board
            objectName: "matchingBoardScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.complete
            clip: true
            contentWidth: availableWidth
            contentHeight: gameContent.implicitHeight
            accessibleName: Strings.t("Match the pairs", "Finde die Paare")
            Accessible.name: accessibleName
            // The pane keeps the focus in view itself (reveal); the shared rule only pages.
            focusReveal.followsFocus: false

            Connections {
                target: board.contentItem
                function onHeightChanged() { root.keepFocusInView() }
            }

            ColumnLayout {
                id: gameContent
                objectName: "matchingBoardContent"
                width: board.availableWidth
                spacing: 16

                GridLayout {
                    Layout.fillWidth: true
                    columns: gameContent.width >= 960 ? 2 : 1
                    columnSpacing: 24
                    rowSpacing: 12

                    AppLabel {
                        objectName: "matchingInstructions"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 2
                        text: Strings.t("Choose a card on either side, then its partner on the other side. Take your time.",
                                        "Wähle eine Karte auf einer Seite und dann ihr Gegenstück auf der anderen. Lass dir Zeit.")
                    }

                    LearningListeningControls {
                        id: voiceControls
                        readingOnly: true
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 1
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 12

                    AppLabel {
                        Layout.fillWidth: true
                        text: Strings.t("First cards", "Erste Karten")
                        font.weight: Font.DemiBold
                    }

                    AppLabel {
                        Layout.fillWidth: true
                        text: Strings.t("Find their partners", "Finde die Gegenstücke")
                        font.weight: Font.DemiBold
                    }

                    Repeater {
                        id: cardRepeater
                        model: root.cards

                        delegate: ColumnLayout {
                            id: cardRow

                            required property var modelData
                            property alias action: card

                            spacing: 0
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: (gameContent.width - 12) / 2
                            Layout.alignment: Qt.AlignTop

                            Button {
                                id: card

                                readonly property var modelData: cardRow.modelData
                                readonly property var cardStatus: {
                                    root.game // evaluated again for every new state record
                                    return root.cardState(modelData.side, modelData.id)
                                }
                                readonly property bool selected: cardStatus.selected === true
                                readonly property bool matched: cardStatus.matched === true
                                readonly property bool missed: cardStatus.missed === true

                                function activate() {
                                    if (enabled)
                                        root.choose(modelData.side, modelData.id, visualFocus)
                                }

                                objectName: "matchingCard_" + modelData.side + "_" + modelData.id
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                implicitHeight: Math.max(64, cardLabel.implicitHeight + 24)
                                padding: 12
                                focusPolicy: Qt.StrongFocus
                                hoverEnabled: Qt.platform.os !== "android"
                                enabled: !matched && learning.stage === "matching"

                                Accessible.role: Accessible.Button
                                Accessible.checkable: true
                                Accessible.checked: selected
                                Accessible.name: String(modelData.text || "")
                                                 + (matched ? Strings.t(", matched", ", gefunden")
                                                    : missed ? Strings.t(", try another partner", ", versuche ein anderes Gegenstück")
                                                    : "")
                                Accessible.onPressAction: activate()
                                Keys.onReturnPressed: activate()
                                Keys.onEnterPressed: activate()

                                onClicked: root.choose(modelData.side, modelData.id, visualFocus)

                                background: Rectangle {
                                    radius: 12
                                    color: card.missed ? Theme.warningSurface
                                           : card.selected ? Theme.selection
                                           : card.matched ? Theme.soft
                                           : card.down ? Theme.pressedSurface
                                           : card.hovered ? Theme.hoverSurface
                                           : Theme.surface
                                    border.width: card.visualFocus || card.selected ? 2 : 1
                                    border.color: card.visualFocus || card.selected ? Theme.focus : Theme.control
                                }

                                contentItem: AppLabel {
                                    id: cardLabel
                                    text: (card.matched ? "✓ " : "") + String(card.modelData.text || "")
                                    color: card.matched ? Theme.secondaryText : Theme.ink
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.scaledSize(16)
                                    font.weight: Font.DemiBold
                                    Accessible.ignored: true
                                }
                            }

                            LearningReadButton {
                                objectName: "matchingRead_" + cardRow.modelData.side + "_" + cardRow.modelData.id
                                Layout.alignment: Qt.AlignRight
                                phrase: String(cardRow.modelData.text || "")
                                description: Strings.t("Read the card aloud", "Karte vorlesen")
                                language: root.readLanguage(cardRow.modelData.side)
                                // Every card has one: the text tells them apart. A found pair's are done with.
                                Accessible.description: phrase
                                focusPolicy: cardRow.action.matched ? Qt.NoFocus : Qt.StrongFocus
                            }
                        }
                    }
                }

                AppLabel {
                    id: feedback
                    objectName: "matchingFeedback"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 48
                    text: root.feedbackText()
                    color: root.game.feedback === "wrong" ? Theme.warning : Theme.ink
                    // Read as it appears: Qt 6.4 has no announcement to send.
                    Accessible.role: Accessible.AlertMessage
                    onTextChanged: {
                        if (feedback.text.length > 0 && root.visible)
                            root.announce(feedback.text)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: !root.complete

            AppButton {
                objectName: "leaveMatching"
                quiet: true
                text: Strings.t("Leave", "Verlassen")
                onClicked: root.leaveRequested()
            }

            Item {
                Layout.fillWidth: true
            }

            AppButton {
                id: nextRound
                objectName: "nextMatchingRound"
                primary: true
                text: root.game.finalRound === true ? Strings.t("Finish", "Abschließen") : Strings.t("Next round", "Nächste Runde")
                enabled: root.game.roundComplete === true
                // Qt 6.4 reads a disabled button as available: it says why it waits.
                Accessible.description: enabled ? "" : Strings.t("Not available yet: match every pair of this round first.",
                                                                 "Noch nicht möglich: Finde zuerst alle Paare dieser Runde.")
                onClicked: learning.nextMatchingRound()
            }
        }

        AppScrollView {
            id: matchingCompleteScroll
            objectName: "matchingCompleteScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.complete
            clip: true
            contentWidth: availableWidth
            contentHeight: completeFields.implicitHeight
            accessibleName: Strings.t("Your result", "Dein Ergebnis")
            Accessible.name: accessibleName
            // As on the board.
            focusReveal.followsFocus: false

            Connections {
                target: matchingCompleteScroll.contentItem
                function onHeightChanged() { root.keepFocusInView() }
            }

            ColumnLayout {
                id: completeFields
                width: Math.min(matchingCompleteScroll.availableWidth, 680)
                x: (matchingCompleteScroll.availableWidth - width) / 2
                spacing: 16

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: resultFields.implicitHeight + 40
                    radius: 24
                    color: Theme.learningSun
                    border.color: Theme.learningSunBorder

                    ColumnLayout {
                        id: resultFields
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 20
                        spacing: 20

                        Image {
                            objectName: "matchingMascot"
                            Layout.preferredWidth: 144
                            Layout.preferredHeight: 144
                            Layout.alignment: Qt.AlignHCenter
                            source: learning.learner.celebrations === false
                                    ? "qrc:/learning/sarvel/learn-sarvel-resting@2x.png"
                                    : "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png"
                            sourceSize: Qt.size(288, 288)
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            Accessible.ignored: true
                        }

                        FocusHeading {
                            objectName: "matchingGreeting"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            readonly property string name: String(learning.learner.name || "").trim()
                            // Without a name the greeting ends at the word, not at a stray comma.
                            text: name.length > 0 ? Strings.t("Nice connections, %1!", "Gut verbunden, %1!").arg(name)
                                                  : Strings.t("Nice connections!", "Gut verbunden!")
                            font.pixelSize: Theme.scaledSize(28)
                            font.weight: Font.DemiBold
                        }

                        AppLabel {
                            objectName: "matchingScore"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            // Read from the right in a right-to-left interface, as the lesson's score is.
                            text: Strings.directed(Strings.number(root.game.clean) + " / " + Strings.number(root.game.total))
                            color: Theme.ink
                            font.pixelSize: Theme.scaledSize(48)
                            font.weight: Font.DemiBold
                        }

                        AppLabel {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: Strings.t("matches made on your first try", "Zuordnungen beim ersten Versuch gelöst")
                            font.pixelSize: Theme.scaledSize(18)
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: nextFields.implicitHeight + 32
                    radius: 18
                    color: Theme.learningSky
                    border.color: Theme.learningSkyBorder

                    ColumnLayout {
                        id: nextFields
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                        spacing: 12

                        AppLabel {
                            Layout.fillWidth: true
                            text: Strings.t("Recognition practised. Ready to recall?", "Wiedererkennen geübt. Bereit zum Erinnern?")
                            font.pixelSize: Theme.scaledSize(21)
                            font.weight: Font.DemiBold
                        }

                        AppLabel {
                            Layout.fillWidth: true
                            color: Theme.secondaryText
                            text: root.vocabularyScope
                                  ? Strings.t("A written test helps you recall words without seeing the answers.",
                                              "Im schriftlichen Test erinnerst du dich an Wörter, ohne die Antworten zu sehen.")
                                  : Strings.t("This was extra practice. To unlock the next course unit, complete the lesson with at least 75% independent answers.",
                                              "Das war eine Extra-Übung. Für die nächste Kurseinheit brauchst du eine vollständige Lektion mit mindestens 75 % selbstständigen Antworten.")
                        }

                        AppButton {
                            objectName: "continueFromMatching"
                            Layout.fillWidth: true
                            primary: true
                            text: root.vocabularyScope ? Strings.t("Try a written test", "Einen schriftlichen Test versuchen")
                                                       : Strings.t("Continue to the lesson", "Weiter zur Lektion")
                            onClicked: {
                                if (root.vocabularyScope)
                                    learning.startVocabulary(true)
                                else
                                    learning.startCourseUnit(String(root.game.unit || ""))
                            }
                        }

                        AppButton {
                            objectName: "returnFromMatching"
                            Layout.fillWidth: true
                            text: root.vocabularyScope ? Strings.t("Back to my vocabulary", "Zurück zu meinen Vokabeln")
                                                       : Strings.t("Back to my journey", "Zurück zu meiner Lernreise")
                            onClicked: root.returnRequested()
                        }

                        AppButton {
                            objectName: "replayMatching"
                            Layout.fillWidth: true
                            quiet: true
                            text: Strings.t("Play another round", "Noch eine Runde spielen")
                            onClicked: {
                                if (root.vocabularyScope)
                                    learning.startMatching()
                                else
                                    learning.startCourseMatching(String(root.game.unit || ""))
                            }
                        }
                    }
                }

                Item {
                    Layout.preferredHeight: 12
                }
            }
        }
    }
}
