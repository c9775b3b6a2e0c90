/*
 * Checks when a wrong word in a typed answer may be called a spelling slip. A table of cases goes
 * through possibleSpellingSlip(), which has to tell a mistyped word from another real word, since
 * that would be a matter of grammar or meaning. Real words come from the word list of the
 * language, from the lesson's exercises passed in, and from a shared set that includes the course
 * samples. The later tests look at these sources in turn, and at answerWords(), which cuts text
 * into lower-case words.
 */
#include "learning/model/spellingslips.h"

#include "learning/model/coursedata.h"
#include "learning/model/wordlists.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

class TestSpellingSlips : public QObject {
    Q_OBJECT
private slots:
    void judgesSlips_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("slip");
        // Rows give the expected text first and the answer second, the other way round from the
        // call in judgesSlips(). The "%s" keeps a row name from being read as a format.
        const auto row = [](const char *name, const char *language, const QString &expected, const QString &answer, bool slip) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << expected << answer << slip;
        };
        row("substitution in a sentence", "en", "the window is open", "the wondow is open", true);
        // Two neighbouring letters exchanged count as one edit. "wnidwo" further down holds two
        // such swaps and is refused.
        row("adjacent swap", "en", "window", "windwo", true);
        row("deletion", "en", "window", "windw", true);
        row("insertion", "en", "window", "winndow", true);
        row("two edits", "en", "window", "wnidwo", false);
        // Just one letter is missing, but "desert" is a word, so the learner may have meant it.
        row("confusable word", "en", "dessert", "desert", false);
        row("quite for quiet", "en", "quiet", "quite", false);
        row("umlaut confusable", "de", "wurde", "w\u00fcrde", false);
        // The u and the combining mark U+0308 form the same letter as in the row above and must
        // give the same verdict, though they are two code points as typed.
        row("decomposed umlaut confusable", "de", "wurde", "wu\u0308rde", false);
        row("umlaut slip is one code point", "de", "M\u00e4dchen", "Madchen", true);
        row("plural ending", "en", "table", "tables", false);
        row("plural ending after n", "en", "garden", "gardens", false);
        row("doubled last letter", "en", "garden", "gardenn", true);
        row("doubled e", "en", "little", "littlee", true);
        row("slip in a short word", "en", "book", "bok", true);
        row("short slip that spells a name", "en", "house", "hus", false);
        // Both words are one edit away from the right ones, but a second differing word already
        // rules out a slip.
        row("two words differ", "en", "a small garden", "a smal gardne", false);
        row("digit", "en", "I have 2 cats", "I have 2 cots", false);
        // Not a slip here; analyseAnswer() forgives the left-out apostrophe by itself, as
        // tst_missingwordlists.cpp shows.
        row("apostrophe", "en", "don't worry", "dont worry", false);
        // Case and punctuation are dropped before comparing, so nothing is left that could be a
        // slip. False here does not mean that the answer is wrong.
        row("no difference", "en", "window", "Window.", false);
        row("word count differs", "en", "open window", "window", false);
        row("only punctuation", "en", "window", "?!", false);
        row("case and marks ignored", "en", "The Window!", "the windiw", true);
        // Both words have 41 letters and differ in the last one, an ordinary single substitution.
        // The length limit is what makes it false.
        row("expected word over 40", "en", QString(41, QLatin1Char('a')), QString(40, QLatin1Char('a')) + QLatin1Char('b'), false);
        // Another form of the word, which the word list knows: grammar, not spelling.
        row("negation added", "de", "Einen Kaffee, bitte.", "Keinen Kaffee, bitte.", false);
        row("umlaut plural", "de", "Er ist mein Bruder.", "Er ist mein Br\u00fcder.", false);
        row("person", "de", "Ich hei\u00dfe Anna.", "Ich hei\u00dft Anna.", false);
        row("person in the plural", "de", "Wir arbeiten am Montag.", "Wir arbeitet am Montag.", false);
        row("adjective ending", "de", "Pl\u00f6tzlich sah er einen gro\u00dfen Hund.", "Pl\u00f6tzlich sah er einen gro\u00dfer Hund.", false);
        row("past tense", "de", "Wir schwimmen im See.", "Wir schwammen im See.", false);
        row("another determiner", "de", "Meine Schuhe sind neu.", "Deine Schuhe sind neu.", false);
        row("singular for plural", "en", "I am twenty years old.", "I am twenty year old.", false);
        row("case", "de", "Ich gebe meinem Bruder das Buch.", "Ich gebe meinen Bruder das Buch.", false);
        row("gender", "de", "Das ist ein kleines Haus.", "Das ist ein kleiner Haus.", false);
        row("dropped past ending", "de", "Gestern spielte ich.", "Gestern spielt ich.", false);
        row("plural noun for singular", "de", "Ich sehe die Katzen.", "Ich sehe die Katze.", false);
        row("another tense", "en", "She wrote a letter.", "She write a letter.", false);
        row("another person", "en", "He teaches English.", "He teacher English.", false);
        row("a name the list knows", "en", "I speak german.", "I speak germany.", false);
        // Umlauts typed as "ue", "oe", "ae" that spell another form.
        row("stand-ins for another form", "de", "Bruder", "Brueder", false);
        row("stand-in for another word", "de", "schon", "schoen", false);
        row("stand-in for a subjunctive", "de", "konnte", "koennte", false);
        // No word of either list: a slip, however long the word.
        row("long compound", "de", "Wo ist die Kaffeetasse?", "Wo ist die Kaffeetase?", true);
        row("swap in a long word", "de", "Ein Schmetterling fliegt.", "Ein Schmetterlign fliegt.", true);
        row("lower-case noun", "de", "Wir fahren mit dem Fahrrad.", "wir fahren mit dem fahrad.", true);
        row("missing letter", "de", "Die Wohnung ist gro\u00df.", "Die Wohnug ist gro\u00df.", true);
        row("doubled consonant", "en", "The weather is beautiful.", "The weather is beautifull.", true);
        row("dropped double letter", "en", "See you tomorrow.", "See you tomorow.", true);
        row("british spelling", "en-US", "My friends practice every Monday.", "My friends practise every Monday.", true);
        // A negation word misspelt into no word is still that word; into another word it is meaning.
        row("negation word misspelt", "de", "Das ist nicht gut.", "Das ist nich gut.", true);
        row("negation word misspelt in English", "en", "I never drink tea.", "I nevr drink tea.", true);
        row("negation swapped", "de", "Das ist nicht gut.", "Das ist nciht gut.", true);
        row("negation swapped in the plural", "de", "Ich habe keine Zeit.", "Ich habe kiene Zeit.", true);
        // "ever" is a word and turns the meaning round, so the missing letter cannot be excused.
        row("negation turned into a word", "en", "I never drink tea.", "I ever drink tea.", false);
        // Short words: a slip where no word of the list lies one letter away.
        row("short word without its umlaut", "de", "Das ist f\u00fcr dich.", "Das ist fur dich.", true);
        row("short adjective without its umlaut", "de", "Ich bin m\u00fcde.", "Ich bin mude.", true);
        row("swap in a short noun", "de", "Ich habe keine Zeit.", "Ich habe keine Zeti.", true);
        row("swap in a short English word", "en", "The cat sleeps.", "Teh cat sleeps.", true);
        row("short word that is another word", "de", "Er ist im Park.", "Er ist in Park.", false);
        row("article for another article", "de", "Der Hund schl\u00e4ft.", "Den Hund schl\u00e4ft.", false);
        row("short English word that is another word", "en", "What is it?", "What is is?", false);
        row("pronoun for another pronoun", "en", "She is here.", "He is here.", false);
        row("one letter left of a short word", "de", "Er ist am Bahnhof.", "Er ist a Bahnhof.", false);
        row("short word without its umlaut after a verb", "de", "Es ist sp\u00e4t.", "Es ist spat.", true);
        // A German word the list has only with a capital is a noun, meant only where a noun belongs.
        row("lower-case slip that spells a noun", "de", "Das Wasser ist kalt.", "Das Wasser ist kalb.", true);
        // The expected word is the noun Hund, so the lower-case "hand" is taken as the noun Hand,
        // a real word. In the row above, "kalb" stands where the adjective "kalt" belongs and is
        // therefore read as mistyped.
        row("lower-case noun for another noun", "de", "Wo ist der Hund?", "Wo ist der hand?", false);
        row("capitalised slip that spells a noun", "de", "Wir leben in Berlin.", "Wir Leber in Berlin.", false);
        row("umlaut lost into another form", "de", "Er schl\u00e4ft.", "Er schlaft.", false);
        // The list builds "Osterreich" as Oster + Reich; it is still "Österreich" without its umlaut.
        row("compound without its umlaut", "de", "Ich wohne in \u00d6sterreich.", "Ich wohne in Osterreich.", true);
        row("compound of other words", "de", "Die Haust\u00fcr ist offen.", "Die Haustor ist offen.", false);
        // Two slips in a long word that still begins and ends as it should.
        row("two slips in a long word", "en", "See you tomorrow.", "See you tommorow.", true);
        // "gelauft" is two edits away like "tommorow", but they change the ending, which carries
        // the grammar. The next row does the same at the front with "ge".
        row("two slips that change the ending", "de", "Er ist gelaufen.", "Er ist gelauft.", false);
        row("two slips that add a prefix", "de", "Er hat es verkauft.", "Er hat es geverkauft.", false);
        // "window" has six letters against the eight of "tomorrow", too few for a second edit to
        // be allowed.
        row("two slips in a shorter word", "en", "The window is open.", "The wnidwo is open.", false);
        row("letter left out into another word", "en", "He is my brother.", "He is my bother.", false);
        row("look-alike word", "en", "Good night!", "Good knight!", false);
        row("case for case", "de", "Einen Kaffee, bitte.", "Einem Kaffee, bitte.", false);
    }
    void judgesSlips()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(QString, answer);
        QFETCH(bool, slip);
        // The empty third argument means that there are no lesson words, so the verdict rests on
        // the lists and the shared set.
        QCOMPARE(Learning::possibleSpellingSlip(answer, expected, {}, language), slip);
    }

    // A word that the lesson itself uses must not be called a misspelling of another word. The
    // numbers 5 and 3 are no text and must do no harm; "Wondows!" has to count without its capital
    // and its mark.
    void wordsOfTheLessonAreRealWords()
    {
        // Words of a story that no word list holds, such as a made-up name.
        const QJsonArray exercises{
            QJsonObject{{QStringLiteral("answer"), QStringLiteral("The whispar is long.")}},
            QJsonObject{{QStringLiteral("answer"), 5},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("Wondows!"), 3}}}};
        const QString en = QStringLiteral("en");
        QVERIFY(!Learning::possibleSpellingSlip(QStringLiteral("whispar"), QStringLiteral("whisper"), exercises, en));
        QVERIFY(!Learning::possibleSpellingSlip(QStringLiteral("wondows"), QStringLiteral("windows"), exercises, en));
        // The same pair without the exercises is a slip. This shows that the lesson's words caused
        // the result above and that the earlier calls left nothing behind.
        QVERIFY(Learning::possibleSpellingSlip(QStringLiteral("whispar"), QStringLiteral("whisper"), {}, en));
        // The lesson's words never reach the shared set.
        QVERIFY(!Learning::knownWords().contains(QStringLiteral("whispar")));
    }

    void wordListsShipWithTheBuild()
    {
        // Read from the build's copy of the bundle's dictionaries, one list per language.
        QVERIFY(QFileInfo::exists(Learning::wordListFolder() + QStringLiteral("/de_DE.dic")));
        QVERIFY(Learning::wordList(QStringLiteral("en")));
        // wordList() returns pointers, so equality means that both German variants share one
        // loaded list. A language without a list gives null, as "fr" does below.
        QCOMPARE(Learning::wordList(QStringLiteral("de-AT")), Learning::wordList(QStringLiteral("de")));
        QVERIFY(Learning::wordList(QStringLiteral("de")) != Learning::wordList(QStringLiteral("en-US")));
        QVERIFY(!Learning::wordList(QStringLiteral("fr")));
        // Nouns and names typed in lower case are still words; lower-case words typed capitalised too.
        QVERIFY(Learning::dictionaryWord(QStringLiteral("br\u00fcder"), QStringLiteral("de")));
        QVERIFY(Learning::dictionaryWord(QStringLiteral("Gestern"), QStringLiteral("de")));
        QVERIFY(Learning::dictionaryWord(QStringLiteral("monday"), QStringLiteral("en")));
        QVERIFY(!Learning::dictionaryWord(QStringLiteral("br\u00fcder"), QStringLiteral("en")));
        QVERIFY(!Learning::dictionaryWord(QStringLiteral("kaffeetase"), QStringLiteral("de")));
        // A word the list only builds from others is told from one of its own.
        const Learning::WordList *german = Learning::wordList(QStringLiteral("de"));
        // entry() minds capitals where dictionaryWord() is lenient: "Osterreich" is built from
        // Oster and Reich, but "osterreich" is unknown. Telling Compound from Word lets a lost
        // umlaut be recognised although the typed form can be built.
        QCOMPARE(german->entry(QStringLiteral("Osterreich")), Learning::WordList::Entry::Compound);
        QCOMPARE(german->entry(QStringLiteral("\u00d6sterreich")), Learning::WordList::Entry::Word);
        QCOMPARE(german->entry(QStringLiteral("osterreich")), Learning::WordList::Entry::Unknown);
    }

    void wordsOfTheCourseSamplesAreRealWords()
    {
        // A long German word of the first unit's samples, as the course ships it.
        QString sampleWord;
        // In this chain a missing key or an empty array gives an empty value, not a crash. The
        // check after the loop that sampleWord is not empty is what reports a course without
        // samples.
        const QJsonArray samples = Learning::curriculum().value(QStringLiteral("units")).toArray().first()
                                       .toObject().value(QStringLiteral("samples")).toArray();
        // A later match replaces an earlier one, so the last fitting word is used. answerWords()
        // has put it in lower case, the form in which it is looked up in knownWords().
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
        const QString de = QStringLiteral("de");
        // The expected text is the invented longer word and the answer is the real one. One
        // missing letter would be a slip, but a known word is taken as meant.
        QVERIFY(!Learning::possibleSpellingSlip(sampleWord, longer, {}, de));
        // The counter-check: with "danke" as an example, "dankqq" against "dankq" is one extra
        // letter and neither is a word, so the slip is credited.
        QVERIFY(Learning::possibleSpellingSlip(sampleWord.chopped(1) + QStringLiteral("qq"), sampleWord.chopped(1) + QStringLiteral("q"), {}, de));
    }

    void splitsWordsAtEverythingButLettersAndApostrophes()
    {
        // The curly apostrophe becomes the plain one, the digit is dropped and leaves "pm", the
        // hyphen splits the double name, and the accented letter stays whole.
        QCOMPARE(Learning::answerWords(QStringLiteral("It\u2019s 3pm, Jos\u00e9-Luis!")),
                 (QStringList{QStringLiteral("it's"), QStringLiteral("pm"), QStringLiteral("jos\u00e9"), QStringLiteral("luis")}));
        QVERIFY(Learning::answerWords(QStringLiteral(" 42 ... ")).isEmpty());
        // The shared set holds German and English words together, so looking a word up there takes
        // no language.
        QVERIFY(Learning::knownWords().contains(QStringLiteral("sch\u00f6n")));
        QVERIFY(Learning::knownWords().contains(QStringLiteral("whether")));
    }
};

QTEST_APPLESS_MAIN(TestSpellingSlips)
#include "tst_spellingslips.moc"
