#include "learning/model/spellingslips.h"

#include "learning/model/coursedata.h"

#include <QJsonObject>
#include <QTest>

class TestSpellingSlips : public QObject {
    Q_OBJECT
private slots:
    void judgesSlips_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("slip");
        QTest::addRow("substitution in a sentence") << QStringLiteral("the window is open") << QStringLiteral("the wondow is open") << true;
        QTest::addRow("adjacent swap") << QStringLiteral("window") << QStringLiteral("windwo") << true;
        QTest::addRow("deletion") << QStringLiteral("window") << QStringLiteral("windw") << true;
        QTest::addRow("insertion") << QStringLiteral("window") << QStringLiteral("winndow") << true;
        QTest::addRow("two edits") << QStringLiteral("window") << QStringLiteral("wnidwo") << false;
        QTest::addRow("confusable word") << QStringLiteral("dessert") << QStringLiteral("desert") << false;
        QTest::addRow("quite for quiet") << QStringLiteral("quiet") << QStringLiteral("quite") << false;
        QTest::addRow("umlaut confusable") << QStringLiteral("wurde") << QStringLiteral("w\u00fcrde") << false;
        QTest::addRow("decomposed umlaut confusable") << QStringLiteral("wurde") << QStringLiteral("wu\u0308rde") << false;
        QTest::addRow("umlaut slip is one code point") << QStringLiteral("M\u00e4dchen") << QStringLiteral("Madchen") << true;
        QTest::addRow("plural ending") << QStringLiteral("table") << QStringLiteral("tables") << false;
        QTest::addRow("plural ending after n") << QStringLiteral("garden") << QStringLiteral("gardens") << false;
        QTest::addRow("doubled last letter") << QStringLiteral("garden") << QStringLiteral("gardenn") << true;
        QTest::addRow("doubled e") << QStringLiteral("little") << QStringLiteral("littlee") << true;
        QTest::addRow("expected word too short") << QStringLiteral("book") << QStringLiteral("bok") << false;
        QTest::addRow("answer word too short") << QStringLiteral("house") << QStringLiteral("hus") << false;
        QTest::addRow("two words differ") << QStringLiteral("a small garden") << QStringLiteral("a smal gardne") << false;
        QTest::addRow("digit") << QStringLiteral("I have 2 cats") << QStringLiteral("I have 2 cots") << false;
        QTest::addRow("apostrophe") << QStringLiteral("don't worry") << QStringLiteral("dont worry") << false;
        QTest::addRow("no difference") << QStringLiteral("window") << QStringLiteral("Window.") << false;
        QTest::addRow("word count differs") << QStringLiteral("open window") << QStringLiteral("window") << false;
        QTest::addRow("only punctuation") << QStringLiteral("window") << QStringLiteral("?!") << false;
        QTest::addRow("case and marks ignored") << QStringLiteral("The Window!") << QStringLiteral("the windiw") << true;
        QTest::addRow("expected word over 40") << QString(41, QLatin1Char('a')) << QString(40, QLatin1Char('a')) + QLatin1Char('b') << false;
    }
    void judgesSlips()
    {
        QFETCH(QString, expected);
        QFETCH(QString, answer);
        QFETCH(bool, slip);
        QCOMPARE(Learning::possibleSpellingSlip(answer, expected, {}), slip);
    }

    void wordsOfTheLessonAreRealWords()
    {
        const QJsonArray exercises{
            QJsonObject{{QStringLiteral("answer"), QStringLiteral("The whisker is long.")}},
            QJsonObject{{QStringLiteral("answer"), 5},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("Windows!"), 3}}}};
        QVERIFY(!Learning::possibleSpellingSlip(QStringLiteral("whisker"), QStringLiteral("whisper"), exercises));
        QVERIFY(!Learning::possibleSpellingSlip(QStringLiteral("windows"), QStringLiteral("widows"), exercises));
        QVERIFY(Learning::possibleSpellingSlip(QStringLiteral("whisker"), QStringLiteral("whisper"), {}));
        // The lesson's words never reach the shared set.
        QVERIFY(!Learning::knownWords().contains(QStringLiteral("whisker")));
    }

    void wordsOfTheCourseSamplesAreRealWords()
    {
        // A long German word of the first unit's samples, as the course ships it.
        QString sampleWord;
        const QJsonArray samples = Learning::curriculum().value(QStringLiteral("units")).toArray().first()
                                       .toObject().value(QStringLiteral("samples")).toArray();
        for (const QJsonValue &sample : samples) {
            for (const QString &word : Learning::answerWords(sample.toObject().value(QStringLiteral("de")).toString())) {
                if (word.size() >= 5 && !word.contains(QLatin1Char('\'')))
                    sampleWord = word;
            }
        }
        QVERIFY(!sampleWord.isEmpty());
        QVERIFY(Learning::knownWords().contains(sampleWord));
        // Written for the same word with one more letter, it is still a real word, not a slip.
        const QString longer = sampleWord + QStringLiteral("q");
        QVERIFY(!Learning::possibleSpellingSlip(sampleWord, longer, {}));
        QVERIFY(Learning::possibleSpellingSlip(sampleWord.chopped(1) + QStringLiteral("qq"), sampleWord.chopped(1) + QStringLiteral("q"), {}));
    }

    void splitsWordsAtEverythingButLettersAndApostrophes()
    {
        QCOMPARE(Learning::answerWords(QStringLiteral("It\u2019s 3pm, Jos\u00e9-Luis!")),
                 (QStringList{QStringLiteral("it's"), QStringLiteral("pm"), QStringLiteral("jos\u00e9"), QStringLiteral("luis")}));
        QVERIFY(Learning::answerWords(QStringLiteral(" 42 ... ")).isEmpty());
        QVERIFY(Learning::knownWords().contains(QStringLiteral("sch\u00f6n")));
        QVERIFY(Learning::knownWords().contains(QStringLiteral("whether")));
    }
};

QTEST_APPLESS_MAIN(TestSpellingSlips)
#include "tst_spellingslips.moc"
