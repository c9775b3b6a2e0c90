#pragma once

#include "update/updatefeed.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSettings>
#include <QSslConfiguration>

#include <optional>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QNetworkReply;
class QSaveFile;

namespace Updates {

// The licence notices of the installation: every "*.txt" file of folder in
// file-name order ignoring case, "Font-Awesome.txt" left out (its icons carry
// their notice in the About text), each as its name, a blank line, its content
// and a blank line. Empty when there are none.
QString licenceNotices(const QString& folder);

// Where the updater fetches from and what it trusts. The defaults are the build
// settings and the platform's own trust store; tests inject their own.
struct Options
{
    QString host = UpdateConfig::host();
    // Port actually connected to; 0 keeps the address's own. Tests point the
    // fixed package address at a local server with it.
    int connectPort = 0;
    QByteArray publicDer = UpdateConfig::publicDer();
    // Unset: the platform's default, fetched at the first request, since making
    // it loads the TLS library and the system's certificates.
    std::optional<QSslConfiguration> ssl;
    QString version;        // empty: the running version
    QString cacheFolder;    // empty: the cache location
    QString applicationDir; // empty: the executable's folder
    QStringList arguments;  // empty: the application's command line
    qint64 processId = 0;   // the process the installer waits for; 0: this one
    int checkLimitMs = 20000;
    int downloadLimitMs = 600000;
    int installLimitMs = 180000;
    int firstCheckMs = 8000;
    int hourlyMs = 3600000;
    std::function<void()> quit; // empty: end the event loop
};

// The folder for downloaded packages and hand-off folders: cacheFolder + "/updates".
QString updatesFolder(const QString& cacheFolder);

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
    Q_PROPERTY(bool supported READ supported CONSTANT)
    Q_PROPERTY(bool packageManaged READ packageManaged CONSTANT)
    Q_PROPERTY(QString productUrl READ productUrl CONSTANT)
    Q_PROPERTY(QString notices READ notices NOTIFY changed)

public:
    // Only an enabled updater schedules automatic checks. The parent never
    // deletes it. An empty settings path selects the common settings store,
    // any other an INI file.
    Updater(QObject* parent, bool enabled, const QString& settingsPath = QString());
    Updater(QObject* parent, bool enabled, const QString& settingsPath, const Updates::Options& options);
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
    bool supported() const { return true; }
    bool packageManaged() const;
    QString productUrl() const;
    // Read afresh from the bundle's licences folder on every call.
    QString notices() const;
    bool enabled() const;
    // The file the last download was written to.
    QString packagePath() const { return m_packagePath; }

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
    void stop();
    void transition(const QString& state);
    void begin(const QUrl& url);
    void consume();
    void finished();
    void launchInstaller();
    void pollInstaller(const QString& folder, qint64 generation);
    void automaticTick();
    void cleanCache();
    QString cacheFolder() const;
    QString applicationDir() const;
    QString runningVersion() const;

    Updates::Options m_options;
    QNetworkAccessManager m_network;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QSettings> m_settings;
    QTimer m_watchdog;
    QTimer m_firstCheck;
    QTimer m_hourly;
    QString m_state = QStringLiteral("idle");
    QString m_error;
    QString m_packagePath;
    QByteArray m_feed;
    Updates::Release m_release;
    QDateTime m_lastChecked;
    bool m_automatic = true;
    bool m_downloading = false;
    qint64 m_received = 0;
    qint64 m_generation = 0;
    QCryptographicHash m_digest { QCryptographicHash::Sha256 };
    std::unique_ptr<QSaveFile> m_saveFile;
    bool m_enabled;
};
