#include "app/slicedincubation.h"

#include <QQuickWindow>
#include <QTimer>

SlicedIncubation::SlicedIncubation(int sliceMs, QObject* parent)
    : QObject(parent)
    , m_sliceMs(sliceMs)
{
}

// Under X11 the first frame waits for the server's expose event, and a slice
// posted meanwhile ran first: it put the window's first frame off by its length.
void SlicedIncubation::holdUntilFirstFrame(QQuickWindow* window, int timeoutMs)
{
    m_held = true;
    connect(window, &QQuickWindow::frameSwapped, this, &SlicedIncubation::release,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(timeoutMs, this, &SlicedIncubation::release);
}

void SlicedIncubation::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (incubatingObjectCount() > 0)
        schedule();
}

void SlicedIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_held)
        schedule();
}

// Queued, not a zero timer: an event posted while the posted events are
// delivered waits for the next turn of the event loop, so a slice never runs
// in the same turn as the work that started it (the first frame, for one)
// and input is read between any two slices.
void SlicedIncubation::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &SlicedIncubation::slice, Qt::QueuedConnection);
}

void SlicedIncubation::slice()
{
    m_scheduled = false;
    if (m_held || incubatingObjectCount() == 0)
        return;
    incubateFor(m_sliceMs);
    if (incubatingObjectCount() > 0)
        schedule();
}
