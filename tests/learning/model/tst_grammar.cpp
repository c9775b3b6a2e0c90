/*
 * Checks that a learner profile and a topic id are turned into a grammar lesson that agrees with
 * the catalogue it is built from. Most expected values are read back from grammarCatalog(), while
 * a few literal strings and counts pin the content itself. Topics are addressed by position, 0 for
 * "present" and 3 for "plurals", so these tests rely on the id order that the last test fixes.
 * Unusable input must give an empty object, not a partial lesson.
 */
#include "learning/model/grammar.h"
#include "support/coursenotes.h"

#include <QJsonArray>
#include <QTest>

using namespace Learning;

class TestGrammar : public QObject {
    Q_OBJECT
private slots:
    void topicGivesOneChoicePerSentence()
    {
        const QJsonObject profile{{"target", "de"}, {"explanation", "en"}};
        const QJsonObject lesson = grammarLesson(profile, QStringLiteral("present"));
        // QJsonObject returns its keys sorted, so the list is alphabetical, and comparing the
        // whole list also fails on an extra key.
        QCOMPARE(lesson.keys(), QStringList({"exercises", "grammarTopic", "level", "origin", "title"}));
        QCOMPARE(lesson.value(QLatin1String("title")).toString(), QStringLiteral("Present tense"));
        QCOMPARE(lesson.value(QLatin1String("origin")).toString(), QStringLiteral("grammar"));
        QCOMPARE(lesson.value(QLatin1String("grammarTopic")).toString(), QStringLiteral("present"));
        QCOMPARE(lesson.value(QLatin1String("level")).toString(), QStringLiteral("A1"));

        const QJsonObject topic = grammarCatalog()["topics"][0].toObject();
        const QString notes = topic["notes"]["en"].toString();
        const QJsonArray questions = topic["questions"]["de"].toArray();
        const QJsonArray exercises = lesson.value(QLatin1String("exercises")).toArray();
        QCOMPARE(exercises.size(), 6);
        // Exercise i is compared with question i, so the lesson has to keep the catalogue's order.
        for (qsizetype i = 0; i < exercises.size(); ++i) {
            const QJsonObject exercise = exercises[i].toObject();
            const QJsonObject question = questions[i].toObject();
            // The count makes an added or dropped key fail even when no comparison below names it.
            QCOMPARE(exercise.size(), 8);
            QCOMPARE(exercise["type"].toString(), QStringLiteral("choice"));
            QCOMPARE(exercise["concept"].toString(), QStringLiteral("verbs"));
            QCOMPARE(exercise["prompt"], question["sentence"]);
            // The gap has to be in the prompt, since the replace further down would otherwise
            // leave the sentence unchanged and the answer would go unchecked.
            QVERIFY(exercise["prompt"].toString().contains(QStringLiteral("____")));
            QCOMPARE(exercise["options"], question["options"]);
            QCOMPARE(exercise["accepted"].toArray(), QJsonArray());
            QCOMPARE(exercise["hint"].toString(), notes);
            // The explanation is the sentence with its gap filled, then a newline, then the same
            // notes that serve as the hint.
            QString completed = question["sentence"].toString();
            completed.replace(QStringLiteral("____"), question["answer"].toString());
            QCOMPARE(exercise["explanation"].toString(), completed + QLatin1Char('\n') + notes);
        }
        // A literal first line ties the result to real text, because the loop would still pass if
        // catalogue and lesson were wrong in the same way. section(…, 0, 0) keeps what stands
        // before the first newline.
        QCOMPARE(exercises[0]["explanation"].toString().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Ich trinke Tee."));
    }

    void explanationLanguageChoosesTitleAndNotes()
    {
        // The regional target "en-US" still gets the English sentences, while title and hint
        // follow the explanation language "de".
        const QJsonObject lesson = grammarLesson(QJsonObject{{"target", "en-US"}, {"explanation", "de"}}, QStringLiteral("plurals"));
        QCOMPARE(lesson.value(QLatin1String("title")).toString(), QStringLiteral("Mehrzahl"));
        QCOMPARE(lesson["exercises"][0]["prompt"].toString(), QStringLiteral("I have two ____."));
        QCOMPARE(lesson["exercises"][0]["hint"], grammarCatalog()["topics"][3]["notes"]["de"]);
    }

    void notesExplainTheLanguageBeingLearned_data()
    {
        // The helper has to add the QString columns explanation, target and note, because the test
        // fetches them by these names.
        TestSupport::addCourseNotePairings();
    }
    void notesExplainTheLanguageBeingLearned()
    {
        QFETCH(QString, explanation);
        QFETCH(QString, target);
        QFETCH(QString, note);
        const QJsonObject lesson = grammarLesson(QJsonObject{{"target", target}, {"explanation", explanation}}, QStringLiteral("present"));
        const QJsonObject topic = grammarCatalog()["topics"][0].toObject();
        const QJsonObject question = topic["questions"][target][0].toObject();
        QString completed = question["sentence"].toString();
        completed.replace(QStringLiteral("____"), question["answer"].toString());
        const QJsonObject exercise = lesson["exercises"][0].toObject();
        // The note column is a key into the topic's notes and is separate from the explanation
        // language, which picks the title. When it is empty, the explanation is the completed
        // sentence alone, with no trailing newline.
        if (note.isEmpty()) {
            // Without a note the hint names the topic.
            QCOMPARE(exercise["hint"], topic["title"][explanation]);
            QCOMPARE(exercise["explanation"].toString(), completed);
        } else {
            QCOMPARE(exercise["hint"], topic["notes"][note]);
            QCOMPARE(exercise["explanation"].toString(), completed + QLatin1Char('\n') + topic["notes"][note].toString());
        }
    }

    void noLessonWithoutAUsableLearnerOrTopic_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("topic");
        // This learner is valid, so the rows that use it can fail only through the topic, while
        // the rows above them break the profile.
        const QJsonObject learner{{"target", "de"}, {"explanation", "en"}};
        QTest::addRow("other target") << QJsonObject{{"target", "fr"}, {"explanation", "en"}} << "present";
        QTest::addRow("no explanation") << QJsonObject{{"target", "de"}} << "present";
        QTest::addRow("explanation not a language we explain in") << QJsonObject{{"target", "de"}, {"explanation", "fr"}} << "present";
        QTest::addRow("unknown topic") << learner << "future";
        QTest::addRow("topic in other case") << learner << "Present";
        QTest::addRow("empty topic") << learner << "";
    }
    void noLessonWithoutAUsableLearnerOrTopic()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, topic);
        QVERIFY(grammarLesson(profile, topic).isEmpty());
    }

    void topicsAreSummarisedWithoutQuestions()
    {
        const QJsonArray topics = grammarTopics();
        QStringList ids;
        for (const QJsonValue &value : topics) {
            const QJsonObject topic = value.toObject();
            ids.append(topic["id"].toString());
            QVERIFY(!topic.contains(QLatin1String("questions")));
            QCOMPARE(topic["count"].toInt(), 6);
            QVERIFY(topic.contains(QLatin1String("notes")));
        }
        // The tests above index the catalogue by this order, so a reordered catalogue needs their
        // positions changed too.
        QCOMPARE(ids, QStringList({"present", "articles", "pronouns", "plurals", "past", "order"}));
    }
};

// No application object is created, so nothing here may depend on one. The class is declared in a
// .cpp file, which is why the generated moc file is included after it.
QTEST_APPLESS_MAIN(TestGrammar)
#include "tst_grammar.moc"
