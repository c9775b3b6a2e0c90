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
    // The data of the next complete event, unparsed: events without data or
    // with "[DONE]" are skipped. The view lasts until the next append.
    std::optional<QByteArrayView> nextData();
    // Received bytes not yet taken as events.
    qsizetype pending() const;
    void clear();

private:
    void compact();

    QByteArray m_buffer; // line breaks already unified
    QByteArray m_joined; // the data of an event with several data lines
    qsizetype m_start = 0; // first byte of the unfinished event
    qsizetype m_scanned = 0; // the search for a blank line resumes here
    bool m_carriageReturn = false; // a trailing "\r" waiting for the next byte
};

// The data of one event (its "data:" lines joined by line feeds) as a JSON
// object, or nothing when the event has no usable data.
std::optional<QJsonObject> eventData(QByteArrayView event);

// The data as a JSON object, or nothing when it is not one.
std::optional<QJsonObject> jsonObject(QByteArrayView data);

// Reads data of the plain form {"type":"response.output_text.delta","delta":"..."}
// (JSON white space allowed between tokens) without a JSON document: sets text
// to the delta's UTF-8 and returns true. Anything else, and any string the full
// parse might read differently (a lone surrogate, bytes that are not UTF-8, a
// control character), returns false for the caller to parse the data fully.
bool readPlainDelta(QByteArrayView data, QByteArray &text);

} // namespace Core
