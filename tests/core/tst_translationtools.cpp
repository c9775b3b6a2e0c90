/*
 * Checks the document of glossaries and style profiles: its validation, its storage in a sealed
 * file and the options that a request takes from it. The helpers build small valid documents, and
 * the tables change one detail at a time to find where validity ends. Storage tests go through
 * save and load in a temporary directory that is created anew for each test, while the request
 * tests pass documents straight to forText and check its options or error code. The store
 * directory is shared state, so init must set it before any test touches a file and cleanup must
 * reset it.
 */
#include "core/historystore.h"
#include "core/translationtools.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One stored glossary entry: "from" is a term in the source language and "to" its rendering in the
// target language. With reverse set, the pair also serves the opposite direction.
QJsonObject entry(const QString &id, const QString &source, const QString &target, const QString &from,
                  const QString &to, bool reverse = false)
{
    return {{"id", id}, {"source", source}, {"target", target},
            {"from", from}, {"to", to}, {"reverse", reverse}};
}

QJsonObject glossary(const QString &id, const QJsonArray &entries, bool enabled = true)
{
    return {{"id", id}, {"name", "Glossary"}, {"enabled", enabled}, {"entries", entries}};
}

QJsonObject profile(const QString &id, const QString &tone, const QJsonArray &rules = {})
{
    return {{"id", id}, {"name", "Profile"}, {"tone", tone}, {"rules", rules}};
}

// Sets the four top-level keys that a document must have. With the defaults no profile is active
// and glossaries are switched on.
QJsonObject document(const QJsonArray &glossaries, const QJsonArray &profiles = {},
                     const QString &active = {}, bool enabled = true)
{
    return {{"glossaries", glossaries}, {"profiles", profiles},
            {"profile", active}, {"glossariesEnabled", enabled}};
}

QJsonObject oneEntry(const QJsonObject &e)
{
    return document({glossary("g", {e})});
}

QJsonObject oneProfile(const QJsonObject &p, const QString &active = {})
{
    return document({}, {p}, active);
}

// Works on its own copy, so a shared valid object can serve many rows. insert overwrites an
// existing key or adds a new one, which the tests use for wrong values and for surplus keys.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

QJsonObject without(QJsonObject object, const QString &key)
{
    object.remove(key);
    return object;
}

// The ids and source terms are numbered and so stay distinct, while the target is the same for
// each entry. A count test thus fails on the number of entries and not on a duplicate or a
// conflict.
QJsonArray entries(int count, const QString &prefix = "e")
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(entry(prefix + QString::number(i), "de", "en-US", QString("Wort" + QString::number(i)), "word"));
    return list;
}

// Numbered ids keep the duplicate check from interfering with the limit on the number of
// glossaries.
QJsonArray glossaries(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(glossary(QString("g" + QString::number(i)), {}));
    return list;
}

QJsonArray profiles(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(profile(QString("p" + QString::number(i)), "plain"));
    return list;
}

QJsonArray rules(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QString("Rule " + QString::number(i)));
    return list;
}

// A term in the form that requests use. Its keys differ from those of a stored entry, and it has
// no id or reverse flag because each direction becomes a term of its own.
QJsonObject term(const QString &sourceLanguage, const QString &targetLanguage, const QString &source,
                 const QString &target)
{
    return {{"source_language", sourceLanguage}, {"target_language", targetLanguage},
            {"source", source}, {"target", target}};
}

// A valid document whose compact JSON is exactly the given size: one term made of
// a single grapheme cluster (a letter with many combining marks) carries the bulk.
QJsonObject documentOfSize(qsizetype bytes)
{
    const auto build = [](qsizetype marks, const QString &name) {
        // The marks all attach to the "a", so the term stays one cluster long and within the
        // length limit however many bytes it takes.
        const QString from = QStringLiteral("a") + QString(marks, QChar(0x0301));
        QJsonObject g = glossary("g", {entry("e", "de", "en", from, "x")});
        g.insert("name", name);
        return document({g});
    };
    const auto size = [](const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).size(); };
    // Size of the document without any marks, which is what the requested size is measured
    // against.
    const qsizetype base = size(build(0, "n"));
    const qsizetype marks = (bytes - base) / 2; // U+0301 is two bytes of UTF-8
    // Marks add bytes in pairs, so an odd remainder is made up by a second letter in the name. For
    // base + 5 bytes, two marks give 4 and "nn" gives the last one.
    const QJsonObject result = build(marks, (bytes - base) % 2 ? "nn" : "n");
    // An empty object reports that the size was missed; callers must check for it, or they would
    // test the wrong document.
    return size(result) == bytes ? result : QJsonObject();
}

} // namespace

// Each test gets its own temporary directory in m_dir, which holds the tool files as well as the
// key that HistoryStore uses for them.
class TranslationToolsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // A file in the directory of the current test; it may be called only between init and cleanup,
    // while m_dir is set.
    QString path(const QString &name = "tools.bin") const { return m_dir->path() + "/" + name; }

private slots:
    // Test mode moves the standard locations away from the user's real data, for code that runs
    // while no directory is set.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test and again before each table row, so a file written for one row cannot
    // be seen by the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        HistoryStore::setDirectory(m_dir->path());
    }

    // The store lets go of the directory before it is deleted, so it is not left pointing to a
    // path that no longer exists.
    void cleanup()
    {
        HistoryStore::setDirectory({});
        m_dir.reset();
    }

    void documentRules_data()
    {
        QTest::addColumn<QJsonObject>("tools");
        QTest::addColumn<bool>("valid");

        const QJsonObject plain = entry("e", "de", "en-US", "Haus", "house");
        // One cluster of four code units. A hundred of them are 400 units, which separates a limit
        // in clusters from one in units.
        const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD");
        QString hundredEmoji;
        for (int i = 0; i < 100; ++i)
            hundredEmoji += emoji;

        QTest::addRow("empty document") << TranslationTools::empty() << true;
        QTest::addRow("fifth key") << with(TranslationTools::empty(), "extra", true) << false;
        QTest::addRow("no glossariesEnabled") << without(TranslationTools::empty(), "glossariesEnabled") << false;
        QTest::addRow("glossariesEnabled 1") << with(TranslationTools::empty(), "glossariesEnabled", 1) << false;
        // The key is present but null, which is not the same as the empty string that stands for
        // no active profile.
        QTest::addRow("profile not a string") << with(TranslationTools::empty(), "profile", QJsonValue()) << false;
        QTest::addRow("glossaries an object") << with(TranslationTools::empty(), "glossaries", QJsonObject()) << false;

        // From here on rows come in pairs, the largest accepted number and the first refused one:
        // 8 glossaries, 12 profiles, 100 entries in a glossary and 8 rules in a profile.
        QTest::addRow("8 glossaries") << document(glossaries(8)) << true;
        QTest::addRow("9 glossaries") << document(glossaries(9)) << false;
        QTest::addRow("12 profiles") << document({}, profiles(12)) << true;
        QTest::addRow("13 profiles") << document({}, profiles(13)) << false;
        QTest::addRow("100 entries") << document({glossary("g", entries(100))}) << true;
        QTest::addRow("101 entries") << document({glossary("g", entries(101))}) << false;
        QTest::addRow("8 rules") << oneProfile(profile("p", "plain", rules(8))) << true;
        QTest::addRow("9 rules") << oneProfile(profile("p", "plain", rules(9))) << false;

        // Term length is limited to 100 clusters, not to 100 code units.
        QTest::addRow("term of 100 emoji") << oneEntry(with(plain, "from", hundredEmoji)) << true;
        QTest::addRow("term of 101 emoji") << oneEntry(with(plain, "from", QString(hundredEmoji + emoji))) << false;
        QTest::addRow("term of 100 letters") << oneEntry(with(plain, "to", QString(100, 'a'))) << true;
        QTest::addRow("term of 101 letters") << oneEntry(with(plain, "to", QString(101, 'a'))) << false;
        QTest::addRow("term with line feed") << oneEntry(with(plain, "from", "Haus\nBau")) << false;
        QTest::addRow("term with carriage return") << oneEntry(with(plain, "from", "Haus\rBau")) << false;
        // The NUL is appended as a QChar because a C string literal would end at it.
        QTest::addRow("term with NUL") << oneEntry(with(plain, "from", QString(QString("Haus") + QChar(0)))) << false;
        QTest::addRow("term of spaces") << oneEntry(with(plain, "from", "   ")) << false;
        QTest::addRow("term a number") << oneEntry(with(plain, "to", 5)) << false;
        // Padding is allowed and also kept, since documentRules expects the loaded document to
        // equal the saved one.
        QTest::addRow("term padded with spaces") << oneEntry(with(plain, "to", " house ")) << true;
        QTest::addRow("name of 60") << document({with(glossary("g", {}), "name", QString(60, 'n'))}) << true;
        QTest::addRow("name of 61") << document({with(glossary("g", {}), "name", QString(61, 'n'))}) << false;
        QTest::addRow("id of 80") << document({glossary(QString(80, 'i'), {})}) << true;
        QTest::addRow("id of 81") << document({glossary(QString(81, 'i'), {})}) << false;
        QTest::addRow("rule of 240") << oneProfile(profile("p", "plain", {QString(240, 'r')})) << true;
        QTest::addRow("rule of 241") << oneProfile(profile("p", "plain", {QString(241, 'r')})) << false;
        QTest::addRow("rule a number") << oneProfile(profile("p", "plain", {7})) << false;

        QTest::addRow("source en") << oneEntry(with(plain, "source", "en")) << true;
        // A well-formed code is not enough: the language must be a supported one, in its exact
        // case.
        QTest::addRow("source la") << oneEntry(with(plain, "source", "la")) << false;
        QTest::addRow("source EN") << oneEntry(with(plain, "source", "EN")) << false;
        // "auto" can stand for a request's source, as the forText tests do, but an entry must name
        // a real target language.
        QTest::addRow("target auto") << oneEntry(with(plain, "target", "auto")) << false;
        QTest::addRow("reverse a string") << oneEntry(with(plain, "reverse", "true")) << false;
        QTest::addRow("entry with extra key") << oneEntry(with(plain, "note", "x")) << false;
        QTest::addRow("entry without reverse") << oneEntry(without(plain, "reverse")) << false;
        QTest::addRow("entry not an object") << document({glossary("g", {"Haus"})}) << false;
        QTest::addRow("glossary enabled missing") << document({without(glossary("g", {}), "enabled")}) << false;

        // Ids are compared with their case and must be unique within their own list. Glossaries
        // and profiles may share an id, and so may entries of different glossaries.
        QTest::addRow("same glossary ids") << document({glossary("g", {}), glossary("g", {})}) << false;
        QTest::addRow("glossary ids differing in case") << document({glossary("g", {}), glossary("G", {})}) << true;
        QTest::addRow("same entry id in one glossary")
                << document({glossary("g", {plain, with(plain, "from", "Dach")})}) << false;
        QTest::addRow("same entry id in two glossaries")
                << document({glossary("a", {plain}), glossary("b", {plain})}) << true;
        QTest::addRow("glossary and profile share an id")
                << document({glossary("x", {})}, {profile("x", "plain")}) << true;
        QTest::addRow("same profile ids") << document({}, {profile("p", "plain"), profile("p", "friendly")}) << false;

        QTest::addRow("unknown tone") << oneProfile(profile("p", "casual")) << false;
        QTest::addRow("tone in capitals") << oneProfile(profile("p", "Plain")) << false;
        // The active profile must be empty or the id of a listed profile.
        QTest::addRow("active profile exists") << oneProfile(profile("p", "plain"), "p") << true;
        QTest::addRow("active profile unknown") << oneProfile(profile("p", "plain"), "q") << false;
        QTest::addRow("active profile without profiles") << document({}, {}, "p") << false;
    }

    void documentRules()
    {
        QFETCH(QJsonObject, tools);
        QFETCH(bool, valid);
        QCOMPARE(TranslationTools::valid(tools), valid);
        // save applies the same rules as valid and reports a refusal by returning false.
        QCOMPARE(TranslationTools::save(tools, path()), valid);
        // This relies on the fresh directory of each row: a refused document must not create the
        // file at all.
        QCOMPARE(QFile::exists(path()), valid);
        if (valid)
            QCOMPARE(TranslationTools::load(path()), tools);
    }

    void documentOverOneMebibyteIsInvalid()
    {
        const QJsonObject largest = documentOfSize(TranslationTools::MaxDocumentBytes);
        const QJsonObject over = documentOfSize(TranslationTools::MaxDocumentBytes + 1);
        // documentOfSize returns an empty object when it cannot hit the size, and the checks below
        // would then prove nothing.
        QVERIFY(!largest.isEmpty());
        QVERIFY(!over.isEmpty());

        QVERIFY(TranslationTools::valid(largest));
        QVERIFY(TranslationTools::save(largest, path()));
        QCOMPARE(TranslationTools::load(path()), largest);

        // One byte more than the limit is refused, and the file keeps the document saved before.
        QVERIFY(!TranslationTools::valid(over));
        QVERIFY(!TranslationTools::save(over, path()));
        QCOMPARE(TranslationTools::load(path()), largest);

        // Sealed by someone else, the oversized document still reads as empty.
        QVERIFY(HistoryStore::write(path(), QJsonDocument(over).toJson(QJsonDocument::Compact)));
        // load validates again after reading, so a file that opens correctly but breaks the rules
        // gives the empty document and not the one stored in it.
        QCOMPARE(TranslationTools::load(path()), TranslationTools::empty());
    }

    void emptyDocumentRoundTripsThroughDefaultFile()
    {
        QCOMPARE(TranslationTools::empty(),
                 QJsonDocument::fromJson(R"({"glossaries":[],"profiles":[],"profile":"","glossariesEnabled":true})")
                         .object());
        // The default file lies in the directory set by init, so saving without a path stays
        // inside the test's own directory.
        QCOMPARE(TranslationTools::defaultPath(), m_dir->path() + "/translation-tools.bin");
        QVERIFY(TranslationTools::save(TranslationTools::empty()));
        QVERIFY(QFile::exists(m_dir->path() + "/translation-tools.bin"));
        QCOMPARE(TranslationTools::load(), TranslationTools::empty());

        // The flags differ from the helper defaults, so a field that is lost and filled in again
        // on loading would show up.
        const QJsonObject full = document({glossary("g", {entry("e", "de", "en-US", "Haus", "house", true)}, false)},
                                          {profile("p", "friendly", {"Use short sentences."})}, "p", false);
        QVERIFY(TranslationTools::save(full));
        QCOMPARE(TranslationTools::load(), full);
        QFile sealed(m_dir->path() + "/translation-tools.bin");
        QVERIFY(sealed.open(QIODevice::ReadOnly));
        // The term must not appear in the raw file, which shows that the document is not stored as
        // plain text.
        QVERIFY(!sealed.readAll().contains("Haus"));
    }

    void unreadableFileLoadsAsEmptyDocument_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("foreignKey");
        // The content of this row is a valid document, so the missing key is what makes loading
        // fail.
        QTest::addRow("other key") << QJsonDocument(oneProfile(profile("p", "plain"))).toJson() << true;
        QTest::addRow("not JSON") << QByteArray("{\"glossaries\":") << false;
        QTest::addRow("JSON array") << QByteArray("[1,2]") << false;
        // This is well-formed JSON with the right keys, but its active profile "x" is not listed.
        QTest::addRow("invalid document") << QByteArray(R"({"glossaries":[],"profiles":[],"profile":"x","glossariesEnabled":true})") << false;
    }

    void unreadableFileLoadsAsEmptyDocument()
    {
        QFETCH(QByteArray, plain);
        QFETCH(bool, foreignKey);
        QVERIFY(HistoryStore::write(path(), plain));
        // Without the key the file was written with, its content can no longer be read. The key
        // has to go after the write, because the write needs it.
        if (foreignKey)
            QVERIFY(QFile::remove(m_dir->path() + "/history.key"));
        QCOMPARE(TranslationTools::load(path()), TranslationTools::empty());
        // A file that does not exist is treated like one that cannot be read.
        QCOMPARE(TranslationTools::load(path("missing.bin")), TranslationTools::empty());
    }

    void failedSaveKeepsStoredDocument()
    {
        const QJsonObject stored = oneProfile(profile("p", "plain"), "p");
        QVERIFY(TranslationTools::save(stored, path()));
        // The active profile "missing" makes the document invalid, and the refusal must come
        // before the stored file is touched.
        QVERIFY(!TranslationTools::save(oneProfile(profile("p", "plain"), "missing"), path()));
        QCOMPARE(TranslationTools::load(path()), stored);
    }

    void glossaryLeftOutWhenSwitchedOff()
    {
        const QJsonArray e = {entry("e", "de", "en-US", "Haus", "house")};
        const QJsonArray p = {profile("p", "plain")};
        const QJsonObject style {{"tone", "plain"}, {"rules", QJsonArray()}};

        // The document-wide switch drops the glossary but not the style, which comes from the
        // active profile alone.
        auto result = TranslationTools::forText(document({glossary("g", e)}, p, "p", false), "Haus", "auto", {"en-US"});
        QCOMPARE(result.error, QString());
        QCOMPARE(result.options, QJsonObject({{"style", style}}));

        // Here the document-wide switch is on and both glossaries are off themselves. That is no
        // error; the options are simply empty.
        result = TranslationTools::forText(document({glossary("g", e, false), glossary("h", e, false)}), "Haus", "auto", {"en-US"});
        QCOMPARE(result.error, QString());
        QCOMPARE(result.options, QJsonObject());
    }

    void reversibleEntryGivesBothTermsInOrder()
    {
        const QJsonObject tools = oneEntry(entry("e", "de", "en-US", "Haus", "house", true));
        // en-US is asked for twice, yet each direction appears once: first the entry as written,
        // then its reverse, which fits the target de.
        const auto result = TranslationTools::forText(tools, "house", "auto", {"en-US", "de", "en-US"});
        QCOMPARE(result.error, QString());
        const QJsonArray expected = {term("de", "en-US", "Haus", "house"), term("en-US", "de", "house", "Haus")};
        QCOMPARE(result.options, QJsonObject({{"glossary", expected}}));
        QVERIFY(TranslationTools::validOptions(result.options));
    }

    void requestLanguagesSelectTerms_data()
    {
        QTest::addColumn<QJsonObject>("entryObject");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QJsonArray>("expected");

        const QJsonObject deFr = entry("e", "de", "fr", "Haus", "maison", true);
        // The source fr does not fit the entry's own source de, but its reverse runs from fr to de
        // and fits both sides.
        QTest::addRow("fr source takes reversed form") << deFr << "fr" << QStringList {"de"}
                                                       << QJsonArray {term("fr", "de", "maison", "Haus")};
        QTest::addRow("reversed rendering must fit a target") << deFr << "fr" << QStringList {"en-US"} << QJsonArray();
        QTest::addRow("without reverse nothing fits fr")
                << with(deFr, "reverse", false) << "fr" << QStringList {"de"} << QJsonArray();
        // An empty target list puts no limit on the target language, although the source still has
        // to fit.
        QTest::addRow("no targets accept any rendering") << with(deFr, "reverse", false) << "de" << QStringList()
                                                         << QJsonArray {term("de", "fr", "Haus", "maison")};

        const QJsonObject toEn = entry("e", "de", "en", "Haus", "house");
        // A plain language in the entry covers its regional forms in the request, but not the
        // other way round: en serves en-GB, while en-GB serves neither en nor en-US. The source
        // side follows the same idea, with de serving de-AT.
        QTest::addRow("en fits en-GB") << toEn << "auto" << QStringList {"en-GB"} << QJsonArray {term("de", "en", "Haus", "house")};
        QTest::addRow("en fits en") << toEn << "de-AT" << QStringList {"en"} << QJsonArray {term("de", "en", "Haus", "house")};
        QTest::addRow("en-GB does not fit en")
                << with(toEn, "target", "en-GB") << "auto" << QStringList {"en"} << QJsonArray();
        QTest::addRow("en-GB does not fit en-US")
                << with(toEn, "target", "en-GB") << "auto" << QStringList {"en-US"} << QJsonArray();
        QTest::addRow("pt fits pt-BR")
                << with(toEn, "target", "pt") << "auto" << QStringList {"pt-BR"} << QJsonArray {term("de", "pt", "Haus", "house")};
        QTest::addRow("pt-BR does not fit pt")
                << with(toEn, "target", "pt-BR") << "auto" << QStringList {"pt"} << QJsonArray();
        QTest::addRow("source language must fit") << toEn << "fr" << QStringList {"en-US"} << QJsonArray();
    }

    void requestLanguagesSelectTerms()
    {
        QFETCH(QJsonObject, entryObject);
        QFETCH(QString, source);
        QFETCH(QStringList, targets);
        QFETCH(QJsonArray, expected);
        // The text does not contain the terms of these entries, so the rows depend on the
        // languages and not on what the text says.
        const auto result = TranslationTools::forText(oneEntry(entryObject), "text", source, targets);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.options.value("glossary").toArray(), expected);
        // When no term fits, the key is left out; an empty glossary array is not sent.
        QCOMPARE(result.options.contains("glossary"), !expected.isEmpty());
        QVERIFY(TranslationTools::validOptions(result.options));
    }

    void repeatedTermsAreDroppedOrConflict()
    {
        // The sources of these three differ only in case and count as the same term. "same" also
        // has the same target and is a repeat, while "other" differs in the case of its target and
        // is a conflict.
        const QJsonObject first = entry("a", "de", "en-US", "Apple", "apple");
        const QJsonObject same = entry("b", "de", "en-US", "apple", "apple");
        const QJsonObject other = entry("b", "de", "en-US", "apple", "Apple");

        auto result = TranslationTools::forText(document({glossary("g", {first}), glossary("h", {same})}), "", "auto", {"en-US"});
        QCOMPARE(result.error, QString());
        // The first spelling is kept, and the repeat is dropped even though it comes from another
        // glossary.
        QCOMPARE(result.options.value("glossary").toArray(), QJsonArray {term("de", "en-US", "Apple", "apple")});

        result = TranslationTools::forText(oneEntry(first), "", "auto", {"en-US"});
        QCOMPARE(result.options.value("glossary").toArray().size(), 1);
        result = TranslationTools::forText(document({glossary("g", {first, other})}), "", "auto", {"en-US"});
        QCOMPARE(result.error, QStringLiteral("toolsConflict"));
        // On an error no options are returned, not even the terms that were found before the
        // conflict.
        QCOMPARE(result.options, QJsonObject());

        // A conflicting entry that does not fit the request is no conflict.
        result = TranslationTools::forText(document({glossary("g", {first, with(other, "target", "fr")})}), "", "auto", {"en-US"});
        QCOMPARE(result.error, QString());
    }

    void termCountIsCapped_data()
    {
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("terms");
        QTest::addRow("32 terms") << 32 << 0 << QString() << 32;
        QTest::addRow("33 terms") << 33 << 0 << QStringLiteral("toolsLimit") << 0;
        // 31 distinct terms plus 2 equal ones are 33 entries but 32 terms, so the limit of 32
        // applies after repeats are dropped.
        QTest::addRow("33 entries, two duplicates") << 31 << 2 << QString() << 32;
    }

    void termCountIsCapped()
    {
        QFETCH(int, distinct);
        QFETCH(int, duplicates);
        QFETCH(QString, error);
        QFETCH(int, terms);
        QJsonArray list = entries(distinct);
        // Exact repeats of the last term: one survives, the rest are dropped.
        for (int i = 0; i < duplicates; ++i)
            list.append(entry(QString("dup" + QString::number(i)), "de", "en-US", "Extra", "extra"));
        // Makes sure that the row really builds the number of entries its name promises.
        QCOMPARE(list.size(), distinct + duplicates);
        const auto result = TranslationTools::forText(document({glossary("g", list)}), "", "de", {"en-US"});
        QCOMPARE(result.error, error);
        QCOMPARE(result.options.value("glossary").toArray().size(), terms);
        if (error.isEmpty())
            QVERIFY(TranslationTools::validOptions(result.options));
        else
            QCOMPARE(result.options, QJsonObject());
    }

    void activeProfileGivesStyle_data()
    {
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QJsonArray>("rules");
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("styled");
        // A neutral tone without rules asks for nothing, so no style is sent. A single rule or
        // another tone is enough to send one.
        QTest::addRow("neutral without rules") << "neutral" << QJsonArray() << "p" << false;
        QTest::addRow("neutral with a rule") << "neutral" << QJsonArray {"Be brief."} << "p" << true;
        QTest::addRow("plain without rules") << "plain" << QJsonArray() << "p" << true;
        QTest::addRow("no active profile") << "plain" << QJsonArray {"Be brief."} << "" << false;
    }

    void activeProfileGivesStyle()
    {
        QFETCH(QString, tone);
        QFETCH(QJsonArray, rules);
        QFETCH(QString, active);
        QFETCH(bool, styled);
        // The second profile with its own tone and rule is present in each row, so taking the
        // first one instead of the active one would fail.
        const QJsonObject tools = document({}, {profile("o", "friendly", {"Other."}), profile("p", tone, rules)}, active);
        const auto result = TranslationTools::forText(tools, "", "auto", {});
        QCOMPARE(result.error, QString());
        // The style carries tone and rules alone; the id and name of the profile stay behind.
        const QJsonObject expected = styled ? QJsonObject {{"style", QJsonObject {{"tone", tone}, {"rules", rules}}}}
                                            : QJsonObject();
        QCOMPARE(result.options, expected);
        QVERIFY(TranslationTools::validOptions(result.options));
    }

    void invalidToolsGiveNoOptions()
    {
        // The glossary entry would fit the request. The unknown active profile still makes the
        // whole document invalid, and nothing from it is used.
        const QJsonObject tools = with(oneEntry(entry("e", "de", "en-US", "Haus", "house")), "profile", "missing");
        const auto result = TranslationTools::forText(tools, "Haus", "auto", {"en-US"});
        QCOMPARE(result.error, QStringLiteral("toolsInvalid"));
        QCOMPARE(result.options, QJsonObject());
    }

    void optionsCheck_data()
    {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<bool>("valid");
        const QJsonObject style {{"tone", "plain"}, {"rules", QJsonArray {"Be brief."}}};
        const QJsonObject t = term("de", "en-US", "Haus", "house");
        QJsonArray many;
        for (int i = 0; i < 32; ++i)
            many.append(term("de", "en-US", QString("Wort" + QString::number(i)), "word"));
        // The copy keeps its 32 terms when the next line appends the thirty-third to the other
        // array.
        const QJsonArray thirtyTwo = many;
        many.append(term("de", "en-US", "Wort32", "word"));

        QTest::addRow("empty") << QJsonObject() << true;
        QTest::addRow("glossary and style") << QJsonObject {{"glossary", QJsonArray {t}}, {"style", style}} << true;
        // Options may hold a glossary, a style, both or neither, but no further key, even one that
        // is valid inside a style.
        QTest::addRow("third key") << QJsonObject {{"glossary", QJsonArray {t}}, {"style", style}, {"tone", "plain"}} << false;
        QTest::addRow("32 terms") << QJsonObject {{"glossary", thirtyTwo}} << true;
        QTest::addRow("33 terms") << QJsonObject {{"glossary", many}} << false;
        QTest::addRow("term with line break") << QJsonObject {{"glossary", QJsonArray {with(t, "target", "ho\nuse")}}} << false;
        // Sources that differ only in case count as a repeat even with equal targets. forText has
        // already dropped such repeats, so options that contain one are refused.
        QTest::addRow("terms differing in case")
                << QJsonObject {{"glossary", QJsonArray {t, with(t, "source", "HAUS")}}} << false;
        // The language pair is part of what makes a term unique, so the same word may have a
        // rendering for each target.
        QTest::addRow("same term other languages")
                << QJsonObject {{"glossary", QJsonArray {t, with(t, "target_language", "fr")}}} << true;
        QTest::addRow("term language la") << QJsonObject {{"glossary", QJsonArray {with(t, "source_language", "la")}}} << false;
        QTest::addRow("term with fifth key") << QJsonObject {{"glossary", QJsonArray {with(t, "note", "x")}}} << false;
        QTest::addRow("glossary an object") << QJsonObject {{"glossary", t}} << false;
        // Unlike the options themselves, a style has no optional members: tone and rules must both
        // be there, and nothing else.
        QTest::addRow("style without rules") << QJsonObject {{"style", without(style, "rules")}} << false;
        QTest::addRow("style with extra key") << QJsonObject {{"style", with(style, "name", "x")}} << false;
        QTest::addRow("style with unknown tone") << QJsonObject {{"style", with(style, "tone", "loud")}} << false;
        QTest::addRow("style with 9 rules") << QJsonObject {{"style", with(style, "rules", rules(9))}} << false;
        QTest::addRow("style a string") << QJsonObject {{"style", "plain"}} << false;
    }

    void optionsCheck()
    {
        QFETCH(QJsonObject, options);
        QFETCH(bool, valid);
        QCOMPARE(TranslationTools::validOptions(options), valid);
    }
};

// Runs the tests with a core application and no GUI; the moc include serves the Q_OBJECT class
// declared in this source file.
QTEST_GUILESS_MAIN(TranslationToolsTest)
#include "tst_translationtools.moc"
