// The Updater against a local HTTPS server: states, failure codes, the
// package cache and the hand-off to the installer.
#include "support/testserver.h"
#include "support/updatefixtures.h"
#include "update/updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

// The offer payload and the updater's options both take this one value, so the address in the feed
// matches the host the updater is set up for.
const QString host = QStringLiteral("127.0.0.1");
// 16 characters repeated 1000 times make 16,000 bytes, the size behind the progress figure and the
// one-byte faults below.
const QByteArray package = QByteArray("PK-fake-package-").repeated(1000);

// Made on the first call and kept for the whole run. offerFeed() signs with it and each Fixture
// hands its public half to the updater, so both sides must use this one key for a feed to verify.
const TestSupport::SigningKey& signingKey()
{
    static const TestSupport::SigningKey key = TestSupport::SigningKey::generate();
    return key;
}

// The payload describes the given bytes but does not serve them. A test queues the package
// separately, which lets it send something other than what was offered.
QByteArray offerFeed(const QString& version = QStringLiteral("1.9.0"), const QByteArray& bytes = package)
{
    return TestSupport::signedFeed(TestSupport::offerPayload(version, host, bytes), signingKey());
}

Response body(const QByteArray& bytes, int status = 200)
{
    Response response;
    response.status = status;
    response.piece(bytes);
    return response;
}

// The owner's execute bit is set after writing, as a newly written file normally lacks it and the
// script could not be started.
QString script(const QString& path, const QByteArray& body)
{
    TestSupport::writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Each test builds its own Fixture, queues the server's answers, calls the updater and then waits
// in the event loop for its state to change. Answers are queued before the call that needs them
// and are used up in order. Only the TLS identity and the signing key are shared between tests,
// since neither changes once made.
class UpdaterFlowTest : public QObject
{
    Q_OBJECT

    TestSupport::TlsIdentity m_tls;
    // Lives as long as the test object, so whatever makeTlsIdentity() writes here stays in place
    // until the last test has run.
    QTemporaryDir m_certificates;

    // One updater with its own cache, settings and server.
    struct Fixture
    {
        QTemporaryDir dir;
        TestServer server;
        // Tests adjust these before make() or reachReady(), which pass them to the Updater's
        // constructor.
        Updates::Options options;
        // Declared after the folder, the server and the options, so it is destroyed before them
        // and never outlives what it works with.
        std::unique_ptr<Updater> updater;
        int quits = 0;

        // The server must be listening before its port is read into the options.
        explicit Fixture(const TestSupport::TlsIdentity& tls)
        {
            server.listenTls(tls.server);
            options.host = host;
            options.connectPort = server.url().port();
            options.publicDer = signingKey().publicDer;
            options.ssl = tls.client;
            options.version = QStringLiteral("1.8.4.4");
            options.cacheFolder = dir.filePath(QStringLiteral("cache"));
            options.applicationDir = dir.filePath(QStringLiteral("apps/Sarvel.app/Contents/MacOS"));
            options.arguments = {QStringLiteral("Sarvel")};
            // 1.5 seconds, well inside the 30 seconds the tests wait for an install to fail.
            options.installLimitMs = 1500;
            // Counts the request to quit instead of ending the test process. The lambda holds this
            // Fixture's address, so the Fixture must stay where it was built.
            options.quit = [this] { ++quits; };
        }

        // The second argument, false, keeps the automatic timers off, so requests come only from
        // explicit calls. Calling this again replaces the earlier updater, which ends any pointer
        // or reference to it.
        Updater& make()
        {
            updater = std::make_unique<Updater>(nullptr, false, dir.filePath(QStringLiteral("settings.ini")), options);
            return *updater;
        }

        QString updates() const { return options.cacheFolder + QStringLiteral("/updates"); }
        // The name starts with the first 16 hex digits of the package's SHA-256, that is 8 of its
        // 32 bytes. The version is fixed, so this path fits only the default offer of 1.9.0.
        QString packagePath() const
        {
            return updates() + QLatin1Char('/')
                + QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex().left(16))
                + QStringLiteral("-Sarvel-1.9.0-macos-arm64.zip");
        }

        // Checks and downloads the offered package, ending in "ready".
        bool reachReady()
        {
            // Keeps an updater the test has already made; otherwise one is built from the options
            // as they are now, so option changes must come before this call.
            Updater& u = updater ? *updater : make();
            server.enqueue(body(offerFeed()));
            u.check();
            // Waiting to leave "checking", rather than to reach "available", lets a failed check
            // return false at once instead of using up the 30 seconds.
            if (!QTest::qWaitFor([&u] { return u.state() != QLatin1String("checking"); }, 30000) || u.state() != "available")
                return false;
            server.enqueue(body(package));
            u.download();
            return QTest::qWaitFor([&u] { return u.state() != QLatin1String("downloading"); }, 30000)
                && u.state() == QLatin1String("ready");
        }

        // A bundle for the running application with a stand-in installer.
        void makeBundle(const QByteArray& installerBody, const QString& bundleName = QStringLiteral("Sarvel.app"))
        {
            // Follows the layout of a macOS bundle: the program's folder is Contents/MacOS and the
            // installer sits beside it in Contents/Helpers. Call this before the updater is made,
            // as it changes applicationDir.
            const QString contents = dir.filePath(QStringLiteral("apps/") + bundleName + QStringLiteral("/Contents"));
            QDir().mkpath(contents + QStringLiteral("/MacOS"));
            QDir().mkpath(contents + QStringLiteral("/Helpers"));
            script(contents + QStringLiteral("/Helpers/SarvelUpdate"), installerBody);
            options.applicationDir = contents + QStringLiteral("/MacOS");
        }
    };

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Done once, before the first test. If the certificate is null, the check below fails and
        // Qt Test runs none of the tests.
        m_tls = TestSupport::makeTlsIdentity(m_certificates.path());
        QVERIFY(!m_tls.server.localCertificate().isNull());
    }

    void checkThenDownload()
    {
        Fixture f(m_tls);
        Updater& updater = f.make();
        QSignalSpy offered(&updater, &Updater::updateAvailable);
        f.server.enqueue(body(offerFeed()));
        updater.check();
        // The state changes inside check() itself, before any answer can arrive, so it is compared
        // without waiting.
        QCOMPARE(updater.state(), QStringLiteral("checking"));
        QVERIFY(updater.busy());
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("available"), 30000);
        QCOMPARE(offered.count(), 1);
        QCOMPARE(updater.availableVersion(), QStringLiteral("1.9.0"));
        QVERIFY(QDateTime::fromString(updater.lastChecked(), Qt::ISODate).isValid());
        const TestSupport::RecordedRequest& feedRequest = f.server.requests().first();
        QCOMPARE(feedRequest.path, QByteArray("/downloads/macos/stable.json"));
        QCOMPARE(feedRequest.header("User-Agent"), QByteArray("Sarvel/1.8.4.4"));
        QCOMPARE(feedRequest.header("Accept"), QByteArray("application/json"));
        // The feed is fetched without credentials.
        QVERIFY(feedRequest.header("Authorization").isEmpty());

        // An earlier installer download of the same naming scheme is cleared.
        QDir().mkpath(f.updates());
        // This name has the 16 hex digits, the program name and the version in front of
        // -Setup.exe, so the download clears it. The next one has only the ending and must
        // survive.
        const QString oldInstaller = f.updates() + QStringLiteral("/0123456789abcdef-Sarvel-1.8.0-Setup.exe");
        const QString unrelated = f.updates() + QStringLiteral("/notes-Setup.exe");
        TestSupport::writeFile(oldInstaller, "old");
        TestSupport::writeFile(unrelated, "keep");
        f.server.enqueue(body(package));
        updater.download();
        QCOMPARE(updater.state(), QStringLiteral("downloading"));
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("ready"), 30000);
        QCOMPARE(updater.progress(), 1.0);
        QCOMPARE(updater.packagePath(), f.packagePath());
        QFile file(f.packagePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), package);
        QVERIFY(!QFileInfo::exists(oldInstaller));
        QVERIFY(QFileInfo::exists(unrelated));
        const TestSupport::RecordedRequest& packageRequest = f.server.requests().last();
        QCOMPARE(packageRequest.path, QByteArray("/downloads/macos/Sarvel-1.9.0-macos-arm64.zip"));
        QCOMPARE(packageRequest.header("Accept"), QByteArray("application/octet-stream"));

        // Ready: a check changes nothing; a fresh download of the same package is allowed.
        updater.check();
        // No answer is queued and no wait is needed, because check() leaves "ready" as it is.
        QCOMPARE(updater.state(), QStringLiteral("ready"));
        // The time of the check is also written to the settings file, not just held in memory.
        QCOMPARE(QSettings(f.dir.filePath("settings.ini"), QSettings::IniFormat).value("updates/lastChecked").toDateTime().isValid(), true);
    }

    void feedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        QTest::addRow("offer") << 200 << offerFeed() << "available" << "";
        QTest::addRow("nothing newer") << 200 << offerFeed("1.8.4.4") << "current" << "";
        // The target of this redirect would serve a good offer, so ending in "network" shows that
        // the redirect was not followed.
        QTest::addRow("redirect") << 301 << offerFeed() << "error" << "network";
        // Of the refusals listed here, 401 alone gives "access"; 403 and 407 give "network" like a
        // server error.
        QTest::addRow("unauthorised") << 401 << QByteArray("{}") << "error" << "access";
        QTest::addRow("forbidden") << 403 << QByteArray("{}") << "error" << "network";
        QTest::addRow("proxy authentication") << 407 << QByteArray("{}") << "error" << "network";
        QTest::addRow("server error") << 500 << QByteArray("{}") << "error" << "network";
        // The payload is a valid offer, but it is signed with a newly made key that does not match
        // the updater's public key.
        QTest::addRow("bad signature") << 200 << TestSupport::signedFeed(TestSupport::offerPayload("1.9.0", host, package),
            TestSupport::SigningKey::generate()) << "error" << "verification";
        // 128 × 1024 is 131,072, so this body is one byte longer. It holds nothing but spaces.
        QTest::addRow("endless feed") << 200 << QByteArray(131073, ' ') << "error" << "verification";
    }

    void feedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, feed);
        QFETCH(QString, state);
        QFETCH(QString, error);
        Fixture f(m_tls);
        Updater& updater = f.make();
        Response response = body(feed, status);
        if (status == 301)
            response.header("Location", f.server.url("/downloads/macos/stable.json").toEncoded());
        f.server.enqueue(response);
        // The second answer waits at the redirect's target. A client that followed it would end in
        // "available" and fail the row.
        if (status == 301)
            f.server.enqueue(body(feed));
        updater.check();
        QTRY_VERIFY_WITH_TIMEOUT(!updater.busy(), 30000);
        QCOMPARE(updater.state(), state);
        QCOMPARE(updater.error(), error);
        // The time of the last check is set for "available" and "current" alike, but stays empty
        // after an error.
        QCOMPARE(updater.lastChecked().isEmpty(), state == "error");
    }

    // A refusal whose body never ends is stopped at its head, for the feed and
    // for the package alike.
    void endlessRefusal_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addRow("feed, 401") << false << 401 << "access";
        QTest::addRow("feed, 407") << false << 407 << "network";
        QTest::addRow("package, 401") << true << 401 << "access";
        QTest::addRow("package, 407") << true << 407 << "network";
    }

    void endlessRefusal()
    {
        QFETCH(bool, download);
        QFETCH(int, status);
        QFETCH(QString, error);
        Fixture f(m_tls);
        Updater& updater = f.make();
        // The package rows first need a good feed, since download() does nothing without an offer.
        if (download) {
            f.server.enqueue(body(offerFeed()));
            updater.check();
            QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("available"), 30000);
        }
        f.server.enqueue(Response::endless(status, "application/json"));
        download ? updater.download() : updater.check();
        QTRY_VERIFY_WITH_TIMEOUT(!updater.busy(), 30000);
        QCOMPARE(updater.state(), QStringLiteral("error"));
        QCOMPARE(updater.error(), error);
        // The error may show before the connection is down, so this waits until the server has
        // stopped sending as well.
        QTRY_VERIFY_WITH_TIMEOUT(!f.server.endlessRunning(), 30000);
        qInfo("%lld bytes sent", f.server.endlessSent());
        // 4 << 20 is 4,194,304 bytes. Some of the body may already be on its way when the client
        // stops, so the test sets a ceiling instead of expecting zero.
        QVERIFY2(f.server.endlessSent() <= qint64(4) << 20, qPrintable(QString::number(f.server.endlessSent())));
    }

    void packageFaults_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<int>("status");
        // 16,001 bytes that begin with the whole correct package, so a match on the first 16,000
        // is not enough.
        QTest::addRow("one byte more") << package + "X" << 200;
        QTest::addRow("one byte less") << package.chopped(1) << 200;
        // "fake" and "evil" are both four letters, so the size stays at 16,000 bytes and only the
        // content gives the fault away.
        QTest::addRow("other bytes") << QByteArray(package).replace("fake", "evil") << 200;
        QTest::addRow("not found") << QByteArray("missing") << 404;
    }

    // A bad package is never committed, the older complete file stays as it
    // was, and the offer stays so the download can start again.
    void packageFaults()
    {
        QFETCH(QByteArray, served);
        QFETCH(int, status);
        Fixture f(m_tls);
        Updater& updater = f.make();
        f.server.enqueue(body(offerFeed()));
        updater.check();
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("available"), 30000);
        QDir().mkpath(f.updates());
        // Stands at the very path the download would write to, so any early replacement would show
        // in its content.
        TestSupport::writeFile(f.packagePath(), "previous");
        f.server.enqueue(body(served, status));
        updater.download();
        QTRY_VERIFY_WITH_TIMEOUT(!updater.busy(), 30000);
        QCOMPARE(updater.state(), QStringLiteral("error"));
        // With status 200 the content is at fault, giving "verification". The 404 is refused for
        // its status and gives "network".
        QCOMPARE(updater.error(), status == 200 ? QStringLiteral("verification") : QStringLiteral("network"));
        QFile file(f.packagePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("previous"));
        // Hidden files are listed too, so a temporary file with a leading dot would be counted.
        // The one entry allowed is the "previous" file.
        QCOMPARE(QDir(f.updates()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no stray temporary file
        QCOMPARE(updater.availableVersion(), QStringLiteral("1.9.0"));
        // No second check is made: download() starts straight from the error state using the offer
        // that was kept.
        f.server.enqueue(body(package));
        updater.download();
        QCOMPARE(updater.state(), QStringLiteral("downloading"));
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("ready"), 30000);
    }

    void cancelAndIgnoredRequests()
    {
        Fixture f(m_tls);
        Updater& updater = f.make();
        // Nothing has been offered yet, so the request is ignored and the state stays "idle".
        updater.download();
        QCOMPARE(updater.state(), QStringLiteral("idle"));
        Response stall;
        stall.end = Response::End::Stall;
        f.server.enqueue(stall);
        updater.check();
        // Waits until the server has the request, so that cancel() interrupts a check that is
        // really under way.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().size(), 1, 30000);
        updater.cancel();
        QCOMPARE(updater.state(), QStringLiteral("idle"));
        f.server.enqueue(body(offerFeed("1.8.4.4")));
        updater.check();
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("current"), 30000);
        // After "current" there is no offer either, so this download is ignored like the first
        // one.
        updater.download();
        QCOMPARE(updater.state(), QStringLiteral("current"));

        f.server.enqueue(body(offerFeed()));
        updater.check();
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("available"), 30000);
        Response slow;
        // Announces all 16,000 bytes while only 100 are sent, which leaves the download part-way
        // with a known total.
        slow.header("Content-Length", QByteArray::number(package.size()));
        slow.framing = Response::Framing::Close;
        slow.piece(package.left(100));
        slow.end = Response::End::Stall;
        f.server.enqueue(slow);
        updater.download();
        QTRY_VERIFY_WITH_TIMEOUT(updater.progress() > 0, 30000);
        updater.cancel();
        // Cancelling a download goes back to the offer, whereas cancelling the first check went
        // back to "idle".
        QCOMPARE(updater.state(), QStringLiteral("available"));
        // 100 of 16,000 bytes is 0.00625. The figure is kept after the cancel and not reset to
        // zero.
        QCOMPARE(updater.progress(), 100.0 / package.size());
        QVERIFY(!QFileInfo::exists(f.packagePath()));
    }

    // Test mode starts no timers; otherwise the timers run all along and
    // check only while automatic checks are on.
    void automaticChecksFollowTheSetting()
    {
        Fixture f(m_tls);
        f.options.firstCheckMs = 50;
        f.options.hourlyMs = 200;
        const QString settings = f.dir.filePath("settings.ini");
        {
            Updater testMode(nullptr, false, settings, f.options);
            QVERIFY(testMode.automatic());
            // 700 ms covers the first check at 50 ms and three periods of 200 ms, so a running
            // timer would have sent a request by now.
            QTest::qWait(700); // several periods of both timers
            QCOMPARE(f.server.requests().size(), 0);
        }
        // Stored before the next Updater is built, so that it starts with automatic checks off.
        QSettings(settings, QSettings::IniFormat).setValue("updates/automatic", false);
        // Passing true starts the timers. The empty request list after the wait therefore comes
        // from the setting, not from missing timers.
        Updater updater(nullptr, true, settings, f.options);
        QVERIFY(!updater.automatic());
        QTest::qWait(700);
        QCOMPARE(f.server.requests().size(), 0);
        QCOMPARE(updater.state(), QStringLiteral("idle"));
        for (int i = 0; i < 3; ++i) // a later tick may check again before the switch-off
            f.server.enqueue(body(offerFeed()));
        // No check() is called here; a later tick of the running timer has to notice the new
        // setting.
        updater.setAutomatic(true);
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("available"), 30000);
        updater.setAutomatic(false);
        QCOMPARE(f.server.requests().first().path, QByteArray("/downloads/macos/stable.json"));
    }

    void watchdogEndsAStalledCheck()
    {
        Fixture f(m_tls);
        // The answer never finishes, so this 300 ms limit is what ends the check, long before the
        // test's own 30 seconds.
        f.options.checkLimitMs = 300;
        Updater& updater = f.make();
        Response stall;
        stall.end = Response::End::Stall;
        f.server.enqueue(stall);
        updater.check();
        QTRY_COMPARE_WITH_TIMEOUT(updater.error(), QStringLiteral("network"), 30000);
        QCOMPARE(updater.state(), QStringLiteral("error"));
    }

    void buildWithoutFeedSaysSoWithoutAsking_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("key");
        QTest::addRow("no host") << false << true;
        QTest::addRow("no key") << true << false;
    }

    void buildWithoutFeedSaysSoWithoutAsking()
    {
        QFETCH(bool, host);
        QFETCH(bool, key);
        Fixture f(m_tls);
        if (!host)
            f.options.host.clear();
        if (!key)
            f.options.publicDer.clear();
        Updater& updater = f.make();
        // A good offer is ready, so a request sent by mistake would be answered and would show up
        // in the count below.
        f.server.enqueue(body(offerFeed()));
        updater.check();
        // The error is there as soon as check() returns. The short wait after it gives a stray
        // request time to reach the server.
        QCOMPARE(updater.state(), QStringLiteral("error"));
        QCOMPARE(updater.error(), QStringLiteral("unconfigured"));
        QTest::qWait(200);
        QCOMPARE(f.server.requests().size(), 0);
    }

    void installHandOff_data()
    {
        QTest::addColumn<QByteArray>("installer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("quits");
        // The script's third argument is the path of feed.json, so its dirname is the hand-off
        // folder. Writing exactly "ready" to the file "prepared" there lets the updater quit.
        QTest::addRow("prepared") << QByteArray("printf ready > \"$(dirname \"$3\")/prepared\"\n") << "" << 1;
        // A result that appears without "prepared" means the installer ended early, so the program
        // must stay open.
        QTest::addRow("result first") << QByteArray("printf 8 > \"$(dirname \"$3\")/result\"\n") << "installation" << 0;
        // Six bytes instead of five: the trailing line feed is not trimmed, so this does not count
        // as "ready".
        QTest::addRow("prepared with line feed")
            << QByteArray("printf 'ready\\n' > \"$(dirname \"$3\")/prepared\"\n") << "installation" << 0;
        QTest::addRow("silent installer") << QByteArray("exit 0\n") << "installation" << 0;
    }

    void installHandOff()
    {
        QFETCH(QByteArray, installer);
        QFETCH(QString, error);
        QFETCH(int, quits);
        Fixture f(m_tls);
        // Every row first records its arguments, so they can be checked for the failing installers
        // too.
        f.makeBundle("echo \"$@\" > \"$(dirname \"$3\")/arguments\"\n" + installer);
        f.options.arguments = {QStringLiteral("Sarvel"), QStringLiteral("--qa")};
        // A fixed number makes the first recorded argument predictable.
        f.options.processId = 4242;
        QVERIFY(f.reachReady());
        Updater& updater = *f.updater;
        // The argument has no influence here: the recorded command line below does not contain it.
        updater.install(QStringLiteral("ignored"));
        QCOMPARE(updater.state(), QStringLiteral("verifying"));
        // None of these three calls may disturb an install in progress. No answers are queued for
        // them either.
        updater.check();
        updater.cancel();
        updater.download();
        QCOMPARE(updater.state(), QStringLiteral("verifying"));
        // A successful hand-off leaves the error empty, so the quit count is the thing to wait
        // for; the other rows wait for their error code.
        if (quits)
            QTRY_COMPARE_WITH_TIMEOUT(f.quits, 1, 30000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(updater.error(), error, 30000);
        QCOMPARE(f.quits, quits);

        const QStringList handOffs = QDir(f.updates()).entryList({"install-*"}, QDir::Dirs);
        // The folder is still there after a failed hand-off as well as after a good one.
        QCOMPARE(handOffs.size(), 1);
        const QString handOff = f.updates() + "/" + handOffs.first();
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // No bit for group or others may be set, so the hand-off folder is open to its owner
        // alone. The same holds for the feed copy inside it.
        QCOMPARE(int(QFileInfo(handOff).permissions() & others), 0);
        QFile feed(handOff + "/feed.json");
        QVERIFY(feed.open(QIODevice::ReadOnly));
        QVERIFY(feed.readAll().contains("\"key_id\""));
        QCOMPARE(int(feed.permissions() & others), 0);
        QFile arguments(handOff + "/arguments");
        // The script runs in a process of its own, so its file may appear some time after the
        // updater has changed state.
        QTRY_VERIFY_WITH_TIMEOUT(arguments.exists(), 10000);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        // The bundle is passed with symbolic links resolved. On macOS the temporary folder is
        // often reached through one, so the plain path could differ.
        const QString bundle = QDir(f.dir.filePath("apps/Sarvel.app")).canonicalPath();
        // The order is process id, package, feed, bundle and a last word, "qa", which comes from
        // the --qa option given above.
        QCOMPARE(QString::fromUtf8(arguments.readAll()).trimmed(),
            QStringLiteral("4242 ") + f.packagePath() + " " + handOff + "/feed.json " + bundle + " qa");
    }

    void installRefusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::addRow("bundle not named .app") << "name" << "storage";
        QTest::addRow("bundle folder read-only") << "read-only" << "storage";
        QTest::addRow("installer missing") << "missing" << "storage";
        QTest::addRow("package changed on disk") << "package" << "verification";
    }

    void installRefusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        // File permissions do not hold back the superuser, so the read-only row could not fail as
        // expected.
        if (fault == "read-only" && ::geteuid() == 0)
            QSKIP("the superuser may write to any folder");
        Fixture f(m_tls);
        f.makeBundle("exit 0\n", fault == "name" ? QStringLiteral("Sarvel") : QStringLiteral("Sarvel.app"));
        QVERIFY(f.reachReady());
        // The folder that holds the bundle is locked, not the bundle itself. This happens after
        // the download, so only the install meets the fault.
        if (fault == "read-only")
            QVERIFY(QFile::setPermissions(f.dir.filePath("apps"), QFile::ReadOwner | QFile::ExeOwner));
        if (fault == "missing")
            QVERIFY(QFile::remove(f.options.applicationDir + "/../Helpers/SarvelUpdate"));
        // The download was already verified, so the install must check the file again to notice
        // this change of equal length.
        if (fault == "package")
            TestSupport::writeFile(f.packagePath(), QByteArray(package).replace("fake", "evil"));
        f.updater->install();
        QTRY_COMPARE_WITH_TIMEOUT(f.updater->error(), error, 30000);
        // Write access comes back before the comparisons, since a failing one returns at once and
        // the temporary folder could then not be fully removed.
        QFile::setPermissions(f.dir.filePath("apps"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A refused install leaves no hand-off folder behind, unlike an installer that was started
        // and failed.
        QCOMPARE(QDir(f.updates()).entryList({"install-*"}, QDir::Dirs), QStringList());
        QCOMPARE(f.quits, 0);
        QCOMPARE(f.updater->availableVersion(), QStringLiteral("1.9.0"));
    }

    void finishedHandOffsAreRemovedAtStart()
    {
        Fixture f(m_tls);
        const QString updates = f.updates();
        // Six characters after "install-" and a result inside mark a finished hand-off, so this
        // folder goes with all its content. install-Def456 has a fitting name but no result, so it
        // stays.
        QDir().mkpath(updates + "/install-AbC123");
        QDir().mkpath(updates + "/install-Def456");
        QDir().mkpath(updates + "/install-running");
        TestSupport::writeFile(updates + "/install-AbC123/result", "0");
        TestSupport::writeFile(updates + "/install-AbC123/SarvelUpdate", "copy");
        // This folder has a result, but "running" is seven characters long, so the name does not
        // fit and the folder is kept.
        TestSupport::writeFile(updates + "/install-running/result", "0");
        // A full UUID in the name makes this one removable; bootstrap-old.exe lacks it and stays.
        TestSupport::writeFile(updates + "/bootstrap-01234567-89ab-cdef-0123-456789abcdef.exe", "x");
        TestSupport::writeFile(updates + "/bootstrap-old.exe", "x");
        QDir().mkpath(f.dir.filePath("elsewhere"));
        TestSupport::writeFile(f.dir.filePath("elsewhere/result"), "0");
        // The name fits and a result can be seen through the link, yet a link must be neither
        // removed nor followed.
        QFile::link(f.dir.filePath("elsewhere"), updates + "/install-Linked");
        // The clearing is done by the time the constructor returns, so the folder is compared
        // without waiting.
        f.make();
        QCOMPARE(QDir(updates).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList({"bootstrap-old.exe", "install-Def456", "install-Linked", "install-running"}));
        // Clearing through the link would have deleted this file outside the cache.
        QVERIFY(QFileInfo::exists(f.dir.filePath("elsewhere/result")));
    }
};

// Runs the tests with a QCoreApplication, which provides the event loop the network and timers
// need without a display.
QTEST_GUILESS_MAIN(UpdaterFlowTest)
#include "tst_updaterflow.moc"
