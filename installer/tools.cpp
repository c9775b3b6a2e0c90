/*
 * Checks an update at each stage and starts the programs it needs. manifest turns a signed feed
 * into a Summary, and copyVerified holds the package to that size and hash while copying it.
 * listArchive judges the names and kinds in an archive before extraction, safeBundle the unpacked
 * files after it. run and launch both go through spawn, but run waits for its tool and launch does
 * not. No state is kept between calls: a refusal is a false, an empty result or a non-zero status,
 * with no reason attached.
 */
#include "installer/installer.h"

#include "buildsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <QXmlStreamReader>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Installer {

namespace {

// Bounds both the archive listing and the walk over the unpacked bundle. listArchive allows one
// more, since its names may include "Sarvel.app/" itself, which the walk in safeBundle does not
// count.
constexpr int maxEntries = 100000;
// Replaces run's default of 8 MiB. A longer listing comes back as no output at all, so listArchive
// refuses the archive instead of judging a part of it.
constexpr qint64 listingLimit = 64 * 1024 * 1024;

void pause(int ms)
{
    ::usleep(useconds_t(ms) * 1000);
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end an error too, instead of being kept for a
    // next call. The error flag is only meaningful once the conversion to QString has run.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Broken JSON and JSON that is no object both give an empty object. Every lookup in it is then
// undefined, so the caller's field checks fail without a case of their own.
QJsonObject dictionary(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && document.isObject() ? document.object() : QJsonObject();
}

// JSON numbers are read as doubles, so 1 and 1.0 both pass, while "1", true and a missing field do
// not.
bool isOne(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == 1.0;
}

// Which process runs and with what: environment kept apart from loader and
// Qt search paths, so nothing the user's shell set redirects the new program.
std::vector<QByteArray> environmentBytes()
{
    QStringList current;
    for (char** entry = environ; entry && *entry; ++entry)
        current << QString::fromLocal8Bit(*entry);
    std::vector<QByteArray> bytes;
    for (const QString& entry : cleanEnvironment(current))
        bytes.push_back(entry.toLocal8Bit());
    return bytes;
}

// Returns the child's pid, or 0 when it could not be started. A negative outputFd sends standard
// output to /dev/null. The path is used as given, with no search through PATH, and collecting the
// exit status is left to the caller.
pid_t spawn(const QString& program, const QStringList& arguments, int outputFd)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> argumentBytes {path};
    for (const QString& argument : arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    // These pointers lead into argumentBytes, and those of envp into environment. Both vectors
    // must stay alive and unchanged until posix_spawn has returned. The closing null pointers are
    // how the lists end.
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment = environmentBytes();
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The caller's descriptor is close-on-exec, but the copy made by dup2 is not, so the child
    // keeps it as standard output only.
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A tool that asks a question on standard input reads the end of the file at once instead of
    // waiting for an answer.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the started program outlives the installer and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // posix_spawn returns the error number itself. Zero can stand for failure in our own result
    // because no child ever has pid 0.
    const int failed = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? pid : 0;
}

} // namespace

Config::Config()
    : bundleId(QStringLiteral(SARVEL_BUNDLE_ID))
{
}

Fd::~Fd()
{
    // A moved-from Fd holds -1, so the descriptor is closed once, by its last owner.
    if (fd >= 0)
        ::close(fd);
}

std::optional<QByteArray> readOwned(const QString& path, qint64 limit)
{
    const Fd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid())
        return std::nullopt;
    struct stat status {};
    // The checks ask the open descriptor, not the path, so the file judged here is the one read
    // below even if the path is replaced meanwhile.
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()
        || status.st_size < 1 || status.st_size > limit)
        return std::nullopt;
    QByteArray bytes;
    QByteArray chunk(65536, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(chunk.constData(), n);
        // The file may have grown since fstat, so the limit is applied again to what was really
        // read.
        if (bytes.size() > limit)
            return std::nullopt;
    }
    return bytes;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

bool version(const QJsonValue& value)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(0|[1-9][0-9]{0,4})\\.(0|[1-9][0-9]{0,4})\\.(0|[1-9][0-9]{0,4})(\\.(0|[1-9][0-9]{0,4}))?")));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

int compare(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const qulonglong l = i < left.size() ? left.at(i).toULongLong() : 0;
        const qulonglong r = i < right.size() ? right.at(i).toULongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

std::optional<Summary> manifest(const QString& feedPath, const QString& installedVersion, const Config& config)
{
    const std::optional<QByteArray> feed = readOwned(feedPath, Updates::maxFeedBytes);
    if (!feed)
        return std::nullopt;
    const QJsonObject envelope = dictionary(*feed);
    if (envelope.isEmpty())
        return std::nullopt;
    // The signature covers the payload bytes only. These outer fields merely decide whether it can
    // be checked with our key, and nothing from them reaches the Summary.
    if (!isOne(envelope.value(QLatin1String("schema_version")))
        || envelope.value(QLatin1String("algorithm")) != QJsonValue(QStringLiteral("Ed25519"))
        || envelope.value(QLatin1String("key_id")) != QJsonValue(Updates::keyId(config.publicDer)))
        return std::nullopt;
    QByteArray payload;
    QByteArray signature;
    const QJsonValue payloadValue = envelope.value(QLatin1String("payload"));
    const QJsonValue signatureValue = envelope.value(QLatin1String("signature"));
    if (!payloadValue.isString() || !signatureValue.isString()
        || !Updates::canonicalBase64(payloadValue.toString(), payload)
        || !Updates::canonicalBase64(signatureValue.toString(), signature))
        return std::nullopt;
    // The whole key, header included, as the application checks it.
    if (!Updates::wellFormedKey(config.publicDer) || signature.size() != 64 || payload.isEmpty()
        || !Updates::signatureValid(config.publicDer, payload, signature))
        return std::nullopt;
    // The payload is parsed only after its signature held. It must be the decoded bytes exactly as
    // signed, since JSON written out again could differ.
    const QJsonObject body = dictionary(payload);
    if (!isOne(body.value(QLatin1String("schema_version")))
        || body.value(QLatin1String("product")) != QJsonValue(QStringLiteral("Sarvel"))
        || body.value(QLatin1String("channel")) != QJsonValue(QStringLiteral("stable"))
        || body.value(QLatin1String("available")) != QJsonValue(true))
        return std::nullopt;
    const QJsonValue offered = body.value(QLatin1String("version"));
    if (!version(offered) || !version(QJsonValue(installedVersion))
        || compare(offered.toString(), installedVersion) != 1)
        return std::nullopt;
    const QDateTime now = config.now.isValid() ? config.now.toUTC() : QDateTime::currentDateTimeUtc();
    const QDateTime published = Updates::internetDateTime(body.value(QLatin1String("published_at")).toString());
    const QDateTime expires = Updates::internetDateTime(body.value(QLatin1String("expires_at")).toString());
    // A publishing time up to 300 seconds ahead is accepted, for clocks that differ a little. A
    // feed expiring exactly now has already expired, and one valid for more than 90 days (90 *
    // 86400 = 7776000 seconds) is refused.
    if (!published.isValid() || !expires.isValid() || published > now.addSecs(300) || expires <= now
        || published.secsTo(expires) > 7776000)
        return std::nullopt;
    const QJsonValue platforms = body.value(QLatin1String("platforms"));
    if (!platforms.isObject() || !platforms.toObject().value(QLatin1String("macos-arm64")).isObject())
        return std::nullopt;
    const QJsonObject entry = platforms.toObject().value(QLatin1String("macos-arm64")).toObject();
    // Version 1.4.0 gives "Sarvel-1.4.0-macos-arm64.zip". Name and address must both match what is
    // built here, so the feed cannot choose either freely.
    const QString fileName = QStringLiteral("Sarvel-") + offered.toString() + QStringLiteral("-macos-arm64.zip");
    if (entry.value(QLatin1String("filename")) != QJsonValue(fileName)
        || entry.value(QLatin1String("format")) != QJsonValue(QStringLiteral("zip"))
        || entry.value(QLatin1String("url")) != QJsonValue(Updates::packageUrlText(config.host, fileName)))
        return std::nullopt;
    // Lower case only, because copyVerified compares this text directly with the lower-case output
    // of toHex.
    static const QRegularExpression digest(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    const QJsonValue sha = entry.value(QLatin1String("sha256"));
    const QJsonValue size = entry.value(QLatin1String("size"));
    if (!sha.isString() || !digest.match(sha.toString()).hasMatch() || !size.isDouble())
        return std::nullopt;
    const double bytes = size.toDouble();
    if (bytes != double(qint64(bytes)) || bytes < 1 || bytes > double(Updates::maxPackageBytes))
        return std::nullopt;
    return Summary {offered.toString(), sha.toString().toLatin1(), qint64(bytes)};
}

// Hashes the same bytes it writes, in one pass, so the copy is what was verified and later changes
// to source do not matter. After a false return a partial file may remain at destination, which
// the caller must not use.
bool copyVerified(const QString& source, const QString& destination, const Summary& summary)
{
    const Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!in.valid())
        return false;
    struct stat status {};
    if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()
        || status.st_size < 1 || status.st_size > summary.size)
        return false;
    // O_EXCL refuses a destination that already exists, links included, so nothing is overwritten.
    // Mode 0600 keeps the copy to this user.
    const Fd out(::open(QFile::encodeName(destination).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid())
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray chunk(262144, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
        // Tested before hashing and writing, so the copy never grows beyond the promised size even
        // if source is still being extended.
        if (total > summary.size)
            return false;
        digest.addData(QByteArrayView(chunk.constData(), n));
        if (!writeAll(out.fd, chunk.constData(), n))
            return false;
    }
    // A source that is too short gets through the checks above and is caught here.
    if (total != summary.size || digest.result().toHex() != summary.sha256)
        return false;
    // Some write errors only show when the data is flushed, so a failed fsync fails the copy.
    return ::fsync(out.fd) == 0;
}

QStringList cleanEnvironment(const QStringList& environment)
{
    static const QStringList removed {QStringLiteral("DYLD_LIBRARY_PATH"), QStringLiteral("DYLD_FRAMEWORK_PATH"),
        QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
        QStringLiteral("QML_IMPORT_PATH"), QStringLiteral("QML2_IMPORT_PATH")};
    QStringList kept;
    for (const QString& entry : environment) {
        // Only the text before the first "=" is the name, so a value that itself contains "=" does
        // not disturb the match.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        // Every loader variable (LD_PRELOAD, LD_LIBRARY_PATH, LD_AUDIT...) would
        // put foreign code into the started program.
        if (removed.contains(name) || name.startsWith(QLatin1String("LD_")))
            continue;
        kept << entry;
    }
    return kept;
}

int run(const QString& tool, const QStringList& arguments, std::optional<QString>* output, const Config& config,
    qint64 outputLimit)
{
    // Output goes through a file, not a pipe: the loop below only waits and reads nothing, and a
    // tool with a long listing would block on a full pipe until the time limit.
    const QString outputPath = QDir::tempPath() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray outputName = QFile::encodeName(outputPath);
    int status = -1;
    {
        const Fd out(::open(outputName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return -1;
        const pid_t pid = spawn(tool, arguments, out.fd);
        if (pid <= 0) {
            ::unlink(outputName.constData());
            return -1;
        }
        QElapsedTimer clock;
        clock.start();
        int waitStatus = 0;
        pid_t ended = 0;
        // waitpid returns 0 while the tool still runs, so this looks every 50 ms until it ends or
        // toolLimitMs has passed.
        while ((ended = ::waitpid(pid, &waitStatus, WNOHANG)) == 0 && clock.elapsed() < config.toolLimitMs)
            pause(50);
        // Out of time: the tool gets SIGTERM, 100 ms to finish, then SIGKILL. The status is 128 +
        // 15 = 143 even if it managed to exit with 0 in between.
        if (ended == 0) {
            ::kill(pid, SIGTERM);
            pause(100);
            if (::waitpid(pid, &waitStatus, WNOHANG) == 0)
                ::kill(pid, SIGKILL);
            // Collects the killed child so that no zombie stays. If the check above already
            // collected it, waitpid fails with ECHILD and the loop ends at once.
            while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
            }
            status = 128 + SIGTERM; // a tool that had to be stopped has failed
        } else if (ended == pid) {
            // An exit code is passed on as it is, and a signal becomes 128 plus its number: exit 3
            // gives 3, SIGKILL gives 137.
            status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
        } else {
            status = 128;
        }
    }
    // Read whatever the status was, so callers must check both. The output stays unset when the
    // tool printed nothing, printed more than outputLimit or printed invalid UTF-8.
    if (output) {
        output->reset();
        if (const std::optional<QByteArray> bytes = readOwned(outputPath, outputLimit))
            *output = strictUtf8(*bytes);
    }
    ::unlink(outputName.constData());
    return status;
}

// Asks zipinfo twice: "-1" gives bare names, one a line, and "-s" gives lines that begin with each
// entry's kind. The names are checked first, then both lists are matched line by line.
bool listArchive(const QString& archive, const Config& config)
{
    std::optional<QString> names;
    std::optional<QString> listing;
    if (run(config.zipinfo, {QStringLiteral("-1"), archive}, &names, config, listingLimit) != 0 || !names)
        return false;
    if (run(config.zipinfo, {QStringLiteral("-s"), archive}, &listing, config, listingLimit) != 0 || !listing)
        return false;

    QStringList entries;
    for (const QString& line : names->split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // The fixed prefix also rules out absolute paths and names that start with "../".
        if (!line.startsWith(QLatin1String("Sarvel.app/")) || line.contains(QLatin1Char('\\')))
            return false;
        // Whole parts are compared, so "Sarvel.app/a/../b" is refused while "Sarvel.app/a..b"
        // passes. The slash at the end of a folder's name only adds an empty part.
        for (const QString& part : line.split(QLatin1Char('/'))) {
            if (part == QLatin1String(".") || part == QLatin1String(".."))
                return false;
        }
        entries << line;
        if (entries.size() > maxEntries + 1)
            return false;
    }
    if (entries.isEmpty())
        return false;

    // The long listing gives each entry's kind: only a regular file ("-") or a
    // folder ("d") may be extracted. Links, devices and entries made on other
    // systems (listed as "RWED,..." and extracted as links all the same) are refused.
    const QStringList lines = listing->split(QLatin1Char('\n'));
    static const QRegularExpression header(
        QRegularExpression::anchoredPattern(QStringLiteral("Zip file size: .*number of entries: ([0-9]+)")));
    qsizetype first = -1;
    qsizetype count = -1;
    // The header is looked for near the top only, so a later line that resembles it cannot set the
    // count.
    for (qsizetype i = 0; i < lines.size() && i < 4; ++i) {
        const QRegularExpressionMatch match = header.match(lines.at(i));
        if (match.hasMatch()) {
            first = i + 1;
            count = match.captured(1).toLongLong();
            break;
        }
    }
    // With the header on line index 1 and 3 entries, first is 2 and indexes 2 to 4 must exist, so
    // at least 5 lines are needed. A count that differs from the names read means the two listings
    // cannot be paired.
    if (first < 0 || count != entries.size() || first + count > lines.size())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& line = lines.at(first + i);
        // The line must end with a space and the name at the same position, which ties the kind in
        // its first character to the name checked above.
        if (line.isEmpty() || (line.at(0) != QLatin1Char('-') && line.at(0) != QLatin1Char('d'))
            || !line.endsWith(QLatin1Char(' ') + entries.at(i)))
            return false;
    }
    return true;
}

QHash<QString, QString> readPlist(const QString& path)
{
    QHash<QString, QString> values;
    const std::optional<QByteArray> bytes = readOwned(path, 1024 * 1024);
    if (!bytes)
        return values;
    QXmlStreamReader xml(*bytes);
    // A property list in the binary format is not XML, so it ends here with an empty result.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return {};
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return {};
    QString key;
    // Visits only the direct children of the top dictionary. Nested dictionaries and arrays are
    // skipped whole, so a key inside them cannot pass for a top one.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key")) {
            key = xml.readElementText();
        } else if (xml.name() == QLatin1String("string")) {
            const QString value = xml.readElementText();
            // The first value of a repeated key wins.
            if (!key.isNull() && !values.contains(key))
                values.insert(key, value);
            // A string belongs only to the key right before it. Clearing makes key null, so a
            // second string, or one after a skipped value, is dropped.
            key.clear();
        } else {
            xml.skipCurrentElement();
            key.clear();
        }
    }
    // The loop stops in the same way at the dictionary's end and at a syntax error. Only this
    // check tells them apart, and values read before an error are thrown away.
    if (xml.hasError())
        return {};
    return values;
}

// Expects bundle as a canonical path without a slash at its end, because resolved link targets are
// compared with it as text. Given as /tmp/x on macOS, where /tmp is itself a link, targets would
// resolve to /private/tmp/x and every link would be refused.
bool safeBundle(const QString& bundle, const QString& expectedVersion, const Config& config)
{
    const QHash<QString, QString> info = readPlist(bundle + QStringLiteral("/Contents/Info.plist"));
    // A missing key reads as a null string, which equals an empty one. The test for an empty
    // bundleId keeps a bundle without an identifier from matching a configuration without one.
    if (info.value(QStringLiteral("CFBundleIdentifier")) != config.bundleId
        || info.value(QStringLiteral("CFBundleExecutable")) != QLatin1String("Sarvel")
        || info.value(QStringLiteral("CFBundleShortVersionString")) != expectedVersion || config.bundleId.isEmpty())
        return false;

    // The installed bundle must not be writable by another user: unzip restores
    // whatever modes the package carries.
    const auto acceptable = [&bundle](const QString& path) {
        // lstat looks at a link itself; stat would report the file behind it and the link case
        // would never be reached.
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return false;
        if (S_ISLNK(status.st_mode)) {
            const QString target = QFileInfo(path).canonicalFilePath();
            // A broken link resolves to an empty path and is refused. The added slash keeps a
            // neighbour such as "Sarvel.app2" from counting as inside "Sarvel.app".
            return !target.isEmpty() && target.startsWith(bundle + QLatin1Char('/'));
        }
        if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
            return false;
        // Mode 0755 passes, 0775 and 0757 do not.
        return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    // The walk below yields only what lies inside the bundle, so its own folder is checked
    // separately.
    if (!acceptable(bundle))
        return false;
    // Hidden and System bring in dot files, broken links and special files, which would otherwise
    // go unchecked. Links to folders are listed but not entered, so the walk cannot loop or leave
    // the bundle.
    QDirIterator walk(bundle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    int count = 0;
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (++count > maxEntries || !acceptable(path))
            return false;
    }
    return true;
}

// Returns as soon as the process exists; a pid does not say that the application came up. The
// token is passed on only together with a result folder.
pid_t launch(const QString& bundle, const QString& resultFolder, const QString& token, bool qa, bool failed)
{
    QStringList arguments;
    if (qa)
        arguments << QStringLiteral("--qa");
    if (!resultFolder.isEmpty())
        arguments << QStringLiteral("--update-result-dir") << resultFolder << QStringLiteral("--update-token") << token;
    if (failed)
        arguments << QStringLiteral("--update-failed");
    return spawn(bundle + QStringLiteral("/Contents/MacOS/Sarvel"), arguments, -1);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        // write may take fewer bytes than asked: if 100000 of 262144 are taken, the next round
        // starts at byte 100000.
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too, since repeating it could loop forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace Installer
