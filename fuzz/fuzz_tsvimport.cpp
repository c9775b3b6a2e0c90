// Feeds arbitrary bytes, read as UTF-8, to the tab-separated word list reader;
// a result is either rows or an error, and every row is a clean word pair.
#include "learning/model/vocabulary.h"

#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

bool cleanSide(const QJsonValue &value)
{
    const QString text = value.toString();
    return value.isString() && !text.isEmpty() && text == text.trimmed() && text.size() <= 160
        && !text.contains(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Learning::VocabularyTsv result = Learning::parseVocabularyTsv(text);
    if (result.error.isEmpty()) {
        if (result.rows.isEmpty() || result.rows.size() > 500 || result.line != 0)
            std::abort();
        for (const QJsonValue &row : result.rows) {
            const QJsonObject pair = row.toObject();
            if (pair.size() != 2 || !cleanSide(pair.value(QLatin1String("source")))
                || !cleanSide(pair.value(QLatin1String("target"))))
                std::abort();
        }
        return 0;
    }
    if (!result.rows.isEmpty())
        std::abort();
    if (result.error == QLatin1String("format")) {
        if (result.line < 1 || result.line > text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) + 1)
            std::abort();
    } else if (result.line != 0 || (result.error != QLatin1String("limit") && result.error != QLatin1String("empty"))) {
        std::abort();
    }
    return 0;
}
