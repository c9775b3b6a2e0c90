/*
 * Decodes a picture from the built-in resources straight at the wanted size; a missing file gives
 * a null image.
 */
#include "resources/brand/brandpicture.h"

#include <QFile>
#include <QImageReader>

QImage brandPicture(const QString &name, const QSize &bound)
{
    const QString path = QStringLiteral(":/assets/brand/") + name + QStringLiteral(".png");
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize natural = reader.size();
    if (natural.isValid() && (bound.width() > 0 || bound.height() > 0)) {
        QSize fit = bound;
        // A side of zero or less is free: 400 by 200 bounded by 0 by 50 becomes 100 by 50.
        if (fit.width() <= 0)
            fit.setWidth(natural.width() * fit.height() / natural.height());
        if (fit.height() <= 0)
            fit.setHeight(natural.height() * fit.width() / natural.width());
        reader.setScaledSize(natural.scaled(fit, Qt::KeepAspectRatio));
    }
    return reader.read();
}
