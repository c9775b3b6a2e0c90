#pragma once

#include <QObject>
#include <QString>

// The voice and OCR packs in the bundle's resources folder, behind the context
// object "languagePacks".
class LanguagePacks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit LanguagePacks(QObject* parent = nullptr);

    QString state() const;
    QString error() const;

signals:
    void changed();

private:
    QString m_state = QStringLiteral("idle");
    QString m_error;
};
