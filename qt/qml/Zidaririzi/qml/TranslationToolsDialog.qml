import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "textareakeys.js" as TextAreaKeys

// Edits a working copy of the glossaries and style profiles and hands the
// whole copy to the session on Save; nothing reaches the session before that.
AppDialog {
    id: dialog

    property var draft: emptyDocument()
    property int tab: 0
    property int libraryIndex: -1
    property int profileIndex: -1
    property int version: 0
    property bool pending: false
    property bool attempted: false
    // The session's document as this opening started from, as JSON text: a
    // save made elsewhere meanwhile must not be overwritten unseen.
    property string baseline: ""
    property bool conflict: false
    readonly property var termPicker: languagePicker

    readonly property var library: version >= 0 && draft.glossaries && libraryIndex >= 0
                                   && libraryIndex < draft.glossaries.length ? draft.glossaries[libraryIndex] : null
    readonly property var profile: version >= 0 && draft.profiles && profileIndex >= 0
                                   && profileIndex < draft.profiles.length ? draft.profiles[profileIndex] : null
    readonly property var libraries: filterLibraries(version, draft, search.text)
    readonly property var entries: filterEntries(version, library, search.text)
    readonly property var profiles: version >= 0 && draft.profiles ? draft.profiles.slice() : []
    readonly property var suggestions: [
        { label: Strings.t("Short sentences", "Kurze Sätze"),
          rule: Strings.t("Use short, clear sentences without omitting information.",
                          "Verwende kurze, klare Sätze, ohne Informationen wegzulassen.") },
        { label: Strings.t("Active voice", "Aktive Formulierungen"),
          rule: Strings.t("Prefer active voice when the source identifies who performs the action.",
                          "Bevorzuge aktive Formulierungen, wenn im Original steht, wer handelt.") },
        { label: Strings.t("Explain abbreviations", "Abkürzungen erklären"),
          rule: Strings.t("Write out familiar abbreviations at first mention when their meaning is unambiguous; preserve product names and identifiers.",
                          "Schreibe bekannte Abkürzungen bei der ersten Verwendung aus, wenn ihre Bedeutung eindeutig ist; erhalte Produktnamen und Kennungen.") },
        { label: Strings.t("Neutral wording", "Neutrale Wortwahl"),
          rule: Strings.t("Use neutral, inclusive wording where the target language permits it without changing meaning or specified forms of address.",
                          "Verwende neutrale, inklusive Formulierungen, soweit die Zielsprache dies ohne Bedeutungsänderung oder abweichende Anrede erlaubt.") }
    ]

    function emptyDocument() {
        return { glossaries: [], profiles: [], profile: "", glossariesEnabled: true }
    }

    function copy(value) {
        return JSON.parse(JSON.stringify(value))
    }

    function sessionDocument() {
        const tools = app.translationTools
        return tools ? copy(tools) : emptyDocument()
    }

    function replaceDraft() {
        draft = copy(draft)
    }

    function newId() {
        return Date.now().toString(36) + Math.random().toString(36).slice(2)
    }

    function matches(text, q) {
        return String(text || "").toLowerCase().indexOf(q) >= 0
    }

    function termKey(entry) {
        return String(entry.from || "") + " " + String(entry.to || "")
    }

    function filterLibraries(revision, document, text) {
        const q = String(text || "").toLowerCase().trim()
        const glossaries = document && document.glossaries ? document.glossaries : []
        return glossaries.filter(glossary => q.length === 0 || matches(glossary.name, q)
                                 || (glossary.entries || []).some(entry => matches(termKey(entry), q)))
    }

    function filterEntries(revision, glossary, text) {
        if (!glossary)
            return []
        const q = String(text || "").toLowerCase().trim()
        const all = glossary.entries || []
        if (q.length === 0 || matches(glossary.name, q))
            return all.slice()
        return all.filter(entry => matches(termKey(entry), q))
    }

    function begin() {
        draft = sessionDocument()
        baseline = JSON.stringify(app.translationTools || emptyDocument())
        conflict = false
        libraryIndex = draft.glossaries.length > 0 ? 0 : -1
        profileIndex = draft.profiles.length > 0 ? 0 : -1
        tab = 0
        search.text = ""
        attempted = false
        pending = false
        version += 1
        open()
    }

    // Takes the session's saved document in place of this opening's edits.
    function reload() {
        draft = sessionDocument()
        baseline = JSON.stringify(app.translationTools || emptyDocument())
        conflict = false
        libraryIndex = draft.glossaries.length > 0 ? Math.min(Math.max(libraryIndex, 0), draft.glossaries.length - 1) : -1
        profileIndex = draft.profiles.length > 0 ? Math.min(Math.max(profileIndex, 0), draft.profiles.length - 1) : -1
        attempted = false
        version += 1
    }

    function addLibrary() {
        draft.glossaries.push({ id: newId(), name: Strings.t("New glossary", "Neues Glossar"), enabled: true, entries: [] })
        replaceDraft()
        libraryIndex = draft.glossaries.length - 1
        version += 1
    }

    function addEntry() {
        if (!library)
            return
        let source = app.sourceLanguage
        if (source === "auto") {
            const languages = app.languages || []
            let known = false
            for (let i = 0; i < languages.length; ++i) {
                if (languages[i].code === app.detected)
                    known = true
            }
            source = known ? app.detected : (app.preferences ? app.preferences.home : "")
        }
        const id = newId()
        library.entries.push({ id: id, source: String(source || ""), target: String(app.target || ""),
                               from: "", to: "", reverse: false })
        const byKeyboard = !!dialog.Window.activeFocusItem && dialog.Window.activeFocusItem.visualFocus === true
        version += 1
        // The new pair's source term takes the focus, so that the term can be typed at once.
        for (let i = 0; i < termCards.count; ++i) {
            const card = termCards.itemAt(i)
            if (card && card.modelData.id === id) {
                card.sourceField.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
                placing = card
            }
        }
    }

    // A new pair's card until its field has been shown: the layout places the
    // card a frame later, and each move shows the field again, whole.
    property Item placing: null

    function showPlaced() {
        if (!placing || !placing.sourceField.activeFocus) {
            placing = null
            return
        }
        bodyScroll.focusReveal.showFocus()
        editorScroll.focusReveal.showFocus()
    }

    function addProtectedNameExample() {
        addLibrary()
        const glossary = draft.glossaries[draft.glossaries.length - 1]
        glossary.name = Strings.t("Protected product names", "Geschützte Produktnamen")
        const preferences = app.preferences || {}
        glossary.entries.push({ id: newId(), source: String(preferences.home || ""), target: String(preferences.other || ""),
                                from: "Sarvel", to: "Sarvel", reverse: true })
        replaceDraft()
        version += 1
    }

    function toggleRule(rule) {
        if (profile) {
            const index = profile.rules.indexOf(rule)
            if (index >= 0)
                profile.rules.splice(index, 1)
            else if (profile.rules.length < 8)
                profile.rules.push(rule)
        }
        if (!profile)
            return
        replaceDraft()
        version += 1
    }

    function removeLibrary() {
        if (libraryIndex < 0 || libraryIndex >= draft.glossaries.length)
            return
        draft.glossaries.splice(libraryIndex, 1)
        replaceDraft()
        libraryIndex = Math.min(libraryIndex, draft.glossaries.length - 1)
        version += 1
    }

    function addProfile() {
        draft.profiles.push({ id: newId(), name: Strings.t("New style profile", "Neues Stilprofil"), tone: "neutral", rules: [] })
        replaceDraft()
        profileIndex = draft.profiles.length - 1
        version += 1
    }

    function removeProfile() {
        if (!profile)
            return
        if (draft.profile === profile.id)
            draft.profile = ""
        draft.profiles.splice(profileIndex, 1)
        replaceDraft()
        profileIndex = Math.min(profileIndex, draft.profiles.length - 1)
        version += 1
    }

    function term(row) {
        if (!library || !row)
            return null
        const all = library.entries || []
        for (let i = 0; i < all.length; ++i) {
            if (all[i].id === row.id)
                return all[i]
        }
        return null
    }

    function removeTerm(row) {
        if (!library)
            return
        library.entries = library.entries.filter(entry => entry.id !== row.id)
        version += 1
    }

    function pick(row, field, button) {
        const entry = term(row)
        if (!entry)
            return
        languageProxy.target = String(entry[field] || "")
        languageProxy.callback = function(code) {
            const current = term(row)
            if (current)
                current[field] = code
            button.text = Strings.language(code)
        }
        languagePicker.title = field === "source" ? Strings.t("Source language", "Ausgangssprache")
                                                  : Strings.t("Target language", "Zielsprache")
        languagePicker.openFor(button, false)
    }

    function rulesFromText(text) {
        return String(text).split("\n").map(line => line.trim()).filter(line => line.length > 0)
    }

    function save() {
        attempted = true
        // Saved elsewhere since this opening: show it once before replacing it.
        const current = JSON.stringify(app.translationTools || emptyDocument())
        if (current !== baseline) {
            baseline = current
            conflict = true
            return
        }
        pending = true
        if (!app.saveTranslationTools(draft))
            pending = false
    }

    objectName: "translationToolsDialog"
    title: Strings.t("Translation tools", "Übersetzungsoptionen")
    width: Math.min(900, (parent ? parent.width : 932) - 32)
    height: Math.min(720, (parent ? parent.height : 752) - 32)
    closePolicy: app.toolsSaving ? Popup.NoAutoClose : Popup.CloseOnEscape

    QtObject {
        id: languageProxy

        property var languages: app.languages
        property var preferences: app.preferences
        property string target: "en"
        property var callback: null

        function chooseTarget(code) {
            if (callback)
                callback(code)
        }

        function favorite(code) {
            app.favorite(code)
        }
    }

    Connections {
        target: app
        function onToolsChanged() {
            if (dialog.pending) {
                if (app.toolsSaving)
                    return
                dialog.pending = false
                if (String(app.toolsError || "").length === 0) {
                    dialog.baseline = JSON.stringify(app.translationTools || dialog.emptyDocument())
                    dialog.close()
                }
                return
            }
            // Another dialog's save landed while this one is open: shown now,
            // so the next Save replaces it knowingly.
            const current = JSON.stringify(app.translationTools || dialog.emptyDocument())
            if (dialog.visible && !app.toolsSaving && current !== dialog.baseline) {
                dialog.baseline = current
                dialog.conflict = true
            }
        }
    }

    LanguagePicker {
        id: languagePicker
        sessionModel: languageProxy
        allowSourceOnly: false
    }

    header: Item {
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: 64

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 12
            spacing: 12

            AppLabel {
                text: dialog.title
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }

            AppButton {
                objectName: "dialogCloseButton"
                iconName: "xmark"
                quiet: true
                enabled: !app.toolsSaving
                hint: Strings.t("Close dialog", "Dialog schließen")
                Layout.alignment: Qt.AlignVCenter
                onClicked: dialog.reject()
            }
        }
    }

    // In a low window the body scrolls as a whole, so that the list and the
    // editor keep the room to work in that their preferred heights give them.
    contentItem: AppScrollView {
        id: bodyScroll
        objectName: "translationToolsBody"
        accessibleName: dialog.title
        contentWidth: availableWidth
        contentHeight: page.height
        // Its bar stands in the dialog's padding: room kept for it would rewrap the body.
        ScrollBar.vertical.x: mirrored ? -ScrollBar.vertical.width - 4 : width + 4

        // The page fills the view where the body fits and grows with it where it does not.
        Item {
            id: page
            width: bodyScroll?.availableWidth ?? 0
            height: Math.max(bodyScroll?.availableHeight ?? 0, body?.implicitHeight ?? 0)

            ColumnLayout {
                id: body
                anchors.fill: parent
                LayoutMirroring.enabled: Strings.rtl
                LayoutMirroring.childrenInherit: true
                spacing: 12
                enabled: !app.toolsSaving

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    AppButton {
                        text: Strings.t("Glossaries", "Glossare")
                        checked: dialog.tab === 0
                        onClicked: dialog.tab = 0
                    }
                    AppButton {
                        objectName: "styleProfilesTab"
                        text: Strings.t("Style profiles", "Stilprofile")
                        checked: dialog.tab === 1
                        onClicked: dialog.tab = 1
                    }
                    Item { Layout.fillWidth: true }
                }

                AppLabel {
                    text: dialog.tab === 0
                          ? Strings.t("A glossary tells Sarvel how to translate specific words: for example, file → Dokument. Enable a glossary to apply its terms in context, with the grammar the sentence needs. Use the same spelling on both sides to protect a name.",
                                      "Ein Glossar legt fest, wie bestimmte Wörter übersetzt werden: zum Beispiel file → Dokument. Aktiviere es, damit die Begriffe im passenden Kontext und grammatisch passend verwendet werden. Mit derselben Schreibweise auf beiden Seiten schützt du einen Namen.")
                          : Strings.t("A style profile controls how the translation sounds. Choose a tone and add rules such as Use short sentences or Avoid contractions. The meaning stays the same; Formality controls formal or informal address separately.",
                                      "Ein Stilprofil bestimmt, wie die Übersetzung klingt. Wähle einen Ton und ergänze Regeln wie Verwende kurze Sätze oder Vermeide Abkürzungen. Der Inhalt bleibt gleich; die Anrede stellst du separat ein.")
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                }

                ToolTextField {
                    id: search
                    objectName: "toolsSearch"
                    visible: dialog.tab === 0
                    placeholderText: Strings.t("Search glossaries and terms", "Glossare und Begriffe suchen")
                    Layout.fillWidth: true
                }

                GridLayout {
                    id: grid
                    columns: width >= 640 ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 12
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ColumnLayout {
                        id: collectionColumn
                        spacing: 8
                        Layout.fillWidth: grid.columns === 1
                        Layout.preferredWidth: grid.columns === 2 ? 208 : -1
                        Layout.fillHeight: grid.columns === 2
                        // Stacked, a short list leaves its room to the editor below: in a
                        // low window that room is all the editor has.
                        Layout.preferredHeight: grid.columns === 2 ? -1 : Math.min(150, implicitHeight)

                        AppCheckBox {
                            visible: dialog.tab === 0
                            text: Strings.t("Use glossaries", "Glossare verwenden")
                            checked: dialog.draft.glossariesEnabled === true
                            onToggled: dialog.draft.glossariesEnabled = checked
                            Layout.fillWidth: true
                        }
                        AppButton {
                            objectName: "newGlossary"
                            visible: dialog.tab === 0
                            iconName: "plus"
                            text: Strings.t("New glossary", "Neues Glossar")
                            enabled: dialog.draft.glossaries.length < 8
                            onClicked: dialog.addLibrary()
                            Layout.fillWidth: true
                        }
                        AppButton {
                            objectName: "newStyleProfile"
                            visible: dialog.tab === 1
                            iconName: "plus"
                            text: Strings.t("New style profile", "Neues Stilprofil")
                            enabled: dialog.draft.profiles.length < 12
                            onClicked: dialog.addProfile()
                            Layout.fillWidth: true
                        }

                        AppScrollView {
                            id: collectionScroll
                            accessibleName: dialog.title
                            clip: true
                            rightPadding: 12
                            contentWidth: availableWidth
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredHeight: Math.min(implicitHeight, 150)

                            ColumnLayout {
                                width: collectionScroll.availableWidth
                                spacing: 4

                                Repeater {
                                    model: dialog.tab === 0 ? dialog.libraries : dialog.profiles

                                    RowLayout {
                                        id: collectionRow

                                        required property var modelData

                                        spacing: 4
                                        Layout.fillWidth: true

                                        AppCheckBox {
                                            visible: dialog.tab === 0
                                            checked: collectionRow.modelData.enabled === true
                                            Accessible.name: Strings.t("Enable glossary", "Glossar aktivieren") + ": " + String(collectionRow.modelData.name || "")
                                            onToggled: {
                                                const id = collectionRow.modelData.id
                                                for (const glossary of dialog.draft.glossaries) {
                                                    if (glossary.id === id)
                                                        glossary.enabled = checked
                                                }
                                            }
                                        }
                                        AppButton {
                                            quiet: true
                                            text: String(collectionRow.modelData.name || "")
                                            checked: dialog.tab === 0 ? !!dialog.library && dialog.library.id === collectionRow.modelData.id
                                                                      : !!dialog.profile && dialog.profile.id === collectionRow.modelData.id
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 0
                                            onClicked: {
                                                const list = dialog.tab === 0 ? dialog.draft.glossaries : dialog.draft.profiles
                                                const index = list.findIndex(item => item.id === collectionRow.modelData.id)
                                                if (dialog.tab === 0)
                                                    dialog.libraryIndex = index
                                                else
                                                    dialog.profileIndex = index
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    AppScrollView {
                        id: editorScroll
                        accessibleName: dialog.title
                        objectName: "translationToolsEditorScroll"
                        clip: true
                        rightPadding: 12
                        contentWidth: availableWidth
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumWidth: 0
                        Layout.minimumHeight: 0
                        Layout.preferredHeight: 240

                        ColumnLayout {
                            width: editorScroll.availableWidth
                            spacing: 12

                            // Glossaries without a selection.
                            AppLabel {
                                visible: dialog.tab === 0 && !dialog.library
                                text: Strings.t("Create a glossary for names, brands or technical terms.",
                                                "Erstelle ein Glossar für Namen, Marken oder Fachbegriffe.")
                                color: Theme.secondaryText
                                Layout.fillWidth: true
                            }
                            AppButton {
                                visible: dialog.tab === 0 && !dialog.library
                                text: Strings.t("Start with a protected-name example", "Mit einem Beispiel zum Namensschutz starten")
                                onClicked: dialog.addProtectedNameExample()
                            }

                            // The selected glossary.
                            ColumnLayout {
                                visible: dialog.tab === 0 && !!dialog.library
                                spacing: 12
                                Layout.fillWidth: true

                                ToolTextField {
                                    objectName: "glossaryName"
                                    placeholderText: Strings.t("Glossary name", "Glossarname")
                                    text: dialog.library ? String(dialog.library.name || "") : ""
                                    onTextEdited: {
                                        if (dialog.library)
                                            dialog.library.name = text
                                    }
                                    onEditingFinished: dialog.version += 1
                                    Layout.fillWidth: true
                                }
                                AppLabel {
                                    text: Strings.t("Up to 32 applicable term mappings, including reverse mappings, can be sent per request. Disable unused glossaries if this limit is reached.",
                                                    "Pro Anfrage sind bis zu 32 passende Zuordnungen einschließlich Rückrichtungen möglich. Deaktiviere unbenötigte Glossare, falls dieses Limit erreicht wird.")
                                    font.pixelSize: 12
                                    color: Theme.secondaryText
                                    Layout.fillWidth: true
                                }

                                Repeater {
                                    id: termCards
                                    model: dialog.entries

                                    Rectangle {
                                        id: card

                                        required property var modelData
                                        readonly property Item sourceField: sourceTerm

                                        onYChanged: {
                                            if (dialog.placing === card)
                                                dialog.showPlaced()
                                        }

                                        radius: 8
                                        color: Theme.secondary
                                        implicitHeight: cardContent.implicitHeight + 24
                                        Layout.fillWidth: true

                                        ColumnLayout {
                                            id: cardContent
                                            anchors.fill: parent
                                            anchors.margins: 12
                                            spacing: 8

                                            RowLayout {
                                                spacing: 8
                                                Layout.fillWidth: true

                                                AppButton {
                                                    id: sourceButton
                                                    objectName: "termSourceLanguage"
                                                    quiet: true
                                                    text: Strings.language(card.modelData.source)
                                                    hint: Strings.t("Source language", "Ausgangssprache")
                                                    Layout.preferredWidth: 150
                                                    onClicked: dialog.pick(card.modelData, "source", sourceButton)
                                                }
                                                ToolTextField {
                                                    id: sourceTerm
                                                    objectName: "glossarySourceTerm"
                                                    placeholderText: Strings.t("Source term", "Ausgangsbegriff")
                                                    text: String(card.modelData.from || "")
                                                    onTextEdited: {
                                                        const entry = dialog.term(card.modelData)
                                                        if (entry)
                                                            entry.from = text
                                                    }
                                                    Layout.fillWidth: true
                                                    Layout.minimumWidth: 0
                                                }
                                            }
                                            RowLayout {
                                                spacing: 8
                                                Layout.fillWidth: true

                                                AppButton {
                                                    id: targetButton
                                                    objectName: "termTargetLanguage"
                                                    quiet: true
                                                    text: Strings.language(card.modelData.target)
                                                    hint: Strings.t("Target language", "Zielsprache")
                                                    Layout.preferredWidth: 150
                                                    onClicked: dialog.pick(card.modelData, "target", targetButton)
                                                }
                                                ToolTextField {
                                                    objectName: "glossaryTargetTerm"
                                                    placeholderText: Strings.t("Target term", "Zielbegriff")
                                                    text: String(card.modelData.to || "")
                                                    onTextEdited: {
                                                        const entry = dialog.term(card.modelData)
                                                        if (entry)
                                                            entry.to = text
                                                    }
                                                    Layout.fillWidth: true
                                                    Layout.minimumWidth: 0
                                                }
                                            }
                                            RowLayout {
                                                spacing: 8
                                                Layout.fillWidth: true

                                                AppCheckBox {
                                                    text: Strings.t("Both directions", "Beide Sprachrichtungen")
                                                    checked: card.modelData.reverse === true
                                                    onToggled: {
                                                        const entry = dialog.term(card.modelData)
                                                        if (entry)
                                                            entry.reverse = checked
                                                    }
                                                    Layout.fillWidth: true
                                                }
                                                AppButton {
                                                    objectName: "removeGlossaryTerm"
                                                    quiet: true
                                                    iconName: "trash-can"
                                                    hint: Strings.t("Remove term", "Begriff entfernen")
                                                    onClicked: dialog.removeTerm(card.modelData)
                                                }
                                            }
                                        }
                                    }
                                }

                                AppButton {
                                    objectName: "addGlossaryTerm"
                                    iconName: "plus"
                                    text: Strings.t("Add term pair", "Begriffspaar hinzufügen")
                                    enabled: !!dialog.library && (dialog.version, dialog.library.entries.length < 100)
                                    onClicked: dialog.addEntry()
                                }
                                AppButton {
                                    quiet: true
                                    text: Strings.t("Delete glossary", "Glossar löschen")
                                    onClicked: dialog.removeLibrary()
                                }
                            }

                            // Style profiles.
                            AppCheckBox {
                                objectName: "keepOriginalStyle"
                                visible: dialog.tab === 1
                                text: Strings.t("Keep original style", "Stil des Originals beibehalten")
                                checked: String(dialog.draft.profile || "").length === 0
                                onToggled: {
                                    if (checked) {
                                        dialog.draft.profile = ""
                                        dialog.replaceDraft()
                                    } else {
                                        // Turning it off chooses nothing by itself.
                                        checked = Qt.binding(() => String(dialog.draft.profile || "").length === 0)
                                    }
                                }
                                Layout.fillWidth: true
                            }
                            AppLabel {
                                visible: dialog.tab === 1 && !dialog.profile
                                text: Strings.t("Create reusable target-writing preferences without changing the message's meaning.",
                                                "Erstelle wiederverwendbare Stilvorgaben für die Übersetzung, ohne den Inhalt zu verändern.")
                                color: Theme.secondaryText
                                Layout.fillWidth: true
                            }

                            ColumnLayout {
                                visible: dialog.tab === 1 && !!dialog.profile
                                spacing: 12
                                Layout.fillWidth: true

                                ToolTextField {
                                    objectName: "styleProfileName"
                                    placeholderText: Strings.t("Style profile name", "Name des Stilprofils")
                                    text: dialog.profile ? String(dialog.profile.name || "") : ""
                                    onTextEdited: {
                                        if (dialog.profile)
                                            dialog.profile.name = text
                                    }
                                    onEditingFinished: dialog.version += 1
                                    Layout.fillWidth: true
                                }
                                AppCheckBox {
                                    objectName: "useStyleProfile"
                                    text: Strings.t("Use this profile", "Dieses Profil verwenden")
                                    checked: !!dialog.profile && dialog.draft.profile === dialog.profile.id
                                    onToggled: {
                                        if (!dialog.profile)
                                            return
                                        dialog.draft.profile = checked ? dialog.profile.id : ""
                                        dialog.replaceDraft()
                                    }
                                    Layout.fillWidth: true
                                }
                                AppComboBox {
                                    textRole: "label"
                                    valueRole: "value"
                                    accessibleLabel: Strings.t("Writing tone", "Schreibstil")
                                    model: [
                                        { value: "neutral", label: Strings.t("Original tone", "Ton des Originals") },
                                        { value: "professional", label: Strings.t("Professional", "Professionell") },
                                        { value: "friendly", label: Strings.t("Friendly", "Freundlich") },
                                        { value: "plain", label: Strings.t("Plain language", "Klare Alltagssprache") }
                                    ]
                                    selectionValue: dialog.profile ? String(dialog.profile.tone || "neutral") : "neutral"
                                    onActivated: {
                                        if (dialog.profile)
                                            dialog.profile.tone = currentValue
                                    }
                                }
                                AppLabel {
                                    text: Strings.t("Writing rules: one per line, up to 8 rules of 240 characters each. Meaning, names and numbers are always preserved.",
                                                    "Stilregeln: eine pro Zeile, bis zu 8 Regeln mit je 240 Zeichen. Inhalt, Namen und Zahlen bleiben erhalten.")
                                    font.pixelSize: 12
                                    color: Theme.secondaryText
                                    Layout.fillWidth: true
                                }
                                AppLabel {
                                    text: Strings.t("Suggested rules", "Vorgeschlagene Regeln")
                                    font.weight: Font.DemiBold
                                    Layout.fillWidth: true
                                }
                                Flow {
                                    id: suggestionRow
                                    spacing: 8
                                    Layout.fillWidth: true

                                    Repeater {
                                        model: dialog.suggestions

                                        AppButton {
                                            required property var modelData
                                            required property int index

                                            readonly property bool present: dialog.version >= 0 && !!dialog.profile
                                                                            && dialog.profile.rules.indexOf(modelData.rule) >= 0

                                            objectName: "suggestedRule-" + index
                                            text: modelData.label
                                            width: Math.min(implicitWidth, suggestionRow.width)
                                            checked: present
                                            enabled: !!dialog.profile && (present || dialog.profile.rules.length < 8)
                                            onClicked: dialog.toggleRule(modelData.rule)
                                        }
                                    }
                                }
                                TextArea {
                                    id: rulesArea

                                    property bool loading: false
                                    property var shownProfile: null

                                    // Shown afresh only for another profile object (another selection or a
                                    // replaced draft): a re-read of the same one must not touch what is typed.
                                    function load() {
                                        if (dialog.profile === shownProfile)
                                            return
                                        shownProfile = dialog.profile
                                        loading = true
                                        text = shownProfile ? shownProfile.rules.join("\n") : ""
                                        loading = false
                                    }

                                    objectName: "styleRules"
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.Wrap
                                    selectByMouse: true
                                    font.family: Theme.family
                                    font.pixelSize: Theme.uiSize
                                    color: Theme.ink
                                    placeholderText: Strings.t("For example: Avoid contractions.", "Zum Beispiel: Vermeide Abkürzungen.")
                                    placeholderTextColor: Theme.muted
                                    Accessible.name: Strings.t("Writing rules", "Stilregeln")
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 160
                                    Keys.onPressed: event => TextAreaKeys.leaveOnControlTab(rulesArea, event)

                                    background: Rectangle {
                                        radius: 8
                                        color: Theme.surface
                                        border.width: rulesArea.activeFocus ? 2 : 1
                                        border.color: rulesArea.activeFocus ? Theme.focus : Theme.control
                                    }

                                    Component.onCompleted: load()
                                    Connections {
                                        target: dialog
                                        function onProfileChanged() {
                                            rulesArea.load()
                                        }
                                    }
                                    onTextChanged: {
                                        if (!loading && dialog.profile)
                                            dialog.profile.rules = dialog.rulesFromText(text)
                                    }
                                }
                                AppButton {
                                    quiet: true
                                    text: Strings.t("Delete style profile", "Stilprofil löschen")
                                    onClicked: dialog.removeProfile()
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    objectName: "translationToolsConflict"
                    visible: dialog.conflict
                    spacing: 8
                    Layout.fillWidth: true

                    AppLabel {
                        text: Strings.t("Translation tools were saved in another window after you opened this one. Save again to replace them with your version, or load the saved version.",
                                        "Die Übersetzungsoptionen wurden in einem anderen Fenster gespeichert, nachdem du dieses geöffnet hast. Speichere erneut, um sie durch deine Fassung zu ersetzen, oder lade die gespeicherte Fassung.")
                        color: Theme.warning
                        Layout.fillWidth: true
                    }
                    AppButton {
                        objectName: "reloadTranslationTools"
                        quiet: true
                        text: Strings.t("Load saved version", "Gespeicherte Fassung laden")
                        onClicked: dialog.reload()
                    }
                }

                AppLabel {
                    objectName: "toolsErrorLine"
                    visible: dialog.attempted && String(app.toolsError || "").length > 0
                    text: Strings.error(app.toolsError)
                    color: Theme.error
                    Layout.fillWidth: true
                }

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    AppLabel {
                        text: Strings.t("Saved locally when you choose Save.", "Wird mit Speichern lokal gespeichert.")
                        font.pixelSize: 12
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                    AppButton {
                        objectName: "cancelTranslationTools"
                        text: Strings.t("Cancel", "Abbrechen")
                        enabled: !app.toolsSaving
                        onClicked: dialog.reject()
                    }
                    AppButton {
                        objectName: "saveTranslationTools"
                        primary: true
                        text: Strings.t("Save", "Speichern")
                        enabled: !app.toolsSaving
                        onClicked: dialog.save()
                    }
                }
            }
        }
    }
}
