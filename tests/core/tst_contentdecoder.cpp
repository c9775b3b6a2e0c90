/*
 * Runs ContentDecoder over compressed bodies made by TestSupport and compares the bytes, the final
 * state and the counters. decodeAll() plays the transport: it feeds input in pieces, hands out
 * limited room, and goes on until the decoder breaks or has used up the input without asking for
 * more room. Only then does finish() tell a complete body from one cut short, so it has to come
 * after the last decode(). The guard against runaway expansion is tested with a loop of its own,
 * which asks runsAway() after each step.
 */
#include "core/contentdecoder.h"
#include "support/compression.h"

#include <QTest>

// The body decoder on its own: every encoding whole and in small pieces with
// little room, cut short, broken, followed by a second stream or by garbage,
// and the expansion guard.
namespace {

using State = ContentDecoder::State;

// Names as TestSupport knows them. encodingHeader() turns each into the name that
// ContentDecoder::create() is given, so they need not be header values themselves.
const QList<QByteArray> kEncodings = {"gzip", "deflate", "deflate-raw", "br", "zstd"};

// About 40 KB of text, enough to need many steps with 4096 bytes of room. Since 1009 is prime and
// does not divide 7919, all 1000 lines carry different numbers: i = 1 gives 856, i = 2 gives 703.
QByteArray sample()
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "line " + QByteArray::number(i * 7919 % 1009) + ": Guten Morgen, wie geht's? \xc3\xa4\xc3\xb6\n";
    return text;
}

// Feeds input in pieces of at most pieceSize with room for at most roomSize
// bytes a step, as a transport with a small buffer would; checks that no step
// writes past its room.
QByteArray decodeAll(ContentDecoder &decoder, const QByteArray &input, qsizetype pieceSize, qsizetype roomSize,
                     bool *withinRoom)
{
    QByteArray out;
    // The eight extra bytes lie behind the room the decoder is told about; if one of them is no
    // longer '#', a step wrote too far.
    QByteArray room(roomSize + 8, '#');
    qsizetype offset = 0;
    *withinRoom = true;
    // The bound ends the test should a decoder neither use input nor change state; a plain endless
    // loop would hang.
    for (int guard = 0; guard < 10000000; ++guard) {
        // Becomes 0 once the input is used up. The decoder is then called without input to hand
        // out what it still holds while it reports NeedsRoom.
        const qsizetype piece = qMin(pieceSize, input.size() - offset);
        room.fill('#');
        const ContentDecoder::Step step = decoder.decode(input.constData() + offset, piece, room.data(), roomSize);
        *withinRoom = *withinRoom && step.produced <= roomSize && room.endsWith(QByteArray(8, '#'))
            && step.consumed <= piece;
        out.append(room.constData(), step.produced);
        offset += step.consumed;
        const State state = decoder.state();
        // Ended alone does not stop the loop while input is left. The rest is fed on, which is how
        // a second stream or trailing garbage reaches the decoder.
        if (state == State::Broken || (offset == input.size() && state != State::NeedsRoom))
            break;
    }
    return out;
}

} // namespace

class ContentDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesEachEncoding_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qsizetype>("pieceSize");
        QTest::addColumn<qsizetype>("roomSize");
        QTest::addColumn<State>("end"); // after finish()
        QTest::addColumn<QByteArray>("output");
        const QByteArray plain = sample();
        // Larger than any body here, so qMin() in decodeAll() passes the whole input at once.
        constexpr qsizetype all = qsizetype(1) << 30;
        for (const QByteArray &encoding : kEncodings) {
            const QByteArray body = TestSupport::compress(encoding, plain);
            const char *name = encoding.constData();
            // Streams that may follow one another: gzip members, zlib streams, zstd frames.
            const bool concatenates = encoding != "br" && encoding != "deflate-raw";
            QTest::addRow("%s, whole", name) << encoding << body << all << all << State::Ended << plain;
            QTest::addRow("%s, 3-byte pieces into 5 bytes of room", name)
                << encoding << body << qsizetype(3) << qsizetype(5) << State::Ended << plain;
            // The input is soon taken in while most output is still to come, so this row leans on
            // the NeedsRoom path.
            QTest::addRow("%s, one piece into 1 byte of room", name)
                << encoding << body << all << qsizetype(1) << State::Ended << plain;
            // Rows that do not end in Ended leave the output empty, because it is not compared for
            // them.
            QTest::addRow("%s, cut short", name)
                << encoding << body.chopped(3) << qsizetype(1000) << qsizetype(4096) << State::EndedEarly
                << QByteArray();
            QTest::addRow("%s, cut after its first bytes", name)
                << encoding << body.left(1) << all << all << State::EndedEarly << QByteArray();
            // Read as raw deflate, 0xff starts with the reserved block type 3, so that format too
            // must refuse these bytes although it has no header to check.
            QTest::addRow("%s, not this encoding", name)
                << encoding << QByteArray(16, '\xff') << all << all << State::Broken << QByteArray();
            QTest::addRow("%s, garbage after the end", name)
                << encoding << body + "trailing" << qsizetype(1000) << qsizetype(4096) << State::Broken
                << QByteArray();
            QTest::addRow("%s, two streams", name)
                << encoding << body + body << qsizetype(1000) << qsizetype(4096)
                << (concatenates ? State::Ended : State::Broken) << (concatenates ? plain + plain : QByteArray());
            // A body without a single byte counts as complete, whereas one byte of a stream is
            // EndedEarly.
            QTest::addRow("%s, nothing", name) << encoding << QByteArray() << all << all << State::Ended << QByteArray();
        }
        QByteArray badCheck = TestSupport::compress("gzip", plain);
        // A gzip stream ends with four bytes of CRC-32 and four of length, so the sixth byte from
        // the end belongs to the CRC. Flipping bits with a non-zero mask always changes it, while
        // the compressed data stays intact and only the final check can fail.
        badCheck[badCheck.size() - 6] = char(badCheck.at(badCheck.size() - 6) ^ 0x55);
        // Raw deflate only comes named deflate.
        QTest::addRow("gzip, raw deflate") << QByteArray("gzip") << TestSupport::compress("deflate-raw", plain) << all
                                           << all << State::Broken << QByteArray();
        QTest::addRow("gzip, wrong check value") << QByteArray("gzip") << badCheck << all << all << State::Broken
                                                 << QByteArray();
    }

    void decodesEachEncoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, input);
        QFETCH(qsizetype, pieceSize);
        QFETCH(qsizetype, roomSize);
        QFETCH(State, end);
        QFETCH(QByteArray, output);
        std::unique_ptr<ContentDecoder> decoder = ContentDecoder::create(TestSupport::encodingHeader(encoding));
        QVERIFY(decoder);
        bool withinRoom = false;
        // Caps the room at 16 MiB, as decodeAll() really allocates it and refills it at every
        // step.
        const QByteArray decoded = decodeAll(*decoder, input, pieceSize, qMin(roomSize, qsizetype(1) << 24),
                                             &withinRoom);
        QVERIFY2(withinRoom, "a step wrote past its room or took more than it was given");
        // decode() cannot know that no more input will come; finish() says so and turns an
        // incomplete stream into EndedEarly.
        QCOMPARE(decoder->finish(), end);
        // An error text must exist for both failing ends and for no other.
        QCOMPARE(decoder->errorString().isEmpty(), end == State::Ended);
        if (end == State::Ended)
            QCOMPARE(decoded, output);
        // Holds for failing rows as well: the counter matches the bytes handed out before the
        // error.
        QCOMPARE(decoder->produced(), qint64(decoded.size()));
    }

    void knowsTheEncodingsQtDecodes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("known");
        QTest::addRow("gzip") << QByteArray("gzip") << true;
        QTest::addRow("x-gzip") << QByteArray("x-gzip") << true;
        // Case and surrounding blanks do not matter for the name.
        QTest::addRow("Deflate") << QByteArray(" Deflate ") << true;
        QTest::addRow("br") << QByteArray("br") << true;
        QTest::addRow("zstd") << QByteArray("ZSTD") << true;
        QTest::addRow("identity") << QByteArray("identity") << false;
        QTest::addRow("compress") << QByteArray("compress") << false;
        // A list of encodings is refused as a whole, not decoded by its first entry.
        QTest::addRow("two at once") << QByteArray("gzip, br") << false;
    }

    void knowsTheEncodingsQtDecodes()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, known);
        // create() answers an unknown name with a null pointer, so callers have to test the
        // result.
        QCOMPARE(bool(ContentDecoder::create(name)), known);
    }

    // Qt's bomb guard: past the threshold, more than 40 decoded bytes per
    // encoded one for gzip and deflate, 100 for br and zstd; -1 turns it off.
    void runsAwayPastTheThreshold_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<bool>("runsAway");
        for (const QByteArray &encoding : kEncodings) {
            const char *name = encoding.constData();
            QTest::addRow("%s, 1 MiB", name) << encoding << (qint64(1) << 20) << true;
            // The bomb decodes to 4 MiB and never reaches 8 MiB, so its ratio does not count.
            QTest::addRow("%s, past the stream", name) << encoding << (qint64(8) << 20) << false;
            QTest::addRow("%s, turned off", name) << encoding << qint64(-1) << false;
        }
    }

    void runsAwayPastTheThreshold()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(qint64, threshold);
        QFETCH(bool, runsAway);
        const QByteArray bomb = TestSupport::bomb(encoding, qint64(4) << 20);
        std::unique_ptr<ContentDecoder> decoder = ContentDecoder::create(TestSupport::encodingHeader(encoding));
        QByteArray room(65536, Qt::Uninitialized);
        qsizetype offset = 0;
        bool ranAway = false;
        while (!ranAway && decoder->state() != State::Broken && decoder->state() != State::Ended) {
            // Small encoded pieces and 64 KiB of room keep each step short, so the guard is asked
            // often.
            const ContentDecoder::Step step =
                decoder->decode(bomb.constData() + offset, qMin(qsizetype(1024), bomb.size() - offset),
                                room.data(), room.size());
            offset += step.consumed;
            ranAway = decoder->runsAway(threshold);
        }
        QCOMPARE(ranAway, runsAway);
        if (runsAway)
            QVERIFY2(decoder->produced() <= threshold + room.size(), qPrintable(QString::number(decoder->produced())));
        else
            QCOMPARE(decoder->produced(), qint64(4) << 20);
    }
};

QTEST_APPLESS_MAIN(ContentDecoderTest)
#include "tst_contentdecoder.moc"
