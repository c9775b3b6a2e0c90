#pragma once

#include <QPointer>
#include <QtQuick/private/qaccessiblequickitem_p.h>

class QQuickPopup;

// A popup's own item as a screen reader reads it. Qt 6.4 reads it as any item,
// so a modal dialog never says it is modal and a reader wanders out of it into
// the page behind; this one adds the modal state while a modal popup is shown,
// or one whose "accessibleModal" property says it holds the keyboard.
class PopupAccessible : public QAccessibleQuickItem
{
public:
    PopupAccessible(QQuickItem *item, QQuickPopup *popup);

    QAccessible::State state() const override;

private:
    QPointer<QQuickPopup> m_popup;
};
