// The WAV reader and the checks that come before the speech runtime: lying
// headers, odd chunks and limits end in their codes, and a missing runtime is
// reported, never a crash. (This program is not in a bundle, so no runtime.)
#include "speech/speechengine.h"

#include <QtEndian>
#include <QTest>

#include <cmath>

namespace {

// The cast wraps negative samples into two's complement: -32768 becomes 0x8000, stored as 00 80.
QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray le32(qint64 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(value), bytes.data());
    return bytes;
}

// Writes the id, the size and the body, then a pad byte if the body is odd. The pad isn't counted
// in the size: "abc" is declared as 3 but takes 4 bytes. A non-negative declared value replaces
// the true size, to build headers that lie.
QByteArray chunk(const QByteArray& id, const QByteArray& body, qint64 declared = -1)
{
    QByteArray out = id + le32(declared < 0 ? body.size() : declared) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

QByteArray format(int tag, int channels, int rate, int bits, int align = -1)
{
    // By default the block align fits the other fields, such as 2 * 16 / 8 = 4 for stereo. Passing
    // a value breaks that agreement on purpose, and the byte rate follows it.
    if (align < 0)
        align = channels * bits / 8;
    return le16(tag) + le16(channels) + le32(rate) + le32(qint64(rate) * align) + le16(align) + le16(bits);
}

QByteArray wav(const QList<QByteArray>& chunks)
{
    QByteArray body = "WAVE";
    for (const QByteArray& c : chunks)
        body += c;
    // The RIFF size covers "WAVE" and the chunks but not the eight bytes before them.
    return "RIFF" + le32(body.size()) + body;
}

QByteArray samples(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += le16(v);
    return out;
}

} // namespace

// The slots hand bytes or samples to SpeechEngine with a model path that doesn't exist. A code
// other than "speechRuntime" therefore shows that the input was judged before the runtime was
// needed. The helpers above build well-formed files by default, so each bad case can spoil one
// detail.
class SpeechEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatIsNotSixteenBitPcm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("error");
        // This header and the data below are valid together, so a row that swaps one of them fails
        // because of the other part it brings.
        const QByteArray mono = chunk("fmt ", format(1, 1, 16000, 16));
        const QByteArray data = chunk("data", samples({1, 2, 3, 4}));
        QTest::addRow("too short") << QByteArray("RIFF1234WAVE") << QByteArray("speechWav");
        QTest::addRow("not RIFF") << QByteArray("RIFX" + le32(100) + "WAVE" + mono + data) << QByteArray("speechWav");
        QTest::addRow("not WAVE") << QByteArray("RIFF" + le32(100) + "AVI " + mono + data) << QByteArray("speechWav");
        QTest::addRow("float tag") << wav({chunk("fmt ", format(3, 1, 16000, 32)), data}) << QByteArray("speechWav");
        QTest::addRow("8-bit") << wav({chunk("fmt ", format(1, 1, 16000, 8)), data}) << QByteArray("speechWav");
        // With no channels the computed align would be 0, so 2 is given to leave the channel count
        // as the wrong field.
        QTest::addRow("no channels") << wav({chunk("fmt ", format(1, 0, 16000, 16, 2)), data}) << QByteArray("speechWav");
        QTest::addRow("three channels") << wav({chunk("fmt ", format(1, 3, 16000, 16)), data}) << QByteArray("speechWav");
        QTest::addRow("rate too low") << wav({chunk("fmt ", format(1, 1, 7999, 16)), data}) << QByteArray("speechWav");
        QTest::addRow("rate too high") << wav({chunk("fmt ", format(1, 1, 192001, 16)), data}) << QByteArray("speechWav");
        QTest::addRow("lying block align") << wav({chunk("fmt ", format(1, 1, 16000, 16, 4)), data}) << QByteArray("speechWav");
        // Fourteen bytes cut off the last field, the bits per sample.
        QTest::addRow("short fmt") << wav({chunk("fmt ", format(1, 1, 16000, 16).left(14)), data}) << QByteArray("speechWav");
        QTest::addRow("no fmt") << wav({data}) << QByteArray("speechWav");
        QTest::addRow("no data") << wav({mono}) << QByteArray("speechWav");
        QTest::addRow("empty data") << wav({mono, chunk("data", QByteArray())}) << QByteArray("speechWav");
        // Three samples are 6 bytes, which isn't a multiple of the 4-byte stereo frame.
        QTest::addRow("partial stereo frame")
            << wav({chunk("fmt ", format(1, 2, 16000, 16)), chunk("data", samples({1, 2, 3}))}) << QByteArray("speechWav");
        QTest::addRow("chunk longer than the file")
            << wav({mono, chunk("data", samples({1, 2}), 1000)}) << QByteArray("speechWav");
        // The data chunk still declares 8 bytes but only 5 are left.
        QTest::addRow("truncated in the data") << wav({mono, data}).chopped(3) << QByteArray("speechWav");
        // 300 seconds at 8000 Hz take 4,800,000 bytes, and two more make one sample too many. The
        // file itself is well formed, hence a code of its own.
        QTest::addRow("over 300 seconds")
            << wav({chunk("fmt ", format(1, 1, 8000, 16)), chunk("data", QByteArray(8000 * 300 * 2 + 2, '\0'))})
            << QByteArray("speechLength");
    }

    void refusesWhatIsNotSixteenBitPcm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, error);
        const SpeechEngine::Wav read = SpeechEngine::readWav(bytes);
        QCOMPARE(read.error, error);
        QVERIFY(read.samples.empty());
        // The same verdict comes before the runtime would be loaded.
        QCOMPARE(SpeechEngine::transcribeWav("/nowhere", bytes, {}, "").error, error);
    }

    void readsOddChunksAndMixesStereo()
    {
        // An odd-sized chunk before the data is followed by its pad byte; a
        // later fmt chunk replaces the first one.
        const QByteArray bytes = wav({chunk("fmt ", format(1, 1, 8000, 16)), chunk("LIST", "abc"),
            chunk("fmt ", format(1, 2, 44100, 16)), chunk("data", samples({16384, 0, -32768, -32768, 100, 300}))});
        const SpeechEngine::Wav read = SpeechEngine::readWav(bytes);
        QCOMPARE(read.error, QByteArray());
        QCOMPARE(read.rate, 44100);
        QCOMPARE(read.samples.size(), size_t(3));
        // Each stereo pair is averaged and divided by 32768: (16384 + 0) / 2 gives 8192, or 0.25.
        // Two samples of -32768 reach exactly -1, and 100 with 300 gives 200 / 32768.
        QCOMPARE(read.samples[0], 0.25f);
        QCOMPARE(read.samples[1], -1.0f);
        QCOMPARE(read.samples[2], 400.0f / 65536.0f);
    }

    void exactlyThreeHundredSecondsIsAccepted()
    {
        const QByteArray bytes
            = wav({chunk("fmt ", format(1, 1, 8000, 16)), chunk("data", QByteArray(8000 * 300 * 2, '\0'))});
        // The limit is inclusive: 2,400,000 samples pass, while one more is refused in the table
        // above.
        QCOMPARE(SpeechEngine::readWav(bytes).samples.size(), size_t(8000 * 300));
    }

    void checksComeBeforeTheRuntime_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QByteArray>("error");
        QTest::addRow("rate below 8 kHz") << 100 << 7999 << false << QByteArray("speechLength");
        QTest::addRow("rate above 192 kHz") << 100 << 192001 << false << QByteArray("speechLength");
        QTest::addRow("one sample over 300 s") << 8000 * 300 + 1 << 8000 << false << QByteArray("speechLength");
        QTest::addRow("no samples") << 0 << 16000 << false << QByteArray("audioEmpty");
        // A cancel ends in the same code as empty audio, so callers can't tell the two apart by
        // the code.
        QTest::addRow("cancelled at once") << 100 << 16000 << true << QByteArray("audioEmpty");
        // The longest allowed audio passes the earlier checks, which leaves the missing runtime as
        // the reason.
        QTest::addRow("no runtime in this program") << 8000 * 300 << 8000 << false << QByteArray("speechRuntime");
    }

    void checksComeBeforeTheRuntime()
    {
        QFETCH(int, count);
        QFETCH(int, rate);
        QFETCH(bool, cancelled);
        QFETCH(QByteArray, error);
        const std::vector<float> audio(size_t(count), 0.1f);
        const SpeechEngine::Result result
            = SpeechEngine::transcribe("/nowhere", audio, rate, [cancelled] { return cancelled; }, "");
        QCOMPARE(result.error, error);
        QCOMPARE(result.text, QByteArray());
    }
};

// Needs no display, since it creates a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(SpeechEngineTest)
#include "tst_speechengine.moc"
