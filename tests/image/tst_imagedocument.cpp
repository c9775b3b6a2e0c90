/*
 * Drives an ImageDocument through its states: empty, recognizing, review, loading, complete, error
 * and restoring. Recognition results are handed in directly, while translations travel over HTTP
 * to a local test server that replays queued answers. Every test gets a fresh fixture, session,
 * server and document from init(), and moves time by changing m_now. An answer has to be queued
 * before the translate() call that consumes it, and the outcome arrives through the event loop, so
 * tests wait for a state instead of reading it at once.
 */
#include "image/imagedocument.h"

#include "image/imagehistory.h"
#include "tests/session/tst_sessionfixture.h"
#include "tests/support/testserver.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using TestSupport::Response;
using TestSupport::TestServer;

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The service's streamed answer to an image request: one translation per block.
Response imageAnswer(const QStringList& translations, int delayMs = 0)
{
    // The ids are the block positions counted from 0, which ties each translation to its block.
    QJsonArray list;
    for (int i = 0; i < translations.size(); ++i)
        list.append(QJsonObject { { QStringLiteral("id"), i }, { QStringLiteral("text"), translations.at(i) } });
    const QJsonObject output { { QStringLiteral("detected_language"), QStringLiteral("de") },
        { QStringLiteral("target_language"), QStringLiteral("en-US") }, { QStringLiteral("translations"), list } };
    // The delta carries the output as a string, so the JSON is encoded twice: first the object,
    // then the event that quotes it. The whole output fits in one delta, and the completed event
    // ends the answer.
    const QByteArray delta = compact({ { QStringLiteral("type"), QStringLiteral("response.output_text.delta") },
        { QStringLiteral("delta"), QString::fromUtf8(compact(output)) } });
    const QByteArray done = compact({ { QStringLiteral("type"), QStringLiteral("response.completed") },
        { QStringLiteral("response"), QJsonObject { { QStringLiteral("status"), QStringLiteral("completed") } } } });
    return Response::events({ delta, done }, delayMs);
}

QImage picture()
{
    // QImage leaves its pixels uninitialised, so the fill is needed for a defined picture. Tests
    // compare against this size of 200 by 100.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

ImageRecognition recognition(const QStringList& texts)
{
    ImageRecognition result;
    // Blocks are 20 high and 30 apart: block 0 covers y 10 to 30, block 1 covers 40 to 60. Only
    // the first is marked uncertain, so that tests can see both values of the flag.
    for (int i = 0; i < texts.size(); ++i)
        result.blocks.append({ texts.at(i), QRectF(10, 10 + 30 * i, 120, 20), i == 0, {}, false });
    return result;
}

} // namespace

class ImageDocumentTest : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: the document uses a raw pointer to the session and the URL
    // of the server, so it comes last and is destroyed first.
    std::unique_ptr<SessionFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ImageDocument> m_document;
    // Milliseconds, read by the document through setClock(). It belongs to the test object and is
    // not reset in init(), so tests should rely on differences and not on the starting value.
    qint64 m_now = 1700000000000;

    // Valid only between init() and cleanup(), while m_document is set.
    ImageDocument& document() { return *m_document; }

    // A document that has recognised the given blocks and waits for review.
    void openWith(const QStringList& texts)
    {
        document().begin(picture(), false);
        QCOMPARE(document().state(), QStringLiteral("recognizing"));
        document().recognized(recognition(texts));
        QCOMPARE(document().state(), QStringLiteral("review"));
    }

    bool waitForState(const QString& state)
    {
        // Runs the event loop until the state matches, which lets network replies and queued
        // results arrive. Gives false after ten seconds, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return document().state() == state; }, 10000);
    }

private slots:
    void initTestCase()
    {
        // Done once, before init() builds the first fixture, because it affects the whole process.
        // Application fonts are process-wide as well.
        SessionFixture::isolateProcess();
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Geist.ttf"));
    }

    void init()
    {
        m_fixture = std::make_unique<SessionFixture>();
        m_session = m_fixture->session();
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        m_document = std::make_unique<ImageDocument>(m_session.get(), m_server->url(QStringLiteral("/api/translate")), "token");
        // The lambda reads m_now at each call, so raising it in a test takes effect at once,
        // without waiting in real time.
        m_document->setClock([this] { return m_now; });
    }

    void cleanup()
    {
        // The reverse of the order in init(): the document goes while the session it points to and
        // the server it talks to still exist.
        m_document.reset();
        m_server.reset();
        m_session.reset();
        m_fixture.reset();
    }

    void pictureTravelsToACompleteTranslation()
    {
        // Must be switched on before the translation completes, as historyOffRecordsNothing shows
        // that nothing is recorded otherwise.
        m_session->preference(QStringLiteral("history"), true);
        openWith({ QStringLiteral("Hallo"), QStringLiteral("Welt") });
        const QVariantList blocks = document().blocks();
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.first().toMap().value(QStringLiteral("uncertain")).toBool(), true);
        // "Hallo" has 5 characters and "Welt" 4; one more is counted between the blocks, which
        // makes 10.
        QCOMPARE(document().characterCount(), 10);

        m_server->enqueue(imageAnswer({ QStringLiteral("Hello"), QStringLiteral("world") }));
        // The version is kept to show that it has grown once the translation is in.
        const int version = document().version();
        document().translate();
        QCOMPARE(document().state(), QStringLiteral("loading"));
        QVERIFY(document().busy());
        QVERIFY(waitForState(QStringLiteral("complete")));
        QVERIFY(document().version() > version);
        QCOMPARE(document().detected(), QStringLiteral("de"));
        QVERIFY(!document().translated().isNull());
        QCOMPARE(document().translated().size(), picture().size());
        QCOMPARE(document().blocks().at(1).toMap().value(QStringLiteral("translation")).toString(), QStringLiteral("world"));

        // The request sends the texts as a plain array in block order, so a position in it
        // corresponds to an id in the answer.
        const QJsonObject sent = QJsonDocument::fromJson(m_server->requests().first().body).object();
        QCOMPARE(sent.value(QStringLiteral("image_blocks")).toVariant().toStringList(), QStringList({ "Hallo", "Welt" }));

        // The finished translation went to the history; it reopens from there.
        QTRY_COMPARE(m_session->pendingImageWriteCount(), 0);
        QCOMPARE(m_session->history().size(), 1);
        // Read after the pending image writes have dropped to zero, because the restore below
        // loads the stored picture through this entry's imageId.
        const QVariantMap entry = m_session->history().first().toMap();
        QCOMPARE(entry.value(QStringLiteral("output")).toString(), QStringLiteral("Hello\nworld"));
        document().close();
        QCOMPARE(document().state(), QStringLiteral("empty"));
        // The spy must exist before the restore starts, or the signal could be missed. No second
        // answer is queued, so the completed state has to come from the stored record.
        QSignalSpy opened(m_document.get(), &ImageDocument::opened);
        document().restoreHistory(entry.value(QStringLiteral("imageId")).toString());
        QCOMPARE(document().state(), QStringLiteral("restoring"));
        QVERIFY(waitForState(QStringLiteral("complete")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(document().translations(), QList<QString>({ "Hello", "world" }));
        QCOMPARE(document().imageWidth(), 200);
    }

    void historyOffRecordsNothing()
    {
        // The same path as the test above but without setting the history preference: the
        // translation completes and leaves no entry.
        openWith({ QStringLiteral("Hallo") });
        m_server->enqueue(imageAnswer({ QStringLiteral("Hello") }));
        document().translate();
        QVERIFY(waitForState(QStringLiteral("complete")));
        QCOMPARE(m_session->history().size(), 0);
    }

    void cancelDropsTheRunningRequest()
    {
        openWith({ QStringLiteral("Hallo") });
        // The delay of 300 ms keeps the request running while the test tries a language change and
        // then cancels.
        m_server->enqueue(imageAnswer({ QStringLiteral("Hello") }, 300));
        document().translate();
        // Languages cannot change while the request runs.
        document().chooseTarget(QStringLiteral("fr"));
        QCOMPARE(document().target(), QStringLiteral("en-US"));
        document().cancel();
        QCOMPARE(document().state(), QStringLiteral("review"));
        QCOMPARE(document().blocks().size(), 1);
        // Waits for twice the delay of the answer, so a reply that still got through would have
        // changed the state or produced a picture by now.
        QTest::qWait(600);
        QCOMPARE(document().state(), QStringLiteral("review"));
        QVERIFY(document().translated().isNull());

        // A language change afterwards drops what was detected and pins the target.
        const int version = document().version();
        document().chooseTarget(QStringLiteral("fr"));
        QCOMPARE(document().target(), QStringLiteral("fr"));
        QVERIFY(document().pinned());
        QVERIFY(document().version() > version);
        QCOMPARE(document().state(), QStringLiteral("review"));
    }

    void languageChangeAfterCompletionReturnsToReview()
    {
        openWith({ QStringLiteral("Hallo") });
        m_server->enqueue(imageAnswer({ QStringLiteral("Hello") }));
        document().translate();
        QVERIFY(waitForState(QStringLiteral("complete")));
        // Choosing "de", the very language that was detected, still resets the result: the
        // translated picture, the detected language and the translations of the blocks all go.
        document().chooseSource(QStringLiteral("de"));
        QCOMPARE(document().state(), QStringLiteral("review"));
        QVERIFY(document().translated().isNull());
        QCOMPARE(document().detected(), QString());
        QCOMPARE(document().blocks().first().toMap().value(QStringLiteral("translation")).toString(), QString());
    }

    void cancelWhileRecognizingClosesTheDocument()
    {
        // With no blocks to go back to, cancel() closes the document here, whereas cancelling a
        // translation returns to review. The result delivered afterwards stands for a recognition
        // that finishes too late, and must not reopen it.
        QSignalSpy closed(m_document.get(), &ImageDocument::closed);
        document().begin(picture(), false);
        document().cancel();
        QCOMPARE(document().state(), QStringLiteral("empty"));
        QCOMPARE(closed.size(), 1);
        QVERIFY(!document().active());
        document().recognized(recognition({ QStringLiteral("late") }));
        QCOMPARE(document().state(), QStringLiteral("empty"));
        QVERIFY(document().blocks().isEmpty());
    }

    void languageChoiceWithoutPictureStaysEmpty()
    {
        // None of these calls may leave the empty state. The chosen target is kept, and after
        // followPair() it is not pinned.
        document().chooseTarget(QStringLiteral("fr"));
        document().followPair();
        document().cancel();
        QCOMPARE(document().state(), QStringLiteral("empty"));
        QCOMPARE(document().target(), QStringLiteral("fr"));
        QVERIFY(!document().pinned());
    }

    void recognitionErrorsBecomeTheErrorState()
    {
        document().begin(picture(), false);
        ImageRecognition failed;
        // The recogniser's error code is passed on unchanged, and the document stays active
        // instead of closing.
        failed.error = QStringLiteral("ocrEmpty");
        document().recognized(failed);
        QCOMPARE(document().state(), QStringLiteral("error"));
        QCOMPARE(document().error(), QStringLiteral("ocrEmpty"));
        QVERIFY(document().active());
    }

    void oversizedTextIsRefusedBeforeSending_data()
    {
        QTest::addColumn<QStringList>("texts");
        // The limits are 256 blocks and 5000 clusters. 257 blocks of one letter come to 513
        // characters even with the separators, so only the number of blocks can refuse this row.
        QTest::addRow("257 blocks") << QStringList(257, QStringLiteral("a"));
        QTest::addRow("5001 clusters") << QStringList({ QString(5001, QLatin1Char('a')) });
        // Text with nothing to translate is refused with the same error code as text that is too
        // long.
        QTest::addRow("only white space") << QStringList({ QStringLiteral("  "), QStringLiteral(" ") });
    }

    void oversizedTextIsRefusedBeforeSending()
    {
        QFETCH(QStringList, texts);
        openWith(texts);
        // The refusal is immediate: the error is set, the state stays at review and the server
        // sees no request.
        document().translate();
        QCOMPARE(document().error(), QStringLiteral("imageTextLimit"));
        QCOMPARE(document().state(), QStringLiteral("review"));
        QVERIFY(m_server->requests().isEmpty());
    }

    void rateFailureHoldsBackTranslationsUntilItsTime()
    {
        openWith({ QStringLiteral("Hallo") });
        // Retry-After is in seconds while m_now is in milliseconds, so the hold lasts 30000.
        m_server->enqueue(Response::json(429, "{}").header("Retry-After", "30"));
        document().translate();
        QVERIFY(waitForState(QStringLiteral("error")));
        QCOMPARE(document().error(), QStringLiteral("rate"));
        // An edit leads out of the error state but does not lift the hold, as the next attempt
        // shows.
        document().editBlock(0, QStringLiteral("Hallo!"));
        QCOMPARE(document().state(), QStringLiteral("review"));
        // One second short of the limit: translate() reports the rate error again and stays in
        // review. No answer is queued yet, since no request should go out.
        m_now += 29000;
        document().translate();
        QCOMPARE(document().error(), QStringLiteral("rate"));
        QCOMPARE(document().state(), QStringLiteral("review"));
        // 29000 + 1000 = 30000: exactly at the end of the hold, a request is allowed again.
        m_now += 1000;
        m_server->enqueue(imageAnswer({ QStringLiteral("Hello!") }));
        document().translate();
        QVERIFY(waitForState(QStringLiteral("complete")));
    }

    void editsChangeOnlyRealDifferences()
    {
        openWith({ QStringLiteral("zwei\nZeilen") });
        const int version = document().version();
        // Line ends are normalised before comparing, so \r\n equals the stored \n and the version
        // does not move.
        document().editBlock(0, QStringLiteral("zwei\r\nZeilen"));
        QCOMPARE(document().version(), version);
        // There is no block 5; the call has to be ignored. The real edit after it also clears the
        // uncertain flag, which block 0 carried from recognition.
        document().editBlock(5, QStringLiteral("x"));
        document().editBlock(0, QStringLiteral("drei"));
        QCOMPARE(document().blocks().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("drei"));
        QCOMPARE(document().blocks().first().toMap().value(QStringLiteral("uncertain")).toBool(), false);
    }

    void failedRestoreKeepsWhatIsShown_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addRow("from review") << "review" << "review";
        // The running translation is given up for the restore, so the document falls back to
        // review and not to loading.
        QTest::addRow("from a busy state, with a picture") << "loading" << "review";
        QTest::addRow("from empty") << "empty" << "empty";
    }

    void failedRestoreKeepsWhatIsShown()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        if (before != QLatin1String("empty"))
            openWith({ QStringLiteral("Hallo") });
        if (before == QLatin1String("loading")) {
            // The answer comes while or after the restore fails; the wait of 400 ms at the end
            // outlasts its 200 ms and shows that it is no longer applied.
            m_server->enqueue(imageAnswer({ QStringLiteral("Hello") }, 200));
            document().translate();
        }
        QSignalSpy toasts(m_session.get(), &Session::toast);
        // No entry was stored under this id, so reading fails, and the user gets exactly one
        // message.
        document().restoreHistory(QStringLiteral("6a1f0e0c-3c1e-4a8e-9d1f-2f7b3c4d5e6f"));
        QVERIFY(waitForState(after));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("historyImageRead"));
        QCOMPARE(document().blocks().size(), before == QLatin1String("empty") ? 0 : 1);
        QTest::qWait(400);
        QCOMPARE(document().state(), after);
    }

    void damagedRecordNeverReplacesTheEntry()
    {
        // A record that decodes to nothing leaves the sealed file where it was.
        const QString id = QStringLiteral("0b1c2d3e-4f50-4617-8a9b-0c1d2e3f4a5b");
        const QString path = HistoryStore::imagePath(id);
        // The leading "SVI3" is right, but the next four bytes, " dam", read as a big-endian width
        // give 543449453, far above the largest side of 16384.
        QVERIFY(HistoryStore::write(path, QByteArray("SVI3 damaged")));
        // The file is read raw, because the comparison is about the stored bytes and not about the
        // text passed to write().
        const QByteArray sealed = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        document().restoreHistory(id);
        QVERIFY(waitForState(QStringLiteral("empty")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), sealed);
    }

    void downloadWritesAPngFile()
    {
        openWith({ QStringLiteral("Hallo") });
        m_server->enqueue(imageAnswer({ QStringLiteral("Hello") }));
        document().translate();
        QVERIFY(waitForState(QStringLiteral("complete")));
        QSignalSpy toasts(m_session.get(), &Session::toast);
        // Has no extension, so the download adds .png. This call passes a file URL and the later
        // one a plain path; both forms are accepted.
        const QString base = m_fixture->folder() + QStringLiteral("/export");
        document().download(QUrl::fromLocalFile(base).toString());
        QVERIFY(document().saving());
        // Saving ends later, through the event loop, so the toast and the file are checked only
        // after the flag has dropped.
        QTRY_VERIFY(!document().saving());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("imageSaved"));
        QCOMPARE(QImage(base + QStringLiteral(".png")).size(), picture().size());

        // An upper-case extension is kept; a failure sets the error while the document is current.
        document().download(m_fixture->folder() + QStringLiteral("/missing/out.PNG"));
        QTRY_VERIFY(!document().saving());
        QCOMPARE(document().error(), QStringLiteral("imageSave"));
        // A failed save sets the error but leaves the finished translation in place.
        QCOMPARE(document().state(), QStringLiteral("complete"));
    }
};

QTEST_MAIN(ImageDocumentTest)
#include "tst_imagedocument.moc"
