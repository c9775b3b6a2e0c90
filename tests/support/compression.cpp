/*
 * Builds compressed test bodies in memory. Both public builders go through encode(), which chooses
 * a zlib, Brotli or zstd routine by name and gives an empty array for a name it does not know.
 * Each routine feeds the same piece a number of times, asks its library to finish on the last
 * round, and collects the output through a 64 KiB buffer.
 */
#include "support/compression.h"

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

namespace TestSupport {

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// One zlib stream (gzip, zlib or raw by windowBits) of the pieces in turn.
QByteArray deflateStream(int windowBits, const QByteArray &piece, qint64 times)
{
    // The braces zero the allocator fields, which tells zlib to use its own allocator;
    // deflateInit2 reads them.
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out;
    QByteArray buffer(65536, Qt::Uninitialized);
    for (qint64 i = 0; i < times; ++i) {
        const bool last = i + 1 == times;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        stream.avail_in = uInt(piece.size());
        int result = Z_OK;
        // Runs at least once, so an empty piece still yields a valid empty stream. After the last
        // piece it goes on until Z_STREAM_END, because the remaining output may need more than one
        // buffer.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_in > 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

QByteArray brotliStream(const QByteArray &piece, qint64 times)
{
    BrotliEncoderState *encoder = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    // Below Brotli's default of 11, which is much slower.
    BrotliEncoderSetParameter(encoder, BROTLI_PARAM_QUALITY, 5);
    QByteArray out;
    QByteArray buffer(65536, Qt::Uninitialized);
    for (qint64 i = 0; i < times; ++i) {
        const bool last = i + 1 == times;
        size_t availableIn = size_t(piece.size());
        const auto *nextIn = reinterpret_cast<const uint8_t *>(piece.constData());
        do {
            size_t availableOut = size_t(buffer.size());
            auto *nextOut = reinterpret_cast<uint8_t *>(buffer.data());
            BrotliEncoderCompressStream(encoder, last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS,
                                        &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            out.append(buffer.constData(), buffer.size() - qsizetype(availableOut));
        } while (availableIn > 0 || BrotliEncoderHasMoreOutput(encoder)
                 || (last && !BrotliEncoderIsFinished(encoder)));
    }
    BrotliEncoderDestroyInstance(encoder);
    return out;
}

QByteArray zstdStream(const QByteArray &piece, qint64 times)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
    QByteArray out;
    QByteArray buffer(65536, Qt::Uninitialized);
    for (qint64 i = 0; i < times; ++i) {
        const bool last = i + 1 == times;
        ZSTD_inBuffer in{piece.constData(), size_t(piece.size()), 0};
        size_t left = 0;
        do {
            ZSTD_outBuffer output{buffer.data(), size_t(buffer.size()), 0};
            // With ZSTD_e_end the result is what is still to be flushed, so 0 means the frame is
            // complete.
            left = ZSTD_compressStream2(context, &output, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            out.append(buffer.constData(), qsizetype(output.pos));
        } while (in.pos < in.size || (last && left != 0));
    }
    ZSTD_freeCCtx(context);
    return out;
}

QByteArray encode(const QByteArray &encoding, const QByteArray &piece, qint64 times)
{
    // zlib reads the container from windowBits: 16 added to the window size asks for a gzip
    // wrapper, the plain size for a zlib one, a negative size for no wrapper.
    if (encoding == "gzip")
        return deflateStream(MAX_WBITS + 16, piece, times);
    if (encoding == "deflate")
        return deflateStream(MAX_WBITS, piece, times);
    if (encoding == "deflate-raw")
        return deflateStream(-MAX_WBITS, piece, times);
    if (encoding == "br")
        return brotliStream(piece, times);
    if (encoding == "zstd")
        return zstdStream(piece, times);
    return QByteArray();
}

} // namespace

QByteArray compress(const QByteArray &encoding, const QByteArray &data)
{
    return encode(encoding, data, 1);
}

QByteArray bomb(const QByteArray &encoding, qint64 decodedSize)
{
    const QByteArray zeros(kMiB, '\0');
    // Rounds up: 1 byte gives 1 piece, 1 MiB plus 1 byte gives 2, and 0 gives none and so an empty
    // body.
    const qint64 pieces = (decodedSize + kMiB - 1) / kMiB;
    // Gzip members may stand back to back and decode as one body, so a single compressed MiB is
    // copied instead of compressing each one.
    if (encoding == "gzip")
        return encode(encoding, zeros, 1).repeated(pieces);
    return encode(encoding, zeros, pieces);
}

QByteArray encodingHeader(const QByteArray &encoding)
{
    return encoding == "deflate-raw" ? QByteArray("deflate") : encoding;
}

} // namespace TestSupport
