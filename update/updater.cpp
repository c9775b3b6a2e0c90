#include "update/updater.h"

#include "buildsettings.h"

// The feed check and the installer hand-off are not built yet: the updater
// stays idle and schedules nothing, so it never claims a result it has not got.
Updater::Updater(QObject* parent, bool enabled)
    : QObject(parent)
    , m_enabled(enabled)
{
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

bool Updater::automatic() const
{
    return m_automatic;
}

void Updater::setAutomatic(bool value)
{
    if (m_automatic == value)
        return;
    m_automatic = value;
    emit changed();
}

bool Updater::busy() const
{
    return m_state == QLatin1String("checking") || m_state == QLatin1String("downloading")
        || m_state == QLatin1String("verifying");
}

QString Updater::version() const
{
    return QStringLiteral(SARVEL_VERSION);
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
    if (m_state == QLatin1String("idle"))
        return;
    m_state = QStringLiteral("idle");
    m_error.clear();
    emit changed();
}

void Updater::install(const QString&)
{
}
