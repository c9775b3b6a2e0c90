/*
 * Serves the interface's image addresses. A request enters through a provider's requestImage,
 * which turns the address into a resource name or a callback argument, obtains the picture, and
 * reports its final size. Learning art goes through decodeCovering, which sends WebP data to
 * libwebp and everything else to QImageReader; both paths take their target from coveringSize.
 * Icons are recoloured as SVG text before they are rendered. An address that yields no picture
 * gives a null image.
 */
#include "app/imageproviders.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <webp/decode.h>

#include <algorithm>
#include <cmath>

namespace {

const QString defaultColour = QStringLiteral("#343433");
constexpr int defaultSide = 20;

// The paint of one icon: an opaque colour for the SVG and the opacity of the
// address's alpha channel, which Qt writes first ("aarrggbb").
struct Paint {
    QString colour = defaultColour;
    qreal opacity = 1.0;
};

// Only hexadecimal colours reach the SVG text; anything else draws the default.
Paint paintFor(const QString &text)
{
    // The \A and \z anchors match the whole text, so a trailing newline or any extra character
    // falls back to the default paint.
    static const QRegularExpression hex(QStringLiteral("\\A(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\\z"));
    Paint paint;
    if (!hex.match(text).hasMatch())
        return paint;
    if (text.size() == 8) {
        paint.colour = QLatin1Char('#') + text.mid(2);
        // "80ff0000" becomes colour #ff0000 with opacity 128 / 255, about 0.5.
        paint.opacity = text.left(2).toInt(nullptr, 16) / 255.0;
    } else {
        paint.colour = QLatin1Char('#') + text;
    }
    return paint;
}

// The size that covers `requested` with the proportions of `own`, at most `own`.
QSize coveringSize(const QSize &own, const QSize &requested)
{
    double scale = 0;
    // Each requested side gives a scale and the larger one wins, so both sides are covered. For an
    // own size of 1600x900 and a request of 400x300, the scales are 0.25 and 0.333, and the result
    // is 533x300.
    if (requested.width() > 0)
        scale = double(requested.width()) / own.width();
    if (requested.height() > 0)
        scale = std::max(scale, double(requested.height()) / own.height());
    // Zero means neither side was requested; one or more would only enlarge the picture.
    if (scale <= 0 || scale >= 1)
        return own;
    // Rounding could erase a thin side: 1000x2 scaled by 0.1 has a height of 0.2, which is kept at
    // 1.
    return {std::max(1, int(std::lround(own.width() * scale))), std::max(1, int(std::lround(own.height() * scale)))};
}

// libwebp scales while it decodes, so only the picture at its final size is ever allocated.
QImage decodeWebP(const QByteArray &data, const QSize &requested)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    WebPDecoderConfig config;
    // The features must be read first, because the size and alpha flag found here choose the
    // image's dimensions and format. Animations are refused, as WebPDecode handles still pictures
    // only.
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(bytes, size_t(data.size()), &config.input) != VP8_STATUS_OK
        || config.input.has_animation)
        return {};
    const QSize size = coveringSize(QSize(config.input.width, config.input.height), requested);
    QImage image(size, config.input.has_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (size != QSize(config.input.width, config.input.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
    }
    // Premultiplied BGRA is QImage's ARGB32 order on a little-endian machine; an
    // opaque picture writes an alpha of 255, as RGB32 expects.
    config.output.colorspace = config.input.has_alpha ? MODE_bgrA : MODE_BGRA;
    // libwebp writes straight into the image's own pixels, so the image must exist at its final
    // size before decoding, and stride and size must describe that buffer.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const bool decoded = WebPDecode(bytes, size_t(data.size()), &config) == VP8_STATUS_OK;
    // Releases only what libwebp allocated itself; the external pixels still belong to the image.
    WebPFreeDecBuffer(&config.output);
    // A failed decode may have filled part of the pixels, so the image is dropped.
    return decoded ? image : QImage();
}

} // namespace

QImage decodeCovering(const QByteArray &data, const QSize &requested)
{
    // A WebP file starts with "RIFF", then four bytes of length, then "WEBP" at offset 8.
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return decodeWebP(data, requested);
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize own = reader.size();
    // The scaled size has to be set before read(). A format that cannot tell its size in advance
    // is read unscaled.
    if (own.isValid())
        reader.setScaledSize(coveringSize(own, requested));
    return reader.read();
}

// Forced asynchronous loading keeps these decodes off the GUI thread even when the QML Image does
// not ask for it.
LearningArtProvider::LearningArtProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
{
}

QImage LearningArtProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Exactly one folder and one file name are accepted, without dots in either apart from the
    // extension, so "learning/../x.png" is refused before a file is opened.
    static const QRegularExpression path(QStringLiteral("\\Alearning/[a-z]+/[a-z0-9-]+(?:@2x)?\\.(?:webp|png)\\z"));
    QImage image;
    if (path.match(id).hasMatch()) {
        QFile file(QStringLiteral(":/") + id);
        if (file.open(QIODevice::ReadOnly))
            image = decodeCovering(file.readAll(), requestedSize);
    }
    if (size)
        *size = image.size();
    return image;
}

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // split returns at least one part even for an empty address, so first() has an element to
    // return.
    const QStringList parts = id.split(QLatin1Char('/'));
    QFile file(QStringLiteral(":/assets/icons/") + parts.first() + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Paint paint = paintFor(parts.size() >= 2 ? parts.at(1) : QString());

    QByteArray svg = file.readAll();
    // Must precede the renderer, which parses the text once; colours written out in the SVG stay
    // as they are.
    svg.replace("currentColor", paint.colour.toUtf8());

    // Both sides must be requested; otherwise the icon is drawn at 20x20.
    const QSize side = requestedSize.width() >= 1 && requestedSize.height() >= 1
                           ? requestedSize
                           : QSize(defaultSide, defaultSide);
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage has undefined pixels, which would show around the drawing.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    painter.setOpacity(paint.opacity);
    renderer.render(&painter, QRectF(image.rect()));
    painter.end();

    if (size)
        *size = image.size();
    return image;
}

BrandImageProvider::BrandImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage BrandImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    static const QRegularExpression name(QStringLiteral("\\A[a-z0-9-]+(?:/[A-Za-z0-9-]+)?\\z"));
    const QImage image = name.match(id).hasMatch() ? brandPicture(id, requestedSize) : QImage();
    if (size)
        *size = image.size();
    return image;
}

DocumentImageProvider::DocumentImageProvider(Pictures pictures)
    : QQuickImageProvider(QQuickImageProvider::Image), m_pictures(std::move(pictures))
{
}

QImage DocumentImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    // Only the prefix decides: "translated/3" asks for the translation, anything else for the
    // original, and the number is not read. An empty callback gives a null picture.
    const QImage picture = m_pictures ? m_pictures(id.startsWith(QStringLiteral("translated"))) : QImage();
    if (size)
        *size = picture.size();
    // A deep copy, so the returned image shares no pixel data with the one from the callback.
    return picture.copy();
}
