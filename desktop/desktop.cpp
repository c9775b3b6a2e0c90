#include "desktop/desktop.h"

#include "app/session.h"
#include "desktop/platform/platform.h"
#include "image/imagedocument.h"
#include "speech/voiceservice.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int menuBarMargin = 8;
constexpr qint64 imageFileLimit = 32 * 1024 * 1024;
} // namespace

Desktop::Desktop(Session* session, ImageDocument* images)
    : QObject(session)
    , m_session(session)
    , m_images(images)
    , m_platform(Platform::create())
{
    // No status item exists yet, so nothing could bring a closed window back:
    // closing the last window has to end the program.
    QGuiApplication::setQuitOnLastWindowClosed(!trayAvailable());

    connect(session, &Session::stopDesktopWork, this, &Desktop::stopWork);
    connect(session, &Session::preferencesChanged, this, &Desktop::capabilityChanged);
    if (images)
        connect(images, &ImageDocument::closed, this, [this] { ++m_imageGeneration; });
    QTimer::singleShot(0, this, &Desktop::loadSystemVoices);
}

Desktop::~Desktop() = default;

void Desktop::setVoiceService(VoiceService* voice)
{
    m_voice = voice;
    if (!voice)
        return;
    connect(voice, &VoiceService::changed, this, [this] {
        if (m_voice && !m_voice->learningRequest() && !m_voice->error().isEmpty())
            m_message = m_voice->error();
        emit capabilityChanged();
    });
}

void Desktop::setMainWindow(QWindow* window)
{
    m_mainWindow = window;
}

bool Desktop::menuBarMode() const
{
    const QStringList arguments = QCoreApplication::arguments();
    return !arguments.contains(QStringLiteral("--qa")) || arguments.contains(QStringLiteral("--qa-menubar"));
}

bool Desktop::trayAvailable() const
{
    // Reported once the status item exists; until then the windows must stay reachable.
    return false;
}

void Desktop::prepareMenuBarWindow(QWindow* window)
{
    if (!window)
        return;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize minimum = window->minimumSize();
    const int width = std::min(std::max(window->width(), minimum.width()), area.width() - 16);
    const int height = std::min(std::max(window->height(), minimum.height()), area.height() - 16);
    window->resize(width, height);

    // Without a known status item the popup sits in the top-right corner.
    const int x = area.left() + area.width() - menuBarMargin - width;
    const int y = area.top() + menuBarMargin;
    window->setPosition(std::max(x, area.left() + menuBarMargin), y);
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
    return false;
}

bool Desktop::insertionBusy() const
{
    return false;
}

void Desktop::quick(bool)
{
    QWindow* window = quickWindow();
    if (!window)
        return;
    ++m_quickGeneration;
    emit prepareQuickRequested();
    window->show();
    window->raise();
    window->requestActivate();
    emit quickRequested();
}

// Text recognition is not built yet: a usable image file ends in the notice
// that recognition could not finish.
void Desktop::imageFile(const QString& url)
{
    QUrl address(url);
    if (url.isEmpty()) {
        const QString locale = m_session->interfaceLocale();
        address = QFileDialog::getOpenFileUrl(nullptr,
            m_session->uiText(QStringLiteral("Read text from image"), QStringLiteral("Text aus Bild erkennen"), locale),
            QUrl(),
            m_session->uiText(QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.webp)"),
                QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.webp)"), locale));
    }
    if (!address.isLocalFile())
        return;
    const QFileInfo info(address.toLocalFile());
    if (!info.isFile())
        return;
    ++m_imageGeneration;
    if (info.size() > imageFileLimit) {
        setMessage(QStringLiteral("imageLimit"));
        return;
    }
    setMessage(QStringLiteral("ocrUnavailable"));
}

void Desktop::openMain()
{
    ++m_quickGeneration;
    m_session->dismissQuick();
    emit mainRequested();
    QWindow* window = m_mainWindow;
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

void Desktop::showPage(const QString& page)
{
    if (page != QLatin1String("translate") && page != QLatin1String("settings") && page != QLatin1String("image"))
        return;
    if (m_mainWindow)
        m_mainWindow->setProperty("page", page);
    openMain();
}

void Desktop::transferQuick()
{
    m_session->acceptQuick();
    openMain();
}

// No other application is remembered as frontmost yet, so none is reactivated.
void Desktop::dismissQuick()
{
    ++m_quickGeneration;
    m_session->dismissQuick();
}

void Desktop::dismissMenuBarQuick()
{
    ++m_quickGeneration;
    m_session->dismissQuick();
}

void Desktop::toggleMenuBar()
{
    QWindow* window = quickWindow();
    if (window && window->isVisible() && !window->property("pinned").toBool()) {
        window->close();
        return;
    }
    ++m_quickGeneration;
    clearMessage();
    m_session->beginQuick();
    quick(false);
}

void Desktop::setWindowPinned(QWindow* window, bool pinned)
{
    if (!window)
        return;
    const bool wasVisible = window->isVisible();
    if (menuBarMode()) {
        window->setProperty("menuBarPopup", !pinned);
        if (!pinned)
            prepareMenuBarWindow(window);
    }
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
    const QString locale = m_session->interfaceLocale();
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWindow> target = window;
    menu->addAction(m_session->uiText(QStringLiteral("Minimize"), QStringLiteral("Minimieren"), locale), [target] {
        if (target)
            target->showMinimized();
    });
    menu->addAction(m_session->uiText(QStringLiteral("Close"), QStringLiteral("Schließen"), locale), [target] {
        if (target)
            target->close();
    });
    menu->popup(QCursor::pos());
}

// There is no tray icon yet, so there is nothing to show a notification from.
void Desktop::trayNotice()
{
}

void Desktop::clearMessage()
{
    setMessage(QString());
}

QString Desktop::shortcutLabel(const QString& value) const
{
    return QKeySequence::fromString(value, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

void Desktop::copy()
{
    if (m_session->state() != QLatin1String("complete"))
        return;
    QGuiApplication::clipboard()->setText(m_session->output());
    emit m_session->toast(QStringLiteral("copied"));
}

QString Desktop::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

// Without a remembered selection there is nothing to replace.
void Desktop::insertTranslation()
{
}

// Clipboard images go nowhere until recognition is built, so pasting stays text.
bool Desktop::pasteImageIfAvailable()
{
    return false;
}

void Desktop::pasteImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) {
        setMessage(QStringLiteral("clipboardImage"));
        return;
    }
    ++m_imageGeneration;
    setMessage(QStringLiteral("ocrUnavailable"));
}

// The screen-region selection is not built yet.
void Desktop::region()
{
    stop();
    setMessage(QStringLiteral("captureSetup"));
}

void Desktop::retryImage()
{
    if (!m_images || !m_images->active() || m_images->busy())
        return;
    ++m_imageGeneration;
    setMessage(QStringLiteral("ocrUnavailable"));
}

void Desktop::stopWork()
{
    ++m_quickGeneration;
    stop();
}

void Desktop::setMessage(const QString& code)
{
    m_message = code;
    emit capabilityChanged();
}

QWindow* Desktop::quickWindow() const
{
    if (!m_mainWindow)
        return nullptr;
    return m_mainWindow->findChild<QWindow*>(QStringLiteral("quickWindow"));
}
