#include "desktop/windowplacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

WindowPlacement::WindowPlacement(QQuickWindow* window)
    : QObject(window)
    , m_window(window)
{
}

void WindowPlacement::prepare()
{
    if (!m_window)
        return;
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int width = std::min(m_window->width(), area.width());
    const int height = std::min(m_window->height(), area.height());
    m_window->resize(width, height);
    const int x = std::clamp(cursor.x() - width / 2, area.left(), area.left() + area.width() - width);
    const int y = std::clamp(cursor.y() + 16, area.top(), area.top() + area.height() - height);
    m_window->setPosition(x, y);
}
