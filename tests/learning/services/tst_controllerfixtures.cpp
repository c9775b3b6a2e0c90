/*
 * Applies the test mode's command line options to a controller with an empty store and checks the
 * state each leaves behind. Each data row names one option with the stage and content origin it
 * must lead to; the test body builds the argument list, hands it to the fixture code and reads the
 * controller back. Two options also get checks of their own content.
 */
#include "learnerfixtures.h"
#include "qa/testoptions.h"

#include <QTemporaryDir>
#include <QTest>

// The test mode's learner fixtures run against the real controller and leave
// each learning screen with something to show.
class ControllerFixturesTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty option adds no argument, so the first row shows what the plain fixture does.
    void fixtures_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("origin");
        QTest::addRow("none") << QString() << QStringLiteral("home") << QString();
        QTest::addRow("exercise") << QStringLiteral("--learning-exercise") << QStringLiteral("exercise") << QStringLiteral("starter");
        QTest::addRow("picture") << QStringLiteral("--learning-picture") << QStringLiteral("exercise") << QStringLiteral("starter");
        QTest::addRow("vocabulary") << QStringLiteral("--learning-vocabulary") << QStringLiteral("exercise") << QStringLiteral("vocabulary");
        QTest::addRow("matching") << QStringLiteral("--learning-matching") << QStringLiteral("matching") << QStringLiteral("matching");
        QTest::addRow("wordsets") << QStringLiteral("--learning-wordsets") << QStringLiteral("home") << QString();
    }

    void fixtures()
    {
        QFETCH(QString, option);
        QFETCH(QString, stage);
        QFETCH(QString, origin);
        // Declared before the controller, so the folder outlives it and is removed last.
        QTemporaryDir dir;
        LearningController learning(nullptr, dir.filePath(QStringLiteral("learning.json")));
        // The program name stands first, as in a real argument list.
        QStringList arguments{QStringLiteral("Sarvel"), QStringLiteral("--learning-fixture")};
        if (!option.isEmpty())
            arguments.append(option);
        Qa::applyLearnerFixture(&learning, nullptr, arguments);
        // The name proves that the fixture made its learner, which the fresh store did not hold.
        QCOMPARE(learning.profile().value(QStringLiteral("name")).toString(), QStringLiteral("Mira"));
        QCOMPARE(learning.stage(), stage);
        QCOMPARE(learning.contentOrigin(), origin);
        QVERIFY2(learning.error().isEmpty(), qPrintable(learning.error()));
        // The picture task comes after the first step of the journey, which therefore has to be
        // done already.
        if (option == QLatin1String("--learning-picture")) {
            QCOMPARE(learning.journey().at(0).toMap().value(QStringLiteral("done")).toBool(), true);
            QCOMPARE(learning.exercise().value(QStringLiteral("type")).toString(), QStringLiteral("picture"));
        }
        // The sets appear on the home stage, so only the import count and the title tell this row
        // from the plain one.
        if (option == QLatin1String("--learning-wordsets")) {
            QCOMPARE(learning.importResult().value(QStringLiteral("added")).toInt(), 8);
            QCOMPARE(learning.vocabularyOverview().value(QStringLiteral("title")).toString(),
                     QStringLiteral("Unit 4 \u00b7 Animals"));
        }
    }
};

QTEST_GUILESS_MAIN(ControllerFixturesTest)
#include "tst_controllerfixtures.moc"
