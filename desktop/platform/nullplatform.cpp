#include "desktop/platform/nullplatform.h"

QString NullPlatform::name() const
{
    return QStringLiteral("null");
}

bool NullPlatform::highContrast() const
{
    return false;
}

bool NullPlatform::reducedMotion() const
{
    return false;
}

bool NullPlatform::microphonePermitted() const
{
    return true;
}
