#include "core/direction.h"

#include "core/languages.h"

#include <QStringList>

namespace Core {

namespace {

// "en" is never offered as a target; its picker form stands in for it.
QString asTarget(const QString &code)
{
    return pickerLanguage(code);
}

} // namespace

bool distinctPair(const QString &home, const QString &other)
{
    return primarySubtag(home) != primarySubtag(other);
}

QString Direction::route(const QString &detected) const
{
    if (pinned)
        return target;
    const QString language = source == QLatin1String("auto") ? detected : source;
    const QString primary = primarySubtag(language);
    if (primary.isEmpty() || primary == QLatin1String("und") || primary == QLatin1String("mul"))
        return target;
    // Home is tested first, so with home en-GB and other en-US English goes to other.
    if (primary == primarySubtag(home))
        return other;
    if (primary == primarySubtag(other))
        return home;
    if (primary == primarySubtag(target))
        return home;
    return target;
}

QString Direction::reverseTarget() const
{
    const QString language = source == QLatin1String("auto") ? detected : source;
    if (primarySubtag(language) == QLatin1String("la"))
        return {};
    const QString targetPrimary = primarySubtag(target);
    const QString translated = translationLanguage(language, {home, other});
    if (!translated.isEmpty() && primarySubtag(translated) != targetPrimary)
        return translated;
    if (validLanguage(home) && primarySubtag(home) != targetPrimary)
        return asTarget(home);
    if (validLanguage(other) && primarySubtag(other) != targetPrimary)
        return asTarget(other);
    return {};
}

} // namespace Core
