#pragma once

#include "core/request.h"

namespace TestSupport {

// A text request with the default direction (home German, other English),
// detection on and formality left to the service.
inline Request textRequest(quint64 id = 1, const QString &text = QStringLiteral("Hallo Welt"))
{
    Request request;
    request.id = id;
    request.text = text;
    request.sourceLanguage = QStringLiteral("auto");
    request.targetLanguage = QStringLiteral("en-US");
    request.homeLanguage = QStringLiteral("de");
    request.otherLanguage = QStringLiteral("en-US");
    request.formality = QStringLiteral("preserve");
    request.interfaceLanguage = QStringLiteral("en");
    return request;
}

} // namespace TestSupport
