/*
 * Checks how a freshly updated program confirms that it has started: it writes a file named
 * "ready", holding a token and the version, into a folder named on its command line. The folder
 * and token are checked by confirmable(), writeUpdateReady() does the writing, and start() reads
 * the arguments and writes after a delay, so those tests need a running event loop. The tests
 * share one temporary root, whose two folders are rebuilt before each of them. Several tests use
 * symbolic links to make sure that nothing is written outside the intended folder.
 */
#include "app/updateconfirmation.h"

#include "buildsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class UpdateConfirmationTest : public QObject
{
    Q_OBJECT

private:
    // <temp>/apps holds the bundle; <temp>/elsewhere is another folder.
    QTemporaryDir m_root;
    QString apps() const { return m_root.filePath(QStringLiteral("apps")); }
    QString elsewhere() const { return m_root.filePath(QStringLiteral("elsewhere")); }
    // The letters carry no meaning; 36 is the length that the rules accept, and other lengths
    // serve as bad tokens.
    static QString token(int length = 36) { return QString(length, QLatin1Char('a')); }
    static QStringList arguments(const QString &folder, const QString &tokenValue)
    {
        return {QStringLiteral("Sarvel"), QStringLiteral("--update-result-dir"), folder,
                QStringLiteral("--update-token"), tokenValue};
    }
    // Returns an empty array for a file that cannot be opened, so a missing file and an empty one
    // look the same. Callers compare with content that is not empty.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList leftovers(const QString &folder) const
    {
        // Hidden and system entries are included so that a forgotten temporary file or a dangling
        // link shows up too. A folder that does not exist also gives an empty list, so callers
        // must create it first.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so no row sees a
    // "ready" file left by an earlier one.
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir(apps()).removeRecursively();
        QDir(elsewhere()).removeRecursively();
        QVERIFY(QDir().mkpath(apps() + QStringLiteral("/Sarvel.app")));
        QVERIFY(QDir().mkpath(elsewhere()));
    }

    void argumentValueTakesTheFirstOccurrence()
    {
        const QStringList args{QStringLiteral("a"), QStringLiteral("--x"), QStringLiteral("1"),
                               QStringLiteral("--x"), QStringLiteral("2"), QStringLiteral("--y")};
        QCOMPARE(UpdateConfirmation::argumentValue(args, QStringLiteral("--x")), QStringLiteral("1"));
        // An option at the end of the list has no value and gives the same empty result as an
        // absent one.
        QCOMPARE(UpdateConfirmation::argumentValue(args, QStringLiteral("--y")), QString());
        QCOMPARE(UpdateConfirmation::argumentValue(args, QStringLiteral("--z")), QString());
    }

    void confirmationRules_data()
    {
        QTest::addColumn<QString>("folderName"); // created under apps unless in elsewhere
        QTest::addColumn<bool>("besideBundle");
        QTest::addColumn<int>("tokenLength");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("valid") << ".Sarvel-update-abc123" << true << 36 << true;
        // This row and those below each change one thing from the valid row, so a refusal points
        // to a single rule.
        QTest::addRow("token of 35") << ".Sarvel-update-abc123" << true << 35 << false;
        QTest::addRow("token of 37") << ".Sarvel-update-abc123" << true << 37 << false;
        QTest::addRow("empty token") << ".Sarvel-update-abc123" << true << 0 << false;
        QTest::addRow("other letter case") << ".sarvel-update-abc123" << true << 36 << false;
        QTest::addRow("other prefix") << "Sarvel-update-abc123" << true << 36 << false;
        QTest::addRow("not beside the bundle") << ".Sarvel-update-abc123" << false << 36 << false;
    }

    void confirmationRules()
    {
        QFETCH(QString, folderName);
        QFETCH(bool, besideBundle);
        QFETCH(int, tokenLength);
        QFETCH(bool, accepted);
        const QString folder = (besideBundle ? apps() : elsewhere()) + QLatin1Char('/') + folderName;
        // The folder exists in every row, so a refusal cannot come from its absence.
        QVERIFY(QDir().mkpath(folder));

        QCOMPARE(UpdateConfirmation::confirmable(folder, token(tokenLength), apps()), accepted);
        // The write must reach the same verdict as the check and leave no file behind when it
        // refuses.
        QCOMPARE(UpdateConfirmation::writeUpdateReady(folder, token(tokenLength), apps()), accepted);
        QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/ready")), accepted);
    }

    void missingFolderIsRefused()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-gone");
        QVERIFY(!UpdateConfirmation::confirmable(folder, token(), apps()));
        QVERIFY(!UpdateConfirmation::writeUpdateReady(folder, token(), apps()));
        // Refusing must not create the folder on the way.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void symbolicLinkBesideBundleIsRefused()
    {
        // The target's name follows the rules as well, and the link has an accepted name in the
        // right place. Being a link is thus the only ground for refusal.
        const QString target = elsewhere() + QStringLiteral("/.Sarvel-update-real");
        QVERIFY(QDir().mkpath(target));
        const QString link = apps() + QStringLiteral("/.Sarvel-update-link");
        QVERIFY(QFile::link(target, link));

        QVERIFY(!UpdateConfirmation::confirmable(link, token(), apps()));
        QVERIFY(!UpdateConfirmation::writeUpdateReady(link, token(), apps()));
        QVERIFY(leftovers(target).isEmpty());
    }

    void relativeDotsInFolderAreResolvedBeforeTheChecks()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-abc");
        QVERIFY(QDir().mkpath(folder));
        // The folder x has to exist for the path through it to resolve on the file system.
        QVERIFY(QDir().mkpath(elsewhere() + QStringLiteral("/x")));
        // Lexically beside the bundle only after "..": the real parent is apps.
        const QString dotted = elsewhere() + QStringLiteral("/x/../../apps/.Sarvel-update-abc");
        QVERIFY(UpdateConfirmation::confirmable(dotted, token(), apps()));
        // A folder that only looks like it is beside the bundle is not.
        const QString fake = apps() + QStringLiteral("/../elsewhere/.Sarvel-update-abc");
        QVERIFY(QDir().mkpath(fake));
        QVERIFY(!UpdateConfirmation::confirmable(fake, token(), apps()));
    }

    void recordHoldsTokenAndVersionOwnerOnly()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-abc123");
        QVERIFY(QDir().mkpath(folder));
        const QString tokenValue = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        QVERIFY(UpdateConfirmation::writeUpdateReady(folder, tokenValue, apps()));

        const QString ready = folder + QStringLiteral("/ready");
        // Token, newline, version, and no newline at the end.
        QCOMPARE(read(ready), tokenValue.toUtf8() + "\n" + QByteArray(SARVEL_VERSION));
        // Qt reports the rights of the owner and of the current user separately, so both pairs are
        // masked out. Mode 0600 leaves nothing, while 0644 would leave the read bits of group and
        // others.
        QCOMPARE(QFile::permissions(ready) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFileDevice::Permissions());
        QVERIFY(QFile::permissions(ready) & QFile::ReadOwner);
        // Also shows that no temporary file stays beside the record.
        QCOMPARE(leftovers(folder), QStringList{QStringLiteral("ready")});
    }

    void existingReadyLinkIsReplacedNotFollowed()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-abc123");
        QVERIFY(QDir().mkpath(folder));
        const QString victim = elsewhere() + QStringLiteral("/victim");
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        // Opening "ready" for writing would follow this link and overwrite the other file. The
        // link itself has to be replaced.
        QVERIFY(QFile::link(victim, folder + QStringLiteral("/ready")));

        QVERIFY(UpdateConfirmation::writeUpdateReady(folder, token(), apps()));
        QCOMPARE(read(victim), QByteArray("keep"));
        QVERIFY(!QFileInfo(folder + QStringLiteral("/ready")).isSymLink());
    }

    void failedUpdateIsReportedAndConfirmationStillWritten()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-abc123");
        QVERIFY(QDir().mkpath(folder));
        QStringList args = arguments(folder, token());
        args << QStringLiteral("--update-failed");
        // Declared before the context, so the list outlives the object to which the callback's
        // work is tied.
        QStringList failures;
        QObject context;
        UpdateConfirmation::start(&context, args, [&](const QString &code) { failures << code; }, apps());

        // No event loop has run yet, so start() must have reported the failure before it returned.
        QCOMPARE(failures, QStringList{QStringLiteral("installation")});
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/ready"))); // only after the delay
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + QStringLiteral("/ready")), 3000);
    }

    void invalidConfirmationReportsNothing()
    {
        QStringList failures;
        QObject context;
        // The token is one character short. An unacceptable confirmation is not a failed update,
        // so the callback stays silent.
        UpdateConfirmation::start(&context, arguments(apps() + QStringLiteral("/.Sarvel-update-x"), token(35)),
                                  [&](const QString &code) { failures << code; }, apps());
        QVERIFY(failures.isEmpty());
    }

    void linkSwappedInBeforeWritingIsNotFollowed()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-abc123");
        QVERIFY(QDir().mkpath(folder));
        QObject context;
        UpdateConfirmation::start(&context, arguments(folder, token()), {}, apps());

        // Between the start-up check and the write the folder becomes a link elsewhere.
        QVERIFY(QDir().rename(folder, apps() + QStringLiteral("/moved")));
        const QString target = elsewhere() + QStringLiteral("/.Sarvel-update-target");
        QVERIFY(QDir().mkpath(target));
        // The link takes over the original path, so a write that relied only on the earlier check
        // would end up in the target.
        QVERIFY(QFile::link(target, folder));

        // This must outlast the delay before the write; otherwise the checks below would pass
        // without a write having been tried.
        QTest::qWait(800);
        QVERIFY(leftovers(target).isEmpty());
        // The original folder under its new name must stay empty too.
        QVERIFY(leftovers(apps() + QStringLiteral("/moved")).isEmpty());
    }

    void confirmationIsDroppedWithItsContext()
    {
        const QString folder = apps() + QStringLiteral("/.Sarvel-update-abc123");
        QVERIFY(QDir().mkpath(folder));
        {
            // The context dies before the event loop runs again, so the pending write has to be
            // cancelled with it. As above, the wait must be longer than the delay.
            QObject context;
            UpdateConfirmation::start(&context, arguments(folder, token()), {}, apps());
        }
        QTest::qWait(700);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/ready")));
    }
};

QTEST_GUILESS_MAIN(UpdateConfirmationTest)
#include "tst_updateconfirmation.moc"
