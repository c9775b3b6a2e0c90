import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// What to do with one course unit: its lesson, a new one made online, or extra
// practice. Rows that need another dialog close this one first and hand over
// on the next turn of the event loop.
AppDialog {
    id: root
    objectName: "learningActivityDialog"

    property string unit: ""
    readonly property var entry: findEntry(unit, learning.course)
    readonly property bool prepared: entry.offlineAvailable === true
    readonly property bool online: learning.onlineAvailable === true
    readonly property string level: entry.level ? String(entry.level) : ""

    signal onlineRequested(string unit)
    signal conversationRequested(string unit)
    signal grammarRequested()
    signal courseGrammarRequested(string unit)

    function findEntry(id, course) {
        const rows = course || []
        for (let index = 0; index < rows.length; ++index) {
            if (rows[index].id === id)
                return rows[index]
        }
        return {}
    }

    function unitTitle() {
        const row = findEntry(unit, learning.course)
        return row.id === undefined ? "" : Strings.localized(row.title)
    }

    // The unit is read at the click, so a later change of `unit` does not
    // redirect the request.
    function handOver(request) {
        const chosen = unit
        close()
        Qt.callLater(request, chosen)
    }

    function emitOnline(id) { onlineRequested(id) }
    function emitConversation(id) { conversationRequested(id) }
    function emitCourseGrammar(id) { courseGrammarRequested(id) }
    function emitGrammar() { grammarRequested() }

    function start(action) {
        const chosen = unit
        close()
        action(chosen)
    }

    title: Strings.t("Your next adventure", "Dein nächstes Abenteuer")
    width: Math.min(640, (parent ? parent.width : 672) - 32)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    AppScrollView {
        id: scroll
        objectName: "learningActivityScroll"
        // Its rows keep themselves in view; the shared rule only pages.
        focusReveal.followsFocus: false
        width: parent.width
        contentWidth: availableWidth
        clip: true
        accessibleName: root.title
        implicitHeight: Math.min(fields.implicitHeight,
                                 Math.max(100, (root.parent ? root.parent.height : 0)
                                               - (root.header ? root.header.height : 0) - 64))

        ColumnLayout {
            id: fields
            width: scroll.availableWidth
            spacing: 12

            Rectangle {
                objectName: "learningActivityIntroduction"
                Layout.fillWidth: true
                implicitHeight: introduction.implicitHeight + 24
                radius: 16
                color: Theme.learningSun
                border.width: 1
                border.color: Theme.learningSunBorder

                RowLayout {
                    id: introduction
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 12

                    Image {
                        source: "qrc:/learning/sarvel/learn-sarvel-welcome@2x.png"
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        Layout.preferredWidth: 72
                        Layout.preferredHeight: 72
                        Accessible.ignored: true
                    }

                    ColumnLayout {
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0

                        AppLabel {
                            objectName: "learningActivityUnitTitle"
                            text: root.unitTitle()
                            font.pixelSize: Theme.scaledSize(21)
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }

                        AppLabel {
                            objectName: "learningActivityUnitLevel"
                            text: root.level + Strings.separator + Strings.t("Ready for the next step?", "Bereit für den nächsten Schritt?")
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            AppLabel {
                text: Strings.t("Move forward on your path", "Weiter auf deinem Lernpfad")
                color: Theme.brand
                font.pixelSize: Theme.scaledSize(18)
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }

            AppLabel {
                objectName: "courseProgressExplanation"
                text: Strings.t("Complete a lesson at your current level with at least 75% independent answers to unlock the next unit. Help and retries are always available.",
                                "Schließe eine Lektion auf deinem aktuellen Niveau mit mindestens 75 % selbstständigen Antworten ab, um die nächste Einheit freizuschalten. Hilfe und Wiederholen sind jederzeit möglich.")
                color: Theme.secondaryText
                Layout.fillWidth: true
            }

            LearningActionRow {
                objectName: "chooseSavedPractice"
                illustration: "qrc:/learning/nodes/learn-node-lesson-ready@2x.png"
                prominent: true
                enabled: root.prepared || root.online
                text: Strings.t("Start %1 lesson", "%1-Lektion starten").replace("%1", root.level)
                detail: root.prepared
                        ? Strings.t("Counts towards your path · ready offline.", "Zählt für deinen Lernpfad · auch ohne Internet.")
                        : Strings.t("Create a lesson at this level and save it for offline practice. Needs internet.",
                                    "Erstelle eine Lektion auf diesem Niveau und speichere sie zum Offline-Üben. Benötigt Internet.")
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: {
                    if (root.prepared)
                        root.start(id => learning.startCourseUnit(id))
                    else
                        root.handOver(root.emitOnline)
                }
            }

            LearningActionRow {
                objectName: "continueAiCourse"
                illustration: "qrc:/learning/sarvel/learn-sarvel-discovery@2x.png"
                prominent: true
                visible: root.prepared
                enabled: root.online
                text: Strings.t("Create a new lesson", "Neue Lektion erstellen")
                detail: Strings.t("A fresh variation based on your level, interests and practice focus. Uses the internet.",
                                  "Eine neue Variante passend zu Niveau, Interessen und Übungsschwerpunkten. Benötigt Internet.")
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: root.handOver(root.emitOnline)
            }

            AppLabel {
                text: Strings.t("Extra practice · choose what you enjoy", "Extra üben · wähle, was dir Spaß macht")
                topPadding: 12
                color: Theme.brand
                font.pixelSize: Theme.scaledSize(18)
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }

            AppLabel {
                text: Strings.t("These activities strengthen individual skills and count as practice days. They do not unlock course units.",
                                "Diese Aktivitäten stärken einzelne Fähigkeiten und zählen als Übungstage. Sie schalten keine Kurseinheiten frei.")
                color: Theme.secondaryText
                Layout.fillWidth: true
            }

            LearningActionRow {
                objectName: "playCourseMatching"
                illustration: "qrc:/learning/cards/learn-card-ball@2x.png"
                enabled: root.prepared
                text: root.level === "A1" ? Strings.t("Match word pairs", "Wortpaare verbinden")
                                          : Strings.t("Match prompts and answers", "Fragen und Antworten verbinden")
                detail: root.prepared ? Strings.t("Find the matching pairs from your lesson.", "Finde die passenden Paare aus deiner Lektion.")
                                      : root.needsLesson
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: root.start(id => learning.startCourseMatching(id))
            }

            LearningActionRow {
                objectName: "startCourseListening"
                illustration: "qrc:/learning/sarvel/learn-sarvel-listening@2x.png"
                enabled: root.prepared
                text: Strings.t("Listen and write", "Hören und aufschreiben")
                detail: root.prepared ? Strings.t("Hear a phrase, replay it and write what you heard.", "Hör eine Wendung, wiederhole sie und schreibe sie auf.")
                                      : root.needsLesson
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: root.start(id => learning.startListening(id))
            }

            LearningActionRow {
                objectName: "startCourseSpeaking"
                illustration: "qrc:/learning/sarvel/learn-sarvel-speaking@2x.png"
                enabled: root.prepared
                text: Strings.t("Read aloud", "Laut vorlesen", "speaking")
                detail: root.prepared ? Strings.t("Practise with local word recognition, at your pace.", "Übe mit lokaler Worterkennung in deinem Tempo.")
                                      : root.needsLesson
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: root.start(id => learning.startSpeaking(id))
            }

            LearningActionRow {
                objectName: "startCourseConversation"
                illustration: "qrc:/learning/scenes/learn-scene-travel@2x.png"
                enabled: root.online
                text: Strings.t("Roleplay with Sarvel", "Rollenspiel mit Sarvel")
                detail: Strings.t("Try a short fictional conversation. Uses the internet.",
                                  "Probiere ein kurzes erfundenes Gespräch aus. Benötigt Internet.")
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: root.handOver(root.emitConversation)
            }

            LearningActionRow {
                objectName: "createCourseGrammar"
                illustration: "qrc:/learning/cards/learn-card-book@2x.png"
                enabled: root.online
                text: Strings.t("Grammar at your level", "Grammatik auf deinem Niveau")
                detail: Strings.t("Create extra grammar practice for this unit and your selected variety. Needs internet; counts as practice, not course progress.",
                                  "Erstelle zusätzliche Grammatikübungen für diese Einheit und deine Sprachvariante. Benötigt Internet; zählt als Übung, nicht als Kursfortschritt.")
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: root.handOver(root.emitCourseGrammar)
            }

            LearningActionRow {
                objectName: "chooseGrammarPractice"
                illustration: "qrc:/learning/cards/learn-card-book@2x.png"
                visible: (learning.grammarTopics || []).length > 0
                text: Strings.t("Saved grammar practice", "Gespeicherte Grammatikübungen")
                detail: Strings.t("Choose saved practice. The built-in foundations are labelled A1/A2.",
                                  "Wähle gespeicherte Übungen. Die mitgelieferten Grundlagen sind mit A1/A2 gekennzeichnet.")
                scrollView: scroll
                Layout.fillWidth: true
                onClicked: {
                    root.close()
                    Qt.callLater(root.emitGrammar)
                }
            }
        }
    }

    readonly property string needsLesson: Strings.t("Create a lesson at your level first.",
                                                    "Erstelle zuerst eine Lektion auf deinem Niveau.")
}
