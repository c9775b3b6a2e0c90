/*
 * Exercises how learner profiles are saved, reloaded, backed up and protected, by driving
 * LearningController against real files in temporary folders. A typical test builds a controller
 * on a store path, changes profiles through it, then looks at the error code, the change signal
 * and the bytes on disk. Opening a second controller on the same path shows what was really saved,
 * as opposed to what the first one holds in memory. Refusals are checked from both sides: the call
 * returns false with an error code, and the earlier profiles or file contents stay as they were.
 * The last test runs a separate writer process and kills it again and again to check that the
 * store is replaced whole.
 */
#include "learnerfixtures.h"
#include "learning/services/learnerstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

using namespace LearnerFixtures;

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot with the same name before the suffix. Every test makes its own temporary folder and
// controller, so no test depends on the order in which they run.
class ControllerStoreTest : public QObject
{
    Q_OBJECT

private:
    // The "nested" folder does not exist in a fresh temporary folder, so tests using this path
    // also require the controller to create the parent folder when it saves.
    QString storeIn(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("nested/learning-v1.json")); }

private slots:
    void missingStoreIsCreatedOwnerOnly()
    {
        // The folder is declared before the controller, so it is destroyed after it and the path
        // stays valid for the controller's whole life.
        QTemporaryDir dir;
        const QString path = storeIn(dir);
        LearningController learning(nullptr, path);
        // A store that does not exist yet counts as an empty one and not as a failure, so the
        // error must stay empty here.
        QVERIFY(learning.profiles().isEmpty());
        QVERIFY(learning.profile().isEmpty());
        QVERIFY(learning.error().isEmpty());
        // The arguments are untidy on purpose: blanks around the name, repeated interests in two
        // spellings, an interest that is not kept, and an explanation language in capitals.
        QVERIFY(learning.createProfile(QStringLiteral("  Mira "), 16, QStringLiteral("en-US"), 0,
                                       {QStringLiteral("music"), QStringLiteral("Music"), QStringLiteral("music"),
                                        QStringLiteral("cooking")},
                                       QStringLiteral("EN")));
        // Qt reports the owner's rights twice, as owner (0x6000) and as current user (0x0600).
        // Read and write for both give 0x6600, and any group or other bit would break the
        // equality.
        QCOMPARE(int(QFileInfo(path).permissions() & 0x7777), 0x6600);
        const QVariantMap profile = learning.profile();
        QCOMPARE(profile.value(QStringLiteral("name")).toString(), QStringLiteral("Mira"));
        // Of the four interests passed in, one remains: the repeats of "music" collapse and
        // "cooking" is dropped without making the call fail.
        QCOMPARE(profile.value(QStringLiteral("interests")).toStringList(), QStringList{QStringLiteral("music")});
        // "EN" was requested together with the target "en-US", yet the stored explanation language
        // is "de": an unsuitable choice is replaced and does not make the creation fail.
        QCOMPARE(profile.value(QStringLiteral("explanation")).toString(), QStringLiteral("de"));
        // 36 characters is the length of a UUID written without braces, 32 digits and 4 hyphens.
        QCOMPARE(profile.value(QStringLiteral("id")).toString().size(), 36);
        // Pins the number of fields in a profile, so adding or removing one has to be reflected
        // here.
        QCOMPARE(profile.size(), 15);
        QCOMPARE(learning.stage(), QStringLiteral("home"));

        // Compact and complete on disk; a second controller reads the same profile.
        QVERIFY(!readFile(path).contains('\n'));
        LearningController again(nullptr, path);
        QCOMPARE(again.profile(), profile);
    }

    void unreadableStoreIsNeverOverwritten_data()
    {
        // Each row is a file the controller must refuse to load: a wrong version, a wrong shape,
        // too many profiles, a value out of range, or broken JSON.
        QTest::addColumn<QByteArray>("bytes");
        QJsonArray nine;
        for (int i = 0; i < 9; ++i)
            nine.append(profile(QStringLiteral("p%1").arg(i)));
        QTest::addRow("version 2") << QByteArray(R"({"version":2,"profiles":[],"active":""})");
        QTest::addRow("profiles object") << QByteArray(R"({"version":1,"profiles":{},"active":""})");
        // Eight profiles is the maximum, so nine otherwise ordinary ones are enough to make the
        // whole store unreadable.
        QTest::addRow("nine profiles") << store(nine, QStringLiteral("p0"));
        QTest::addRow("age 4") << store({profile(QStringLiteral("a"), QStringLiteral("de"), 4)}, QStringLiteral("a"));
        QTest::addRow("bad target") << store({profile(QStringLiteral("a"), QStringLiteral("xx"))}, QStringLiteral("a"));
        // Cutting the last three bytes removes the closing brackets, which leaves a file that
        // starts well but does not parse.
        QTest::addRow("truncated") << store({profile(QStringLiteral("a"))}, QStringLiteral("a")).chopped(3);
        // This is valid JSON, but its root is an array where the store needs an object.
        QTest::addRow("array") << QByteArray("[]");
    }

    void unreadableStoreIsNeverOverwritten()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        QVERIFY(writeFile(path, bytes));
        LearningController learning(nullptr, path);
        QCOMPARE(learning.error(), QStringLiteral("storage"));
        QVERIFY(learning.profiles().isEmpty());
        // After a failed load even a valid creation has to be refused. If it were saved, the new
        // one-learner store would replace data that might still be recoverable, which the byte
        // comparison below rules out.
        QVERIFY(!learning.createProfile(QStringLiteral("Mira"), 16, QStringLiteral("de"), 0, {}));
        QCOMPARE(learning.error(), QStringLiteral("storage"));
        QCOMPARE(readFile(path), bytes);
    }

    void symbolicLinkIsRefused()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("elsewhere.json"));
        const QByteArray bytes = store({profile(QStringLiteral("a"))}, QStringLiteral("a"));
        QVERIFY(writeFile(real, bytes));
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        // The link carries the store's name and points at a perfectly valid store, so the refusal
        // can only come from the link itself and not from the content.
        QVERIFY(QFile::link(real, path));
        LearningController learning(nullptr, path);
        QCOMPARE(learning.error(), QStringLiteral("storage"));
        QVERIFY(learning.profiles().isEmpty());
        QCOMPARE(readFile(real), bytes);
    }

    void sizeLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        QByteArray bytes = store({profile(QStringLiteral("a"))}, QStringLiteral("a"));
        // Trailing blanks are allowed in JSON, so the padding brings the file to exactly kLimit
        // bytes without changing its meaning. Size is then the only thing that differs between the
        // two halves of this test.
        bytes.append(QByteArray(LearnerStore::kLimit - bytes.size(), ' '));
        QVERIFY(writeFile(path, bytes));
        {
            LearningController learning(nullptr, path);
            QVERIFY(learning.error().isEmpty());
            QCOMPARE(learning.profiles().size(), 1);
        }
        // One byte more than the limit, with the same profile inside, is refused.
        QVERIFY(writeFile(path, bytes + ' '));
        LearningController learning(nullptr, path);
        QCOMPARE(learning.error(), QStringLiteral("storage"));
    }

    void unknownActiveFallsBackToFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        // The active id "z" matches neither profile. The store is still accepted, and the first
        // profile in file order becomes the active one.
        QVERIFY(writeFile(path, store({profile(QStringLiteral("a")), profile(QStringLiteral("b"))}, QStringLiteral("z"))));
        LearningController learning(nullptr, path);
        QCOMPARE(learning.profile().value(QStringLiteral("id")).toString(), QStringLiteral("a"));
    }

    void createProfileRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("level");
        // Each row breaks a single rule and keeps the other values valid, so a refusal can be
        // traced to that rule. This name is not empty as passed; it becomes so once the blanks are
        // trimmed.
        QTest::addRow("blank name") << QStringLiteral("   ") << 20 << QStringLiteral("de") << 0;
        QTest::addRow("age 121") << QStringLiteral("Mira") << 121 << QStringLiteral("de") << 0;
        QTest::addRow("level 11") << QStringLiteral("Mira") << 20 << QStringLiteral("de") << 11;
        QTest::addRow("target") << QStringLiteral("Mira") << 20 << QStringLiteral("la") << 0;
        // One character over the limit; eightProfilesAtMost shows that 60 characters are accepted.
        QTest::addRow("61 characters") << QString(61, QLatin1Char('m')) << 20 << QStringLiteral("de") << 0;
    }

    void createProfileRefuses()
    {
        QFETCH(QString, name);
        QFETCH(int, age);
        QFETCH(QString, target);
        QFETCH(int, level);
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        QVERIFY(!learning.createProfile(name, age, target, level, {}));
        QCOMPARE(learning.error(), QStringLiteral("profile"));
        QVERIFY(learning.profiles().isEmpty());
        // A refused profile must not leave an empty store behind, so nothing may be written before
        // the values have been checked.
        QVERIFY(!QFile::exists(storeIn(dir)));
    }

    void eightProfilesAtMost()
    {
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        // The first learner sits on the upper limits, with a 60-character name and level 10, to
        // show that both are still allowed.
        QVERIFY(learning.createProfile(QString(60, QLatin1Char('n')), 20, QStringLiteral("sco"), 10, {}));
        // Seven more learners, for i from 1 to 7, bring the total to eight, so the next creation
        // is the first one over the limit.
        for (int i = 1; i < 8; ++i)
            QVERIFY(learning.createProfile(QStringLiteral("L%1").arg(i), 20, QStringLiteral("fr"), 0, {}));
        QVERIFY(!learning.createProfile(QStringLiteral("Ninth"), 20, QStringLiteral("fr"), 0, {}));
        QCOMPARE(learning.error(), QStringLiteral("profile"));
        QCOMPARE(learning.profiles().size(), 8);
    }

    void selectAndDelete()
    {
        QTemporaryDir dir;
        const QString path = storeIn(dir);
        LearningController learning(nullptr, path);
        QVERIFY(learning.createProfile(QStringLiteral("A"), 20, QStringLiteral("de"), 0, {}));
        const QString first = learning.profile().value(QStringLiteral("id")).toString();
        QVERIFY(learning.createProfile(QStringLiteral("B"), 20, QStringLiteral("de"), 0, {}));
        const QString second = learning.profile().value(QStringLiteral("id")).toString();

        // Creating a learner also makes it active, so "second" is the current one when the spy
        // starts counting.
        QSignalSpy spy(&learning, &LearningController::changed);
        // Selecting the learner who is already active succeeds without a signal, and an unknown id
        // fails without one, which is why the count stays at 0.
        QVERIFY(learning.selectProfile(second));
        QVERIFY(!learning.selectProfile(QStringLiteral("nobody")));
        QCOMPARE(spy.count(), 0);

        // A failed save leaves the previous learner active and says so once.
        blockStore(path);
        QVERIFY(!learning.selectProfile(first));
        // The count was 0 before the blocked save, so this single signal announces the storage
        // error.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(learning.error(), QStringLiteral("storage"));
        QCOMPARE(learning.profile().value(QStringLiteral("id")).toString(), second);
        unblockStore(path);

        // Deleting another learner keeps the running activity.
        learning.startLesson(QStringLiteral("greetings"));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        QVERIFY(learning.deleteProfile(first));
        QCOMPARE(learning.stage(), QStringLiteral("exercise"));
        // The activity belongs to this learner, so deleting them has to end it: the stage returns
        // to "home" and no profile is active.
        QVERIFY(learning.deleteProfile(second));
        QVERIFY(learning.profile().isEmpty());
        QCOMPARE(learning.stage(), QStringLiteral("home"));
        QVERIFY(!learning.deleteProfile(second));
        // Reading the file again shows that the deletions reached the disk and not just memory.
        LearningController again(nullptr, path);
        QVERIFY(again.profiles().isEmpty());
    }

    void targetLanguages()
    {
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        QStringList codes;
        for (const QVariant &entry : learning.targetLanguages())
            codes.append(entry.toMap().value(QStringLiteral("code")).toString());
        QCOMPARE(codes.size(), 32);
        // Plain "en" is not offered because English is listed by region, and "la" is the code that
        // createProfileRefuses expects to be rejected.
        QVERIFY(!codes.contains(QStringLiteral("en")) && !codes.contains(QStringLiteral("la")));
        QVERIFY(codes.contains(QStringLiteral("en-US")) && codes.contains(QStringLiteral("en-GB")));
        QCOMPARE(codes.last(), QStringLiteral("sco"));
    }

    // The learner properties are converted once per store change: every read
    // after a change, saved or rolled back, sees the values the store holds,
    // and the screens' views (the count, every learner's and the active
    // learner's own values) agree with the whole records.
    void learnerReadsFollowEveryChange()
    {
        QTemporaryDir dir;
        const QString path = storeIn(dir);
        LearningController learning(nullptr, path);
        // Asks the controller again on every call, so a stale converted value would show up as a
        // wrong count.
        const auto words = [&learning] { return learning.profile().value(QStringLiteral("words")).toList().size(); };
        // The active learner's name and every learner's name, after checking that the views agree.
        const auto read = [&learning](QStringList &names) {
            // The lambda returns nothing and fills its argument because a failing QCOMPARE leaves
            // with a bare return. Such a failure ends only the lambda, but the test is still
            // recorded as failed.
            const QVariantList whole = learning.profiles();
            const QVariantList own = learning.property("learners").toList();
            QCOMPARE(learning.property("profileCount").toInt(), whole.size());
            QCOMPARE(own.size(), whole.size());
            names.clear();
            for (qsizetype i = 0; i < whole.size(); ++i) {
                const QVariantMap record = whole.at(i).toMap();
                const QVariantMap values = own.at(i).toMap();
                // Compares in one direction: every value in the short view must equal the one in
                // the whole record, while the record may hold keys that the view lacks.
                for (auto it = values.begin(); it != values.end(); ++it)
                    QCOMPARE(it.value(), record.value(it.key()));
                // These sections must stay out of the short view; the whole records still carry
                // them, as the word counts below show.
                for (const char *section : {"words", "lessons", "course", "vocabularySets"})
                    QVERIFY(!values.contains(QLatin1String(section)));
                QVERIFY(values.contains(QStringLiteral("restDays")) && values.contains(QStringLiteral("interests")));
                names.append(values.value(QStringLiteral("name")).toString());
            }
            const QVariantMap active = learning.property("learner").toMap();
            QCOMPARE(active.value(QStringLiteral("id")), learning.profile().value(QStringLiteral("id")));
            QCOMPARE(active.value(QStringLiteral("name")), learning.profile().value(QStringLiteral("name")));
        };
        QStringList names;
        read(names);
        QVERIFY(names.isEmpty() && learning.profile().isEmpty() && learning.property("learner").toMap().isEmpty());

        QVERIFY(learning.createProfile(QStringLiteral("Ada"), 30, QStringLiteral("de"), 0, {}));
        read(names);
        QCOMPARE(names, QStringList{QStringLiteral("Ada")});
        QCOMPARE(words(), 0);
        QVERIFY(learning.addWord(QStringLiteral("Hund"), QStringLiteral("dog")));
        QCOMPARE(words(), 1);
        // The list of all learners has to show the new word too, not just the active profile.
        QCOMPARE(learning.profiles().first().toMap().value(QStringLiteral("words")).toList().size(), 1);
        QVERIFY(learning.setLearningPreferences(3, {6, 7}, false));
        QCOMPARE(learning.profile().value(QStringLiteral("weeklyGoal")).toInt(), 3);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(learning.property("learner").toMap().value(QStringLiteral("restDays")), (QVariantList{6, 7}));
        read(names);

        // Ben becomes active on creation, but the list keeps the order of creation, so Ada is
        // still first and her id can be taken from there.
        QVERIFY(learning.createProfile(QStringLiteral("Ben"), 30, QStringLiteral("fr"), 0, {}));
        read(names);
        QCOMPARE(names, (QStringList{QStringLiteral("Ada"), QStringLiteral("Ben")}));
        QCOMPARE(learning.property("learner").toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Ben"));
        const QString ada = learning.profiles().first().toMap().value(QStringLiteral("id")).toString();
        QVERIFY(learning.selectProfile(ada));
        read(names);
        QCOMPARE(learning.property("learner").toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
        // Ada's word is still there after switching to Ben and back.
        QCOMPARE(words(), 1);

        // A failed save rolls back, and so do the reads.
        blockStore(path);
        QVERIFY(!learning.addWord(QStringLiteral("Katze"), QStringLiteral("cat")));
        QCOMPARE(words(), 1);
        // Deleting the active learner is the harder case to undo: both the list and the active
        // choice must return to what they were.
        QVERIFY(!learning.deleteProfile(ada));
        read(names);
        QCOMPARE(names.size(), 2);
        QCOMPARE(learning.property("learner").toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
        unblockStore(path);

        // With saving possible again the same deletion succeeds, and the active place passes to
        // the remaining learner.
        QVERIFY(learning.deleteProfile(ada));
        read(names);
        QCOMPARE(names, QStringList{QStringLiteral("Ben")});
        QCOMPARE(learning.property("learner").toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Ben"));
        const QUrl backup = QUrl::fromLocalFile(dir.filePath(QStringLiteral("backup.json")));
        QVERIFY(learning.exportProgress(backup));
        // Importing adds learners and does not merge them by name or id, so bringing back Ben's
        // own backup yields a second Ben.
        QVERIFY(learning.importProgress(backup));
        read(names);
        QCOMPARE(names, (QStringList{QStringLiteral("Ben"), QStringLiteral("Ben")}));

        // A second controller reads what the first saved.
        LearningController reread(nullptr, path);
        QCOMPARE(reread.profiles(), learning.profiles());
        QCOMPARE(reread.profile(), learning.profile());
    }

    void backupRoundTrip()
    {
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        // Four learners are chosen so that one import exactly fills the store, 4 + 4 = 8, and a
        // second one would need 12 places.
        for (int i = 0; i < 4; ++i)
            QVERIFY(learning.createProfile(QStringLiteral("L%1").arg(i), 20, QStringLiteral("de"), 0, {}));
        // The "backup" folder does not exist yet, so the export has to create it.
        const QUrl backup = QUrl::fromLocalFile(dir.filePath(QStringLiteral("backup/sarvel.json")));
        QVERIFY(learning.exportProgress(backup));
        // Every learner's data: owner-only like the store.
        QCOMPARE(int(QFileInfo(backup.toLocalFile()).permissions() & 0x7777), 0x6600);
        // A backup is written indented, unlike the store itself, which must not contain a line
        // break.
        QVERIFY(readFile(backup.toLocalFile()).contains("\n    "));
        QVERIFY(learning.importProgress(backup));
        QCOMPARE(learning.profiles().size(), 8);
        // A set drops duplicates, so eight entries prove that the imported copies received ids of
        // their own.
        QSet<QString> ids;
        for (const QVariant &entry : learning.profiles())
            ids.insert(entry.toMap().value(QStringLiteral("id")).toString());
        QCOMPARE(ids.size(), 8);
        // L3 was created last and was therefore active. Its imported copy has the same name, so
        // this check does not tell which of the two is active now.
        QCOMPARE(learning.profile().value(QStringLiteral("name")).toString(), QStringLiteral("L3"));
        // The second import is refused as a whole; it does not fill up some places and drop the
        // rest.
        QVERIFY(!learning.importProgress(backup));
        QCOMPARE(learning.error(), QStringLiteral("backup"));
        QCOMPARE(learning.profiles().size(), 8);
    }

    void backupRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("version 2") << QByteArray(R"({"version":2,"profiles":[]})");
        // A well-formed backup without any learner is refused too, so an import cannot succeed
        // without adding something.
        QTest::addRow("empty") << store({}, QString());
        QTest::addRow("object") << QByteArray(R"({"version":1,"profiles":{}})");
        // One good profile next to one with age 4: a single bad entry rejects the entire backup,
        // and the good one is not imported.
        QTest::addRow("one invalid")
            << store({profile(QStringLiteral("a")), profile(QStringLiteral("b"), QStringLiteral("de"), 4)}, QString());
        QTest::addRow("empty id") << store({profile(QString())}, QString());
        // The profile itself is valid and the added blanks are harmless JSON, so only the size,
        // more than kLimit bytes, is left as a reason to refuse.
        QTest::addRow("too large") << store({profile(QStringLiteral("a"))}, QString())
                                              .append(QByteArray(LearnerStore::kLimit, ' '));
    }

    void backupRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        QVERIFY(learning.createProfile(QStringLiteral("Mira"), 20, QStringLiteral("de"), 0, {}));
        // A copy of the full records, not just their number, so that a partial import or an
        // altered field would be noticed as well.
        const QVariantList before = learning.profiles();
        const QString path = dir.filePath(QStringLiteral("backup.json"));
        QVERIFY(writeFile(path, bytes));
        QVERIFY(!learning.importProgress(QUrl::fromLocalFile(path)));
        QCOMPARE(learning.error(), QStringLiteral("backup"));
        QCOMPARE(learning.profiles(), before);
    }

    // A pipe would hang a plain open for good; each of these fails at once.
    void backupThatIsNoFileFailsAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("named pipe") << QStringLiteral("pipe");
        QTest::addRow("device") << QStringLiteral("device");
        QTest::addRow("folder") << QStringLiteral("folder");
        QTest::addRow("dangling link") << QStringLiteral("dangling");
    }

    void backupThatIsNoFileFailsAtOnce()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        QVERIFY(learning.createProfile(QStringLiteral("Mira"), 20, QStringLiteral("de"), 0, {}));
        const QVariantList before = learning.profiles();
        QString path = dir.filePath(QStringLiteral("backup.json"));
        // Puts the chosen kind of object at the path. The pipe has no writer, so opening it for
        // reading would normally block; /dev/zero never reaches an end; the dangling link points
        // to a name that is not created.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.json")), path));
        QSignalSpy changed(&learning, &LearningController::changed);
        QVERIFY(!learning.importProgress(QUrl::fromLocalFile(path)));
        QCOMPARE(learning.error(), QStringLiteral("backup"));
        // The refusal is announced exactly once, and the signal stands for the new error, since
        // the learners are unchanged.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(learning.profiles(), before);
    }

    // A save killed before its commit leaves its temporary copy; the next start removes it.
    void killedSaveLeavesNoTemporaryBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        QVERIFY(writeFile(path, store({profile(QStringLiteral("a"))}, QStringLiteral("a"))));
        // The leftover has the store's name followed by a dot and six characters, the form Qt
        // gives to the temporary file of an unfinished save. Its content is not valid JSON and
        // must not affect loading.
        QVERIFY(writeFile(path + QStringLiteral(".Xy12Zq"), QByteArray(2048, '{')));
        // An unrelated file in the same folder, there to show that the cleanup goes by name and
        // does not empty the folder.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("notes.txt")), "mine"));
        LearningController learning(nullptr, path);
        QVERIFY(learning.error().isEmpty());
        QCOMPARE(learning.profiles().size(), 1);
        // Hidden files are included so that a leftover cannot escape the comparison, and the
        // expected names are in QDir's default order by name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("learning-v1.json"), QStringLiteral("notes.txt")}));
    }

    void backupKeepsOtherIdsAndErrors()
    {
        QTemporaryDir dir;
        LearningController learning(nullptr, storeIn(dir));
        const QString path = dir.filePath(QStringLiteral("backup.json"));
        // Both learners carry the same 64-character id, which the backup also names as active.
        // Such a clash must not cause a refusal or lose one of them.
        QVERIFY(writeFile(path, store({profile(QString(64, QLatin1Char('x'))), profile(QString(64, QLatin1Char('x')))},
                                      QString(64, QLatin1Char('x')))));
        QVERIFY(learning.importProgress(QUrl::fromLocalFile(path)));
        QCOMPARE(learning.profiles().size(), 2);
        // A length of 36 in place of 64 shows that the active learner was given a new id on
        // import.
        QCOMPARE(learning.profile().value(QStringLiteral("id")).toString().size(), 36);
        QVERIFY(learning.profiles().at(0).toMap().value(QStringLiteral("id"))
                != learning.profiles().at(1).toMap().value(QStringLiteral("id")));

        // Only local files can be export targets, so a web address is turned down with the
        // "backup" error.
        QVERIFY(!learning.exportProgress(QUrl(QStringLiteral("https://example.com/backup.json"))));
        QCOMPARE(learning.error(), QStringLiteral("backup"));
        QVERIFY(learning.exportProgress(QUrl::fromLocalFile(path)));
        // A successful export does not clear an earlier error, so the code left by the refused
        // address is still there.
        QCOMPARE(learning.error(), QStringLiteral("backup"));
    }

    // A writer killed at any moment leaves the old or the new complete store.
    void killDuringWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
        QJsonArray many;
        // Eight learners with 200 lessons of 200 characters each come to more than 320,000 bytes.
        // A large store makes each write take longer and gives the kill a better chance of landing
        // in the middle of one.
        for (int i = 0; i < 8; ++i) {
            QJsonObject learner = profile(QStringLiteral("p%1").arg(i));
            learner.insert(QStringLiteral("name"), QString(60, QLatin1Char('a' + i)));
            QJsonObject lessons;
            for (int j = 0; j < 200; ++j)
                lessons.insert(QStringLiteral("l%1").arg(j), QString(200, QLatin1Char('x')));
            learner.insert(QStringLiteral("lessons"), lessons);
            many.append(learner);
        }
        // The two versions differ only in the active id, "p0" or "p7", and so have the same
        // length. The check therefore compares complete contents and not just sizes.
        const QByteArray first = store(many, QStringLiteral("p0"));
        const QByteArray second = store(many, QStringLiteral("p7"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("first")), first));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("second")), second));
        QVERIFY(writeFile(path, first));
        for (int round = 0; round < 300; ++round) {
            QProcess writer;
            // STORE_WRITER has to be a string literal supplied by the build, naming the helper
            // program. It receives the store path and the two files with the permitted contents.
            writer.start(QStringLiteral(STORE_WRITER),
                         {path, dir.filePath(QStringLiteral("first")), dir.filePath(QStringLiteral("second"))});
            QVERIFY(writer.waitForStarted());
            // Waits a random time below 20 milliseconds, so that over 300 rounds the kill falls at
            // many different points. SIGKILL cannot be caught, which means the writer gets no
            // chance to tidy up.
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            // The process must be gone before the file is read, otherwise a write still under way
            // could change it during the check.
            QVERIFY(writer.waitForFinished());
            const QByteArray now = readFile(path);
            QVERIFY2(now == first || now == second, qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        }
        // The killed rounds may have left temporary copies. Opening the store must still load all
        // eight learners and also clear those copies away, which the last comparison checks.
        LearningController learning(nullptr, path);
        QVERIFY(learning.error().isEmpty());
        QCOMPARE(learning.profiles().size(), 8);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("learning-v1.json.*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after the class because a Q_OBJECT class defined in a source file gets its generated code that
// way.
QTEST_GUILESS_MAIN(ControllerStoreTest)
#include "tst_controllerstore.moc"
