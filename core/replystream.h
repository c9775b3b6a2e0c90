#pragma once

#include "core/direction.h"
#include "core/eventstream.h"
#include "core/partialreader.h"
#include "core/request.h"
#include "core/servicefailure.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <optional>

namespace Core {

// One thing a reply's stream tells its requester, in the order it is to be told.
struct StreamSignal
{
    enum class Kind { Variety, Routing, Chunk, Complete, ImageComplete, InsightComplete, Failed, Abort };
    Kind kind = Kind::Abort;
    QString text; // chunk and complete
    QString detected; // routing, complete, imageComplete
    QString target; // routing
    QList<QString> translations; // imageComplete
    QVariantMap record; // sourceVariety and insightComplete
    Failure failure; // failed
};

// Reads the server-sent events of one translation reply with status 200 and
// turns them into the requester's signals. It is fed the received bytes as they
// come and never calls out, so the Provider can stop between any two signals.
class ReplyStream
{
public:
    static constexpr qsizetype outputLimit = 524288;
    static constexpr qsizetype sizeLimit = 1048576;

    explicit ReplyStream(const Request &request = Request());

    void append(const QByteArray &bytes);
    // Unparsed bytes plus collected output: what the 1 MiB limit measures.
    qsizetype size() const;
    // The next signal, or nothing when the stream waits for more bytes or has
    // given its final signal. Kind::Abort asks for the transfer to be aborted.
    std::optional<StreamSignal> next();

    bool done() const { return m_done; }
    bool routed() const { return m_routed; }
    const QByteArray &output() const { return m_reader.output(); }

private:
    enum class Type { Text, Image, Insight };

    void handle(const QJsonObject &event);
    void delta(const QByteArray &text);
    void completed(const QJsonObject &event);
    void finish(StreamSignal signal);
    void route(const QString &detected, const QString &target);
    void fail(const QString &code, int retryAfter, const QString &detected);

    Request m_request;
    Direction m_direction;
    Type m_type = Type::Text;
    EventStream m_events;
    PartialReader m_reader;
    QByteArray m_delta; // the text of the plain delta being read
    std::deque<StreamSignal> m_queue;
    bool m_done = false;
    bool m_routed = false;
};

} // namespace Core
