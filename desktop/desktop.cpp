#include "desktop/desktop.h"

#include "app/session.h"
#include "desktop/platform/platform.h"
#include "image/imagedocument.h"
#include "speech/voiceservice.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int menuBarMargin = 8;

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
}

void Desktop::imageFile(const QString&)
{
    setMessage(QStringLiteral("ocrUnavailable"));
}

void Desktop::openMain()
{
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

void Desktop::clearMessage()
{
    setMessage(QString());
}

void Desktop::stopWork()
{
    ++m_quickGeneration;
    if (m_voice)
        m_voice->stop();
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
