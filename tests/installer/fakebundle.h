/*
 * Builds throwaway application bundles on disk and reads back what became of them. make() writes
 * the property list, the version file and a shell script whose last part comes from
 * confirmation(). When that script runs it appends to a log beside the bundle, which launches()
 * returns, while treeDigest() and versionOf() show whether a bundle changed.
 * installerEnvironment() passes the matching settings to the test installer through SARVEL_TEST_
 * variables, which must be set before that process starts.
 */
#pragma once
// A fake application bundle whose program is a small shell script: it logs
// each start into the bundle folder's "launches.log" and, depending on its
// behaviour, writes the update confirmation the way the real application does.

#include "support/updatefixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace FakeBundle {

// Default for both the property list in make() and the identifier the installer is told to expect,
// so the two agree unless a test changes one of them.
inline const QString bundleId = QStringLiteral("app.sarvel.test");

// Confirm must stay first: callers pass {} for a Behaviour, which yields the value 0.
enum class Behaviour {
    Confirm,        // writes token, line feed, its version
    ExitSilently,   // ends at once without a confirmation
    Hang,           // keeps running without a confirmation
    WrongVersion,   // confirms with another version
    TrailingNewline, // confirms with a line feed too many
    StealPrevious,  // moves the previous bundle out of the staging folder
};

// Returns the shell lines that make() appends after its argument loop; they rely on $dir and
// $token having been set there.
inline QString confirmation(Behaviour behaviour, const QString& version)
{
    switch (behaviour) {
    case Behaviour::Confirm:
        // The text goes to .r first and is then renamed, so whoever polls for "ready" sees it
        // complete or not at all. There is no final line feed: token T and version 1.9.0 give "T",
        // a line feed, "1.9.0".
        return QStringLiteral("printf '%s\\n%s' \"$token\" \"") + version
            + QStringLiteral("\" > \"$dir/.r\" && mv \"$dir/.r\" \"$dir/ready\"\n");
    case Behaviour::ExitSilently:
        return QStringLiteral("exit 0\n");
    case Behaviour::Hang:
        // exec replaces the shell, so the process that was started is the sleep itself and killing
        // it leaves no child behind.
        return QStringLiteral("exec sleep 600\n");
    case Behaviour::WrongVersion:
        return QStringLiteral("printf '%s\\n%s' \"$token\" \"9.9.9\" > \"$dir/ready\"\n");
    case Behaviour::TrailingNewline:
        return QStringLiteral("printf '%s\\n%s\\n' \"$token\" \"") + version + QStringLiteral("\" > \"$dir/ready\"\n");
    case Behaviour::StealPrevious:
        // Writes no confirmation either, so the installer has to undo the swap and finds nothing
        // to put back.
        return QStringLiteral("mv \"$dir/Sarvel.app\" \"$dir/../stolen.app\"\n");
    }
    return {};
}

// Builds folder (the bundle directory itself) for version.
inline bool make(const QString& folder, const QString& version, Behaviour behaviour = Behaviour::Confirm,
    const QString& identifier = bundleId)
{
    QDir dir;
    if (!dir.mkpath(folder + QStringLiteral("/Contents/MacOS")) || !dir.mkpath(folder + QStringLiteral("/Contents/Resources")))
        return false;
    const QString plist = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "    <key>CFBundleIdentifier</key>\n    <string>%1</string>\n"
        "    <key>CFBundleExecutable</key>\n    <string>Sarvel</string>\n"
        "    <key>CFBundleShortVersionString</key>\n    <string>%2</string>\n"
        "    <key>LSUIElement</key>\n    <true/>\n</dict>\n</plist>\n").arg(identifier, version);
    // From Sarvel.app/Contents/MacOS, three steps up lead to the folder that holds the bundle, so
    // logging does not alter the bundle's digest. The start is logged before the loop shifts the
    // arguments away. Without a result folder, as after --update-failed, the script ends here with
    // 0.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "log=\"$(dirname \"$0\")/../../../launches.log\"\n"
                                          "if env | grep -q '^LD_'; then echo \"loader variables leaked\" >> \"$log\"; fi\n"
                                          "echo \"%1 $*\" >> \"$log\"\n"
                                          "dir=\ntoken=\n"
                                          "while [ $# -gt 0 ]; do\n"
                                          "  case \"$1\" in\n"
                                          "    --update-result-dir) dir=\"$2\"; shift ;;\n"
                                          "    --update-token) token=\"$2\"; shift ;;\n"
                                          "  esac\n"
                                          "  shift\n"
                                          "done\n"
                                          "[ -n \"$dir\" ] || exit 0\n").arg(version)
        + confirmation(behaviour, version);
    const QString program = folder + QStringLiteral("/Contents/MacOS/Sarvel");
    if (!TestSupport::writeFile(folder + QStringLiteral("/Contents/Info.plist"), plist.toUtf8())
        || !TestSupport::writeFile(program, script.toUtf8())
        || !TestSupport::writeFile(folder + QStringLiteral("/Contents/Resources/version.txt"), version.toUtf8()))
        return false;
    ::chmod(QFile::encodeName(program).constData(), 0755);
    return true;
}

// The bundle's content, names, kinds and modes as one digest.
inline QByteArray treeDigest(const QString& folder)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Yields what lies below folder, hidden entries included, but not folder itself; links to
    // folders are not followed.
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    QStringList paths;
    while (walk.hasNext())
        paths << walk.next();
    // The file system gives no fixed order, and the digest depends on it.
    paths.sort();
    for (const QString& path : paths) {
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        // Relative names let bundles in different places give equal digests.
        digest.addData(QDir(folder).relativeFilePath(path).toUtf8());
        // st_mode holds the kind as well as the permissions: a regular file with 0755 adds
        // "33261", which is octal 100755.
        digest.addData(QByteArray::number(status.st_mode));
        QFile file(path);
        // The kind is tested before opening, because opening a FIFO without a writer would block.
        if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
            digest.addData(file.readAll());
    }
    return digest.result().toHex();
}

inline QString versionOf(const QString& bundle)
{
    QFile file(bundle + QStringLiteral("/Contents/Resources/version.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Empty when there is no log, which the tests read as "nothing was started".
inline QString launches(const QString& bundleFolder)
{
    QFile file(bundleFolder + QStringLiteral("/launches.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QStringList stagingFolders(const QString& bundleFolder)
{
    // The names begin with a dot, so QDir::Hidden is needed to see them.
    return QDir(bundleFolder).entryList({QStringLiteral(".Sarvel-update-*")}, QDir::Dirs | QDir::Hidden);
}

// The environment for the test build of the installer.
inline QProcessEnvironment installerEnvironment(const TestSupport::SigningKey& key, const QString& host)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SARVEL_TEST_KEY"), QString::fromLatin1(key.publicDer.toBase64()));
    environment.insert(QStringLiteral("SARVEL_TEST_HOST"), host);
    environment.insert(QStringLiteral("SARVEL_TEST_BUNDLE_ID"), bundleId);
    // Small probe counts keep the waiting tests short; a test can insert another value before it
    // starts the installer.
    environment.insert(QStringLiteral("SARVEL_TEST_QUIT_PROBES"), QStringLiteral("50"));
    environment.insert(QStringLiteral("SARVEL_TEST_CONFIRM_PROBES"), QStringLiteral("100"));
    return environment;
}

} // namespace FakeBundle
