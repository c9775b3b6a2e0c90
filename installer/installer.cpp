/*
 * Replaces an application bundle with a newer version and puts the old one back if the new one
 * does not confirm its start. The arguments, bundle, feed and package are checked and the new
 * bundle is unpacked beside the old one before the application is told it may quit. One exchange
 * of names then swaps the two, so the staging folder holds the previous version until the outcome
 * is known. A numeric code reports the result, also in a file beside the feed.
 */
#include "installer/installer.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Installer {

namespace {

void pause(int ms)
{
    ::usleep(useconds_t(ms) * 1000);
}

void removeStaging(const QString& staging)
{
    if (!staging.isEmpty())
        QDir(staging).removeRecursively();
}

// Creates name in folder exclusively (never through a link), owner-only.
bool writeNew(const QString& folder, const char* name, const QByteArray& content)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name));
    const Fd file(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return false;
    return writeAll(file.fd, content.constData(), content.size());
}

// Swaps the two names in one atomic step, so the bundle's path is never empty. Both must exist on
// one filesystem. The same call again reverses it, which is how the undo works.
bool exchange(int firstFolder, const QByteArray& firstName, int secondFolder, const char* secondName)
{
    return ::renameat2(firstFolder, firstName.constData(), secondFolder, secondName, RENAME_EXCHANGE) == 0;
}

// Waits for the old application to end. A process descriptor follows that one
// process, so a reused process number cannot keep the installer waiting.
bool waitForExit(pid_t pid, int probes)
{
    const Fd process(int(::syscall(SYS_pidfd_open, pid, 0)));
    if (process.valid()) {
        for (int i = 0; i < probes; ++i) {
            pollfd entry {process.fd, POLLIN, 0};
            // The descriptor becomes readable when the process ends. With 50 probes of 100 ms the
            // wait lasts about 5 seconds.
            const int ready = ::poll(&entry, 1, 100);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }
    // No such process means it has already ended; other failures, such as a kernel without this
    // call, fall back to probing by number.
    if (errno == ESRCH)
        return true;
    for (int i = 0; i < probes; ++i) {
        // Signal 0 only tests for existence. A refusal other than ESRCH means a process is there,
        // so it does not count as ended.
        if (::kill(pid, 0) != 0)
            return errno == ESRCH;
        if (i + 1 < probes)
            pause(100);
    }
    return false;
}

bool running(pid_t pid)
{
    int status = 0;
    // Also reaps an ended child; a further call then fails and still reads as not running.
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

bool confirmed(const QString& staging, const QString& token, const QString& version)
{
    const std::optional<QByteArray> ready = readOwned(staging + QStringLiteral("/ready"), 1024);
    // The content must be exactly the token, a newline and the version; the token ties it to this
    // launch.
    return ready && *ready == token.toUtf8() + '\n' + version.toUtf8();
}

} // namespace

int install(int argc, char** argv, const Config& config)
{
    // Arguments.
    if (argc != 5 && argc != 6)
        return Usage;
    // strtol reports overflow only through errno, which it never clears.
    errno = 0;
    char* end = nullptr;
    const long pidValue = std::strtol(argv[1], &end, 10);
    // Refuses "12x" because of the rest after the number, and numbers below 2, as 0 would address
    // a process group in kill.
    if (errno != 0 || end == argv[1] || *end != '\0' || pidValue < 2 || pidValue > INT_MAX)
        return Usage;
    const pid_t appPid = pid_t(pidValue);
    const bool qa = argc == 6;
    if (qa && std::string_view(argv[5]) != "qa")
        return Usage;
    const QString packagePath = QFile::decodeName(argv[2]);
    const QString feedPath = QFile::decodeName(argv[3]);
    const QString bundle = QFile::decodeName(argv[4]);
    if (!bundle.startsWith(QLatin1Char('/')) || !bundle.endsWith(QLatin1String(".app")))
        return Usage;
    char resolved[PATH_MAX];
    // The path must already be in resolved form, so links or ".." in it are refused.
    if (::realpath(argv[4], resolved)) {
        if (QFile::decodeName(resolved) != bundle)
            return Usage;
    } else {
        // A bundle that is not there is a refused bundle (5), not a wrong
        // command line; a dangling link in its place is still one.
        struct stat missing {};
        if (errno != ENOENT || ::lstat(argv[4], &missing) == 0)
            return Usage;
        const QByteArray parent = QFile::encodeName(QFileInfo(bundle).absolutePath());
        if (::realpath(parent.constData(), resolved) && QByteArray(resolved) != parent)
            return Usage;
    }

    // Bundle folder.
    const QFileInfo bundleInfo(bundle);
    const QString bundleFolder = bundleInfo.absolutePath();
    const QByteArray bundleName = QFile::encodeName(bundleInfo.fileName());
    const Fd folder(::open(QFile::encodeName(bundleFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return BundleRefused;
    // Kept until the swap, where device and inode show whether this is still the same folder.
    struct stat before {};
    if (::fstatat(folder.fd, bundleName.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(before.st_mode)
        || before.st_uid != ::getuid() || (before.st_mode & (S_IWGRP | S_IWOTH)) != 0
        || ::access(QFile::encodeName(bundleFolder).constData(), W_OK) != 0)
        return BundleRefused;

    // Lock.
    const Fd lock(::openat(folder.fd, ".sarvel-update.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    // The lock does not wait, so a second installer in this folder is refused at once.
    struct stat lockStatus {};
    if (!lock.valid() || ::fstat(lock.fd, &lockStatus) != 0 || !S_ISREG(lockStatus.st_mode)
        || lockStatus.st_uid != ::getuid() || ::flock(lock.fd, LOCK_EX | LOCK_NB) != 0)
        return BundleRefused;

    // Identity.
    const QHash<QString, QString> info = readPlist(bundle + QStringLiteral("/Contents/Info.plist"));
    // An identifier missing from the plist reads as empty, so an empty configured one would match
    // it.
    if (config.bundleId.isEmpty() || info.value(QStringLiteral("CFBundleIdentifier")) != config.bundleId)
        return BundleRefused;

    // Feed.
    const std::optional<Summary> summary =
        manifest(feedPath, info.value(QStringLiteral("CFBundleShortVersionString")), config);
    if (!summary)
        return FeedRefused;

    // Staging.
    QByteArray stagingTemplate = QFile::encodeName(bundleFolder + QStringLiteral("/.Sarvel-update-XXXXXX"));
    // Staging sits in the bundle's own folder because the exchange cannot cross filesystems.
    // mkdtemp writes the chosen name into the template.
    if (!::mkdtemp(stagingTemplate.data()))
        return BundleRefused;
    const QString staging = QFile::decodeName(stagingTemplate);
    // Later returns go through this, except UndoFailed, which must keep the folder.
    const auto endWith = [&staging](int code) {
        removeStaging(staging);
        return code;
    };

    // Package, listing, extraction and the staged bundle.
    const QString package = staging + QStringLiteral("/package.zip");
    // Listing and extraction work on the verified copy, so a change to the original package
    // afterwards has no effect.
    if (!copyVerified(packagePath, package, *summary))
        return endWith(PackageRefused);
    if (!listArchive(package, config))
        return endWith(ArchiveRefused);
    if (run(config.unzip, {QStringLiteral("-qq"), QStringLiteral("-n"), package, QStringLiteral("-d"), staging},
            nullptr, config)
        != 0)
        return endWith(ArchiveRefused);
    if (!safeBundle(staging + QStringLiteral("/Sarvel.app"), summary->version, config))
        return endWith(ArchiveRefused);

    // Prepared: the application may quit now.
    if (!writeNew(QFileInfo(feedPath).absolutePath(), "prepared", QByteArrayLiteral("ready")))
        return endWith(NotPrepared);
    // If the application does not quit in time, its bundle is still untouched.
    if (!waitForExit(appPid, config.quitProbes))
        return endWith(NotPrepared);

    // The bundle must be the one checked at the start.
    struct stat after {};
    if (::fstatat(folder.fd, bundleName.constData(), &after, AT_SYMLINK_NOFOLLOW) != 0 || after.st_dev != before.st_dev
        || after.st_ino != before.st_ino)
        return endWith(BundleRefused);

    // Swap.
    const Fd stagingFolder(::open(stagingTemplate.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!stagingFolder.valid() || !exchange(folder.fd, bundleName, stagingFolder.fd, "Sarvel.app")) {
        // The application has quit by now, so the old version is started again.
        launch(bundle, QString(), QString(), qa, true);
        return endWith(SwapFailed);
    }
    ::fsync(folder.fd);

    // Start the new version and wait for its confirmation.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const pid_t started = launch(bundle, staging, token, qa, false);
    if (started > 0) {
        // Each round pauses 100 ms, so 100 probes give about 10 seconds.
        for (int i = 0; i < config.confirmProbes; ++i) {
            if (confirmed(staging, token, summary->version))
                return endWith(Installed);
            if (!running(started)) {
                // It may have written its confirmation just before ending.
                if (confirmed(staging, token, summary->version))
                    return endWith(Installed);
                break;
            }
            pause(100);
        }
        // The new version must be gone before its bundle is swapped out and deleted. It gets 200
        // ms to end by itself; a child already reaped is not signalled, as its number may be
        // reused.
        if (running(started)) {
            ::kill(started, SIGTERM);
            pause(200);
            if (running(started))
                ::kill(started, SIGKILL);
            int status = 0;
            // Repeats only when interrupted; an already reaped child ends the loop with another
            // error.
            while (::waitpid(started, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // Undo.
    if (!exchange(folder.fd, bundleName, stagingFolder.fd, "Sarvel.app"))
        return UndoFailed; // the staging folder holds the previous version: keep it
    ::fsync(folder.fd);
    launch(bundle, QString(), QString(), qa, true);
    return endWith(NotConfirmed);
}

int main(int argc, char** argv, const Config& config)
{
    // unzip makes the folders an archive does not list with 0777 less the
    // umask; the staged bundle must not depend on the user's umask to pass.
    ::umask(022);
    const int code = install(argc, argv, config);
    // The feed path must be present to know the folder; an existing result file is not
    // overwritten.
    if (argc >= 4)
        writeNew(QFileInfo(QFile::decodeName(argv[3])).absolutePath(), "result", QByteArray::number(code));
    return code;
}

} // namespace Installer
