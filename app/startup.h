#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The decisions of the start-up sequence that need no back end.
namespace Startup {

inline constexpr int instanceTimeoutMs = 5000;

// True when some argument equals option exactly.
bool hasOption(const QStringList& arguments, const QString& option);

// The single-instance key; QA runs get one of their own so they never meet.
QString instanceKey(bool qa);

// Where the learner store lives: the preview stores, the QA folder, or empty
// for the controller's default.
QString learnerStorePath(const QStringList& arguments, bool qa, const QString& temporaryFolder);

// The main window's frame inside the available area: no larger than the area
// (height less 48), centred horizontally and in the band from 32 pixels below
// the top to 16 pixels above the bottom.
QRect fitMainWindow(const QRect& available, const QSize& size);

} // namespace Startup
