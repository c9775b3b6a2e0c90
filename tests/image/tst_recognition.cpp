/*
 * Checks picture recognition from its single steps up to whole readings. The early tests call the
 * engine directly for mode, scaling, model lists, inversion and the cuts between bands; the later
 * ones draw known text, run recognizeImage() and compare the blocks' text and position with what
 * was drawn. One test goes on to paint over the recognised blocks and looks for leftover ink. The
 * engine gets its model functions once in initTestCase(), before the other tests run.
 */
#include "image/recognition.h"
#include "image/renderer.h"
#include "image/ocr/engine.h"
#include "image/ocr/textbands.h"
#include "ocrfixtures.h"
#include "speech/languagepacks.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>

using namespace OcrFixtures;

namespace {

// Keeps the order of the blocks, so comparing with a list also checks the reading order.
QStringList texts(const ImageRecognition& result)
{
    QStringList list;
    for (const ImageBlock& block : result.blocks)
        list.append(block.text);
    return list;
}

// The block's rectangle covers most of the drawn line and not much more.
bool landsOn(const QRectF& found, const QRect& drawn)
{
    // Rectangles that do not meet give an empty intersection with area 0, which fails the first
    // condition below.
    const QRectF common = found.intersected(QRectF(drawn));
    // For a line drawn 200 x 40, the common part must reach 4000 of its 8000 square pixels, and
    // the found rectangle may be at most 310 wide and 90 high. The extra 10 pixels leave room
    // around thin lines.
    return common.width() * common.height() >= 0.5 * drawn.width() * drawn.height()
        && found.width() <= drawn.width() * 1.5 + 10 && found.height() <= drawn.height() * 2 + 10;
}

// Five lines down a page, with room between them to cut it into bands.
QImage gappedLines(QList<QRect>* boxes)
{
    // The order of this list matters: the boxes are later matched with the recognised blocks by
    // index.
    return page(QSize(1200, 700),
        { { QStringLiteral("Opening hours"), 40, QPoint(30, 20) },
            { QStringLiteral("Monday to Friday from nine to six"), 24, QPoint(30, 150) },
            { QStringLiteral("Saturday from ten to two"), 24, QPoint(30, 260) },
            { QStringLiteral("closed on Sundays and public holidays"), 24, QPoint(30, 370) },
            { QStringLiteral("Deliveries at the back door"), 18, QPoint(600, 520) } },
        boxes);
}

} // namespace

class RecognitionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The band readings below call the engine directly, as recognition does inside its module.
        Ocr::setPacks({ &LanguagePacks::ocrModel, &LanguagePacks::prepareOcr, &LanguagePacks::ocrDirectory });
    }

    void modeFollowsSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("processed");
        // 3200 x 1200 still belongs to the sparse mode; the two page rows below each go one pixel
        // beyond one of these limits.
        QTest::addRow("sparse at its limit, not enlarged") << QSize(3200, 1200) << false << int(Ocr::Mode::Sparse) << QSize(3200, 1200);
        QTest::addRow("small screenshot enlarged 3x") << QSize(400, 100) << false << int(Ocr::Mode::Sparse) << QSize(1200, 300);
        // Fitted into 1280 x 1280: 1200 * 1280 / 3201 is cut down to 479, so the result is 1280 x
        // 479. The next row already fits and keeps its size.
        QTest::addRow("one pixel wider: page") << QSize(3201, 1200) << false << int(Ocr::Mode::Page) << QSize(3201, 1200).scaled(1280, 1280, Qt::KeepAspectRatio);
        QTest::addRow("one pixel higher: page") << QSize(1000, 1201) << false << int(Ocr::Mode::Page) << QSize(1000, 1201);
        QTest::addRow("quick keeps small crops") << QSize(400, 100) << true << int(Ocr::Mode::Quick) << QSize(400, 100);
        // The long side is halved from 5200 to 2600, and the height follows from 100 to 50.
        QTest::addRow("quick shrinks to 2600") << QSize(5200, 100) << true << int(Ocr::Mode::Quick) << QSize(2600, 50);
    }

    void modeFollowsSize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, quick);
        QFETCH(int, mode);
        QFETCH(QSize, processed);
        // The mode travels through the data table as a plain int, hence the casts on both sides.
        QCOMPARE(int(Ocr::modeFor(size, quick)), mode);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The mode is worked out again from the size, so mode choice and scaling are tested as a
        // pair. Whatever the mode, the engine gets 8-bit gray.
        const QImage gray = Ocr::prepareImage(picture, Ocr::modeFor(size, quick));
        QCOMPARE(gray.size(), processed);
        QCOMPARE(gray.format(), QImage::Format_Grayscale8);
    }

    void modelListsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("models");
        // Order counts in this comparison. The other languages with a model put their own first
        // and add English after it.
        QTest::addRow("auto") << "auto" << QStringList { "eng", "deu", "por", "spa", "jpn" };
        QTest::addRow("English alone") << "en-US" << QStringList { "eng" };
        QTest::addRow("simplified Chinese") << "zh-Hans" << QStringList { "chi_sim", "eng" };
        QTest::addRow("Norwegian") << "no" << QStringList { "nor", "eng" };
        // Without a model the list is empty; English is not put in its place, and recognition can
        // then report "ocrUnavailable".
        QTest::addRow("no model") << "sq" << QStringList {};
    }

    void modelListsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, models);
        QCOMPARE(QStringList(Ocr::modelList(language)), models);
    }

    void darkScreensAreInverted()
    {
        QImage gray(240, 160, QImage::Format_Grayscale8);
        gray.fill(30);
        // 180 bright pixels out of 240 * 160 = 38400, under half a percent, must be enough to
        // count as bright text.
        for (int x = 20; x < 200; ++x)
            gray.scanLine(80)[x] = 230;
        // invertIfDark() changes the image it is given, so each case works on a copy of its own.
        QImage copy = gray;
        QVERIFY(Ocr::invertIfDark(copy));
        // A plain inversion would turn 30 into 225 and 230 into 25. The expected 255 and 0 show
        // that the contrast is stretched to the full range as well.
        QCOMPARE(copy.pixelColor(5, 5).value(), 255);
        QCOMPARE(copy.pixelColor(50, 80).value(), 0);
        // Light pages, and dark ones without bright text, stay as they are.
        QImage light = gray;
        light.fill(230);
        QVERIFY(!Ocr::invertIfDark(light));
        QImage flat = gray;
        // The fill also wipes out the bright line, leaving a dark picture without text.
        flat.fill(30);
        QVERIFY(!Ocr::invertIfDark(flat));
    }

    // Bands read side by side must never split a line of text between them.
    void pagesAreCutBetweenLines_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QList<QRect>>("boxes");
        // The number of cuts expected when two bands are asked for; one cut makes two bands.
        QTest::addColumn<int>("cuts");
        QList<QRect> boxes;
        const QImage lines = gappedLines(&boxes);
        QTest::addRow("lines with gaps") << lines << boxes << 1;
        // The row above has stored its own copy, so the list can be emptied and used for the next
        // picture.
        boxes.clear();
        // Its side bar's rule crosses every gap; the gaps still count.
        const QImage ruled = screenshot(QSize(1920, 1080), &boxes);
        QTest::addRow("screen with rules") << ruled << boxes << 1;
        boxes.clear();
        const QImage one = page(QSize(1200, 700), { { QStringLiteral("A single line of text"), 30, QPoint(30, 320) } }, &boxes);
        QTest::addRow("one line: nothing to share") << one << boxes << 0;
        QImage blank(1200, 700, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::addRow("blank") << blank << QList<QRect>() << 0;
    }

    void pagesAreCutBetweenLines()
    {
        QFETCH(QImage, picture);
        QFETCH(QList<QRect>, boxes);
        QFETCH(int, cuts);
        const QImage gray = Ocr::prepareImage(picture, Ocr::Mode::Sparse);
        // A single band needs no cut, even on a page that has gaps.
        QVERIFY(Ocr::readingCuts(gray, 1).isEmpty());
        const QList<int> found = Ocr::readingCuts(gray, 2);
        QCOMPARE(found.size(), cuts);
        // Cuts are rows of the prepared image, which may be enlarged. If 100 rows became 300, the
        // factor is 1/3 and a cut at 150 lies at row 50 of the picture.
        const double scale = double(picture.height()) / gray.height();
        for (int cut : found) {
            const double y = cut * scale;
            int above = 0;
            for (const QRect& box : std::as_const(boxes)) {
                // QRect::bottom() is the last row inside the box, so a cut has to lie strictly
                // above the top or below that row.
                QVERIFY2(y < box.top() || y > box.bottom(), qPrintable(QStringLiteral("cut at %1 in %2").arg(y).arg(box.top())));
                above += box.bottom() < y ? 1 : 0;
            }
            // At least one line on each side: a cut above or below all the text would leave one
            // band with nothing to read.
            QVERIFY2(above > 0 && above < boxes.size(), qPrintable(QString::number(above)));
        }
    }

    // Each band's words come back where they are on the whole page.
    void linesOfEveryBandLandInPlace()
    {
        // Depends on the machine: with a single core there would be no second band whose positions
        // could go wrong.
        if (QThread::idealThreadCount() < 2)
            QSKIP("one core: the page is read in one band");
        QList<QRect> boxes;
        const QImage picture = gappedLines(&boxes);
        // Makes sure the page really offers a cut; without one the rest could pass on an undivided
        // reading.
        QCOMPARE(Ocr::readingCuts(Ocr::prepareImage(picture, Ocr::Mode::Sparse), 2).size(), 1);
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("en-US"), nullptr, false);
        QCOMPARE(result.error, QString());
        QCOMPARE(texts(result),
            QStringList({ "Opening hours", "Monday to Friday from nine to six", "Saturday from ten to two",
                "closed on Sundays and public holidays", "Deliveries at the back door" }));
        // The text comparison above has returned on a mismatch, so there are five blocks here and
        // the index stays in range.
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(landsOn(result.blocks.at(i).rect, boxes.at(i)), qPrintable(QString::number(i)));
    }

    void refusalsComeBeforeAnyWork_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("error");
        // QSize() is invalid, which makes the test below leave its picture null.
        QTest::addRow("null picture") << QSize() << "en-US" << false << "imageLimit";
        // Only 163850 pixels in all, so the side length is what gets refused.
        QTest::addRow("side over 16384") << QSize(16385, 10) << "en-US" << false << "imageLimit";
        // 16384 * 1954 = 32014336 pixels with both sides allowed, so the area decides. It is still
        // below 32 * 1024 * 1024 = 33554432, so the limit counts in millions.
        QTest::addRow("area over 32 Mpx") << QSize(16384, 1954) << "en-US" << false << "imageLimit";
        QTest::addRow("no model") << QSize(50, 20) << "sq" << false << "ocrUnavailable";
        QTest::addRow("cancelled") << QSize(50, 20) << "en-US" << true << "canceled";
        // The one row that passes the checks on size, model and cancelling: the page is blank, and
        // finding nothing is an error of its own.
        QTest::addRow("nothing to read") << QSize(200, 80) << "en-US" << false << "ocrEmpty";
    }

    void refusalsComeBeforeAnyWork()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(bool, cancelled);
        QFETCH(QString, error);
        QImage picture;
        if (size.isValid()) {
            picture = QImage(size, QImage::Format_Grayscale8);
            picture.fill(255);
        }
        // Set before the call, so the cancelled row tests that a raised flag is noticed at the
        // start, not in the middle of a reading.
        const std::atomic<bool> flag { cancelled };
        const ImageRecognition result = recognizeImage(picture, language, &flag, false);
        QCOMPARE(result.error, error);
        QVERIFY(result.blocks.isEmpty());
        // A refused picture must not come back with a turn that somebody could apply to it.
        QCOMPARE(result.angle, 0.0);
    }

    void linesComeBackInReadingOrderWhereTheyWereDrawn()
    {
        QList<QRect> boxes;
        const QImage picture = page(QSize(900, 420),
            { { QStringLiteral("Opening hours"), 40, QPoint(30, 20) },
                { QStringLiteral("Monday to Friday from nine"), 24, QPoint(30, 140) },
                { QStringLiteral("closed on public holidays"), 18, QPoint(480, 300) } },
            &boxes);
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("en-US"), nullptr, false);
        QCOMPARE(result.error, QString());
        QCOMPARE(texts(result),
            QStringList({ "Opening hours", "Monday to Friday from nine", "closed on public holidays" }));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(landsOn(result.blocks.at(i).rect, boxes.at(i)), qPrintable(QString::number(i)));
    }

    void secondScriptIsReadWithItsModel()
    {
        const QImage picture = page(QSize(700, 160), { { QString::fromUtf8("Добро пожаловать домой"), 32, QPoint(20, 40) } });
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("ru"), nullptr, false);
        QCOMPARE(result.error, QString());
        // English letters could not spell this line, so an exact match needs the Cyrillic model to
        // be in use.
        QCOMPARE(texts(result), QStringList({ QString::fromUtf8("Добро пожаловать домой") }));
    }

    void lightTextOnDarkScreenIsRead()
    {
        // The same situation as in darkScreensAreInverted(), this time through the whole of
        // recognizeImage(): bright letters on a nearly black ground.
        const QImage picture = page(QSize(600, 140), { { QStringLiteral("Download complete"), 30, QPoint(20, 40) } },
            nullptr, QColor(235, 235, 235), QColor(25, 25, 30));
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("en-US"), nullptr, false);
        QCOMPARE(texts(result), QStringList({ "Download complete" }));
    }

    void screenshotLayoutKeepsColumnsApart()
    {
        QList<QRect> boxes;
        const QImage picture = screenshot(QSize(1920, 1080), &boxes);
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("en-US"), nullptr, false);
        QCOMPARE(result.error, QString());
        const QStringList found = texts(result);
        // The message lists all blocks, which shows at once whether columns were merged or lines
        // split. It also guards the at() calls below.
        QVERIFY2(found.size() == 6, qPrintable(found.join(QLatin1Char('|'))));
        QCOMPARE(found.first(), QStringLiteral("Settings and preferences"));
        // Side bar and body lines on the same row come left to right.
        QCOMPARE(found.at(1), QStringLiteral("General"));
        QCOMPARE(found.at(2), QStringLiteral("Choose how the application starts"));
    }

    void colouredRotatedLetteringFormsABand()
    {
        // A photo-like sign: red lettering turned by 6 degrees on a gray, noisy ground.
        QImage picture(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // The remainder runs from 0 to 22, so the ground varies between 120 and 142 and is
                // the same on each run.
                const int v = 120 + ((x * 7 + y * 13) % 23);
                picture.setPixel(x, y, qRgb(v, v, v));
            }
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Moved first, then turned: the baseline starts at exactly (140, 260) and falls to the
        // right by 6 degrees. In the other order the starting point would be turned as well.
        painter.translate(140, 260);
        painter.rotate(6);
        painter.setPen(QColor(210, 20, 20));
        painter.setFont(font(56));
        painter.drawText(QPoint(0, 0), QStringLiteral("FRESH BREAD"));
        // Painting has to be finished before the picture is read.
        painter.end();

        const QList<TextBand> bands = sceneTextBands(picture, nullptr);
        QVERIFY(!bands.isEmpty());
        // toImage leads from the band's own pixels back to the picture. mapRect() gives the
        // upright rectangle around the turned band.
        const QRectF onPicture = bands.first().toImage.mapRect(QRectF(bands.first().image.rect()));
        // At x = 300 the baseline has dropped by about 160 * tan(6°) = 17 rows to 277, so this
        // point lies within the letters, above the baseline.
        QVERIFY2(onPicture.contains(QPointF(300, 260)), qPrintable(QStringLiteral("%1 %2 %3 %4")
            .arg(onPicture.x()).arg(onPicture.y()).arg(onPicture.width()).arg(onPicture.height())));

        const ImageRecognition result = recognizeImage(picture, QStringLiteral("en-US"), nullptr, false);
        QCOMPARE(result.error, QString());
        // Looks for the words within the joined text, so a split into two blocks or an extra find
        // in the noise does not fail the test.
        QVERIFY2(texts(result).join(QLatin1Char(' ')).contains(QStringLiteral("FRESH BREAD")),
            qPrintable(texts(result).join(QLatin1Char('|'))));
    }

    // With the language left to the vote, a German, Portuguese or Spanish
    // picture keeps its accents, and an English one reads as it always did.
    void automaticLanguageKeepsAccents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("German") << QString::fromUtf8("München ist schön und die Brücke über den Fluss");
        QTest::addRow("Portuguese") << QString::fromUtf8("A informação não está disponível no coração da cidade");
        QTest::addRow("Spanish") << QString::fromUtf8("El niño pequeño está en la montaña con su compañero");
        QTest::addRow("English") << QStringLiteral("The bridge over the river is closed for repairs");
        // Hand, in, man, kind and name are German words too, so the vote must not go to German on
        // shared words alone.
        QTest::addRow("English sharing German words") << QStringLiteral("Hand in hand the man and his kind name");
        QTest::addRow("English opening hours") << QStringLiteral("Monday to Friday from nine until five");
    }

    void automaticLanguageKeepsAccents()
    {
        QFETCH(QString, text);
        const QImage picture = page(QSize(1100, 160), { { text, 32, QPoint(20, 50) } });
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("auto"), nullptr, false);
        QCOMPARE(result.error, QString());
        // Joined with spaces: the line may come back in several blocks, but each letter and accent
        // has to be right.
        QCOMPARE(texts(result).join(QLatin1Char(' ')), text);
    }

    // Erasing a recognised line covers all of its ink: the comma's tail and
    // the descenders below the baseline too.
    void paintedTranslationLeavesNoOriginalInk_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("quick");
        // Two sizes, each with and without the quick mode, give four rows.
        for (int size : {16, 44})
            for (bool quick : {false, true})
                QTest::addRow("%d px%s", size, quick ? ", quick" : "") << size << quick;
    }

    void paintedTranslationLeavesNoOriginalInk()
    {
        QFETCH(int, size);
        QFETCH(bool, quick);
        // The page grows with the lettering: 288 x 64 pixels for 16 px and 792 x 176 for 44 px,
        // with a margin of one letter size at the left and top.
        const QImage picture = page(QSize(size * 18, size * 4), { { QStringLiteral("Hello world, jumping quietly"), size, QPoint(size, size) } });
        const ImageRecognition result = recognizeImage(picture, QStringLiteral("en-US"), nullptr, quick);
        QCOMPARE(result.error, QString());
        QVERIFY(!result.blocks.isEmpty());
        // One empty translation for each block: the lines are erased and no new text is drawn, so
        // a dark pixel found afterwards is ink of the original.
        const ImageRender render = renderImageTranslation(picture, result.blocks, QList<QString>(result.blocks.size()), 0);
        QVERIFY(!render.image.isNull());
        QList<QPoint> left;
        for (int y = 0; y < render.image.height(); ++y)
            for (int x = 0; x < render.image.width(); ++x)
                if (qGray(render.image.pixel(x, y)) < 245)
                    left.append(QPoint(x, y));
        // value(0) gives a default point when the list is empty, where at(0) would not be allowed,
        // so the message can be built in either case.
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 pixels, the first at %2,%3")
            .arg(left.size()).arg(left.value(0).x()).arg(left.value(0).y())));
    }

    void grayPicturesHaveNoBands()
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        // Without any coloured lettering there is no band, and a null picture gives an empty list
        // as well.
        QVERIFY(sceneTextBands(picture, nullptr).isEmpty());
        QVERIFY(sceneTextBands(QImage(), nullptr).isEmpty());
        QCOMPARE(recognizeWindows(QImage(), QStringLiteral("en")).error, QStringLiteral("ocrUnavailable"));
    }

    void normalizingInvertsDarkColumnsOnly()
    {
        // The left ten columns are dark and the right ten white, so the result shows whether
        // columns are judged one by one.
        QImage band(20, 40, QImage::Format_Grayscale8);
        band.fill(255);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 10; ++x)
                band.scanLine(y)[x] = 20;
        const QImage result = normalizeTextBand(band, 10);
        // 255 - 20 = 235: a plain inversion, without the stretching that invertIfDark() adds. The
        // white columns stay at 255, where inverting the whole band would have made them black.
        QCOMPARE(result.pixelColor(2, 30).value(), 235);
        QCOMPARE(result.pixelColor(17, 30).value(), 255);
        // A null band comes back null instead of being read.
        QVERIFY(normalizeTextBand(QImage(), 0).isNull());
    }
};

// Drawing text needs fonts, so this test runs with a GUI application rather than the guiless main.
QTEST_MAIN(RecognitionTest)
#include "tst_recognition.moc"
