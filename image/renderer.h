#pragma once

#include "image/imageblock.h"

#include <QImage>
#include <QList>
#include <QString>

class QPainter;
class QTextLayout;

// A picture with the translations painted in.
struct ImageRender
{
    QImage image; // null when nothing could be painted
    bool smallText = false; // some block needed text below 8 pixels or did not fit
};

// Erases every block's text with the background sampled around it and paints
// its translation in place, in Geist, dark on light or white on dark.
ImageRender renderImageTranslation(const QImage& image, const QList<ImageBlock>& blocks,
    const QList<QString>& translations, double angle);
// Lays the layout out in lines of the given width; draws it centred
// vertically in the box when asked. True when all of it fits.
bool layoutLines(QTextLayout* layout, bool draw, QPainter* painter, double x, double y, double width, double height);
// Writes the picture as a PNG file, replacing the target only when complete.
bool saveImageTranslation(const QImage& image, const QString& path);
