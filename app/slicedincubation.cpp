#include "app/slicedincubation.h"

SlicedIncubation::SlicedIncubation(int sliceMs, QObject* parent)
    : QObject(parent)
    , m_sliceMs(sliceMs)
{
    // Zero interval: the next slice waits only for the events already queued,
    // among them the window's update requests.
    m_timer.setInterval(0);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SlicedIncubation::slice);
}

void SlicedIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_timer.isActive())
        m_timer.start();
}

void SlicedIncubation::slice()
{
    if (incubatingObjectCount() == 0)
        return;
    incubateFor(m_sliceMs);
    if (incubatingObjectCount() > 0)
        m_timer.start();
}
