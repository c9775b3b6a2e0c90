#pragma once

// Reads the accessibility tree in process, as a screen reader reads it through
// AT-SPI, and names what such a reader would meet as a fault.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QHash>
#include <QVariantMap>

class AccessibilityProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts accessibility, as a screen reader does when it comes up: every
    // control then runs its own start-up work (once more). The descriptions
    // under target before it are kept to find the ones the start-up lost.
    Q_INVOKABLE void activate(QObject *target = nullptr)
    {
        m_descriptions.clear();
        if (target) {
            for (QAccessibleInterface *root : roots(target))
                remember(root);
        }
        QAccessible::setActive(true);
    }

    // Whether the platform's accessibility bridge is on, as with a screen reader running.
    Q_INVOKABLE bool active() const { return QAccessible::isActive(); }

    // Every fault of the shown tree under target (an item or a window), one line each.
    Q_INVOKABLE QStringList problems(QObject *target)
    {
        QStringList found;
        for (QAccessibleInterface *root : roots(target))
            walk(root, QString(), found);
        namesOfHiddenLabels(target, found);
        // A hidden or empty screen would pass without a word.
        if (nodes(target).isEmpty())
            found << QStringLiteral("nothing shown to a reader");
        return found;
    }

    // Every node of the shown tree under target, one line each: what a reader can reach.
    Q_INVOKABLE QStringList nodes(QObject *target)
    {
        QStringList found;
        for (QAccessibleInterface *root : roots(target))
            list(root, QString(), found);
        return found;
    }

    // The node as a reader sees it: role, name, description, value, states, actions.
    Q_INVOKABLE QVariantMap node(QObject *target)
    {
        QVariantMap map;
        QAccessibleInterface *iface = interfaceOf(target);
        if (!iface)
            return map;
        const QAccessible::State state = iface->state();
        map[QStringLiteral("role")] = roleName(iface->role());
        map[QStringLiteral("name")] = iface->text(QAccessible::Name);
        map[QStringLiteral("description")] = iface->text(QAccessible::Description);
        map[QStringLiteral("checked")] = bool(state.checked);
        map[QStringLiteral("selected")] = bool(state.selected);
        map[QStringLiteral("focusable")] = bool(state.focusable);
        map[QStringLiteral("invisible")] = bool(state.invisible);
        map[QStringLiteral("focused")] = bool(state.focused);
        map[QStringLiteral("offscreen")] = bool(state.offscreen);
        map[QStringLiteral("disabled")] = bool(state.disabled);
        map[QStringLiteral("readOnly")] = bool(state.readOnly);
        map[QStringLiteral("editable")] = bool(state.editable);
        map[QStringLiteral("modal")] = bool(state.modal);
        if (QAccessibleValueInterface *value = iface->valueInterface()) {
            map[QStringLiteral("value")] = value->currentValue();
            map[QStringLiteral("minimum")] = value->minimumValue();
            map[QStringLiteral("maximum")] = value->maximumValue();
        }
        if (QAccessibleActionInterface *actions = iface->actionInterface())
            map[QStringLiteral("actions")] = actions->actionNames();
        return map;
    }

    // Whether a reader meets target in the tree as a node it can step to:
    // listed among its parent's children and focusable.
    Q_INVOKABLE bool listedAsFocusable(QObject *target)
    {
        QAccessibleInterface *iface = interfaceOf(target);
        QAccessibleInterface *parent = iface ? iface->parent() : nullptr;
        return parent && parent->indexOfChild(iface) >= 0 && iface->state().focusable;
    }

    // Runs an action as an assistive tool does ("Press", "Toggle", "Increase", ...).
    Q_INVOKABLE bool doAction(QObject *target, const QString &action)
    {
        QAccessibleInterface *iface = interfaceOf(target);
        QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
        if (!actions || !actions->actionNames().contains(action))
            return false;
        actions->doAction(action);
        return true;
    }

    // Counts from now on the value changes sent for each object, as a reader
    // hears of them; the events still reach the platform's bridge.
    Q_INVOKABLE void watchValueChanges()
    {
        valueChanges().clear();
        watch();
    }

    Q_INVOKABLE int valueChangesOf(QObject *target) const { return valueChanges().value(target); }

    // Counts from now on the changes of the modal state sent for each object.
    Q_INVOKABLE void watchModalChanges()
    {
        modalChanges().clear();
        watch();
    }

    Q_INVOKABLE int modalChangesOf(QObject *target) const { return modalChanges().value(target); }

    // Notes from now on what each focus event tells a reader: the name and
    // the description the focused object has as the event is sent.
    Q_INVOKABLE void watchFocus()
    {
        focusReadings().clear();
        watch();
    }

    // What the reader heard as the focus landed on target, each landing "name | description".
    Q_INVOKABLE QStringList focusReadingsOf(QObject *target) const { return focusReadings().value(target); }

    // Notes from now on each description change sent for an object, with the
    // description it then has: what a reader speaks of a focused control.
    Q_INVOKABLE void watchDescriptions()
    {
        descriptionChanges().clear();
        watch();
    }

    Q_INVOKABLE QStringList descriptionChangesOf(QObject *target) const { return descriptionChanges().value(target); }

private:
    QHash<QObject *, QString> m_descriptions;

    static QHash<QObject *, int> &valueChanges()
    {
        static QHash<QObject *, int> counts;
        return counts;
    }

    static QHash<QObject *, int> &modalChanges()
    {
        static QHash<QObject *, int> counts;
        return counts;
    }

    static QHash<QObject *, QStringList> &focusReadings()
    {
        static QHash<QObject *, QStringList> readings;
        return readings;
    }

    static QHash<QObject *, QStringList> &descriptionChanges()
    {
        static QHash<QObject *, QStringList> changes;
        return changes;
    }

    static void watch()
    {
        QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&noteUpdate);
        if (previous != &noteUpdate)
            forwardedHandler() = previous;
    }

    static QAccessible::UpdateHandler &forwardedHandler()
    {
        static QAccessible::UpdateHandler handler = nullptr;
        return handler;
    }

    static void noteUpdate(QAccessibleEvent *event)
    {
        if (event->type() == QAccessible::ValueChanged && event->object())
            ++valueChanges()[event->object()];
        if (event->type() == QAccessible::StateChanged && event->object()
            && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().modal)
            ++modalChanges()[event->object()];
        if (event->type() == QAccessible::Focus && event->object()) {
            if (QAccessibleInterface *iface = event->accessibleInterface())
                focusReadings()[event->object()] << iface->text(QAccessible::Name) + QStringLiteral(" | ")
                                                        + iface->text(QAccessible::Description);
        }
        if (event->type() == QAccessible::DescriptionChanged && event->object()) {
            if (QAccessibleInterface *iface = event->accessibleInterface())
                descriptionChanges()[event->object()] << iface->text(QAccessible::Description);
        }
        // Handed on as if no one watched: to the handler before, else to the platform.
        QAccessible::installUpdateHandler(forwardedHandler());
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&noteUpdate);
    }

    static QAccessibleInterface *interfaceOf(QObject *target)
    {
        return target ? QAccessible::queryAccessibleInterface(target) : nullptr;
    }

    // The accessible nodes a reader meets first under target: itself when it
    // is one, else the nearest accessible items below it.
    static QList<QAccessibleInterface *> roots(QObject *target)
    {
        if (auto *window = qobject_cast<QQuickWindow *>(target))
            target = window->contentItem();
        QList<QAccessibleInterface *> found;
        auto *item = qobject_cast<QQuickItem *>(target);
        if (!item)
            return found;
        // Only items with accessibility properties (and controls) have an
        // interface; an ignored one gives its place to its children, as in the tree.
        QAccessibleInterface *iface = interfaceOf(item);
        if (iface && !ignored(item)) {
            found << iface;
            return found;
        }
        for (QQuickItem *child : item->childItems())
            found << roots(child);
        return found;
    }

    static bool ignored(QObject *object)
    {
        for (QObject *child : object->children()) {
            if (child->inherits("QQuickAccessibleAttached") && child->property("ignored").toBool())
                return true;
        }
        return false;
    }

    void remember(QAccessibleInterface *iface, int depth = 0)
    {
        if (!iface || !iface->isValid() || depth > 64)
            return;
        const QString description = iface->text(QAccessible::Description);
        if (!description.isEmpty() && iface->object())
            m_descriptions.insert(iface->object(), description);
        for (int i = 0; i < iface->childCount(); ++i)
            remember(iface->child(i), depth + 1);
    }

    static QString roleName(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::Button: return QStringLiteral("button");
        case QAccessible::CheckBox: return QStringLiteral("checkBox");
        case QAccessible::RadioButton: return QStringLiteral("radioButton");
        case QAccessible::ComboBox: return QStringLiteral("comboBox");
        case QAccessible::EditableText: return QStringLiteral("editableText");
        case QAccessible::StaticText: return QStringLiteral("staticText");
        case QAccessible::Slider: return QStringLiteral("slider");
        case QAccessible::SpinBox: return QStringLiteral("spinBox");
        case QAccessible::ScrollBar: return QStringLiteral("scrollBar");
        case QAccessible::List: return QStringLiteral("list");
        case QAccessible::ListItem: return QStringLiteral("listItem");
        case QAccessible::MenuItem: return QStringLiteral("menuItem");
        case QAccessible::PageTab: return QStringLiteral("pageTab");
        case QAccessible::Link: return QStringLiteral("link");
        case QAccessible::Graphic: return QStringLiteral("graphic");
        case QAccessible::Dialog: return QStringLiteral("dialog");
        case QAccessible::Heading: return QStringLiteral("heading");
        case QAccessible::AlertMessage: return QStringLiteral("alert");
        case QAccessible::Pane: return QStringLiteral("pane");
        case QAccessible::Client: return QStringLiteral("client");
        case QAccessible::Whitespace: return QStringLiteral("filler");
        case QAccessible::NoRole: return QStringLiteral("none");
        default: return QStringLiteral("role%1").arg(int(role));
        }
    }

    // What the user acts on: each needs a name, a fitting role and its action.
    static bool actionable(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::Link:
        case QAccessible::MenuItem:
        case QAccessible::PageTab:
            return true;
        default:
            return false;
        }
    }

    // The action an assistive tool runs on each kind of control.
    static QString expectedAction(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::Button:
        case QAccessible::Link:
        case QAccessible::MenuItem:
        case QAccessible::PageTab:
            return QAccessibleActionInterface::pressAction();
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
            return QAccessibleActionInterface::toggleAction();
        case QAccessible::Slider:
        case QAccessible::SpinBox:
            return QAccessibleActionInterface::increaseAction();
        default:
            return QString();
        }
    }

    // What Qt 6.4 does with an action that the item does not handle itself.
    static QString qtDefault(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
            return QStringLiteral("changes the box without emitting toggled");
        case QAccessible::Slider:
        case QAccessible::SpinBox:
            return QStringLiteral("changes the value without emitting moved");
        default:
            return QStringLiteral("does nothing for a button");
        }
    }

    // Qt 6.4 runs the item's own handler (Accessible.on<Action>Action) when it has
    // one; the controls' built-in handling is what the faults above describe. A
    // control may carry more than one attached object; any handler counts.
    static bool handled(QObject *object, const QString &action)
    {
        if (!object->inherits("QQuickAbstractButton") && !object->inherits("QQuickSlider")
            && !object->inherits("QQuickSpinBox"))
            return true;
        const QByteArray signal = action.toLatin1().left(1).toLower() + action.toLatin1().mid(1) + "Action()";
        for (QObject *child : object->children()) {
            if (!child->inherits("QQuickAccessibleAttached"))
                continue;
            const int index = child->metaObject()->indexOfSignal(signal.constData());
            if (index >= 0 && Receivers::connected(child, child->metaObject()->method(index)))
                return true;
        }
        return false;
    }

    // Reads whether a signal has a receiver, which QObject keeps to itself: a
    // member pointer named through a subclass reaches it without a false downcast.
    struct Receivers : QObject
    {
        static bool connected(const QObject *object, const QMetaMethod &signal)
        {
            return (object->*(&Receivers::isSignalConnected))(signal);
        }
    };

    static QString describe(QAccessibleInterface *iface)
    {
        QString text = roleName(iface->role());
        if (QObject *object = iface->object()) {
            if (!object->objectName().isEmpty())
                text += QLatin1Char('#') + object->objectName();
            else
                text += QLatin1Char('<') + QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('>');
        }
        const QString name = iface->text(QAccessible::Name);
        if (!name.isEmpty())
            text += QStringLiteral(" \"") + name + QLatin1Char('"');
        return text;
    }

    void check(QAccessibleInterface *iface, const QString &where, QStringList &found) const
    {
        const QAccessible::Role role = iface->role();
        const QAccessible::State state = iface->state();
        const QString name = iface->text(QAccessible::Name).trimmed();
        const QString description = iface->text(QAccessible::Description);
        QObject *object = iface->object();
        auto fault = [&](const QString &what) { found << where + QStringLiteral(": ") + what; };

        if (actionable(role) && name.isEmpty())
            fault(QStringLiteral("no name"));
        if (label(role) && halfFilled(iface->text(QAccessible::Name)))
            fault(QStringLiteral("half-filled name"));
        if (state.focusable && !actionable(role) && role != QAccessible::List
            && role != QAccessible::ListItem && role != QAccessible::StaticText
            && role != QAccessible::Dialog && role != QAccessible::ScrollBar
            // Where a new screen or a revealed text puts the focus, to be read.
            && role != QAccessible::Heading && role != QAccessible::AlertMessage)
            fault(QStringLiteral("focusable with a role that offers nothing to do"));
        if (role == QAccessible::ScrollBar) {
            if (name.isEmpty())
                fault(QStringLiteral("unnamed scroll bar"));
            if (state.focusable)
                fault(QStringLiteral("focusable scroll bar"));
        }
        const QString action = expectedAction(role);
        if (!action.isEmpty() && !state.disabled) {
            QAccessibleActionInterface *actions = iface->actionInterface();
            if (!actions || !actions->actionNames().contains(action))
                fault(QStringLiteral("no %1 action").arg(action));
            else if (object && !handled(object, action))
                fault(QStringLiteral("%1 left to Qt 6.4, which %2").arg(action, qtDefault(role)));
        }
        if (role == QAccessible::Dialog && name.isEmpty())
            fault(QStringLiteral("unnamed dialog"));
        // Qt 6.4 reads the range from minimumValue and maximumValue, which the controls lack.
        QAccessibleValueInterface *value = iface->valueInterface();
        if (value && (role == QAccessible::Slider || role == QAccessible::SpinBox)
            && value->minimumValue().toDouble() >= value->maximumValue().toDouble())
            fault(QStringLiteral("no range (minimum %1, maximum %2)")
                      .arg(value->minimumValue().toString(), value->maximumValue().toString()));
        if (role == QAccessible::ComboBox && object) {
            const QString shown = object->property("currentText").toString().trimmed();
            if (!shown.isEmpty() && !name.contains(shown))
                fault(QStringLiteral("value \"%1\" not in its name").arg(shown));
        }
        if (object && m_descriptions.contains(object) && m_descriptions.value(object) != description)
            fault(QStringLiteral("description \"%1\" lost at the start (now \"%2\")")
                      .arg(m_descriptions.value(object), description));
        if (role == QAccessible::EditableText && object && object->property("readOnly").toBool()
            && description.trimmed().isEmpty())
            fault(QStringLiteral("read-only text without a description saying so"));
        // A reader counts and steps through a list's entries: a hidden one is none.
        if (role == QAccessible::List) {
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface *entry = iface->child(i);
                if (entry && entry->isValid() && entry->state().invisible)
                    fault(QStringLiteral("hidden entry %1 listed").arg(describe(entry)));
            }
        }
        // A reader offers typing into an editable text, which a read-only one refuses.
        if (state.readOnly && state.editable)
            fault(QStringLiteral("both editable and read only"));
    }

    static void list(QAccessibleInterface *iface, const QString &path, QStringList &found, int depth = 0)
    {
        if (!iface || !iface->isValid() || iface->state().invisible || depth > 64)
            return;
        const QString where = path.isEmpty() ? describe(iface) : path + QStringLiteral(" > ") + describe(iface);
        found << where;
        for (int i = 0; i < iface->childCount(); ++i)
            list(iface->child(i), where, found, depth + 1);
    }

    // A text a reader can step to, or whose name it reads out.
    static bool label(QAccessible::Role role)
    {
        return role == QAccessible::StaticText || role == QAccessible::Heading || role == QAccessible::AlertMessage;
    }

    // A name built from a template whose word or list was still empty:
    // "The text appears to be . The …", "Sarvel  is available.", "Other accepted answers: ".
    static bool halfFilled(const QString &name)
    {
        static const QRegularExpression gap(QStringLiteral(
            "(?<=\\p{L})  (?=\\p{L})| [.,;:!?)\\x{060C}\\x{061F}]|\\(\\s*\\)|^\\s*[.,;:]|:\\s*$"));
        return gap.match(name).hasMatch();
    }

    // A reader that lists what it can step to, or reads the whole tree, still
    // meets a hidden label: it neither takes a step nor reads half a sentence.
    static void checkHidden(QAccessibleInterface *iface, const QString &where, QStringList &found)
    {
        if (!label(iface->role()))
            return;
        if (iface->state().focusable)
            found << where + QStringLiteral(": hidden, yet focusable");
        if (halfFilled(iface->text(QAccessible::Name)))
            found << where + QStringLiteral(": hidden, with a half-filled name");
    }

    // A hidden label out of the tree can come back with the name it has: it
    // carries no gap either. Read from the items, as the tree leaves them out.
    static void namesOfHiddenLabels(QObject *target, QStringList &found)
    {
        if (auto *window = qobject_cast<QQuickWindow *>(target))
            target = window->contentItem();
        auto *item = qobject_cast<QQuickItem *>(target);
        if (!item)
            return;
        if (!item->isVisible() && ignored(item)) {
            QAccessibleInterface *iface = interfaceOf(item);
            if (iface && label(iface->role()) && halfFilled(iface->text(QAccessible::Name)))
                found << describe(iface) + QStringLiteral(": hidden, with a half-filled name");
        }
        for (QQuickItem *child : item->childItems())
            namesOfHiddenLabels(child, found);
    }

    void walk(QAccessibleInterface *iface, const QString &path, QStringList &found, int depth = 0,
              bool hidden = false)
    {
        if (!iface || !iface->isValid() || depth > 64)
            return;
        hidden = hidden || iface->state().invisible;
        const QString where = path.isEmpty() ? describe(iface) : path + QStringLiteral(" > ") + describe(iface);
        if (hidden)
            checkHidden(iface, where, found);
        else
            check(iface, where, found);
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), where, found, depth + 1, hidden);
    }
};
