#pragma once

#include "core/direction.h"
#include "image/imageblock.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// A finished image translation as the history keeps it.
struct ImageHistory
{
    QImage sourceImage;
    QImage renderedImage;
    QList<ImageBlock> blocks;
    QList<QString> translations;
    Core::Direction direction;
    double angle = 0;
    bool smallText = false;
};

// The "SVI3" record: a big-endian data stream of both pictures as PNG, the
// direction and every block. Empty when any limit is exceeded.
QByteArray encodeImageHistory(const ImageHistory& history);
// Refuses anything the encoder could not have written.
std::optional<ImageHistory> decodeImageHistory(const QByteArray& record);
QByteArray encodePng(const QImage& picture);
// Checks the header size against the expected one before decoding any pixel.
QImage decodePng(const QByteArray& bytes, QSize expected);
