#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSettings>
#include <QTimer>

class QWindow;

// rect fitted into the best of areas: the one it overlaps most, or else the
// nearest; shrunk to the area when larger, grown to minimum when it fits.
QRect visibleWindowGeometry(const QRect& rect, const QList<QRect>& areas, const QSize& minimum);

// Puts the quick window back where the user left it (or beside the pointer
// the first time), fitted onto the screens that exist now, and remembers
// where the user moves it.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Becomes the window's Qt child.
    explicit WindowPlacement(QWindow* window);

    // Called just before the quick window is shown.
    void prepare();
    void save();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void observe(bool includeHidden);
    void restorePhysical();
    void onGeometryChanged();
    void onVisibleChanged(bool visible);
    bool normalState() const;

    QPointer<QWindow> m_window;
    QSettings m_settings;
    QTimer m_saveTimer;
    bool m_restored = false;
    bool m_placing = false;
    quint64 m_showSerial = 0;
    QRect m_geometry;
};
