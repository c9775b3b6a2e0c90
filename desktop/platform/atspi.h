#pragma once

#include "desktop/platform/platform.h"

// Reading the selected text of another application through the AT-SPI bus.
namespace Atspi {

// The selection of the focused element of process, when it is not a password
// field and holds at most limit UTF-16 units. Every bus request waits at most
// timeoutMs; an absent bus or application gives "unavailable".
SelectedText readSelection(quint64 process, int limit, int timeoutMs);

// Whether process has joined the bus yet (applications do so a moment after start).
bool registered(quint64 process, int timeoutMs);

} // namespace Atspi
