// The installer end to end on temporary folders: every refusal and every
// injected fault leaves the installed bundle as it was (or puts it back) and
// starts the right version; "result" and "prepared" are written as agreed.
#include "fakebundle.h"
#include "support/updatefixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

using FakeBundle::Behaviour;
using TestSupport::ZipEntry;

namespace {

const QString host = QStringLiteral("updates.example");
const QString oldVersion = QStringLiteral("1.8.4.4");
const QString newVersion = QStringLiteral("1.9.0");

// Generated on first use and then shared, so feeds signed in prepare() match the public key placed
// in each Scenario's environment.
const TestSupport::SigningKey& signingKey()
{
    static const TestSupport::SigningKey key = TestSupport::SigningKey::generate();
    return key;
}

// One installation attempt on its own folders.
struct Scenario
{
    // Must stay the first member: the paths below are initialised from it in order of declaration.
    // Its destructor removes the whole tree, so the folders live as long as the Scenario.
    QTemporaryDir root;
    QString apps = root.filePath(QStringLiteral("apps"));
    QString bundle = apps + QStringLiteral("/Sarvel.app");
    // The installer writes "result" and "prepared" here, next to the feed; the package lies one
    // level higher.
    QString handOff = root.filePath(QStringLiteral("cache/updates/install-abc123"));
    QString feed = handOff + QStringLiteral("/feed.json");
    QString package = root.filePath(QStringLiteral("cache/updates/package.zip"));
    // Source of the archive, and after an installation the reference that the installed bundle is
    // compared with.
    QString staged = root.filePath(QStringLiteral("build/Sarvel.app"));
    // Digest of the old bundle as prepare() left it; intact() compares against it, so a test that
    // changes the bundle on purpose has to take it again.
    QByteArray before;
    // Each Scenario has its own copy. Tests change it after prepare() and before the installer
    // starts; later changes have no effect on a running process.
    QProcessEnvironment environment = FakeBundle::installerEnvironment(signingKey(), host);

    // Old and new bundle, the package and a signed feed for it. edit changes
    // the entries before zipping; the payload can be changed before signing.
    bool prepare(Behaviour newBehaviour = Behaviour::Confirm,
        const std::function<void(QList<ZipEntry>&)>& edit = {},
        const std::function<void(QJsonObject&)>& editPayload = {})
    {
        if (!FakeBundle::make(bundle, oldVersion) || !FakeBundle::make(staged, newVersion, newBehaviour))
            return false;
        QList<ZipEntry> entries = TestSupport::folderEntries(staged, QStringLiteral("Sarvel.app"));
        // An empty std::function means no change, which is what the default {} gives.
        if (edit)
            edit(entries);
        const QByteArray archive = TestSupport::zip(entries);
        // Built from the archive after edit, so a tampered entry list still has a matching feed.
        // That is how the archive cases get past the package check and end with 8 instead of 7.
        QJsonObject payload = TestSupport::offerPayload(newVersion, host, archive);
        // Changed before signing: the signature stays valid and the refusal must come from the
        // field itself.
        if (editPayload)
            editPayload(payload);
        before = FakeBundle::treeDigest(bundle);
        // mkpath comes first because it also creates cache/updates, the folder the package is
        // written to.
        return QDir().mkpath(handOff) && TestSupport::writeFile(package, archive)
            && TestSupport::writeFile(feed, TestSupport::signedFeed(payload, signingKey()));
    }

    QStringList arguments(qint64 pid) const
    {
        // The order the installer expects; "qa" may follow as a fifth argument.
        return {QString::number(pid), package, feed, bundle};
    }

    // Returns the exit code, or -1 when the installer does not start, does not end within 240
    // seconds or crashes. No test expects -1, so each of these fails the comparison.
    int run(const QStringList& arguments, QProcess* process = nullptr)
    {
        QProcess own;
        QProcess& installer = process ? *process : own;
        installer.setProcessEnvironment(environment);
        installer.start(QStringLiteral(SARVEL_TEST_INSTALLER), arguments);
        if (!installer.waitForFinished(240000))
            return -1;
        return installer.exitStatus() == QProcess::NormalExit ? installer.exitCode() : -1;
    }

    QByteArray result() const
    {
        QFile file(handOff + QStringLiteral("/result"));
        // A missing file must differ from an empty one, hence the marker text instead of an empty
        // array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    // The digest shows that nothing changed since the baseline; the version shows that the
    // baseline was the old bundle.
    bool intact() const { return FakeBundle::treeDigest(bundle) == before && FakeBundle::versionOf(bundle) == oldVersion; }
    QString launches() const { return FakeBundle::launches(apps); }
};

// A process number that no longer runs: the application has already quit.
qint64 endedProcess()
{
    // The number is free once this returns, so the installer finds no application to wait for.
    QProcess process;
    process.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    process.waitForStarted();
    // Read between start and end: QProcess reports 0 as the number of a process that is not
    // running.
    const qint64 pid = process.processId();
    // Also collects the ended child. Left as a zombie, its number would still look like an
    // existing process.
    process.waitForFinished();
    return pid;
}

// Writes an executable shell script and returns its path; body has to bring its own final line
// feed.
QString script(const QString& folder, const QString& name, const QByteArray& body)
{
    const QString path = folder + QLatin1Char('/') + name;
    TestSupport::writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Qt's JSON objects are values, so toObject() gives copies. The changed entry is put back into
// platforms and platforms back into payload; without both steps the change would be lost.
void setEntryField(QJsonObject& payload, const QString& key, const QJsonValue& value)
{
    QJsonObject platforms = payload.value(QLatin1String("platforms")).toObject();
    QJsonObject entry = platforms.value(QLatin1String("macos-arm64")).toObject();
    entry.insert(key, value);
    platforms.insert(QStringLiteral("macos-arm64"), entry);
    payload.insert(QStringLiteral("platforms"), platforms);
}

// One way to make the installer refuse. setUp has to call prepare() itself and may then damage
// files or the environment; code is expected both as the exit code and as the text in "result".
struct RefusalCase
{
    const char* name;
    std::function<void(Scenario&)> setUp;
    int code;
};

// A small archive entry that is harmless by default: octal 100644 is a regular file its owner may
// write and others may read, and 3 marks the entry as made on Unix. Cases change one property at a
// time.
ZipEntry entry(const QByteArray& name, quint32 mode = 0100644, quint8 system = 3)
{
    return ZipEntry {name, QByteArrayLiteral("x"), mode, system};
}

// Grouped by exit code. refusals_data() passes positions in this list, so it must not change
// during a run.
const QList<RefusalCase>& refusalCases()
{
    static const QList<RefusalCase> cases {
        // The feed (6).
        {"bad signature", [](Scenario& s) {
             QVERIFY(s.prepare());
             // A well-formed feed, signed with a key other than the one the installer is given.
             QByteArray feed = TestSupport::signedFeed(TestSupport::offerPayload(newVersion, host, "other"), TestSupport::SigningKey::generate());
             TestSupport::writeFile(s.feed, feed);
         }, 6},
        {"unsigned feed", [](Scenario& s) {
             QVERIFY(s.prepare());
             TestSupport::writeFile(s.feed, QJsonDocument(TestSupport::offerPayload(newVersion, host, "x")).toJson());
         }, 6},
        {"expired feed (freeze)", [](Scenario& s) {
             // The first {} is Behaviour::Confirm, the second leaves the archive alone. The
             // publication date moves back as well, so the feed spans a plausible period, from 20
             // days ago to 5 seconds ago, and is merely past its end.
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) {
                 p.insert("published_at", TestSupport::feedTime(QDateTime::currentDateTimeUtc().addDays(-20)));
                 p.insert("expires_at", TestSupport::feedTime(QDateTime::currentDateTimeUtc().addSecs(-5)));
             }));
         }, 6},
        {"older version (rollback)", [](Scenario& s) {
             // Replaces the whole payload with one for archive "x", which does not match the
             // package on disk. Code 6 rather than 7 thus also shows that the feed is judged
             // before the package.
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) {
                 p = TestSupport::offerPayload("1.8.4", host, "x");
             }));
         }, 6},
        {"installed version offered again", [](Scenario& s) {
             // An equal version is refused like a lower one: an offer has to be newer than what is
             // installed.
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) { p = TestSupport::offerPayload(oldVersion, host, "x"); }));
         }, 6},
        {"nothing available", [](Scenario& s) {
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) { p.insert("available", false); }));
         }, 6},
        {"url with port 443", [](Scenario& s) {
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) {
                 // Port 443 is the default for https, so this address leads to the same place, yet
                 // the spelling with a port is not accepted.
                 setEntryField(p, "url", "https://updates.example:443/downloads/macos/Sarvel-1.9.0-macos-arm64.zip");
             }));
         }, 6},
        {"url on another host", [](Scenario& s) {
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) {
                 setEntryField(p, "url", "https://evil.example/downloads/macos/Sarvel-1.9.0-macos-arm64.zip");
             }));
         }, 6},
        {"entry names another file", [](Scenario& s) {
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) { setEntryField(p, "filename", "Sarvel.zip"); }));
         }, 6},
        {"digest with a line feed", [](Scenario& s) {
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) {
                 const QJsonObject entry = p.value("platforms").toObject().value("macos-arm64").toObject();
                 // The digest is right apart from the extra character. A pattern that ends in $
                 // would let a final line feed pass, so this row guards the check against that.
                 setEntryField(p, "sha256", QString(entry.value("sha256").toString() + "\n"));
             }));
         }, 6},
        {"fractional seconds", [](Scenario& s) {
             // The date lies far in the future, so the format of the time is the reason for the
             // refusal and not its value.
             QVERIFY(s.prepare({}, {}, [](QJsonObject& p) { p.insert("expires_at", "2099-01-01T00:00:00.5Z"); }));
         }, 6},
        {"feed is a FIFO", [](Scenario& s) {
             QVERIFY(s.prepare());
             // mkfifo fails on an existing name, so the real feed has to go first. A plain open
             // for reading would then wait for a writer and run() would end with -1.
             QFile::remove(s.feed);
             QCOMPARE(::mkfifo(QFile::encodeName(s.feed).constData(), 0600), 0);
         }, 6},
        {"feed is a link", [](Scenario& s) {
             QVERIFY(s.prepare());
             // The link leads to the genuine signed feed, so its content is fine and being a link
             // is what counts.
             QFile::rename(s.feed, s.root.filePath("feed-real.json"));
             QFile::link(s.root.filePath("feed-real.json"), s.feed);
         }, 6},
        {"feed larger than its limit", [](Scenario& s) {
             QVERIFY(s.prepare());
             // 131073 is 128 * 1024 + 1 bytes.
             TestSupport::writeFile(s.feed, QByteArray(131073, ' '));
         }, 6},
        // The package (7).
        {"package digest differs", [](Scenario& s) {
             QVERIFY(s.prepare());
             QFile file(s.package);
             // ReadWrite keeps the existing content, so one byte is replaced and the size stays
             // right; the digest alone gives the change away. The file is flushed and closed when
             // it goes out of scope, before the installer runs.
             file.open(QIODevice::ReadWrite);
             file.seek(40);
             file.write("Z");
         }, 7},
        {"package one byte longer (endless data)", [](Scenario& s) {
             QVERIFY(s.prepare());
             QFile file(s.package);
             // The original bytes stay complete at the front, so a reader that stops at the
             // announced size would not notice the addition.
             file.open(QIODevice::Append);
             file.write("Z");
         }, 7},
        {"package one byte shorter", [](Scenario& s) {
             QVERIFY(s.prepare());
             QFile file(s.package);
             file.open(QIODevice::ReadWrite);
             file.resize(file.size() - 1);
         }, 7},
        {"package is a FIFO", [](Scenario& s) {
             QVERIFY(s.prepare());
             QFile::remove(s.package);
             QCOMPARE(::mkfifo(QFile::encodeName(s.package).constData(), 0600), 0);
         }, 7},
        // The archive (8).
        {"entry with dot-dot", [](Scenario& s) {
             // The entry is added to an otherwise valid archive, as in the cases that follow, so
             // this one name decides the outcome.
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("Sarvel.app/Contents/../x"); }));
         }, 8},
        {"entry with backslash", [](Scenario& s) {
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("Sarvel.app\\x"); }));
         }, 8},
        {"entry outside the bundle", [](Scenario& s) {
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("Other.app/x"); }));
         }, 8},
        {"entry with leading dot", [](Scenario& s) {
             // Once resolved this would lie inside the bundle; it is refused for its spelling.
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("./Sarvel.app/x"); }));
         }, 8},
        {"absolute entry", [](Scenario& s) {
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("/Sarvel.app/x"); }));
         }, 8},
        {"symbolic link entry", [](Scenario& s) {
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) {
                 // The data of a link entry is its target, here a folder above the bundle. The
                 // next entry would be written through that link if the archive were unpacked.
                 e << ZipEntry {"Sarvel.app/Contents/escape", "../../..", 0120777};
                 e << entry("Sarvel.app/Contents/escape/planted");
             }));
         }, 8},
        {"entry made on VMS", [](Scenario& s) {
             // 2 stands for OpenVMS in the zip format, where the other entries carry 3 for Unix.
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << ZipEntry {"Sarvel.app/Contents/vms", "/etc", 0, 2}; }));
         }, 8},
        {"device entry", [](Scenario& s) {
             // The kind bits 0010000 denote a FIFO, neither a regular file nor a folder.
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("Sarvel.app/Contents/fifo", 0010644); }));
         }, 8},
        {"file writable by others", [](Scenario& s) {
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("Sarvel.app/Contents/open", 0100666); }));
         }, 8},
        {"folder writable by the group", [](Scenario& s) {
             // The final slash makes it a folder entry; of the bits in 775 the group's write bit,
             // 020, is the one too many.
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) { e << entry("Sarvel.app/Contents/shared/", 040775); }));
         }, 8},
        {"staged bundle of another version", [](Scenario& s) {
             QVERIFY(s.prepare({}, [](QList<ZipEntry>& e) {
                 // Taken by reference, since the entries in the list itself must change. The feed
                 // still offers 1.9.0 while the property list in the archive says 1.9.1; package
                 // size and digest agree, so the difference shows in the bundle's own data.
                 for (ZipEntry& item : e) {
                     if (item.name.endsWith("Info.plist"))
                         item.data.replace("1.9.0", "1.9.1");
                 }
             }));
         }, 8},
        {"listing tool fails", [](Scenario& s) {
             QVERIFY(s.prepare());
             s.environment.insert("SARVEL_TEST_ZIPINFO", "/bin/false");
         }, 8},
        {"listing tool missing", [](Scenario& s) {
             QVERIFY(s.prepare());
             // Nothing is created at this path, so the tool cannot even be started.
             s.environment.insert("SARVEL_TEST_ZIPINFO", s.root.filePath("missing"));
         }, 8},
        {"listing tool never ends", [](Scenario& s) {
             QVERIFY(s.prepare());
             // The tool would run for 600 seconds; the limit of 300 milliseconds set below ends
             // the wait and the test stays short.
             s.environment.insert("SARVEL_TEST_ZIPINFO", script(s.root.path(), "stall", "exec sleep 600\n"));
             s.environment.insert("SARVEL_TEST_TOOL_LIMIT_MS", "300");
         }, 8},
        {"extraction fails", [](Scenario& s) {
             QVERIFY(s.prepare());
             s.environment.insert("SARVEL_TEST_UNZIP", "/bin/false");
         }, 8},
        // The bundle (5).
        {"bundle writable by its group", [](Scenario& s) {
             QVERIFY(s.prepare());
             QFile::setPermissions(s.bundle, QFile::permissions(s.bundle) | QFile::WriteGroup);
             s.before = FakeBundle::treeDigest(s.bundle);
         }, 5},
        {"other bundle identifier", [](Scenario& s) {
             QVERIFY(s.prepare());
             // Changes what the installer expects and not the bundles, which keep the identifier
             // that make() wrote.
             s.environment.insert("SARVEL_TEST_BUNDLE_ID", "app.sarvel.other");
         }, 5},
        {"lock file is a link", [](Scenario& s) {
             QVERIFY(s.prepare());
             // The target does not exist. Opening the lock with O_CREAT and following the link
             // would create a file there.
             QFile::link(s.root.filePath("elsewhere"), s.apps + "/.sarvel-update.lock");
         }, 5},
        // Hand-off (9).
        {"prepared already exists", [](Scenario& s) {
             QVERIFY(s.prepare());
             // refusals() later checks that these bytes are still there, so the installer may not
             // overwrite the file.
             TestSupport::writeFile(s.handOff + "/prepared", "stale");
         }, 9},
    };
    return cases;
}

} // namespace

// Each test function builds a Scenario of its own, so folders are not shared between rows; the
// signing key and the process umask are.
class InstallerTest : public QObject
{
    Q_OBJECT

private slots:
    // The umask set here is inherited by the installer and keeps new folders at 0755. With 002
    // from the calling shell the prepared bundles would be writable by their group, which is a
    // reason for refusal.
    void initTestCase()
    {
        ::umask(022);
        // Reports a failed key generation once, before the tests that depend on the key.
        QVERIFY(!signingKey().secret.isEmpty());
    }

    // The temporary paths do not exist yet when the rows are made, so "@feed", "@bundle", "@apps"
    // and "@linked" hold their places until commandLine() fills them in.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("result");
        QTest::addRow("three arguments") << QStringList {"99999", "p", "@feed"} << QByteArray("2");
        // Without a feed path the installer does not know the hand-off folder, so the exit code is
        // the sole report.
        QTest::addRow("two arguments") << QStringList {"99999", "p"} << QByteArray("(none)");
        // The argument after "qa" is one too many.
        QTest::addRow("seven arguments") << QStringList {"99999", "p", "@feed", "@bundle", "qa", "x"} << QByteArray("2");
        // The fifth argument has to be exactly "qa", in lower case and without a dash.
        QTest::addRow("QA upper case") << QStringList {"99999", "p", "@feed", "@bundle", "QA"} << QByteArray("2");
        QTest::addRow("dash qa") << QStringList {"99999", "p", "@feed", "@bundle", "-qa"} << QByteArray("2");
        QTest::addRow("process 1") << QStringList {"1", "p", "@feed", "@bundle"} << QByteArray("2");
        // To kill(), 0 and negative numbers mean process groups instead of one process, so they
        // cannot name the application.
        QTest::addRow("process 0") << QStringList {"0", "p", "@feed", "@bundle"} << QByteArray("2");
        QTest::addRow("process -5") << QStringList {"-5", "p", "@feed", "@bundle"} << QByteArray("2");
        // A lenient conversion would stop at the letter and accept 123.
        QTest::addRow("process 123x") << QStringList {"123x", "p", "@feed", "@bundle"} << QByteArray("2");
        QTest::addRow("bundle with slash") << QStringList {"99999", "p", "@feed", "@bundle/"} << QByteArray("2");
        QTest::addRow("bundle .App") << QStringList {"99999", "p", "@feed", "@apps/Sarvel.App"} << QByteArray("2");
        QTest::addRow("relative bundle") << QStringList {"99999", "p", "@feed", "apps/Sarvel.app"} << QByteArray("2");
        // Leads to the very same bundle, but by a path that contains a symbolic link.
        QTest::addRow("bundle through a link") << QStringList {"99999", "p", "@feed", "@linked/Sarvel.app"} << QByteArray("2");
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, result);
        Scenario s;
        QVERIFY(s.prepare());
        // Made for every row, though one row alone uses it.
        QFile::link(s.apps, s.root.filePath("linked"));
        for (QString& argument : arguments) {
            argument.replace("@feed", s.feed).replace("@bundle", s.bundle).replace("@apps", s.apps);
            argument.replace("@linked", s.root.filePath("linked"));
        }
        // The package "p" does not exist, yet the code is 2: the command line is judged before any
        // file is examined.
        QCOMPARE(s.run(arguments), 2);
        QCOMPARE(s.result(), result);
        QVERIFY(s.intact());
        QVERIFY(!QFileInfo::exists(s.handOff + "/prepared"));
        QVERIFY(FakeBundle::stagingFolders(s.apps).isEmpty());
    }

    void refusals_data()
    {
        // An index fits into a test column as it is, whereas RefusalCase would have to be known to
        // Qt's type system.
        QTest::addColumn<int>("index");
        for (int i = 0; i < refusalCases().size(); ++i)
            QTest::addRow("%s", refusalCases().at(i).name) << i;
    }

    // Each refusal comes before the swap: the old bundle stays exactly as it
    // was, nothing is started, no staging folder is left, "prepared" is absent.
    void refusals()
    {
        QFETCH(int, index);
        const RefusalCase& refusal = refusalCases().at(index);
        Scenario s;
        refusal.setUp(s);
        // QVERIFY inside setUp returns from that lambda alone, so a failed preparation has to be
        // caught here before the installer runs on half a Scenario.
        if (QTest::currentTestFailed())
            return;
        // Noted before the run, because one case puts the file there itself.
        const bool preparedBefore = QFileInfo::exists(s.handOff + "/prepared");
        QCOMPARE(s.run(s.arguments(endedProcess())), refusal.code);
        QCOMPARE(s.result(), QByteArray::number(refusal.code));
        QVERIFY(s.intact());
        // After a refusal not even the old version is started; that is left to cases where the
        // application was already told to quit.
        QCOMPARE(s.launches(), QString());
        QCOMPARE(FakeBundle::stagingFolders(s.apps), QStringList());
        if (preparedBefore) {
            QFile prepared(s.handOff + "/prepared");
            QVERIFY(prepared.open(QIODevice::ReadOnly));
            QCOMPARE(prepared.readAll(), QByteArray("stale"));
        } else {
            QVERIFY(!QFileInfo::exists(s.handOff + "/prepared"));
        }
        QVERIFY(!QFileInfo::exists(s.root.filePath("planted")));
    }

    void installsAndConfirms_data()
    {
        QTest::addColumn<bool>("qa");
        QTest::addRow("plain") << false;
        QTest::addRow("qa") << true;
    }

    void installsAndConfirms()
    {
        QFETCH(bool, qa);
        Scenario s;
        QVERIFY(s.prepare(Behaviour::Confirm));
        // The installer gets loader variables that it must not hand on. If one reached the new
        // version, the fake program would first log "loader variables leaked" and the pattern
        // below would no longer match.
        s.environment.insert("LD_AUDIT", "/nonexistent/audit.so");
        s.environment.insert("LD_LIBRARY_PATH", "/nonexistent");
        QStringList arguments = s.arguments(endedProcess());
        if (qa)
            arguments << "qa";
        QCOMPARE(s.run(arguments), 0);
        QCOMPARE(s.result(), QByteArray("0"));
        QCOMPARE(FakeBundle::versionOf(s.bundle), newVersion);
        // Covers names, content and modes, so unpacking must keep the permissions of the staged
        // files too.
        QCOMPARE(FakeBundle::treeDigest(s.bundle), FakeBundle::treeDigest(s.staged));
        QCOMPARE(FakeBundle::stagingFolders(s.apps), QStringList());
        QFile prepared(s.handOff + "/prepared");
        QVERIFY(prepared.open(QIODevice::ReadOnly));
        QCOMPARE(prepared.readAll(), QByteArray("ready"));
        const QString log = s.launches();
        // Anchored at both ends, so a second start would not match either. With "qa" the line
        // begins "1.9.0 --qa --update-result-dir"; without it the %1 is replaced by nothing. The
        // token is a UUID in upper-case hexadecimal.
        const QRegularExpression started(QStringLiteral("^1\\.9\\.0 %1--update-result-dir \\S+/\\.Sarvel-update-\\w{6} "
                                                        "--update-token [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\n$")
                                             .arg(qa ? "--qa " : ""));
        QVERIFY2(started.match(log).hasMatch(), qPrintable(log));
        // The lock file stays after a successful run; the lock is what matters, not whether the
        // file exists.
        QVERIFY(QFileInfo(s.apps + "/.sarvel-update.lock").isFile());
    }

    // A package that lists no folders installs under a umask that would make
    // unzip's folders group-writable.
    void installsWhateverTheUmask()
    {
        Scenario s;
        QVERIFY(s.prepare(Behaviour::Confirm, [](QList<ZipEntry>& entries) {
            // Names that end in a slash are folders. Without them unzip creates the folders
            // itself, with modes that follow the umask.
            entries.removeIf([](const ZipEntry& e) { return e.name.endsWith('/'); });
        }));
        // Set after prepare(), so the old and staged bundles keep the modes made under 022 and
        // only the installer inherits 002.
        const mode_t previous = ::umask(002);
        // Kept in a variable so the umask is restored before any check: a failing QCOMPARE returns
        // at once and would leave 002 for the tests that follow.
        const int code = s.run(s.arguments(endedProcess()));
        ::umask(previous);
        QCOMPARE(code, 0);
        QCOMPARE(FakeBundle::versionOf(s.bundle), newVersion);
        // 0777 under umask 002 gives 0775, so the group's write bit would be set if the installer
        // left the folders to its inherited umask.
        QVERIFY(!(QFileInfo(s.bundle + "/Contents").permissions() & QFileDevice::WriteGroup));
    }

    // No bundle at the given path: a bundle refused (5), not a wrong command line.
    void missingBundleIsRefused()
    {
        Scenario s;
        QVERIFY(s.prepare());
        QVERIFY(QDir(s.bundle).removeRecursively());
        QCOMPARE(s.run(s.arguments(endedProcess())), 5);
        QCOMPARE(s.result(), QByteArray("5"));
        QCOMPARE(s.launches(), QString());
        QVERIFY(!QFileInfo::exists(s.handOff + "/prepared"));
        // A dangling link in its place is still refused as a command line.
        QVERIFY(QFile::link(s.root.filePath("nowhere"), s.bundle));
        // An existing result is left unchanged, so the 5 from the first run would remain in place.
        QFile::remove(s.handOff + "/result");
        QCOMPARE(s.run(s.arguments(endedProcess())), 2);
    }

    // The new version starts but does not confirm: it is stopped, the swap is
    // undone and the previous version starts with --update-failed.
    void unconfirmedVersionIsRolledBack_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addRow("exits at once") << int(Behaviour::ExitSilently);
        QTest::addRow("keeps running") << int(Behaviour::Hang);
        QTest::addRow("other version") << int(Behaviour::WrongVersion);
        // The token and version are right here; the one extra line feed makes the confirmation
        // invalid, so the comparison has to be exact.
        QTest::addRow("trailing line feed") << int(Behaviour::TrailingNewline);
    }

    void unconfirmedVersionIsRolledBack()
    {
        QFETCH(int, behaviour);
        Scenario s;
        QVERIFY(s.prepare(Behaviour(behaviour)));
        QCOMPARE(s.run(s.arguments(endedProcess())), 11);
        QCOMPARE(s.result(), QByteArray("11"));
        QVERIFY(s.intact());
        QCOMPARE(FakeBundle::stagingFolders(s.apps), QStringList());
        // The installer may end before the program it started has written its log, so this waits
        // up to 10 seconds for the line.
        QTRY_VERIFY_WITH_TIMEOUT(s.launches().contains(QStringLiteral("1.8.4.4 --update-failed\n")), 10000);
        // Shows the order: the new version ran first and the old one was started after it.
        QVERIFY(s.launches().startsWith(QStringLiteral("1.9.0 --update-result-dir ")));
    }

    void undoThatFailsKeepsThePreviousVersionInStaging()
    {
        Scenario s;
        // The new version moves the old bundle from staging to stolen.app beside it and does not
        // confirm. The undo therefore has nothing to move back, which gives 12 instead of 11.
        QVERIFY(s.prepare(Behaviour::StealPrevious));
        QCOMPARE(s.run(s.arguments(endedProcess())), 12);
        QCOMPARE(s.result(), QByteArray("12"));
        // With no previous bundle to restore, the new one stays in place rather than leaving the
        // user without an application.
        QCOMPARE(FakeBundle::versionOf(s.bundle), newVersion);
        // Unlike after a successful undo, the staging folder is not removed.
        QCOMPARE(FakeBundle::stagingFolders(s.apps).size(), 1);
        QVERIFY(!s.launches().contains(QStringLiteral("--update-failed")));
    }

    // The application quits only after "prepared"; faults that strike while
    // the installer waits for it.
    void faultsWhileWaitingForTheApplication_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addRow("application never quits") << "never quits" << 9;
        QTest::addRow("bundle replaced meanwhile") << "bundle replaced" << 5;
        QTest::addRow("staged bundle gone before the swap") << "staged gone" << 10;
    }

    void faultsWhileWaitingForTheApplication()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        Scenario s;
        QVERIFY(s.prepare());
        // 20 probes make the installer give up soon when the application stays; 3000 leave the
        // test time to inject its fault before the wait runs out.
        s.environment.insert("SARVEL_TEST_QUIT_PROBES", fault == "never quits" ? "20" : "3000");
        QProcess application;
        // Stands in for the running application; its process number is what the installer waits
        // on.
        application.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(application.waitForStarted());
        QProcess installer;
        installer.setProcessEnvironment(s.environment);
        // run() blocks until the installer ends, but here the test has to act while it waits, so
        // it is started by hand.
        installer.start(QStringLiteral(SARVEL_TEST_INSTALLER), s.arguments(application.processId()));
        QVERIFY(installer.waitForStarted());
        // Once this file exists the new bundle is staged and the installer is waiting for the
        // application, so the fault strikes between preparation and swap.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(s.handOff + "/prepared"), 60000);
        QString replacedDigest;
        if (fault == "bundle replaced") {
            QVERIFY(QDir().rename(s.bundle, s.apps + "/Sarvel-moved.app"));
            // The replacement has the same version and content as the bundle moved away, so
            // neither would tell the two apart; the installer must notice that it is a different
            // folder.
            QVERIFY(FakeBundle::make(s.bundle, "1.8.4.4"));
            replacedDigest = QString::fromLatin1(FakeBundle::treeDigest(s.bundle));
        } else if (fault == "staged gone") {
            const QStringList staging = FakeBundle::stagingFolders(s.apps);
            QCOMPARE(staging.size(), 1);
            QVERIFY(QDir(s.apps + "/" + staging.first() + "/Sarvel.app").removeRecursively());
        }
        if (fault != "never quits") {
            application.kill();
            // Collects the killed child; as a zombie it could still count as running and the
            // installer would go on waiting.
            application.waitForFinished();
        }
        QVERIFY(installer.waitForFinished(120000));
        // Needed for "never quits", where the application still runs; in the other rows it has
        // ended and both calls do nothing.
        application.kill();
        application.waitForFinished();
        QCOMPARE(installer.exitCode(), code);
        QCOMPARE(s.result(), QByteArray::number(code));
        QCOMPARE(FakeBundle::stagingFolders(s.apps), QStringList());
        if (fault == "bundle replaced") {
            // The folder that appeared meanwhile is left exactly as it was found.
            QCOMPARE(QString::fromLatin1(FakeBundle::treeDigest(s.bundle)), replacedDigest);
            QCOMPARE(s.launches(), QString());
        } else if (fault == "staged gone") {
            QVERIFY(s.intact());
            // Compares the whole log, so it also shows that the new version was never started. As
            // the application had already quit, the old version has to be started again.
            QTRY_COMPARE_WITH_TIMEOUT(s.launches(), QStringLiteral("1.8.4.4 --update-failed\n"), 10000);
        } else {
            QVERIFY(s.intact());
            QCOMPARE(s.launches(), QString());
        }
    }

    void secondInstallerIsLockedOut()
    {
        Scenario s;
        QVERIFY(s.prepare());
        QDir().mkpath(s.apps);
        const int lock = ::open(QFile::encodeName(s.apps + "/.sarvel-update.lock").constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(lock >= 0);
        // Holds the lock as another installer would. A flock lock belongs to the open file, so the
        // installer's own open of the same path conflicts with it until the descriptor is closed.
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(s.run(s.arguments(endedProcess())), 5);
        ::close(lock);
        QVERIFY(s.intact());
        QCOMPARE(s.result(), QByteArray("5"));
    }

    void existingResultIsLeftUnchanged()
    {
        Scenario s;
        QVERIFY(s.prepare());
        TestSupport::writeFile(s.handOff + "/result", "earlier");
        // Process number 1 forces a refusal with 2, which would normally be written to "result";
        // the exit code still reports it while the earlier text stays.
        QCOMPARE(s.run({"1", s.package, s.feed, s.bundle}), 2);
        QCOMPARE(s.result(), QByteArray("earlier"));
    }
};

// Runs without a graphical session. The moc file has to be included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(InstallerTest)
#include "tst_installer.moc"
