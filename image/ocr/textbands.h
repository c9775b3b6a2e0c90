#pragma once

#include "image/imageblock.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <atomic>

// One band of coloured lettering, black on white, with the way back to the picture.
struct TextBand
{
    QImage image;
    QTransform toImage;
};

// One band read as a single line, with the figures that decide whether it is used.
struct BandReading
{
    QList<QString> words;
    QRectF rect;
    double confidence = 0;
    float lowestConfidence = 100;
    int length = 0;
    int alphanumerics = 0;
    int latinLetters = 0;
    int otherLetters = 0;
};

// Lettering of one saturated colour (signs, banners), found by hue, deskewed
// and cut into at most six horizontal bands.
QList<TextBand> sceneTextBands(const QImage& picture, const std::atomic<bool>* cancel);
BandReading readTextBand(const QImage& band, const QString& modelDirectory, const QString& languages,
    const std::atomic<bool>* cancel);
// Turns light-on-dark columns of a heading crop dark-on-light; top is where the lettering starts.
QImage normalizeTextBand(const QImage& band, int top);
// The system's own recogniser, which this platform does not have.
ImageRecognition recognizeWindows(const QImage& image, const QString& language);
