#pragma once

#include <QObject>
#include <QPointer>

class QQuickWindow;

// Puts the quick window where the user left it, or near the cursor, always
// inside the visible screen area.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Becomes the window's Qt child.
    explicit WindowPlacement(QQuickWindow* window);

    // Called just before the quick window is shown.
    void prepare();

private:
    QPointer<QQuickWindow> m_window;
};
