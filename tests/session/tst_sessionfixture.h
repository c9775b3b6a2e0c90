#pragma once

// Shared set-up of the session tests: a private settings file, a private
// store folder, a settable clock and quick timers.
#include "session/session.h"
#include "core/historystore.h"
#include "core/provider.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class SessionFixture
{
public:
    // Keeps every settings store and the platform folders of this process away from the real home.
    static void isolateProcess()
    {
        QStandardPaths::setTestModeEnabled(true);
        static QTemporaryDir home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    }

    SessionFixture() { HistoryStore::setDirectory(m_dir.filePath(QStringLiteral("store"))); }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }
    QString folder() const { return m_dir.path(); }

    // Writes raw values into the settings file before a session reads it.
    void store(const QString &key, const QVariant &value) const
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }

    QVariant stored(const QString &key) const
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        return settings.value(key);
    }

    // A session on this fixture's files; the timers run fast and the clock is ours.
    std::unique_ptr<Session> session(const QUrl &endpoint = QUrl(), const QByteArray &token = QByteArray())
    {
        auto session = std::make_unique<Session>(nullptr, endpoint, token, settingsPath());
        session->setClock([this] { return now; });
        session->setTimerIntervals(typingPauseMs, countdownTickMs);
        return session;
    }

    static Provider *translationProvider(Session &session)
    {
        return session.findChild<Provider *>(QStringLiteral("translationProvider"));
    }

    qint64 now = 1700000000000;
    int typingPauseMs = 60;
    int countdownTickMs = 10;

private:
    QTemporaryDir m_dir;
};
