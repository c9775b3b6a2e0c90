/*
 * Exercises the sealed history store through its public calls and checks the results against the
 * raw files on disk. Qt Test runs the slots between init() and cleanup(), so a test starts with a
 * store folder that does not exist yet and drops it afterwards. The early tests cover the
 * container format, the key file and refused input. The later ones cover threads, cancelled image
 * writes, leftovers of earlier writes and the background writer, with semaphores holding a write
 * at a chosen point so that the order of events does not depend on timing.
 */
#include "core/historystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unreadable file and an empty one both give an empty array, so tests that rely on the content
// also check a size or a known value.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates in place, so an existing file keeps its inode, owner and mode and only its content
// changes.
bool putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Uses lstat so that a symbolic link is described itself, not its target. The struct starts
// zeroed, so a path that cannot be examined shows mode 0.
struct stat lstatOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

class HistoryStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Root of the store under test. It is a subfolder of m_dir, which leaves room beside it for
    // files that must count as outside the store.
    QString m_store;

    QString keyPath() const { return m_store + QStringLiteral("/history.key"); }
    QString storePath(const QString &name) const { return m_store + u'/' + name; }

private slots:
    // Runs once before the first test. The static directory lives until the process ends, so HOME
    // stays valid for the whole run.
    void initTestCase()
    {
        // Keeps even the platform location of the default store out of the real home.
        static QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The folder is named but not created, so the first write of a test also has to create it.
        m_store = m_dir->path() + QStringLiteral("/store");
        HistoryStore::setDirectory(m_store);
    }

    void cleanup()
    {
        // Drops the override before its folder is deleted, so the store is not left pointing at a
        // path that is gone.
        HistoryStore::setDirectory({});
        m_dir.reset();
    }

    // The default folder depends on the application name: for one name it is a sibling of Qt's
    // location, for another it is that location itself. The paths are gathered first and the old
    // name is put back before the first check, because a failing check returns at once and would
    // leave the changed name to later tests.
    void storeFolderIsSiblingZidaririziForSarvel()
    {
        HistoryStore::setDirectory({});
        const QString previous = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Sarvel"));
        const QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        const QString folder = HistoryStore::directory();
        QCoreApplication::setApplicationName(QStringLiteral("Other"));
        const QString otherLocation = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        const QString other = HistoryStore::directory();
        QCoreApplication::setApplicationName(previous);

        QVERIFY(location.endsWith(QStringLiteral("/Sarvel")));
        // absolutePath() gives the parent of the location, so the expected folder differs from it
        // only in the last path component.
        QCOMPARE(folder, QFileInfo(location).absolutePath() + QStringLiteral("/Zidaririzi"));
        // Asking for the directory also creates it.
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(other, otherLocation);
        QVERIFY(other.endsWith(QStringLiteral("/Other")));
    }

    void sealedFileHasContainerLayout()
    {
        const QString path = storePath(QStringLiteral("nested/history.bin"));
        QVERIFY(HistoryStore::write(path, QByteArray("x")));
        const QByteArray sealed = fileBytes(path);
        // 4 bytes of magic, 24 of nonce, 16 of tag and 1 of ciphertext make 45.
        QCOMPARE(sealed.size(), 45);
        QVERIFY(sealed.startsWith("SVL1"));
        QCOMPARE(HistoryStore::read(path, 1), QByteArray("x"));

        // Opens with the plain AEAD: nonce at 4, tag at 28, the magic as associated data.
        const QByteArray key = fileBytes(keyPath());
        QCOMPARE(key.size(), 32);
        const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
        unsigned char plain = 0;
        // Decrypting without the store's own code pins the format: a change to the offsets, the
        // cipher or the associated data would make files already on disk unreadable, and a
        // matching change in read() would hide that. The call returns 0 only if the tag verifies.
        QCOMPARE(crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
                         &plain, nullptr, bytes + 44, 1, bytes + 28, bytes, 4, bytes + 4,
                         reinterpret_cast<const unsigned char *>(key.constData())),
                 0);
        QCOMPARE(plain, 'x');

        // The mask removes the file type bits and keeps the permission, set-id and sticky bits.
        QCOMPARE(lstatOf(keyPath()).st_mode & 07777, mode_t(0600));
        QCOMPARE(lstatOf(path).st_mode & 07777, mode_t(0600));
        // The nested folder did not exist before, so this is the mode write() gives to folders it
        // creates.
        QCOMPARE(lstatOf(QFileInfo(path).absolutePath()).st_mode & 07777, mode_t(0700));
    }

    void writeRefusesEmptyOrOversizedPlaintext()
    {
        const QString path = storePath(QStringLiteral("history.bin"));
        // An empty plaintext has to be refused because read() reports failure as an empty array,
        // and the two could not be told apart.
        QVERIFY(!HistoryStore::write(path, {}));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!HistoryStore::write(QString(), QByteArray("x")));

        // The limit is inclusive: exactly MaxPlain bytes are accepted and one more is refused.
        QByteArray largest(HistoryStore::MaxPlain, 'a');
        QVERIFY(HistoryStore::write(path, largest));
        QCOMPARE(QFileInfo(path).size(), HistoryStore::MaxPlain + 44);
        const QByteArray before = fileBytes(path);
        largest.append('b');
        QVERIFY(!HistoryStore::write(path, largest));
        QVERIFY(!HistoryStore::write(path, {}));
        // Both refused writes leave the earlier container byte for byte as it was.
        QCOMPARE(fileBytes(path), before);
    }

    // Both files are sealed with the same key, so the nonce must be new for each write. Reusing
    // one would give equal files for equal text and break the cipher's guarantees.
    void twoWritesOfSamePlaintextDiffer()
    {
        const QString first = storePath(QStringLiteral("a.bin"));
        const QString second = storePath(QStringLiteral("b.bin"));
        const QByteArray plain("the same history");
        QVERIFY(HistoryStore::write(first, plain));
        QVERIFY(HistoryStore::write(second, plain));
        QVERIFY(fileBytes(first) != fileBytes(second));
        // Bytes 4 to 27 hold the nonce.
        QCOMPARE(fileBytes(first).mid(4, 24) == fileBytes(second).mid(4, 24), false);
        QCOMPARE(HistoryStore::read(first, 1024), plain);
        QCOMPARE(HistoryStore::read(second, 1024), plain);
    }

    void sealedFileRejectsAnyFlippedByte()
    {
        const QString path = storePath(QStringLiteral("history.bin"));
        QVERIFY(HistoryStore::write(path, QByteArray("twenty bytes of text")));
        const QByteArray sealed = fileBytes(path);
        // 44 bytes of overhead plus 20 of text.
        QCOMPARE(sealed.size(), 64);
        for (qsizetype i = 0; i < sealed.size(); ++i) {
            // Flips the lowest and then the highest bit of the byte, which gives 128 damaged files
            // for the 64 positions. Each one starts from the intact copy, so a single bit is wrong
            // at a time.
            for (const char mask : {char(0x01), char(0x80)}) {
                QByteArray damaged = sealed;
                damaged[i] = char(damaged[i] ^ mask);
                QVERIFY(putBytes(path, damaged));
                QVERIFY2(HistoryStore::read(path, 1024).isEmpty(), qPrintable(QString::number(i)));
                // A failed read must not delete or rewrite the file.
                QCOMPARE(fileBytes(path), damaged);
            }
        }
        // A wrong length has to fail too: one byte missing here, one byte extra below.
        QVERIFY(putBytes(path, sealed.chopped(1)));
        QVERIFY(HistoryStore::read(path, 1024).isEmpty());
        QVERIFY(putBytes(path, sealed + 'x'));
        QVERIFY(HistoryStore::read(path, 1024).isEmpty());
        // The intact bytes open again, which shows that the failures came from the damage and not
        // from a lost key.
        QVERIFY(putBytes(path, sealed));
        QCOMPARE(HistoryStore::read(path, 1024), QByteArray("twenty bytes of text"));
    }

    // A lost key cannot be recovered, so read() makes a new one and fails on the old file. That
    // file stays in place, since its bytes are still the only copy.
    void readWithoutKeyFileCreatesFreshKeyAndFails()
    {
        const QString path = storePath(QStringLiteral("history.bin"));
        QVERIFY(HistoryStore::write(path, QByteArray("sealed before")));
        const QByteArray oldKey = fileBytes(keyPath());
        QVERIFY(QFile::remove(keyPath()));

        QVERIFY(HistoryStore::read(path, 1024).isEmpty());
        const QByteArray newKey = fileBytes(keyPath());
        QCOMPARE(newKey.size(), 32);
        QVERIFY(newKey != oldKey);
        QVERIFY(QFileInfo::exists(path));
    }

    void readHonoursPlaintextLimit_data()
    {
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<qint64>("maxPlain");
        QTest::addColumn<bool>("accepted");
        // The row names give the container size: 10 bytes of text plus 44 of overhead make 54.
        QTest::addRow("54 bytes within 10") << 10 << qint64(10) << true;
        QTest::addRow("55 bytes over 10") << 11 << qint64(10) << false;
        QTest::addRow("negative limit") << 1 << qint64(-1) << false;
        // Adding the 44 bytes of overhead to this limit would overflow qint64, so the size check
        // has to work without that sum.
        QTest::addRow("huge limit") << 5 << std::numeric_limits<qint64>::max() << true;
    }

    void readHonoursPlaintextLimit()
    {
        QFETCH(int, plainSize);
        QFETCH(qint64, maxPlain);
        QFETCH(bool, accepted);
        const QString path = storePath(QStringLiteral("history.bin"));
        const QByteArray plain(plainSize, 'p');
        QVERIFY(HistoryStore::write(path, plain));
        QCOMPARE(HistoryStore::read(path, maxPlain), accepted ? plain : QByteArray());
    }

    void readRefusesShortOrMissingFiles()
    {
        const QString path = storePath(QStringLiteral("short.bin"));
        // This write creates the folder and the key, which the cases below need in order to fail
        // for the intended reason.
        QVERIFY(HistoryStore::write(storePath(QStringLiteral("other.bin")), QByteArray("x")));
        // 43 bytes is one less than the fixed overhead. The piece comes from a real container, so
        // its magic is right and only the length is wrong.
        QVERIFY(putBytes(path, fileBytes(storePath(QStringLiteral("other.bin"))).left(43)));
        QVERIFY(HistoryStore::read(path, 1024).isEmpty());
        QVERIFY(HistoryStore::read(storePath(QStringLiteral("missing.bin")), 1024).isEmpty());
        QVERIFY(HistoryStore::read(QString(), 1024).isEmpty());
    }

    void unsafeKeyFileGivesNoKey_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("mode 0644") << QStringLiteral("mode0644");
        QTest::addRow("mode 0660") << QStringLiteral("mode0660");
        QTest::addRow("31 bytes") << QStringLiteral("short");
        QTest::addRow("33 bytes") << QStringLiteral("long");
        QTest::addRow("symbolic link to a valid key") << QStringLiteral("symlink");
        QTest::addRow("dangling symbolic link") << QStringLiteral("dangling");
        QTest::addRow("directory") << QStringLiteral("directory");
        QTest::addRow("fifo") << QStringLiteral("fifo");
        QTest::addRow("other owner") << QStringLiteral("owner");
    }

    // Each row starts from a valid key and spoils one property of it. The store must then refuse
    // to write or read, and must leave the key path as it found it.
    void unsafeKeyFileGivesNoKey()
    {
        QFETCH(QString, kind);
        const QString sealedPath = storePath(QStringLiteral("history.bin"));
        QVERIFY(HistoryStore::write(sealedPath, QByteArray("kept")));
        const QByteArray key = fileBytes(keyPath());
        const QByteArray keyFile = QFile::encodeName(keyPath());
        const QString realKey = storePath(QStringLiteral("real.key"));

        if (kind == QLatin1String("mode0644")) {
            QCOMPARE(::chmod(keyFile.constData(), 0644), 0);
        } else if (kind == QLatin1String("mode0660")) {
            QCOMPARE(::chmod(keyFile.constData(), 0660), 0);
        } else if (kind == QLatin1String("short")) {
            // The rewrite keeps mode 0600, so the length is the only thing wrong.
            QVERIFY(putBytes(keyPath(), key.left(31)));
        } else if (kind == QLatin1String("long")) {
            QVERIFY(putBytes(keyPath(), key + 'k'));
        } else if (kind == QLatin1String("symlink")) {
            // The link target keeps its content and mode, so the store has to reject the link as
            // such.
            QVERIFY(QFile::rename(keyPath(), realKey));
            QVERIFY(QFile::link(realKey, keyPath()));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::remove(keyPath()));
            // A create that followed the link would make a new key at the target.
            QVERIFY(QFile::link(storePath(QStringLiteral("nowhere.key")), keyPath()));
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QFile::remove(keyPath()));
            QVERIFY(QDir().mkdir(keyPath()));
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(keyPath()));
            // Opening a fifo for reading normally blocks until a writer appears, so a store that
            // opened it plainly would hang here.
            QCOMPARE(::mkfifo(keyFile.constData(), 0600), 0);
        } else if (kind == QLatin1String("owner")) {
            if (::getuid() != 0)
                QSKIP("Changing a file's owner needs root");
            QCOMPARE(::chown(keyFile.constData(), 65534, 65534), 0);
        }
        const struct stat before = lstatOf(keyPath());
        // isFile() follows links, so the symlink row compares the target's bytes. It is false for
        // the fifo, which keeps fileBytes() from blocking on it.
        const QByteArray beforeBytes = QFileInfo(keyPath()).isFile() ? fileBytes(keyPath()) : QByteArray();

        const QString fresh = storePath(QStringLiteral("fresh.bin"));
        QVERIFY(!HistoryStore::write(fresh, QByteArray("new")));
        QVERIFY(!QFileInfo::exists(fresh));
        // Replacing an existing container must fail as well, not only creating a new one.
        QVERIFY(!HistoryStore::write(sealedPath, QByteArray("replaced")));
        QVERIFY(HistoryStore::read(sealedPath, 1024).isEmpty());

        // Neither repaired nor replaced.
        const struct stat after = lstatOf(keyPath());
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_size, before.st_size);
        // The same inode shows that the key was not swapped for a new file with equal attributes.
        QCOMPARE(after.st_ino, before.st_ino);
        if (QFileInfo(keyPath()).isFile())
            QCOMPARE(fileBytes(keyPath()), beforeBytes);
        if (kind == QLatin1String("symlink"))
            QCOMPARE(fileBytes(realKey), key);
    }

    void failedWriteLeavesOldFile()
    {
        const QString path = storePath(QStringLiteral("history.bin"));
        QVERIFY(HistoryStore::write(path, QByteArray("old history")));
        const QByteArray before = fileBytes(path);

        // A file-size limit makes the disk refuse the new container half-way.
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write past
        // the limit fails with an error that the store can handle.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // The new container needs 65536 + 44 = 65580 bytes, so it fails after 4096. Only the soft
        // limit is lowered, so the process may raise it again.
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after limit and handler are restored, because a
        // failing check would return with both still changed.
        const bool written = HistoryStore::write(path, QByteArray(64 * 1024, 'n'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(HistoryStore::read(path, 1024), QByteArray("old history"));
        // Hidden files are listed too, so a temporary file left by the failed write would show up.
        // The list is sorted by name, which fixes the expected order.
        const QStringList left = QDir(m_store).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList({QStringLiteral("history.bin"), QStringLiteral("history.key")}));
    }

    // Eight threads meet a store without a key. They must all end up with the same one, or some
    // files could not be opened later.
    void concurrentFirstUseSharesOneKey()
    {
        std::vector<std::thread> threads;
        // Holds int because the elements of a vector of bool share storage, and threads must not
        // write neighbouring ones at the same time.
        std::vector<int> ok(8, 0);
        for (int i = 0; i < 8; ++i) {
            // The index is copied, since the loop variable changes while the thread runs.
            threads.emplace_back([this, i, &ok] {
                const QString path = storePath(QStringLiteral("t%1.bin").arg(i));
                const QByteArray plain = QByteArray::number(i);
                ok[i] = HistoryStore::write(path, plain) && HistoryStore::read(path, 16) == plain;
            });
        }
        for (auto &thread : threads)
            thread.join();
        QCOMPARE(ok, std::vector<int>(8, 1));
        // A second read after the join catches a file sealed with a key that another thread then
        // replaced.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(HistoryStore::read(storePath(QStringLiteral("t%1.bin").arg(i)), 16), QByteArray::number(i));
    }

    void imagePathNormalisesUuid_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::addRow("lower") << QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301") << true;
        QTest::addRow("upper in braces") << QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}") << true;
        QTest::addRow("nil") << QStringLiteral("00000000-0000-0000-0000-000000000000") << false;
        // Text that is not a UUID must not become part of a path, or it could lead out of the
        // images folder.
        QTest::addRow("no uuid") << QStringLiteral("../../history") << false;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("trailing text") << QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301/../x") << false;
        QTest::addRow("one brace") << QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301") << false;
    }

    // Upper case and braces are folded into one spelling, so one id has one file. Other input
    // gives an empty path, which read() and write() refuse.
    void imagePathNormalisesUuid()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        const QString expected = valid
                ? m_store + QStringLiteral("/images/3f2504e0-4f89-41d3-9a0c-0305e82c3301.bin")
                : QString();
        QCOMPARE(HistoryStore::imagePath(id), expected);
    }

    // The producer signals that it has started and then blocks until the removal is done. So
    // removeImage() must not wait for a running producer, or both sides would hang, and
    // writeImage() must look at the token again after the producer returns.
    void removalDuringProduceSkipsWrite()
    {
        const QString path = HistoryStore::imagePath(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        auto token = std::make_shared<HistoryStore::WriteToken>();
        QSemaphore producing;
        QSemaphore removed;
        // Starts as true so that the final check passes only if writeImage() really returned
        // false.
        bool written = true;
        std::thread writer([&] {
            written = HistoryStore::writeImage(path, [&] {
                producing.release();
                removed.acquire();
                return QByteArray("image entry");
            }, token);
        });
        producing.acquire();
        // Succeeds although there is no file yet: the removal is recorded in the token.
        QVERIFY(HistoryStore::removeImage(path, token));
        removed.release();
        writer.join();
        QVERIFY(!written);
        QVERIFY(!QFileInfo::exists(path));
    }

    void removalBeforeWriteSkipsProduce()
    {
        const QString path = storePath(QStringLiteral("images/entry.bin"));
        auto token = std::make_shared<HistoryStore::WriteToken>();
        QVERIFY(HistoryStore::removeImage(path, token));
        bool called = false;
        // A token that is already cancelled stops the write before the producer runs, which saves
        // the work of building the image.
        QVERIFY(!HistoryStore::writeImage(path, [&] { called = true; return QByteArray("x"); }, token));
        QVERIFY(!called);
        QVERIFY(!QFileInfo::exists(path));
        // Without a token a removal could not be noticed, so the write is refused.
        QVERIFY(!HistoryStore::writeImage(path, [] { return QByteArray("x"); }, nullptr));
    }

    void removalAfterWriteDeletesFile()
    {
        const QString path = storePath(QStringLiteral("images/entry.bin"));
        auto token = std::make_shared<HistoryStore::WriteToken>();
        QVERIFY(HistoryStore::writeImage(path, [] { return QByteArray("image"); }, token));
        QCOMPARE(HistoryStore::read(path, HistoryStore::ImageLimit), QByteArray("image"));
        QVERIFY(HistoryStore::removeImage(path, token));
        QVERIFY(!QFileInfo::exists(path));
        // Cancelling is final for a token: the same path cannot be written again with it, even
        // though the first write succeeded.
        QVERIFY(!HistoryStore::writeImage(path, [] { return QByteArray("again"); }, token));
        QVERIFY(!QFileInfo::exists(path));
    }
    // ---- Leftovers of killed writes ----

    void leftoversOfKilledWritesGoWhenTheStoreOpens()
    {
        const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        // The folder and key are built by hand, because a call into the store would open it and do
        // the cleaning before the leftovers exist.
        QVERIFY(QDir().mkpath(m_store + QStringLiteral("/images")));
        QVERIFY(putBytes(keyPath(), QByteArray(32, 'k')));
        // The key must have mode 0600, or the store would refuse it.
        QVERIFY(QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner));
        // Names a killed write can leave: a known file name plus a dot and six letters or digits,
        // or the key's name plus a hexadecimal suffix.
        const QStringList removed = {
            QStringLiteral("history.bin.aB3xYz"),
            QStringLiteral("translation-tools.bin.Q1w2E3"),
            QStringLiteral("history.key.tmp-1a2b3c4d5e6f"),
            QStringLiteral("images/") + id + QStringLiteral(".bin.AbCdEf"),
        };
        // Near misses that must survive: suffixes of five and seven characters, one with a hyphen,
        // a key suffix that is not hexadecimal, an unknown base name and an image name without a
        // UUID.
        const QStringList kept = {
            QStringLiteral("history.bin"),
            QStringLiteral("history.bin.unreadable-20250301T093000Z"),
            QStringLiteral("history.bin.abc12"),
            QStringLiteral("history.bin.abc1234"),
            QStringLiteral("history.bin.ab-123"),
            QStringLiteral("history.key.tmp-XYZ"),
            QStringLiteral("notes.bin.abcdef"),
            QStringLiteral("images/") + id + QStringLiteral(".bin"),
            QStringLiteral("images/not-a-uuid.bin.AbCdEf"),
        };
        for (const QString &name : removed + kept)
            QVERIFY(putBytes(storePath(name), QByteArray("x")));
        // A second name of the live key: removing it leaves the key itself.
        QVERIFY(::link(QFile::encodeName(keyPath()).constData(),
                       QFile::encodeName(storePath(QStringLiteral("history.key.tmp-abcdef01"))).constData())
                == 0);
        // A link with our name is not ours, nor is its target.
        const QString outside = m_dir->filePath(QStringLiteral("outside"));
        QVERIFY(putBytes(outside, "theirs"));
        QVERIFY(QFile::link(outside, storePath(QStringLiteral("history.bin.Lnk123"))));
        // Nor is a file of another user.
        const bool root = ::getuid() == 0;
        // Only root can give a file away, so this case is left out for other users and the rest
        // still runs.
        if (root) {
            QVERIFY(putBytes(storePath(QStringLiteral("history.bin.Other1")), "theirs"));
            QCOMPARE(::chown(QFile::encodeName(storePath(QStringLiteral("history.bin.Other1"))).constData(),
                             65534, 65534),
                     0);
        }

        // This call opens the store and so triggers the cleaning.
        QCOMPARE(HistoryStore::directory(), m_store);
        for (const QString &name : removed)
            QVERIFY2(!QFileInfo::exists(storePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(storePath(QStringLiteral("history.key.tmp-abcdef01"))));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(storePath(name)), qPrintable(name));
        QVERIFY(QFileInfo(storePath(QStringLiteral("history.bin.Lnk123"))).isSymLink());
        QCOMPARE(fileBytes(outside), QByteArray("theirs"));
        if (root)
            QVERIFY(QFileInfo::exists(storePath(QStringLiteral("history.bin.Other1"))));
        QCOMPARE(fileBytes(keyPath()), QByteArray(32, 'k'));
        // A link count of 1 shows that the second name is gone while the key's own name remains.
        QCOMPARE(lstatOf(keyPath()).st_nlink, nlink_t(1));

        // Only the first opening cleans: later names belong to writes under way.
        QVERIFY(putBytes(storePath(QStringLiteral("history.bin.zZ9zZ9")), "x"));
        HistoryStore::directory();
        QVERIFY(QFileInfo::exists(storePath(QStringLiteral("history.bin.zZ9zZ9"))));
    }

    // ---- The background writer ----

    void writerWritesStatesInOrderAndSkipsOnlyStaleOnes()
    {
        const QString path = storePath(QStringLiteral("history.bin"));
        QSemaphore firstStarted;
        QSemaphore releaseFirst;
        std::mutex producedMutex;
        QList<QByteArray> produced;
        QList<std::pair<QByteArray, bool>> done;
        // Builds a producer for the writer. Name and flag are copied because the producer runs
        // after this call has returned. A blocking one reports its start and then waits, which
        // keeps the writer busy while more states are queued.
        auto state = [&](const QByteArray &name, bool block) {
            return [&, name, block] {
                if (block) {
                    firstStarted.release();
                    releaseFirst.acquire();
                }
                // Producers and reports run outside the test's thread, so one mutex guards both
                // lists.
                const std::lock_guard lock(producedMutex);
                produced.append(name);
                return name;
            };
        };
        auto report = [&](const QByteArray &name) {
            return [&, name](bool ok) {
                const std::lock_guard lock(producedMutex);
                done.append({name, ok});
            };
        };
        {
            HistoryStore::Writer writer(path);
            writer.write(state("one", true), report("one"));
            // Without this wait "one" might still be queued and be replaced itself.
            firstStarted.acquire();
            // While "one" is written, "two" waits and is replaced by "three".
            writer.write(state("two", false), report("two"));
            writer.write(state("three", false), report("three"));
            releaseFirst.release();
            // Returns once nothing is running or waiting, so the file and the lists can be
            // checked.
            writer.wait();
            QCOMPARE(HistoryStore::read(path, 16), QByteArray("three"));
            QCOMPARE(produced, QList<QByteArray>({"one", "three"}));

            // A state that fails reports it and leaves the last good one.
            writer.write([] { return QByteArray(); }, report("empty"));
            writer.wait();
            QCOMPARE(HistoryStore::read(path, 16), QByteArray("three"));

            // The destructor writes what still waits.
            writer.write(state("four", true), report("four"));
            // Makes sure "four" is already running, so "five" queues behind it instead of
            // replacing it.
            firstStarted.acquire();
            writer.write(state("five", false), report("five"));
            releaseFirst.release();
        }
        // The writer is destroyed by now, so its destructor must have finished the queued write
        // first.
        QCOMPARE(HistoryStore::read(path, 16), QByteArray("five"));
        // The replaced "two" gets no report at all, neither success nor failure.
        const QList<std::pair<QByteArray, bool>> expected = {
            {"one", true}, {"three", true}, {"empty", false}, {"four", true}, {"five", true}};
        QCOMPARE(done, expected);
    }

    void writerRemovalDuringAWriteLeavesNoFile()
    {
        const QString path = storePath(QStringLiteral("history.bin"));
        QVERIFY(HistoryStore::write(path, "old"));
        // Declared before the writer and so destroyed after it, since its producer uses both
        // semaphores by reference.
        QSemaphore started;
        QSemaphore release;
        HistoryStore::Writer writer(path);
        writer.write(
                [&] {
                    started.release();
                    release.acquire();
                    return QByteArray("running");
                },
                {});
        started.acquire();
        // Waits behind the running write. The removal must drop it, or it would bring the file
        // back.
        writer.write([] { return QByteArray("waiting"); }, {});
        // remove() waits for the running write; it is let go from elsewhere.
        std::thread releaser([&] {
            // The pause makes it likely that remove() is already waiting. The expected result does
            // not depend on it.
            QThread::msleep(20);
            release.release();
        });
        QVERIFY(writer.remove());
        releaser.join();
        // Gives a write that wrongly survived the removal time to finish, so the check below would
        // see its file.
        writer.wait();
        QVERIFY(!QFileInfo::exists(path));
    }

};

// Creates a QCoreApplication without a GUI, which the application name test needs. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(HistoryStoreTest)
#include "tst_historystore.moc"
