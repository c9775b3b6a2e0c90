#include "desktop/loginitem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString entryPath(const QString& bundleId)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + bundleId + QStringLiteral(".desktop");
}

void update(bool enabled, const QString& bundleId, const QString& executable)
{
    const QString path = entryPath(bundleId);
    if (!enabled) {
        QFile::remove(path);
        return;
    }
    const QString content = entry(executable);
    if (content.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content.toUtf8());
    file.commit();
}

} // namespace LoginItem
