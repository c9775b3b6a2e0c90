// Saving and loading the learner store through the controller against writing
// and parsing the same JSON alone, for 8 full learners (500 words and six
// stored lessons each), and the GUI-thread stall of one save of a typical
// store (one learner, 300 words).
#include "learning/services/learnerstore.h"
#include "learning/services/learningcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString wordList(int count, int seed)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Können wir %1 über die Brücke %2\tCould we %1 cross the bridge %2\n").arg(i).arg(seed);
    return text;
}

// Builds a store in dir through the controller itself; returns its path.
QString buildStore(const QTemporaryDir &dir, int learners, int words)
{
    const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
    QFile::remove(path);
    LearningController learning(nullptr, path);
    QFile starter(QStringLiteral(":/learning/starter.json"));
    starter.open(QIODevice::ReadOnly);
    const QJsonObject lessons = QJsonDocument::fromJson(starter.readAll()).object().value(QStringLiteral("de")).toObject();
    for (int i = 0; i < learners; ++i) {
        learning.createProfile(QStringLiteral("Learner %1").arg(i), 30, QStringLiteral("de"), 2,
                               {QStringLiteral("music"), QStringLiteral("travel")}, QStringLiteral("en"));
        learning.importVocabulary(wordList(words, i));
        QJsonObject profile = learning.current();
        profile.insert(QStringLiteral("lessons"), lessons);
        learning.setCurrent(profile);
        learning.save();
    }
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_ControllerLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = buildStore(dir, 8, 500);
    for (auto _ : state) {
        LearningController learning(nullptr, path);
        benchmark::DoNotOptimize(learning.profiles().size());
    }
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_PlainJsonParse(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = buildStore(dir, 8, 500);
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(readAll(path));
        benchmark::DoNotOptimize(document.object().size());
    }
}

void BM_ControllerSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = buildStore(dir, 8, 500);
    LearningController learning(nullptr, path);
    for (auto _ : state)
        benchmark::DoNotOptimize(learning.save());
}

void BM_PlainJsonWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = buildStore(dir, 8, 500);
    const QJsonDocument document = QJsonDocument::fromJson(readAll(path));
    const QString target = dir.filePath(QStringLiteral("plain.json"));
    for (auto _ : state) {
        QSaveFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write(document.toJson(QJsonDocument::Compact));
        benchmark::DoNotOptimize(file.commit());
    }
}

// The stall of one commit on the GUI thread for a typical learner.
void BM_TypicalSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = buildStore(dir, 1, 300);
    LearningController learning(nullptr, path);
    for (auto _ : state)
        benchmark::DoNotOptimize(learning.save());
    state.counters["bytes"] = double(QFile(path).size());
}

} // namespace

BENCHMARK(BM_ControllerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalSave)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
