#include "popupaccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuickTemplates2/private/qquickpopup_p.h>
#include <QtQuickTemplates2/private/qquickpopupitem_p_p.h>

namespace {

// Modal, or a popup that keeps the keyboard inside and closes on a press
// outside without blocking the page (the language picker): to a reader both
// are a dialog it stays in until it closes.
bool readsModal(const QQuickPopup *popup)
{
    return popup && (popup->isModal() || popup->property("accessibleModal").toBool());
}

bool shownModal(const QQuickPopup *popup, const QQuickItem *item)
{
    return readsModal(popup) && item->isVisible();
}

} // namespace

PopupAccessible::PopupAccessible(QQuickItem *item, QQuickPopup *popup)
    : QAccessibleQuickItem(item)
    , m_popup(popup)
{
    // A reader that keeps the states it has read hears when the dialog opens,
    // closes or stops being modal. Sent from the item, which dies first.
    const auto tell = [item] {
        QAccessible::State changed;
        changed.modal = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    };
    const QPointer<QQuickPopup> guarded(popup);
    QObject::connect(item, &QQuickItem::visibleChanged, item, [guarded, tell] {
        if (readsModal(guarded))
            tell();
    });
    if (popup) {
        QObject::connect(popup, &QQuickPopup::modalChanged, item, [item, tell] {
            if (item->isVisible())
                tell();
        });
    }
}

QAccessible::State PopupAccessible::state() const
{
    QAccessible::State state = QAccessibleQuickItem::state();
    if (shownModal(m_popup, item()))
        state.modal = true;
    return state;
}

namespace {

QAccessibleInterface *popupFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QQuickPopupItem"))
        return nullptr;
    auto *item = static_cast<QQuickItem *>(object);
    QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(item);
    // As Qt Quick's own factory: an item that never asked for accessibility has none.
    if (!itemPrivate->isAccessible)
        return nullptr;
    return new PopupAccessible(item, static_cast<QQuickPopupItemPrivate *>(itemPrivate)->popup);
}

// Installed as the application starts, before the first interface is made:
// an item's interface is made once and kept.
void installPopupFactory()
{
    QAccessible::installFactory(popupFactory);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPopupFactory)
