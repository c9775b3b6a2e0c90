#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class LearningController;

// The guided conversation with the mascot behind the context object
// "learningConversation".
class LearningConversation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // An empty endpoint and token select the built-in ones.
    LearningConversation(LearningController* controller, const QUrl& endpoint = QUrl(),
        const QByteArray& token = QByteArray(), QObject* parent = nullptr);
    ~LearningConversation() override;

    QString state() const;
    QString error() const;

signals:
    void changed();

private:
    LearningController* m_controller;
    QUrl m_endpoint;
    QByteArray m_token;
    QString m_state = QStringLiteral("idle");
    QString m_error;
};
