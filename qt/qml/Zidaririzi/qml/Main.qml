import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Zidaririzi.Editing

// The main window: a header with the brand and the page buttons, the standing
// notices, and five pages of which `page` shows one. It also owns the dialogs
// the back ends raise and the quick window. The back ends rely on `page`,
// showLanguagePicker(), setSourceWidth() and scrollWorkspaceToEnd().
// Only the translate page is built for the first frame: the other pages are
// created on their first showing and the dialogs on their first opening, and
// then kept, so the signals that open a dialog are handled here.
ApplicationWindow {
    id: root

    property string page: "translate"
    property alias toastText: toast.text
    property bool trayExplained: false
    readonly property alias quickWindow: quickWindow
    // The workspace is built while the first frames show: the window appears at
    // once with its header. Whoever needs it sooner has it finished on the spot.
    readonly property var workspace: workspaceLoader.item
    readonly property bool narrow: width < 880
    // Qt 6.4's row layouts keep the sizes of the pass in which their items'
    // texts changed: lay the header out again once the narrow flip has settled.
    onNarrowChanged: Qt.callLater(() => {
        mainHeaderRow.spacing += 1
        mainHeaderRow.spacing -= 1
    })
    // The settings, history and image pages are created on their first showing and then kept.
    property bool settingsShown: false
    property bool historyShown: false
    property bool imageShown: false
    // The guide was asked for before the workspace was built.
    property bool guideWaiting: false

    function ensureWorkspace() {
        workspaceLoader.asynchronous = false
        return workspaceLoader.item
    }

    function showLanguagePicker() {
        ensureWorkspace().openLanguages(true)
    }

    function setSourceWidth(value) {
        ensureWorkspace().setSourceWidth(value)
    }

    function scrollWorkspaceToEnd() {
        mainScroll.contentY = Math.max(0, mainScroll.contentHeight - mainScroll.height)
    }

    // Off unless asked for: the start-up benchmark reads when the workspace is built.
    FocusKeeper {
        window: root
    }

    LoggingCategory {
        id: startupLog
        name: "sarvel.startup"
        defaultLogLevel: LoggingCategory.Warning
    }

    function openAbout() {
        about.get().open()
    }

    function notePage() {
        if (page === "settings")
            settingsShown = true
        else if (page === "history")
            historyShown = true
        else if (page === "image")
            imageShown = true
    }

    // Keystrokes never go to a page that was hidden: Qt leaves the focus on a
    // field of it (the translate editor, say) when another page is chosen from
    // the tray or a shortcut, or the workspace, built late, takes it for its
    // editor. It moves to the page now shown: the learning page's own screen,
    // else the page's button.
    function keepFocusShown() {
        const focused = root.activeFocusItem
        if (focused && focused.visible)
            return
        if (page === "learn" && learningLoader.item) {
            learningLoader.item.focusScreen()
            return
        }
        if (!focused)
            return
        const button = ({ translate: translatePageButton, learn: learnPageButton, history: historyPageButton,
                          image: imagePageButton, settings: settingsPageButton })[page]
        if (button && button.visible)
            button.forceActiveFocus(Qt.OtherFocusReason)
        else
            root.contentItem.forceActiveFocus(Qt.OtherFocusReason)
    }

    // The workspace's source editor takes the focus as it is built, also from
    // a dialog over it: the guide waits for it, so that it takes the focus from
    // the editor and gives it back there when it closes.
    function openGuide() {
        guideLoader.active = true
        guideWaiting = workspaceLoader.status !== Loader.Ready
        if (guideLoader.item && !guideWaiting)
            guideLoader.item.begin()
    }

    function offerGuide() {
        Qt.callLater(() => {
            if (root.visible && app.guidePending && (!guideLoader.item || !guideLoader.item.visible))
                root.openGuide()
        })
    }

    // The source editor that outside text goes to: the quick window's while it shows.
    function shownSourceEditor() {
        if (!quickWindow.visible)
            return ensureWorkspace().sourceEditor
        quickWindow.prepareContent()
        return quickWindow.sourceEditor
    }

    // The window the user sees: the quick window's notices and review while it shows.
    function shownToast() {
        return quickWindow.visible ? quickWindow.toast : toast
    }

    function shownContent() {
        return quickWindow.visible ? quickWindow.contentItem : root.contentItem
    }

    // A review left open in a window that has since been hidden moves to the shown one.
    function openReview(text) {
        const dialog = review.get()
        const host = shownContent()
        if (dialog.parent !== host) {
            if (dialog.visible)
                dialog.close()
            dialog.parent = host
        }
        dialog.show(text)
    }

    function combinedText(editor, text) {
        return editor.text.slice(0, editor.selectionStart) + text + editor.text.slice(editor.selectionEnd)
    }

    function insertText(text) {
        const editor = shownSourceEditor()
        if (app.count(combinedText(editor, text)) > 5000) {
            shownToast().show("limit")
            if (review.item)
                review.item.refuse()
            return
        }
        // One undo step, and the session sees only the finished text.
        TextEditing.replace(editor.textDocument, editor.selectionStart, editor.selectionEnd, text)
        editor.forceActiveFocus()
    }

    function replaceText(text) {
        const editor = shownSourceEditor()
        TextEditing.replace(editor.textDocument, 0, editor.length, text)
        editor.forceActiveFocus()
    }

    function useAudioText(text, truncate) {
        if (!truncate && app.count(combinedText(ensureWorkspace().sourceEditor, text)) > 5000) {
            app.toast("limit")
            return
        }
        app.captureText = text
        app.useCapture(truncate)
        if (audioDialog.item)
            audioDialog.item.close()
    }

    visible: false
    width: 1120
    height: 740
    minimumWidth: 640
    minimumHeight: 480
    title: Qt.application.displayName
    flags: Qt.Window
    color: Theme.canvas
    font.family: Theme.family
    font.pixelSize: 14
    palette.window: Theme.canvas
    palette.windowText: Theme.ink
    palette.base: Theme.surface
    palette.text: Theme.ink
    palette.button: Theme.soft
    palette.buttonText: Theme.ink
    palette.highlight: Theme.selection
    palette.highlightedText: Theme.selectionText

    Component.onCompleted: {
        notePage()
        offerGuide()
    }
    onPageChanged: {
        notePage()
        Qt.callLater(keepFocusShown)
    }
    onVisibleChanged: {
        if (!visible)
            return
        desktop.openMain()
        offerGuide()
    }
    // While our tray icon shows, closing only hides the window. Without one the
    // close goes through, and as nothing could bring a window back the
    // application ends with it (the desktop part quits on the last window).
    onClosing: close => {
        if (desktop.trayIconShown !== true)
            return
        close.accepted = false
        root.hide()
        if (desktop.menuBarMode !== true && !root.trayExplained) {
            root.trayExplained = true
            desktop.trayNotice()
        }
    }

    // Each window has its own F1, so About opens where the user is.
    Shortcut {
        sequence: "F1"
        onActivated: root.openAbout()
    }

    LazyPopup {
        id: about
        holder: root.contentItem
        source: "AboutDialog.qml"
    }

    LazyPopup {
        id: audioDialog
        holder: root.contentItem
        source: "AudioDialog.qml"
        setUp: dialog => dialog.useText.connect((text, truncate) => root.useAudioText(text, truncate))
    }

    Connections {
        target: audio
        ignoreUnknownSignals: true
        function onOpened() {
            // A dialog created now missed this signal: open it here.
            if (!audioDialog.item)
                audioDialog.get().open()
            app.dismissQuick()
            quickWindow.hide()
            root.page = "translate"
            desktop.openMain()
        }
    }

    Loader {
        id: guideLoader
        objectName: "guideLoader"
        active: false
        source: "QuickGuide.qml"
    }

    header: WindowHeader {
        id: mainHeader
        objectName: "mainHeader"
        targetWindow: root

        RowLayout {
            id: mainHeaderRow
            objectName: "mainHeaderRow"
            anchors.fill: parent
            anchors.leftMargin: root.narrow ? 16 : 24
            anchors.rightMargin: 8
            spacing: 8
            LayoutMirroring.enabled: Strings.rtl
            LayoutMirroring.childrenInherit: true

            Image {
                source: "image://brand/logo-small"
                sourceSize: Qt.size(36, 36)
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                Accessible.ignored: true
            }

            BrandWordmark {
                objectName: "brandWordmark"
                visible: root.width > 760
                Layout.rightMargin: 16
            }

            AppButton {
                id: translatePageButton
                objectName: "translatePageButton"
                quiet: true
                checked: root.page === "translate"
                iconName: "language"
                text: Strings.t("Translate", "Übersetzen")
                onClicked: root.page = "translate"
            }

            AppButton {
                id: learnPageButton
                objectName: "learnPageButton"
                quiet: true
                checked: root.page === "learn"
                iconName: "star"
                text: root.narrow ? "" : Strings.t("Learn", "Lernen")
                hint: Strings.t("Your learning journey", "Deine Lernreise")
                onClicked: root.page = "learn"
            }

            AppButton {
                id: historyPageButton
                objectName: "historyPageButton"
                quiet: true
                checked: root.page === "history"
                iconName: "clock-rotate-left"
                text: root.narrow ? "" : Strings.t("History", "Verlauf")
                hint: root.narrow ? Strings.t("History", "Verlauf") : ""
                onClicked: root.page = "history"
            }

            AppButton {
                id: imagePageButton
                objectName: "imagePageButton"
                quiet: true
                visible: images.active === true
                checked: root.page === "image"
                iconName: "image"
                text: root.narrow ? "" : Strings.t("Image", "Bild")
                hint: Strings.t("Return to image", "Zurück zum Bild")
                Accessible.name: hint
                onClicked: root.page = "image"
            }

            Item {
                Layout.fillWidth: true
            }

            AppButton {
                id: settingsPageButton
                objectName: "settingsPageButton"
                quiet: true
                checked: root.page === "settings"
                iconName: "gear"
                hint: Strings.t("Settings", "Einstellungen")
                onClicked: root.page = root.page === "settings" ? "translate" : "settings"
            }
        }
    }

    ColumnLayout {
        id: content
        objectName: "mainContent"
        anchors.fill: parent
        anchors.margins: root.narrow ? 16 : 24
        spacing: 20
        LayoutMirroring.enabled: Strings.rtl
        LayoutMirroring.childrenInherit: true

        AppBanners {
            // The workspace leaves room for its scroll bar: the banners end where its cards do.
            readonly property real scrollRoom: root.page === "translate" ? Math.max(0, mainScroll.width - workspaceLoader.width) : 0

            page: root.page
            Layout.fillWidth: true
            // Mirrored with the layout, as the scroll bar is.
            Layout.rightMargin: scrollRoom
            onUpdateRequested: root.openAbout()
        }

        Flickable {
            id: mainScroll
            objectName: "workspaceFlickable"
            visible: root.page === "translate"
            clip: true
            contentWidth: width
            contentHeight: workspaceLoader.height
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            Layout.fillWidth: true
            Layout.fillHeight: true
            Keys.onPressed: event => workspaceReveal.scrollByKey(event)

            FocusReveal {
                id: workspaceReveal
                flickable: mainScroll
            }

            ScrollBar.vertical: ScrollBar {
                id: workspaceScroll
                objectName: "workspaceScrollBar"
                parent: mainScroll
                x: mainScroll.LayoutMirroring.enabled ? 0 : mainScroll.width - width
                y: 0
                height: mainScroll.height
                policy: mainScroll.contentHeight > mainScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                Accessible.name: Strings.t("Scroll translation workspace", "Übersetzungsbereich scrollen")
                Accessible.focusable: false
            }

            Loader {
                id: workspaceLoader
                asynchronous: true
                // The room for the scroll bar is on its side: the left in a mirrored page.
                x: mainScroll.LayoutMirroring.enabled ? mainScroll.width - width : 0
                width: Math.max(0, mainScroll.width - workspaceScroll.implicitWidth - 4)
                height: Math.max(item ? item.minimumContentHeight : 0, mainScroll.height)
                // From its file, so that even its types load after the first frame.
                source: "Workspace.qml"
                onLoaded: {
                    item.sessionScope = "main"
                    console.info(startupLog, "workspace built")
                    // Its editor takes the focus as it is built, also behind another page.
                    Qt.callLater(root.keepFocusShown)
                    if (root.guideWaiting)
                        Qt.callLater(root.openGuide)
                }

                // Without a window to pace the building, it is finished at once.
                Timer {
                    running: workspaceLoader.status === Loader.Loading
                    interval: 250
                    onTriggered: root.ensureWorkspace()
                }
            }
        }

        // Built in slices while the page shows, so opening it never holds up input.
        Loader {
            id: learningLoader
            objectName: "learningLoader"
            active: root.page === "learn"
            asynchronous: true
            visible: active
            source: "LearningPane.qml"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        // The settings page lives for the window's life once it was first shown.
        Loader {
            id: settingsLoader
            objectName: "settingsLoader"
            active: root.settingsShown
            visible: root.page === "settings"
            source: "SettingsPane.qml"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        Connections {
            target: settingsLoader.item
            ignoreUnknownSignals: true
            function onHistoryRequested() {
                root.page = "history"
            }
            function onAboutRequested() {
                root.openAbout()
            }
            function onGuideRequested() {
                root.openGuide()
            }
        }

        Loader {
            id: historyLoader
            objectName: "historyLoader"
            active: root.historyShown
            visible: root.page === "history"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Loaded from its address, so the start does not load its type.
            source: "HistoryPane.qml"
            onLoaded: {
                item.objectName = "historyPane"
                item.reopened.connect(() => root.page = "translate")
            }
        }

        Flickable {
            id: imageScroll
            objectName: "imageFlickable"
            visible: root.page === "image"
            clip: true
            contentWidth: width
            contentHeight: imageLoader.height
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            Layout.fillWidth: true
            Layout.fillHeight: true
            Keys.onPressed: event => imageReveal.scrollByKey(event)

            FocusReveal {
                id: imageReveal
                flickable: imageScroll
            }

            ScrollBar.vertical: ScrollBar {
                id: imageWorkspaceScroll
                parent: imageScroll
                x: imageScroll.width - width
                y: 0
                height: imageScroll.height
                policy: imageScroll.contentHeight > imageScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                Accessible.name: Strings.t("Scroll image workspace", "Bildbereich scrollen")
                Accessible.focusable: false
            }

            Loader {
                id: imageLoader
                objectName: "imageLoader"
                active: root.imageShown
                width: imageScroll.width
                       - (imageScroll.contentHeight > imageScroll.height ? imageWorkspaceScroll.width + 4 : 0)
                height: Math.max(500 + 4 * Math.max(0, Theme.editorSize - 20), imageScroll.height)

                source: "ImagePane.qml"
                onLoaded: item.objectName = "imagePane"
            }
        }
    }

    // Notices go to the window the user sees, decided when each one arrives.
    AppToast {
        id: toast
        active: false
    }

    LazyPopup {
        id: review
        holder: root.contentItem
        source: "ReviewDialog.qml"
    }

    LazyPopup {
        id: localDictation
        holder: root.contentItem
        source: "DictationDialog.qml"
        setUp: dialog => dialog.width = Qt.binding(() => Math.min(540, root.width - 48))
    }

    Connections {
        target: offlineSpeech
        ignoreUnknownSignals: true
        // A dialog created now missed the signal that asked for it: act for it here.
        function onRecorderRequested() {
            if (!localDictation.item)
                localDictation.get().open()
            app.dismissQuick()
            quickWindow.hide()
            root.page = "translate"
            desktop.openMain()
        }
        function onRecorded(text) {
            if (!localDictation.item)
                app.review(text)
        }
    }

    QuickWindow {
        id: quickWindow

        onVisibleChanged: {
            if (visible)
                root.hide()
        }
        onOpenMainRequested: {
            root.page = "translate"
            quickWindow.hide()
            desktop.transferQuick()
        }

        LazyPopup {
            id: quickAbout
            holder: quickWindow.contentItem
            source: "AboutDialog.qml"
        }

        Shortcut {
            sequence: "F1"
            onActivated: quickAbout.get().open()
        }
    }

    Connections {
        target: app
        function onToast(code) {
            root.shownToast().showCode(code)
        }
        function onReviewRequested() {
            root.openReview(app.captureText)
        }
        function onInsertionRequested(text) {
            root.insertText(text)
        }
        function onReplacementRequested(text) {
            root.replaceText(text)
        }
    }

    Connections {
        target: images
        ignoreUnknownSignals: true
        function onOpened() {
            quickWindow.hide()
            root.page = "image"
        }
        function onClosed() {
            if (root.page === "image")
                root.page = "translate"
        }
        function onTextOpened() {
            root.page = "translate"
            root.ensureWorkspace().sourceEditor.forceActiveFocus()
        }
        // The image page follows an image from its start, so it is built then.
        function onChanged() {
            if (images.active === true)
                root.imageShown = true
        }
    }

    Connections {
        target: desktop
        ignoreUnknownSignals: true
        function onMainRequested() {
            quickWindow.hide()
        }
        function onQuickRequested() {
            root.hide()
            quickWindow.prepareContent()
            quickWindow.show()
            quickWindow.raise()
            quickWindow.requestActivate()
            quickWindow.sourceEditor.forceActiveFocus()
        }
        function onHideForCapture() {
            root.hide()
            quickWindow.hide()
        }
        function onInsertionCompleted() {
            quickWindow.hide()
            desktop.dismissQuick()
        }
    }
}
