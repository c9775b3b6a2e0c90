import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The three-step wizard that creates a learner profile: who the learner is,
// what they learn and from where, and what they enjoy. It only creates; the
// learning page decides when it shows and what follows.
Item {
    id: root

    property int step: 0
    property var interests: []
    readonly property var codes: ["animals", "space", "sport", "travel", "nature", "food", "technology", "music"]
    readonly property var names: [Strings.t("Animals", "Tiere"), Strings.t("Space", "Weltraum"),
                                  Strings.t("Sport", "Sport"), Strings.t("Travel", "Reisen"),
                                  Strings.t("Nature", "Natur"), Strings.t("Food", "Essen"),
                                  Strings.t("Technology", "Technik"), Strings.t("Music", "Musik")]
    readonly property var targetChoices: learning.targetLanguages || []
    readonly property var languageChoices: {
        const entries = []
        const seen = {}
        for (let i = 0; i < targetChoices.length; ++i) {
            const group = family(targetChoices[i].code)
            if (seen[group])
                continue
            seen[group] = true
            entries.push({ code: group, label: groupName(group, targetChoices[i]) })
        }
        return entries
    }
    readonly property string selectedLanguage: {
        const entry = languageChoices[targetField.currentIndex]
        return entry ? entry.code : "en"
    }
    readonly property var varietyChoices: targetChoices.filter(row => family(row.code) === selectedLanguage)
    readonly property string selectedTarget: {
        if (varietyChoices.length === 0)
            return "en-US"
        const row = varietyChoices[varietyField.currentIndex]
        return row ? row.code : varietyChoices[0].code
    }
    readonly property var levels: ["A1", "A2", "B1", "B2", "C1", "C2"]
    readonly property var levelNames: [
        Strings.t("Starting out", "Ganz am Anfang"),
        Strings.t("Everyday basics", "Grundlagen im Alltag"),
        Strings.t("Getting conversations going", "Ins Gespräch kommen"),
        Strings.t("Expressing my views", "Eigene Ansichten ausdrücken"),
        Strings.t("Confident with complex topics", "Sicher bei komplexen Themen"),
        Strings.t("Fine shades of meaning", "Feine Bedeutungsunterschiede")]
    readonly property var levelDetails: [
        Strings.t("I am new or know a few words.", "Ich bin neu oder kenne einzelne Wörter."),
        Strings.t("I can use simple phrases in familiar situations.", "Ich kann einfache Sätze in vertrauten Situationen nutzen."),
        Strings.t("I can talk about experiences and everyday topics.", "Ich kann über Erlebnisse und Alltagsthemen sprechen."),
        Strings.t("I can discuss ideas and explain my opinions.", "Ich kann Ideen diskutieren und Meinungen begründen."),
        Strings.t("I can express complex ideas fluently and precisely.", "Ich kann komplexe Gedanken flüssig und genau ausdrücken."),
        Strings.t("I understand subtle differences and adapt my style with ease.", "Ich verstehe feine Unterschiede und passe meinen Stil mühelos an.")]
    readonly property var levelPoses: ["welcome", "discovery", "speaking", "encouraging", "discovery", "welcome"]
    readonly property bool wide: width >= 800
    readonly property string trimmedName: nameField.text.trim()
    readonly property int defaultAge: 16

    signal created()
    signal cancelled()
    signal importRequested()

    function languageName(row) {
        return row.code === "sco" ? "Scots" : Strings.language(row.code)
    }

    function family(code) {
        switch (code) {
        case "en-US": case "en-GB": return "en"
        case "pt-BR": return "pt"
        case "zh-Hans": case "zh-Hant": return "zh"
        }
        return code
    }

    function groupName(group, row) {
        switch (group) {
        case "en": return Strings.t("English", "Englisch")
        case "pt": return Strings.t("Portuguese", "Portugiesisch")
        case "zh": return Strings.t("Chinese", "Chinesisch")
        }
        return languageName(row)
    }

    function varietyName(row) {
        switch (row.code) {
        case "en-GB": return Strings.t("United Kingdom", "Großbritannien")
        case "en-US": return Strings.t("United States", "USA")
        case "pt": return "Portugal"
        case "pt-BR": return Strings.t("Brazil", "Brasilien")
        }
        return languageName(row)
    }

    // Polite or assertive notice for a screen reader, where this Qt has it.
    function announce(text, assertive) {
        Announcer.send(root, text, assertive)
    }

    function indexOfCode(list, code) {
        for (let i = 0; i < list.length; ++i) {
            if (list[i].code === code)
                return i
        }
        return -1
    }

    function reset() {
        step = 0
        interests = []
        nameField.clear()
        ageField.value = root.defaultAge
        targetField.currentIndex = Math.max(0, indexOfCode(languageChoices, "en"))
        varietyField.currentIndex = Math.max(0, indexOfCode(varietyChoices, "en-US"))
        levelField.value = 0
    }

    function advance() {
        const noted = step
        Qt.inputMethod.commit()
        Qt.callLater(function () {
            if (!root.visible || root.step !== noted || noted >= 2 || nameField.text.trim().length === 0)
                return
            root.step = noted + 1
            root.focusStep()
        })
    }

    // The new step's heading takes the focus, so a reader reads which step
    // this is; Tab goes on from it into the step's fields.
    function focusStep() {
        if (root.visible)
            stepHeading.forceActiveFocus(Qt.OtherFocusReason)
    }

    function toggleInterest(code) {
        const chosen = interests.slice()
        const at = chosen.indexOf(code)
        if (at < 0)
            chosen.push(code)
        else
            chosen.splice(at, 1)
        interests = chosen
    }

    function create() {
        const ok = learning.createProfile(nameField.text, ageField.value, selectedTarget,
                                          Math.round(levelField.value), interests,
                                          Strings.locale === "de" ? "de" : "en")
        if (!ok)
            return
        Qt.inputMethod.hide()
        created()
    }

    objectName: "learningProfileSetup"

    onStepChanged: {
        Qt.inputMethod.hide()
        fieldsScroll.contentItem.contentY = 0
    }
    Component.onCompleted: reset()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        RowLayout {
            spacing: 16
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            Image {
                source: "qrc:/learning/sarvel/learn-sarvel-welcome.png"
                fillMode: Image.PreserveAspectFit
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                Accessible.ignored: true
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.minimumWidth: 0

                // Where the focus lands when the wizard appears: it reads the step too.
                FocusHeading {
                    id: stepHeading
                    objectName: "profileSetupTitle"
                    Accessible.description: stepLine.text
                    text: root.step === 0 ? Strings.t("Your profile", "Dein Profil")
                        : root.step === 1 ? Strings.t("Your starting point", "Dein Startpunkt")
                        : Strings.t("Your interests", "Deine Interessen")
                    font.pixelSize: root.wide ? Theme.scaledSize(26) : Theme.scaledSize(21)
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }

                AppLabel {
                    id: stepLine
                    objectName: "profileSetupStep"
                    text: Strings.t("Step %1 of 3", "Schritt %1 von 3").arg(Strings.number(root.step + 1))
                          + (root.step === 2 ? Strings.separator + Strings.t("%1 selected", "%1 ausgewählt").arg(Strings.number(root.interests.length)) : "")
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }
            }
        }

        ProgressBar {
            id: progress

            objectName: "learningProfileProgress"
            from: 0
            to: 3
            value: root.step + 1
            Layout.fillWidth: true
            Accessible.name: Strings.t("Profile setup: step %1 of 3", "Profil einrichten: Schritt %1 von 3").arg(Strings.number(root.step + 1))

            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: Theme.soft
                border.width: Theme.highContrast ? 1 : 0
                border.color: Theme.control
            }

            contentItem: Item {
                implicitHeight: 6

                Rectangle {
                    // Filled from the side the reading starts on.
                    x: progress.mirrored ? parent.width - width : 0
                    width: progress.position * parent.width
                    height: parent.height
                    radius: 3
                    color: Theme.brand
                }
            }
        }

        AppScrollView {
            id: fieldsScroll

            objectName: "learningProfileForm"
            accessibleName: Strings.t("Your profile", "Dein Profil")
            clip: true
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0

            GridLayout {
                id: formGrid

                width: fieldsScroll.availableWidth
                columns: root.wide ? 2 : 1
                columnSpacing: 32
                rowSpacing: 20

                ColumnLayout {
                    spacing: 16
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.minimumWidth: 0
                    Layout.alignment: Qt.AlignTop

                    ColumnLayout {
                        visible: root.step === 0
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0

                        AppLabel {
                            text: Strings.t("What should Sarvel call you?", "Wie soll Sarvel dich nennen?")
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        ToolTextField {
                            id: nameField

                            objectName: "learnerName"
                            maximumLength: 60
                            Layout.fillWidth: true
                            Accessible.name: Strings.t("Name, saved only on this device", "Name, nur auf diesem Gerät gespeichert")
                            onAccepted: {
                                if (text.trim().length === 0)
                                    return
                                root.step = 1
                                // The field hides with its step: keys must not go on changing the name unseen.
                                root.focusStep()
                            }
                        }

                        AppLabel {
                            text: Strings.t("A first name or nickname is enough. It is used for greetings here and stays on this device.",
                                            "Ein Vorname oder Spitzname reicht. Er erscheint hier zur Begrüßung und bleibt auf diesem Gerät.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0

                            AppLabel {
                                text: Strings.t("Age", "Alter")
                                font.weight: Font.DemiBold
                                Layout.fillWidth: true
                            }

                            SpinBox {
                                id: ageField

                                objectName: "learnerAge"
                                from: 5
                                to: 120
                                // Bound, not a literal: Qt 6.4 reads the step indicators when the
                                // value is set and, with both replaced here, a literal leaves two
                                // creations open that the engine reports when it is destroyed.
                                value: root.defaultAge
                                editable: true
                                font.family: Theme.family
                                font.pixelSize: Theme.uiSize
                                Accessible.name: Strings.t("Age", "Alter")
                                // The names Qt 6.4's reader interface asks a value control for.
                                readonly property int minimumValue: from
                                readonly property int maximumValue: to
                                // A reader's step is taken as a key's is; Qt 6.4 would only move the value.
                                Accessible.onIncreaseAction: { increase(); valueModified() }
                                Accessible.onDecreaseAction: { decrease(); valueModified() }

                                contentItem: TextInput {
                                    z: 2
                                    text: ageField.textFromValue(ageField.value, ageField.locale)
                                    font: ageField.font
                                    color: Theme.ink
                                    selectionColor: Theme.selection
                                    selectedTextColor: Theme.selectionText
                                    horizontalAlignment: Qt.AlignHCenter
                                    verticalAlignment: Qt.AlignVCenter
                                    readOnly: !ageField.editable
                                    validator: ageField.validator
                                    inputMethodHints: Qt.ImhDigitsOnly
                                }

                                background: Rectangle {
                                    implicitWidth: 140
                                    implicitHeight: 40
                                    radius: 8
                                    color: Theme.surface
                                    border.width: ageField.activeFocus ? 2 : 1
                                    border.color: ageField.activeFocus ? Theme.focus : Theme.control
                                }

                                up.indicator: Rectangle {
                                    x: ageField.mirrored ? 0 : ageField.width - width
                                    height: ageField.height
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    radius: 8
                                    color: ageField.up.pressed ? Theme.pressedSurface : "transparent"

                                    AppIcon {
                                        anchors.centerIn: parent
                                        width: 16
                                        height: 16
                                        name: "plus"
                                        tint: ageField.value < ageField.to ? Theme.ink : Theme.muted
                                    }
                                }

                                down.indicator: Rectangle {
                                    x: ageField.mirrored ? ageField.width - width : 0
                                    height: ageField.height
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    radius: 8
                                    color: ageField.down.pressed ? Theme.pressedSurface : "transparent"

                                    AppIcon {
                                        anchors.centerIn: parent
                                        width: 16
                                        height: 16
                                        name: "minus"
                                        tint: ageField.value > ageField.from ? Theme.ink : Theme.muted
                                    }
                                }
                            }
                        }

                        AppLabel {
                            text: Strings.t("Your age also stays here. Activities use friendly everyday themes for all ages.",
                                            "Auch dein Alter bleibt hier. Die Übungen nutzen freundliche Alltagsthemen für alle Altersgruppen.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        AppButton {
                            objectName: "learnerImport"
                            text: Strings.t("Import backup", "Sicherung importieren")
                            visible: learning.profileCount === 0
                            onClicked: root.importRequested()
                        }
                    }

                    ColumnLayout {
                        visible: root.step === 1
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0

                        AppLabel {
                            text: Strings.t("Which language would you like to learn?", "Welche Sprache möchtest du lernen?")
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppComboBox {
                            id: targetField

                            objectName: "learnerTarget"
                            model: root.languageChoices.map(entry => entry.label)
                            accessibleLabel: Strings.t("Language to learn", "Lernsprache")
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            onActivated: varietyField.currentIndex = 0
                        }

                        AppLabel {
                            text: root.selectedLanguage === "zh" ? Strings.t("Writing system", "Schriftsystem")
                                                                 : Strings.t("Variety", "Sprachvariante")
                            visible: root.varietyChoices.length > 1
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppComboBox {
                            id: varietyField

                            objectName: "learnerVariety"
                            model: root.varietyChoices.map(row => root.varietyName(row))
                            visible: root.varietyChoices.length > 1
                            accessibleLabel: root.selectedLanguage === "zh" ? Strings.t("Writing system", "Schriftsystem")
                                                                            : Strings.t("Language variety", "Sprachvariante")
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                        }

                        AppLabel {
                            text: Strings.t("Scots is a separate language. These generated lessons are experimental; a matching voice is not available.",
                                            "Scots ist eine eigenständige Sprache. Diese generierten Lektionen sind experimentell; eine passende Stimme ist nicht verfügbar.")
                            visible: root.selectedTarget === "sco"
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            text: Strings.t("Voice availability is separate. Some languages have no offline voice; available voices may use a different regional accent. You can learn without audio.",
                                            "Stimmen sind separat verfügbar. Für manche Sprachen gibt es keine Offline-Stimme; verfügbare Stimmen können einen anderen regionalen Akzent haben. Du kannst ohne Audio lernen.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            text: Strings.t("How much do you already know?", "Wie viel kannst du schon?")
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                            Layout.topMargin: 20
                        }

                        AppLabel {
                            text: Strings.t("Choose your starting point. Your practice will adapt as you go.",
                                            "Wähle deinen Startpunkt. Deine Übungen passen sich unterwegs an.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        GridLayout {
                            id: levelField

                            property int value: 0

                            objectName: "learnerLevel"
                            columns: root.wide ? 2 : 1
                            columnSpacing: 12
                            rowSpacing: 12
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0

                            Repeater {
                                model: root.levels

                                // A card of the level group: the look of the learning action rows, read as a radio button.
                                RadioOption {
                                    id: band

                                    required property int index
                                    required property string modelData
                                    readonly property bool compact: width < 400

                                    objectName: "learnerBand_" + modelData
                                    group: levelField
                                    text: modelData + Strings.separator + root.levelNames[index]
                                    detail: root.levelDetails[index]
                                    chosen: Math.floor(levelField.value / 2) === index
                                    implicitWidth: 280
                                    implicitHeight: Math.max(56, implicitContentHeight + (compact ? 20 : 28))
                                    padding: compact ? 10 : 14
                                    hoverEnabled: true
                                    Layout.fillWidth: true
                                    Layout.fillHeight: true
                                    Layout.minimumWidth: 0
                                    onClicked: levelField.value = index * 2

                                    background: Rectangle {
                                        radius: 12
                                        color: band.down ? Theme.pressedSurface
                                               : band.hovered ? Theme.hoverSurface
                                               : band.checked ? Theme.learningSky
                                               : Theme.surface
                                        border.color: band.visualFocus ? Theme.focus
                                                      : band.checked ? Theme.learningSkyBorder
                                                      : Theme.border
                                        border.width: band.visualFocus ? 2 : 1

                                        // High contrast draws every card alike, so the chosen one carries a mark.
                                        AppIcon {
                                            objectName: "learnerBandMark"
                                            anchors.top: parent.top
                                            anchors.right: parent.right
                                            anchors.margins: 6
                                            width: 16
                                            height: 16
                                            name: "check"
                                            tint: Theme.focus
                                            visible: band.checked && Theme.highContrast
                                        }
                                    }

                                    contentItem: RowLayout {
                                        spacing: band.compact ? 10 : 14

                                        Image {
                                            source: "qrc:/learning/sarvel/learn-sarvel-" + root.levelPoses[band.index] + ".png"
                                            fillMode: Image.PreserveAspectFit
                                            asynchronous: true
                                            sourceSize: Qt.size(112, 112)
                                            Layout.preferredWidth: band.compact ? 40 : 56
                                            Layout.preferredHeight: Layout.preferredWidth
                                            Layout.alignment: Qt.AlignVCenter
                                            Accessible.ignored: true
                                        }

                                        ColumnLayout {
                                            spacing: 6
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 0
                                            Layout.alignment: Qt.AlignVCenter

                                            AppLabel {
                                                objectName: "learnerBandTitle"
                                                // It starts with the level's Latin code: read from the right in Arabic.
                                                text: Strings.directed(band.text)
                                                font.weight: Font.DemiBold
                                                font.pixelSize: Theme.scaledSize(band.checked ? (band.compact ? 17 : 18)
                                                                                              : (band.compact ? 15 : 16))
                                                Layout.fillWidth: true
                                                Accessible.ignored: true
                                            }

                                            AppLabel {
                                                text: band.detail
                                                color: Theme.secondaryText
                                                font.pixelSize: Theme.scaledSize(band.compact ? 13 : 14)
                                                Layout.fillWidth: true
                                                Accessible.ignored: true
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        AppLabel {
                            text: Strings.t("This is a self-assessment, not a proficiency certificate.",
                                            "Das ist eine Selbsteinschätzung, kein Sprachnachweis.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }
                    }

                    ColumnLayout {
                        visible: root.step === 2
                        spacing: 12
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0

                        AppLabel {
                            text: Strings.t("What do you enjoy?", "Was macht dir Spaß?")
                            font.pixelSize: Theme.scaledSize(22)
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            text: Strings.t("Choose as many themes as you like. They give your new lessons a familiar setting. You can also start without choosing any.",
                                            "Wähle so viele Themen, wie du magst. Sie geben neuen Lektionen einen vertrauten Rahmen. Du kannst auch ohne Auswahl starten.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        GridLayout {
                            columns: root.width < 440 ? 1 : 2
                            columnSpacing: 12
                            rowSpacing: 12
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0

                            Repeater {
                                model: root.codes

                                Button {
                                    id: interest

                                    required property int index
                                    required property string modelData

                                    objectName: "learnerInterest_" + modelData
                                    text: root.names[index]
                                    checkable: true
                                    checked: root.interests.indexOf(modelData) >= 0
                                    padding: 14
                                    implicitHeight: Math.max(56, implicitContentHeight + 28)
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    Accessible.name: text
                                    Accessible.onToggleAction: if (enabled) { toggle(); clicked() }
                                    Accessible.onPressAction: if (enabled) { toggle(); clicked() }
                                    Keys.onReturnPressed: { toggle(); clicked() }
                                    Keys.onEnterPressed: { toggle(); clicked() }
                                    onClicked: {
                                        root.toggleInterest(modelData)
                                        checked = Qt.binding(() => root.interests.indexOf(interest.modelData) >= 0)
                                    }

                                    background: Rectangle {
                                        radius: 12
                                        color: interest.down ? Theme.pressedSurface
                                             : interest.checked ? Theme.selection
                                             : interest.hovered ? Theme.hoverSurface
                                             : Theme.surface
                                        border.width: interest.visualFocus || interest.checked ? 2 : 1
                                        border.color: interest.visualFocus || interest.checked ? Theme.focus : Theme.control
                                    }

                                    contentItem: RowLayout {
                                        spacing: 12

                                        Image {
                                            source: "qrc:/learning/scenes/learn-scene-" + interest.modelData + ".png"
                                            fillMode: Image.PreserveAspectFit
                                            Layout.preferredWidth: 72
                                            Layout.preferredHeight: 36
                                            Accessible.ignored: true
                                        }

                                        AppLabel {
                                            text: interest.text
                                            font.weight: Font.DemiBold
                                            color: interest.checked ? Theme.selectionText : Theme.ink
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 0
                                            Accessible.ignored: true
                                        }

                                        // Its room is kept while unchosen, so choosing does not widen the card.
                                        AppIcon {
                                            name: "check"
                                            tint: Theme.selectionText
                                            opacity: interest.checked ? 1 : 0
                                            Layout.preferredWidth: 20
                                            Layout.preferredHeight: 20
                                        }
                                    }
                                }
                            }
                        }

                        AppLabel {
                            id: interestSummary

                            objectName: "learnerInterestSummary"
                            text: root.interests.length > 0
                                  ? Strings.t("Selected: %1", "Ausgewählt: %1").arg(
                                        root.interests.map(code => root.names[root.codes.indexOf(code)]).join(", "))
                                  : Strings.t("No themes selected. General everyday practice is ready for you.",
                                              "Keine Themen ausgewählt. Allgemeine Alltagsübungen stehen für dich bereit.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                            onTextChanged: {
                                if (root.visible && root.step === 2)
                                    root.announce(interestSummary.text, false)
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "learningProfileSummary"
                    visible: root.wide
                    radius: 16
                    color: Theme.soft
                    implicitHeight: summary.implicitHeight + 40
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop

                    ColumnLayout {
                        id: summary

                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 20
                        spacing: 16

                        AppLabel {
                            text: Strings.t("Your space to learn", "Dein Platz zum Lernen")
                            font.pixelSize: Theme.scaledSize(22)
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningProfileGreeting"
                            text: root.trimmedName.length > 0
                                  ? Strings.t("Welcome, %1!", "Willkommen, %1!").arg(root.trimmedName)
                                  : Strings.t("A fresh start, at your pace.", "Ein neuer Anfang, in deinem Tempo.")
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningProfileLanguage"
                            text: root.selectedTarget === "sco" ? "Scots" : Strings.language(root.selectedTarget)
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            text: Strings.t("Short activities, small discoveries and time to practise what matters to you.",
                                            "Kurze Übungen, kleine Entdeckungen und Zeit für das, was dir wichtig ist.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            text: Strings.t("Your profiles and progress are saved on this device. You can export a backup later.",
                                            "Deine Profile und Fortschritte werden auf diesem Gerät gespeichert. Später kannst du eine Sicherung exportieren.")
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }

                        LearningScene {
                            objectName: "learningProfileScene"
                            topic: root.interests.length > 0 ? root.interests[0] : "animals"
                            visible: root.interests.length > 0
                            Layout.fillWidth: true
                            Layout.preferredHeight: 112
                        }
                    }
                }
            }
        }

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            AppButton {
                objectName: "profileSetupBack"
                text: root.step > 0 ? Strings.t("Back", "Zurück") : Strings.t("Cancel", "Abbrechen")
                visible: root.step > 0 || learning.profileCount > 0
                onClicked: {
                    // The heading reads the step now shown, as after Continue, and
                    // holds the focus where the button hides (the first step of the first profile).
                    if (root.step > 0) {
                        root.step -= 1
                        root.focusStep()
                    } else {
                        root.cancelled()
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }

            AppButton {
                id: nextButton

                objectName: "profileSetupNext"
                text: Strings.t("Continue", "Weiter")
                primary: true
                visible: root.step < 2
                enabled: nameField.hasVisibleText
                // Qt 6.4 reads a disabled button as available: it says why it waits.
                Accessible.description: enabled ? "" : Strings.t("Not available yet: enter a name first.",
                                                                 "Noch nicht möglich: Gib zuerst einen Namen ein.")
                focusPolicy: Qt.platform.os === "android" ? Qt.TabFocus : Qt.StrongFocus
                onClicked: root.advance()
            }

            AppButton {
                id: createButton

                objectName: "createLearner"
                text: Strings.t("Let's begin", "Los geht’s")
                primary: true
                visible: root.step === 2
                enabled: root.trimmedName.length > 0
                onClicked: root.create()
            }
        }
    }
}
