/*
 * Checks the text rules for line endings, length in visible characters, cutting and the list of
 * excluded applications. Length is measured in grapheme clusters, so an emoji sequence or a letter
 * with accents counts as one, and cutting must agree with that count. Each table slot feeds the
 * test of the same name, which makes one or two Core calls per row. The tests keep no state and
 * need no application object.
 */
#include "core/text.h"

#include <QTest>

// Each _data slot must stay paired with the slot of the same name, since Qt Test finds the table
// by that suffix.
class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void normalizeJoinsOnlyCarriageReturnLineFeedPairs_data();
    void normalizeJoinsOnlyCarriageReturnLineFeedPairs();
    void countMeasuresGraphemeClusters_data();
    void countMeasuresGraphemeClusters();
    void firstNeverSplitsAGraphemeCluster_data();
    void firstNeverSplitsAGraphemeCluster();
    void longTextCountsEveryCluster();
    void exclusionListMatchesNamesAndPaths_data();
    void exclusionListMatchesNamesAndPaths();
};

namespace {

// Built from code points so the test source shows exactly what is measured.
const QString kCombinedE = QStringLiteral("e\u0301");
// Two regional indicators form one flag. Each is a surrogate pair, so the single cluster takes
// four code units.
const QString kFlagDe = QStringLiteral("\U0001F1E9\U0001F1EA");
const QString kFlagFr = QStringLiteral("\U0001F1EB\U0001F1F7");
const QString kThumbsMedium = QStringLiteral("\U0001F44D\U0001F3FD");
// Four emoji of two units each and three zero-width joiners: 11 code units, one cluster.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
// A leading consonant, a vowel and a trailing consonant as separate jamo, which together form one
// syllable.
const QString kHangulSyllable = QStringLiteral("\u1100\u1161\u11A8");

} // namespace

void TextTest::normalizeJoinsOnlyCarriageReturnLineFeedPairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("empty") << "" << "";
    QTest::addRow("pair") << "a\r\nb" << "a\nb";
    QTest::addRow("several pairs") << "\r\n\r\nx\r\n" << "\n\nx\n";
    QTest::addRow("lone carriage return stays") << "a\rb" << "a\rb";
    QTest::addRow("reversed pair stays") << "a\n\rb" << "a\n\rb";
    // Replacement is a single pass: the first carriage return stays and now stands before the new
    // line feed. Normalizing the result again would therefore change it once more.
    QTest::addRow("only the pair is joined") << "a\r\r\nb" << "a\r\nb";
}

void TextTest::normalizeJoinsOnlyCarriageReturnLineFeedPairs()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Core::normalize(text), expected);
}

void TextTest::countMeasuresGraphemeClusters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::addRow("empty") << "" << 0;
    QTest::addRow("ascii") << "hello" << 5;
    QTest::addRow("crlf counts once") << "a\r\nb" << 3;
    QTest::addRow("lone carriage return") << "a\rb" << 3;
    QTest::addRow("lf then cr are two") << "\n\r" << 2;
    QTest::addRow("ascii controls") << "a\tb\x01" << 4;
    QTest::addRow("combining acute") << kCombinedE << 1;
    // The three marks belong to "a", so the clusters are that letter and "b".
    QTest::addRow("stacked combining marks") << QStringLiteral("a\u0308\u0301\u0323b") << 2;
    QTest::addRow("precomposed") << QStringLiteral("\u00e9") << 1;
    QTest::addRow("flag") << kFlagDe << 1;
    // Four regional indicators in a row must be paired from the start, two to a flag, and not
    // merged into one cluster.
    QTest::addRow("two flags") << kFlagDe + kFlagFr << 2;
    QTest::addRow("skin tone") << kThumbsMedium << 1;
    QTest::addRow("zwj family") << kFamily << 1;
    QTest::addRow("surrogate pair alone") << QStringLiteral("\U0001F600") << 1;
    QTest::addRow("hangul jamo") << kHangulSyllable << 1;
    // 3 for "Hi " and 1 each for the family, the flag, the accented letter and the line break make
    // 7.
    QTest::addRow("mixed") << QStringLiteral("Hi ") + kFamily + kFlagDe + kCombinedE + "\r\n" << 7;
    QTest::addRow("cjk") << QStringLiteral("日本語") << 3;
}

void TextTest::countMeasuresGraphemeClusters()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(Core::count(text), expected);
}

void TextTest::firstNeverSplitsAGraphemeCluster_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    // The cut text comes back normalized: three clusters of the input are "a", "b" and the pair,
    // which is returned as a single line feed. The same holds when nothing is cut off.
    QTest::addRow("cut after line feed") << "ab\r\ncd" << 3 << "ab\n";
    QTest::addRow("more than the text") << "ab\r\ncd" << 10 << "ab\ncd";
    QTest::addRow("exactly the text") << "ab\r\ncd" << 5 << "ab\ncd";
    QTest::addRow("zero") << "ab\r\ncd" << 0 << "";
    QTest::addRow("negative") << "abc" << -4 << "";
    QTest::addRow("empty text") << "" << 3 << "";
    QTest::addRow("combining mark kept") << kCombinedE + "x" << 1 << kCombinedE;
    QTest::addRow("flag kept whole") << kFlagDe + kFlagFr << 1 << kFlagDe;
    QTest::addRow("skin tone kept") << kThumbsMedium + "!" << 1 << kThumbsMedium;
    QTest::addRow("family kept whole") << "a" + kFamily + "b" << 2 << "a" + kFamily;
    QTest::addRow("hangul kept whole") << kHangulSyllable + kHangulSyllable << 1 << kHangulSyllable;
}

void TextTest::firstNeverSplitsAGraphemeCluster()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    const QString cut = Core::first(text, n);
    QCOMPARE(cut, expected);
    // The result has n clusters, limited to the range from 0 to the length of the text. For
    // "ab\r\ncd" and n = 10 that is 5, and for n = -4 it is 0. The raw text can be counted because
    // a line break pair is one cluster before and after normalizing.
    QCOMPARE(Core::count(cut), qMax(0, qMin(n, Core::count(text))));
}

void TextTest::longTextCountsEveryCluster()
{
    // The source limit sits at 5000 clusters; a long emoji text must not be measured in code units.
    const QString text = kFamily.repeated(5000);
    // The text is 55000 code units long, so a count in units would be wrong by a factor of 11.
    QCOMPARE(Core::count(text), 5000);
    QCOMPARE(Core::count(text + "a"), 5001);
    // The cut must fall exactly before the added letter, leaving the last family whole.
    QCOMPARE(Core::first(text + "a", 5000), text);
}

void TextTest::exclusionListMatchesNamesAndPaths_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("excluded");

    // An entry without a slash is compared with the last part of the application path, ignoring
    // case.
    QTest::addRow("name matches executable") << "/usr/bin/Terminal" << "Terminal" << true;
    QTest::addRow("name ignores case") << "/usr/bin/terminal" << "TERMINAL" << true;
    QTest::addRow("quoted name") << "/Applications/Terminal" << "\"TERMINAL\"" << true;
    QTest::addRow("name padded by spaces") << "/usr/bin/Terminal" << "  Terminal\t" << true;
    QTest::addRow("crlf lines") << "/usr/bin/Terminal" << "Finder\r\nTerminal\r\n" << true;
    QTest::addRow("later line matches") << "/usr/bin/code" << "Finder\n\n code \n" << true;
    QTest::addRow("partial name") << "/usr/bin/Terminal" << "Term" << false;
    QTest::addRow("name of a folder") << "/usr/bin/Terminal" << "bin" << false;
    // An entry with a slash has to equal the whole path, so neither the same name in another
    // folder nor a matching tail is enough.
    QTest::addRow("full path") << "/usr/bin/app" << "/usr/bin/app" << true;
    QTest::addRow("other path same name") << "/opt/tools/app" << "/usr/bin/app" << false;
    QTest::addRow("path tail is not a path match") << "/usr/bin/Terminal" << "bin/Terminal" << false;
    // Backslashes count as slashes in the entry and in the application alike.
    QTest::addRow("backslash entry") << "C:/Tools/app" << "C:\\Tools\\app" << true;
    QTest::addRow("backslash application") << "C:\\Tools\\APP" << "c:/tools/app" << true;
    QTest::addRow("quoted backslash entry") << "C:/Tools/app" << "\"C:\\Tools\\app\"" << true;
    QTest::addRow("bundle identifier") << "com.example.editor" << "com.example.editor" << true;
    QTest::addRow("bundle identifier differs") << "com.example.editor2" << "com.example.editor" << false;
    // Spaces are trimmed outside the quotes but kept inside them, so this entry looks for a name
    // with spaces around it.
    QTest::addRow("quotes not trimmed again") << "/usr/bin/Terminal" << "\" Terminal \"" << false;
    // One quote mark alone is no quoted pair and stays as a literal name.
    QTest::addRow("single quote mark") << "/usr/bin/\"" << "\"" << true;
    // Lines that are empty after trimming and unquoting are skipped; otherwise they could match an
    // application without a name, as in the rows below.
    QTest::addRow("blank and empty quoted lines") << "/usr/bin/Terminal" << "\n   \n\"\"\n  \"\"  \r\n" << false;
    QTest::addRow("empty list") << "/usr/bin/Terminal" << "" << false;
    QTest::addRow("empty application") << "" << "Terminal\n/usr/bin/Terminal" << false;
    QTest::addRow("blank application") << "   " << "\"\"\n " << false;
    QTest::addRow("quoted empty application") << "\"\"" << "\"\"" << false;
    // The part after the last slash is empty, and the folder name does not take its place.
    QTest::addRow("application ending in slash") << "/usr/bin/" << "bin" << false;
}

void TextTest::exclusionListMatchesNamesAndPaths()
{
    QFETCH(QString, application);
    QFETCH(QString, list);
    QFETCH(bool, excluded);
    QCOMPARE(Core::applicationExcluded(application, list), excluded);
}

QTEST_APPLESS_MAIN(TextTest)
#include "tst_text.moc"
