#include "learning/model/paraphrases.h"

#include "learning/model/lessonrecords.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace Learning {

namespace {

// Forms tried for all variants together, and the nearest of them kept: each
// kept form costs an alignment with the answer.
constexpr qsizetype kMaxForms = 32;
constexpr qsizetype kKeptForms = 4;
// Texts one variant takes with its synonyms swapped in.
constexpr qsizetype kMaxSynonymForms = 4;

QSet<QString> wordSet(const char16_t *words)
{
    const QStringList list = QString::fromUtf16(words).split(QLatin1Char(' '));
    return QSet<QString>(list.begin(), list.end());
}

struct Word
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString folded; // case-folded, with a plain apostrophe
    bool capital = false;
};

// A sentence read as its words; what stands between them tells whether it is
// one plain clause.
struct Sentence
{
    QString text; // composed, with plain apostrophes
    QList<Word> words;
    QList<qsizetype> commas; // the words a comma follows
    QString end; // what follows the last word
    // Nothing but words, commas and a closing full stop or exclamation mark.
    bool plain = false;
};

// The code point at at and the units it takes.
std::pair<char32_t, qsizetype> codePointAt(const QString &text, qsizetype at)
{
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(text.at(at), text.at(at + 1)), 2};
    return {text.at(at).unicode(), 1};
}

bool wordCharacter(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return QChar::isLetterOrNumber(c) || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// Read by hand rather than by pattern: every variant of every answer passes here.
Sentence sentenceOf(const QString &variant)
{
    Sentence sentence;
    sentence.text = plainApostrophes(variant.normalized(QString::NormalizationForm_C));
    const QString &text = sentence.text;
    const qsizetype size = text.size();
    const auto wordAt = [&](qsizetype at) { return at < size && wordCharacter(codePointAt(text, at).first); };
    const auto skipWord = [&](qsizetype at) {
        while (wordAt(at))
            at += codePointAt(text, at).second;
        return at;
    };
    // "7:30", "o'clock" and "E-Mail" are one word each, "p.m." too.
    static const QString joiners = QStringLiteral("'-:.");
    static const QString meridiem = QStringLiteral("aApP");
    for (qsizetype at = 0; at < size;) {
        if (!wordAt(at)) {
            at += codePointAt(text, at).second;
            continue;
        }
        const qsizetype start = at;
        if (at + 3 < size && meridiem.contains(text.at(at)) && text.at(at + 1) == QLatin1Char('.')
            && text.at(at + 2).toLower() == QLatin1Char('m') && text.at(at + 3) == QLatin1Char('.')) {
            at += 4;
        } else {
            at = skipWord(at);
            while (at + 1 < size && joiners.contains(text.at(at)) && wordAt(at + 1))
                at = skipWord(at + 1);
        }
        sentence.words.append({start, at, text.mid(start, at - start).toCaseFolded(), text.at(start).isUpper()});
    }
    if (sentence.words.isEmpty())
        return sentence;
    bool plain = QStringView(text).left(sentence.words.first().start).trimmed().isEmpty();
    for (qsizetype i = 0; i + 1 < sentence.words.size(); ++i) {
        const qsizetype from = sentence.words.at(i).end;
        const QStringView between = QStringView(text).mid(from, sentence.words.at(i + 1).start - from).trimmed();
        if (between == u",")
            sentence.commas.append(i);
        else if (!between.isEmpty())
            plain = false;
    }
    sentence.end = text.mid(sentence.words.last().end).trimmed();
    sentence.plain = plain && std::all_of(sentence.end.begin(), sentence.end.end(), [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char('!');
    });
    return sentence;
}

// The text of the words from to before to, as the sentence writes them.
QString piece(const Sentence &sentence, qsizetype from, qsizetype to)
{
    const qsizetype start = sentence.words.at(from).start;
    return sentence.text.mid(start, sentence.words.at(to - 1).end - start);
}

QString withCapital(QString text, bool capital)
{
    if (!text.isEmpty())
        text[0] = capital ? text.at(0).toUpper() : text.at(0).toLower();
    return text;
}

// What the answer shows of itself: its words, in order and as a set.
struct Cues
{
    QStringList words;
    QSet<QString> set;
    bool comma = false;

    QString first() const { return words.value(0); }
    bool has(const QStringList &folded) const
    {
        return std::all_of(folded.begin(), folded.end(), [this](const QString &word) { return set.contains(word); });
    }
};

Cues cuesOf(const QString &answer)
{
    Cues cues;
    for (const Word &word : sentenceOf(answer).words)
        cues.words.append(word.folded);
    cues.set = QSet<QString>(cues.words.begin(), cues.words.end());
    cues.comma = answer.contains(QLatin1Char(','));
    return cues;
}

// German --------------------------------------------------------------------

const QSet<QString> &germanPrepositions()
{
    static const QSet<QString> words = wordSet(u"in im ins an am ans auf aus bei beim mit nach seit von vom vor zu zum zur "
                                               u"unter \u00fcber neben hinter zwischen f\u00fcr gegen ohne um durch bis "
                                               u"gegen\u00fcber ab");
    return words;
}

const QSet<QString> &germanDeterminers()
{
    static const QSet<QString> words = wordSet(
        u"der die das den dem des ein eine einen einem einer eines dieser diese dieses diesen diesem jeder jede jedes "
        u"jeden jedem alle beide viele einige mein meine meinen meinem meiner meines dein deine deinen deinem deiner "
        u"deines sein seine seinen seinem seiner seines ihr ihre ihren ihrem ihrer ihres unser unsere unseren unserem "
        u"unserer unseres euer eure euren eurem eurer eures letzte letzten letzter letztes n\u00e4chste n\u00e4chsten "
        u"n\u00e4chster n\u00e4chstes");
    return words;
}

// A phrase opened so is no subject: "Den Ball", "Einem Kind", "Großen Hunger".
bool objectDeterminer(const QString &determiner)
{
    return determiner.endsWith(QLatin1String("en")) || determiner.endsWith(QLatin1String("em"));
}

const QSet<QString> &genitiveDeterminers()
{
    static const QSet<QString> words = wordSet(u"des eines meines deines seines ihres unseres eures");
    return words;
}

// Words that open a time phrase of their own: "jeden Morgen", "letzte Nacht", "eines Tages".
const QSet<QString> &germanTimeDeterminers()
{
    static const QSet<QString> words = wordSet(u"jeden jede jedes letzte letzten letztes n\u00e4chste n\u00e4chsten "
                                               u"n\u00e4chstes diese diesen dieses eines");
    return words;
}

const QSet<QString> &germanTimeNouns()
{
    static const QSet<QString> words = wordSet(
        u"montag dienstag mittwoch donnerstag freitag samstag sonntag januar februar m\u00e4rz april mai juni juli "
        u"august september oktober november dezember morgen vormittag mittag nachmittag abend nacht tag tage tagen "
        u"tages woche wochen wochenende monat monate monaten jahr jahre jahren stunde stunden minute minuten sekunde "
        u"sekunden sommer winter fr\u00fchling herbst anfang ende moment zeit uhr fr\u00fchst\u00fcck mittagessen "
        u"abendessen");
    return words;
}

// Who does it: "ich", "wir"; never anything else.
const QSet<QString> &subjectPronouns()
{
    static const QSet<QString> words = wordSet(u"ich du er wir man");
    return words;
}

// "sie", "es" and "ihr" name the one who does it or the one it is done to.
const QSet<QString> &eitherPronouns()
{
    static const QSet<QString> words = wordSet(u"sie es ihr");
    return words;
}

const QSet<QString> &objectPronouns()
{
    static const QSet<QString> words = wordSet(u"mich dich sich uns euch mir dir ihm ihn ihnen");
    return words;
}

// Adverbs that may stand first, the verb after them.
const QSet<QString> &germanAdverbs()
{
    static const QSet<QString> words = wordSet(
        u"heute morgen gestern \u00fcbermorgen vorgestern jetzt nun bald dann danach zuerst sp\u00e4ter "
        u"schlie\u00dflich endlich pl\u00f6tzlich oft manchmal abends morgens mittags nachmittags vormittags nachts "
        u"montags dienstags mittwochs donnerstags freitags samstags sonntags t\u00e4glich stundenlang hier dort links "
        u"rechts vielleicht deshalb deswegen darum daher trotzdem leider damals");
    return words;
}

// "dort drüben", "hier oben".
const QSet<QString> &placeParticles()
{
    static const QSet<QString> words = wordSet(u"dr\u00fcben oben unten hinten vorne");
    return words;
}

// Words that stay where they are and hold the phrase after them: "nicht die
// Sterne" or "nur Brot" are no phrase to put first.
const QSet<QString> &germanParticles()
{
    static const QSet<QString> words =
        wordSet(u"nicht auch noch schon sehr gern gerne wieder immer nur sogar erst fast ganz so");
    return words;
}

// A clause joined to another: the order of one clause alone is read.
const QSet<QString> &germanJoiners()
{
    static const QSet<QString> words = wordSet(u"und oder aber sondern denn weil dass wenn als ob obwohl bevor nachdem "
                                               u"w\u00e4hrend falls damit sodass wie");
    return words;
}

const QSet<QString> &copulas()
{
    static const QSet<QString> words =
        wordSet(u"bin bist ist sind seid war warst waren wart bleibe bleibst bleibt bleiben blieb blieben");
    return words;
}

const QSet<QString> &werdenForms()
{
    static const QSet<QString> words = wordSet(u"werde wirst wird werden werdet wurde wurdest wurden");
    return words;
}

bool germanNumber(const QString &folded)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+(?:[:.]\\d+)?$"));
    static const QRegularExpression compound(QStringLiteral(
        "^(?:ein|zwei|drei|vier|f\u00fcnf|sechs|sieben|acht|neun)und(?:zwanzig|drei\u00dfig|vierzig|f\u00fcnfzig|"
        "sechzig|siebzig|achtzig|neunzig)$"));
    static const QSet<QString> words = wordSet(
        u"null eins zwei zwo drei vier f\u00fcnf sechs sieben acht neun zehn elf zw\u00f6lf dreizehn vierzehn "
        u"f\u00fcnfzehn sechzehn siebzehn achtzehn neunzehn zwanzig drei\u00dfig vierzig f\u00fcnfzig sechzig siebzig "
        u"achtzig neunzig hundert einhundert tausend");
    if (folded.isEmpty())
        return false;
    if (folded.at(0).isDigit())
        return digits.match(folded).hasMatch();
    return words.contains(folded) || (folded.contains(QLatin1String("und")) && compound.match(folded).hasMatch());
}

bool functionWord(const QString &folded)
{
    return germanPrepositions().contains(folded) || germanDeterminers().contains(folded)
        || subjectPronouns().contains(folded) || eitherPronouns().contains(folded) || objectPronouns().contains(folded)
        || germanAdverbs().contains(folded) || germanParticles().contains(folded) || germanJoiners().contains(folded);
}

// An inflected adjective before its noun: "großen", "kleiner", "neue".
bool adjectiveLike(const Word &word)
{
    const QString &folded = word.folded;
    if (folded.size() < 3 || !std::all_of(folded.begin(), folded.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    const bool inflected = folded.endsWith(QLatin1Char('e')) || folded.endsWith(QLatin1String("en"))
        || folded.endsWith(QLatin1String("er")) || folded.endsWith(QLatin1String("es"))
        || folded.endsWith(QLatin1String("em"));
    return inflected && !functionWord(folded);
}

// The end of a noun phrase from at, or -1: an article, a number or an
// adjective, up to two more of them, then the noun.
qsizetype nominalEnd(const Sentence &sentence, qsizetype at, qsizetype end)
{
    const QList<Word> &words = sentence.words;
    if (at >= end)
        return -1;
    const Word &opener = words.at(at);
    // Inside a sentence a capital is a noun, never an adjective.
    if (!germanDeterminers().contains(opener.folded) && !germanNumber(opener.folded)
        && !(adjectiveLike(opener) && (at == 0 || !opener.capital)))
        return -1;
    qsizetype next = at + 1;
    for (int more = 0; more < 2 && next < end && !words.at(next).capital
         && (adjectiveLike(words.at(next)) || germanNumber(words.at(next).folded)
             || words.at(next).folded == QLatin1String("paar"));
         ++more)
        ++next;
    return next < end && words.at(next).capital ? next + 1 : -1;
}

// The end of a prepositional phrase from at, or -1: "am Montag", "mit uns",
// "um sieben Uhr", "seit zwei Jahren", "nach Hause", "nach links".
qsizetype prepositionalEnd(const Sentence &sentence, qsizetype at, qsizetype end)
{
    const QList<Word> &words = sentence.words;
    if (at + 1 >= end || !germanPrepositions().contains(words.at(at).folded))
        return -1;
    const Word &next = words.at(at + 1);
    if (next.capital)
        return at + 2;
    if (subjectPronouns().contains(next.folded) || eitherPronouns().contains(next.folded)
        || objectPronouns().contains(next.folded) || germanAdverbs().contains(next.folded)
        || placeParticles().contains(next.folded))
        return at + 2;
    qsizetype clock = at + 1;
    if (next.folded == QLatin1String("halb") || next.folded == QLatin1String("viertel"))
        ++clock;
    if (clock < end && germanNumber(words.at(clock).folded) && !words.at(clock).capital) {
        ++clock;
        if (clock < end && words.at(clock).folded == QLatin1String("uhr")) {
            ++clock;
            if (clock < end && germanNumber(words.at(clock).folded))
                ++clock;
            return clock;
        }
        return clock < end && words.at(clock).capital ? clock + 1 : clock;
    }
    return nominalEnd(sentence, at + 1, end);
}

enum class Kind {
    Invalid,
    Subject,    // "ich", "wir"
    Either,     // "sie", "es", "ihr"
    Object,     // "mich", "uns", "sich"
    Pointer,    // "das", "dies" standing alone
    Nominal,    // "der Termin", "Brot", "Anna"
    Time,       // "jeden Morgen", "eines Tages"
    Prepositional,
    Adverb,
    Particle,
    Tail,       // what closes the clause: "sehen", "besucht", "auf", "kalt"
};

struct Chunk
{
    qsizetype from = 0;
    qsizetype to = 0;
    Kind kind = Kind::Invalid;
    bool objectCase = false; // opened by "den", "einem" and the like
    bool genitive = false;
    // Its first word is written small inside a sentence; a noun or a name is not.
    bool small = true;
    bool movable = false;
};

Chunk adverbChunk(const Sentence &sentence, qsizetype at, qsizetype end)
{
    const QList<Word> &words = sentence.words;
    qsizetype to = at + 1;
    if (to < end && placeParticles().contains(words.at(to).folded)
        && (words.at(at).folded == QLatin1String("dort") || words.at(at).folded == QLatin1String("hier")
            || words.at(at).folded == QLatin1String("da")))
        ++to;
    return {at, to, Kind::Adverb};
}

Chunk nominalChunk(const Sentence &sentence, qsizetype at, qsizetype to)
{
    const QString &opener = sentence.words.at(at).folded;
    const bool time = germanTimeDeterminers().contains(opener) && germanTimeNouns().contains(sentence.words.at(to - 1).folded);
    Chunk chunk{at, to, time ? Kind::Time : Kind::Nominal};
    chunk.objectCase = !germanNumber(opener) && objectDeterminer(opener);
    chunk.genitive = genitiveDeterminers().contains(opener) && !time;
    return chunk;
}

// One phrase of the clause from at; the first word of a sentence is read by
// what it is, not by its capital.
Chunk chunkAt(const Sentence &sentence, qsizetype at, qsizetype end)
{
    const QList<Word> &words = sentence.words;
    const Word &word = words.at(at);
    const bool first = at == 0;
    if (word.capital && !first) {
        Chunk chunk{at, at + 1, Kind::Nominal};
        chunk.small = false;
        return chunk;
    }
    const QString &folded = word.folded;
    if (germanPrepositions().contains(folded)) {
        const qsizetype to = prepositionalEnd(sentence, at, end);
        if (to > 0)
            return {at, to, Kind::Prepositional};
    }
    if (folded == QLatin1String("da") && at + 1 < end && words.at(at + 1).folded == QStringLiteral("dr\u00fcben"))
        return adverbChunk(sentence, at, end);
    if (germanAdverbs().contains(folded))
        return adverbChunk(sentence, at, end);
    if (germanParticles().contains(folded))
        return {at, at + 1, Kind::Particle};
    if (subjectPronouns().contains(folded))
        return {at, at + 1, Kind::Subject};
    if (objectPronouns().contains(folded))
        return {at, at + 1, Kind::Object};
    const qsizetype nominal = nominalEnd(sentence, at, end);
    if (nominal > 0)
        return nominalChunk(sentence, at, nominal);
    if (eitherPronouns().contains(folded))
        return {at, at + 1, Kind::Either};
    if (folded == QLatin1String("das") || folded == QLatin1String("dies"))
        return {at, at + 1, Kind::Pointer};
    if (first) {
        // A name or a noun alone ("Anna", "Fußball"), or a word not listed.
        if (end > 1 && !words.at(1).capital) {
            Chunk chunk{0, 1, Kind::Nominal};
            chunk.small = false;
            return chunk;
        }
        return {};
    }
    // The rest closes the clause, with no noun left in it.
    if (std::any_of(words.begin() + at, words.begin() + end, [](const Word &w) { return w.capital; }))
        return {};
    return {at, end, Kind::Tail};
}

bool finiteVerb(const Word &word)
{
    return !word.capital && !functionWord(word.folded) && !germanNumber(word.folded);
}

// The clause as its first phrase, its verb and the phrases after it.
struct Clause
{
    Chunk first;
    qsizetype verb = 0;
    QList<Chunk> middle;
};

std::optional<Clause> clauseOf(const Sentence &sentence)
{
    const QList<Word> &words = sentence.words;
    const qsizetype end = words.size();
    if (!sentence.plain || !sentence.commas.isEmpty() || end < 3)
        return std::nullopt;
    // A phrase moved past "nur" or "auch" changes what they point at.
    static const QSet<QString> focus = wordSet(u"nur sogar erst auch");
    if (std::any_of(words.begin(), words.end(),
                    [](const Word &w) { return germanJoiners().contains(w.folded) || focus.contains(w.folded); }))
        return std::nullopt;
    Clause clause;
    clause.first = chunkAt(sentence, 0, end);
    clause.verb = clause.first.to;
    if (clause.first.kind == Kind::Invalid || clause.first.kind == Kind::Tail || clause.verb >= end
        || !finiteVerb(words.at(clause.verb)))
        return std::nullopt;
    for (qsizetype at = clause.verb + 1; at < end;) {
        const Chunk chunk = chunkAt(sentence, at, end);
        if (chunk.kind == Kind::Invalid)
            return std::nullopt;
        clause.middle.append(chunk);
        at = chunk.to;
    }
    // After "sein" or "bleiben" a noun phrase says what the subject is and
    // stays; after "werden" only where it helps another verb.
    const QString &verb = words.at(clause.verb).folded;
    const bool closed = !clause.middle.isEmpty() && clause.middle.last().kind == Kind::Tail;
    const bool copula = copulas().contains(verb) || (werdenForms().contains(verb) && !closed);
    for (qsizetype i = 0; i < clause.middle.size(); ++i) {
        Chunk &chunk = clause.middle[i];
        const Kind kind = chunk.kind;
        chunk.movable = kind == Kind::Prepositional || kind == Kind::Adverb || kind == Kind::Time
            || (kind == Kind::Nominal && !chunk.genitive && !copula);
        if (i > 0 && clause.middle.at(i - 1).kind == Kind::Particle)
            chunk.movable = false;
        // A name after a noun ("die Stadt Berlin") belongs to it.
        if (kind == Kind::Nominal && !chunk.small && i > 0 && words.at(clause.middle.at(i - 1).to - 1).capital
            && clause.middle.at(i - 1).kind != Kind::Tail) {
            chunk.movable = false;
            clause.middle[i - 1].movable = false;
        }
    }
    return clause;
}

bool pronounKind(Kind kind)
{
    return kind == Kind::Subject || kind == Kind::Either;
}

// The text of a phrase that leaves the front of the sentence.
QString leavingFront(const Sentence &sentence, const Chunk &chunk, const Word &verb)
{
    const QString text = piece(sentence, chunk.from, chunk.to);
    if (!chunk.small)
        return text;
    // "Sie werfen" is the polite "you" more often than "they"; "Sie ist" is "she".
    if (sentence.words.at(chunk.from).folded == QLatin1String("sie") && text.startsWith(QLatin1Char('S'))
        && (verb.folded.endsWith(QLatin1Char('n')) || verb.folded == QLatin1String("sind")))
        return text;
    return withCapital(text, false);
}

// Whether the answer opens with a word of these.
bool opensWithOneOf(const Cues &cues, const QList<Word> &words)
{
    return std::any_of(words.begin(), words.end(), [&cues](const Word &word) { return word.folded == cues.first(); });
}

// The clause with another phrase first, the verb second and the subject right
// after it; unstressed pronouns stay before a subject that is a noun.
QStringList germanOrders(const Sentence &sentence, const Cues &cues)
{
    // Every order opens with a phrase of the variant that the answer opens with.
    if (!opensWithOneOf(cues, sentence.words))
        return {};
    const std::optional<Clause> read = clauseOf(sentence);
    if (!read)
        return {};
    const Clause &clause = *read;
    const QList<Word> &words = sentence.words;
    const Chunk &first = clause.first;
    const auto firstAfterVerb = std::find_if(clause.middle.begin(), clause.middle.end(),
                                             [](const Chunk &chunk) { return chunk.kind != Kind::Object; });
    const Kind next = firstAfterVerb == clause.middle.end() ? Kind::Invalid : firstAfterVerb->kind;

    // Which phrase is the subject: the first one, or the one after the verb.
    bool topic = false;
    switch (first.kind) {
    case Kind::Prepositional:
    case Kind::Adverb:
    case Kind::Time:
        topic = true;
        break;
    case Kind::Subject:
        break;
    case Kind::Nominal:
    case Kind::Either:
    case Kind::Pointer:
        if (first.objectCase || next == Kind::Subject)
            topic = true;
        else if (next == Kind::Either)
            return {}; // "Den Hund sieht sie" and "Die Katze sieht sie" read both ways
        break;
    default:
        return {};
    }

    Chunk subject = first;
    if (topic) {
        if (!first.small || firstAfterVerb == clause.middle.end())
            return {};
        subject = *firstAfterVerb;
        if (!(pronounKind(subject.kind) || subject.kind == Kind::Pointer
              || (subject.kind == Kind::Nominal && !subject.objectCase && !subject.genitive)))
            return {};
    } else if (!pronounKind(subject.kind)
               && std::any_of(clause.middle.begin(), clause.middle.end(),
                              [](const Chunk &chunk) { return chunk.kind == Kind::Either; })) {
        return {}; // "Die Katze sieht sie": no order tells it from "Sie sieht die Katze"
    }

    // The pronouns that stay by the verb, and the rest of the middle in its order.
    QList<Chunk> pronouns;
    QList<Chunk> rest;
    const QList<Chunk> &middle = clause.middle;
    qsizetype at = 0;
    const auto takePronouns = [&] {
        for (; at < middle.size() && middle.at(at).kind == Kind::Object; ++at)
            pronouns.append(middle.at(at));
    };
    takePronouns();
    if (topic) {
        ++at; // the subject
        takePronouns();
    }
    for (; at < middle.size(); ++at)
        rest.append(middle.at(at));

    const Word &verb = words.at(clause.verb);
    const auto textOf = [&](const Chunk &chunk) -> QString {
        return chunk.from == 0 ? leavingFront(sentence, chunk, verb) : piece(sentence, chunk.from, chunk.to);
    };
    const auto arrange = [&](const Chunk &front, const QList<Chunk> &after) -> QString {
        QStringList parts{withCapital(piece(sentence, front.from, front.to), true), piece(sentence, clause.verb, clause.verb + 1)};
        const bool subjectFirst = front.from == subject.from;
        if (!subjectFirst && pronounKind(subject.kind))
            parts.append(textOf(subject));
        for (const Chunk &pronoun : pronouns)
            parts.append(textOf(pronoun));
        if (!subjectFirst && !pronounKind(subject.kind))
            parts.append(textOf(subject));
        for (const Chunk &chunk : after)
            parts.append(textOf(chunk));
        return parts.join(QLatin1Char(' ')) + sentence.end;
    };

    QStringList forms;
    if (topic) {
        rest.prepend(first);
        // The subject first again: "Ich lese am Abend." for "Am Abend lese ich."
        if (cues.first() == words.at(subject.from).folded)
            forms.append(arrange(subject, rest));
    }
    for (const Chunk &chunk : std::as_const(rest)) {
        if (!chunk.movable || cues.first() != words.at(chunk.from).folded)
            continue;
        // "Das Kind sieht die Katze" reads as the child seeing: a noun phrase
        // goes first only where its case or the pronoun after the verb says
        // who does it.
        if (chunk.kind == Kind::Nominal && !chunk.objectCase && subject.kind != Kind::Subject)
            continue;
        QList<Chunk> after = rest;
        after.removeIf([&chunk](const Chunk &other) { return other.from == chunk.from; });
        forms.append(arrange(chunk, after));
    }
    return forms;
}

// English ---------------------------------------------------------------------

const QSet<QString> &englishPronouns()
{
    static const QSet<QString> words = wordSet(u"i you he she it we they");
    return words;
}

const QSet<QString> &englishDeterminers()
{
    static const QSet<QString> words = wordSet(u"the a an my your his her its our their this that these those every each");
    return words;
}

const QSet<QString> &beForms()
{
    static const QSet<QString> words = wordSet(u"am is are was were");
    return words;
}

const QSet<QString> &modals()
{
    static const QSet<QString> words = wordSet(u"will would can could shall should may might must");
    return words;
}

enum Position { Front = 1, Middle = 2, End = 4 };

// Where each sentence adverb may stand. "always", "never", "really", "only"
// and the like never move: their place is their meaning.
int adverbPositions(const QString &folded)
{
    static const QHash<QString, int> positions{
        {QStringLiteral("suddenly"), Front | Middle},           {QStringLiteral("finally"), Front | Middle},
        {QStringLiteral("then"), Front | Middle},               {QStringLiteral("usually"), Front | Middle},
        {QStringLiteral("sometimes"), Front | Middle | End},    {QStringLiteral("often"), Front | Middle | End},
        {QStringLiteral("now"), Front | Middle | End},          {QStringLiteral("later"), Front | Middle | End},
        {QStringLiteral("first"), Front | Middle | End},
    };
    return positions.value(folded, 0);
}

const QSet<QString> &englishTimeNouns()
{
    static const QSet<QString> words = wordSet(
        u"morning mornings afternoon afternoons evening evenings night nights day days week weeks weekend weekends month "
        u"months year years hour hours minute minutes moment while noon midnight breakfast lunch dinner spring summer "
        u"autumn fall winter monday tuesday wednesday thursday friday saturday sunday mondays tuesdays wednesdays "
        u"thursdays fridays saturdays sundays january february march april may june july august september october "
        u"november december christmas easter");
    return words;
}

bool englishNumber(const QString &folded)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+(?:[:.]\\d+)?(?:st|nd|rd|th)?$"));
    static const QSet<QString> words = [] {
        QSet<QString> set = wordSet(u"zero one two three four five six seven eight nine ten eleven twelve thirteen "
                                    u"fourteen fifteen sixteen seventeen eighteen nineteen hundred");
        const QSet<QString> units = wordSet(u"one two three four five six seven eight nine");
        for (const QString &tens : wordSet(u"twenty thirty forty fifty sixty seventy eighty ninety")) {
            set.insert(tens);
            for (const QString &unit : units)
                set.insert(tens + QLatin1Char('-') + unit);
        }
        return set;
    }();
    if (!folded.isEmpty() && folded.at(0).isDigit())
        return digits.match(folded).hasMatch();
    return words.contains(folded);
}

const QSet<QString> &timePrepositions()
{
    static const QSet<QString> words = wordSet(u"at on in after before during for until");
    return words;
}

// Whether the words from to before to are a time phrase: "at seven o'clock",
// "in the evening", "on Monday", "for hours", "every morning", "today".
bool timePhrase(const Sentence &sentence, qsizetype from, qsizetype to)
{
    static const QSet<QString> single = wordSet(u"today tomorrow yesterday tonight");
    static const QSet<QString> quantifiers = wordSet(u"every each last next this one");
    static const QSet<QString> articles = wordSet(u"the a an one this that every each last next");
    static const QSet<QString> clock = wordSet(u"o'clock half quarter past to am pm a.m. p.m.");
    const QList<Word> &words = sentence.words;
    const qsizetype length = to - from;
    if (length <= 0)
        return false;
    const QString &head = words.at(from).folded;
    const auto wordAt = [&](qsizetype offset) -> const QString & { return words.at(from + offset).folded; };
    if (length == 1)
        return single.contains(head);
    if ((length == 3 && head == QLatin1String("in") && wordAt(1) == QLatin1String("the") && wordAt(2) == QLatin1String("end"))
        || (length == 2 && head == QLatin1String("at") && wordAt(1) == QLatin1String("last")))
        return true;
    if (quantifiers.contains(head)) {
        return length <= 3 && std::all_of(words.begin() + from + 1, words.begin() + to, [](const Word &word) {
                   return englishTimeNouns().contains(word.folded);
               });
    }
    if (!timePrepositions().contains(head))
        return false;
    qsizetype at = from + 1;
    if (at < to && articles.contains(words.at(at).folded))
        ++at;
    bool counted = false;
    bool named = false;
    for (; at < to && (englishNumber(words.at(at).folded) || clock.contains(words.at(at).folded)); ++at)
        counted = counted || englishNumber(words.at(at).folded);
    for (int nouns = 0; at < to && nouns < 2 && englishTimeNouns().contains(words.at(at).folded); ++nouns, ++at)
        named = true;
    return at == to && (counted || named);
}

QString bareSubject(const QString &folded)
{
    const qsizetype apostrophe = folded.indexOf(QLatin1Char('\''));
    return apostrophe < 0 ? folded : folded.left(apostrophe);
}

bool subjectStart(const Word &word)
{
    return englishPronouns().contains(bareSubject(word.folded)) || englishDeterminers().contains(word.folded);
}

// A subject moved from the front is written small, the pronoun I aside.
QString inside(const Sentence &sentence, qsizetype from, qsizetype to)
{
    const QString text = piece(sentence, from, to);
    return bareSubject(sentence.words.at(from).folded) == QLatin1String("i") ? text : withCapital(text, false);
}

bool participleLike(const QString &folded)
{
    static const QSet<QString> irregular =
        wordSet(u"been done gone had got made found seen said told come become run put read left sent kept bought "
                u"brought thought taught met won lost");
    return folded.endsWith(QLatin1String("ed")) || folded.endsWith(QLatin1String("en")) || irregular.contains(folded);
}

// Where an adverb stands in the middle of a clause whose subject is the
// pronoun at subject: after "be", a modal or a perfect "have", else before the
// verb. -1 where there is no such place.
qsizetype middleOf(const Sentence &sentence, qsizetype subject, const QString &adverb)
{
    static const QSet<QString> have = wordSet(u"have has had");
    const QList<Word> &words = sentence.words;
    const QString &who = words.at(subject).folded;
    if (!englishPronouns().contains(bareSubject(who)))
        return -1;
    // "then" after "be" reads "at that time".
    const bool notAfterBe = adverb == QLatin1String("then");
    if (who.contains(QLatin1Char('\'')))
        return notAfterBe || subject + 1 >= words.size() ? -1 : subject + 1;
    const qsizetype verb = subject + 1;
    if (verb >= words.size())
        return -1;
    const QString &verbWord = words.at(verb).folded;
    const bool helper = modals().contains(verbWord)
        || (have.contains(verbWord) && verb + 1 < words.size() && participleLike(words.at(verb + 1).folded));
    if (beForms().contains(verbWord))
        return notAfterBe || verb + 1 >= words.size() ? -1 : verb + 1;
    if (helper)
        return verb + 1 < words.size() ? verb + 1 : -1;
    return verb;
}

QStringList englishOrders(const Sentence &sentence, const Cues &cues)
{
    static const QSet<QString> joiners =
        wordSet(u"and but or so because if when while although though that which who whom whose since as than unless "
                u"whether where how what why");
    static const QSet<QString> timeJoiners = wordSet(u"before after until");
    // A phrase moved past these changes what they point at: "I only eat
    // bread in the morning" is not "In the morning I only eat bread".
    static const QSet<QString> focus = wordSet(u"only just even also");
    // An adverb moved past these changes what is said: "not usually" is no "usually not".
    static const QSet<QString> negations = wordSet(u"not never no nothing nobody cannot");
    const QList<Word> &words = sentence.words;
    const qsizetype end = words.size();
    if (!sentence.plain || end < 3 || sentence.commas.size() > 1)
        return {};
    // Every order opens with a word of the variant that the answer opens with,
    // or moves an opening adverb the answer holds.
    if (!opensWithOneOf(cues, words) && !cues.set.contains(words.first().folded))
        return {};
    for (qsizetype i = 0; i < end; ++i) {
        const QString &folded = words.at(i).folded;
        if (joiners.contains(folded) || focus.contains(folded)
            || (timeJoiners.contains(folded) && i + 1 < end && englishPronouns().contains(words.at(i + 1).folded)))
            return {};
    }
    const bool adverbsMove = std::none_of(words.begin(), words.end(), [](const Word &word) {
        return negations.contains(word.folded) || word.folded.endsWith(QLatin1String("n't"));
    });

    // A leading adverb or time phrase, and a comma only after it.
    qsizetype lead = 0;
    if (adverbPositions(words.first().folded))
        lead = 1;
    for (qsizetype to = std::min<qsizetype>(end - 2, 5); lead == 0 && to >= 1; --to) {
        if (timePhrase(sentence, 0, to))
            lead = to;
    }
    if (!sentence.commas.isEmpty() && sentence.commas.first() != lead - 1)
        return {};
    const qsizetype core = lead;
    if (!subjectStart(words.at(core)))
        return {};
    // A closing time phrase after a verb; after "be" it is what is said: "The appointment is on Monday."
    qsizetype tail = end;
    for (qsizetype from = core + 2; from < end && tail == end; ++from) {
        if (timePhrase(sentence, from, end))
            tail = from;
    }
    // "every day" is what one enjoys in "I enjoy every day".
    static const QSet<QString> takingTime =
        wordSet(u"enjoy enjoys enjoyed love loves loved like likes liked hate hates hated spend spends spent remember "
                u"remembers remembered need needs needed want wants wanted have has had miss misses missed");
    if (tail < end) {
        const QString &before = words.at(tail - 1).folded;
        if (beForms().contains(before) || before.endsWith(QLatin1String("'s")) || before.endsWith(QLatin1String("'re"))
            || before.endsWith(QLatin1String("'m"))
            || (takingTime.contains(before) && !timePrepositions().contains(words.at(tail).folded)))
            tail = end;
    }

    const QString separator = cues.comma ? QStringLiteral(", ") : QStringLiteral(" ");
    QStringList forms;
    if (lead > 0) {
        const bool adverb = lead == 1 && adverbPositions(words.first().folded) != 0;
        const int positions = adverb ? adverbPositions(words.first().folded) : Front | End;
        const QString moved = withCapital(piece(sentence, 0, lead), false);
        if ((positions & End) && tail == end && (adverbsMove || !adverb) && cues.first() == words.at(core).folded)
            forms.append(withCapital(piece(sentence, core, end), true) + QLatin1Char(' ') + moved + sentence.end);
        if (adverb && (positions & Middle) && adverbsMove && cues.set.contains(words.first().folded)) {
            const qsizetype middle = middleOf(sentence, core, words.first().folded);
            if (middle > core)
                forms.append(withCapital(piece(sentence, core, middle), true) + QLatin1Char(' ') + moved
                             + QLatin1Char(' ') + piece(sentence, middle, end) + sentence.end);
        }
        return forms;
    }
    if (tail < end && cues.first() == words.at(tail).folded)
        forms.append(withCapital(piece(sentence, tail, end), true) + separator + inside(sentence, 0, tail) + sentence.end);
    for (qsizetype at = core + 1; at < tail && adverbsMove; ++at) {
        const int positions = adverbPositions(words.at(at).folded);
        // "I first met her" is the first time, "First I met her" the first step.
        if (!positions || words.at(at).folded == QLatin1String("first"))
            continue;
        const QString adverb = withCapital(piece(sentence, at, at + 1), false);
        const auto without = [&](bool front) -> QString {
            const QString before = front ? inside(sentence, 0, at) : piece(sentence, 0, at);
            if (at + 1 >= end)
                return before;
            return before + QLatin1Char(' ') + piece(sentence, at + 1, end);
        };
        if ((positions & Front) && cues.first() == words.at(at).folded)
            forms.append(withCapital(adverb, true) + separator + without(true) + sentence.end);
        if ((positions & End) && tail == end && at + 1 < end && cues.words.last() == words.at(at).folded)
            forms.append(without(false) + QLatin1Char(' ') + adverb + sentence.end);
    }
    return forms;
}

// Synonyms --------------------------------------------------------------------

// Where a word of the table stands for its other.
enum class Context {
    Any,
    Noun,        // after an article or an adjective: "the screen", "a different app"
    Intensifier, // before an adjective: "is very cold", "a really big dog"
    ClauseEnd,   // an adverbial closing its clause: "practises every day"
    Clause,      // a conjunction before a clause: "because it rains", never "because of"
    Thanks,      // "thanks" alone or before "for"; never "thanks a lot"
    Opening,     // first in the sentence or after a comma: "Thank you, Anna", never "to thank you"
    Location,    // "ist" before a place: "ist auf dem Tisch", never "ist rot"
    Residence,   // where one lives: "wohnt in Berlin", "wohnt hier"
    Owning,      // "have" after its pronoun, owning or having to: "I have a brother", "she has to go"
};

struct Synonym
{
    const char16_t *from; // case-folded words
    const char16_t *to;   // as written inside a sentence
    Context context;
};

// Pairs that mean the same wherever their context allows them. One way only
// where the other way may mean more: "application" may be a letter, "since"
// a time, "Anwendung" a use.
constexpr Synonym kEnglishSynonyms[] = {
    {u"screen", u"display", Context::Noun},       {u"display", u"screen", Context::Noun},
    {u"screens", u"displays", Context::Noun},     {u"displays", u"screens", Context::Noun},
    {u"app", u"application", Context::Noun},      {u"apps", u"applications", Context::Noun},
    {u"very", u"really", Context::Intensifier},   {u"really", u"very", Context::Intensifier},
    {u"every day", u"daily", Context::ClauseEnd}, {u"daily", u"every day", Context::ClauseEnd},
    {u"because", u"since", Context::Clause},      {u"because", u"as", Context::Clause},
    {u"hello", u"hi", Context::Any},              {u"hi", u"hello", Context::Any},
    {u"goodbye", u"bye", Context::Any},           {u"bye", u"goodbye", Context::Any},
    {u"thank you", u"thanks", Context::Opening},  {u"thanks", u"thank you", Context::Thanks},
    // A German learner is often taught British English: its word for the
    // lesson's American one is right. Never the other way: "flat" and "lift"
    // mean more.
    {u"apartment", u"flat", Context::Noun},       {u"apartments", u"flats", Context::Noun},
    {u"elevator", u"lift", Context::Noun},        {u"elevators", u"lifts", Context::Noun},
    {u"mom", u"mum", Context::Any},               {u"moms", u"mums", Context::Any},
    {u"an apartment", u"a flat", Context::Any},   {u"an elevator", u"a lift", Context::Any},
    {u"fall", u"autumn", Context::Noun},          {u"in the fall", u"in autumn", Context::Any},
    {u"in the fall", u"in the autumn", Context::Any},
    {u"soccer", u"football", Context::Any},       {u"movie", u"film", Context::Noun},
    {u"movies", u"films", Context::Noun},         {u"the movies", u"the cinema", Context::Any},
    {u"movie theater", u"cinema", Context::Any},  {u"vacation", u"holiday", Context::Any},
    {u"vacations", u"holidays", Context::Any},    {u"cookie", u"biscuit", Context::Noun},
    {u"cookies", u"biscuits", Context::Any},      {u"subway", u"underground", Context::Noun},
    {u"trash", u"rubbish", Context::Any},         {u"garbage", u"rubbish", Context::Any},
    {u"cell phone", u"mobile phone", Context::Any}, {u"cell phone", u"mobile", Context::Any},
    {u"sidewalk", u"pavement", Context::Noun},    {u"truck", u"lorry", Context::Noun},
    {u"trucks", u"lorries", Context::Any},        {u"candy", u"sweets", Context::Any},
    {u"store", u"shop", Context::Noun},           {u"stores", u"shops", Context::Any},
    {u"train station", u"railway station", Context::Any},
    // "have got" is British for owning: "I haven't got time."
    {u"don't have", u"haven't got", Context::Any}, {u"don't have", u"have not got", Context::Any},
    {u"do not have", u"have not got", Context::Any}, {u"do not have", u"haven't got", Context::Any},
    {u"doesn't have", u"hasn't got", Context::Any}, {u"doesn't have", u"has not got", Context::Any},
    {u"does not have", u"has not got", Context::Any}, {u"does not have", u"hasn't got", Context::Any},
    {u"have", u"have got", Context::Owning},      {u"has", u"has got", Context::Owning},
    {u"i have", u"I've got", Context::Owning},    {u"you have", u"you've got", Context::Owning},
    {u"we have", u"we've got", Context::Owning},  {u"they have", u"they've got", Context::Owning},
    {u"he has", u"he's got", Context::Owning},    {u"she has", u"she's got", Context::Owning},
    {u"it has", u"it's got", Context::Owning},    {u"do you have", u"have you got", Context::Any},
    {u"does he have", u"has he got", Context::Any}, {u"does she have", u"has she got", Context::Any},
};

constexpr Synonym kGermanSynonyms[] = {
    {u"bildschirm", u"Monitor", Context::Any},      {u"monitor", u"Bildschirm", Context::Any},
    {u"bildschirme", u"Monitore", Context::Any},    {u"monitore", u"Bildschirme", Context::Any},
    {u"bildschirms", u"Monitors", Context::Any},    {u"monitors", u"Bildschirms", Context::Any},
    {u"app", u"Anwendung", Context::Any},           {u"apps", u"Anwendungen", Context::Any},
    {u"ist", u"liegt", Context::Location},          {u"ist", u"steht", Context::Location},
    {u"ist", u"befindet sich", Context::Location},  {u"sind", u"liegen", Context::Location},
    {u"sind", u"stehen", Context::Location},        {u"sind", u"befinden sich", Context::Location},
    {u"wohne", u"lebe", Context::Residence},        {u"lebe", u"wohne", Context::Residence},
    {u"wohnst", u"lebst", Context::Residence},      {u"lebst", u"wohnst", Context::Residence},
    {u"wohnt", u"lebt", Context::Residence},        {u"lebt", u"wohnt", Context::Residence},
    {u"wohnen", u"leben", Context::Residence},      {u"leben", u"wohnen", Context::Residence},
    {u"wohnte", u"lebte", Context::Residence},      {u"lebte", u"wohnte", Context::Residence},
    {u"wohnten", u"lebten", Context::Residence},    {u"lebten", u"wohnten", Context::Residence},
    {u"gewohnt", u"gelebt", Context::Residence},    {u"gelebt", u"gewohnt", Context::Residence},
    {u"hallo", u"hi", Context::Any},                {u"hi", u"hallo", Context::Any},
    {u"auf wiedersehen", u"tsch\u00fcss", Context::Any}, {u"tsch\u00fcss", u"auf Wiedersehen", Context::Any},
    {u"tsch\u00fcs", u"auf Wiedersehen", Context::Any},
};

bool followedByComma(const Sentence &sentence, qsizetype word)
{
    return sentence.commas.contains(word);
}

// The end of a place from at, or -1: "auf dem Tisch", "neben der Bank",
// "dort drüben", "links", "weit weg", never "am Montag" or "in Ordnung".
qsizetype placeEnd(const Sentence &sentence, qsizetype at)
{
    static const QSet<QString> adverbs = wordSet(u"hier dort links rechts oben unten drau\u00dfen drinnen dr\u00fcben nebenan");
    static const QSet<QString> prepositions =
        wordSet(u"in im an am auf unter neben hinter vor \u00fcber zwischen gegen\u00fcber");
    // A state, not a place: "in Ordnung", "in Gefahr", "unter Druck".
    static const QSet<QString> states =
        wordSet(u"ordnung gefahr eile ruhe sicherheit mode angst frieden armut freiheit luxus stress druck not");
    const QList<Word> &words = sentence.words;
    const qsizetype end = words.size();
    if (at >= end)
        return -1;
    const QString &folded = words.at(at).folded;
    const QString after = at + 1 < end ? words.at(at + 1).folded : QString();
    if (adverbs.contains(folded))
        return adverbChunk(sentence, at, end).to;
    if ((folded == QLatin1String("da") && after == QStringLiteral("dr\u00fcben"))
        || (folded == QLatin1String("weit") && (after == QLatin1String("weg") || after == QLatin1String("entfernt")))
        || (folded == QLatin1String("zu") && after == QLatin1String("hause")))
        return at + 2;
    if (!prepositions.contains(folded))
        return -1;
    const qsizetype to = prepositionalEnd(sentence, at, end);
    if (to < 0 || !words.at(to - 1).capital)
        return -1;
    const QString &noun = words.at(to - 1).folded;
    return germanTimeNouns().contains(noun) || states.contains(noun) ? -1 : to;
}

// Whether the subject noun phrase from to before to may be said to lie there,
// stand there or be found there: a station lies and a hotel stands, a car
// does neither, and a concert takes place rather than being found.
bool subjectFits(const Sentence &sentence, qsizetype from, qsizetype to, const QString &verb)
{
    static const QSet<QString> lying = wordSet(
        u"bahnhof hotel museum caf\u00e9 cafe restaurant bank schule kirche stadt dorf haus park markt supermarkt "
        u"bushaltestelle haltestelle flughafen strand see insel stadion bibliothek krankenhaus apotheke kino theater "
        u"post altstadt zimmer wohnung k\u00fcche b\u00fcro hafen buch b\u00fccher heft zeitung brief papier "
        u"schl\u00fcssel handy telefon koffer tasche jacke decke teppich kissen geld brille stift ball messer gabel "
        u"l\u00f6ffel teller karte ticket pass");
    static const QSet<QString> standing = wordSet(
        u"hotel haus h\u00e4user kirche turm schloss burg museum geb\u00e4ude denkmal schule flasche flaschen glas "
        u"gl\u00e4ser tasse tassen vase lampe stuhl st\u00fchle tisch schrank regal bett sofa auto autos fahrrad "
        u"koffer baum b\u00e4ume blume blumen kerze computer fernseher");
    static const QSet<QString> events = wordSet(
        u"konzert party fest feier termin treffen spiel unterricht kurs hochzeit pr\u00fcfung sitzung besprechung "
        u"veranstaltung film show");
    if (from < 0 || to <= from || nominalEnd(sentence, from, to) != to
        || !germanDeterminers().contains(sentence.words.at(from).folded))
        return false;
    const QString &noun = sentence.words.at(to - 1).folded;
    if (verb.startsWith(QLatin1String("lieg")))
        return lying.contains(noun);
    if (verb.startsWith(QLatin1String("steh")))
        return standing.contains(noun);
    return !events.contains(noun);
}

// The start of a noun phrase subject that ends at end, or -1.
qsizetype subjectBefore(const Sentence &sentence, qsizetype end)
{
    for (qsizetype from = end - 1; from >= 0 && from >= end - 4; --from) {
        if (germanDeterminers().contains(sentence.words.at(from).folded) && nominalEnd(sentence, from, end) == end)
            return from;
    }
    return -1;
}

// "ist" or "sind" at at says where the subject is.
bool locationFits(const Sentence &sentence, qsizetype at, const QString &to)
{
    const QList<Word> &words = sentence.words;
    const qsizetype end = words.size();
    const bool plural = words.at(at).folded == QLatin1String("sind");
    const bool found = to.startsWith(QLatin1String("befind"));
    const auto closes = [&](qsizetype to) { return to == end || followedByComma(sentence, to - 1); };
    // Lying or standing is on, under, by or in something, never "über dem
    // Tisch" or "an der Wand", which hang; standing is never "weit weg".
    // place is where the place begins, or -1 for "wo".
    static const QSet<QString> hanging = wordSet(u"\u00fcber an am");
    static const QSet<QString> postures = wordSet(u"auf unter neben hinter vor zwischen in im");
    static const QSet<QString> standingPlaces = wordSet(u"hier dort da");
    const auto byPosture = [&](qsizetype place) {
        if (found)
            return true;
        const QString first = place >= 0 && place < end ? words.at(place).folded : QString();
        if (to.startsWith(QLatin1String("lieg")))
            return !hanging.contains(first);
        return postures.contains(first) || standingPlaces.contains(first);
    };
    // "Das Buch ist auf dem Tisch.", "Er ist nicht hier."
    qsizetype place = at + 1;
    if (place < end && words.at(place).folded == QLatin1String("nicht"))
        ++place;
    const qsizetype placeTo = placeEnd(sentence, place);
    if (at > 0 && placeTo > 0 && closes(placeTo)) {
        if (!byPosture(place))
            return false;
        const qsizetype subject = subjectBefore(sentence, at);
        if (subject >= 0 && (subject == 0 || followedByComma(sentence, subject - 1)))
            return subjectFits(sentence, subject, at, to);
        const QString &pronoun = words.at(at - 1).folded;
        const bool thirdPerson = plural ? pronoun == QLatin1String("sie")
                                        : (pronoun == QLatin1String("er") || pronoun == QLatin1String("sie")
                                           || pronoun == QLatin1String("es"));
        return found && at == 1 && thirdPerson;
    }
    // "Wo ist der Bahnhof?", "Neben der Bank ist das Hotel.", "Ist das Museum weit weg?"
    const bool asked = at == 1 && words.at(0).folded == QLatin1String("wo");
    const bool placeFirst = at > 0 && placeEnd(sentence, 0) == at;
    if (!asked && !placeFirst && at != 0)
        return false;
    if (at + 1 >= end || !germanDeterminers().contains(words.at(at + 1).folded))
        return false;
    const qsizetype subjectTo = nominalEnd(sentence, at + 1, end);
    if (subjectTo < 0)
        return false;
    const bool placed = at == 0 ? (placeEnd(sentence, subjectTo) > 0 && closes(placeEnd(sentence, subjectTo))
                                   && byPosture(subjectTo))
                                : closes(subjectTo) && byPosture(asked ? -1 : 0);
    return placed && subjectFits(sentence, at + 1, subjectTo, to);
}

// "wohnen" and "leben" at at say where someone lives.
bool residenceFits(const Sentence &sentence, qsizetype at)
{
    static const QSet<QString> places = wordSet(u"in im hier dort bei beim zusammen allein alleine");
    static const QSet<QString> states = wordSet(u"angst frieden armut freiheit luxus s\u00fcnde ruhe");
    const QList<Word> &words = sentence.words;
    const qsizetype end = words.size();
    if (at == 1 && words.at(0).folded == QLatin1String("wo"))
        return true;
    if (at + 1 < end && !followedByComma(sentence, at)) {
        const QString &next = words.at(at + 1).folded;
        if (next == QLatin1String("in") || next == QLatin1String("im")) {
            const qsizetype to = prepositionalEnd(sentence, at + 1, end);
            return to > 0 && !states.contains(words.at(to - 1).folded);
        }
        if (places.contains(next))
            return true;
        if (next == QLatin1String("seit")) {
            for (qsizetype later = at + 2; later < end && !followedByComma(sentence, later - 1); ++later) {
                if (places.contains(words.at(later).folded))
                    return true;
            }
        }
        return false;
    }
    // At the end of its clause, the place before it: "weil ich in Wien wohne".
    for (qsizetype before = at - 1; before >= 0 && !followedByComma(sentence, before); --before) {
        if (places.contains(words.at(before).folded))
            return true;
    }
    return false;
}

bool englishContextFits(const Sentence &sentence, qsizetype at, qsizetype length, Context context)
{
    static const QSet<QString> nounOpeners =
        wordSet(u"the a an this that these those my your his her its our their another different new old same");
    static const QSet<QString> linking =
        wordSet(u"am is are was were be been being look looks looked seem seems seemed feel feels felt sound sounds "
                u"sounded a an");
    static const QSet<QString> notAdjectives =
        wordSet(u"much many few little a an the my your his her its our their this that some not been being well so "
                u"very really too");
    static const QSet<QString> adjectivalParticiples =
        wordSet(u"tired bored excited interested surprised worried pleased scared");
    static const QSet<QString> joiners = wordSet(u"because and but so when if before after since as until");
    static const QSet<QString> enjoying =
        wordSet(u"enjoy enjoys enjoyed love loves loved like likes liked hate hates hated spend spends spent remember "
                u"the a an this that every each on for in at of");
    const QList<Word> &words = sentence.words;
    const qsizetype end = words.size();
    const qsizetype after = at + length;
    const QString before = at > 0 ? words.at(at - 1).folded : QString();
    const QString next = after < end ? words.at(after).folded : QString();
    switch (context) {
    case Context::Any:
        return true;
    case Context::Noun:
        return nounOpeners.contains(before);
    case Context::Intensifier: {
        const bool contractedBe = before.endsWith(QLatin1String("'s")) || before.endsWith(QLatin1String("'re"))
            || before.endsWith(QLatin1String("'m"));
        if (next.isEmpty() || !(linking.contains(before) || contractedBe) || notAdjectives.contains(next)
            || next.endsWith(QLatin1String("ing")))
            return false;
        return !next.endsWith(QLatin1String("ed")) || adjectivalParticiples.contains(next);
    }
    case Context::ClauseEnd:
        return at > 0 && !enjoying.contains(before)
            && (after == end || followedByComma(sentence, after - 1) || joiners.contains(next));
    case Context::Clause:
        return !next.isEmpty() && next != QLatin1String("of");
    case Context::Thanks:
        return before != QLatin1String("many")
            && (next.isEmpty() || followedByComma(sentence, after - 1) || next == QLatin1String("for"));
    case Context::Opening:
        return at == 0 || followedByComma(sentence, at - 1);
    case Context::Owning: {
        // "I have a shower" is taken, not owned: what one has of a meal, a
        // drink or a pause never becomes "have got".
        static const QSet<QString> subjects = wordSet(u"i you we they he she it");
        static const QSet<QString> counts = wordSet(u"a an one two three four five some no many to");
        static const QSet<QString> taken = wordSet(
            u"shower bath breakfast lunch dinner meal snack coffee tea drink beer look break rest party chat talk "
            u"walk swim good nice great lovely wonderful bad go try");
        // The verb is the last word of the row: "have" or "I have".
        const qsizetype verb = after - 1;
        const QString later = after + 1 < end ? words.at(after + 1).folded : QString();
        return verb > 0 && subjects.contains(words.at(verb - 1).folded)
            && (verb == 1 || followedByComma(sentence, verb - 2)) && counts.contains(next)
            && (next == QLatin1String("to") || !taken.contains(later));
    }
    case Context::Location:
    case Context::Residence:
        return false;
    }
    return false;
}

struct Site
{
    qsizetype start = 0;
    qsizetype end = 0;
    QStringList forms;
};

QStringList withSites(const QString &text, const QList<Site> &sites)
{
    // A form per site, or -1 to keep it: every choice but keeping them all, up to the bound.
    QList<QList<qsizetype>> choices{{}};
    for (const Site &site : sites) {
        QList<QList<qsizetype>> longer;
        for (const QList<qsizetype> &choice : std::as_const(choices)) {
            for (qsizetype form = -1; form < site.forms.size() && longer.size() <= kMaxSynonymForms; ++form)
                longer.append(choice + QList<qsizetype>{form});
        }
        choices = longer;
    }
    QStringList texts;
    for (const QList<qsizetype> &choice : std::as_const(choices)) {
        if (std::all_of(choice.begin(), choice.end(), [](qsizetype form) { return form < 0; }))
            continue;
        QString rendered;
        qsizetype from = 0;
        for (qsizetype s = 0; s < sites.size(); ++s) {
            if (choice.at(s) < 0)
                continue;
            rendered += QStringView(text).mid(from, sites.at(s).start - from) + sites.at(s).forms.at(choice.at(s));
            from = sites.at(s).end;
        }
        texts.append(rendered + QStringView(text).mid(from));
    }
    return texts;
}

// A row of the table, read once.
struct Swap
{
    QStringList from;
    QString to;
    QStringList cue; // the words of to, case-folded
    Context context;
    qsizetype row = 0;
};

QList<Swap> swapsOf(const Synonym *begin, const Synonym *end)
{
    QList<Swap> swaps;
    for (const Synonym *row = begin; row != end; ++row) {
        const QString to = QString::fromUtf16(row->to);
        swaps.append({QString::fromUtf16(row->from).split(QLatin1Char(' ')), to,
                      to.toCaseFolded().split(QLatin1Char(' ')), row->context, row - begin});
    }
    return swaps;
}

// The table's rows by the first word of their other word.
QMultiHash<QString, Swap> swapsByCue(const Synonym *begin, const Synonym *end)
{
    QMultiHash<QString, Swap> byCue;
    for (const Swap &swap : swapsOf(begin, end))
        byCue.insert(swap.cue.first(), swap);
    return byCue;
}

// The rows whose other word the answer uses; most answers use none.
QList<Swap> cuedSwaps(const Cues &cues, bool german)
{
    static const QMultiHash<QString, Swap> english = swapsByCue(std::begin(kEnglishSynonyms), std::end(kEnglishSynonyms));
    static const QMultiHash<QString, Swap> germanSwaps = swapsByCue(std::begin(kGermanSynonyms), std::end(kGermanSynonyms));
    const QMultiHash<QString, Swap> &table = german ? germanSwaps : english;
    QList<Swap> cued;
    for (const QString &word : cues.set) {
        for (auto it = table.constFind(word); it != table.constEnd() && it.key() == word; ++it) {
            if (cues.has(it->cue))
                cued.append(*it);
        }
    }
    // In the table's order, whatever order the answer's words come in.
    std::sort(cued.begin(), cued.end(), [](const Swap &a, const Swap &b) { return a.row < b.row; });
    return cued;
}

QStringList synonymForms(const Sentence &sentence, const QList<Swap> &swaps)
{
    const QList<Word> &words = sentence.words;
    QList<Site> sites;
    for (const Swap &swap : swaps) {
        const QStringList &from = swap.from;
        for (qsizetype at = 0; at + from.size() <= words.size(); ++at) {
            bool same = true;
            for (qsizetype k = 0; k < from.size() && same; ++k)
                same = words.at(at + k).folded == from.at(k) && (k == 0 || !followedByComma(sentence, at + k - 1));
            if (!same)
                continue;
            bool fits = false;
            if (swap.context == Context::Location)
                fits = locationFits(sentence, at, swap.to);
            else if (swap.context == Context::Residence)
                fits = residenceFits(sentence, at);
            else
                fits = englishContextFits(sentence, at, from.size(), swap.context);
            if (!fits)
                continue;
            const qsizetype start = words.at(at).start;
            const qsizetype end = words.at(at + from.size() - 1).end;
            const QString form = withCapital(swap.to, words.at(at).capital || swap.to.at(0).isUpper());
            auto site = std::find_if(sites.begin(), sites.end(), [start](const Site &s) { return s.start == start; });
            if (site == sites.end())
                sites.append({start, end, {form}});
            else if (site->end == end)
                site->forms.append(form);
        }
    }
    std::sort(sites.begin(), sites.end(), [](const Site &a, const Site &b) { return a.start < b.start; });
    // Overlapping sites ("every day" in "every day") keep the first.
    for (qsizetype s = 1; s < sites.size();) {
        if (sites.at(s).start < sites.at(s - 1).end)
            sites.removeAt(s);
        else
            ++s;
    }
    return withSites(sentence.text, sites);
}

// Polite requests -------------------------------------------------------------

// How a request opens: a modal and its subject, or "I would like".
struct Opener
{
    QString modal; // case-folded; "like" for "I would like"
    QString subject;
    qsizetype end = 0; // the words it takes
};

// Requests for a thing ("Could I have", "I would like") and for help ("Can
// you help me, please?"); "Can you sing?" asks what one is able to do.
std::optional<Opener> openerOf(const QStringList &words, bool german)
{
    if (words.size() < 3)
        return std::nullopt;
    const QString &modal = words.at(0);
    const QString &subject = words.at(1);
    const bool asks = words.contains(QStringLiteral("please")) || words.contains(QStringLiteral("bitte"));
    if (german) {
        static const QSet<QString> helping = wordSet(u"helfen sagen zeigen geben bringen erkl\u00e4ren");
        static const QHash<QString, QSet<QString>> groups{
            {QStringLiteral("ich"), wordSet(u"kann k\u00f6nnte darf d\u00fcrfte")},
            {QStringLiteral("du"), wordSet(u"kannst k\u00f6nntest")},
            {QStringLiteral("sie"), wordSet(u"k\u00f6nnen k\u00f6nnten")},
            {QStringLiteral("ihr"), wordSet(u"k\u00f6nnt k\u00f6nntet")},
        };
        if (!groups.value(subject).contains(modal))
            return std::nullopt;
        const bool thing = subject == QLatin1String("ich") && words.last() == QLatin1String("haben");
        const bool help = subject != QLatin1String("ich")
            && (asks || std::any_of(words.begin(), words.end(), [](const QString &w) { return helping.contains(w); }));
        if (!thing && !help)
            return std::nullopt;
        return Opener{modal, subject, 1};
    }
    static const QSet<QString> helping = wordSet(u"help tell give show bring pass");
    if (modal == QLatin1String("i'd") || (modal == QLatin1String("i") && subject == QLatin1String("would"))) {
        const qsizetype like = modal == QLatin1String("i'd") ? 1 : 2;
        if (words.at(like) != QLatin1String("like") || like + 1 >= words.size() || words.at(like + 1) == QLatin1String("to"))
            return std::nullopt;
        return Opener{QStringLiteral("like"), QStringLiteral("i"), like + 1};
    }
    if (subject == QLatin1String("i") && (modal == QLatin1String("can") || modal == QLatin1String("could")
                                          || modal == QLatin1String("may"))) {
        if (words.at(2) == QLatin1String("have"))
            return Opener{modal, subject, 3};
        if (words.size() > 3 && words.at(2) == QLatin1String("please") && words.at(3) == QLatin1String("have"))
            return Opener{modal, subject, 1}; // only the modal changes
        return std::nullopt;
    }
    if (subject == QLatin1String("you") && (modal == QLatin1String("can") || modal == QLatin1String("could"))
        && (asks || helping.contains(words.at(2)) || (words.size() > 3 && helping.contains(words.at(3)))))
        return Opener{modal, subject, 1};
    return std::nullopt;
}

// theirs: how the answer opens its request.
QStringList requestForms(const Sentence &sentence, const std::optional<Opener> &theirs, bool german)
{
    if (!theirs)
        return {};
    QStringList own;
    for (const Word &word : sentence.words)
        own.append(word.folded);
    const std::optional<Opener> mine = openerOf(own, german);
    if (!mine || mine->subject != theirs->subject || mine->modal == theirs->modal)
        return {};
    const QString &text = sentence.text;
    // The same subject, another modal: "Can I have" for "Could I have".
    if (mine->modal != QLatin1String("like") && theirs->modal != QLatin1String("like"))
        return {withCapital(theirs->modal, true) + QLatin1Char(' ') + text.mid(sentence.words.at(1).start)};
    // A question for a thing and "I would like" it; a "please" inside stays out of it.
    if (mine->end >= sentence.words.size() || (mine->modal != QLatin1String("like") && mine->end != 3))
        return {};
    // "Can I have a look?" asks to do something, not for a thing.
    static const QSet<QString> doing = wordSet(u"look go try think");
    if (mine->end + 1 < sentence.words.size() && doing.contains(sentence.words.at(mine->end + 1).folded))
        return {};
    static const QRegularExpression closing(QStringLiteral("[.!?]*$"));
    const QString thing = text.mid(sentence.words.at(mine->end).start).remove(closing);
    if (theirs->modal == QLatin1String("like"))
        return {QStringLiteral("I would like ") + thing + QLatin1Char('.')};
    return {withCapital(theirs->modal, true) + QStringLiteral(" I have ") + thing + QLatin1Char('?')};
}

// How many words a form shares with the answer in the same order.
qsizetype nearness(const QList<Word> &form, const QStringList &answer)
{
    std::vector<qsizetype> previous(size_t(answer.size() + 1), 0);
    std::vector<qsizetype> current(previous.size(), 0);
    for (const Word &word : form) {
        for (qsizetype j = 1; j <= answer.size(); ++j) {
            current[size_t(j)] = word.folded == answer.at(j - 1)
                ? previous[size_t(j - 1)] + 1
                : std::max(previous[size_t(j)], current[size_t(j - 1)]);
        }
        std::swap(previous, current);
    }
    return previous.back();
}

// The forms nearest the answer, nearest first; of two as near, the one made first.
QStringList nearest(const QStringList &forms, const Cues &cues)
{
    QList<std::pair<qsizetype, qsizetype>> ranked; // nearness, index
    for (qsizetype i = 0; i < forms.size(); ++i)
        ranked.append({nearness(sentenceOf(forms.at(i)).words, cues.words), i});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList kept;
    for (qsizetype i = 0; i < std::min(kKeptForms, ranked.size()); ++i)
        kept.append(forms.at(ranked.at(i).second));
    return kept;
}

} // namespace

QStringList paraphraseForms(const QStringList &variants, const QString &answer, const QString &language)
{
    const bool german = language == QLatin1String("de");
    if (!german && language != QLatin1String("en"))
        return {};
    const Cues cues = cuesOf(answer);
    if (cues.words.isEmpty())
        return {};
    const QList<Swap> swaps = cuedSwaps(cues, german);
    const std::optional<Opener> request = openerOf(cues.words, german);
    QStringList forms;
    for (const QString &variant : variants) {
        // Forms keep the variant's own apostrophe.
        const QChar apostrophe = variant.contains(QChar(0x2019)) ? QChar(0x2019) : QLatin1Char('\'');
        const auto add = [&](QString form) {
            form.replace(QLatin1Char('\''), apostrophe);
            if (forms.size() < kMaxForms && !variants.contains(form) && !forms.contains(form))
                forms.append(form);
        };
        const Sentence sentence = sentenceOf(variant);
        if (sentence.words.isEmpty())
            continue;
        // Another word first, then another order of the words so found.
        const QStringList others = synonymForms(sentence, swaps) + requestForms(sentence, request, german);
        for (qsizetype t = -1; t < others.size() && forms.size() < kMaxForms; ++t) {
            const Sentence reading = t < 0 ? sentence : sentenceOf(others.at(t));
            if (t >= 0)
                add(others.at(t));
            for (const QString &form : german ? germanOrders(reading, cues) : englishOrders(reading, cues))
                add(form);
        }
    }
    return nearest(forms, cues);
}

} // namespace Learning
