#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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

// Seals one file on a thread of its own, so the caller never waits for the key,
// the cipher or the disk. States are written in the order given; a state that
// has not started yet is replaced by a newer one, so the newest is the last
// written. The destructor finishes the write in progress and the one waiting.
class Writer
{
public:
    // Runs on the writer's thread with whether the state reached the disk.
    using Done = std::function<void(bool ok)>;

    explicit Writer(const QString &path);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    QString path() const { return m_path; }
    // produce builds the plaintext on the writer's thread; empty bytes fail.
    void write(std::function<QByteArray()> produce, Done done);
    // Drops the waiting state, waits for the one being written, then deletes
    // the file; false when a file is left.
    bool remove();
    // Returns once nothing waits or is being written.
    void wait();

private:
    struct Job
    {
        std::function<QByteArray()> produce;
        Done done;
    };
    void run();

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_next;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace HistoryStore
