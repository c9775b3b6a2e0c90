#pragma once

#include "image/imageblock.h"

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// The Tesseract side of recognition. It lives in a module of its own that the
// application loads on the first recognition, so start-up never pays for it.
namespace Ocr {

// What recognition needs of the language packs, handed in by the host.
struct Packs
{
    std::function<QString(const QString&)> model; // model file of a language code
    std::function<bool(const QList<QString>&, const std::atomic<bool>*)> prepare;
    std::function<QString()> directory;
};

// Set once, before the first recognition.
void setPacks(const Packs& packs);

// Turns a picture into text blocks in reading order; see recognizeImage.
ImageRecognition recognize(const QImage& image, const QString& language, const std::atomic<bool>* cancel, bool quick);

enum class Mode { Quick, Sparse, Page };

// The mode a call runs in, from its quick flag and the picture's size.
Mode modeFor(QSize size, bool quick);
// The engine's model list for a language ("auto" gives eng, deu, por, spa, jpn).
QList<QString> modelList(const QString& language);
// The gray picture handed to the engine, resized for the mode.
QImage prepareImage(const QImage& picture, Mode mode);
// Rows at which a gray picture can be cut into up to `parts` bands of about
// equal text, each in a gap that no line of text runs through; fewer cuts, or
// none, where the picture has no such gap near the share.
QList<int> readingCuts(const QImage& gray, int parts);
// Sparse pages with light text on a dark ground become black on white.
bool invertIfDark(QImage& gray);

} // namespace Ocr
