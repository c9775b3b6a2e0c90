#include "learning/model/contractions.h"

#include "learning/model/lessonrecords.h"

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
    // "'s" is no "is" before a participle that only makes a perfect: "It's been" is "It has been".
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
    // A question word, which the subject may follow: "Where've you been?"
    bool question = false;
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
        {"s", "has", "he she it that there what where who how why", Need::HelpingVerb},
        {"ve", "have", "i you we they who what where how why could should would might must", Need::HelpingVerb},
        {"ll", "will", "i you he she it we they that there who what", Need::Any},
        {"d", "would", "i you he she it we they that there who", Need::NotParticiple},
        {"d", "had", "i you he she it we they that there who", Need::HelpingVerb},
    };
    static const QSet<QString> questionWords{QStringLiteral("what"), QStringLiteral("where"), QStringLiteral("who"),
                                             QStringLiteral("how"),  QStringLiteral("when"),  QStringLiteral("why")};
    QList<Contraction> table;
    for (const Verb &row : verbs) {
        for (const QString &subject : wordList(row.subjects)) {
            table.append({QString(subject + QLatin1Char('\'') + QLatin1String(row.suffix)),
                          QString(subject + QLatin1Char(' ') + QLatin1String(row.verb)), row.need, true,
                          questionWords.contains(subject)});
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
    // By the short form without its apostrophe: "dont", "its".
    QHash<QString, QList<qsizetype>> byBare;
};

const ContractionIndex &contractions()
{
    static const ContractionIndex index = [] {
        ContractionIndex built;
        for (qsizetype i = 0; i < built.table.size(); ++i) {
            built.byShort[built.table.at(i).shortForm].append(i);
            built.byLong[built.table.at(i).longForm].append(i);
            built.byBare[QString(built.table.at(i).shortForm).remove(QLatin1Char('\''))].append(i);
        }
        return built;
    }();
    return index;
}

struct Word
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString folded; // case-folded, with a plain apostrophe
    bool capital = false;
    // Followed by the next word with nothing but white space between.
    bool joined = false;
};

QSet<QString> wordSet(const char *words)
{
    const QStringList list = wordList(words);
    return QSet<QString>(list.begin(), list.end());
}

// Irregular past participles written as the plain verb: "I'd come" is either
// "I would come" or "I had come".
const QSet<QString> &plainVerbParticiples()
{
    static const QSet<QString> words = wordSet(
        "become come run put read cut hit hurt let set shut cost quit spread bet burst cast overcome rid split upset "
        "broadcast");
    return words;
}

const QSet<QString> &irregularParticiples()
{
    static const QSet<QString> words = wordSet(
        "arisen awoken been borne beaten begun bent bitten bled blown broken bred brought built burnt bought caught "
        "chosen clung crept dealt dug done drawn dreamt drunk driven eaten fallen fed felt fought found fled flung "
        "flown forbidden forgotten forgiven frozen got gotten given gone ground grown hung had heard hidden held kept "
        "knelt known laid led leant leapt learnt left lent lain lit lost made meant met mistaken misunderstood "
        "overtaken overheard overslept paid proven ridden rung risen said sawn seen sought sold sent sewn shaken shone "
        "shot shown shrunk sung sunk sat slain slept slid slung smelt sown spoken sped spelt spent spilt spun spat "
        "spoilt sprung stood stolen stuck stung stunk struck strung sworn swept swollen swum swung taken taught torn "
        "told thought thrown trodden understood undertaken undone woken worn woven wept won wound withdrawn written "
        "agreed freed guaranteed")
        .unite(plainVerbParticiples());
    return words;
}

// Words in -ed that are no verb forms.
const QSet<QString> &edNonVerbs()
{
    static const QSet<QString> words =
        wordSet("hundred sacred naked wicked kindred hatred rugged ragged jagged wretched beloved infrared");
    return words;
}

bool pastParticiple(const Word &word)
{
    // "It's Fred" names someone.
    if (word.capital)
        return false;
    const QString &text = word.folded;
    if (irregularParticiples().contains(text))
        return true;
    if (text.size() < 4 || !text.endsWith(QLatin1String("ed")) || text.endsWith(QLatin1String("eed"))
        || edNonVerbs().contains(text))
        return false;
    // A verb's stem holds a vowel: "shred" and "sled" are no participles.
    const QStringView stem = QStringView(text).chopped(2);
    return std::any_of(stem.begin(), stem.end(), [](QChar c) { return QStringView(u"aeiouy").contains(c); });
}

// Participles that read as adjectives after "be": "He's tired" is "He is
// tired", and "has" or "had" comes before them only with an object.
const QSet<QString> &adjectivalParticiples()
{
    static const QSet<QString> words = wordSet(
        "tired married bored excited interested worried surprised scared frightened pleased annoyed amazed confused "
        "disappointed embarrassed exhausted relaxed satisfied shocked stressed terrified delighted depressed "
        "divorced engaged retired qualified experienced talented crowded located based supposed drunk born dressed "
        "tanned called named");
    return words;
}

// Participles of verbs that take no object and make no state: "What's happened?"
// is "What has happened?", never "What is happened?".
const QSet<QString> &perfectOnlyParticiples()
{
    static const QSet<QString> words = wordSet(
        "been gone come become got gotten had happened arrived died occurred appeared disappeared fallen risen arisen "
        "slept stayed waited rained snowed begun cost quit sat stood lain existed travelled traveled lived");
    return words;
}

// Words after a participle that leave it without an object.
const QSet<QString> &objectlessFollowers()
{
    static const QSet<QString> words = wordSet(
        "of to with about at in on by for from and or but because so that than now today again too very enough yet "
        "here there out up");
    return words;
}

// The word that decides a reading, past the adverbs that may stand between
// ("I've never seen") and, after a question word, past a subject of up to
// three words ("Where've you been?", "Where's the dog gone?").
qsizetype headIndex(const QList<Word> &words, qsizetype from, bool question)
{
    static const QSet<QString> adverbs =
        wordSet("not never already just ever always also still finally really only even often recently probably");
    qsizetype at = from;
    while (at < words.size() && adverbs.contains(words.at(at).folded))
        ++at;
    if (!question || at >= words.size() || pastParticiple(words.at(at)))
        return at;
    constexpr qsizetype kSubjectWords = 3;
    for (qsizetype word = at; word < std::min(words.size() - 1, at + kSubjectWords) && words.at(word).joined; ++word) {
        if (pastParticiple(words.at(word + 1)))
            return word + 1;
    }
    return at;
}

// "has", "have" or "had" as a helping verb before the word at head.
bool perfectReading(const QList<Word> &words, qsizetype head)
{
    if (head >= words.size() || !pastParticiple(words.at(head)))
        return false;
    if (!adjectivalParticiples().contains(words.at(head).folded))
        return true;
    const bool objectFollows = words.at(head).joined && head + 1 < words.size()
        && !objectlessFollowers().contains(words.at(head + 1).folded);
    return objectFollows;
}

bool fits(const Contraction &contraction, const QList<Word> &words, qsizetype from, bool clauseStart)
{
    const qsizetype head = headIndex(words, from, contraction.question);
    const QString headText = head < words.size() ? words.at(head).folded : QString();
    switch (contraction.need) {
    case Need::Any:
        return true;
    case Need::HelpingVerb:
        // "You had better go" is "You'd better go".
        if (headText == QLatin1String("better"))
            return contraction.longForm.endsWith(QLatin1String(" had"));
        return perfectReading(words, head);
    case Need::NotPerfect:
        return !perfectOnlyParticiples().contains(headText);
    case Need::NotParticiple:
        // "You'd better go" is never "You would better go".
        return headText != QLatin1String("better")
            && !(head < words.size() && pastParticiple(words.at(head)) && !plainVerbParticiples().contains(headText));
    case Need::ClauseStart:
        return clauseStart;
    }
    return false;
}

// The words, numbers and symbols of a text: "I'm 30" has a word after "I'm".
QList<Word> wordsIn(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("[\\p{L}\\p{M}\\p{N}]+(?:'[\\p{L}\\p{M}]+)*|\\p{S}"));
    const QString plain = plainApostrophes(text);
    QList<Word> words;
    for (auto it = pattern.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString word = match.captured();
        words.append({match.capturedStart(), match.capturedEnd(), word.toCaseFolded(), word.at(0).isUpper(), false});
    }
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QStringView between = QStringView(plain).mid(words.at(i).end, words.at(i + 1).start - words.at(i).end);
        words[i].joined = !between.isEmpty()
            && std::all_of(between.begin(), between.end(), [](QChar c) { return c.isSpace(); });
    }
    return words;
}

bool startsClause(const QString &text, qsizetype at)
{
    const QString before = text.left(at).trimmed();
    return before.isEmpty() || QStringLiteral(".!?,;:\"\u201C\u201E\u00AB(").contains(before.back());
}

// The learner's words, with the full forms of the English contractions among them:
// a form is only worth trying when the answer holds one of its words. A
// contraction typed without its apostrophe ("dont") counts as one, so that the
// answer is judged against the contracted form and the apostrophe named.
QSet<QString> answerVocabulary(const QString &answer, bool german)
{
    QSet<QString> vocabulary;
    for (const Word &word : wordsIn(answer)) {
        vocabulary.insert(word.folded);
        if (german)
            continue;
        QList<qsizetype> indexes = contractions().byShort.value(word.folded);
        if (!word.folded.contains(QLatin1Char('\'')))
            indexes += contractions().byBare.value(word.folded);
        for (const qsizetype index : std::as_const(indexes)) {
            const Contraction &contraction = contractions().table.at(index);
            vocabulary.insert(contraction.shortForm);
            for (const QString &part : contraction.longForm.split(QLatin1Char(' ')))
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

// The words after the site, from "from" on, decide which readings fit.
void addSite(QList<Site> &sites, const QString &text, qsizetype start, qsizetype end, const QList<qsizetype> &indexes,
             const QList<Word> &words, qsizetype from, bool clauseStart, bool expanding, const QSet<QString> &vocabulary,
             QChar apostrophe)
{
    Site site{start, end, {}};
    for (const qsizetype index : indexes) {
        const Contraction &contraction = contractions().table.at(index);
        const QString &form = expanding ? contraction.longForm : contraction.shortForm;
        if (fits(contraction, words, from, clauseStart) && sharesAWord(form, vocabulary))
            site.forms.append(cased(form, QStringView(text).mid(start, end - start), apostrophe));
    }
    if (!site.forms.isEmpty())
        sites.append(site);
}

// Words that open a noun phrase, so that its noun may take 's.
const QSet<QString> &determiners()
{
    static const QSet<QString> words = wordSet("the a an my your his her its our their this that every each no another");
    return words;
}

// Words that take no 's as a noun does: "This is" is never "This's".
const QSet<QString> &noNouns()
{
    static const QSet<QString> words =
        wordSet("i you we they me him us them this these those which whose all both each either neither some any many "
                "much more most few several such so nor not and but or if as than because since");
    return words;
}

// The start of the noun phrase that the word at "at" ends, stem being that word
// case-folded and without its 's, or -1: a name or a capitalised noun ("Tom",
// "Dinner"), or a noun after its determiner and up to two more words ("our
// flight", "the bus stop"). After a hissing sound 's is written for an owner
// alone: "the bus's door", never "the bus's late".
qsizetype nounPhraseStart(const QList<Word> &words, qsizetype at, const QString &stem)
{
    static const QRegularExpression letters(QStringLiteral("^\\p{L}+$"));
    static const QStringList hissing = wordList("s x z sh ch ce se ge");
    if (!letters.match(stem).hasMatch() || noNouns().contains(stem)
        || std::any_of(hissing.begin(), hissing.end(), [&stem](const QString &end) { return stem.endsWith(end); }))
        return -1;
    constexpr qsizetype kModifiers = 2;
    for (qsizetype before = at - 1; before >= std::max<qsizetype>(0, at - 1 - kModifiers) && words.at(before).joined;
         --before) {
        const QString &word = words.at(before).folded;
        // An owner opens the phrase too: "Tom's brother is here."
        const bool owner = word.endsWith(QLatin1String("'s")) && !contractions().byShort.contains(word);
        if (determiners().contains(word) || owner)
            return before;
        if (words.at(before).capital || noNouns().contains(word) || !letters.match(word).hasMatch())
            break;
    }
    return words.at(at).capital ? at : -1;
}

// Whether the noun phrase from "start" on opens a clause, where its 's may be a
// verb: in "We meet at Tom's on Friday" it is an owner's.
bool subjectPosition(const QString &text, const QList<Word> &words, qsizetype start)
{
    static const QSet<QString> openers =
        wordSet("and but or so because that if when while think know hope guess say says said");
    return startsClause(text, words.at(start).start)
        || (start > 0 && words.at(start - 1).joined && openers.contains(words.at(start - 1).folded));
}

// Words that begin nothing owned, so that a noun's 's before them is a verb:
// "Tom's here", "Our flight's on Friday", "The coffee's very strong".
const QSet<QString> &verbCues()
{
    static const QSet<QString> words = wordSet(
        "a an the my your his her its our their this that these those some no not never always already just still also "
        "really very too so quite rather here there out off up down away in on at from with for by about under near "
        "behind beside next into like outside inside upstairs downstairs over more less as now today tonight tomorrow "
        "again");
    return words;
}

// Words said of a thing after "is" that may also stand before what is owned:
// "The coffee's strong." but "Tom's new car", "Tom's back hurts".
const QSet<QString> &predicatives()
{
    static const QSet<QString> words = wordSet(
        "home back late early ready strong weak hot cold warm cool fresh busy free happy sad angry hungry thirsty ill "
        "sick well fine good bad great nice right wrong sure sorry afraid asleep awake alone alive dead open full empty "
        "new old young big small little large long short tall high low fast slow quick easy difficult hard expensive "
        "cheap clean dirty quiet loud dark light heavy beautiful pretty ugly rich poor safe dangerous important "
        "interesting boring funny friendly kind lovely perfect");
    return words;
}

// Whether the phrase stops after the word at "at": the text ends, a mark
// follows, or a word that goes on with no owned thing ("strong today",
// "coming home").
bool phraseEndsAfter(const QList<Word> &words, qsizetype at)
{
    static const QSet<QString> joins = wordSet("and but or because than enough home back");
    return at + 1 >= words.size() || !words.at(at).joined || verbCues().contains(words.at(at + 1).folded)
        || joins.contains(words.at(at + 1).folded);
}

// Whether a noun's 's is a verb, by the word at "next": an owner's 's goes on
// with the thing owned ("Tom's book is red", "The coffee's taste").
bool verbAfterNoun(const QList<Word> &words, qsizetype next)
{
    if (next >= words.size() || !words.at(next - 1).joined)
        return false;
    const Word &word = words.at(next);
    // "My name's Anna." but "Tom's English teacher".
    if (word.capital)
        return phraseEndsAfter(words, next);
    if (verbCues().contains(word.folded))
        return true;
    if (pastParticiple(word))
        return perfectOnlyParticiples().contains(word.folded) || phraseEndsAfter(words, next);
    const bool comparing = word.joined && next + 1 < words.size() && words.at(next + 1).folded == QLatin1String("than");
    // "The coffee's getting cold."
    const bool progressive = word.folded.size() > 4 && word.folded.endsWith(QLatin1String("ing"));
    const bool saidAfter = word.joined && next + 1 < words.size() && predicatives().contains(words.at(next + 1).folded)
        && phraseEndsAfter(words, next + 1);
    // "My sister's 12."
    const bool number = word.folded.front().isDigit();
    return comparing || (progressive && saidAfter)
        || ((progressive || number || predicatives().contains(word.folded)) && phraseEndsAfter(words, next));
}

// The readings of 's after a noun, as the pronouns have them: "is", and "has" before a participle.
QList<Contraction> nounReadings(const QString &stem)
{
    const QString shortForm = stem + QLatin1String("'s");
    return {{shortForm, stem + QLatin1String(" is"), Need::NotPerfect, true, false},
            {shortForm, stem + QLatin1String(" has"), Need::HelpingVerb, true, false}};
}

// A noun's 's spelt out where it is a verb, "The coffee's strong" as "The coffee is strong".
void addNounExpansion(QList<Site> &sites, const QString &text, const QList<Word> &words, qsizetype at,
                      const QSet<QString> &vocabulary)
{
    const Word &word = words.at(at);
    if (!word.folded.endsWith(QLatin1String("'s")) || contractions().byShort.contains(word.folded))
        return;
    const QString stem = word.folded.chopped(2);
    const qsizetype start = nounPhraseStart(words, at, stem);
    if (start < 0 || !subjectPosition(text, words, start) || !verbAfterNoun(words, at + 1))
        return;
    const QStringView original = QStringView(text).mid(word.start, word.end - word.start);
    const bool capitals = original.size() > 2 && original.toString().toUpper() == original;
    Site site{word.start, word.end, {}};
    for (const Contraction &reading : nounReadings(stem)) {
        const QString verb = reading.longForm.section(QLatin1Char(' '), 1);
        if (sharesAWord(reading.longForm, vocabulary) && fits(reading, words, at + 1, false))
            site.forms.append(original.chopped(2) + QLatin1Char(' ') + (capitals ? verb.toUpper() : verb));
    }
    if (!site.forms.isEmpty())
        sites.append(site);
}

// A noun's "is" or "has" contracted, "Our flight is on Friday" as "Our flight's on Friday".
void addNounContraction(QList<Site> &sites, const QString &text, const QList<Word> &words, qsizetype at,
                        const QSet<QString> &vocabulary, QChar apostrophe)
{
    const Word &word = words.at(at);
    const QString shortForm = word.folded + QLatin1String("'s");
    const bool clauseGoesOn = at + 2 < words.size() && words.at(at + 1).joined;
    if (!word.joined || !clauseGoesOn || !vocabulary.contains(shortForm) || contractions().byShort.contains(shortForm)
        || nounPhraseStart(words, at, word.folded) < 0)
        return;
    for (const Contraction &reading : nounReadings(word.folded)) {
        if (reading.longForm.section(QLatin1Char(' '), 1) == words.at(at + 1).folded
            && fits(reading, words, at + 2, false)) {
            const qsizetype end = words.at(at + 1).end;
            const QStringView original = QStringView(text).mid(word.start, end - word.start);
            const bool capitals = original.toString().toUpper() == original;
            sites.append({word.start, end,
                          {text.mid(word.start, word.end - word.start) + apostrophe
                           + (capitals ? QLatin1Char('S') : QLatin1Char('s'))}});
        }
    }
}

// Step one: each contraction of the variant spelt out, "What's" as "What is".
QList<Site> expansionSites(const QString &text, const QSet<QString> &vocabulary, QChar apostrophe)
{
    const QList<Word> words = wordsIn(text);
    QList<Site> sites;
    for (qsizetype i = 0; i < words.size(); ++i) {
        addSite(sites, text, words.at(i).start, words.at(i).end, contractions().byShort.value(words.at(i).folded),
                words, i + 1, true, true, vocabulary, apostrophe);
        addNounExpansion(sites, text, words, i, vocabulary);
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
        addSite(sites, text, word.start, word.end, contractions().byLong.value(word.folded), words, i + 1,
                startsClause(text, word.start), false, vocabulary, apostrophe);
        if (i + 1 >= words.size() || !word.joined)
            continue;
        QList<qsizetype> pairs = contractions().byLong.value(word.folded + QLatin1Char(' ') + words.at(i + 1).folded);
        const bool clauseGoesOn = i + 2 < words.size() && words.at(i + 1).joined;
        pairs.removeIf([clauseGoesOn](qsizetype index) { return contractions().table.at(index).subject && !clauseGoesOn; });
        addSite(sites, text, word.start, words.at(i + 1).end, pairs, words, i + 2, startsClause(text, word.start), false,
                vocabulary, apostrophe);
        addNounContraction(sites, text, words, i, vocabulary, apostrophe);
    }
    return sites;
}

// A German preposition fused with its article: "im" is "in dem".
struct Fusion
{
    QString shortForm;
    QString preposition;
    QString article;
    QString whole; // preposition and article
};

const QList<Fusion> &fusions()
{
    static const QList<Fusion> list = [] {
        QList<Fusion> built;
        for (const QString &row : wordList("im:in:dem am:an:dem ins:in:das ans:an:das zum:zu:dem zur:zu:der "
                                           "beim:bei:dem vom:von:dem")) {
            const QStringList parts = row.split(QLatin1Char(':'));
            built.append({parts.at(0), parts.at(1), parts.at(2), parts.at(1) + QLatin1Char(' ') + parts.at(2)});
        }
        return built;
    }();
    return list;
}

QSet<QString> foldedSet(const QStringList &phrases)
{
    QSet<QString> set;
    for (const QString &phrase : phrases)
        set.insert(phrase.toCaseFolded());
    return set;
}

// Set phrases whose fused form says something of its own: "zum Beispiel" is
// never "zu dem Beispiel", and "im Moment" is now where "in dem Moment" is then.
const QSet<QString> &setPhrases()
{
    static const QSet<QString> phrases = foldedSet(
        {QStringLiteral("zum Beispiel"), QStringLiteral("zum Glück"), QStringLiteral("zum Schluss"),
         QStringLiteral("zum Teil"), QStringLiteral("zum Spaß"), QStringLiteral("zum Wohl"), QStringLiteral("zum Mal"),
         QStringLiteral("zum Mitnehmen"), QStringLiteral("zur Zeit"), QStringLiteral("zur Verfügung"),
         QStringLiteral("im Allgemeinen"), QStringLiteral("im Grunde"), QStringLiteral("im Voraus"),
         QStringLiteral("im Übrigen"), QStringLiteral("im Gegenteil"), QStringLiteral("im Moment"),
         QStringLiteral("im Augenblick"), QStringLiteral("im Prinzip"), QStringLiteral("im Wesentlichen"),
         QStringLiteral("im Nu"), QStringLiteral("im Ernst"), QStringLiteral("im Freien"), QStringLiteral("im Laufe"),
         QStringLiteral("am Ende"), QStringLiteral("am Anfang")});
    return phrases;
}

// The noun an article governs from "from" on, past adjectives with the ending
// it gives them and the words that grade them ("im ganz neuen Haus"), or -1:
// in "das Haus, in dem ich wohne" the article is a relative pronoun.
qsizetype governedNoun(const QList<Word> &words, qsizetype from, const QString &article)
{
    static const QSet<QString> grading = wordSet("sehr ganz so besonders ziemlich recht");
    constexpr qsizetype kAdjectives = 3;
    const QLatin1String ending(article == QLatin1String("das") ? "e" : "en");
    for (qsizetype at = from; at < std::min(words.size(), from + kAdjectives + 1); ++at) {
        if (!words.at(at - 1).joined)
            return -1;
        if (words.at(at).capital)
            return at;
        if (!grading.contains(words.at(at).folded) && !words.at(at).folded.endsWith(ending))
            return -1;
    }
    return -1;
}

// A relative clause after the noun makes its article point ahead, and a
// pointing article stays whole: "in dem Haus, in dem ich wohne".
bool relativeClauseFollows(const QString &text, const QList<Word> &words, qsizetype noun)
{
    static const QSet<QString> relatives =
        wordSet("der die das dem den denen dessen deren welcher welche welches welchem welchen wo");
    static const QSet<QString> prepositions =
        wordSet("in an auf aus bei mit nach von zu für über unter vor hinter neben zwischen durch gegen um ohne");
    qsizetype at = noun + 1;
    if (at >= words.size())
        return false;
    const QStringView between = QStringView(text).mid(words.at(noun).end, words.at(at).start - words.at(noun).end);
    if (!between.contains(u','))
        return false;
    if (prepositions.contains(words.at(at).folded) && at + 1 < words.size())
        ++at;
    return relatives.contains(words.at(at).folded);
}

// Whether the fused and the whole form say the same before the words from
// "from" on; start is where the preposition stands in text.
bool fusionFits(const Fusion &fusion, const QString &text, const QList<Word> &words, qsizetype from, qsizetype start,
                bool expanding)
{
    const qsizetype noun = governedNoun(words, from, fusion.article);
    if (noun < 0)
        return false;
    // "am liebsten Kuchen" grades, with no article in it; "am ersten Tag" counts.
    const QString &first = words.at(from).folded;
    if (expanding && fusion.shortForm == QLatin1String("am") && noun > from && first != QLatin1String("ersten")
        && (first.endsWith(QLatin1String("sten")) || first.endsWith(QStringLiteral("ßten"))))
        return false;
    const QString &nounText = words.at(noun).folded;
    static const QSet<QString> genitives = wordSet("der des eines einer dieses dieser");
    const bool genitiveFollows =
        noun + 1 < words.size() && words.at(noun).joined && genitives.contains(words.at(noun + 1).folded);
    // "am Ende der Straße" is a place, where "am Ende" alone is "finally".
    const bool place = (nounText == QLatin1String("ende") || nounText == QLatin1String("anfang")) && genitiveFollows;
    if (setPhrases().contains(fusion.shortForm + QLatin1Char(' ') + nounText) && !place)
        return false;
    if (expanding)
        return true;
    // After a comma the article is most likely a relative pronoun: "der Tag, an dem Anna kam".
    return !text.left(start).trimmed().endsWith(QLatin1Char(',')) && !relativeClauseFollows(text, words, noun);
}

// The forms looked for are all ASCII, so folding A to Z alone is enough, and
// far cheaper than folding the whole text.
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

// Whether the variant and the answer may hold a fused form and its whole one
// between them: most German answers hold neither, and no words are read then.
bool mayFuse(const QString &variant, const QString &answer)
{
    const QString requested = asciiLower(variant);
    const QString typed = asciiLower(answer.simplified());
    return std::any_of(fusions().begin(), fusions().end(), [&](const Fusion &fusion) {
        return (requested.contains(fusion.shortForm) && typed.contains(fusion.whole))
            || (requested.contains(fusion.whole) && typed.contains(fusion.shortForm));
    });
}

// German, step one: each fused form spelt out, "im Garten" as "in dem Garten".
QList<Site> fusionExpansionSites(const QString &text, const QSet<QString> &vocabulary)
{
    const QList<Word> words = wordsIn(text);
    QList<Site> sites;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const Word &word = words.at(i);
        for (const Fusion &fusion : fusions()) {
            // "im Garten unter dem Baum" holds "dem" but no "in dem".
            if (word.folded == fusion.shortForm && vocabulary.contains(fusion.preposition)
                && vocabulary.contains(fusion.article) && fusionFits(fusion, text, words, i + 1, word.start, true)) {
                const QStringView original = QStringView(text).mid(word.start, word.end - word.start);
                sites.append({word.start, word.end, {cased(fusion.whole, original, QLatin1Char('\''))}});
            }
        }
    }
    return sites;
}

// German, step two: each preposition fused with its article, "zu dem Arzt" as "zum Arzt".
QList<Site> fusionSites(const QString &text, const QSet<QString> &vocabulary)
{
    const QList<Word> words = wordsIn(text);
    QList<Site> sites;
    for (qsizetype i = 0; i + 2 < words.size(); ++i) {
        const Word &word = words.at(i);
        if (!word.joined)
            continue;
        for (const Fusion &fusion : fusions()) {
            if (word.folded == fusion.preposition && words.at(i + 1).folded == fusion.article
                && vocabulary.contains(fusion.shortForm) && fusionFits(fusion, text, words, i + 2, word.start, false)) {
                const qsizetype end = words.at(i + 1).end;
                const QStringView original = QStringView(text).mid(word.start, end - word.start);
                sites.append({word.start, end, {cased(fusion.shortForm, original, QLatin1Char('\''))}});
            }
        }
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

QStringList contractionForms(const QString &variant, const QString &answer, const QString &language)
{
    const bool german = language == QLatin1String("de");
    if (german && !mayFuse(variant, answer))
        return {};
    const QSet<QString> vocabulary = answerVocabulary(answer, german);
    const QChar apostrophe = variant.contains(QChar(0x2019)) ? QChar(0x2019) : QLatin1Char('\'');
    QStringList forms;
    const auto add = [&forms, &variant](const QString &form) {
        if (form != variant && !forms.contains(form) && forms.size() < kMaxForms)
            forms.append(form);
    };
    // Spelt out first, then contracted, so that "It isn't" also reaches "It's not".
    const QList<Site> expansions =
        german ? fusionExpansionSites(variant, vocabulary) : expansionSites(variant, vocabulary, apostrophe);
    const QStringList expanded = QStringList{variant} + withSites(variant, expansions);
    for (const QString &text : expanded) {
        add(text);
        const QList<Site> sites = german ? fusionSites(text, vocabulary) : contractionSites(text, vocabulary, apostrophe);
        for (const QString &form : withSites(text, sites))
            add(form);
    }
    return forms;
}

bool isContraction(const QString &word)
{
    return contractions().byShort.contains(plainApostrophes(word.toCaseFolded()));
}

} // namespace Learning
