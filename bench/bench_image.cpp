// Image translation figures, each against its yardstick in the same run:
// recognition of a 1920x1080 screen against the one-thread tesseract command
// line on the same picture and language, and rendering the translation plus
// its PNG encoding against the PNG encoding alone. Two screens: a sparse one
// (six short lines) and a dense editor-like one (300+ words, about 70 blocks).
// The first recognition in the process, which loads the engine and the
// language, is given on its own ("firstMs" of the dense case, run first).
// Recognition reads a page in two bands side by side where it has two cores;
// pin the program to one core (taskset -c N) to set one engine against the
// one-thread command line.
#include "image/ocrfixtures.h"
#include "image/imagehistory.h"
#include "image/recognition.h"
#include "image/renderer.h"
#include "speech/languagepacks.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

enum class Screen { Sparse, Dense };

const QImage& screenshot(Screen screen)
{
    static const QImage sparse = OcrFixtures::screenshot(QSize(1920, 1080));
    static const QImage dense = OcrFixtures::denseScreen(QSize(1920, 1080));
    return screen == Screen::Dense ? dense : sparse;
}

// Timed by hand, so the process's first recognition can be told apart.
void recognize(benchmark::State& state, Screen screen)
{
    static bool first = true;
    int blocks = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const ImageRecognition result = recognizeImage(screenshot(screen), QStringLiteral("en-US"), nullptr, false);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (first) {
            state.counters["firstMs"] = seconds * 1000.0;
            first = false;
        }
        blocks = int(result.blocks.size());
        benchmark::DoNotOptimize(result.blocks);
    }
    state.counters["blocks"] = blocks;
}

// The command-line program reading the same PNG file with one OpenMP thread,
// as the application's engine runs. Its default threads spin under load and
// make no yardstick.
void tesseractOneThread(benchmark::State& state, Screen screen)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("screenshot.png"));
    screenshot(screen).save(input);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (program.isEmpty()) {
        state.SkipWithError("tesseract is not installed");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, { input, QStringLiteral("stdout"), QStringLiteral("--tessdata-dir"),
                                   LanguagePacks::ocrDirectory(), QStringLiteral("-l"), QStringLiteral("eng") });
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

struct Translated
{
    QList<ImageBlock> blocks;
    QList<QString> translations;
};

const Translated& translated(Screen screen)
{
    const auto make = [](Screen which) {
        Translated t;
        t.blocks = recognizeImage(screenshot(which), QStringLiteral("en-US"), nullptr, false).blocks;
        for (const ImageBlock& block : t.blocks)
            t.translations.append(QStringLiteral("Übersetzung: ") + block.text);
        return t;
    };
    static const Translated sparse = make(Screen::Sparse);
    static const Translated dense = make(Screen::Dense);
    return screen == Screen::Dense ? dense : sparse;
}

void renderAndEncode(benchmark::State& state, Screen screen)
{
    const Translated& t = translated(screen);
    for (auto _ : state) {
        const ImageRender render = renderImageTranslation(screenshot(screen), t.blocks, t.translations, 0);
        benchmark::DoNotOptimize(encodePng(render.image));
    }
    state.counters["blocks"] = double(t.blocks.size());
}

void encodeOnly(benchmark::State& state, Screen screen)
{
    const QImage canvas = screenshot(screen).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePng(canvas));
}

} // namespace

// Recognition of the dense screen comes first: its first iteration is the
// process's first recognition.
BENCHMARK_CAPTURE(recognize, dense, Screen::Dense)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(tesseractOneThread, dense, Screen::Dense)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(recognize, sparse, Screen::Sparse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(tesseractOneThread, sparse, Screen::Sparse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(renderAndEncode, dense, Screen::Dense)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(encodeOnly, dense, Screen::Dense)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(renderAndEncode, sparse, Screen::Sparse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(encodeOnly, sparse, Screen::Sparse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Geist.ttf"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
