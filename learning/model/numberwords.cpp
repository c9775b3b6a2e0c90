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

struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString folded; // case-folded, with a plain apostrophe
};

QList<Token> tokensOf(const QString &plain)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\p{N}+(?:[\\p{P}\\p{S}]\\p{N}+)*|[\\p{L}\\p{M}]+(?:'[\\p{L}\\p{M}]+)*"));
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

// A stretch of the variant, the number it writes and how.
struct NumberSite
{
    qsizetype start = 0;
    qsizetype end = 0;
    int value = 0;
    bool digits = false;
    bool clock = false;
    // Past the hour, from "4:30" or "four thirty"; 0 on the hour.
    int minutes = 0;
    // Nothing but punctuation follows: German "1" standing alone is "eins".
    bool alone = false;
};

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
            const QString clockWord = m_german ? QStringLiteral("uhr") : QStringLiteral("o'clock");
            if (last + 1 < m_tokens.size() && spaced(last) && m_tokens.at(last + 1).folded == clockWord
                && site.value <= kLastHour) {
                site.clock = true;
                ++last;
            }
            site.start = m_tokens.at(i).start;
            site.end = m_tokens.at(last).end;
            site.alone = last + 1 >= m_tokens.size() || !spaced(last);
            found.append(site);
            i = last;
        }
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

    // "-5", "3rd" and "5km" are no plain numbers.
    bool standsAlone(const Token &token) const
    {
        const QChar before = token.start > 0 ? m_plain.at(token.start - 1) : QChar(u' ');
        const QChar after = token.end < m_plain.size() ? m_plain.at(token.end) : QChar(u' ');
        return !before.isLetterOrNumber() && !QStringView(u"-+\u2212").contains(before) && !after.isLetterOrNumber();
    }

    bool read(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        const Token &token = m_tokens.at(i);
        if (token.folded.at(0).isDigit())
            return readDigits(token, site);
        return m_german ? readGerman(i, site, last) : readEnglish(i, site, last);
    }

    bool readDigits(const Token &token, NumberSite &site) const
    {
        if (!standsAlone(token))
            return false;
        site.digits = true;
        if (clockTime(token.folded, m_german, site.value, site.minutes)) {
            site.clock = true;
            return true;
        }
        // "07" is a code or a clock, not a count.
        if (!asciiDigits(token.folded) || (token.folded.size() > 1 && token.folded.startsWith(QLatin1Char('0'))))
            return false;
        site.value = token.folded.toInt();
        return token.folded.size() <= 3 && site.value <= kHighest;
    }

    bool readGerman(qsizetype i, NumberSite &site, qsizetype &last) const
    {
        const QString &word = m_tokens.at(i).folded;
        // "ein" counts only in "ein Uhr"; before a noun it is the article.
        site.value = word == QLatin1String("ein") && followingWord(i) == QLatin1String("uhr")
            ? 1
            : valuesOf(true).value(word, -1);
        if (site.value < 0)
            return false;
        // "vier Uhr dreißig" is a clock time.
        if (site.value <= kLastHour && followingWord(i) == QLatin1String("uhr")) {
            const int minutes = valuesOf(true).value(followingWord(i + 1), -1);
            if (minutes >= 1 && minutes < 60) {
                site.minutes = minutes;
                site.clock = true;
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
        last = compound(i, site.value);
        // "four thirty" is a clock time.
        if (site.value >= 1 && site.value <= 12 && last + 1 < m_tokens.size() && spaced(last)) {
            const int minutes = valuesOf(false).value(m_tokens.at(last + 1).folded, -1);
            if (minutes >= 10) {
                site.minutes = minutes;
                last = compound(last + 1, site.minutes);
                site.clock = true;
            }
        }
        return true;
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

    const QString &m_plain;
    QList<Token> m_tokens;
    bool m_german;
};

// The other ways of writing one site, before they are sifted by the answer.
QStringList siteForms(const NumberSite &site, bool german)
{
    const QString digits = QString::number(site.value);
    QStringList spelt;
    if (german)
        spelt = site.value == 1 ? QStringList{site.clock ? QStringLiteral("ein") : QStringLiteral("eins")}
                                : germanWords(site.value);
    else if (!site.clock || (site.value >= 1 && site.value <= 12))
        spelt = englishWords(site.value);
    if (!site.clock) {
        // German "1" before a noun is "ein", "eine" or "einen" by its case and gender.
        if (site.digits && german && site.value == 1 && !site.alone)
            return {};
        // "a hundred" is also "one hundred", "hundert" also "einhundert".
        return site.digits ? spelt : QStringList{digits} + spelt;
    }
    QStringList forms;
    if (site.minutes > 0) {
        const QString time = digits + QLatin1Char(':') + QString::number(site.minutes).rightJustified(2, QLatin1Char('0'));
        if (german) {
            forms = {time + QStringLiteral(" Uhr"), QString(time).replace(QLatin1Char(':'), QLatin1Char('.')) + QStringLiteral(" Uhr"),
                     time};
            for (const QString &word : std::as_const(spelt))
                forms.append(word + QStringLiteral(" Uhr ") + germanWords(site.minutes).first());
        } else {
            forms = {time};
            if (site.minutes >= 10) {
                for (const QString &minutes : englishWords(site.minutes)) {
                    for (const QString &word : std::as_const(spelt))
                        forms.append(word + QLatin1Char(' ') + minutes);
                }
            }
        }
    } else {
        const QString hour = german ? QStringLiteral(" Uhr") : QStringLiteral(" o'clock");
        for (const QString &word : std::as_const(spelt))
            forms.append(word + hour);
        forms += {digits + hour, digits + QStringLiteral(":00")};
        if (german)
            forms += {digits + QStringLiteral(":00 Uhr"), digits + QStringLiteral(".00 Uhr")};
        // "at seven" says "at seven o'clock" as well.
        forms += german && site.value == 1 ? QStringList{QStringLiteral("eins")} : spelt;
        forms.append(digits);
    }
    // A clock shows "07:00" as often as "7:00".
    if (site.value < 10) {
        const qsizetype count = forms.size();
        for (qsizetype f = 0; f < count; ++f) {
            if (forms.at(f).size() > 1 && forms.at(f).at(0).isDigit() && !forms.at(f).at(1).isDigit()
                && !forms.at(f).at(1).isSpace())
                forms.append(QLatin1Char('0') + forms.at(f));
        }
    }
    return forms;
}

// A form is worth trying when the answer writes its number so: "8" for "7"
// or "eighty" for "8" stays a different word against the lesson's own.
bool worthTrying(const QString &form, const QSet<QString> &answerWords, bool german)
{
    static const QRegularExpression parts(QStringLiteral("[ -]"));
    const QStringList words = form.split(parts, Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(), [&](const QString &word) {
        return answerWords.contains(word)
            && (word.at(0).isDigit() || valuesOf(german).contains(word) || word == QLatin1String("hundred")
                || word == QLatin1String("ein"));
    });
}

bool startsSentence(const QString &text, qsizetype at)
{
    const QString before = text.left(at).trimmed();
    return before.isEmpty() || QStringView(u".!?\"\u201C\u201E\u00AB").contains(before.back());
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

    const QString plain = plainApostrophes(variant);
    const QChar apostrophe = variant.contains(QChar(0x2019)) ? QChar(0x2019) : QLatin1Char('\'');
    QList<NumberSite> sites = SiteReader(plain, german).sites();
    QList<QStringList> forms;
    for (qsizetype s = 0; s < sites.size();) {
        const NumberSite &site = sites.at(s);
        const QString own = normalizeAnswer(plain.mid(site.start, site.end - site.start));
        const bool capital = startsSentence(plain, site.start) || plain.at(site.start).isUpper();
        QStringList kept;
        for (QString form : siteForms(site, german)) {
            if (normalizeAnswer(form) == own || !worthTrying(form, answerWords, german))
                continue;
            if (capital && form.at(0).isLetter())
                form[0] = form.at(0).toUpper();
            kept.append(form.replace(QLatin1Char('\''), apostrophe));
        }
        if (kept.isEmpty()) {
            sites.removeAt(s);
        } else {
            forms.append(kept);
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
            rendered += QStringView(variant).mid(from, sites.at(s).start - from) + forms.at(s).at(choices.at(c).at(s));
            from = sites.at(s).end;
        }
        texts.append(rendered + QStringView(variant).mid(from));
    }
    return texts;
}

} // namespace Learning
