#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The pieces of conversation practice that need no network: the rule every
// exchanged line follows, the bounded memory of one conversation, the check of
// one service result and the profile's "conversations" section.
namespace Learning {

// A line that may be exchanged with the service: not blank (unless allowed), at
// most limit UTF-16 code units, no U+0000, and no web address, e-mail address
// or phone-like number.
bool conversationText(const QString &text, int limit, bool allowBlank);

// Whether the text names the learner: the whole name or one of its parts as a
// whole word, ignoring case. Parts of a single character never count, so a
// learner called "A" does not block the article "a".
bool containsLocalName(const QString &text, const QString &name);

// The turns and per-concept tallies of one running conversation, kept small
// enough for every request built from it.
class ConversationMemory
{
public:
    // Ignores a turn with an unacceptable prompt or reply or an unknown concept.
    void append(const QString &prompt, const QString &reply, const QString &conceptId, bool support);
    // The last four turn records, oldest first.
    QJsonArray recent() const;
    // {"concept", "practised", "support"} per concept, in concept id order.
    QJsonArray summary() const;
    // Size of the turns as compact JSON.
    qsizetype retainedBytes() const;

    const QJsonArray &turns() const { return m_turns; }
    int compactions() const { return m_compactions; }

    // Concept id to {"practised", "support"}; the owner may fill it from the
    // profile before the first turn so tallies continue across conversations.
    QJsonObject concepts;

private:
    QJsonArray m_turns;
    QList<qsizetype> m_turnBytes; // compact size of each turn record
    qsizetype m_bytes = 2; // compact size of m_turns, brackets included
    int m_compactions = 0;
};

// Whether one service result may be shown for this unit and turn.
bool validConversationResponse(const QJsonObject &result, const QString &unit, int turn);

bool validConversationState(const QJsonObject &profile);

// The profile with one saved conversation of the unit counted on today, or the
// profile unchanged when the counts, the summary or the result do not hold.
QJsonObject recordConversation(QJsonObject profile, const QString &unit, int turns, int understood, int support,
                               int written, const QJsonArray &summary, const QDate &today);

} // namespace Learning
