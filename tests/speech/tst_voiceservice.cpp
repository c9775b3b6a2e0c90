// Reading aloud through the voice service: the refusals that come before any
// work, the online voice against the local test server, and playback on a
// real (null) PulseAudio device started for this run.
#include "session/session.h"
#include "speech/media.h"
#include "speech/voiceservice.h"
#include "support/pulseaudio.h"
#include "support/testserver.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using TestSupport::Response;
using TestSupport::TestServer;

// init() builds a fresh server, session and voice service; a test queues PCM answers, calls
// speak() or speakLearning(), and follows the request through error(), playbackState(), the
// service's signals and the toast spy. Refusals are visible as soon as the call returns, while
// network answers and playback need the event loop and are awaited. main() starts the PulseAudio
// server first and hands the result to the test object. QtTest runs the slots in the order they
// are declared, and the module-loading test depends on coming first, because a library stays
// mapped for the tests after it.
Q_DECLARE_METATYPE(TestSupport::Response)

namespace {

// Little-endian 16-bit mono at 24 kHz: a quiet tone of the given length.
QByteArray pcm(int milliseconds)
{
    QByteArray out;
    // 24 samples per millisecond: 100 ms are 2400 samples, or 4800 bytes.
    const int count = 24 * milliseconds;
    for (int i = 0; i < count; ++i) {
        // A step of 0.05 radians at 24 kHz is a tone of about 191 Hz, at under a tenth of full
        // scale.
        const qint16 v = qint16(3000 * std::sin(i * 0.05));
        // The low byte goes first; -2 becomes FE FF.
        out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    return out;
}

// Tests of refused answers pass another type or change the status afterwards.
Response audio(const QByteArray& bytes, const QByteArray& type = "audio/pcm;rate=24000")
{
    Response response;
    response.header("Content-Type", type);
    response.piece(bytes);
    return response;
}

// Whether a library of that name is mapped into this process.
bool mapped(const QByteArray& library)
{
    // This is Linux's list of the process's mappings. The name is matched as a substring, so a
    // version suffix does not matter; an unreadable file counts as not mapped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

class VoiceServiceTest : public QObject
{
    Q_OBJECT

public:
    // The flag carries the result of starting PulseAudio into the test run, where it can be
    // reported as a normal failure.
    explicit VoiceServiceTest(bool audioDevices)
        : m_audioDevices(audioDevices)
    {
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps the tests from running at all, so a missing device shows
        // once and not as a row of time-outs.
        QVERIFY2(m_audioDevices, "the test's PulseAudio server did not start");
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        m_session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("s.ini")));
        // The service works on the session's pointer, so the session is created first and outlives
        // it.
        m_voice = std::make_unique<VoiceService>(
            m_session.get(), nullptr, m_server->url(QStringLiteral("/api/speech")), QByteArray("svl_test-token"));
        m_toasts = std::make_unique<QSignalSpy>(m_session.get(), &Session::toast);
        // m_dir and its s.ini serve the whole run, and some tests change these preferences, so
        // both are set afresh here.
        m_session->preference(QStringLiteral("speechMode"), QStringLiteral("online"));
        m_session->preference(QStringLiteral("speechRate"), 0);
    }

    void cleanup()
    {
        // Objects go in the reverse order of init(): the spy and the service before the session
        // they use, the server last.
        m_toasts.reset();
        // Test lambdas capture locals of a function that has already returned. Disconnecting first
        // keeps a signal sent during the service's destruction from reaching them.
        m_voice->disconnect(this);
        m_voice.reset();
        m_session.reset();
        m_server.reset();
    }

    // Qt's multimedia waits for the first read-aloud; a missing audio module
    // makes it unavailable, with nothing sent, and a later look loads the real one.
    void audioModuleLoadsOnFirstUse()
    {
        // Holds only while nothing in this process has played audio yet, so this test must stay
        // the first.
        QVERIFY(!mapped("libQt6Multimedia"));
        Media::useModule(m_dir.filePath(QStringLiteral("missing/SarvelMedia.so")));
        m_voice->speak(QStringLiteral("Hello"), QStringLiteral("en"));
        QCOMPARE(m_voice->error(), QStringLiteral("voiceUnavailable"));
        QVERIFY(!m_voice->speaking());
        QCOMPARE(m_toasts->count(), 1);
        // Gives a request sent by mistake time to reach the server before the count is read.
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 0);
        QVERIFY(!mapped("libQt6Multimedia"));

        // The module path is a static setting that would outlast this test, so the override is
        // taken back for the later ones too.
        Media::useModule(QString());
        m_server->enqueue(audio(pcm(100)));
        QSignalSpy completed(m_voice.get(), &VoiceService::playbackCompleted);
        m_voice->speak(QStringLiteral("Hello"), QStringLiteral("en"));
        // Checked right after the call: the library is loaded inside speak(), not later from the
        // event loop.
        QVERIFY(mapped("libQt6Multimedia"));
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        QCOMPARE(m_voice->error(), QString());
    }

    void refusesBeforeAnyWork_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("learning");
        QTest::addColumn<QString>("error");
        // Text of nothing but blanks shares the "limit" error with text that is too long.
        QTest::addRow("blank text") << "online" << "   " << "en" << false << "limit";
        QTest::addRow("blank lesson text") << "online" << "   " << "en" << true << "limit";
        QTest::addRow("too long") << "online" << QString(20001, QLatin1Char('a')) << "en" << false << "limit";
        QTest::addRow("undetermined language") << "online" << "Hallo" << "und" << false << "voiceLanguage";
        QTest::addRow("no language") << "online" << "Hallo" << "" << true << "voiceLanguage";
        QTest::addRow("system voice mode") << "device" << "Hallo" << "de" << false << "voiceUnavailable";
        QTest::addRow("no offline voice") << "offline" << "Hallo" << "de" << false << "voiceUnavailable";
    }

    void refusesBeforeAnyWork()
    {
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(bool, learning);
        QFETCH(QString, error);
        m_session->preference(QStringLiteral("speechMode"), mode);
        // Lessons pass online or offline as an argument; speak() takes it from the speechMode
        // preference set above.
        if (learning)
            m_voice->speakLearning(text, language, mode == QLatin1String("online"));
        else
            m_voice->speak(text, language);
        // No event loop has run since the call, so the refusal must have been made inside it.
        QCOMPARE(m_voice->error(), error);
        QVERIFY(!m_voice->speaking());
        QCOMPARE(m_voice->playbackState(), QStringLiteral("idle"));
        QCOMPARE(m_voice->learningRequest(), learning);
        // Lessons read the error; the translator also gets a toast.
        QCOMPARE(m_toasts->count(), learning ? 0 : 1);
        QCOMPARE(m_server->requests().size(), 0);
        // A refusal before sending is not a failure of the online voice.
        QVERIFY(!m_voice->onlineFailed());
        QCOMPARE(m_voice->handlesPlayback(), mode != QLatin1String("device"));
    }

    void onlineAnswerIsPlayedToTheEnd()
    {
        // Rate 5 has to appear as "speed":2 in the request body below.
        m_session->preference(QStringLiteral("speechRate"), 5);
        m_server->enqueue(audio(pcm(300)));
        QStringList states;
        bool speakingAtCompletion = false;
        // changed may be emitted without a new playback state, so repeats are skipped and the list
        // holds transitions alone.
        connect(m_voice.get(), &VoiceService::changed, this, [&] {
            if (states.isEmpty() || states.last() != m_voice->playbackState())
                states << m_voice->playbackState();
        });
        // Records speaking() from inside the signal: the service still counts as speaking while
        // receivers run, and stops afterwards.
        connect(m_voice.get(), &VoiceService::playbackCompleted, this,
            [&] { speakingAtCompletion = m_voice->speaking(); });
        QSignalSpy completed(m_voice.get(), &VoiceService::playbackCompleted);

        m_voice->speak(QStringLiteral(" Hello "), QStringLiteral("en-US"));
        // The state changes within the call, before any answer can have arrived.
        QCOMPARE(m_voice->playbackState(), QStringLiteral("preparing"));
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        QVERIFY(speakingAtCompletion);
        QVERIFY(!m_voice->speaking());
        QCOMPARE(m_voice->error(), QString());
        // The new request first ends the old one (idle), then walks its states.
        QCOMPARE(states, (QStringList{QStringLiteral("idle"), QStringLiteral("preparing"), QStringLiteral("playing"),
                             QStringLiteral("idle")}));

        QCOMPARE(m_server->requests().size(), 1);
        const auto& request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/speech"));
        // Compared byte for byte: compact JSON with sorted keys, and the text with its outer
        // blanks kept.
        QCOMPARE(request.body, QByteArray(R"({"language":"en-US","speed":2,"text":" Hello "})"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer svl_test-token"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Sarvel-Platform"), QByteArray("linux"));
        QVERIFY(!request.header("User-Agent").isEmpty());
    }

    void unacceptableAnswersFail_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addRow("wrong type") << audio(pcm(50), "audio/wav");
        // The media type is compared with regard to case.
        QTest::addRow("type in other case") << audio(pcm(50), "Audio/PCM");
        // pcm(50) is 2400 bytes; one more leaves half a 16-bit sample at the end.
        QTest::addRow("odd byte count") << audio(pcm(50) + 'x');
        QTest::addRow("empty body") << audio(QByteArray());
        // The body is valid audio, so the status alone makes this fail.
        Response failed = audio(pcm(50));
        failed.status = 500;
        QTest::addRow("server error") << failed;
        Response missing = audio(QByteArray("{}"), "application/json");
        missing.status = 404;
        QTest::addRow("not found") << missing;
        // No second answer is queued, since the redirect must fail and not be followed.
        Response redirect = audio(QByteArray());
        redirect.status = 307;
        redirect.header("Location", "/api/elsewhere");
        QTest::addRow("redirect") << redirect;
        Response huge;
        huge.header("Content-Type", "audio/pcm");
        // 28,800,002 bytes in pieces: cut off while it arrives.
        for (int i = 0; i < 28; ++i)
            huge.piece(QByteArray(1000000, '\0'));
        // 28 x 1,000,000 + 800,002 is one 16-bit sample over 28,800,000 bytes, which is ten
        // minutes at 24 kHz. The count is even, so the odd-byte check is not what rejects it.
        huge.piece(QByteArray(800002, '\0'));
        QTest::addRow("over 28.8 MB") << huge;
    }

    void unacceptableAnswersFail()
    {
        QFETCH(Response, response);
        m_server->enqueue(response);
        m_voice->speak(QStringLiteral("Hello"), QStringLiteral("en"));
        // The long limit leaves room for the row that transfers almost 29 MB.
        QTRY_COMPARE_WITH_TIMEOUT(m_voice->error(), QStringLiteral("voiceUnavailable"), 60000);
        QVERIFY(!m_voice->speaking());
        QCOMPARE(m_toasts->count(), 1);
        // Told apart from a failure of this computer's output, until the next request.
        QVERIFY(m_voice->onlineFailed());
        // "und" is refused without sending anything, yet it counts as a new request and clears the
        // flag.
        m_voice->speak(QStringLiteral("Hello"), QStringLiteral("und"));
        QVERIFY(!m_voice->onlineFailed());
    }

    void noTokenRefusesBeforeSending()
    {
        // A second service on the same session, differing from m_voice in its empty token.
        VoiceService tokenless(m_session.get(), nullptr, m_server->url(QStringLiteral("/api/speech")), QByteArray());
        tokenless.speak(QStringLiteral("Hello"), QStringLiteral("en"));
        QCOMPARE(tokenless.error(), QStringLiteral("voiceUnavailable"));
        QTest::qWait(100);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void onlyTheLatestRequestPlays()
    {
        Response slow = audio(pcm(2000));
        // The first answer is held back by 300 ms, so it would come in after the second request
        // has taken over.
        slow.pieces.first().delayMs = 300;
        m_server->enqueue(slow);
        m_server->enqueue(audio(pcm(100)));
        QSignalSpy completed(m_voice.get(), &VoiceService::playbackCompleted);
        m_voice->speak(QStringLiteral("first"), QStringLiteral("en"));
        m_voice->speak(QStringLiteral("second"), QStringLiteral("en"));
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        QVERIFY(!m_voice->speaking());
        // Long enough for the slow first answer to have arrived and been dropped.
        QTest::qWait(600);
        QCOMPARE(completed.count(), 1);
        // A late first answer would still be playing its 2 s here; the completion count would miss
        // that, but speaking() would not.
        QVERIFY(!m_voice->speaking());
        QCOMPARE(m_voice->error(), QString());
    }

    void preferenceChangeStopsAndErrorStaysUntilTheNextRequest()
    {
        // Five seconds of tone, so playback is still going when the preference changes.
        m_server->enqueue(audio(pcm(5000)));
        m_voice->speak(QStringLiteral("long"), QStringLiteral("en"));
        QTRY_COMPARE_WITH_TIMEOUT(m_voice->playbackState(), QStringLiteral("playing"), 30000);
        // init() set the rate to 0, so 2 is a real change; it ends playback within the call.
        m_session->preference(QStringLiteral("speechRate"), 2);
        QVERIFY(!m_voice->speaking());
        QCOMPARE(m_voice->playbackState(), QStringLiteral("idle"));

        m_voice->speak(QStringLiteral("x"), QStringLiteral("und"));
        // stop() ends playback but must leave the error for the user interface to read.
        m_voice->stop();
        QCOMPARE(m_voice->error(), QStringLiteral("voiceLanguage"));
        m_server->enqueue(audio(pcm(50)));
        m_voice->speak(QStringLiteral("y"), QStringLiteral("en"));
        // The next request clears the old error at once, before its answer arrives.
        QCOMPARE(m_voice->error(), QString());
    }

    void aReceiverOfCompletionMayStartTheNextPhrase()
    {
        m_server->enqueue(audio(pcm(100)));
        // Three seconds, so the second phrase is still playing when it is checked.
        m_server->enqueue(audio(pcm(3000)));
        bool chained = false;
        connect(m_voice.get(), &VoiceService::playbackCompleted, this, [&] {
            // The second phrase completes as well; without this guard its signal would start a
            // third.
            if (!chained) {
                chained = true;
                // Starts a request from inside the completion signal, while the service is still
                // finishing the first one.
                m_voice->speakLearning(QStringLiteral("next"), QStringLiteral("en"), true);
            }
        });
        m_voice->speak(QStringLiteral("first"), QStringLiteral("en"));
        QTRY_VERIFY_WITH_TIMEOUT(chained, 30000);
        // The clean-up after the first phrase must not stop the request that its own signal
        // started.
        QVERIFY(m_voice->speaking());
        QTRY_COMPARE_WITH_TIMEOUT(m_voice->playbackState(), QStringLiteral("playing"), 30000);
        QVERIFY(m_voice->learningRequest());
    }

private:
    bool m_audioDevices;
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so even without cleanup() the spy and the service go
    // before the session and the server.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<VoiceService> m_voice;
    std::unique_ptr<QSignalSpy> m_toasts;
};

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, after the test object and the application that may
    // still use its device.
    TestSupport::PulseAudioServer pulse;
    // Started before the application exists, and a failure is passed on so that initTestCase() can
    // report it.
    const bool started = pulse.start();
    QApplication application(argc, argv);
    VoiceServiceTest test(started);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_voiceservice.moc"
