import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "scrolling.js" as Scrolling

// One exercise of a running activity at a time: the card with the task and the
// answer controls, the verdict, the action bar below it, and the result screen
// once the activity is finished. It also holds the learner's unsent answer, which
// belongs to the exercise on screen and is cleared as soon as another one shows.
ColumnLayout {
    id: view

    property bool narrow: false

    readonly property var task: learning.exercise || ({})
    readonly property string taskType: String(task.type || "")
    readonly property bool gapTask: taskType === "choice" && String(task.prompt || "").indexOf("____") >= 0
    property string selectedAnswer: ""
    property var selectedTiles: []
    property string exerciseKey: ""
    // When the verdict appeared: the second press of a double click on "Check"
    // lands on "Continue" in the same place and must not skip the verdict.
    property double verdictShownAt: 0
    // A control shown a moment ago (the hint) has no place in the card, nor the
    // card its height, until the layouts' next polish: measured before it, it
    // sat at the card's top. The focused item waits here for that polish.
    property Item focusToReveal: null

    readonly property bool answered: learning.feedback !== ""
    readonly property bool fieldAnswer: taskType === "write" || taskType === "listen"
    readonly property bool readyToCheck: (fieldAnswer ? writtenAnswer.hasVisibleText
                                                      : answerText().trim().length > 0)
                                         && task.canAnswer !== false

    readonly property bool popupOpen: feedbackDetails.popupOpen
    readonly property bool settingsOpen: listeningControls.settingsOpen
    readonly property alias listeningControls: listeningControls
    readonly property alias feedbackDetails: feedbackDetails

    signal leaveRequested()
    signal returnRequested()

    spacing: 12

    function pictureName(code) {
        switch (code) {
        case "cat": return Strings.t("cat", "Katze")
        case "dog": return Strings.t("dog", "Hund")
        case "bird": return Strings.t("bird", "Vogel")
        case "fish": return Strings.t("fish", "Fisch")
        case "tree": return Strings.t("tree", "Baum")
        case "apple": return Strings.t("apple", "Apfel")
        case "ball": return Strings.t("ball", "Ball")
        case "bicycle": return Strings.t("bicycle", "Fahrrad")
        case "book": return Strings.t("book", "Buch")
        case "rocket": return Strings.t("rocket", "Rakete")
        case "water": return Strings.t("glass of water", "Glas Wasser")
        case "sun": return Strings.t("sun", "Sonne")
        }
        return ""
    }

    function resetAnswer() {
        selectedAnswer = ""
        selectedTiles = []
        writtenAnswer.text = ""
    }

    // The text the controller judges: the field as typed, the pieces in the
    // order chosen, or the chosen option or picture code.
    function answerText() {
        if (fieldAnswer)
            return writtenAnswer.text
        if (taskType === "tiles") {
            const pieces = task.options || []
            return selectedTiles.filter(index => index >= 0 && index < pieces.length)
                                .map(index => pieces[index]).join(" ")
        }
        return selectedAnswer
    }

    function toggleTile(index) {
        const tiles = selectedTiles.slice()
        const at = tiles.indexOf(index)
        if (at >= 0)
            tiles.splice(at, 1)
        else
            tiles.push(index)
        selectedTiles = tiles
    }

    // The restart button turns itself off: the focus goes on from the first piece.
    function restartSentence(byKeyboard) {
        selectedTiles = []
        const first = tileRepeater.itemAt(0)
        if (first)
            first.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    // Sent one turn later, and only if the exercise it was made for is still
    // open: a second click, a new exercise or a left activity drops it.
    function submitAnswer() {
        const key = learning.activityKey
        Qt.inputMethod.commit()
        Qt.callLater(deliverAnswer, key)
    }

    function deliverAnswer(key) {
        if (!visible || learning.stage !== "exercise" || learning.feedback !== ""
                || task.canAnswer === false || learning.activityKey !== key)
            return
        learning.answer(answerText())
    }

    function exerciseChanged() {
        const key = learning.stage + ":" + learning.lessonTitle + ":" + learning.position
        if (key !== exerciseKey) {
            exerciseKey = key
            resetAnswer()
            lessonScroll.contentItem.contentY = 0
            Qt.callLater(focusExercise)
        } else if (learning.feedback !== "" && learning.stage === "exercise") {
            Qt.callLater(keepInView)
        }
    }

    function applicationActive() {
        return Qt.application.state === Qt.ApplicationActive
    }

    function focusWrittenExercise() {
        if (visible && applicationActive() && taskType === "write" && learning.feedback === "")
            writtenAnswer.forceActiveFocus()
    }

    // A new exercise takes the focus from the one before (its Continue is gone):
    // the answer field of a writing task, else the heading that reads the task.
    function focusExercise() {
        if (!visible || learning.stage !== "exercise" || learning.feedback !== "")
            return
        if (taskType === "write") {
            focusWrittenExercise()
            return
        }
        // A heading the page landed on while the exercise was still being built counts as unplaced.
        const current = Window.activeFocusItem
        if (!current || !current.visible || contains(view, current) || current.screenHeading === true)
            exerciseHeading.forceActiveFocus(Qt.OtherFocusReason)
    }

    function focusAfterPhrase(key) {
        if (visible && applicationActive() && learning.stage === "exercise" && exerciseKey === key
                && (taskType === "write" || (taskType === "listen" && task.heard === true))
                && learning.feedback === "" && !listeningControls.settingsOpen)
            writtenAnswer.forceActiveFocus()
    }

    // The verdict hides "Check" and disables the answer controls; a keyboard
    // user who answered from here goes on from "Continue". Focus elsewhere on
    // the page, or in a dialog, stays where it is.
    function focusContinue() {
        if (!visible || !nextButton.visible)
            return
        const current = Window.activeFocusItem
        if (!current || !current.visible || !current.enabled || contains(view, current) || contains(current, view))
            nextButton.forceActiveFocus(Qt.TabFocusReason)
    }

    function contains(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    // Scrolls the lesson by the least amount that shows the item with 8 px to spare.
    function revealExerciseControl(item) {
        if (lessonScroll.visible && item)
            Scrolling.reveal(lessonScroll.contentItem, item, 8)
    }

    function revealAnswerField() {
        if (writtenAnswer.activeFocus && lessonScroll.visible)
            revealExerciseControl(writtenAnswer)
    }

    function revealFeedback() {
        if (!lessonScroll.visible || learning.feedback === "")
            return
        const flick = lessonScroll.contentItem
        if (feedbackSurface.height > flick.height)
            flick.contentY = Scrolling.topY(flick, feedbackSurface, 8)
        else
            revealExerciseControl(feedbackSurface)
    }

    // On a resize or a change of the card: the control in the card with the
    // focus, else a verdict on screen. A control the verdict turned off holds
    // the focus only until Continue takes it, and gives way to the verdict.
    function keepInView() {
        const item = Window.activeFocusItem
        if (item && item.visible && item.enabled && contains(lessonContent, item)) {
            revealExerciseControl(item)
            // Placed again once the layouts' next polish has moved it.
            focusToReveal = item
        } else {
            revealFeedback()
        }
    }

    // The verdict is placed once, as it appears, after Continue has the focus;
    // later changes of size keep the focused control in view instead.
    function placeVerdict() {
        focusContinue()
        revealFeedback()
    }

    // What a disabled option says: Qt 6.4 reads it as available.
    function checkedReason() {
        return Strings.t("Not available: this answer has been checked.", "Nicht mehr möglich: Diese Antwort wurde geprüft.")
    }

    function counterText() {
        return Strings.t("Activity %1 of %2", "Aufgabe %1 von %2").arg(Strings.number(learning.position + 1)).arg(Strings.number(learning.total))
    }

    function heading() {
        switch (taskType) {
        case "choice": return Strings.t("Choose the answer that fits", "Wähle die passende Antwort")
        case "tiles": return Strings.t("Put the pieces together", "Bringe die Wörter in die richtige Reihenfolge")
        case "write": return Strings.t("Your turn to write", "Jetzt bist du mit Schreiben dran")
        case "listen": return Strings.t("An ear for language", "Ein Ohr für die Sprache")
        }
        return Strings.t("Try it out loud", "Probier es laut aus")
    }

    function originLabel() {
        switch (learning.contentOrigin) {
        case "speaking": return Strings.t("Speaking", "Sprechen")
        case "listening": return Strings.t("Listening", "Hören")
        case "generated": return Strings.t("New practice", "Neue Übung")
        case "grammar": return Strings.t("Grammar", "Grammatik")
        case "vocabulary": return Strings.t("Your vocabulary", "Deine Vokabeln")
        }
        return Strings.t("Saved practice", "Gespeicherte Übung")
    }

    function mascot() {
        const pose = learning.feedback === "retry" || learning.feedback === "spelling" ? "encouraging"
                   : taskType === "listen" ? "listening"
                   : taskType === "speak" ? "speaking" : "discovery"
        return "qrc:/learning/sarvel/learn-sarvel-" + pose + ".png"
    }

    function feedbackTitle() {
        const verdict = learning.feedback
        if (verdict === "spelling")
            return Strings.t("Correct meaning — a writing tip", "Inhaltlich richtig – ein Schreibhinweis")
        if (verdict === "skipped")
            return Strings.t("You can come back to this phrase any time.", "Du kannst diese Wendung jederzeit wieder üben.")
        if (taskType === "speak")
            return verdict === "correct"
                   ? Strings.t("The recognized words match!", "Die erkannten Wörter stimmen überein!")
                   : Strings.t("Attempt saved. Recognition is not a pronunciation score.",
                               "Versuch gespeichert. Die Erkennung ist keine Bewertung deiner Aussprache.")
        if (verdict === "correct")
            return taskType === "listen" ? Strings.t("You heard it correctly!", "Das hast du richtig gehört!")
                                         : Strings.t("You remembered it!", "Das hast du gewusst!")
        if (verdict === "assisted")
            return Strings.t("You found it with a little help.", "Mit etwas Hilfe hast du es geschafft.")
        return Strings.t("Let's remember this one together.", "Das merken wir uns gemeinsam.")
    }

    function promptText() {
        const prompt = String(task.prompt || "")
        if (!gapTask || selectedAnswer.length === 0)
            return prompt
        const choice = selectedAnswer
        return prompt.replace("____", () => choice)
    }

    Connections {
        target: learning
        function onChanged() { view.exerciseChanged() }
    }

    Connections {
        target: learningAudio
        function onPhraseFinished() { Qt.callLater(view.focusAfterPhrase, view.exerciseKey) }
    }

    Component.onCompleted: exerciseChanged()
    // Whatever takes the focus inside the card is scrolled into view: a read
    // button below the last option, a tile, a look-up in the verdict.
    Window.onActiveFocusItemChanged: {
        const item = Window.activeFocusItem
        if (item && visible && contains(lessonContent, item)) {
            Qt.callLater(revealExerciseControl, item)
            focusToReveal = item
        }
    }

    // Brought into view again once the layouts' next polish has placed it.
    Connections {
        target: view.Window.window
        enabled: view.focusToReveal !== null
        function onAfterAnimating() {
            const item = view.focusToReveal
            view.focusToReveal = null
            if (item && item.activeFocus)
                view.revealExerciseControl(item)
        }
    }
    onAnsweredChanged: {
        if (answered) {
            verdictShownAt = Date.now()
            Qt.callLater(placeVerdict)
        }
    }

    AppScrollView {
        id: lessonScroll

        readonly property real fieldsExtra: view.narrow ? 16 : 48

        objectName: "learningLessonScroll"
        // Named as the page heads the lesson: a course lesson as its unit on the
        // path, a word review by its kind, both in the interface language (the
        // review's own title follows the explanations' language).
        accessibleName: learning.contentOrigin === "vocabulary" ? Strings.t("Vocabulary practice", "Vokabeltraining")
                      : Strings.localized(learning.courseUnitTitle) || learning.lessonTitle
        visible: learning.stage === "exercise"
        clip: true
        // A heading's focus ring stands 4 px outside it: the view reaches that
        // far into the page margin and its content keeps its place, so that a
        // narrow card's ring is not cut.
        contentWidth: availableWidth
        contentHeight: lessonContent.height
        Layout.fillWidth: true
        Layout.leftMargin: -4
        Layout.rightMargin: -4
        Layout.fillHeight: true
        Layout.preferredHeight: contentHeight
        Layout.maximumHeight: contentHeight
        // The lesson places its controls and its verdict itself: the shared
        // rule answering the same changes would undo it. The page keys stay.
        focusReveal.followsFocus: false
        onHeightChanged: Qt.callLater(view.keepInView)
        onContentHeightChanged: Qt.callLater(view.keepInView)

        Item {
            id: lessonContent

            x: 4
            width: lessonScroll.availableWidth - 8
            height: exerciseCard.height + lessonScroll.fieldsExtra
            implicitHeight: height

            Rectangle {
                id: exerciseCard

                objectName: "learningExerciseCard"
                width: Math.min(lessonContent.width, 960)
                height: lessonFields.implicitHeight + (view.narrow ? 32 : 56)
                x: (lessonContent.width - width) / 2
                y: view.narrow ? 4 : 20
                radius: view.narrow ? 0 : 20
                color: view.narrow ? "transparent" : Theme.surface
                border.width: view.narrow ? 0 : 1
                border.color: Theme.learningSkyBorder

                Rectangle {
                    visible: !view.narrow
                    x: 1
                    y: 1
                    width: parent.width - 2
                    height: 6
                    radius: 3
                    color: Theme.brand
                    Accessible.ignored: true
                }

                ColumnLayout {
                    id: lessonFields

                    x: view.narrow ? 0 : 28
                    y: view.narrow ? 8 : 28
                    width: exerciseCard.width - 2 * x
                    spacing: view.narrow ? 16 : 22

                    // Placed by anchors and a positioner: as a row of layouts, a header
                    // built while the page was still settling kept its first
                    // geometry, and its mascot sat over the prompt.
                    Item {
                        id: lessonHeader

                        implicitHeight: Math.max(headerMascot.height, headerLabels.height)
                        Layout.fillWidth: true

                        LearningFadeImage {
                            id: headerMascot

                            source: view.mascot()
                            fillMode: Image.PreserveAspectFit
                            Accessible.ignored: true
                            width: view.narrow ? 48 : 104
                            height: width
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                        }

                        Column {
                            id: headerLabels

                            spacing: 6
                            anchors.left: headerMascot.right
                            anchors.leftMargin: 16
                            anchors.right: headerOrigin.visible ? headerOrigin.left : parent.right
                            anchors.rightMargin: headerOrigin.visible ? 16 : 0
                            anchors.verticalCenter: parent.verticalCenter

                            AppLabel {
                                objectName: "learningExerciseCounter"
                                width: parent.width
                                text: view.counterText()
                                color: Theme.brand
                                font.weight: Font.DemiBold
                            }

                            // Where a new exercise puts the focus: it reads the count, the task and the prompt.
                            FocusHeading {
                                id: exerciseHeading
                                objectName: "learningExerciseHeading"
                                width: parent.width
                                text: view.heading()
                                font.pixelSize: Theme.scaledSize(view.narrow ? 17 : 20)
                                font.weight: Font.DemiBold
                                Accessible.name: view.counterText() + ": " + text
                                Accessible.description: view.taskType !== "listen" && view.taskType !== "speak"
                                                        ? view.promptText() : ""
                            }
                        }

                        AppLabel {
                            id: headerOrigin

                            objectName: "learningExerciseOrigin"
                            visible: !view.narrow
                            text: view.originLabel()
                            color: Theme.muted
                            wrapMode: Text.NoWrap
                            anchors.right: parent.right
                            anchors.top: parent.top
                        }
                    }

                    AppLabel {
                        visible: view.taskType === "listen"
                        text: Strings.t("Listen and write what you hear", "Hör zu und schreibe auf, was du hörst")
                        font.pixelSize: Theme.scaledSize(view.narrow ? 23 : 28)
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        visible: view.gapTask
                        text: Strings.t("Which form completes the sentence?", "Welche Form passt in die Lücke?")
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }

                    RowLayout {
                        readonly property bool shown: view.taskType !== "listen" && view.taskType !== "speak"

                        visible: shown
                        spacing: 12
                        Layout.fillWidth: true

                        AppLabel {
                            objectName: "learningExercisePrompt"
                            text: parent.shown ? view.promptText() : ""
                            font.pixelSize: Theme.scaledSize(view.narrow ? 23 : 28)
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                        }

                        LearningReadButton {
                            objectName: "readLearningPrompt"
                            visible: parent.shown
                            phrase: parent.shown ? String(view.task.prompt || "") : ""
                            language: view.task.promptLanguage || learning.learner.explanation || "de"
                            description: Strings.t("Read the task aloud", "Aufgabe vorlesen")
                            Layout.alignment: Qt.AlignTop
                        }
                    }

                    AppLabel {
                        visible: view.taskType === "speak"
                        text: Strings.t("Say it in your own voice", "Mit deiner eigenen Stimme")
                        font.pixelSize: Theme.scaledSize(view.narrow ? 23 : 28)
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    LearningSpeakingControls {
                        visible: view.taskType === "speak"
                        Layout.fillWidth: true
                    }

                    LearningListeningControls {
                        id: listeningControls
                        readingOnly: view.taskType !== "listen"
                        Layout.fillWidth: true
                    }

                    GridLayout {
                        id: pictureGrid
                        visible: view.taskType === "picture"
                        columns: 2
                        columnSpacing: 12
                        rowSpacing: 12
                        Layout.fillWidth: true

                        Repeater {
                            model: view.taskType === "picture" ? (view.task.options || []) : []

                            RadioOption {
                                id: pictureButton

                                readonly property string code: String(modelData)

                                objectName: "learningPictureOption_" + code
                                chosen: view.selectedAnswer === code
                                group: pictureGrid
                                enabled: !view.answered
                                unavailableReason: view.checkedReason()
                                padding: 12
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.preferredHeight: view.narrow ? 136 : 170
                                Accessible.name: view.pictureName(code)
                                onClicked: view.selectedAnswer = code

                                background: Rectangle {
                                    readonly property bool marked: pictureButton.visualFocus || pictureButton.checked

                                    radius: 16
                                    color: pictureButton.checked ? Theme.selection : Theme.surface
                                    border.width: marked ? 2 : 1
                                    border.color: marked ? Theme.focus : Theme.border
                                    opacity: pictureButton.enabled || pictureButton.checked ? 1 : 0.6
                                }

                                contentItem: Image {
                                    source: view.pictureName(pictureButton.code).length > 0
                                            ? "qrc:/learning/cards/learn-card-" + pictureButton.code + ".png" : ""
                                    fillMode: Image.PreserveAspectFit
                                    asynchronous: true
                                    // The card's own height, not the item's: that one follows the decoded picture.
                                    sourceSize.height: (view.narrow ? 136 : 170) - 2 * pictureButton.padding
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }

                    GridLayout {
                        id: choiceGrid

                        visible: view.taskType === "choice"
                        columns: lessonFields.width >= 680 ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 12
                        Layout.fillWidth: true

                        Repeater {
                            model: view.taskType === "choice" ? (view.task.options || []) : []

                            RowLayout {
                                id: choiceRow

                                readonly property string option: String(modelData)
                                readonly property string letter: String.fromCharCode(65 + index)
                                readonly property bool selected: view.selectedAnswer === option

                                spacing: 8
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                Layout.preferredWidth: 1

                                RadioOption {
                                    id: choiceButton

                                    objectName: "learningChoice_" + index
                                    text: choiceRow.option
                                    chosen: choiceRow.selected
                                    group: choiceGrid
                                    enabled: !view.answered
                                    unavailableReason: view.checkedReason()
                                    padding: 18
                                    implicitHeight: Math.max(76, implicitContentHeight + 36)
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    Accessible.name: choiceRow.letter + ": " + choiceRow.option
                                    onClicked: view.selectedAnswer = choiceRow.option
                                    onActiveFocusChanged: {
                                        if (activeFocus)
                                            Qt.callLater(view.revealExerciseControl, choiceRow)
                                    }

                                    background: Rectangle {
                                        readonly property bool marked: choiceButton.visualFocus || choiceRow.selected

                                        radius: 12
                                        color: choiceButton.down ? Theme.pressedSurface
                                               : choiceRow.selected ? Theme.selection
                                               : choiceButton.hovered ? Theme.hoverSurface : Theme.surface
                                        border.width: marked ? 2 : 1
                                        border.color: marked ? Theme.focus : Theme.control
                                        opacity: choiceButton.enabled || choiceRow.selected ? 1 : 0.6
                                    }

                                    contentItem: RowLayout {
                                        spacing: 16

                                        AppLabel {
                                            objectName: "learningChoiceLetter_" + index
                                            text: choiceRow.letter
                                            font.weight: Font.DemiBold
                                            color: choiceRow.selected ? Theme.selectionText : Theme.secondaryText
                                            wrapMode: Text.NoWrap
                                            Accessible.ignored: true
                                        }

                                        AppLabel {
                                            objectName: "learningChoiceText_" + index
                                            text: choiceRow.option
                                            font.pixelSize: Theme.scaledSize(18)
                                            font.weight: Font.DemiBold
                                            color: choiceRow.selected ? Theme.selectionText : Theme.ink
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 0
                                            Accessible.ignored: true
                                        }

                                        AppIcon {
                                            objectName: "learningChoiceCheck_" + index
                                            name: "check"
                                            tint: Theme.selectionText
                                            visible: choiceRow.selected
                                        }
                                    }
                                }

                                LearningReadButton {
                                    phrase: choiceRow.option
                                    description: Strings.t("Read option %1 aloud", "Antwort %1 vorlesen").arg(choiceRow.letter)
                                    Layout.alignment: Qt.AlignVCenter
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        visible: view.taskType === "tiles"
                        spacing: 16
                        Layout.fillWidth: true

                        AppLabel {
                            objectName: "learningTileSentence"
                            readonly property string sentence: view.taskType === "tiles" ? view.answerText() : ""

                            text: view.selectedTiles.length > 0 ? sentence
                                  : Strings.t("Build your sentence below", "Baue unten deinen Satz")
                            color: view.selectedTiles.length > 0 ? Theme.ink : Theme.muted
                            font.pixelSize: Theme.scaledSize(21)
                            // The sentence is read as each piece is added (Qt 6.4 has no
                            // announcement to send); the fixed instruction is plain text.
                            Accessible.role: view.selectedTiles.length > 0 ? Accessible.AlertMessage
                                                                           : Accessible.StaticText
                            Layout.fillWidth: true
                        }

                        Flow {
                            spacing: 8
                            Layout.fillWidth: true

                            Repeater {
                                id: tileRepeater
                                model: view.taskType === "tiles" ? (view.task.options || []) : []

                                AppButton {
                                    objectName: "learningTile_" + index
                                    text: String(modelData)
                                    checked: view.selectedTiles.indexOf(index) >= 0
                                    // The fill of a checked button is the plain one in high
                                    // contrast: the mark tells a chosen piece apart there too.
                                    iconName: checked ? "check" : ""
                                    reserveIcon: true
                                    enabled: !view.answered
                                    Accessible.checkable: true
                                    Accessible.checked: checked
                                    Accessible.description: enabled ? "" : view.checkedReason()
                                    onClicked: view.toggleTile(index)
                                }
                            }
                        }

                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true

                            LearningReadButton {
                                phrase: view.taskType === "tiles" ? view.answerText() : ""
                                description: Strings.t("Read your sentence aloud", "Deinen Satz vorlesen")
                            }

                            AppButton {
                                objectName: "restartLearningSentence"
                                text: Strings.t("Start the sentence again", "Satz neu beginnen")
                                quiet: true
                                enabled: !view.answered && view.selectedTiles.length > 0
                                Accessible.description: enabled ? ""
                                                        : view.answered ? view.checkedReason()
                                                        : Strings.t("Not available yet: choose a piece first.",
                                                                    "Noch nicht möglich: Wähle zuerst ein Wort.")
                                onClicked: view.restartSentence(visualFocus)
                            }

                            Item {
                                Layout.fillWidth: true
                            }
                        }
                    }

                    AppLabel {
                        visible: writtenAnswer.visible
                        text: Strings.t("Your answer", "Deine Antwort")
                        color: Theme.brand
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    ToolTextField {
                        id: writtenAnswer

                        objectName: "learningWrittenAnswer"
                        visible: view.fieldAnswer
                        enabled: !view.answered && view.task.canAnswer !== false
                        maximumLength: 300
                        placeholderText: Strings.t("Write here …", "Schreibe hier …")
                        font.pixelSize: Theme.scaledSize(20)
                        Accessible.name: Strings.t("Your answer", "Deine Antwort")
                        // The task it answers; when it waits, why (Qt 6.4 reads it as available).
                        // A writing task starts here, not on the heading: it reads the count too.
                        readonly property string accessibleDescription: enabled
                            ? (view.taskType === "listen" ? Strings.t("Listen and write what you hear", "Hör zu und schreibe auf, was du hörst")
                                                          : view.counterText() + ": " + view.heading() + ": " + view.promptText())
                            : view.answered ? view.checkedReason()
                            : Strings.t("Not available yet: listen to the whole phrase first.",
                                        "Noch nicht möglich: Hör dir zuerst die ganze Wendung an.")
                        // Qt 6.4 writes the placeholder over it when accessibility starts.
                        function keepDescription() {
                            if (Accessible.description !== accessibleDescription)
                                Accessible.description = accessibleDescription
                        }
                        Accessible.description: accessibleDescription
                        Accessible.onDescriptionChanged: keepDescription()
                        onAccessibleDescriptionChanged: keepDescription()
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(64, implicitHeight)
                        onAccepted: view.submitAnswer()
                        onActiveFocusChanged: {
                            if (activeFocus)
                                Qt.callLater(view.revealAnswerField)
                        }
                    }

                    AppButton {
                        id: hintButton
                        objectName: "revealLearningHint"
                        visible: view.taskType !== "listen" && view.taskType !== "speak" && view.task.test !== true
                                 && !view.answered && view.task.hintShown !== true
                        text: Strings.t("A small hint", "Ein kleiner Hinweis")
                        iconName: "circle-info"
                        quiet: true
                        onClicked: {
                            learning.revealHint()
                            // The button goes with the hint it shows: the hint takes the focus and is read.
                            Qt.callLater(() => { if (hintText.visible) hintText.forceActiveFocus(Qt.OtherFocusReason) })
                        }
                    }

                    RowLayout {
                        id: hintRow

                        visible: view.taskType !== "listen" && view.taskType !== "speak" && view.task.hintShown === true
                        spacing: 12
                        Layout.fillWidth: true

                        FocusHeading {
                            id: hintText
                            objectName: "learningHint"
                            text: String(view.task.hint || "")
                            color: Theme.secondaryText
                            Accessible.role: Accessible.AlertMessage
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                        }

                        LearningReadButton {
                            phrase: hintRow.visible ? String(view.task.hint || "") : ""
                            language: learning.learner.explanation || "de"
                            description: Strings.t("Read the hint aloud", "Hinweis vorlesen")
                        }
                    }

                    Rectangle {
                        id: feedbackSurface

                        readonly property string verdict: learning.feedback

                        objectName: "learningExerciseFeedback"
                        visible: verdict !== ""
                        radius: 16
                        border.width: 1
                        color: verdict === "retry" ? Theme.warningSurface
                               : verdict === "spelling" ? Theme.selection : Theme.soft
                        border.color: verdict === "retry" ? Theme.warning
                                      : verdict === "spelling" ? Theme.focus : Theme.success
                        implicitHeight: feedbackColumn.implicitHeight + 32
                        Layout.fillWidth: true

                        ColumnLayout {
                            id: feedbackColumn

                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 16
                            spacing: 10

                            AppLabel {
                                objectName: "learningFeedbackTitle"
                                text: feedbackSurface.verdict !== "" ? view.feedbackTitle() : ""
                                font.pixelSize: Theme.scaledSize(20)
                                font.weight: Font.DemiBold
                                color: feedbackSurface.verdict === "retry" ? Theme.warning
                                       : feedbackSurface.verdict === "spelling" ? Theme.ink : Theme.success
                                Layout.fillWidth: true
                            }

                            LearningFeedbackPane {
                                id: feedbackDetails

                                task: view.task
                                answerLabel: view.taskType === "picture" ? view.pictureName(String(view.task.answer || "")) : ""
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "learningExerciseActions"
        visible: learning.stage === "exercise"
        implicitHeight: actionFields.implicitHeight + (view.narrow ? 8 : 24)
        radius: view.narrow ? 0 : 16
        color: view.narrow ? Theme.canvas : Theme.surface
        border.width: view.narrow ? 0 : 1
        border.color: Theme.learningSkyBorder
        Layout.fillWidth: true
        Layout.maximumWidth: 960
        Layout.alignment: Qt.AlignHCenter

        RowLayout {
            id: actionFields

            anchors.fill: parent
            anchors.margins: view.narrow ? 4 : 12
            spacing: 12

            AppButton {
                objectName: "leaveLearningExercise"
                text: Strings.t("Leave", "Verlassen")
                quiet: true
                onClicked: view.leaveRequested()
            }

            Item {
                Layout.fillWidth: true
            }

            AppButton {
                objectName: "checkLearningAnswer"
                visible: !view.answered && view.taskType !== "speak"
                enabled: view.readyToCheck
                text: Strings.t("Check", "Prüfen")
                Accessible.description: enabled ? "" : Strings.t("Not available yet: give an answer first.",
                                                                 "Noch nicht möglich: Gib zuerst eine Antwort.")
                primary: true
                focusPolicy: android ? Qt.TabFocus : Qt.StrongFocus
                onClicked: view.submitAnswer()
            }

            AppButton {
                objectName: "acceptSpeakingAttempt"
                visible: !view.answered && view.taskType === "speak"
                enabled: String(view.task.spokenText || "").length > 0 && learningSpeech.state === "idle"
                text: Strings.t("Keep this attempt", "Versuch übernehmen")
                primary: true
                onClicked: learning.acceptSpeaking()
            }

            AppButton {
                id: nextButton

                objectName: "nextLearningExercise"
                visible: view.answered
                text: Strings.t("Continue", "Weiter")
                primary: true
                // It takes the focus when the verdict comes, so a screen reader reads the verdict with
                // it, and after a mistake the corrections and the matching answer too.
                Accessible.description: view.answered ? [view.feedbackTitle(), feedbackDetails.spokenCorrection]
                                                        .filter(part => part.length > 0).join(" ") : ""
                onClicked: {
                    if (Date.now() - view.verdictShownAt >= Qt.styleHints.mouseDoubleClickInterval)
                        learning.next()
                }
            }
        }
    }

    Item {
        visible: learning.stage === "exercise"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
    }

    LearningResultPane {
        visible: learning.stage === "complete"
        Layout.fillWidth: true
        Layout.fillHeight: true
        onReturnRequested: view.returnRequested()
    }
}
