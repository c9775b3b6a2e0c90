// Saving and loading the learner store through the controller against writing
// and parsing the same JSON alone, for a store at the 16 MiB limit (8 full
// learners); reading the learner properties the page binds to on that store;
// the once-a-minute refresh and the values that follow the clock on it;
// and the GUI-thread stall of one save of a typical store (one learner, 300
// words).
#include "learnerfixture.h"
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

// Writes the store at the 16 MiB limit into dir; returns its path.
QString fullStore(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("learning-v1.json"));
    QFile file(path);
    const QByteArray bytes = LearnerFixture::fullStore();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// False, with the benchmark skipped, when the controller did not read every learner.
bool loaded(benchmark::State &state, const LearningController &learning)
{
    if (learning.error().isEmpty() && learning.profileCount() == LearnerFixture::kProfiles)
        return true;
    state.SkipWithError("the controller did not read the store");
    return false;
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
    const QString path = fullStore(dir);
    if (!loaded(state, LearningController(nullptr, path)))
        return;
    for (auto _ : state) {
        LearningController learning(nullptr, path);
        benchmark::DoNotOptimize(learning.current());
    }
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_PlainJsonParse(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = fullStore(dir);
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(readAll(path));
        benchmark::DoNotOptimize(document.object().size());
    }
}

// One read of each learner property, between saves: the whole records the
// other back ends read, and the count and own values the screens bind to.
void BM_LearnerProperties(benchmark::State &state)
{
    QTemporaryDir dir;
    LearningController learning(nullptr, fullStore(dir));
    if (!loaded(state, learning))
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(learning.profile());
        benchmark::DoNotOptimize(learning.profiles());
        benchmark::DoNotOptimize(learning.profileCount());
        benchmark::DoNotOptimize(learning.learner());
        benchmark::DoNotOptimize(learning.learners());
    }
}

// The same whole records converted on every read, as they once were.
void BM_LearnerConversion(benchmark::State &state)
{
    QTemporaryDir dir;
    LearningController learning(nullptr, fullStore(dir));
    if (!loaded(state, learning))
        return;
    const QJsonArray profiles = QJsonDocument::fromJson(LearnerFixture::fullStore()).object().value(QStringLiteral("profiles")).toArray();
    for (auto _ : state) {
        benchmark::DoNotOptimize(learning.current().toVariantMap());
        benchmark::DoNotOptimize(profiles.toVariantList());
    }
}

// The values that follow the clock as the learning page's bindings read them:
// the path's (the summary twice and the word set to practise), and with
// `words` the word screen's too.
void readTimedValues(const LearningController &learning, bool words)
{
    benchmark::DoNotOptimize(learning.summary());
    benchmark::DoNotOptimize(learning.summary());
    benchmark::DoNotOptimize(learning.vocabularyRecommendation());
    if (!words)
        return;
    benchmark::DoNotOptimize(learning.vocabulary());
    benchmark::DoNotOptimize(learning.vocabularySets());
    benchmark::DoNotOptimize(learning.vocabularyOverview());
    benchmark::DoNotOptimize(learning.matchingPairCount());
}

// The page's once-a-minute refresh on the GUI thread, with the rereading its
// announcement sets off, for the active learner of the 16 MiB store (a
// learner of months: 500 words, all due) with both screens built.
void BM_MinuteRefresh(benchmark::State &state)
{
    QTemporaryDir dir;
    LearningController learning(nullptr, fullStore(dir));
    if (!loaded(state, learning))
        return;
    QObject::connect(&learning, &LearningController::changed, &learning, [&learning] { readTimedValues(learning, true); });
    readTimedValues(learning, true);
    for (auto _ : state)
        learning.refresh();
}

// The same values reread after a change of the learner (and on opening the page).
void BM_TimedValuesAfterChange(benchmark::State &state, bool words)
{
    QTemporaryDir dir;
    LearningController learning(nullptr, fullStore(dir));
    if (!loaded(state, learning))
        return;
    for (auto _ : state) {
        learning.setCurrent(learning.current());
        readTimedValues(learning, words);
    }
}

void BM_ControllerSave(benchmark::State &state)
{
    QTemporaryDir dir;
    LearningController learning(nullptr, fullStore(dir));
    if (!loaded(state, learning))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(learning.save());
}

void BM_PlainJsonWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = fullStore(dir);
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
BENCHMARK(BM_LearnerProperties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearnerConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinuteRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimedValuesAfterChange, path, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimedValuesAfterChange, pathAndWords, true)->Unit(benchmark::kMillisecond);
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
