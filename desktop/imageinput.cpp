// The desktop's image input: a screen region, the clipboard, dropped data or
// an image file becomes a picture that the image document recognises.
#include "desktop/desktop.h"

#include "core/userfiles.h"
#include "session/session.h"
#include "desktop/platform/platform.h"
#include "image/imagedocument.h"
#include "image/recognition.h"
#include "image/regioncapture.h"
#include "speech/clipboardcontent.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

namespace {

// 33554432 bytes is 32 MiB. The cap applies to encoded data, clipboard bytes and files alike,
// before a decoder gets them.
constexpr qint64 encodedLimit = 33554432;
// Counts width times height: 8000 by 4000 just fits, 8000 by 4001 does not. readChecked applies it
// before decoding, and ocrImage applies it again because screen and clipboard pictures arrive
// already decoded.
constexpr qint64 pixelLimit = 32000000;
constexpr int sideLimit = 16384;
constexpr int captureDelayMs = 250;

struct EncodedFormat
{
    const char* mime;
    const char* reader;
};

// Searched in this order by pasteImageFromMime. The first type on offer is taken, even if its
// bytes turn out to be empty.
const EncodedFormat encodedFormats[] = {
    { "image/png", "png" },
    { "image/jpeg", "jpeg" },
    { "image/bmp", "bmp" },
    { "image/webp", "webp" },
    { "application/x-qt-windows-mime;value=\"PNG\"", "png" },
};

// Reads the declared size first, so a small file that claims a huge picture costs nothing.
QImage readChecked(QImageReader& reader)
{
    // Applies the orientation stored in the image, so a photo taken sideways is upright for
    // recognition. A quarter turn swaps the sides, which changes neither limit below.
    reader.setAutoTransform(true);
    // A reader that cannot tell the size without decoding gives -1 by -1, which the check below
    // refuses as well. Both limits are needed: 16384 by 16384 passes the side limit but holds
    // 268435456 pixels.
    const QSize size = reader.size();
    if (size.width() < 0 || size.height() < 0 || size.width() > sideLimit || size.height() > sideLimit
        || qint64(size.width()) * size.height() > pixelLimit)
        return QImage();
    return reader.read();
}

QImage decodeBytes(const QByteArray& bytes, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    return readChecked(reader);
}

// The reader only borrows the file, so the caller's shared pointer has to keep it alive until the
// picture is read.
QImage decodeFile(const std::shared_ptr<QFile>& file)
{
    QImageReader reader(file.get());
    return readChecked(reader);
}

} // namespace

// Connects once, however often a capture or a recognition calls it. Closing the image document
// then raises m_recognitionCancel, whose flag the recognition worker shares.
void Desktop::connectImageInput()
{
    if (m_imageInputConnected)
        return;
    m_imageInputConnected = true;
    if (m_images)
        connect(m_images, &ImageDocument::closed, this, [this] { m_recognitionCancel.raise(); });
}

// Hides the windows, waits captureDelayMs and starts the selection. A picture, a cancelled
// selection and an error each bring the main window back, unless a newer capture has taken over.
void Desktop::region()
{
    // Where no client may read the screen, hiding the windows for a selection
    // would only lead to a failure the user could not mend by trying again.
    if (!screenCaptureAvailable()) {
        setMessage(QStringLiteral("screenCaptureUnavailable"));
        return;
    }
    connectImageInput();
    // Screen recording needs no permission on X11; where grabbing fails the capture reports it.
    // A capture is only ever replaced by a newer one: the session's text
    // changing meanwhile (a restored draft translating, say) must not drop it.
    ++m_quickGeneration;
    // This number travels through the timer and the three callbacks. If two calls within 250 ms
    // take 5 and 6, the first timer finds 6 instead of its own 5 and starts nothing, so only one
    // selection appears.
    const quint64 generation = ++m_captureGeneration;
    stop();
    delete m_activeCapture.data();
    emit hideForCapture();
    // The pause lets the hidden windows leave the screen before it is grabbed. With this as the
    // context, the timer does nothing once the desktop object is gone.
    QTimer::singleShot(captureDelayMs, this, [this, generation] {
        if (m_captureGeneration != generation)
            return;
        const QString hint = m_session->uiText(QStringLiteral("Drag to select · Esc to cancel"),
            QStringLiteral("Ziehen zum Auswählen · Esc zum Abbrechen"), m_session->interfaceLocale());
        m_activeCapture = startRegionCapture(
            this, hint,
            [this, generation](const QImage& picture) {
                if (m_captureGeneration != generation)
                    return;
                // The window comes back first because ocrImage can stop early with nothing but a
                // message, which would otherwise go unseen.
                openMain();
                ocrImage(picture, false);
            },
            [this, generation] {
                if (m_captureGeneration == generation)
                    openMain();
            },
            [this, generation](CaptureError) {
                if (m_captureGeneration != generation)
                    return;
                openMain();
                setMessage(QStringLiteral("captureSetup"));
            });
    });
}

bool Desktop::screenCaptureAvailable() const
{
    return m_platform->screenCaptureAvailable();
}

// Takes only a picture that Qt hands over decoded and reports when there is none. It tries neither
// files nor the encoded formats, as pasteImageFromMime does.
void Desktop::pasteImage()
{
    const QImage picture = QGuiApplication::clipboard()->image(QClipboard::Clipboard);
    if (picture.isNull()) {
        setMessage(QStringLiteral("clipboardImage"));
        return;
    }
    ocrImage(picture, false);
}

bool Desktop::pasteImageIfAvailable()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return false;
    return pasteImageFromMime(*data);
}

// True means the data counted as image content, even if it was then refused with a message. False
// means nothing was done and no message was set, so the caller may treat the data as something
// else.
bool Desktop::pasteImageFromMime(const QMimeData& data)
{
    const ClipboardContent::Kind kind = ClipboardContent::classify(data);
    if (kind == ClipboardContent::ImageFile) {
        // Relies on classify reporting ImageFile only for data with a URL, since first() needs a
        // list that is not empty.
        imageFile(data.urls().first().toString());
        return true;
    }
    if (kind == ClipboardContent::ImageFiles) {
        setMessage(QStringLiteral("oneImage"));
        return true;
    }
    if (kind != ClipboardContent::ImageData)
        return false;

    // Qt's own conversion goes first. The encoded formats are looked at only when it yields no
    // picture.
    const QVariant value = data.imageData();
    const QImage picture = value.canConvert<QImage>() ? value.value<QImage>() : QImage();
    if (!picture.isNull()) {
        ocrImage(picture, false);
        return true;
    }
    // Copied out of the mime data because the decode task can still be running when the clipboard
    // has changed.
    QByteArray bytes, format;
    for (const EncodedFormat& encoded : encodedFormats) {
        if (data.hasFormat(QLatin1String(encoded.mime))) {
            bytes = data.data(QLatin1String(encoded.mime));
            format = encoded.reader;
            break;
        }
    }
    if (bytes.isEmpty())
        setMessage(QStringLiteral("clipboardImage"));
    else if (bytes.size() > encodedLimit)
        setMessage(QStringLiteral("imageLimit"));
    else
        startDecode([bytes, format] { return decodeBytes(bytes, format); });
    return true;
}

// An empty url opens the file dialog, any other is taken as the file to read. An empty answer from
// the dialog or a URL that is not a local file leaves path empty, and the method ends without a
// message.
void Desktop::imageFile(const QString& url)
{
    QString path;
    if (!url.isEmpty()) {
        path = QUrl(url, QUrl::TolerantMode).toLocalFile();
    } else {
        const QString locale = m_session->interfaceLocale();
        path = QUrl(chooseFile(
                        m_session->uiText(QStringLiteral("Read text from image"), QStringLiteral("Text aus Bild erkennen"), locale),
                        m_session->uiText(QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.webp)"),
                            QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.webp)"), locale),
                        false))
                   .toLocalFile();
    }
    if (path.isEmpty())
        return;
    // A pipe, a device or a folder is refused at once, never opened to wait on.
    UserFiles::Opened opened = UserFiles::open(path, encodedLimit, UserFiles::Access::Chosen);
    if (opened.state == UserFiles::State::TooLarge) {
        setMessage(QStringLiteral("imageLimit"));
        return;
    }
    if (opened.state != UserFiles::State::Loaded) {
        setMessage(QStringLiteral("imageFormat"));
        return;
    }
    // A std::function needs a copyable lambda, so the file is held by a shared pointer. The file
    // closes when the last copy of the task is gone.
    startDecode([file = std::shared_ptr<QFile>(std::move(opened.file))] { return decodeFile(file); });
}

// Runs decode on a pool thread and returns to this object's thread through the watcher. A result
// overtaken by a newer picture is dropped without a message.
void Desktop::startDecode(const std::function<QImage()>& decode)
{
    const quint64 generation = ++m_imageGeneration;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        const QImage picture = watcher->result();
        // The watcher is the sender of the signal being handled, so its deletion waits for the
        // event loop.
        watcher->deleteLater();
        if (m_imageGeneration != generation)
            return;
        if (picture.isNull())
            setMessage(QStringLiteral("imageFormat"));
        else
            ocrImage(picture, false);
    });
    // Set after the signal is connected, so that a decode that finishes at once is still noticed.
    watcher->setFuture(QtConcurrent::run(decode));
}

// Pictures from the screen, the clipboard, files and retries all end up here. The running
// recognition is cancelled, the picture is shown, and a new recognition starts on a pool thread.
void Desktop::ocrImage(const QImage& image, bool keepDirection)
{
    if (image.isNull() || qint64(image.width()) * image.height() > pixelLimit) {
        setMessage(QStringLiteral("imageLimit"));
        return;
    }
    connectImageInput();
    // The old flag must be raised before it is replaced, because the earlier worker still holds
    // it. Lowering and reusing the same flag could let that worker carry on.
    m_recognitionCancel.raise();
    m_recognitionCancel.flag = std::make_shared<std::atomic<bool>>(false);
    // Shares its counter with startDecode: if a file being decoded holds 7 and a pasted picture
    // takes 8, the file's result is dropped when it arrives.
    const quint64 generation = ++m_imageGeneration;
    setMessage(QString());
    m_session->dismissQuick();
    if (!m_images)
        return;
    m_images->begin(image, keepDirection);
    openMain();
    // Read on this thread after begin. The worker gets its own copies of picture and language and
    // never touches m_images.
    const QString language = m_images->sourceLanguage();
    auto* watcher = new QFutureWatcher<ImageRecognition>(this);
    connect(watcher, &QFutureWatcher<ImageRecognition>::finished, this, [this, watcher, generation] {
        const ImageRecognition recognition = watcher->result();
        watcher->deleteLater();
        if (m_imageGeneration == generation && m_images)
            m_images->recognized(recognition);
    });
    watcher->setFuture(QtConcurrent::run([image, language, flag = m_recognitionCancel.flag] {
        return recognizeImage(image, language, flag.get(), false);
    }));
}

// Recognises the same picture again. It passes true for keepDirection, where the other callers,
// which bring a new picture, pass false.
void Desktop::retryImage()
{
    if (!m_images || !m_images->active() || m_images->busy())
        return;
    ocrImage(m_images->original(), true);
}
