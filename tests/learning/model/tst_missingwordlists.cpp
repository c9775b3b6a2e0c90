// Judging typed answers with the word lists gone: no English list at all, and
// a German one whose words were lost. Its own program, as the lists load once.
#include "learning/model/spellingslips.h"
#include "learning/model/wordlists.h"
#include "learning/model/writinganalysis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "accepted" stays empty, so an answer has just the one sentence in "answer" to be measured
// against.
QJsonObject writeExercise(const QString &answer)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("write")},
                       {QStringLiteral("answer"), answer},
                       {QStringLiteral("accepted"), QJsonArray()}};
}

} // namespace

class TestMissingWordLists : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the test functions. The folder has to be changed before the first
    // lookup, because a list that has loaded is not read again.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The real folder must be asked for before setWordListFolder() replaces it. German gets
        // its affix rules here, while nothing is put in place for English.
        QVERIFY(QFile::copy(Learning::wordListFolder() + QStringLiteral("/de_DE.aff"),
                            m_folder.filePath(QStringLiteral("de_DE.aff"))));
        QFile words(m_folder.filePath(QStringLiteral("de_DE.dic")));
        // Opening for writing creates a file of zero bytes. The German list therefore exists but
        // has no words, which is another failure than the English one and has its own warning.
        QVERIFY(words.open(QIODevice::WriteOnly));
        Learning::setWordListFolder(m_folder.path());
    }

    // Qt Test runs the slots in the order they are declared. This one has to come before the
    // judging tests, because the first lookup uses up the warning of its list.
    void warnsOncePerList()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Word list en_US is missing from ")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Word list de_DE in .* could not be read$")));
        // An expected message is matched by ignoreMessage() first and used up there. A second
        // warning for the same list finds no pattern left and fails here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Word list")));
        // The first round brings both warnings; the two further rounds show that neither a direct
        // lookup nor analyseAnswer() repeats them.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(!Learning::wordList(QStringLiteral("en-US")));
            QVERIFY(!Learning::wordList(QStringLiteral("de")));
            Learning::analyseAnswer(QStringLiteral("See you tomorow."),
                                    writeExercise(QStringLiteral("See you tomorrow.")), QStringLiteral("en-US"), {});
            Learning::analyseAnswer(QStringLiteral("Er schlaft."), writeExercise(QStringLiteral("Er schl\u00e4ft.")),
                                    QStringLiteral("de"), {});
        }
    }

    // Without its list a language credits no near-miss as a slip; the stand-ins
    // and spelling variants need no list and stay.
    void judgesWithoutTheLists_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        const auto row = [](const char *name, const char *language, const QString &requested, const QString &answer,
                            bool right) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << requested << answer << right;
        };
        row("letter left out into another word", "en-US", "He is my brother.", "He is my bother.", false);
        row("look-alike word", "en-US", "Good night!", "Good knight!", false);
        row("case for case", "de", "Einen Kaffee, bitte.", "Einem Kaffee, bitte.", false);
        row("umlaut lost into another person", "de", "Er schl\u00e4ft.", "Er schlaft.", false);
        row("sharp s for ss", "de", "Die Masse ist gro\u00df.", "Die Ma\u00dfe ist gro\u00df.", false);
        row("negation added", "de", "Einen Kaffee, bitte.", "Keinen Kaffee, bitte.", false);
        row("slip in English", "en-US", "See you tomorrow.", "See you tomorow.", false);
        row("slip in German", "de", "Wo ist die Kaffeetasse?", "Wo ist die Kaffeetase?", false);
        // The reverse of the Masse row: "ss" for a sharp s still writes the same word, while a
        // sharp s for "ss" makes another one.
        row("ss for sharp s", "de", "Der Hund ist gro\u00df.", "Der Hund ist gross.", true);
        row("umlaut stand-in", "de", "Die T\u00fcr ist offen.", "Die Tuer ist offen.", true);
        row("apostrophe left out", "en-US", "I don't have time.", "I dont have time.", true);
        row("German variant", "de", "Tsch\u00fcss!", "Tsch\u00fcs!", true);
        row("British spelling", "en-US", "What color is it?", "What colour is it?", true);
    }
    void judgesWithoutTheLists()
    {
        QFETCH(QString, language);
        QFETCH(QString, requested);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        const QJsonObject result = Learning::analyseAnswer(answer, writeExercise(requested), language, {});
        const QByteArray said = QJsonDocument(result).toJson(QJsonDocument::Compact);
        // Two verdicts count as right: the meaning matches, or just the writing is off.
        const bool judgedRight = result.value(QStringLiteral("meaningMatch")).toBool()
            || result.value(QStringLiteral("writingOnly")).toBool();
        QVERIFY2(judgedRight == right, said.constData());
        // False in the rows judged right too: "Tuer" is accepted by analyseAnswer() without being
        // called a slip.
        QCOMPARE(Learning::possibleSpellingSlip(answer, requested, {}, language), false);
    }

private:
    // Removes the folder together with the test object, so the files outlast the test functions.
    QTemporaryDir m_folder;
};

QTEST_APPLESS_MAIN(TestMissingWordLists)
#include "tst_missingwordlists.moc"
