#pragma once

#include <QString>

// The login item: an XDG autostart entry that starts the application with
// "--tray" when the user logs in.
namespace LoginItem {

// One argument of an Exec line, quoted by the Desktop Entry rules so that no
// character of it can end it or add another argument.
QString quoteArgument(const QString& argument);

// The whole entry for the executable at path; empty when the path cannot be
// written safely (control characters).
QString entry(const QString& executable);

// "$XDG_CONFIG_HOME/autostart/<id>.desktop" ($HOME/.config without it).
QString entryPath(const QString& bundleId);

// "$XDG_DATA_HOME/<id>/launch-at-sign-in" ($HOME/.local/share without it): the
// link the entry starts when the executable's own path holds a "%".
QString launcherPath(const QString& bundleId);

// Writes the entry atomically when enabled, removes it otherwise. Failures
// leave things as they were and are not reported.
void update(bool enabled, const QString& bundleId, const QString& executable);

} // namespace LoginItem
