/*
 * Opens or reads regular files through POSIX calls that turn other file types away, and clears up
 * leftover save copies. openDescriptor does all the checking and hands out a descriptor only in
 * state Loaded. open passes that descriptor to a QFile that closes it, while read drains and
 * closes it itself. removeSaveCopies supplies the name test with which removeOwnFiles picks what
 * to delete.
 */
#include "core/userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFiles {

namespace {

// fd is usable only when state is Loaded. Nothing closes it automatically, so the caller that
// receives it must.
struct Descriptor
{
    State state = State::Missing;
    int fd = -1;
    qint64 size = 0;
};

Descriptor openDescriptor(const QString &path, qint64 limit, Access access)
{
    Descriptor result;
    if (path.isEmpty())
        return result;
    const QByteArray file = QFile::encodeName(path);
    struct stat info {};
    if (access == Access::Chosen) {
        // A device is not even opened: opening one can already do something.
        if (::stat(file.constData(), &info) != 0) {
            // Only ENOENT counts as Missing; other failures, such as a folder that may not be
            // searched, are Refused.
            result.state = errno == ENOENT ? State::Missing : State::Refused;
            return result;
        }
        if (!S_ISREG(info.st_mode)) {
            result.state = State::NotFile;
            return result;
        }
    }
    // O_NONBLOCK keeps a named pipe that took the file's place from hanging the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (access == Access::Own ? O_NOFOLLOW : 0);
    const int fd = ::open(file.constData(), flags);
    if (fd < 0) {
        // With O_NOFOLLOW a link as the last part of the path fails with ELOOP and so ends as
        // Refused, even if it dangles. Links among the parent folders are still followed.
        result.state = errno == ENOENT ? State::Missing : State::Refused;
        return result;
    }
    // The path may have changed hands since the stat above, so type, owner and size are taken from
    // the descriptor itself.
    if (::fstat(fd, &info) != 0)
        result.state = State::Refused;
    else if (!S_ISREG(info.st_mode))
        result.state = State::NotFile;
    else if (access == Access::Own && info.st_uid != ::getuid())
        result.state = State::Refused;
    else if (info.st_size > limit)
        result.state = State::TooLarge;
    else
        result.state = State::Loaded;
    if (result.state != State::Loaded) {
        ::close(fd);
        return result;
    }
    result.fd = fd;
    result.size = info.st_size;
    return result;
}

} // namespace

Opened open(const QString &path, qint64 limit, Access access)
{
    Opened result;
    const Descriptor descriptor = openDescriptor(path, limit, access);
    result.state = descriptor.state;
    if (descriptor.state != State::Loaded)
        return result;
    auto file = std::make_unique<QFile>();
    // Once this succeeds, AutoCloseHandle makes the QFile close the descriptor; only the failure
    // branch closes it by hand.
    if (!file->open(descriptor.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor.fd);
        result.state = State::Refused;
        return result;
    }
    result.file = std::move(file);
    return result;
}

ReadResult read(const QString &path, qint64 limit, Access access)
{
    ReadResult result;
    const Descriptor descriptor = openDescriptor(path, limit, access);
    result.state = descriptor.state;
    if (descriptor.state != State::Loaded)
        return result;
    // One byte more than the file had tells a file that grew while being read.
    QByteArray bytes(qsizetype(descriptor.size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    bool ok = true;
    // A read may deliver less than asked, so it repeats until the buffer is full or the file ends.
    // With a limit of 10, a 10-byte file gets an 11-byte buffer: unchanged it yields 10 and is
    // Loaded, grown it yields 11 and is TooLarge.
    while (got < bytes.size()) {
        const ssize_t step = ::read(descriptor.fd, bytes.data() + got, size_t(bytes.size() - got));
        // A signal interrupted the call before any byte arrived, so it is simply repeated.
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0) {
            ok = false;
            break;
        }
        if (step == 0)
            break;
        got += step;
    }
    ::close(descriptor.fd);
    if (!ok)
        result.state = State::Refused;
    else if (got > limit)
        result.state = State::TooLarge;
    else
        result.bytes = bytes.first(got);
    return result;
}

bool isSaveCopyOf(QStringView name, QStringView finalName)
{
    // Seven is the dot plus six characters: "a.bin" has 5, so a copy has 12. The length is tested
    // first, which keeps at and last within range.
    if (name.size() != finalName.size() + 7 || !name.startsWith(finalName) || name.at(finalName.size()) != u'.')
        return false;
    for (const QChar c : name.last(6)) {
        // isLetterOrNumber also accepts letters outside ASCII, hence the extra bound.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

void removeOwnFiles(const QString &folder, const std::function<bool(QStringView)> &leftover)
{
    // Without Hidden, names that begin with a dot would be missed.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!leftover(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info {};
        // lstat: a link with our name is not ours to follow or remove.
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid())
            ::unlink(path.constData());
    }
}

void removeSaveCopies(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // An empty path or one ending in a slash has no file name, so nothing is removed.
    if (name.isEmpty())
        return;
    removeOwnFiles(info.absolutePath(), [&name](QStringView candidate) { return isSaveCopyOf(candidate, name); });
}

} // namespace UserFiles
