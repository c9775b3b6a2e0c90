// The sealed translation history: recording, limits on write and load,
// reopening, deleting, clearing, unreadable files, and image entries whose
// pictures are written on the thread pool.
#include "tst_sessionfixture.h"

#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <atomic>

namespace {

// In milliseconds, the unit of the fixture's clock: 3600000 for one hour.
constexpr qint64 kHour = 60 * 60 * 1000;

QString store()
{
    // Asked anew on each call and not kept, because the test with the foreign key points the store
    // at another directory for a while. The paths built from it follow that change.
    return HistoryStore::directory();
}

QString historyFile()
{
    return store() + "/history.bin";
}

QString stamp(qint64 ms)
{
    // The text has whole seconds in UTC with a trailing Z, so milliseconds are lost. Comparisons
    // with stored times are therefore exact to the second.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

QJsonObject textEntry(const QString &source, const QString &time, const QString &output = "out")
{
    // Has the same seven keys that a recorded translation is expected to have in
    // completedTranslationsAreRecordedOnlyWithHistoryOn().
    return {{"source", source},       {"output", output}, {"sourceLanguage", "auto"},
            {"detected", "de"},       {"sourceVariety", QJsonObject()},
            {"target", "en-US"},      {"time", time}};
}

QJsonObject imageEntry(const QString &id, const QString &time)
{
    // The entry claims that its picture is already written. Whether the picture can be used
    // depends on the file, which a test creates separately with writeImageFile() or leaves out on
    // purpose.
    return {{"kind", "image"}, {"imageId", id},   {"imagePending", false}, {"time", time},
            {"source", "Bild"}, {"output", "Picture"}, {"sourceLanguage", "auto"},
            {"detected", "de"}, {"target", "en-US"}};
}

QString newId()
{
    // Lower case without braces, the same form the session is expected to give the image entries
    // it records.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool writeImageFile(const QString &id, const QByteArray &plain = "picture")
{
    // Stored through HistoryStore like a real picture. The content is arbitrary, because the tests
    // that use this helper look at whether the file exists and not at what it shows.
    return HistoryStore::write(HistoryStore::imagePath(id), plain);
}

void writeHistory(const QJsonArray &entries)
{
    // A failed QVERIFY in a helper leaves only the helper. The test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(HistoryStore::write(historyFile(), QJsonDocument(entries).toJson(QJsonDocument::Compact)));
}

// The file as the session last stored it; its writes run on a thread of their own.
QJsonArray readHistory(Session &session)
{
    // Without this wait the file could still hold the previous list. If nothing can be read, the
    // parsed document has no array and the result is simply empty.
    session.waitForHistoryWrite();
    return QJsonDocument::fromJson(HistoryStore::read(historyFile(), HistoryStore::HistoryLimit)).array();
}

QStringList sources(const QVariantList &history)
{
    // Keeps the order of the history, newest entry first, so a test can check order and content in
    // one comparison.
    QStringList list;
    for (const QVariant &entry : history)
        list.append(entry.toMap().value("source").toString());
    return list;
}

QStringList keptAside()
{
    // The pattern matches the files that an unreadable history is moved to before a new one is
    // written.
    return QDir(store()).entryList({"history.bin.unreadable-*"}, QDir::Files);
}

// Records the workspace's current source as a text entry.
void record(Session &session, const QString &source)
{
    // No translation runs here: the entry is made from the workspace as it stands. The manual
    // preference set by session() keeps the edit from sending a request later.
    session.setSource(source);
    session.recordTextHistory();
}

bool waitForWrites(Session &session)
{
    // Runs the event loop while it waits, so the session can take in the results that come back
    // from the pool.
    return QTest::qWaitFor([&] { return session.pendingImageWriteCount() == 0; }, 5000);
}

} // namespace

// init() gives each test a fixture of its own and cleanup() drops it. The sessions are locals of
// the tests, so they are gone before the fixture is. A test usually lays out files in the store
// first and then builds a session, because the history is read during construction.
class SessionHistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionFixture> m_fixture;

    std::unique_ptr<Session> session(bool history = true)
    {
        // The preferences are stored before the session is built, since it reads them at that
        // point and with history off deletes what it finds.
        m_fixture->store("history", history);
        m_fixture->store("manual", true);
        return m_fixture->session();
    }

private slots:
    void initTestCase() { SessionFixture::isolateProcess(); }
    void init()
    {
        m_fixture = std::make_unique<SessionFixture>();
        // A session loads its history before the test's clock is set, so both agree on now.
        m_fixture->now = QDateTime::currentMSecsSinceEpoch();
    }
    void cleanup()
    {
        // An encoder may still be running on the pool. It has to end before the fixture goes,
        // since the fixture owns the folder the tests write to.
        QThreadPool::globalInstance()->waitForDone();
        m_fixture.reset();
    }

    void completedTranslationsAreRecordedOnlyWithHistoryOn()
    {
        // Starts with history off, so the first completed translation must leave neither an entry
        // nor a file.
        m_fixture->store("history", false);
        auto session = m_fixture->session();
        session->preference("mock", true);
        session->setSource("Hallo Welt");
        session->translate();
        QVERIFY(QTest::qWaitFor([&] { return session->state() == "complete"; }, 5000));
        QVERIFY(session->history().isEmpty());
        QVERIFY(!QFileInfo::exists(historyFile()));

        QSignalSpy changes(session.get(), &Session::historyChanged);
        session->preference("history", true);
        session->translate(); // answered from the result cache, recorded all the same
        // The same translation is recorded a second time: equal entries are not merged.
        session->translate();
        // The spy was attached before the preference changed, so the count of two also shows that
        // switching history on emits nothing by itself.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(session->history().size(), 2);

        const QJsonArray stored = readHistory(*session);
        QCOMPARE(stored.size(), 2);
        const QJsonObject entry = stored.first().toObject();
        // keys() returns the names sorted, so this checks the exact set of stored fields and not
        // just that some are present.
        QCOMPARE(entry.keys(), QStringList({"detected", "output", "source", "sourceLanguage", "sourceVariety",
                                            "target", "time"}));
        QCOMPARE(entry.value("source").toString(), QStringLiteral("Hallo Welt"));
        QCOMPARE(entry.value("output").toString(), QStringLiteral("Hello world"));
        QCOMPARE(entry.value("detected").toString(), QStringLiteral("de"));
        QCOMPARE(entry.value("target").toString(), QStringLiteral("en-US"));
        QCOMPARE(entry.value("time").toString(), stamp(m_fixture->now));
        QVERIFY(entry.value("time").toString().endsWith('Z'));

        // The first session has to be gone before the next one is built, so that its last write is
        // finished when the file is read again.
        session.reset();
        session = m_fixture->session();
        QCOMPARE(session->history().size(), 2);
        QCOMPARE(session->history().first().toMap().value("output").toString(), QStringLiteral("Hello world"));
    }

    void historyKeepsTheNewestTwoHundredAndDeletesDroppedImages()
    {
        const QString oldest = newId();
        QJsonArray entries;
        // 199 text entries with ages from 0 to 198 seconds, plus one image entry 500 seconds old,
        // make exactly 200 with the image as the oldest.
        for (int i = 0; i < 199; ++i)
            entries.append(textEntry(QString::number(i), stamp(m_fixture->now - i * 1000)));
        entries.append(imageEntry(oldest, stamp(m_fixture->now - 500000)));
        writeHistory(entries);
        QVERIFY(writeImageFile(oldest));

        // The local variable hides the method of the same name already in its own initializer, so
        // the call needs this->.
        const auto session = this->session();
        QCOMPARE(session->history().size(), 200);
        // The stored entry has no such field. The session adds it when it loads, from whether the
        // picture's file exists.
        QCOMPARE(session->history().last().toMap().value("imageAvailable").toBool(), true);
        record(*session, "newest");
        QCOMPARE(session->history().size(), 200);
        QCOMPARE(session->history().first().toMap().value("source").toString(), QStringLiteral("newest"));
        // The new entry pushes out the image entry, so the oldest text, "198", is now last. The
        // picture goes with its entry, or it would stay on disk with nothing pointing to it.
        QCOMPARE(session->history().last().toMap().value("source").toString(), QStringLiteral("198"));
        QVERIFY(!QFileInfo::exists(HistoryStore::imagePath(oldest)));
        QCOMPARE(readHistory(*session).size(), 200);
    }

    void moreThanTwoHundredStoredEntriesLoadAsTheFirstTwoHundred()
    {
        const QString dropped = newId();
        QJsonArray entries;
        for (int i = 0; i < 200; ++i)
            entries.append(textEntry(QString::number(i), stamp(m_fixture->now - i * 1000)));
        // This is entry number 201, one past the limit, so it is dropped while loading.
        entries.append(imageEntry(dropped, stamp(m_fixture->now - 900000)));
        writeHistory(entries);
        QVERIFY(writeImageFile(dropped));

        const auto session = this->session();
        QCOMPARE(session->history().size(), 200);
        // No write was asked for: loading alone deletes the picture of an entry that did not fit.
        QVERIFY(!QFileInfo::exists(HistoryStore::imagePath(dropped)));
    }

    void expiredAndUndatedEntriesGoAtTheNextWriteOrLoad()
    {
        // One day of retention: 23 hours are inside, 25 hours are outside. A time that cannot be
        // parsed gives no age, so that entry goes as well.
        m_fixture->store("retention", 1);
        writeHistory({textEntry("recent", stamp(m_fixture->now - kHour)),
                      textEntry("dayOld", stamp(m_fixture->now - 23 * kHour)),
                      textEntry("malformed", "yesterday"), textEntry("expired", stamp(m_fixture->now - 25 * kHour))});
        const auto session = this->session();
        QCOMPARE(sources(session->history()), QStringList({"recent", "dayOld"}));

        // Two hours on, the second entry is 25 hours old and goes with the next write.
        m_fixture->now += 2 * kHour;
        record(*session, "new");
        // "recent" is now three hours old and stays, while "dayOld" has passed the limit. Moving
        // the clock alone removes nothing; the trimming comes with the recording.
        QCOMPARE(sources(session->history()), QStringList({"new", "recent"}));
        QCOMPARE(readHistory(*session).size(), 2);
    }

    void loweringRetentionTrimsAtOnce()
    {
        writeHistory({textEntry("recent", stamp(m_fixture->now - kHour)),
                      textEntry("threeDays", stamp(m_fixture->now - 72 * kHour))});
        const auto session = this->session();
        QCOMPARE(session->history().size(), 2);
        // 72 hours fit the retention in force until now. The shorter one applies to the list
        // inside this call, without a new recording or a restart, and the file follows.
        session->preference("retention", 1);
        QCOMPARE(sources(session->history()), QStringList({"recent"}));
        QCOMPARE(readHistory(*session).size(), 1);
    }

    void oversizedHistoryLosesItsOldestEntriesUntilItFits()
    {
        // Eight entries of a million characters nearly fill the 8 MiB.
        const QString big(1000000, QChar('a'));
        QJsonArray entries;
        for (int i = 0; i < 8; ++i)
            entries.append(textEntry(QString::number(i), stamp(m_fixture->now - i * 1000), big));
        // Eight million characters plus the small fields stay below the limit of 8388608 bytes,
        // with less than 400000 bytes to spare.
        writeHistory(entries);
        const auto session = this->session();
        QCOMPARE(session->history().size(), 8);

        // Puts source and output into the workspace together, so a result of a chosen size can be
        // recorded without a translation.
        session->importImageText("large", QString(600000, QChar('b')), session->direction());
        session->recordTextHistory();
        // With 600000 characters more, the list would come to about 8.6 million bytes. Dropping
        // "7", the oldest, brings it down to about 7.6 million, so one entry is enough and eight
        // remain.
        QCOMPARE(sources(session->history()), QStringList({"large", "0", "1", "2", "3", "4", "5", "6"}));
        const QByteArray plain = HistoryStore::read(historyFile(), HistoryStore::HistoryLimit);
        QVERIFY(!plain.isEmpty());
        QVERIFY(plain.size() <= 8 * 1024 * 1024);
        QCOMPARE(QJsonDocument::fromJson(plain).array().size(), 8);
    }

    void singleEntryOverTheFileLimitIsNotWritten()
    {
        const auto session = this->session();
        record(*session, "small");
        // The first write has to be finished, so that the bytes read next are a reliable base for
        // the comparison at the end.
        session->waitForHistoryWrite();
        const QByteArray before = HistoryStore::read(historyFile(), HistoryStore::HistoryLimit);
        QVERIFY(!before.isEmpty());

        QSignalSpy toasts(session.get(), &Session::toast);
        // The output has 9 MiB of characters. Dropping older entries cannot help, since this entry
        // alone is over the limit.
        session->importImageText("huge", QString(9 * 1024 * 1024, QChar('c')), session->direction());
        session->recordTextHistory();
        // The refusal is reported inside recordTextHistory(), so no event loop is needed before
        // the check.
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyWrite"));
        session->waitForHistoryWrite();
        // The refused list leaves the file as it was, so the small entry is still there at the
        // next start.
        QCOMPARE(HistoryStore::read(historyFile(), HistoryStore::HistoryLimit), before);
    }

    void imageFilesBeyondTheirBudgetAreDropped()
    {
        // Sparse files: their size counts, their blocks are never written.
        const QString newer = newId();
        const QString older = newId();
        for (const QString &id : {newer, older}) {
            QDir().mkpath(store() + "/images");
            QFile file(HistoryStore::imagePath(id));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 70 MiB each: one picture fits the budget, both together, at 140 MiB, do not.
            QVERIFY(file.resize(70LL * 1024 * 1024));
        }
        writeHistory({imageEntry(newer, stamp(m_fixture->now - 1000)), imageEntry(older, stamp(m_fixture->now - 2000))});
        const auto session = this->session();
        // Loading keeps both entries. The budget is applied with the next write.
        QCOMPARE(session->history().size(), 2);
        record(*session, "text");
        // The new text and the newer picture remain. The count is again two because one entry came
        // and the older image entry went together with its file.
        QCOMPARE(session->history().size(), 2);
        QCOMPARE(session->history().at(1).toMap().value("imageId").toString(), newer);
        QVERIFY(QFileInfo::exists(HistoryStore::imagePath(newer)));
        QVERIFY(!QFileInfo::exists(HistoryStore::imagePath(older)));
    }

    void failedWriteKeepsTheEntryInMemory()
    {
        // A key file that fails its checks refuses every seal.
        QFile key(store() + "/history.key");
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(QByteArray(32, 'k'));
        key.close();
        QVERIFY(key.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

        const auto session = this->session();
        QSignalSpy toasts(session.get(), &Session::toast);
        record(*session, "kept");
        // The write runs on its own thread, so its failure arrives later than the call.
        // QTRY_COMPARE runs the event loop until the toast comes.
        QTRY_COMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyWrite"));
        // The entry stays usable for this session even though nothing reached the disk.
        QCOMPARE(sources(session->history()), QStringList({"kept"}));
        QVERIFY(!QFileInfo::exists(historyFile()));
    }

    void unreadableHistoryIsKeptAsideBeforeTheNextWrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("foreign key") << "foreign";
        QTest::addRow("flipped byte") << "damaged";
        QTest::addRow("not sealed") << "plain";
    }

    void unreadableHistoryIsKeptAsideBeforeTheNextWrite()
    {
        QFETCH(QString, kind);
        const QByteArray json = QJsonDocument(QJsonArray{textEntry("old", stamp(m_fixture->now))}).toJson();
        if (kind == "foreign") {
            QTemporaryDir other;
            // The file is sealed while the store points at another directory, and so with that
            // directory's key. In the fixture's store, which has a key of its own, it cannot be
            // opened.
            HistoryStore::setDirectory(other.path());
            QVERIFY(HistoryStore::write(other.filePath("history.bin"), json));
            // Has to come before the copy, because historyFile() builds its path from the current
            // directory.
            HistoryStore::setDirectory(m_fixture->folder() + "/store");
            QVERIFY(QFile::copy(other.filePath("history.bin"), historyFile()));
        } else if (kind == "damaged") {
            writeHistory({textEntry("old", stamp(m_fixture->now))});
            QFile file(historyFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Flips one bit of the third byte from the end; the length stays the same, so only the
            // content can give the damage away.
            bytes[bytes.size() - 3] = char(bytes.at(bytes.size() - 3) ^ 0x01);
            // readAll() has left the position at the end. Without going back, the changed bytes
            // would be appended to the old ones.
            file.seek(0);
            file.write(bytes);
        } else {
            QFile file(historyFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(json);
        }
        QFile original(historyFile());
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Kept for the end of the test, where the file that was set aside must have exactly this
        // content.
        const QByteArray bytes = original.readAll();
        original.close();

        const auto session = this->session();
        QVERIFY(session->history().isEmpty());
        // Read while the session was built, before any window listened: the
        // notice waits for the interface, which takes it once.
        QCOMPARE(session->takeNotice(), QStringLiteral("historyRead"));
        // The first call took the notice away, so the second one finds nothing and the user is
        // told once.
        QCOMPARE(session->takeNotice(), QString());
        QSignalSpy toasts(session.get(), &Session::toast);
        // Now a listener is attached, and loading the same file again reports it directly as a
        // toast.
        session->loadHistory();
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyRead"));
        // Loading twice has not moved the file. It is renamed by the write that would otherwise
        // replace it.
        QVERIFY(keptAside().isEmpty());

        record(*session, "new");
        QCOMPARE(readHistory(*session).size(), 1);
        QCOMPARE(readHistory(*session).first().toObject().value("source").toString(), QStringLiteral("new"));
        const QStringList aside = keptAside();
        QCOMPARE(aside.size(), 1);
        // The name carries the UTC time of the fixture's clock in whole seconds, so it can be
        // predicted here.
        QCOMPARE(aside.first(), "history.bin.unreadable-"
                     + QDateTime::fromMSecsSinceEpoch(m_fixture->now, Qt::UTC).toString("yyyyMMdd'T'HHmmss'Z'"));
        QFile kept(store() + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);

        // The new history is readable, so the next write replaces it in place.
        record(*session, "newer");
        QCOMPARE(keptAside().size(), 1);
        QCOMPARE(readHistory(*session).size(), 2);
    }

    void historyThatIsNoArrayLoadsEmptyWithoutNotice()
    {
        // The file is sealed correctly and holds valid JSON, but an object in place of an array.
        // It counts as readable, so there is no notice, and the next write replaces it without
        // keeping a copy.
        QVERIFY(HistoryStore::write(historyFile(), "{\"source\":\"x\"}"));
        const auto session = this->session();
        QSignalSpy toasts(session.get(), &Session::toast);
        session->loadHistory();
        QVERIFY(session->history().isEmpty());
        QCOMPARE(toasts.count(), 0);
        QCOMPARE(session->takeNotice(), QString());
        record(*session, "new");
        QCOMPARE(readHistory(*session).size(), 1);
        QVERIFY(keptAside().isEmpty());
    }

    void reopenedTextEntryIsPinnedAndCompleteWithoutARequest()
    {
        QJsonObject entry = textEntry("Bonjour", stamp(m_fixture->now), "Hello");
        // A chosen source language instead of "auto", so the test can see that the entry's own
        // direction is restored.
        entry.insert("sourceLanguage", "fr");
        entry.insert("detected", "fr");
        entry.insert("sourceVariety", QJsonObject{{"language", "fr"}, {"name", "x"}});
        writeHistory({entry});
        const auto session = this->session();
        QVERIFY(session->reopenHistory(0));
        QCOMPARE(session->source(), QStringLiteral("Bonjour"));
        QCOMPARE(session->output(), QStringLiteral("Hello"));
        QCOMPARE(session->sourceLanguage(), QStringLiteral("fr"));
        QCOMPARE(session->detected(), QStringLiteral("fr"));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QVERIFY(session->pinned());
        QCOMPARE(session->state(), QStringLiteral("complete"));
        // The stored output is shown as it is, so no request is sent. Nothing is recorded either:
        // the history still has its one entry.
        QCOMPARE(session->requestsStarted(), 0);
        QCOMPARE(session->history().size(), 1);
        // The fixed direction is also saved in the preferences, where the flag is kept as text.
        QCOMPARE(m_fixture->stored("workspaceDirection").toMap().value("pinned").toString(), QStringLiteral("true"));

        // With one entry, 1 is just past the end and -1 just before the start; both are refused.
        QVERIFY(!session->reopenHistory(1));
        QVERIFY(!session->reopenHistory(-1));
    }

    void reopenedLongTextGoesToTheReview()
    {
        // One character over the limit of 5000 that setSource() applies.
        writeHistory({textEntry(QString(5001, QChar('x')), stamp(m_fixture->now))});
        const auto session = this->session();
        QSignalSpy reviews(session.get(), &Session::reviewRequested);
        // The text is not cut to fit. It goes to captureText() for review in full, and false says
        // that the workspace was not filled.
        QVERIFY(!session->reopenHistory(0));
        QCOMPARE(reviews.count(), 1);
        QCOMPARE(session->captureText().size(), 5001);
        QVERIFY(session->source().isEmpty());
    }

    void reopenedImageEntryDependsOnItsPicture()
    {
        const QString present = newId();
        const QString missing = newId();
        writeHistory({imageEntry(present, stamp(m_fixture->now)), imageEntry(missing, stamp(m_fixture->now))});
        QVERIFY(writeImageFile(present));
        const auto session = this->session();
        QSignalSpy toasts(session.get(), &Session::toast);
        QSignalSpy requested(session.get(), &Session::imageHistoryRequested);

        // False does not mean failure here: the picture exists, so the entry is handed on through
        // imageHistoryRequested and the workspace stays empty.
        QVERIFY(!session->reopenHistory(0));
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toString(), present);
        QVERIFY(session->source().isEmpty());

        // Without its picture the entry still has its texts. They are opened like a text entry,
        // and a toast says that the picture is gone.
        QVERIFY(session->reopenHistory(1));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyImageMissing"));
        QCOMPARE(session->source(), QStringLiteral("Bild"));
        QCOMPARE(session->output(), QStringLiteral("Picture"));
    }

    void deleteRemovesOneEntryAndItsPicture()
    {
        const QString id = newId();
        writeHistory({textEntry("a", stamp(m_fixture->now)), imageEntry(id, stamp(m_fixture->now)),
                      textEntry("c", stamp(m_fixture->now))});
        QVERIFY(writeImageFile(id));
        const auto session = this->session();
        QSignalSpy changes(session.get(), &Session::historyChanged);
        session->deleteHistory(-1);
        // The list has three entries, so index 3 is the first one past the end. Both calls must
        // leave the list alone and send no signal.
        session->deleteHistory(3);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(session->history().size(), 3);

        session->deleteHistory(1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(sources(session->history()), QStringList({"a", "c"}));
        QVERIFY(!QFileInfo::exists(HistoryStore::imagePath(id)));
        QCOMPARE(readHistory(*session).size(), 2);
    }

    // The page's rows change by the entry: a recording into a full list inserts
    // one row and removes the oldest, a finished picture changes its row, a
    // delete removes one; the rows always equal the list.
    void historyRowsChangeByTheEntry()
    {
        QJsonArray entries;
        for (int i = 0; i < 200; ++i)
            entries.append(textEntry(QString::number(i), stamp(m_fixture->now - i * 1000)));
        writeHistory(entries);
        const auto session = this->session();
        QAbstractItemModel *rows = session->historyModel();
        QCOMPARE(rows->rowCount(), 200);
        // Attached after loading, so the counts below cover just the changes made in this test.
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        const auto rowSources = [rows] {
            QStringList list;
            for (int row = 0; row < rows->rowCount(); ++row)
                list.append(rows->index(row, 0).data(HistoryModel::EntryRole).toMap().value("source").toString());
            return list;
        };

        record(*session, "newest");
        QCOMPARE(inserted.count(), 1);
        // The first argument of the signal is the parent index. mid(1) skips it and leaves the
        // first and last row.
        QCOMPARE(inserted.first().mid(1), (QVariantList{0, 0}));
        QCOMPARE(removed.count(), 1);
        // The row is inserted before the oldest one is removed. For a moment there are 201 rows,
        // so the removed one has index 200.
        QCOMPARE(removed.first().mid(1), (QVariantList{200, 200}));
        QCOMPARE(rowSources(), sources(session->history()));

        session->recordImageHistory({{"source", "Bild"}, {"output", "Picture"}, {"detected", "de"}, {"target", "en-US"}},
                                    [] { return QByteArray("SVI3 picture"); });
        QVERIFY(waitForWrites(*session));
        // The image entry is inserted at the top like a text entry, and the full list loses its
        // oldest row again. The finished picture then changes row 0 in place.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(rows->index(0, 0).data(HistoryModel::EntryRole).toMap().value("imageAvailable").toBool(), true);

        session->deleteHistory(1);
        // Two removals come from the full list and the third from this delete, whose row is 1.
        QCOMPARE(removed.count(), 3);
        QCOMPARE(removed.last().mid(1), (QVariantList{1, 1}));
        // A reset would make a view build its rows anew, so the steps above must do without one.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rowSources(), sources(session->history()));
    }

    void clearDeletesEntriesPicturesAndFiles()
    {
        const QString id = newId();
        QVERIFY(writeImageFile(id));
        QVERIFY(QFile(historyFile()).open(QIODevice::WriteOnly)); // unreadable
        const auto session = this->session();
        record(*session, "a");
        // The empty file made above cannot be read as a history, so recording has set it aside.
        // Clearing thus has all kinds of files to remove: the history, the pictures and the copy
        // set aside.
        QCOMPARE(keptAside().size(), 1);
        QSignalSpy toasts(session.get(), &Session::toast);
        QSignalSpy changes(session.get(), &Session::historyChanged);
        session->clearHistory();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(toasts.count(), 0);
        QVERIFY(session->history().isEmpty());
        QVERIFY(!QFileInfo::exists(historyFile()));
        QVERIFY(!QFileInfo::exists(store() + "/images"));
        QVERIFY(keptAside().isEmpty());
    }

    void turningHistoryOffDeletesTheFiles()
    {
        const QString id = newId();
        writeHistory({imageEntry(id, stamp(m_fixture->now))});
        QVERIFY(writeImageFile(id));
        const auto session = this->session();
        QCOMPARE(session->history().size(), 1);
        // Switching the preference off deletes what was recorded so far; it does not merely stop
        // new entries.
        session->preference("history", false);
        QVERIFY(session->history().isEmpty());
        QVERIFY(!QFileInfo::exists(historyFile()));
        QVERIFY(!QFileInfo::exists(HistoryStore::imagePath(id)));

        // A file left from before is deleted at start when history is off.
        writeHistory({textEntry("left", stamp(m_fixture->now))});
        QVERIFY(writeImageFile(id));
        // The files were written behind the sessions' backs. A session that starts with history
        // off must remove them without loading them.
        const auto off = this->session(false);
        QVERIFY(off->history().isEmpty());
        QVERIFY(!QFileInfo::exists(historyFile()));
        QVERIFY(!QFileInfo::exists(store() + "/images"));
    }

    // ---- Image entries ----

    void imageEntryIsStoredAtOnceAndCompletedByThePool()
    {
        const auto session = this->session();
        // Atomic because the encoder sets it on a pool thread while the test reads it on its own.
        // The reference stays valid because the test waits for the write before it returns.
        std::atomic<bool> onPool = false;
        const QThread *gui = QThread::currentThread();
        const QVariantMap given = {{"source", "Bild"}, {"output", "Picture"}, {"sourceLanguage", "auto"},
                                   {"detected", "de"}, {"target", "en-US"}};
        session->recordImageHistory(given, [&onPool, gui] {
            onPool = QThread::currentThread() != gui;
            return QByteArray("SVI3 picture");
        });
        QVariantMap entry = session->history().first().toMap();
        const QString id = entry.value("imageId").toString();
        QCOMPARE(id, id.toLower());
        // A round trip through QUuid shows that the id is a well-formed UUID in lower case without
        // braces. The picture's file name is derived from it.
        QCOMPARE(QUuid::fromString(id).toString(QUuid::WithoutBraces), id);
        QCOMPARE(entry.value("kind").toString(), QStringLiteral("image"));
        QCOMPARE(entry.value("imagePending").toBool(), true);
        QCOMPARE(entry.value("time").toString(), stamp(m_fixture->now));
        QCOMPARE(entry.value("source").toString(), QStringLiteral("Bild"));
        // The file already says that the picture is pending, so the texts are on disk before the
        // encoder has finished.
        QCOMPARE(readHistory(*session).first().toObject().value("imagePending").toBool(), true);

        QSignalSpy changes(session.get(), &Session::historyChanged);
        QVERIFY(waitForWrites(*session));
        QVERIFY(onPool);
        // The finished picture is reported by one signal, after which the entry is no longer
        // pending and the file can be read.
        QCOMPARE(changes.count(), 1);
        entry = session->history().first().toMap();
        QCOMPARE(entry.value("imagePending").toBool(), false);
        QCOMPARE(entry.value("imageAvailable").toBool(), true);
        QCOMPARE(HistoryStore::read(HistoryStore::imagePath(id), HistoryStore::ImageLimit), QByteArray("SVI3 picture"));
        QCOMPARE(readHistory(*session).first().toObject().value("imagePending").toBool(), false);
        // The watchers are children of the session and would pile up with each picture if they
        // stayed. Their deletion may need another turn of the event loop, hence the retry.
        QTRY_VERIFY(session->findChildren<QFutureWatcherBase *>().isEmpty());
    }

    void historyOffNeverCallsTheEncoder()
    {
        const auto session = this->session(false);
        bool called = false;
        session->recordImageHistory({{"source", "x"}}, [&called] {
            called = true;
            return QByteArray("x");
        });
        // An encoder started by mistake would have run by the end of this wait, so checking the
        // flag afterwards means something.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!called);
        QVERIFY(session->history().isEmpty());
        QCOMPARE(session->pendingImageWriteCount(), 0);
    }

    void failedEncodingMarksThePictureMissing()
    {
        const auto session = this->session();
        QSignalSpy toasts(session.get(), &Session::toast);
        // An empty result stands for an encoder that failed. The entry stays, but it is marked as
        // neither pending nor available.
        session->recordImageHistory({{"source", "x"}}, [] { return QByteArray(); });
        QVERIFY(waitForWrites(*session));
        const QVariantMap entry = session->history().first().toMap();
        QCOMPARE(entry.value("imagePending").toBool(), false);
        QCOMPARE(entry.value("imageAvailable").toBool(), false);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyImageWrite"));

        // The texts stay and reopen as text.
        QVERIFY(session->reopenHistory(0));
        QCOMPARE(session->source(), QStringLiteral("x"));
    }

    void pendingPictureCannotBeReopenedAndSurvivesAReload()
    {
        const auto session = this->session();
        // Holds the encoder back, so the entry stays pending until the test lets it go.
        QSemaphore release;
        session->recordImageHistory({{"source", "x"}}, [&release] {
            release.acquire();
            return QByteArray("picture");
        });
        QSignalSpy toasts(session.get(), &Session::toast);
        // While the picture is being written, the entry opens neither as an image nor as text; the
        // toast asks for patience instead.
        QVERIFY(!session->reopenHistory(0));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyImageSaving"));
        // Reads the file in the middle of the write. The entry must stay pending and not be marked
        // as missing, or the result that comes later would not find its place.
        session->loadHistory();
        QCOMPARE(session->history().first().toMap().value("imagePending").toBool(), true);
        QCOMPARE(session->history().first().toMap().value("imageAvailable").toBool(), false);
        release.release();
        QVERIFY(waitForWrites(*session));
        QCOMPARE(session->history().first().toMap().value("imageAvailable").toBool(), true);
    }

    // ---- The history file is written off the GUI thread ----

    void quittingFinishesTheLastStoredHistory()
    {
        {
            // The inner block destroys this session right after its last change, with no wait in
            // between. Its destructor has to see the pending write through.
            const auto session = this->session();
            for (const char *source : {"a", "b", "c"})
                record(*session, source);
            session->deleteHistory(1);
        }
        const auto session = this->session();
        // The list was c, b, a and index 1 removed "b". Finding exactly this order shows that the
        // last state was stored and not an earlier one.
        QCOMPARE(sources(session->history()), QStringList({"c", "a"}));
    }

    void clearOrSwitchOffRightAfterAWriteLeavesNoFile_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addRow("clear") << "clear";
        QTest::addRow("history off") << "off";
    }

    void clearOrSwitchOffRightAfterAWriteLeavesNoFile()
    {
        QFETCH(QString, removal);
        const auto session = this->session();
        record(*session, "a");
        // Makes sure that one file is really on disk. The write for "b" may then still be under
        // way when the removal comes, so both cases are covered.
        session->waitForHistoryWrite();
        record(*session, "b");
        if (removal == "clear")
            session->clearHistory();
        else
            session->preference("history", false);
        QVERIFY(!QFileInfo::exists(historyFile()));
        // The file is checked twice: once right after the removal, and again when the write thread
        // is idle, since a late write could bring it back.
        session->waitForHistoryWrite();
        QVERIFY(!QFileInfo::exists(historyFile()));
        // The pattern and the Hidden flag also catch leftover files whose names begin with
        // history.bin, such as copies set aside.
        QVERIFY(QDir(store()).entryList({"history.bin*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void removalDuringAPendingWriteLeavesNoFile_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addRow("delete") << "delete";
        QTest::addRow("clear") << "clear";
        QTest::addRow("history off") << "off";
    }

    void removalDuringAPendingWriteLeavesNoFile()
    {
        QFETCH(QString, removal);
        const auto session = this->session();
        QSemaphore entered;
        QSemaphore release;
        // One semaphore tells the test that the encoder has started, the other keeps it from
        // finishing. The removal thus falls between the two on each run, without relying on
        // timing.
        session->recordImageHistory({{"source", "x"}}, [&entered, &release] {
            entered.release();
            release.acquire();
            return QByteArray("picture");
        });
        // Read now, because the entry is gone after the removal and its id is needed to look for
        // the picture's file.
        const QString id = session->history().first().toMap().value("imageId").toString();
        // The encoder is running on its pool thread, outside the token's lock.
        QVERIFY(entered.tryAcquire(1, 5000));
        QSignalSpy toasts(session.get(), &Session::toast);
        if (removal == "delete")
            session->deleteHistory(0);
        else if (removal == "clear")
            session->clearHistory();
        else
            session->preference("history", false);
        // The encoder returns a valid picture only after its entry was removed. The session must
        // throw it away, or the file would appear with no entry left to delete it.
        release.release();
        QVERIFY(waitForWrites(*session));
        // A picture dropped because of a removal is no failure, so the user gets no message.
        QCOMPARE(toasts.count(), 0);
        QVERIFY(session->history().isEmpty());
        QVERIFY(!QFileInfo::exists(HistoryStore::imagePath(id)));
        // Holds for the three rows alike: a delete leaves an empty list, the other two leave no
        // file, and readHistory() gives an empty array in both cases.
        QVERIFY(readHistory(*session).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SessionHistoryTest)
#include "tst_sessionhistory.moc"
