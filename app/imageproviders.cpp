#include "app/imageproviders.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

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
    static const QRegularExpression hex(QStringLiteral("\\A(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\\z"));
    Paint paint;
    if (!hex.match(text).hasMatch())
        return paint;
    if (text.size() == 8) {
        paint.colour = QLatin1Char('#') + text.mid(2);
        paint.opacity = text.left(2).toInt(nullptr, 16) / 255.0;
    } else {
        paint.colour = QLatin1Char('#') + text;
    }
    return paint;
}

} // namespace

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    QFile file(QStringLiteral(":/assets/icons/") + parts.first() + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Paint paint = paintFor(parts.size() >= 2 ? parts.at(1) : QString());

    QByteArray svg = file.readAll();
    svg.replace("currentColor", paint.colour.toUtf8());

    const QSize side = requestedSize.width() >= 1 && requestedSize.height() >= 1
                           ? requestedSize
                           : QSize(defaultSide, defaultSide);
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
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
    const QImage picture = m_pictures ? m_pictures(id.startsWith(QStringLiteral("translated"))) : QImage();
    if (size)
        *size = picture.size();
    return picture.copy();
}
