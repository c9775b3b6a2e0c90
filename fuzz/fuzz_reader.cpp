// Fuzzes the partial reader of a streamed text translation: fed the output in
// pieces whose sizes come from the input, it must give what the reference
// readers give for the same prefix.

#include "fuzz/streaminput.h"

#include "core/partialreader.h"
#include "core/streamreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Fuzz::StreamInput> input = Fuzz::streamInput(data, size);
    if (!input)
        return 0;
    const QByteArray &output = input->body;
    const QByteArray &cuts = input->cuts;
    Core::PartialReader reader;
    qsizetype at = 0;
    qsizetype step = 0;
    while (at < output.size()) {
        const qsizetype piece = 1 + uint8_t(cuts.isEmpty() ? 0 : cuts.at(step % cuts.size())) % 5;
        const qsizetype taken = qMin(piece, output.size() - at);
        reader.append(QByteArrayView(output).sliced(at, taken));
        at += taken;
        // The reference reads the whole prefix: compare at a bounded number of
        // steps and always at the end, so one input costs linear time.
        if (Fuzz::sampled(step++, output.size()) || at == output.size()) {
            const QByteArray prefix = output.left(at);
            Fuzz::check(reader.translation() == Core::partialTranslation(prefix), "reader translation differs");
            Fuzz::check(reader.direction() == Core::partialDirection(prefix), "reader direction differs");
        }
    }
    return 0;
}
