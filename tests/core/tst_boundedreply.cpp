/*
 * Drives the reply transport, and the clients built on it, against scripted servers that run
 * inside the test process. A test queues one or more answers on a server, sends a request through
 * BoundedReply or through a client object, spins the event loop until the request ends, then
 * compares error, body, held bytes or connection counts. The client tests also share a learner
 * store, a session and a temporary folder that initTestCase prepares, so it has to succeed first.
 * Memory figures, proxy variables and the default TLS configuration belong to the whole process,
 * so tests measure against a fresh baseline and restore what they change.
 */
#include "core/boundedreply.h"
#include "core/curlreply.h"
#include "core/provider.h"
#include "learning/model/coursedata.h"
#include "learning/services/learnerfixtures.h"
#include "learning/services/learningcontroller.h"
#include "learning/services/learningconversation.h"
#include "session/session.h"
#include "speech/audioimport.h"
#include "speech/speechmodel.h"
#include "speech/voiceservice.h"
#include "support/compression.h"
#include "support/connectproxy.h"
#include "support/pulseaudio.h"
#include "support/requests.h"
#include "support/testserver.h"
#include "support/updatefixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <tuple>
#include <memory>

#include <sched.h>
#include <sys/mount.h>

using TestSupport::Response;
using TestSupport::TestServer;

// QTest keeps the cells of a data table as meta-type values, so the scripted-answer enums have to
// be known to Qt's meta-type system before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(TestSupport::Response::Framing)
Q_DECLARE_METATYPE(TestSupport::Response::End)
using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// The alias is needed because the comma between QPair's template arguments would make the
// preprocessor see two macro arguments instead of one type.
Q_DECLARE_METATYPE(HeaderList)

// Every client that reads a service answer, against a server whose answer never
// ends: the client gives its own code, and neither what the server got into the
// connection nor the process's peak memory grows past a small multiple of that
// client's limit on the answer.
namespace {

const QByteArray kToken = "svl_test";
// What the connection holds besides what the client read: both ends' socket
// buffers and the bytes Qt reads ahead of the client.
constexpr qint64 kTransportSlack = qint64(2) << 20;
// Memory a request costs whatever its answer (Qt's thread, buffers, the client).
constexpr qint64 kMemorySlack = qint64(8) << 20;

// Looks up one size in the kernel's status listing of this process and returns it in bytes. A line
// such as "VmRSS:   1234 kB" is cut after the colon, trimmed and split at the space, so 1234
// becomes 1234 * 1024 = 1263616. The result is -1 when the file cannot be opened or has no line
// with that key.
qint64 statusBytes(const QByteArray &key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the content is taken with one readAll and split,
    // rather than read line by line until a size-based end.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts the peak resident size afresh at the current one.
bool resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// Sets proxy variables for one test and puts back what was there, with Qt's
// application proxy.
class ProxySettings
{
public:
    // Removes the listed variables and remembers their values, so that a proxy, or a no_proxy
    // exception, inherited from the shell cannot decide the route of a request under test. A test
    // creates this object first and sets its own proxy afterwards; the other order would wipe what
    // it had just set.
    ProxySettings()
    {
        for (const char *name : kNames) {
            m_saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~ProxySettings()
    {
        // qgetenv gives a null array for a variable that did not exist and an empty but non-null
        // one for a variable set to nothing. Testing for null keeps the two apart, so an absent
        // variable is not put back as an empty one.
        for (const auto &[name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        // The order of these two calls matters: setApplicationProxy switches off the use of the
        // system's proxy configuration, so the saved flag has to be restored after it. Being in
        // the destructor, this also happens when a failed QVERIFY or QCOMPARE leaves the test
        // early.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(m_system);
    }

private:
    // HTTP_PROXY in capitals is left out on purpose of the lookup itself: libcurl reads that one
    // variable in lower case alone, while it takes the others in either case.
    static constexpr const char *kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY",
                                             "no_proxy", "NO_PROXY"};
    // The names point at the string literals of kNames, which live as long as the program, so
    // storing bare pointers is enough. The values are copies taken before the variables were
    // unset.
    QList<QPair<const char *, QByteArray>> m_saved;
    // Read while the object is constructed, before the test can install an application proxy and
    // thereby change the flag.
    bool m_system = QNetworkProxyFactory::usesSystemConfiguration();
};

// Sends one request and waits for its end; what the caller read comes back.
QByteArray fetch(QNetworkReply *reply)
{
    // Collects the body as it arrives, because under a small read-ahead the transfer goes on only
    // as the reader makes room. A reply that has already finished is not waited for, since its
    // signal would not come again. After 20 seconds without an end the result is "(no end)", which
    // matches none of the bodies the tests expect.
    QByteArray read;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { read += reply->readAll(); });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(20000))
        return "(no end)";
    return read + reply->readAll();
}

// What a request ended with, through our transport and through Qt's, where
// the system's authorities are the ones a test chose.
struct SystemStoreRun
{
    QString skip; // why the store could not be put in place
    QList<QSslCertificate> systemSeen; // what Qt reads as the system's list there
    // Both results start as an error that no row of the authorities test expects, so a run that
    // ended before its requests were made cannot be taken for a matching outcome.
    QNetworkReply::NetworkError ours = QNetworkReply::UnknownNetworkError;
    QNetworkReply::NetworkError qts = QNetworkReply::UnknownNetworkError;
};

// Sends request on a thread of its own, in a private mount namespace where
// the folder store is mounted over /etc/ssl/certs: the CA file and folder
// libcurl reads and the folder Qt reads. A new thread also has its own multi
// handle, so no store libcurl cached for an earlier transfer is used.
SystemStoreRun withSystemStore(const QString &store, const QNetworkRequest &request)
{
    // The thread fills this object by reference and the caller reads it once the thread has
    // finished, so no lock is needed. If a preparation step fails, skip names the step and the
    // system's reason, and no request is sent.
    SystemStoreRun run;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // Has to run directly after the failing system call, since errno holds the reason only
        // until another call overwrites it.
        const auto failed = [&](const char *step) {
            run.skip = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        };
        // A mount namespace belongs to the thread that unshares it.
        if (::unshare(CLONE_NEWNS) != 0)
            return failed("no private mount namespace");
        // A new mount namespace starts as a copy whose mounts may still pass changes on to the one
        // it was copied from. Making the whole tree private first keeps the bind mount below from
        // showing up in the rest of the system.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return failed("mounts cannot be made private");
        if (::mount(QFile::encodeName(store).constData(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0)
            return failed("the store cannot be mounted");
        // Read after the mount and on this thread, because the replaced folder is visible nowhere
        // else. The caller compares this list with the certificate it laid out, which shows
        // whether the setup took effect before either transport's result counts.
        run.systemSeen = QSslConfiguration::systemCaCertificates();
        // A network manager has to be used on the thread it was created on, so it is made here
        // rather than handed in. Both transports then send the same request from the same
        // namespace, one after the other, and the caller's server needs an answer queued for each.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> ours(BoundedReply::get(network, request, 65536));
        fetch(ours.get());
        run.ours = ours->error();
        std::unique_ptr<QNetworkReply> qts(network.get(request));
        fetch(qts.get());
        run.qts = qts->error();
        ::umount2("/etc/ssl/certs", MNT_DETACH);
    }));
    // The thread works on references to run, store and request, so this function must not return
    // while it is still running. That is why exceeding the 60 seconds ends the whole process
    // instead of failing one test.
    thread->start();
    // This thread's event loop serves the requests meanwhile.
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 60000))
        qFatal("the request under a chosen system store did not end");
    return run;
}

// One client's request under way: what keeps it alive, when it has ended and its outcome.
struct Run
{
    // Pointers to void let objects of unrelated types share one list, while each shared pointer
    // still runs the destructor of the type it was created with. Without this list a client would
    // be destroyed when start() returns, in the middle of its request.
    std::vector<std::shared_ptr<void>> keep;
    // Left empty when start() does not know the client's name, which the test checks before it
    // waits. For translation, voice and transcription it turns true on a failure alone, so a
    // request that succeeded would show as a time-out of the wait.
    std::function<bool()> done;
    std::function<QString()> code;
};

// Holds the tests as private slots, which QTest runs in the order of their declaration. A slot
// ending in _data fills the table for the slot of the same name, which then runs once for each
// row. The tests from replyEndsAsQtWould on build their own server and network manager; the store,
// session and folder below serve the client test.
class BoundedReplyTest : public QObject
{
    Q_OBJECT

public:
    explicit BoundedReplyTest(bool audioDevices)
        : m_audioDevices(audioDevices)
    {
    }

private:
    // Whether the PulseAudio server came up in main. It is handed in and checked in initTestCase,
    // so that a failure is reported as a test result like any other.
    bool m_audioDevices;
    // Declared before the session, whose settings file lies in this folder. Members are destroyed
    // in reverse order, so the session is gone before the folder is removed.
    QTemporaryDir m_dir;
    QString m_store;
    std::unique_ptr<Session> m_session;

    // Creates the named client against the server's address, sets its request going and returns
    // how to tell that it has ended and with which code. The returned functions hold shared
    // pointers to the client, so they stay usable as long as the Run does. A new client needs a
    // branch here and rows in answerStaysBounded_data; a name without a branch gives an empty Run.
    Run start(const QString &client, const TestServer &server)
    {
        Run run;
        if (client == QLatin1String("lesson")) {
            auto learning = std::make_shared<LearningController>(nullptr, m_store, server.url("/api/learn"), kToken);
            learning->startLesson(QStringLiteral("greetings"), true);
            run.keep = {learning};
            run.done = [learning] { return !learning->busy(); };
            run.code = [learning] { return learning->error(); };
        } else if (client == QLatin1String("conversation")) {
            // The controller gets no service address here, unlike in the lesson branch; the
            // address and token go to the conversation, which is the client under test. The
            // conversation works on a raw pointer to the controller, so both are put in keep.
            auto learning = std::make_shared<LearningController>(nullptr, m_store);
            auto conversation = std::make_shared<LearningConversation>(learning.get(),
                server.url("/api/conversation"), kToken);
            conversation->start(learning->course().at(0).toMap().value("id").toString());
            run.keep = {conversation, learning};
            run.done = [conversation] { return !conversation->busy(); };
            run.code = [conversation] { return conversation->error(); };
        } else if (client == QLatin1String("reference")) {
            // A look-up concerns an exercise that has been answered, so a lesson of one exercise
            // is handed over ready-made with begin() and answered before the reference is
            // requested. Handing it over avoids a startLesson call, whose request would use up the
            // one answer the test has queued.
            auto learning = std::make_shared<LearningController>(nullptr, m_store, server.url("/api/learn"), kToken);
            const QJsonObject write{{"type", "write"}, {"prompt", "Ich mag Äpfel."}, {"answer", "I like pears"},
                {"options", QJsonArray()}, {"accepted", QJsonArray()}, {"hint", "h"}, {"explanation", "e"}};
            learning->begin(QJsonObject{{"title", "t"}, {"origin", "starter"}, {"exercises", QJsonArray{write}}});
            learning->answer(QStringLiteral("I like pears"));
            learning->requestReference(QStringLiteral("details"));
            run.keep = {learning};
            // The look-up reports through its own state and error values rather than through
            // busy() and error(), so both functions read the reference map again at each call.
            const auto state = [learning] { return learning->reference().value("state").toString(); };
            run.done = [state] { return state() != QLatin1String("loading"); };
            run.code = [learning] { return learning->reference().value("error").toString(); };
        } else if (client == QLatin1String("translation")) {
            auto provider = std::make_shared<Provider>(nullptr, server.url("/api/translate"), kToken);
            // The provider tells its failure by signal, so the code is kept in a shared string
            // that outlives this function. The connection is made before start(), so a failure
            // reported at once is not missed. An empty string stands for "not ended yet".
            auto failure = std::make_shared<QString>();
            connect(provider.get(), &Provider::failed, provider.get(),
                [failure](quint64, const QString &code) { *failure = code; });
            provider->start(TestSupport::textRequest(1, QStringLiteral("Hallo")));
            run.keep = {provider, failure};
            run.done = [failure] { return !failure->isEmpty(); };
            run.code = [failure] { return *failure; };
        } else if (client == QLatin1String("voice")) {
            auto voice = std::make_shared<VoiceService>(m_session.get(), nullptr, server.url("/api/speech"), kToken);
            voice->speakLearning(QStringLiteral("Hello"), QStringLiteral("en"), true);
            run.keep = {voice};
            run.done = [voice] { return !voice->error().isEmpty(); };
            run.code = [voice] { return voice->error(); };
        } else if (client == QLatin1String("transcription")) {
            // The recording is 56 bytes laid out like the start of a WAV file: 4 for RIFF, 4 for a
            // length, 8 for "WAVEfmt " and 40 zeros. The upload is therefore tiny and the answer
            // is what the measured bytes and memory come from.
            auto import = std::make_shared<AudioImport>(m_session.get(), server.url("/api/transcribe"), kToken, 100000);
            import->select(QByteArray("RIFF") + QByteArray(4, '\x10') + "WAVEfmt " + QByteArray(40, '\0'),
                QStringLiteral("talk.wav"));
            import->transcribe();
            run.keep = {import};
            run.done = [import] { return !import->error().isEmpty(); };
            run.code = [import] { return import->error(); };
        } else if (client == QLatin1String("speech model")) {
            // One file of 1 MiB, fetched on this thread (its own event loop runs the server).
            const QJsonObject manifest{{"files", QJsonObject{{"model.onnx",
                QJsonObject{{"bytes", 1048576}, {"sha256", QString(64, QLatin1Char('a'))}}}}}};
            // prepare() returns when the download has ended, so the whole exchange takes place
            // inside start(). By the time the caller looks, done can answer true straight away and
            // code merely puts the stored result into words. The manifest announces 1048576 bytes,
            // the same figure the speech model rows give as the limit.
            SpeechModel::Source source;
            source.base = server.url("/model/");
            const std::atomic<bool> cancel{false};
            const bool prepared = SpeechModel::prepare(m_dir.filePath("model"), true, cancel, [](int) {},
                manifest, source);
            run.done = [] { return true; };
            run.code = [prepared] { return prepared ? QStringLiteral("prepared") : QStringLiteral("failed"); };
        }
        return run;
    }

private slots:
    // Runs once before the tests, and a failure here keeps QTest from running them. It therefore
    // checks what they rely on: the temporary folder, a resettable memory peak, and the audio
    // server the voice client needs.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(resetPeak(), "the peak resident size cannot be reset here");
        QVERIFY2(m_audioDevices, "the test's PulseAudio server did not start");
        m_session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), m_dir.filePath("s.ini"));
        m_store = m_dir.filePath("learning-v1.json");
        // The store holds one learner and names the same id, "p1", as its second argument; the two
        // have to agree for the learner to be the one in use.
        QJsonObject learner = LearnerFixtures::profile("p1", "en-US");
        learner.insert("name", "Zed");
        QVERIFY(LearnerFixtures::writeFile(m_store, LearnerFixtures::store({learner}, "p1")));
    }

    void answerStaysBounded_data()
    {
        using Framing = Response::Framing;
        // Each row has to supply its values in this order and with exactly these types, or QTest
        // stops the run. A bare string literal is stored as a QString, which suits the client and
        // code columns, while the content type and the limit need their explicit QByteArray and
        // qint64.
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<qint64>("limit"); // the most the client's answer may hold
        QTest::addColumn<QString>("code");

        QTest::addRow("lesson, chunks") << "lesson" << 200 << QByteArray("application/json") << Framing::Chunked
                                        << qint64(131072) << "lesson";
        QTest::addRow("lesson, failure with a length") << "lesson" << 503 << QByteArray("application/json")
                                                       << Framing::Length << qint64(131072) << "lesson";
        // The conversation has two limits, 65536 bytes for a stream and 32768 for the body of a
        // failed request, and two codes to go with them. Its refusal rows further down use the
        // smaller one, as 401 and 407 are failures too.
        QTest::addRow("conversation, stream") << "conversation" << 200 << QByteArray("text/event-stream")
                                              << Framing::Chunked << qint64(65536) << "lesson";
        QTest::addRow("conversation, failure") << "conversation" << 503 << QByteArray("text/event-stream")
                                               << Framing::Close << qint64(32768) << "network";
        QTest::addRow("reference look-up") << "reference" << 200 << QByteArray("text/event-stream")
                                           << Framing::Chunked << qint64(1048576) << "offline";
        QTest::addRow("translation, stream") << "translation" << 200 << QByteArray("text/event-stream")
                                             << Framing::Chunked << qint64(1048576) << "offline";
        QTest::addRow("translation, failure") << "translation" << 503 << QByteArray("application/json")
                                              << Framing::Length << qint64(1048576) << "server";
        // The largest limit in the table. With it the server may send up to 2 * 28800000 + 2097152
        // = 59697152 bytes, so this row needs far more time and memory than the others.
        QTest::addRow("voice") << "voice" << 200 << QByteArray("audio/pcm") << Framing::Chunked << qint64(28800000)
                               << "voiceUnavailable";
        QTest::addRow("transcription") << "transcription" << 200 << QByteArray("application/json")
                                       << Framing::Chunked << qint64(524288) << "malformed";
        QTest::addRow("speech model") << "speech model" << 200 << QByteArray("application/octet-stream")
                                      << Framing::Close << qint64(1048576) << "failed";
        // A 401 or 407 answer ends at its head, whatever its body.
        const QList<std::tuple<QString, qint64, QString, QString>> refusals = {
            {"lesson", 131072, "network", "network"},
            {"conversation", 32768, "network", "network"},
            {"translation", 1048576, "auth", "offline"},
            {"transcription", 524288, "auth", "offline"},
            {"reference", 1048576, "auth", "offline"},
            {"voice", 28800000, "voiceUnavailable", "voiceUnavailable"},
            {"speech model", 1048576, "failed", "failed"},
        };
        // Each client gets both refusals, because its codes for them can differ: translation, for
        // example, reports "auth" for 401 but "offline" for 407. The body offered is endless here
        // as well, so a client that read it regardless would exceed the same bounds.
        for (const auto &[client, limit, code401, code407] : refusals) {
            QTest::addRow("%s, 401", qPrintable(client)) << client << 401 << QByteArray("application/json")
                                                         << Framing::Chunked << limit << code401;
            QTest::addRow("%s, 407", qPrintable(client)) << client << 407 << QByteArray("application/json")
                                                         << Framing::Chunked << limit << code407;
        }
    }

    // Lets one client meet an answer that goes on far past its limit, then checks three things:
    // the client's error code, the bytes the server could hand over, and the growth of the
    // process's peak memory. The bytes are counted on the server's side, so data that was buffered
    // but never read by the client counts too.
    void answerStaysBounded()
    {
        QFETCH(QString, client);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(Response::Framing, framing);
        QFETCH(qint64, limit);
        QFETCH(QString, code);

        TestServer server;
        QVERIFY(server.listen());
        // For the lesson's limit of 131072 the cap comes to 4 * 131072 + 67108864 = 67633152
        // bytes, while the check below allows 2 * 131072 + 2097152 = 2359296. A client that reads
        // to the end is thus far outside the bound, and the test still ends.
        Response endless = Response::endless(status, type, framing);
        // Far past the bounds below, so that an unbounded client shows, yet finite.
        endless.endlessCap = 4 * limit + (qint64(64) << 20);
        server.enqueue(endless);

        // The baseline is taken just before the peak is reset, so memory that earlier rows left
        // behind is in both figures and drops out of the difference.
        const qint64 before = statusBytes("VmRSS");
        QVERIFY(resetPeak());
        Run run = start(client, server);
        // Calling an empty std::function would throw, so a client name that start() does not know
        // is caught here as a plain test failure.
        QVERIFY(run.done);
        QVERIFY(QTest::qWaitFor(run.done, 30000));
        QCOMPARE(run.code(), code);
        // The client let go of the connection, so the server stops.
        QVERIFY(QTest::qWaitFor([&] { return !server.endlessRunning(); }, 30000));
        // Read before the client is released and after the server has stopped, so the peak covers
        // the whole exchange. The server runs in this process, so its buffers are part of the
        // figure, which is one reason for the allowance on top of the limit.
        const qint64 peak = statusBytes("VmHWM");
        run = Run();

        // Final at this point, because the wait above has seen the endless answer stop.
        const qint64 sent = server.endlessSent();
        const qint64 grown = peak - before;
        qInfo("%s: %lld bytes sent, peak resident size grew by %lld bytes", qPrintable(client), sent, grown);
        QVERIFY2(sent <= 2 * limit + kTransportSlack, qPrintable(QString::number(sent)));
#if !defined(__SANITIZE_ADDRESS__)
        // (AddressSanitizer keeps freed memory aside, so its peak says nothing here.)
        QVERIFY2(grown <= 3 * limit + kMemorySlack, qPrintable(QString::number(grown)));
#endif
    }

    // Our transport ends each answer with the error and signals Qt's own gives
    // it, since every caller decides on both the error and the status.
    void replyEndsAsQtWould_data()
    {
        using End = Response::End;
        using Framing = Response::Framing;
        // Each row pairs a status, a way of framing the body and a way of ending it with the error
        // Qt reports. The body column is what the reader must have received, also when the answer
        // ends in an error.
        QTest::addColumn<int>("status");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<End>("end");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("length") << 200 << Framing::Length << End::Complete << QNetworkReply::NoError
                                << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("chunks") << 200 << Framing::Chunked << End::Complete << QNetworkReply::NoError
                                << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("until close") << 200 << Framing::Close << End::Complete << QNetworkReply::NoError
                                     << QByteArray("{\"a\":1}{\"b\":2}");
        // Data that arrived before the connection broke still has to reach the reader; the error
        // comes in addition to it and does not replace it. The next two rows ask the same of a
        // chunked body and of a reset connection, all three with one error code.
        QTest::addRow("broken off") << 200 << Framing::Length << End::Disconnect
                                    << QNetworkReply::RemoteHostClosedError << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("broken chunks") << 200 << Framing::Chunked << End::Disconnect
                                       << QNetworkReply::RemoteHostClosedError << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("reset") << 200 << Framing::Chunked << End::Reset << QNetworkReply::RemoteHostClosedError
                               << QByteArray("{\"a\":1}{\"b\":2}");
        // A 204 answer has no body by definition, so nothing may be delivered although the script
        // adds its two pieces for this row as for the others.
        QTest::addRow("no content") << 204 << Framing::Length << End::Complete << QNetworkReply::NoError << QByteArray();
        // Counts as a success because the test asks for manual redirects: the 301 and its body are
        // handed to the caller as they are, and no second request is made.
        QTest::addRow("redirect") << 301 << Framing::Length << End::Complete << QNetworkReply::NoError
                                  << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("bad request") << 400 << Framing::Length << End::Complete
                                     << QNetworkReply::ProtocolInvalidOperationError << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("forbidden") << 403 << Framing::Chunked << End::Complete << QNetworkReply::ContentAccessDenied
                                   << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("not found") << 404 << Framing::Length << End::Complete << QNetworkReply::ContentNotFoundError
                                   << QByteArray("{\"a\":1}{\"b\":2}");
        // Qt has codes of its own for some statuses and a general one for the rest of each class.
        // 429 stands for the unnamed 4xx statuses here, and 502 further down for the unnamed 5xx
        // ones.
        QTest::addRow("too many") << 429 << Framing::Length << End::Complete << QNetworkReply::UnknownContentError
                                  << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("server error") << 500 << Framing::Length << End::Complete
                                      << QNetworkReply::InternalServerError << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("unavailable") << 503 << Framing::Close << End::Complete
                                     << QNetworkReply::ServiceUnavailableError << QByteArray("{\"a\":1}{\"b\":2}");
        QTest::addRow("gateway") << 502 << Framing::Length << End::Complete << QNetworkReply::UnknownServerError
                                 << QByteArray("{\"a\":1}{\"b\":2}");
        // Ends at its head: the body is never read.
        QTest::addRow("unauthorised") << 401 << Framing::Length << End::Stall
                                      << QNetworkReply::AuthenticationRequiredError << QByteArray();
        // The scripted body stalls, so a transport that waited for its end would run into the
        // test's 10 second limit instead of finishing with the error.
        QTest::addRow("proxy authentication") << 407 << Framing::Chunked << End::Stall
                                              << QNetworkReply::ProxyAuthenticationRequiredError << QByteArray();
    }

    // Sends one POST and writes down the order of the signals as well as the outcome, because
    // callers act on both. It then looks at what the server recorded, so the request headers are
    // checked on the receiving side.
    void replyEndsAsQtWould()
    {
        QFETCH(int, status);
        QFETCH(Response::Framing, framing);
        QFETCH(Response::End, end);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(QByteArray, body);
        TestServer server;
        QVERIFY(server.listen());
        Response response = Response::json(status, "{\"a\":1}");
        response.piece("{\"b\":2}", 50);
        response.framing = framing;
        response.end = end;
        server.enqueue(response);

        QNetworkAccessManager network;
        QNetworkRequest request(server.url("/x"));
        request.setRawHeader("Authorization", "Bearer t");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Without this the 301 row would depend on Qt's default redirect policy; a manual one
        // makes the redirect itself the answer.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = BoundedReply::post(network, request, "{}", 65536);
        QStringList order;
        QByteArray read;
        connect(reply, &QNetworkReply::metaDataChanged, reply, [&] { order << "head"; });
        // Several readyRead signals in a row are noted as one "data", since the network decides
        // how many pieces a body arrives in. Asking for the last entry relies on the head having
        // been announced first; the list must not be empty here.
        connect(reply, &QNetworkReply::readyRead, reply, [&] {
            if (order.last() != "data")
                order << "data";
            read += reply->readAll();
        });
        connect(reply, &QNetworkReply::errorOccurred, reply, [&] { order << "error"; });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        order << "finished";
        read += reply->readAll();

        QCOMPARE(reply->error(), error);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), QByteArray("Scripted"));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("application/json"));
        QCOMPARE(read, body);
        // The expected order is built from the row. A broken body gives head, data, error,
        // finished; a 401 gives head, error, finished; a 204 gives head, finished.
        QStringList expected{"head"};
        if (!body.isEmpty())
            expected << "data";
        if (error != QNetworkReply::NoError)
            expected << "error";
        expected << "finished";
        QCOMPARE(order, expected);

        // value(0) gives an empty record if no request arrived, so the comparisons below fail
        // instead of reading past the end of the list. The reference keeps the returned copy alive
        // until the end of the function.
        const TestSupport::RecordedRequest &sent = server.requests().value(0);
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer t"));
        // Two is the length of the posted "{}", so the body's size was announced rather than sent
        // in chunks.
        QCOMPARE(sent.header("Content-Length"), QByteArray("2"));
        QVERIFY(sent.header("Accept-Encoding").contains("gzip"));
        // The exact list matters: each encoding offered here has to be one the transport can
        // decode, which the rows of answerFramingAndEncoding check for all four. Adding one here
        // calls for a row there.
        QCOMPARE(sent.header("Accept-Encoding"), QByteArray("gzip, deflate, br, zstd"));
        delete reply;
    }

    // Qt's codes for a connection that fails or makes no progress.
    void replyFailsAsQtWould()
    {
        // Covers two failures that have no complete answer. The first server sends a head and one
        // byte and then stalls, so the 300 ms transfer time-out has to end the request, which Qt
        // reports as a cancelled operation.
        TestServer server;
        QVERIFY(server.listen());
        Response stall = Response::json(200, "{");
        stall.end = Response::End::Stall;
        server.enqueue(stall);
        QNetworkAccessManager network;
        QNetworkRequest request(server.url("/x"));
        request.setTransferTimeout(300);
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, request, 65536));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);

        QUrl closed;
        {
            // A server that has listened and is then destroyed leaves a port number with nobody
            // behind it, so connecting to it is refused at once rather than timing out.
            TestServer gone;
            QVERIFY(gone.listen());
            closed = gone.url("/x");
        }
        reply.reset(BoundedReply::get(network, QNetworkRequest(closed), 65536));
        // A new spy is needed, because the first one watched the reply that reset() has just
        // deleted.
        QSignalSpy refused(reply.get(), &QNetworkReply::finished);
        QVERIFY(refused.wait(10000));
        QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
    }

    // A user whose only way out is a proxy is served: one named in the
    // environment or set for the application, reaching a host name that only
    // the proxy resolves; a proxy that asks for credentials is Qt's error.
    void requestGoesThroughTheProxy_data()
    {
        QTest::addColumn<bool>("environment");
        QTest::addColumn<QByteArray>("credentials");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addRow("https_proxy") << true << QByteArray() << QNetworkReply::NoError;
        QTest::addRow("application proxy") << false << QByteArray() << QNetworkReply::NoError;
        QTest::addRow("proxy asks for credentials") << true << QByteArray("user:secret")
                                                    << QNetworkReply::ProxyAuthenticationRequiredError;
    }

    // Gives the client a proxy in one of two ways and checks from both ends: the proxy must have
    // been asked for exactly one target, and the server must have seen the request only if the
    // proxy let it through.
    void requestGoesThroughTheProxy()
    {
        QFETCH(bool, environment);
        QFETCH(QByteArray, credentials);
        QFETCH(QNetworkReply::NetworkError, error);
        // Names under .test are reserved and do not exist in public DNS, so the request can
        // succeed only if the name is passed on to the proxy, which knows it from addHost. The
        // certificate is made for the same name, or the TLS handshake would fail.
        const QString host = QStringLiteral("service.sarvel.test");
        QTemporaryDir folder;
        const TestSupport::TlsIdentity identity = TestSupport::makeTlsIdentity(folder.path(), host);
        TestServer server;
        QVERIFY(server.listenTls(identity.server));
        server.enqueue(Response::json(200, "{\"a\":1}"));
        TestSupport::ConnectProxy proxy;
        QVERIFY(proxy.listen());
        proxy.addHost(host, server.url().port());
        if (!credentials.isEmpty())
            proxy.requireCredentials(credentials);

        ProxySettings settings;
        if (environment)
            qputenv("https_proxy", proxy.address().toLatin1());
        else
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
        // The server's own address supplies the scheme and port, and just the host is replaced.
        // The proxy's target is therefore the made-up name with the real port, as the comparison
        // below expects.
        QUrl address = server.url("/x");
        address.setHost(host);
        QNetworkRequest request(address);
        request.setSslConfiguration(identity.client);
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, request, 65536));
        const QByteArray read = fetch(reply.get());

        QCOMPARE(reply->error(), error);
        // Comparing the whole list also shows that there was one attempt: with the proxy asking
        // for credentials the client does not try again.
        QCOMPARE(proxy.targets(), QList<QByteArray>{(host + ':' + QString::number(address.port())).toLatin1()});
        if (error == QNetworkReply::NoError) {
            QCOMPARE(read, QByteArray("{\"a\":1}"));
            QCOMPARE(server.requests().size(), 1);
        } else {
            QVERIFY(server.requests().isEmpty());
        }
    }

    // Qt's choice of proxy, the application's or the manager's, wins over the
    // environment's, going direct included.
    void qtsProxyChoiceWins_data()
    {
        QTest::addColumn<QString>("application"); // "direct", or empty for none
        QTest::addColumn<QString>("manager"); // "direct", "proxy", or empty for none
        QTest::addColumn<bool>("throughProxy"); // the manager's
        QTest::addRow("application goes direct") << "direct" << "" << false;
        QTest::addRow("manager goes direct") << "" << "direct" << false;
        QTest::addRow("manager's proxy over the application's choice") << "direct" << "proxy" << true;
    }

    // Two proxies are set up that can both reach the server, one named in the environment and one
    // by the manager. A wrong choice would therefore still bring the right answer, and it is the
    // count of tunnels on each proxy that tells the routes apart.
    void qtsProxyChoiceWins()
    {
        QFETCH(QString, application);
        QFETCH(QString, manager);
        QFETCH(bool, throughProxy);
        // Not a loopback name to Qt, yet libcurl resolves it to loopback itself.
        const QString host = QStringLiteral("service.localhost");
        QTemporaryDir folder;
        const TestSupport::TlsIdentity identity = TestSupport::makeTlsIdentity(folder.path(), host);
        TestServer server;
        QVERIFY(server.listenTls(identity.server));
        server.enqueue(Response::json(200, "{\"a\":1}"));
        TestSupport::ConnectProxy named;
        TestSupport::ConnectProxy environment;
        QVERIFY(named.listen());
        QVERIFY(environment.listen());
        named.addHost(host, server.url().port());
        environment.addHost(host, server.url().port());

        ProxySettings settings;
        // Set in each row, so that every case has an environment proxy to ignore; its tunnel count
        // has to stay at zero throughout.
        qputenv("https_proxy", environment.address().toLatin1());
        if (application == QLatin1String("direct"))
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QNetworkAccessManager network;
        if (manager == QLatin1String("direct"))
            network.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        else if (manager == QLatin1String("proxy"))
            network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", named.port()));
        QUrl address = server.url("/x");
        address.setHost(host);
        QNetworkRequest request(address);
        request.setSslConfiguration(identity.client);
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, request, 65536));

        QCOMPARE(fetch(reply.get()), QByteArray("{\"a\":1}"));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(environment.tunnels(), 0);
        // In the rows that go direct neither proxy may have opened a tunnel. In the last row the
        // manager's proxy must have opened exactly one, although the application is set to go
        // direct.
        QCOMPARE(named.tunnels(), throughProxy ? 1 : 0);
    }

    // The system's authorities are trusted only by a configuration that sets
    // none; a list set in the request or added to the default configuration
    // is trusted alone, as Qt's own transport does. The system's store here is
    // one the test lays out.
    void requestTrustsOnlyItsAuthorities_data()
    {
        QTest::addColumn<bool>("serverInSystem"); // or the other authority is, and the server's is set
        QTest::addColumn<QString>("setIn"); // "request", "default", or empty for nowhere
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addRow("the system's store") << true << "" << QNetworkReply::NoError;
        QTest::addRow("the request's own authority alone") << true << "request"
                                                           << QNetworkReply::SslHandshakeFailedError;
        QTest::addRow("an authority added to the default configuration") << false << "default"
                                                                         << QNetworkReply::NoError;
        QTest::addRow("the default configuration's authorities alone") << true << "default"
                                                                       << QNetworkReply::SslHandshakeFailedError;
    }

    // Makes two unrelated authorities, puts one in the system's store and, depending on the row,
    // sets the other in a configuration. Qt's transport and ours then send the same request, and
    // both must end with the row's error.
    void requestTrustsOnlyItsAuthorities()
    {
        QFETCH(bool, serverInSystem);
        QFETCH(QString, setIn);
        QFETCH(QNetworkReply::NetworkError, error);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir root(folder.path());
        QVERIFY(root.mkdir("server") && root.mkdir("other") && root.mkdir("store"));
        const TestSupport::TlsIdentity server = TestSupport::makeTlsIdentity(root.filePath("server"));
        const QSslCertificate serverAuthority = server.server.localCertificate();
        const QSslCertificate otherAuthority =
            TestSupport::makeTlsIdentity(root.filePath("other"), QString(), "Other authority")
                .server.localCertificate();
        QVERIFY(!serverAuthority.isNull() && !otherAuthority.isNull());
        // The server's certificate goes to the store or to the configuration, and the other
        // authority takes the remaining place. With serverInSystem true and the other one set in
        // the request, the handshake must fail; if the system's store were consulted as well, it
        // would succeed.
        const QSslCertificate system = serverInSystem ? serverAuthority : otherAuthority;
        const QSslCertificate set = serverInSystem ? otherAuthority : serverAuthority;
        // Laid out as ca-certificates does: one bundle, a file per authority and its hash link.
        const QString store = root.filePath("store");
        QVERIFY(TestSupport::writeFile(store + "/ca-certificates.crt", system.toPem()));
        QVERIFY(TestSupport::writeFile(store + "/authority.pem", system.toPem()));
        // Creates the links named after each certificate's hash, by which OpenSSL finds an
        // authority in a folder. A missing openssl program makes waitForFinished return false and
        // fails the test here.
        QProcess rehash;
        rehash.start(QStringLiteral("openssl"), {QStringLiteral("rehash"), store});
        QVERIFY(rehash.waitForFinished(60000));
        QCOMPARE(rehash.exitCode(), 0);

        TestServer tls;
        QVERIFY(tls.listenTls(server.server));
        // Two answers, one for each transport. In rows where the handshake fails they stay in the
        // queue unused.
        tls.enqueue(Response::json(200, "{}"));
        tls.enqueue(Response::json(200, "{}"));
        QNetworkRequest request(tls.url("/x"));
        // The default configuration applies to the whole process, so it is saved here and put back
        // right after the run. That happens before the skip and the comparisons below, any of
        // which may leave the function and would otherwise pass the change on to later tests.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        if (setIn == QLatin1String("request")) {
            QSslConfiguration own = request.sslConfiguration();
            own.setCaCertificates({set});
            request.setSslConfiguration(own);
        } else if (setIn == QLatin1String("default")) {
            QSslConfiguration added = saved;
            added.addCaCertificate(set);
            QSslConfiguration::setDefaultConfiguration(added);
        }
        const SystemStoreRun run = withSystemStore(store, request);
        QSslConfiguration::setDefaultConfiguration(saved);
        if (!run.skip.isEmpty())
            QSKIP(qPrintable(run.skip));

        // Checks the setup first: the system's list as Qt read it must hold the chosen certificate
        // and nothing else. It may appear more than once, since the bundle and the single file
        // both contain it.
        QVERIFY(!run.systemSeen.isEmpty());
        for (const QSslCertificate &seen : run.systemSeen)
            QCOMPARE(seen, system);
        // Qt's own result is compared first. If it differs, the row's expectation does not hold
        // for this Qt, and our transport's result would say little.
        QCOMPARE(run.qts, error);
        QCOMPARE(run.ours, error);
    }

    // Concurrent requests to one host share at most six connections, as Qt's
    // do, and every one is answered.
    void concurrentRequestsShareSixConnections()
    {
        // Far above the six connections allowed, so most requests have to wait for a connection
        // that another one gives back.
        constexpr int count = 50;
        TestServer server;
        QVERIFY(server.listen());
        QList<QByteArray> expected;
        for (int i = 0; i < count; ++i) {
            expected.append("{\"n\":" + QByteArray::number(i) + "}");
            server.enqueue(Response::json(200, expected.last()));
        }
        QNetworkAccessManager network;
        // Declared after the manager, so that the replies are destroyed before it.
        std::vector<std::unique_ptr<QNetworkReply>> replies;
        QList<QByteArray> answers;
        for (int i = 0; i < count; ++i) {
            QNetworkReply *reply = BoundedReply::get(network, QNetworkRequest(server.url("/x")), 65536);
            // A failed reply adds its error text in place of a body. The count still reaches 50,
            // so the wait ends, and the comparison then shows what went wrong.
            connect(reply, &QNetworkReply::finished, reply, [&answers, reply] {
                answers.append(reply->error() == QNetworkReply::NoError ? reply->readAll()
                                                                        : reply->errorString().toUtf8());
            });
            replies.emplace_back(reply);
        }
        QVERIFY(QTest::qWaitFor([&] { return answers.size() == count; }, 30000));
        // Answers come back in no fixed order, so both lists are sorted. The order is by bytes,
        // with {"n":10} ahead of {"n":2}, which does no harm as both sides are sorted alike.
        std::sort(answers.begin(), answers.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(answers, expected);
        QVERIFY2(server.acceptedConnections() <= 6, qPrintable(QString::number(server.acceptedConnections())));
    }

    // A request is answered at once while others wait for their heads: on
    // plain HTTP it opens a connection of its own rather than waiting to learn
    // whether a busy one multiplexes, and one manager's six waiting requests
    // leave another manager's connections alone, as Qt keeps a pool per manager.
    void requestIsNotHeldByOthersWaiting_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<bool>("sameManager");
        QTest::addRow("plain HTTP, one waiting on the same manager") << false << 1 << true;
        QTest::addRow("HTTPS, one waiting on the same manager") << true << 1 << true;
        QTest::addRow("plain HTTP, six waiting on another manager") << false << 6 << false;
        QTest::addRow("HTTPS over HTTP/1.1, six waiting on another manager") << true << 6 << false;
    }

    // Parks some requests on answers whose heads are long in coming, then sends one more and
    // expects it to be answered meanwhile. The last check, that no parked request has finished,
    // proves that the answer did not merely come after them.
    void requestIsNotHeldByOthersWaiting()
    {
        QFETCH(bool, tls);
        QFETCH(int, waiting);
        QFETCH(bool, sameManager);
        QTemporaryDir folder;
        TestSupport::TlsIdentity identity;
        TestServer server;
        if (tls) {
            identity = TestSupport::makeTlsIdentity(folder.path());
            QVERIFY(server.listenTls(identity.server));
        } else {
            QVERIFY(server.listen());
        }
        Response slow = Response::json(200, "{\"slow\":true}");
        // Two minutes is longer than the waits below, 20 seconds for the requests to arrive and 20
        // in fetch(), so the parked requests are still open at the end.
        slow.headDelayMs = 120000;
        for (int i = 0; i < waiting; ++i)
            server.enqueue(slow);
        server.enqueue(Response::json(200, "{\"n\":1}"));
        const auto request = [&](const QString &path) {
            QNetworkRequest request(server.url(path));
            if (tls)
                request.setSslConfiguration(identity.client);
            return request;
        };
        QNetworkAccessManager network;
        QNetworkAccessManager other;
        QSignalSpy received(&server, &TestServer::requestReceived);
        std::vector<std::unique_ptr<QNetworkReply>> held;
        for (int i = 0; i < waiting; ++i)
            held.emplace_back(BoundedReply::get(network, request("/slow"), 65536));
        // The server has to have received the slow requests before the next one is sent. Otherwise
        // that one could take a delayed answer from the queue and leave its own to a parked
        // request.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), waiting, 20000);

        // With six waiting, the request goes through the other manager, because on the same one it
        // would rightly queue behind the limit of six connections to a host.
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(sameManager ? network : other, request("/next"), 65536));
        QCOMPARE(fetch(reply.get()), QByteArray("{\"n\":1}"));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(server.requests().last().path, QByteArray("/next"));
        for (const auto &waiter : held)
            QVERIFY(!waiter->isFinished());
    }

    // A read-ahead of any size, read a little at each readyRead by any of
    // QIODevice's calls: the transfer goes on as the reader makes room, the
    // whole body arrives, and no more than the read-ahead and one write of
    // libcurl's is held.
    void smallReadAheadReadInPieces_data()
    {
        QTest::addColumn<qint64>("readAhead");
        QTest::addColumn<QString>("call");
        // Three sizes and six ways of reading give 18 rows. A read-ahead of one byte is the
        // hardest case, as the transfer then has to pause and resume around single bytes.
        for (const qint64 readAhead : {qint64(1), qint64(4096), qint64(16384)}) {
            for (const char *call : {"read(1024)", "getChar", "readLine", "peek, then read", "readAll",
                                     "canReadLine, then readLine"})
                QTest::addRow("%lld bytes, %s", readAhead, call) << readAhead << QString::fromLatin1(call);
        }
    }

    void smallReadAheadReadInPieces()
    {
        QFETCH(qint64, readAhead);
        QFETCH(QString, call);
        // Lines of 64 bytes, 48 KiB in all: three writes of libcurl's. A reader
        // of whole lines waits for a line longer than the read-ahead, as on
        // any buffered QIODevice, so its lines fit; its last line has no end.
        const bool wholeLines = call == QLatin1String("canReadLine, then readLine");
        // The line width is capped by the read-ahead, since a longer line could never be complete
        // in the buffer. With a read-ahead of 1 a line is just its newline and the body has 49152
        // of them; with 4096 lines are 64 bytes and there are 768. The other ways of reading use
        // 64 throughout.
        const qsizetype width = wholeLines ? qsizetype(qMin(readAhead, qint64(64))) : 64;
        QByteArray body;
        for (int i = 0; body.size() < 49152; ++i) {
            // A running number, a space and a changing letter make the lines differ, so a piece
            // that is lost, repeated or out of place changes the body. The 63 bytes are then cut
            // to the width less one to leave room for the newline.
            const QByteArray line = QByteArray::number(i).rightJustified(6, '0') + ' ' + QByteArray(56, 'a' + i % 26);
            body += line.left(width - 1) + '\n';
        }
        if (wholeLines)
            body += QByteArray("end").left(width);
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(Response::json(200, body));
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, QNetworkRequest(server.url("/x")), readAhead));
        // heldBytes() belongs to our transport and not to QNetworkReply, so the cast is needed; it
        // also confirms that the helper returned a reply of this class.
        auto *transport = qobject_cast<CurlReply *>(reply.get());
        QVERIFY(transport);
        QByteArray read;
        qint64 held = 0;
        int brokenLines = 0;
        connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            // Sampled before anything is read, when the slot finds the most data waiting.
            held = qMax(held, transport->heldBytes());
            if (wholeLines) {
                // One signal may stand for several lines, so the loop takes all that are complete.
                // A line returned without its newline means canReadLine() promised too much, and
                // is counted. The unfinished last line stays behind for the readAll() after the
                // end.
                while (reply->canReadLine()) {
                    const QByteArray line = reply->readLine();
                    brokenLines += line.endsWith('\n') ? 0 : 1;
                    read += line;
                }
            } else if (call == QLatin1String("read(1024)")) {
                read += reply->read(1024);
            } else if (call == QLatin1String("getChar")) {
                // At most one byte is taken for each signal, so the transfer can go on only if the
                // transport notices each small bit of room and signals again.
                char c = 0;
                if (reply->getChar(&c))
                    read += c;
            } else if (call == QLatin1String("readLine")) {
                read += reply->readLine(1024);
            } else if (call == QLatin1String("peek, then read")) {
                // Peeking must leave the data in place: the read that follows asks for just as
                // many bytes as were seen, and the comparison of the whole body shows whether any
                // were lost or doubled.
                read += reply->read(reply->peek(1024).size());
            } else {
                read += reply->readAll();
            }
        });
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY2(finished.wait(30000), qPrintable(QStringLiteral("stopped after %1 bytes").arg(read.size())));
        read += reply->readAll();

        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(read.size(), body.size());
        QVERIFY(read == body);
        QCOMPARE(brokenLines, 0);
        // For a read-ahead of one byte this allows 1 + 16384 = 16385 bytes. The sum is needed
        // because a write from libcurl is taken whole, even if it arrives when the buffer is
        // nearly full.
        QVERIFY2(held <= readAhead + 16384, qPrintable(QString::number(held)));
    }

    // A slot may delete the reply whose signal it serves, as Qt's reply allows:
    // what the transfer had left to tell finds no reply, and the thread's
    // transport goes on serving.
    void replyMayBeDeletedInItsSlot_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("status");
        for (const char *signal : {"uploadProgress", "metaDataChanged", "readyRead", "downloadProgress", "finished"})
            QTest::addRow("%s", signal) << QString::fromLatin1(signal) << 200;
        // Needs a status of its own, as a 200 answer raises no error signal and the reply would
        // never be deleted.
        QTest::addRow("errorOccurred") << "errorOccurred" << 503;
    }

    void replyMayBeDeletedInItsSlot()
    {
        QFETCH(QString, signal);
        QFETCH(int, status);
        TestServer server;
        QVERIFY(server.listen());
        Response response = Response::json(status, "{\"a\":1}");
        response.piece("{\"b\":2}", 50);
        response.framing = Response::Framing::Chunked;
        server.enqueue(response);
        server.enqueue(Response::json(200, "{}"));
        QNetworkAccessManager network;
        QNetworkRequest request(server.url("/x"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The guarded pointer turns null when the reply is destroyed, which is how the test sees
        // that the slot ran. The 64 KiB body gives uploadProgress something to report.
        QPointer<QNetworkReply> reply = BoundedReply::post(network, request, QByteArray(65536, ' '), 65536);
        // Deletes at once instead of using deleteLater, so the reply is gone while the transport
        // is still inside the call that raised the signal. Its connections go with it, so the slot
        // cannot run a second time.
        const auto drop = [&reply] { delete reply.data(); };
        if (signal == QLatin1String("uploadProgress"))
            connect(reply, &QNetworkReply::uploadProgress, reply, drop);
        else if (signal == QLatin1String("metaDataChanged"))
            connect(reply, &QNetworkReply::metaDataChanged, reply, drop);
        else if (signal == QLatin1String("readyRead"))
            connect(reply, &QNetworkReply::readyRead, reply, drop);
        else if (signal == QLatin1String("downloadProgress"))
            connect(reply, &QNetworkReply::downloadProgress, reply, drop);
        else if (signal == QLatin1String("errorOccurred"))
            connect(reply, &QNetworkReply::errorOccurred, reply, drop);
        else
            connect(reply, &QNetworkReply::finished, reply, drop);
        QVERIFY(QTest::qWaitFor([&] { return reply.isNull(); }, 10000));
        // Leaves time for the rest of the answer, whose second piece is sent separately, to arrive
        // after the reply has gone.
        QTest::qWait(150);

        // A second request on the same manager shows that the deletion left the transport working
        // for others.
        std::unique_ptr<QNetworkReply> next(BoundedReply::get(network, QNetworkRequest(server.url("/y")), 65536));
        QCOMPARE(fetch(next.get()), QByteArray("{}"));
        QCOMPARE(next->error(), QNetworkReply::NoError);
    }

    // Requests in a row, each from its own manager as each client has one,
    // share one connection.
    void requestsInARowShareOneConnection()
    {
        TestServer server;
        QVERIFY(server.listen());
        for (int i = 0; i < 5; ++i)
            server.enqueue(Response::json(200, "{\"n\":" + QByteArray::number(i) + "}"));
        // The manager and the reply live for one round only. A single accepted connection at the
        // end therefore means that the connection outlived the manager it was first opened for.
        for (int i = 0; i < 5; ++i) {
            QNetworkAccessManager network;
            QNetworkRequest request(server.url("/x"));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            std::unique_ptr<QNetworkReply> reply(BoundedReply::post(network, request, "{}", 65536));
            QCOMPARE(fetch(reply.get()), "{\"n\":" + QByteArray::number(i) + "}");
            QCOMPARE(reply->error(), QNetworkReply::NoError);
        }
        QCOMPARE(server.requests().size(), 5);
        QCOMPARE(server.acceptedConnections(), 1);
    }

    // Neither a head sent a byte at a time nor endless interim heads hold a
    // request open past its transfer time-out.
    void headMustArriveWithinTheTimeout_data()
    {
        QTest::addColumn<int>("dripMs");
        QTest::addColumn<int>("interimMs");
        QTest::addRow("dripped head") << 100 << 0;
        QTest::addRow("flood of 100 Continue") << 0 << 20;
    }

    // Checks that the time-out covers the whole head. If each byte or each interim head restarted
    // the clock, neither script would ever run into it, as both send something far more often than
    // once a second.
    void headMustArriveWithinTheTimeout()
    {
        QFETCH(int, dripMs);
        QFETCH(int, interimMs);
        // At 100 ms a byte, the status line "HTTP/1.1 200 Scripted" with its line end already
        // takes 23 * 100 = 2300 ms, so the dripped head cannot be complete in time. The bound
        // below, twice the time-out, leaves room for a slow machine.
        constexpr int timeout = 1000;
        TestServer server;
        QVERIFY(server.listen());
        Response response = Response::json(200, "{}");
        response.headDripMs = dripMs;
        response.interimEveryMs = interimMs;
        server.enqueue(response);
        QNetworkAccessManager network;
        QNetworkRequest request(server.url("/x"));
        request.setTransferTimeout(timeout);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, request, 65536));
        fetch(reply.get());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY2(clock.elapsed() < 2 * timeout, qPrintable(QString::number(clock.elapsed())));
    }

    // Lengths that disagree are refused; a compressed body is decoded, and one
    // in an encoding that cannot be decoded is refused, never passed on as it came.
    void answerFramingAndEncoding_data()
    {
        using Framing = Response::Framing;
        QTest::addColumn<HeaderList>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<QByteArray>("read");
        // These are 14 bytes, which explains the lengths below: "14" agrees with the body and 5
        // does not. In hexadecimal, as chunk sizes are written, 14 is e.
        const QByteArray plain = "{\"a\":1}{\"b\":2}";
        const QByteArray gzip = QByteArray::fromHex("1f8b0800000000000203ab564a54b232acad564a52b232aa05004301fd1c0e000000");
        QTest::addRow("two lengths") << HeaderList{{"Content-Length", "5"}} << plain << Framing::Length
                                     << QNetworkReply::ProtocolFailure << QByteArray();
        QTest::addRow("two lengths in one header") << HeaderList{{"Content-Length", "14, 5"}} << plain << Framing::Close
                                                   << QNetworkReply::ProtocolFailure << QByteArray();
        // A repeated length that says the same is harmless and accepted; it is the disagreement in
        // the two rows above that makes the end of the body ambiguous.
        QTest::addRow("the same length twice") << HeaderList{{"Content-Length", "14"}} << plain << Framing::Length
                                               << QNetworkReply::NoError << plain;
        QTest::addRow("gzip") << HeaderList{{"Content-Encoding", "gzip"}} << gzip << Framing::Length
                              << QNetworkReply::NoError << plain;
        QTest::addRow("gzip in chunks") << HeaderList{{"Content-Encoding", "gzip"}} << gzip << Framing::Chunked
                                        << QNetworkReply::NoError << plain;
        QTest::addRow("unknown encoding") << HeaderList{{"Content-Encoding", "x-squeeze"}} << plain << Framing::Length
                                          << QNetworkReply::ProtocolFailure << QByteArray();
        HeaderList many;
        for (int i = 0; i < 9000; ++i)
            many.append({QByteArray("X-Line"), QByteArray("v")});
        QTest::addRow("9000 header lines") << many << plain << Framing::Length << QNetworkReply::ProtocolFailure
                                           << QByteArray();
        // The header promises gzip but the body is plain text, so decoding fails at the first
        // bytes and the reader must get nothing.
        QTest::addRow("broken gzip") << HeaderList{{"Content-Encoding", "gzip"}} << plain << Framing::Length
                                     << QNetworkReply::ProtocolFailure << QByteArray();
        // Every encoding we ask for, deflate both wrapped and raw as Qt takes it.
        for (const QByteArray encoding : {"deflate", "deflate-raw", "br", "zstd"}) {
            // The name used for the compressor and the one sent in the header can differ, as with
            // deflate-raw, so the header's value comes from a helper.
            const HeaderList named{{"Content-Encoding", TestSupport::encodingHeader(encoding)}};
            const QByteArray body = TestSupport::compress(encoding, plain);
            QTest::addRow("%s", encoding.constData()) << named << body << Framing::Length << QNetworkReply::NoError
                                                      << plain;
            QTest::addRow("%s in chunks", encoding.constData()) << named << body << Framing::Chunked
                                                                << QNetworkReply::NoError << plain;
        }
        const QByteArray member = TestSupport::compress("gzip", plain);
        // The gzip format allows several members one after the other, and their contents join up.
        // Stopping after the first would silently lose half of this body.
        QTest::addRow("two gzip members") << HeaderList{{"Content-Encoding", "gzip"}} << member + member
                                          << Framing::Length << QNetworkReply::NoError << plain + plain;
        // Every byte decoded, but its length and check never came: not a success.
        QTest::addRow("gzip cut short") << HeaderList{{"Content-Encoding", "gzip"}} << member.chopped(4)
                                        << Framing::Length << QNetworkReply::ProtocolFailure << plain;
        // A gzip member ends in eight bytes, a checksum and a size. With four of them cut off the
        // data itself is complete, so the reader has all 14 bytes, yet the reply has to end in an
        // error.
        QTest::addRow("gzip cut short, in chunks") << HeaderList{{"Content-Encoding", "gzip"}} << member.chopped(4)
                                                   << Framing::Chunked << QNetworkReply::ProtocolFailure << plain;
        QTest::addRow("two encodings at once") << HeaderList{{"Content-Encoding", "gzip, br"}} << member
                                               << Framing::Length << QNetworkReply::ProtocolFailure << QByteArray();
        QTest::addRow("200 KiB header line") << HeaderList{{"X-Line", QByteArray(200 * 1024, 'v')}} << plain
                                             << Framing::Length << QNetworkReply::ProtocolFailure << QByteArray();
        // Chunks framed by hand, on a connection that closes after them.
        const HeaderList chunked{{"Transfer-Encoding", "chunked"}};
        // The digit is right, e for 14 bytes, and the sign alone makes the size invalid. A parser
        // that accepts signed numbers would let it pass.
        QTest::addRow("negative chunk size") << chunked << QByteArray("-e\r\n" + plain + "\r\n0\r\n\r\n")
                                             << Framing::Close << QNetworkReply::ProtocolFailure << QByteArray();
        QTest::addRow("chunk size past 63 bits") << chunked
                                                 << QByteArray("ffffffffffffffff\r\n" + plain + "\r\n0\r\n\r\n")
                                                 << Framing::Close << QNetworkReply::ProtocolFailure << QByteArray();
        // The value is again 14, but written with 16 leading zeros. The row fixes a limit on the
        // number of digits, independent of the value they give.
        QTest::addRow("chunk size of 17 digits") << chunked
                                                 << QByteArray("0000000000000000e\r\n" + plain + "\r\n0\r\n\r\n")
                                                 << Framing::Close << QNetworkReply::ProtocolFailure << QByteArray();
    }

    void answerFramingAndEncoding()
    {
        QFETCH(HeaderList, headers);
        QFETCH(QByteArray, body);
        QFETCH(Response::Framing, framing);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(QByteArray, read);
        TestServer server;
        QVERIFY(server.listen());
        Response response = Response::json(200, body);
        // The row's headers are set before the framing, and the server writes its own framing on
        // top. That is how the rows with Framing::Length end up with two Content-Length headers.
        for (const auto &[name, value] : headers)
            response.header(name, value);
        response.framing = framing;
        server.enqueue(response);
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, QNetworkRequest(server.url("/x")), 65536));
        // The body is compared even when an error is expected: most refusals must have delivered
        // nothing, while a gzip stream cut short has delivered all it decoded.
        QCOMPARE(fetch(reply.get()), read);
        QCOMPARE(reply->error(), error);
        // Once the body is decoded, the length from the head would describe the compressed bytes,
        // and a caller relying on it would expect the wrong size.
        if (error == QNetworkReply::NoError && headers.value(0).first == "Content-Encoding")
            QVERIFY2(!reply->hasRawHeader("Content-Length"), "a decoded body keeps the encoded length");
    }

    // A body that decodes far past what was sent, read slowly under a 64 KiB
    // read buffer: the transport holds no more than the buffer and a write of
    // libcurl's, and ends the answer with Qt's error once the decoded size
    // passes the request's threshold at more than Qt's ratio, long before the
    // bomb is spent. A threshold of -1 lets it through whole.
    void decompressionBombStaysBounded_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<qint64>("decoded"); // what the bomb decodes to
        QTest::addColumn<qint64>("threshold"); // 0: the request's default
        QTest::addColumn<int>("readEveryMs");
        QTest::addColumn<qint64>("readSize");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<qint64>("expectedRead"); // what the reader gets, give or take the read-ahead
        constexpr qint64 mib = qint64(1) << 20;
        for (const QByteArray encoding : {"gzip", "deflate", "br", "zstd"}) {
            // Reading 16 KiB every 10 ms, the reader needs 128 reads, about 1.3 seconds, to reach
            // the 2 MiB threshold. The whole 64 MiB would take 4096 reads, so a transport that did
            // not hold back would pile up data in the meantime.
            QTest::addRow("%s bomb, slow reader", encoding.constData())
                << encoding << 64 * mib << 2 * mib << 10 << qint64(16384) << QNetworkReply::UnknownContentError
                << 2 * mib;
        }
        // No threshold is set on the request in this row, so Qt's default of 10 MiB applies, which
        // is why the reader is expected to get about that much.
        QTest::addRow("gzip bomb, Qt's default threshold") << QByteArray("gzip") << 64 * mib << qint64(0) << 0
                                                           << 64 * mib << QNetworkReply::UnknownContentError
                                                           << 10 * mib;
        QTest::addRow("gzip bomb, check turned off") << QByteArray("gzip") << 24 * mib << qint64(-1) << 0 << 64 * mib
                                                     << QNetworkReply::NoError << 24 * mib;
    }

    // Reads on a timer rather than on readyRead, so the test sets the pace and the transport has
    // to wait. It tracks the most bytes held at any moment and, at the end, how far the reader got
    // before the answer was ended.
    void decompressionBombStaysBounded()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(qint64, decoded);
        QFETCH(qint64, threshold);
        QFETCH(int, readEveryMs);
        QFETCH(qint64, readSize);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(qint64, expectedRead);
        constexpr qint64 readAhead = 65536;
        // The reader's copy of the device's buffer and one write of libcurl's (16 KiB each), with room to spare.
        constexpr qint64 slack = 65536;
        TestServer server;
        QVERIFY(server.listen());
        Response response = Response::json(200, TestSupport::bomb(encoding, decoded));
        response.header("Content-Encoding", TestSupport::encodingHeader(encoding));
        server.enqueue(response);

        QNetworkAccessManager network;
        QNetworkRequest request(server.url("/x"));
        if (threshold != 0)
            request.setDecompressedSafetyCheckThreshold(threshold);
        // The bomb has already been built and queued, so its own size is part of this baseline and
        // does not count as growth.
        const qint64 before = statusBytes("VmRSS");
        QVERIFY(resetPeak());
        std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, request, readAhead));
        auto *transport = qobject_cast<CurlReply *>(reply.get());
        QVERIFY(transport);
        qint64 read = 0;
        qint64 held = 0;
        // Taken on each readyRead and both before and after each read, since reading makes room
        // and lets the transfer continue; the fullest moment can fall on either side.
        const auto sample = [&] { held = qMax(held, transport->heldBytes()); };
        connect(reply.get(), &QNetworkReply::readyRead, reply.get(), sample);
        QTimer reader;
        connect(&reader, &QTimer::timeout, reply.get(), [&] {
            sample();
            read += reply->read(readSize).size();
            sample();
        });
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // An interval of 0 makes the timer fire on each pass of the event loop, so in those rows
        // the reader is as fast as the loop allows.
        reader.start(readEveryMs);
        QVERIFY(finished.wait(60000));
        reader.stop();
        read += reply->readAll().size();
        const qint64 grown = statusBytes("VmHWM") - before;
        qInfo("%s: held at most %lld bytes, read %lld, peak resident size grew by %lld bytes",
              QTest::currentDataTag(), held, read, grown);

        QCOMPARE(reply->error(), error);
        // The status was a plain 200, so the text has to name the setting that ended the answer; a
        // caller can then tell this apart from another unknown content error.
        if (error != QNetworkReply::NoError)
            QVERIFY2(reply->errorString().contains("decompressedSafetyCheckThreshold"), qPrintable(reply->errorString()));
        QVERIFY2(held <= readAhead + slack, qPrintable(QString::number(held)));
        // Where the transfer stops depends on what is in the buffer at that moment, so the amount
        // read is checked as a range. For 2 MiB it is more than 2097152 - 131072 = 1966080 and at
        // most 2097152 + 65536 = 2162688 bytes. With the check turned off the size has to match
        // exactly.
        if (error == QNetworkReply::NoError)
            QCOMPARE(read, expectedRead);
        else
            QVERIFY2(read > expectedRead - 2 * readAhead && read <= expectedRead + readAhead,
                     qPrintable(QString::number(read)));
#if !defined(__SANITIZE_ADDRESS__)
        // The decoders' own windows (a few MiB for br and zstd) besides.
        QVERIFY2(grown <= kMemorySlack + (qint64(8) << 20), qPrintable(QString::number(grown)));
#endif
    }

    // The helper alone, with a caller that reads and aborts past its limit, in
    // every framing and for a failure status too.
    void boundedReplyHoldsQtsReading_data()
    {
        using Framing = Response::Framing;
        QTest::addColumn<int>("status");
        QTest::addColumn<Framing>("framing");
        QTest::addRow("chunks") << 200 << Framing::Chunked;
        QTest::addRow("length") << 200 << Framing::Length;
        QTest::addRow("until close") << 200 << Framing::Close;
        QTest::addRow("failure") << 503 << Framing::Chunked;
    }

    // Uses the transport without any of the clients, in the way they use it: read at each signal,
    // count, and abort once the limit is passed. The server must then stop soon after, well before
    // its 64 MiB cap.
    void boundedReplyHoldsQtsReading()
    {
        QFETCH(int, status);
        QFETCH(Response::Framing, framing);
        constexpr qint64 limit = 131072;
        TestServer server;
        QVERIFY(server.listen());
        Response endless = Response::endless(status, "application/json", framing);
        endless.endlessCap = qint64(64) << 20;
        server.enqueue(endless);

        QNetworkAccessManager network;
        QNetworkRequest request(server.url("/x"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The read-ahead is one byte more than the limit, so that an answer of exactly the limit
        // can be told from a longer one. With 131072 the extra byte makes the count 131073, which
        // triggers the abort.
        QNetworkReply *reply = BoundedReply::post(network, request, "{}", limit + 1);
        qint64 read = 0;
        connect(reply, &QNetworkReply::readyRead, reply, [&] {
            read += reply->readAll().size();
            if (read > limit)
                reply->abort();
        });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(30000));
        // The abort comes before the answer has ended, so its error is the one reported, also in
        // the row whose status is 503.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(QTest::qWaitFor([&] { return !server.endlessRunning(); }, 30000));
        QVERIFY2(read <= limit + (qint64(1) << 20), qPrintable(QString::number(read)));
        QVERIFY2(server.endlessSent() <= 2 * limit + kTransportSlack, qPrintable(QString::number(server.endlessSent())));
        delete reply;
    }
};

} // namespace

// The audio server is the first object created and so the last destroyed, after the tests and the
// application that may still be using it. The exit code is the one QTest returns, which is nonzero
// when a test failed.
int main(int argc, char **argv)
{
    // The voice needs an output device before the first playback looks for one.
    TestSupport::PulseAudioServer pulse;
    const bool started = pulse.start();
    QGuiApplication application(argc, argv);
    BoundedReplyTest test(started);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_boundedreply.moc"
