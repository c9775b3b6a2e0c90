#pragma once

#include <QObject>
#include <QQmlIncubationController>

class QQuickWindow;

// Builds asynchronously loaded QML in short slices, one after another with
// the event loop run between them, instead of a third of each frame: a window
// that waits for its workspace gets it in a few frames, while no slice holds
// the GUI thread long enough to miss a frame or delay input.
class SlicedIncubation : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    explicit SlicedIncubation(int sliceMs = 4, QObject* parent = nullptr);

    // No slice runs before the window's first frame is on screen, or before
    // `timeoutMs` have passed should that frame never come.
    void holdUntilFirstFrame(QQuickWindow* window, int timeoutMs = 500);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void schedule();
    void slice();
    void release();

    int m_sliceMs;
    bool m_scheduled = false;
    bool m_held = false;
};
