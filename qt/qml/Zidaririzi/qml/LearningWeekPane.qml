import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The practice week: Monday to Sunday as practised, rest or open days, and the
// practice days counted against the learner's weekly goal. Everything shown
// comes from the controller's weekly record.
Rectangle {
    id: root

    readonly property var names: [Strings.t("Mon", "Mo"), Strings.t("Tue", "Di"), Strings.t("Wed", "Mi"),
                                  Strings.t("Thu", "Do"), Strings.t("Fri", "Fr"), Strings.t("Sat", "Sa"),
                                  Strings.t("Sun", "So")]
    readonly property var weekly: learning.weekly || ({})
    readonly property var days: weekly.days || []
    readonly property int completed: Number(weekly.completed) || 0
    readonly property int goal: Number(weekly.goal) || 5

    signal rhythmRequested()
    signal focusRequested(var control)

    // A day of the record, year-month-day, in the interface language's
    // digits: the cell shows the day in them too.
    function dateText(date) {
        return Strings.digits(date)
    }

    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    implicitHeight: fields.implicitHeight + 32

    ColumnLayout {
        id: fields
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4

                AppLabel {
                    objectName: "learningWeekTitle"
                    Layout.fillWidth: true
                    text: Strings.t("Your week", "Deine Woche")
                    font.pixelSize: Theme.scaledSize(19)
                    font.weight: Font.DemiBold
                }

                AppLabel {
                    objectName: "learningWeekSummary"
                    Layout.fillWidth: true
                    color: Theme.secondaryText
                    text: Strings.t("%1 of %2 practice days", "%1 von %2 Tagen geübt")
                          .arg(Strings.number(root.completed)).arg(Strings.number(root.goal))
                }
            }

            AppButton {
                id: rhythm
                objectName: "learningWeekRhythm"
                iconName: "gear"
                quiet: true
                hint: Strings.t("Set your practice rhythm", "Übungsrhythmus einstellen")
                Layout.alignment: Qt.AlignTop
                onClicked: root.rhythmRequested()
                onActiveFocusChanged: root.focusRequested(rhythm)
            }
        }

        GridLayout {
            id: days
            objectName: "learningWeekDays"
            Layout.fillWidth: true
            columns: fields.width / Theme.uiScale < 250 ? 4 : 7
            columnSpacing: 4
            rowSpacing: 10

            // Counted, not handed the days: every change of the controller brings
            // a new record, and the cells only need to read it again.
            Repeater {
                model: root.days.length

                ColumnLayout {
                    id: day

                    required property int index
                    readonly property var modelData: root.days[index] || ({})
                    readonly property bool complete: Number(modelData.sessions) > 0
                    readonly property bool today: modelData.today === true
                    readonly property bool rest: modelData.rest === true

                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 6

                    AppLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: root.names[day.index] || ""
                        font.pixelSize: Theme.scaledSize(13)
                        font.weight: day.today ? Font.DemiBold : Font.Normal
                        color: Theme.secondaryText
                        Accessible.ignored: true
                    }

                    Rectangle {
                        objectName: "learningWeekDay_" + day.index
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Math.min(Theme.scaledSize(48),
                                                        (fields.width - (days.columns - 1) * 4) / days.columns)
                        Layout.preferredHeight: Layout.preferredWidth + Theme.scaledSize(16)
                        radius: 12
                        color: day.complete ? Theme.brand
                             : day.today ? Theme.learningSun
                             : Theme.soft
                        border.color: day.today ? Theme.warning : "transparent"
                        border.width: day.today ? 2 : 0
                        Accessible.role: Accessible.StaticText
                        // Qt 6.4 keeps a static text focusable: hidden, it leaves the tree.
                        Accessible.ignored: !visible
                        Accessible.name: (root.names[day.index] || "") + Strings.separator + root.dateText(day.modelData.date) + ": "
                                         + (day.complete ? Strings.t("practised", "geübt")
                                            : day.rest ? Strings.t("rest day", "Ruhetag")
                                            : Strings.t("open", "offen"))

                        Column {
                            anchors.centerIn: parent
                            spacing: 2

                            AppLabel {
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: day.modelData.dayOfMonth !== undefined ? Strings.number(day.modelData.dayOfMonth) : ""
                                font.pixelSize: Theme.scaledSize(20)
                                font.weight: Font.DemiBold
                                color: day.complete ? Theme.canvas : Theme.ink
                                Accessible.ignored: true
                            }

                            Item {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Theme.scaledSize(16)
                                height: width

                                AppIcon {
                                    objectName: "learningWeekCheck_" + day.index
                                    anchors.fill: parent
                                    name: "check"
                                    tint: Theme.canvas
                                    sourceSize.width: Theme.scaledSize(32)
                                    sourceSize.height: Theme.scaledSize(32)
                                    visible: day.complete
                                }

                                AppLabel {
                                    objectName: "learningWeekRest_" + day.index
                                    anchors.centerIn: parent
                                    text: "–"
                                    color: Theme.secondaryText
                                    visible: day.rest && !day.complete
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }
                }
            }
        }

        ProgressBar {
            id: progress
            objectName: "learningWeekProgress"
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            from: 0
            to: Math.max(1, root.goal)
            value: Math.min(to, root.completed)
            // The figure in the name: Qt 6.4 reads no value of a progress bar.
            Accessible.name: Strings.t("Practice days this week: %1 of %2", "Übungstage in dieser Woche: %1 von %2")
                             .arg(Strings.number(root.completed)).arg(Strings.number(root.goal))

            background: Rectangle {
                radius: 3
                color: Theme.soft
            }

            contentItem: Item {
                Rectangle {
                    x: progress.mirrored ? parent.width - width : 0
                    width: progress.width * progress.position
                    height: parent.height
                    radius: 3
                    color: Theme.brand
                }
            }
        }

        AppLabel {
            Layout.fillWidth: true
            color: Theme.secondaryText
            text: Strings.t("Planned rest days keep your streak safe.", "Geplante Ruhetage erhalten deine Serie.")
        }
    }
}
