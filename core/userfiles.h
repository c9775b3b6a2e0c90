#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

class QFile;

// Reading a file without ever blocking on it: a named pipe, a device, a folder
// or a dangling link in place of a file is refused at once instead of hanging
// the open or the read. Every check runs on the opened descriptor.
namespace UserFiles {

enum class State { Loaded, Missing, NotFile, TooLarge, Refused };

enum class Access {
    // A file the user picked: a link to a regular file is followed.
    Chosen,
    // One of our own files: never through a link, and only when the user owns it.
    Own,
};

struct Opened
{
    State state = State::Missing;
    // Open for reading when state is Loaded.
    std::unique_ptr<QFile> file;
};

struct ReadResult
{
    State state = State::Missing;
    QByteArray bytes;
};

// The regular file at path, open for reading, when it holds at most limit bytes.
Opened open(const QString &path, qint64 limit, Access access);

// The whole regular file at path when it holds at most limit bytes; a file that
// grows past the limit while it is read is TooLarge.
ReadResult read(const QString &path, qint64 limit, Access access);

// QSaveFile writes beside the file under its name, a dot and six letters or digits.
bool isSaveCopyOf(QStringView name, QStringView finalName);

// Removes the regular files of this user in folder whose names match leftover;
// a link with such a name is left alone.
void removeOwnFiles(const QString &folder, const std::function<bool(QStringView)> &leftover);

// Removes what a killed QSaveFile write of path left beside it.
void removeSaveCopies(const QString &path);

} // namespace UserFiles
