#pragma once

#include "qa/testoptions.h"

#include <QString>

// The scripted checks of the desktop part: the tray icon with its drop-down
// quick window, the switching between the two windows, and the tray menu.
// Each runs once, 800 ms after start-up, writes its JSON report and ends the
// application with its exit code.
namespace Qa {

// Exit 0 when all 22 checks pass, 1 otherwise.
void scheduleMenuBarReport(const Targets& targets, const QString& path);
// Exit 0 when all checks pass and the report was written, 3 otherwise.
void scheduleWindowSwitchReport(const Targets& targets, const QString& path);
// Always exit 0.
void scheduleTrayReport(const Targets& targets, const QString& path);

} // namespace Qa
