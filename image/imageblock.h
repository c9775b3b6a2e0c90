#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// One recognised block: the words of a line joined with a space, the lines of
// a paragraph with "\n", and where it lies in the recognised picture.
struct ImageBlock
{
    QString text;
    QRectF rect;
    // Doubtful recognition, shown to the user for review.
    bool uncertain = false;
    // Nearby clock-time rectangles that the painted translation leaves clear.
    QList<QRectF> boxes;
    bool centred = false;
};

// The outcome of one recognition call.
struct ImageRecognition
{
    QString error; // "canceled", "imageLimit", "ocrUnavailable", "ocrEmpty"
    QList<ImageBlock> blocks;
    double angle = 0;
};
