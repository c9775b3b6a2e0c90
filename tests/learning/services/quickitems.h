#pragma once

#include <QQuickItem>
#include <QString>

namespace QuickItems {

// The item of that object name at or below item, through the item tree as well:
// repeated and scrolled items are not always QObject children.
inline QQuickItem *search(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    if (auto *found = item->findChild<QQuickItem *>(name))
        return found;
    for (QQuickItem *child : item->childItems()) {
        if (auto *found = search(child, name))
            return found;
    }
    return nullptr;
}

} // namespace QuickItems
