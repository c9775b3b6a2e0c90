import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// The learning page: a shell that shows the home views or the running activity,
// with the header, the error banner and the page's dialogs.
Item {
    id: root
    objectName: "learningPane"

    property string view: "journey"
    property bool creating: false
    // The name the last backup was written under, told until the learner leaves the profiles.
    property string savedBackup: ""
    onViewChanged: savedBackup = ""
    readonly property bool inMatching: learning.stage === "matching" || learning.stage === "matching-complete"
    readonly property bool inConversation: learning.stage === "conversation"
    readonly property bool inLesson: learning.stage === "exercise" || learning.stage === "complete"
                                     || inMatching || inConversation
    readonly property bool narrow: width < 720 || height < 500
    // Qt 6.4's row layouts keep the sizes of the pass in which their items'
    // texts changed: lay the header out again once the narrow flip has settled.
    onNarrowChanged: Qt.callLater(() => {
        pageHeader.spacing += 1
        pageHeader.spacing -= 1
    })
    readonly property var dayNames: [Strings.t("Mon", "Mo"), Strings.t("Tue", "Di"), Strings.t("Wed", "Mi"),
        Strings.t("Thu", "Do"), Strings.t("Fri", "Fr"), Strings.t("Sat", "Sa"), Strings.t("Sun", "So")]
    readonly property bool hasProfile: String(learning.learner.id || "").length > 0
    // Which screen shows: a new one takes the keyboard focus.
    readonly property string screen: !visible ? ""
                                     : inLesson ? learning.stage
                                     : profileSetup.visible ? "setup" : view

    function showHome() {
        learning.leaveLesson()
        // The way home leaves an unfinished profile wizard too.
        creating = false
        view = "journey"
        resetAnswer()
    }

    function returnFromActivity() {
        // Leaving resets the matching game, so its origin is read first.
        const target = inMatching ? (learning.matching.scope === "vocabulary" ? "vocabulary" : "journey") : view
        learning.leaveLesson()
        view = target
        resetAnswer()
    }

    function resetAnswer() {
        if (exerciseView.item)
            exerciseView.item.resetAnswer()
    }

    // Qt 6.4 has no Accessible.announce, and a bare call throws there.
    function announce(item, text) {
        Announcer.polite(item, text)
    }

    function within(item, outer) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true
        }
        return false
    }

    // The first heading shown under item, in the order it is laid out.
    function screenHeading(item) {
        if (!item || !item.visible || item === pageHeader)
            return null
        if (item.screenHeading === true)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = screenHeading(item.children[i])
            if (found)
                return found
        }
        return null
    }

    // Puts the focus on the screen that has just appeared, at its heading (the
    // page's title when it has none of its own), unless the screen has placed it
    // already or a dialog holds it. A focus left behind would sit on a hidden
    // control, or Tab would start again at the window's top.
    function focusScreen() {
        if (!visible || screen === "")
            return
        const current = Window.activeFocusItem
        if (current && current.visible && within(current, T.Overlay.overlay))
            return
        if (current && current.visible && within(current, screenArea) && !within(current, pageHeader))
            return
        const heading = screenHeading(screenArea) || pageTitle
        heading.forceActiveFocus(Qt.OtherFocusReason)
    }

    onScreenChanged: Qt.callLater(focusScreen)
    // Built when the page is first shown: a focus left on a hidden page comes here.
    Component.onCompleted: Qt.callLater(() => {
        const current = Window.activeFocusItem
        if (!current || !current.visible || current === Window.contentItem)
            focusScreen()
    })

    function errorText(code) {
        switch (code) {
        case "storage":
            return Strings.t("Your learning progress could not be read or saved. Keep your backup and check available storage.",
                             "Dein Lernfortschritt konnte nicht gelesen oder gespeichert werden. Bewahre deine Sicherung auf und prüfe den freien Speicher.")
        case "backup":
            return Strings.t("That backup could not be saved or imported. Check the file, permissions and profile limit. Your existing profiles remain.",
                             "Diese Sicherung konnte nicht gespeichert oder importiert werden. Prüfe Datei, Berechtigungen und die Profilgrenze. Deine bisherigen Profile bleiben erhalten.")
        case "profile":
            return Strings.t("Check your profile details. Up to eight local profiles are supported.",
                             "Prüfe die Profilangaben. Bis zu acht lokale Profile sind möglich.")
        case "duplicate":
            return Strings.t("That word pair is already in this set. Your entries remain available to edit.",
                             "Dieses Vokabelpaar ist bereits in diesem Set. Deine Eingaben bleiben zum Bearbeiten erhalten.")
        case "word":
            return Strings.t("Enter two words or phrases, up to 160 characters each.",
                             "Trage zwei Wörter oder Wendungen mit jeweils höchstens 160 Zeichen ein.")
        case "matching":
            return Strings.t("This game needs at least two pairs with different words and meanings. Add more pairs or choose another set.",
                             "Für dieses Spiel brauchst du mindestens zwei Paare mit unterschiedlichen Wörtern und Bedeutungen. Ergänze Paare oder wähle ein anderes Set.")
        case "words":
            return Strings.t("This profile already has 500 word pairs. Remove some before adding more.",
                             "Dieses Profil enthält bereits 500 Vokabelpaare. Entferne einige, bevor du weitere hinzufügst.")
        case "set":
        case "sets":
            return Strings.t("Check the word set name, date and set limit.",
                             "Prüfe den Namen, das Datum und die Anzahl der Vokabelsets.")
        case "lessonLevel":
            return Strings.t("Create a lesson at your current level first. It will then be available offline.",
                             "Erstelle zuerst eine Lektion auf deinem aktuellen Niveau. Danach ist sie auch offline verfügbar.")
        case "matchingOffline":
            return Strings.t("Connect to the internet once to prepare matching cards for this saved lesson. Your lesson and progress are still saved.",
                             "Verbinde dich einmal mit dem Internet, um Zuordnungskarten für diese gespeicherte Lektion vorzubereiten. Deine Lektion und dein Fortschritt bleiben gespeichert.")
        case "rate":
            return Strings.t("Please wait before creating another lesson. Your saved chapters remain available.",
                             "Bitte warte vor der nächsten Lektion. Deine gespeicherten Kapitel bleiben verfügbar.")
        default:
            return Strings.t("That lesson could not be loaded. Try again or practise a saved starter chapter.",
                             "Diese Lektion konnte nicht geladen werden. Versuche es erneut oder übe ein gespeichertes Einstiegskapitel.")
        }
    }

    function titleText() {
        if (inConversation)
            return Strings.t("A conversation with Sarvel", "Ein Gespräch mit Sarvel")
        if (inMatching)
            return Strings.t("Match the pairs", "Finde die Paare")
        if (inLesson)
            return learning.contentOrigin === "vocabulary" ? Strings.t("Vocabulary practice", "Vokabeltraining")
                                                           : Strings.localized(learning.courseUnitTitle) || learning.lessonTitle
        if (view === "journey" && hasProfile)
            return Strings.t("Hi %1!", "Hallo %1!").replace("%1", () => learning.learner.name)
        return Strings.t("Your learning space", "Dein Lernbereich")
    }

    // A finished activity has nothing left to lose: the way back asks nothing,
    // and goes where its result screen's own way back goes.
    function leaveFinished() {
        if ((inConversation && learningConversation.reviewing) || learning.stage === "matching-complete")
            returnFromActivity()
        else if (learning.stage === "complete")
            showHome()
        else
            return false
        return true
    }

    function goBack() {
        if (leaveFinished())
            return
        if (inLesson)
            leaveDialog.open()
        else
            showHome()
    }

    // Where the focus goes once a profile is deleted: the profile now in its
    // place (or the last one), else the heading of the wizard shown instead.
    function afterDeletion(index) {
        if (profilesView.visible && profilesView.item) {
            const next = profilesView.item.profileControl(index)
            if (next)
                return next
        }
        return screenHeading(screenArea)
    }

    onVisibleChanged: {
        if (visible) {
            learning.refresh()
            return
        }
        learningAudio.stop()
        learningSpeech.stop()
        learningConversation.cancel()
    }

    Component.onDestruction: {
        if (typeof learningAudio !== "undefined" && learningAudio)
            learningAudio.stop()
        if (typeof learningSpeech !== "undefined" && learningSpeech)
            learningSpeech.stop()
    }

    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        enabled: root.visible && root.inLesson && !leaveDialog.visible && !exerciseView.item?.settingsOpen
                 && !conversationPane.item?.popupOpen && !exerciseView.item?.popupOpen
        onActivated: {
            if (!root.leaveFinished())
                leaveDialog.open()
        }
    }

    Timer {
        objectName: "learningRefreshTimer"
        interval: 60000
        repeat: true
        running: root.visible && Qt.application.state === Qt.ApplicationActive
        onTriggered: learning.refresh()
    }

    Rectangle {
        objectName: "learningLessonWorld"
        anchors.fill: parent
        anchors.topMargin: pageHeader.height + 12
        radius: 20
        clip: true
        color: Theme.learningSky
        visible: learning.stage === "exercise" && !root.narrow && !Theme.highContrast

        // Decodes its picture only while a lesson shows it.
        Loader {
            anchors.fill: parent
            active: parent.visible
            sourceComponent: Component {
                LearningWorldImage {
                    objectName: "learningLessonBackdrop"
                    chapter: Math.max(0, Math.min(5, (learning.result.chapterNumber || 1) - 1))
                    veilOpacity: Theme.dark ? 0.58 : 0.56
                }
            }
        }
    }

    ColumnLayout {
        id: screenArea
        anchors.fill: parent
        spacing: 12

        RowLayout {
            id: pageHeader
            objectName: "learningPageHeader"
            Layout.fillWidth: true
            spacing: 8

            AppButton {
                objectName: "learningBackButton"
                iconName: "arrow-left"
                iconMirrored: Strings.rtl
                hint: Strings.t("Back to learning", "Zurück zum Lernen")
                visible: root.inLesson || root.view !== "journey"
                onClicked: root.goBack()
            }

            FocusHeading {
                id: pageTitle
                objectName: "learningPageTitle"
                text: root.titleText()
                maximumLineCount: 2
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                font.pixelSize: Theme.scaledSize(root.narrow ? 20 : 26)
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }

            AppButton {
                objectName: "learningVocabularyButton"
                iconName: "star"
                text: root.narrow ? "" : Strings.t("Vocabulary", "Vokabeln")
                hint: Strings.t("Your vocabulary practice", "Dein Vokabeltraining")
                checked: root.view === "vocabulary"
                visible: !root.inLesson && root.hasProfile
                onClicked: {
                    root.creating = false
                    root.view = "vocabulary"
                }
            }

            AppButton {
                objectName: "learningProfilesButton"
                iconName: "gear"
                hint: Strings.t("Learner profiles", "Lernprofile")
                visible: !root.inLesson
                onClicked: {
                    root.view = "profiles"
                    root.creating = false
                }
            }
        }

        Rectangle {
            objectName: "learningErrorBanner"
            Layout.fillWidth: true
            implicitHeight: errorText.implicitHeight + 24
            radius: 10
            color: Theme.warningSurface
            visible: String(learning.error || "").length > 0

            AppLabel {
                id: errorText
                objectName: "learningErrorText"
                anchors.fill: parent
                anchors.margins: 12
                color: Theme.warning
                text: parent.visible ? root.errorText(learning.error) : ""
                Accessible.role: Accessible.AlertMessage
                onTextChanged: {
                    if (errorText.text.length > 0)
                        root.announce(errorText, errorText.text)
                }
            }
        }

        // Built when first shown, then kept.
        Loader {
            id: profilesView
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.inLesson && root.view === "profiles" && !root.creating && learning.profileCount > 0
            active: visible
            onLoaded: active = true
            sourceComponent: Component {
                AppScrollView {
                    id: homeScroll
                    objectName: "learningProfilesScroll"
                    clip: true
                    contentWidth: availableWidth
                    accessibleName: Strings.t("Learner profiles", "Lernprofile")

                    function profileControl(index) {
                        const row = learnerRows.itemAt(Math.min(index, learnerRows.count - 1))
                        return row ? row.selectButton : null
                    }

                    ColumnLayout {
                        width: homeScroll.availableWidth
                        spacing: 20

                        // Laid out by anchors: a row layout keeps the wrapped headline's first, taller height.
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: Math.max(112, headline.implicitHeight)

                            Item {
                                id: welcomeArea
                                width: 112
                                height: 112
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter

                                Image {
                                    objectName: "profileWelcomeArtwork"
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    source: "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png"
                                    fillMode: Image.PreserveAspectFit
                                    asynchronous: true
                                    Accessible.ignored: true
                                }
                            }

                            AppLabel {
                                id: headline
                                anchors.left: welcomeArea.right
                                anchors.leftMargin: 20
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: Strings.t("Your own pace. Your own adventure.", "Dein Tempo. Dein Abenteuer.")
                                font.pixelSize: Theme.scaledSize(24)
                                font.weight: Font.DemiBold
                            }
                        }

                        AppLabel {
                            text: Strings.t("Each person has their own progress. Profiles stay on this device. Your name is used only in the interface and is never sent to the language service.",
                                            "Jeder Mensch hat seinen eigenen Lernfortschritt. Profile bleiben auf diesem Gerät. Dein Name erscheint nur in der Oberfläche und wird nie an den Sprachdienst gesendet.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        Repeater {
                            id: learnerRows
                            model: learning.learners

                            RowLayout {
                                required property var modelData
                                readonly property Item selectButton: selectLearner
                                spacing: 8
                                Layout.fillWidth: true

                                AppButton {
                                    id: selectLearner
                                    objectName: "selectLearner_" + modelData.id
                                    // A Latin name first would turn an Arabic line around.
                                    text: Strings.directed(modelData.name + Strings.separator + Strings.language(modelData.target))
                                    checked: learning.learner.id === modelData.id
                                    Layout.fillWidth: true
                                    onClicked: {
                                        if (learning.selectProfile(modelData.id)) {
                                            root.view = "journey"
                                            root.creating = false
                                        }
                                    }
                                }

                                AppButton {
                                    objectName: "deleteLearner_" + modelData.id
                                    iconName: "trash-can"
                                    hint: Strings.t("Delete local profile", "Lokales Profil löschen")
                                    Accessible.description: modelData.name
                                    onClicked: {
                                        deleteDialog.get().profileId = modelData.id
                                        deleteDialog.open()
                                    }
                                }
                            }
                        }

                        AppButton {
                            objectName: "addLearnerProfile"
                            primary: true
                            iconName: "plus"
                            text: Strings.t("Create a learner profile", "Lernprofil anlegen")
                            visible: !root.creating && learning.profileCount < 8
                            onClicked: {
                                if (profileSetup.item)
                                    profileSetup.item.reset()
                                root.creating = true
                            }
                        }

                        Flow {
                            spacing: 8
                            Layout.fillWidth: true

                            AppButton {
                                objectName: "exportLearningProgress"
                                iconName: "download"
                                text: Strings.t("Export local progress", "Lokalen Fortschritt exportieren")
                                visible: learning.profileCount > 0
                                // The focus comes back here from the chooser: Qt 6.4 announces
                                // nothing, so the outcome is read with the button.
                                Accessible.description: backupStatus.text
                                onClicked: root.exportBackup()
                            }

                            AppButton {
                                objectName: "importLearningProgress"
                                text: Strings.t("Import backup", "Sicherung importieren")
                                onClicked: root.importBackup()
                            }
                        }

                        AppLabel {
                            id: backupStatus

                            objectName: "learningBackupStatus"
                            text: root.savedBackup.length === 0 ? ""
                                : Strings.t("Backup saved as %1.", "Sicherung gespeichert als %1.")
                                    .replace("%1", () => Strings.embedded(root.savedBackup))
                            visible: text.length > 0
                            color: Theme.success
                            Layout.fillWidth: true
                            // Each export clears the name first, so a second one is told again.
                            onTextChanged: if (backupStatus.text.length > 0) root.announce(backupStatus, backupStatus.text)
                        }

                        AppLabel {
                            text: Strings.t("Backups contain your profiles and progress. Keep them private. Removing the app can remove local learning data.",
                                            "Sicherungen enthalten deine Profile und Fortschritte. Bewahre sie privat auf. Beim Entfernen der App können lokale Lerndaten verloren gehen.")
                            color: Theme.muted
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        Loader {
            id: profileSetup
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.inLesson && (root.creating || learning.profileCount === 0)
            // Built when first shown, then kept with its view state.
            active: visible
            onLoaded: active = true
            sourceComponent: Component {
                LearningProfilePane {
                    onCreated: {
                        root.creating = false
                        root.view = "journey"
                    }
                    onCancelled: {
                        root.creating = false
                        root.view = "profiles"
                    }
                    onImportRequested: root.importBackup()
                }
            }
        }

        LearningPathPane {
            id: journey
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.inLesson && !root.creating && root.hasProfile && root.view === "journey"
            onVocabularyRequested: root.view = "vocabulary"
            onRhythmRequested: rhythmDialog.open()
            onStreakRequested: streakDialog.open()
            onActivitiesRequested: unit => {
                activityDialog.get().unit = unit
                activityDialog.open()
            }
            onOnlineRequested: unit => {
                onlineDialog.get().grammar = false
                onlineDialog.item.unit = unit
                onlineDialog.open()
            }
        }

        Loader {
            id: vocabularyPane
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.inLesson && !root.creating && root.hasProfile && root.view === "vocabulary"
            // Built when first shown, then kept with its view state.
            active: visible
            onLoaded: active = true
            sourceComponent: Component {
                LearningVocabularyPane {}
            }
        }

        Loader {
            id: matchingPane
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.inMatching
            // Built when first shown, then kept with its view state.
            active: visible
            onLoaded: active = true
            sourceComponent: Component {
                LearningMatchingPane {
                    onLeaveRequested: leaveDialog.open()
                    onReturnRequested: root.returnFromActivity()
                }
            }
        }

        Loader {
            id: conversationPane
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.inConversation
            // Built when first shown, then kept with its view state.
            active: visible
            onLoaded: active = true
            sourceComponent: Component {
                LearningConversationPane {
                    onLeaveRequested: leaveDialog.open()
                    onReturnRequested: root.returnFromActivity()
                    onVocabularyRequested: set => {
                        root.returnFromActivity()
                        learning.selectVocabularySet(set)
                        root.view = "vocabulary"
                    }
                }
            }
        }

        ProgressBar {
            id: lessonProgress
            objectName: "learningLessonProgress"
            from: 0
            to: Math.max(1, learning.total)
            value: learning.position
            visible: learning.stage === "exercise"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            // Clear of the lesson world's top edge, which it would otherwise sit on.
            Layout.topMargin: root.narrow ? 0 : 12
            implicitHeight: 8
            // The figure in the name: Qt 6.4 reads no value of a progress bar.
            Accessible.name: Strings.t("Lesson progress: %1 of %2", "Lektionsfortschritt: %1 von %2")
                             .arg(Strings.number(learning.position)).arg(Strings.number(learning.total))

            background: Rectangle {
                implicitHeight: 8
                radius: 4
                color: Theme.soft
                border.width: Theme.highContrast ? 1 : 0
                border.color: Theme.border
            }

            contentItem: Item {
                implicitHeight: 8

                Rectangle {
                    x: lessonProgress.mirrored ? parent.width - width : 0
                    width: lessonProgress.position * parent.width
                    height: parent.height
                    radius: 4
                    color: Theme.brand
                }
            }
        }

        Loader {
            id: exerciseView
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: learning.stage === "exercise" || learning.stage === "complete"
            // Built when first shown, then kept with its view state.
            active: visible
            onLoaded: active = true
            sourceComponent: Component {
                LearningExerciseView {
                    objectName: "learningExerciseView"
                    narrow: root.narrow
                    onLeaveRequested: leaveDialog.open()
                    onReturnRequested: root.showHome()
                }
            }
        }
    }

    // Dialogs

    AppDialog {
        id: leaveDialog
        objectName: "learningLeaveDialog"
        title: Strings.t("Leave this activity?", "Aktivität verlassen?")
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: {
            learningSpeech.stop()
            learningAudio.stop()
        }

        ColumnLayout {
            width: parent.width
            LayoutMirroring.enabled: Strings.rtl
            LayoutMirroring.childrenInherit: true
            spacing: 16

            AppLabel {
                text: Strings.t("Saved reviews and completed matching rounds remain. This unfinished activity will restart from the beginning.",
                                "Gespeicherte Wiederholungen und abgeschlossene Zuordnungsrunden bleiben erhalten. Diese unvollständige Aktivität beginnt beim nächsten Mal von vorn.")
                Layout.fillWidth: true
            }

            Flow {
                spacing: 8
                Layout.fillWidth: true

                AppButton {
                    objectName: "stayInLearningActivity"
                    text: Strings.t("Stay", "Bleiben")
                    onClicked: leaveDialog.close()
                }

                AppButton {
                    objectName: "leaveLearningActivity"
                    text: Strings.t("Leave activity", "Aktivität verlassen")
                    onClicked: {
                        leaveDialog.close()
                        root.returnFromActivity()
                    }
                }
            }
        }
    }

    LazyPopup {
        id: activityDialog
        holder: root
        component: Component {
            LearningActivityDialog {
                onOnlineRequested: unit => {
                    onlineDialog.get().grammar = false
                    onlineDialog.item.unit = unit
                    onlineDialog.open()
                }
                onConversationRequested: unit => {
                    conversationDialog.get().unit = unit
                    conversationDialog.open()
                }
                onGrammarRequested: grammarDialog.open()
                onCourseGrammarRequested: unit => {
                    onlineDialog.get().grammar = true
                    onlineDialog.item.unit = unit
                    onlineDialog.open()
                }
            }
        }
    }

    LazyPopup {
        id: grammarDialog
        holder: root
        component: Component {
            AppDialog {
                id: grammarBody
                objectName: "learningGrammarDialog"
                title: Strings.t("Saved grammar practice", "Gespeicherte Grammatikübungen")
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                AppScrollView {
                    id: grammarScroll
                    objectName: "learningGrammarScroll"
                    accessibleName: grammarBody.title
                    // Its rows keep themselves in view; the shared rule only pages.
                    focusReveal.followsFocus: false
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    width: parent.width
                    contentWidth: availableWidth
                    clip: true
                    implicitHeight: Math.min(grammarColumn.implicitHeight, root.dialogBodyLimit(grammarBody))

                    ColumnLayout {
                        id: grammarColumn
                        width: grammarScroll.availableWidth
                        spacing: 12

                        AppLabel {
                            text: Strings.t("Choose a level and topic. Practise a form, see why it fits, then revisit the questions that need attention.",
                                            "Wähle Niveau und Thema. Übe eine Form, erfahre, warum sie passt, und wiederhole gezielt schwierige Fragen.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        Repeater {
                            model: learning.grammarTopics

                            LearningActionRow {
                                required property var modelData
                                objectName: "grammarTopic_" + modelData.id
                                text: Strings.localized(modelData.title)
                                detail: modelData.level + Strings.separator + Strings.t("%1 tasks", "%1 Aufgaben").replace("%1", () => Strings.number(modelData.count))
                                scrollView: grammarScroll
                                Layout.fillWidth: true
                                onClicked: {
                                    const topic = modelData.id
                                    grammarBody.close()
                                    learning.startGrammar(topic)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Built on its first opening.
    LazyPopup {
        id: conversationDialog
        holder: root
        component: Component {
            AppDialog {
                id: conversationBody
                objectName: "conversationStartDialog"
                property string unit: ""
                title: Strings.t("Practise a conversation", "Ein Gespräch üben")
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                ColumnLayout {
                    width: parent.width
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    spacing: 16

                    AppLabel {
                        text: Strings.t("Sarvel plays a fictional character. Your selected replies and a few recent turns go to the language service. Your profile name and age stay on this device. Conversation text is cleared when you leave; Finish saves only practice counts.",
                                        "Sarvel spielt eine erfundene Figur. Deine gewählten Antworten und einige letzte Gesprächsschritte werden an den Sprachdienst gesendet. Dein Profilname und dein Alter bleiben auf diesem Gerät. Beim Verlassen wird der Gesprächstext gelöscht; Abschließen speichert nur Übungszähler.")
                        Layout.fillWidth: true
                    }

                    AppButton {
                        objectName: "confirmConversationStart"
                        primary: true
                        text: Strings.t("Start roleplay", "Rollenspiel starten")
                        onClicked: {
                            const unit = conversationBody.unit
                            conversationBody.close()
                            learningConversation.start(unit)
                        }
                    }
                }
            }
        }
    }

    // Built on its first opening.
    LazyPopup {
        id: onlineDialog
        holder: root
        component: Component {
            AppDialog {
                id: onlineBody
                objectName: "learningOnlineDialog"
                property bool grammar: false
                property string unit: ""
                title: Strings.t("Create a new variation", "Neue Variante erstellen")
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                ColumnLayout {
                    width: parent.width
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    spacing: 16

                    AppLabel {
                        text: Strings.t("This sends the selected language, topic, difficulty and practice focus to the learning service. Your name, exact age, vocabulary lists and answers stay on this device. Generated lessons can contain mistakes.",
                                        "Dabei werden Lernsprache, Thema, Schwierigkeit und Übungsschwerpunkte an den Lerndienst gesendet. Dein Name, genaues Alter, Vokabellisten und Antworten bleiben auf diesem Gerät. Generierte Lektionen können Fehler enthalten.")
                        Layout.fillWidth: true
                    }

                    Flow {
                        spacing: 8
                        Layout.fillWidth: true

                        AppButton {
                            objectName: "cancelOnlineLesson"
                            text: Strings.t("Cancel", "Abbrechen")
                            onClicked: onlineBody.close()
                        }

                        AppButton {
                            objectName: "confirmOnlineLesson"
                            primary: true
                            text: Strings.t("Create lesson", "Lektion erstellen")
                            onClicked: {
                                const unit = onlineBody.unit
                                const grammar = onlineBody.grammar
                                onlineBody.close()
                                if (grammar)
                                    learning.startCourseGrammar(unit)
                                else
                                    learning.startCourseUnit(unit, true)
                            }
                        }
                    }
                }
            }
        }
    }

    // Built on its first opening.
    LazyPopup {
        id: deleteDialog
        holder: root
        component: Component {
            AppDialog {
                id: deleteBody
                objectName: "learningDeleteProfileDialog"
                property string profileId: ""
                property string failure: ""
                title: Strings.t("Delete this profile?", "Dieses Profil löschen?")
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                onAboutToShow: failure = ""

                function scrollToEnd() {
                    const flick = deleteScroll.contentItem
                    flick.contentY = Math.max(0, flick.contentHeight - flick.height)
                }

                AppScrollView {
                    id: deleteScroll
                    objectName: "learningDeleteProfileScroll"
                    accessibleName: deleteBody.title
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    width: parent.width
                    contentWidth: availableWidth
                    clip: true
                    implicitHeight: Math.min(deleteColumn.implicitHeight, root.dialogBodyLimit(deleteBody))

                    ColumnLayout {
                        id: deleteColumn
                        width: deleteScroll.availableWidth
                        spacing: 16

                        AppLabel {
                            text: Strings.t("This permanently removes the local profile, vocabulary, lessons and progress. Export a backup first if you want to keep them.",
                                            "Dadurch werden das lokale Profil, Vokabeln, Lektionen und Fortschritte dauerhaft entfernt. Exportiere vorher eine Sicherung, wenn du sie behalten möchtest.")
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            id: deleteError
                            objectName: "learningDeleteProfileError"
                            color: Theme.warning
                            visible: deleteBody.failure.length > 0
                            text: deleteBody.failure === "storage"
                                  ? Strings.t("The profile could not be deleted. Check available storage and file access, then try again.",
                                              "Das Profil konnte nicht gelöscht werden. Prüfe den freien Speicher und die Dateiberechtigungen und versuche es erneut.")
                                  : Strings.t("That profile is no longer available. Close this dialog and choose a profile again.",
                                              "Dieses Profil ist nicht mehr verfügbar. Schließe diesen Dialog und wähle erneut ein Profil.")
                            Accessible.role: Accessible.AlertMessage
                            Layout.fillWidth: true
                        }

                        Flow {
                            spacing: 8
                            Layout.fillWidth: true

                            AppButton {
                                objectName: "cancelDeleteLearner"
                                text: Strings.t("Cancel", "Abbrechen")
                                onClicked: deleteBody.close()
                            }

                            AppButton {
                                objectName: "confirmDeleteLearner"
                                text: Strings.t("Delete local profile", "Lokales Profil löschen")
                                onClicked: {
                                    const index = learning.learners.findIndex(entry => entry.id === deleteBody.profileId)
                                    if (learning.deleteProfile(deleteBody.profileId)) {
                                        // Its opener went with the profile.
                                        deleteBody.opener = root.afterDeletion(Math.max(0, index))
                                        deleteBody.close()
                                        return
                                    }
                                    deleteBody.failure = learning.error === "storage" ? "storage" : "profile"
                                    root.announce(deleteError, deleteError.text)
                                    Qt.callLater(deleteBody.scrollToEnd)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Built on its first opening, with the week it shows.
    LazyPopup {
        id: streakDialog
        holder: root
        component: Component {
            AppDialog {
                id: streakBody
                objectName: "learningStreakDialog"
                title: Strings.t("Your practice rhythm", "Dein Übungsrhythmus")
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                AppScrollView {
                    id: weekScroll
                    objectName: "learningWeekScroll"
                    accessibleName: streakBody.title
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    width: parent.width
                    contentWidth: availableWidth
                    clip: true
                    implicitHeight: Math.min(weekColumn.implicitHeight, root.dialogBodyLimit(streakBody))

                    ColumnLayout {
                        id: weekColumn
                        width: weekScroll.availableWidth
                        spacing: 16

                        LearningWeekPane {
                            objectName: "learningStreakWeek"
                            Layout.fillWidth: true
                            onRhythmRequested: {
                                streakBody.close()
                                Qt.callLater(() => rhythmDialog.open())
                            }
                        }

                        AppLabel {
                            text: Strings.t("A completed activity with at least one independently correct answer counts for the day. Planned rest days preserve your streak. Practise offline too. Missing a day never removes your learning progress or rewards.",
                                            "Eine abgeschlossene Aktivität mit mindestens einer selbstständig richtigen Antwort zählt für den Tag. Geplante Ruhetage erhalten deine Serie. Das geht auch offline. Ein ausgelassener Tag nimmt dir niemals Lernfortschritt oder Belohnungen.")
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }

    LazyPopup {
        id: rhythmDialog
        holder: root
        component: Component {
            AppDialog {
                id: rhythmBody
                objectName: "learningRhythmDialog"
                property var restDays: []
                // A day was refused: the goal leaves no more free. Said until the choice changes.
                property bool dayRefused: false
                readonly property string restDayReason: Strings.t("Not available: leave enough days for your weekly goal.",
                                                                  "Nicht möglich: Lass genug Tage für dein Wochenziel frei.")
                title: Strings.t("A rhythm that suits you", "Ein Rhythmus, der zu dir passt")
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                onAboutToShow: {
                    const stored = learning.learner.restDays
                    restDays = stored ? Array.from(stored, day => Number(day)) : []
                    weeklyGoal.value = learning.weekly.goal > 0 ? learning.weekly.goal : 5
                    celebrate.checked = learning.learner.celebrations !== false
                    dayRefused = false
                }
                onRestDaysChanged: dayRefused = false

                function toggleDay(day) {
                    const days = restDays.slice()
                    const index = days.indexOf(day)
                    if (index >= 0)
                        days.splice(index, 1)
                    else if (days.length < 7 - weeklyGoal.value)
                        days.push(day)
                    else {
                        dayRefused = true
                        Announcer.assertive(rhythmBody, restDayReason)
                        return
                    }
                    restDays = days
                }

                function save() {
                    if (learning.setLearningPreferences(weeklyGoal.value, restDays, celebrate.checked))
                        close()
                }

                ColumnLayout {
                    width: parent.width
                    LayoutMirroring.enabled: Strings.rtl
                    LayoutMirroring.childrenInherit: true
                    spacing: 16

                    AppLabel {
                        text: Strings.t("How many days would you like to practise each week? You can change this any time.",
                                        "An wie vielen Tagen möchtest du jede Woche üben? Das kannst du jederzeit ändern.")
                        Layout.fillWidth: true
                    }

                    SpinBox {
                        id: weeklyGoal
                        objectName: "learningWeeklyGoal"
                        from: 1
                        to: 7
                        value: 5
                        editable: false
                        wheelEnabled: true
                        font.family: Theme.family
                        font.pixelSize: Theme.uiSize
                        // The style draws from the palette; these follow the theme, dark and high contrast too.
                        palette.base: Theme.surface
                        palette.text: Theme.ink
                        palette.button: Theme.soft
                        palette.buttonText: Theme.ink
                        palette.mid: Theme.hoverSurface
                        palette.dark: Theme.border
                        palette.highlight: Theme.focus
                        Accessible.name: Strings.t("Practice days per week", "Übungstage pro Woche")
                        // The names Qt 6.4's reader interface asks a value control for.
                        readonly property int minimumValue: from
                        readonly property int maximumValue: to
                        // A reader's step is taken as a key's is; Qt 6.4 would only move the value.
                        Accessible.onIncreaseAction: { increase(); valueModified() }
                        Accessible.onDecreaseAction: { decrease(); valueModified() }
                        onValueChanged: rhythmBody.dayRefused = false
                    }

                    AppLabel {
                        text: Strings.t("Optional rest days", "Optionale Ruhetage")
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    Flow {
                        spacing: 8
                        Layout.fillWidth: true

                        Repeater {
                            model: root.dayNames

                            AppButton {
                                required property int index
                                required property string modelData
                                objectName: "learningRestDay_" + (index + 1)
                                text: modelData
                                // Chosen days carry a mark as well as the fill, so the choice does not rest on colour.
                                iconName: checked ? "check" : ""
                                reserveIcon: true
                                checked: rhythmBody.restDays.indexOf(index + 1) >= 0
                                Accessible.checkable: true
                                Accessible.checked: checked
                                // A day the goal leaves no room for stays reachable, and says why it refuses.
                                Accessible.description: checked || rhythmBody.restDays.length < 7 - weeklyGoal.value
                                                        ? "" : rhythmBody.restDayReason
                                onClicked: rhythmBody.toggleDay(index + 1)
                            }
                        }
                    }

                    AppLabel {
                        objectName: "learningRestDayRefused"
                        visible: rhythmBody.dayRefused
                        text: rhythmBody.restDayReason
                        color: Theme.warning
                        // Read as it appears: Qt 6.4 has no announcement to send.
                        Accessible.role: Accessible.AlertMessage
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        text: Strings.t("Rest days protect your streak. Leave enough days for your weekly goal.",
                                        "Ruhetage schützen deine Serie. Lass genug Tage für dein Wochenziel frei.")
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }

                    AppCheckBox {
                        id: celebrate
                        objectName: "learningCelebrate"
                        text: Strings.t("Celebrate with an excited mascot", "Mit einem jubelnden Maskottchen feiern")
                        Layout.fillWidth: true
                    }

                    AppButton {
                        objectName: "saveLearningRhythm"
                        primary: true
                        text: Strings.t("Save rhythm", "Rhythmus speichern")
                        enabled: rhythmBody.restDays.length <= 7 - weeklyGoal.value
                        Accessible.description: enabled ? "" : rhythmBody.restDayReason
                        onClicked: rhythmBody.save()
                    }
                }
            }
        }
    }

    // The chooser's list of file types is read in the interface language too.
    function backupFilter() {
        return Strings.t("Sarvel learning (*.json)", "Sarvel-Lernsicherung (*.json)")
    }

    // The control that opens the chooser, and how it got the focus.
    function chooserOpener() {
        const focused = root.Window.activeFocusItem
        return focused && focused.focusReason !== undefined ? { control: focused, reason: focused.focusReason } : null
    }

    // The desktop's chooser is a window of its own: the page gets the focus
    // back as a window does, without the keyboard's ring, and may get it
    // before the outcome is set. The control that opened the chooser takes
    // the focus anew once the outcome is there, as it took it before, so that
    // a reader reads the outcome with it; unless the outcome put the focus elsewhere.
    function returnFromChooser(opened) {
        if (!opened)
            return
        const opener = opened.control
        const focused = root.Window.activeFocusItem
        const window = root.Window.window
        if (!opener.visible || !opener.enabled
                || (focused && focused !== opener && focused !== (window ? window.contentItem : null)))
            return
        if (opener.activeFocus)
            opener.focus = false
        opener.forceActiveFocus(opened.reason)
    }

    // The desktop's chooser: Qt Quick's own save dialog has no field for a new name.
    function exportBackup() {
        const opened = chooserOpener()
        const file = desktop.chooseFile(Strings.t("Export learning backup", "Lernsicherung exportieren"),
                                        root.backupFilter(), true)
        if (file.length > 0) {
            savedBackup = ""
            // The chooser may have added the suffix: say the name that was written.
            if (learning.exportProgress(file))
                savedBackup = decodeURIComponent(file.substring(file.lastIndexOf("/") + 1))
        }
        returnFromChooser(opened)
    }

    // A backup saved under a name without a suffix is still within reach.
    function importBackup() {
        const opened = chooserOpener()
        const file = desktop.chooseFile(Strings.t("Import learning backup", "Lernsicherung importieren"),
                                        root.backupFilter() + ";;" + Strings.t("All files (*)", "Alle Dateien (*)"), false)
        if (file.length > 0) {
            savedBackup = ""
            learning.importProgress(file)
        }
        returnFromChooser(opened)
    }

    // The height a dialog's scrolling body may take in the window.
    function dialogBodyLimit(dialog) {
        const overlayHeight = dialog.parent ? dialog.parent.height : 0
        const headerHeight = dialog.header ? dialog.header.height : 0
        return Math.max(100, overlayHeight - headerHeight - 64)
    }
}
