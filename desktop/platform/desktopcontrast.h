#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>

// Whether the desktop asks for high contrast: the settings portal's contrast
// key, GNOME's high-contrast switch and a high-contrast GTK theme name (from
// the portal, GTK_THEME or GTK's settings.ini). The portal is read without
// blocking and followed through its change signal.
class DesktopContrast : public QObject
{
    Q_OBJECT

public:
    explicit DesktopContrast(QObject* parent = nullptr);

    bool highContrast() const;
    // Called when a portal answer or change altered the result.
    std::function<void()> changed;

    // Whether a GTK theme name is one of the high-contrast themes.
    static bool highContrastTheme(const QString& name);

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);
    bool fileTheme() const;

    bool m_portalContrast = false;
    bool m_gnomeHighContrast = false;
    bool m_portalTheme = false;
};
