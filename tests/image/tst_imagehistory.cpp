/*
 * Checks the binary record that stores a translated picture: the encoder and decoder must agree
 * byte for byte, and both must refuse values outside the limits. sample() supplies a value for the
 * encoder, while Fields and write() build records by hand, so a test can break one field at a
 * time. The refusal and edge tables start from validFields(), a record the decoder accepts, and
 * change it for each row.
 */
#include "image/imagehistory.h"

#include <QDataStream>
#include <QPainter>
#include <QTest>

#include <limits>

namespace {

QImage picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

ImageHistory sample()
{
    ImageHistory history;
    history.sourceImage = picture(40, 20, Qt::white);
    history.renderedImage = picture(40, 20, Qt::gray);
    // Marked uncertain on purpose: the record does not keep that flag, and the round trip expects
    // it to come back false.
    ImageBlock first { QStringLiteral("Hallo Welt"), QRectF(1, 2, 30, 8), true, { QRectF(30, 10, 5, 5) }, true };
    // Starts at x = -5, as a block's rectangle may reach outside the picture, unlike the kept
    // boxes.
    ImageBlock second { QStringLiteral("zweite\nZeile"), QRectF(-5, 12, 20, 6), false, {}, false };
    history.blocks = { first, second };
    // One translation for each block; the encoder refuses lists of different length. The null
    // string checks that a missing translation survives.
    history.translations = { QStringLiteral("Hello world"), QString() };
    history.direction.source = QStringLiteral("de");
    history.direction.detected = QStringLiteral("de");
    history.direction.target = QStringLiteral("en-GB");
    history.direction.pinned = true;
    history.angle = -1.5;
    history.smallText = true;
    return history;
}

// Writes a record by hand in the stream layout, so tests can lie about any field.
struct RecordWriter
{
    // Has to be declared before out, which is built with a pointer to it.
    QByteArray bytes;
    QDataStream out { &bytes, QIODevice::WriteOnly };
    // A fixed stream version keeps the layout the same whichever Qt builds the test.
    RecordWriter() { out.setVersion(22); }
};

struct Fields
{
    // Written big-endian this gives the bytes of "SVI3"; the last byte is the digit of the record
    // version.
    quint32 magic = 0x53564933;
    qint32 width = 40, height = 20;
    // Empty by default, which the decoder does not accept; validFields() fills in real pictures of
    // the declared 40 by 20.
    QByteArray sourcePng, renderedPng;
    double angle = 0;
    QString source = QStringLiteral("auto"), target = QStringLiteral("en-US");
    qint32 blockCount = 1;
    QString text = QStringLiteral("Hallo");
    QRectF rect { 1, 1, 10, 5 };
    qint32 boxCount = 0;
    QRectF box;
    // Selects which fields write() emits, independently of magic, so the digit in the header and
    // the layout can be made to disagree.
    int version = 3;
    // Raw bytes appended after the last block.
    QByteArray tail;
};

QByteArray write(const Fields& f)
{
    RecordWriter w;
    w.out << f.magic << f.width << f.height << f.sourcePng << f.renderedPng << f.angle << false;
    w.out << f.source << QString() << f.target << QStringLiteral("de") << QStringLiteral("en-US") << false;
    w.out << f.blockCount;
    // Every announced block is really written, so a count of 257 fails on the limit and not on
    // missing data. A negative count writes no blocks at all.
    for (qint32 i = 0; i < f.blockCount; ++i) {
        w.out << f.text << f.rect.x() << f.rect.y() << f.rect.width() << f.rect.height() << QStringLiteral("Hello");
        // Version 2 added the boxes and version 3 the flag for centred text; older records end
        // each block earlier.
        if (f.version >= 2) {
            w.out << f.boxCount;
            for (qint32 b = 0; b < f.boxCount; ++b)
                w.out << f.box.x() << f.box.y() << f.box.width() << f.box.height();
        }
        if (f.version >= 3)
            w.out << true;
    }
    return w.bytes + f.tail;
}

Fields validFields()
{
    Fields f;
    f.sourcePng = encodePng(picture(40, 20, Qt::white));
    f.renderedPng = encodePng(picture(40, 20, Qt::black));
    return f;
}

} // namespace

class ImageHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void recordRoundTripsByteForByte()
    {
        const ImageHistory history = sample();
        const QByteArray record = encodeImageHistory(history);
        QVERIFY(record.startsWith("SVI3"));
        const std::optional<ImageHistory> back = decodeImageHistory(record);
        QVERIFY(back);
        // Decoding a PNG may yield another pixel format, so both pictures are converted before
        // they are compared.
        QCOMPARE(back->sourceImage.convertToFormat(QImage::Format_RGB32), history.sourceImage);
        QCOMPARE(back->renderedImage.convertToFormat(QImage::Format_RGB32), history.renderedImage);
        QCOMPARE(back->translations, history.translations);
        QCOMPARE(back->direction, history.direction);
        QCOMPARE(back->angle, history.angle);
        QCOMPARE(back->smallText, true);
        QCOMPARE(back->blocks.size(), 2);
        QCOMPARE(back->blocks.at(0).text, history.blocks.at(0).text);
        QCOMPARE(back->blocks.at(0).rect, history.blocks.at(0).rect);
        QCOMPARE(back->blocks.at(0).boxes, history.blocks.at(0).boxes);
        QCOMPARE(back->blocks.at(0).centred, true);
        QCOMPARE(back->blocks.at(0).uncertain, false);
        QCOMPARE(back->blocks.at(1).text, QStringLiteral("zweite\nZeile"));
        // Encoding the decoded value gives the very same bytes.
        QCOMPARE(encodeImageHistory(*back), record);
    }

    void olderRecordVersionsDecode()
    {
        for (int version : { 1, 2 }) {
            Fields f = validFields();
            // 0x53564930 ends in the digit 0, so adding the version gives "SVI1" or "SVI2".
            f.magic = 0x53564930 + version;
            f.version = version;
            if (version == 2) {
                f.boxCount = 1;
                f.box = QRectF(2, 2, 3, 3);
            }
            const std::optional<ImageHistory> back = decodeImageHistory(write(f));
            QVERIFY2(back, qPrintable(QString::number(version)));
            // Fields an old record lacks take their defaults: not centred, and no boxes for
            // version 1.
            QCOMPARE(back->blocks.at(0).centred, false);
            QCOMPARE(back->blocks.at(0).boxes.size(), version == 2 ? 1 : 0);
        }
    }

    void encoderRefusesWhatTheRecordCannotHold_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("renderedWidth");
        QTest::addColumn<int>("translations");
        QTest::addColumn<bool>("accepted");
        // 16384 x 1953 = 31997952 pixels, just under 32 million, with the side at its maximum too.
        QTest::addRow("largest allowed area") << 16384 << 1953 << 16384 << 2 << true;
        // Only 163850 pixels, so the side alone is the reason for refusal. The next row is the
        // opposite: 8000 x 4001 = 32008000 with both sides allowed.
        QTest::addRow("side above 16384") << 16385 << 10 << 16385 << 2 << false;
        QTest::addRow("area above 32 Mpx") << 8000 << 4001 << 8000 << 2 << false;
        QTest::addRow("rendered size differs") << 40 << 20 << 41 << 2 << false;
        QTest::addRow("translation missing") << 40 << 20 << 40 << 1 << false;
    }

    void encoderRefusesWhatTheRecordCannotHold()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, renderedWidth);
        QFETCH(int, translations);
        QFETCH(bool, accepted);
        ImageHistory history = sample();
        // Grayscale needs one byte per pixel instead of four, about 32 MB for the largest row.
        history.sourceImage = QImage(width, height, QImage::Format_Grayscale8);
        history.sourceImage.fill(255);
        history.renderedImage = QImage(renderedWidth, height, QImage::Format_Grayscale8);
        history.renderedImage.fill(0);
        history.translations = history.translations.mid(0, translations);
        QCOMPARE(!encodeImageHistory(history).isEmpty(), accepted);
    }

    void encoderRefusesTooManyKeptRegions()
    {
        ImageHistory history = sample();
        // One more than the limit; removing a single box gives 256, which is accepted.
        history.blocks[0].boxes = QList<QRectF>(257, QRectF(1, 1, 2, 2));
        QVERIFY(encodeImageHistory(history).isEmpty());
        history.blocks[0].boxes.removeLast();
        QVERIFY(!encodeImageHistory(history).isEmpty());
    }

    void decoderRefusesDamagedRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        const Fields valid = validFields();
        // Confirms that the unchanged record decodes. Without this the rows below could be refused
        // for a reason they do not mean to test.
        QVERIFY(decodeImageHistory(write(valid)));
        // Each call changes its own copy, so rows do not influence one another.
        auto with = [&](auto change) {
            Fields f = valid;
            change(f);
            return write(f);
        };
        const QByteArray good = write(valid);
        QTest::addRow("empty") << QByteArray();
        // The decoder must end exactly at the last byte: a surplus byte is as wrong as a missing
        // one.
        QTest::addRow("one byte more") << good + '\0';
        QTest::addRow("one byte less") << good.left(good.size() - 1);
        // Ten bytes hold the magic, the width and half of the height.
        QTest::addRow("truncated in the header") << good.left(10);
        QTest::addRow("magic digit 0") << with([](Fields& f) { f.magic = 0x53564930; });
        QTest::addRow("magic digit 4") << with([](Fields& f) { f.magic = 0x53564934; });
        QTest::addRow("zero width") << with([](Fields& f) { f.width = 0; });
        QTest::addRow("side 16385") << with([](Fields& f) { f.width = 16385; });
        QTest::addRow("area over limit") << with([](Fields& f) { f.width = 8000; f.height = 4001; });
        QTest::addRow("png header size differs") << with([](Fields& f) { f.width = 41; });
        QTest::addRow("png is garbage") << with([](Fields& f) { f.sourcePng = "not a png"; });
        QTest::addRow("png null") << with([](Fields& f) { f.renderedPng = QByteArray(); });
        QTest::addRow("no blocks") << with([](Fields& f) { f.blockCount = 0; });
        QTest::addRow("negative blocks") << with([](Fields& f) { f.blockCount = -1; });
        QTest::addRow("257 blocks") << with([](Fields& f) { f.blockCount = 257; });
        QTest::addRow("angle 180.5") << with([](Fields& f) { f.angle = 180.5; });
        QTest::addRow("angle NaN") << with([](Fields& f) { f.angle = std::numeric_limits<double>::quiet_NaN(); });
        QTest::addRow("angle infinite") << with([](Fields& f) { f.angle = std::numeric_limits<double>::infinity(); });
        QTest::addRow("unknown source") << with([](Fields& f) { f.source = QStringLiteral("xx"); });
        QTest::addRow("unknown target") << with([](Fields& f) { f.target = QStringLiteral("auto"); });
        // The picture is 40 wide, so 80 is the widest rectangle allowed.
        QTest::addRow("rect wider than twice") << with([](Fields& f) { f.rect.setWidth(80.5); });
        QTest::addRow("rect zero height") << with([](Fields& f) { f.rect.setHeight(0); });
        // setX() keeps the right edge where it is, so the width becomes NaN as well.
        QTest::addRow("rect NaN") << with([](Fields& f) { f.rect.setX(std::numeric_limits<double>::quiet_NaN()); });
        QTest::addRow("box zero width") << with([](Fields& f) { f.boxCount = 1; f.box = QRectF(1, 1, 0, 2); });
        // 30 + 11 = 41, one past the right edge at 40.
        QTest::addRow("box one pixel beyond") << with([](Fields& f) { f.boxCount = 1; f.box = QRectF(30, 1, 11, 2); });
        QTest::addRow("negative box count") << with([](Fields& f) { f.boxCount = -1; });
        // A box takes 32 bytes. The cut leaves 41 bytes after the count, one whole box and 9 bytes
        // of the second, where 200 were announced.
        QTest::addRow("box count lies") << with([](Fields& f) { f.boxCount = 200; f.box = QRectF(1, 1, 1, 1); f.tail.clear(); }).left(good.size() + 40);
        // Two blocks of 2500 make 5000, and the separator between them adds the one that is too
        // many.
        QTest::addRow("5001 clusters") << with([](Fields& f) { f.blockCount = 2; f.text = QString(2500, QLatin1Char('a')); });
        QTest::addRow("5001 clusters in one block") << with([](Fields& f) { f.text = QString(5001, QLatin1Char('a')); });

        // Raw lies about lengths: odd UTF-16 byte counts and lengths past the end.
        QByteArray odd = good;
        // Finds "Hallo" in big-endian UTF-16 and steps back over the four bytes of its length. Had
        // the search failed, the result would be negative, which the check below catches.
        const int textAt = odd.indexOf(QByteArray("\0H\0a\0l\0l\0o", 10)) - 4;
        QVERIFY(textAt > 0);
        // The length counts bytes, 10 for five characters; 9 would split a character.
        odd[textAt + 3] = 9;
        QTest::addRow("odd string byte count") << odd;
        QByteArray huge = good;
        // An even length, so the odd-count rule does not apply, and not 0xffffffff, which
        // QDataStream uses for a null string.
        huge.replace(textAt, 4, QByteArray("\xff\xff\xff\xfe", 4));
        QTest::addRow("string length past end") << huge;
        QByteArray bigPng = good;
        // The length of the first PNG follows magic, width and height, 4 bytes each, hence offset
        // 12.
        bigPng.replace(12, 4, QByteArray("\x7f\xff\xff\xff", 4));
        QTest::addRow("png length past end") << bigPng;
    }

    void decoderRefusesDamagedRecords()
    {
        QFETCH(QByteArray, record);
        QVERIFY(!decodeImageHistory(record));
    }

    void decoderAcceptsEdgeValues_data()
    {
        QTest::addColumn<QByteArray>("record");
        const Fields valid = validFields();
        auto with = [&](auto change) {
            Fields f = valid;
            change(f);
            return write(f);
        };
        // The lower end of the range is included; the refusal table has 180.5 just beyond the
        // upper one.
        QTest::addRow("angle 180") << with([](Fields& f) { f.angle = -180; });
        // Exactly twice the picture in both directions and lying wholly outside it: the size of a
        // block is limited, its position is not.
        QTest::addRow("rect twice as wide") << with([](Fields& f) { f.rect = QRectF(-100, 500, 80, 40); });
        // Normalised, this box covers 0,0 to 40,20, the whole picture, so negative sizes are
        // judged by the area they span.
        QTest::addRow("box on the edges, negative size") << with([](Fields& f) { f.boxCount = 1; f.box = QRectF(40, 20, -40, -20); });
        QTest::addRow("5000 clusters") << with([](Fields& f) { f.text = QString(5000, QLatin1Char('a')); });
        QTest::addRow("null strings") << with([](Fields& f) { f.text = QString(); });
    }

    void decoderAcceptsEdgeValues()
    {
        QFETCH(QByteArray, record);
        QVERIFY(decodeImageHistory(record));
    }
};

// Only QImage is used here, with no fonts or windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ImageHistoryTest)
#include "tst_imagehistory.moc"
