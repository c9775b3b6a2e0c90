/*
 * Compares a typed answer with the accepted forms of an exercise's answer, names the differences
 * by kind, and keeps a history of those kinds in a profile. analyseAnswer widens the stored
 * answers into candidates, has classifyWritingIssues align the answer's tokens with each, and
 * returns the best reading as JSON. recordWritingPractice takes such an object and adds its
 * opportunities and issues to the profile, from which writingFocus ranks the kinds missed most of
 * late. validWritingPractice checks the same stored shape, so the writer and the check must change
 * together. The kind strings link all these steps: they are issue values, opportunities and
 * profile keys at once.
 */
#include "learning/model/writinganalysis.h"

#include "learning/model/contractions.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/numberwords.h"
#include "learning/model/paraphrases.h"
#include "learning/model/spellingslips.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <array>
#include <cmath>
#include <vector>

namespace Learning {

namespace {

// Bounds the alignment table, which has (m + 1) * (n + 1) cells: at most 81 * 81 = 6561 integers
// for one candidate.
constexpr qsizetype kMaxTokens = 80;
// Must stay above any aligned score. The dearest alignment of two 80-token texts replaces each
// word, 80 * 4 = 320.
constexpr int kUnalignedScore = 1000;
// How many forms answerVariants may add for numbers, counted over all stored answers together.
constexpr qsizetype kMaxNumberForms = 16;
constexpr qsizetype kRecentOutcomes = 12;
// An outcome is stored as 0 or 2; validWritingPractice rejects a profile holding any other value,
// 1 included.
constexpr int kMissedOutcome = 0;
constexpr int kCleanOutcome = 2;

// These strings are written into profiles as keys. Renaming one makes validWritingPractice refuse
// the profiles that hold the old name.
const QString kNegation = QStringLiteral("negation");
const QString kCapitalization = QStringLiteral("capitalization");
const QString kSpelling = QStringLiteral("spelling");
const QString kOmission = QStringLiteral("omission");
const QString kAddition = QStringLiteral("addition");
const QString kWordChoice = QStringLiteral("word_choice");
const QString kWordOrder = QStringLiteral("word_order");
// Not a practised kind: a note on an answer whose words are all right.
const QString kPunctuation = QStringLiteral("punctuation");
const QString kWritingPractice = QStringLiteral("writingPractice");

// Entries must be in lower case with a straight apostrophe, because isNegationWord folds the word
// that way before looking it up.
const QSet<QString> &negationWords()
{
    static const QSet<QString> words{
        QStringLiteral("nicht"),    QStringLiteral("nie"),      QStringLiteral("niemals"),  QStringLiteral("nichts"),
        QStringLiteral("niemand"),  QStringLiteral("kein"),     QStringLiteral("keine"),    QStringLiteral("keinen"),
        QStringLiteral("keinem"),   QStringLiteral("keiner"),   QStringLiteral("keines"),   QStringLiteral("not"),
        QStringLiteral("no"),       QStringLiteral("never"),    QStringLiteral("nothing"),  QStringLiteral("nobody"),
        QStringLiteral("neither"),  QStringLiteral("nor"),      QStringLiteral("cannot"),   QStringLiteral("can't"),
        QStringLiteral("don't"),    QStringLiteral("doesn't"),  QStringLiteral("didn't"),   QStringLiteral("isn't"),
        QStringLiteral("aren't"),   QStringLiteral("wasn't"),   QStringLiteral("weren't"),  QStringLiteral("won't"),
        QStringLiteral("wouldn't"), QStringLiteral("shouldn't"), QStringLiteral("couldn't")};
    return words;
}

// The marks that shape a sentence in the course languages, dashes among them.
// Currency, signs, the percent sign and every other symbol say something.
constexpr char16_t kSentenceMarks[] = u".,;:!?\"'\u00AB\u00BB\u2018\u2019\u201A\u201B\u201C\u201D\u201E\u201F"
                                      u"\u2039\u203A\u2026\u00BF\u00A1\u00B7\u060C\u061B\u061F\u06D4\u0964\u0965"
                                      u"\u3001\u3002\u300C\u300D\u300E\u300F\uFF01\uFF02\uFF07\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F"
                                      u"-\u2010\u2011\u2012\u2013\u2014\u2015";

QString tokenPattern(bool marks)
{
    // Each mark is escaped because it lands inside a character class, where a bare "-" could be
    // read as a range.
    QString sentenceMarks;
    // With these rules "it's 3:15 - $5" gives "it's", "3:15", "$" and "5"; the lone dash is
    // dropped. The lookbehind before the sign makes "A-5" the tokens "A" and "5", not "A" and
    // "-5". Combining marks and zero-width joiners stay with the symbol before them.
    for (const QChar c : QStringView(kSentenceMarks))
        sentenceMarks += QRegularExpression::escape(QString(c));
    // A word; a number with its sign and the marks inside it ("-5", "1,5",
    // "3:15"); or a symbol ("$", "%", an emoji). Marks between words are no
    // tokens, unless they are all a text holds.
    return QStringLiteral("(?:(?<![\\p{L}\\p{M}\\p{N}])[-+\u2212](?=\\p{N}))?"
                          "[\\p{L}\\p{M}\\p{N}]+(?:'[\\p{L}\\p{M}]+|(?<=\\p{N})[\\p{P}\\p{S}](?=\\p{N})[\\p{L}\\p{M}\\p{N}]+)*"
                          "|[^\\s\\p{Z}\\p{C}\\p{L}\\p{M}\\p{N}")
        + sentenceMarks + QStringLiteral("][\\p{M}\u200D]*") + (marks ? QStringLiteral("|[^\\s\\p{Z}\\p{C}]") : QString());
}

QString wordText(const QString &text)
{
    // Composed letters make "u" with a combining diaeresis equal to "ü". Apostrophes are dealt
    // with before matching because the pattern joins a word across a straight one alone.
    return plainApostrophes(text.normalized(QString::NormalizationForm_C));
}

// The words, numbers and symbols of a text; with marks, also each of its marks.
QStringList writingTokens(const QString &text, bool marks = false)
{
    // Both patterns are compiled once and kept, as each analysis tokenises many candidates.
    static const QRegularExpression words(tokenPattern(false));
    static const QRegularExpression wordsAndMarks(tokenPattern(true));
    QStringList tokens;
    for (auto it = (marks ? wordsAndMarks : words).globalMatch(wordText(text)); it.hasNext();)
        tokens.append(it.next().captured());
    return tokens;
}

QString comparableAnswer(const QString &text)
{
    // Marks alone are the whole answer: "." is no "?".
    if (writingTokens(text).isEmpty())
        return writingTokens(text, true).join(QString());
    // Spacing around a comma or semicolon does not count: "yes ,please" and "yes,  please" both
    // come out of this step as "yes, please".
    static const QRegularExpression separator(QStringLiteral("\\s*([,;])\\s*"));
    return normalizeAnswer(text).replace(separator, QStringLiteral("\\1 ")).trimmed();
}

bool isThanksPhrase(const QString &text)
{
    // The whole text must be the phrase; one with further words in it is not taken as thanks.
    const QString normal = normalizeAnswer(text);
    return normal == QLatin1String("thanks") || normal == QLatin1String("thank you");
}

} // namespace

bool isNegationWord(const QString &word)
{
    return negationWords().contains(plainApostrophes(word.toCaseFolded()));
}

namespace {

char32_t firstCodePoint(const QString &text)
{
    // Zero stands for "no letter": startsUpper answers false for it. A surrogate without its
    // partner is returned as it is, and is not upper case either.
    if (text.isEmpty())
        return 0;
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(0), text.at(1));
    return text.at(0).unicode();
}

bool startsUpper(const QString &text)
{
    const char32_t c = firstCodePoint(text);
    // ASCII is settled by range; the Unicode category is looked up from 0x80 on, so "Übung" counts
    // as upper case. Digits, symbols and an empty text do not.
    if (c >= U'A' && c <= U'Z')
        return true;
    return c >= 0x80 && QChar::category(c) == QChar::Letter_Uppercase;
}

QString capitalized(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The first letter may take two UTF-16 units, so width tells how much of the text it replaces.
    // Cutting one unit from a pair would leave half a character behind. The rest of the text keeps
    // its case.
    const char32_t first = firstCodePoint(text);
    const qsizetype width = QChar::requiresSurrogates(first) ? 2 : 1;
    return QString::fromUcs4(std::array<char32_t, 1>{QChar::toUpper(first)}.data(), 1) + text.mid(width);
}

QString languagePart(const QString &language)
{
    // "de-AT" gives "de"; a code without a hyphen comes back whole.
    return language.section(QLatin1Char('-'), 0, 0);
}

// One expected text as compared with the answer.
struct Candidate
{
    // The weighted edit distance; 0 means the same tokens apart from case.
    int score = 0;
    QList<QJsonObject> issues; // in reading order once the walk is done
    // The kinds this text gave a chance to get wrong, whether or not they went wrong.
    // analyseAnswer reports them as opportunities.
    QSet<QString> kinds;
};

// An empty actual marks a missing word, an empty expected an added one. The kind also goes into
// kinds, so that a miss added here counts as an opportunity and recordWritingPractice can record
// it.
void addWritingIssue(Candidate &candidate, const QString &kind, const QString &actual, const QString &expected,
                     const QString &rule = {})
{
    QJsonObject issue{{QStringLiteral("kind"), kind}, {QStringLiteral("actual"), actual},
                      {QStringLiteral("expected"), expected}};
    if (!rule.isEmpty())
        issue.insert(QStringLiteral("rule"), rule);
    // The alignment is walked backwards, so each issue goes in front.
    candidate.issues.prepend(issue);
    candidate.kinds.insert(kind);
}

void addSameWordIssues(Candidate &result, const QString &a, const QString &e, bool german, bool knownLanguage)
{
    // The two tokens are equal once case-folded, so a difference here is one of case. In German an
    // expected capital is an opportunity even when it was typed correctly, which is how clean
    // outcomes for capitals arise.
    if (german) {
        if (startsUpper(e) || a != e)
            result.kinds.insert(kCapitalization);
        if (a != e)
            addWritingIssue(result, kCapitalization, a, e);
    } else if (knownLanguage && e.startsWith(QLatin1Char('I'))
               && (a == QLatin1String("i") || a.startsWith(QLatin1String("i'")))) {
        addWritingIssue(result, kCapitalization, a, e, QStringLiteral("english_i"));
    }
}

// The lesson's own words, gathered once per analysis and only when a slip shows.
class LessonWords
{
public:
    explicit LessonWords(const QJsonArray &exercises) : m_exercises(exercises) { }
    bool contains(const QString &word)
    {
        // The set is built on the first lookup and reused for the remaining candidates of the
        // analysis.
        if (!m_words)
            m_words = lessonWords(m_exercises);
        return m_words->contains(word);
    }

private:
    // A reference, not a copy: the array must outlive this object, as the parameter of
    // analyseAnswer does.
    const QJsonArray &m_exercises;
    // Unset means not gathered yet, which differs from a lesson whose set of words is empty.
    std::optional<QSet<QString>> m_words;
};

// "dont" for "don't", "Its" for "It's": the same word with its apostrophe left
// out or added. "were" is a verb of its own, not "we're" without it; and an
// added apostrophe that makes a contraction says another thing: "it's ball"
// is "it is ball".
bool apostropheOnly(const QString &a, const QString &e)
{
    // Without case and apostrophes both words must be equal: "dont" and "Don't" both become
    // "dont".
    const auto bare = [](const QString &word) { return word.toCaseFolded().remove(QLatin1Char('\'')); };
    const QString folded = bare(a);
    const bool added = a.contains(QLatin1Char('\''));
    // Exactly one of the two may hold an apostrophe. If both do, as in "do'nt" for "don't", the
    // slip is not of this sort.
    return added != e.contains(QLatin1Char('\'')) && folded == bare(e) && folded != QLatin1String("were")
        && !(added && isContraction(a));
}

// How a keyboard without the German letters writes c; empty for any other letter.
QLatin1String standInFor(QChar c)
{
    // Lower-case letters are enough here, since umlautStandIn folds both words first.
    switch (c.unicode()) {
    case 0x00DF:
        return QLatin1String("ss");
    case 0x00E4:
        return QLatin1String("ae");
    case 0x00F6:
        return QLatin1String("oe");
    case 0x00FC:
        return QLatin1String("ue");
    default:
        return QLatin1String();
    }
}

// "gross" for "groß", "Uebung" for "Übung": the spelling of a keyboard without
// them, or of Switzerland. Only that way round: "Maße" is no "Masse".
bool umlautStandIn(const QString &actual, const QString &expected)
{
    const QString typed = actual.toCaseFolded();
    const QString wanted = expected.toCaseFolded();
    if (typed == wanted)
        return false;
    // Position in typed, while the loop goes through wanted. For "uebung" against "übung" the
    // first letter moves it from 0 to 2, and the other four move it by one each to 6, the length
    // of typed.
    qsizetype at = 0;
    for (const QChar c : wanted) {
        const QLatin1String standIn = standInFor(c);
        // Tried before the letter itself, letter by letter, so a word may mix both ways of
        // writing: "Uebertraeger" and "Übertraeger" both pass for "Überträger".
        if (!standIn.isEmpty() && QStringView(typed).mid(at).startsWith(standIn)) {
            at += standIn.size();
        } else if (at < typed.size() && typed.at(at) == c) {
            ++at;
        } else {
            return false;
        }
    }
    return at == typed.size();
}

// slipLanguage: "en" or "de" where slips are told apart from other words, else empty.
void addDifferentWordIssues(Candidate &result, const QString &a, const QString &e, bool german,
                            const QString &slipLanguage, LessonWords &lessonWords)
{
    // The order of the tests decides the kind. Spelling is tried before negation, so "dont" for
    // "don't" is a spelling slip, although one of the two is a negation word and the other is not.
    // Whatever no test claims stays a word choice.
    QString kind = kWordChoice;
    // A word returned here that also occurs in the lesson does not count as a slip, so the later
    // tests decide the kind.
    const QString slip = slipLanguage.isEmpty() ? QString() : spellingSlip(a, e, slipLanguage);
    if (!slipLanguage.isEmpty() && apostropheOnly(a, e))
        kind = kSpelling;
    else if (!slip.isEmpty() && !lessonWords.contains(slip))
        kind = kSpelling;
    else if (slipLanguage == QLatin1String("de") && umlautStandIn(a, e))
        kind = kSpelling;
    else if (!slipLanguage.isEmpty() && spellingVariant(a, e, slipLanguage))
        kind = kSpelling;
    else if (isNegationWord(a) != isNegationWord(e))
        kind = kNegation;
    addWritingIssue(result, kind, a, e);
    // A wrong German word can miss its capital as well: "hund" for "Katze" yields two issues. As
    // issues are prepended, the capitalization one ends up in front.
    if (german && !a.isEmpty() && !e.isEmpty() && startsUpper(a) != startsUpper(e))
        addWritingIssue(result, kCapitalization, a, e);
}

// Tokens of the answer, read once per analysis; case-folded tokens become small
// numbers so the alignment compares integers.
struct AnswerTokens
{
    QStringList tokens;
    // One number for each token, in the same order; left empty when there are more than kMaxTokens
    // tokens.
    QList<int> ids;
};

// Numbers mean the same word only if they come from the same hash, so the answer and all
// candidates of an analysis must share ids. Starting from an empty hash, "The the cat" becomes 0,
// 0, 1.
QList<int> tokenIds(const QStringList &tokens, QHash<QString, int> &ids)
{
    QList<int> result;
    result.reserve(tokens.size());
    for (const QString &token : tokens) {
        const QString key = token.toCaseFolded();
        auto found = ids.constFind(key);
        if (found == ids.constEnd())
            found = ids.insert(key, int(ids.size()));
        result.append(found.value());
    }
    return result;
}

Candidate classifyWritingIssues(const QString &answer, const AnswerTokens &answerTokens, const QString &variant,
                                const QStringList &expected, bool german, bool knownLanguage,
                                const QString &slipLanguage, LessonWords &lessonWords,
                                QHash<QString, int> &ids)
{
    const QStringList &actual = answerTokens.tokens;
    const qsizetype m = actual.size();
    const qsizetype n = expected.size();
    Candidate result;
    // This must come before ids is read, as an over-long answer has none. The candidate returns
    // without issues or kinds, and its score alone tells that it was not aligned.
    if (m > kMaxTokens || n > kMaxTokens) {
        result.score = kUnalignedScore;
        return result;
    }

    const QList<int> &actualIds = answerTokens.ids;
    const QList<int> expectedIds = tokenIds(expected, ids);
    // Replacing a word costs 4, leaving out or adding one costs 3. A replacement is thus cheaper
    // than an omission plus an addition (6), but two replacements (8) are dearer: "a b" for "b c"
    // keeps the shared "b" and reports one added and one missing word.
    const auto cost = [&](qsizetype i, qsizetype j) { return actualIds.at(i) == expectedIds.at(j) ? 0 : 4; };
    const qsizetype width = n + 1;
    // The table in one block, row by row: cell (i, j) holds the cost of turning the first i answer
    // tokens into the first j expected ones.
    std::vector<int> d(size_t((m + 1) * width));
    const auto cell = [&](qsizetype i, qsizetype j) -> int & { return d[size_t(i * width + j)]; };
    // Against an empty text each token is an addition (first column) or an omission (first row).
    // The backward walk relies on these borders to reach (0, 0).
    for (qsizetype i = 0; i <= m; ++i)
        cell(i, 0) = int(3 * i);
    for (qsizetype j = 0; j <= n; ++j)
        cell(0, j) = int(3 * j);
    for (qsizetype i = 1; i <= m; ++i) {
        for (qsizetype j = 1; j <= n; ++j)
            cell(i, j) = std::min({cell(i - 1, j - 1) + cost(i - 1, j - 1), cell(i, j - 1) + 3, cell(i - 1, j) + 3});
    }
    result.score = cell(m, n);

    // Spelling is an opportunity in any aligned text. The kinds about whole words need at least
    // two expected words, though an actual issue still brings its own kind in.
    result.kinds.insert(kSpelling);
    if (n >= 2)
        result.kinds.unite({kOmission, kAddition, kWordChoice, kWordOrder});
    // A negation on either side will do: one wrongly added is as much a case of it as one left
    // out.
    if (std::any_of(expected.begin(), expected.end(), isNegationWord)
        || std::any_of(actual.begin(), actual.end(), isNegationWord))
        result.kinds.insert(kNegation);

    // Walks back from the last cell along steps that explain its cost, turning each into issues.
    // On a tie a pairing is preferred to an omission, and an omission to an addition.
    qsizetype i = m;
    qsizetype j = n;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && cell(i, j) == cell(i - 1, j - 1) + cost(i - 1, j - 1)) {
            const QString &a = actual.at(i - 1);
            const QString &e = expected.at(j - 1);
            if (cost(i - 1, j - 1) == 0)
                addSameWordIssues(result, a, e, german, knownLanguage);
            else
                addDifferentWordIssues(result, a, e, german, slipLanguage, lessonWords);
            --i;
            --j;
        } else if (j > 0 && cell(i, j) == cell(i, j - 1) + 3) {
            const QString &e = expected.at(j - 1);
            addWritingIssue(result, isNegationWord(e) ? kNegation : kOmission, QString(), e);
            --j;
        } else {
            const QString &a = actual.at(i - 1);
            addWritingIssue(result, isNegationWord(a) ? kNegation : kAddition, a, QString());
            --i;
        }
    }

    // The same words in another order would show as omissions, additions or wrong words. "home go"
    // for "go home" aligns on one word with a score of 6; equal sorted numbers reveal that nothing
    // but the order differs.
    if (m >= 2 && actualIds != expectedIds) {
        QList<int> sortedActual = actualIds;
        QList<int> sortedExpected = expectedIds;
        std::sort(sortedActual.begin(), sortedActual.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        if (sortedActual == sortedExpected) {
            // Capitals are judged apart from order, so those issues stay. The rest give way to a
            // single issue holding both whole texts; score and kinds are left as they were.
            result.issues.removeIf([](const QJsonObject &issue) {
                return issue.value(QLatin1String("kind")).toString() != kCapitalization;
            });
            addWritingIssue(result, kWordOrder, answer, variant);
        }
    }
    return result;
}

QStringList answerVariants(const QJsonObject &exercise, const QString &answer, const QString &language)
{
    // The exercise's own answer goes first. Order matters, since analyseAnswer keeps the earlier
    // of two equally good candidates.
    QStringList variants{exercise.value(QLatin1String("answer")).toString()};
    for (const QJsonValue &accepted : exercise.value(QLatin1String("accepted")).toArray()) {
        if (!variants.contains(accepted.toString()))
            variants.append(accepted.toString());
    }
    // "7" and "seven" are one answer, and so are "7:00" and "seven o'clock";
    // the forms of all variants together are bounded as those of one.
    const QStringList stored = variants;
    // The texts that get contracted forms below: the stored answers, then at most one number form
    // for each and one paraphrase.
    QStringList contracting = stored;
    // With 3 stored answers the number forms stop once variants holds 19 texts.
    const qsizetype numberBound = variants.size() + kMaxNumberForms;
    // Goes through the copy, because the body appends to variants.
    for (const QString &variant : stored) {
        const QStringList forms = numberForms(variant, answer, language);
        // The first has every number as the answer writes it: the one form
        // worth contracting too ("I'm 20" for "I am twenty").
        if (!forms.isEmpty() && !contracting.contains(forms.first()))
            contracting.append(forms.first());
        for (const QString &form : forms) {
            if (!variants.contains(form) && variants.size() < numberBound)
                variants.append(form);
        }
    }
    // A phrase put first or a word of the same meaning; the nearest of them
    // is contracted too ("Tomorrow I'll go" for "I will go tomorrow").
    const QStringList paraphrases = paraphraseForms(contracting, answer, language);
    for (const QString &form : paraphrases) {
        if (!variants.contains(form))
            variants.append(form);
    }
    if (!paraphrases.isEmpty())
        contracting.append(paraphrases.first());
    // An English contraction and its full form are one answer, whichever of
    // them the lesson spelt, and so are "im" and "in dem".
    if (language == QLatin1String("en") || language == QLatin1String("de")) {
        // New forms go to variants while contracting stays unchanged, so contracted forms are not
        // themselves contracted again.
        for (const QString &variant : std::as_const(contracting)) {
            for (const QString &form : contractionForms(variant, answer, language)) {
                if (!variants.contains(form))
                    variants.append(form);
            }
        }
    }
    return variants;
}

QString withoutEndMarks(QString piece)
{
    piece = piece.trimmed();
    // Takes off mixed runs too: "Really?!" becomes "Really".
    while (piece.endsWith(QLatin1Char('.')) || piece.endsWith(QLatin1Char('!')) || piece.endsWith(QLatin1Char('?')))
        piece.chop(1);
    return piece;
}

// "Thanks, goodbye." may as well be answered "Goodbye, thanks."
QStringList thanksReorderings(const QString &variant)
{
    // Cuts at a comma or semicolon, or at an end mark followed by space and a letter. An end mark
    // at the very end does not cut, so withoutEndMarks removes it from the last piece.
    static const QRegularExpression split(QStringLiteral("\\s*[,;]\\s*|[.!?]\\s+(?=[\\p{L}])"));
    const QStringList pieces = variant.split(split, Qt::SkipEmptyParts);
    // Swapping is defined for two pieces; a text with more or fewer gets no reorderings.
    if (pieces.size() != 2)
        return {};
    const QString first = withoutEndMarks(pieces.at(0));
    const QString second = withoutEndMarks(pieces.at(1));
    // Exactly one piece must be the thanks. Two other phrases may depend on their order, and two
    // thanks gain nothing from a swap.
    if (isThanksPhrase(first) == isThanksPhrase(second))
        return {};
    // Both orders, each joined by comma, semicolon and full stop. The second piece may keep a
    // capital after a comma, as in "Goodbye, Thanks"; the alignment folds case, so this does not
    // add to the score.
    return {capitalized(second) + QLatin1String(", ") + first,
            capitalized(first) + QLatin1String(", ") + second,
            capitalized(second) + QLatin1String("; ") + first,
            capitalized(first) + QLatin1String("; ") + second,
            capitalized(second) + QLatin1String(". ") + capitalized(first),
            capitalized(first) + QLatin1String(". ") + capitalized(second)};
}

// Every difference is one of spelling or capitals.
bool mechanicsOnly(const QList<QJsonObject> &issues)
{
    // True for an empty list as well. An unaligned candidate has one too, which is why the caller
    // also checks the score.
    return std::all_of(issues.begin(), issues.end(), [](const QJsonObject &issue) {
        const QString kind = issue.value(QLatin1String("kind")).toString();
        return kind == kSpelling || kind == kCapitalization;
    });
}

QJsonArray toArray(const QList<QJsonObject> &issues)
{
    QJsonArray array;
    for (const QJsonObject &issue : issues)
        array.append(issue);
    return array;
}

} // namespace

const QStringList &writingSkills()
{
    // The kinds that may be stored in a profile, in the order opportunities are listed and ties in
    // writingFocus are settled. Punctuation is absent, so it is reported but not recorded.
    static const QStringList kinds{kNegation, kCapitalization, kSpelling, kOmission, kAddition, kWordChoice, kWordOrder};
    return kinds;
}

QJsonObject analyseAnswer(const QString &answer, const QJsonObject &exercise, const QString &answerLanguage,
                          const QJsonArray &exercises)
{
    const bool german = answerLanguage == QLatin1String("de");
    const QString language = languagePart(answerLanguage);
    const bool english = language == QLatin1String("en");
    const bool knownLanguage = english || language == QLatin1String("de");
    const QString comparable = comparableAnswer(answer);
    LessonWords ownWords(exercises);
    // Shared by the answer and all candidates, so their numbers can be compared; they mean nothing
    // beyond this call.
    QHash<QString, int> ids;
    // An over-long answer is never aligned, so its tokens need no numbers.
    const auto tokensOf = [&ids](QStringList tokens) {
        AnswerTokens result{std::move(tokens), {}};
        if (result.tokens.size() <= kMaxTokens)
            result.ids = tokenIds(result.tokens, ids);
        return result;
    };
    const AnswerTokens answerTokens = tokensOf(writingTokens(answer));
    // The answer's tokens with marks, read when the first candidate made of marks alone turns up.
    std::optional<AnswerTokens> answerMarks;

    QStringList candidates;
    for (const QString &variant : answerVariants(exercise, answer, language)) {
        candidates.append(variant);
        if (english)
            candidates += thanksReorderings(variant);
    }
    // Pieces are matched with what they can build: "Morning!" is no answer to
    // show for "morning! Good" when the pieces are "Good" and "morning!".
    if (exercise.value(QLatin1String("type")).toString() == QLatin1String("tiles")) {
        QStringList pieces;
        for (const QJsonValue &option : exercise.value(QLatin1String("options")).toArray())
            pieces.append(option.toString());
        candidates.removeIf([&pieces](const QString &text) {
            return text.trimmed().isEmpty() || !tilesCoverAnswer(text, pieces);
        });
        // Keeps one text to compare with, so the result still names an expected answer.
        if (candidates.isEmpty())
            candidates.append(exercise.value(QLatin1String("answer")).toString());
    }

    QString bestText;
    Candidate best;
    // Above kUnalignedScore, so the first candidate is taken even if it was too long to align.
    best.score = 10000;
    bool bestMatches = false;
    bool bestMechanical = false;
    for (const QString &text : std::as_const(candidates)) {
        // A requested answer of marks alone is compared mark by mark.
        QStringList expected = writingTokens(text);
        const bool marks = expected.isEmpty();
        if (marks) {
            expected = writingTokens(text, true);
            if (!answerMarks)
                answerMarks = tokensOf(writingTokens(answer, true));
        }
        // An empty slip language turns off the tests for slips and variants, so in other languages
        // a different word is a word choice or a negation.
        Candidate candidate = classifyWritingIssues(answer, marks ? *answerMarks : answerTokens, text, expected,
                                                    german, knownLanguage, knownLanguage ? language : QString(),
                                                    ownWords, ids);
        // A score of 0 ignores case and the marks between words, so it does not prove a match; the
        // comparable texts decide that.
        const bool matches = comparableAnswer(text) == comparable;
        // A reading that differs in spelling or capitals alone beats one
        // with another word, even a closer one: "Gern gescehen" is a slip
        // of "Gern geschehen", not "Gern" with a word added.
        const bool mechanical = candidate.score < kUnalignedScore && mechanicsOnly(candidate.issues);
        // Spelling-only readings come first, then the lower score, then a full match among equal
        // scores; otherwise the earlier candidate stays. "Gern gescehen" scores 3 against "Gern"
        // and 4 against "Gern geschehen", yet the second wins because its one issue is spelling.
        if ((mechanical && !bestMechanical)
            || (mechanical == bestMechanical
                && (candidate.score < best.score || (candidate.score == best.score && matches && !bestMatches)))) {
            best = std::move(candidate);
            bestText = text;
            bestMatches = matches;
            bestMechanical = mechanical;
        }
        // Nothing replaces an exact match of score 0.
        if (best.score == 0 && bestMatches)
            break;
    }

    // Every word, number and symbol right and only the punctuation differs:
    // say what, rather than leave a rejection without a reason.
    if (best.score == 0 && !bestMatches && !answerTokens.tokens.isEmpty()) {
        // Names the comma rule when the expected German text has more commas than the answer.
        const bool commaMissing = german && bestText.count(QLatin1Char(',')) > answer.count(QLatin1Char(','));
        // Added straight to the list rather than through addWritingIssue, which would make
        // punctuation an opportunity.
        best.issues.append(QJsonObject{{QStringLiteral("kind"), kPunctuation}, {QStringLiteral("actual"), answer},
                                       {QStringLiteral("expected"), bestText}});
        if (commaMissing)
            best.issues.last().insert(QStringLiteral("rule"), QStringLiteral("german_comma"));
    }

    QJsonArray opportunities;
    // Goes through the fixed list because a QSet has no dependable order.
    for (const QString &kind : writingSkills()) {
        if (best.kinds.contains(kind))
            opportunities.append(kind);
    }
    // Unlike mechanicsOnly this lets punctuation pass, and it is false when there are no issues at
    // all.
    const bool writingOnly = !best.issues.isEmpty()
        && std::all_of(best.issues.begin(), best.issues.end(), [](const QJsonObject &issue) {
               const QString kind = issue.value(QLatin1String("kind")).toString();
               return kind == kSpelling || kind == kCapitalization || kind == kPunctuation;
           });
    return QJsonObject{{QStringLiteral("expected"), bestText},
                       {QStringLiteral("issues"), toArray(best.issues)},
                       {QStringLiteral("opportunities"), opportunities},
                       {QStringLiteral("meaningMatch"), bestMatches},
                       {QStringLiteral("writingOnly"), writingOnly}};
}

// Works on its own copy of the profile and returns it; the caller must keep the result.
QJsonObject recordWritingPractice(QJsonObject profile, const QJsonObject &feedback)
{
    QJsonObject practice = readObject(profile, kWritingPractice);
    QSet<QString> missedKinds;
    for (const QJsonValue &issue : readArray(feedback, QStringLiteral("issues")))
        missedKinds.insert(issue.toObject().value(QLatin1String("kind")).toString());
    const bool assisted = readBool(feedback, QStringLiteral("assisted"));

    // Opportunities drive the recording: a kind among the issues alone, such as punctuation,
    // leaves no trace.
    for (const QJsonValue &value : readArray(feedback, QStringLiteral("opportunities"))) {
        const QString kind = value.toString();
        const bool missed = missedKinds.contains(kind);
        // An answer given with help only records what still went wrong.
        if (!writingSkills().contains(kind) || (assisted && !missed))
            continue;
        QJsonObject record = readObject(practice, kind);
        const QJsonArray stored = readArray(record, QStringLiteral("recent"));
        QJsonArray recent;
        // Leaves room for the new outcome. Of 12 stored ones the copy starts at index 1, dropping
        // the oldest, and the append makes 12 again; of 5 all are kept.
        for (qsizetype index = std::max<qsizetype>(0, stored.size() + 1 - kRecentOutcomes); index < stored.size(); ++index)
            recent.append(stored.at(index));
        recent.append(missed ? kMissedOutcome : kCleanOutcome);
        // Both counters stop at kCounterCap, the highest value validWritingPractice accepts. A
        // miss raises seen as well, so missed does not overtake it.
        record.insert(QStringLiteral("seen"), std::min(readCounter(record, QStringLiteral("seen")) + 1, kCounterCap));
        record.insert(QStringLiteral("missed"),
                      std::min(readCounter(record, QStringLiteral("missed")) + (missed ? 1 : 0), kCounterCap));
        record.insert(QStringLiteral("recent"), recent);
        practice.insert(kind, record);
    }
    profile.insert(kWritingPractice, practice);
    return profile;
}

QJsonArray writingFocus(const QJsonObject &profile)
{
    const QJsonObject practice = readObject(profile, kWritingPractice);
    QList<std::pair<double, QString>> kept;
    for (const QString &kind : writingSkills()) {
        const QJsonArray recent = readArray(readObject(practice, kind), QStringLiteral("recent"));
        const qsizetype size = recent.size();
        double total = 0;
        double missedWeight = 0;
        for (qsizetype index = 0; index < size; ++index) {
            // Later outcomes weigh more. With the newest last, 2, 2, 0 gives a missed share of 3 /
            // 6, while 0, 2, 0 gives 4 / 6.
            const double weight = double(index + 1);
            total += weight;
            if (readInteger(recent.at(index), 0, -kCounterCap, kCounterCap) == 0)
                missedWeight += weight;
        }
        // Three clean outcomes in a row at the end drop the kind, whatever came before. The size
        // test must come first, as end() - 3 needs three elements.
        const bool mastered = size > 2 && std::all_of(recent.end() - 3, recent.end(), [](const QJsonValue &value) {
                                  return readInteger(value, 0, -kCounterCap, kCounterCap) == kCleanOutcome;
                              });
        if (missedWeight == 0 || mastered)
            continue;
        kept.append({missedWeight / std::max(total, 1.0), kind});
    }
    // Highest share first; the stable sort leaves equal shares in the order of writingSkills.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray focus;
    for (qsizetype index = 0; index < std::min<qsizetype>(3, kept.size()); ++index)
        focus.append(kept.at(index).second);
    return focus;
}

bool validWritingPractice(const QJsonObject &profile)
{
    // A profile without the section is valid: nothing has been practised yet.
    if (!profile.contains(kWritingPractice))
        return true;
    const QJsonValue section = profile.value(kWritingPractice);
    if (!section.isObject())
        return false;
    const QJsonObject practice = section.toObject();
    const auto validCount = [](const QJsonValue &value) {
        // A value that is no number reads as -1 and fails the range; the last test refuses
        // fractions such as 1.5.
        const double number = value.toDouble(-1);
        return value.isDouble() && number >= 0 && number <= double(kCounterCap) && number == std::trunc(number);
    };
    for (auto it = practice.begin(); it != practice.end(); ++it) {
        if (!writingSkills().contains(it.key()) || !it.value().isObject())
            return false;
        const QJsonObject record = it.value().toObject();
        // Exactly three members, and the checks below need all three by name, so an unknown extra
        // one cannot slip in.
        if (record.size() != 3)
            return false;
        const QJsonValue recent = record.value(QLatin1String("recent"));
        const QJsonValue seen = record.value(QLatin1String("seen"));
        const QJsonValue missed = record.value(QLatin1String("missed"));
        if (!recent.isArray() || recent.toArray().size() > kRecentOutcomes)
            return false;
        const QJsonArray outcomes = recent.toArray();
        if (!std::all_of(outcomes.begin(), outcomes.end(), [](const QJsonValue &value) {
                return value.isDouble() && (value.toDouble() == kMissedOutcome || value.toDouble() == kCleanOutcome);
            }))
            return false;
        // Each miss is also a sighting, so more misses than sightings mean a damaged record.
        if (!validCount(seen) || !validCount(missed) || missed.toDouble() > seen.toDouble())
            return false;
    }
    return true;
}

} // namespace Learning
