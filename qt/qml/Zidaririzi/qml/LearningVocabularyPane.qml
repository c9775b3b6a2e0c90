import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "scrolling.js" as Scrolling

// The word sets of the active learner: choosing and editing sets, adding and
// pasting word pairs, and starting practice, a test or the matching game.
// Every figure is the controller's; the pane keeps only its forms' state.
Item {
    id: root

    readonly property bool narrow: width < 720
    readonly property var overview: learning.vocabularyOverview || ({})
    readonly property bool customSet: learning.activeVocabularySet !== "" && learning.activeVocabularySet !== "default"
    readonly property var setChoices: (learning.vocabularySets || []).map(entry => ({
        id: entry.id,
        title: setTitle(entry.id, entry.title) + Strings.separator + Strings.number(entry.words)
    }))
    readonly property var words: learning.vocabulary || []
    property bool addingWords: false
    property bool inputPending: false
    property Item lastFocus: null

    // Runs a save one turn later, once an input method has handed over what it
    // was composing; a second click meanwhile, or a switch of learner or set,
    // drops it.
    // Qt 6.4 reads a disabled button as available: these say why it waits.
    function noWordsReason() {
        return Strings.t("Not available yet: add a word pair first.", "Noch nicht möglich: Füge zuerst ein Vokabelpaar hinzu.")
    }

    function matchingHintText() {
        return Strings.t("The matching game needs two pairs with different words and meanings.",
                         "Für das Zuordnungsspiel brauchst du zwei Paare mit unterschiedlichen Wörtern und Bedeutungen.")
    }

    function commitInput(action) {
        if (inputPending)
            return
        inputPending = true
        const profileId = learning.learner.id
        const setId = learning.activeVocabularySet
        Qt.inputMethod.commit()
        Qt.callLater(function () {
            root.inputPending = false
            if (root.visible && learning.learner.id === profileId && learning.activeVocabularySet === setId)
                action()
        })
    }

    function setTitle(id, title) {
        if (id === "")
            return Strings.t("All word sets", "Alle Vokabelsets")
        if (id === "default")
            return Strings.t("Unsorted words", "Unsortierte Vokabeln")
        return title || ""
    }

    function wordCount(count) {
        return Strings.number(count) + " " + (count === 1 ? Strings.t("word", "Wort") : Strings.t("words", "Wörter"))
    }

    function dayCount(count) {
        return Strings.number(count) + " " + (count === 1 ? Strings.t("day", "Tag") : Strings.t("days", "Tage"))
    }

    function dateAfter(days) {
        const now = new Date()
        const date = new Date(now.getFullYear(), now.getMonth(), now.getDate() + days)
        const pad = value => (value < 10 ? "0" : "") + value
        return date.getFullYear() + "-" + pad(date.getMonth() + 1) + "-" + pad(date.getDate())
    }

    function editSet(editing) {
        setDialog.setId = editing ? learning.activeVocabularySet : ""
        setName.text = editing ? (overview.title || "") : ""
        testDate.text = editing ? Strings.digits(overview.testDate) : ""
        setDialog.attempted = false
        setDialog.open()
    }

    function testDateLine() {
        if (overview.hasUpcomingTest && overview.daysUntilTest === 0)
            return Strings.t("Your test is today. Try a calm rehearsal.", "Dein Test ist heute. Probiere einen ruhigen Probedurchlauf.")
        if (overview.hasUpcomingTest)
            return Strings.t("%1 until your test · suggested: %2 per day", "%1 bis zu deinem Test · Vorschlag: %2 pro Tag")
                .arg(dayCount(overview.daysUntilTest || 0)).arg(wordCount(overview.dailyWords || 0))
        // The line only shows with a date; without one it says nothing.
        if (!overview.testDate)
            return ""
        return Strings.t("Saved test date: %1", "Gespeicherter Testtermin: %1").arg(Strings.digits(overview.testDate))
    }

    function saveSet() {
        if (!setDialog.visible)
            return
        setDialog.attempted = true
        const saved = setDialog.setId !== ""
                      ? learning.updateVocabularySet(setDialog.setId, setName.text, testDate.text)
                      : learning.createVocabularySet(setName.text, testDate.text) !== ""
        if (saved)
            setDialog.close()
    }

    function importList() {
        if (!importDialog.visible)
            return
        importDialog.attempted = true
        if (learning.importVocabulary(pastedList.text)) {
            pastedList.clear()
            importDialog.close()
        }
    }

    // The row's button goes with its pair: the focus moves on to the pair that
    // takes its place, the one before it after the last, or the set picker,
    // which reads the set's new count, when none is left.
    function removePair(index, id, byKeyboard) {
        learning.removeWord(id)
        const count = list.count
        let target = list.headerItem ? list.headerItem.setPicker : null
        if (count > 0) {
            const at = Math.min(index, count - 1)
            list.positionViewAtIndex(at, ListView.Contain)
            list.forceLayout()
            const row = list.itemAtIndex(at)
            if (row)
                target = row.removeButton
        }
        if (target)
            target.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    // Polite or assertive notice for a screen reader, where this Qt has it.
    function announce(text, assertive) {
        Announcer.send(root, text, assertive)
    }

    // Keeps the control that has the keyboard focus 8 pixels inside the list's visible band.
    function revealFocus() {
        const item = root.Window.activeFocusItem
        let holder = item
        while (holder && holder.parent !== list.contentItem)
            holder = holder.parent
        // A list with no room shows nothing, whatever its position.
        if (!holder || list.height <= 0)
            return
        Scrolling.reveal(list, item, 8)
        keepNeighbours(holder)
    }

    // The list makes the rows past its visible band later, a few at a time and
    // only once it has scrolled: the rows on either side of the focused part
    // are made now, inside the display margins, for the reader's next step.
    // Without rows there is nothing to make, and a layout of an empty list
    // takes it back to its top, away from the form the focus is in.
    function keepNeighbours(holder) {
        if (list.count === 0)
            return
        const top = holder.y - list.spacing
        const bottom = holder.y + holder.height + list.spacing
        list.displayMarginBeginning = Math.max(0, Math.ceil(list.contentY - top) + 1)
        list.displayMarginEnd = Math.max(0, Math.ceil(bottom - list.contentY - list.height) + 1)
        list.forceLayout()
    }

    // The word row a control lies in, or null.
    function rowOf(item) {
        for (let it = item; it; it = it.parent) {
            if (it.parent === list.contentItem)
                return it.removeButton !== undefined ? it : null
        }
        return null
    }

    function focusRow(index, reason) {
        let row = list.itemAtIndex(index)
        if (!row) {
            list.positionViewAtIndex(index, ListView.Contain)
            list.forceLayout()
            row = list.itemAtIndex(index)
        }
        if (row)
            row.removeButton.forceActiveFocus(reason)
        return !!row && row.removeButton.activeFocus
    }

    // Tab follows the order the list made its rows in, which is not the
    // list's (it makes them upwards when scrolled up, and a row still being
    // made already sits in that order, unplaced): a Tab or Shift+Tab on a row
    // moves to the next row in list order, or past the rows at either end.
    function stepRow(event, index) {
        if ((event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) !== 0)
            return false
        const forward = event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier) === 0
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason
        const target = index + (forward ? 1 : -1)
        if (target >= 0 && target < list.count)
            return focusRow(target, reason)
        const focused = root.Window.activeFocusItem
        let it = focused
        for (let step = 0; step < 1000; ++step) {
            it = it.nextItemInFocusChain(forward)
            if (!it || it === focused)
                return false
            if (!rowOf(it)) {
                it.forceActiveFocus(reason)
                return true
            }
        }
        return false
    }

    // Tab into the rows from above starts at the first, Shift+Tab from below at the last.
    function enterRows(forward) {
        const row = rowOf(root.Window.activeFocusItem)
        const first = forward ? 0 : list.count - 1
        if (row && row.index !== first)
            focusRow(first, forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    function focusArrived(item) {
        const previous = lastFocus
        lastFocus = item
        const reason = item ? item.focusReason : undefined
        if (previous && rowOf(item) && !rowOf(previous)
                && (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason)
                && previous.nextItemInFocusChain(reason === Qt.TabFocusReason) === item)
            Qt.callLater(enterRows, reason === Qt.TabFocusReason)
        Qt.callLater(revealFocus)
    }

    objectName: "learningVocabularyPane"

    // The words arrive as a new list after every change; a new model would take
    // the view back to its top, so the reader's place is carried over.
    onWordsChanged: showWords(root.Window.activeFocusItem)

    function showWords(focused) {
        const offset = list.offset
        // A new model gives the view's first row the focus, which would take
        // it from the control in the header and scroll to that row.
        const byKeyboard = !!focused && focused.visualFocus === true
        list.model = words
        list.currentIndex = -1
        list.forceLayout()
        list.offset = offset
        list.keepOffset()
        if (focused && !focused.activeFocus && focused.visible)
            focused.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    Component.onCompleted: list.model = words
    Window.onActiveFocusItemChanged: focusArrived(Window.activeFocusItem)


    ListView {
        id: list

        // How far the view's top lies below the top of the header.
        property real offset: 0
        property bool keeping: false

        function keepOffset() {
            keeping = true
            contentY = originY + Math.max(0, Math.min(offset, contentHeight - height))
            keeping = false
        }

        objectName: "vocabularyWordList"
        anchors.fill: parent
        clip: true
        spacing: 16
        boundsBehavior: Flickable.StopAtBounds
        Keys.onPressed: event => listReveal.scrollByKey(event)
        // The pane keeps the focused control in view itself, on a resize too
        // (revealFocus, which makes the rows round it as well); this one only pages.
        onHeightChanged: Qt.callLater(root.revealFocus)

        FocusReveal {
            id: listReveal
            flickable: list
            followsFocus: false
        }
        // The header's height follows the width and the forms; the view keeps its place.
        onOriginYChanged: keepOffset()
        onContentYChanged: {
            if (!keeping)
                offset = contentY - originY
        }

        ScrollBar.vertical: ScrollBar {
            Accessible.name: Strings.t("Vocabulary", "Vokabeln")
            Accessible.focusable: false
        }

        header: ColumnLayout {
            id: listHeader

            // Where the focus goes when a dialog's work has taken its control away.
            readonly property Item setPicker: picker

            function saveWord() {
                // The form opened by an empty set stays open for the next pair:
                // the focus goes back into it, never into a hidden field.
                const shown = wordForm.visible
                if (!learning.addWord(wordSource.text, wordTarget.text))
                    return
                if (shown)
                    root.addingWords = true
                wordSource.clear()
                wordTarget.clear()
                wordSource.forceActiveFocus()
            }

            width: list.width
            spacing: 16

            RowLayout {
                spacing: 16
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0

                    AppLabel {
                        objectName: "vocabularyHeadline"
                        text: Strings.t("A little practice, exactly where you need it.", "Ein bisschen Übung, genau da, wo du sie brauchst.")
                        font.pixelSize: Theme.scaledSize(root.narrow ? 22 : 26)
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        text: Strings.t("Keep a word set for each topic or test. Sarvel remembers what needs another try, separately in each direction.",
                                        "Lege für jedes Thema oder jeden Test ein Vokabelset an. Sarvel merkt sich, was noch Übung braucht – für jede Richtung getrennt.")
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                }

                Image {
                    objectName: "vocabularyPicture"
                    source: "qrc:/learning/cards/learn-card-book.png"
                    visible: !root.narrow
                    fillMode: Image.PreserveAspectFit
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 96
                    Accessible.ignored: true
                }
            }

            AppLabel {
                text: Strings.t("My word sets", "Meine Vokabelsets")
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                AppComboBox {
                    id: picker
                    objectName: "vocabularySetPicker"
                    model: root.setChoices
                    textRole: "title"
                    valueRole: "id"
                    selectionValue: learning.activeVocabularySet
                    accessibleLabel: Strings.t("Word set", "Vokabelset")
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    onActivated: learning.selectVocabularySet(currentValue)
                }

                AppButton {
                    objectName: "newVocabularySet"
                    iconName: "plus"
                    text: root.narrow ? "" : Strings.t("New set", "Neues Set")
                    hint: Strings.t("Create a word set", "Vokabelset anlegen")
                    onClicked: root.editSet(false)
                }

                AppButton {
                    objectName: "editVocabularySet"
                    iconName: "gear"
                    hint: Strings.t("Edit this word set", "Dieses Vokabelset bearbeiten")
                    visible: root.customSet
                    onClicked: root.editSet(true)
                }
            }

            Rectangle {
                objectName: "vocabularyPracticeCard"
                radius: 16
                color: Theme.soft
                border.color: Theme.border
                implicitHeight: practiceColumn.implicitHeight + 32
                Layout.fillWidth: true

                ColumnLayout {
                    id: practiceColumn

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    spacing: 12

                    AppLabel {
                        objectName: "vocabularySetTitle"
                        text: root.setTitle(learning.activeVocabularySet, root.overview.title)
                        font.pixelSize: Theme.scaledSize(21)
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "vocabularyFigures"
                        text: Strings.t("%1 · Needs practice: %2 · Due: %3", "%1 · Brauchen Übung: %2 · Fällig: %3")
                              .arg(root.wordCount(root.overview.words || 0))
                              .arg(Strings.number(root.overview.weak))
                              .arg(Strings.number(root.overview.due))
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }

                    AppCheckBox {
                        objectName: "vocabularyReverseToggle"
                        text: Strings.t("Practise the reverse direction", "Umgekehrte Richtung üben")
                        checked: learning.vocabularyReverse
                        Layout.fillWidth: true
                        onToggled: learning.setVocabularyReverse(checked)
                    }

                    AppLabel {
                        objectName: "vocabularyTestDate"
                        text: root.testDateLine()
                        visible: (root.overview.testDate || "") !== ""
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "vocabularySpacingTip"
                        text: Strings.t("Keep your practice sessions short and spread them over several days.",
                                        "Verteile kurze Übungseinheiten auf mehrere Tage.")
                        visible: root.overview.hasUpcomingTest === true
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }

                    Flow {
                        spacing: 8
                        Layout.fillWidth: true

                        AppButton {
                            objectName: "targetVocabularyPractice"
                            text: Strings.t("Targeted practice", "Gezielt üben")
                            primary: true
                            enabled: learning.vocabulary.length > 0
                            Accessible.description: enabled ? "" : root.noWordsReason()
                            onClicked: learning.startVocabulary(false)
                        }

                        AppButton {
                            objectName: "startVocabularyTest"
                            // The card's own fill would hide a resting button.
                            outlined: true
                            text: Strings.t("Test myself · up to 10 words", "Mich testen · bis zu 10 Wörter")
                            enabled: learning.vocabulary.length > 0
                            Accessible.description: enabled ? "" : root.noWordsReason()
                            onClicked: learning.startVocabulary(true)
                        }

                        AppButton {
                            objectName: "startMatchingGame"
                            outlined: true
                            text: Strings.t("Play with word pairs", "Mit Wortpaaren spielen")
                            enabled: learning.matchingPairCount >= 2
                            // Qt 6.4 reads a disabled button as available: the hint below says why.
                            Accessible.description: enabled ? "" : root.matchingHintText()
                            onClicked: learning.startMatching()
                        }
                    }

                    AppLabel {
                        objectName: "vocabularyMatchingHint"
                        text: Strings.t("The matching game needs two pairs with different words and meanings.",
                                        "Für das Zuordnungsspiel brauchst du zwei Paare mit unterschiedlichen Wörtern und Bedeutungen.")
                        visible: learning.matchingPairCount < 2
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                }
            }

            Flow {
                spacing: 8
                Layout.fillWidth: true

                AppButton {
                    objectName: "addVocabularyWord"
                    iconName: "plus"
                    text: Strings.t("Add a word", "Vokabel hinzufügen")
                    checked: root.addingWords
                    onClicked: root.addingWords = !root.addingWords
                }

                AppButton {
                    objectName: "pasteVocabularyList"
                    iconName: "paste"
                    text: Strings.t("Paste a word list", "Vokabelliste einfügen")
                    // The focus comes back here from a list that was added: the result is read with it.
                    Accessible.description: importResult.visible ? importResult.text : ""
                    onClicked: {
                        importDialog.attempted = false
                        importDialog.open()
                    }
                }

                AppButton {
                    objectName: "removeVocabularySet"
                    text: Strings.t("Remove set", "Set entfernen")
                    quiet: true
                    visible: root.customSet
                    onClicked: removeDialog.open()
                }
            }

            ColumnLayout {
                id: wordForm
                objectName: "vocabularyAddForm"
                visible: root.addingWords || learning.vocabulary.length === 0
                spacing: 12
                Layout.fillWidth: true

                AppLabel {
                    text: Strings.t("New words go into the selected set. With ‘All word sets’, they go into ‘Unsorted words’.",
                                    "Neue Wörter kommen in das gewählte Set. Bei „Alle Vokabelsets“ werden sie unter „Unsortierte Vokabeln“ abgelegt.")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }

                AppLabel {
                    text: Strings.t("Word or phrase you know", "Wort oder Wendung, die du kennst")
                    Layout.fillWidth: true
                }

                ToolTextField {
                    id: wordSource

                    objectName: "newVocabularySource"
                    maximumLength: 160
                    Layout.fillWidth: true
                    Accessible.name: Strings.t("Original vocabulary", "Ausgangsvokabel")
                }

                AppLabel {
                    text: Strings.t("Meaning in the other language", "Bedeutung in der anderen Sprache")
                    Layout.fillWidth: true
                }

                ToolTextField {
                    id: wordTarget

                    objectName: "newVocabularyTarget"
                    maximumLength: 160
                    Layout.fillWidth: true
                    Accessible.name: Strings.t("Vocabulary translation", "Übersetzung der Vokabel")
                    // An incomplete pair still goes to the controller, which says what is missing.
                    onAccepted: addWordButton.clicked()
                }

                AppButton {
                    id: addWordButton

                    objectName: "saveVocabularyWord"
                    text: Strings.t("Save word pair", "Vokabelpaar speichern")
                    enabled: wordSource.hasVisibleText && wordTarget.hasVisibleText
                    // Qt 6.4 reads a disabled button as available: it says why it waits.
                    Accessible.description: enabled ? "" : Strings.t("Not available yet: enter the word and its meaning first.",
                                                                     "Noch nicht möglich: Gib zuerst das Wort und seine Bedeutung ein.")
                    focusPolicy: Qt.platform.os === "android" ? Qt.TabFocus : Qt.StrongFocus
                    onClicked: root.commitInput(listHeader.saveWord)
                }
            }

            AppLabel {
                id: importResult
                objectName: "vocabularyImportResult"
                // No import yet: no figures to put in.
                text: learning.importResult.added === undefined ? ""
                      : Strings.t("Word pairs added: %1 · Duplicates skipped: %2", "Vokabelpaare hinzugefügt: %1 · Doppelte Einträge übersprungen: %2")
                            .arg(Strings.number(learning.importResult.added)).arg(Strings.number(learning.importResult.duplicates))
                visible: learning.importResult.added !== undefined
                color: Theme.success
                Layout.fillWidth: true
            }

            AppLabel {
                objectName: "vocabularySecure"
                text: Strings.t("%1 remembered across spaced reviews in this direction", "%1 durch verteiltes Wiederholen in dieser Richtung gefestigt")
                      .arg(root.wordCount(root.overview.secure || 0))
                color: Theme.secondaryText
                Layout.fillWidth: true
            }

            Item {
                Layout.preferredHeight: 4
            }
        }

        delegate: RowLayout {
            id: row

            required property var modelData
            required property int index

            readonly property Item removeButton: removeWord

            objectName: "vocabularyWord_" + index
            width: ListView.view.width
            spacing: 8

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.minimumWidth: 0

                AppLabel {
                    id: pairLabel

                    objectName: "vocabularyPair"
                    text: Strings.directed(learning.vocabularyReverse
                                           ? Strings.embedded(row.modelData.target) + Strings.towards + Strings.embedded(row.modelData.source)
                                           : Strings.embedded(row.modelData.source) + Strings.towards + Strings.embedded(row.modelData.target))
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }

                AppLabel {
                    text: Strings.t("Attempts: %1 · Mistakes: %2", "Versuche: %1 · Fehler: %2")
                          .arg(Strings.number(row.modelData.attempts)).arg(Strings.number(row.modelData.mistakes))
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }
            }

            AppButton {
                id: removeWord
                objectName: "removeVocabularyWord"
                iconName: "trash-can"
                hint: Strings.t("Remove vocabulary pair", "Vokabelpaar entfernen")
                // Every row's button has the same name; the pair tells them apart.
                Accessible.description: pairLabel.text
                onClicked: root.removePair(row.index, row.modelData.id, visualFocus)
                Keys.onTabPressed: event => event.accepted = root.stepRow(event, row.index)
                Keys.onBacktabPressed: event => event.accepted = root.stepRow(event, row.index)
            }
        }

        footer: AppLabel {
            width: list.width
            topPadding: 20
            bottomPadding: 16
            text: Strings.t("Your word sets, test dates and answers stay on this device.",
                            "Deine Vokabelsets, Testtermine und Antworten bleiben auf diesem Gerät.")
            color: Theme.secondaryText
        }
    }

    AppDialog {
        id: setDialog

        property string setId: ""
        property bool attempted: false

        objectName: "vocabularySetDialog"
        title: setId !== "" ? Strings.t("Edit word set", "Vokabelset bearbeiten") : Strings.t("A new word set", "Ein neues Vokabelset")
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: {
            setScroll.contentItem.contentY = 0
            setName.forceActiveFocus()
        }

        AppScrollView {
            id: setScroll

            accessibleName: setDialog.title

            width: setDialog.availableWidth
            contentWidth: availableWidth
            clip: true
            implicitHeight: Math.min(setFields.implicitHeight,
                                     Math.max(100, (setDialog.parent ? setDialog.parent.height : 0)
                                                   - (setDialog.header ? setDialog.header.height : 0) - 64))

            ColumnLayout {
                id: setFields

                width: setScroll.availableWidth
                spacing: 12

                AppLabel {
                    text: Strings.t("Give it a name", "Gib ihm einen Namen")
                    Layout.fillWidth: true
                }

                ToolTextField {
                    id: setName

                    objectName: "vocabularySetName"
                    maximumLength: 80
                    placeholderText: Strings.t("For example: Unit 4 · Animals", "Zum Beispiel: Lektion 4 · Tiere")
                    Accessible.name: Strings.t("Word set name", "Name des Vokabelsets")
                    Layout.fillWidth: true
                    onAccepted: saveSetButton.clicked()
                }

                AppLabel {
                    text: Strings.t("Upcoming test · optional", "Nächster Test · optional")
                    Layout.fillWidth: true
                }

                // Written in the interface language's digits, as its example; the
                // controller takes a date in any digits.
                ToolTextField {
                    id: testDate

                    objectName: "vocabularyTestDate"
                    maximumLength: 10
                    placeholderText: Strings.t("YYYY-MM-DD", "JJJJ-MM-TT")
                    inputMethodHints: Qt.ImhDate
                    Accessible.name: Strings.t("Test date, year-month-day, or leave empty", "Testdatum, Jahr-Monat-Tag, oder leer lassen")
                    Layout.fillWidth: true
                    onAccepted: saveSetButton.clicked()
                }

                Flow {
                    spacing: 8
                    Layout.fillWidth: true

                    AppButton {
                        objectName: "vocabularyDateTomorrow"
                        text: Strings.t("Tomorrow", "Morgen")
                        quiet: true
                        onClicked: testDate.text = Strings.digits(root.dateAfter(1))
                    }

                    AppButton {
                        objectName: "vocabularyDateWeek"
                        text: Strings.t("In one week", "In einer Woche")
                        quiet: true
                        onClicked: testDate.text = Strings.digits(root.dateAfter(7))
                    }

                    AppButton {
                        objectName: "vocabularyDateNone"
                        text: Strings.t("No date", "Kein Termin")
                        quiet: true
                        onClicked: testDate.clear()
                    }
                }

                AppLabel {
                    objectName: "vocabularyDateExample"
                    text: Strings.t("Use year-month-day, for example 2026-12-10. Leave empty for everyday practice.",
                                    "Nutze Jahr-Monat-Tag, zum Beispiel 2026-12-10. Für tägliches Üben kannst du das Feld leer lassen.")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }

                AppLabel {
                    objectName: "vocabularySetError"
                    text: learning.error === "sets" ? Strings.t("Up to 32 named sets fit in one profile.", "In ein Profil passen bis zu 32 benannte Sets.")
                        : learning.error === "storage" ? Strings.t("The set could not be saved. Check available storage.", "Das Set konnte nicht gespeichert werden. Prüfe den freien Speicher.")
                        : Strings.t("Enter a name and a valid date, or leave the date empty. Your entries are still here.",
                                    "Trage einen Namen und ein gültiges Datum ein oder lass das Datum leer. Deine Eingaben bleiben erhalten.")
                    visible: setDialog.attempted && ["set", "sets", "storage"].indexOf(learning.error) >= 0
                    color: Theme.warning
                    Accessible.role: Accessible.AlertMessage
                    Layout.fillWidth: true
                    onVisibleChanged: if (visible) root.announce(text, true)
                }

                AppButton {
                    id: saveSetButton

                    objectName: "saveVocabularySet"
                    text: Strings.t("Save word set", "Vokabelset speichern")
                    primary: true
                    enabled: setName.hasVisibleText
                    Accessible.description: enabled ? "" : Strings.t("Not available yet: give the word set a name first.",
                                                                     "Noch nicht möglich: Gib dem Vokabelset zuerst einen Namen.")
                    focusPolicy: Qt.platform.os === "android" ? Qt.TabFocus : Qt.StrongFocus
                    onClicked: {
                        if (enabled)
                            root.commitInput(root.saveSet)
                    }
                }
            }
        }
    }

    AppDialog {
        id: importDialog

        property bool attempted: false

        objectName: "vocabularyImportDialog"
        title: Strings.t("Bring your own word list", "Bring deine Vokabelliste mit")
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: {
            importScroll.contentItem.contentY = 0
            pastedList.forceActiveFocus()
        }

        AppScrollView {
            id: importScroll

            accessibleName: importDialog.title

            width: importDialog.availableWidth
            contentWidth: availableWidth
            clip: true
            implicitHeight: Math.min(importFields.implicitHeight,
                                     Math.max(100, (importDialog.parent ? importDialog.parent.height : 0)
                                                   - (importDialog.header ? importDialog.header.height : 0) - 64))

            ColumnLayout {
                id: importFields

                width: importScroll.availableWidth
                spacing: 12

                AppLabel {
                    text: Strings.t("Paste two columns from a spreadsheet: the original on the left, its meaning on the right. One word pair per line, separated by a tab. No header row.",
                                    "Füge zwei Spalten aus einer Tabelle ein: links das Original, rechts die Bedeutung. Ein Vokabelpaar pro Zeile, getrennt durch einen Tabulator. Ohne Kopfzeile.")
                    Layout.fillWidth: true
                }

                // Its own scroll view, so that a long list scrolls inside the box.
                AppScrollView {
                    id: pastedScroll

                    accessibleName: Strings.t("Two-column vocabulary list", "Zweispaltige Vokabelliste")

                    clip: true
                    Layout.fillWidth: true
                    Layout.preferredHeight: 180

                    TextArea {
                        id: pastedList

                        objectName: "vocabularyImportText"
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.family
                        font.pixelSize: Theme.uiSize
                        color: Theme.ink
                        placeholderTextColor: Theme.muted
                        selectByMouse: true
                        placeholderText: "Hund\tdog\nKatze\tcat"
                        Accessible.name: Strings.t("Two-column vocabulary list", "Zweispaltige Vokabelliste")
                        // Tab belongs to the list's columns; Ctrl+Tab leaves the area.
                        Keys.onPressed: event => {
                            if ((event.modifiers & Qt.ControlModifier) && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)) {
                                const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                                const next = pastedList.nextItemInFocusChain(forward)
                                if (next)
                                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                                event.accepted = true
                            }
                        }

                        background: Rectangle {
                            radius: 10
                            color: Theme.surface
                            border.width: pastedList.activeFocus ? 2 : 1
                            border.color: pastedList.activeFocus ? Theme.focus : Theme.control
                        }
                    }
                }

                AppLabel {
                    objectName: "vocabularyImportError"
                    text: learning.importResult.error === "format"
                          ? Strings.t("Check line %1: it needs exactly two non-empty columns, with at most 160 characters each. Nothing was imported.",
                                      "Prüfe Zeile %1: Sie braucht genau zwei ausgefüllte Spalten mit höchstens je 160 Zeichen. Es wurde nichts importiert.")
                            .arg(Strings.number(learning.importResult.line))
                          : learning.importResult.error === "storage"
                          ? Strings.t("The list could not be saved. Your original entries are preserved.",
                                      "Die Liste konnte nicht gespeichert werden. Deine ursprünglichen Einträge bleiben erhalten.")
                          : Strings.t("Check the list size. One import supports up to 500 pairs, within the profile limit of 500 words. Nothing was imported.",
                                      "Prüfe die Listengröße. Ein Import unterstützt bis zu 500 Paare, innerhalb der Profilgrenze von 500 Vokabeln. Es wurde nichts importiert.")
                    visible: importDialog.attempted && (learning.importResult.error || "") !== ""
                    color: Theme.warning
                    Accessible.role: Accessible.AlertMessage
                    Layout.fillWidth: true
                    onVisibleChanged: if (visible) root.announce(text, true)
                }

                AppButton {
                    objectName: "importVocabularyPairs"
                    text: Strings.t("Add these word pairs", "Diese Vokabelpaare hinzufügen")
                    primary: true
                    enabled: (pastedList.text + pastedList.preeditText).trim().length > 0
                    Accessible.description: enabled ? "" : Strings.t("Not available yet: paste a word list first.",
                                                                     "Noch nicht möglich: Füge zuerst eine Vokabelliste ein.")
                    focusPolicy: Qt.platform.os === "android" ? Qt.TabFocus : Qt.StrongFocus
                    onClicked: root.commitInput(root.importList)
                }

                AppLabel {
                    text: Strings.t("Existing pairs in this set are skipped. The list is processed locally and never sent to the learning service.",
                                    "Vorhandene Paare in diesem Set werden übersprungen. Die Liste wird lokal verarbeitet und niemals an den Lerndienst gesendet.")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }
            }
        }
    }

    AppDialog {
        id: removeDialog

        objectName: "removeVocabularySetDialog"
        title: Strings.t("Remove this word set?", "Dieses Vokabelset entfernen?")
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        ColumnLayout {
            width: removeDialog.availableWidth
            spacing: 16

            AppLabel {
                text: Strings.t("Its words move into ‘Unsorted words’. Their practice progress remains. Only the set name and test date are removed.",
                                "Die Wörter werden nach „Unsortierte Vokabeln“ verschoben. Ihr Übungsfortschritt bleibt erhalten. Nur der Setname und der Testtermin werden entfernt.")
                Layout.fillWidth: true
            }

            AppButton {
                objectName: "confirmRemoveVocabularySet"
                text: Strings.t("Keep words and remove set", "Wörter behalten und Set entfernen")
                onClicked: {
                    learning.removeVocabularySet(learning.activeVocabularySet)
                    // Its opener went with the set.
                    if (!root.customSet && list.headerItem)
                        removeDialog.opener = list.headerItem.setPicker
                    removeDialog.close()
                }
            }
        }
    }
}
