// Cold start of the application to the first frame of its main window, set
// against the smallest Qt Quick window in the same run, with the peak resident
// memory of each process at that frame. Each iteration starts a fresh process
// under the offscreen platform with its own home folders, and reads the
// scene graph's frame log to see the first frame. The translate workspace is
// built over the frames after the first: a second figure runs to the first
// frame drawn after the application logs it built.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

QString buildFolder()
{
    // bench/bench_startup inside the build folder.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath()
        + QStringLiteral("/..");
}

QString program(const char* variable, const QString& fallback)
{
    const QString path = qEnvironmentVariable(variable);
    return path.isEmpty() ? QDir::cleanPath(buildFolder() + fallback) : path;
}

// Peak resident set in KiB, from the process's status.
qint64 peakMemoryKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Processor time (user and system, all threads) the process has used, in
// milliseconds: unlike the wall time it hardly moves when the machine is busy.
double cpuMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may itself hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct FirstFrame
{
    qint64 nanoseconds = -1;
    qint64 peakKiB = 0;
    double cpuMs = 0;
};

// The frame counted: the first one, or the first after `after` was logged.
FirstFrame startToFirstFrame(const QString& path, const QStringList& arguments, const QByteArray& after = {})
{
    QTemporaryDir home;
    for (const char* folder : {"runtime", "tmp", "data", "config", "cache"})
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
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("qt.scenegraph.time.renderloop=true\nsarvel.startup.info=true"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError);
    FirstFrame result;
    QElapsedTimer clock;
    clock.start();
    process.start(path, arguments);
    if (!process.waitForStarted())
        return result;
    QByteArray log;
    while (clock.elapsed() < 30000 && process.state() == QProcess::Running) {
        if (!process.waitForReadyRead(100))
            continue;
        log += process.readAllStandardError();
        const qsizetype start = after.isEmpty() ? 0 : log.indexOf(after);
        if (start >= 0 && log.indexOf("Frame rendered", start) >= 0) {
            result.nanoseconds = clock.nsecsElapsed();
            result.peakKiB = peakMemoryKiB(process.processId());
            result.cpuMs = cpuMilliseconds(process.processId());
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return result;
}

void measure(benchmark::State& state, const QString& path, const QStringList& arguments,
    const QByteArray& after = {})
{
    if (!QFileInfo(path).isExecutable()) {
        state.SkipWithError("program not built");
        return;
    }
    qint64 peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        const FirstFrame frame = startToFirstFrame(path, arguments, after);
        if (frame.nanoseconds < 0) {
            state.SkipWithError("no frame within 30 s");
            return;
        }
        state.SetIterationTime(double(frame.nanoseconds) / 1e9);
        peak = std::max(peak, frame.peakKiB);
        cpu += frame.cpuMs;
    }
    state.counters["peakMiB"] = double(peak) / 1024.0;
    state.counters["cpuMs"] = cpu / double(state.iterations());
}

void SarvelFirstFrame(benchmark::State& state)
{
    measure(state, program("SARVEL_EXECUTABLE", QStringLiteral("/Sarvel.app/Contents/MacOS/Sarvel")),
        {QStringLiteral("--qa")});
}

void SarvelWorkspaceShown(benchmark::State& state)
{
    measure(state, program("SARVEL_EXECUTABLE", QStringLiteral("/Sarvel.app/Contents/MacOS/Sarvel")),
        {QStringLiteral("--qa")}, QByteArrayLiteral("workspace built"));
}

void MinimalQuickWindowFirstFrame(benchmark::State& state)
{
    measure(state, program("SARVEL_MINIMAL_WINDOW", QStringLiteral("/tests/qa/qa_minimalwindow")), {});
}

} // namespace

BENCHMARK(MinimalQuickWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SarvelFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SarvelWorkspaceShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
