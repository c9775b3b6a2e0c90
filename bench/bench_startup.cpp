// Cold start of the application to the first frame of its main window, set
// against the smallest Qt Quick and Qt Quick Controls windows in the same run, with the peak resident
// memory of each process at that frame. Each iteration starts a fresh process
// under the offscreen platform with its own home folders, and reads the
// scene graph's frame log to see the first frame. The translate workspace is
// built over the frames after the first: a second figure runs to the first
// frame drawn after the application logs it built.
//
// The cases are interleaved: every round starts each program once, in an
// order that rotates from round to round, so drift on a busy machine falls on
// all of them alike. The rounds are measured first and then reported through
// the benchmark library; "xMinimal" is the median of each round's ratio to the
// plain Qt Quick window of the same round, "xControls" to the Qt Quick Controls
// window, "xControlsSoftware" to that window drawn by the software scene graph,
// as Sarvel draws under Xvfb (offscreen, both draw so). SARVEL_BENCH_ROUNDS
// sets the rounds (10), SARVEL_BENCH_PLATFORM the platform plugin
// ("offscreen"; "xcb" under Xvfb).
#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using namespace Bench;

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
FirstFrame startToFirstFrame(const QString& path, const QStringList& arguments, const QByteArray& after,
    const QList<QPair<QString, QString>>& settings)
{
    QTemporaryDir home;
    QProcessEnvironment environment = homeEnvironment(home);
    for (const auto& [name, value] : settings)
        environment.insert(name, value);
    const QString platform = qEnvironmentVariable("SARVEL_BENCH_PLATFORM", QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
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
        // "Frame rendered" (basic and software loops) or "frame rendered" (threaded).
        if (start >= 0 && log.indexOf("rame rendered", start) >= 0) {
            result.nanoseconds = clock.nsecsElapsed();
            result.peakKiB = memoryKiB("VmHWM:", process.processId());
            result.cpuMs = cpuMilliseconds(process.processId());
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return result;
}

struct Case
{
    const char* name;
    QString path;
    QStringList arguments;
    QByteArray after;
    std::vector<FirstFrame> frames;
    QList<QPair<QString, QString>> environment = {};
};

// Every round starts each case once; the first case of a round moves on by
// one each round. A case that draws no frame ends the measuring.
bool measureRounds(std::vector<Case>& cases, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (size_t n = 0; n < cases.size(); ++n) {
            Case& item = cases[(size_t(round) + n) % cases.size()];
            const FirstFrame frame = startToFirstFrame(item.path, item.arguments, item.after, item.environment);
            if (frame.nanoseconds < 0) {
                fprintf(stderr, "%s: no frame within 30 s\n", item.name);
                return false;
            }
            item.frames.push_back(frame);
        }
    }
    return true;
}

// The median of each round's ratio of one case to a reference case.
double sameRoundRatio(const Case& item, const Case& reference, qint64 FirstFrame::*figure)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < item.frames.size() && i < reference.frames.size(); ++i) {
        if (reference.frames[i].*figure > 0)
            ratios.push_back(double(item.frames[i].*figure) / double(reference.frames[i].*figure));
    }
    return median(ratios);
}

// Reports the measured rounds of one case with its same-round ratios to the
// reference windows.
void report(benchmark::State& state, const Case& item, const Case& minimal, const Case& controls,
    const Case& softwareControls)
{
    size_t index = 0;
    qint64 peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        const FirstFrame& frame = item.frames.at(index++ % item.frames.size());
        state.SetIterationTime(double(frame.nanoseconds) / 1e9);
        peak = std::max(peak, frame.peakKiB);
        cpu += frame.cpuMs;
    }
    state.counters["peakMiB"] = double(peak) / 1024.0;
    state.counters["cpuMs"] = cpu / double(state.iterations());
    state.counters["xMinimal"] = sameRoundRatio(item, minimal, &FirstFrame::nanoseconds);
    state.counters["xControls"] = sameRoundRatio(item, controls, &FirstFrame::nanoseconds);
    state.counters["xControlsSoftware"] = sameRoundRatio(item, softwareControls, &FirstFrame::nanoseconds);
    state.counters["memXMinimal"] = sameRoundRatio(item, minimal, &FirstFrame::peakKiB);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const QString sarvel = program("SARVEL_EXECUTABLE", QStringLiteral("/Sarvel.app/Contents/MacOS/Sarvel"));
    std::vector<Case> cases {
        { "MinimalQuickWindowFirstFrame", program("SARVEL_MINIMAL_WINDOW", QStringLiteral("/tests/qa/qa_minimalwindow")),
            {}, {}, {} },
        { "MinimalControlsWindowFirstFrame",
            program("SARVEL_MINIMAL_WINDOW", QStringLiteral("/tests/qa/qa_minimalwindow")),
            { QStringLiteral("--controls") }, {}, {} },
        // Sarvel draws with the software scene graph where OpenGL would only be
        // emulated (Xvfb): the same window drawn that way is the like-for-like reference.
        { "MinimalControlsWindowSoftwareFirstFrame",
            program("SARVEL_MINIMAL_WINDOW", QStringLiteral("/tests/qa/qa_minimalwindow")),
            { QStringLiteral("--controls") }, {}, {}, { { QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software") } } },
        { "SarvelFirstFrame", sarvel, { QStringLiteral("--qa") }, {}, {} },
        { "SarvelWorkspaceShown", sarvel, { QStringLiteral("--qa") }, QByteArrayLiteral("workspace built"), {} },
    };
    for (const Case& item : cases) {
        if (!QFileInfo(item.path).isExecutable()) {
            fprintf(stderr, "%s: program not built (%s)\n", item.name, qPrintable(item.path));
            return 1;
        }
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("SARVEL_BENCH_ROUNDS"));
    if (!measureRounds(cases, qEnvironmentVariableIsSet("SARVEL_BENCH_ROUNDS") ? rounds : 10))
        return 1;
    for (const Case& item : cases) {
        benchmark::RegisterBenchmark(item.name, [&item, &cases](benchmark::State& state) {
            report(state, item, cases.at(0), cases.at(1), cases.at(2));
        })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(int64_t(item.frames.size()));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
