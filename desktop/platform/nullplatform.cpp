#include "desktop/platform/nullplatform.h"

#include <QGuiApplication>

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

bool NullPlatform::globalShortcutsAvailable() const
{
    return false;
}

bool NullPlatform::screenCaptureAvailable() const
{
    return false;
}

// Only a compositor session lacks the request; elsewhere (offscreen, tests)
// the window states work as Qt keeps them.
bool NullPlatform::restoresMinimized() const
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
