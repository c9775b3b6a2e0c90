#include "popupaccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickitemview_p.h>
#include <QtQuickTemplates2/private/qquickpopup_p.h>
#include <QtQuickTemplates2/private/qquickpopupitem_p_p.h>

#include <algorithm>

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

// The row of a list view that holds item (item itself or an ancestor below
// top), or null outside any list.
QQuickItem *listRow(QQuickItem *item, const QQuickItem *top)
{
    for (QQuickItem *row = item; row && row != top; row = row->parentItem()) {
        QQuickItem *content = row->parentItem();
        auto *view = content ? qobject_cast<QQuickItemView *>(content->parentItem()) : nullptr;
        if (view && view->contentItem() == content)
            return row;
    }
    return nullptr;
}

// Whether row a is drawn before row b of the same list: higher up, or on the
// same line nearer the reading start.
bool drawnBefore(const QQuickItem *a, const QQuickItem *b)
{
    if (!qFuzzyCompare(a->y(), b->y()))
        return a->y() < b->y();
    const auto *view = static_cast<const QQuickItemView *>(a->parentItem()->parentItem());
    return view->effectiveLayoutDirection() == Qt::RightToLeft ? a->x() > b->x() : a->x() < b->x();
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

// A list view makes the row of its current entry first, then the rows after
// it, then those before, and its content item keeps them in that order: each
// list's rows are put back into the places its rows take, sorted as drawn.
// What else the popup holds keeps its place.
QList<QQuickItem *> PopupAccessible::drawnChildItems() const
{
    QList<QQuickItem *> kids = childItems();
    QList<QQuickItem *> rows;
    for (QQuickItem *kid : kids)
        rows.append(listRow(kid, item()));
    QList<bool> placed(kids.size(), false);
    for (qsizetype i = 0; i < kids.size(); ++i) {
        if (!rows.at(i) || placed.at(i))
            continue;
        // The places held by this list's rows, and who holds them.
        QList<qsizetype> places;
        for (qsizetype j = i; j < kids.size(); ++j) {
            if (rows.at(j) && rows.at(j)->parentItem() == rows.at(i)->parentItem())
                places.append(j);
        }
        QList<qsizetype> order = places;
        std::stable_sort(order.begin(), order.end(),
                         [&rows](qsizetype a, qsizetype b) { return drawnBefore(rows.at(a), rows.at(b)); });
        const QList<QQuickItem *> before = kids;
        for (qsizetype k = 0; k < places.size(); ++k) {
            kids[places.at(k)] = before.at(order.at(k));
            placed[places.at(k)] = true;
        }
    }
    return kids;
}

QAccessibleInterface *PopupAccessible::child(int index) const
{
    QQuickItem *kid = drawnChildItems().value(index);
    return kid ? QAccessible::queryAccessibleInterface(kid) : nullptr;
}

int PopupAccessible::indexOfChild(const QAccessibleInterface *iface) const
{
    auto *kid = iface ? qobject_cast<QQuickItem *>(iface->object()) : nullptr;
    return kid ? int(drawnChildItems().indexOf(kid)) : -1;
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
