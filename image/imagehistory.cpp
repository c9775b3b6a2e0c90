/*
 * Turns a finished image translation into one binary record and back. The encoder writes a magic
 * number with a version digit, the picture size, both pictures as PNG, the direction, and then the
 * blocks with their translations. The decoder reads the same order, so both must change together,
 * and a new field needs a new version. Failure gives an empty byte array or no value, without a
 * reason.
 */
#include "image/imagehistory.h"

#include "core/languages.h"
#include "core/text.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>

#include <cmath>

namespace {

constexpr int streamVersion = 22; // QDataStream::Qt_6_7: the bytes of every type used here match 6.4's
constexpr quint32 magicBase = 0x53564900; // "SVI" then the version digit
constexpr qint64 recordLimit = 33554432;
constexpr qint64 pngLimit = 33554432;
// Leaves 64 KiB of the record for everything beside the pictures: 33554432 - 65536 = 33488896. The
// finished record is still measured, since many boxes can take more than that.
constexpr qint64 bothPngLimit = 33554432 - 65536;
constexpr int sideLimit = 16384;
constexpr qint64 areaLimit = 32000000;
constexpr int blockLimit = 256;
constexpr int boxLimit = 256;
constexpr int textLimit = 5000;

// Side and area both have to fit: 16384 x 1953 is 31997952 pixels and passes, 16384 x 1954 is
// 32014336 and does not.
bool pictureSizeAllowed(qint64 width, qint64 height)
{
    return width >= 1 && width <= sideLimit && height >= 1 && height <= sideLimit && width * height <= areaLimit;
}

bool finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// The order must match writeRect(). A failed read shows in the stream status, which the callers
// check.
QRectF readRect(QDataStream& in)
{
    double x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return QRectF(x, y, w, h);
}

void writeRect(QDataStream& out, const QRectF& rect)
{
    out << rect.x() << rect.y() << rect.width() << rect.height();
}

// A kept region must lie wholly inside the picture, whatever the sign of its size.
bool boxAllowed(const QRectF& box, int width, int height)
{
    if (!finite(box) || box.width() == 0 || box.height() == 0)
        return false;
    // A box at x 10 with width -5 becomes left 5, right 10, so the borders are compared the right
    // way round.
    const QRectF normal = box.normalized();
    return normal.left() >= 0 && normal.top() >= 0 && normal.right() <= width && normal.bottom() <= height;
}

// The position only has to be finite, and the size may reach twice the picture's: a width of 100
// allows 200 but not 201.
bool blockRectAllowed(const QRectF& rect, int width, int height)
{
    return finite(rect) && rect.width() > 0 && rect.height() > 0 && rect.width() <= 2.0 * width
        && rect.height() <= 2.0 * height;
}

} // namespace

QByteArray encodePng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(picture) || bytes.size() > pngLimit)
        return QByteArray();
    return bytes;
}

QImage decodePng(const QByteArray& bytes, QSize expected)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "PNG");
    reader.setDecideFormatFromContent(false);
    // Taken from the header before pixels are decoded, so a small file declaring huge dimensions
    // is refused without allocating them. An unreadable header gives -1 x -1, which fails the size
    // rule.
    const QSize size = reader.size();
    if (!pictureSizeAllowed(size.width(), size.height()) || size != expected)
        return QImage();
    return reader.read();
}

QByteArray encodeImageHistory(const ImageHistory& history)
{
    const QImage& source = history.sourceImage;
    // The record holds one width and height for both pictures, so a rendering of another size
    // cannot be stored.
    if (!pictureSizeAllowed(source.width(), source.height()) || history.renderedImage.size() != source.size())
        return QByteArray();
    if (history.blocks.size() > blockLimit || history.translations.size() != history.blocks.size())
        return QByteArray();
    const QByteArray sourcePng = encodePng(source);
    const QByteArray renderedPng = encodePng(history.renderedImage);
    if (sourcePng.isEmpty() || renderedPng.isEmpty() || qint64(sourcePng.size()) + renderedPng.size() > bothPngLimit)
        return QByteArray();

    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    // '3' is 0x33, which makes the number 0x53564933; the decoder subtracts '0' from the low byte
    // and gets version 3.
    out << quint32(magicBase | '3') << qint32(source.width()) << qint32(source.height()) << sourcePng << renderedPng
        << history.angle << history.smallText;
    const Core::Direction& d = history.direction;
    out << d.source << d.detected << d.target << d.home << d.other << d.pinned;
    out << qint32(history.blocks.size());
    for (qsizetype i = 0; i < history.blocks.size(); ++i) {
        const ImageBlock& block = history.blocks.at(i);
        if (block.boxes.size() > boxLimit)
            return QByteArray();
        out << block.text;
        writeRect(out, block.rect);
        out << history.translations.at(i) << qint32(block.boxes.size());
        for (const QRectF& box : block.boxes)
            writeRect(out, box);
        out << block.centred;
    }
    if (out.status() != QDataStream::Ok || record.size() > recordLimit)
        return QByteArray();
    return record;
}

std::optional<ImageHistory> decodeImageHistory(const QByteArray& record)
{
    if (record.isEmpty() || record.size() > recordLimit)
        return std::nullopt;
    QDataStream in(record);
    in.setVersion(streamVersion);

    quint32 magic = 0;
    qint32 width = 0, height = 0;
    in >> magic >> width >> height;
    const int version = int(magic & 0xff) - '0';
    if ((magic & 0xffffff00u) != magicBase || version < 1 || version > 3)
        return std::nullopt;
    if (!pictureSizeAllowed(width, height))
        return std::nullopt;

    ImageHistory history;
    QByteArray sourcePng, renderedPng;
    Core::Direction& d = history.direction;
    qint32 count = 0;
    in >> sourcePng >> renderedPng >> history.angle >> history.smallText;
    in >> d.source >> d.detected >> d.target >> d.home >> d.other >> d.pinned >> count;
    // A stream error stays set through later reads, so one check covers the whole group above.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    if (count < 1 || count > blockLimit)
        return std::nullopt;
    // The finite test is needed beside the range: a NaN compares false with 180 and would pass.
    if (!std::isfinite(history.angle) || std::abs(history.angle) > 180)
        return std::nullopt;
    if (!Core::validLanguage(d.target)
        || (d.source != QLatin1String("auto") && !Core::validSourceLanguage(d.source)))
        return std::nullopt;

    QStringList texts;
    for (qint32 i = 0; i < count; ++i) {
        ImageBlock block;
        QString translation;
        in >> block.text;
        block.rect = readRect(in);
        in >> translation;
        // Version 1 has no boxes and version 2 no centred flag. Reading them there would shift the
        // fields that follow, so the defaults of ImageBlock stand instead.
        if (version >= 2) {
            qint32 boxes = 0;
            in >> boxes;
            if (in.status() != QDataStream::Ok || boxes < 0 || boxes > boxLimit)
                return std::nullopt;
            for (qint32 b = 0; b < boxes; ++b) {
                const QRectF box = readRect(in);
                if (in.status() != QDataStream::Ok || !boxAllowed(box, width, height))
                    return std::nullopt;
                block.boxes.append(box);
            }
        }
        if (version >= 3)
            in >> block.centred;
        if (in.status() != QDataStream::Ok || !blockRectAllowed(block.rect, width, height))
            return std::nullopt;
        texts.append(block.text);
        history.blocks.append(block);
        history.translations.append(translation);
    }
    // Bytes left over mean the layout was not the one the version promised, so the whole record is
    // refused.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    // Measured on the same joined text as in ImageDocument::translate(), so a restored document
    // keeps within its limit.
    if (Core::count(texts.join(QLatin1Char('\n'))) > textLimit)
        return std::nullopt;

    // The costly decoding comes after the other checks. Both pictures must have the size given at
    // the start of the record, which the boxes and blocks were checked against.
    history.sourceImage = decodePng(sourcePng, QSize(width, height));
    if (history.sourceImage.isNull())
        return std::nullopt;
    history.renderedImage = decodePng(renderedPng, QSize(width, height));
    if (history.renderedImage.isNull())
        return std::nullopt;
    return history;
}
