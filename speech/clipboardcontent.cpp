/*
 * Decides what a clipboard or drop payload should be treated as, and recognises audio types by
 * file name or leading bytes. classify() gathers facts about URLs, formats and text first and then
 * applies a fixed order of preference, in which real text wins over media. Text that merely
 * repeats the address or paths of the media does not count as real text. Both namespaces share the
 * same suffix helper, so a file is called audio here exactly when AudioContent::extension() knows
 * it.
 */
#include "speech/clipboardcontent.h"

#include <QFileInfo>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

const QStringList imageSuffixes { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
    QStringLiteral("bmp"), QStringLiteral("webp") };

QString suffixOf(const QString& path)
{
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    // A dot before the last slash belongs to a folder: "a.b/file" has no suffix, while
    // "a.b/clip.OGG" gives "ogg".
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot + 1).toLower();
}

bool allLocal(const QList<QUrl>& urls, const std::function<bool(const QString&)>& accepted)
{
    // all_of is true for an empty list, so a payload without URLs has to be ruled out separately.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [&](const QUrl& url) {
        return url.isLocalFile() && accepted(url.toLocalFile());
    });
}

bool hasImageData(const QMimeData& payload)
{
    if (payload.hasImage())
        return true;
    // Some sources offer only encoded image bytes, which hasImage() need not report, so the
    // formats are asked for one by one.
    for (const char* format : { "image/png", "image/jpeg", "image/bmp", "image/webp" }) {
        if (payload.hasFormat(QLatin1String(format)))
            return true;
    }
    return payload.hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"PNG\""));
}

// Copying a picture in a browser often adds its address as text. The whole text must parse as one
// URL with a listed scheme; plain words have no scheme and remain text.
bool isLink(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data")
            || scheme == QLatin1String("blob") || scheme == QLatin1String("file"));
}

bool isFileList(const QString& text, const QList<QUrl>& urls)
{
    QStringList paths, full, display;
    for (const QUrl& url : urls) {
        paths.append(url.toLocalFile());
        full.append(url.toString());
        display.append(url.toDisplayString());
    }
    const QString separator = QStringLiteral("\n");
    return text == paths.join(separator) || text == full.join(separator) || text == display.join(separator);
}

} // namespace

namespace ClipboardContent {

Kind classify(const QMimeData& payload)
{
    const QList<QUrl> urls = payload.urls();
    const bool imageFiles = allLocal(urls, [](const QString& path) { return imageSuffixes.contains(suffixOf(path)); });
    const bool audioFiles = allLocal(urls, [](const QString& path) { return !AudioContent::extension(path).isEmpty(); });
    const QStringList formats = payload.formats();
    const bool audioData = std::any_of(formats.begin(), formats.end(),
        [](const QString& format) { return format.startsWith(QLatin1String("audio/")); });
    const bool imageData = hasImageData(payload);
    QString text;
    // Trimming and turning CRLF into LF lets the text match the newline-joined lists in
    // isFileList().
    if (payload.hasText())
        text = payload.text().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A link is set aside only when media data comes with it; a copied address on its own stays
    // text.
    const bool link = (audioData || imageData) && isLink(text);
    const bool fileList = (imageFiles || audioFiles) && isFileList(text, urls);

    if (!text.isEmpty() && !link && !fileList)
        return Text;
    // Several image files come before image data, which could stand for only one of them. With a
    // single file the data is preferred.
    if (imageFiles && urls.size() > 1)
        return ImageFiles;
    if (imageData)
        return ImageData;
    if (imageFiles)
        return ImageFile;
    if (audioFiles)
        return urls.size() == 1 ? AudioFile : AudioFiles;
    if (audioData)
        return AudioData;
    // Reached with text only when it is blank or a set-aside link or list that no media case used.
    return payload.hasText() ? Text : None;
}

} // namespace ClipboardContent

namespace AudioContent {

QString extension(const QString& path)
{
    QString suffix = suffixOf(path);
    // Aliases are folded before the lookup, so "talk.opus" yields "ogg" and "talk.mpga" yields
    // "mp3".
    if (suffix == QLatin1String("opus") || suffix == QLatin1String("oga"))
        suffix = QStringLiteral("ogg");
    else if (suffix == QLatin1String("mpeg") || suffix == QLatin1String("mpga"))
        suffix = QStringLiteral("mp3");
    static const QStringList types { QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("mp4"),
        QStringLiteral("wav"), QStringLiteral("ogg"), QStringLiteral("flac"), QStringLiteral("webm") };
    return types.contains(suffix) ? suffix : QString();
}

QString format(const QByteArray& head)
{
    // The longest check reads bytes 8 to 11, so at least 12 bytes are needed; this also covers the
    // at() calls below.
    if (head.size() <= 11)
        return QString();
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return QStringLiteral("wav");
    if (head.startsWith("fLaC"))
        return QStringLiteral("flac");
    if (head.startsWith("OggS"))
        return QStringLiteral("ogg");
    const auto byte = [&](int i) { return uchar(head.at(i)); };
    // An MP3 starts with an ID3 tag or directly with a frame. The mask keeps three sync bits and
    // the two layer bits: 0xFB & 0xE6 is 0xE2, Layer III, whereas an AAC byte 0xF1 gives 0xE0 and
    // is passed over.
    if (head.startsWith("ID3") || (byte(0) == 0xFF && (byte(1) & 0xE6) == 0xE2))
        return QStringLiteral("mp3");
    // The box name follows a four-byte size. Audio and video MP4 files both come out as "m4a", so
    // "mp4" arises only from extension().
    if (head.mid(4, 4) == "ftyp")
        return QStringLiteral("m4a");
    if (byte(0) == 0x1A && byte(1) == 0x45 && byte(2) == 0xDF && byte(3) == 0xA3)
        return QStringLiteral("webm");
    return QString();
}

QString mimeType(const QString& type)
{
    if (type == QLatin1String("mp3"))
        return QStringLiteral("audio/mpeg");
    if (type == QLatin1String("m4a") || type == QLatin1String("mp4"))
        return QStringLiteral("audio/mp4");
    if (type == QLatin1String("wav") || type == QLatin1String("ogg") || type == QLatin1String("flac")
        || type == QLatin1String("webm"))
        return QStringLiteral("audio/") + type;
    return QString();
}

} // namespace AudioContent
