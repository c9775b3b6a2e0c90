/*
 * Gives Platform its default behaviour and chooses the implementation to run with. create prefers
 * a factory installed through setFactory, then X11 when Qt runs on xcb, and otherwise
 * NullPlatform. A factory has to be installed before create is called to have an effect.
 */
#include "desktop/platform/platform.h"

#include "desktop/platform/nullplatform.h"
#include "desktop/platform/x11platform.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::function<std::unique_ptr<Platform>()>& factory()
{
    static std::function<std::unique_ptr<Platform>()> installed;
    return installed;
}

} // namespace

bool Platform::grabKey(int, QKeyCombination)
{
    return false;
}

void Platform::releaseKey(int)
{
}

bool Platform::globalShortcutsAvailable() const
{
    return true;
}

bool Platform::screenCaptureAvailable() const
{
    return true;
}

bool Platform::restoresMinimized() const
{
    return true;
}

quint64 Platform::activeProcess()
{
    return 0;
}

bool Platform::activateProcess(quint64)
{
    return false;
}

void Platform::setTaskbarEntry(QWindow*, bool)
{
}

// The reader captures nothing, so it may outlive the platform it came from.
Platform::SelectionReader Platform::selectionReader() const
{
    return [](quint64, int) { return SelectedText(); };
}

QString Platform::executablePath(quint64 process)
{
    if (process == 0)
        return {};
    // The link of a process that has ended (or belongs to another user) cannot be read.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(process)).symLinkTarget();
}

std::unique_ptr<Platform> Platform::create()
{
    if (factory())
        return factory()();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A null result falls through to NullPlatform.
        if (auto platform = X11Platform::create())
            return platform;
    }
    return std::make_unique<NullPlatform>();
}

void Platform::setFactory(std::function<std::unique_ptr<Platform>()> installed)
{
    factory() = std::move(installed);
}
