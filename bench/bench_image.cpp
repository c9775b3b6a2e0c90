// Image translation figures, each against its yardstick in the same run:
// recognition of a 1920x1080 screenshot against the tesseract command-line
// program on the same picture and language, and rendering the translation
// plus its PNG encoding against the PNG encoding alone.
#include "image/ocrfixtures.h"
#include "image/imagehistory.h"
#include "image/recognition.h"
#include "image/renderer.h"
#include "speech/languagepacks.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QImage& screenshot()
{
    static const QImage image = OcrFixtures::screenshot(QSize(1920, 1080));
    return image;
}

void recognizeScreenshot(benchmark::State& state)
{
    int blocks = 0;
    for (auto _ : state) {
        const ImageRecognition result = recognizeImage(screenshot(), QStringLiteral("en-US"), nullptr, false);
        blocks = int(result.blocks.size());
        benchmark::DoNotOptimize(result.blocks);
    }
    state.counters["blocks"] = blocks;
}

// The command-line program reading the same PNG file: with its defaults, and
// with one OpenMP thread as the application's engine runs on a busy machine.
void runCommandLine(benchmark::State& state, bool oneThread)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("screenshot.png"));
    screenshot().save(input);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (program.isEmpty()) {
        state.SkipWithError("tesseract is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        if (oneThread) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
            process.setProcessEnvironment(environment);
        }
        process.start(program, { input, QStringLiteral("stdout"), QStringLiteral("--tessdata-dir"),
                                   LanguagePacks::ocrDirectory(), QStringLiteral("-l"), QStringLiteral("eng") });
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

void tesseractCommandLine(benchmark::State& state)
{
    runCommandLine(state, false);
}

void tesseractCommandLineOneThread(benchmark::State& state)
{
    runCommandLine(state, true);
}

struct Translated
{
    QList<ImageBlock> blocks;
    QList<QString> translations;
};

const Translated& translated()
{
    static const Translated value = [] {
        Translated t;
        t.blocks = recognizeImage(screenshot(), QStringLiteral("en-US"), nullptr, false).blocks;
        for (const ImageBlock& block : t.blocks)
            t.translations.append(QStringLiteral("Übersetzung: ") + block.text);
        return t;
    }();
    return value;
}

void renderAndEncode(benchmark::State& state)
{
    const Translated& t = translated();
    for (auto _ : state) {
        const ImageRender render = renderImageTranslation(screenshot(), t.blocks, t.translations, 0);
        benchmark::DoNotOptimize(encodePng(render.image));
    }
    state.counters["blocks"] = double(t.blocks.size());
}

void encodeOnly(benchmark::State& state)
{
    const QImage canvas = screenshot().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePng(canvas));
}

} // namespace

BENCHMARK(recognizeScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(tesseractCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(tesseractCommandLineOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(renderAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(encodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
