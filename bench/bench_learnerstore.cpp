// Reading a full learner store: 8 profiles with 500 words each and every
// section at its limits, close to the 16 MiB file limit. Parsing the JSON
// alone against parsing it and running every profile check the store runs on
// start, and each section check on its own, to see where the time goes.
#include "learning/model/conversationrecords.h"
#include "learning/model/coursedata.h"
#include "learning/model/courseprogress.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/listeningspeaking.h"
#include "learning/model/matching.h"
#include "learning/model/vocabulary.h"
#include "learning/model/writinganalysis.h"

#include "learnerfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace LearnerFixture;

// The learner profile check as the store runs it on every profile when reading.
bool validProfile(const QJsonObject &profile)
{
    const QString id = profile.value(QStringLiteral("id")).toString();
    // toString() gives an empty string when id is missing or not a string, so the empty test
    // rejects those cases too. An id of 64 UTF-16 units passes, 65 fails.
    if (id.isEmpty() || id.size() > 64)
        return false;
    const QJsonValue name = profile.value(QStringLiteral("name"));
    // The type is tested first because toString() turns a number or a missing name into an empty
    // string, which would pass the length test. A name that really is an empty string is accepted.
    if (!name.isString() || name.toString().size() > 60)
        return false;
    const qint64 age = Learning::readInteger(profile, QStringLiteral("age"), 0, -1, 1000);
    if (age < 5 || age > 120 || !Learning::validTarget(profile.value(QStringLiteral("target")).toString()))
        return false;
    // The level is read twice, with -1 and then 0 as the third argument. The first result must not
    // be negative and the second must not exceed 10.
    if (Learning::readInteger(profile, QStringLiteral("level"), -1, -1, 1000) < 0
        || Learning::readInteger(profile, QStringLiteral("level"), 0, -1, 1000) > 10)
        return false;
    const QJsonValue words = profile.value(QStringLiteral("words"));
    // toArray() on anything but an array gives an empty one, so without isArray() a missing word
    // list would count as zero words. Exactly 500 words still pass.
    if (!words.isArray() || words.toArray().size() > 500)
        return false;
    // The chain stops at the first check that fails, so its time covers all the sections only for
    // a profile that passes them all.
    return Learning::validWritingPractice(profile) && Learning::validWordList(words)
        && Learning::validVocabularyState(profile) && Learning::validCourseState(profile)
        && Learning::validMatchingState(profile) && Learning::validListeningState(profile)
        && Learning::validSpeakingState(profile) && Learning::validConversationState(profile);
}

bool validStore(const QJsonDocument &document)
{
    const QJsonObject store = document.object();
    if (Learning::readInteger(store, QStringLiteral("version"), 0, 0, 2) != 1)
        return false;
    const QJsonValue profiles = store.value(QStringLiteral("profiles"));
    if (!profiles.isArray() || profiles.toArray().size() > kProfiles)
        return false;
    // An entry that is not an object becomes an empty one here and fails on its empty id. A store
    // with no profiles passes.
    for (const QJsonValue &profile : profiles.toArray()) {
        if (!validProfile(profile.toObject()))
            return false;
    }
    return true;
}

bool readStore(const QByteArray &bytes)
{
    // The size is tested before parsing, so an oversized store costs no parse.
    if (bytes.size() > kStoreLimit)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // fromJson() returns a null document when parsing fails.
    return !document.isNull() && validStore(document);
}

void storeCounters(benchmark::State &state, const QByteArray &bytes)
{
    state.counters["storeBytes"] = double(bytes.size());
    // Called after the timed loop, when iterations() is the full count: 10 iterations over
    // 16,000,000 bytes count as 160,000,000 bytes processed.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void parseOnly(benchmark::State &state)
{
    const QByteArray bytes = fullStore();
    for (auto _ : state) {
        // The document lives inside the loop body, so freeing it is timed along with the parse.
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    storeCounters(state, bytes);
}

void parseAndValidate(benchmark::State &state)
{
    const QByteArray bytes = fullStore();
    // An untimed trial run, since a store that is turned down early would give a short, misleading
    // time.
    if (!readStore(bytes)) {
        state.SkipWithError("the full store does not pass its checks");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readStore(bytes));
    storeCounters(state, bytes);
}

// One check over all 8 parsed profiles, without the parse.
void sectionCheck(benchmark::State &state, bool (*check)(const QJsonObject &))
{
    const QJsonArray profiles = QJsonDocument::fromJson(fullStore()).object().value(QStringLiteral("profiles")).toArray();
    QList<QJsonObject> parsed;
    for (const QJsonValue &profile : profiles)
        parsed.append(profile.toObject());
    for (const QJsonObject &profile : parsed) {
        if (!check(profile)) {
            state.SkipWithError("a profile fails the check");
            return;
        }
    }
    // One iteration checks every profile, so a reported 4 ms for 8 profiles means 0.5 ms each.
    for (auto _ : state) {
        for (const QJsonObject &profile : parsed)
            benchmark::DoNotOptimize(check(profile));
    }
}

// Adapts validWordList, which takes the list itself, to the profile signature sectionCheck
// expects.
bool wordList(const QJsonObject &profile)
{
    return Learning::validWordList(profile.value(QStringLiteral("words")));
}

} // namespace

BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(parseAndValidate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, allProfileChecks, validProfile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, words, wordList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, writingPractice, Learning::validWritingPractice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, vocabulary, Learning::validVocabularyState)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, course, Learning::validCourseState)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, matching, Learning::validMatchingState)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, listening, Learning::validListeningState)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, speaking, Learning::validSpeakingState)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sectionCheck, conversations, Learning::validConversationState)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
