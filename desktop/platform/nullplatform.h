#pragma once

#include "desktop/platform/platform.h"

// For sessions without a supported desktop (Wayland, offscreen, tests): every
// facility reports that it is unavailable instead of pretending to work.
class NullPlatform : public Platform
{
public:
    QString name() const override;
    bool highContrast() const override;
    bool reducedMotion() const override;
    bool microphonePermitted() const override;
    bool globalShortcutsAvailable() const override;
    bool screenCaptureAvailable() const override;
    bool restoresMinimized() const override;
};
