#pragma once

#include <QPointer>
#include <QtQuick/private/qaccessiblequickitem_p.h>

class QQuickPopup;

// A popup's own item as a screen reader reads it. Qt 6.4 reads it as any item,
// so a modal dialog never says it is modal and a reader wanders out of it into
// the page behind; this one adds the modal state while a modal popup is shown,
// or one whose "accessibleModal" property says it holds the keyboard.
// The rows of a list inside it (a drop-down's entries) are read as drawn,
// from the top down, not in the order the list happened to make them.
class PopupAccessible : public QAccessibleQuickItem
{
public:
    PopupAccessible(QQuickItem *item, QQuickPopup *popup);

    QAccessible::State state() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *iface) const override;

private:
    QList<QQuickItem *> drawnChildItems() const;

    QPointer<QQuickPopup> m_popup;
};
