// How long the application keeps the desktop waiting, seen from outside. On
// an X display of its own with a window manager, the program finds the main
// window by its process and sends it the window manager's ping
// (_NET_WM_PING) every 2 ms; Qt answers from the GUI thread's event loop, so
// the wait for each answer is how long that thread was held. Each case is
// started once a round and reports the longest wait over stretches after the
// window maps: start-up on the translate page (the first two seconds), the
// learning page opened one second after the window maps on a chapter-5
// learner, and on a learner of months (one of 2 MB: 500 words, 21 saved
// lessons) and a store at the 16 MiB limit (eight such learners), both on
// opening and over the next minute, which holds the page's once-a-minute
// refresh. Against the smallest Qt Quick Controls window's start-up.
// SARVEL_BENCH_ROUNDS sets the rounds (5); each round takes about three
// minutes.
#include "benchsupport.h"
#include "learnerfixture.h"
#include "desktop/x11environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Bench;

// One X connection that finds a process's window and pings it.
class Pinger
{
public:
    Pinger()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_pid = atom("_NET_WM_PID");
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        // Qt sends its answer to the root window with the structure mask.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    ~Pinger() { xcb_disconnect(m_connection); }

    bool usable() const { return !xcb_connection_has_error(m_connection); }

    // The viewable top-level window of `pid`, or 0.
    xcb_window_t windowOf(qint64 pid) { return search(m_root, uint32_t(pid)); }

    // Gives `window` the input focus, so the application is the active one.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    // Pings `window` until `milliseconds` have passed; returns each ping's
    // send time (ms after the first) and wait in ms.
    std::vector<std::pair<double, double>> ping(xcb_window_t window, int milliseconds)
    {
        std::vector<std::pair<double, double>> waits;
        QElapsedTimer clock;
        clock.start();
        uint32_t serial = 0;
        while (clock.elapsed() < milliseconds) {
            ++serial;
            xcb_client_message_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = m_protocols;
            event.data.data32[0] = m_ping;
            event.data.data32[1] = serial;
            event.data.data32[2] = window;
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(m_connection);
            const double sent = double(clock.nsecsElapsed()) / 1e6;
            if (!awaitAnswer(serial, clock, milliseconds + 1000))
                break;
            waits.emplace_back(sent, double(clock.nsecsElapsed()) / 1e6 - sent);
            QThread::usleep(2000);
        }
        return waits;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    xcb_window_t search(xcb_window_t window, uint32_t pid)
    {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool owned = property && xcb_get_property_value_length(property) == 4
            && *static_cast<uint32_t*>(xcb_get_property_value(property)) == pid;
        std::free(property);
        if (owned) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable)
                return window;
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int index = 0; index < xcb_query_tree_children_length(tree) && !found; ++index)
            found = search(children[index], pid);
        std::free(tree);
        return found;
    }

    bool awaitAnswer(uint32_t serial, const QElapsedTimer& clock, int deadline)
    {
        pollfd descriptor { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        while (clock.elapsed() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                    && message->type == m_protocols && message->data.data32[0] == m_ping
                    && message->data.data32[1] == serial;
                std::free(event);
                if (answer)
                    return true;
            }
            poll(&descriptor, 1, 1);
        }
        return false;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pid = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_ping = 0;
};

// A stretch of the pinging, in ms after the window maps, that is reported.
struct Span
{
    const char* name;
    double from;
    double to;
    std::vector<double> longest;
    int over8 = 0;
};

struct Case
{
    QString path;
    QStringList arguments;
    // The learner store the program reads (a preview store), or none.
    QByteArray store;
    std::vector<Span> spans;
};

// Starts the case's program, pings its window until the last stretch ends and
// keeps the longest wait inside each stretch; false when no window appears.
bool measure(Pinger& pinger, Case& item)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = homeEnvironment(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!item.store.isEmpty()) {
        const QString path = previewStorePath(home);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile store(path);
        if (!store.open(QIODevice::WriteOnly) || store.write(item.store) != item.store.size())
            return false;
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(item.path, item.arguments);
    if (!process.waitForStarted())
        return false;
    xcb_window_t window = 0;
    QElapsedTimer clock;
    clock.start();
    while (!window && clock.elapsed() < 30000 && process.state() == QProcess::Running) {
        window = pinger.windowOf(process.processId());
        if (!window)
            QThread::msleep(1);
    }
    double end = 0;
    for (const Span& span : item.spans)
        end = std::max(end, span.to);
    // The page refreshes itself only while the application is active.
    if (window)
        pinger.focus(window);
    const auto waits = window ? pinger.ping(window, int(end)) : std::vector<std::pair<double, double>>();
    for (Span& span : item.spans) {
        double longest = 0;
        for (const auto& [sent, wait] : waits) {
            if (sent < span.from || sent > span.to)
                continue;
            longest = std::max(longest, wait);
            span.over8 += wait > 8 ? 1 : 0;
        }
        span.longest.push_back(longest);
    }
    process.kill();
    process.waitForFinished();
    return window != 0;
}

} // namespace

int main(int argc, char** argv)
{
    Environment desktop;
    if (!desktop.start(false)) {
        std::fprintf(stderr, "no X display: %s%s\n", qPrintable(desktop.missing), qPrintable(desktop.failure));
        return 1;
    }
    QCoreApplication application(argc, argv);
    Pinger pinger;
    if (!pinger.usable()) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    // The window manager takes a moment to manage the root window.
    QThread::msleep(500);
    const QString sarvel = program("SARVEL_EXECUTABLE", QStringLiteral("/Sarvel.app/Contents/MacOS/Sarvel"));
    QFile chapterFive(QDir::cleanPath(QStringLiteral(SARVEL_SOURCE_DIR)
        + QStringLiteral("/tests/learning/screens/fixtures/lpath-chapter5.json")));
    if (!chapterFive.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no chapter-5 learner fixture\n");
        return 1;
    }
    // The page opens one second after the window maps, as a click would.
    const QStringList learningPage { QStringLiteral("--qa"), QStringLiteral("--learning-preview"), QStringLiteral("--page"),
        QStringLiteral("learning"), QStringLiteral("--page-after"), QStringLiteral("1000") };
    std::vector<Case> cases {
        { program("SARVEL_MINIMAL_WINDOW", QStringLiteral("/tests/qa/qa_minimalwindow")), { QStringLiteral("--controls") },
            {}, { { "Qt Quick Controls window, start-up", 0, 2000, {} } } },
        { sarvel, { QStringLiteral("--qa") }, {}, { { "Sarvel, start-up", 0, 2000, {} } } },
        { sarvel, learningPage, chapterFive.readAll(), { { "Sarvel, learning page opened", 1000, 2000, {} } } },
        { sarvel, learningPage, LearnerFixture::monthsStore(),
            { { "2 MB learner, page opened", 1000, 4000, {} }, { "2 MB learner, next minute", 4000, 64000, {} } } },
        { sarvel, learningPage, LearnerFixture::fullStore(),
            { { "16 MiB store, page opened", 1000, 4000, {} }, { "16 MiB store, next minute", 4000, 64000, {} } } },
    };
    const int rounds = qEnvironmentVariableIsSet("SARVEL_BENCH_ROUNDS")
        ? std::max(1, qEnvironmentVariableIntValue("SARVEL_BENCH_ROUNDS")) : 5;
    for (int round = 0; round < rounds; ++round) {
        for (size_t n = 0; n < cases.size(); ++n) {
            Case& item = cases[(size_t(round) + n) % cases.size()];
            if (!measure(pinger, item)) {
                std::fprintf(stderr, "%s: no window within 30 s\n", item.spans.front().name);
                return 1;
            }
        }
    }
    std::printf("longest wait for the GUI thread's answer to a ping every 2 ms, over %d rounds\n", rounds);
    for (const Case& item : cases) {
        for (const Span& span : item.spans) {
            std::printf("%-34s %5.0f-%5.0f ms after mapping: median %5.1f ms, max %5.1f ms; answers over 8 ms: %d\n",
                span.name, span.from, span.to, median(span.longest), maximum(span.longest), span.over8);
        }
    }
    desktop.stop();
    return 0;
}
