#include "learning/services/learnerstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LearnerStore {

ReadResult read(const QString &path, qint64 limit)
{
    ReadResult result;
    const QByteArray file = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO in place of the store from hanging the open; every
    // check runs on the descriptor, never on the path again.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.state = errno == ENOENT ? ReadState::Missing : ReadState::Refused;
        return result;
    }
    result.state = ReadState::Refused;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() && info.st_size <= limit) {
        // One byte more than the limit tells a file that grew while being read.
        QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        bool ok = true;
        while (got < bytes.size()) {
            const ssize_t step = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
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
        if (ok && got <= limit) {
            bytes.truncate(got);
            result.bytes = bytes;
            result.state = ReadState::Loaded;
        }
    }
    ::close(fd);
    return result;
}

bool write(const QString &path, const QByteArray &bytes)
{
    if (bytes.size() > kLimit)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace LearnerStore
