/*
 * Finds the focused element of another process over the accessibility bus and reads its first
 * selection with blocking requests. The session bus gives the address, the registry's children
 * lead to the application's root, and a search from there leads to the element, whose role,
 * selection count, range and text are asked for in that order. One Bus object carries the
 * connection and the deadline through a read. A failed step gives an empty answer or reference,
 * and readSelection clears unavailable only when it has the text or knows that nothing is
 * selected.
 */
#include "desktop/platform/atspi.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QQueue>

namespace Atspi {

namespace {

// A bit position, not a mask: focused tests 1u << 12, which is 4096, in the first word of the
// state set.
constexpr uint stateFocused = 12;
constexpr uint rolePasswordText = 40;
// A focused element deeper in the tree than this many objects is not looked for.
constexpr int searchLimit = 600;
// However many requests a read needs, it ends after this many time-outs at most.
constexpr int requestBudget = 4;

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");

using Reference = QPair<QString, QString>; // bus name, object path

// One connection to the accessibility bus, with the time left for the whole read.
class Bus
{
public:
    // Each connection needs its own name, because connectToBus returns the existing connection
    // when a name is already in use. With a time-out of 200 ms, all requests through this object
    // together get 800 ms.
    Bus(const QString& address, int timeoutMs)
        : m_name(QStringLiteral("sarvel-atspi-%1").arg(counter().fetchAndAddRelaxed(1)))
        , m_connection(QDBusConnection::connectToBus(address, m_name))
        , m_timeoutMs(timeoutMs)
        , m_deadline(qint64(timeoutMs) * requestBudget)
    {
    }
    // Qt keeps a named connection open until it is disconnected by name. It closes once
    // m_connection, the remaining reference, is destroyed as well.
    ~Bus() { QDBusConnection::disconnectFromBus(m_name); }

    bool connected() const { return m_connection.isConnected(); }
    bool expired() const { return m_deadline.hasExpired(); }

    // The answer's arguments; empty on an error or a time-out.
    QList<QVariant> call(const Reference& object, const QString& interface, const QString& method,
        const QList<QVariant>& arguments = {})
    {
        if (expired())
            return {};
        QDBusMessage message = QDBusMessage::createMethodCall(object.first, object.second, interface, method);
        message.setArguments(arguments);
        // A late request gets only what is left: with a time-out of 200 ms and 50 ms remaining, it
        // waits 50. The floor of 1 covers a deadline that passes just after the check above.
        const int wait = int(std::min<qint64>(m_timeoutMs, std::max<qint64>(1, m_deadline.remainingTime())));
        const QDBusMessage answer = m_connection.call(message, QDBus::Block, wait);
        if (answer.type() != QDBusMessage::ReplyMessage)
            return {};
        return answer.arguments();
    }

private:
    static QAtomicInteger<int>& counter()
    {
        static QAtomicInteger<int> value;
        return value;
    }

    // Must stay declared before m_connection, which is opened under this name during construction.
    QString m_name;
    QDBusConnection m_connection;
    int m_timeoutMs;
    QDeadlineTimer m_deadline;
};

// Unpacks an array of structures, each a bus name and an object path, the form in which
// GetChildren answers. The argument is read strictly forwards, so the begin and end calls have to
// mirror that nesting. Another kind of value gives an empty list.
QList<Reference> references(const QVariant& value)
{
    QList<Reference> result;
    if (!value.canConvert<QDBusArgument>())
        return result;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        result.append({service, path.path()});
    }
    argument.endArray();
    return result;
}

// The array can arrive still marshalled or already converted, so both forms are handled.
QList<uint> numbers(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        QList<uint> result;
        value.value<QDBusArgument>() >> result;
        return result;
    }
    return value.value<QList<uint>>();
}

// The accessibility bus is separate from the session bus, which only hands out its address. This
// request comes before a Bus exists, so its waiting time is on top of the budget.
QString busAddress(int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage answer = QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    return answer.arguments().constFirst().toString();
}

// The root of the application that process runs, found among the registry's children.
Reference application(Bus& bus, quint64 process)
{
    const Reference registry{QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/accessible/root")};
    const QList<QVariant> children = bus.call(registry, accessibleInterface, QStringLiteral("GetChildren"));
    if (children.isEmpty())
        return {};
    const Reference daemon{QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")};
    for (const Reference& child : references(children.constFirst())) {
        // A child is known only by its bus name, so the bus daemon is asked which process owns
        // that name.
        const QList<QVariant> pid = bus.call(daemon, QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("GetConnectionUnixProcessID"), {child.first});
        if (!pid.isEmpty() && pid.constFirst().toULongLong() == process)
            return child;
        // After the deadline each call returns empty at once, so going on could not find a match.
        if (bus.expired())
            break;
    }
    return {};
}

// False as well when the state cannot be read. focusedElement then still searches the object's
// children.
bool focused(Bus& bus, const Reference& object)
{
    const QList<QVariant> state = bus.call(object, accessibleInterface, QStringLiteral("GetState"));
    const QList<uint> bits = state.isEmpty() ? QList<uint>() : numbers(state.constFirst());
    return !bits.isEmpty() && (bits.constFirst() & (1u << stateFocused));
}

// Searches breadth first, so a focused element near the root is found before a deeper one. The
// root itself is never returned. Visited objects are not remembered, so searchLimit and the
// deadline are what end a walk through references that form a loop.
Reference focusedElement(Bus& bus, const Reference& root)
{
    QQueue<Reference> pending;
    pending.enqueue(root);
    int visited = 0;
    while (!pending.isEmpty() && visited < searchLimit && !bus.expired()) {
        const Reference object = pending.dequeue();
        ++visited;
        if (object != root && focused(bus, object))
            return object;
        const QList<QVariant> children = bus.call(object, accessibleInterface, QStringLiteral("GetChildren"));
        if (!children.isEmpty()) {
            for (const Reference& child : references(children.constFirst()))
                pending.enqueue(child);
        }
    }
    return {};
}

} // namespace

// False also covers a bus that cannot be reached and a search that ran out of time, so it does not
// prove that the process is absent.
bool registered(quint64 process, int timeoutMs)
{
    const QString address = busAddress(timeoutMs);
    if (address.isEmpty())
        return false;
    Bus bus(address, timeoutMs);
    return bus.connected() && !application(bus, process).first.isEmpty();
}

SelectedText readSelection(quint64 process, int limit, int timeoutMs)
{
    SelectedText result;
    // A process id that cannot be converted reads as 0 in application, so a search for 0 could
    // match the wrong child.
    if (process == 0)
        return result;
    const QString address = busAddress(timeoutMs);
    if (address.isEmpty())
        return result;
    Bus bus(address, timeoutMs);
    if (!bus.connected())
        return result;
    const Reference root = application(bus, process);
    if (root.first.isEmpty())
        return result;
    const Reference element = focusedElement(bus, root);
    if (element.first.isEmpty())
        return result;

    // A password field is never read; an element whose role cannot be told is not either.
    const QList<QVariant> role = bus.call(element, accessibleInterface, QStringLiteral("GetRole"));
    if (role.isEmpty() || role.constFirst().toUInt() == rolePasswordText)
        return result;

    // An element without the text interface answers with an error. That stays unavailable, unlike
    // a count of 0.
    const QList<QVariant> count = bus.call(element, textInterface, QStringLiteral("GetNSelections"));
    if (count.isEmpty())
        return result;
    if (count.constFirst().toInt() <= 0) {
        result.unavailable = false; // readable, nothing selected
        return result;
    }
    // Only the first selection, number 0, is read, even if the element has several.
    const QList<QVariant> range = bus.call(element, textInterface, QStringLiteral("GetSelection"), {0});
    if (range.size() < 2)
        return result;
    // The range is checked before the text is requested. With a limit of 5000, 100 to 5100 is
    // fetched, while 100 to 5101 is refused without a transfer.
    const int start = range.at(0).toInt();
    const int end = range.at(1).toInt();
    // Offsets count characters, never fewer than the UTF-16 units they span.
    if (start < 0 || end < start || end - start > limit)
        return result;
    const QList<QVariant> text = bus.call(element, textInterface, QStringLiteral("GetText"), {start, end});
    // Measured again on the text, since some characters take two UTF-16 units: 3000 of them pass a
    // limit of 5000 above but count as 6000 here.
    if (text.isEmpty() || text.constFirst().toString().size() > limit)
        return result;
    result.text = text.constFirst().toString();
    result.unavailable = false;
    return result;
}

} // namespace Atspi
