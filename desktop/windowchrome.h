#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

// Watches one window's caption: keeps a guarded reference to its item named
// "maximizeButton", found again whenever the window is shown or gets a surface.
class WindowChrome : public QObject
{
    Q_OBJECT

public:
    // Becomes the window's Qt child; without a window the object stays inert.
    explicit WindowChrome(QQuickWindow* window);

    QQuickItem* maximizeButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void findMaximizeButton();

    QPointer<QQuickWindow> m_window;
    // The watched window as a plain QObject: events still arrive while the
    // window is being destroyed, when it may no longer be used (or even
    // converted) as a QQuickWindow, so m_window is only tested with isNull().
    const QObject* m_watched = nullptr;
    QPointer<QQuickItem> m_maximizeButton;
};
