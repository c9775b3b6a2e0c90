/*
 * Draws text on plain pictures, passes them to renderImageTranslation with hand-made blocks and
 * one translation per block, and checks the pixels that come back. The helpers count pixels that
 * differ from the paper colour, or find the darkest or lightest one, so the tests need no
 * reference pictures. The Geist font must be registered before any test draws or measures text,
 * which initTestCase does. The last tests cover line layout and saving to disk.
 */
#include "image/renderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

namespace {

QImage plain(QColor colour, int width = 400, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

ImageBlock block(const QString& text, QRectF rect, QList<QRectF> boxes = {})
{
    // Only text, rectangle and boxes matter to these tests, so both flags stay false. The boxes
    // are regions inside the block where the original picture must stay visible.
    return ImageBlock { text, rect, false, boxes, false };
}

// Counts the pixels of the area that differ from the colour.
int differing(const QImage& image, const QRect& area, QColor colour)
{
    // The right and bottom of a QRect are its last column and row, hence the <= in the loops. The
    // area must lie inside the image, as pixelColor gives an invalid colour outside it. rgb()
    // leaves out alpha, so only the visible colour is compared.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).rgb() != colour.rgb();
    return count;
}

QColor darkest(const QImage& image, const QRect& area)
{
    // Starting from white with a strict comparison means an all-white area returns white, and the
    // first of several equally dark pixels wins.
    QColor best = Qt::white;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < best.lightness())
                best = image.pixelColor(x, y);
    return best;
}

QColor lightest(const QImage& image, const QRect& area)
{
    // The mirror case: starting from black, an all-black area returns black.
    QColor best = Qt::black;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() > best.lightness())
                best = image.pixelColor(x, y);
    return best;
}

// The picture with "text" drawn where the block says, as a recognised picture has.
QImage withText(QColor paper, QColor ink, const QRect& where, const QString& text)
{
    QImage image = plain(paper);
    QPainter painter(&image);
    QFont font(QStringLiteral("Geist"));
    // The pixel size follows the height of the rectangle, so the letters are about as tall as the
    // box that a block reports for them.
    font.setPixelSize(where.height());
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

} // namespace

class RendererTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests. If the family were not registered, Qt would
    // quietly substitute another font, and the sizes and ink positions checked below would depend
    // on the machine.
    void initTestCase()
    {
        for (const char* face : { ":/assets/fonts/Geist.ttf", ":/assets/fonts/Geist-Bold.ttf" })
            QFontDatabase::addApplicationFont(QLatin1String(face));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Geist")));
    }

    void inkFollowsBackgroundLuma_data()
    {
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<bool>("darkInk");
        QTest::addRow("white") << QColor(Qt::white) << true;
        QTest::addRow("black") << QColor(Qt::black) << false;
        // This blue and the yellow below have about the same HSL lightness, near 127, so that
        // measure could not tell them apart. A weighted brightness can: with the common weights
        // 0.299, 0.587 and 0.114, blue gives about 29 and yellow about 211.
        QTest::addRow("saturated blue is dark") << QColor(0, 0, 255) << false;
        QTest::addRow("yellow is light") << QColor(255, 230, 0) << true;
    }

    void inkFollowsBackgroundLuma()
    {
        QFETCH(QColor, paper);
        QFETCH(bool, darkInk);
        const QRect where(40, 60, 120, 30);
        const QColor ink = darkInk ? QColor(Qt::black) : QColor(Qt::white);
        const QImage picture = withText(paper, ink, where, QStringLiteral("Hallo"));
        const ImageRender render = renderImageTranslation(picture, { block(QStringLiteral("Hallo"), where) },
            { QStringLiteral("Hello") }, 0);
        QVERIFY(!render.image.isNull());
        QCOMPARE(render.image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(render.image.size(), picture.size());
        // The dark ink of a translation is 0x202020, while the picture's own ink is pure black.
        // Finding 0x202020 as the darkest pixel therefore also proves that the old text was
        // erased, since one leftover black pixel would be darker.
        const QColor expected = darkInk ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white);
        const QColor drawn = darkInk ? darkest(render.image, where) : lightest(render.image, where);
        QCOMPARE(drawn.rgb(), expected.rgb());
        // The translation stays inside its fill: rows well above and below are untouched.
        QCOMPARE(differing(render.image, QRect(0, 0, 400, 50), paper), 0);
        QCOMPARE(differing(render.image, QRect(0, 100, 400, 100), paper), 0);
        QVERIFY(!render.smallText);
    }

    void lineIsFittedInsideItsBox()
    {
        const QRect where(50, 80, 100, 24);
        // Only the middle word is painted. The outer two blocks have translations equal to their
        // sources, so nothing is drawn for them and they serve to take up the room on both sides.
        const QImage picture = withText(Qt::white, Qt::black, where, QStringLiteral("Ausgang"));
        // Three blocks in a row leave no room to widen: the text must shrink into its box.
        const ImageRender render = renderImageTranslation(picture,
            { block(QStringLiteral("Links"), QRectF(0, 80, 45, 24)), block(QStringLiteral("Ausgang"), where),
                block(QStringLiteral("Rechts"), QRectF(155, 80, 60, 24)) },
            { QStringLiteral("Links"), QStringLiteral("Way out of the building"), QStringLiteral("Rechts") }, 0);
        // The start values are the wrong way round on purpose: with no dark pixel found, right
        // stays -1 and left stays 400, so the check below fails.
        int left = 400, right = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (render.image.pixelColor(x, y).lightness() < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Untouched neighbours keep their text; the middle block's ink stays between the gaps' middles.
        QVERIFY(right >= left);
        QVERIFY(differing(render.image, QRect(0, 0, 400, 70), Qt::white) == 0);
        // This copy covers x 48 to 152, the box plus a margin that stays inside both gaps.
        // Requiring lightness below 100 asks for solid strokes, not just faint edges.
        const QImage middle = render.image.copy(QRect(48, 70, 105, 45));
        QVERIFY(darkest(middle, middle.rect()).lightness() < 100);
        // The columns 153 and 154 here, and 45 and 46 below, lie in the gaps beside the box. Any
        // ink in them would mean the long text ran out towards a neighbour.
        QCOMPARE(differing(render.image, QRect(153, 78, 2, 30), Qt::white), 0);
        QCOMPARE(differing(render.image, QRect(45, 78, 2, 30), Qt::white), 0);
    }

    void unchangedAndBlankBlocksAreLeftAlone()
    {
        const QRect where(40, 60, 120, 30);
        const QImage picture = withText(Qt::white, Qt::black, where, QStringLiteral("OK"));
        // A translation equal to its source must not even be redrawn: the whole picture has to
        // match, pixel for pixel.
        ImageRender render = renderImageTranslation(picture, { block(QStringLiteral("OK"), where) }, { QStringLiteral("OK") }, 0);
        QCOMPARE(render.image, picture);
        // A blank source is skipped even though a translation is given, unlike an empty
        // translation of real text, which erases the block.
        render = renderImageTranslation(picture, { block(QStringLiteral("  "), where) }, { QStringLiteral("Hi") }, 0);
        QCOMPARE(render.image, picture);
    }

    void emptyTranslationErasesTheBlock()
    {
        const QRect where(40, 60, 120, 30);
        const QImage picture = withText(Qt::white, Qt::black, where, QStringLiteral("Werbung"));
        // The background is plain white, so a correct fill cannot be seen and the whole picture
        // must come back as bare paper.
        const ImageRender render = renderImageTranslation(picture, { block(QStringLiteral("Werbung"), where) }, { QString() }, 0);
        QCOMPARE(differing(render.image, render.image.rect(), Qt::white), 0);
    }

    // A box that stops at the baseline or inside the outer letters (as
    // captures of small screen text come back) still erases all the ink.
    void erasingCoversTheInkBeyondTheBox_data()
    {
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<bool>("translated");
        QTest::addRow("dark on light") << QColor(Qt::white) << QColor(Qt::black) << false;
        QTest::addRow("light on dark") << QColor(30, 30, 36) << QColor(230, 230, 230) << false;
        QTest::addRow("with a translation") << QColor(Qt::white) << QColor(Qt::black) << true;
    }

    void erasingCoversTheInkBeyondTheBox()
    {
        QFETCH(QColor, paper);
        QFETCH(QColor, ink);
        QFETCH(bool, translated);
        QImage picture = plain(paper);
        QFont font(QStringLiteral("Geist"));
        font.setPixelSize(24);
        const QFontMetricsF metrics(font);
        const QString text = QStringLiteral("Hello world, going");
        const QPointF baseline(40, 100);
        {
            // The inner scope ends the painter before the picture is read and handed on.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(ink);
            painter.drawText(baseline, text);
        }
        // Cap height to baseline, one pixel short of the first and last glyph.
        const QRectF box(baseline.x() + 1, baseline.y() - metrics.capHeight(), metrics.horizontalAdvance(text) - 3,
            metrics.capHeight());
        // The strip begins just under the box and reaches 4 pixels past it on both sides, deep
        // enough for the tails of the letters g and the comma.
        const QRect below(int(box.left()) - 4, int(box.bottom()) + 1, int(box.width()) + 8, int(metrics.descent()) + 3);
        // Without this check the zero counts below could pass for a picture that never had ink
        // outside the box.
        QVERIFY2(differing(picture, below, paper) > 20, "the fixture draws descenders below the box");
        // "Hallo Welt" has no letter that goes below the baseline, so any ink left in the strip
        // must come from the old text.
        const ImageRender render = renderImageTranslation(picture, { block(text, box) },
            { translated ? QStringLiteral("Hallo Welt") : QString() }, 0);
        if (translated) {
            // The translation is painted inside the box; nothing of the original shows under it.
            QCOMPARE(differing(render.image, below, paper), 0);
        } else {
            QCOMPARE(differing(render.image, render.image.rect(), paper), 0);
        }
    }

    void mismatchedListsGiveNoPicture()
    {
        // One block with no translation cannot be paired up, so the result is a null image. The
        // next line gets the same answer from a null picture, although its two lists match.
        QVERIFY(renderImageTranslation(plain(Qt::white), { block(QStringLiteral("a"), QRectF(1, 1, 5, 5)) }, {}, 0).image.isNull());
        QVERIFY(renderImageTranslation(QImage(), {}, {}, 0).image.isNull());
    }

    void keptRegionsShowTheOriginal()
    {
        QImage picture = plain(Qt::white);
        // The temporary painter ends with this statement, so the picture is complete before it is
        // rendered.
        QPainter(&picture).fillRect(QRect(150, 60, 20, 20), Qt::red);
        // The fill would cover the red square; the kept region brings it back.
        const ImageRender render = renderImageTranslation(picture,
            { block(QStringLiteral("Termin"), QRectF(40, 55, 200, 30), { QRectF(150, 60, 20, 20) }) },
            { QString() }, 0);
        QCOMPARE(render.image.pixelColor(160, 70).rgb(), QColor(Qt::red).rgb());
        QCOMPARE(render.image.pixelColor(100, 70).rgb(), QColor(Qt::white).rgb());
    }

    void tinyBlocksRaiseSmallText()
    {
        const QImage picture = plain(Qt::white);
        const ImageRender render = renderImageTranslation(picture,
            { block(QStringLiteral("a\nb"), QRectF(10, 10, 20, 8)), block(QStringLiteral("c"), QRectF(10, 40, 20, 8)) },
            { QStringLiteral("a very long translation"), QStringLiteral("d") }, 0);
        QVERIFY(render.smallText);
    }

    void shortLineWidensOverPlainBackground()
    {
        // A long translation of a short line on a plain page grows to the right
        // and, with free rows around it, becomes a paragraph below the line too.
        const QRect where(20, 90, 60, 20);
        const QImage picture = withText(Qt::white, Qt::black, where, QStringLiteral("Kasse"));
        const ImageRender render = renderImageTranslation(picture, { block(QStringLiteral("Kasse"), where) },
            { QStringLiteral("Please pay at the cash desk over there") }, 0);
        // The box ends at x = 80 and this area starts at x = 90, so ink here shows that the text
        // grew past its box. With that extra room the text need not shrink to a size that raises
        // smallText.
        QVERIFY(differing(render.image, QRect(90, 70, 300, 60), Qt::white) > 0);
        QVERIFY(!render.smallText);
    }

    void rotatedPicturesNeverWiden()
    {
        const QRect where(20, 90, 60, 20);
        const QImage picture = withText(Qt::white, Qt::black, where, QStringLiteral("Kasse"));
        // The input is the same as in the test above except for the last argument, 2 instead of 0,
        // which marks the picture as turned. The box ends at x = 80, so nothing from x = 120 on
        // may change.
        const ImageRender render = renderImageTranslation(picture, { block(QStringLiteral("Kasse"), where) },
            { QStringLiteral("Please pay at the cash desk over there") }, 2);
        QCOMPARE(differing(render.image, QRect(120, 0, 280, 200), Qt::white), 0);
    }

    void layoutReportsWhetherTextFits()
    {
        QTextLayout layout(QStringLiteral("one two three four"));
        QFont font(QStringLiteral("Geist"));
        font.setPixelSize(20);
        layout.setFont(font);
        QVERIFY(layoutLines(&layout, false, nullptr, 0, 0, 1000, 40));
        // The text fits on one line in 1000 x 40, but at a width of 60 it breaks into several
        // lines of 20 pixel type, more than a height of 30 can hold. Both calls use one layout, so
        // the second must lay the text out afresh.
        QVERIFY(!layoutLines(&layout, false, nullptr, 0, 0, 60, 30));
    }

    void savingIsAtomic()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.png"));
        // A refused save returns false and must not leave an empty file behind, which the next
        // line checks.
        QVERIFY(!saveImageTranslation(QImage(), path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!saveImageTranslation(plain(Qt::white), QString()));
        QVERIFY(saveImageTranslation(plain(Qt::blue, 20, 10), path));
        // PNG is lossless, so the colour read back has to match exactly.
        QCOMPARE(QImage(path).pixelColor(5, 5).rgb(), QColor(Qt::blue).rgb());
        // Saving does not create missing folders; it fails instead.
        QVERIFY(!saveImageTranslation(plain(Qt::white), dir.filePath(QStringLiteral("missing/folder/out.png"))));
        // The folder may list only the finished file: neither the failed saves nor a temporary
        // file may leave anything beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({ "out.png" }));
    }
};

QTEST_MAIN(RendererTest)
#include "tst_renderer.moc"
