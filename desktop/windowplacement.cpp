/*
 * Fits a window's rectangle onto the current screens, applies it before showing and stores it in
 * QSettings. prepare() has to run first: until it sets m_restored, geometry changes are neither
 * recorded nor saved. From then on moves and resizes reach m_geometry through observe(), and the
 * timer, a hide or application quit writes it out. m_placing is set while the window is being
 * placed or shown, which keeps those intermediate positions out of m_geometry.
 */
#include "desktop/windowplacement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

const QString geometryKey = QStringLiteral("quickWindowGeometry");
constexpr int saveDelayMs = 350;
constexpr int pointerOffset = 16;

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Leaves a margin of 8 at the sides and bottom and 32 at the top: an available area of
    // 1920x1040 at (0, 0) becomes 1904x1000 at (8, 32).
    for (const QScreen* screen : screens)
        areas << screen->availableGeometry().adjusted(8, 32, -8, -8);
    return areas;
}

} // namespace

QRect visibleWindowGeometry(const QRect& rect, const QList<QRect>& areas, const QSize& minimum)
{
    if (areas.isEmpty())
        return rect;
    const QPoint centre((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
    QRect best;
    qint64 bestScore = std::numeric_limits<qint64>::min();
    for (const QRect& area : areas) {
        const QRect common = area.intersected(rect);
        qint64 score;
        // An overlap scores its positive pixel count and a miss scores minus the squared distance
        // between centres, so an overlapping area beats one without overlap. On a tie the earlier
        // area stays.
        if (!common.isEmpty()) {
            score = qint64(common.width()) * common.height();
        } else {
            const qint64 dx = qint32((area.left() + area.right()) / 2 - centre.x());
            const qint64 dy = qint32((area.top() + area.bottom()) / 2 - centre.y());
            score = -(dx * dx + dy * dy);
        }
        if (score > bestScore) {
            bestScore = score;
            best = area;
        }
    }
    // The area's size is applied last, so it wins even over a larger minimum.
    const int width = std::min(best.width(), std::max(rect.width(), minimum.width()));
    const int height = std::min(best.height(), std::max(rect.height(), minimum.height()));
    // QRect::right() is left + width - 1, hence the + 1. With an area from 8 to 1911, a 400 wide
    // window at 1800 moves to 1512 and ends at 1911.
    const int x = std::max(best.left(), std::min(rect.left(), best.right() - width + 1));
    const int y = std::max(best.top(), std::min(rect.top(), best.bottom() - height + 1));
    return QRect(x, y, width, height);
}

WindowPlacement::WindowPlacement(QWindow* window)
    : QObject(window)
    , m_window(window)
    , m_settings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("ZidorirezoVuzividadaz"),
          QStringLiteral("Zidaririzi"))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowPlacement::save);
    if (!window)
        return;
    connect(window, &QWindow::xChanged, this, &WindowPlacement::onGeometryChanged);
    connect(window, &QWindow::yChanged, this, &WindowPlacement::onGeometryChanged);
    connect(window, &QWindow::widthChanged, this, &WindowPlacement::onGeometryChanged);
    connect(window, &QWindow::heightChanged, this, &WindowPlacement::onGeometryChanged);
    connect(window, &QWindow::visibleChanged, this, &WindowPlacement::onVisibleChanged);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &WindowPlacement::save);
    window->installEventFilter(this);
}

bool WindowPlacement::normalState() const
{
    return m_window
        && !(m_window->windowStates() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void WindowPlacement::observe(bool includeHidden)
{
    // Minimized, maximized and full-screen geometry is refused, so m_geometry keeps the last
    // normal rectangle.
    if (m_restored && !m_placing && m_window && (m_window->isVisible() || includeHidden) && normalState())
        m_geometry = m_window->geometry();
}

void WindowPlacement::save()
{
    observe(false);
    if (!m_restored || !m_geometry.isValid())
        return;
    // The write below covers any pending change, so the delayed one is dropped.
    m_saveTimer.stop();
    m_settings.setValue(geometryKey, m_geometry);
    m_settings.sync();
}

void WindowPlacement::restorePhysical()
{
    m_placing = false;
    observe(false);
}

void WindowPlacement::prepare()
{
    if (!m_window)
        return;
    const QList<QRect> areas = screenAreas();
    if (m_restored) {
        if (m_window->isVisible() && !(m_window->windowStates() & Qt::WindowMinimized)) {
            observe(false);
            // A visible window that already fits is only saved, not moved.
            if (visibleWindowGeometry(m_geometry, areas, m_window->minimumSize()) == m_geometry) {
                save();
                return;
            }
        }
        m_placing = true;
    } else {
        m_placing = true;
        // A damaged value reads as an invalid rectangle and counts as missing.
        m_geometry = m_settings.value(geometryKey).toRect();
        if (!m_geometry.isValid()) {
            m_geometry = m_window->geometry();
            m_geometry.moveTopLeft(QCursor::pos() + QPoint(pointerOffset, pointerOffset));
        }
        m_restored = true;
    }
    m_geometry = visibleWindowGeometry(m_geometry, areas, m_window->minimumSize());
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->setWindowStates(Qt::WindowNoState);
    m_window->setGeometry(m_geometry);
    // A visible window gets no Show event from being shown later, so placing ends here; a hidden
    // one stays in placing until after its Show.
    if (m_window->isVisible()) {
        m_placing = false;
        observe(false);
    }
}

bool WindowPlacement::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_window && event->type() == QEvent::Show) {
        m_placing = true;
        // The number ties the queued call to this Show: if the window hides or shows again first,
        // the serial has moved on and the stale call does nothing.
        const quint64 serial = ++m_showSerial;
        QTimer::singleShot(0, this, [this, serial] {
            if (m_showSerial == serial)
                restorePhysical();
        });
    }
    return QObject::eventFilter(object, event);
}

void WindowPlacement::onGeometryChanged()
{
    if (!m_restored || m_placing || !m_window || !m_window->isVisible() || !normalState())
        return;
    observe(false);
    // Each change restarts the 350 ms wait, so a drag is written once it pauses.
    m_saveTimer.start();
}

void WindowPlacement::onVisibleChanged(bool visible)
{
    if (visible || !m_restored)
        return;
    // The window already counts as hidden here, so observe() must be told to accept that. This
    // comes before m_placing is cleared: a hide during placing keeps the fitted rectangle.
    if (!m_placing && normalState())
        observe(true);
    ++m_showSerial;
    m_placing = false;
    save();
}
