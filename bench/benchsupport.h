#pragma once

// Helpers the window and start-up benchmarks share: a process's memory, the
// median of rounds, the longest gap between frames, and a home of its own for
// an application they start.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace Bench {

// A field of a process's status in KiB ("VmHWM", "VmRSS"); 0 is this process.
inline qint64 memoryKiB(const char *field, qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The longest time in ms between from, the sorted times inside [from, to] and
// to; `count`, when given, receives how many times lay inside.
inline double longestGap(const std::vector<qint64> &times, qint64 from, qint64 to, int *count = nullptr)
{
    qint64 longest = 0;
    qint64 last = from;
    int inside = 0;
    for (const qint64 time : times) {
        if (time < from)
            continue;
        if (time > to)
            break;
        longest = std::max(longest, time - last);
        last = time;
        ++inside;
    }
    longest = std::max(longest, to - last);
    if (count)
        *count = inside;
    return double(longest) / 1e6;
}

// The environment of an application started as a user would, with its home
// and its data, configuration, cache, runtime and temporary folders in `home`.
inline QProcessEnvironment homeEnvironment(const QTemporaryDir &home)
{
    for (const char *folder : {"runtime", "tmp", "data", "config", "cache"})
        QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    return environment;
}

// Where the application in QA mode reads its preview learner store
// ("--learning-preview") when started with homeEnvironment(home): QA mode
// turns on Qt's test mode of the standard paths, which ignores XDG_DATA_HOME.
inline QString previewStorePath(const QTemporaryDir &home)
{
    return home.filePath(QStringLiteral(".qttest/share/ZidorirezoVuzividadaz/Sarvel/learning-preview.json"));
}

// The build folder, from a benchmark program in its bench/ folder.
inline QString buildFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath()
        + QStringLiteral("/..");
}

// The program `variable` names, else `fallback` inside the build folder.
inline QString program(const char *variable, const QString &fallback)
{
    const QString path = qEnvironmentVariable(variable);
    return path.isEmpty() ? QDir::cleanPath(buildFolder() + fallback) : path;
}

} // namespace Bench
