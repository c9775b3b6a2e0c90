#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

// Global shortcuts of several chords in a row. No desktop here offers them,
// so nothing is ever registered and the service reports itself unsupported.
class GlobalSequence : public QObject
{
    Q_OBJECT

public:
    explicit GlobalSequence(QObject* parent);

    static bool supported();
    // True only when there is nothing to register.
    bool configure(const QList<QKeySequence>& sequences);
    static int nativeKey(Qt::Key key);

signals:
    void activated(int index);
};
