#pragma once

#include <QString>

namespace Core {

// The translation direction of one workspace: texts in the home language go to
// the other language and everything else goes home, unless the target is pinned.
struct Direction
{
    QString source = QStringLiteral("auto");
    QString detected;
    QString target = QStringLiteral("en-US");
    QString home = QStringLiteral("de");
    QString other = QStringLiteral("en-US");
    bool pinned = false;

    // Target for a text in the given language; the direction stays unchanged.
    QString route(const QString &detected) const;
    // Target after swapping source and translation, or "" when no swap is possible.
    QString reverseTarget() const;

    bool operator==(const Direction &) const = default;
};

// Home and other make a pair only as two languages, not two varieties of one
// ("en-GB" and "en-US"): routing tells the sides apart by the language alone.
bool distinctPair(const QString &home, const QString &other);

} // namespace Core
