// Our transport (libcurl through BoundedReply) against Qt's own
// QNetworkAccessManager, in one run: 20 streamed POSTs in a row to one local
// TLS server behind a relay that delays each direction by 20 ms, a relay of
// its own for each round, so that both sides start on a fresh connection.
// Prints the median time to the first body byte, the total time, and their
// ratios (ours over Qt's). Then, for both: a host that only a proxy named in https_proxy
// can reach, how many connections five requests in a row open, how long a
// dripped head or a flood of 1xx heads holds a request with a 1 s transfer
// time-out, and the peak memory of an endless 401 answer.
//
//   bench_transport [rounds]

#include "benchsupport.h"
#include "core/boundedreply.h"
#include "support/connectproxy.h"
#include "support/testserver.h"
#include "support/updatefixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

using Clock = std::chrono::steady_clock;

// A TCP relay on 127.0.0.1 that holds every byte for `delay` in each
// direction, on a thread of its own.
class DelayRelay
{
public:
    DelayRelay(quint16 target, std::chrono::milliseconds delay)
        : m_target(target)
        , m_delay(delay)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~DelayRelay()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }

private:
    struct Held
    {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    struct Direction
    {
        int from = -1;
        int to = -1;
        std::deque<Held> held;
        bool closed = false;
    };

    int connectTarget() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_target);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void run()
    {
        std::vector<Direction> directions;
        while (!m_stop) {
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            for (const Direction &direction : directions)
                watched.push_back({direction.from, short(direction.closed ? 0 : POLLIN), 0});
            ::poll(watched.data(), nfds_t(watched.size()), 1);
            if (watched[0].revents & POLLIN) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                const int server = connectTarget();
                if (client >= 0 && server >= 0) {
                    const int on = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    directions.push_back({client, server, {}, false});
                    directions.push_back({server, client, {}, false});
                }
            }
            const Clock::time_point now = Clock::now();
            for (size_t i = 0; i < directions.size(); ++i) {
                Direction &direction = directions[i];
                if (watched[i + 1].revents & (POLLIN | POLLHUP)) {
                    char buffer[65536];
                    const ssize_t got = ::recv(direction.from, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (got > 0)
                        direction.held.push_back({now + m_delay, std::vector<char>(buffer, buffer + got)});
                    else if (got == 0)
                        direction.closed = true;
                }
                while (!direction.held.empty() && direction.held.front().due <= now) {
                    const std::vector<char> &bytes = direction.held.front().bytes;
                    ::send(direction.to, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    direction.held.pop_front();
                }
                if (direction.closed && direction.held.empty())
                    ::shutdown(direction.to, SHUT_WR);
            }
        }
        for (const Direction &direction : directions)
            ::close(direction.from);
    }

    quint16 m_target;
    std::chrono::milliseconds m_delay;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Timing
{
    std::vector<double> firstByte;
    double total = 0;
};

// 20 streamed POSTs in a row, each timed from the call to its first body byte.
Timing run(TestServer &server, const QUrl &address, const QSslConfiguration &ssl, bool ours)
{
    QNetworkAccessManager network;
    Timing timing;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < 20; ++i) {
        server.enqueue(Response::events({"{\"delta\":\"Hello\"}", "{\"delta\":\" world\"}", "{\"done\":true}"}));
        QNetworkRequest request(address);
        request.setSslConfiguration(ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const QByteArray body = "{\"text\":\"Hallo Welt\"}";
        QElapsedTimer clock;
        clock.start();
        QNetworkReply *reply = ours ? BoundedReply::post(network, request, body, 1048576) : network.post(request, body);
        double first = -1;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            if (first < 0)
                first = double(clock.nsecsElapsed()) / 1e6;
            reply->readAll();
        });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(20000);
        if (reply->error() != QNetworkReply::NoError)
            std::fprintf(stderr, "request failed: %s\n", qPrintable(reply->errorString()));
        timing.firstByte.push_back(first);
        delete reply;
    }
    timing.total = double(all.nsecsElapsed()) / 1e6;
    return timing;
}

bool resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// An endless 401 answer: what the server got out and how far the peak grew.
void endlessRefusal(bool ours, qint64 cap)
{
    TestServer server;
    server.listen();
    Response endless = Response::endless(401, "application/json");
    endless.endlessCap = cap;
    server.enqueue(endless);
    QNetworkAccessManager network;
    QNetworkRequest request(server.url("/api/translate"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const qint64 before = Bench::memoryKiB("VmRSS");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = ours ? BoundedReply::post(network, request, "{}", 1048576) : network.post(request, "{}");
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(30000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    const qint64 peak = Bench::memoryKiB("VmHWM");
    const int error = reply->error();
    delete reply;
    if (!QTest::qWaitFor([&] { return !server.endlessRunning(); }, 30000))
        std::fprintf(stderr, "the endless answer did not stop\n");
    std::printf("endless 401 through %-4s: ended in %7.1f ms with error %d, %6.2f MB sent, peak grew by %6.1f MB\n",
                ours ? "ours" : "Qt", elapsed, error, double(server.endlessSent()) / 1e6,
                double(peak - before) / 1024.0);
}

QNetworkReply *send(QNetworkAccessManager &network, const QNetworkRequest &request, bool ours)
{
    return ours ? BoundedReply::get(network, request, 1048576) : network.get(request);
}

// Waits for the end; false when there was none within the wait.
bool ended(QNetworkReply *reply, int waitMs)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return reply->isFinished() || finished.wait(waitMs);
}

const char *name(bool ours)
{
    return ours ? "ours" : "Qt";
}

// A TLS host whose name only the proxy in https_proxy resolves.
void throughProxy(bool ours, const TestSupport::TlsIdentity &identity, const QString &host)
{
    TestServer server;
    server.listenTls(identity.server);
    server.enqueue(Response::json(200, "{}"));
    TestSupport::ConnectProxy proxy;
    proxy.listen();
    proxy.addHost(host, quint16(server.url().port()));
    qputenv("https_proxy", proxy.address().toLatin1());
    QUrl address = server.url(QStringLiteral("/api/learn"));
    address.setHost(host);
    QNetworkRequest request(address);
    request.setSslConfiguration(identity.client);
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(send(network, request, ours));
    ended(reply.get(), 20000);
    std::printf("proxy in https_proxy, %-4s: error %d, %d tunnel(s), %lld request(s) served\n", name(ours),
                reply->error(), proxy.tunnels(), qint64(server.requests().size()));
    qunsetenv("https_proxy");
}

// Five requests in a row, each client with a manager of its own as the app's do, or all on one.
void inARow(bool ours, bool shared)
{
    TestServer server;
    server.listen();
    QNetworkAccessManager one;
    for (int i = 0; i < 5; ++i) {
        server.enqueue(Response::json(200, "{}"));
        QNetworkAccessManager own;
        std::unique_ptr<QNetworkReply> reply(send(shared ? one : own, QNetworkRequest(server.url("/x")), ours));
        ended(reply.get(), 20000);
    }
    std::printf("5 requests, %-11s %-4s: %d connection(s)\n", shared ? "one manager," : "own managers,", name(ours),
                server.acceptedConnections());
}

// A head dripped a byte every 100 ms, or "100 Continue" every 20 ms, against a 1 s time-out.
void heldHead(bool ours, bool flood)
{
    TestServer server;
    server.listen();
    Response response = Response::json(200, "{}");
    (flood ? response.interimEveryMs : response.headDripMs) = flood ? 20 : 100;
    server.enqueue(response);
    QNetworkAccessManager network;
    QNetworkRequest request(server.url("/x"));
    request.setTransferTimeout(1000);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(send(network, request, ours));
    if (ended(reply.get(), 15000))
        std::printf("%-14s %-4s: ended after %6.0f ms with error %d\n", flood ? "1xx flood," : "dripped head,",
                    name(ours), double(clock.elapsed()), reply->error());
    else
        std::printf("%-14s %-4s: still open after 15 s\n", flood ? "1xx flood," : "dripped head,", name(ours));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir folder;
    const TestSupport::TlsIdentity identity = TestSupport::makeTlsIdentity(folder.path());
    TestServer server;
    if (!server.listenTls(identity.server)) {
        std::fprintf(stderr, "the TLS server did not start\n");
        return 1;
    }
    std::vector<double> oursFirst, qtFirst, oursTotal, qtTotal;
    for (int round = 0; round < rounds; ++round) {
        // Alternating, so that neither side always runs on a warmer machine.
        for (const bool ours : {round % 2 == 0, round % 2 != 0}) {
            // A port no connection has gone to yet: ours would otherwise reuse
            // the one an earlier round's manager left.
            DelayRelay relay(quint16(server.url().port()), std::chrono::milliseconds(20));
            QUrl address = server.url(QStringLiteral("/api/translate"));
            address.setPort(relay.port());
            const Timing timing = run(server, address, identity.client, ours);
            (ours ? oursFirst : qtFirst).push_back(Bench::median(timing.firstByte));
            (ours ? oursTotal : qtTotal).push_back(timing.total);
            std::printf("round %d %-4s: first byte median %6.1f ms (first request %6.1f ms), 20 requests %7.1f ms\n",
                        round + 1, ours ? "ours" : "Qt", Bench::median(timing.firstByte), timing.firstByte.front(),
                        timing.total);
        }
    }
    const double first = Bench::median(oursFirst) / Bench::median(qtFirst);
    const double total = Bench::median(oursTotal) / Bench::median(qtTotal);
    std::printf("first byte: ours %.1f ms, Qt %.1f ms, ratio %.3f\n", Bench::median(oursFirst),
                Bench::median(qtFirst), first);
    std::printf("20 requests: ours %.1f ms, Qt %.1f ms, ratio %.3f\n", Bench::median(oursTotal),
                Bench::median(qtTotal), total);

    const QString host = QStringLiteral("service.sarvel.test");
    QTemporaryDir namedFolder;
    const TestSupport::TlsIdentity named = TestSupport::makeTlsIdentity(namedFolder.path(), host);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    for (const bool ours : {true, false})
        throughProxy(ours, named, host);
    for (const bool shared : {false, true}) {
        for (const bool ours : {true, false})
            inARow(ours, shared);
    }
    for (const bool flood : {false, true}) {
        for (const bool ours : {true, false})
            heldHead(ours, flood);
    }

    endlessRefusal(true, qint64(256) << 20);
    endlessRefusal(false, qint64(256) << 20);
    return first <= 1.1 && total <= 1.1 ? 0 : 1;
}
