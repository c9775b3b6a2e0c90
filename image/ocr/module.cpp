// The entry point of the recognition module, resolved by name by the host.
#include "image/ocr/engine.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void sarvelOcrRecognize(const QImage* image, const QString* language,
    const std::atomic<bool>* cancel, bool quick, const Ocr::Packs* packs, ImageRecognition* result)
{
    Ocr::setPacks(*packs);
    *result = Ocr::recognize(*image, *language, cancel, quick);
}
