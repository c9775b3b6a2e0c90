#include "learning/model/spellingslips.h"

#include "learning/model/coursedata.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/wordlists.h"
#include "learning/model/writinganalysis.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace Learning {

namespace {

// Words a learner may well have meant when they differ by one letter from another.
constexpr char16_t kConfusableWords[] =
    u"angel angle desert dessert quite quiet dairy diary later latter lose loose plane plant smile smell "
    u"friend fried public pubic might night thing think through though woman women there their where were "
    u"weather whether schon sch\u00f6n wurde w\u00fcrde mutter m\u00fctter k\u00f6nnte konnte hatte h\u00e4tte";

// Added endings that change a word's form rather than its spelling.
constexpr char16_t kSlipEndings[] = u"sndert";

// Shorter words leave too little to read a slip in.
constexpr qsizetype kShortestSlip = 3;
constexpr qsizetype kLongestSlip = 40;
// From this length a word may carry two slips.
constexpr qsizetype kLongWord = 8;

// Everything but letters, marks and apostrophes.
const QRegularExpression &wordSeparators()
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{M}']+"));
    return separators;
}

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

// "osterreich" for "österreich": the same word with one umlaut left out.
bool umlautLeftOut(const QString &typed, const QString &wanted)
{
    const QList<uint> a = typed.toUcs4();
    const QList<uint> b = wanted.toUcs4();
    if (a.size() != b.size())
        return false;
    qsizetype differences = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) == b.at(i))
            continue;
        const bool umlaut = (a.at(i) == 'a' && b.at(i) == 0x00e4) || (a.at(i) == 'o' && b.at(i) == 0x00f6)
            || (a.at(i) == 'u' && b.at(i) == 0x00fc);
        if (!umlaut || ++differences > 1)
            return false;
    }
    return differences == 1;
}

// Insertions, deletions, changes and swaps of neighbours between two words, by code points.
qsizetype editDistance(const QList<uint> &a, const QList<uint> &b)
{
    const qsizetype width = b.size() + 1;
    std::vector<qsizetype> d(size_t((a.size() + 1) * width));
    const auto cell = [&](qsizetype i, qsizetype j) -> qsizetype & { return d[size_t(i * width + j)]; };
    for (qsizetype i = 0; i <= a.size(); ++i)
        cell(i, 0) = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        cell(0, j) = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype change = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            cell(i, j) = std::min({cell(i - 1, j) + 1, cell(i, j - 1) + 1, cell(i - 1, j - 1) + change});
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                cell(i, j) = std::min(cell(i, j), cell(i - 2, j - 2) + 1);
        }
    }
    return cell(a.size(), b.size());
}

// "tommorow" for "tomorrow": two slips in a long word still leave it plain to
// read. Its first letter and its ending stay, where grammar would change it
// ("gelauft" for "gelaufen", "geverkauft" for "verkauft").
bool twoSlipsApart(const QString &actual, const QString &wanted)
{
    const QList<uint> a = actual.toUcs4();
    const QList<uint> b = wanted.toUcs4();
    if (b.size() < kLongWord || a.size() < 2 || std::abs(a.size() - b.size()) > 2)
        return false;
    return a.first() == b.first() && a.last(2) == b.last(2) && editDistance(a, b) == 2;
}

// Whether the learner's word at index begins with a capital, as typed.
bool typedWithCapital(const QString &answer, qsizetype index)
{
    const QStringList typed = plainApostrophes(answer.normalized(QString::NormalizationForm_C))
                                  .split(wordSeparators(), Qt::SkipEmptyParts);
    // Unknown reads as a capital: the word may then be a noun or a name.
    return index >= typed.size() || typed.at(index).at(0).isUpper();
}

// Whether the learner may have meant word, typed for wanted: a word of the
// course, of the confusable pairs or of the language's list.
bool realWord(const QString &word, const QString &wanted, bool typedCapital, const WordList &list, bool german)
{
    if (knownWords().contains(word))
        return true;
    // "Osterreich" is Oster + Reich to the list, and also "Österreich" without its umlaut.
    const auto counts = [&](WordList::Entry entry) {
        return entry == WordList::Entry::Word || (entry == WordList::Entry::Compound && !umlautLeftOut(word, wanted));
    };
    if (counts(list.entry(word)))
        return true;
    // A German word the list holds only with a capital is a noun: typed in
    // lower case where the lesson writes a word in lower case, no noun was
    // meant ("spat" for "spät" is no "Spat"). English names typed in lower
    // case are meant often enough ("germany" for "german").
    if (german && !typedCapital && list.entry(wanted) != WordList::Entry::Unknown)
        return false;
    return counts(list.entry(capitalisedWord(word)));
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
    if (actual.size() < kShortestSlip || wanted.size() < kShortestSlip || wanted.size() > kLongestSlip)
        return false;
    if (actual.contains(QLatin1Char('\'')) || wanted.contains(QLatin1Char('\'')))
        return false;
    if (!(oneEditApart(actual, wanted) && !addedEnding(actual, wanted)) && !twoSlipsApart(actual, wanted))
        return false;
    // "keinen" for "einen" turns the meaning round, whatever the lists say;
    // "nciht" is still "nicht".
    if (isNegationWord(actual))
        return false;
    // Without its list a language knows too few words to tell a slip from another word.
    const WordList *list = wordList(language);
    if (!list)
        return false;
    const bool german = language.section(QLatin1Char('-'), 0, 0) == QLatin1String("de");
    const bool capital = typedWithCapital(answer, slipAt);
    if (realWord(actual, wanted, capital, *list, german))
        return false;
    if (german) {
        const QString umlauted = withUmlauts(actual);
        if (umlauted != actual && realWord(umlauted, wanted, capital, *list, german))
            return false;
    }
    *slip = actual;
    return true;
}

// Words German writes either way; other e-endings change the case.
constexpr const char16_t *kGermanVariants[][2] = {{u"tsch\u00fcs", u"tsch\u00fcss"}, {u"gern", u"gerne"}};

// British words whose American spelling follows no pattern, also with a plural "s".
constexpr const char16_t *kBritishWords[][2] = {
    {u"grey", u"gray"},         {u"programme", u"program"}, {u"practise", u"practice"}, {u"defence", u"defense"},
    {u"offence", u"offense"},   {u"licence", u"license"},   {u"jewellery", u"jewelry"}, {u"pyjamas", u"pajamas"},
    {u"aluminium", u"aluminum"}, {u"cosy", u"cozy"}};

// What comes before a British spelling for it to be one: "centre", but not "more".
enum class Before { Anything, Consonant, ShortVowel };

// British endings and their American ones; "stem" letters at least go before,
// fewer than a word of its own has ("prise" is no "prize", "filled" no "filed").
struct BritishEnding
{
    const char16_t *british;
    const char16_t *american;
    qsizetype stem;
    Before before;
};

constexpr BritishEnding kBritishEndings[] = {
    // centre, theatres, centred
    {u"re", u"er", 3, Before::Consonant},
    {u"res", u"ers", 3, Before::Consonant},
    {u"red", u"ered", 3, Before::Consonant},
    // organise, realised, organisation, analyse
    {u"ise", u"ize", 4, Before::Anything},
    {u"ised", u"ized", 4, Before::Anything},
    {u"ises", u"izes", 4, Before::Anything},
    {u"ising", u"izing", 4, Before::Anything},
    {u"isation", u"ization", 4, Before::Anything},
    {u"isations", u"izations", 4, Before::Anything},
    {u"iser", u"izer", 4, Before::Anything},
    {u"yse", u"yze", 3, Before::Anything},
    {u"ysed", u"yzed", 3, Before::Anything},
    {u"ysing", u"yzing", 3, Before::Anything},
    // travelled, cancelling, traveller
    {u"lled", u"led", 4, Before::ShortVowel},
    {u"lling", u"ling", 4, Before::ShortVowel},
    {u"ller", u"ler", 4, Before::ShortVowel},
    {u"llers", u"lers", 4, Before::ShortVowel},
    // catalogue, dialogues
    {u"ogue", u"og", 3, Before::Anything},
    {u"ogues", u"ogs", 3, Before::Anything}};

bool vowel(QChar c)
{
    return QStringView(u"aeiouy").contains(c);
}

bool precededBy(const QString &word, qsizetype at, Before before)
{
    switch (before) {
    case Before::Anything:
        return true;
    case Before::Consonant:
        return !vowel(word.at(at - 1));
    case Before::ShortVowel:
        return vowel(word.at(at - 1)) && !vowel(word.at(at - 2));
    }
    return false;
}

// "colour", "centre", "organise", "travelled", "catalogue", "grey" for the American word.
bool britishFor(const QString &british, const QString &american)
{
    for (const auto &pair : kBritishWords) {
        const QString b = QString::fromUtf16(pair[0]);
        const QString a = QString::fromUtf16(pair[1]);
        if ((british == b && american == a) || (british == b + QLatin1Char('s') && american == a + QLatin1Char('s')))
            return true;
    }
    for (const BritishEnding &ending : kBritishEndings) {
        const QStringView b(ending.british);
        const qsizetype at = british.size() - b.size();
        if (at >= ending.stem && british.endsWith(b) && precededBy(british, at, ending.before)
            && american == british.left(at) + ending.american)
            return true;
    }
    // "our" anywhere after two letters: "colourful", "favourite", not "four".
    for (qsizetype at = british.indexOf(QLatin1String("our"), 2); at >= 0;
         at = british.indexOf(QLatin1String("our"), at + 1)) {
        if (american == british.left(at) + QLatin1String("or") + british.mid(at + 3))
            return true;
    }
    return false;
}

} // namespace

bool spellingVariant(const QString &actual, const QString &expected, const QString &language)
{
    const QString a = actual.toCaseFolded();
    const QString e = expected.toCaseFolded();
    const QString part = language.section(QLatin1Char('-'), 0, 0);
    if (part == QLatin1String("en"))
        return britishFor(a, e) || britishFor(e, a);
    if (part != QLatin1String("de"))
        return false;
    return std::any_of(std::begin(kGermanVariants), std::end(kGermanVariants), [&](const auto &pair) {
        const QString first = QString::fromUtf16(pair[0]);
        const QString second = QString::fromUtf16(pair[1]);
        return (a == first && e == second) || (a == second && e == first);
    });
}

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
    return normalizeAnswer(text).split(wordSeparators(), Qt::SkipEmptyParts);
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
