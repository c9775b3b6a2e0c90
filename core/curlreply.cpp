#include "core/curlreply.h"

#include "core/contentdecoder.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QPointer>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

constexpr qint64 headLimit = 65536;
// Qt files each header name in a list of its own, so many names cost it
// quadratic time; no service sends anywhere near this many.
constexpr qsizetype headLineLimit = 1000;
// The most decoded bytes one step makes, so that a reader without a bound
// still gets a long body in pieces.
constexpr qint64 decodeStep = 65536;

// The codes Qt's own transport gives an error status.
QNetworkReply::NetworkError statusError(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

// The codes Qt's own transport gives a failed connection or transfer.
QNetworkReply::NetworkError transferError(CURLcode code, long connectStatus, bool namedProxy, const QString &text)
{
    if (connectStatus == 407)
        return QNetworkReply::ProxyAuthenticationRequiredError;
    if (connectStatus >= 300)
        return QNetworkReply::ProxyConnectionRefusedError;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QNetworkReply::ProtocolUnknownError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_CONNECT:
        return namedProxy ? QNetworkReply::ProxyConnectionRefusedError : QNetworkReply::ConnectionRefusedError;
    case CURLE_OPERATION_TIMEDOUT:
        return QNetworkReply::TimeoutError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_RECV_ERROR:
        // libcurl gives broken chunk framing the code of a failed read, and
        // tells the two apart only in its message.
        if (text.endsWith(QLatin1String("in chunked-encoding")))
            return QNetworkReply::ProtocolFailure;
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return QNetworkReply::ProtocolFailure;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// What libcurl gives a head line longer than its header buffer.
bool headTooLarge(CURLcode code)
{
#if LIBCURL_VERSION_NUM >= 0x080600
    if (code == CURLE_TOO_LARGE)
        return true;
#endif
    return code == CURLE_OUT_OF_MEMORY;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Qt trusts the system's authorities only while a configuration's list is
// the one it loads from the system on demand; a list set in any way (the
// request's own, or the default configuration's with additions) is trusted
// alone. Setting the same list again tells the two apart: it clears the
// on-demand flag, which equality compares.
bool trustsSystemStore(const QSslConfiguration &ssl)
{
    QSslConfiguration set = ssl;
    set.setCaCertificates(ssl.caCertificates());
    return set != ssl;
}

struct ProxyChoice
{
    QNetworkProxy proxy;
    bool chosen; // by the manager or the application, not the system's configuration
};

// Qt's proxy for url. Where the manager or the application made a choice Qt
// reads no environment, and neither may libcurl. Nothing where the system's
// configuration names no proxy, so that libcurl reads https_proxy,
// http_proxy, all_proxy and no_proxy itself.
std::optional<ProxyChoice> qtProxy(const QNetworkAccessManager *manager, const QUrl &url)
{
    const QNetworkProxyQuery query(url);
    QNetworkProxy proxy(QNetworkProxy::DefaultProxy);
    bool chosen = true;
    if (manager && manager->proxyFactory()) {
        proxy = manager->proxyFactory()->queryProxy(query).value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    } else if (manager && manager->proxy().type() != QNetworkProxy::DefaultProxy) {
        proxy = manager->proxy();
    } else {
        // An application proxy (NoProxy too) or factory replaces the system's configuration.
        chosen = !QNetworkProxyFactory::usesSystemConfiguration();
        proxy = QNetworkProxyFactory::proxyForQuery(query).value(0);
    }
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::Socks5Proxy:
        return ProxyChoice{proxy, chosen};
    case QNetworkProxy::NoProxy:
        return chosen ? std::optional<ProxyChoice>(ProxyChoice{proxy, true}) : std::nullopt;
    default:
        return std::nullopt;
    }
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// A multi handle driven by Qt's event loop: a socket notifier per socket
// libcurl watches and one timer for its time-outs. Its transfers share its
// connections, and no more than six of them to one host.
class CurlMulti : public QObject, public std::enable_shared_from_this<CurlMulti>
{
public:
    explicit CurlMulti(std::shared_ptr<CURLSH> share)
        : m_share(std::move(share))
    {
        m_multi = curl_multi_init();
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        // As many connections to one host as Qt opens; more requests wait for one.
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    }

    ~CurlMulti() override
    {
        m_closing = true;
        curl_multi_cleanup(m_multi);
    }

    CURLSH *share() const { return m_share.get(); }
    bool idle() const { return m_transfers == 0; }

    void add(CURL *easy)
    {
        curl_multi_add_handle(m_multi, easy);
        ++m_transfers;
    }

    void remove(CURL *easy)
    {
        curl_multi_remove_handle(m_multi, easy);
        --m_transfers;
    }

    // Something a callback gathered waits to be told outside libcurl.
    void markDirty(CurlReply *reply)
    {
        if (reply->m_dirty)
            return;
        reply->m_dirty = true;
        m_dirty.append(reply);
    }

    // After a call into libcurl from outside its loop (a pause lifted).
    void settle()
    {
        // A slot may delete the last reply and the manager that held this.
        const std::shared_ptr<CurlMulti> keep = shared_from_this();
        QList<QPair<QPointer<CurlReply>, CURLcode>> done;
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CurlReply *reply = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &reply);
            done.append({QPointer<CurlReply>(reply), message->data.result});
        }
        const QList<QPointer<CurlReply>> dirty = std::exchange(m_dirty, {});
        for (const QPointer<CurlReply> &reply : dirty) {
            if (reply) {
                reply->m_dirty = false;
                reply->deliver();
            }
        }
        for (const auto &[reply, result] : done) {
            if (reply)
                reply->transferDone(result);
        }
    }

private:
    // A notifier or the timer may be the one whose signal is running now.
    static void dispose(QObject *object)
    {
        if (auto *notifier = qobject_cast<QSocketNotifier *>(object))
            notifier->setEnabled(false);
        else if (auto *timer = qobject_cast<QTimer *>(object))
            timer->stop();
        object->deleteLater();
    }

    template<typename T>
    using Disposed = std::unique_ptr<T, void (*)(QObject *)>;

    struct Watch
    {
        Disposed<QSocketNotifier> read{nullptr, &dispose};
        Disposed<QSocketNotifier> write{nullptr, &dispose};
    };

    void drive(curl_socket_t socket, int events)
    {
        const std::shared_ptr<CurlMulti> keep = shared_from_this();
        int running = 0;
        curl_multi_socket_action(m_multi, socket, events, &running);
        settle();
    }

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        auto *multi = static_cast<CurlMulti *>(self);
        if (multi->m_closing)
            return 0;
        if (what == CURL_POLL_REMOVE) {
            multi->m_watches.erase(socket);
            return 0;
        }
        Watch &watch = multi->m_watches[socket];
        const auto want = [&](auto &notifier, QSocketNotifier::Type type, int flag, bool on) {
            if (!on) {
                if (notifier)
                    notifier->setEnabled(false);
                return;
            }
            if (!notifier) {
                notifier.reset(new QSocketNotifier(qintptr(socket), type));
                QObject::connect(notifier.get(), &QSocketNotifier::activated, multi,
                                 [multi, socket, flag] { multi->drive(socket, flag); });
            }
            notifier->setEnabled(true);
        };
        want(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        want(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT,
             what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
        return 0;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        auto *multi = static_cast<CurlMulti *>(self);
        if (timeoutMs < 0)
            multi->m_timer->stop();
        else
            multi->m_timer->start(int(qMin(timeoutMs, long(INT_MAX))));
        return 0;
    }

    std::shared_ptr<CURLSH> m_share;
    CURLM *m_multi = nullptr;
    Disposed<QTimer> m_timer{new QTimer, &dispose};
    std::unordered_map<curl_socket_t, Watch> m_watches;
    QList<QPointer<CurlReply>> m_dirty;
    int m_transfers = 0;
    bool m_closing = false;
};

namespace {

// The calling thread's multi handles, one for each manager, so that each
// manager has connections and a cap of six per host of its own, as Qt's do
// and as the clients expect. A manager that goes leaves its idle connections
// to the next manager made, as one client made after another reuses the
// connection that one left. The DNS cache is the thread's.
class CurlThread : public QObject
{
public:
    static CurlThread *local()
    {
        thread_local std::unique_ptr<CurlThread> thread;
        thread_local bool gone = false;
        struct Mark
        {
            bool &gone;
            ~Mark() { gone = true; }
        };
        thread_local Mark mark{gone};
        if (gone)
            return nullptr;
        if (!thread)
            thread = std::make_unique<CurlThread>();
        return thread.get();
    }

    CurlThread()
    {
        initialiseCurl();
        m_share.reset(curl_share_init(), &curl_share_cleanup);
        curl_share_setopt(m_share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    std::shared_ptr<CurlMulti> multi(QNetworkAccessManager *manager)
    {
        const auto found = m_multis.find(manager);
        if (found != m_multis.end())
            return found->second;
        std::shared_ptr<CurlMulti> multi = m_spare ? std::exchange(m_spare, {}) : std::make_shared<CurlMulti>(m_share);
        m_multis.emplace(manager, multi);
        if (manager)
            QObject::connect(manager, &QObject::destroyed, this, [this, manager] { retire(manager); });
        return multi;
    }

private:
    void retire(QObject *manager)
    {
        const auto found = m_multis.find(manager);
        if (found == m_multis.end())
            return;
        std::shared_ptr<CurlMulti> multi = std::move(found->second);
        m_multis.erase(found);
        // One still carrying a transfer (a reply that outlived its manager)
        // goes with its last reply.
        if (multi->idle())
            m_spare = std::move(multi);
    }

    std::shared_ptr<CURLSH> m_share;
    std::unordered_map<QObject *, std::shared_ptr<CurlMulti>> m_multis;
    std::shared_ptr<CurlMulti> m_spare;
};

} // namespace

CurlReply::CurlReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QByteArray body,
                     QNetworkAccessManager *manager)
    : QNetworkReply(manager)
    , m_body(std::move(body))
    , m_manager(manager)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        m_method = "HEAD";
        break;
    case QNetworkAccessManager::PostOperation:
        m_method = "POST";
        break;
    case QNetworkAccessManager::PutOperation:
        m_method = "PUT";
        break;
    case QNetworkAccessManager::DeleteOperation:
        m_method = "DELETE";
        break;
    case QNetworkAccessManager::CustomOperation:
        m_method = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        break;
    default:
        m_method = "GET";
    }
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    // Unbuffered: QIODevice reads no further ahead than its caller asks, so
    // that every read comes here and makes its room at once.
    QNetworkReply::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Only the body and the upload count as progress: neither a head sent a
    // byte at a time nor a flood of interim heads holds the time-out open.
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &CurlReply::abort);
    if (request.transferTimeout() > 0) {
        m_timeout.setInterval(request.transferTimeout());
        m_timeout.start();
    }
    // Started from the event loop, as Qt does, so that the caller connects first.
    QMetaObject::invokeMethod(this, &CurlReply::start, Qt::QueuedConnection);
}

CurlReply::~CurlReply()
{
    release();
}

void CurlReply::start()
{
    if (m_done)
        return;
    CurlThread *thread = CurlThread::local();
    const QString scheme = url().scheme();
    if (!thread || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        fail(ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme));
        return;
    }
    std::shared_ptr<CurlMulti> multi = thread->multi(m_manager);
    m_easy = curl_easy_init();
    if (!m_easy || !configure()) {
        fail(UnknownNetworkError, QStringLiteral("The request could not be prepared"));
        return;
    }
    curl_easy_setopt(m_easy, CURLOPT_SHARE, multi->share());
    m_multi = std::move(multi);
    m_multi->add(m_easy);
}

bool CurlReply::configure()
{
    const QNetworkRequest &request = this->request();
    const QByteArray address = url().toEncoded();
    m_errorText = QByteArray(CURL_ERROR_SIZE, '\0');
    bool ok = curl_easy_setopt(m_easy, CURLOPT_URL, address.constData()) == CURLE_OK;
    curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText.data());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    // Bodies come as sent: libcurl would decode them into a buffer of its own,
    // past any bound, while the transfer is paused.
    curl_easy_setopt(m_easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Waits for a connection under way to tell whether it multiplexes, rather
    // than opening one more. Only TLS may choose HTTP/2 (by ALPN), and knows
    // once its handshake is done; a plain connection never will, so a plain
    // request would wait for another's answer.
    if (url().scheme() == QLatin1String("https"))
        curl_easy_setopt(m_easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlReply::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlReply::onWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CurlReply::onProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);

    if (m_method == "GET") {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    } else if (m_method == "HEAD") {
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.constData());
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
        if (m_method != "POST")
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, m_method.constData());
    }

    // The caller's headers as given; libcurl frames the request itself.
    static const QList<QByteArray> framing = {"host", "content-length", "connection", "transfer-encoding",
                                              "expect", "accept-encoding"};
    bool accept = false;
    for (const QByteArray &name : request.rawHeaderList()) {
        const QByteArray lower = name.toLower();
        if (framing.contains(lower))
            continue;
        accept = accept || lower == "accept";
        const QByteArray value = request.rawHeader(name);
        const QByteArray line = value.isEmpty() ? QByteArray(name + ';') : QByteArray(name + ": " + value);
        m_headers = curl_slist_append(m_headers, line.constData());
    }
    // Neither libcurl's "Accept: */*" nor its wait for a "100 Continue".
    if (!accept)
        m_headers = curl_slist_append(m_headers, "Accept:");
    m_headers = curl_slist_append(m_headers, "Expect:");
    m_headers = curl_slist_append(m_headers, "Accept-Encoding: gzip, deflate, br, zstd");
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);

    const QSslConfiguration ssl = request.sslConfiguration();
    const bool verify = !m_ignoreSsl && ssl.peerVerifyMode() != QSslSocket::VerifyNone;
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, verify ? 1L : 0L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    // The request's own authorities (the update check's, say) replace the system's.
    if (!trustsSystemStore(ssl)) {
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(m_easy, CURLOPT_CAPATH, nullptr);
    }
    const QList<QSslCertificate> authorities = ssl.caCertificates();
    if (!authorities.isEmpty()) {
        for (const QSslCertificate &certificate : authorities)
            m_caBundle += certificate.toPem();
        curl_blob blob{m_caBundle.data(), size_t(m_caBundle.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(m_easy, CURLOPT_CAINFO_BLOB, &blob);
    }

    // A loopback service is never reached through a proxy. Otherwise the
    // manager's, the application's or the system's proxy as Qt finds it.
    const std::optional<ProxyChoice> choice = isLoopback(url().host())
                                                  ? ProxyChoice{QNetworkProxy(QNetworkProxy::NoProxy), true}
                                                  : qtProxy(m_manager, url());
    if (choice) {
        const QNetworkProxy &proxy = choice->proxy;
        if (proxy.type() == QNetworkProxy::NoProxy) {
            curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
            curl_easy_setopt(m_easy, CURLOPT_NOPROXY, "*");
        } else {
            QUrl proxyAddress;
            proxyAddress.setScheme(proxy.type() == QNetworkProxy::HttpProxy ? QStringLiteral("http")
                                                                             : QStringLiteral("socks5h"));
            proxyAddress.setHost(proxy.hostName());
            proxyAddress.setPort(proxy.port());
            m_proxy = proxyAddress.toEncoded();
            curl_easy_setopt(m_easy, CURLOPT_PROXY, m_proxy.constData());
            // Qt's own choice follows no environment's no_proxy either.
            if (choice->chosen)
                curl_easy_setopt(m_easy, CURLOPT_NOPROXY, "");
            if (!proxy.user().isEmpty()) {
                curl_easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, proxy.user().toUtf8().constData());
                curl_easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, proxy.password().toUtf8().constData());
            }
        }
    }
    return ok;
}

size_t CurlReply::onHeader(char *data, size_t size, size_t count, void *self)
{
    return static_cast<CurlReply *>(self)->headerLine(QByteArray(data, qsizetype(size * count)));
}

size_t CurlReply::headerLine(QByteArray line)
{
    const size_t taken = size_t(line.size());
    if (m_done)
        return 0;
    if (m_headReady)
        return taken; // trailers after the body
    m_headSize += line.size();
    if (m_headSize > headLimit) {
        stopAtHead(ProtocolFailure, QStringLiteral("The answer's head is too large"));
        return 0;
    }
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {
        // A new head: an interim one before it no longer counts.
        const QList<QByteArray> parts = line.split(' ');
        m_status = parts.value(1).toInt();
        m_reason = line.mid(parts.value(0).size() + parts.value(1).size() + 2).trimmed();
        m_headLines.clear();
        return taken;
    }
    if (!line.isEmpty()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_headLines.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        if (m_headLines.size() > headLineLimit) {
            stopAtHead(ProtocolFailure, QStringLiteral("The answer's head has too many lines"));
            return 0;
        }
        return taken;
    }
    if (m_status < 200 && m_status != 101) {
        m_headSize = 0;
        return taken;
    }
    return endOfHead() ? taken : 0;
}

// The final head is whole: check its framing, and stop where the body is of no use.
bool CurlReply::endOfHead()
{
    QByteArray length;
    for (const auto &[name, value] : m_headLines) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &piece : value.split(',')) {
            if (!length.isEmpty() && piece.trimmed() != length) {
                stopAtHead(ProtocolFailure, QStringLiteral("The answer gives conflicting lengths"));
                return false;
            }
            length = piece.trimmed();
        }
    }
    m_headReady = true;
    prepareDecoding();
    m_multi->markDirty(this);
    // Its body is of no use to anyone and may never end.
    if (m_status == 401 || m_status == 407) {
        stopAtHead(NoError, QString());
        return false;
    }
    return true;
}

// The body's decoder, from the head's encodings. An encoding we can't decode
// fails the transfer at the body's first byte, so a body-less answer still serves.
void CurlReply::prepareDecoding()
{
    QList<QByteArray> encodings;
    for (const auto &[name, value] : std::as_const(m_headLines)) {
        if (name.compare("Content-Encoding", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &piece : value.split(',')) {
            const QByteArray encoding = piece.trimmed().toLower();
            if (!encoding.isEmpty() && encoding != "identity")
                encodings.append(encoding);
        }
    }
    m_decoder.reset();
    m_unknownEncoding = false;
    if (encodings.isEmpty())
        return;
    if (encodings.size() == 1)
        m_decoder = ContentDecoder::create(encodings.first());
    m_unknownEncoding = !m_decoder;
}

void CurlReply::stopAtHead(NetworkError code, const QString &message)
{
    m_stopCode = code;
    m_stopMessage = message;
}

void CurlReply::applyHead()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_reason);
    long version = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_VERSION, &version);
    setAttribute(QNetworkRequest::Http2WasUsedAttribute, version >= CURL_HTTP_VERSION_2_0);
    // Repeated names are joined as Qt joins them, in one pass.
    QList<QByteArray> names;
    QHash<QByteArray, QByteArray> values;
    for (const auto &[name, value] : std::as_const(m_headLines)) {
        const QByteArray key = name.toLower();
        auto found = values.find(key);
        if (found == values.end()) {
            names.append(name);
            values.insert(key, value);
        } else {
            *found += ", " + value;
        }
    }
    const QByteArray encoding = values.value("content-encoding").trimmed().toLower();
    const bool decoded = !encoding.isEmpty() && encoding != "identity";
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray key = name.toLower();
        // A decoded body's length is not the one the head gives.
        if (decoded && key == "content-length")
            continue;
        setRawHeader(name, values.value(key));
    }
    if (!decoded) {
        bool ok = false;
        const qint64 length = values.value("content-length").toLongLong(&ok);
        m_total = ok ? length : -1;
    }
    if (m_status >= 300 && m_status < 400 && values.contains("location"))
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, header(QNetworkRequest::LocationHeader));
}

size_t CurlReply::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *reply = static_cast<CurlReply *>(self);
    const qsizetype bytes = qsizetype(size * count);
    if (reply->m_done)
        return 0;
    if (reply->m_unknownEncoding) {
        reply->stopAtHead(ProtocolFailure, QStringLiteral("The answer's content encoding is not supported"));
        return 0;
    }
    return reply->takeEncoded(data, bytes);
}

// Bytes as sent from libcurl, decoded (or, with no encoding, copied) into
// the room the reader left. What doesn't fit waits here (one write of
// libcurl's at most); until it is taken, libcurl keeps the next write
// itself, paused.
size_t CurlReply::takeEncoded(const char *data, qsizetype bytes)
{
    decodeHeld();
    if (m_stopCode == NoError && !backlog() && room() > 0) {
        m_encoded.append(data, bytes);
        decodeHeld();
        if (m_stopCode != NoError)
            return 0;
        if (m_timeout.interval() > 0)
            m_timeout.start();
        return size_t(bytes);
    }
    if (m_stopCode != NoError)
        return 0;
    m_paused = true;
    return CURL_WRITEFUNC_PAUSE;
}

// Decodes (or copies) what is held into the room the reader left; a broken
// stream or one that expands too far sets the error the transfer ends with.
void CurlReply::decodeHeld()
{
    const qint64 before = m_received;
    while (m_stopCode == NoError && backlog()) {
        const qint64 space = qMin(room(), decodeStep);
        if (space <= 0)
            break;
        // What the caller read goes first, so the buffer holds no more than the bound.
        m_out.remove(0, std::exchange(m_outPos, 0));
        if (!m_decoder) {
            const qsizetype bytes = qsizetype(qMin(space, qint64(m_encoded.size())));
            m_out.append(m_encoded.constData(), bytes);
            m_encoded.remove(0, bytes);
            m_received += bytes;
            continue;
        }
        const qsizetype start = m_out.size();
        m_out.resize(start + qsizetype(space));
        const ContentDecoder::Step step =
            m_decoder->decode(m_encoded.constData(), m_encoded.size(), m_out.data() + start, qsizetype(space));
        m_out.resize(start + step.produced);
        m_encoded.remove(0, step.consumed);
        m_received += step.produced;
        if (m_decoder->state() == ContentDecoder::State::Broken) {
            m_stopCode = ProtocolFailure;
            m_stopMessage = QStringLiteral("Decompression failed: %1").arg(m_decoder->errorString());
        } else if (m_decoder->runsAway(request().decompressedSafetyCheckThreshold())) {
            // Qt's code for it, with words that say what went wrong.
            m_stopCode = UnknownContentError;
            m_stopMessage = QStringLiteral("Decompression failed: The decompressed output exceeds the limits "
                                           "specified by QNetworkRequest::decompressedSafetyCheckThreshold()");
        }
        if (step.consumed == 0 && step.produced == 0)
            break;
    }
    if (m_received > before)
        m_multi->markDirty(this);
}

// Bytes wait to be taken, or the decoder holds output for want of room.
bool CurlReply::backlog() const
{
    return !m_encoded.isEmpty() || (m_decoder && m_decoder->state() == ContentDecoder::State::NeedsRoom);
}

// The transfer is over and the body may still wait for room: the reply ends
// once the reader has made room for all of it and the stream proved whole.
void CurlReply::settleBody()
{
    QPointer<CurlReply> alive(this);
    deliver();
    if (!alive || m_done || (backlog() && m_stopCode == NoError))
        return;
    if (m_stopCode != NoError) {
        fail(m_stopCode, m_stopMessage);
        return;
    }
    if (m_decoder->finish() == ContentDecoder::State::EndedEarly) {
        fail(ProtocolFailure, QStringLiteral("Decompression failed: %1").arg(m_decoder->errorString()));
        return;
    }
    complete();
}

int CurlReply::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto *reply = static_cast<CurlReply *>(self);
    if (uploaded > reply->m_uploaded) {
        reply->m_uploaded = uploaded;
        if (reply->m_timeout.interval() > 0)
            reply->m_timeout.start();
        reply->m_multi->markDirty(reply);
    }
    return 0;
}

qint64 CurlReply::room() const
{
    if (readBufferSize() <= 0)
        return std::numeric_limits<qint64>::max();
    return readBufferSize() - bytesAvailable();
}

// Tells the caller, in Qt's order, what the callbacks gathered. A slot may
// delete the reply: false then, and nothing here touches it after.
bool CurlReply::deliver()
{
    const QPointer<CurlReply> alive(this);
    if (m_done)
        return true;
    if (m_uploaded > m_uploadReported && !m_body.isEmpty()) {
        m_uploadReported = m_uploaded;
        emit uploadProgress(qMin(m_uploaded, qint64(m_body.size())), m_body.size());
        if (!alive)
            return false;
        if (m_done)
            return true;
    }
    if (m_headReady && !m_headApplied) {
        m_headApplied = true;
        applyHead();
        emit metaDataChanged();
        if (!alive)
            return false;
        if (m_done)
            return true;
    }
    if (m_received > m_receivedReported) {
        m_receivedReported = m_received;
        emit readyRead();
        if (!alive)
            return false;
        if (m_done)
            return true;
        emit downloadProgress(m_received, m_total);
        if (!alive)
            return false;
    }
    // What the slots took from the device's own buffer (peeked bytes read
    // again, say) came by no call here, and made room too.
    queueResume();
    return true;
}

void CurlReply::transferDone(CURLcode result)
{
    // A body sent as it is ends here: what waits for room is the last write
    // of libcurl's at most, and is the caller's now, whatever the outcome.
    if (!m_decoder && !m_encoded.isEmpty()) {
        m_out.remove(0, std::exchange(m_outPos, 0));
        m_out += m_encoded;
        m_received += m_encoded.size();
        m_encoded.clear();
    }
    if (!deliver() || m_done)
        return;
    long connectStatus = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    const QString text = QString::fromUtf8(m_errorText.constData());
    const NetworkError stopCode = m_stopCode;
    const QString stopMessage = m_stopMessage;
    const bool stoppedAtHead = m_headApplied && (m_status == 401 || m_status == 407);
    release();
    if (result == CURLE_OK && !stoppedAtHead && m_decoder) {
        m_bodyEnded = true;
        decodeHeld();
        settleBody();
    } else if (result == CURLE_OK || stoppedAtHead) {
        complete();
    } else if (stopCode != NoError) {
        fail(stopCode, stopMessage);
    } else if (headTooLarge(result) && !m_headReady) {
        fail(ProtocolFailure, QStringLiteral("The answer's head is too large"));
    } else {
        fail(transferError(result, connectStatus, !m_proxy.isEmpty(), text),
             text.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : text);
    }
}

void CurlReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    queueResume();
}

void CurlReply::queueResume()
{
    if (!(m_paused || backlog()) || m_resumeQueued || m_done || room() <= 0)
        return;
    m_resumeQueued = true;
    QMetaObject::invokeMethod(this, &CurlReply::resume, Qt::QueuedConnection);
}

// Room again: lift the pause (not inside the caller's read).
void CurlReply::resume()
{
    m_resumeQueued = false;
    if (m_done)
        return;
    decodeHeld();
    if (m_bodyEnded) {
        settleBody();
        return;
    }
    if (m_stopCode != NoError && m_easy) {
        // Outside libcurl's callbacks: end it here rather than at its next write.
        QPointer<CurlReply> alive(this);
        deliver();
        if (alive && !m_done)
            fail(m_stopCode, m_stopMessage);
        return;
    }
    if (!m_paused || !m_easy || backlog()) {
        m_multi->settle();
        return;
    }
    m_paused = false;
    curl_easy_pause(m_easy, CURLPAUSE_CONT);
    m_multi->settle();
}

void CurlReply::ignoreSslErrors()
{
    // Takes effect for a request not yet under way, as Qt's does when called early.
    m_ignoreSsl = true;
}

qint64 CurlReply::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + m_out.size() - m_outPos;
}

bool CurlReply::canReadLine() const
{
    return QNetworkReply::canReadLine() || m_out.indexOf('\n', m_outPos) >= 0;
}

qint64 CurlReply::heldBytes() const
{
    return QNetworkReply::bytesAvailable() + m_out.size() + m_encoded.size();
}

qint64 CurlReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMax(qint64(0), qMin(maxSize, qint64(m_out.size() - m_outPos)));
    if (count > 0) {
        std::memcpy(data, m_out.constData() + m_outPos, size_t(count));
        m_outPos += count;
    }
    if (m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
    }
    // Also when nothing is left: QIODevice calls with no room to say that
    // its own buffer ran dry.
    queueResume();
    return count == 0 && m_done ? -1 : count;
}

// The answer is in (or all of it that matters): the status decides the error.
void CurlReply::complete()
{
    if (m_status >= 400) {
        fail(statusError(m_status), QStringLiteral("Error transferring %1 - server replied: %2")
                                        .arg(url().toString(), QString::fromLatin1(m_reason)));
        return;
    }
    finish();
}

void CurlReply::fail(NetworkError code, const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    release();
    setError(code, message);
    const QPointer<CurlReply> alive(this);
    emit errorOccurred(code);
    if (alive)
        finish();
}

void CurlReply::finish()
{
    m_done = true;
    release();
    setFinished(true);
    const QPointer<CurlReply> alive(this);
    emit readChannelFinished();
    if (alive)
        emit finished();
}

void CurlReply::release()
{
    m_timeout.stop();
    if (m_easy) {
        // Not yet on a multi handle if it could not be prepared.
        if (m_multi)
            m_multi->remove(m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    if (m_headers) {
        curl_slist_free_all(m_headers);
        m_headers = nullptr;
    }
}

void CurlReply::abort()
{
    if (m_done)
        return;
    if (isOpen())
        QNetworkReply::close();
    m_out.clear();
    m_outPos = 0;
    m_encoded.clear();
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void CurlReply::close()
{
    QNetworkReply::close();
    if (!m_done)
        abort();
}
