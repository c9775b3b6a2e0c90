// The update client's licence notices and its stored automatic-check choice.
#include "update/updater.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY returns from this helper alone, so a failed open marks the test as failed while its
// caller carries on. The file is closed on return, so the content can be read right after the
// call.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class UpdaterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void noticesJoinTextFilesInCaseInsensitiveNameOrder()
    {
        QTemporaryDir dir;
        // By byte value the capital G would come before the small a. Ignoring case gives apache,
        // Geist, zlib, the order expected below.
        write(dir.filePath(QStringLiteral("zlib.txt")), "Zlib terms");
        write(dir.filePath(QStringLiteral("Geist.txt")), "OFL ä");
        write(dir.filePath(QStringLiteral("apache.txt")), "Apache terms");
        // This name also ends in .txt but is missing from the expected text, so the notices leave
        // it out by name.
        write(dir.filePath(QStringLiteral("Font-Awesome.txt")), "CC BY");
        write(dir.filePath(QStringLiteral("README.md")), "not a licence");
        // A folder whose name ends in .txt must not be taken for a notice.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));

        // Each notice is the file name, a blank line, the text and another blank line. The ä shows
        // that the text is decoded as UTF-8.
        QCOMPARE(Updates::licenceNotices(dir.path()),
            QStringLiteral("apache.txt\n\nApache terms\n\nGeist.txt\n\nOFL ä\n\nzlib.txt\n\nZlib terms\n\n"));
    }

    void noticesAreEmptyWithoutLicenceFiles()
    {
        QTemporaryDir dir;
        QCOMPARE(Updates::licenceNotices(dir.path()), QString());
        write(dir.filePath(QStringLiteral("Font-Awesome.txt")), "CC BY");
        QCOMPARE(Updates::licenceNotices(dir.path()), QString());
        QCOMPARE(Updates::licenceNotices(dir.filePath(QStringLiteral("missing"))), QString());
    }

    void automaticChoiceIsReadAndStoredOnlyWhenItChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            Updater updater(nullptr, false, path);
            QVERIFY(updater.automatic());
            QSignalSpy changed(&updater, &Updater::changed);
            // Setting the value it already has must neither signal nor write the key, so a missing
            // key goes on meaning "on".
            updater.setAutomatic(true);
            QCOMPARE(changed.count(), 0);
            QVERIFY(!QSettings(path, QSettings::IniFormat).contains(QStringLiteral("updates/automatic")));
            updater.setAutomatic(false);
            QCOMPARE(changed.count(), 1);
        }
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("updates/automatic")).toBool(), false);
        // A second Updater on the same path has only the stored value to go by.
        Updater reopened(nullptr, false, path);
        QVERIFY(!reopened.automatic());
    }

    void failureStaysVisibleThroughCancel()
    {
        QTemporaryDir dir;
        Updater updater(nullptr, false, dir.filePath(QStringLiteral("settings.ini")));
        // The error is set directly, with no check or offer before it, so cancel() must leave both
        // state and code alone.
        updater.fail(QStringLiteral("installation"));
        updater.cancel();
        QCOMPARE(updater.state(), QStringLiteral("error"));
        QCOMPARE(updater.error(), QStringLiteral("installation"));
        QCOMPARE(updater.availableVersion(), QString());
    }
};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
