/*
 * Builds and tears down the desktop object and handles its windows, notices and start order. The
 * constructor ties platform callbacks and session signals to methods, then postpones the tray menu
 * until the main window has drawn two frames, a timeout has passed, or at once when there is no
 * visible window to wait for. Changes are announced to the interface through capabilityChanged.
 * Opening the main window and stopping work both advance m_quickGeneration, the number that quick
 * requests carry.
 */
#include "desktop/desktop.h"

#include "session/session.h"
#include "desktop/globalsequence.h"
#include "desktop/platform/platform.h"
#include "desktop/selectionintegration.h"
#include "image/imagedocument.h"
#include "speech/voiceservice.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

Desktop::Desktop(Session* session, ImageDocument* images)
    : QObject(session)
    , m_session(session)
    , m_images(images)
    , m_tray(this)
    , m_platform(Platform::create())
{
    m_globalSequence = new GlobalSequence(this);
    // The three platform callbacks capture this, so the destructor has to clear them again.
    m_platform->hotKey = [this](int id) { hotKeyPressed(id); };
    m_platform->trayChanged = [this] { onTrayChanged(); };
    m_platform->appearanceChanged = [this] {
        styleTrayMenu();
        emit capabilityChanged();
    };
    connect(&m_tray, &QSystemTrayIcon::activated, this, &Desktop::onTrayActivated);
    connect(&m_anchorWatch, &QTimer::timeout, this, &Desktop::checkTrayAnchor);
    appearance();

    connect(session, &Session::stopDesktopWork, this, &Desktop::stopWork);
    connect(session, &Session::preferencesChanged, this, &Desktop::onPreferencesChanged);
    // images may be null; then there is no document whose closing could advance the image
    // generation.
    if (images)
        connect(images, &ImageDocument::closed, this, [this] { ++m_imageGeneration; });
    initializeSelectionIntegration();
    registerShortcuts();
    // Runs on the next turn of the event loop, so the code that creates this object can still call
    // setMainWindow first.
    QTimer::singleShot(0, this, &Desktop::finishStartAfterFirstFrame);
}

Desktop::~Desktop()
{
    // Deleted in the body, while the platform and the other members still exist. The pointer is
    // cleared because methods such as insertionBusy test it.
    delete m_selection;
    m_selection = nullptr;
    ++m_quickGeneration;
    ++m_captureGeneration;
    ++m_imageGeneration;
    delete m_globalSequence;
    m_globalSequence = nullptr;
    releaseShortcuts();
    // Cleared before the members are destroyed, so a late platform event cannot call into an
    // object that is going away.
    m_platform->hotKey = nullptr;
    m_platform->trayChanged = nullptr;
    m_platform->appearanceChanged = nullptr;
    // The engine's wrapper outlives a voice still speaking safely.
    m_systemSpeech.reset();
}

void Desktop::finishStartAfterFirstFrame()
{
    auto* window = qobject_cast<QQuickWindow*>(m_mainWindow.data());
    // The cast gives null for a missing window as well as for one that is not a Qt Quick window;
    // in both cases there is no frame to wait for and the start finishes at once.
    if (window && window->isVisible()) {
        // The second frame is the one that completes the window (its workspace).
        m_startFrames = connect(window, &QQuickWindow::frameSwapped, this, [this] {
            // frameSwapped can be emitted on the render thread; the queued connection moves the
            // counting to this object's thread.
            if (++m_framesShown >= 2)
                finishStart();
        }, Qt::QueuedConnection);
        // A window that is never drawn (minimised at once, say) still gets them.
        QTimer::singleShot(2000, this, &Desktop::finishStart);
        return;
    }
    finishStart();
}

void Desktop::finishStart()
{
    // The frame count and the timeout can both arrive, and the later one must not build the menu a
    // second time.
    if (m_started)
        return;
    m_started = true;
    disconnect(m_startFrames);
    buildTrayMenu();
}

void Desktop::setVoiceService(VoiceService* voice)
{
    m_voice = voice;
    if (!voice)
        return;
    connect(voice, &VoiceService::changed, this, [this] {
        // A lesson's failure is kept out of the general notice. When there is no error, the
        // previous notice stays. m_message is set directly because the signal follows below in
        // either case.
        if (m_voice && !m_voice->learningRequest() && !m_voice->error().isEmpty())
            m_message = m_voice->error();
        emit capabilityChanged();
    });
}

void Desktop::setMainWindow(QWindow* window)
{
    m_mainWindow = window;
    // The platform keeps a hidden entry hidden across every later show.
    if (window && !m_dockVisible)
        m_platform->setTaskbarEntry(window, false);
}

void Desktop::capability(const QString& code)
{
    setMessage(code);
}

QString Desktop::label(const char* english, const char* german) const
{
    // The literals are UTF-8, as "Schließen" needs.
    return m_session->uiText(QString::fromUtf8(english), QString::fromUtf8(german), m_session->interfaceLocale());
}

void Desktop::onPreferencesChanged()
{
    registerShortcuts();
    appearance();
    retranslateTrayMenu();
    styleTrayMenu();
    emit capabilityChanged();
    updateLaunchAgent();
}

bool Desktop::highContrast() const
{
    return m_platform->highContrast();
}

bool Desktop::systemReducedMotion() const
{
    return m_platform->reducedMotion();
}

QVariantMap Desktop::systemColors() const
{
    return {};
}

QString Desktop::capabilityMessage() const
{
    return m_message;
}

bool Desktop::insertionAvailable() const
{
    return m_selection && m_selection->hasDestination() && !m_selection->busy();
}

bool Desktop::insertionBusy() const
{
    return m_selection && m_selection->busy();
}

bool Desktop::listening() const
{
    return m_listening;
}

QString Desktop::interim() const
{
    return {};
}

int Desktop::recordingSeconds() const
{
    return 0;
}

bool Desktop::windows() const
{
    return false;
}

void Desktop::dictate()
{
    emit dictateRequested();
}

void Desktop::cancelDictation()
{
    m_listening = false;
    emit capabilityChanged();
}

void Desktop::commitDictation()
{
    m_listening = false;
    emit capabilityChanged();
}

void Desktop::openMain()
{
    ++m_quickGeneration;
    // quickActive has to be asked before dismissQuick below, which may change the answer.
    if (m_selection && m_session->quickActive())
        m_selection->remember({});
    m_session->dismissQuick();
    emit mainRequested();
    QWindow* window = m_mainWindow;
    // mainRequested has already been emitted, so its listeners are told even when no window is
    // set.
    if (!window)
        return;
    // Only the minimized flag goes, so a window minimized while maximized comes back maximized.
    const bool minimized = window->windowStates() & Qt::WindowMinimized;
    if (minimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    // Under xdg-shell the client is not told that it was minimised and nothing asks
    // a window back: one that is not the active window is mapped anew, which does.
    // One minimised here may not have heard yet that it lost activation.
    if (!m_platform->restoresMinimized() && window->isVisible() && (minimized || !window->isActive()))
        window->hide();
    // This also brings back a window hidden just above; the hide and this show together map it
    // anew.
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

void Desktop::showPage(const QString& page)
{
    // An unknown page is ignored entirely: the window is not opened either. For a known one the
    // page is set before opening, so the window comes up already showing it.
    if (page != QLatin1String("translate") && page != QLatin1String("settings") && page != QLatin1String("image"))
        return;
    if (m_mainWindow)
        m_mainWindow->setProperty("page", page);
    openMain();
}

void Desktop::transferQuick()
{
    // Accepting must come first, because openMain dismisses the quick session.
    m_session->acceptQuick();
    openMain();
}

void Desktop::setWindowPinned(QWindow* window, bool pinned)
{
    if (!window)
        return;
    // Read before the flag changes, so that pinning a hidden window does not make it appear.
    const bool wasVisible = window->isVisible();
    if (menuBarMode()) {
        window->setProperty("menuBarPopup", !pinned);
        if (!pinned)
            prepareMenuBarWindow(window);
    }
    // In menu bar mode an unpinned window is marked as a popup above and so stays on top as well.
    // Outside that mode the flag follows pinned, unless the property is still set from earlier.
    const bool onTop = pinned || window->property("menuBarPopup").toBool();
    window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        window->show();
        window->raise();
        window->requestActivate();
    }
}

void Desktop::showWindowMenu(QWindow* window)
{
    if (!window)
        return;
    // popup returns at once, so the menu must outlive this call; it lives on the heap and deletes
    // itself when closed.
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The window can be destroyed while the menu is open, so the actions hold a guarded pointer
    // and test it before use.
    const QPointer<QWindow> target = window;
    menu->addAction(label("Minimize", "Minimieren"), [target] {
        if (target)
            target->showMinimized();
    });
    menu->addAction(label("Close", "Schließen"), [target] {
        if (target)
            target->close();
    });
    menu->popup(QCursor::pos());
}

void Desktop::clearMessage()
{
    setMessage(QString());
}

// Every insertion is refused by this desktop; the integration answers so.
void Desktop::insertTranslation()
{
    // Only a finished translation is passed on; in any other session state the call does nothing.
    if (!m_selection || m_session->state() != QLatin1String("complete"))
        return;
    m_selection->insert(m_session->source(), m_session->output());
}

// Connected to the session's stopDesktopWork signal. The quick generation advances before
// dictation and speech are ended, so whatever reacts to those already sees the new number.
void Desktop::stopWork()
{
    ++m_quickGeneration;
    cancelDictation();
    stop();
}

void Desktop::setMessage(const QString& code)
{
    m_message = code;
    emit capabilityChanged();
}

// Searched for by object name on each call instead of being kept. Callers must expect null, either
// because no main window is set or because it has no descendant window of that name.
QWindow* Desktop::quickWindow() const
{
    if (!m_mainWindow)
        return nullptr;
    return m_mainWindow->findChild<QWindow*>(QStringLiteral("quickWindow"));
}
