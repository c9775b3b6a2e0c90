// The installer's checks and tools, called directly.
#include "fakebundle.h"
#include "installer/installer.h"
#include "support/updatefixtures.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::ZipEntry;

namespace {

// The offers built here and config() share this one host, so the changed URLs in manifest_data are
// the only ones that depart from it.
const QString host = QStringLiteral("updates.example");

// The function-local static is generated on the first call and then reused, so feeds signed in one
// function match the public key that config() hands out in another. A new key on each call would
// make every valid feed fail.
const TestSupport::SigningKey& signingKey()
{
    static const TestSupport::SigningKey key = TestSupport::SigningKey::generate();
    return key;
}

// Returned by value: a test that needs another key or time limit alters its own copy and leaves
// later tests untouched.
Installer::Config config()
{
    Installer::Config value;
    value.publicDer = signingKey().publicDer;
    value.host = host;
    value.bundleId = FakeBundle::bundleId;
    return value;
}

// Builds the summary that a signed feed for these bytes would yield: the lower-case hex digest and
// the size, under version 1.9.0. copyVerified is then judged against it without going through a
// feed.
Installer::Summary summaryOf(const QByteArray& package)
{
    return {QStringLiteral("1.9.0"), QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex(),
        package.size()};
}

} // namespace

class InstallerToolsTest : public QObject
{
    Q_OBJECT

private slots:
    // With this mask, new files and folders lose their group and other write bits. The "as built"
    // row of safeBundle needs that: under a looser mask the bundle could come out group-writable
    // and be refused for the wrong reason.
    void initTestCase() { ::umask(022); }

    void readOwnedTakesOnlySmallRegularFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("feed.json");
        QVERIFY(TestSupport::writeFile(file, "{}"));
        // The limit is inclusive: two bytes pass with limit 2. value_or turns an unexpected
        // refusal into a plain mismatch instead of a read from an empty optional.
        QCOMPARE(Installer::readOwned(file, 2).value_or("none"), QByteArray("{}"));
        QVERIFY(!Installer::readOwned(file, 1)); // over the limit
        QVERIFY(TestSupport::writeFile(dir.filePath("empty"), ""));
        // An empty file is refused although 0 is within the limit of 10, so a caller that gets a
        // value has at least one byte.
        QVERIFY(!Installer::readOwned(dir.filePath("empty"), 10));
        QVERIFY(QFile::link(file, dir.filePath("link")));
        // The target itself would pass with limit 10, so the refusal comes from the link.
        QVERIFY(!Installer::readOwned(dir.filePath("link"), 10));
        QVERIFY(!Installer::readOwned(dir.path(), 10));
        QVERIFY(!Installer::readOwned(dir.filePath("missing"), 10));
        // A FIFO with no writer would block a plain open for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        QVERIFY(!Installer::readOwned(dir.filePath("fifo"), 10));
    }

    // Each refused row departs from the "valid" row in one respect, either in the feed or in the
    // installed version, so a failure points at the check concerned.
    void manifest_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("accepted");
        const QJsonObject valid = TestSupport::offerPayload("1.9.0", host, "package");
        // The edit is made on a copy before signing. The signature therefore fits the changed
        // payload, and a refusal must come from the check of the contents, not from the signature.
        const auto edited = [&valid](const std::function<void(QJsonObject&)>& edit) {
            QJsonObject payload = valid;
            edit(payload);
            return TestSupport::signedFeed(payload, signingKey());
        };
        QTest::addRow("valid") << TestSupport::signedFeed(valid, signingKey()) << "1.8.4.4" << true;
        QTest::addRow("installed is newer") << TestSupport::signedFeed(valid, signingKey()) << "1.9.1" << false;
        QTest::addRow("installed is equal") << TestSupport::signedFeed(valid, signingKey()) << "1.9.0.0" << false;
        // Two parts do not form a version. The row expects a refusal, not a reading of 1.9 as
        // something older than 1.9.0.
        QTest::addRow("installed version invalid") << TestSupport::signedFeed(valid, signingKey()) << "1.9" << false;
        QTest::addRow("not available") << edited([](QJsonObject& p) { p.insert("available", false); }) << "1.8.4.4" << false;
        QTest::addRow("explicit port 443") << edited([](QJsonObject& p) {
            // QJsonObject values are copies, so a changed entry has to be inserted back at each
            // level: entry into platforms, then platforms into the payload. Without the last two
            // inserts the feed would stay valid.
            QJsonObject platforms = p.value("platforms").toObject();
            QJsonObject entry = platforms.value("macos-arm64").toObject();
            // 443 is the default port for https, so this URL leads to the same server as the valid
            // one. It is refused all the same: the written form counts, not only the meaning.
            entry.insert("url", "https://updates.example:443/downloads/macos/Sarvel-1.9.0-macos-arm64.zip");
            platforms.insert("macos-arm64", entry);
            p.insert("platforms", platforms);
        }) << "1.8.4.4" << false;
        QTest::addRow("host in upper case") << edited([](QJsonObject& p) {
            QJsonObject platforms = p.value("platforms").toObject();
            QJsonObject entry = platforms.value("macos-arm64").toObject();
            // Host names ignore case in DNS, yet the URL must spell the host exactly as the
            // configuration does.
            entry.insert("url", "https://UPDATES.example/downloads/macos/Sarvel-1.9.0-macos-arm64.zip");
            platforms.insert("macos-arm64", entry);
            p.insert("platforms", platforms);
        }) << "1.8.4.4" << false;
        QTest::addRow("fractional seconds") << edited([](QJsonObject& p) {
            // A fraction is legal in ISO 8601, but the feed's time format has no place for it.
            p.insert("published_at", "2020-01-01T00:00:00.000Z");
        }) << "1.8.4.4" << false;
        // In a regular expression, a closing $ also matches just before a final line feed, so a
        // check written that way would let "1.9.0\n" through. The three rows in this loop try such
        // an ending on the offered version, the digest and the installed version.
        for (const char* end : {"\n", "\r\n"}) {
            const QString version = QStringLiteral("1.9.0") + QLatin1String(end);
            QTest::addRow("version ending in %s", end[0] == '\n' ? "LF" : "CR LF")
                << TestSupport::signedFeed(TestSupport::offerPayload(version, host, "package"), signingKey()) << "1.8.4.4"
                << false;
            // The lambda may hold end by value or by reference, as edited() runs it at once; the
            // row stores only the finished, signed bytes.
            QTest::addRow("digest ending in %s", end[0] == '\n' ? "LF" : "CR LF") << edited([end](QJsonObject& p) {
                QJsonObject platforms = p.value("platforms").toObject();
                QJsonObject entry = platforms.value("macos-arm64").toObject();
                entry.insert("sha256", QString(entry.value("sha256").toString() + QLatin1String(end)));
                platforms.insert("macos-arm64", entry);
                p.insert("platforms", platforms);
            }) << "1.8.4.4" << false;
            // Here the feed is good and only the caller's own argument carries the line end, so
            // that argument is checked as strictly as the feed.
            QTest::addRow("installed version ending in %s", end[0] == '\n' ? "LF" : "CR LF")
                << TestSupport::signedFeed(valid, signingKey()) << QStringLiteral("1.8.4.4") + QLatin1String(end) << false;
        }
        // The signature is correct for the key that made it, but config() holds another public
        // key.
        QTest::addRow("other key")
            << TestSupport::signedFeed(valid, TestSupport::SigningKey::generate()) << "1.8.4.4" << false;
    }

    // Installer::manifest takes a path, so the feed goes through a file, as it does between the
    // application and the installer.
    void manifest()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QString, installed);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("feed.json"), feed));
        const auto summary = Installer::manifest(dir.filePath("feed.json"), installed, config());
        QCOMPARE(bool(summary), accepted);
        // The comparison above leaves the test on a mismatch, so summary is known to hold a value
        // here. The expected size 7 is the length of "package", the bytes that the offer was built
        // from.
        if (accepted) {
            QCOMPARE(summary->version, QStringLiteral("1.9.0"));
            QCOMPARE(summary->size, 7);
            QCOMPARE(summary->sha256, QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex());
        }
    }

    // The whole 44-byte key is compared: the right raw key under a wrong
    // header is not the build's key.
    void manifestComparesTheWholeKey()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("feed.json"),
            TestSupport::signedFeed(TestSupport::offerPayload("1.9.0", host, "package"), signingKey())));
        Installer::Config altered = config();
        // Index 5 lies in the header, so the raw key still fits the signature. A comparison of the
        // raw part alone would accept this feed.
        altered.publicDer[5] = 0x07;
        QVERIFY(!Installer::manifest(dir.filePath("feed.json"), "1.8.4.4", altered));
        // The same file passes with the unaltered key, which shows that the refusal above was due
        // to that one byte.
        QVERIFY(Installer::manifest(dir.filePath("feed.json"), "1.8.4.4", config()));
    }

    // Every row is measured against the summary of "package", 7 bytes. In "packageX" the first 7
    // bytes are right, so a copy that stopped at the expected size would miss the extra one.
    // "Package" has the right length, and only the digest gives it away.
    void copyVerified_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("copied");
        QTest::addRow("exact") << QByteArray("package") << true;
        QTest::addRow("one byte longer") << QByteArray("packageX") << false;
        QTest::addRow("one byte shorter") << QByteArray("packag") << false;
        QTest::addRow("other bytes") << QByteArray("Package") << false;
    }

    void copyVerified()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("in"), source));
        QCOMPARE(Installer::copyVerified(dir.filePath("in"), dir.filePath("out"), summaryOf("package")), copied);
        if (copied) {
            QFile out(dir.filePath("out"));
            QVERIFY(out.open(QIODevice::ReadOnly));
            QCOMPARE(out.readAll(), source);
            // Qt reports the owner's rights twice, as Owner bits and as User bits for the current
            // user, so mode 0600 reads as these four flags. The mask keeps the read, write and
            // execute bits of all four groups, so any right for group or others fails the
            // comparison.
            QCOMPARE(int(out.permissions() & 0x7777), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        }
        // An existing destination is never written through.
        QVERIFY(!Installer::copyVerified(dir.filePath("in"), dir.filePath("in"), summaryOf("package")));
    }

    // The variables are set in the test's own process, whose environment a child would inherit by
    // default. /usr/bin/env prints what it was given, so the captured output shows what run passed
    // on.
    void runCapturesOutputAndCleansTheEnvironment()
    {
        qputenv("LD_PRELOAD", "");
        qputenv("LD_AUDIT", "/nonexistent.so");
        qputenv("QT_PLUGIN_PATH", "/nonexistent");
        // An ordinary variable must survive: the environment is filtered, not emptied.
        qputenv("SARVEL_KEPT", "yes");
        std::optional<QString> output;
        QCOMPARE(Installer::run("/usr/bin/env", {}, &output, config()), 0);
        QVERIFY(output);
        QVERIFY(output->contains("SARVEL_KEPT=yes"));
        QVERIFY(!output->contains("LD_AUDIT"));
        QVERIFY(!output->contains("LD_PRELOAD"));
        QVERIFY(!output->contains("QT_PLUGIN_PATH"));
        // A null output pointer is allowed when only the exit code matters, and the tool's own
        // code comes back unchanged.
        QCOMPARE(Installer::run("/bin/sh", {"-c", "exit 3"}, nullptr, config()), 3);
        // A program that cannot be started gives -1, a value that no exit code from 0 to 255 can
        // be mistaken for.
        QCOMPARE(Installer::run("/nonexistent/tool", {}, &output, config()), -1);
        // Output past its limit, or not UTF-8, is no output.
        QCOMPARE(Installer::run("/bin/sh", {"-c", "printf 12345"}, &output, config(), 4), 0);
        // Five bytes against a limit of 4: the exit code is still 0, so a caller that needs the
        // text must test output as well as the code.
        QVERIFY(!output);
        // The shell's printf gets \377 and writes the byte 0xFF, which cannot occur in UTF-8.
        QCOMPARE(Installer::run("/bin/sh", {"-c", "printf '\\377'"}, &output, config()), 0);
        QVERIFY(!output);
    }

    void runStopsAToolThatNeverEnds()
    {
        // The limit is lowered on a copy to 200 ms, so the two endless tools are stopped quickly
        // and other tests keep the usual limit.
        Installer::Config quick = config();
        quick.toolLimitMs = 200;
        // The tool ignores the polite request: it is killed after it.
        QVERIFY(Installer::run("/bin/sh", {"-c", "trap '' TERM; while :; do sleep 1; done"}, nullptr, quick) != 0);
        // Unlike the shell above, sleep ends on the polite request, so this covers the stop that
        // needs no kill.
        QVERIFY(Installer::run("/bin/sleep", {"600"}, nullptr, quick) != 0);
    }

    // The refused rows, except the last, add one bad name to a good list, so a single bad entry
    // must be enough to refuse the whole archive.
    void listArchive_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<bool>("accepted");
        const QList<QByteArray> base {"Sarvel.app/", "Sarvel.app/Contents/", "Sarvel.app/Contents/Info.plist"};
        QTest::addRow("bundle") << base << true;
        // A listing cut at blanks would lose the end of this name, so the row guards how the
        // tool's output is read.
        QTest::addRow("name with spaces") << (base + QList<QByteArray> {"Sarvel.app/Contents/a b.txt"}) << true;
        // This path would resolve to a place inside the bundle, but a ".." part is refused
        // wherever it leads. The single dot and the leading "./" below are treated the same way.
        QTest::addRow("dot-dot") << (base + QList<QByteArray> {"Sarvel.app/Contents/../x"}) << false;
        QTest::addRow("single dot") << (base + QList<QByteArray> {"Sarvel.app/./x"}) << false;
        QTest::addRow("backslash") << (base + QList<QByteArray> {"Sarvel.app\\x"}) << false;
        QTest::addRow("other bundle") << (base + QList<QByteArray> {"Other.app/x"}) << false;
        QTest::addRow("leading dot") << (base + QList<QByteArray> {"./Sarvel.app/x"}) << false;
        QTest::addRow("absolute") << (base + QList<QByteArray> {"/Sarvel.app/x"}) << false;
        // The name begins with the bundle's name but goes on with an "s", so a prefix test has to
        // include the slash.
        QTest::addRow("prefix without slash") << QList<QByteArray> {"Sarvel.apps/x"} << false;
    }

    void listArchive()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(bool, accepted);
        // A trailing slash decides the entry's type: such names become empty folders with mode
        // 040755, the others regular files holding one byte. Name and mode agree in each entry, so
        // only the name is on trial here.
        QList<ZipEntry> entries;
        for (const QByteArray& name : names)
            entries << ZipEntry {name, name.endsWith('/') ? QByteArray() : QByteArray("x"), name.endsWith('/') ? 040755u : 0100644u};
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("p.zip"), TestSupport::zip(entries)));
        QCOMPARE(Installer::listArchive(dir.filePath("p.zip"), config()), accepted);
    }

    // The modes are octal, with the file type in the top bits: 0100000 is a regular file, 040000 a
    // folder, 0120000 a link, 010000 a FIFO and 060000 a block device. system is the zip field
    // that tells where the entry was made, 3 for Unix and 2 for VMS.
    void listArchiveTakesOnlyFilesAndFolders_data()
    {
        QTest::addColumn<quint32>("mode");
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("file") << 0100755u << 3 << true;
        QTest::addRow("folder") << 040755u << 3 << true;
        QTest::addRow("link") << 0120777u << 3 << false;
        QTest::addRow("fifo") << 010644u << 3 << false;
        QTest::addRow("block device") << 060644u << 3 << false;
        QTest::addRow("made on VMS") << 0u << 2 << false;
    }

    void listArchiveTakesOnlyFilesAndFolders()
    {
        QFETCH(quint32, mode);
        QFETCH(int, system);
        QFETCH(bool, accepted);
        // The mask leaves only the type bits: 040755 gives 040000, so the folder's name gets its
        // slash, while 010644 gives 010000 and does not. A folder without the slash could be
        // refused for its name instead of being judged by its mode.
        const QByteArray name = (mode & 0170000) == 040000 ? "Sarvel.app/x/" : "Sarvel.app/x";
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("p.zip"),
            TestSupport::zip({{"Sarvel.app/", {}, 040755}, {name, "target", mode, quint8(system)}})));
        QCOMPARE(Installer::listArchive(dir.filePath("p.zip"), config()), accepted);
    }

    // A bundle at the entry limit lists in full: its long listing is larger
    // than the general tool-output limit.
    void listArchiveOfALargeBundle()
    {
        QList<ZipEntry> entries {{"Sarvel.app/", {}, 040755}};
        // Padding to six digits makes every name 64 bytes long, so the names alone fill 6.4
        // million bytes of the listing.
        for (int i = 0; i < 100000; ++i)
            entries << ZipEntry {"Sarvel.app/Contents/Resources/file-" + QByteArray::number(i).rightJustified(6, '0') + "-with-a-longer-name.txt", {}, 0100644};
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("p.zip"), TestSupport::zip(entries)));
        QVERIFY(Installer::listArchive(dir.filePath("p.zip"), config()));
        // The accepted archive held 100001 entries, the folder and 100000 files. With these two it
        // holds 100003 and must be refused, although each name and mode is fine by itself.
        entries << ZipEntry {"Sarvel.app/one-too-many", {}, 0100644};
        entries << ZipEntry {"Sarvel.app/two-too-many", {}, 0100644};
        QVERIFY(TestSupport::writeFile(dir.filePath("p.zip"), TestSupport::zip(entries)));
        QVERIFY(!Installer::listArchive(dir.filePath("p.zip"), config()));
    }

    // change is a keyword that safeBundle() looks up. Most keywords alter the finished bundle,
    // "identifier" acts while it is built and "version" only in the final call. A misspelt keyword
    // would leave the bundle as built.
    void safeBundle_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("safe");
        QTest::addRow("as built") << "" << true;
        QTest::addRow("link inside") << "link inside" << true;
        QTest::addRow("link to /usr/bin") << "link out" << false;
        QTest::addRow("link to a sibling") << "link sibling" << false;
        QTest::addRow("fifo") << "fifo" << false;
        QTest::addRow("group-writable file") << "group file" << false;
        QTest::addRow("world-writable folder") << "other folder" << false;
        QTest::addRow("other version") << "version" << false;
        QTest::addRow("other identifier") << "identifier" << false;
    }

    void safeBundle()
    {
        QFETCH(QString, change);
        QFETCH(bool, safe);
        QTemporaryDir dir;
        const QString bundle = dir.filePath("Sarvel.app");
        QVERIFY(FakeBundle::make(bundle, "1.9.0", FakeBundle::Behaviour::Confirm,
            change == "identifier" ? "app.other" : FakeBundle::bundleId));
        // The sibling's path starts with the whole text of the bundle's path, so a comparison
        // without a closing slash would take a link to it for one that stays inside. The folder
        // has to exist for the link to resolve.
        QDir().mkpath(dir.filePath("Sarvel.app-sibling"));
        const QByteArray resources = QFile::encodeName(bundle + "/Contents/Resources");
        // chmod ignores the umask, so the modes hold as written: 0664 adds the group's write bit
        // to a file and 0757 gives others write access to a folder. Each branch makes a single
        // change.
        if (change == "link inside")
            QVERIFY(QFile::link(bundle + "/Contents/Resources/version.txt", bundle + "/Contents/alias"));
        else if (change == "link out")
            QVERIFY(QFile::link("/usr/bin", bundle + "/Contents/bin"));
        else if (change == "link sibling")
            QVERIFY(QFile::link(dir.filePath("Sarvel.app-sibling"), bundle + "/Contents/sibling"));
        else if (change == "fifo")
            QCOMPARE(::mkfifo(QByteArray(resources + "/pipe").constData(), 0644), 0);
        else if (change == "group file")
            QCOMPARE(::chmod(QByteArray(resources + "/version.txt").constData(), 0664), 0);
        else if (change == "other folder")
            QCOMPARE(::chmod(resources, 0757), 0);
        // For "version" the bundle stays at 1.9.0 and the call asks for 1.9.1.
        QCOMPARE(Installer::safeBundle(bundle, change == "version" ? "1.9.1" : "1.9.0", config()), safe);
    }

    void plistAndVersions()
    {
        QTemporaryDir dir;
        QVERIFY(FakeBundle::make(dir.filePath("Sarvel.app"), "1.9.0"));
        const auto info = Installer::readPlist(dir.filePath("Sarvel.app/Contents/Info.plist"));
        QCOMPARE(info.value("CFBundleIdentifier"), FakeBundle::bundleId);
        QCOMPARE(info.value("CFBundleShortVersionString"), QStringLiteral("1.9.0"));
        QVERIFY(!info.contains("LSUIElement"));
        // The text breaks off inside a value, after a complete key. The reader must return nothing
        // at all, not the part it had gathered.
        QVERIFY(TestSupport::writeFile(dir.filePath("broken.plist"), "<plist><dict><key>A</key><string>x"));
        QVERIFY(Installer::readPlist(dir.filePath("broken.plist")).isEmpty());

        // Parts compare as numbers: 10 is greater than 9, though as text "1.10.0" sorts before
        // "1.9.9".
        QCOMPARE(Installer::compare("1.10.0", "1.9.9"), 1);
        QCOMPARE(Installer::compare("1.2.3", "1.2.3.0"), 0);
        QCOMPARE(Installer::compare("1.2.3", "1.2.4"), -1);
        QVERIFY(Installer::version(QJsonValue("99999.0.0")));
        QVERIFY(!Installer::version(QJsonValue("1.2")));
        // A JSON number is refused whatever its value; a version has to be a string.
        QVERIFY(!Installer::version(QJsonValue(1.2)));
        // replace does not look again at what it inserted, so 32 times "a" becomes 32 times "ab":
        // the 64 lower-case digits for 32 bytes of 0xAB.
        QCOMPARE(Installer::hex(QByteArray(32, '\xab')), QString(64 / 2, 'a').replace("a", "ab"));
    }
};

// Creates a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(InstallerToolsTest)
#include "tst_installertools.moc"
