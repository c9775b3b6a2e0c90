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

// Whether Qt Quick should draw with its own software renderer. On an X
// server that offers no direct rendering (no DRI3, DRI2 or NVIDIA's GLX:
// Xvfb, a remote display, no GPU driver) OpenGL is Mesa's llvmpipe, which
// compiles every shader variant with LLVM on the render thread (most of a
// second before the workspace shows) and maps the compiler (about 60 MiB);
// the software renderer draws the same interface at a fraction of that.
// Asking OpenGL itself would cost as much as using it. An explicit back end
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND) or LIBGL_ALWAYS_SOFTWARE decides first.
bool softwareSceneGraph(const QString& platform, const QStringList& serverExtensions, const QString& quickBackend,
    const QString& rhiBackend, const QString& alwaysSoftware);

} // namespace Startup
