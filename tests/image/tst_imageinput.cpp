/*
 * Drives the picture entry points of Desktop (pasted mime data, file addresses, raw pictures,
 * retry) against a real Session and ImageDocument, then checks the document's state and the
 * capability message. init() builds a fresh set of objects for each test, while the temporary
 * directory lives as long as the test object. Recognition goes on after the call that starts it,
 * so a test starts the work, waits for busy() to clear and then compares states such as "review",
 * "error" or "empty". Refused input must leave the document "empty" and show up, if at all, as a
 * message code.
 */
#include "desktop/desktop.h"

#include "image/imagedocument.h"
#include "ocrfixtures.h"
#include "tests/session/tst_sessionfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

// The format argument alone picks the encoder, so a test can store JPEG bytes under a PNG name or
// mime type.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// One flat colour and no lettering: recognition of this picture finds no text, which the tests
// below rely on when they expect an error after reading.
QImage small(QColor colour = Qt::white)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class ImageInputTest : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: the document is built on a raw pointer to the session, the
    // desktop on raw pointers to both. The default destruction order, last member first, therefore
    // matches cleanup().
    std::unique_ptr<SessionFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ImageDocument> m_images;
    std::unique_ptr<Desktop> m_desktop;
    // Shared by all tests and data rows, so file names carry over from one to the next.
    QTemporaryDir m_dir;

    QString message() const { return m_desktop->capabilityMessage(); }

    // WriteOnly truncates a file left under the same name, and the QFile closes on return, so the
    // caller gets a path whose bytes are already written out.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Runs the event loop until the document is idle, or returns false after 60 seconds. An idle
    // document passes at once, so the work must have begun before this is called.
    bool settled()
    {
        return QTest::qWaitFor([&] { return !m_images->busy(); }, 60000);
    }

private slots:
    void initTestCase()
    {
        SessionFixture::isolateProcess();
    }

    void init()
    {
        m_fixture = std::make_unique<SessionFixture>();
        m_session = m_fixture->session();
        m_images = std::make_unique<ImageDocument>(m_session.get());
        m_desktop = std::make_unique<Desktop>(m_session.get(), m_images.get());
    }

    void cleanup()
    {
        // Users go before what they point to: Desktop holds pointers to the document and the
        // session, and the document one to the session.
        m_desktop.reset();
        m_images.reset();
        m_session.reset();
        m_fixture.reset();
    }

    void droppedPictureIsRecognisedAndTranslated()
    {
        const QImage picture = OcrFixtures::page(QSize(500, 140), { { QStringLiteral("Hallo Welt"), 40, QPoint(30, 40) } });
        const QString path = writeFile(QStringLiteral("hallo.png"), encoded(picture, "png"));
        QMimeData drop;
        drop.setUrls({ QUrl::fromLocalFile(path) });
        QVERIFY(m_desktop->pasteImageFromMime(drop));
        // Polled, so the test does not depend on the file being loaded by the time
        // pasteImageFromMime() returns.
        QTRY_COMPARE(m_images->state(), QStringLiteral("recognizing"));
        QCOMPARE(m_images->imageWidth(), 500);
        QVERIFY(settled());
        QCOMPARE(m_images->state(), QStringLiteral("review"));
        QCOMPARE(m_images->sourceText(), QStringLiteral("Hallo Welt"));
        // Without a client token the built-in mock answers.
        m_images->translate();
        QVERIFY(settled());
        QCOMPARE(m_images->state(), QStringLiteral("complete"));
        QVERIFY(!m_images->translations().first().isEmpty());
        // QImages of different formats compare as unequal whatever their pixels. Converting the
        // original first makes the inequality mean that something was painted.
        QVERIFY(m_images->translated() != m_images->original().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void dataThatIsNoImageIsLeftToTheCaller_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addRow("text") << "some words" << "";
        QTest::addRow("audio") << "" << "audio/ogg";
        QTest::addRow("nothing") << "" << "";
    }

    void dataThatIsNoImageIsLeftToTheCaller()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QMimeData data;
        // Empty columns are left out of the mime data, so the "nothing" row offers no format at
        // all rather than an empty one.
        if (!text.isEmpty())
            data.setText(text);
        if (!format.isEmpty())
            data.setData(format, "OggS");
        m_desktop->pasteImageFromMime(QMimeData());
        // False means the data was not taken and the caller may handle it. Refused pictures
        // differ: "twoFiles" below returns true and leaves a message.
        QVERIFY(!m_desktop->pasteImageFromMime(data));
        QCOMPARE(message(), QString());
        QCOMPARE(m_images->state(), QStringLiteral("empty"));
    }

    // The road column selects the branch in the test, and the code column is the message that
    // branch must end with.
    void imageInputMessages_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("code");
        QTest::addRow("two files") << "twoFiles" << "oneImage";
        QTest::addRow("png bytes holding a jpeg") << "jpegAsPng" << "imageFormat";
        QTest::addRow("image data without bytes") << "emptyPng" << "clipboardImage";
        QTest::addRow("declared 40000 x 10") << "wideFile" << "imageFormat";
        QTest::addRow("missing file") << "missingFile" << "imageFormat";
        QTest::addRow("named pipe") << "namedPipe" << "imageFormat";
        QTest::addRow("folder") << "folder" << "imageFormat";
        QTest::addRow("file one byte over 32 MiB") << "bigFile" << "imageLimit";
        QTest::addRow("36 Mpx picture") << "hugePicture" << "imageLimit";
    }

    void imageInputMessages()
    {
        QFETCH(QString, road);
        QFETCH(QString, code);
        QMimeData data;
        if (road == QLatin1String("twoFiles")) {
            // Both files hold a single "x" and are no pictures either, yet the message must be
            // about their number, so the count is judged before the contents.
            data.setUrls({ QUrl::fromLocalFile(writeFile("a.png", "x")), QUrl::fromLocalFile(writeFile("b.png", "x")) });
            QVERIFY(m_desktop->pasteImageFromMime(data));
        } else if (road == QLatin1String("jpegAsPng")) {
            // The first listed format decides, and only that decoder is tried.
            data.setData(QStringLiteral("image/jpeg"), encoded(small(), "jpeg"));
            data.setData(QStringLiteral("image/png"), encoded(small(), "jpeg"));
            QVERIFY(m_desktop->pasteImageFromMime(data));
        } else if (road == QLatin1String("emptyPng")) {
            // A listed image format without bytes still counts as a picture: the call returns true
            // and reports the failure itself.
            data.setData(QStringLiteral("image/png"), QByteArray());
            QVERIFY(m_desktop->pasteImageFromMime(data));
        } else if (road == QLatin1String("wideFile")) {
            // One bit a pixel keeps this cheap: 40000 / 8 = 5000 bytes a row, 50000 for the ten
            // rows.
            QImage wide(40000, 10, QImage::Format_Mono);
            wide.fill(0);
            m_desktop->imageFile(QUrl::fromLocalFile(writeFile("wide.png", encoded(wide, "png"))).toString());
        } else if (road == QLatin1String("missingFile")) {
            m_desktop->imageFile(QUrl::fromLocalFile(m_dir.filePath("gone.png")).toString());
        } else if (road == QLatin1String("namedPipe")) {
            // Opened plainly, a pipe nobody writes to would hold its reader for good.
            const QString path = m_dir.filePath("pipe.png");
            // mkfifo() fails when the path already exists, so a leftover has to go first.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            m_desktop->imageFile(QUrl::fromLocalFile(path).toString());
            // Compared without polling: the pipe must already be refused when imageFile() returns.
            QCOMPARE(message(), code);
        } else if (road == QLatin1String("folder")) {
            const QString path = m_dir.filePath("folder.png");
            QVERIFY(QDir().mkpath(path));
            m_desktop->imageFile(QUrl::fromLocalFile(path).toString());
        } else if (road == QLatin1String("bigFile")) {
            const QString path = writeFile("big.png", encoded(small(), "png"));
            // 32 * 1024 * 1024 + 1 = 33554433. The file still begins with a valid PNG, so its
            // length is the reason for the refusal, not its format.
            QFile::resize(path, 33554433);
            m_desktop->imageFile(QUrl::fromLocalFile(path).toString());
        } else if (road == QLatin1String("hugePicture")) {
            // 6000 * 6000 = 36000000 pixels. The picture is judged by its size, so its pixels are
            // left unset.
            QImage huge(6000, 6000, QImage::Format_Mono);
            m_desktop->ocrImage(huge, false);
        }
        // Some roads may answer after their call has returned, hence the polling. Whatever the
        // road, the document must not have taken anything.
        QTRY_COMPARE(message(), code);
        QCOMPARE(m_images->state(), QStringLiteral("empty"));
    }

    // imageFile() expects the text of a URL. A bare path is ignored without a message, even when
    // it names a readable picture.
    void plainPathsAreNoAddresses()
    {
        const QString path = writeFile("plain.png", encoded(small(), "png"));
        m_desktop->imageFile(path);
        // Gives a load that was wrongly started time to show itself; the checks below would
        // otherwise pass too early.
        QTest::qWait(200);
        QCOMPARE(message(), QString());
        QCOMPARE(m_images->state(), QStringLiteral("empty"));
    }

    void onlyTheNewestPictureReachesTheDocument()
    {
        m_desktop->ocrImage(small(Qt::white), false);
        QImage second(300, 60, QImage::Format_RGB32);
        second.fill(Qt::white);
        m_desktop->ocrImage(second, false);
        QVERIFY(settled());
        // The first picture is 120 pixels wide and the second 300, so the width tells which one
        // arrived. Both are blank, hence the "ocrEmpty" below.
        QCOMPARE(m_images->imageWidth(), 300);
        QCOMPARE(m_images->error(), QStringLiteral("ocrEmpty"));
    }

    void closingDropsTheRunningRecognition()
    {
        m_desktop->ocrImage(OcrFixtures::page(QSize(500, 140), { { QStringLiteral("Hallo Welt"), 40, QPoint(30, 40) } }), false);
        // Compared at once: ocrImage() has to set the state before it returns, or close() would
        // have no running work to drop.
        QCOMPARE(m_images->state(), QStringLiteral("recognizing"));
        m_images->close();
        // The event loop keeps running here, so a late result from the dropped recognition would
        // be delivered and change the state.
        QTest::qWait(1500);
        QCOMPARE(m_images->state(), QStringLiteral("empty"));
        QVERIFY(m_images->blocks().isEmpty());
    }

    void retryKeepsTheDocumentLanguages()
    {
        m_desktop->ocrImage(small(), false);
        QVERIFY(settled());
        // The languages are changed after the first reading has ended, so the retry has to keep
        // these choices instead of going back to those it started with.
        m_images->chooseTarget(QStringLiteral("fr"));
        m_images->chooseSource(QStringLiteral("de"));
        m_desktop->retryImage();
        QCOMPARE(m_images->state(), QStringLiteral("recognizing"));
        QCOMPARE(m_images->target(), QStringLiteral("fr"));
        QCOMPARE(m_images->sourceLanguage(), QStringLiteral("de"));
        // A busy document is not retried.
        m_desktop->retryImage();
        QVERIFY(settled());
        // The blank picture fails again, which shows that the retry really ran to its end.
        QCOMPARE(m_images->state(), QStringLiteral("error"));
    }
};

QTEST_MAIN(ImageInputTest)
#include "tst_imageinput.moc"
