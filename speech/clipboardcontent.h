#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

// What a clipboard or drop payload holds; the values are shared with the callers.
namespace ClipboardContent {

enum Kind {
    None = 0,
    Text = 1,
    ImageData = 2,
    ImageFile = 3,
    ImageFiles = 4,
    AudioData = 5,
    AudioFile = 6,
    AudioFiles = 7,
};

Kind classify(const QMimeData& payload);

} // namespace ClipboardContent

// The audio types the transcription accepts: "mp3", "m4a", "mp4", "wav",
// "ogg", "flac", "webm"; empty for anything else.
namespace AudioContent {

// By the file name's extension.
QString extension(const QString& path);
// By the first bytes of the data (at most 64 are looked at).
QString format(const QByteArray& head);
QString mimeType(const QString& type);

} // namespace AudioContent
