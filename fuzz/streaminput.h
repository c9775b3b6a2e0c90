// The input layout shared by the reply fuzz targets, so one seed serves all:
// byte 0 picks the request kind (and, for the stream target, how the body is
// used), byte 1 gives the length of the cut table, then the cuts, then the body.
#pragma once

#include "core/request.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace Fuzz {

// Longer inputs add no new shapes, only time.
constexpr size_t maxInput = 4096;

inline void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "invariant broken: %s\n", what);
        abort();
    }
}

struct StreamInput
{
    uint8_t mode = 0;
    QByteArray cuts;
    QByteArray body;
};

inline std::optional<StreamInput> streamInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > maxInput)
        return std::nullopt;
    const uint8_t cutLength = data[1] % 16;
    if (size < 2u + cutLength)
        return std::nullopt;
    StreamInput input;
    input.mode = data[0];
    input.cuts = QByteArray(reinterpret_cast<const char *>(data) + 2, cutLength);
    input.body = QByteArray(reinterpret_cast<const char *>(data) + 2 + cutLength, qsizetype(size - 2 - cutLength));
    return input;
}

inline Request requestOf(uint8_t kind)
{
    Request request;
    request.id = 1;
    request.text = QStringLiteral("Hallo\nWelt");
    request.sourceLanguage = QStringLiteral("auto");
    request.targetLanguage = QStringLiteral("en-US");
    request.homeLanguage = QStringLiteral("de");
    request.otherLanguage = QStringLiteral("en-US");
    request.pinned = kind & 4;
    request.interfaceLanguage = QStringLiteral("en");
    switch (kind % 3) {
    case 1:
        request.imageBlocks = {QStringLiteral("Hallo"), QStringLiteral("Welt")};
        break;
    case 2:
        request.insight = {{QStringLiteral("kind"), (kind & 8) ? QStringLiteral("details")
                                                               : QStringLiteral("alternatives")},
                           {QStringLiteral("translation"), QStringLiteral("Hello")}};
        break;
    default:
        break;
    }
    return request;
}

// Whether the reference check runs at this point: at every step of a short
// input, at a bounded number of steps of a long one, so a run stays linear.
inline bool sampled(qsizetype step, qsizetype steps)
{
    constexpr qsizetype everyUpTo = 64;
    return steps <= everyUpTo || step % (steps / everyUpTo + 1) == 0;
}

} // namespace Fuzz
