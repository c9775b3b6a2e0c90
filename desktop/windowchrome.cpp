/*
 * Finds a window's maximize button by a depth-first walk of its item tree and keeps it in a
 * guarded pointer. An event filter, installed on construction, starts the search on Show and on
 * surface creation, and lets the events pass on to the window.
 */
#include "desktop/windowchrome.h"

#include <QPlatformSurfaceEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

QQuickItem* findItem(QQuickItem* item, QQuickWindow* window)
{
    if (!item)
        return nullptr;
    if (item->objectName() == QLatin1String("maximizeButton") && item->window() == window)
        return item;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, window))
            return found;
    }
    return nullptr;
}

} // namespace

WindowChrome::WindowChrome(QQuickWindow* window)
    : QObject(window)
    , m_window(window)
    , m_watched(window)
{
    if (window)
        window->installEventFilter(this);
}

QQuickItem* WindowChrome::maximizeButton() const
{
    return m_maximizeButton;
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && !m_window.isNull()) {
        const bool surfaceCreated = event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated;
        if (event->type() == QEvent::Show || surfaceCreated)
            findMaximizeButton();
    }
    return QObject::eventFilter(watched, event);
}

void WindowChrome::findMaximizeButton()
{
    // An item once found is kept while it lives. The guarded pointer turns null when the item is
    // destroyed, so the next Show or new surface searches again, as it does after a fruitless
    // search.
    if (m_maximizeButton || m_window.isNull())
        return;
    m_maximizeButton = findItem(m_window->contentItem(), m_window);
}
