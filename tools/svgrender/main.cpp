// Renders the brand and learning artwork from its SVG sources at build time.
//
//   sarvel_svgrender <source.svg> <output.png|output.webp|output.ico> <size>[,<size>...] [name=value ...]
//
// The sources hold no text, so no fonts and no GUI application are needed.
// Every "{{name}}" in the source is replaced by its value first, so one template
// serves a family of pictures. A size is a side ("256") or a width and height
// ("2560x1440"). A PNG or WebP takes the first size; an ICO holds one
// PNG-compressed image per size. WebP pictures are opaque backdrops, written
// lossy at a quality that keeps flat colours clean.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

QImage render(QSvgRenderer &renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

QByteArray webp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(92);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

// "256" or "2560x1440"; an invalid size when the text is neither.
QSize parseSize(const QString &text)
{
    const QStringList sides = text.split(u'x');
    if (sides.size() > 2)
        return {};
    bool okWidth = false;
    bool okHeight = false;
    const int width = sides.first().toInt(&okWidth);
    const int height = sides.size() == 2 ? sides.last().toInt(&okHeight) : width;
    if (sides.size() == 1)
        okHeight = okWidth;
    if (!okWidth || !okHeight || width < 1 || height < 1 || width > 4096 || height > 4096)
        return {};
    return {width, height};
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// An icon file: header, one directory entry per image, then the PNG streams.
QByteArray ico(const QList<QImage> &images)
{
    QList<QByteArray> streams;
    for (const QImage &image : images)
        streams.append(png(image));
    QByteArray out;
    appendLe16(out, 0);
    appendLe16(out, 1);
    appendLe16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));
        out.append(char(0));
        appendLe16(out, 1);
        appendLe16(out, 32);
        appendLe32(out, quint32(streams[i].size()));
        appendLe32(out, offset);
        offset += quint32(streams[i].size());
    }
    for (const QByteArray &stream : streams)
        out.append(stream);
    return out;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("usage: sarvel_svgrender source output sizes [name=value ...]"));

    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + args[1]);
    QByteArray svg = source.readAll();
    for (qsizetype i = 4; i < args.size(); ++i) {
        const qsizetype equals = args[i].indexOf(u'=');
        if (equals <= 0)
            return fail(QStringLiteral("bad substitution ") + args[i]);
        const QByteArray placeholder = QByteArray("{{") + args[i].left(equals).toUtf8() + QByteArray("}}");
        svg.replace(placeholder, args[i].mid(equals + 1).toUtf8());
    }
    if (svg.contains("{{"))
        return fail(args[1] + QStringLiteral(": a placeholder has no value"));

    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail(args[1] + QStringLiteral(": not a valid SVG"));

    QList<QImage> images;
    const QString output = args[2];
    const bool icon = output.endsWith(QStringLiteral(".ico"));
    for (const QString &text : args[3].split(u',')) {
        const QSize size = parseSize(text);
        if (!size.isValid() || (icon && (size.width() != size.height() || size.width() > 256)))
            return fail(QStringLiteral("bad size ") + text);
        images.append(render(renderer, size));
    }

    QByteArray bytes;
    if (icon)
        bytes = ico(images);
    else if (output.endsWith(QStringLiteral(".webp")))
        bytes = webp(images.first());
    else
        bytes = png(images.first());
    if (bytes.isEmpty())
        return fail(QStringLiteral("cannot encode ") + output);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("cannot write ") + output);
    return 0;
}
