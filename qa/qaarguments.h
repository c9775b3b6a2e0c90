#pragma once

#include <QString>
#include <QStringList>

// Reading the test-mode command line: presence and value options.
namespace Qa {

// True when one argument equals option exactly.
bool present(const QStringList& arguments, const QString& option);

// The argument after the first occurrence of option; empty when the option is
// absent or last. A relative path stays relative.
QString value(const QStringList& arguments, const QString& option);

// A decimal integer in the 32-bit signed range; anything else counts as 0.
int integer(const QString& text);

// How long after start-up the screenshot is taken: long enough for the
// slowest fixture the other options asked for.
int screenshotDelay(const QStringList& arguments);

} // namespace Qa
