/*
 * Confirms an installed update by leaving a small record in the installer's staging folder.
 * start() reads the folder and token from the arguments, has confirmable() vet them and arms a
 * timer; writeUpdateReady() then repeats the check and writes through directory descriptors. The
 * record goes to a temporary file first and is renamed to "ready" last, so a reader never finds it
 * half written.
 */
#include "app/updateconfirmation.h"

#include "buildsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateConfirmation {

namespace {

const QString stagingPrefix = QStringLiteral(".Sarvel-update-");
constexpr int tokenLength = 36;
constexpr int confirmDelayMs = 500;

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    // Copying is disabled because two owners would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // write() may take only part of the data: if 20 of 43 bytes go out, the next call starts
        // at byte 20 with 23 left. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

QString temporaryName()
{
    return QStringLiteral(".ready-") + QString::number(QRandomGenerator::system()->generate64(), 16);
}

} // namespace

QString argumentValue(const QStringList &arguments, const QString &option)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return {};
    // The next argument is returned as it stands, even if it looks like an option itself.
    return arguments.at(at + 1);
}

QString bundleParent()
{
    const QString executableFolder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    if (executableFolder.isEmpty())
        return {};
    // canonicalFilePath() resolves links and "..", and is empty for a path that does not exist. An
    // executable in /Applications/App.app/Contents/MacOS gives /Applications.
    return QFileInfo(executableFolder + QStringLiteral("/../../..")).canonicalFilePath();
}

bool confirmable(const QString &folder, const QString &token, const QString &parent)
{
    if (token.size() != tokenLength)
        return false;
    if (folder.isEmpty() || parent.isEmpty())
        return false;
    // Every check and the later write use the same cleaned path.
    const QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (info.isSymLink() || !info.isDir())
        return false;
    if (!info.fileName().startsWith(stagingPrefix))
        return false;
    // Both sides are compared in canonical form, so a link higher up in either path does not make
    // equal folders look different.
    const QString canonicalContainer = QFileInfo(info.absolutePath()).canonicalFilePath();
    return !canonicalContainer.isEmpty() && canonicalContainer == QFileInfo(parent).canonicalFilePath();
}

bool writeUpdateReady(const QString &folder, const QString &token, const QString &parent)
{
    const QString bundleFolder = parent.isEmpty() ? bundleParent() : QFileInfo(parent).canonicalFilePath();
    // The folder may have changed since start-up: check it again now.
    if (!confirmable(folder, token, bundleFolder))
        return false;
    // Only the last path component is kept, because the folder is opened relative to the parent's
    // descriptor.
    const QString name = QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();

    // Resolve the staging folder relative to the bundle's parent and refuse a
    // link in its place, so nothing between the check and the write redirects it.
    const Descriptor parentFd(::open(QFile::encodeName(bundleFolder).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.fd < 0)
        return false;
    const Descriptor folderFd(::openat(parentFd.fd, QFile::encodeName(name).constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.fd < 0)
        return false;
    struct stat folderStat {};
    // Asks the open descriptor, not the path, so the answer concerns the very folder written to
    // below. A folder owned by another user is refused.
    if (::fstat(folderFd.fd, &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) || folderStat.st_uid != ::getuid())
        return false;

    const QByteArray record = token.toUtf8() + '\n' + QByteArrayLiteral(SARVEL_VERSION);
    const QByteArray temporary = QFile::encodeName(temporaryName());
    bool written = false;
    {
        // O_EXCL makes the call fail if the name already exists, so an existing file is never
        // overwritten. The inner scope closes the file before the rename.
        const Descriptor fileFd(::openat(folderFd.fd, temporary.constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fileFd.fd < 0)
            return false;
        // The umask can remove bits from the mode given to openat(), so fchmod() sets exactly
        // 0600. The data is synced before the rename; otherwise a crash could leave "ready" in
        // place without its content.
        written = ::fchmod(fileFd.fd, 0600) == 0 && writeAll(fileFd.fd, record) && ::fsync(fileFd.fd) == 0;
    }
    // renameat() replaces an existing "ready" in one step. If writing or renaming fails, the
    // temporary file is removed.
    if (!written || ::renameat(folderFd.fd, temporary.constData(), folderFd.fd, "ready") != 0) {
        ::unlinkat(folderFd.fd, temporary.constData(), 0);
        return false;
    }
    ::fsync(folderFd.fd);
    // The folder sync is there to make the rename durable; its result is ignored because "ready"
    // is already in place.
    return true;
}

void start(QObject *context, const QStringList &arguments, const std::function<void(const QString &)> &fail,
           const QString &parent)
{
    // An empty std::function would throw when called, hence the second test. There is no return
    // here: a confirmation can still follow.
    if (arguments.contains(QStringLiteral("--update-failed")) && fail)
        fail(QStringLiteral("installation"));

    const QString folder = argumentValue(arguments, QStringLiteral("--update-result-dir"));
    const QString token = argumentValue(arguments, QStringLiteral("--update-token"));
    const QString bundleFolder = parent.isEmpty() ? bundleParent() : QFileInfo(parent).canonicalFilePath();
    if (!confirmable(folder, token, bundleFolder))
        return;
    // Strings are captured by value because the caller's arguments may be gone when the timer
    // fires. If context is destroyed first, nothing is written.
    QTimer::singleShot(confirmDelayMs, context, [folder, token, bundleFolder] {
        writeUpdateReady(folder, token, bundleFolder);
    });
}

} // namespace UpdateConfirmation
