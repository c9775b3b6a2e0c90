/*
 * Combines three flags learned from the settings portal with a look at GTK's own configuration.
 * The constructor subscribes to the portal's change signal and requests the current values.
 * Answers and signals both go through unwrap into apply, which stores a flag and calls changed
 * when the overall result flips. Until the first answer arrives, or without a session bus,
 * highContrast rests on fileTheme alone.
 */
#include "desktop/platform/desktopcontrast.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString contrastKey = QStringLiteral("contrast");
const QString a11yGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString highContrastKey = QStringLiteral("high-contrast");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString themeKey = QStringLiteral("gtk-theme");

// The portal's Read wraps the value in one variant more than ReadOne does.
QVariant unwrap(QVariant value)
{
    // Loops instead of unwrapping once, so that Read answers and change signals end up as the same
    // plain value.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopContrast::DesktopContrast(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the first reads, so that a change made while they are under way is not
    // missed. The slot is found by its text signature, so renaming onSettingChanged means changing
    // it here too.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QDBusMessage)));
    read(appearanceGroup, contrastKey);
    read(a11yGroup, highContrastKey);
    read(interfaceGroup, themeKey);
}

bool DesktopContrast::highContrast() const
{
    // One source is enough. The files come last and are read only while all three flags are false.
    return m_portalContrast || m_gnomeHighContrast || m_portalTheme || fileTheme();
}

bool DesktopContrast::highContrastTheme(const QString& name)
{
    // GNOME's "HighContrast" and "HighContrastInverse", MATE's "ContrastHigh…".
    const QString folded = name.toLower().remove(u'-').remove(u'_').remove(u' ');
    return folded.contains(QLatin1String("highcontrast")) || folded.contains(QLatin1String("contrasthigh"));
}

void DesktopContrast::read(const QString& group, const QString& key)
{
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
        QStringLiteral("Read"));
    message << group << key;
    // Never started on demand here: a portal that is not running has nothing to say.
    message.setAutoStartService(false);
    // After 2000 ms without an answer the call ends as an error, which leaves the flag as it is.
    // The watcher is a child of this object, so no answer is handled after its destruction.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            apply(group, key, unwrap(QVariant::fromValue(reply.value())));
    });
}

void DesktopContrast::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3)
        apply(arguments.at(0).toString(), arguments.at(1).toString(), unwrap(arguments.at(2)));
}

void DesktopContrast::apply(const QString& group, const QString& key, const QVariant& value)
{
    // Taken before a flag is altered, so that only a change of the overall result is announced. If
    // the GNOME switch is already on, a high-contrast theme arriving as well does not call
    // changed.
    const bool before = highContrast();
    // Only 1 counts as a request for contrast. A value that is not a number converts to 0 and
    // clears the flag.
    if (group == appearanceGroup && key == contrastKey)
        m_portalContrast = value.toUInt() == 1;
    else if (group == a11yGroup && key == highContrastKey)
        m_gnomeHighContrast = value.toBool();
    else if (group == interfaceGroup && key == themeKey)
        m_portalTheme = highContrastTheme(value.toString());
    else
        return;
    if (highContrast() != before && changed)
        changed();
}

// GTK_THEME overrides the theme of settings.ini; both are cheap to read.
bool DesktopContrast::fileTheme() const
{
    // A variable that is set decides alone, even when it names an ordinary theme. The part after a
    // colon is a variant: "HighContrast:dark" is judged as "HighContrast".
    const QString variable = qEnvironmentVariable("GTK_THEME");
    if (!variable.isEmpty())
        return highContrastTheme(variable.section(u':', 0, 0));
    // Where GTK itself looks.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    // The first file that names a theme decides, so gtk-3.0 counts only when gtk-4.0 has no file
    // or no theme name.
    for (const char* folder : {"gtk-4.0", "gtk-3.0"}) {
        const QString path = config + u'/' + QLatin1String(folder) + QStringLiteral("/settings.ini");
        if (!QFileInfo::exists(path))
            continue;
        const QSettings settings(path, QSettings::IniFormat);
        const QString theme = settings.value(QStringLiteral("Settings/gtk-theme-name")).toString();
        if (!theme.isEmpty())
            return highContrastTheme(theme);
    }
    return false;
}
