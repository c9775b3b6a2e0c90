#include "update/updater.h"

#include "buildsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const QString automaticKey = QStringLiteral("updates/automatic");
const QString lastCheckedKey = QStringLiteral("updates/lastChecked");

} // namespace

QString Updates::licenceNotices(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable,
        QDir::Name | QDir::IgnoreCase);
    QString notices;
    for (const QString& name : names) {
        if (name.compare(QLatin1String("Font-Awesome.txt"), Qt::CaseInsensitive) == 0)
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        notices += name + QStringLiteral("\n\n") + QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }
    return notices;
}

// The feed check and the installer hand-off are not built yet: the updater
// stays idle and schedules nothing, so it never claims a result it has not got.
Updater::Updater(QObject* parent, bool enabled, const QString& settingsPath)
    : QObject(parent)
    , m_enabled(enabled)
{
    if (settingsPath.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
            QStringLiteral("ZidorirezoVuzividadaz"), QStringLiteral("Zidaririzi"));
    else
        m_settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
    m_automatic = m_settings->value(automaticKey, true).toBool();
}

Updater::~Updater() = default;

QString Updater::state() const
{
    return m_state;
}

QString Updater::error() const
{
    return m_error;
}

QString Updater::availableVersion() const
{
    return m_availableVersion;
}

double Updater::progress() const
{
    return m_progress;
}

bool Updater::automatic() const
{
    return m_automatic;
}

void Updater::setAutomatic(bool value)
{
    if (m_automatic == value)
        return;
    m_automatic = value;
    m_settings->setValue(automaticKey, value);
    m_settings->sync();
    emit changed();
}

bool Updater::busy() const
{
    return m_state == QLatin1String("checking") || m_state == QLatin1String("downloading")
        || m_state == QLatin1String("verifying");
}

QString Updater::lastChecked() const
{
    return m_settings->value(lastCheckedKey).toString();
}

QString Updater::version() const
{
    return QStringLiteral(SARVEL_VERSION);
}

bool Updater::packageManaged() const
{
    return false;
}

QString Updater::productUrl() const
{
    return QStringLiteral(SARVEL_PRODUCT_URL);
}

QString Updater::notices() const
{
    return Updates::licenceNotices(QCoreApplication::applicationDirPath()
        + QStringLiteral("/../Resources/licenses"));
}

bool Updater::enabled() const
{
    return m_enabled;
}

void Updater::fail(const QString& code)
{
    m_state = QStringLiteral("error");
    m_error = code;
    emit changed();
}

void Updater::check()
{
}

void Updater::download()
{
}

void Updater::cancel()
{
    // A verification cannot be cancelled, and a failure stays visible.
    if (m_state != QLatin1String("checking") && m_state != QLatin1String("downloading"))
        return;
    m_state = m_availableVersion.isEmpty() ? QStringLiteral("idle") : QStringLiteral("available");
    m_error.clear();
    emit changed();
}

void Updater::install(const QString&)
{
}

void Updater::openSystemUpdater()
{
}
