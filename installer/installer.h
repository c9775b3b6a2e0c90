#pragma once

#include "update/updatefeed.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// The update installer: swaps the application bundle for a verified new one
// and puts the old one back when the new one does not confirm its start.
namespace Installer {

// What the installer trusts and how long it waits. The defaults are the build
// settings and the system tools; the test build of the installer sets its own.
struct Config
{
    QByteArray publicDer = UpdateConfig::publicDer();
    QString host = UpdateConfig::host();
    QString bundleId;
    QString zipinfo = QStringLiteral("/usr/bin/zipinfo");
    QString unzip = QStringLiteral("/usr/bin/unzip");
    int toolLimitMs = 120000;
    int quitProbes = 1200;   // 100 ms apart
    int confirmProbes = 300; // 100 ms apart
    QDateTime now;           // invalid: the current time
    Config();
};

// Exit codes, also written to "result".
enum Code {
    Installed = 0,
    Usage = 2,
    BundleRefused = 5,
    FeedRefused = 6,
    PackageRefused = 7,
    ArchiveRefused = 8,
    NotPrepared = 9,
    SwapFailed = 10,
    NotConfirmed = 11,
    UndoFailed = 12,
};

// Owns one descriptor.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int value) : fd(value) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
    ~Fd();
    bool valid() const { return fd >= 0; }
};

struct Summary
{
    QString version;
    QByteArray sha256;
    qint64 size = 0;
};

// The bytes of a regular file owned by the user, 1 to limit bytes long; opened
// without following a link and without blocking, so a FIFO cannot hang it.
std::optional<QByteArray> readOwned(const QString& path, qint64 limit);
std::optional<Summary> manifest(const QString& feedPath, const QString& installedVersion, const Config& config);
bool copyVerified(const QString& source, const QString& destination, const Summary& summary);
// Runs a tool with a cleaned environment; its standard output is captured into
// output (when given, up to outputLimit bytes of UTF-8). Returns the exit
// status, non-zero for a killed tool, -1 when it did not start.
int run(const QString& tool, const QStringList& arguments, std::optional<QString>* output, const Config& config,
    qint64 outputLimit = 8388608);
// The archive's entries: only "Sarvel.app/" names without "." or ".." parts or
// backslashes, each a regular file or a folder. False for anything else.
bool listArchive(const QString& archive, const Config& config);
bool safeBundle(const QString& bundle, const QString& version, const Config& config);
// String values of the top dictionary of a property list; empty when unreadable.
QHash<QString, QString> readPlist(const QString& path);
// Starts the application of bundle; 0 when it could not be started.
pid_t launch(const QString& bundle, const QString& resultFolder, const QString& token, bool qa, bool failed);
// The environment for a started program: without loader and Qt search paths.
QStringList cleanEnvironment(const QStringList& environment);
// Writes all of data to fd, going on after interrupted writes.
bool writeAll(int fd, const char* data, qint64 size);
QString hex(const QByteArray& bytes);
bool version(const QJsonValue& value);
int compare(const QString& a, const QString& b);

int install(int argc, char** argv, const Config& config);
// install, then "result" into the folder of the third argument.
int main(int argc, char** argv, const Config& config);

} // namespace Installer
