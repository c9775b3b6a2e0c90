/*
 * Declares the conversation's state for QML as read-only properties that share one signal,
 * changed(), so a single emission refreshes every binding. LearningSpeech follows the same signal:
 * it stores audioKey() when a recording begins and drops the recording once the key differs.
 * Invokable calls drive the turns, and the private handlers carry the generation and reply they
 * were started for, so a late answer can be told apart from the running request.
 */
#pragma once

#include "learning/model/conversationrecords.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class LearningController;
class QNetworkReply;

namespace Learning {
// The forward declaration is enough for the Delivery alias below, because a shared_ptr may name an
// incomplete type.
class ConversationDelivery;
}

// The guided conversation with the mascot behind the context object
// "learningConversation": one request to the conversation service per turn,
// the learner answering with a prepared card or an own reply, and a review
// whose phrases can be kept as words.
class LearningConversation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)
    Q_PROPERTY(QVariantMap response READ response NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool replyPreparing READ replyPreparing NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
    Q_PROPERTY(QVariantList phrases READ phrases NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString topic READ topic NOTIFY changed)
    Q_PROPERTY(QVariantMap goal READ goal NOTIFY changed)
    Q_PROPERTY(int turns READ turns NOTIFY changed)
    Q_PROPERTY(int compactions READ compactions NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool retryAvailable READ retryAvailable NOTIFY changed)

public:
    // An empty endpoint and token select the built-in ones.
    LearningConversation(LearningController* controller, const QUrl& endpoint = QUrl(),
        const QByteArray& token = QByteArray(), QObject* parent = nullptr);
    ~LearningConversation() override;

    QVariantList messages() const;
    // LearningSpeech takes an empty map, or one whose "finished" entry is true, as nothing left to
    // answer and starts no recording.
    QVariantMap response() const;
    bool busy() const;
    bool replyPreparing() const;
    bool reviewing() const;
    QVariantMap review() const;
    QVariantList phrases() const;
    // Not sufficient alone for a spoken reply: LearningSpeech also wants reviewing() to be false
    // and audioKey() to be non-empty.
    bool canWrite() const;
    QString error() const;
    QString topic() const;
    QVariantMap goal() const;
    int turns() const;
    int compactions() const;
    bool active() const;
    bool retryAvailable() const;

    // Changes whenever the conversation moves on; empty while a turn runs.
    QString audioKey() const;

    Q_INVOKABLE void start(const QString& unit);
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void write(const QString& text);
    Q_INVOKABLE void retryOpening();
    Q_INVOKABLE void retryReply();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void finish();
    Q_INVOKABLE bool keepPhrase(int index, const QString& set);
    Q_INVOKABLE void restart();

    // Shorter time-out for tests.
    void setTimeout(int milliseconds);

signals:
    // Must follow a change of audioKey(), since LearningSpeech compares keys on this signal;
    // without it an outdated recording would run on.
    void changed();
    void replyAccepted();

private:
    using Delivery = std::shared_ptr<Learning::ConversationDelivery>;

    void send(const QString& reply, const QString& replyType);
    void clear();
    void watchController();
    // Takes the same pair that receive() and completed() are given, so a callback is matched with
    // its own request and not with whatever m_reply holds by then.
    bool current(quint64 generation, QNetworkReply* reply) const;
    void receive(quint64 generation, QNetworkReply* reply, const Delivery& delivery);
    void completed(quint64 generation, QNetworkReply* reply, const Delivery& delivery, const QString& sentReply,
        const QString& replyType);
    void accept(const QJsonObject& result, const QString& reply, const QString& replyType);

    LearningController* m_controller;
    QNetworkAccessManager m_network;
    // Turns null by itself when the reply is deleted, so it has to be tested before use.
    QPointer<QNetworkReply> m_reply;
    QUrl m_endpoint;
    QByteArray m_token;
    QString m_unit;
    QString m_profileId;
    QString m_error;
    QString m_pendingReply;
    QString m_pendingReplyType;
    QString m_preview;
    QJsonObject m_request;
    QJsonObject m_response;
    QJsonArray m_phrases;
    QJsonArray m_notes;
    bool m_reviewing = false;
    Learning::ConversationMemory m_memory;
    int m_turns = 0;
    int m_understood = 0;
    int m_support = 0;
    int m_written = 0;
    quint64 m_generation = 0;
    qint64 m_rateLimitedUntil = 0;
    // In milliseconds, as setTimeout() takes it: 95 seconds by default.
    int m_timeout = 95000;
};
