import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

// The searchable language list: detection first, then favourites, recent
// languages and the rest by name. It works on any session model that offers
// the members its owner's modes need (`app`, `images`, a proxy object).
Dialog {
    id: picker

    property bool sourceMode: true
    property bool allowSourceOnly: true
    property bool pairMode: false
    property var sessionModel: app
    property var filtered: []
    property int preparationRevision: 0
    readonly property int preparedCount: options.count
    property int constructedRows: 0
    property Item anchorItem: null
    // Tab stays inside and a press outside closes it: a reader keeps to it as
    // to a modal dialog, though the page behind it is not dimmed.
    readonly property bool accessibleModal: true
    readonly property point anchorPoint: anchoredPoint()

    function anchoredPoint() {
        const overlay = T.Overlay.overlay
        if (!anchorItem || !overlay)
            return Qt.point(((overlay ? overlay.width : 0) - width) / 2, 72)
        // Bindings on the anchor's geometry keep the point current.
        void anchorItem.x
        void anchorItem.y
        void anchorItem.height
        return anchorItem.mapToItem(overlay, 0, anchorItem.height + 8)
    }

    function openFor(item, source) {
        anchorItem = item
        sourceMode = source
        open()
    }

    function listOf(value) {
        if (value === undefined || value === null)
            return []
        const result = []
        for (let i = 0; i < value.length; ++i)
            result.push(String(value[i]))
        return result
    }

    function preferenceList(name) {
        const preferences = sessionModel ? sessionModel.preferences : undefined
        return preferences ? listOf(preferences[name]) : []
    }

    function rank(code, favorites, recent) {
        if (code === "auto")
            return -100
        const favorite = favorites.indexOf(code)
        if (favorite >= 0)
            return -50 + favorite
        const recentIndex = recent.indexOf(code)
        if (recentIndex >= 0)
            return -20 + recentIndex
        return 0
    }

    function rebuild() {
        const entries = [{
            code: "auto",
            label: Strings.t("Detect language", "Sprache erkennen"),
            nativeName: "",
            en: "auto automatic",
            de: "automatisch"
        }]
        const languages = sessionModel && sessionModel.languages ? sessionModel.languages : []
        for (let i = 0; i < languages.length; ++i)
            entries.push(languages[i])
        const favorites = preferenceList("favoriteLanguages")
        const recent = preferenceList("recentLanguages")
        const ranked = entries.map(entry => ({ entry: entry, value: rank(String(entry.code), favorites, recent) }))
        ranked.sort((a, b) => a.value !== b.value ? a.value - b.value
                                                  : String(a.entry.label || "").localeCompare(String(b.entry.label || "")))
        // Emptied first: a repeater may take an array of equal text for the same model.
        filtered = []
        filtered = ranked.map(item => item.entry)
        preparationRevision += 1
        selectFirst()
    }

    function query() {
        return search.text.toLowerCase().trim()
    }

    function accepts(language) {
        if (!language)
            return false
        if (language.sourceOnly === true && !allowSourceOnly)
            return false
        if (!sourceMode && (language.code === "auto" || language.sourceOnly === true))
            return false
        const wanted = query()
        if (wanted.length === 0)
            return true
        const haystack = [language.label, language.en, language.de, language.nativeName, language.code]
            .map(part => part === undefined || part === null ? "" : String(part)).join(" ").toLowerCase()
        return haystack.indexOf(wanted) >= 0
    }

    function selectFirst() {
        const wanted = query()
        let current = -1
        for (let i = 0; i < filtered.length; ++i) {
            if (!accepts(filtered[i]))
                continue
            if (String(filtered[i].code).toLowerCase() === wanted) {
                current = i
                break
            }
            if (current < 0)
                current = i
        }
        list.currentIndex = current
    }

    function rowAt(index) {
        return index >= 0 && index < options.count ? options.itemAt(index) : null
    }

    function moveSelection(direction) {
        let index = list.currentIndex + direction
        while (index >= 0 && index < filtered.length && !accepts(filtered[index]))
            index += direction
        if (index < 0 || index >= filtered.length)
            return
        list.currentIndex = index
        const row = rowAt(index)
        if (!row)
            return
        row.forceActiveFocus()
        list.forceLayout()
        const top = row.mapToItem(languageViewport, 0, 0).y
        if (top < 0)
            languageViewport.contentY = Math.max(0, languageViewport.contentY + top)
        else if (top + row.height > languageViewport.height)
            languageViewport.contentY += top + row.height - languageViewport.height
    }

    function chooseCurrent() {
        const row = rowAt(list.currentIndex)
        if (row && accepts(row.modelData))
            row.choose()
    }

    function choose(code) {
        if (sourceMode)
            sessionModel.chooseSource(code)
        else if (pairMode)
            sessionModel.chooseQuickTarget(code)
        else
            sessionModel.chooseTarget(code)
        close()
    }

    function currentCode() {
        if (!sessionModel)
            return ""
        const value = String((sourceMode ? sessionModel.sourceLanguage : sessionModel.target) || "")
        return value === "en" ? "en-US" : value
    }

    function favoriteCodes() {
        return preferenceList("favoriteLanguages")
    }

    function place() {
        const overlay = T.Overlay.overlay
        const point = anchoredPoint()
        const overlayWidth = overlay ? overlay.width : 0
        const overlayHeight = overlay ? overlay.height : 0
        x = Math.max(16, Math.min(point.x, overlayWidth - width - 16))
        y = Math.max(16, Math.min(point.y, overlayHeight - height - 16))
    }

    objectName: "languagePicker"
    parent: T.Overlay.overlay
    modal: false
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(392, (parent ? parent.width : 424) - 32)
    height: Math.min(552, (parent ? parent.height : 600) - 48)
    padding: 20
    title: sourceMode ? Strings.t("Translate from", "Übersetzen aus")
                      : Strings.t("Translate into", "Übersetzen in")

    background: Rectangle {
        color: Theme.surface
        radius: 12
        border.width: 1
        border.color: Theme.control
    }

    header: Item {
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.max(64, pickerTitle.implicitHeight + 24)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 12
            spacing: 8

            AppLabel {
                id: pickerTitle
                text: picker.title
                font.pixelSize: Math.round(20 * Theme.uiScale)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }

            AppButton {
                iconName: "xmark"
                quiet: true
                hint: Strings.t("Close language picker", "Sprachauswahl schließen")
                Layout.alignment: Qt.AlignVCenter
                onClicked: picker.close()
            }
        }
    }

    onAboutToShow: place()
    onOpened: {
        search.text = ""
        selectFirst()
        search.forceActiveFocus()
    }
    onClosed: {
        if (anchorItem)
            anchorItem.forceActiveFocus()
    }

    Component.onCompleted: {
        rebuild()
        list.forceLayout()
    }

    Connections {
        target: typeof app !== "undefined" ? app : null
        ignoreUnknownSignals: true
        function onPreferencesChanged() {
            Qt.callLater(picker.rebuild)
        }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 12

        AppButton {
            objectName: "automaticLanguageDirection"
            visible: !picker.sourceMode && picker.sessionModel === app
            iconName: "arrow-rotate-left"
            text: Strings.t("Automatic direction", "Automatische Richtung")
            checked: !app.pinned && app.sourceLanguage === "auto"
            Layout.fillWidth: true
            onClicked: {
                app.useAutomaticDirection()
                picker.close()
            }
        }

        AppLabel {
            visible: !picker.sourceMode && picker.sessionModel === app
            text: Strings.t("Choose a language below to keep the target fixed, or use automatic direction for your preferred pair.",
                            "Wähle unten eine Sprache als festes Ziel oder nutze die automatische Richtung für dein bevorzugtes Sprachpaar.")
            color: Theme.secondaryText
            font.pixelSize: Math.round(12 * Theme.uiScale)
            Layout.fillWidth: true
        }

        TextField {
            id: search
            objectName: "languageSearch"
            placeholderText: Strings.t("Search languages", "Sprachen suchen")
            Accessible.name: placeholderText
            // Set, so an empty field's placeholder reads from the interface's side.
            horizontalAlignment: Strings.rtl !== LayoutMirroring.enabled ? TextInput.AlignRight : TextInput.AlignLeft
            implicitHeight: Math.max(40, contentHeight + topInset + bottomInset + topPadding + bottomPadding)
            color: Theme.ink
            placeholderTextColor: Theme.muted
            font.family: Theme.family
            font.pixelSize: Math.round(14 * Theme.uiScale)
            leftPadding: 12
            rightPadding: 12
            selectByMouse: true
            Layout.fillWidth: true

            background: Rectangle {
                radius: 10
                color: Theme.canvas
                border.width: search.activeFocus ? 2 : 1
                border.color: search.activeFocus ? Theme.focus : Theme.control
            }

            onTextChanged: {
                // Rows hide and show at once, so positions are current for the keys.
                list.forceLayout()
                picker.selectFirst()
                languageViewport.contentY = 0
            }
            Keys.onDownPressed: function(event) {
                const row = picker.rowAt(list.currentIndex)
                if (row)
                    row.forceActiveFocus()
                event.accepted = true
            }
            Keys.onReturnPressed: function(event) {
                picker.chooseCurrent()
                event.accepted = true
            }
            Keys.onEnterPressed: function(event) {
                picker.chooseCurrent()
                event.accepted = true
            }
        }

        AppLabel {
            objectName: "languageCaption"
            text: search.text.length > 0 ? Strings.t("Results", "Ergebnisse")
                                         : Strings.t("Favorites and recent languages first", "Favoriten und letzte Sprachen zuerst")
            color: Theme.muted
            font.pixelSize: Math.round(12 * Theme.uiScale)
            Layout.fillWidth: true
        }

        AppScrollView {
            id: languageScroll
            accessibleName: picker.title
            // Flush with the edge, as the list places the row it moves to itself.
            focusReveal.margin: 0
            clip: true
            rightPadding: 12
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Flickable {
                id: languageViewport
                objectName: "languageViewport"
                contentWidth: languageScroll.availableWidth
                contentHeight: list.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: list

                    property int currentIndex: 0

                    objectName: "languageList"
                    width: languageScroll.availableWidth
                    Accessible.role: Accessible.List
                    Accessible.name: picker.title

                    Repeater {
                        id: options
                        model: picker.filtered
                        onItemAdded: picker.constructedRows += 1

                        ItemDelegate {
                            id: row

                            required property var modelData
                            required property int index
                            readonly property string code: String(modelData.code)
                            readonly property bool selected: code === picker.currentCode()
                            readonly property bool shown: picker.accepts(modelData)

                            function choose() {
                                picker.choose(code)
                            }

                            objectName: "languageOption-" + code
                            width: list.width
                            visible: shown
                            padding: 8
                            implicitHeight: Math.max(54, rowContent.implicitHeight + 16)
                            hoverEnabled: true
                            Accessible.role: Accessible.ListItem
                            // A hidden row is no entry of the list for a reader. Qt 6.4 would
                            // lift an ignored row's labels and star into the list instead, so
                            // its content leaves the row while it is hidden.
                            Accessible.ignored: !shown
                            Accessible.name: String(modelData.label || "")
                            // The check mark is a picture; the chosen row says it in words.
                            Accessible.selectable: true
                            Accessible.selected: selected
                            Accessible.onPressAction: choose()

                            background: Rectangle {
                                radius: 8
                                color: row.pressed ? Theme.pressedSurface
                                       : row.hovered ? Theme.hoverSurface
                                       : row.selected || row.visualFocus ? Theme.secondary : "transparent"
                                border.width: row.activeFocus ? 2 : 0
                                border.color: Theme.focus
                            }

                            contentItem: RowLayout {
                                id: rowContent
                                parent: row.shown ? row : null
                                spacing: 8

                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0

                                    AppLabel {
                                        text: String(row.modelData.label || "")
                                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                                        elide: Text.ElideRight
                                        wrapMode: Text.NoWrap
                                        Layout.fillWidth: true
                                    }
                                    AppLabel {
                                        objectName: "languageDetail"
                                        // The isolate keeps a right-to-left name before its code,
                                        // as every other row reads.
                                        text: row.modelData.nativeName
                                              ? Strings.embedded(row.modelData.nativeName) + "  ·  " + row.code
                                              : Strings.t("Keeps automatic direction switching", "Behält den automatischen Richtungswechsel")
                                        color: Theme.muted
                                        font.pixelSize: Math.round(12 * Theme.uiScale)
                                        elide: Text.ElideRight
                                        wrapMode: Text.NoWrap
                                        Layout.fillWidth: true
                                    }
                                }

                                AppIcon {
                                    name: "check"
                                    tint: Theme.ink
                                    visible: row.selected
                                    Layout.alignment: Qt.AlignVCenter
                                }

                                AppButton {
                                    readonly property bool favorite: picker.favoriteCodes().indexOf(row.code) >= 0

                                    objectName: "favoriteButton"
                                    visible: row.code !== "auto"
                                    iconName: "star"
                                    quiet: true
                                    checked: favorite
                                    focusPolicy: Qt.TabFocus
                                    hint: favorite ? Strings.t("Remove from favorites", "Aus Favoriten entfernen")
                                                   : Strings.t("Add to favorites", "Zu Favoriten hinzufügen")
                                    // Each of the rows' buttons says which language it acts on.
                                    Accessible.name: hint + ": " + String(row.modelData.label || row.code)
                                    Layout.alignment: Qt.AlignVCenter
                                    onClicked: picker.sessionModel.favorite(row.code)
                                }
                            }

                            onClicked: choose()
                            Keys.onReturnPressed: function(event) {
                                choose()
                                event.accepted = true
                            }
                            Keys.onEnterPressed: function(event) {
                                choose()
                                event.accepted = true
                            }
                            Keys.onDownPressed: function(event) {
                                picker.moveSelection(1)
                                event.accepted = true
                            }
                            Keys.onUpPressed: function(event) {
                                picker.moveSelection(-1)
                                event.accepted = true
                            }
                        }
                    }
                }

                AppLabel {
                    objectName: "languageEmpty"
                    visible: list.currentIndex === -1
                    width: languageViewport.width - 24
                    x: 12
                    y: Math.max(0, (languageViewport.height - implicitHeight) / 2)
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.secondaryText
                    text: Strings.t("No language found. Try another name or code.",
                                    "Keine Sprache gefunden. Versuche einen anderen Namen oder Code.")
                }
            }
        }
    }
}
