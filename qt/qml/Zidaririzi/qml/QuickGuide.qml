import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The seven-step introduction; closing it in any way marks it as seen.
AppDialog {
    id: guide

    property int step: 0
    property bool wasShown: false
    readonly property var headings: [
        Strings.t("Translate your first text", "Übersetze deinen ersten Text"),
        Strings.t("Understand a word", "Verstehe ein Wort"),
        Strings.t("Choose your terminology", "Lege deine Begriffe fest"),
        Strings.t("Choose your style", "Wähle deinen Stil"),
        Strings.t("Listen and recognize text", "Vorlesen und Text erkennen"),
        Strings.t("Your own learning path", "Dein eigener Lernpfad"),
        Strings.t("Keep Sarvel close", "Sarvel schnell erreichen")
    ]
    readonly property var descriptions: [
        Strings.t("Type or paste your text and choose the target language. Detect language keeps the source automatic. Translation sends your text to the translation service; local history stays off until you enable it.",
                  "Gib Text ein oder füge ihn ein und wähle die Zielsprache. Sprache erkennen bestimmt die Ausgangssprache automatisch. Beim Übersetzen wird dein Text an den Übersetzungsdienst gesendet. Der lokale Verlauf bleibt aus, bis du ihn aktivierst.")
        + "\n\n"
        + Strings.t("Online requests include the app platform, version and a random installation ID for service usage and cost management. Statistics contain no source text, translations or audio.",
                    "Online-Anfragen enthalten App-Plattform, Version und eine zufällige Installationskennung für die Nutzungs- und Kostenverwaltung des Dienstes. Statistiken enthalten keine Ausgangstexte, Übersetzungen oder Audiodaten."),
        Strings.t("Click a word in the translation to select it. Choose Explain for its meaning in this sentence, or Alternatives to compare other wording. Nothing is replaced until you choose an alternative, and you can undo the change.",
                  "Klicke auf ein Wort in der Übersetzung. Wähle Erklären für seine Bedeutung im Satz oder Alternativen, um andere Formulierungen zu vergleichen. Erst deine Auswahl übernimmt eine Formulierung; du kannst die Änderung rückgängig machen."),
        Strings.t("Open Translation tools below the translation. A glossary saves preferred translations, such as file → Dokument. Enable it and Sarvel uses the terms in context, adapting grammar. Equal terms on both sides protect a name. Glossaries are stored on your device; applicable entries accompany translation requests.",
                  "Öffne die Übersetzungsoptionen unter der Übersetzung. Ein Glossar speichert gewünschte Übersetzungen, etwa file → Dokument. Wenn es aktiv ist, verwendet Sarvel die Begriffe im Kontext und passt die Grammatik an. Gleiche Begriffe auf beiden Seiten schützen einen Namen. Glossare werden auf deinem Gerät gespeichert; passende Einträge werden bei Anfragen mitgesendet."),
        Strings.t("In Translation tools, open Style profiles. Choose a tone, add rules such as Use short sentences, enable the profile, and save. Your next translation uses these preferences without changing its meaning. Formality controls formal or informal address separately.",
                  "Öffne in den Übersetzungsoptionen die Stilprofile. Wähle einen Ton, ergänze Regeln wie Verwende kurze Sätze, aktiviere das Profil und speichere. Die nächste Übersetzung berücksichtigt diese Vorgaben, ohne den Inhalt zu ändern. Die Anrede stellst du separat ein."),
        Strings.t("Offline voices and text-recognition languages are included with Sarvel and updated with the app. No separate language downloads are needed. In Settings you can listen to a voice preview and choose your preferred voice. Online voices remain optional and send text only when you choose to listen.",
                  "Offline-Stimmen und Sprachen für die Texterkennung sind in Sarvel enthalten und werden mit der App aktualisiert. Separate Sprachdownloads sind nicht nötig. In den Einstellungen kannst du Stimmen anhören und deine bevorzugte Stimme wählen. Online-Stimmen bleiben optional und senden Text erst, wenn du Vorlesen wählst."),
        Strings.t("Open Learn to create a separate profile for each learner. Choose English or German, your starting level and optional interests. Complete a course lesson with at least 75% independent answers to unlock the next unit. Matching, listening, speaking, grammar and roleplay are extra practice; they count as practice days without unlocking course units.",
                  "Öffne Lernen und lege für jede Person ein eigenes Profil an. Wähle Englisch oder Deutsch, deinen Startpunkt und auf Wunsch Interessen. Mit mindestens 75 % selbstständigen Antworten in einer Kurslektion schaltest du die nächste Einheit frei. Zuordnen, Hören, Sprechen, Grammatik und Rollenspiele sind zusätzliche Übungen. Sie zählen als Übungstage, schalten aber keine Kurseinheiten frei.")
        + "\n\n"
        + Strings.t("Your name, age, progress and vocabulary lists stay on this device. Creating a new lesson needs the internet and sends curriculum choices, never your profile name or exact age. Saved lessons and vocabulary tests work offline. In roleplay, your reply and a short scene context are sent only when you continue. Keep personal details out of replies. You can export a backup or delete a profile in Learn settings.",
                    "Name, Alter, Fortschritt und Vokabellisten bleiben auf diesem Gerät. Eine neue Lektion braucht Internet und übermittelt Lernvorgaben, niemals deinen Profilnamen oder dein genaues Alter. Gespeicherte Lektionen und Vokabeltests funktionieren offline. Im Rollenspiel werden deine Antwort und ein kurzer Szenenkontext erst beim Fortsetzen gesendet. Lass persönliche Angaben aus deinen Antworten weg. In den Lerneinstellungen kannst du eine Sicherung exportieren oder ein Profil löschen."),
        Strings.t("Use your selected-text shortcut to open Quick translation. Main and Quick translation keep separate drafts; Open in main window deliberately transfers a result. You can configure shortcuts in Settings and reopen this guide there.",
                  "Mit deinem Auswahl-Tastenkürzel öffnest du die Schnellübersetzung. Hauptfenster und Schnellübersetzung behalten getrennte Entwürfe; Im Hauptfenster öffnen übernimmt einen Text gezielt. In den Einstellungen kannst du Tastenkürzel anpassen und diese Einführung erneut öffnen.")
    ]
    readonly property bool lastStep: step === headings.length - 1
    readonly property string counterText: Strings.t("%1 of %2", "%1 von %2")
        .replace("%1", () => Strings.number(step + 1))
        .replace("%2", () => Strings.number(headings.length))
    readonly property string stepText: [counterText, headings[step], descriptions[step]].join(" ")
    // The step a screen reader is to hear: set on Next and Back, it becomes the
    // description of the button that has the focus, whose change a reader speaks.
    property string stepNews: ""
    property Item newsOn: null

    // Scrolls the text by key as a page does; any other key, or one with a
    // modifier (a shortcut's), goes on to the dialog.
    function scrollByKey(event) {
        event.accepted = false
        if ((event.modifiers & ~Qt.KeypadModifier) !== 0)
            return
        const line = Math.round(2 * Theme.uiSize)
        const page = Math.max(line, guideFlick.height - line)
        const end = Math.max(0, guideFlick.contentHeight - guideFlick.height)
        const moves = {
            [Qt.Key_Up]: guideFlick.contentY - line,
            [Qt.Key_Down]: guideFlick.contentY + line,
            [Qt.Key_PageUp]: guideFlick.contentY - page,
            [Qt.Key_PageDown]: guideFlick.contentY + page,
            [Qt.Key_Home]: 0,
            [Qt.Key_End]: end
        }
        if (!moves.hasOwnProperty(event.key))
            return
        event.accepted = true
        guideFlick.contentY = Math.max(0, Math.min(end, moves[event.key]))
    }

    function begin() {
        step = 0
        stepNews = ""
        newsOn = null
        guideFlick.contentY = 0
        open()
    }

    function next() {
        if (lastStep) {
            close()
            return
        }
        show(step + 1)
    }

    function back() {
        if (step === 0)
            return
        show(step - 1)
    }

    function show(index) {
        // Back goes on the first step: the focus moves on to Next before it goes.
        if (index === 0 && backButton.activeFocus)
            nextButton.forceActiveFocus(backButton.focusReason)
        step = index
        guideFlick.contentY = 0
        // The text first: a button that takes over the news then hears only the new step.
        stepNews = stepText
        newsOn = nextButton.activeFocus ? nextButton : backButton.activeFocus ? backButton : null
    }

    objectName: "quickGuide"
    title: Strings.t("Quick guide", "Kurze Einführung")
    height: Math.min(600, (parent ? parent.height : 632) - 32)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Skip, not the text before it, which takes the focus only to be scrolled.
    initialFocus: skipButton
    description: stepText

    // Offered unasked at the first start, the guide is where the keyboard goes
    // on from: its first control shows the ring as after a Tab. The frame has
    // just focused it; forcing it again would change no reason.
    onVisibleChanged: {
        if (visible && app.guidePending && skipButton.activeFocus)
            skipButton.focusReason = Qt.TabFocusReason
    }
    onOpened: wasShown = true
    onClosed: {
        if (wasShown)
            app.finishGuide()
        wasShown = false
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 12

        AppLabel {
            objectName: "guideCounter"
            text: guide.counterText
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        // Where the text is longer than the room, its bar shows all the time, and
        // the text is a stop of the Tab cycle that scrolls by key: else a
        // keyboard could never reach its end. The bar has its room on its side,
        // so that the text never runs under it.
        AppScrollView {
            id: guideScroll
            accessibleName: guide.title
            objectName: "guideScroll"
            contentWidth: availableWidth
            leftPadding: mirrored && guideFlick.overflows ? 12 : 0
            rightPadding: !mirrored && guideFlick.overflows ? 12 : 0
            ScrollBar.vertical.policy: guideFlick.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The focus ring goes round the view, in the dialog's spacing: it never scrolls away or covers the text.
            topInset: -6
            bottomInset: -6
            leftInset: -6
            rightInset: -6

            background: Rectangle {
                objectName: "guideTextFocusRing"
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: Theme.focus
                visible: guideFlick.activeFocus
            }

            // The focus stop is the flickable, not the view: Qt 6.4 reads a control by
            // its type's role, and a reader is to meet the text it holds.
            Flickable {
                id: guideFlick
                objectName: "guideText"

                readonly property bool overflows: contentHeight > height

                // A text that has come to fit is no stop of the Tab cycle; the focus
                // leaves it for Next first, as Qt keeps the stop of a focused item.
                function followOverflow() {
                    if (!overflows && activeFocus)
                        nextButton.forceActiveFocus(Qt.TabFocusReason)
                    activeFocusOnTab = overflows
                }

                onOverflowsChanged: followOverflow()
                Component.onCompleted: followOverflow()
                clip: true
                contentWidth: guideScroll.availableWidth
                contentHeight: guideColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Keys.onPressed: event => guide.scrollByKey(event)
                Accessible.role: Accessible.StaticText
                Accessible.name: guide.headings[guide.step]
                Accessible.description: guide.descriptions[guide.step]
                Accessible.focusable: overflows
                // Qt 6.4 keeps a static text focusable: hidden, it leaves the tree.
                Accessible.ignored: !visible

                ColumnLayout {
                    id: guideColumn
                    objectName: "guideColumn"
                    width: guideScroll.availableWidth
                    spacing: 16

                    Image {
                        source: "image://brand/mascot-" + (guide.lastStep ? "success" : guide.step === 0 ? "idle" : "thinking")
                        sourceSize.width: 112
                        sourceSize.height: 112
                        fillMode: Image.PreserveAspectFit
                        Accessible.ignored: true
                        Layout.preferredWidth: 96
                        Layout.preferredHeight: 96
                        Layout.alignment: Qt.AlignHCenter
                    }
                    AppLabel {
                        objectName: "guideHeading"
                        text: guide.headings[guide.step]
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }
                    AppLabel {
                        objectName: "guideDescription"
                        text: Strings.directed(guide.descriptions[guide.step])
                        Layout.fillWidth: true
                    }
                }
            }
        }

        AppButton {
            id: skipButton
            objectName: "guideSkip"
            quiet: true
            text: Strings.t("Skip", "Überspringen")
            onClicked: guide.close()
        }

        GridLayout {
            id: navigation
            columns: width >= backButton.implicitWidth + nextButton.implicitWidth + 12 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 8
            Layout.fillWidth: true

            AppButton {
                id: backButton
                objectName: "guideBack"
                visible: guide.step > 0
                text: Strings.t("Back", "Zurück")
                Accessible.description: guide.newsOn === backButton ? guide.stepNews : ""
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                onClicked: guide.back()
            }
            AppButton {
                id: nextButton
                objectName: "guideNext"
                primary: true
                text: guide.lastStep ? Strings.t("Start translating", "Jetzt übersetzen") : Strings.t("Next", "Weiter")
                Accessible.description: guide.newsOn === nextButton ? guide.stepNews : ""
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                onClicked: guide.next()
            }
        }
    }
}
