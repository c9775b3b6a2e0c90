/*
 * Tests the stages a practice conversation passes through: which texts and response objects are
 * acceptable, how ConversationMemory keeps and condenses turns, how a finished conversation is
 * added to a learner profile, and which stored profiles count as valid. The larger rule sets are
 * tables: a _data slot supplies rows and the slot of the same name judges one row at a time. The
 * builders result(), entry() and tally() make sound objects and a row then spoils one thing in
 * them, so a failure points at a single rule. The cases look units and concepts up in the real
 * curriculum, so a change to the course data can break them.
 */
#include "learning/model/conversationrecords.h"

#include "learning/model/coursedata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Learning::ConversationMemory;

namespace {

// Must be a real curriculum unit that teaches greetings and courtesy but not nouns: some rows rely
// on the first two being accepted and others on "nouns" being refused.
const QString kUnit = "greetings-hello";
// The same day as the "last" text written by entry(), so the two have to change together.
const QDate kToday(2026, 3, 1);

// A complete response whose validity depends on the outcome and the turn number alone. Because
// finished is false, it suits turn 0 with "start" as well as later turns with another outcome.
QJsonObject result(const QString &outcome)
{
    return {{"choices", QJsonArray{"Hello!", "Good morning.", "Hi, nice to meet you."}},
            {"concept", "greetings"},
            {"feedback", "Well done."},
            {"finished", false},
            {"outcome", outcome},
            {"recap", "You greeted the fox."},
            {"say", "Hallo! Wie geht es dir?"},
            {"translation", "Hello! How are you?"}};
}

// One unit's stored record. The argument order differs from the key order, so read the calls as
// sessions, turns, understood, support, written: entry(1, 5, 4, 1, 2) is one session of five
// turns, four understood, one with support, two written.
QJsonObject entry(int sessions, int turns, int understood, int support, int written, const QJsonObject &concepts = {})
{
    return {{"concepts", concepts}, {"last", "2026-03-01"}, {"sessions", sessions}, {"support", support},
            {"turns", turns},       {"understood", understood}, {"written", written}};
}

QJsonObject tally(int practised, int support)
{
    return {{"practised", practised}, {"support", support}};
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot the rows of its
// _data namesake, so the two names have to stay in step.
class TestConversationRecords : public QObject {
    Q_OBJECT
private slots:
    void textsRefuseContactDetails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("allowBlank");
        QTest::addColumn<bool>("acceptable");
        QTest::addRow("plain line") << "Guten Morgen!" << 400 << false << true;
        // The separators must not hide the number: +49 (30) 123-45 still holds nine digits, more
        // than the six that are let through.
        QTest::addRow("phone number with separators") << "Call me at +49 (30) 123-45" << 400 << false << false;
        QTest::addRow("few digits") << "Room 12, 3 people" << 400 << false << true;
        // Six digits pass and the seven of the next row do not, which fixes the border between a
        // harmless number and a phone number.
        QTest::addRow("six digits") << "123 456" << 400 << false << true;
        QTest::addRow("seven digits") << "1234567" << 400 << false << false;
        QTest::addRow("web scheme") << "see https://x" << 400 << false << false;
        QTest::addRow("web prefix in capitals") << "WWW.example" << 400 << false << false;
        QTest::addRow("mail scheme") << "MAILTO:anna" << 400 << false << false;
        QTest::addRow("e-mail address") << "write to anna.b+x@mail.example.de" << 400 << false << false;
        // An @ counts as contact data when an address surrounds it; alone between spaces it is
        // ordinary text.
        QTest::addRow("at sign alone") << "meet @ noon" << 400 << false << true;
        QTest::addRow("at the limit") << QString(400, 'a') << 400 << false << true;
        QTest::addRow("over the limit") << QString(401, 'a') << 400 << false << false;
        QTest::addRow("blank refused") << "   " << 400 << false << false;
        QTest::addRow("blank allowed") << "" << 600 << true << true;
        // Length is measured before trimming. These 601 spaces would be an allowed blank once
        // trimmed, but they exceed the limit of 600 and are refused.
        QTest::addRow("blank counted untrimmed") << QString(601, ' ') << 600 << true << false;
        // The NUL is appended as a QChar because a NUL inside a plain C string literal would end
        // the text there, and the row would test "ab" alone.
        QTest::addRow("NUL") << QString("ab") + QChar(0) << 400 << false << false;
    }
    void textsRefuseContactDetails()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(bool, allowBlank);
        QFETCH(bool, acceptable);
        QCOMPARE(Learning::conversationText(text, limit, allowBlank), acceptable);
    }

    void namesMatchAsWholeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hit");
        QTest::addRow("second part") << "thanks, lena!" << "Anna-Lena Berg" << true;
        QTest::addRow("first part in capitals") << "ANNA" << "Anna-Lena Berg" << true;
        QTest::addRow("longer word") << "Annabel" << "Anna-Lena Berg" << false;
        QTest::addRow("whole name") << "hi anna-lena" << "Anna-Lena" << true;
        // A digit directly before the name makes it part of a longer word, just as a letter does.
        QTest::addRow("after a digit") << "2anna" << "Anna" << false;
        // The accent belongs to the final a, so the word reads "anná" and is not the name. A check
        // that looked for letters alone after the match would miss this.
        QTest::addRow("before a combining mark") << QString::fromUtf8("anna\u0301") << "Anna" << false;
        // The text spells ë as e plus a combining mark and the name uses the single character.
        // Both forms have to be brought to one before they are compared.
        QTest::addRow("composed and decomposed") << QString::fromUtf8("Hallo Zoe\u0308!") << QString::fromUtf8("Zoë") << true;
        QTest::addRow("one-letter name") << "I saw a dog." << "A" << false;
        // Single letters are too common to search for, so the part B of "Jo B" is skipped. The
        // next row shows that the whole name, B included, is still found.
        QTest::addRow("one-letter part") << "a b c" << "Jo B" << false;
        QTest::addRow("name with one-letter part") << "hello jo b" << "Jo B" << true;
        QTest::addRow("empty name") << "anything" << "" << false;
        QTest::addRow("blank name") << "a b" << "  " << false;
    }
    void namesMatchAsWholeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, hit);
        QCOMPARE(Learning::containsLocalName(text, name), hit);
    }

    void memoryKeepsAcceptableTurns()
    {
        ConversationMemory memory;
        // The longest prompt that is kept. The five calls after it each break one rule: prompt too
        // long, prompt blank, reply too long, concept unknown, and a reply with a ten-digit
        // number.
        memory.append(QString(400, 'p'), "reply", "greetings", false);
        memory.append(QString(401, 'p'), "reply", "greetings", false);
        memory.append("   ", "reply", "greetings", false);
        memory.append("prompt", QString(501, 'r'), "greetings", false);
        memory.append("prompt", "reply", "unknown-concept", false);
        memory.append("prompt", "call 555 1234 567", "greetings", false);
        // Refused turns are dropped silently, so the size is the one sign that nothing but the
        // first call was stored.
        QCOMPARE(memory.turns().size(), 1);
        memory.append("Wie heißt du?", "Ich heiße Mia.", "introductions", true);
        memory.append("Und du?", "Gut.", "greetings", true);
        // The last argument of append() marks a turn that needed support. Greetings was practised
        // in the first call without support and in the last with it, hence 2 and 1. Arrays compare
        // by position, so the order of the concepts is checked too.
        QCOMPARE(memory.summary(),
                 QJsonArray({QJsonObject{{"concept", "greetings"}, {"practised", 2}, {"support", 1}},
                             QJsonObject{{"concept", "introductions"}, {"practised", 1}, {"support", 1}}}));
        QCOMPARE(memory.recent().size(), 3);
        QCOMPARE(memory.recent().at(2).toObject(), QJsonObject({{"prompt", "Und du?"}, {"reply", "Gut."}}));
        // The size is counted in bytes of compact JSON, not in characters: the ß in "heißt" and
        // "heiße" takes two bytes each in UTF-8.
        QCOMPARE(memory.retainedBytes(), QJsonDocument(memory.turns()).toJson(QJsonDocument::Compact).size());
    }

    void memoryCompactsToItsNewestTurns()
    {
        ConversationMemory memory;
        // Starts one below the practised cap and right at the support cap, so that folding old
        // turns into the tallies has to run into both.
        memory.concepts.insert("greetings", tally(999999, 1000000));
        for (int i = 1; i <= 256; ++i)
            memory.append(QStringLiteral("prompt %1").arg(i), "reply", "greetings", true);
        QCOMPARE(memory.turns().size(), 256);
        QCOMPARE(memory.compactions(), 0);
        // Turn 257 is the first over the limit of 256. Compaction leaves the newest four, prompts
        // 254 to 257, which is why recent() starts at 254 below.
        memory.append("prompt 257", "reply", "greetings", true);
        QCOMPARE(memory.compactions(), 1);
        QCOMPARE(memory.turns().size(), 4);
        QCOMPARE(memory.recent().at(0).toObject().value("prompt").toString(), "prompt 254");
        // The 253 turns dropped would bring practised to 999999 + 253 = 1000252, and support past
        // its limit as well; both stop at 1000000.
        QCOMPARE(memory.concepts.value("greetings").toObject(), tally(1000000, 1000000));
        for (int i = 258; i <= 300; ++i)
            memory.append(QStringLiteral("prompt %1").arg(i), "reply", "greetings", false);
        QCOMPARE(memory.compactions(), 1);
        // The four turns kept plus the 43 numbered 258 to 300. The byte count checked next must
        // have been started afresh at the compaction to agree.
        QCOMPARE(memory.turns().size(), 47);
        QCOMPARE(memory.retainedBytes(), QJsonDocument(memory.turns()).toJson(QJsonDocument::Compact).size());

        // Here size is the trigger, not number: 230 turns stay below 256, but 230 times 430
        // characters is 98900 and the JSON keys around them push the total beyond 100000.
        ConversationMemory large;
        for (int i = 0; i < 230; ++i)
            large.append(QString(400, QChar('a' + i % 26)), QString(30, 'r'), "courtesy", false);
        QCOMPARE(large.compactions(), 1);
        QVERIFY(large.retainedBytes() <= 100000);
    }

    void resultsFollowTheTurnRules_data()
    {
        QTest::addColumn<QJsonObject>("candidate");
        QTest::addColumn<int>("turn");
        QTest::addColumn<bool>("valid");
        // Copies a sound response and changes one key. An Undefined value takes the key out, which
        // lets the same helper make the row with feedback missing.
        const auto with = [](const QString &outcome, const QString &key, const QJsonValue &value) {
            QJsonObject r = result(outcome);
            if (value.isUndefined())
                r.remove(key);
            else
                r.insert(key, value);
            return r;
        };
        QTest::addRow("opening") << result("start") << 0 << true;
        QTest::addRow("later turn") << result("understood") << 2 << true;
        QTest::addRow("finished later") << with("practice", "finished", true) << 5 << true;
        QTest::addRow("empty feedback") << with("understood", "feedback", "") << 1 << true;
        // Outcome and turn are tied both ways: "start" belongs to turn 0 and is refused later,
        // while "practice" is refused on turn 0.
        QTest::addRow("start on turn 3") << result("start") << 3 << false;
        QTest::addRow("practice on turn 0") << result("practice") << 0 << false;
        QTest::addRow("finished on turn 0") << with("start", "finished", true) << 0 << false;
        QTest::addRow("unknown outcome") << result("Understood") << 1 << false;
        QTest::addRow("feedback absent") << with("understood", "feedback", QJsonValue::Undefined) << 1 << false;
        QTest::addRow("feedback a number") << with("understood", "feedback", 3) << 1 << false;
        QTest::addRow("extra key") << with("understood", "mood", "happy") << 1 << false;
        QTest::addRow("recap blank") << with("understood", "recap", " ") << 1 << false;
        QTest::addRow("say a number") << with("understood", "say", 4) << 1 << false;
        QTest::addRow("translation with a link") << with("understood", "translation", "see www.x.de") << 1 << false;
        QTest::addRow("finished as text") << with("understood", "finished", "false") << 1 << false;
        // "nouns" is a genuine concept, so this row shows that the concept is checked against the
        // unit and not just against the whole curriculum.
        QTest::addRow("concept of another unit") << with("understood", "concept", "nouns") << 1 << false;
        QTest::addRow("concept not text") << with("understood", "concept", QJsonArray{"greetings"}) << 1 << false;
        QTest::addRow("two choices") << with("understood", "choices", QJsonArray{"Hi", "Hello"}) << 1 << false;
        // "Hello" and "hello." differ in case and a full stop only, which would give the learner
        // the same choice twice.
        QTest::addRow("choices equal when folded")
            << with("understood", "choices", QJsonArray{"Hello", "hello.", "Hi"}) << 1 << false;
        QTest::addRow("choice a number") << with("understood", "choices", QJsonArray{"Hello", 2, "Hi"}) << 1 << false;
        QTest::addRow("choice too long") << with("understood", "choices", QJsonArray{"Hello", QString(301, 'h'), "Hi"}) << 1 << false;
    }
    void resultsFollowTheTurnRules()
    {
        QFETCH(QJsonObject, candidate);
        QFETCH(int, turn);
        QFETCH(bool, valid);
        QCOMPARE(Learning::validConversationResponse(candidate, kUnit, turn), valid);
        // Repeats each candidate with an unknown unit, so even the valid rows prove that the unit
        // is looked up.
        QVERIFY(!Learning::validConversationResponse(candidate, "no-such-unit", turn));
    }

    void savedConversationsAccumulate()
    {
        const QJsonArray summary{QJsonObject{{"concept", "greetings"}, {"practised", 4}, {"support", 1}},
                                 QJsonObject{{"concept", "courtesy"}, {"practised", 1}, {"support", 0}}};
        QJsonObject profile{{"name", "Mia"}};
        // The counts are turns, understood, support and written, and understood plus support must
        // equal turns: 4 + 1 = 5.
        profile = Learning::recordConversation(profile, kUnit, 5, 4, 1, 2, summary, kToday);
        const QJsonObject concepts{{"greetings", tally(4, 1)}, {"courtesy", tally(1, 0)}};
        QCOMPARE(profile.value("conversations").toObject().value(kUnit).toObject(), entry(1, 5, 4, 1, 2, concepts));
        profile = Learning::recordConversation(profile, kUnit, 1, 0, 1, 0, {}, kToday.addDays(2));
        // Counters add up over sessions: turns 5 + 1 = 6, understood 4 + 0, support 1 + 1 = 2,
        // written 2 + 0. The concepts are replaced, not merged, so the empty second summary leaves
        // none.
        QJsonObject second = entry(2, 6, 4, 2, 2);
        second.insert("last", "2026-03-03");
        QCOMPARE(profile.value("conversations").toObject().value(kUnit).toObject(), second);
        QVERIFY(Learning::validConversationState(profile));
    }

    void savingChecksItsInput_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QJsonArray>("summary");
        QTest::addColumn<QDate>("today");
        // A summary without fault, so that the rows using it can be refused only for their counts,
        // unit or date.
        const QJsonArray good{QJsonObject{{"concept", "greetings"}, {"practised", 1}, {"support", 0}}};
        // Understood plus support is 3 + 1 = 4, which does not account for five turns.
        QTest::addRow("outcomes do not add up") << kUnit << QList<int>{5, 3, 1, 0} << good << kToday;
        QTest::addRow("no turns") << kUnit << QList<int>{0, 0, 0, 0} << good << kToday;
        QTest::addRow("negative written") << kUnit << QList<int>{1, 1, 0, -1} << good << kToday;
        QTest::addRow("more written than turns") << kUnit << QList<int>{1, 1, 0, 2} << good << kToday;
        // "greetings" names a skill and a concept but not a unit, so a plain check against known
        // words would let it through.
        QTest::addRow("unknown unit") << "greetings" << QList<int>{1, 1, 0, 0} << good << kToday;
        QTest::addRow("no date") << kUnit << QList<int>{1, 1, 0, 0} << good << QDate();
        QTest::addRow("summary without concept")
            << kUnit << QList<int>{1, 1, 0, 0} << QJsonArray{QJsonObject{{"practised", 1}, {"support", 0}}} << kToday;
        QTest::addRow("summary concept twice") << kUnit << QList<int>{1, 1, 0, 0} << (QJsonArray(good) << good.at(0)) << kToday;
        QTest::addRow("summary concept of another unit")
            << kUnit << QList<int>{1, 1, 0, 0}
            << QJsonArray{QJsonObject{{"concept", "nouns"}, {"practised", 1}, {"support", 0}}} << kToday;
        QTest::addRow("summary tally fractional")
            << kUnit << QList<int>{1, 1, 0, 0}
            << QJsonArray{QJsonObject{{"concept", "greetings"}, {"practised", 1.5}, {"support", 0}}} << kToday;
    }
    void savingChecksItsInput()
    {
        QFETCH(QString, unit);
        QFETCH(QList<int>, counts);
        QFETCH(QJsonArray, summary);
        QFETCH(QDate, today);
        const QJsonObject profile{{"conversations", QJsonObject{{kUnit, entry(1, 2, 1, 1, 0)}}}};
        // Refused input must hand back the profile unchanged. It already holds a record for kUnit,
        // so a half-done update, such as a raised session count, would show up here.
        QCOMPARE(Learning::recordConversation(profile, unit, counts[0], counts[1], counts[2], counts[3], summary, today), profile);
    }

    void aFullSectionTakesNoNewUnit()
    {
        QJsonObject section;
        const QJsonArray units = Learning::curriculum().value("units").toArray();
        QCOMPARE(units.size(), 24);
        // Fills the section with one record for each curriculum unit, the most it can hold.
        for (const QJsonValue &unit : units)
            section.insert(unit.toObject().value("id").toString(), entry(1, 1, 1, 0, 0));
        const QJsonObject profile{{"conversations", section}};
        QVERIFY(Learning::validConversationState(profile));
        // A full section must still take further sessions of a unit it already holds, raising
        // sessions from 1 to 2.
        const QJsonObject updated = Learning::recordConversation(profile, kUnit, 2, 1, 1, 0, {}, kToday);
        QCOMPARE(updated.value("conversations").toObject().value(kUnit).toObject().value("sessions").toInt(), 2);

        section.insert("extra", entry(1, 1, 1, 0, 0));
        QVERIFY(!Learning::validConversationState({{"conversations", section}}));
    }

    void storedConversationChecks_data()
    {
        QTest::addColumn<QJsonValue>("section");
        QTest::addColumn<bool>("valid");
        const auto withEntry = [](const QJsonObject &e) { return QJsonValue(QJsonObject{{kUnit, e}}); };
        // Changes one key of a sound record or, for an Undefined value, removes it. The base has
        // two turns, one understood and one with support.
        const auto changed = [](const QString &key, const QJsonValue &value) {
            QJsonObject e = entry(1, 2, 1, 1, 0, {{"greetings", tally(2, 1)}});
            if (value.isUndefined())
                e.remove(key);
            else
                e.insert(key, value);
            return e;
        };
        QTest::addRow("entry") << withEntry(changed("turns", 2)) << true;
        // Accepted although understood and support still add up to 2. The stored check limits each
        // counter by itself; the sum is checked when a conversation is recorded.
        QTest::addRow("counter at cap") << withEntry(changed("turns", 1000000)) << true;
        QTest::addRow("counter over cap") << withEntry(changed("turns", 1000001)) << false;
        QTest::addRow("fractional counter") << withEntry(changed("sessions", 1.5)) << false;
        QTest::addRow("negative counter") << withEntry(changed("support", -1)) << false;
        // Far outside the range of int, so the number has to be judged as a double before any
        // conversion.
        QTest::addRow("huge counter") << withEntry(changed("written", 1e300)) << false;
        QTest::addRow("missing key") << withEntry(changed("written", QJsonValue::Undefined)) << false;
        QTest::addRow("extra key") << withEntry(changed("mood", 1)) << false;
        // Has the right shape, but February 2024 had 29 days, so matching the pattern alone is not
        // enough.
        QTest::addRow("last not a day") << withEntry(changed("last", "2024-02-30")) << false;
        QTest::addRow("concepts an array") << withEntry(changed("concepts", QJsonArray())) << false;
        QTest::addRow("concept of another unit") << withEntry(changed("concepts", QJsonObject{{"nouns", tally(1, 0)}})) << false;
        QTest::addRow("tally with extra key")
            << withEntry(changed("concepts", QJsonObject{{"greetings", QJsonObject{{"practised", 1}, {"support", 0}, {"x", 0}}}}))
            << false;
        QTest::addRow("tally fractional") << withEntry(changed("concepts", QJsonObject{{"greetings", QJsonObject{{"practised", 0.5}, {"support", 0}}}})) << false;
        QTest::addRow("unknown unit") << QJsonValue(QJsonObject{{"Greetings-hello", changed("turns", 2)}}) << false;
        QTest::addRow("section an array") << QJsonValue(QJsonArray()) << false;
        // A section that is present but null is refused, whereas a profile with no section at all
        // is valid, as the last check of the test below shows.
        QTest::addRow("section null") << QJsonValue(QJsonValue::Null) << false;
    }
    void storedConversationChecks()
    {
        QFETCH(QJsonValue, section);
        QFETCH(bool, valid);
        QCOMPARE(Learning::validConversationState({{"conversations", section}}), valid);
        QVERIFY(Learning::validConversationState({{"name", "Mia"}}));
    }
};

// Runs the tests without creating an application object. The moc file included after it is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TestConversationRecords)
#include "tst_conversationrecords.moc"
