/*
 * Tests the image providers and the decoder behind the learning pictures by calling them directly,
 * without a QML engine. Icons are judged by their pixels: the helpers count fully opaque colours,
 * which leaves out the blended edges. Decoder tests build their own picture in memory and compare
 * the result with Qt's reader. Several tests fill the size argument with an odd value beforehand,
 * so that a provider that writes it can be told from one that leaves it alone.
 */
#include "app/imageproviders.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

// The names without folder or suffix, as they stand at the front of an icon address. The first
// test checks the length of this list, so an added icon needs the number there raised too.
const QStringList iconNames{
    "arrow-left", "arrow-right-arrow-left", "arrow-rotate-left", "arrow-up-right-from-square", "book-open",
    "check", "chevron-down", "circle-info", "clock-rotate-left", "copy", "crop-simple", "download",
    "ellipsis-vertical", "file-audio", "gauge", "gear", "image", "keyboard", "language", "lock",
    "magnifying-glass", "microphone", "minus", "moon", "paste", "pen-to-square", "plus", "power-off",
    "rotate-right", "sliders", "star", "stop", "sun", "text-size", "thumbtack", "trash-can",
    "up-right-and-down-left-from-center", "volume-high", "window-maximize", "window-minimize",
    "window-restore", "xmark"};

// The colours an image holds, with how many fully opaque pixels show each.
QHash<QRgb, int> opaqueColours(const QImage &image)
{
    QHash<QRgb, int> colours;
    // In this format the colour values are not multiplied by alpha, so pixels can be compared with
    // plain colours.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (qAlpha(plain.pixel(x, y)) == 255)
                ++colours[plain.pixel(x, y)];
    return colours;
}

// The opaque colour drawn most.
QRgb inkOf(const QImage &image)
{
    // Gives 0, a transparent black, when the image has no fully opaque pixel. On a tie the winner
    // depends on the hash order, so this suits pictures with one clear main colour.
    const QHash<QRgb, int> colours = opaqueColours(image);
    QRgb best = 0;
    int most = 0;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        if (it.value() > most)
            best = it.key(), most = it.value();
    return best;
}

// A 400 x 200 picture of four coloured quarters, encoded as `format`.
QByteArray quarters(const char *format, bool alpha)
{
    QImage image(400, 200, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The white remains visible in the lower right quarter, which is not painted below.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 100, QColor(10, 143, 209, alpha ? 128 : 255));
    painter.fillRect(200, 0, 200, 100, QColor(245, 165, 36));
    painter.fillRect(0, 100, 200, 100, QColor(29, 42, 51));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    // A missing image plugin shows up as a warning here and then as a failed comparison in the
    // test that uses the data.
    if (!writer.write(image))
        qWarning("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return buffer.data();
}

bool hasTransparentCorner(const QImage &image)
{
    return qAlpha(image.pixel(0, 0)) == 0;
}

} // namespace

class ImageProvidersTest : public QObject
{
    Q_OBJECT

private slots:
    void everyIconIsCompiledInAndSingleColour()
    {
        QCOMPARE(iconNames.size(), 42);
        for (const QString &name : iconNames) {
            QFile file(QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg"));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray svg = file.readAll();
            // currentColor is what lets one file be drawn in any requested colour. A "#" would
            // point to a fixed hex colour, which would not follow the request.
            QVERIFY2(svg.contains("currentColor"), qPrintable(name));
            QVERIFY2(!svg.contains("#"), qPrintable(name));
            // Square, so that filling a square image keeps the glyph's proportions.
            const QRectF box = QSvgRenderer(svg).viewBoxF();
            QVERIFY2(box.width() > 0 && box.width() == box.height(), qPrintable(name));

            IconProvider provider;
            const QImage image = provider.requestImage(name + QStringLiteral("/ff0000"), nullptr, QSize(24, 24));
            QVERIFY2(!image.isNull(), qPrintable(name));
            // Smoothed edges are partly transparent and not counted, so a single-colour icon
            // leaves exactly one entry, the requested red. A second entry would mean that some
            // part of the drawing kept its own colour.
            const QHash<QRgb, int> colours = opaqueColours(image);
            QVERIFY2(colours.size() == 1 && colours.contains(qRgb(255, 0, 0)), qPrintable(name));
        }
    }

    void narrowGlyphKeepsItsProportions()
    {
        IconProvider provider;
        const QImage image = provider.requestImage(QStringLiteral("ellipsis-vertical/000000"), nullptr, QSize(64, 64));
        // Starts empty and grows to the bounding box of the visible pixels; the alpha threshold
        // keeps faint edge pixels from widening it.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128)
                    ink |= QRect(x, y, 1, 1);
        // Three stacked dots are much taller than wide. If the glyph were stretched to fill the
        // square image, height and width would come out nearly equal and this would fail.
        QVERIFY2(ink.height() > 3 * ink.width(), qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
    }

    // Qt Test runs the function of the same name without _data once for each row added here. Rows
    // with a colour of six hex digits expect that colour; the others expect the default 0x343433,
    // so an unusable colour still gives a visible icon rather than none.
    void colourFromTheAddress_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QRgb>("ink");
        QTest::addRow("no colour part") << "gear" << qRgb(0x34, 0x34, 0x33);
        QTest::addRow("six digits") << "gear/ffffff" << qRgb(255, 255, 255);
        QTest::addRow("upper case digits") << "gear/00AA00" << qRgb(0, 0xaa, 0);
        // Only the part right after the name counts as the colour; what follows the next slash has
        // no effect.
        QTest::addRow("further parts ignored") << "gear/0000ff/extra" << qRgb(0, 0, 255);
        QTest::addRow("empty colour") << "gear/" << qRgb(0x34, 0x34, 0x33);
        QTest::addRow("named colour") << "gear/red" << qRgb(0x34, 0x34, 0x33);
        QTest::addRow("three digits") << "gear/fff" << qRgb(0x34, 0x34, 0x33);
        QTest::addRow("seven digits") << "gear/fffffff" << qRgb(0x34, 0x34, 0x33);
        // Ten or more characters with quotes and spaces are not a hex colour, so the text must not
        // reach the SVG and the default applies.
        QTest::addRow("markup injection") << "gear/fff\" stroke=\"#ff0000" << qRgb(0x34, 0x34, 0x33);
        QTest::addRow("non-hex digits") << "gear/zzzzzz" << qRgb(0x34, 0x34, 0x33);
    }

    void colourFromTheAddress()
    {
        QFETCH(QString, id);
        QFETCH(QRgb, ink);
        IconProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, QSize(40, 40));
        QCOMPARE(size, QSize(40, 40));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        // Comparing the whole key list also proves that no second opaque colour is present.
        QCOMPARE(opaqueColours(image).keys(), QList<QRgb>{ink});
    }

    // The first two digits are the alpha, as in Qt's #AARRGGBB notation: 80 is 128, followed by a
    // full red. The stop glyph covers the centre of the image, so that pixel shows the pure
    // colour.
    void eightDigitsCarryAlphaFirst()
    {
        IconProvider provider;
        const QImage image = provider.requestImage(QStringLiteral("stop/80ff0000"), nullptr, QSize(32, 32))
                                 .convertToFormat(QImage::Format_ARGB32);
        // At half alpha no pixel can be fully opaque; one that is would mean the alpha digits were
        // dropped.
        QVERIFY(opaqueColours(image).isEmpty());
        const QColor centre = image.pixelColor(16, 16);
        QCOMPARE(centre.red(), 255);
        QCOMPARE(centre.green(), 0);
        // Leaves room for rounding when the drawing is blended and converted between formats.
        QVERIFY2(qAbs(centre.alpha() - 128) <= 2, qPrintable(QString::number(centre.alpha())));
    }

    void unusableSizeFallsBackToTwenty_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addRow("0 x 0") << QSize(0, 0);
        QTest::addRow("32 x 0") << QSize(32, 0);
        QTest::addRow("0 x 32") << QSize(0, 32);
        // A default QSize is -1 x -1, which is what a request without a size looks like.
        QTest::addRow("invalid") << QSize();
    }

    // One unusable side is enough to drop the whole request: 32 x 0 gives 20 x 20, not 32 x 20.
    // The corner check shows that the background stays clear, as the cross does not reach it.
    void unusableSizeFallsBackToTwenty()
    {
        QFETCH(QSize, requested);
        IconProvider provider;
        QSize size;
        const QImage image = provider.requestImage(QStringLiteral("xmark/ffffff"), &size, requested);
        QCOMPARE(image.size(), QSize(20, 20));
        QCOMPARE(size, QSize(20, 20));
        QVERIFY(hasTransparentCorner(image));
        QCOMPARE(inkOf(image), qRgb(255, 255, 255));
    }

    void unknownIconIsNullAndLeavesSizeAlone_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addRow("unknown name") << "no-such-icon/ffffff";
        QTest::addRow("empty id") << "";
        // Here the part before the first slash is "..", which is not an icon name.
        QTest::addRow("path climbing") << "../icons/gear/ffffff";
    }

    void unknownIconIsNullAndLeavesSizeAlone()
    {
        QFETCH(QString, id);
        IconProvider provider;
        // A value that no provider would deliver for this request, so finding it unchanged proves
        // that it was not written.
        QSize size(7, 7);
        QVERIFY(provider.requestImage(id, &size, QSize(16, 16)).isNull());
        QCOMPARE(size, QSize(7, 7));
    }

    // The source is 400 x 200 and the larger of the two side ratios decides. For 100 x 20 these
    // are 0.25 and 0.1, so 0.25 gives 100 x 50; for 20 x 100 they are 0.05 and 0.5, giving 200 x
    // 100. A side of -1 is left out, so -1 x 40 uses 0.2 and gives 80 x 40. The factor stops at 1,
    // which keeps 800 x 400 at the original size.
    void learningPictureIsDecodedAtTheSizeThatCoversTheRequest_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        for (const QByteArray &format : {QByteArray("webp"), QByteArray("png")}) {
            QTest::addRow("%s: the wider quotient wins", format.constData()) << format << false << QSize(100, 20) << QSize(100, 50);
            QTest::addRow("%s: the taller quotient wins", format.constData()) << format << false << QSize(20, 100) << QSize(200, 100);
            QTest::addRow("%s: one side asked", format.constData()) << format << false << QSize(-1, 40) << QSize(80, 40);
            QTest::addRow("%s: never enlarged", format.constData()) << format << false << QSize(800, 400) << QSize(400, 200);
            QTest::addRow("%s: nothing asked", format.constData()) << format << false << QSize(-1, -1) << QSize(400, 200);
            QTest::addRow("%s: translucent", format.constData()) << format << true << QSize(200, 100) << QSize(200, 100);
        }
    }

    void learningPictureIsDecodedAtTheSizeThatCoversTheRequest()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, alpha);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        const QByteArray data = quarters(format, alpha);
        const QImage picture = decodeCovering(data, requested);
        QCOMPARE(picture.size(), expected);
        // The same picture as Qt's own reader scaled afterwards, colour for colour.
        const QImage reference = QImage::fromData(data).scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
        const QImage decoded = picture.convertToFormat(QImage::Format_ARGB32);
        // The points are the middles of the four quarters, away from the borders where two scaling
        // methods may blend differently. At 100 x 50 the first one is pixel 25,12.
        for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
            const QPoint pixel(int(at.x() * expected.width()), int(at.y() * expected.height()));
            const QColor want(reference.pixel(pixel)), got(decoded.pixel(pixel));
            // Up to 6 steps per channel are allowed, since the decoder and the reference scale by
            // different ways and need not round alike.
            QVERIFY2(qAbs(want.red() - got.red()) <= 6 && qAbs(want.green() - got.green()) <= 6
                         && qAbs(want.blue() - got.blue()) <= 6 && qAbs(want.alpha() - got.alpha()) <= 6,
                     qPrintable(QStringLiteral("%1 at %2,%3 against %4").arg(got.name(QColor::HexArgb)).arg(pixel.x())
                                    .arg(pixel.y()).arg(want.name(QColor::HexArgb))));
        }
    }

    void learningArtServesOnlyLearningPictures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addRow("not a picture") << "garbage";
        QTest::addRow("outside the learning folder") << "assets/brand/mascot.png";
        // Begins with an accepted folder but leaves it through "..", so a check of the beginning
        // alone would let it pass.
        QTest::addRow("path climbing") << "learning/worlds/../../assets/icons/gear.svg";
        // The folder is right and the file is not there, which must end the same way as a refused
        // address.
        QTest::addRow("missing file") << "learning/worlds/learn-world-nowhere@2x.webp";
        QTest::addRow("empty id") << "";
    }

    void learningArtServesOnlyLearningPictures()
    {
        QFETCH(QString, id);
        LearningArtProvider provider;
        QSize size(7, 7);
        QVERIFY(provider.requestImage(id, &size, QSize(16, 16)).isNull());
        // Unlike the icon provider, this one does write the size on failure, as 0 x 0.
        QCOMPARE(size, QSize(0, 0));
    }

    void brokenPictureDecodesToNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The array keeps the zero bytes, because the literal's length is used and not the first
        // zero. The data looks like WebP at the front, so the failure has to come from decoding
        // the body.
        QTest::addRow("WebP header, broken body") << QByteArrayLiteral("RIFF\0\0\0\0WEBPVP8 broken");
        // The first 40 bytes keep a genuine header but lose most of the picture data.
        QTest::addRow("cut-off WebP") << quarters("webp", false).left(40);
        QTest::addRow("no picture") << QByteArrayLiteral("not a picture");
        QTest::addRow("empty") << QByteArray();
    }

    void brokenPictureDecodesToNothing()
    {
        QFETCH(QByteArray, data);
        QVERIFY(decodeCovering(data, QSize(8, 8)).isNull());
    }

    // The address only selects between two pictures: it counts as translated when it begins with
    // exactly that lower-case word. What follows, such as the number, makes no difference, and any
    // other address gives the original.
    void documentServesTranslatedOnlyForThatPrefix_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("translated");
        QTest::addRow("translated") << "translated/3" << true;
        QTest::addRow("translated prefix only") << "translatedX" << true;
        QTest::addRow("original") << "original/3" << false;
        QTest::addRow("other case") << "Translated/3" << false;
        QTest::addRow("anything else") << "whatever" << false;
        QTest::addRow("empty") << "" << false;
    }

    void documentServesTranslatedOnlyForThatPrefix()
    {
        QFETCH(QString, id);
        QFETCH(bool, translated);
        // The two pictures differ in size as well as colour, so the size check alone already tells
        // them apart.
        QImage original(30, 10, QImage::Format_RGB32);
        original.fill(Qt::blue);
        QImage rendered(12, 8, QImage::Format_RGB32);
        rendered.fill(Qt::green);
        // The callback captures the local images by reference, so they must outlive the provider,
        // which they do as they are declared first.
        DocumentImageProvider provider([&](bool wantTranslated) { return wantTranslated ? rendered : original; });

        QSize size;
        const QImage image = provider.requestImage(id, &size, QSize(5, 5));
        const QImage &expected = translated ? rendered : original;
        QCOMPARE(image, expected); // full size: the requested size is ignored
        QCOMPARE(size, expected.size());
        // Repeats the request without a place for the size, which must be accepted and give the
        // same picture.
        QVERIFY(provider.requestImage(id, nullptr, QSize()) == expected);
    }

    // A missing translation must not fall back to the original, as the viewer would then show the
    // wrong text as translated. The size becomes 0 x 0, and the last line shows that the original
    // is still served by the same provider.
    void documentWithoutTranslationGivesNull()
    {
        QImage original(4, 4, QImage::Format_RGB32);
        original.fill(Qt::red);
        DocumentImageProvider provider([&](bool translated) { return translated ? QImage() : original; });
        QSize size(9, 9);
        QVERIFY(provider.requestImage(QStringLiteral("translated/1"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
        QCOMPARE(provider.requestImage(QStringLiteral("original/1"), nullptr, QSize()), original);
    }
};

// Supplies main(). The moc file is included below because the test class with Q_OBJECT is declared
// in a source file and not in a header.
QTEST_MAIN(ImageProvidersTest)
#include "tst_imageproviders.moc"
