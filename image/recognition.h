#pragma once

#include "image/imageblock.h"

#include <QImage>
#include <QString>

#include <atomic>

// Turns a picture into text blocks in reading order with Tesseract, in the
// given language ("auto" votes between a few). Runs on any thread; a raised
// cancel flag ends it with "canceled". The engine module is loaded on first use.
ImageRecognition recognizeImage(const QImage& image, const QString& language, const std::atomic<bool>* cancel,
    bool quick);
