/*
 * Checks the texts, results and tallies of conversation practice and keeps the running memory of
 * one conversation. conversationText judges a single line, and validConversationResponse builds on
 * it to judge a whole service result. ConversationMemory takes the turns one by one, drops old
 * ones when it grows too large and goes on counting per concept. recordConversation takes a
 * summary in the shape the memory produces, merges it into a copy of the profile and returns that
 * copy only if validConversationState accepts it. The course data decides which units and concepts
 * exist.
 */
#include "learning/model/conversationrecords.h"

#include "core/text.h"
#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace Learning {

namespace {

// Counts stop at this value instead of growing on, and tallyNumber still accepts it, so a full
// tally stays valid.
constexpr qint64 kTallyCap = 1000000;
// Passing either of the next two limits shrinks the memory to its newest kRecentTurns turns.
constexpr qsizetype kMemoryBytes = 100000;
constexpr qsizetype kMemoryTurns = 256;
constexpr qsizetype kRecentTurns = 4;

const QRegularExpression &contactPattern()
{
    // The last alternative needs at least seven digits, with spaces, brackets, hyphens or plus
    // signs between them. "12-34-56" has six and passes, but a date such as "2000-01-31" has eight
    // and is refused. A comma or full stop breaks the run.
    static const QRegularExpression pattern(
        QStringLiteral("(https?://|www\\.|mailto:|[\\w.+-]+@[\\w.-]+\\.[a-z]{2,}|(?:\\+?\\d[\\d ()-]*){7,})"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString folded(const QString &text)
{
    // Composing first makes an accented letter equal to the same letter written with a separate
    // combining mark.
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// Letters, combining marks and digits join a name part to its neighbours.
bool wordCharacter(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Needs at > 0. A surrogate pair is joined, because half a pair has no letter category and would
// look like a word boundary.
char32_t codePointBefore(const QString &text, qsizetype at)
{
    const QChar last = text.at(at - 1);
    if (last.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), last);
    return last.unicode();
}

char32_t codePointAt(const QString &text, qsizetype at)
{
    const QChar first = text.at(at);
    if (first.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(at + 1));
    return first.unicode();
}

// Tries every occurrence, since an early one may sit inside a longer word. In "concat the cat" the
// "cat" at 3 follows an "n" and is passed over, and the one at 11 counts. An apostrophe is no word
// character, so a name before a possessive 's is still found. word must not be empty.
bool containsWord(const QString &haystack, const QString &word)
{
    for (qsizetype at = haystack.indexOf(word); at >= 0; at = haystack.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if (at > 0 && wordCharacter(codePointBefore(haystack, at)))
            continue;
        if (end < haystack.size() && wordCharacter(codePointAt(haystack, end)))
            continue;
        return true;
    }
    return false;
}

// A JSON number holding a whole value in 0..kTallyCap.
bool tallyNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is tested first, so the conversion to int cannot overflow. 2.5 becomes 2, differs
    // from itself and is refused.
    return number >= 0 && number <= double(kTallyCap) && double(int(number)) == number;
}

bool exactKeys(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    // Equal size and every key present together rule out extra members, as long as the list names
    // no key twice.
    if (object.size() != qsizetype(keys.size()))
        return false;
    return std::all_of(keys.begin(), keys.end(), [&object](const char *key) { return object.contains(QLatin1String(key)); });
}

// Checks one unit's entry in the profile. The unit must exist in the course, and an unexpected
// member is refused just like a missing one.
bool validConversationEntry(const QString &unitId, const QJsonValue &value)
{
    const QJsonObject unit = courseUnit(unitId);
    if (unit.isEmpty() || !value.isObject())
        return false;
    const QJsonObject entry = value.toObject();
    if (!exactKeys(entry, {"concepts", "last", "sessions", "support", "turns", "understood", "written"}))
        return false;
    if (!validDate(entry.value(QStringLiteral("last")).toString()) || !entry.value(QStringLiteral("concepts")).isObject())
        return false;
    for (const char *key : {"sessions", "turns", "understood", "support", "written"}) {
        if (!tallyNumber(entry.value(QLatin1String(key))))
            return false;
    }
    const QJsonArray unitConcepts = unit.value(QStringLiteral("concepts")).toArray();
    const QJsonObject concepts = entry.value(QStringLiteral("concepts")).toObject();
    for (auto it = concepts.begin(); it != concepts.end(); ++it) {
        // Only concepts the unit itself lists may have a tally here, which is stricter than
        // ConversationMemory::append, where any concept of the curriculum will do.
        if (!unitConcepts.contains(QJsonValue(it.key())) || !it.value().isObject())
            return false;
        const QJsonObject tally = it.value().toObject();
        if (!exactKeys(tally, {"practised", "support"}) || !tallyNumber(tally.value(QStringLiteral("practised")))
            || !tallyNumber(tally.value(QStringLiteral("support"))))
            return false;
    }
    return true;
}

qsizetype compactSize(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).size();
}

} // namespace

bool conversationText(const QString &text, int limit, bool allowBlank)
{
    if (!allowBlank && text.trimmed().isEmpty())
        return false;
    // The limit applies to the text as given, with its surrounding spaces.
    if (text.size() > limit || text.contains(QChar(0)))
        return false;
    return !contactPattern().match(text).hasMatch();
}

bool containsLocalName(const QString &text, const QString &name)
{
    const QString haystack = folded(text);
    static const QRegularExpression separators(QStringLiteral("[\\s-]+"));
    // The name is split at spaces and hyphens, and the whole name is added as well. For a name
    // like "A B" both parts are too short to count, so only "a b" can match. An empty name gives
    // no parts and never matches.
    QStringList parts = folded(name).split(separators, Qt::SkipEmptyParts);
    const QString whole = name.trimmed();
    if (!whole.isEmpty())
        parts.append(folded(whole));
    return std::any_of(parts.cbegin(), parts.cend(), [&haystack](const QString &part) {
        return Core::count(part) > 1 && containsWord(haystack, part);
    });
}

void ConversationMemory::append(const QString &prompt, const QString &reply, const QString &conceptId, bool support)
{
    if (!conversationText(prompt, 400, false) || !conversationText(reply, 500, false)
        || !curriculum().value(QStringLiteral("concepts")).toObject().contains(conceptId))
        return;
    const QJsonObject turn{{QStringLiteral("prompt"), prompt}, {QStringLiteral("reply"), reply}};
    const qsizetype size = compactSize(turn);
    // Keeps the size of the compact array without writing it out again: the brackets count 2 and
    // each turn after the first adds a comma. Records of 50 and 60 bytes give 52 and then 113.
    m_bytes += size + (m_turns.isEmpty() ? 0 : 1);
    m_turns.append(turn);
    m_turnBytes.append(size);

    // The tallies live apart from the turns, so they still count turns that are dropped below.
    // "practised" grows with each turn, "support" only with a supported one.
    QJsonObject tally = concepts.value(conceptId).toObject();
    const qint64 practised = readInteger(tally, QStringLiteral("practised"), 0, 0, kTallyCap);
    const qint64 helped = readInteger(tally, QStringLiteral("support"), 0, 0, kTallyCap);
    tally.insert(QStringLiteral("practised"), std::min(practised + 1, kTallyCap));
    tally.insert(QStringLiteral("support"), std::min(helped + (support ? 1 : 0), kTallyCap));
    concepts.insert(conceptId, tally);

    if (m_bytes <= kMemoryBytes && m_turns.size() <= kMemoryTurns)
        return;
    ++m_compactions;
    // The 257th turn removes 253 and leaves four. Each removed record takes one comma with it,
    // which holds because others always remain behind it.
    while (m_turns.size() > kRecentTurns) {
        m_bytes -= m_turnBytes.takeFirst() + 1;
        m_turns.removeFirst();
    }
}

QJsonArray ConversationMemory::recent() const
{
    // With fewer than four turns the start is held at 0 and all of them are returned.
    QJsonArray recent;
    for (qsizetype i = std::max<qsizetype>(m_turns.size() - kRecentTurns, 0); i < m_turns.size(); ++i)
        recent.append(m_turns.at(i));
    return recent;
}

QJsonArray ConversationMemory::summary() const
{
    QStringList ids = concepts.keys();
    std::sort(ids.begin(), ids.end());
    QJsonArray summary;
    for (const QString &id : ids) {
        // The id is added to a copy, so concepts keeps its two-member tallies. recordConversation
        // takes the id off again.
        QJsonObject tally = concepts.value(id).toObject();
        tally.insert(QStringLiteral("concept"), id);
        summary.append(tally);
    }
    return summary;
}

qsizetype ConversationMemory::retainedBytes() const
{
    return m_bytes;
}

// Judges form and content but not the learner's name, which ConversationDelivery checks
// afterwards. An unknown unit has no concepts, so every result for it is refused.
bool validConversationResponse(const QJsonObject &result, const QString &unit, int turn)
{
    if (!exactKeys(result, {"choices", "concept", "feedback", "finished", "outcome", "recap", "say", "translation"}))
        return false;
    if (!conversationText(readString(result, QStringLiteral("recap")), 800, false)
        || !conversationText(readString(result, QStringLiteral("say")), 400, false)
        || !conversationText(readString(result, QStringLiteral("translation")), 400, false))
        return false;
    // Feedback may be blank but must be present as a string, hence the separate type test.
    const QJsonValue feedback = result.value(QStringLiteral("feedback"));
    if (!feedback.isString() || !conversationText(feedback.toString(), 600, true))
        return false;
    if (!result.value(QStringLiteral("finished")).isBool())
        return false;
    const QJsonValue conceptId = result.value(QStringLiteral("concept"));
    if (!conceptId.isString() || !courseUnit(unit).value(QStringLiteral("concepts")).toArray().contains(conceptId))
        return false;
    const QString outcome = readString(result, QStringLiteral("outcome"));
    if (outcome != QLatin1String("start") && outcome != QLatin1String("understood") && outcome != QLatin1String("practice"))
        return false;
    // "start" belongs to turn 0 and to no other: it is refused on turn 1, and "practice" is
    // refused on turn 0.
    if ((outcome == QLatin1String("start")) != (turn == 0))
        return false;
    if (turn == 0 && result.value(QStringLiteral("finished")).toBool())
        return false;
    const QJsonValue choices = result.value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().size() != 3)
        return false;
    QSet<QString> seen;
    for (const QJsonValue &choice : choices.toArray()) {
        if (!choice.isString() || !conversationText(choice.toString(), 300, false))
            return false;
        // Choices are compared in normalized form, so two that normalizeAnswer makes equal count
        // as duplicates.
        const QString normal = normalizeAnswer(choice.toString());
        if (seen.contains(normal))
            return false;
        seen.insert(normal);
    }
    return true;
}

bool validConversationState(const QJsonObject &profile)
{
    // A profile without the section is valid, but one that has it must hold an object of at most
    // 24 entries, all of them sound.
    if (!profile.contains(QStringLiteral("conversations")))
        return true;
    const QJsonValue value = profile.value(QStringLiteral("conversations"));
    if (!value.isObject() || value.toObject().size() > 24)
        return false;
    const QJsonObject entries = value.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!validConversationEntry(it.key(), it.value()))
            return false;
    }
    return true;
}

QJsonObject recordConversation(QJsonObject profile, const QString &unit, int turns, int understood, int support,
                               int written, const QJsonArray &summary, const QDate &today)
{
    // Each turn counts as either understood or supported, so 5 turns may be 3 and 2 but not 3 and
    // 1. The sum is widened to 64 bits so that large arguments cannot overflow.
    if (turns < 1 || turns > kTallyCap || understood < 0 || support < 0 || written < 0 || !today.isValid()
        || courseUnit(unit).isEmpty() || qint64(understood) + support != turns || written > turns)
        return profile;
    QJsonObject section = readObject(profile, QStringLiteral("conversations"));
    QJsonObject entry = readObject(section, unit);
    const auto add = [&entry](const QString &key, qint64 increment) {
        const qint64 old = readInteger(entry, key, 0, 0, kTallyCap);
        // Adding 20 to 999990 gives 1000000, not 1000010.
        entry.insert(key, std::min(old + increment, kTallyCap));
    };
    add(QStringLiteral("sessions"), 1);
    add(QStringLiteral("turns"), turns);
    add(QStringLiteral("understood"), understood);
    add(QStringLiteral("support"), support);
    add(QStringLiteral("written"), written);

    // The tallies replace the stored ones and are not added to them. The summary must therefore
    // already include earlier conversations, or their counts are lost.
    QJsonObject concepts;
    for (const QJsonValue &value : summary) {
        QJsonObject tally = value.toObject();
        const QString conceptId = tally.take(QStringLiteral("concept")).toString();
        // An item that is not an object has no id and ends here too. One bad or repeated item
        // discards the whole update, because section and entry have not reached the profile yet.
        if (conceptId.isEmpty() || concepts.contains(conceptId))
            return profile;
        concepts.insert(conceptId, tally);
    }
    entry.insert(QStringLiteral("concepts"), concepts);
    entry.insert(QStringLiteral("last"), today.toString(Qt::ISODate));
    section.insert(unit, entry);

    QJsonObject updated = profile;
    updated.insert(QStringLiteral("conversations"), section);
    // The whole section is checked, so an invalid entry of another unit also keeps this
    // conversation from being recorded.
    return validConversationState(updated) ? updated : profile;
}

} // namespace Learning
