#pragma once

#include "core/replystream.h"
#include "core/request.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The client of the cloud translation service: runs one translation, image or
// insight request at a time, streams its result and reports it with the
// requester's revision. Without a client token it answers from the mock.
class Provider : public QObject
{
    Q_OBJECT

public:
    explicit Provider(QObject *parent = nullptr, const QUrl &endpoint = QUrl(),
                      const QByteArray &token = QByteArray());
    ~Provider() override;

    void start(const Request &request, bool mock = false);
    void cancel();
    bool live() const;
    // Handles the complete events received so far; only the reply handlers call it.
    void consume(const Request &request);

    // Shorter time-outs for tests: the whole transfer and the silence between data.
    void setTimeouts(int watchdogMs, int transferMs);

signals:
    void sourceVariety(quint64 revision, QVariantMap variety);
    void started(quint64 revision);
    void routing(quint64 revision, QString detected, QString target);
    void chunk(quint64 revision, QString text);
    void complete(quint64 revision, QString text, QString detected);
    void imageComplete(quint64 revision, QList<QString> translations, QString detected);
    void insightComplete(quint64 revision, QVariantMap result);
    void failed(quint64 revision, QString code, int retryAfter, QString detectedLanguage = QString());

private:
    QString refusal(const Request &request) const;
    void send(const Request &request);
    void onData(const Request &request, quint64 generation);
    void onFinished(const Request &request, quint64 generation);
    void onWatchdog();
    void onProgress();
    void runMock(const Request &request);
    void mockText(const Request &request);
    void later(int ms, const std::function<void()> &step);
    bool statusIsOk() const;

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_watchdog = nullptr;
    QTimer *m_silence = nullptr; // restarted whenever data moves
    Core::ReplyStream m_stream; // events, unparsed bytes and output of a 200 reply
    QByteArray m_body; // the body of any other reply, read once at its end
    quint64 m_generation = 0;
    QUrl m_endpoint;
    QByteArray m_token;
};
