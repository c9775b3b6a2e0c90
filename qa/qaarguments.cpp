/*
 * Answers questions about the argument list by scanning it afresh on each call; no parsed state is
 * kept, and the screenshot delay is picked with the same lookups.
 */
#include "qa/qaarguments.h"

namespace Qa {

bool present(const QStringList& arguments, const QString& option)
{
    return arguments.contains(option);
}

QString value(const QStringList& arguments, const QString& option)
{
    const qsizetype index = arguments.indexOf(option);
    // With "--quick --theme", index 1 + 1 equals the size 2, so "--theme" has no value.
    if (index < 0 || index + 1 >= arguments.size())
        return {};
    return arguments.at(index + 1);
}

int integer(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

int screenshotDelay(const QStringList& arguments)
{
    // The first match wins, so the order counts: --image-translate with --ocr-image gives 20000,
    // not 6000.
    if (present(arguments, QStringLiteral("--audio-live")))
        return 15000;
    if (present(arguments, QStringLiteral("--image-translate")))
        return 20000;
    if (present(arguments, QStringLiteral("--live-example")) || present(arguments, QStringLiteral("--live-example-en")))
        return 15000;
    if (!value(arguments, QStringLiteral("--ocr-image")).isEmpty()
        || !value(arguments, QStringLiteral("--paste-ocr-fixture")).isEmpty())
        return 6000;
    return 1800;
}

} // namespace Qa
