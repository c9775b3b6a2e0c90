#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing the learner's own files (the learner store and its
// backups): read only from a regular file the user owns, never through a
// symbolic link, and written whole so that a crash leaves the old or the new file.
namespace LearnerStore {

// Largest store or backup file read or written.
inline constexpr qint64 kLimit = 16777216;

enum class ReadState { Loaded, Missing, Refused };

struct ReadResult
{
    ReadState state = ReadState::Missing;
    QByteArray bytes;
};

// The whole file when it is a regular file of the user of at most limit bytes.
ReadResult read(const QString &path, qint64 limit = kLimit);

// Removes the temporary copy that a write killed before its commit left beside path.
// Only for a process that writes no store at path yet.
void removeLeftovers(const QString &path);

// Writes bytes atomically with owner-only permissions, creating missing folders.
bool write(const QString &path, const QByteArray &bytes);

} // namespace LearnerStore
