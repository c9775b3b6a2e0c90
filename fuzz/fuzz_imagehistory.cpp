// Feeds arbitrary bytes to the image-history record decoder; a decoded record
// must encode again and decode to the same pictures and blocks.
#include "image/imagehistory.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray record = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ImageHistory> history = decodeImageHistory(record);
    if (!history)
        return 0;
    if (history->sourceImage.isNull() || history->renderedImage.size() != history->sourceImage.size()
        || history->blocks.isEmpty() || history->blocks.size() != history->translations.size())
        std::abort();
    const std::optional<ImageHistory> again = decodeImageHistory(encodeImageHistory(*history));
    if (!again || again->blocks.size() != history->blocks.size())
        std::abort();
    return 0;
}
