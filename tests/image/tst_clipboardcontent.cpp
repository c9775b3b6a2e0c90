/*
 * Pins down how a clipboard payload is sorted into a kind, and how audio is recognised from a file
 * name or from its first bytes. Each table test pairs a _data slot that lists rows with a slot
 * that runs once per row; the classification one builds a QMimeData from the row and compares the
 * resulting kind. Rows that offer several formats at once fix which of them wins. The tests create
 * no files, so the paths count only as names.
 */
#include "speech/clipboardcontent.h"

#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

QUrl file(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/") + name);
}

} // namespace

class ClipboardContentTest : public QObject
{
    Q_OBJECT

private slots:
    void payloadsAreClassified_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<bool>("image");
        QTest::addColumn<int>("kind");
        using namespace ClipboardContent;
        const QList<QUrl> none;
        // Plain words win over image data, but in the next row a lone https link loses to the same
        // image. An ftp link counts as ordinary words again.
        QTest::addRow("words beat an image") << "ordinary words" << none << QStringList() << true << int(Text);
        QTest::addRow("https link with an image") << "https://example.org/a.png" << none << QStringList() << true << int(ImageData);
        QTest::addRow("ftp link is text") << "ftp://example.org/a.png" << none << QStringList() << true << int(Text);
        QTest::addRow("two image files") << "" << QList<QUrl>({ file("a.png"), file("b.JPG") }) << QStringList() << false << int(ImageFiles);
        // Qt offers a URL list as text too, so mixed or remote files end as text.
        QTest::addRow("image and audio files mixed") << "" << QList<QUrl>({ file("a.png"), file("b.mp3") }) << QStringList() << false << int(Text);
        QTest::addRow("audio file named in the text") << "/tmp/talk.m4a" << QList<QUrl>({ file("talk.m4a") }) << QStringList() << false << int(AudioFile);
        QTest::addRow("two audio files") << "" << QList<QUrl>({ file("a.wav"), file("b.opus") }) << QStringList() << false << int(AudioFiles);
        QTest::addRow("remote audio is no file") << "" << QList<QUrl>({ QUrl("https://example.org/a.mp3") }) << QStringList() << false << int(Text);
        QTest::addRow("audio data") << "" << none << QStringList({ "audio/ogg" }) << false << int(AudioData);
        // White space alone still counts as text; the None row below needs a payload with no
        // format at all.
        QTest::addRow("single space") << " " << none << QStringList() << false << int(Text);
        QTest::addRow("empty") << "" << none << QStringList() << false << int(None);
        // Image data wins over the file list, so this is ImageData although the same URL without
        // the data would be an ImageFile.
        QTest::addRow("image file with image data") << "" << QList<QUrl>({ file("a.png") }) << QStringList() << true << int(ImageData);
        QTest::addRow("one image file") << "" << QList<QUrl>({ file("shot.webp") }) << QStringList() << false << int(ImageFile);
        QTest::addRow("encoded png bytes") << "" << none << QStringList({ "image/png" }) << false << int(ImageData);
    }

    void payloadsAreClassified()
    {
        QFETCH(QString, text);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, formats);
        QFETCH(bool, image);
        QFETCH(int, kind);
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        // An empty column leaves its format out instead of setting an empty one. QMimeData answers
        // a request for missing plain text from the URL list, and an empty text set here would
        // hide that fallback.
        if (!text.isEmpty())
            data.setText(text);
        // The payload is a single "x", which is neither sound nor picture, so the expected kind
        // has to come from the format name.
        for (const QString& format : formats)
            data.setData(format, "x");
        if (image) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            data.setImageData(picture);
        }
        QCOMPARE(int(ClipboardContent::classify(data)), kind);
    }

    void audioTypesByNameAndHead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("type");
        QTest::addRow("upper-case MP3") << "/a/song.MP3" << QByteArray() << "mp3";
        QTest::addRow("opus is ogg") << "/a/voice.opus" << QByteArray() << "ogg";
        QTest::addRow("mov is none") << "/a/film.mov" << QByteArray() << "";
        QTest::addRow("mp4 by name") << "/a/clip.mp4" << QByteArray() << "mp4";
        // The explicit lengths keep the zero bytes, at which a plain C string would end. The RIFF
        // start is shared by both rows; bytes 8 to 11 tell WAVE from AVI.
        QTest::addRow("wave head") << "" << QByteArray("RIFF\0\0\0\0WAVE", 12) << "wav";
        QTest::addRow("avi head") << "" << QByteArray("RIFF\0\0\0\0AVI ", 12) << "";
        // Both frame rows begin with eleven set bits. The layer bits of the second byte differ: 01
        // in 0xfb, 00 in 0xf1.
        QTest::addRow("mpeg frame") << "" << QByteArray("\xff\xfb\x90\x64\0\0\0\0\0\0\0\0", 12) << "mp3";
        QTest::addRow("aac frame") << "" << QByteArray("\xff\xf1\x50\x80\0\0\0\0\0\0\0\0", 12) << "";
        // Eleven bytes are too few even with the right signature; the next row adds the twelfth
        // and is accepted.
        QTest::addRow("short head") << "" << QByteArray("fLaC\0\0\0\0\0\0\0", 11) << "";
        QTest::addRow("flac") << "" << QByteArray("fLaC\0\0\0\0\0\0\0\0", 12) << "flac";
        // The literal is split because "f" is a hex digit and would otherwise be read as part of
        // the \x20 escape.
        QTest::addRow("m4a box") << "" << QByteArray("\0\0\0\x20" "ftypM4A ", 12) << "m4a";
        QTest::addRow("webm") << "" << QByteArray("\x1a\x45\xdf\xa3\0\0\0\0\0\0\0\0", 12) << "webm";
    }

    void audioTypesByNameAndHead()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, head);
        QFETCH(QString, type);
        // An empty path selects the check of the head, so a row fills either path or head.
        QCOMPARE(path.isEmpty() ? AudioContent::format(head) : AudioContent::extension(path), type);
    }

    void mimeTypes()
    {
        QCOMPARE(AudioContent::mimeType(QStringLiteral("mp3")), QStringLiteral("audio/mpeg"));
        QCOMPARE(AudioContent::mimeType(QStringLiteral("mp4")), QStringLiteral("audio/mp4"));
        QCOMPARE(AudioContent::mimeType(QStringLiteral("wav")), QStringLiteral("audio/wav"));
        // The lookup is case-sensitive: it takes the lower-case names that extension() and
        // format() return, and other spellings give an empty string.
        QCOMPARE(AudioContent::mimeType(QStringLiteral("WAV")), QString());
    }
};

QTEST_MAIN(ClipboardContentTest)
#include "tst_clipboardcontent.moc"
