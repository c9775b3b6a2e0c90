#pragma once

#include <QObject>
#include <QString>

// The update client behind the context object "updates".
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    // Only an enabled updater schedules automatic checks. The parent never deletes it.
    Updater(QObject* parent, bool enabled);
    ~Updater() override;

    QString state() const;
    QString error() const;
    bool automatic() const;
    void setAutomatic(bool value);
    bool busy() const;
    QString version() const;
    bool enabled() const;

    // Stops any work and shows the failure code.
    void fail(const QString& code);

    Q_INVOKABLE void check();
    Q_INVOKABLE void download();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void install(const QString& failureMessage = QString());

signals:
    void changed();
    void updateAvailable();

private:
    bool m_enabled;
    bool m_automatic = true;
    QString m_state = QStringLiteral("idle");
    QString m_error;
};
