/*
 * Turns compressed bytes into plain ones through zlib, brotli or zstd behind one interface.
 * create() picks the backend by name; the caller then repeats decode(), passing again whatever
 * input the returned Step did not count as consumed, and calls finish() when no more will come.
 * decode() turns away calls in a final state and keeps the totals, while the backend's run() moves
 * the data and leaves its verdict in the shared m_state and m_error. The totals let finish() tell
 * an empty body from a cut one and let runsAway() judge the expansion.
 */
#include "core/contentdecoder.h"

#include <QByteArray>

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <climits>

namespace {

// The largest window a zstd body may ask for over HTTP (RFC 9659): 8 MiB.
constexpr int zstdWindowLogMax = 23;

QString dataAfterEnd()
{
    return QStringLiteral("Data follows the end of the compressed stream");
}

// gzip members and zlib streams, one after another, or (named deflate) a
// single raw deflate stream: the first two bytes of each tell which.
class ZlibDecoder final : public ContentDecoder
{
public:
    explicit ZlibDecoder(bool rawAllowed)
        : ContentDecoder(40)
        , m_rawAllowed(rawAllowed)
    {
    }

    ~ZlibDecoder() override
    {
        // The zlib state exists only once a first member has started, which an empty body never
        // reaches.
        if (m_initialised)
            inflateEnd(&m_stream);
    }

protected:
    Step run(const char *input, qsizetype inputSize, char *output, qsizetype room) override
    {
        Step step;
        for (;;) {
            if (!m_open) {
                // The two bytes may arrive in separate calls, so they are kept in m_head and count
                // as consumed at once; the caller does not pass them again.
                while (m_headSize < 2 && step.consumed < inputSize)
                    m_head[m_headSize++] = uchar(input[step.consumed++]);
                if (m_headSize < 2) {
                    // No byte after a finished member is a proper end. A single stray byte leaves
                    // NeedsInput, which finish() turns into EndedEarly.
                    m_state = m_members > 0 && m_headSize == 0 ? State::Ended : State::NeedsInput;
                    return step;
                }
                if (!startMember())
                    return step;
            }
            // Tested after the head, so that a member ending just as the room fills, with no input
            // left, is reported as Ended and not as NeedsRoom.
            if (step.produced == room) {
                m_state = State::NeedsRoom;
                return step;
            }
            // The member's first bytes were held back to tell its wrapping.
            const bool fromHead = m_headFed < m_headSize;
            // If a fresh decoder gets 10 bytes, the first pass feeds the 2 in m_head and the next
            // continues at input + 2, so inflate() sees them in order.
            const char *in = fromHead ? reinterpret_cast<const char *>(m_head) + m_headFed : input + step.consumed;
            const qsizetype inSize = fromHead ? m_headSize - m_headFed : inputSize - step.consumed;
            // zlib counts in uInt, which is narrower than qsizetype on 64-bit systems; a larger
            // buffer is fed in several passes.
            const uInt inAvailable = uInt(qMin(inSize, qsizetype(UINT_MAX)));
            const uInt outAvailable = uInt(qMin(room - step.produced, qsizetype(UINT_MAX)));
            m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
            m_stream.avail_in = inAvailable;
            m_stream.next_out = reinterpret_cast<Bytef *>(output + step.produced);
            m_stream.avail_out = outAvailable;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype used = qsizetype(inAvailable - m_stream.avail_in);
            const qsizetype made = qsizetype(outAvailable - m_stream.avail_out);
            // Head bytes were counted as consumed when gathered, so only m_headFed moves here;
            // adding them to the step would count them twice.
            if (fromHead)
                m_headFed += int(used);
            else
                step.consumed += used;
            step.produced += made;
            if (result == Z_STREAM_END) {
                m_open = false;
                ++m_members;
                m_headSize = 0;
                m_headFed = 0;
                continue;
            }
            // Z_BUF_ERROR only says that no progress was possible with these buffers, which more
            // input or room cures. Other codes, such as a request for a preset dictionary, end the
            // decoding.
            if (result != Z_OK && result != Z_BUF_ERROR) {
                m_state = State::Broken;
                m_error = m_stream.msg ? QString::fromLatin1(m_stream.msg) : QStringLiteral("Invalid deflate data");
                return step;
            }
            const bool inputLeft = m_headFed < m_headSize || step.consumed < inputSize;
            // A full room outranks missing input, since inflate() may still hold output. The test
            // for no progress keeps the loop from spinning.
            if (step.produced == room || (used == 0 && made == 0) || !inputLeft) {
                m_state = step.produced == room ? State::NeedsRoom : State::NeedsInput;
                return step;
            }
        }
    }

private:
    bool startMember()
    {
        const bool gzip = m_head[0] == 0x1f && m_head[1] == 0x8b;
        // A zlib header has method 8 in its low four bits, a window code of at most 7 above them,
        // and a 16-bit value divisible by 31: 0x78 0x9c passes, as 0x789c is 30876, or 31 times
        // 996.
        const bool zlib = (m_head[0] & 0x0f) == Z_DEFLATED && (m_head[0] >> 4) <= 7
            && ((m_head[0] << 8) | m_head[1]) % 31 == 0;
        // Only gzip members and zlib streams can follow one another.
        if (m_members > 0 && (m_raw || (!gzip && !zlib))) {
            m_state = State::Broken;
            m_error = dataAfterEnd();
            return false;
        }
        if (!gzip && !zlib && !m_rawAllowed) {
            m_state = State::Broken;
            m_error = QStringLiteral("Not a gzip stream");
            return false;
        }
        // Set only after the checks above, which need the value of the member before.
        m_raw = !gzip && !zlib;
        // zlib reads the wrapping from this number: with MAX_WBITS at 15, 31 means gzip, 15 zlib
        // and -15 raw deflate.
        const int bits = gzip ? MAX_WBITS + 16 : zlib ? MAX_WBITS : -MAX_WBITS;
        const int result = m_initialised ? inflateReset2(&m_stream, bits) : inflateInit2(&m_stream, bits);
        m_initialised = m_initialised || result == Z_OK;
        if (result != Z_OK) {
            m_state = State::Broken;
            m_error = QStringLiteral("The deflate decoder could not start");
            return false;
        }
        m_open = true;
        m_headFed = 0;
        return true;
    }

    const bool m_rawAllowed;
    z_stream m_stream{};
    bool m_initialised = false;
    bool m_open = false;
    bool m_raw = false;
    int m_members = 0;
    uchar m_head[2] = {0, 0};
    int m_headSize = 0;
    int m_headFed = 0;
};

// One brotli stream; nothing may follow it.
class BrotliDecoder final : public ContentDecoder
{
public:
    BrotliDecoder()
        : ContentDecoder(100)
        , m_decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr))
    {
    }

    ~BrotliDecoder() override
    {
        if (m_decoder)
            BrotliDecoderDestroyInstance(m_decoder);
    }

protected:
    Step run(const char *input, qsizetype inputSize, char *output, qsizetype room) override
    {
        // decode() returns early for an ended stream without input, so getting here in that state
        // means that more bytes came.
        if (!m_decoder || m_state == State::Ended) {
            m_state = State::Broken;
            m_error = m_decoder ? dataAfterEnd() : QStringLiteral("The brotli decoder could not start");
            return {};
        }
        size_t availableIn = size_t(inputSize);
        const auto *nextIn = reinterpret_cast<const uint8_t *>(input);
        size_t availableOut = size_t(room);
        auto *nextOut = reinterpret_cast<uint8_t *>(output);
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(m_decoder, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        // Brotli counts down what is left: 100 bytes given and 30 left means 70 consumed.
        const Step step{qsizetype(size_t(inputSize) - availableIn), qsizetype(size_t(room) - availableOut)};
        switch (result) {
        case BROTLI_DECODER_RESULT_ERROR:
            m_state = State::Broken;
            m_error = QString::fromLatin1(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(m_decoder)));
            break;
        case BROTLI_DECODER_RESULT_SUCCESS:
            // Excess bytes in the same call break the stream too, though the step still reports
            // the output made before them.
            m_state = availableIn > 0 ? State::Broken : State::Ended;
            if (availableIn > 0)
                m_error = dataAfterEnd();
            break;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
            m_state = State::NeedsInput;
            break;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            m_state = State::NeedsRoom;
            break;
        }
        return step;
    }

private:
    BrotliDecoderState *m_decoder;
};

// zstd frames, one after another.
class ZstdDecoder final : public ContentDecoder
{
public:
    ZstdDecoder()
        : ContentDecoder(100)
        , m_stream(ZSTD_createDStream())
    {
        // A frame that asks for a larger window then fails in ZSTD_decompressStream() instead of
        // making it allocate that much.
        if (m_stream)
            ZSTD_DCtx_setParameter(m_stream, ZSTD_d_windowLogMax, zstdWindowLogMax);
    }

    ~ZstdDecoder() override { ZSTD_freeDStream(m_stream); }

protected:
    Step run(const char *input, qsizetype inputSize, char *output, qsizetype room) override
    {
        if (!m_stream) {
            m_state = State::Broken;
            m_error = QStringLiteral("The zstd decoder could not start");
            return {};
        }
        ZSTD_inBuffer in{input, size_t(inputSize), 0};
        ZSTD_outBuffer out{output, size_t(room), 0};
        for (;;) {
            const size_t before = in.pos + out.pos;
            const size_t result = ZSTD_decompressStream(m_stream, &out, &in);
            if (ZSTD_isError(result)) {
                m_state = State::Broken;
                m_error = QString::fromLatin1(ZSTD_getErrorName(result));
                break;
            }
            // 0: a frame ended and is flushed; another may follow.
            if (result == 0) {
                // Ended holds only if the input is used up. With input and room left the loop
                // starts the next frame; with input but no room the state becomes NeedsRoom, so
                // that the caller comes back.
                m_state = State::Ended;
                if (in.pos < in.size && out.pos < out.size)
                    continue;
                if (in.pos < in.size)
                    m_state = State::NeedsRoom;
                break;
            }
            if (out.pos == out.size) {
                m_state = State::NeedsRoom;
                break;
            }
            // Comes after the room test because a full output may hide more that zstd still holds.
            if (in.pos == in.size || in.pos + out.pos == before) {
                m_state = State::NeedsInput;
                break;
            }
        }
        return {qsizetype(in.pos), qsizetype(out.pos)};
    }

private:
    ZSTD_DStream *m_stream;
};

} // namespace

std::unique_ptr<ContentDecoder> ContentDecoder::create(QByteArrayView encoding)
{
    const QByteArray name = encoding.trimmed().toByteArray().toLower();
    // Only the name deflate allows raw streams. A body named gzip may still be zlib-wrapped, since
    // startMember() goes by its bytes.
    if (name == "gzip" || name == "x-gzip" || name == "deflate")
        return std::make_unique<ZlibDecoder>(name == "deflate");
    if (name == "br")
        return std::make_unique<BrotliDecoder>();
    if (name == "zstd")
        return std::make_unique<ZstdDecoder>();
    return nullptr;
}

ContentDecoder::ContentDecoder(double ratioLimit)
    : m_ratioLimit(ratioLimit)
{
}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Step ContentDecoder::decode(const char *input, qsizetype inputSize, char *output, qsizetype room)
{
    if (m_state == State::Broken || m_state == State::EndedEarly || room < 0)
        return {};
    // Ended is not final when input comes: another gzip member or zstd frame may follow. An empty
    // call must stop here, or the brotli backend would take it for excess data.
    if (m_state == State::Ended && inputSize == 0)
        return {};
    const Step step = run(input, inputSize, output, room);
    m_consumed += step.consumed;
    m_produced += step.produced;
    return step;
}

// Call this only once the output is drained: a stream still in NeedsRoom counts as cut short even
// if all its input was there. Ended and Broken stay as they are.
ContentDecoder::State ContentDecoder::finish()
{
    // An empty body is no stream at all, and Qt takes it as such.
    if (m_state == State::NeedsInput || m_state == State::NeedsRoom)
        m_state = m_consumed == 0 ? State::Ended : State::EndedEarly;
    if (m_state == State::EndedEarly)
        m_error = QStringLiteral("The compressed stream ends early");
    return m_state;
}

bool ContentDecoder::runsAway(qint64 threshold) const
{
    // The test for zero consumed bytes also guards the division below.
    if (threshold == -1 || m_produced <= threshold || m_consumed == 0)
        return false;
    // Past the threshold, 50000 bytes from 1000 give 50: too much for gzip's 40, within brotli's
    // 100.
    return double(m_produced) / double(m_consumed) > m_ratioLimit;
}
