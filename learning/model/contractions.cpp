#include "learning/model/contractions.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Learning {

namespace {

// Forms of one variant at most: one or two contractions make almost every sentence.
constexpr qsizetype kMaxForms = 16;

// What a contraction asks of the words after it.
enum class Need {
    Any,
    // "have", "has" and "had" contract as helping verbs only: "I've seen it", never "I've a cat".
    HelpingVerb,
    // "'s" is no "is" before "been" or "got": "It's been" is "It has been".
    NotPerfect,
    // "'d" is no "would" before a past participle: "I'd seen" is "I had seen".
    NotParticiple,
    // "let us" is "let's" where it starts a clause, not in "They let us go".
    ClauseStart,
};

struct Contraction
{
    QString shortForm; // case-folded, with a plain apostrophe
    QString longForm;
    Need need = Need::Any;
    // A pronoun with its verb, which is never contracted at a clause's end: "Yes, I am."
    bool subject = false;
};

QStringList wordList(const char *words)
{
    return QString::fromLatin1(words).split(QLatin1Char(' '));
}

QList<Contraction> buildContractions()
{
    struct Verb
    {
        const char *suffix;
        const char *verb;
        const char *subjects;
        Need need;
    };
    // Each verb contracts after these words alone, so that "Tom's book" stays Tom's.
    static const Verb verbs[] = {
        {"m", "am", "i", Need::Any},
        {"re", "are", "you we they who what", Need::Any},
        {"s", "is", "he she it that there here what where who how when why", Need::NotPerfect},
        {"s", "has", "he she it that there what where who how", Need::HelpingVerb},
        {"ve", "have", "i you we they who could should would might must", Need::HelpingVerb},
        {"ll", "will", "i you he she it we they that there who what", Need::Any},
        {"d", "would", "i you he she it we they that there who", Need::NotParticiple},
        {"d", "had", "i you he she it we they that there who", Need::HelpingVerb},
    };
    QList<Contraction> table;
    for (const Verb &row : verbs) {
        for (const QString &subject : wordList(row.subjects)) {
            table.append({QString(subject + QLatin1Char('\'') + QLatin1String(row.suffix)),
                          QString(subject + QLatin1Char(' ') + QLatin1String(row.verb)), row.need, true});
        }
    }
    for (const QString &verb : wordList("do does did is are was were have has had would should could must need might"))
        table.append({QString(verb + QLatin1String("n't")), QString(verb + QLatin1String(" not"))});
    const std::pair<const char *, const char *> irregular[] = {
        {"won't", "will not"}, {"can't", "cannot"}, {"can't", "can not"}, {"shan't", "shall not"}, {"cannot", "can not"}};
    for (const auto &[shortForm, longForm] : irregular)
        table.append({QString::fromLatin1(shortForm), QString::fromLatin1(longForm)});
    table.append({QStringLiteral("let's"), QStringLiteral("let us"), Need::ClauseStart});
    return table;
}

struct ContractionIndex
{
    QList<Contraction> table = buildContractions();
    QHash<QString, QList<qsizetype>> byShort;
    QHash<QString, QList<qsizetype>> byLong;
};

const ContractionIndex &contractions()
{
    static const ContractionIndex index = [] {
        ContractionIndex built;
        for (qsizetype i = 0; i < built.table.size(); ++i) {
            built.byShort[built.table.at(i).shortForm].append(i);
            built.byLong[built.table.at(i).longForm].append(i);
        }
        return built;
    }();
    return index;
}

bool pastParticiple(const QString &word)
{
    // Only forms that differ from the plain verb: "I'd come" is "I would come".
    static const QSet<QString> irregular = [] {
        const QStringList words = wordList(
            "been got gotten done gone had made seen said told found lost bought brought thought taught caught left "
            "met heard kept slept sent spent won sold felt built paid understood known shown grown flown thrown drawn "
            "worn eaten taken given written spoken broken chosen driven forgotten fallen ridden hidden stolen woken "
            "begun drunk sung swum used died");
        return QSet<QString>(words.begin(), words.end());
    }();
    return irregular.contains(word)
        || (word.size() >= 4 && word.endsWith(QLatin1String("ed")) && !word.endsWith(QLatin1String("eed")));
}

// The word that decides a reading, past the adverbs that may stand between:
// "I've never seen", "I'd never do".
QString headWord(const QStringList &after)
{
    static const QSet<QString> adverbs{QStringLiteral("not"),  QStringLiteral("never"),  QStringLiteral("already"),
                                       QStringLiteral("just"), QStringLiteral("ever"),   QStringLiteral("always"),
                                       QStringLiteral("also"), QStringLiteral("still"),  QStringLiteral("finally")};
    const auto head = std::find_if(after.begin(), after.end(), [](const QString &word) { return !adverbs.contains(word); });
    return head == after.end() ? QString() : *head;
}

bool fits(const Contraction &contraction, const QStringList &after, bool clauseStart)
{
    const QString head = headWord(after);
    switch (contraction.need) {
    case Need::Any:
        return true;
    case Need::HelpingVerb:
        // "You had better go" is "You'd better go".
        return pastParticiple(head)
            || (head == QLatin1String("better") && contraction.longForm.endsWith(QLatin1String(" had")));
    case Need::NotPerfect:
        return head != QLatin1String("been") && head != QLatin1String("got") && head != QLatin1String("gotten")
            && head != QLatin1String("had");
    case Need::NotParticiple:
        return !pastParticiple(head);
    case Need::ClauseStart:
        return clauseStart;
    }
    return false;
}

struct Word
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString folded; // case-folded, with a plain apostrophe
};

QList<Word> wordsIn(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("[\\p{L}\\p{M}]+(?:['\u2019][\\p{L}\\p{M}]+)*"));
    QList<Word> words;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words.append({match.capturedStart(), match.capturedEnd(),
                      match.captured().toCaseFolded().replace(QChar(0x2019), QLatin1Char('\''))});
    }
    return words;
}

bool adjacent(const QString &text, const Word &first, const Word &second)
{
    const QStringView between = QStringView(text).mid(first.end, second.start - first.end);
    return !between.isEmpty() && std::all_of(between.begin(), between.end(), [](QChar c) { return c.isSpace(); });
}

QStringList foldedAfter(const QList<Word> &words, qsizetype from)
{
    QStringList after;
    for (qsizetype i = from; i < words.size(); ++i)
        after.append(words.at(i).folded);
    return after;
}

bool startsClause(const QString &text, qsizetype at)
{
    const QString before = text.left(at).trimmed();
    return before.isEmpty() || QStringLiteral(".!?,;:\"\u201C\u201E\u00AB(").contains(before.back());
}

// The learner's words, with the full forms of the contractions among them:
// a form is only worth trying when the answer holds one of its words.
QSet<QString> answerVocabulary(const QString &answer)
{
    QSet<QString> vocabulary;
    for (const Word &word : wordsIn(answer)) {
        vocabulary.insert(word.folded);
        for (const qsizetype index : contractions().byShort.value(word.folded)) {
            for (const QString &part : contractions().table.at(index).longForm.split(QLatin1Char(' ')))
                vocabulary.insert(part);
        }
    }
    return vocabulary;
}

bool sharesAWord(const QString &form, const QSet<QString> &vocabulary)
{
    const QStringList parts = form.split(QLatin1Char(' '));
    return std::any_of(parts.begin(), parts.end(), [&vocabulary](const QString &part) { return vocabulary.contains(part); });
}

// A folded form written as the text it replaces: in capitals or with a capital
// where that began with one, the pronoun I, and the variant's own apostrophe.
QString cased(QString form, QStringView original, QChar apostrophe)
{
    if (form == QLatin1String("i") || form.startsWith(QLatin1String("i ")) || form.startsWith(QLatin1String("i'")))
        form[0] = QLatin1Char('I');
    form.replace(QLatin1Char('\''), apostrophe);
    if (original.size() > 1 && original.toString().toUpper() == original)
        return form.toUpper();
    if (!original.isEmpty() && original.front().isUpper())
        form[0] = form.at(0).toUpper();
    return form;
}

// A stretch of the variant and the other forms it may take.
struct Site
{
    qsizetype start = 0;
    qsizetype end = 0;
    QStringList forms;
};

void addSite(QList<Site> &sites, const QString &text, qsizetype start, qsizetype end, const QList<qsizetype> &indexes,
             const QStringList &after, bool clauseStart, bool expanding, const QSet<QString> &vocabulary, QChar apostrophe)
{
    Site site{start, end, {}};
    for (const qsizetype index : indexes) {
        const Contraction &contraction = contractions().table.at(index);
        const QString &form = expanding ? contraction.longForm : contraction.shortForm;
        if (fits(contraction, after, clauseStart) && sharesAWord(form, vocabulary))
            site.forms.append(cased(form, QStringView(text).mid(start, end - start), apostrophe));
    }
    if (!site.forms.isEmpty())
        sites.append(site);
}

// Step one: each contraction of the variant spelt out, "What's" as "What is".
QList<Site> expansionSites(const QString &text, const QSet<QString> &vocabulary, QChar apostrophe)
{
    const QList<Word> words = wordsIn(text);
    QList<Site> sites;
    for (qsizetype i = 0; i < words.size(); ++i) {
        addSite(sites, text, words.at(i).start, words.at(i).end, contractions().byShort.value(words.at(i).folded),
                foldedAfter(words, i + 1), true, true, vocabulary, apostrophe);
    }
    return sites;
}

// Step two: each full form contracted, "When is" as "When's", "cannot" as "can't".
QList<Site> contractionSites(const QString &text, const QSet<QString> &vocabulary, QChar apostrophe)
{
    const QList<Word> words = wordsIn(text);
    QList<Site> sites;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &word = words.at(i);
        addSite(sites, text, word.start, word.end, contractions().byLong.value(word.folded), foldedAfter(words, i + 1),
                startsClause(text, word.start), false, vocabulary, apostrophe);
        if (i + 1 >= words.size() || !adjacent(text, word, words.at(i + 1)))
            continue;
        QList<qsizetype> pairs = contractions().byLong.value(word.folded + QLatin1Char(' ') + words.at(i + 1).folded);
        const bool clauseGoesOn = i + 2 < words.size() && adjacent(text, words.at(i + 1), words.at(i + 2));
        pairs.removeIf([clauseGoesOn](qsizetype index) { return contractions().table.at(index).subject && !clauseGoesOn; });
        addSite(sites, text, word.start, words.at(i + 1).end, pairs, foldedAfter(words, i + 2),
                startsClause(text, word.start), false, vocabulary, apostrophe);
    }
    return sites;
}

// The texts with some sites changed, every combination of sites that do not
// overlap, up to the bound; the text itself is not among them.
QStringList withSites(const QString &text, const QList<Site> &sites)
{
    struct Choice
    {
        qsizetype end = 0;
        QList<std::pair<qsizetype, qsizetype>> picks; // site, form
    };
    QList<Choice> choices{Choice{}};
    for (qsizetype s = 0; s < sites.size(); ++s) {
        const qsizetype count = choices.size();
        for (qsizetype c = 0; c < count; ++c) {
            for (qsizetype f = 0; f < sites.at(s).forms.size() && choices.size() <= kMaxForms; ++f) {
                if (choices.at(c).end > sites.at(s).start)
                    break;
                Choice next = choices.at(c);
                next.end = sites.at(s).end;
                next.picks.append({s, f});
                choices.append(next);
            }
        }
    }
    QStringList texts;
    for (qsizetype c = 1; c < choices.size(); ++c) {
        QString rendered;
        qsizetype from = 0;
        for (const auto &[s, f] : choices.at(c).picks) {
            rendered += QStringView(text).mid(from, sites.at(s).start - from) + sites.at(s).forms.at(f);
            from = sites.at(s).end;
        }
        texts.append(rendered + QStringView(text).mid(from));
    }
    return texts;
}

} // namespace

QStringList contractionForms(const QString &variant, const QString &answer)
{
    const QSet<QString> vocabulary = answerVocabulary(answer);
    const QChar apostrophe = variant.contains(QChar(0x2019)) ? QChar(0x2019) : QLatin1Char('\'');
    QStringList forms;
    const auto add = [&forms, &variant](const QString &form) {
        if (form != variant && !forms.contains(form) && forms.size() < kMaxForms)
            forms.append(form);
    };
    // Spelt out first, then contracted, so that "It isn't" also reaches "It's not".
    const QStringList expanded = QStringList{variant} + withSites(variant, expansionSites(variant, vocabulary, apostrophe));
    for (const QString &text : expanded) {
        add(text);
        for (const QString &form : withSites(text, contractionSites(text, vocabulary, apostrophe)))
            add(form);
    }
    return forms;
}

} // namespace Learning
