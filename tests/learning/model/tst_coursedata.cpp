/*
 * Checks the look-ups that feed the course: the fixed level and skill lists, units found by id,
 * the texts a unit takes at a given level, and the reading of course documents. Expected unit
 * texts are read from the same curriculum and paths documents, so these tests pin which text is
 * chosen and how texts are joined, not their wording. One test also ties the units to the
 * interface catalogs, so a conversation goal without a translation fails here.
 */
#include "core/localization.h"
#include "learning/model/coursedata.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Learning;

class TestCourseData : public QObject {
    Q_OBJECT
private slots:
    void levelsAndSkillsAreFixedAndExact()
    {
        QCOMPARE(cefrLevels(), QStringList({"A1", "A2", "B1", "B2", "C1", "C2"}));
        QCOMPARE(curriculumSkills(), QStringList({"greetings", "things", "questions", "everyday", "stories", "challenge"}));
        // The band is the level's position in cefrLevels(), counted from 0, so B2 is 3. The match
        // is exact, and -1 marks a level that is not in the list.
        QCOMPARE(levelBand(QStringLiteral("B2")), 3);
        QCOMPARE(levelBand(QStringLiteral("a1")), -1);
        QCOMPARE(levelBand(QString()), -1);
    }

    void unitsAreFoundByExactId()
    {
        const QJsonObject unit = courseUnit(QStringLiteral("things-plurals"));
        // The unit sits at index 6, so a unit inserted before it in the curriculum fails this
        // line.
        QCOMPARE(unit, curriculum().value(QLatin1String("units")).toArray().at(6).toObject());
        QCOMPARE(unit.value(QLatin1String("samples")).toArray().size(), 6);
        QVERIFY(courseUnit(QStringLiteral("Things-Plurals")).isEmpty());
        QVERIFY(courseUnit(QString()).isEmpty());
    }

    void seedLevelKeepsTheCurriculumTexts()
    {
        const QJsonObject plain = courseUnit(QStringLiteral("things-plurals"));
        const QJsonObject unit = courseUnitAtLevel(QStringLiteral("things-plurals"), QStringLiteral("A1"));
        // Index 1 is the chapter for "things", the second of the six skills.
        const QJsonObject chapter = coursePaths()["tracks"]["foundation"]["chapters"][1].toObject();
        QCOMPARE(unit.value(QLatin1String("chapterTitle")), chapter.value(QLatin1String("title")));
        QCOMPARE(unit.value(QLatin1String("chapterGoal")), chapter.value(QLatin1String("goal")));
        QCOMPARE(unit.value(QLatin1String("title")), plain.value(QLatin1String("title")));
        QCOMPARE(unit.value(QLatin1String("roleplayGoal")), plain.value(QLatin1String("roleplayGoal")));
        QCOMPARE(unit.value(QLatin1String("samples")), plain.value(QLatin1String("samples")));
        // A1 is this unit's own level, so no track objective is merged in; at B2 the same unit has
        // one.
        QVERIFY(!unit.contains(QLatin1String("objective")));
    }

    void higherLevelsTakeTheTrackTexts()
    {
        const QJsonObject unit = courseUnitAtLevel(QStringLiteral("things-plurals"), QStringLiteral("B2"));
        const QJsonObject track = coursePaths()["tracks"]["advanced"].toObject();
        const QJsonObject trackUnit = track["units"]["things-plurals"].toObject();
        const QString objective = trackUnit.value(QLatin1String("objective")).toString();
        // Guards the comparisons below: two missing objectives would both read as empty text and
        // compare equal.
        QVERIFY(!objective.isEmpty());
        QCOMPARE(unit.value(QLatin1String("title")), trackUnit.value(QLatin1String("title")));
        QCOMPARE(unit.value(QLatin1String("objective")).toString(), objective);
        QCOMPARE(unit["roleplayGoal"]["en"].toString(), objective);
        // The German goal is put together from two texts: the unit's title in the track, a colon
        // and a space, then the goal of its chapter.
        QCOMPARE(unit["roleplayGoal"]["de"].toString(),
                 trackUnit["title"]["de"].toString() + QStringLiteral(": ") + track["chapters"][1]["goal"]["de"].toString());
        QCOMPARE(unit.value(QLatin1String("chapterTitle")), track["chapters"][1]["title"]);
    }

    // The conversation screen shows a unit's goal through the interface
    // catalogs; above A1 its English side is the track's objective.
    void conversationGoalsOfEveryLevelAreInEveryCatalog()
    {
        QHash<QString, QJsonObject> catalogs;
        // Each catalog is loaded once here, since the loops below search all of them for every
        // level and unit.
        for (const QString &code : Localization::codes())
            catalogs.insert(code, Localization::catalog(code));
        QStringList faults;
        for (const QString &level : cefrLevels()) {
            for (const QJsonValue &entry : curriculum().value(QLatin1String("units")).toArray()) {
                const QString id = entry[QLatin1String("id")].toString();
                const QJsonObject goal = courseUnitAtLevel(id, level).value(QLatin1String("roleplayGoal")).toObject();
                const QString english = goal.value(QLatin1String("en")).toString();
                // An empty goal ends the test at once, while missing translations are gathered in
                // faults so that one run can list them all.
                QVERIFY2(!english.isEmpty(), qPrintable(level + QLatin1Char(' ') + id));
                for (auto it = catalogs.cbegin(); it != catalogs.cend(); ++it) {
                    if (it.value().value(english).toString().isEmpty())
                        faults.append(it.key() + QStringLiteral(" lacks \"") + english + QLatin1Char('"'));
                }
                // The German catalog wins over the goal's German text, so the two must agree.
                if (Localization::text(QStringLiteral("de"), english, QString()) != goal.value(QLatin1String("de")).toString())
                    faults.append(QStringLiteral("de disagrees on \"") + english + QLatin1Char('"'));
            }
        }
        // Units or levels that share an English goal would otherwise report the same fault several
        // times.
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void unknownLevelsAndUnitsGiveNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("level");
        QTest::addRow("lower-case level") << "greetings-hello" << "a1";
        QTest::addRow("empty level") << "greetings-hello" << "";
        QTest::addRow("unknown unit") << "greetings-bye" << "A1";
        QTest::addRow("unknown unit, high level") << "greetings-bye" << "C2";
    }
    void unknownLevelsAndUnitsGiveNothing()
    {
        QFETCH(QString, id);
        QFETCH(QString, level);
        QVERIFY(courseUnitAtLevel(id, level).isEmpty());
    }

    void unreadableDocumentsReadAsEmpty()
    {
        QTemporaryDir dir;
        // The QFile is closed when the lambda returns, so the bytes are written out before a
        // document is read back.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // This is valid JSON, but its root is an array and not an object, which must read as empty
        // too.
        write(QStringLiteral("array.json"), "[1, 2]");
        write(QStringLiteral("broken.json"), "{\"units\": [");
        write(QStringLiteral("good.json"), "{\"version\": 1}");
        QVERIFY(readCourseDocument(dir.filePath(QStringLiteral("missing.json"))).isEmpty());
        QVERIFY(readCourseDocument(dir.filePath(QStringLiteral("array.json"))).isEmpty());
        QVERIFY(readCourseDocument(dir.filePath(QStringLiteral("broken.json"))).isEmpty());
        // The good file shows that the empty results above come from the bad input and not from
        // reading as such.
        QCOMPARE(readCourseDocument(dir.filePath(QStringLiteral("good.json"))).value(QLatin1String("version")).toInt(), 1);
    }
};

// No application object is created, so a test that needs an event loop cannot simply be added
// here.
QTEST_APPLESS_MAIN(TestCourseData)
#include "tst_coursedata.moc"
