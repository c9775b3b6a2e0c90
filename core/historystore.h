#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Sealed files: every file that holds the user's texts is an XChaCha20-Poly1305
// container keyed by the raw key file "history.key" of the store folder.
// The functions know nothing of what they seal; callers own the formats.
namespace HistoryStore {

// Guard shared by a pending image-history write and a later removal of the
// same entry, so a removed entry is never written afterwards.
struct WriteToken
{
    std::mutex mutex;
    bool cancelled = false;
};

inline constexpr qint64 MaxPlain = 32 * 1024 * 1024;
inline constexpr qint64 HeaderSize = 44;

// Read limits the callers pass to read().
inline constexpr qint64 HistoryLimit = 8 * 1024 * 1024;
inline constexpr qint64 ImageLimit = 32 * 1024 * 1024;
inline constexpr qint64 ToolsLimit = 1024 * 1024;

// The store folder, created if missing.
QString directory();

// Points the store folder somewhere else (tests use a temporary folder);
// an empty path restores the platform location.
void setDirectory(const QString &path);

// Path of an image-history entry, or empty when id is no (non-nil) UUID.
QString imagePath(const QString &id);

bool write(const QString &path, const QByteArray &plain);

// The plaintext, or empty bytes on any failure (missing, too large, damaged,
// tampered, foreign key, no usable key file).
QByteArray read(const QString &path, qint64 maxPlain);

bool writeImage(const QString &path, const std::function<QByteArray()> &produce,
                const std::shared_ptr<WriteToken> &token);
bool removeImage(const QString &path, const std::shared_ptr<WriteToken> &token);

// Removes what a killed write of ours leaves in the folder: the temporary copy of
// a sealed file ("history.bin.XXXXXX" and the like) and a temporary key name.
// Only regular files of this user with exactly those names are touched.
// directory() calls it the first time it hands out a folder.
void removeLeftovers(const QString &folder);

} // namespace HistoryStore
