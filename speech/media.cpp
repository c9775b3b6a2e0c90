#include "speech/media.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

struct Loaded
{
    bool tried = false;
    Media::Backend* backend = nullptr;
    QString path;
};

Loaded& loaded()
{
    static Loaded state;
    return state;
}

QString defaultPath()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.endsWith(QLatin1String("/Contents/MacOS")))
        return folder + QStringLiteral("/../Frameworks/SarvelMedia.so");
    // Development layouts (tests, benchmarks) find the module where the build put it.
    return QStringLiteral(SARVEL_MEDIA_MODULE);
}

} // namespace

namespace Media {

Backend* backend()
{
    Loaded& state = loaded();
    if (state.tried)
        return state.backend;
    state.tried = true;
    // Never unloaded: the objects it makes may outlive any one user.
    QLibrary library(state.path.isEmpty() ? defaultPath() : state.path);
    if (!library.load()) {
        qWarning("Sarvel could not load its audio module: %s", qPrintable(library.errorString()));
        return nullptr;
    }
    if (auto entry = reinterpret_cast<SarvelMediaEntry>(library.resolve("sarvelMediaBackend")))
        state.backend = entry();
    return state.backend;
}

void useModule(const QString& path)
{
    Loaded& state = loaded();
    state.tried = false;
    state.backend = nullptr;
    state.path = path;
}

} // namespace Media
