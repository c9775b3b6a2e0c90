/*
 * Feeds made-up recognition results through the two cleanup stages and checks the text blocks that
 * come out. In the first stage finishLine takes the words of one line, with their confidences and
 * the picture behind them, and drops the line or turns it into a block, or into a heading
 * candidate. In the second, finishBlocks edits a list of such blocks in place: it joins lines into
 * paragraphs, sorts them into reading order and marks clock times beside a text as regions to
 * keep. The small text tests that both stages build on are checked at the end.
 */
#include "image/ocr/textcleanup.h"

#include <QTest>

using namespace Ocr;

namespace {

QImage plain(QColor colour = Qt::white, int width = 400, int height = 200)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct Word
{
    QString text;
    QRectF rect;
    float confidence;
};

// Collects the words as recognition does, with one symbol per letter.
LineState line(const QList<Word>& words)
{
    LineState state;
    for (const Word& word : words) {
        state.words.append(word.text);
        state.wordRects.append(word.rect);
        state.confidences.append(word.confidence);
        // The width is shared evenly among the characters: "Price" at x 10 with width 60 gives
        // steps of 12 and symbols at 10, 22, 34, 46 and 58. The lower bound of 1 avoids a division
        // by zero for an empty word.
        const double step = word.rect.width() / std::max<qsizetype>(1, word.text.size());
        for (qsizetype i = 0; i < word.text.size(); ++i) {
            // Characters such as bars get no symbol, so symbolRects can be shorter than the text,
            // while words, wordRects and confidences always match index by index.
            if (hasLetterOrDigit(word.text.mid(i, 1)))
                state.symbolRects.append(QRectF(word.rect.x() + i * step, word.rect.y(), step, word.rect.height()));
        }
    }
    return state;
}

QList<ImageBlock> finish(const QList<Word>& words, const QImage& picture = plain(), bool quick = false)
{
    LineState state = line(words);
    // Headings are dropped here, so a test that needs them has to call finishLine itself.
    QList<ImageBlock> headings, blocks;
    finishLine(state, headings, blocks, picture, quick);
    return blocks;
}

} // namespace

class TextCleanupTest : public QObject
{
    Q_OBJECT

private slots:
    void lineAcceptanceFollowsConfidenceAndBackground_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<bool>("uniform");
        QTest::addColumn<bool>("accepted");
        // The f suffix matters: the value must have exactly the type of its column, and a plain
        // 88.0 would be a double.
        QTest::addRow("short and weak on plain ground") << "ab" << 88.f << true << false;
        QTest::addRow("short but strong on plain ground") << "ab" << 92.f << true << true;
        QTest::addRow("mean 59 never") << "Reasonable" << 59.f << true << false;
        // "Reasonable" has 10 letters, enough for the length rule, so in this row and the next the
        // confidence alone decides: 89 fails and 91 passes.
        QTest::addRow("busy ground needs 90 and 8 letters") << "Reasonable" << 89.f << false << false;
        QTest::addRow("busy ground, strong long line") << "Reasonable" << 91.f << false << true;
    }

    void lineAcceptanceFollowsConfidenceAndBackground()
    {
        QFETCH(QString, text);
        QFETCH(float, confidence);
        QFETCH(bool, uniform);
        QFETCH(bool, accepted);
        QImage picture = plain();
        if (!uniform) {
            // Stripes above and below the line break the uniform test.
            for (int x = 0; x < picture.width(); ++x)
                for (int y = 0; y < picture.height(); ++y)
                    picture.setPixel(x, y, (x / 3) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
        const QList<ImageBlock> blocks = finish({ { text, QRectF(50, 50, 120, 20), confidence } }, picture);
        QCOMPARE(blocks.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(blocks.first().text, text);
    }

    void doubtfulLinesAreMarked()
    {
        // One weak word or a mean below 75 makes the block uncertain.
        QList<ImageBlock> blocks = finish({ { QStringLiteral("Hello"), QRectF(10, 50, 60, 20), 95 },
            { QStringLiteral("there"), QRectF(80, 50, 60, 20), 50 } });
        QCOMPARE(blocks.size(), 1);
        QVERIFY(blocks.first().uncertain);
        // A single word at 74 isolates the rule for the mean: the line is accepted, yet marked.
        blocks = finish({ { QStringLiteral("Hello"), QRectF(10, 50, 60, 20), 74 } });
        QCOMPARE(blocks.size(), 1);
        QVERIFY(blocks.first().uncertain);
        blocks = finish({ { QStringLiteral("Hello"), QRectF(10, 50, 60, 20), 96 } });
        QVERIFY(!blocks.first().uncertain);
    }

    void junkBarsAloneAreDroppedButKeptNextToWords()
    {
        // High confidence does not save a line without a letter or digit. Beside a real word the
        // same bars stay, as they may belong to the text.
        QCOMPARE(finish({ { QStringLiteral("|||"), QRectF(10, 50, 20, 20), 95 } }).size(), 0);
        const QList<ImageBlock> blocks = finish({ { QStringLiteral("Price"), QRectF(10, 50, 60, 20), 95 },
            { QStringLiteral("|||"), QRectF(75, 50, 10, 20), 95 } });
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().text, QStringLiteral("Price |||"));
    }

    void cjkSpacesAreRemovedOnlyBetweenCjkCharacters()
    {
        // Each character arrives as a word of its own. Joining them all with spaces would split
        // the Japanese word, so a space goes only where both neighbours are CJK; the ones around
        // "Tokyo" stay.
        const QList<ImageBlock> blocks = finish({ { QStringLiteral("日"), QRectF(10, 50, 20, 20), 95 },
            { QStringLiteral("本"), QRectF(32, 50, 20, 20), 95 }, { QStringLiteral("語"), QRectF(54, 50, 20, 20), 95 },
            { QStringLiteral("Tokyo"), QRectF(80, 50, 60, 20), 95 }, { QStringLiteral("駅"), QRectF(145, 50, 20, 20), 95 } });
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().text, QStringLiteral("日本語 Tokyo 駅"));
    }

    void headingCandidateIsAnAllCapitalWord()
    {
        LineState state = line({ { QStringLiteral("GRAND"), QRectF(10, 50, 100, 40), 95 },
            { QStringLiteral("OPENING"), QRectF(120, 52, 140, 38), 95 } });
        QList<ImageBlock> headings, blocks;
        finishLine(state, headings, blocks, plain(), false);
        QCOMPARE(headings.size(), 1);
        QCOMPARE(headings.first().text, QStringLiteral("GRAND"));
        // The candidate takes its text from one word but its rectangle from the whole line: from
        // 10, where the first word starts, to 120 + 140 = 260, where the second ends.
        QCOMPARE(headings.first().rect.left(), 10.0);
        QCOMPARE(headings.first().rect.right(), 260.0);
        // finishLine empties the state it was given, so the same object can collect the next line
        // without old words leaking in.
        QVERIFY(state.words.isEmpty());
        QVERIFY(state.symbolRects.isEmpty());
    }

    void paragraphsJoinByMode()
    {
        // Two close left-aligned lines of different widths: separate in page
        // mode, one paragraph in sparse mode.
        const QList<ImageBlock> lines { { QStringLiteral("first line here"), QRectF(20, 20, 200, 20), false, {}, false },
            { QStringLiteral("second"), QRectF(20, 44, 90, 20), true, {}, false } };
        // finishBlocks changes its list in place, so each mode gets its own copy of the lines.
        QList<ImageBlock> page = lines;
        finishBlocks(page, plain(), false);
        QCOMPARE(page.size(), 2);
        QList<ImageBlock> sparse = lines;
        finishBlocks(sparse, plain(), true);
        QCOMPARE(sparse.size(), 1);
        QCOMPARE(sparse.first().text, QStringLiteral("first line here\nsecond"));
        // Only the second line was doubtful, but one doubtful line makes the joined paragraph
        // doubtful.
        QVERIFY(sparse.first().uncertain);
        QVERIFY(!sparse.first().centred);
    }

    void centredPosterLinesJoinAsCentred()
    {
        // The left edges differ (150, 100, 130), but all three lines have their middle at x = 200
        // and gaps of 5 pixels. That is enough to join them even in page mode, which keeps
        // left-aligned lines of different widths apart.
        QList<ImageBlock> blocks { { QStringLiteral("BIG"), QRectF(150, 20, 100, 30), false, {}, false },
            { QStringLiteral("summer sale"), QRectF(100, 55, 200, 30), false, {}, false },
            { QStringLiteral("today"), QRectF(130, 90, 140, 30), false, {}, false } };
        finishBlocks(blocks, plain(), false);
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().text, QStringLiteral("BIG\nsummer sale\ntoday"));
        QVERIFY(blocks.first().centred);
    }

    void readingOrderIsTopThenLeft()
    {
        // Two blocks share y = 100, so their order depends on x alone. The gaps are wide enough
        // that nothing is joined.
        QList<ImageBlock> blocks { { QStringLiteral("right"), QRectF(300, 100, 50, 20), false, {}, false },
            { QStringLiteral("top"), QRectF(10, 10, 50, 20), false, {}, false },
            { QStringLiteral("left"), QRectF(10, 100, 50, 20), false, {}, false } };
        finishBlocks(blocks, plain(), false);
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks.at(0).text, QStringLiteral("top"));
        QCOMPARE(blocks.at(1).text, QStringLiteral("left"));
        QCOMPARE(blocks.at(2).text, QStringLiteral("right"));
    }

    void clockTimesAreKeptClearOfNeighbours()
    {
        QList<ImageBlock> blocks { { QStringLiteral("Meeting with Anna"), QRectF(10, 50, 150, 20), false, {}, false },
            { QString::fromUtf8("14:05 ✓✓"), QRectF(200, 52, 50, 16), false, {}, false } };
        QVERIFY(isClockTime(blocks.at(1)));
        finishBlocks(blocks, plain(), false);
        QCOMPARE(blocks.size(), 2);
        // The time's rectangle grows by 3 pixels on each side: 200 - 3 = 197, 52 - 3 = 49, 50 + 6
        // = 56 and 16 + 6 = 22. The region goes to the neighbour, whose fill could cover the time,
        // and not to the time itself.
        QCOMPARE(blocks.at(0).boxes, QList<QRectF>({ QRectF(197, 49, 56, 22) }));
        QVERIFY(blocks.at(1).boxes.isEmpty());
        // Far to the right (beyond 8 line heights) nothing is kept.
        QList<ImageBlock> far { blocks.at(0), blocks.at(1) };
        // The first pass filled this list, so it must be emptied or the check below would see the
        // old region.
        far[0].boxes.clear();
        // The text ends at x = 160. The sum gives 333, which is 10 pixels beyond 160 + 3 + 8 x 20
        // = 323.
        far[1].rect.moveLeft(10 + 150 + 3 + 8 * 20 + 10);
        finishBlocks(far, plain(1000), false);
        QVERIFY(far.at(0).boxes.isEmpty());
    }

    void textTests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("latin");
        QTest::addRow("time") << "9:41" << true << true;
        // Hours end at 23, so the right shape of digits and colon is not enough.
        QTest::addRow("hour 24") << "24:00" << false << true;
        QTest::addRow("cyrillic") << QString::fromUtf8("Привет") << false << false;
        // Digits belong to no script, so a text without letters passes the Latin test; only a
        // letter of another script, as in the row above, fails it.
        QTest::addRow("digits only") << "12" << false << true;
        QTest::addRow("accented latin") << QString::fromUtf8("München") << false << true;
    }

    void textTests()
    {
        QFETCH(QString, text);
        QFETCH(bool, clock);
        QFETCH(bool, latin);
        // The rectangle is empty, so the answer has to come from the text alone.
        QCOMPARE(isClockTime({ text, QRectF(), false, {}, false }), clock);
        QCOMPARE(onlyLatinLetters(text), latin);
    }

    void foldingIgnoresAccentsAndCase()
    {
        QCOMPARE(foldText(QString::fromUtf8("München")), foldText(QStringLiteral("MUNCHEN")));
        // Folding removes accents and case but does not bring different spellings together.
        QVERIFY(foldText(QStringLiteral("Munich")) != foldText(QStringLiteral("Munchen")));
        QVERIFY(!hasLetterOrDigit(QStringLiteral("|—.")));
    }
};

// No test here draws text or opens a window. QImage works without a GUI application, so the
// variant without one is enough.
QTEST_GUILESS_MAIN(TextCleanupTest)
#include "tst_textcleanup.moc"
