#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Learning {

// Receives one conversation reply body, chunk by chunk, as a plain JSON result
// or as an event stream with an optional preview, and ends either completed
// (with a checked result) or failed (with an error code). Memory stays bounded
// by the reply limits, and each byte is looked at a bounded number of times.
class ConversationDelivery
{
public:
    ConversationDelivery(const QString &unit, int turn, const QString &name);

    // One body chunk with the reply's Content-Type; nothing once completed or failed.
    void push(const QByteArray &data, const QByteArray &contentType);
    // The body is complete.
    void finish(const QByteArray &contentType);

    bool media(const QByteArray &contentType);
    void line(QByteArray line);
    void event(const QByteArray &data);
    void accept(const QJsonObject &result);
    void reject(const QString &code);

    // Read by the owner.
    QString preview;
    QString error;
    QJsonObject result;
    int retryAfter = 0;
    bool completed = false;

private:
    enum Kind { Unknown, Json, Stream };

    bool done() const { return completed || !error.isEmpty(); }
    void splitLines();

    Kind m_kind = Unknown;
    QByteArray m_contentType; // the header the kind was taken from
    QString m_unit;
    QString m_name;
    int m_turn = 0;
    int m_received = 0;
    int m_eventBytes = 0;
    bool m_firstLine = true;
    bool m_pendingCR = false;
    bool m_previewSeen = false;
    QByteArray m_buffer; // the whole body for JSON, the unterminated line for a stream
    qsizetype m_scanned = 0; // leading bytes of m_buffer known to hold no line end
    QByteArray m_eventData;
};

} // namespace Learning
