// Fuzzes the checks of finished answers and the reading of error replies:
// whatever the body, they return without fault and keep retry times in range.

#include "fuzz/streaminput.h"

#include "core/direction.h"
#include "core/eventstream.h"
#include "core/replychecks.h"
#include "core/servicefailure.h"
#include "core/streamreaders.h"

// Drives the checks of finished answers for their side effects alone, ignoring their results,
// while the failures read from a transfer and from an event have their retry times tested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Fuzz::StreamInput> input = Fuzz::streamInput(data, size);
    if (!input)
        return 0;
    const Request request = Fuzz::requestOf(input->mode >> 2);
    const QByteArray &body = input->body;
    Core::validate(body);
    Core::Direction direction;
    Core::imageResult(body, direction,
                      request.imageBlocks.isEmpty() ? QList<QString>{QStringLiteral("a")} : request.imageBlocks);
    Core::insightResult(body, request.insight);
    Core::TransferEnd end;
    // The status stays within 400 to 599: a cut table of 30 bytes gives 210 % 200 = 10, so 410.
    end.status = 400 + (input->cuts.size() * 7) % 200;
    end.body = body;
    end.retryAfter = input->cuts;
    const Core::Failure failure = Core::transferFailure(end);
    Fuzz::check(failure.retryAfter >= 1 && failure.retryAfter <= 86400, "transfer retry range");
    if (const std::optional<QJsonObject> event = Core::eventData(body)) {
        const Core::Failure fromEvent = Core::errorEventFailure(*event);
        // Zero is accepted here, unlike for a transfer failure, which must give at least 1.
        Fuzz::check(fromEvent.retryAfter >= 0 && fromEvent.retryAfter <= 86400, "event retry range");
    }
    return 0;
}
