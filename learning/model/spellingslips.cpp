#include "learning/model/spellingslips.h"

#include "learning/model/coursedata.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/wordlists.h"
#include "learning/model/writinganalysis.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace Learning {

namespace {

// Words a learner may well have meant when they differ by one letter from another.
constexpr char16_t kConfusableWords[] =
    u"angel angle desert dessert quite quiet dairy diary later latter lose loose plane plant smile smell "
    u"friend fried public pubic might night thing think through though woman women there their where were "
    u"weather whether schon sch\u00f6n wurde w\u00fcrde mutter m\u00fctter k\u00f6nnte konnte hatte h\u00e4tte";

// Added endings that change a word's form rather than its spelling.
constexpr char16_t kSlipEndings[] = u"sndert";

QSet<QString> buildKnownWords()
{
    QSet<QString> words;
    const QJsonArray units = curriculum().value(QLatin1String("units")).toArray();
    for (const QJsonValue &unit : units) {
        const QJsonArray samples = unit.toObject().value(QLatin1String("samples")).toArray();
        for (const QJsonValue &sample : samples) {
            for (const QLatin1String side : {QLatin1String("en"), QLatin1String("de")}) {
                for (const QString &word : answerWords(sample.toObject().value(side).toString()))
                    words.insert(word);
            }
        }
    }
    for (const QString &word : QString::fromUtf16(kConfusableWords).split(QLatin1Char(' ')))
        words.insert(word);
    return words;
}

void insertWords(QSet<QString> &words, const QJsonValue &value)
{
    if (!value.isString())
        return;
    for (const QString &word : answerWords(value.toString()))
        words.insert(word);
}

// One insertion, deletion, substitution or adjacent swap apart, by code points.
bool oneEditApart(const QString &first, const QString &second)
{
    const QList<uint> a = first.toUcs4();
    const QList<uint> b = second.toUcs4();
    if (a == b)
        return false;
    const qsizetype sizeA = a.size();
    const qsizetype sizeB = b.size();
    if (sizeA == sizeB) {
        qsizetype start = 0;
        while (a.at(start) == b.at(start))
            ++start;
        // A single changed code point, or two neighbours swapped.
        if (std::equal(a.begin() + start + 1, a.end(), b.begin() + start + 1))
            return true;
        return start + 1 < sizeA && a.at(start) == b.at(start + 1) && a.at(start + 1) == b.at(start)
            && std::equal(a.begin() + start + 2, a.end(), b.begin() + start + 2);
    }
    if (std::abs(sizeA - sizeB) != 1)
        return false;
    const QList<uint> &longer = sizeA > sizeB ? a : b;
    const QList<uint> &shorter = sizeA > sizeB ? b : a;
    qsizetype start = 0;
    while (start < shorter.size() && longer.at(start) == shorter.at(start))
        ++start;
    return std::equal(shorter.begin() + start, shorter.end(), longer.begin() + start + 1);
}

bool containsAsciiDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// "tables" for "table": a grammatical ending, not a slip. A doubled last letter stays a slip.
bool addedEnding(const QString &actual, const QString &expected)
{
    if (actual.size() != expected.size() + 1 || !actual.startsWith(expected) || expected.isEmpty())
        return false;
    const QChar last = actual.back();
    return QStringView(kSlipEndings).contains(last) && last != expected.back();
}

// A German word with its umlauts typed as "ue", "oe" and "ae", read back:
// "brueder" is "brüder", another form than "bruder".
QString withUmlauts(QString word)
{
    return word.replace(QLatin1String("ue"), QStringLiteral("\u00fc"))
        .replace(QLatin1String("oe"), QStringLiteral("\u00f6"))
        .replace(QLatin1String("ae"), QStringLiteral("\u00e4"));
}

bool realWord(const QString &word, const QString &language)
{
    return knownWords().contains(word) || dictionaryWord(word, language);
}

// Every test but the lesson's own words; the misspelt word goes to slip.
bool slipWord(const QString &answer, const QString &expected, const QString &language, QString *slip)
{
    const QStringList actualWords = answerWords(answer);
    const QStringList expectedWords = answerWords(expected);
    if (actualWords.isEmpty() || actualWords.size() != expectedWords.size())
        return false;
    if (containsAsciiDigit(answer) || containsAsciiDigit(expected))
        return false;

    qsizetype slipAt = -1;
    for (qsizetype i = 0; i < actualWords.size(); ++i) {
        if (actualWords.at(i) == expectedWords.at(i))
            continue;
        if (slipAt >= 0)
            return false;
        slipAt = i;
    }
    if (slipAt < 0)
        return false;

    const QString &actual = actualWords.at(slipAt);
    const QString &wanted = expectedWords.at(slipAt);
    if (actual.size() < 4 || wanted.size() < 5 || wanted.size() > 40)
        return false;
    if (actual.contains(QLatin1Char('\'')) || wanted.contains(QLatin1Char('\'')))
        return false;
    if (!oneEditApart(actual, wanted) || addedEnding(actual, wanted))
        return false;
    // "keinen" for "einen" turns the meaning round, whatever the lists say.
    if (isNegationWord(actual) != isNegationWord(wanted))
        return false;
    if (realWord(actual, language))
        return false;
    if (language.section(QLatin1Char('-'), 0, 0) == QLatin1String("de")) {
        const QString umlauted = withUmlauts(actual);
        if (umlauted != actual && realWord(umlauted, language))
            return false;
    }
    *slip = actual;
    return true;
}

} // namespace

QSet<QString> lessonWords(const QJsonArray &exercises)
{
    QSet<QString> words;
    for (const QJsonValue &value : exercises) {
        const QJsonObject exercise = value.toObject();
        insertWords(words, exercise.value(QLatin1String("answer")));
        const QJsonArray options = exercise.value(QLatin1String("options")).toArray();
        for (const QJsonValue &option : options)
            insertWords(words, option);
    }
    return words;
}

QStringList answerWords(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{M}']+"));
    return normalizeAnswer(text).split(separators, Qt::SkipEmptyParts);
}

const QSet<QString> &knownWords()
{
    static const QSet<QString> words = buildKnownWords();
    return words;
}

bool possibleSpellingSlip(const QString &answer, const QString &expected, const QJsonArray &exercises,
                          const QString &language)
{
    const QString slip = spellingSlip(answer, expected, language);
    return !slip.isEmpty() && !lessonWords(exercises).contains(slip);
}

QString spellingSlip(const QString &answer, const QString &expected, const QString &language)
{
    QString slip;
    return slipWord(answer, expected, language, &slip) ? slip : QString();
}

} // namespace Learning
