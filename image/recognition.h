#pragma once

#include "image/imageblock.h"

#include <QImage>
#include <QString>

#include <atomic>

// Turns a picture into text blocks in reading order with Tesseract, in the
// given language ("auto" votes between a few). Runs on any thread; a raised
// cancel flag ends it with "canceled".
ImageRecognition recognizeImage(const QImage& image, const QString& language, const std::atomic<bool>* cancel,
    bool quick);

namespace Ocr {

enum class Mode { Quick, Sparse, Page };

// The mode a call runs in, from its quick flag and the picture's size.
Mode modeFor(QSize size, bool quick);
// The engine's model list for a language ("auto" gives eng, deu, por, spa, jpn).
QList<QString> modelList(const QString& language);
// The gray picture handed to the engine, resized for the mode.
QImage prepareImage(const QImage& picture, Mode mode);
// Sparse pages with light text on a dark ground become black on white.
bool invertIfDark(QImage& gray);

} // namespace Ocr
