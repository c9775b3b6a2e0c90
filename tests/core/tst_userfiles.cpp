/*
 * Checks how UserFiles classifies a path and which stray save files it removes. One table of path
 * kinds drives both UserFiles::read and UserFiles::open, so the two must agree on the state for
 * the same path and access. The make helper builds each kind in a folder that the rows share, and
 * therefore clears the earlier entry first. The clean-up test works in a folder of its own, since
 * it compares the complete listing.
 */
#include "core/userfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The test table stores its cells by meta type, so both enums must be declared before addColumn
// and QFETCH can carry them.
Q_DECLARE_METATYPE(UserFiles::State)
Q_DECLARE_METATYPE(UserFiles::Access)

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure. The QFile closes on return, which flushes the bytes before
    // a test opens the same path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class UserFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A path of the given kind in the test folder; a few live elsewhere.
    QString make(const QString &kind)
    {
        const QString path = m_dir.filePath(kind);
        // Rows repeat kinds, and mkfifo and QFile::link fail on a name that exists, so the old
        // entry goes first. For a link this removes the link, not its target. For a folder it
        // fails without harm, and mkpath accepts the folder already there.
        QFile::remove(path);
        if (kind == QLatin1String("file"))
            writeFile(path, "12345");
        else if (kind == QLatin1String("big"))
            writeFile(path, "123456");
        else if (kind == QLatin1String("folder"))
            QDir().mkpath(path);
        else if (kind == QLatin1String("pipe"))
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        else if (kind == QLatin1String("device"))
            return QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("link"))
            QFile::link(make(QStringLiteral("file")), path);
        else if (kind == QLatin1String("dangling"))
            QFile::link(m_dir.filePath(QStringLiteral("nowhere")), path);
        else if (kind == QLatin1String("link to pipe"))
            QFile::link(make(QStringLiteral("pipe")), path);
        // The kind "missing" matches no branch, so its path comes back with nothing behind it.
        return path;
    }

private slots:
    // Nothing here may block: a pipe without a writer would hang a plain open for good.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<UserFiles::Access>("access");
        QTest::addColumn<UserFiles::State>("state");
        using UserFiles::Access;
        using UserFiles::State;
        QTest::addRow("file") << "file" << Access::Chosen << State::Loaded;
        QTest::addRow("own file") << "file" << Access::Own << State::Loaded;
        QTest::addRow("missing") << "missing" << Access::Chosen << State::Missing;
        // The limit passed below is 5: "file" holds exactly 5 bytes and loads, "big" holds 6 and
        // is too large.
        QTest::addRow("over the limit") << "big" << Access::Chosen << State::TooLarge;
        QTest::addRow("folder") << "folder" << Access::Chosen << State::NotFile;
        QTest::addRow("named pipe") << "pipe" << Access::Chosen << State::NotFile;
        QTest::addRow("own named pipe") << "pipe" << Access::Own << State::NotFile;
        QTest::addRow("device") << "device" << Access::Chosen << State::NotFile;
        QTest::addRow("dangling link") << "dangling" << Access::Chosen << State::Missing;
        QTest::addRow("link to a pipe") << "link to pipe" << Access::Chosen << State::NotFile;
        QTest::addRow("chosen link to a file") << "link" << Access::Chosen << State::Loaded;
        // The same link loads as Chosen in the row above, so here the access decides and not the
        // target.
        QTest::addRow("own file through a link") << "link" << Access::Own << State::Refused;
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(UserFiles::Access, access);
        QFETCH(UserFiles::State, state);
        const QString path = make(kind);

        const UserFiles::ReadResult read = UserFiles::read(path, 5, access);
        QCOMPARE(read.state, state);
        // A state other than Loaded must come with empty bytes; an oversized file does not yield
        // its first 5.
        QCOMPARE(read.bytes, state == UserFiles::State::Loaded ? QByteArray("12345") : QByteArray());

        const UserFiles::Opened opened = UserFiles::open(path, 5, access);
        QCOMPARE(opened.state, state);
        QCOMPARE(bool(opened.file), state == UserFiles::State::Loaded);
        if (opened.file)
            QCOMPARE(opened.file->readAll(), QByteArray("12345"));
    }

    void killedSavesAreRemovedAndNothingElse()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("learning-v1.json"));
        QVERIFY(writeFile(store, "{}"));
        const QStringList leftovers{QStringLiteral("learning-v1.json.Ab12Cd"), QStringLiteral("learning-v1.json.zzzzzz")};
        // A leftover is the store's name, a dot and six letters or digits. Among the kept names
        // "tmp" is too short, "Ab12Cd9" has seven characters, "Ab-2Cd" has a hyphen and
        // "history.bin" is another store. "linked" does fit the pattern, but it is a link.
        const QStringList kept{QStringLiteral("learning-v1.json"), QStringLiteral("learning-v1.json.tmp"),
            QStringLiteral("learning-v1.json.Ab12Cd9"), QStringLiteral("learning-v1.json.Ab-2Cd"),
            QStringLiteral("history.bin.Ab12Cd"), QStringLiteral("learning-v1.json.linked")};
        // Entries 1 to 4 only: entry 0 is the store written above, and entry 5 is created as a
        // link below.
        for (const QString &name : leftovers + kept.mid(1, 4))
            QVERIFY(writeFile(dir.filePath(name), "x"));
        // A link with the name of a leftover is not ours to remove.
        QVERIFY(QFile::link(store, dir.filePath(QStringLiteral("learning-v1.json.linked"))));
        QVERIFY(QFile::link(store, dir.filePath(QStringLiteral("learning-v1.json.L1nk00"))));

        UserFiles::removeSaveCopies(store);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        QStringList expected = kept + QStringList{QStringLiteral("learning-v1.json.L1nk00")};
        // entryList has its own order, so both sides are sorted to compare just the names.
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }
};

QTEST_GUILESS_MAIN(UserFilesTest)
#include "tst_userfiles.moc"
