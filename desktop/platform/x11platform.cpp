/*
 * Talks to the X server over Qt's own XCB connection to grab global keys, follow the system tray,
 * find and reactivate the focused window, and hide taskbar entries. Native events enter through
 * nativeEventFilter(); a press matching an entry of the shared grab list, or a change of tray
 * owner, is answered by a zero timer that calls hotKey or trayChanged once the event has been
 * dealt with. activeProcess() must run before activateProcess(), which acts on the window and
 * process remembered there. Requests are buffered by XCB, so methods that send without awaiting an
 * answer end with a flush.
 */
#include "desktop/platform/x11platform.h"

#include "desktop/platform/atspi.h"
#include "desktop/platform/desktopcontrast.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Passed to Atspi::readSelection() as its time limit with every selection read.
constexpr int accessibilityTimeoutMs = 600;

// XCB replies are allocated with malloc and belong to the caller, so they must go back through
// free() and not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* value)
{
    // A null reply, which XCB gives on an error or a broken connection, becomes an empty pointer;
    // callers test for that before reading.
    return Reply<T>(value, &std::free);
}

// The X keysym of a key that a global shortcut may use; 0 for any other key.
uint32_t keysymFor(Qt::Key key)
{
    // X keysyms of Latin letters equal their character codes, and the lower-case one names the
    // key. Qt::Key_K is 10 after Qt::Key_A, so it gives 'a' + 10, which is 'k'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return uint32_t(key);
    // Function keys have consecutive keysyms in X as in Qt: F1 is 0xffbe, so F5 is 0xffbe + 4 =
    // 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space: return 0x0020;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    default: return 0;
    }
}

// Alt is taken as Mod1 and Meta as Mod4, the customary X layout; other Qt modifiers, such as the
// keypad one, are dropped. Ctrl+Alt gives 4 | 8 = 12.
uint16_t modifierMask(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Calls back for every window about to be shown, before it is mapped.
class ShowFilter : public QObject
{
public:
    explicit ShowFilter(std::function<void(QWindow*)> shown)
        : m_shown(std::move(shown))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast gives null for an object that is no window, which writeSkipTaskbar() turns
        // away. Returning false lets the show go on as usual.
        if (event->type() == QEvent::Show)
            m_shown(qobject_cast<QWindow*>(watched));
        return false;
    }

private:
    std::function<void(QWindow*)> m_shown;
};

} // namespace

std::unique_ptr<X11Platform> X11Platform::create()
{
    // The native interface is null when Qt runs on another platform plugin, so that case ends in
    // the same null result as a broken connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return nullptr;
    return std::unique_ptr<X11Platform>(new X11Platform(connection, screens.data->root));
}

QStringList X11Platform::serverExtensions()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return {};
    QStringList names;
    xcb_list_extensions_reply_t* reply = xcb_list_extensions_reply(connection, xcb_list_extensions(connection), nullptr);
    if (!reply)
        return names;
    // Extension names are not null-terminated, so the length has to be passed along.
    for (xcb_str_iterator_t it = xcb_list_extensions_names_iterator(reply); it.rem; xcb_str_next(&it))
        names.append(QString::fromLatin1(xcb_str_name(it.data), xcb_str_name_length(it.data)));
    // Freed by hand, since the local variable hides the reply() helper within this function.
    free(reply);
    return names;
}

X11Platform::X11Platform(xcb_connection_t* connection, uint32_t root)
    : m_connection(connection)
    , m_root(root)
    , m_contrast(new DesktopContrast(&m_context))
    , m_showFilter(std::make_unique<ShowFilter>([this](QWindow* window) { writeSkipTaskbar(window); }))
{
    m_contrast->changed = [this] {
        if (appearanceChanged)
            appearanceChanged();
    };
    // The tray of the first screen, whose root window the grabs use too.
    m_trayAtom = atom("_NET_SYSTEM_TRAY_S0");
    // Both atoms must be known before watchTray() asks for the tray's owner and before the event
    // filter goes in, as trayEvent() compares against them.
    m_managerAtom = atom("MANAGER");
    watchTray();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Platform::~X11Platform()
{
    // The application object may already be gone when the platform is destroyed. The connection is
    // Qt's, so the grabs are given back but it is not closed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& grab : std::as_const(m_grabs))
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers);
    xcb_flush(m_connection);
}

QString X11Platform::name() const
{
    return QStringLiteral("x11");
}

bool X11Platform::highContrast() const
{
    return m_contrast->highContrast();
}

bool X11Platform::reducedMotion() const
{
    return false;
}

bool X11Platform::microphonePermitted() const
{
    return true;
}

uint32_t X11Platform::atom(const char* name) const
{
    // The 0 means the server creates the atom if no client has used the name yet. Each call waits
    // for a round trip; a failed one gives XCB_ATOM_NONE, which windowCardinal() reads as "no
    // value".
    auto answer = reply(xcb_intern_atom_reply(m_connection,
        xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr));
    return answer ? answer->atom : uint32_t(XCB_ATOM_NONE);
}

// Finds the first key that carries keysym on the current layout. Returns 0 when there is none,
// which is unambiguous because X keycodes start at 8.
uint8_t X11Platform::keycodeFor(uint32_t keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    auto mapping = reply(xcb_get_keyboard_mapping_reply(m_connection,
        xcb_get_keyboard_mapping(m_connection, first, uint8_t(count)), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return 0;
    // The table holds perCode keysyms for each keycode in turn. With first 8 and perCode 7, index
    // 141 is row 20, column 1: the shifted level of keycode 28.
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // Only the first two levels (plain and shifted) name the key itself.
    for (int index = 0; index < length; ++index) {
        // A letter also matches by its capital, 32 below in Latin-1, so 'k' (0x6b) is found on a
        // key that lists 'K' (0x4b).
        if (index % perCode < 2 && (keysyms[index] == keysym || (keysym >= 'a' && keysym <= 'z' && keysyms[index] == keysym - 32)))
            return uint8_t(first + index / perCode);
    }
    return 0;
}

uint16_t X11Platform::numLockMask() const
{
    // NumLock has no fixed modifier bit in X, so its key is looked up first and then the modifier
    // that key is attached to. A result of 0 means there is no NumLock to allow for.
    const uint8_t numLock = keycodeFor(0xff7f);
    if (!numLock)
        return 0;
    auto modifiers = reply(xcb_get_modifier_mapping_reply(m_connection,
        xcb_get_modifier_mapping(m_connection), nullptr));
    if (!modifiers)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    // The eight rows stand for Shift, Lock, Control and Mod1 to Mod5, in the order of their mask
    // bits. With four codes per modifier, a match at position 17 is in row 4, giving 1 << 4, the
    // mask of Mod2.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int index = 0; index < perModifier; ++index) {
            if (codes[modifier * perModifier + index] == numLock)
                return uint16_t(1u << modifier);
        }
    }
    return 0;
}

bool X11Platform::grabKey(int id, QKeyCombination chord)
{
    const uint32_t keysym = keysymFor(chord.key());
    const uint8_t keycode = keysym ? keycodeFor(keysym) : 0;
    if (!keycode)
        return false;
    // X matches a grab's modifiers exactly, so each lock state needs a grab of its own. For
    // Ctrl+Alt (12) with NumLock on Mod2 (16) these are 12, 14, 28 and 30.
    const uint16_t base = modifierMask(chord.keyboardModifiers());
    const uint16_t numLock = numLockMask();
    // The grab must also fire while NumLock or CapsLock is on.
    QList<uint16_t> variants{base, uint16_t(base | XCB_MOD_MASK_LOCK)};
    if (numLock)
        variants << uint16_t(base | numLock) << uint16_t(base | numLock | XCB_MOD_MASK_LOCK);
    for (const uint16_t modifiers : std::as_const(variants)) {
        // The checked form lets the refusal be read right here; an unchecked grab would report its
        // error later through the event queue, and grabKey() could not return false.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            // Another client holds it: give back what this chord already took.
            std::free(error);
            releaseKey(id);
            return false;
        }
        m_grabs.append({id, keycode, modifiers});
    }
    xcb_flush(m_connection);
    return true;
}

void X11Platform::releaseKey(int id)
{
    // Runs backwards so that removing an entry does not shift those still to be visited; one id
    // normally has two or four entries, one per lock state.
    for (qsizetype index = m_grabs.size() - 1; index >= 0; --index) {
        const Grab grab = m_grabs.at(index);
        if (grab.id != id)
            continue;
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers);
        m_grabs.removeAt(index);
    }
    xcb_flush(m_connection);
}

bool X11Platform::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    // trayEvent() returns false even for events it acts on, so Qt still gets them. Only a press
    // that belongs to a grab is swallowed.
    return trayEvent(message) || keyPressed(message);
}

void X11Platform::watchTray()
{
    auto owner = reply(xcb_get_selection_owner_reply(m_connection,
        xcb_get_selection_owner(m_connection, m_trayAtom), nullptr));
    // Without a tray the owner is 0, which switches off the destroy check in trayEvent() until a
    // new tray announces itself.
    m_trayOwner = owner ? owner->owner : 0;
    // Its destruction is how a tray that goes away shows.
    if (m_trayOwner) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_trayOwner, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_connection);
}

bool X11Platform::trayEvent(const void* message)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as a tray's MANAGER message is; unless
    // masked off, the type would not match.
    const int type = event->response_type & 0x7f;
    bool changed = false;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // A MANAGER message carries the selection that was taken in its second data word, so
        // managers of other selections are ignored.
        changed = client->window == m_root && client->type == m_managerAtom && client->format == 32
            && client->data.data32[1] == m_trayAtom;
    } else if (type == XCB_DESTROY_NOTIFY) {
        changed = m_trayOwner && static_cast<const xcb_destroy_notify_event_t*>(message)->window == m_trayOwner;
    }
    if (!changed)
        return false;
    // Told after Qt has seen the event too, so its own tray state is current.
    QTimer::singleShot(0, &m_context, [this] {
        // Follows the new owner before the callback runs, so a tray that vanishes later is noticed
        // too.
        watchTray();
        if (trayChanged)
            trayChanged();
    });
    return false;
}

bool X11Platform::keyPressed(const void* message)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (m_grabs.isEmpty() || (event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != m_root)
        return false;
    for (const Grab& grab : std::as_const(m_grabs)) {
        // The low eight bits of the state are the modifiers; the bits above include the mouse
        // buttons, and a held button must not spoil the match. The comparison is exact because
        // grabKey() stored each lock variant as a separate entry.
        if (grab.keycode == press->detail && grab.modifiers == (press->state & 0xff)) {
            const int id = grab.id;
            // Handled after the native event returns: the handler may change the grabs.
            QTimer::singleShot(0, &m_context, [this, id] {
                if (hotKey)
                    hotKey(id);
            });
            return true;
        }
    }
    return false;
}

uint32_t X11Platform::windowCardinal(uint32_t window, uint32_t property) const
{
    if (!window || property == XCB_ATOM_NONE)
        return 0;
    // Asks for one 32-bit unit of any type, since the active window is stored as a WINDOW and the
    // process as a CARDINAL. A missing property comes back with format 0 and so reads as 0.
    auto answer = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr));
    if (!answer || answer->format != 32 || xcb_get_property_value_length(answer.get()) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
}

quint64 X11Platform::activeProcess()
{
    m_activeWindow = windowCardinal(m_root, atom("_NET_ACTIVE_WINDOW"));
    // A window without _NET_WM_PID (or already gone) has no known process.
    m_activeProcess = windowCardinal(m_activeWindow, atom("_NET_WM_PID"));
    return m_activeProcess;
}

bool X11Platform::activateProcess(quint64 process)
{
    if (!process || !m_activeWindow || process != m_activeProcess)
        return false;
    // Asked again because the window may have closed since, and X can hand its id to a window of
    // another process.
    if (windowCardinal(m_activeWindow, atom("_NET_WM_PID")) != process)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_activeWindow;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // a request on the user's behalf, as a pager sends it
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
    // Tells that the request was sent; whether the window comes forward is up to the window
    // manager.
    return true;
}

void X11Platform::setTaskbarEntry(QWindow* window, bool shown)
{
    if (!window)
        return;
    // Removing first keeps each window in the list at most once. The event filter may stay
    // installed after the entry is shown again, as writeSkipTaskbar() checks this list.
    m_skipTaskbar.removeAll(window);
    if (!shown) {
        m_skipTaskbar.append(window);
        window->installEventFilter(m_showFilter.get());
    }
    // Checked before winId(), which would create the native window. Without one, the list alone
    // remembers the wish until the window is shown.
    if (!window->handle())
        return;
    const uint32_t state = atom("_NET_WM_STATE");
    const uint32_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const auto id = uint32_t(window->winId());
    auto attributes = reply(xcb_get_window_attributes_reply(m_connection,
        xcb_get_window_attributes(m_connection, id), nullptr));
    // A mapped window belongs to the window manager, which takes changes as requests.
    if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = shown ? 0 : 1; // remove or add
        message.data.data32[1] = skip;
        // Marks the request as coming from a normal application, not from a pager.
        message.data.data32[3] = 1;
        xcb_send_event(m_connection, 0, m_root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
    } else if (!shown) {
        writeSkipTaskbar(window);
    } else {
        // No window manager handles an unmapped window's state, so the property is rewritten
        // directly, keeping the other states it holds.
        auto answer = reply(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
        QList<uint32_t> kept;
        if (answer && answer->format == 32) {
            const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
            for (int index = 0; index < xcb_get_property_value_length(answer.get()) / 4; ++index) {
                if (atoms[index] != skip)
                    kept << atoms[index];
            }
        }
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
            uint32_t(kept.size()), kept.constData());
    }
    xcb_flush(m_connection);
}

// The window manager drops _NET_WM_STATE when a window unmaps, and reads it
// when the window maps again; Qt keeps what it finds there when it shows one.
void X11Platform::writeSkipTaskbar(QWindow* window)
{
    if (!window || !window->handle() || !m_skipTaskbar.contains(window))
        return;
    const uint32_t state = atom("_NET_WM_STATE");
    const uint32_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const auto id = uint32_t(window->winId());
    auto answer = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (answer && answer->format == 32) {
        const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
        // The length is in bytes and an atom takes four. Finding the state already there ends the
        // call, so repeated shows do not append it twice.
        for (int index = 0; index < xcb_get_property_value_length(answer.get()) / 4; ++index) {
            if (atoms[index] == skip)
                return;
        }
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(m_connection);
}

Platform::SelectionReader X11Platform::selectionReader() const
{
    // Captures nothing, so the returned function stays usable after this object is destroyed.
    return [](quint64 process, int limit) { return Atspi::readSelection(process, limit, accessibilityTimeoutMs); };
}
