/*
 * Computes complete learner documents as compact JSON from integer seeds and fixed dates, so with
 * unchanged course data repeated builds give the same bytes. Work runs top down: store() splits
 * the byte budget, profile() assembles the other sections and measures them, then adds lessons
 * until the next would reach its share. Ids link the parts, so the seed of a learner or vocabulary
 * set must be the same wherever it is referred to. The two ready-made stores are kept for the life
 * of the program.
 */
#pragma once

// Learner stores for the learning benchmarks, built in memory: learners with
// 500 words and every section at its limits, saved lessons filling the rest of
// each one's share of the file. The course data comes from the resources.
#include "learning/model/coursedata.h"
#include "learning/model/writinganalysis.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <functional>

namespace LearnerFixture {

// In bytes: 16 * 1024 * 1024.
inline constexpr qsizetype kStoreLimit = 16777216;
inline constexpr int kProfiles = 8;
// Must stay at or below 1000, the distance between two learners' seeds in words(); beyond that,
// word ids would repeat across learners.
inline constexpr int kWords = 500;

// Mixed German text, so the JSON carries multi-byte characters as real profiles do.
inline QString filler(int length, int seed)
{
    static const QString words = QStringLiteral("Können wir unser Treffen über die Brücke auf morgen verschieben? ");
    QString text;
    // The loop overshoots by less than one sentence, so this reserve avoids a second allocation.
    text.reserve(length + words.size());
    while (text.size() < length)
        text += words;
    // Length counts UTF-16 units; in the UTF-8 JSON each umlaut takes two bytes, so the stored
    // text is somewhat longer.
    text.truncate(length);
    // Overwriting the start makes texts differ by seed without changing their length: seed 12
    // turns "Können" into "12nnen". This holds while length is at least the number of digits.
    const QString tag = QString::number(seed);
    text.replace(0, tag.size(), tag);
    return text;
}

// The seed becomes the last twelve decimal digits, so 900003 ends in 000000900003. The fixed 4 and
// 8 are the version and variant digits of a random UUID.
inline QString uuid(int seed)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(seed, 12, 10, QLatin1Char('0')))
        .toString(QUuid::WithoutBraces);
}

inline QString instant(int seed, bool milliseconds)
{
    // Steps of 37 seconds from a fixed UTC start keep the output independent of the clock: seed
    // 100 is 3700 seconds on, at 09:01:40.
    const QDateTime time = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(seed * 37);
    return time.toString(milliseconds ? Qt::ISODateWithMs : Qt::ISODate);
}

// Dates wrap after 300 days, so seeds 0 and 300 give the same day; seed 60 gives 2026-03-02.
inline QString day(int seed)
{
    return QDate(2026, 1, 1).addDays(seed % 300).toString(Qt::ISODate);
}

// Ids in curriculum order. The per-unit sections and the lesson keys all draw on this list, so
// they cover the same units.
inline QJsonArray unitIds()
{
    QJsonArray ids;
    for (const QJsonValue &unit : Learning::curriculum().value(QStringLiteral("units")).toArray())
        ids.append(unit.toObject().value(QStringLiteral("id")));
    return ids;
}

// The remainder keeps clean between 99000 and 99999, below attempts for every non-negative seed.
inline QJsonObject recognition(int seed)
{
    return {{"attempts", 100000}, {"clean", 99000 + seed % 1000}, {"mistakes", 100000},
            {"lastMistakes", seed % 5}, {"last", instant(seed, true)}};
}

// The due time lies 5000 seeds after the last one, which is 185000 seconds or a little over two
// days; mistakes stay one below attempts.
inline QJsonObject review(int seed)
{
    return {{"strength", seed % 7}, {"attempts", 100000}, {"mistakes", 99999},
            {"due", instant(seed + 5000, false)}, {"last", instant(seed, false)}};
}

inline QJsonArray words(int profile)
{
    QJsonArray list;
    for (int i = 0; i < kWords; ++i) {
        // Each learner gets a block of 1000 seeds: learner 2 uses 2000 to 2499. As target takes
        // seed + 1, a word's target text equals the next word's source text.
        const int seed = profile * 1000 + i;
        QJsonObject word = review(seed);
        word.insert("id", uuid(seed));
        word.insert("source", filler(160, seed));
        word.insert("target", filler(160, seed + 1));
        // Words are dealt in turn over the 32 ids that vocabularySets() creates, so word 35
        // belongs to set 900003.
        word.insert("setId", uuid(900000 + i % 32));
        word.insert("reverseReview", review(seed + 1));
        word.insert("recognition", recognition(seed));
        list.append(word);
    }
    return list;
}

// Every learner gets the same 32 set ids; words() and the active set in profile() rely on this
// numbering from 900000.
inline QJsonArray vocabularySets()
{
    QJsonArray sets;
    for (int i = 0; i < 32; ++i)
        sets.append(QJsonObject{{"id", uuid(900000 + i)}, {"title", filler(80, i)}, {"testDate", day(i + 60)}});
    return sets;
}

inline QJsonObject writingPractice()
{
    QJsonObject section;
    const QJsonArray recent{0, 2, 2, 0, 2, 2, 2, 0, 2, 2, 2, 2};
    for (const QString &kind : Learning::writingSkills())
        section.insert(kind, QJsonObject{{"seen", 100000000}, {"missed", 99999999}, {"recent", recent}});
    return section;
}

// A finished record with large counters. The level lookup needs at least six entries in
// cefrLevels(), since seed % 6 can reach 5.
inline QJsonObject evidence(int seed)
{
    return {{"band", seed % 6},
            {"strength", seed % 6},
            {"difficultSessions", seed % 3},
            {"sessions", 100000000},
            {"independent", 100000000},
            {"assisted", 99999999},
            {"incorrect", 99999998},
            {"last", day(seed)},
            {"due", day(seed + 30)},
            {"successfulDays", QJsonArray{day(seed), day(seed + 1), day(seed + 2)}},
            {"completed", true},
            {"completionLevel", Learning::cefrLevels().at(seed % 6)}};
}

inline QJsonObject course()
{
    QJsonObject units, generations, recognitions, concepts;
    const QJsonArray ids = unitIds();
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = ids.at(i).toString();
        units.insert(id, evidence(i));
        generations.insert(id, 1000000);
        QJsonObject pairs;
        // Eight pairs per unit, numbered on from the previous unit: pair 3 of unit 2 uses seed 19.
        for (int k = 0; k < 8; ++k)
            pairs.insert(QString::number(k), recognition(i * 8 + k));
        recognitions.insert(id, pairs);
    }
    const QJsonObject catalog = Learning::curriculum().value(QStringLiteral("concepts")).toObject();
    for (auto it = catalog.begin(); it != catalog.end(); ++it)
        concepts.insert(it.key(), QJsonObject{{"recent", QJsonArray{2, 1, 0, 2, 2, 1, 2, 2}},
                                              {"independent", 100000000}, {"assisted", 100000000},
                                              {"incorrect", 100000000}, {"last", day(3)}});
    return {{"units", units}, {"generations", generations}, {"recognition", recognitions}, {"concepts", concepts}};
}

// Calls record with each unit's id and its position, and files the result under that id;
// conversation() fits this signature directly.
inline QJsonObject perUnit(const std::function<QJsonObject(const QString &, int)> &record)
{
    QJsonObject section;
    const QJsonArray ids = unitIds();
    for (int i = 0; i < ids.size(); ++i)
        section.insert(ids.at(i).toString(), record(ids.at(i).toString(), i));
    return section;
}

inline QJsonObject conversation(const QString &unit, int seed)
{
    // Only concepts the unit itself lists get an entry, so the keys agree with the course data.
    QJsonObject concepts;
    for (const QJsonValue &conceptId : Learning::courseUnit(unit).value(QStringLiteral("concepts")).toArray())
        concepts.insert(conceptId.toString(), QJsonObject{{"practised", 1000000}, {"support", 999999}});
    return {{"concepts", concepts}, {"last", day(seed)}, {"sessions", 1000000}, {"support", 500000},
            {"turns", 1000000}, {"understood", 500000}, {"written", 1000000}};
}

// The sections the store reads leniently: skills, memory, activity.
inline void addLenientSections(QJsonObject &profile)
{
    QJsonObject skills;
    for (int i = 0; i < Learning::curriculumSkills().size(); ++i)
        skills.insert(Learning::curriculumSkills().at(i), evidence(i));
    QJsonArray recent;
    // Cycles through the first six skills, so curriculumSkills() must hold at least that many.
    for (int i = 0; i < 32; ++i)
        recent.append(QJsonObject{{"skill", Learning::curriculumSkills().at(i % 6)}, {"level", "B1"}, {"day", day(i)},
                                  {"independent", 8}, {"assisted", 2}, {"incorrect", 2}, {"sessions", 1}});
    QJsonObject archive;
    for (const QString &skill : Learning::curriculumSkills())
        archive.insert(skill, QJsonObject{{"independent", 100000000}, {"assisted", 100000000},
                                          {"incorrect", 100000000}, {"sessions", 100000000}});
    QJsonObject activity;
    // 371 consecutive days run from 2025-01-01 to 2026-01-06, ahead of lastDay, which is
    // 2026-01-11.
    for (int i = 0; i < 371; ++i)
        activity.insert(QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), 100000);
    profile.insert("skills", skills);
    profile.insert("memory", QJsonObject{{"version", 1}, {"recent", recent}, {"archive", archive}});
    profile.insert("activity", activity);
    profile.insert("lastDay", day(10));
}

inline QJsonObject exercise(int seed)
{
    QJsonArray accepted, options;
    for (int i = 0; i < 8; ++i)
        accepted.append(filler(300, seed + i));
    for (int i = 0; i < 16; ++i)
        options.append(filler(100, seed + i));
    // The answer is copied from the first option, so a choice exercise contains its own solution.
    return {{"type", "choice"},  {"prompt", filler(500, seed)},      {"answer", options.at(0)},
            {"hint", filler(500, seed + 1)}, {"explanation", filler(700, seed + 2)}, {"accepted", accepted},
            {"options", options}, {"concept", "nouns"}};
}

// Twelve exercises take seeds from a block of 100, so lesson 3 uses 300 to 311.
inline QJsonObject lesson(int seed)
{
    QJsonArray exercises;
    for (int i = 0; i < 12; ++i)
        exercises.append(exercise(seed * 100 + i));
    return {{"title", filler(120, seed)}, {"exercises", exercises}, {"origin", "generated"}, {"level", "B1"}};
}

inline QJsonObject profile(int index, qsizetype budget)
{
    // Learners alternate between fr for even and en-GB for odd indexes. The active set 900003 is
    // the fourth one from vocabularySets().
    QJsonObject p{{"id", uuid(index)},
                  {"name", filler(60, index)},
                  {"age", 14},
                  {"target", index % 2 ? "en-GB" : "fr"},
                  {"level", 10},
                  {"interests", QJsonArray{"animals", "space", "sport", "travel", "nature", "food", "technology", "music"}},
                  {"explanation", "de"},
                  {"words", words(index)},
                  {"completed", QJsonArray{"greetings", "things", "questions", "everyday", "stories", "challenge"}},
                  {"xp", 100000000},
                  {"streak", 3650},
                  {"weeklyGoal", 5},
                  {"restDays", QJsonArray{6, 7}},
                  {"celebrations", true},
                  {"vocabularySets", vocabularySets()},
                  {"activeVocabularySet", uuid(900003)},
                  {"vocabularyReverse", true},
                  {"writingPractice", writingPractice()},
                  {"course", course()},
                  {"listeningOnline", true},
                  {"listening", perUnit([](const QString &, int i) {
                       return QJsonObject{{"sessions", 100000000}, {"independent", 100000000}, {"assisted", 100000000},
                                          {"incorrect", 100000000}, {"last", day(i)}};
                   })},
                  {"speaking", perUnit([](const QString &, int i) {
                       return QJsonObject{{"sessions", 100000000}, {"matched", 100000000}, {"unmatched", 100000000},
                                          {"skipped", 100000000}, {"attempts", 100000000}, {"last", day(i)}};
                   })},
                  {"conversations", perUnit(conversation)}};
    // Has to come before the measurement below, or these sections would not count against the
    // budget.
    addLenientSections(p);

    // Saved lessons fill the rest of the profile's share of the file.
    const qsizetype base = QJsonDocument(p).toJson(QJsonDocument::Compact).size();
    // Lesson 0 serves as the size estimate: longer seed tags only replace text, never lengthen it.
    // The extra 64 bytes allow for the key and punctuation.
    const qsizetype lessonBytes = QJsonDocument(lesson(0)).toJson(QJsonDocument::Compact).size() + 64;
    QJsonObject lessons;
    const QJsonArray ids = unitIds();
    // Adds a lesson only while the total stays under budget: with base 500, lessonBytes 100 and
    // budget 800, two fit, as a third would reach 800. A base already over budget gets none.
    for (qsizetype i = 0; base + (i + 1) * lessonBytes < budget && i < 2 * ids.size(); ++i) {
        // The first round uses the plain unit ids, the second the same ids with a prefix, giving
        // at most two lessons per unit.
        const QString key = i < ids.size() ? ids.at(i).toString() : QStringLiteral("grammar:") + ids.at(i - ids.size()).toString();
        lessons.insert(key, lesson(index * 100 + int(i)));
    }
    p.insert("lessons", lessons);
    return p;
}

// A store of `count` learners, each filling its share of `bytes` with saved
// lessons; the first is active.
inline QByteArray store(int count, qsizetype bytes)
{
    QJsonArray profiles;
    // 4096 bytes are held back for the enclosing document. Eight learners in 16777216 bytes get
    // 2096640 each; count must not be zero.
    const qsizetype share = (bytes - 4096) / count;
    for (int i = 0; i < count; ++i)
        profiles.append(profile(i, share));
    const QJsonObject document{{"version", 1}, {"active", uuid(0)}, {"profiles", profiles}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// Eight full learners, close to the 16 MiB file limit.
inline QByteArray fullStore()
{
    // Built on the first call and reused afterwards, so a benchmark that should not time the
    // construction has to call this beforehand.
    static const QByteArray bytes = store(kProfiles, kStoreLimit);
    return bytes;
}

// One learner of months: 500 words and about 21 saved lessons, 2 MB.
inline QByteArray monthsStore()
{
    static const QByteArray bytes = store(1, 2000000);
    return bytes;
}

} // namespace LearnerFixture
