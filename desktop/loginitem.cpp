#include "desktop/loginitem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace LoginItem {

QString quoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : argument) {
        if (character == QLatin1Char('"') || character == QLatin1Char('`') || character == QLatin1Char('$')
            || character == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += character;
    }
    quoted += QLatin1Char('"');
    // The string escapes are undone before the quoting, so every backslash is
    // doubled once more; "%" would start a field code.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QString entry(const QString& executable)
{
    if (executable.isEmpty())
        return {};
    for (const QChar character : executable) {
        if (character.category() == QChar::Other_Control)
            return {};
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Sarvel\n"
                          "Exec=%1 --tray\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quoteArgument(executable));
}

namespace {

QString baseFolder(const char* variable, const QString& fallback)
{
    const QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QDir::homePath() + fallback;
    return folder;
}

// Points path at target, replacing an older link in one step.
bool placeLink(const QString& target, const QString& path)
{
    if (QFileInfo(path).symLinkTarget() == target)
        return true;
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QDir().mkpath(QFileInfo(path).path()) || !QFile::link(target, fresh))
        return false;
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

} // namespace

QString entryPath(const QString& bundleId)
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/autostart/") + bundleId
        + QStringLiteral(".desktop");
}

QString launcherPath(const QString& bundleId)
{
    return baseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")) + u'/' + bundleId
        + QStringLiteral("/launch-at-sign-in");
}

void update(bool enabled, const QString& bundleId, const QString& executable)
{
    const QString path = entryPath(bundleId);
    const QString launcher = launcherPath(bundleId);
    if (!enabled) {
        QFile::remove(path);
        QFile::remove(launcher);
        return;
    }
    // GLib-based sessions look for the Exec line's program before they undo
    // "%%", so they skip an entry whose path holds "%": such a path is started
    // through a link whose own path has none.
    QString started = executable;
    if (executable.contains(u'%') && !launcher.contains(u'%') && placeLink(executable, launcher))
        started = launcher;
    else
        QFile::remove(launcher);
    const QString content = entry(started);
    if (content.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content.toUtf8());
    file.commit();
}

} // namespace LoginItem
