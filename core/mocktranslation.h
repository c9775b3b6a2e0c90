#pragma once

#include <QString>

namespace Core {

// The language the mock sees in a text from a few word stems: "de", "en" or "und".
QString mockLanguage(const QString &text);

// The mock's fixed translation of one of its example texts into a target
// starting with "en" or "de"; "" for anything else.
QString mockText(const QString &text, const QString &target);

} // namespace Core
