#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>

// Decodes a body sent with a Content-Encoding (gzip, deflate, br or zstd) one
// step at a time, writing no more output than the room it is given, so that
// the caller holds decoded bytes to its own bound however far the stream
// expands. It accepts what Qt's transport accepts: deflate wrapped in zlib or
// raw, gzip members and zstd frames one after another.
class ContentDecoder
{
public:
    enum class State {
        NeedsInput, // took all it was given and wants more
        NeedsRoom, // filled the room; it may hold more output
        Ended, // the stream ended where it should
        Broken, // the input is not a stream of this encoding
        EndedEarly, // the input ended before the stream did (set by finish())
    };

    struct Step
    {
        qsizetype consumed = 0;
        qsizetype produced = 0;
    };

    // The decoder for one Content-Encoding token, or none for an encoding it
    // does not know ("identity" included: there is nothing to decode).
    static std::unique_ptr<ContentDecoder> create(QByteArrayView encoding);
    virtual ~ContentDecoder();

    // Decodes from input into output, at most room bytes of it.
    Step decode(const char *input, qsizetype inputSize, char *output, qsizetype room);
    // The input is over: a stream begun and not ended ended early.
    State finish();
    State state() const { return m_state; }
    QString errorString() const { return m_error; }

    qint64 consumed() const { return m_consumed; }
    qint64 produced() const { return m_produced; }
    // Qt's guard against a decompression bomb: past threshold decoded bytes
    // (-1: never), more than 40 per encoded byte for gzip and deflate, or 100
    // for br and zstd.
    bool runsAway(qint64 threshold) const;

protected:
    explicit ContentDecoder(double ratioLimit);
    // One backend step: sets m_state (and m_error when Broken).
    virtual Step run(const char *input, qsizetype inputSize, char *output, qsizetype room) = 0;

    State m_state = State::NeedsInput;
    QString m_error;

private:
    double m_ratioLimit;
    qint64 m_consumed = 0;
    qint64 m_produced = 0;
};
