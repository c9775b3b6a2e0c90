// Judging one typed answer as the exercise flow does, with the English and
// German word lists loaded, against the cost of loading a list: the first
// judged answer in a language pays for it once, start-up never does.
#include "learning/model/spellingslips.h"
#include "learning/model/wordlists.h"
#include "learning/model/writinganalysis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <benchmark/benchmark.h>


namespace {

QJsonObject writeExercise(const QString &answer, const QStringList &accepted = {})
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("write")}, {QStringLiteral("answer"), answer},
                       {QStringLiteral("accepted"), QJsonArray::fromStringList(accepted)}};
}

// A lesson's worth of answers: right ones, slips, other word forms and a long sentence.
struct Answer
{
    const char *language;
    QJsonObject exercise;
    QString typed;
};

const QList<Answer> &answers()
{
    static const QList<Answer> list{
        {"de", writeExercise(QStringLiteral("Einen Kaffee, bitte.")), QStringLiteral("Keinen Kaffee, bitte.")},
        {"de", writeExercise(QStringLiteral("Er ist mein Bruder.")), QStringLiteral("Er ist mein Br\u00fcder.")},
        {"de", writeExercise(QStringLiteral("Wo ist die Kaffeetasse?")), QStringLiteral("Wo ist die Kaffeetase?")},
        {"de", writeExercise(QStringLiteral("Der Hund ist gro\u00df.")), QStringLiteral("Der Hund ist gross.")},
        {"de", writeExercise(QStringLiteral("Wir schwimmen im See."), {QStringLiteral("Im See schwimmen wir.")}),
         QStringLiteral("Wir schwimmen im See.")},
        {"de",
         writeExercise(QStringLiteral("Pl\u00f6tzlich sah er einen gro\u00dfen Hund, der im Garten unter dem Baum schlief."),
                       {QStringLiteral("Er sah pl\u00f6tzlich einen gro\u00dfen Hund, der im Garten unter dem Baum schlief.")}),
         QStringLiteral("Pl\u00f6tzlich sah er einen grosen Hund, der im Garten unter dem Baum schlief.")},
        {"en-US", writeExercise(QStringLiteral("I am twenty years old.")), QStringLiteral("I'm twenty year old.")},
        {"en-US",
         writeExercise(QStringLiteral("My friends train every Monday."), {QStringLiteral("My friends practice every Monday.")}),
         QStringLiteral("My friends practise every Monday.")},
        {"en-US", writeExercise(QStringLiteral("The weather is beautiful today.")), QStringLiteral("The weather is beautifull today.")},
        {"en-US", writeExercise(QStringLiteral("Thanks, goodbye.")), QStringLiteral("Goodbye, thanks.")},
    };
    return list;
}

qint64 statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The first judged answer of the process in a language, the course data already
// read. Cold: nothing prepared, so the answer waits for the whole list. Prepared:
// the lesson started loading it, and the learner took a moment (far less than
// anyone needs to read a task and type a sentence) before answering. Each runs once.
void firstJudgedAnswer(benchmark::State &state, qsizetype index, bool prepared)
{
    // A slip, so the word list is asked.
    const Answer &answer = answers().at(index);
    const QString language = QString::fromLatin1(answer.language);
    Learning::knownWords();
    const qint64 before = statusKilobytes("VmRSS:");
    const qint64 peakBefore = statusKilobytes("VmHWM:");
    if (prepared) {
        Learning::prepareWordList(language);
        QThread::msleep(300);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Learning::analyseAnswer(answer.typed, answer.exercise, language, {}));
    if (!Learning::wordList(language))
        state.SkipWithError("the word list is missing");
    state.counters["rssGrowthMB"] = double(statusKilobytes("VmRSS:") - before) / 1024;
    state.counters["peakGrowthMB"] = double(statusKilobytes("VmHWM:") - peakBefore) / 1024;
}

void loadWordList(benchmark::State &state, const QString &name)
{
    const QString folder = Learning::wordListFolder();
    for (auto _ : state) {
        auto list = Learning::WordList::load(folder, name);
        if (!list) {
            state.SkipWithError("the word list is missing");
            break;
        }
        benchmark::DoNotOptimize(list.get());
    }
}

// One answer of the set per iteration, every list loaded.
void judgeAnswer(benchmark::State &state)
{
    if (!Learning::wordList(QStringLiteral("de")) || !Learning::wordList(QStringLiteral("en"))) {
        state.SkipWithError("the word lists are missing");
        return;
    }
    const QList<Answer> &list = answers();
    qsizetype next = 0;
    for (auto _ : state) {
        const Answer &answer = list.at(next);
        benchmark::DoNotOptimize(Learning::analyseAnswer(answer.typed, answer.exercise,
                                                         QString::fromLatin1(answer.language), {}));
        next = (next + 1) % list.size();
    }
}

// The slowest of the set: the long sentence with a slip and an accepted variant.
void judgeLongAnswer(benchmark::State &state)
{
    const Answer &answer = answers().at(5);
    Learning::wordList(QStringLiteral("de"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Learning::analyseAnswer(answer.typed, answer.exercise, QStringLiteral("de"), {}));
}

} // namespace

BENCHMARK_CAPTURE(firstJudgedAnswer, de_cold, 2, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstJudgedAnswer, en_prepared, 8, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadWordList, en_US, QStringLiteral("en_US"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadWordList, de_DE, QStringLiteral("de_DE"))->Unit(benchmark::kMillisecond);
BENCHMARK(judgeAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(judgeLongAnswer)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
