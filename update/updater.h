#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

namespace Updates {

// The licence notices of the installation: every "*.txt" file of folder in
// file-name order ignoring case, "Font-Awesome.txt" left out (its icons carry
// their notice in the About text), each as its name, a blank line, its content
// and a blank line. Empty when there are none.
QString licenceNotices(const QString& folder);

} // namespace Updates

// The update client behind the context object "updates".
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString lastChecked READ lastChecked NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool packageManaged READ packageManaged CONSTANT)
    Q_PROPERTY(QString productUrl READ productUrl CONSTANT)
    Q_PROPERTY(QString notices READ notices NOTIFY changed)

public:
    // Only an enabled updater schedules automatic checks. The parent never
    // deletes it. An empty settings path selects the common settings store,
    // any other an INI file.
    Updater(QObject* parent, bool enabled, const QString& settingsPath = QString());
    ~Updater() override;

    QString state() const;
    QString error() const;
    QString availableVersion() const;
    double progress() const;
    bool automatic() const;
    void setAutomatic(bool value);
    bool busy() const;
    QString lastChecked() const;
    QString version() const;
    bool packageManaged() const;
    QString productUrl() const;
    // Read afresh from the bundle's licences folder on every call.
    QString notices() const;
    bool enabled() const;

    // Stops any work and shows the failure code.
    void fail(const QString& code);

    Q_INVOKABLE void check();
    Q_INVOKABLE void download();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void install(const QString& failureMessage = QString());
    Q_INVOKABLE void openSystemUpdater();

signals:
    void changed();
    void updateAvailable();

private:
    bool m_enabled;
    std::unique_ptr<QSettings> m_settings;
    bool m_automatic = true;
    QString m_state = QStringLiteral("idle");
    QString m_error;
    QString m_availableVersion;
    double m_progress = 0;
};
