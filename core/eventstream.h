#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace Core {

// Splits a server-sent event stream into the JSON data of its events. Bytes may
// arrive in pieces of any size: a "\r\n" pair split between two pieces still
// counts as one line feed, and each byte is looked at a bounded number of times,
// so reading a reply costs time linear in its size.
class EventStream
{
public:
    void append(const QByteArray &bytes);
    // The data object of the next complete event; events without data, with
    // "[DONE]" or with data that is not a JSON object are skipped.
    std::optional<QJsonObject> next();
    // Received bytes not yet taken as events.
    qsizetype pending() const;
    void clear();

private:
    void compact();

    QByteArray m_buffer; // line breaks already unified
    qsizetype m_start = 0; // first byte of the unfinished event
    qsizetype m_scanned = 0; // the search for a blank line resumes here
    bool m_carriageReturn = false; // a trailing "\r" waiting for the next byte
};

// The data of one event (its "data:" lines joined by line feeds) as a JSON
// object, or nothing when the event has no usable data.
std::optional<QJsonObject> eventData(QByteArrayView event);

} // namespace Core
