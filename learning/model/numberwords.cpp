#include "learning/model/numberwords.h"

#include "learning/model/lessonrecords.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Learning {

namespace {

// Forms of one variant at most, as for contractions.
constexpr qsizetype kMaxForms = 16;
constexpr int kHighest = 100;
constexpr int kLastHour = 24;
// Years are read from "1100" to "2099", in digits or as a year is said.
constexpr int kFirstYear = 1100;
constexpr int kLastYear = 2099;

QStringList words(const char16_t *text)
{
    return QString::fromUtf16(text).split(QLatin1Char(' '));
}

const QStringList &englishUnits()
{
    static const QStringList list = words(u"zero one two three four five six seven eight nine ten eleven twelve "
                                          u"thirteen fourteen fifteen sixteen seventeen eighteen nineteen");
    return list;
}

const QStringList &englishTens()
{
    static const QStringList list = words(u"twenty thirty forty fifty sixty seventy eighty ninety");
    return list;
}

const QStringList &englishOrdinalUnits()
{
    static const QStringList list = words(u"zeroth first second third fourth fifth sixth seventh eighth ninth tenth "
                                          u"eleventh twelfth thirteenth fourteenth fifteenth sixteenth seventeenth "
                                          u"eighteenth nineteenth");
    return list;
}

const QStringList &englishOrdinalTens()
{
    static const QStringList list = words(u"twentieth thirtieth fortieth fiftieth sixtieth seventieth eightieth ninetieth");
    return list;
}

const QStringList &germanUnits()
{
    static const QStringList list = words(u"null eins zwei drei vier f\u00fcnf sechs sieben acht neun zehn elf "
                                          u"zw\u00f6lf dreizehn vierzehn f\u00fcnfzehn sechzehn siebzehn achtzehn neunzehn");
    return list;
}

const QStringList &germanTens()
{
    static const QStringList list =
        words(u"zwanzig drei\u00dfig vierzig f\u00fcnfzig sechzig siebzig achtzig neunzig");
    return list;
}

// The endings of a German ordinal: "erste", "ersten", "erster", "erstes", "erstem".
const QStringList &germanEndings()
{
    static const QStringList list = words(u"e en er es em");
    return list;
}

// "twenty-one" and "twenty one" alike; a hundred is "one hundred" or "a hundred".
QStringList englishWords(int value)
{
    if (value < 20)
        return {englishUnits().at(value)};
    if (value == kHighest)
        return {QStringLiteral("one hundred"), QStringLiteral("a hundred")};
    const QString tens = englishTens().at(value / 10 - 2);
    if (value % 10 == 0)
        return {tens};
    const QString unit = englishUnits().at(value % 10);
    return {tens + QLatin1Char('-') + unit, tens + QLatin1Char(' ') + unit};
}

QStringList germanWords(int value)
{
    // "zwo" says "zwei" on the phone and the station platform.
    if (value == 2)
        return {germanUnits().at(2), QStringLiteral("zwo")};
    if (value < 20)
        return {germanUnits().at(value)};
    if (value == kHighest)
        return {QStringLiteral("hundert"), QStringLiteral("einhundert")};
    const QString tens = germanTens().at(value / 10 - 2);
    if (value % 10 == 0)
        return {tens};
    // "einundzwanzig", not "einsundzwanzig".
    const QString unit = value % 10 == 1 ? QStringLiteral("ein") : germanUnits().at(value % 10);
    return {unit + QStringLiteral("und") + tens};
}

// From 1 to 99: "twenty-first" and "twenty first".
QStringList englishOrdinals(int value)
{
    if (value < 20)
        return {englishOrdinalUnits().at(value)};
    if (value % 10 == 0)
        return {englishOrdinalTens().at(value / 10 - 2)};
    const QString tens = englishTens().at(value / 10 - 2);
    const QString unit = englishOrdinalUnits().at(value % 10);
    return {tens + QLatin1Char('-') + unit, tens + QLatin1Char(' ') + unit};
}

// The letters of "1st", "2nd", "3rd", "11th", "21st".
QString englishSuffix(int value)
{
    if (value % 100 >= 11 && value % 100 <= 13)
        return QStringLiteral("th");
    switch (value % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

// A German ordinal without its ending: "erst", "dritt", "zwanzigst".
QString germanOrdinalStem(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral("erst");
    case 3:
        return QStringLiteral("dritt");
    case 7:
        return QStringLiteral("siebt");
    case 8:
        return QStringLiteral("acht");
    default:
        break;
    }
    if (value < 20)
        return germanUnits().at(value) + QLatin1Char('t');
    return germanWords(value).first() + QStringLiteral("st");
}

// The value of each number written as one word.
QHash<QString, int> wordValues(bool german)
{
    QHash<QString, int> values;
    for (int value = 0; value <= kHighest; ++value) {
        for (const QString &word : german ? germanWords(value) : englishWords(value)) {
            if (!word.contains(QLatin1Char(' ')) && !word.contains(QLatin1Char('-')))
                values.insert(word, value);
        }
    }
    return values;
}

const QHash<QString, int> &valuesOf(bool german)
{
    static const QHash<QString, int> english = wordValues(false);
    static const QHash<QString, int> germanValues = wordValues(true);
    return german ? germanValues : english;
}

// The value of each ordinal written as one word, every German ending included.
QHash<QString, int> ordinalWordValues(bool german)
{
    QHash<QString, int> values;
    for (int value = 1; value < kHighest; ++value) {
        if (german) {
            for (const QString &ending : germanEndings())
                values.insert(germanOrdinalStem(value) + ending, value);
        } else if (value < 20 || value % 10 == 0) {
            values.insert(englishOrdinals(value).first(), value);
        }
    }
    return values;
}

const QHash<QString, int> &ordinalValuesOf(bool german)
{
    static const QHash<QString, int> english = ordinalWordValues(false);
    static const QHash<QString, int> germanValues = ordinalWordValues(true);
    return german ? germanValues : english;
}

// "neunzehnhundertneunundneunzig" is 1999, "zweitausendvier" 2004; -1 for a word that is no year.
int germanYear(const QString &word)
{
    static const QList<std::pair<QString, int>> heads = [] {
        QList<std::pair<QString, int>> list{{QStringLiteral("zweitausend"), 2000}};
        for (int century = 11; century < 20; ++century)
            list.append({germanUnits().at(century) + QStringLiteral("hundert"), century * 100});
        return list;
    }();
    int year = -1;
    QStringView rest;
    for (const auto &[head, value] : heads) {
        if (word.startsWith(head)) {
            year = value;
            rest = QStringView(word).mid(head.size());
            break;
        }
    }
    if (year < 0 || rest.isEmpty())
        return year;
    const int tail = valuesOf(true).value(rest.toString(), -1);
    return tail >= 1 && tail < kHighest ? year + tail : -1;
}

QStringList germanYearWords(int year)
{
    const QString head =
        year >= 2000 ? QStringLiteral("zweitausend") : germanUnits().at(year / 100) + QStringLiteral("hundert");
    const int rest = year % 100;
    if (rest == 0)
        return {head};
    return {head + (rest == 1 ? germanUnits().at(1) : germanWords(rest).first())};
}

// "nineteen ninety-nine", "nineteen oh five", "twenty twenty-four", "two thousand and four".
QStringList englishYearWords(int year)
{
    const int rest = year % 100;
    QStringList forms;
    if (year >= 2000) {
        if (rest >= 10) {
            for (const QString &word : englishWords(rest))
                forms.append(QStringLiteral("twenty ") + word);
        }
        if (rest == 0)
            forms.append(QStringLiteral("two thousand"));
        for (const QString &word : rest > 0 ? englishWords(rest) : QStringList()) {
            forms.append(QStringLiteral("two thousand ") + word);
            forms.append(QStringLiteral("two thousand and ") + word);
        }
        return forms;
    }
    const QString head = englishUnits().at(year / 100);
    if (rest == 0)
        return {head + QStringLiteral(" hundred")};
    if (rest < 10)
        return {head + QStringLiteral(" oh ") + englishUnits().at(rest)};
    for (const QString &word : englishWords(rest))
        forms.append(head + QLatin1Char(' ') + word);
    return forms;
}

struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString folded; // case-folded, with a plain apostrophe
};

// Numbers, words and currency signs; "7pm" is "7" and "pm", "$5" is "$" and "5".
QList<Token> tokensOf(const QString &plain)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\p{N}+(?:[\\p{P}\\p{S}]\\p{N}+)*|[\\p{L}\\p{M}]+(?:'[\\p{L}\\p{M}]+)*|\\p{Sc}"));
    QList<Token> tokens;
    for (auto it = pattern.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        tokens.append({match.capturedStart(), match.capturedEnd(), match.captured().toCaseFolded()});
    }
    return tokens;
}

bool asciiDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The hour and minutes of "7:00" or "4:30" (in German also "7.00").
bool clockTime(const QString &token, bool german, int &hour, int &minutes)
{
    const qsizetype mark = token.size() - 3;
    if (mark < 1 || mark > 2)
        return false;
    const QChar separator = token.at(mark);
    if (separator != QLatin1Char(':') && !(german && separator == QLatin1Char('.')))
        return false;
    const QStringView hourText = QStringView(token).left(mark);
    const QStringView minuteText = QStringView(token).mid(mark + 1);
    if (!asciiDigits(hourText) || !asciiDigits(minuteText))
        return false;
    hour = hourText.toInt();
    minutes = minuteText.toInt();
    return hour <= kLastHour && minutes < 60;
}

bool startsSentence(const QString &text, qsizetype at)
{
    const QString before = text.left(at).trimmed();
    return before.isEmpty() || QStringView(u".!?\"\u201C\u201E\u00AB").contains(before.back());
}

enum class SiteKind { Count, Clock, Ordinal, Year };

// The part of the day a clock time names: "7 pm", "seven in the evening",
// "sieben Uhr abends". Open is a clock time of either half of the day.
enum class DayPart { Open, Morning, Evening };

enum class Currency { None, Dollar, Euro };

// A stretch of the variant, the number it writes and how.
struct NumberSite
{
    qsizetype start = 0;
    qsizetype end = 0;
    int value = 0;
    bool digits = false;
    SiteKind kind = SiteKind::Count;
    // Past the hour, from "4:30", "four thirty" or "half past four"; 0 on the hour.
    int minutes = 0;
    DayPart dayPart = DayPart::Open;
    Currency currency = Currency::None;
    // Nothing but punctuation follows: German "1" standing alone is "eins".
    bool alone = false;
    // German "einen", "eine": a count only where the variant counts.
    bool einWord = false;
    bool mayBeArticle = false;
    // The endings German "3." takes where it stands: "am 3. Mai" is "am dritten Mai".
    QStringList endings;
};

Currency currencyOf(const QString &folded)
{
    static const QSet<QString> dollars{QStringLiteral("$"), QStringLiteral("dollar"), QStringLiteral("dollars")};
    static const QSet<QString> euros{QStringLiteral("\u20ac"), QStringLiteral("euro"), QStringLiteral("euros")};
    if (dollars.contains(folded))
        return Currency::Dollar;
    return euros.contains(folded) ? Currency::Euro : Currency::None;
}

class SiteReader
{
public:
    SiteReader(const QString &plain, bool german) : m_plain(plain), m_tokens(tokensOf(plain)), m_german(german) { }

    QList<NumberSite> sites()
    {
        QList<NumberSite> found;
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            NumberSite site;
            qsizetype last = i;
            if (!read(i, site, last))
                continue;
            site.start = m_tokens.at(i).start;
            site.end = std::max(site.end, m_tokens.at(last).end);
            if (site.kind == SiteKind::Count || site.kind == SiteKind::Year) {
                if (!readCurrency(i, site, last))
                    continue;
            }
            const QString clockWord = m_german ? QStringLiteral("uhr") : QStringLiteral("o'clock");
            const bool plainCount = site.kind == SiteKind::Count && site.currency == Currency::None;
            if ((plainCount || (site.kind == SiteKind::Clock && site.digits)) && followingWord(last) == clockWord
                && site.value <= kLastHour) {
                site.kind = SiteKind::Clock;
                ++last;
                site.end = m_tokens.at(last).end;
            }
            if ((plainCount || site.kind == SiteKind::Clock) && site.value >= 1 && site.value <= 12) {
                const DayPart part = dayPartAfter(last, site.end);
                if (part != DayPart::Open) {
                    site.kind = SiteKind::Clock;
                    site.dayPart = part;
                }
            }
            site.alone = last + 1 >= m_tokens.size() || !spaced(last);
            found.append(site);
            i = last;
        }
        // "einen Bruder und zwei Schwestern" counts, "ein Hund" alone names one.
        const bool counting = std::any_of(found.begin(), found.end(), [](const NumberSite &site) {
            return site.kind == SiteKind::Count && !site.mayBeArticle;
        });
        if (!counting)
            found.removeIf([](const NumberSite &site) { return site.mayBeArticle; });
        return found;
    }

private:
    QStringView between(qsizetype i) const
    {
        return QStringView(m_plain).mid(m_tokens.at(i).end, m_tokens.at(i + 1).start - m_tokens.at(i).end);
    }

    // Token i and the next are parted by white space alone.
    bool spaced(qsizetype i) const
    {
        const QStringView gap = between(i);
        return !gap.isEmpty() && std::all_of(gap.begin(), gap.end(), [](QChar c) { return c.isSpace(); });
    }

    QString followingWord(qsizetype i) const
    {
        return i + 1 < m_tokens.size() && spaced(i) ? m_tokens.at(i + 1).folded : QString();
    }

    QString precedingWord(qsizetype i) const
    {
        return i > 0 && spaced(i - 1) ? m_tokens.at(i - 1).folded : QString();
    }

    // Letters right after a number: "pm" of "7pm", "st" of "1st".
    QString gluedWord(qsizetype i) const
    {
        return i + 1 < m_tokens.size() && between(i).isEmpty() && m_tokens.at(i + 1).folded.at(0).isLetter()
            ? m_tokens.at(i + 1).folded
            : QString();
    }

    // A German noun follows: "der erste Tag", "am 3. Mai".
    bool nounFollows(qsizetype i) const
    {
        return i + 1 < m_tokens.size() && m_plain.at(m_tokens.at(i + 1).start).isUpper();
    }

    // "-5" and "5km" are no plain numbers.
    bool freeBefore(const Token &token) const
    {
        const QChar before = token.start > 0 ? m_plain.at(token.start - 1) : QChar(u' ');
        return !before.isLetterOrNumber() && !QStringView(u"-+\u2212").contains(before);
    }

    bool freeAfter(const Token &token) const
    {
        return token.end >= m_plain.size() || !m_plain.at(token.end).isLetterOrNumber();
    }

    bool read(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        if (readClockPhrase(i, site, last))
            return true;
        const Token &token = m_tokens.at(i);
        if (token.folded.at(0).isDigit())
            return readDigits(i, site, last);
        return m_german ? readGerman(i, site, last) : readEnglish(i, site, last);
    }

    // An hour from 1 to 12, in words or digits, for "half past seven" or "halb 8".
    int hourAt(qsizetype i) const
    {
        if (i >= m_tokens.size())
            return -1;
        const Token &token = m_tokens.at(i);
        const int hour = asciiDigits(token.folded) && freeBefore(token) && freeAfter(token)
            ? token.folded.toInt()
            : valuesOf(m_german).value(token.folded, -1);
        return hour >= 1 && hour <= 12 ? hour : -1;
    }

    // "half past seven", "a quarter to four", "halb acht", "Viertel nach drei".
    bool readClockPhrase(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        qsizetype at = i;
        if (!m_german && m_tokens.at(at).folded == QLatin1String("a") && followingWord(at) == QLatin1String("quarter"))
            ++at;
        const QString &word = m_tokens.at(at).folded;
        const QString next = followingWord(at);
        int minutes = -1;
        qsizetype hourToken = at + 2;
        if (m_german) {
            if (word == QLatin1String("halb")) {
                minutes = 30;
                hourToken = at + 1;
            } else if (word == QLatin1String("viertel") && next == QLatin1String("nach")) {
                minutes = 15;
            } else if (word == QLatin1String("viertel") && next == QLatin1String("vor")) {
                minutes = 45;
            }
        } else if (word == QLatin1String("half") && next == QLatin1String("past")) {
            minutes = 30;
        } else if (word == QLatin1String("quarter") && next == QLatin1String("past")) {
            minutes = 15;
        } else if (word == QLatin1String("quarter") && next == QLatin1String("to")) {
            minutes = 45;
        }
        if (minutes < 0 || hourToken >= m_tokens.size() || !spaced(hourToken - 1))
            return false;
        const int hour = hourAt(hourToken);
        if (hour < 0)
            return false;
        // "halb acht" and "a quarter to eight" are before eight.
        const bool before = minutes == 45 || (m_german && minutes == 30);
        site.value = before ? (hour == 1 ? 12 : hour - 1) : hour;
        site.minutes = minutes;
        site.kind = SiteKind::Clock;
        last = hourToken;
        return true;
    }

    bool readDigits(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        const Token &token = m_tokens.at(i);
        const QString glued = gluedWord(i);
        if (!freeBefore(token) || (glued.isEmpty() && !freeAfter(token)))
            return false;
        const bool dayPart = !m_german && (glued == QLatin1String("am") || glued == QLatin1String("pm"));
        site.digits = true;
        if (clockTime(token.folded, m_german, site.value, site.minutes)) {
            site.kind = SiteKind::Clock;
            return glued.isEmpty() || dayPart;
        }
        // "07" is a code or a clock, not a count.
        if (!asciiDigits(token.folded) || token.folded.size() > 4
            || (token.folded.size() > 1 && token.folded.startsWith(QLatin1Char('0'))))
            return false;
        site.value = token.folded.toInt();
        if (token.folded.size() == 4) {
            site.kind = SiteKind::Year;
            return glued.isEmpty() && site.value >= kFirstYear && site.value <= kLastYear;
        }
        if (site.value > kHighest)
            return false;
        if (!glued.isEmpty()) {
            if (!m_german && site.value >= 1 && site.value < kHighest && glued == englishSuffix(site.value)) {
                site.kind = SiteKind::Ordinal;
                last = i + 1;
                return true;
            }
            return dayPart && site.value >= 1 && site.value <= 12;
        }
        if (m_german && site.value >= 1 && site.value < kHighest && token.end + 1 < m_plain.size()
            && m_plain.at(token.end) == QLatin1Char('.') && m_plain.at(token.end + 1).isSpace() && nounFollows(i)) {
            site.endings = germanOrdinalEndings(i);
            if (!site.endings.isEmpty()) {
                site.kind = SiteKind::Ordinal;
                site.end = token.end + 1;
            }
        }
        return true;
    }

    // The endings German "3." takes after the word before it. Where the ending
    // hangs on a case or gender the sentence does not show ("die", "ein"), none.
    QStringList germanOrdinalEndings(qsizetype i) const
    {
        static const QSet<QString> takesE{QStringLiteral("das"), QStringLiteral("ins"), QStringLiteral("ans"),
                                          QStringLiteral("eine")};
        static const QSet<QString> takesEn{
            QStringLiteral("dem"),   QStringLiteral("den"),   QStringLiteral("des"),   QStringLiteral("am"),
            QStringLiteral("im"),    QStringLiteral("zum"),   QStringLiteral("vom"),   QStringLiteral("beim"),
            QStringLiteral("zur"),   QStringLiteral("einen"), QStringLiteral("einem"), QStringLiteral("einer"),
            QStringLiteral("eines")};
        static const QSet<QString> copulas{QStringLiteral("ist"), QStringLiteral("war"), QStringLiteral("wird"),
                                           QStringLiteral("bleibt")};
        static const QSet<QString> prepositions{
            QStringLiteral("an"),    QStringLiteral("auf"),   QStringLiteral("aus"),    QStringLiteral("bei"),
            QStringLiteral("in"),    QStringLiteral("mit"),   QStringLiteral("nach"),   QStringLiteral("seit"),
            QStringLiteral("von"),   QStringLiteral("vor"),   QStringLiteral("zu"),     QStringLiteral("hinter"),
            QStringLiteral("neben"), QStringLiteral("unter"), QStringLiteral("\u00fcber"), QStringLiteral("zwischen")};
        const QString before = precedingWord(i);
        if (takesE.contains(before))
            return {germanEndings().at(0)};
        if (takesEn.contains(before))
            return {germanEndings().at(1)};
        if (before != QLatin1String("der"))
            return {};
        // "Der 1. Tag", "Heute ist der 3. Mai" name the subject; "an der 1. Ecke" the dative.
        if (startsSentence(m_plain, m_tokens.at(i - 1).start) || copulas.contains(precedingWord(i - 1)))
            return {germanEndings().at(0)};
        if (prepositions.contains(precedingWord(i - 1)))
            return {germanEndings().at(1)};
        return {};
    }

    bool readGerman(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        const Token &token = m_tokens.at(i);
        const QString &word = token.folded;
        site.value = germanYear(word);
        if (site.value >= 0) {
            site.kind = SiteKind::Year;
            return true;
        }
        // "der erste Tag", not "Als Erstes".
        site.value = ordinalValuesOf(true).value(word, -1);
        if (site.value > 0) {
            site.kind = SiteKind::Ordinal;
            return nounFollows(i) && spaced(i) && (m_plain.at(token.start).isLower() || startsSentence(m_plain, token.start));
        }
        static const QSet<QString> einWords{QStringLiteral("ein"),   QStringLiteral("eine"),  QStringLiteral("einen"),
                                            QStringLiteral("einem"), QStringLiteral("einer"), QStringLiteral("eines")};
        static const QSet<QString> focus{QStringLiteral("nur"), QStringLiteral("genau"), QStringLiteral("blo\u00df"),
                                         QStringLiteral("mindestens"), QStringLiteral("h\u00f6chstens")};
        // "ein" counts in "ein Uhr"; before a noun it is the article, unless
        // "nur", an amount or another count in the variant says it counts.
        if (einWords.contains(word) && followingWord(i) != QLatin1String("uhr")) {
            if (!nounFollows(i) || !spaced(i))
                return false;
            site.value = 1;
            site.einWord = true;
            site.mayBeArticle = !focus.contains(precedingWord(i)) && currencyOf(followingWord(i)) == Currency::None;
            return true;
        }
        site.value = word == QLatin1String("ein") ? 1 : valuesOf(true).value(word, -1);
        if (site.value < 0)
            return false;
        // "vier Uhr dreißig" is a clock time.
        if (site.value <= kLastHour && followingWord(i) == QLatin1String("uhr")) {
            const int minutes = valuesOf(true).value(followingWord(i + 1), -1);
            if (minutes >= 1 && minutes < 60) {
                site.minutes = minutes;
                site.kind = SiteKind::Clock;
                last = i + 2;
            }
        }
        return true;
    }

    bool readEnglish(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        static const QSet<QString> determiners{
            QStringLiteral("the"),   QStringLiteral("this"),    QStringLiteral("that"),  QStringLiteral("which"),
            QStringLiteral("every"), QStringLiteral("each"),    QStringLiteral("any"),   QStringLiteral("some"),
            QStringLiteral("no"),    QStringLiteral("another"), QStringLiteral("a"),     QStringLiteral("an"),
            QStringLiteral("last"),  QStringLiteral("next"),    QStringLiteral("other"), QStringLiteral("little")};
        const QString &word = m_tokens.at(i).folded;
        if ((word == QLatin1String("one") || word == QLatin1String("a")) && followingWord(i) == QLatin1String("hundred")) {
            site.value = kHighest;
            last = i + 1;
            return true;
        }
        site.value = ordinalValuesOf(false).value(word, -1);
        if (site.value > 0) {
            site.kind = SiteKind::Ordinal;
            return ordinalPlace(i);
        }
        site.value = valuesOf(false).value(word, -1);
        if (site.value < 0)
            return false;
        // A count stands before what it counts: "no one", "the old one", "one
        // another" and "one day" use none.
        static const QSet<QString> idioms{QStringLiteral("another"), QStringLiteral("day"),     QStringLiteral("time"),
                                          QStringLiteral("morning"), QStringLiteral("evening"), QStringLiteral("night"),
                                          QStringLiteral("by")};
        if (word == QLatin1String("one")
            && ((i > 0 && determiners.contains(m_tokens.at(i - 1).folded)) || followingWord(i).isEmpty()
                || idioms.contains(followingWord(i))))
            return false;
        if (readEnglishYear(i, site, last))
            return true;
        last = compound(i, site.value);
        // "twenty-first" after "the" or "my".
        if (last == i && site.value >= 20 && site.value % 10 == 0 && i + 1 < m_tokens.size() && ordinalPlace(i)) {
            const int unit = ordinalValuesOf(false).value(m_tokens.at(i + 1).folded, -1);
            const QStringView gap = between(i);
            if (unit >= 1 && unit <= 9 && (gap == u"-" || gap == u"\u2010" || gap == u"\u2011" || spaced(i))) {
                site.value += unit;
                site.kind = SiteKind::Ordinal;
                last = i + 1;
                return true;
            }
        }
        // "four thirty" is a clock time.
        if (site.value >= 1 && site.value <= 12 && last + 1 < m_tokens.size() && spaced(last)) {
            const int minutes = valuesOf(false).value(m_tokens.at(last + 1).folded, -1);
            if (minutes >= 10) {
                site.minutes = minutes;
                last = compound(last + 1, site.minutes);
                site.kind = SiteKind::Clock;
            }
        }
        return true;
    }

    // An English ordinal word stands for "1st" after "the", "my" or a month:
    // "First I drink tea" and "a second" are no places in a row.
    bool ordinalPlace(qsizetype i) const
    {
        static const QSet<QString> owners{
            QStringLiteral("the"),      QStringLiteral("my"),      QStringLiteral("your"),     QStringLiteral("his"),
            QStringLiteral("her"),      QStringLiteral("its"),     QStringLiteral("our"),      QStringLiteral("their"),
            QStringLiteral("every"),    QStringLiteral("each"),    QStringLiteral("this"),     QStringLiteral("january"),
            QStringLiteral("february"), QStringLiteral("march"),   QStringLiteral("april"),    QStringLiteral("may"),
            QStringLiteral("june"),     QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
            QStringLiteral("october"),  QStringLiteral("november"), QStringLiteral("december")};
        return owners.contains(precedingWord(i));
    }

    // "nineteen ninety-nine", "nineteen hundred", "nineteen oh five",
    // "twenty twenty-four", "two thousand and four".
    bool readEnglishYear(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        const int first = site.value;
        int year = -1;
        qsizetype end = i + 1;
        const QString next = followingWord(i);
        if (first == 2 && next == QLatin1String("thousand")) {
            year = 2000;
            qsizetype at = i + 2;
            if (followingWord(i + 1) == QLatin1String("and"))
                ++at;
            int rest = at < m_tokens.size() && spaced(at - 1) ? valuesOf(false).value(m_tokens.at(at).folded, -1) : -1;
            if (rest >= 1 && rest < kHighest) {
                end = compound(at, rest);
                year += rest;
            }
        } else if (first >= 13 && first <= 20 && yearPlace(i)) {
            int rest = valuesOf(false).value(next, -1);
            if (next == QLatin1String("hundred") && first < 20) {
                year = first * 100;
            } else if (next == QLatin1String("oh")) {
                rest = valuesOf(false).value(followingWord(i + 1), -1);
                if (rest >= 1 && rest <= 9) {
                    year = first * 100 + rest;
                    end = i + 2;
                }
            } else if (rest >= 10 && rest < kHighest) {
                end = compound(i + 1, rest);
                year = first * 100 + rest;
            }
        }
        if (year < kFirstYear || year > kLastYear)
            return false;
        site.value = year;
        site.kind = SiteKind::Year;
        last = end;
        return true;
    }

    // "nineteen ninety" is a year where one stands: "in", "since" or "of" before
    // it, or the start. "fifteen twenty-cent coins" are two counts.
    bool yearPlace(qsizetype i) const
    {
        static const QSet<QString> before{QStringLiteral("in"),    QStringLiteral("since"),  QStringLiteral("of"),
                                          QStringLiteral("from"),  QStringLiteral("until"),  QStringLiteral("till"),
                                          QStringLiteral("to"),    QStringLiteral("by"),     QStringLiteral("around"),
                                          QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("year")};
        return before.contains(precedingWord(i)) || startsSentence(m_plain, m_tokens.at(i).start);
    }

    // "twenty-one" and "twenty one": the last token of the number at i.
    qsizetype compound(qsizetype i, int &value) const
    {
        if (value < 20 || value % 10 != 0 || i + 1 >= m_tokens.size())
            return i;
        const QStringView gap = between(i);
        const int unit = valuesOf(false).value(m_tokens.at(i + 1).folded, -1);
        if (unit < 1 || unit > 9 || !(gap == u"-" || gap == u"\u2010" || gap == u"\u2011" || spaced(i)))
            return i;
        value += unit;
        return i + 1;
    }

    // "$5", "5 dollars", "100 €", "hundert Euro". False when the site is no
    // number at all: "1999 Euro" is an amount, not a year.
    bool readCurrency(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        if (site.digits && i > 0 && (between(i - 1).isEmpty() || spaced(i - 1))
            && currencyOf(m_tokens.at(i - 1).folded) != Currency::None && m_tokens.at(i - 1).folded.size() == 1) {
            site.currency = currencyOf(m_tokens.at(i - 1).folded);
            site.start = m_tokens.at(i - 1).start;
        } else if (last + 1 < m_tokens.size() && (spaced(last) || between(last).isEmpty())) {
            const QString &next = m_tokens.at(last + 1).folded;
            // "5€" and "5 €", but "5dollars" is no amount.
            if (between(last).isEmpty() && next.size() != 1)
                return true;
            site.currency = currencyOf(next);
            if (site.currency != Currency::None) {
                ++last;
                site.end = m_tokens.at(last).end;
            }
        }
        if (site.currency == Currency::None)
            return true;
        if (site.kind == SiteKind::Year || site.value > kHighest)
            return false;
        return true;
    }

    // "pm", "p.m." or "in the evening" after the number ending at token last,
    // German "abends"; moves last and end past it.
    DayPart dayPartAfter(qsizetype &last, qsizetype &end) const
    {
        const qsizetype i = last;
        if (i + 1 >= m_tokens.size())
            return DayPart::Open;
        const QString &next = m_tokens.at(i + 1).folded;
        if (m_german) {
            static const QSet<QString> mornings{QStringLiteral("morgens"), QStringLiteral("fr\u00fch"),
                                                QStringLiteral("vormittags")};
            static const QSet<QString> evenings{QStringLiteral("nachmittags"), QStringLiteral("abends")};
            const DayPart part = !spaced(i)               ? DayPart::Open
                : mornings.contains(next)                 ? DayPart::Morning
                : evenings.contains(next)                 ? DayPart::Evening
                                                          : DayPart::Open;
            if (part != DayPart::Open) {
                last = i + 1;
                end = m_tokens.at(last).end;
            }
            return part;
        }
        const bool glued = between(i).isEmpty() && m_tokens.at(i).folded.at(0).isDigit();
        if (!glued && !spaced(i))
            return DayPart::Open;
        if (next == QLatin1String("am") || next == QLatin1String("pm")) {
            last = i + 1;
            end = m_tokens.at(last).end;
            return next == QLatin1String("am") ? DayPart::Morning : DayPart::Evening;
        }
        if ((next == QLatin1String("a") || next == QLatin1String("p")) && i + 2 < m_tokens.size()
            && between(i + 1) == u"." && m_tokens.at(i + 2).folded == QLatin1String("m")) {
            last = i + 2;
            end = m_tokens.at(last).end;
            if (end < m_plain.size() && m_plain.at(end) == QLatin1Char('.'))
                ++end;
            return next == QLatin1String("a") ? DayPart::Morning : DayPart::Evening;
        }
        if (glued || next != QLatin1String("in") || followingWord(i + 1) != QLatin1String("the"))
            return DayPart::Open;
        const QString part = followingWord(i + 2);
        if (part != QLatin1String("morning") && part != QLatin1String("afternoon") && part != QLatin1String("evening"))
            return DayPart::Open;
        last = i + 3;
        end = m_tokens.at(last).end;
        return part == QLatin1String("morning") ? DayPart::Morning : DayPart::Evening;
    }

    const QString &m_plain;
    QList<Token> m_tokens;
    bool m_german;
};

// The hour in words where a clock phrase names it: "halb eins", "half past one".
QStringList phraseHours(int hour, bool german)
{
    if (!german)
        return englishWords(hour);
    return hour == 1 ? QStringList{germanUnits().at(1)} : germanWords(hour);
}

// "half past seven", "a quarter to eight", "halb acht", "Viertel vor 8".
QStringList clockPhrases(int hour, int minutes, bool german)
{
    if (hour < 1 || hour > 12 || (minutes != 15 && minutes != 30 && minutes != 45))
        return {};
    const int next = hour % 12 + 1;
    const bool before = minutes == 45 || (german && minutes == 30);
    const int named = before ? next : hour;
    static const QStringList germanHeads{QStringLiteral("Viertel nach "), QStringLiteral("halb "), QStringLiteral("Viertel vor ")};
    static const QStringList englishHeads{QStringLiteral("quarter past "), QStringLiteral("half past "),
                                          QStringLiteral("quarter to ")};
    const QString &head = (german ? germanHeads : englishHeads).at(minutes / 15 - 1);
    QStringList forms;
    for (const QString &word : phraseHours(named, german) + QStringList{QString::number(named)}) {
        forms.append(head + word);
        // "quarter past three" with or without its "a".
        if (!german && minutes != 30)
            forms.append(QStringLiteral("a ") + head + word);
    }
    return forms;
}

QString twoDigits(int minutes)
{
    return QString::number(minutes).rightJustified(2, QLatin1Char('0'));
}

// "7:05", or "7" on the hour.
QString clockDigits(int hour, int minutes)
{
    const QString digits = QString::number(hour);
    if (minutes == 0)
        return digits;
    return digits + QLatin1Char(':') + twoDigits(minutes);
}

// The ways of writing one clock time. bare adds the hour alone ("at seven"
// says "at seven o'clock" as well), padded a clock's leading zero.
QStringList clockForms(int hour, int minutes, bool german, bool bare, bool padded)
{
    const QString digits = QString::number(hour);
    QStringList spelt;
    if (german)
        spelt = hour == 1 ? QStringList{QStringLiteral("ein")} : germanWords(hour);
    else if (hour >= 1 && hour <= 12)
        spelt = englishWords(hour);
    QStringList forms;
    if (minutes > 0) {
        const QString time = clockDigits(hour, minutes);
        const QString dotted = QString(time).replace(QLatin1Char(':'), QLatin1Char('.'));
        if (german) {
            forms = {time + QStringLiteral(" Uhr"), dotted + QStringLiteral(" Uhr"), time, dotted};
            for (const QString &word : std::as_const(spelt))
                forms.append(word + QStringLiteral(" Uhr ") + germanWords(minutes).first());
        } else {
            forms = {time};
            if (minutes >= 10) {
                for (const QString &minuteWords : englishWords(minutes)) {
                    for (const QString &word : std::as_const(spelt))
                        forms.append(word + QLatin1Char(' ') + minuteWords);
                }
            }
        }
        forms += clockPhrases(hour, minutes, german);
    } else {
        const QString clockWord = german ? QStringLiteral(" Uhr") : QStringLiteral(" o'clock");
        for (const QString &word : std::as_const(spelt))
            forms.append(word + clockWord);
        if (german || !spelt.isEmpty())
            forms.append(digits + clockWord);
        forms.append(digits + QStringLiteral(":00"));
        if (german)
            forms += {digits + QStringLiteral(":00 Uhr"), digits + QStringLiteral(".00 Uhr")};
        if (bare) {
            forms += german && hour == 1 ? QStringList{germanUnits().at(1)} : spelt;
            forms.append(digits);
        }
    }
    // A clock shows "07:00" as often as "7:00".
    if (padded && hour < 10) {
        const qsizetype count = forms.size();
        for (qsizetype f = 0; f < count; ++f) {
            if (forms.at(f).size() > 1 && forms.at(f).at(0).isDigit() && !forms.at(f).at(1).isDigit()
                && !forms.at(f).at(1).isSpace())
                forms.append(QLatin1Char('0') + forms.at(f));
        }
    }
    return forms;
}

// "07:00" and "7:00 Uhr" say the morning as the 24-hour clock writes it, and
// so does German "7 Uhr"; "seven o'clock" and "sieben Uhr" say either half.
QStringList twentyFourHourForms(int hour, int minutes, bool german)
{
    const QString time = QString::number(hour) + QLatin1Char(':') + twoDigits(minutes);
    QStringList forms{time};
    if (hour < 10)
        forms.append(QLatin1Char('0') + time);
    if (!german)
        return forms;
    QStringList written;
    for (const QString &form : std::as_const(forms)) {
        const QString dotted = QString(form).replace(QLatin1Char(':'), QLatin1Char('.'));
        written += {form + QStringLiteral(" Uhr"), dotted + QStringLiteral(" Uhr"), form, dotted};
    }
    if (minutes == 0)
        written.append(QString::number(hour) + QStringLiteral(" Uhr"));
    return written;
}

// The hours of the day a clock site may mean: "seven o'clock" is 7 or 19,
// "seven p.m." and "19:00" only 19.
QList<int> clockHours(const NumberSite &site)
{
    const int hour12 = site.value % 12 == 0 ? 12 : site.value % 12;
    switch (site.dayPart) {
    case DayPart::Morning:
        return {hour12 % 12};
    case DayPart::Evening:
        return {hour12 % 12 + 12};
    case DayPart::Open:
        break;
    }
    if (site.value >= 1 && site.value <= 12)
        return {site.value, (site.value + 12) % 24};
    return {site.value};
}

// hour12 on the 12-hour clock with the part of the day hour24 lies in:
// "7 pm", "seven in the evening", "sieben Uhr abends".
QStringList dayPartForms(int hour12, int minutes, int hour24, bool german)
{
    const bool morning = hour24 < 12 || hour24 == kLastHour;
    QStringList tails;
    if (german) {
        if (morning)
            tails = {QStringLiteral("morgens"), QStringLiteral("fr\u00fch"), QStringLiteral("vormittags")};
        if (!morning && hour24 <= 17)
            tails.append(QStringLiteral("nachmittags"));
        if (!morning && hour24 >= 17)
            tails.append(QStringLiteral("abends"));
    } else {
        if (morning)
            tails = {QStringLiteral("in the morning")};
        if (!morning && hour24 <= 17)
            tails.append(QStringLiteral("in the afternoon"));
        if (!morning && hour24 >= 17)
            tails.append(QStringLiteral("in the evening"));
    }
    QStringList forms;
    for (const QString &base : clockForms(hour12, minutes, german, true, false)) {
        for (const QString &tail : std::as_const(tails))
            forms.append(base + QLatin1Char(' ') + tail);
    }
    if (german)
        return forms;
    // "7 pm", "7pm", "7:00 pm", "7:30 p.m.", "seven thirty pm".
    QStringList times{clockDigits(hour12, minutes)};
    if (minutes == 0)
        times.append(times.first() + QStringLiteral(":00"));
    QStringList spelt;
    if (minutes == 0)
        spelt = englishWords(hour12);
    for (const QString &hour : minutes >= 10 ? englishWords(hour12) : QStringList()) {
        for (const QString &minuteWords : englishWords(minutes))
            spelt.append(hour + QLatin1Char(' ') + minuteWords);
    }
    const QString mark = morning ? QStringLiteral("am") : QStringLiteral("pm");
    const QString dotted = morning ? QStringLiteral("a.m.") : QStringLiteral("p.m.");
    for (const QString &written : times + spelt)
        forms += {written + QLatin1Char(' ') + mark, written + QLatin1Char(' ') + dotted};
    for (const QString &time : std::as_const(times))
        forms.append(time + mark);
    return forms;
}

// Clock time as the lesson wrote it, on the other clock, and with its part of
// the day; a part the lesson names in words is never dropped.
QStringList clockSiteForms(const NumberSite &site, bool german, bool dayParts)
{
    QStringList forms;
    const bool open = site.dayPart == DayPart::Open;
    if (open)
        forms = clockForms(site.value, site.minutes, german, true, true);
    const int hour12 = site.value % 12 == 0 ? 12 : site.value % 12;
    // "19:00" said is "seven o'clock"; "7:00" and "7 Uhr" are the morning's.
    if (open && site.value > 12 && site.value < kLastHour) {
        for (const QString &form : clockForms(hour12, site.minutes, german, true, false)) {
            if (form.at(0).isLetter())
                forms.append(form);
        }
    }
    for (const int hour : clockHours(site)) {
        if (hour > 12 && hour != site.value)
            forms += clockForms(hour, site.minutes, german, false, false);
        else if (!open || (hour == 0 && hour != site.value))
            forms += twentyFourHourForms(hour, site.minutes, german);
        if (dayParts)
            forms += dayPartForms(hour12, site.minutes, hour, german);
    }
    return forms;
}

QStringList ordinalForms(const NumberSite &site, bool german)
{
    const QString digits = QString::number(site.value);
    if (german) {
        // "1." stands for every ending; the word takes the one its place asks.
        if (!site.digits)
            return {digits + QLatin1Char('.')};
        QStringList forms;
        for (const QString &ending : site.endings)
            forms.append(germanOrdinalStem(site.value) + ending);
        return forms;
    }
    QStringList forms = englishOrdinals(site.value);
    if (!site.digits)
        forms.prepend(digits + englishSuffix(site.value));
    return forms;
}

QStringList moneyForms(const NumberSite &site, bool german)
{
    const QString digits = QString::number(site.value);
    const bool dollar = site.currency == Currency::Dollar;
    const QString symbol = dollar ? QStringLiteral("$") : QStringLiteral("\u20ac");
    QString unit = dollar ? QStringLiteral("dollar") : QStringLiteral("euro");
    QStringList spelt;
    if (german) {
        unit[0] = unit.at(0).toUpper();
        // "ein Euro" or "einen Euro" by its case.
        if (site.value != 1)
            spelt = germanWords(site.value);
    } else {
        if (site.value != 1)
            unit += QLatin1Char('s');
        spelt = englishWords(site.value);
    }
    QStringList forms{symbol + digits, digits + QLatin1Char(' ') + symbol, digits + QLatin1Char(' ') + unit};
    for (const QString &word : std::as_const(spelt))
        forms.append(word + QLatin1Char(' ') + unit);
    return forms;
}

QStringList countForms(const NumberSite &site, bool german)
{
    const QString digits = QString::number(site.value);
    if (site.einWord)
        return {digits};
    // German "1" before a noun is "ein", "eine" or "einen" by its case and gender.
    if (site.digits && german && site.value == 1 && !site.alone)
        return {};
    QStringList spelt = german ? (site.value == 1 ? QStringList{germanUnits().at(1)} : germanWords(site.value))
                               : englishWords(site.value);
    // "a hundred" is also "one hundred", "hundert" also "einhundert".
    return site.digits ? spelt : QStringList{digits} + spelt;
}

// The other ways of writing one site, before they are sifted by the answer.
// dayParts: the answer names a part of the day, so forms with one are worth making.
QStringList siteForms(const NumberSite &site, bool german, bool dayParts)
{
    switch (site.kind) {
    case SiteKind::Clock:
        return clockSiteForms(site, german, dayParts);
    case SiteKind::Ordinal:
        return ordinalForms(site, german);
    case SiteKind::Year: {
        const QStringList spelt = german ? germanYearWords(site.value) : englishYearWords(site.value);
        return site.digits ? spelt : QStringList{QString::number(site.value)} + spelt;
    }
    case SiteKind::Count:
        break;
    }
    return site.currency == Currency::None ? countForms(site, german) : moneyForms(site, german);
}

bool numberWord(const QString &word, bool german)
{
    return word.at(0).isDigit() || valuesOf(german).contains(word) || ordinalValuesOf(german).contains(word)
        || word == QLatin1String("hundred") || word == QLatin1String("thousand") || word == QLatin1String("ein")
        || (german && germanYear(word) >= 0);
}

// A form is worth trying when the answer writes its number so: "8" for "7"
// or "eighty" for "8" stays a different word against the lesson's own.
bool worthTrying(const QList<Token> &form, const QSet<QString> &answerWords, bool german)
{
    return std::any_of(form.begin(), form.end(), [&](const Token &token) {
        return answerWords.contains(token.folded) && numberWord(token.folded, german);
    });
}

// The answer names a part of the day: "pm", "a.m.", "in the evening", "abends".
bool namesDayPart(const QString &answer, const QSet<QString> &answerWords, bool german)
{
    static const QStringList english = words(u"am pm morning afternoon evening");
    static const QStringList germanWords = words(u"morgens fr\u00fch vormittags nachmittags abends");
    const QStringList &parts = german ? germanWords : english;
    if (std::any_of(parts.begin(), parts.end(), [&](const QString &part) { return answerWords.contains(part); }))
        return true;
    const QString folded = answer.toCaseFolded();
    return !german && (folded.contains(QLatin1String("a.m")) || folded.contains(QLatin1String("p.m")));
}

} // namespace

QStringList numberForms(const QString &variant, const QString &answer, const QString &language)
{
    const bool german = language == QLatin1String("de");
    if (!german && language != QLatin1String("en"))
        return {};
    const QString plainAnswer = plainApostrophes(answer);
    QSet<QString> answerWords;
    for (const Token &token : tokensOf(plainAnswer)) {
        answerWords.insert(token.folded);
        // "dreissig" is "dreißig" without the sharp s, "fuenf" "fünf" without
        // the umlaut, which spelling notes.
        if (german) {
            answerWords.insert(QString(token.folded)
                                   .replace(QLatin1String("ss"), QStringLiteral("\u00df"))
                                   .replace(QLatin1String("ue"), QStringLiteral("\u00fc"))
                                   .replace(QLatin1String("oe"), QStringLiteral("\u00f6")));
        }
    }
    // Every form is tried for a number the answer writes: without one, none is.
    QStringList answerNumbers;
    for (const QString &word : std::as_const(answerWords)) {
        if (numberWord(word, german))
            answerNumbers.append(word);
    }
    if (answerNumbers.isEmpty())
        return {};
    const bool dayParts = namesDayPart(plainAnswer, answerWords, german);

    const QString plain = plainApostrophes(variant);
    const QChar apostrophe = variant.contains(QChar(0x2019)) ? QChar(0x2019) : QLatin1Char('\'');
    QList<NumberSite> sites = SiteReader(plain, german).sites();
    QList<QStringList> forms;
    for (qsizetype s = 0; s < sites.size();) {
        const NumberSite &site = sites.at(s);
        const QString own = normalizeAnswer(plain.mid(site.start, site.end - site.start));
        const bool capital = startsSentence(plain, site.start) || plain.at(site.start).isUpper();
        // The forms closest to the answer first: the fewest words the answer
        // lacks, then written as it is there ("3pm", not "3 pm"), then the
        // most words it has. They lead the combinations.
        struct Ranked
        {
            qsizetype missing = 0;
            bool verbatim = false;
            qsizetype shared = 0;
            QString text;
        };
        QList<Ranked> kept;
        for (QString form : siteForms(site, german, dayParts)) {
            // Most forms hold none of the answer's numbers; skip those before reading them.
            if (std::none_of(answerNumbers.begin(), answerNumbers.end(),
                             [&](const QString &number) { return form.contains(number, Qt::CaseInsensitive); }))
                continue;
            const QList<Token> tokens = tokensOf(form);
            if (!worthTrying(tokens, answerWords, german) || normalizeAnswer(form) == own)
                continue;
            const qsizetype shared = std::count_if(tokens.begin(), tokens.end(),
                                                   [&](const Token &token) { return answerWords.contains(token.folded); });
            if (capital && form.at(0).isLetter())
                form[0] = form.at(0).toUpper();
            const bool verbatim = plainAnswer.contains(form, Qt::CaseInsensitive);
            kept.append({tokens.size() - shared, verbatim, shared, form.replace(QLatin1Char('\''), apostrophe)});
        }
        std::stable_sort(kept.begin(), kept.end(), [](const Ranked &a, const Ranked &b) {
            if (a.missing != b.missing)
                return a.missing < b.missing;
            return a.verbatim != b.verbatim ? a.verbatim : a.shared > b.shared;
        });
        QStringList keptForms;
        for (const Ranked &form : std::as_const(kept)) {
            if (!keptForms.contains(form.text))
                keptForms.append(form.text);
        }
        if (keptForms.isEmpty()) {
            sites.removeAt(s);
        } else {
            forms.append(keptForms);
            ++s;
        }
    }

    // Combinations of sites rewritten or kept (-1), up to the bound: every site
    // rewritten first, as the answer writes each number another way.
    QList<QList<qsizetype>> choices{{}};
    for (qsizetype s = 0; s < sites.size(); ++s) {
        QList<QList<qsizetype>> longer;
        for (const QList<qsizetype> &choice : std::as_const(choices)) {
            for (qsizetype f = 0; f <= forms.at(s).size() && longer.size() <= kMaxForms; ++f)
                longer.append(choice + QList<qsizetype>{f < forms.at(s).size() ? f : -1});
        }
        choices = longer;
    }
    QStringList texts;
    for (qsizetype c = 0; c < choices.size() && texts.size() < kMaxForms; ++c) {
        if (std::all_of(choices.at(c).begin(), choices.at(c).end(), [](qsizetype f) { return f < 0; }))
            continue;
        QString rendered;
        qsizetype from = 0;
        for (qsizetype s = 0; s < sites.size(); ++s) {
            if (choices.at(c).at(s) < 0)
                continue;
            const QString &form = forms.at(s).at(choices.at(c).at(s));
            rendered += QStringView(variant).mid(from, sites.at(s).start - from) + form;
            from = sites.at(s).end;
            // The dot of a lesson's "p.m." that ends it ends the form too;
            // "7 a.m." before the lesson's end mark ends it once.
            const QStringView rest = QStringView(variant).mid(from);
            if (variant.at(from - 1) == QLatin1Char('.') && !form.endsWith(QLatin1Char('.')) && rest.trimmed().isEmpty())
                rendered += QLatin1Char('.');
            else if (form.endsWith(QLatin1Char('.')) && rest.startsWith(QLatin1Char('.')))
                rendered.chop(1);
        }
        texts.append(rendered + QStringView(variant).mid(from));
    }
    return texts;
}

} // namespace Learning
