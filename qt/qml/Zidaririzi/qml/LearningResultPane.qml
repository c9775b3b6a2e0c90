import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The close of a learning activity: how the round went and what to do next.
// Everything follows the controller's result; the screen keeps nothing.
Item {
    id: root

    readonly property var score: learning.result || ({})
    readonly property bool speaking: learning.contentOrigin === "speaking"
    readonly property bool listening: learning.contentOrigin === "listening"
    readonly property bool targeted: learning.contentOrigin === "targeted-review"
    readonly property bool grammar: !!score.grammar
    readonly property bool wide: width >= 900
    readonly property bool narrow: width < 600
    readonly property var profile: learning.learner || ({})
    readonly property bool celebrations: profile.celebrations !== false
    readonly property int reviewCount: score.reviewCount || 0
    readonly property bool inCourse: !!score.courseUnit

    readonly property string greeting: profile.name ? Strings.t("Good practice, %1!", "Gut geübt, %1!").arg(profile.name)
                                                    : Strings.t("Good practice!", "Gut geübt!")
    readonly property string advice: {
        if ((score.spelling || 0) > 0)
            return Strings.t("Answers with writing tips keep their credit. You can practise their spelling at your own pace.",
                             "Antworten mit Schreibhinweisen zählen als richtig. Ihre Schreibweise kannst du in Ruhe weiterüben.")
        if (reviewCount > 0)
            return grammar
                   ? Strings.t("Revisit the questions you found difficult or used help with.",
                               "Wiederhole die Fragen, die schwierig waren oder bei denen du Hilfe genutzt hast.")
                   : Strings.t("Focus on the phrases you found difficult or used help with.",
                               "Übe gezielt die Wendungen, die schwierig waren oder bei denen du Hilfe genutzt hast.")
        if (speaking)
            return Strings.t("Word recognition is not a pronunciation score. Try the unit's written activities too.",
                             "Worterkennung ist keine Bewertung deiner Aussprache. Probiere auch die Schreibaufgaben der Einheit.")
        return Strings.t("You can continue your journey or revisit this activity whenever you like.",
                         "Du kannst deine Lernreise fortsetzen oder diese Aktivität jederzeit wiederholen.")
    }
    readonly property string mascot: !celebrations ? "qrc:/assets/brand/mascot-idle.png"
                                     : (score.independent || 0) >= (score.required || 0)
                                       ? "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png"
                                       : "qrc:/learning/sarvel/learn-sarvel-encouraging.png"

    signal returnRequested()

    function resetView() {
        if (!visible)
            return
        resultGreeting.forceActiveFocus()
        resultScroll.contentItem.contentY = 0
    }

    objectName: "learningResultPane"
    onVisibleChanged: {
        if (visible)
            resetView()
    }
    Component.onCompleted: resetView()

    AppScrollView {
        id: resultScroll

        objectName: "learningResultScroll"
        accessibleName: Strings.t("Your result", "Dein Ergebnis")
        anchors.fill: parent
        // The greeting's focus ring stands 4 px outside it, at the view's top
        // and sides when narrow: the view reaches that far out, the content stays put.
        anchors.leftMargin: -4
        anchors.rightMargin: -4
        anchors.topMargin: -4
        clip: true
        contentWidth: availableWidth
        contentHeight: resultContent.implicitHeight + 4

        ColumnLayout {
            id: resultContent

            width: Math.min(resultScroll.availableWidth - 8, 1040)
            x: (resultScroll.availableWidth - width) / 2
            y: 4
            spacing: 24

            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                Image {
                    objectName: "learningResultMascot"
                    source: root.mascot
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    Layout.preferredWidth: root.narrow ? 72 : 104
                    Layout.preferredHeight: root.narrow ? 72 : 104
                    Accessible.ignored: true
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 8

                    FocusHeading {
                        id: resultGreeting

                        objectName: "learningResultGreeting"
                        text: root.greeting
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.scaledSize(root.narrow ? 24 : 30)
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        objectName: "learningResultSummary"
                        text: root.targeted ? Strings.t("You revisited the phrases that needed attention.",
                                                        "Du hast die Wendungen wiederholt, die noch Übung brauchen.")
                              : root.speaking ? Strings.t("You practised reading phrases aloud.",
                                                          "Du hast Wendungen laut vorgelesen.")
                              : root.listening ? Strings.t("You practised listening and writing.",
                                                           "Du hast Zuhören und Schreiben geübt.")
                              : Strings.t("One round finished. Here is what went well and what to revisit.",
                                          "Eine Runde geschafft. Hier siehst du, was schon klappt und was du wiederholen kannst.")
                        color: Theme.secondaryText
                        font.pixelSize: Theme.scaledSize(16)
                        Layout.fillWidth: true
                    }
                }
            }

            RowLayout {
                objectName: "learningChapterReward"
                visible: root.score.chapterComplete === true
                spacing: 16
                Layout.fillWidth: true

                Item {
                    Layout.preferredWidth: root.narrow ? 96 : 160
                    Layout.preferredHeight: 96

                    Image {
                        objectName: "learningRewardSparkles"
                        anchors.fill: parent
                        visible: root.celebrations
                        source: visible ? "qrc:/learning/rewards/learn-celebration-sparkles.png" : ""
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        Accessible.ignored: true
                    }

                    Image {
                        objectName: "learningRewardBadge"
                        width: 80
                        height: 80
                        anchors.centerIn: parent
                        source: "qrc:/learning/rewards/learn-milestone-badge.png"
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        Accessible.ignored: true
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 6

                    AppLabel {
                        objectName: "learningRewardTitle"
                        text: Strings.t("Chapter %1 reached!", "Abschnitt %1 geschafft!").arg(Strings.number(root.score.chapterNumber))
                        font.pixelSize: Theme.scaledSize(22)
                        font.weight: Font.DemiBold
                        Layout.fillWidth: true
                    }

                    AppLabel {
                        text: Strings.t("All four units are reached. Your milestone chest is open on the path.",
                                        "Alle vier Einheiten sind geschafft. Deine Meilensteintruhe ist auf dem Lernpfad geöffnet.")
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                }
            }

            GridLayout {
                columns: root.wide ? 2 : 1
                columnSpacing: 20
                rowSpacing: 20
                Layout.fillWidth: true

                Rectangle {
                    objectName: "learningResultCard"
                    color: Theme.surface
                    radius: 16
                    border.color: Theme.border
                    implicitHeight: resultFields.implicitHeight + 40
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: implicitHeight

                    ColumnLayout {
                        id: resultFields

                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 20
                        spacing: 20

                        AppLabel {
                            text: Strings.t("Your result", "Dein Ergebnis")
                            font.pixelSize: Theme.scaledSize(21)
                            font.weight: Font.DemiBold
                            Accessible.role: Accessible.Heading
                            // A heading is read, not tabbed to.
                            Accessible.focusable: false
                            Layout.fillWidth: true
                        }

                        RowLayout {
                            spacing: 16
                            Layout.fillWidth: true

                            AppLabel {
                                objectName: "learningResultScore"
                                // Numbers alone take no direction of their own: the mark keeps the
                                // score in the reading order of a right-to-left interface.
                                text: Strings.directed(Strings.number(root.score.independent) + " / " + Strings.number(root.score.total))
                                font.pixelSize: Theme.scaledSize(40)
                                font.weight: Font.DemiBold
                                wrapMode: Text.NoWrap
                            }

                            AppLabel {
                                objectName: "learningResultCaption"
                                text: root.speaking ? Strings.t("phrases matched by word recognition",
                                                                "Wendungen von der Worterkennung zugeordnet")
                                      : root.listening ? Strings.t("written without a transcript",
                                                                   "ohne Textvorlage aufgeschrieben")
                                      : Strings.t("remembered independently", "selbstständig gewusst")
                                font.pixelSize: Theme.scaledSize(18)
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                            }
                        }

                        ProgressBar {
                            id: resultProgress
                            objectName: "learningResultProgress"
                            from: 0
                            to: Math.max(1, root.score.total || 0)
                            value: root.score.independent || 0
                            Layout.fillWidth: true
                            Accessible.name: (root.speaking ? Strings.t("Recognized phrases: %1 of %2",
                                                                        "Erkannte Wendungen: %1 von %2")
                                              : root.listening ? Strings.t("Written without a transcript: %1 of %2",
                                                                           "Ohne Textvorlage aufgeschrieben: %1 von %2")
                                              : Strings.t("Independent answers: %1 of %2",
                                                          "Selbstständige Antworten: %1 von %2"))
                                             .arg(Strings.number(root.score.independent)).arg(Strings.number(root.score.total))

                            // The theme's colours: the style's own palette turns dark on dark.
                            background: Rectangle {
                                implicitHeight: 6
                                radius: 3
                                color: Theme.soft
                                border.width: Theme.highContrast ? 1 : 0
                                border.color: Theme.border
                            }

                            contentItem: Item {
                                implicitHeight: 6

                                Rectangle {
                                    x: resultProgress.mirrored ? parent.width - width : 0
                                    width: resultProgress.position * parent.width
                                    height: parent.height
                                    radius: 3
                                    color: Theme.brand
                                }
                            }
                        }

                        GridLayout {
                            columns: 3
                            columnSpacing: 16
                            rowSpacing: 16
                            Layout.fillWidth: true

                            Counter {
                                index: 0
                                count: root.score.independent || 0
                                label: root.speaking ? Strings.t("Recognized", "Erkannt")
                                                     : Strings.t("Independent", "Selbstständig")
                            }

                            Counter {
                                index: 1
                                count: root.score.assisted || 0
                                label: root.speaking ? Strings.t("Skipped", "Übersprungen")
                                                     : Strings.t("With help", "Mit Hilfe")
                            }

                            Counter {
                                index: 2
                                count: root.score.incorrect || 0
                                label: root.speaking ? Strings.t("Different words", "Abweichende Wörter")
                                                     : Strings.t("Practise again", "Noch üben")
                            }
                        }

                        AppLabel {
                            objectName: "learningResultSpelling"
                            visible: !root.speaking && (root.score.spelling || 0) > 0
                            text: Strings.t("Writing tips: %1. These answers do not count as wrong.",
                                            "Schreibhinweise: %1. Diese Antworten zählen nicht als falsch.")
                                  .arg(Strings.number(root.score.spelling))
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                        }
                    }
                }

                Rectangle {
                    objectName: "learningNextStepCard"
                    color: Theme.soft
                    radius: 16
                    border.color: Theme.border
                    implicitHeight: nextFields.implicitHeight + 40
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: implicitHeight

                    ColumnLayout {
                        id: nextFields

                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 20
                        spacing: 16

                        AppLabel {
                            text: Strings.t("Your next small step", "Dein nächster kleiner Schritt")
                            font.pixelSize: Theme.scaledSize(21)
                            font.weight: Font.DemiBold
                            Accessible.role: Accessible.Heading
                            // A heading is read, not tabbed to.
                            Accessible.focusable: false
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningResultAdvice"
                            text: root.advice
                            color: Theme.secondaryText
                            font.pixelSize: Theme.scaledSize(16)
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningResultUnitTarget"
                            visible: root.inCourse && !root.score.unitComplete
                            text: Strings.t("To reach the next unit, aim for %1 of %2 independent answers in a complete round.",
                                            "Für die nächste Einheit brauchst du in einer vollständigen Runde %1 von %2 selbstständigen Antworten.")
                                  .arg(Strings.number(root.score.required)).arg(Strings.number(root.score.total))
                            color: Theme.secondaryText
                            font.pixelSize: Theme.scaledSize(16)
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningResultUnitReached"
                            visible: root.inCourse && !!root.score.unitComplete
                            text: Strings.t("This unit is reached. The next step is ready in your journey.",
                                            "Diese Einheit ist erreicht. Der nächste Schritt wartet in deiner Lernreise.")
                            color: Theme.secondaryText
                            font.pixelSize: Theme.scaledSize(16)
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningResultTargetedNote"
                            visible: root.targeted
                            text: Strings.t("Targeted practice helps you prepare; reaching a new unit still needs a complete round.",
                                            "Gezieltes Üben bereitet dich vor. Für eine neue Einheit brauchst du weiterhin eine vollständige Runde.")
                            color: Theme.secondaryText
                            font.pixelSize: Theme.scaledSize(16)
                            Layout.fillWidth: true
                        }

                        AppButton {
                            id: reviewLearningMistakes

                            objectName: "reviewLearningMistakes"
                            visible: root.reviewCount > 0
                            primary: true
                            text: root.grammar
                                  ? (root.reviewCount === 1 ? Strings.t("Practise this question", "Diese Frage üben")
                                                            : Strings.t("Practise these %1 questions", "Diese %1 Fragen üben")
                                                              .arg(Strings.number(root.reviewCount)))
                                  : (root.reviewCount === 1 ? Strings.t("Practise this phrase", "Diese Wendung üben")
                                                            : Strings.t("Practise these %1 phrases", "Diese %1 Wendungen üben")
                                                              .arg(Strings.number(root.reviewCount)))
                            Layout.fillWidth: !root.wide
                            onClicked: learning.practiseMistakes()
                        }

                        AppButton {
                            id: repeatLearningActivity

                            objectName: "repeatLearningActivity"
                            text: Strings.t("Repeat the whole activity", "Gesamte Aktivität wiederholen")
                            // The card has the fill of a plain button: the outline shows it is one.
                            outlined: true
                            Layout.fillWidth: !root.wide
                            onClicked: learning.repeatActivity()
                        }

                        AppButton {
                            id: returnFromLearningResult

                            objectName: "returnFromLearningResult"
                            primary: root.reviewCount === 0
                            outlined: !primary
                            text: Strings.t("Back to my journey", "Zurück zu meiner Lernreise")
                            Layout.fillWidth: !root.wide
                            onClicked: root.returnRequested()
                        }
                    }
                }
            }

            Item {
                Layout.preferredHeight: 8
            }
        }
    }

    component Counter: ColumnLayout {
        id: counter

        property int index: 0
        property int count: 0
        property string label: ""

        objectName: "learningResultCounter_" + index
        visible: label.length > 0
        spacing: 4
        Layout.fillWidth: true
        Layout.preferredWidth: 1

        AppLabel {
            objectName: "learningResultCount_" + counter.index
            text: Strings.number(counter.count)
            font.pixelSize: Theme.scaledSize(25)
            font.weight: Font.DemiBold
            Layout.fillWidth: true
        }

        AppLabel {
            objectName: "learningResultCountLabel_" + counter.index
            text: counter.label
            color: Theme.secondaryText
            font.pixelSize: Theme.scaledSize(16)
            Layout.fillWidth: true
        }
    }
}
