// The shipped course as a whole: every file complete, every lesson it yields
// valid, and the texts typeset for the language they are written in.
#include "learning/model/coursedata.h"
#include "learning/model/courselessons.h"
#include "learning/model/grammar.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/spellingslips.h"
#include "learning/model/wordlists.h"
#include "learning/model/writinganalysis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace Learning;

namespace {

// Kept in teaching order, which the curriculum test compares with the order of the keys in the raw
// file. Tests that care about membership alone turn it into a set first.
const QStringList kConcepts{"greetings", "pronouns", "courtesy", "introductions", "nouns", "articles",
                            "plurals", "adjectives", "questions", "question-words", "locations", "negation",
                            "verbs", "routines", "time", "plans", "sequences", "past",
                            "reasons", "storytelling", "dialogue", "comparisons", "possibilities", "transfer"};

// The expected facts about one curriculum unit. The texts are plain C strings so that they can
// serve directly as failure messages in QVERIFY2.
struct UnitRow {
    const char *id;
    const char *skill;
    const char *level;
    const char *scene;
    // Order matters: the first concept is the one that all samples of the unit must be filed
    // under.
    QStringList concepts;
};

// Listed in the order of the file, because the curriculum test compares by index. Inserting a row
// shifts the ones after it, including things-objects, which is read elsewhere as units[4].
const QList<UnitRow> kUnits{
    {"greetings-hello", "greetings", "A1", "animals", {"greetings", "courtesy", "introductions"}},
    {"greetings-people", "greetings", "A1", "space", {"pronouns", "introductions", "greetings"}},
    {"greetings-kindness", "greetings", "A1", "nature", {"courtesy", "questions", "greetings"}},
    {"greetings-introductions", "greetings", "A1", "travel", {"introductions", "pronouns", "courtesy"}},
    {"things-objects", "things", "A1", "animals", {"nouns", "articles", "adjectives"}},
    {"things-articles", "things", "A1", "food", {"articles", "nouns", "pronouns"}},
    {"things-plurals", "things", "A1", "nature", {"plurals", "nouns", "articles"}},
    {"things-descriptions", "things", "A1", "sport", {"adjectives", "nouns", "plurals"}},
    {"questions-asking", "questions", "A1", "music", {"questions", "pronouns", "verbs"}},
    {"questions-words", "questions", "A1", "technology", {"question-words", "questions", "time"}},
    {"questions-where", "questions", "A1", "travel", {"locations", "questions", "question-words"}},
    {"questions-negation", "questions", "A1", "space", {"negation", "questions", "verbs"}},
    {"everyday-actions", "everyday", "A1", "sport", {"verbs", "pronouns", "nouns"}},
    {"everyday-routines", "everyday", "A1", "food", {"routines", "verbs", "time"}},
    {"everyday-time", "everyday", "A1", "technology", {"time", "questions", "routines"}},
    {"everyday-plans", "everyday", "A2", "travel", {"plans", "time", "questions"}},
    {"stories-sequences", "stories", "A2", "nature", {"sequences", "verbs", "time"}},
    {"stories-past", "stories", "A2", "space", {"past", "sequences", "verbs"}},
    {"stories-reasons", "stories", "A2", "music", {"reasons", "verbs", "negation"}},
    {"stories-telling", "stories", "A2", "animals", {"storytelling", "past", "sequences"}},
    {"challenge-dialogue", "challenge", "A2", "food", {"dialogue", "courtesy", "questions"}},
    {"challenge-comparisons", "challenge", "A2", "sport", {"comparisons", "adjectives", "nouns"}},
    {"challenge-possibilities", "challenge", "B1", "technology", {"possibilities", "plans", "reasons"}},
    {"challenge-together", "challenge", "B1", "travel", {"transfer", "dialogue", "storytelling"}},
};

// Reads from the Qt resources compiled into the test, not from disk, so a changed course file
// takes effect after a rebuild.
QJsonObject document(const QString &name)
{
    return readCourseDocument(QStringLiteral(":/learning/") + name);
}

// Wants exactly the keys en and de. A missing value or one of another type becomes an empty
// object, whose size of 0 fails the check, and a third language would fail it too.
bool textPair(const QJsonValue &value, int limit)
{
    const QJsonObject pair = value.toObject();
    return pair.size() == 2 && validText(pair.value(QLatin1String("en")), limit)
        && validText(pair.value(QLatin1String("de")), limit);
}

// A value that is not a string becomes an empty text instead of being skipped, so the list keeps
// its length and a comparison with the expected list still fails.
QStringList strings(const QJsonArray &array)
{
    QStringList result;
    for (const QJsonValue &value : array)
        result.append(value.toString());
    return result;
}

// For comparisons in which order does not count. Duplicates vanish as well, which does no harm for
// object keys since they are unique.
QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

// Normalised texts that coincide collapse into one set entry, so a smaller set means a clash.
// "Hello!" and "hello" are such a pair: one entry for two texts.
bool distinctWhenNormalised(const QStringList &texts)
{
    QSet<QString> seen;
    for (const QString &text : texts)
        seen.insert(normalizeAnswer(text));
    return seen.size() == texts.size();
}

// The contractions a learner types as a matter of course.
QString contractedByALearner(QString text)
{
    static const QList<std::pair<QRegularExpression, QString>> rules{
        {QRegularExpression(QStringLiteral("\\b(I) am\\b"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\\1'm")},
        {QRegularExpression(QStringLiteral("\\b(you|we|they) are\\b"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\\1're")},
        {QRegularExpression(QStringLiteral("\\b(he|she|it|that|what|who|where|there|here|how) is\\b"),
                            QRegularExpression::CaseInsensitiveOption), QStringLiteral("\\1's")},
        {QRegularExpression(QStringLiteral("\\b(I|you|he|she|we|they) (would|will)\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1'\\2")},
        {QRegularExpression(QStringLiteral("'would\\b")), QStringLiteral("'d")},
        {QRegularExpression(QStringLiteral("'will\\b")), QStringLiteral("'ll")},
        {QRegularExpression(QStringLiteral("\\b(is|are|do|does|did|was|were) not\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1n't")},
        {QRegularExpression(QStringLiteral("\\bcannot\\b"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("can't")},
        {QRegularExpression(QStringLiteral("\\blet us\\b"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("let's")},
    };
    // The text was passed by value, so the replacements work on a copy and the caller's stored
    // answer stays as it was.
    for (const auto &[pattern, replacement] : rules)
        text.replace(pattern, replacement);
    return text;
}

// Whether the exercise flow counts a typed answer right: the stored answer or
// an accepted variant, or an answer that differs from them only in its writing.
bool typedAnswerCounts(const QString &answer, const QJsonObject &exercise, const QString &language,
                       const QJsonArray &exercises)
{
    // The main answer and its accepted variants are treated alike from here on. An exercise
    // without an accepted list just adds nothing.
    QStringList stored{exercise.value(QLatin1String("answer")).toString()};
    stored += strings(exercise.value(QLatin1String("accepted")).toArray());
    for (const QString &text : std::as_const(stored)) {
        if (normalizeAnswer(text) == normalizeAnswer(answer))
            return true;
    }
    // Reached when no stored text matches after normalising. The other exercises of the lesson are
    // passed along, as the analysis takes them as an argument. A flag missing from the feedback
    // reads as false, so the answer then counts as wrong.
    const QJsonObject feedback = analyseAnswer(answer, exercise, language, exercises);
    return feedback.value(QLatin1String("meaningMatch")).toBool() || feedback.value(QLatin1String("writingOnly")).toBool();
}

// The exercise that asks for a translation of prompt, as typed in the lesson
// or in the review's copy of a missed choice or tile slot; empty when none
// asks for it or nothing is typed there.
QJsonObject typedSlot(const QJsonArray &exercises, const QString &prompt)
{
    // Matches the end of the prompt because an instruction may stand before the sentence, as in
    // "Übersetze ins Englische: Guten Morgen!". The first exercise that fits is taken, so a short
    // prompt could also match a longer sentence ending in it.
    const auto asked = std::find_if(exercises.begin(), exercises.end(), [&prompt](const QJsonValue &exercise) {
        return exercise[QLatin1String("prompt")].toString().endsWith(prompt);
    });
    if (asked == exercises.end())
        return {};
    QJsonObject exercise = (*asked).toObject();
    // A picture is clicked, and a sentence with a gap asks for the missing piece instead of a
    // translation. Neither can be judged as a typed sentence.
    if (exercise.value(QLatin1String("type")).toString() == QLatin1String("picture")
        || exercise.value(QLatin1String("prompt")).toString().contains(QLatin1String("____")))
        return {};
    // Turns a choice or tiles exercise into a written one, with no options left. This changes a
    // copy; the lesson's own array, which is also handed to the judge, keeps its types.
    exercise.insert(QStringLiteral("type"), QStringLiteral("write"));
    exercise.insert(QStringLiteral("options"), QJsonArray());
    return exercise;
}

// Letters to add, drop, change or swap to turn one word into the other.
int editDistance(const QString &first, const QString &second)
{
    // d[i][j] holds the distance between the first i letters of one word and the first j of the
    // other. The extra row and column stand for the empty word.
    QList<QList<int>> d(first.size() + 1, QList<int>(second.size() + 1));
    // Getting from i letters to none takes i deletions, and the next loop does the same for j
    // insertions. These borders give the main loop its starting values.
    for (qsizetype i = 0; i <= first.size(); ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= second.size(); ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= first.size(); ++i) {
        for (qsizetype j = 1; j <= second.size(); ++j) {
            const int change = first.at(i - 1) == second.at(j - 1) ? 0 : 1;
            // Takes the cheapest of dropping a letter, adding one, or changing one, where a change
            // costs nothing if the letters already agree.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two neighbouring letters typed in the wrong order count as one slip. "wohen" and
            // "wohne" agree up to "woh", then en stands for ne, so the distance is 0 + 1 = 1 and
            // not the 2 of two changes. The bounds on i and j keep the look two letters back
            // inside the table.
            if (i > 1 && j > 1 && first.at(i - 1) == second.at(j - 2) && first.at(i - 2) == second.at(j - 1))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[first.size()][second.size()];
}

// Whether a listed answer is the requested one with a word misspelt: the same
// words but one, one or two letters off, and that one no word the course or the
// language's word list knows.
bool misspelling(const QString &listed, const QString &answer, const QString &language)
{
    // Real words and spellings the lists use that the samples do not.
    static const QSet<QString> realWords{"cafe", "dies", "erst", "gerne", "tschüs"};
    const QStringList words = answerWords(listed);
    const QStringList wanted = answerWords(answer);
    // With a word added or missing the positions no longer line up, so such an answer is treated
    // as a different wording, not as a misspelling.
    if (words.size() != wanted.size())
        return false;
    // Position of the single differing word, or -1 while none has been found. The loop gives up at
    // a second difference, and if the value is still -1 at the end the two texts have the same
    // words.
    qsizetype at = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == wanted[i])
            continue;
        if (at >= 0)
            return false;
        at = i;
    }
    // Closeness alone proves nothing: "wohnte" is one letter from "wohne" but is a real word, so
    // it passes as another answer. "stadiun" is just as close to "stadium" and no word list knows
    // it, so it is reported. The index test comes first because the later parts use it to read the
    // lists.
    return at >= 0 && editDistance(words[at], wanted[at]) <= 2 && !knownWords().contains(words[at])
        && !realWords.contains(words[at]) && !dictionaryWord(words[at], language);
}

// What is wrong with the other right answers listed for an answer, or empty.
QString listFault(const QString &answer, const QJsonValue &list, const QString &language)
{
    // A list that is present but empty counts as a fault, so callers have to skip exercises that
    // need no further answers before they ask.
    if (!list.isArray() || list.toArray().isEmpty())
        return QStringLiteral("no list");
    // Starts with the main answer so that listing it again, even with other capitals or
    // punctuation, is reported as a repeat.
    QSet<QString> seen{normalizeAnswer(answer)};
    for (const QJsonValue &value : list.toArray()) {
        // A value that is no string reads as empty here, so the text check below is given the
        // value itself. The trimming and double-space tests use the text.
        const QString listed = value.toString();
        // Accepted answers hold at most 300 characters.
        if (!validText(value, 300) || listed != listed.trimmed() || listed.contains(QStringLiteral("  ")))
            return QStringLiteral("not a text: ") + listed;
        if (seen.contains(normalizeAnswer(listed)))
            return QStringLiteral("repeated: ") + listed;
        if (misspelling(listed, answer, language))
            return QStringLiteral("misspelt: ") + listed;
        // Added after the checks, so that an entry is compared with those before it and never with
        // itself.
        seen.insert(normalizeAnswer(listed));
    }
    return {};
}

// A skill's starter lesson from the shipped file, or a unit's lesson built from its samples.
QJsonObject starterLesson(const QString &lesson, const QString &target)
{
    // The rows name either a skill such as "greetings" or a unit such as "greetings-hello". Skills
    // come ready-made from starter.json, while units are built on request, so the name decides the
    // source.
    if (curriculumSkills().contains(lesson))
        return document(QStringLiteral("starter.json")).value(target).toObject().value(lesson).toObject();
    // The lesson is explained in the language not being learnt: German target with English
    // explanations, any other target with German ones. The prompts in the test rows depend on this
    // pairing.
    return courseStarter(lesson, target, target == QLatin1String("de") ? QStringLiteral("en") : QStringLiteral("de"));
}

// Every text of the course with the language it is written in ("en" or "de").
struct Texts {
    QList<std::pair<QString, QString>> items;
    // A missing or misnamed key is stored as an empty text instead of being left out. The later
    // check for blank texts then reports it.
    void add(const QString &language, const QJsonValue &value) { items.append({language, value.toString()}); }
    void addPair(const QJsonValue &pair)
    {
        add(QStringLiteral("en"), pair[QLatin1String("en")]);
        add(QStringLiteral("de"), pair[QLatin1String("de")]);
    }
};

} // namespace

// Checks the shipped data through the same functions that build and judge lessons. The tests share
// no state; each loads the documents it needs, so they can run alone or in any order.
class TestCourseContent : public QObject {
    Q_OBJECT
private slots:
    void curriculumHoldsTheConceptsAndUnits()
    {
        const QJsonObject curriculum = document(QStringLiteral("curriculum.json"));
        QCOMPARE(curriculum.value(QLatin1String("version")).toInt(), 1);
        const QJsonObject concepts = curriculum.value(QLatin1String("concepts")).toObject();
        // Compared as sets, because QJsonObject returns its keys sorted and the order of the file
        // is lost once it is parsed. The order is checked on the raw bytes below.
        QCOMPARE(toSet(concepts.keys()),
                 toSet(kConcepts));
        // The file keeps the concepts in their teaching order for readers of the file.
        QByteArray bytes;
        {
            // The inner block closes the file as soon as its bytes are read. The size of the
            // parsed document would tell nothing about key order, so the text itself is needed.
            QFile file(QStringLiteral(":/learning/curriculum.json"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        // Starts at -1, which is also what indexOf returns for no match. A concept that is not
        // found therefore fails the "greater than last" test, even when it is the first.
        qsizetype last = -1;
        for (const QString &id : kConcepts) {
            // Looks for the name followed by a colon and an opening brace, which is how a concept
            // is defined. The same name in a unit's list of concepts is followed by a comma or
            // bracket and does not match.
            const qsizetype at = QString::fromUtf8(bytes).indexOf(
                QRegularExpression(QLatin1Char('"') + QRegularExpression::escape(id) + QStringLiteral("\"\\s*:\\s*\\{")));
            QVERIFY2(at > last, qPrintable(id));
            last = at;
            const QJsonObject entry = concepts.value(id).toObject();
            // Titles need both languages, while the objective checked next is a single text, which
            // the typesetting test treats as English.
            QVERIFY2(textPair(entry.value(QLatin1String("title")), 60), qPrintable(id));
            QVERIFY2(validText(entry.value(QLatin1String("objective")), 200), qPrintable(id));
            // Notes close every starter explanation, which must stay within 700 characters.
            QVERIFY2(textPair(entry.value(QLatin1String("notes")), 400), qPrintable(id));
        }

        const QJsonArray units = curriculum.value(QLatin1String("units")).toArray();
        // Checked before the loop, since the loop reads kUnits by the same index and would run
        // past its end if the file held more units.
        QCOMPARE(units.size(), kUnits.size());
        for (qsizetype i = 0; i < units.size(); ++i) {
            const QJsonObject unit = units[i].toObject();
            const UnitRow &row = kUnits[i];
            QCOMPARE(unit.value(QLatin1String("id")).toString(), QLatin1String(row.id));
            QCOMPARE(unit.value(QLatin1String("skill")).toString(), QLatin1String(row.skill));
            QCOMPARE(unit.value(QLatin1String("seedLevel")).toString(), QLatin1String(row.level));
            QCOMPARE(unit.value(QLatin1String("scene")).toString(), QLatin1String(row.scene));
            QCOMPARE(strings(unit.value(QLatin1String("concepts")).toArray()), row.concepts);
            QVERIFY2(textPair(unit.value(QLatin1String("title")), 60), row.id);
            QVERIFY2(textPair(unit.value(QLatin1String("roleplayGoal")), 200), row.id);

            const QJsonArray samples = unit.value(QLatin1String("samples")).toArray();
            // A starter lesson has six exercises too, and the test of listed answers pairs
            // exercise i with sample i, so this number cannot change alone.
            QCOMPARE(samples.size(), 6);
            QStringList english;
            QStringList german;
            for (const QJsonValue &value : samples) {
                const QJsonObject sample = value.toObject();
                // Samples become choice options, which hold at most 100 characters.
                QVERIFY2(validText(sample.value(QLatin1String("en")), 100), row.id);
                QVERIFY2(validText(sample.value(QLatin1String("de")), 100), row.id);
                // The unit's first concept is the one it teaches, and all its samples count
                // towards it. The other concepts are named on the unit only.
                QCOMPARE(sample.value(QLatin1String("concept")).toString(), row.concepts.first());
                english.append(sample.value(QLatin1String("en")).toString());
                german.append(sample.value(QLatin1String("de")).toString());
                const bool pictured = sample.contains(QLatin1String("picture"));
                // Compares two truths, so it fails both when things-objects lacks a picture and
                // when another unit has one.
                QCOMPARE(pictured, QLatin1String(row.id) == QLatin1String("things-objects"));
                if (pictured) {
                    // The picture's name doubles as the English word, so the two must be
                    // identical, and the name must be one that the program has a picture for.
                    QCOMPARE(sample.value(QLatin1String("picture")), sample.value(QLatin1String("en")));
                    QVERIFY(pictureNames().contains(sample.value(QLatin1String("picture")).toString()));
                }
            }
            // Other samples serve as distractors and matching cards: no two may read alike.
            QVERIFY2(distinctWhenNormalised(english), row.id);
            QVERIFY2(distinctWhenNormalised(german), row.id);
        }
        // units[4] is things-objects, as the loop above has confirmed. The sequence of its
        // pictures is fixed here as well, not just their presence.
        QCOMPARE(strings(QJsonArray{units[4]["samples"][0]["picture"], units[4]["samples"][1]["picture"], units[4]["samples"][2]["picture"],
                                    units[4]["samples"][3]["picture"], units[4]["samples"][4]["picture"], units[4]["samples"][5]["picture"]}),
                 QStringList({"dog", "cat", "bird", "fish", "book", "apple"}));
    }

    void coursePathsCoverEveryLevelTrackAndUnit()
    {
        // Levels point to tracks, and tracks hold chapters and reworded units. The checks follow
        // that chain from top to bottom.
        const QJsonObject paths = document(QStringLiteral("course-paths.json"));
        QCOMPARE(paths.value(QLatin1String("version")).toInt(), 1);
        const QJsonObject levels = paths.value(QLatin1String("levels")).toObject();
        // The parsed keys come back sorted, and A1 to C2 sort in the same order as the levels
        // rise, so a plain list comparison works.
        QCOMPARE(levels.keys(), cefrLevels());
        // One entry for each level in rising order: A1 uses foundation, A2 and B1 share
        // developing, and B2, C1 and C2 share advanced.
        const QStringList tracks{"foundation", "developing", "developing", "advanced", "advanced", "advanced"};
        for (int band = 0; band < 6; ++band) {
            const QJsonObject level = levels.value(cefrLevels()[band]).toObject();
            QCOMPARE(level.value(QLatin1String("track")).toString(), tracks[band]);
            QVERIFY(validText(level.value(QLatin1String("guidance")), 400));
            QVERIFY(validText(level.value(QLatin1String("conversationGuidance")), 400));
        }

        QStringList unitIds;
        for (const UnitRow &row : kUnits)
            unitIds.append(QLatin1String(row.id));
        // Sorted because unitIds is compared below with the keys of a JSON object, which are
        // sorted, whereas kUnits is in teaching order.
        std::sort(unitIds.begin(), unitIds.end());
        const QJsonObject trackObjects = paths.value(QLatin1String("tracks")).toObject();
        QCOMPARE(trackObjects.keys(), QStringList({"advanced", "developing", "foundation"}));
        for (const QString &id : trackObjects.keys()) {
            const QJsonObject track = trackObjects.value(id).toObject();
            const QJsonArray chapters = track.value(QLatin1String("chapters")).toArray();
            QCOMPARE(chapters.size(), 6);
            for (const QJsonValue &chapter : chapters) {
                QVERIFY2(textPair(chapter[QLatin1String("title")], 60), qPrintable(id));
                QVERIFY2(textPair(chapter[QLatin1String("goal")], 200), qPrintable(id));
            }
            const QJsonObject units = track.value(QLatin1String("units")).toObject();
            // Foundation rewords no units and must leave the object empty; the other two tracks
            // must cover all of them, since a left-out unit would have no title for that track.
            QCOMPARE(units.keys(), id == QLatin1String("foundation") ? QStringList() : unitIds);
            for (const QJsonValue &unit : units) {
                QVERIFY2(textPair(unit[QLatin1String("title")], 60), qPrintable(id));
                QVERIFY2(validText(unit[QLatin1String("objective")], 200), qPrintable(id));
            }
        }
        const QJsonObject advanced = paths.value(QLatin1String("advancedConcepts")).toObject();
        // Each concept needs a text for advanced learners, and no text may belong to a concept
        // that does not exist.
        QCOMPARE(toSet(advanced.keys()), toSet(kConcepts));
        for (const QJsonValue &text : advanced)
            QVERIFY(validText(text, 400));
    }

    void everyUnitDressesForEveryLevel()
    {
        for (const UnitRow &row : kUnits) {
            for (const QString &level : cefrLevels()) {
                // Merges the unit with the track of the level. Running through all units and
                // levels, 24 times 6, covers 144 combinations.
                const QJsonObject unit = courseUnitAtLevel(QLatin1String(row.id), level);
                QVERIFY2(textPair(unit.value(QLatin1String("chapterTitle")), 60), row.id);
                // Wider than the 200 allowed in the files, because a goal may be joined from a
                // unit title and a chapter goal: 60 + 2 + 200 = 262 characters at most.
                QVERIFY2(textPair(unit.value(QLatin1String("roleplayGoal")), 400), row.id);
                QVERIFY2(textPair(unit.value(QLatin1String("title")), 60), row.id);
                // A1 belongs to the foundation track, which has no unit entries to take an
                // objective from. From A2 upwards the track supplies one.
                QCOMPARE(unit.contains(QLatin1String("objective")), level != QLatin1String("A1"));
            }
        }
    }

    void everyStarterOfEveryUnitPassesTheLessonAndCourseChecks()
    {
        for (const UnitRow &row : kUnits) {
            // Asks for the unit at its own seed level, so the course check compares the lesson
            // with what the unit was written for.
            const QJsonObject request{{"unit", row.id}, {"level", row.level}};
            // The two loops also pair a language with itself, such as German explained in German,
            // so the 24 units give 24 x 2 x 2 = 96 lessons.
            for (const char *target : {"en-US", "de"}) {
                for (const char *explanation : {"en", "de"}) {
                    const QJsonObject lesson = courseStarter(QLatin1String(row.id), QLatin1String(target), QLatin1String(explanation));
                    // Labels a failure with unit, target and explanation, since the same check
                    // runs for all the combinations.
                    const QByteArray where = QByteArray(row.id) + ' ' + target + ' ' + explanation;
                    QVERIFY2(validateLesson(lesson), where);
                    QVERIFY2(validateCourseLesson(lesson, request), where);
                    QCOMPARE(lesson.value(QLatin1String("exercises")).toArray().size(), 6);
                    for (const QJsonValue &exercise : lesson.value(QLatin1String("exercises")).toArray()) {
                        const QString type = exercise[QLatin1String("type")].toString();
                        // The options are drawn from the samples of the unit. Two that read alike
                        // after normalising would leave the learner with two right buttons.
                        if (type == QLatin1String("choice"))
                            QVERIFY2(distinctWhenNormalised(strings(exercise[QLatin1String("options")].toArray())), where);
                    }
                }
            }
        }
    }

    void listedAnswersAreOtherRightAnswers()
    {
        // Tries the helpers on known cases before they judge the course. If misspelling() accepted
        // everything, the long loops below would pass without having tested anything.
        QVERIFY(misspelling(QStringLiteral("It is a big stadiun."), QStringLiteral("It is a big stadium."), QStringLiteral("en")));
        QVERIFY(misspelling(QStringLiteral("Ich wohen in Wien."), QStringLiteral("Ich wohne in Wien."), QStringLiteral("de")));
        // "large" for "big" also differs in a single word, but it is a word in its own right and
        // so a fair alternative.
        QVERIFY(!misspelling(QStringLiteral("It is a large stadium."), QStringLiteral("It is a big stadium."), QStringLiteral("en")));
        QVERIFY(!misspelling(QStringLiteral("Ich lebe in Wien."), QStringLiteral("Ich wohne in Wien."), QStringLiteral("de")));
        // Another real word is another answer, whether the course uses it or not.
        QVERIFY(!knownWords().contains(QStringLiteral("wohnte")));
        QVERIFY(!misspelling(QStringLiteral("Ich wohnte in Wien."), QStringLiteral("Ich wohne in Wien."), QStringLiteral("de")));
        // Case and punctuation do not make a new answer: "hello" normalises to the same text as
        // "Hello!", which listFault() has seen from the start.
        QCOMPARE(listFault(QStringLiteral("Hello!"), QJsonArray{"hello"}, QStringLiteral("en")), QStringLiteral("repeated: hello"));

        const QJsonArray units = document(QStringLiteral("curriculum.json")).value(QLatin1String("units")).toArray();
        for (const QJsonValue &unit : units) {
            const QString id = unit[QLatin1String("id")].toString();
            const QJsonArray samples = unit[QLatin1String("samples")].toArray();
            for (const QJsonValue &sample : samples) {
                // The list is optional for a sample. Once present it has to hold something, as the
                // next checks demand.
                if (!sample.toObject().contains(QLatin1String("accepted")))
                    continue;
                const QJsonObject lists = sample[QLatin1String("accepted")].toObject();
                // The set test asks whether the keys are a subset of en and de, so one language is
                // enough but a misspelt key such as "En" is reported.
                QVERIFY2(!lists.isEmpty() && QSet<QString>({"en", "de"}).contains(toSet(lists.keys())), qPrintable(id));
                for (const QString &language : lists.keys()) {
                    const QString fault = listFault(sample[language].toString(), lists.value(language), language);
                    QVERIFY2(fault.isEmpty(), qPrintable(id + QLatin1Char(' ') + fault));
                }
            }
            for (const char *target : {"en-US", "de"}) {
                // The samples are filed under en and de while lessons use en-US and de. Cutting
                // after two characters maps one to the other.
                const QString language = QLatin1String(target).left(2);
                const QJsonArray exercises = courseStarter(id, QLatin1String(target), QStringLiteral("en"))["exercises"].toArray();
                // Relies on courseStarter() making exercise i from sample i. If that order
                // changed, the lists would be compared with the wrong exercises.
                for (qsizetype i = 0; i < exercises.size(); ++i) {
                    const QJsonObject exercise = exercises[i].toObject();
                    // Missing keys give an empty array at each step, so a sample without other
                    // answers simply leaves nothing to look for.
                    const QJsonArray listed = samples[i][QLatin1String("accepted")][language].toArray();
                    // A picture slot is answered with a picture, never typed.
                    if (exercise.value(QLatin1String("type")).toString() == QLatin1String("picture")) {
                        // A list on a picture sample would never be used, so it is treated as a
                        // mistake in the course file.
                        QVERIFY2(listed.isEmpty(), qPrintable(id));
                        continue;
                    }
                    // Nothing listed is lost to the record's limit of eight.
                    const QJsonArray accepted = exercise.value(QLatin1String("accepted")).toArray();
                    // The exercise may accept more than the sample lists, so this asks whether
                    // each listed text is contained, not whether the two lists are equal.
                    for (const QJsonValue &value : listed)
                        QVERIFY2(accepted.contains(value), qPrintable(id + QStringLiteral(": ") + value.toString()));
                    // No distractor is another right answer.
                    const QString answer = exercise.value(QLatin1String("answer")).toString();
                    if (exercise.value(QLatin1String("type")).toString() != QLatin1String("choice"))
                        continue;
                    for (const QString &option : strings(exercise.value(QLatin1String("options")).toArray())) {
                        // Adds the option to the accepted answers and asks whether all still
                        // differ. If it matched one of them, a learner who chose it would be
                        // marked wrong for a right answer.
                        if (option != answer)
                            QVERIFY2(distinctWhenNormalised(strings(accepted) << option), qPrintable(id + QStringLiteral(": ") + option));
                    }
                }
            }
        }

        const QJsonObject starter = document(QStringLiteral("starter.json"));
        for (const QString &target : starter.keys()) {
            for (const QJsonValue &lesson : starter.value(target).toObject()) {
                for (const QJsonValue &exercise : lesson[QLatin1String("exercises")].toArray()) {
                    const QString answer = exercise[QLatin1String("answer")].toString();
                    const QJsonArray accepted = exercise[QLatin1String("accepted")].toArray();
                    // In this file the key is present even when there is nothing to list, so an
                    // empty array is normal here, although listFault() would call it a fault.
                    if (accepted.isEmpty())
                        continue;
                    // The keys of the file are the targets themselves, so the word list is asked
                    // for "en-US" here and for "en" in the loop over the units.
                    const QString fault = listFault(answer, accepted, target);
                    QVERIFY2(fault.isEmpty(), qPrintable(target + QLatin1Char(' ') + answer + QLatin1Char(' ') + fault));
                    if (exercise[QLatin1String("type")].toString() != QLatin1String("choice"))
                        continue;
                    // The same guard as for the units: an option other than the answer must not
                    // read like an accepted one.
                    for (const QString &option : strings(exercise[QLatin1String("options")].toArray())) {
                        if (option != answer)
                            QVERIFY2(distinctWhenNormalised(strings(accepted) << option), qPrintable(target + QStringLiteral(": ") + option));
                    }
                }
            }
        }
    }

    void typedEnglishAnswersAcceptTheirUsualContractions()
    {
        // A learner who types "That's why …" for "That is why …" is right, and
        // the lesson needs no stored copy of it: judging takes either form.
        for (const UnitRow &row : kUnits) {
            const QJsonObject lesson = courseStarter(QLatin1String(row.id), QStringLiteral("en-US"), QStringLiteral("de"));
            const QJsonArray exercises = lesson.value(QLatin1String("exercises")).toArray();
            for (const QJsonValue &exercise : exercises) {
                // Choices, tiles and pictures are not typed in the lesson, so contractions can
                // come up in the written exercises alone.
                if (exercise[QLatin1String("type")].toString() != QLatin1String("write"))
                    continue;
                const QString answer = exercise[QLatin1String("answer")].toString();
                QVERIFY2(typedAnswerCounts(contractedByALearner(answer), exercise.toObject(), QStringLiteral("en-US"), exercises),
                         qPrintable(QLatin1String(row.id) + QStringLiteral(": ") + answer));
            }
        }
    }

    void typedSlotsAcceptTheObviousTranslation_data()
    {
        // A sentence a learner may type, with a right translation of its prompt
        // that a teacher would take: the literal one, the polite "Sie", the
        // other common word, the other word order. Choice and tile slots count
        // too: a missed one comes back typed in the review.
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("answer");
        // Builds the row's name from lesson, target and answer, so a failure shows which sentence
        // was refused. The texts are read as UTF-8 because many hold umlauts, ß or typographic
        // marks.
        const auto row = [](const char *lesson, const char *target, const char *prompt, const char *answer) {
            QTest::addRow("%s %s: %s", lesson, target, answer) << QString::fromUtf8(lesson) << QString::fromUtf8(target)
                                                             << QString::fromUtf8(prompt) << QString::fromUtf8(answer);
        };
        row("greetings-kindness", "en-US", "Kannst du mir bitte helfen?", "Can you help me, please?");
        // English "you" leaves the form of address open, so the polite "Können Sie" is as right as
        // "Kannst du". Later rows add the plural "ihr".
        row("greetings-kindness", "de", "Can you please help me?", "Können Sie mir bitte helfen?");
        row("greetings-introductions", "de", "I live in Vienna.", "Ich lebe in Wien.");
        row("greetings-introductions", "en-US", "Ich bin zwanzig Jahre alt.", "I'm twenty years old.");
        row("questions-words", "en-US", "Wann beginnt der Film?", "When does the movie begin?");
        // The separable verb splits, with "fängt" in second place and "an" at the end, so this
        // differs from "beginnt" in more than one word.
        row("questions-words", "de", "When does the movie start?", "Wann fängt der Film an?");
        row("questions-words", "en-US", "Wie viel kostet der Laptop?", "How much is the laptop?");
        row("questions-where", "de", "The bus stop is over there.", "Die Bushaltestelle ist da drüben.");
        // The speaker may be a woman. The noun then takes its feminine form and the article has to
        // follow, "keine" for "kein", so two words change together.
        row("questions-negation", "de", "I am not an astronaut.", "Ich bin keine Astronautin.");
        row("questions-negation", "en-US", "Ich habe kein Teleskop.", "I have no telescope.");
        row("everyday-routines", "en-US", "Wir essen um zwölf Uhr zu Mittag.", "We have lunch at twelve o'clock.");
        // The German leaves out "uns", as "mitkommen" already says that somebody is being joined.
        row("everyday-plans", "de", "Are you coming with us on Saturday?", "Kommst du am Samstag mit?");
        row("everyday-plans", "de", "Let's meet at the airport!", "Lass uns am Flughafen treffen!");
        // German can tell a past event in the simple past or in the perfect, so neither form may
        // be marked as the wrong tense.
        row("stories-past", "de", "Last night I saw a shooting star.", "Letzte Nacht sah ich eine Sternschnuppe.");
        row("challenge-dialogue", "en-US", "Die Rechnung, bitte.", "The bill, please.");
        row("challenge-dialogue", "de", "What do you recommend?", "Was empfiehlst du?");
        row("challenge-together", "en-US", "Unser Flug hatte Verspätung, deshalb haben wir unseren Anschluss verpasst.",
            "Our flight was late, so we missed our connection.");
        row("challenge-together", "de", "Our flight was delayed, so we missed our connection.",
            "Unser Flug war verspätet, deshalb haben wir unseren Anschluss verpasst.");
        row("things-descriptions", "en-US", "Es ist ein großes Stadion.", "It is a large stadium.");
        // German has no separate form for an action in progress, so "wir schwimmen" allows both
        // "we swim" and "we are swimming".
        row("everyday-actions", "en-US", "Wir schwimmen im See.", "We are swimming in the lake.");
        row("stories-sequences", "en-US", "Bevor wir nach Hause gehen, essen wir ein Sandwich.", "Before we go home, we have a sandwich.");
        row("challenge-possibilities", "en-US", "Der Computer könnte zu alt sein.", "The computer might be too old.");
        row("stories-telling", "de", "Then he was happy again.", "Dann war er wieder froh.");
        row("questions-words", "de", "Why is the screen black?", "Wieso ist der Bildschirm schwarz?");
        row("greetings-introductions", "en-US", "Ich bin zwanzig Jahre alt.", "I'm twenty.");
        row("everyday-routines", "de", "I get up at seven o'clock.", "Ich stehe um sieben auf.");
        row("everyday-time", "en-US", "Mein Wecker klingelt um sechs Uhr.", "My alarm goes off at six.");
        row("things-plurals", "en-US", "Die Kinder sind im Garten.", "The children are in the yard.");
        row("challenge-together", "de", "If you have time, you should visit the castle.", "Wenn Sie Zeit haben, sollten Sie die Burg besuchen.");
        // "questions" is a skill and not a unit, so starterLesson() takes this exercise from
        // starter.json. The other rows with a bare skill name work alike.
        row("questions", "de", "How old are you?", "Wie alt sind Sie?");
        row("greetings", "de", "Thank you!", "Danke schön!");
        row("greetings", "en-US", "Ich heiße Anna.", "I am called Anna.");
        row("questions", "en-US", "Ich weiß es nicht.", "I don't know.");
        row("challenge", "en-US", "Entschuldigung, wo ist der Bahnhof?", "Excuse me, where's the station?");
        row("challenge", "en-US", "Ich habe keine Zeit.", "I don't have any time.");
        row("questions-where", "de", "My suitcase is under the bed.", "Mein Koffer liegt unter dem Bett.");
        row("stories-reasons", "en-US", "Sie übt jeden Tag, weil sie ein Konzert hat.", "She's practicing every day because she has a concert.");
        // American usage drops "on" before a weekday, so the missing preposition is no slip.
        row("everyday-plans", "en-US", "Unser Flug ist am Freitag.", "Our flight is Friday.");
        row("stories-telling", "de", "Suddenly he saw a big dog.", "Plötzlich hat er einen großen Hund gesehen.");
        row("questions-where", "en-US", "Mein Koffer ist unter dem Bett.", "My suitcase is underneath the bed.");
        row("questions-where", "de", "My suitcase is under the bed.", "Mein Koffer ist unterm Bett.");
        row("stories-sequences", "en-US", "Nach einer Stunde machen wir eine Pause.", "After an hour, we have a break.");
        row("questions", "de", "How old are you?", "Wie alt seid ihr?");
        row("stories", "en-US", "Dann gehe ich nach Hause.", "Then I'm going home.");
        // Any one part of a German main clause may come first while the verb stays second, so
        // moving "plötzlich" changes the emphasis and not the meaning.
        row("stories-telling", "de", "Suddenly he saw a big dog.", "Er sah plötzlich einen großen Hund.");
        // "denn" gives a reason like "weil" but is followed by main-clause order: "denn wir sind
        // krank", not with the verb at the end. The verb position has to be accepted along with
        // the word.
        row("stories-reasons", "de", "We cannot come because we are sick.", "Wir können nicht kommen, denn wir sind krank.");
        row("stories-reasons", "de", "I am happy because the concert is today.", "Ich bin froh, denn heute ist das Konzert.");
        row("greetings-introductions", "de", "Nice to meet you!", "Es freut mich, dich kennenzulernen!");
        row("greetings-kindness", "de", "You're welcome.", "Nichts zu danken.");
        row("questions-asking", "de", "Can you sing?", "Könnt ihr singen?");
        row("everyday-time", "de", "The video is ten minutes long.", "Das Video dauert zehn Minuten.");
        row("everyday-plans", "de", "I will book the hotel tomorrow.", "Morgen werde ich das Hotel buchen.");
        // "rennen" forms its perfect with "sein", so "ist gerannt" is the right counterpart of
        // "ran".
        row("stories-telling", "de", "The fox ran into the forest.", "Der Fuchs ist in den Wald gerannt.");
        row("challenge-comparisons", "en-US", "Wer ist der größte Spieler?", "Which player is the tallest?");
        row("challenge", "en-US", "Wie viel kostet das?", "What does that cost?");
        row("everyday", "de", "I get up at seven.", "Um sieben stehe ich auf.");
        // Where the German present tells of the future, "will" is right too;
        // so are "have got", the British word and another way to say it.
        row("greetings-hello", "en-US", "Guten Abend!", "Evening!");
        row("greetings-hello", "en-US", "Gute Nacht!", "Night!");
        // The prompt is a bare noun phrase, and a full request says the same. The refused rows of
        // the next test keep the object fixed, so a tea or "the coffee" does not slip through.
        row("greetings-kindness", "en-US", "Einen Kaffee, bitte.", "Can I have a coffee, please?");
        row("greetings-kindness", "en-US", "Einen Kaffee, bitte.", "I'd like a coffee, please.");
        row("greetings-kindness", "de", "A coffee, please.", "Ich hätte gern einen Kaffee, bitte.");
        row("greetings-kindness", "de", "A coffee, please.", "Ich möchte einen Kaffee, bitte.");
        // "stattfinden" replaces "sein" and splits around the sentence, so the translation gains a
        // word at the end.
        row("questions-asking", "de", "Is the concert today?", "Findet das Konzert heute statt?");
        row("questions-words", "en-US", "Warum ist der Bildschirm schwarz?", "Why is the monitor black?");
        row("questions-where", "en-US", "Wo ist der Bahnhof?", "Where's the railway station?");
        row("questions-negation", "en-US", "Die Rakete fliegt heute nicht.", "The rocket won't fly today.");
        row("questions-negation", "en-US", "Ich habe kein Teleskop.", "I haven't got a telescope.");
        row("everyday-actions", "en-US", "Ich spiele Fußball.", "I play football.");
        // The plural "Mondays" carries the meaning of "every Monday". The singular "on Monday"
        // means one day and is refused in the next test.
        row("everyday-actions", "en-US", "Meine Freunde trainieren jeden Montag.", "My friends train on Mondays.");
        row("everyday-routines", "de", "I go to bed at ten o'clock.", "Ich gehe um zehn Uhr schlafen.");
        row("everyday-time", "de", "The appointment is on Monday.", "Der Termin findet am Montag statt.");
        row("stories-sequences", "en-US", "Nach einer Stunde machen wir eine Pause.", "After an hour, we'll take a break.");
        row("stories-sequences", "de", "After an hour, we take a break.", "Nach einer Stunde legen wir eine Pause ein.");
        // English can shorten the clause to "before going", which loses the subject "we" without
        // making it unclear.
        row("stories-sequences", "en-US", "Bevor wir nach Hause gehen, essen wir ein Sandwich.", "Before going home, we eat a sandwich.");
        row("stories-sequences", "en-US", "Bevor wir nach Hause gehen, essen wir ein Sandwich.", "Before we go home, we'll eat a sandwich.");
        // "nachhause" in one word is an accepted spelling of "nach Hause", so this row differs in
        // writing and not in wording.
        row("stories-sequences", "de", "Before we go home, we eat a sandwich.", "Bevor wir nachhause gehen, essen wir ein Sandwich.");
        row("stories-reasons", "en-US", "Sie übt jeden Tag, weil sie ein Konzert hat.", "She practices every day because she's got a concert.");
        row("stories-reasons", "en-US", "Sie übt jeden Tag, weil sie ein Konzert hat.", "She rehearses every day because she has a concert.");
        // "gedauert" moves the clause into the perfect and stays in the past, unlike "dauert",
        // which the next test refuses.
        row("stories-reasons", "de", "He is tired because the concert was long.", "Er ist müde, weil das Konzert lange gedauert hat.");
        row("stories-telling", "en-US", "Plötzlich sah er einen großen Hund.", "All of a sudden he saw a big dog.");
        row("stories-telling", "de", "Then he was happy again.", "Danach war er wieder glücklich.");
        row("challenge-comparisons", "en-US", "Fußball ist beliebter als Tennis.", "Football is more popular than tennis.");
        // "könnte" can be given by an adverb with a plain verb. The rows around it run through the
        // same trade between "could", "might", "maybe" and "it is possible" in both directions.
        row("challenge-possibilities", "en-US", "Der Computer könnte zu alt sein.", "Maybe the computer is too old.");
        row("challenge-possibilities", "de", "The computer could be too old.", "Möglicherweise ist der Computer zu alt.");
        row("challenge-possibilities", "en-US", "Es ist möglich, dass die Datei zu groß ist.", "Perhaps the file is too big.");
        row("challenge-possibilities", "en-US", "Es ist möglich, dass die Datei zu groß ist.", "The file might be too big.");
        row("challenge-possibilities", "de", "It is possible that the file is too big.", "Die Datei könnte zu groß sein.");
        row("challenge-possibilities", "de", "It is possible that the file is too big.", "Die Datei ist vielleicht zu groß.");
        row("challenge-together", "en-US", "Unser Flug hatte Verspätung, deshalb haben wir unseren Anschluss verpasst.",
            "Our flight was delayed, so we missed the connection.");
        row("challenge-together", "de", "Our flight was delayed, so we missed our connection.",
            "Unser Flug hatte Verspätung, deshalb haben wir den Anschluss verpasst.");
        row("challenge-together", "en-US", "Als wir ankamen, war es dunkel.", "When we got there, it was dark.");
        row("challenge-together", "en-US", "Obwohl es spät war, war das Museum voll.", "Although it was late, the museum was crowded.");
        row("challenge-together", "de", "Although it was late, the museum was full.", "Auch wenn es spät war, war das Museum voll.");
        row("everyday", "en-US", "Wir arbeiten am Montag.", "We'll work on Monday.");
        row("everyday", "en-US", "Er spielt jeden Tag Fußball.", "He plays football every day.");
        row("stories", "en-US", "Dann gehe ich nach Hause.", "Then I'll go home.");
        // Being at the cinema implies having gone, so "went to" passes for "waren im". The present
        // "go to" is refused below.
        row("stories", "en-US", "Wir waren im Kino.", "We went to the movies.");
        row("stories", "en-US", "Wir waren im Kino.", "We were in the cinema.");
        row("stories", "de", "Then I go home.", "Danach gehe ich nach Hause.");
        // "go" does not say by what means, so German may use "gehen" on foot or "fahren" with a
        // vehicle.
        row("stories", "de", "Then I go home.", "Dann fahre ich nach Hause.");
        row("challenge", "en-US", "Ich habe keine Zeit.", "I haven't got time.");
        row("challenge", "en-US", "Ich habe keine Zeit.", "I haven't got any time.");
        row("challenge", "en-US", "Entschuldigung, wo ist der Bahnhof?", "Excuse me, where is the railway station?");
        row("challenge", "de", "Excuse me, where is the train station?", "Verzeihung, wo ist der Bahnhof?");
        row("questions", "de", "I don't know.", "Das weiß ich nicht.");
    }

    void typedSlotsAcceptTheObviousTranslation()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, target);
        QFETCH(QString, prompt);
        QFETCH(QString, answer);
        // The whole lesson is needed, not just the one exercise, because the judge is given the
        // neighbouring exercises too.
        const QJsonArray exercises = starterLesson(lesson, target).value(QLatin1String("exercises")).toArray();
        const QJsonObject exercise = typedSlot(exercises, prompt);
        // Separates a row that no longer fits the course, for example after a prompt was reworded,
        // from an answer that was judged wrong.
        QVERIFY2(!exercise.isEmpty(), "no exercise asks for it to be typed");
        QVERIFY2(typedAnswerCounts(answer, exercise, target, exercises),
                 qPrintable(QStringLiteral("only \"") + exercise.value(QLatin1String("answer")).toString() + QLatin1Char('"')));
    }

    void typedSlotsRefuseAnotherMeaning_data()
    {
        // The other right answers a slot lists leave its wrong ones wrong:
        // another tense, person, case, article or number, a lost negation.
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("answer");
        // Same row builder as for the accepted translations. Many rows here are a near copy of one
        // there, with a single point of grammar or meaning turned.
        const auto row = [](const char *lesson, const char *target, const char *prompt, const char *answer) {
            QTest::addRow("%s %s: %s", lesson, target, answer) << QString::fromUtf8(lesson) << QString::fromUtf8(target)
                                                             << QString::fromUtf8(prompt) << QString::fromUtf8(answer);
        };
        // The prompt asks for a coffee, not for one already spoken of, so changing "a" to "the"
        // changes the request.
        row("greetings-kindness", "en-US", "Einen Kaffee, bitte.", "Can I have the coffee, please?");
        row("greetings-kindness", "en-US", "Einen Kaffee, bitte.", "I would like a tea, please.");
        // "Kaffee" is the object here and needs the accusative "einen". The row after it makes the
        // same mistake in the short form.
        row("greetings-kindness", "de", "A coffee, please.", "Ich hätte gern ein Kaffee, bitte.");
        row("greetings-kindness", "de", "A coffee, please.", "Ein Kaffee, bitte.");
        row("questions-asking", "de", "Is the concert today?", "Findet das Konzert morgen statt?");
        row("questions-negation", "en-US", "Die Rakete fliegt heute nicht.", "The rocket will fly today.");
        row("questions-negation", "en-US", "Die Rakete fliegt heute nicht.", "The rocket did not fly today.");
        // One particular Monday instead of every one; compare "on Mondays", which is accepted.
        row("everyday-actions", "en-US", "Meine Freunde trainieren jeden Montag.", "My friends train on Monday.");
        row("everyday-routines", "de", "I go to bed at ten o'clock.", "Ich gehe um elf Uhr schlafen.");
        row("everyday-time", "de", "The appointment is on Monday.", "Der Termin fand am Montag statt.");
        row("stories-sequences", "en-US", "Nach einer Stunde machen wir eine Pause.", "After an hour, we took a break.");
        // Without the closing "ein" the verb is "legen" and no longer "einlegen", so the sentence
        // loses its meaning although a single small word is missing.
        row("stories-sequences", "de", "After an hour, we take a break.", "Nach einer Stunde legen wir eine Pause.");
        row("stories-sequences", "en-US", "Bevor wir nach Hause gehen, essen wir ein Sandwich.", "Before going home, we ate a sandwich.");
        // "has got" is present in meaning, but "had got" puts the concert in the past.
        row("stories-reasons", "en-US", "Sie übt jeden Tag, weil sie ein Konzert hat.", "She practices every day because she had got a concert.");
        row("stories-reasons", "de", "He is tired because the concert was long.", "Er ist müde, weil das Konzert lange dauert.");
        row("stories-telling", "en-US", "Plötzlich sah er einen großen Hund.", "All of a sudden he sees a big dog.");
        row("challenge-possibilities", "en-US", "Der Computer könnte zu alt sein.", "Maybe the computer was too old.");
        row("challenge-possibilities", "en-US", "Es ist möglich, dass die Datei zu groß ist.", "The file might not be too big.");
        row("challenge-possibilities", "de", "It is possible that the file is too big.", "Die Datei könnte zu klein sein.");
        // "the connection" may stand for "our connection" and is accepted; "a connection" speaks
        // of some other one.
        row("challenge-together", "en-US", "Unser Flug hatte Verspätung, deshalb haben wir unseren Anschluss verpasst.",
            "Our flight was delayed, so we missed a connection.");
        // The main clause keeps the right "war"; the slip is in the first clause alone, so both
        // verbs have to be looked at.
        row("challenge-together", "de", "Although it was late, the museum was full.", "Auch wenn es spät ist, war das Museum voll.");
        row("everyday", "en-US", "Wir arbeiten am Montag.", "We will not work on Monday.");
        row("stories", "en-US", "Wir waren im Kino.", "We go to the movies.");
        row("stories", "de", "Then I go home.", "Danach ging ich nach Hause.");
        row("challenge", "en-US", "Ich habe keine Zeit.", "I have got time.");
        // "Bahnhof" is masculine, so the article is wrong although the new opening word
        // "Verzeihung" is fine.
        row("challenge", "de", "Excuse me, where is the train station?", "Verzeihung, wo ist die Bahnhof?");
        // Leaves out "nicht" and so says the opposite. A check that forgave one missing word would
        // accept it.
        row("questions", "de", "I don't know.", "Das weiß ich.");
    }

    void typedSlotsRefuseAnotherMeaning()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, target);
        QFETCH(QString, prompt);
        QFETCH(QString, answer);
        const QJsonArray exercises = starterLesson(lesson, target).value(QLatin1String("exercises")).toArray();
        const QJsonObject exercise = typedSlot(exercises, prompt);
        // Matters even more here than for accepted answers: with an empty exercise nothing could
        // be judged right, and the row would pass without having tested a sentence.
        QVERIFY2(!exercise.isEmpty(), "no exercise asks for it to be typed");
        QVERIFY(!typedAnswerCounts(answer, exercise, target, exercises));
    }

    void pathTitlesReadAsHeadings()
    {
        // A level's role-play goal reads "<title>: <chapter goal>", so a title
        // that ends in a question or exclamation mark breaks the sentence.
        const QJsonObject tracks = document(QStringLiteral("course-paths.json")).value(QLatin1String("tracks")).toObject();
        // Foundation has no unit entries, so this runs over the two tracks that reword units.
        for (const QJsonValue &track : tracks) {
            for (const QJsonValue &unit : track[QLatin1String("units")].toObject()) {
                for (const char *language : {"en", "de"}) {
                    const QString title = unit[QLatin1String("title")][QLatin1String(language)].toString();
                    QVERIFY2(!title.endsWith(QLatin1Char('?')) && !title.endsWith(QLatin1Char('!')), qPrintable(title));
                }
            }
        }
    }

    void grammarNotesGiveNoAnswerAway()
    {
        // A topic's note is the hint of all its questions: the English note
        // serves learners of German, the German note learners of English.
        // Short answers (articles, pronouns) are the words a rule must name.
        const QJsonArray topics = document(QStringLiteral("grammar.json")).value(QLatin1String("topics")).toArray();
        for (const QJsonValue &topic : topics) {
            // Pairs the language being learnt with that of the note a learner sees: German
            // questions with the English note, English ones with the German note.
            for (const auto &[target, explanation] : {std::pair{"de", "en"}, std::pair{"en-US", "de"}}) {
                const QString note = topic[QLatin1String("notes")][QLatin1String(explanation)].toString();
                for (const QJsonValue &question : topic[QLatin1String("questions")][QLatin1String(target)].toArray()) {
                    const QString answer = question[QLatin1String("answer")].toString();
                    // Skips answers of up to three letters, such as "the" or "ein". From four
                    // letters on, the answer may not stand in the note.
                    if (answer.size() < 4)
                        continue;
                    // The lookarounds ask for no word character on either side, so "goes" is found
                    // in "he goes" but not in "undergoes". Unlike \b they also work for an answer
                    // that starts or ends with a punctuation mark. Escaping keeps such marks from
                    // being read as pattern syntax.
                    const QRegularExpression word(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(answer) + QStringLiteral("(?!\\w)"),
                                                  QRegularExpression::CaseInsensitiveOption);
                    QVERIFY2(!word.match(note).hasMatch(), qPrintable(answer + QStringLiteral(" in ") + note));
                }
            }
        }
    }

    void grammarCatalogueHasSixTopicsForBothTargets()
    {
        const QJsonObject catalog = document(QStringLiteral("grammar.json"));
        QCOMPARE(catalog.value(QLatin1String("version")).toInt(), 1);
        // The trailing underscore in concept_ avoids the C++20 keyword "concept".
        struct TopicRow {
            const char *id, *level, *concept_, *title;
        };
        // In the order of the file, since topics are compared by index. The English title is fixed
        // word for word; the German one is checked for presence and length only.
        const QList<TopicRow> rows{{"present", "A1", "verbs", "Present tense"}, {"articles", "A1", "articles", "Articles"},
                                   {"pronouns", "A1", "pronouns", "Pronouns"},  {"plurals", "A1", "plurals", "More than one"},
                                   {"past", "A2", "past", "Past forms"},        {"order", "A2", "questions", "Sentence order"}};
        const QJsonArray topics = catalog.value(QLatin1String("topics")).toArray();
        QCOMPARE(topics.size(), rows.size());
        for (qsizetype i = 0; i < topics.size(); ++i) {
            const QJsonObject topic = topics[i].toObject();
            QCOMPARE(topic.value(QLatin1String("id")).toString(), QLatin1String(rows[i].id));
            QCOMPARE(topic.value(QLatin1String("level")).toString(), QLatin1String(rows[i].level));
            QCOMPARE(topic.value(QLatin1String("concept")).toString(), QLatin1String(rows[i].concept_));
            QCOMPARE(topic["title"]["en"].toString(), QLatin1String(rows[i].title));
            QVERIFY2(textPair(topic.value(QLatin1String("title")), 60), rows[i].id);
            // Tighter than the 400 characters of a concept's notes, because this text serves as a
            // hint beneath a question.
            QVERIFY2(textPair(topic.value(QLatin1String("notes")), 120), rows[i].id);
            const QJsonObject questions = topic.value(QLatin1String("questions")).toObject();
            // Sorted, as JSON keys are returned, so "de" comes before "en-US" whatever the file
            // does.
            QCOMPARE(questions.keys(), QStringList({"de", "en-US"}));
            for (const QJsonValue &list : questions) {
                QCOMPARE(list.toArray().size(), 6);
                for (const QJsonValue &question : list.toArray()) {
                    const QString sentence = question[QLatin1String("sentence")].toString();
                    const QStringList options = strings(question[QLatin1String("options")].toArray());
                    // One gap of exactly four underscores. A second gap raises the count, and the
                    // other test rules out a longer line, in which four underscores would also be
                    // found.
                    QVERIFY2(sentence.count(QStringLiteral("____")) == 1 && !sentence.contains(QStringLiteral("_____")), qPrintable(sentence));
                    QCOMPARE(options.size(), 4);
                    QVERIFY2(distinctWhenNormalised(options), qPrintable(sentence));
                    // Compares the raw text, so the answer has to appear among the options with
                    // the same capitals and accents.
                    QVERIFY2(options.contains(question[QLatin1String("answer")].toString()), qPrintable(sentence));
                }
            }
            for (const char *target : {"en-US", "de"}) {
                for (const char *explanation : {"en", "de"}) {
                    const QJsonObject profile{{"target", target}, {"explanation", explanation}};
                    // An empty lesson is how a failure shows here. All four pairings of target and
                    // explanation are tried, including a language explained in itself.
                    QVERIFY2(!grammarLesson(profile, QLatin1String(rows[i].id)).isEmpty(), rows[i].id);
                }
            }
        }
    }

    void startersHaveTheirTypeOrders()
    {
        const QJsonObject starter = document(QStringLiteral("starter.json"));
        QCOMPARE(starter.keys(), QStringList({"de", "en-US"}));
        // The kinds of exercise, in the order a lesson presents them. The longer list is for the
        // skill "things", which adds two pictures.
        const QStringList six{"choice", "tiles", "write", "choice", "tiles", "write"};
        const QStringList eight{"picture", "choice", "tiles", "picture", "write", "choice", "tiles", "write"};
        // Sorted, to match keys(). The comparison is exact, so an exercise with nothing to accept
        // still has to carry an empty "accepted".
        const QStringList exerciseKeys{"accepted", "answer", "explanation", "hint", "options", "prompt", "type"};
        for (const QString &target : starter.keys()) {
            const QJsonObject lessons = starter.value(target).toObject();
            QCOMPARE(toSet(lessons.keys()),
                     toSet(curriculumSkills()));
            for (const QString &skill : curriculumSkills()) {
                const QJsonObject lesson = lessons.value(skill).toObject();
                const QByteArray where = (target + QLatin1Char('/') + skill).toUtf8();
                QCOMPARE(lesson.keys(), QStringList({"exercises", "origin", "title"}));
                QCOMPARE(lesson.value(QLatin1String("origin")).toString(), QStringLiteral("starter"));
                QVERIFY2(validateLesson(lesson), where);
                // Filled while the exercises are checked and compared once the lesson is through.
                // Its size meanwhile tells which exercise is being looked at.
                QStringList types;
                for (const QJsonValue &value : lesson.value(QLatin1String("exercises")).toArray()) {
                    const QJsonObject exercise = value.toObject();
                    types.append(exercise.value(QLatin1String("type")).toString());
                    QCOMPARE(exercise.keys(), exerciseKeys);
                    const QString answer = normalizeAnswer(exercise.value(QLatin1String("answer")).toString());
                    QStringList options = strings(exercise.value(QLatin1String("options")).toArray());
                    // Also passes for written exercises, whose empty list has no two options to
                    // clash.
                    QVERIFY2(distinctWhenNormalised(options), where);
                    for (const QString &accepted : strings(exercise.value(QLatin1String("accepted")).toArray()))
                        QVERIFY2(normalizeAnswer(accepted) != answer, where);
                    // A first-letter hint must leave a choice: another option starts with it
                    // too (the opening greeting keeps its fixed form, checked below).
                    static const QRegularExpression firstLetter(QStringLiteral("^(?:Der erste Buchstabe ist „(.)“|The first letter is “(.)”)\\.$"));
                    // One pattern covers both languages. A hint of another kind does not match and
                    // is left to the check on the whole answer further down.
                    const QRegularExpressionMatch letter = firstLetter.match(exercise.value(QLatin1String("hint")).toString());
                    // The type has just been appended, so a size of 1 means the first exercise.
                    // Its hint names "G", and among its options "Good morning!" alone starts with
                    // that letter, so it would fail the rule.
                    const bool opening = where == "en-US/greetings" && types.size() == 1;
                    if (letter.hasMatch() && !options.isEmpty() && !opening) {
                        // Of the two groups, the one for the other language is empty, so joining
                        // them yields the single letter that was captured.
                        const QString start = letter.captured(1) + letter.captured(2);
                        // The answer itself is among the options and counts as one, so more than
                        // one means that at least one other option starts with the same letter.
                        QVERIFY2(std::count_if(options.cbegin(), options.cend(),
                                               [&start](const QString &option) { return option.startsWith(start); }) > 1,
                                 QByteArray(where + ' ' + answer.toUtf8()).constData());
                    }
                    // A hint helps; it never spells out the whole answer.
                    QVERIFY2(!normalizeAnswer(exercise.value(QLatin1String("hint")).toString()).contains(answer)
                                 || exercise.value(QLatin1String("type")).toString() == QLatin1String("picture"),
                             where);
                }
                QCOMPARE(types, skill == QLatin1String("things") ? eight : six);
            }
        }
        // Fixes the very first lesson word for word. Comparing the whole object also catches a key
        // too many or options in another order.
        QCOMPARE(starter["en-US"]["greetings"]["title"].toString(), QStringLiteral("Ein freundliches Hallo"));
        QCOMPARE(starter["en-US"]["greetings"]["exercises"][0].toObject(),
                 QJsonObject({{"type", "choice"}, {"prompt", "Übersetze ins Englische: Guten Morgen!"}, {"answer", "Good morning!"},
                              {"options", QJsonArray{"Hello!", "Thank you!", "See you soon!", "Good morning!"}},
                              {"accepted", QJsonArray()}, {"hint", "Der erste Buchstabe ist „G“."},
                              {"explanation", "Eine Begrüßung am Morgen."}}));
    }

    void textsAreTypesetForTheirLanguage()
    {
        // The loops below do nothing but gather. They have to visit each place where a text is
        // stored, because one that is not added here is not checked.
        Texts texts;
        const QJsonObject curriculum = document(QStringLiteral("curriculum.json"));
        for (const QJsonValue &entry : curriculum.value(QLatin1String("concepts")).toObject()) {
            texts.addPair(entry[QLatin1String("title")]);
            texts.addPair(entry[QLatin1String("notes")]);
            // Objectives exist in one language, so they are added as English by themselves instead
            // of as a pair.
            texts.add(QStringLiteral("en"), entry[QLatin1String("objective")]);
        }
        for (const QJsonValue &unit : curriculum.value(QLatin1String("units")).toArray()) {
            texts.addPair(unit[QLatin1String("title")]);
            texts.addPair(unit[QLatin1String("roleplayGoal")]);
            for (const QJsonValue &sample : unit[QLatin1String("samples")].toArray()) {
                texts.add(QStringLiteral("en"), sample[QLatin1String("en")]);
                texts.add(QStringLiteral("de"), sample[QLatin1String("de")]);
                for (const char *language : {"en", "de"}) {
                    // The accepted lists are optional. Where one is missing the lookup gives an
                    // empty array, and the loop has nothing to add.
                    for (const QJsonValue &listed : sample[QLatin1String("accepted")][QLatin1String(language)].toArray())
                        texts.add(QLatin1String(language), listed);
                }
            }
        }
        const QJsonObject paths = document(QStringLiteral("course-paths.json"));
        for (const QJsonValue &level : paths.value(QLatin1String("levels")).toObject()) {
            texts.add(QStringLiteral("en"), level[QLatin1String("guidance")]);
            texts.add(QStringLiteral("en"), level[QLatin1String("conversationGuidance")]);
        }
        for (const QJsonValue &track : paths.value(QLatin1String("tracks")).toObject()) {
            for (const QJsonValue &chapter : track[QLatin1String("chapters")].toArray()) {
                texts.addPair(chapter[QLatin1String("title")]);
                texts.addPair(chapter[QLatin1String("goal")]);
            }
            for (const QJsonValue &unit : track[QLatin1String("units")].toObject()) {
                texts.addPair(unit[QLatin1String("title")]);
                texts.add(QStringLiteral("en"), unit[QLatin1String("objective")]);
            }
        }
        for (const QJsonValue &text : paths.value(QLatin1String("advancedConcepts")).toObject())
            texts.add(QStringLiteral("en"), text);
        for (const QJsonValue &topic : document(QStringLiteral("grammar.json")).value(QLatin1String("topics")).toArray()) {
            texts.addPair(topic[QLatin1String("title")]);
            texts.addPair(topic[QLatin1String("notes")]);
            for (const char *target : {"en-US", "de"}) {
                // Takes the sentence but not its options or answer, which may be fragments. The
                // gap in the sentence is made of underscores and breaks none of the rules below.
                for (const QJsonValue &question : topic[QLatin1String("questions")][QLatin1String(target)].toArray())
                    texts.add(QLatin1String(target).left(2), question[QLatin1String("sentence")]);
            }
        }
        const QJsonObject starter = document(QStringLiteral("starter.json"));
        for (const char *target : {"en-US", "de"}) {
            // Lessons for learners of English are explained in German, and the other way round.
            const QString explained = QLatin1String(target) == QLatin1String("de") ? QStringLiteral("en") : QStringLiteral("de");
            // Cuts "en-US" to "en", because the texts are filed under the language alone and the
            // rules below compare with "en" and "de".
            const QString learnt = QLatin1String(target).left(2);
            for (const QJsonValue &lesson : starter.value(QLatin1String(target)).toObject()) {
                texts.add(explained, lesson[QLatin1String("title")]);
                for (const QJsonValue &exercise : lesson[QLatin1String("exercises")].toArray()) {
                    // The prompt belongs to the language of explanation too. It may quote the
                    // sentence to be translated, which is written in that language as well.
                    for (const char *key : {"prompt", "hint", "explanation"})
                        texts.add(explained, exercise[QLatin1String(key)]);
                    // A picture exercise is answered by choosing an image, so its answer is left
                    // out of the texts of the learnt language.
                    if (exercise[QLatin1String("type")].toString() != QLatin1String("picture"))
                        texts.add(learnt, exercise[QLatin1String("answer")]);
                    for (const QJsonValue &listed : exercise[QLatin1String("accepted")].toArray())
                        texts.add(learnt, listed);
                }
            }
        }

        // Guards the gathering itself. A misnamed key gives an empty array and its loop would pass
        // over it silently, so the total has to stay above 900.
        QVERIFY(texts.items.size() > 900);
        for (const auto &[language, text] : std::as_const(texts.items)) {
            // Catches the empty texts that missing keys leave behind. The message can name just
            // the language, as there is no text to show.
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(language));
            // Stray spaces at the ends or doubled inside are hard to see in the file, but would
            // show on screen.
            QVERIFY2(text == text.trimmed() && !text.contains(QStringLiteral("  ")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1Char('"')), qPrintable(text));
            // German quotes open low („…“), English ones high (“…”).
            const QChar forbidden = language == QLatin1String("de") ? QChar(0x201D) : QChar(0x201E);
            // Forbids the mark that belongs to the other language: U+201D does not occur in „…“,
            // and U+201E does not occur in “…”.
            QVERIFY2(!text.contains(forbidden), qPrintable(text));
            // U+201C closes a German quotation but opens an English one, so it cannot be forbidden
            // in either. Counting pairs settles it: „Hallo“ has one U+201E and one U+201C. The
            // next line does the same for English with U+201C and U+201D.
            QVERIFY2(text.count(QChar(0x201E)) == text.count(QChar(0x201C)) || language == QLatin1String("en"), qPrintable(text));
            QVERIFY2(text.count(QChar(0x201C)) == text.count(QChar(0x201D)) || language == QLatin1String("de"), qPrintable(text));
            // Limited to English because the words are searched for inside longer ones and without
            // regard to case. That also finds "practised" or "colours", but it would object to the
            // ordinary German word "Analyse".
            if (language == QLatin1String("en")) {
                // The course writes American English.
                for (const char *british : {"colour", "favourite", "centre", "travelled", "practise", "apologise", "analyse", "organise", "realise"})
                    QVERIFY2(!text.contains(QLatin1String(british), Qt::CaseInsensitive), qPrintable(text));
            }
        }
    }
};

// Runs without an application object, which the resource files and the JSON classes do not need.
// The moc output has to be included here because the test class is declared in this source file.
QTEST_APPLESS_MAIN(TestCourseContent)
#include "tst_coursecontent.moc"
