#include "app/slicedincubation.h"

SlicedIncubation::SlicedIncubation(int sliceMs, QObject* parent)
    : QObject(parent)
    , m_sliceMs(sliceMs)
{
}

void SlicedIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0)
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
    if (incubatingObjectCount() == 0)
        return;
    incubateFor(m_sliceMs);
    if (incubatingObjectCount() > 0)
        schedule();
}
