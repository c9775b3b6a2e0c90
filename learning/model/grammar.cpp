/*
 * Builds fill-in-the-gap lessons from a JSON catalogue held in the Qt resources. The catalogue is
 * loaded at its first use and shared from then on; grammarTopics() cuts it down to a listing,
 * while grammarLesson() finds one topic by id and turns its questions for the target language into
 * choice exercises. The finished lesson goes through validateLesson() last, so a caller gets a
 * complete, valid lesson or {}.
 */
#include "learning/model/grammar.h"

#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"

namespace Learning {
namespace {

// grammarLesson() needs exactly one of these per sentence. QString::count() counts overlapping
// matches, so a run of five underscores counts as two and is refused.
const QString kGap = QStringLiteral("____");

QJsonObject loadGrammarCatalog()
{
    return readCourseDocument(QStringLiteral(":/learning/grammar.json"));
}

} // namespace

const QJsonObject &grammarCatalog()
{
    // Initialised once, at the first call, and kept until the program ends; an empty result from a
    // failed load is kept as well.
    static const QJsonObject catalog = loadGrammarCatalog();
    return catalog;
}

QJsonArray grammarTopics()
{
    QJsonArray summaries;
    for (const QJsonValue &value : readArray(grammarCatalog(), QStringLiteral("topics"))) {
        // This is a copy, so the edits below leave the shared catalogue whole for grammarLesson().
        QJsonObject topic = value.toObject();
        const QJsonObject questions = readObject(topic, QStringLiteral("questions"));
        topic.insert(QStringLiteral("count"), int(readArray(questions, QStringLiteral("en-US")).size()));
        topic.remove(QStringLiteral("questions"));
        summaries.append(topic);
    }
    return summaries;
}

QJsonObject grammarLesson(const QJsonObject &profile, const QString &topicId)
{
    const QString target = readString(profile, QStringLiteral("target"));
    const QString explanation = readString(profile, QStringLiteral("explanation"));
    // Both codes serve as keys into the topic's questions, notes and title. A missing or
    // non-string code reads as an empty string and ends here too.
    if ((target != QLatin1String("en-US") && target != QLatin1String("de"))
        || (explanation != QLatin1String("en") && explanation != QLatin1String("de")))
        return {};

    QJsonObject topic;
    for (const QJsonValue &value : readArray(grammarCatalog(), QStringLiteral("topics"))) {
        // The isString() test matters for an empty topicId: a missing id also converts to an empty
        // string and would match it.
        if (value.toObject().value(QLatin1String("id")).toString() == topicId
            && value.toObject().value(QLatin1String("id")).isString()) {
            topic = value.toObject();
            break;
        }
    }
    if (topic.isEmpty())
        return {};

    const QString note = courseNote(readObject(topic, QStringLiteral("notes")), target, explanation);
    const QJsonValue title = readObject(topic, QStringLiteral("title")).value(explanation);
    // A hint is never empty: without a note about this language it names the topic.
    const QJsonValue hint = note.isEmpty() ? title : QJsonValue(note);
    QJsonArray exercises;
    for (const QJsonValue &value : readArray(readObject(topic, QStringLiteral("questions")), target)) {
        const QJsonObject question = value.toObject();
        const QString sentence = readString(question, QStringLiteral("sentence"));
        const QString answer = readString(question, QStringLiteral("answer"));
        const QJsonValue options = question.value(QLatin1String("options"));
        // One malformed question spoils the whole topic.
        if (sentence.count(kGap) != 1 || !options.isArray() || options.toArray().size() != 4)
            return {};
        // With the answer "drinks", "She ____ tea." becomes "She drinks tea."; the explanation
        // shows this sentence, followed by the note on a line of its own if there is one.
        QString completed = sentence;
        completed.replace(kGap, answer);
        exercises.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("choice")},
            {QStringLiteral("concept"), topic.value(QLatin1String("concept"))},
            {QStringLiteral("prompt"), sentence},
            {QStringLiteral("answer"), answer},
            {QStringLiteral("options"), options},
            {QStringLiteral("accepted"), QJsonArray()},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("explanation"), note.isEmpty() ? completed : QString(completed + QLatin1Char('\n') + note)},
        });
    }

    const QJsonObject lesson{
        {QStringLiteral("title"), title},
        {QStringLiteral("exercises"), exercises},
        {QStringLiteral("origin"), QStringLiteral("grammar")},
        {QStringLiteral("grammarTopic"), topicId},
        {QStringLiteral("level"), topic.value(QLatin1String("level"))},
    };
    // This also refuses what the loop lets through: a topic with no questions for the target, more
    // than twelve of them, or an answer missing from its options.
    return validateLesson(lesson) ? lesson : QJsonObject();
}

} // namespace Learning
