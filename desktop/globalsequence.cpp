/*
 * Accepts a list in which each sequence is empty, or a list with no entries, and refuses the rest
 * without registering anything.
 */
#include "desktop/globalsequence.h"

#include <algorithm>

GlobalSequence::GlobalSequence(QObject* parent)
    : QObject(parent)
{
}

bool GlobalSequence::supported()
{
    return false;
}

bool GlobalSequence::configure(const QList<QKeySequence>& sequences)
{
    return std::all_of(sequences.cbegin(), sequences.cend(), [](const QKeySequence& s) { return s.isEmpty(); });
}

int GlobalSequence::nativeKey(Qt::Key)
{
    return 0;
}
