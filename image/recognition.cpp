/*
 * Checks a picture against size limits and hands it to a recognition engine that lives in a
 * separately loaded library. Cancelled or oversized input is turned away before the engine is
 * touched, so such a call never triggers the load. The engine fills a result through a pointer,
 * while a refusal returns a result that carries just a code.
 */
#include "image/recognition.h"

#include "image/ocr/engine.h"
#include "speech/languagepacks.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

namespace {

constexpr int sideLimit = 16384;
constexpr qint64 areaLimit = 32000000;

using Recognize = void (*)(const QImage*, const QString*, const std::atomic<bool>*, bool, const Ocr::Packs*,
    ImageRecognition*);

// Loaded once, on the first recognition: Tesseract and its libraries cost
// start-up time that most sessions never need.
Recognize engine()
{
    // A static initialiser runs once even with concurrent callers, and a null from a failed load
    // is kept too, so there is no second attempt.
    static const Recognize function = []() -> Recognize {
        const QString folder = QCoreApplication::applicationDirPath();
        QStringList candidates;
        if (folder.endsWith(QLatin1String("/Contents/MacOS")))
            candidates << folder + QStringLiteral("/../Frameworks/SarvelOcr.so");
        else
            candidates << QStringLiteral(SARVEL_OCR_MODULE);
        for (const QString& path : std::as_const(candidates)) {
            QLibrary library(path);
            if (!library.load())
                continue;
            // The cast is unchecked: the exported function must match Recognize exactly.
            // Destroying a QLibrary does not unload it, so the pointer stays valid.
            if (auto found = reinterpret_cast<Recognize>(library.resolve("sarvelOcrRecognize")))
                return found;
        }
        return nullptr;
    }();
    return function;
}

ImageRecognition failure(const QString& code)
{
    return ImageRecognition { code, {}, 0 };
}

} // namespace

ImageRecognition recognizeImage(const QImage& image, const QString& language, const std::atomic<bool>* cancel,
    bool quick)
{
    if (cancel && cancel->load())
        return failure(QStringLiteral("canceled"));
    // 8000 x 4000 is exactly 32000000 and still passes.
    if (image.isNull() || image.width() > sideLimit || image.height() > sideLimit
        || qint64(image.width()) * image.height() > areaLimit)
        return failure(QStringLiteral("imageLimit"));
    const Recognize run = engine();
    if (!run)
        return failure(QStringLiteral("ocrUnavailable"));
    static const Ocr::Packs packs { &LanguagePacks::ocrModel, &LanguagePacks::prepareOcr, &LanguagePacks::ocrDirectory };
    ImageRecognition result;
    run(&image, &language, cancel, quick, &packs, &result);
    return result;
}
