// The whole update chain: the Updater checks a signed feed on a local HTTPS
// server, downloads the newer package and hands it to the installer, which
// swaps the bundle and waits for the new version's confirmation.
#include "fakebundle.h"
#include "support/testserver.h"
#include "support/updatefixtures.h"
#include "update/updater.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using FakeBundle::Behaviour;
using TestSupport::Response;

// Both rows take the same path through real processes and a real TLS connection, each with its own
// folder, key and certificate. They differ only in what the new version does when it is started.
class UpdateChainTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ::umask(022);
        // Moves Qt's standard folders to test locations, away from the user's own settings and
        // caches.
        QStandardPaths::setTestModeEnabled(true);
    }

    // result is the exact text of the installer's result file. With "0" the new version stays in
    // place; with "11" the new version never confirmed and the old one must be back.
    void chain_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("runningVersion");
        QTest::addColumn<QString>("result");
        QTest::addRow("confirmed") << int(Behaviour::Confirm) << "1.9.0" << "0";
        QTest::addRow("not confirmed") << int(Behaviour::ExitSilently) << "1.8.4.4" << "11";
    }

    void chain()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, runningVersion);
        QFETCH(QString, result);
        QTemporaryDir dir;
        const TestSupport::TlsIdentity tls = TestSupport::makeTlsIdentity(dir.path());
        QVERIFY(!tls.server.localCertificate().isNull());
        const TestSupport::SigningKey key = TestSupport::SigningKey::generate();

        // Two versions of the bundle; the installed one carries the installer.
        const QString apps = dir.filePath("apps");
        const QString bundle = apps + "/Sarvel.app";
        const QString newer = dir.filePath("build/Sarvel.app");
        QVERIFY(FakeBundle::make(bundle, "1.8.4.4"));
        QVERIFY(FakeBundle::make(newer, "1.9.0", Behaviour(behaviour)));
        QDir().mkpath(bundle + "/Contents/Helpers");
        // The copy has to come before the digest below: the digest is compared after a rollback,
        // and the installer is part of the tree.
        QVERIFY(QFile::copy(SARVEL_TEST_INSTALLER, bundle + "/Contents/Helpers/SarvelUpdate"));
        const QByteArray package = TestSupport::zip(TestSupport::folderEntries(newer, "Sarvel.app"));
        const QByteArray before = FakeBundle::treeDigest(bundle);

        TestSupport::TestServer server;
        QVERIFY(server.listenTls(tls.server));
        Response feed;
        feed.piece(TestSupport::signedFeed(TestSupport::offerPayload("1.9.0", "127.0.0.1", package), key));
        // check() fetches the feed and download() the package, so the answers are queued in that
        // order.
        server.enqueue(feed);
        Response download;
        download.piece(package);
        server.enqueue(download);

        // The running application: it quits when the Updater says so.
        QProcess application;
        application.start("sleep", {"600"});
        QVERIFY(application.waitForStarted());
        Updates::Options options;
        options.host = "127.0.0.1";
        // The signed feed names the host without a port; the port that the test server listens on
        // is passed separately.
        options.connectPort = server.url().port();
        options.publicDer = key.publicDer;
        options.ssl = tls.client;
        options.version = "1.8.4.4";
        options.cacheFolder = dir.filePath("cache");
        options.applicationDir = bundle + "/Contents/MacOS";
        options.arguments = {"Sarvel"};
        options.processId = application.processId();
        bool quit = false;
        // The lambda holds quit and application by reference. Both are declared before the
        // Updater, so they outlive it.
        options.quit = [&] {
            quit = true;
            application.kill();
        };
        const QProcessEnvironment environment = FakeBundle::installerEnvironment(key, "127.0.0.1");
        // Only the test variables are copied into this process, from where child processes inherit
        // them. This must happen before install() starts the installer.
        for (const QString& name : environment.keys()) {
            if (name.startsWith("SARVEL_TEST_"))
                qputenv(name.toLatin1(), environment.value(name).toUtf8());
        }

        Updater updater(nullptr, false, dir.filePath("settings.ini"), options);
        updater.check();
        // The QTRY macros run the event loop while they wait, which the network replies need. Each
        // call depends on the state reached before it: available, then ready.
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("available"), 30000);
        updater.download();
        QTRY_COMPARE_WITH_TIMEOUT(updater.state(), QStringLiteral("ready"), 30000);
        updater.install();
        QTRY_VERIFY_WITH_TIMEOUT(quit, 60000);
        QCOMPARE(updater.state(), QStringLiteral("verifying"));

        // value(0) on an empty list gives a QFileInfo without a path, so a missing folder fails
        // the next check instead of reading past the list.
        const QString handOff = QDir(options.cacheFolder + "/updates").entryInfoList({"install-*"}, QDir::Dirs).value(0).filePath();
        QVERIFY(!handOff.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(handOff + "/result"), 120000);
        QFile resultFile(handOff + "/result");
        QVERIFY(resultFile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(resultFile.readAll()), result);
        QCOMPARE(FakeBundle::versionOf(bundle), runningVersion);
        // Neither outcome may leave a staging folder beside the bundle.
        QCOMPARE(FakeBundle::stagingFolders(apps), QStringList());
        if (result == "0") {
            QCOMPARE(FakeBundle::treeDigest(bundle), FakeBundle::treeDigest(newer));
            QVERIFY(FakeBundle::launches(apps).startsWith("1.9.0 --update-result-dir "));
        } else {
            QCOMPARE(FakeBundle::treeDigest(bundle), before);
            // The old version's start may be recorded after the result is written, so this check
            // waits.
            QTRY_VERIFY_WITH_TIMEOUT(FakeBundle::launches(apps).endsWith("1.8.4.4 --update-failed\n"), 10000);
        }

        // The next start clears the finished hand-off folder.
        Updater next(nullptr, false, dir.filePath("settings.ini"), options);
        // No event loop runs after next is built, so the clearing has to be finished within the
        // constructor.
        QVERIFY(!QFileInfo::exists(handOff));
    }
};

// The QCoreApplication made here supplies the event loop for network, timers and processes.
QTEST_GUILESS_MAIN(UpdateChainTest)
#include "tst_updatechain.moc"
