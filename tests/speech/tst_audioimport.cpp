// The audio import: what it takes in (the content decides, not the name), the
// upload to the transcription endpoint of the local test server with its whole
// status table and answer rules, and the cool-down after a 429.
#include "session/session.h"
#include "speech/audioimport.h"
#include "support/testserver.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using TestSupport::Response;
using TestSupport::TestServer;

// Takes an AudioImport from choosing audio, through a file, a paste or raw bytes, over the upload
// to a local test server, to the text or error code that comes back. The sample files are written
// once into a temporary folder, while server, session and import are built anew for each test, in
// the order in which they depend on each other. Files are read and uploads answered
// asynchronously, so tests wait for a state; raw bytes are selected at once. The metatype
// declaration allows prepared replies as table columns.
Q_DECLARE_METATYPE(TestSupport::Response)

namespace {

// Just the marks by which a WAV file is recognized, followed by filler, 56 bytes in all. The test
// server does not decode it, so no sound is needed.
const QByteArray wavBytes = QByteArray("RIFF") + QByteArray(4, '\x10') + "WAVEfmt " + QByteArray(40, '\0');

} // namespace

class AudioImportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // setPath() affects only settings objects created later, so it has to run before init()
        // makes the first session.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        write(QStringLiteral("talk.wav"), wavBytes);
        write(QStringLiteral("LOUD.MP3"), "ID3\x04" + QByteArray(60, '\0'));
        // Names and contents are crossed on purpose: WAV bytes under .mp3 and .txt, and plain text
        // under .wav.
        write(QStringLiteral("disguised.mp3"), wavBytes);
        write(QStringLiteral("words.wav"), "just some text, not audio at all");
        write(QStringLiteral("notes.txt"), wavBytes);
        write(QStringLiteral("second.ogg"), "OggS" + QByteArray(60, '\0'));
        // The header is subtracted from the filler, so the file has exactly 10 * 1024 * 1024 =
        // 10485760 bytes. The next one is a single byte longer.
        write(QStringLiteral("limit.wav"), wavBytes + QByteArray(10485760 - wavBytes.size(), '\0'));
        write(QStringLiteral("over.wav"), wavBytes + QByteArray(10485761 - wavBytes.size(), '\0'));
    }

    void init()
    {
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        m_session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("s.ini")));
        // The import works with the session and the server address, so both must exist first. The
        // last argument is its own time limit, here far longer than any test needs.
        m_audio = std::make_unique<AudioImport>(
            m_session.get(), m_server->url(QStringLiteral("/api/transcribe")), QByteArray("svl_test-token"), 100000);
    }

    void cleanup()
    {
        // Reverse order of init(): the import was given a plain pointer to the session and has to
        // go before it.
        m_audio.reset();
        m_session.reset();
        m_server.reset();
    }

    void acceptsLocalAudioNamesOnly_data()
    {
        // The address alone is judged, without opening a file: voice.opus was never written and is
        // accepted, while notes.txt is refused although it holds WAV bytes. A path without the
        // file scheme does not count as an address.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("wav") << local(QStringLiteral("talk.wav")) << true;
        QTest::addRow("upper-case extension") << local(QStringLiteral("LOUD.MP3")) << true;
        QTest::addRow("opus") << local(QStringLiteral("voice.opus")) << true;
        QTest::addRow("text file") << local(QStringLiteral("notes.txt")) << false;
        QTest::addRow("web address") << QStringLiteral("https://example.com/talk.wav") << false;
        QTest::addRow("plain path") << m_dir.filePath(QStringLiteral("talk.wav")) << false;
        QTest::addRow("empty") << QString() << false;
    }

    void acceptsLocalAudioNamesOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(m_audio->accepts(url), accepted);
    }

    void contentDecidesTheType_data()
    {
        // Both name and content have to fit: words.wav fails on its content, notes.txt on its
        // name. The last column follows the content, so a WAV named .mp3 counts as local format
        // and a real MP3 does not. The size limit is inclusive: 10485760 bytes pass, one more
        // fails.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("local");
        QTest::addRow("wav") << "talk.wav" << "selected" << "" << true;
        QTest::addRow("mp3") << "LOUD.MP3" << "selected" << "" << false;
        QTest::addRow("wav named mp3") << "disguised.mp3" << "selected" << "" << true;
        QTest::addRow("text named wav") << "words.wav" << "error" << "audioFormat" << false;
        QTest::addRow("text file") << "notes.txt" << "error" << "audioFormat" << false;
        QTest::addRow("missing") << "gone.wav" << "error" << "audioRead" << false;
        QTest::addRow("exactly 10 MiB") << "limit.wav" << "selected" << "" << true;
        QTest::addRow("one byte over") << "over.wav" << "error" << "audioLimit" << false;
    }

    void contentDecidesTheType()
    {
        QFETCH(QString, name);
        QFETCH(QString, state);
        QFETCH(QString, error);
        QFETCH(bool, local);
        QSignalSpy opened(m_audio.get(), &AudioImport::opened);
        m_audio->file(this->local(name));
        // Announced once as soon as file() returns, before the reading is done and also for files
        // that turn out unusable.
        QCOMPARE(opened.count(), 1);
        QTRY_VERIFY(m_audio->state() != QLatin1String("reading"));
        QCOMPARE(m_audio->state(), state);
        QCOMPARE(m_audio->error(), error);
        QCOMPARE(m_audio->localFormat(), local);
        QCOMPARE(m_audio->hasAudio(), error.isEmpty());
        // Of these rows only notes.txt is left out of the name check; the other failing files
        // still report their name.
        if (error.isEmpty() || error != QLatin1String("audioFormat") || name.endsWith(QLatin1String(".wav")))
            QCOMPARE(m_audio->name(), name);
    }

    void onlyTheLatestFileIsSelected()
    {
        // The large file is started first and takes longer to read. The extra wait below gives its
        // late result the chance to replace the second file, which must not happen.
        m_audio->file(local(QStringLiteral("limit.wav")));
        m_audio->file(local(QStringLiteral("second.ogg")));
        QTRY_COMPARE(m_audio->state(), QStringLiteral("selected"));
        QTest::qWait(200);
        QCOMPARE(m_audio->name(), QStringLiteral("second.ogg"));
        QVERIFY(!m_audio->localFormat());
    }

    void pastedAudio()
    {
        QMimeData several;
        several.setUrls({QUrl(local(QStringLiteral("talk.wav"))), QUrl(local(QStringLiteral("second.ogg")))});
        // Two audio files are still a paste meant for the import: it is taken, hence true, and
        // answered with an error.
        QVERIFY(m_audio->paste(several));
        QCOMPARE(m_audio->error(), QStringLiteral("oneAudio"));

        QMimeData data;
        data.setData(QStringLiteral("audio/wav"), wavBytes);
        QVERIFY(m_audio->paste(data));
        // Raw audio data needs no file to be read, so the selection is complete on return. There
        // is no file name to show either.
        QCOMPARE(m_audio->state(), QStringLiteral("selected"));
        QCOMPARE(m_audio->name(), QString());
        QVERIFY(m_audio->localFormat());

        QMimeData text;
        text.setText(QStringLiteral("just words"));
        // Created only now, so the earlier pastes do not count. A refused paste must leave the
        // import untouched, without any signal.
        QSignalSpy changed(m_audio.get(), &AudioImport::changed);
        QVERIFY(!m_audio->paste(text));
        QCOMPARE(changed.count(), 0);

        QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
        QVERIFY(!m_audio->pasteClipboard());
    }

    // The payload's kind decides: audio riding along with text or a picture
    // leaves the paste to them.
    void pastesOnlyAudioKinds_data()
    {
        // Text beside the audio leaves the paste to the text field, unless it is merely the file's
        // full path or a link. A bare file name counts as text. In the text column a leading @
        // stands for the sample folder, which is filled in when the data is built.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<bool>("taken");
        QTest::addRow("text with an audio format") << QStringList() << "Guten Morgen" << QStringList{"audio/wav"} << false;
        QTest::addRow("mp3 and png together") << QStringList{"LOUD.MP3", "picture.png"} << "" << QStringList() << false;
        QTest::addRow("mp3 with its file name as text") << QStringList{"LOUD.MP3"} << "LOUD.MP3" << QStringList() << false;
        QTest::addRow("image data with an audio format") << QStringList() << "" << QStringList{"image/png", "audio/wav"} << false;
        QTest::addRow("mp3 with its path as text") << QStringList{"LOUD.MP3"} << "@LOUD.MP3" << QStringList() << true;
        QTest::addRow("audio data with a link as text") << QStringList() << "https://example.com/a.wav" << QStringList{"audio/wav"} << true;
        QTest::addRow("audio data alone") << QStringList() << "" << QStringList{"audio/wav"} << true;
    }

    void pastesOnlyAudioKinds()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, text);
        QFETCH(QStringList, formats);
        QFETCH(bool, taken);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& name : files)
            urls << QUrl(local(name));
        // A kind the row does not use is not set at all, so paste() sees only the formats under
        // test.
        if (!urls.isEmpty())
            data.setUrls(urls);
        for (const QString& format : formats) {
            QByteArray bytes = wavBytes;
            if (format.startsWith(QLatin1String("image/"))) {
                QImage picture(4, 4, QImage::Format_RGB32);
                picture.fill(Qt::red);
                // Image formats need real picture data: the buffer writes into the same array,
                // which is emptied first so that no WAV bytes remain around the PNG.
                QBuffer buffer(&bytes);
                bytes.clear();
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
            }
            data.setData(format, bytes);
        }
        if (!text.isEmpty())
            data.setText(text.startsWith(QLatin1Char('@')) ? m_dir.filePath(text.mid(1)) : text);
        QSignalSpy opened(m_audio.get(), &AudioImport::opened);
        QCOMPARE(m_audio->paste(data), taken);
        QCOMPARE(opened.count(), taken ? 1 : 0);
        // An accepted file is still being read, so its selection is awaited. A refused paste must
        // leave the state empty right away.
        if (taken)
            QTRY_COMPARE(m_audio->state(), QStringLiteral("selected"));
        else
            QCOMPARE(m_audio->state(), QStringLiteral("empty"));
    }

    void uploadsOneFormDataPart()
    {
        m_server->enqueue(Response::json(200, R"({"protocol":1,"text":" Guten Tag "})"));
        selectWav();
        m_audio->transcribe();
        QCOMPARE(m_audio->state(), QStringLiteral("transcribing"));
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->state(), QStringLiteral("ready"), 30000);
        // The text is passed on as received, with the blanks at both ends.
        QCOMPARE(m_audio->text(), QStringLiteral(" Guten Tag "));
        // Success releases the audio; after a failed upload it is kept instead.
        QVERIFY(!m_audio->hasAudio());
        QCOMPARE(m_audio->progress(), 100);

        QCOMPARE(m_server->requests().size(), 1);
        const auto& request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/transcribe"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer svl_test-token"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Sarvel-Platform"), QByteArray("linux"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // The part carries a fixed file name: the audio was selected as talk.wav but is sent as
        // audio.wav. The line break and dashes at the end show that the bytes run unchanged up to
        // the next boundary.
        const QByteArray part = QByteArray("Content-Disposition: form-data; name=\"audio\"; filename=\"audio.wav\"\r\n"
                                           "Content-Type: audio/wav\r\n\r\n")
            + wavBytes + QByteArray("\r\n--");
        QVERIFY(request.body.contains(part));
    }

    void answersMapToCodes_data()
    {
        // Statuses are judged first: 401 and 403 mean the token, 413, 415 and 422 the audio, 404
        // and 407 count as offline, and redirects, server errors and an empty success as
        // unavailable. A 200 must then be an object of exactly protocol 1 and a string text; one
        // extra member is already malformed.
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("error");
        QTest::addRow("401") << Response::json(401, "{}") << "auth";
        QTest::addRow("403") << Response::json(403, "{}") << "auth";
        QTest::addRow("407") << Response::json(407, "{}") << "offline";
        QTest::addRow("413") << Response::json(413, "{}") << "audioLimit";
        QTest::addRow("415") << Response::json(415, "{}") << "audioFormat";
        QTest::addRow("422") << Response::json(422, "{}") << "audioFormat";
        QTest::addRow("302") << Response::json(302, "{}").header("Location", "/x") << "audioUnavailable";
        QTest::addRow("500") << Response::json(500, "{}") << "audioUnavailable";
        QTest::addRow("503") << Response::json(503, "{}") << "audioUnavailable";
        QTest::addRow("404") << Response::json(404, "{}") << "offline";
        QTest::addRow("204") << Response::json(204, "") << "audioUnavailable";
        QTest::addRow("not json") << Response::json(200, "hello") << "malformed";
        QTest::addRow("extra member") << Response::json(200, R"({"protocol":1,"text":"a","x":0})") << "malformed";
        QTest::addRow("protocol 2") << Response::json(200, R"({"protocol":2,"text":"a"})") << "malformed";
        QTest::addRow("number as text") << Response::json(200, R"({"protocol":1,"text":5})") << "malformed";
        QTest::addRow("no text") << Response::json(200, R"({"protocol":1,"words":"a"})") << "malformed";
        // A well-formed answer holding only white space has its own code, so silence is told apart
        // from a broken reply.
        QTest::addRow("blank text") << Response::json(200, R"({"protocol":1,"text":"  \n "})") << "audioEmpty";
        // One character above the allowed 200000.
        QTest::addRow("text over 200000")
            << Response::json(200, "{\"protocol\":1,\"text\":\"" + QByteArray(200001, 'a') + "\"}") << "malformed";
        // The filler alone is 512 * 1024 = 524288 bytes, so the JSON around it pushes the whole
        // answer over the limit.
        QTest::addRow("answer over 512 KiB")
            << Response::json(200, "{\"protocol\":1,\"text\":\"" + QByteArray(524288, 'a') + "\"}") << "malformed";
        // Half an object and then a cut connection: the lost connection has to win over the
        // unreadable body. The end is set before the row is added, since the row takes a copy.
        Response broken = Response::json(200, R"({"protocol":1,)");
        broken.end = Response::End::Disconnect;
        QTest::addRow("broken connection") << broken << "offline";
    }

    void answersMapToCodes()
    {
        QFETCH(Response, response);
        QFETCH(QString, error);
        // Queued before the upload starts, so that the reply is ready when the request comes in.
        m_server->enqueue(response);
        selectWav();
        m_audio->transcribe();
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->state(), QStringLiteral("error"), 30000);
        QCOMPARE(m_audio->error(), error);
        QCOMPARE(m_audio->text(), QString());
        // Upload failures keep the audio for another try.
        QVERIFY(m_audio->hasAudio());
    }

    void tooManyRequestsStartsACoolDown()
    {
        // A cool-down far longer than the test, so it cannot run out between the two attempts.
        m_server->enqueue(Response::json(429, "{}").header("Retry-After", "100000"));
        selectWav();
        m_audio->transcribe();
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->error(), QStringLiteral("rate"), 30000);
        m_audio->transcribe();
        QCOMPARE(m_audio->error(), QStringLiteral("rate"));
        QVERIFY(m_audio->hasAudio());
        // Gives a second request time to reach the server before the count is taken.
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 1);
    }

    void retryAfterZeroWaitsOneSecond()
    {
        // Zero is raised to one second. The immediate second try is therefore held back, and the
        // queued success is left for the third, made after 1100 ms.
        m_server->enqueue(Response::json(429, "{}").header("Retry-After", "0"));
        m_server->enqueue(Response::json(200, R"({"protocol":1,"text":"ok"})"));
        selectWav();
        m_audio->transcribe();
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->error(), QStringLiteral("rate"), 30000);
        m_audio->transcribe();
        QCOMPARE(m_server->requests().size(), 1);
        QTest::qWait(1100);
        m_audio->transcribe();
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->state(), QStringLiteral("ready"), 30000);
    }

    void ownLimitEndsASlowUpload()
    {
        // An import of its own with a limit of 400, while the server holds its first piece back
        // for 5000 ms. The limit has to end the upload with "timeout", not with the late answer.
        AudioImport quick(m_session.get(), m_server->url(QStringLiteral("/api/transcribe")), "svl_t", 400);
        Response slow = Response::json(200, R"({"protocol":1,"text":"late"})");
        slow.pieces.first().delayMs = 5000;
        m_server->enqueue(slow);
        QMimeData data;
        data.setData(QStringLiteral("audio/wav"), wavBytes);
        quick.paste(data);
        quick.transcribe();
        QTRY_COMPARE_WITH_TIMEOUT(quick.state(), QStringLiteral("error"), 30000);
        QCOMPARE(quick.error(), QStringLiteral("timeout"));
    }

    void withoutTokenNothingIsSent()
    {
        AudioImport tokenless(m_session.get(), m_server->url(QStringLiteral("/api/transcribe")), QByteArray(), 100000);
        QMimeData data;
        data.setData(QStringLiteral("audio/wav"), wavBytes);
        tokenless.paste(data);
        tokenless.transcribe();
        // An empty token is noticed inside transcribe(): the error is there on return, the audio
        // is kept and no request goes out.
        QCOMPARE(tokenless.error(), QStringLiteral("audioUnavailable"));
        QVERIFY(tokenless.hasAudio());
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void clearDropsALateAnswer()
    {
        Response slow = Response::json(200, R"({"protocol":1,"text":"late"})");
        slow.pieces.first().delayMs = 300;
        m_server->enqueue(slow);
        selectWav();
        m_audio->transcribe();
        // Clears while the answer is still 300 ms away. The wait of twice that time lets it
        // arrive, and it must change neither state nor text.
        m_audio->clear();
        QCOMPARE(m_audio->state(), QStringLiteral("empty"));
        QTest::qWait(600);
        QCOMPARE(m_audio->state(), QStringLiteral("empty"));
        QCOMPARE(m_audio->text(), QString());
    }

private:
    // Builds the address without looking for the file, so tests may name files that do not exist,
    // such as gone.wav.
    QString local(const QString& name) const { return QUrl::fromLocalFile(m_dir.filePath(name)).toString(); }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        // A failed check marks the running test as failed but returns only from this helper, not
        // from its caller.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void selectWav()
    {
        // Hands over the bytes directly, so the tests for uploads skip the asynchronous reading
        // and can call transcribe() at once.
        m_audio->select(wavBytes, QStringLiteral("talk.wav"));
        QCOMPARE(m_audio->state(), QStringLiteral("selected"));
    }

    // Lives as long as the test object, so the sample files outlast the rebuilding around each
    // test. Declared first, it is destroyed after the members below.
    QTemporaryDir m_dir;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<AudioImport> m_audio;
};

// Clipboard access needs a GUI application, so the variant without a GUI would not do here.
QTEST_MAIN(AudioImportTest)
#include "tst_audioimport.moc"
