/*
 * Checks how a learner's answer is judged against an exercise and how the mistakes found are
 * recorded for later practice. Most tests are tables: a row gives a language, the requested answer
 * and a typed one, analyseAnswer returns a JSON object, and the two flags meaningMatch and
 * writingOnly in it decide whether the answer counts as right. The rows come in contrasting
 * groups, where a form that is accepted stands next to a similar one that must be refused, so a
 * rule widened for one row tends to break its neighbour. The last tests cover the practice section
 * of a profile: what is recorded, what it suggests and which stored data is valid.
 */
#include "learning/model/writinganalysis.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// Builds one issue as analyseAnswer reports it: "actual" is what was typed, "expected" what the
// lesson has. A missing word has an empty "actual" and an extra word an empty "expected". The rule
// key is left out when there is none, because issues are compared as whole objects and an empty
// rule would not equal a missing one.
QJsonObject issue(const QString &kind, const QString &actual, const QString &expected, const QString &rule = {})
{
    QJsonObject result{{QStringLiteral("kind"), kind}, {QStringLiteral("actual"), actual},
                       {QStringLiteral("expected"), expected}};
    if (!rule.isEmpty())
        result.insert(QStringLiteral("rule"), rule);
    return result;
}

// An exercise answered by typing. "accepted" holds further answers beside the requested one;
// without any the key is still there with an empty array.
QJsonObject writeExercise(const QString &answer, const QStringList &accepted = {})
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("write")},
                       {QStringLiteral("answer"), answer},
                       {QStringLiteral("accepted"), QJsonArray::fromStringList(accepted)}};
}

// Answered with pieces: the options are the tiles on offer.
QJsonObject tilesExercise(const QString &answer, const QStringList &accepted, const QStringList &tiles)
{
    // Starts from a typed exercise and then replaces its type, as insert overwrites a key that is
    // present. The options are what makes the answers that can be built differ from the answers
    // that are accepted.
    QJsonObject exercise = writeExercise(answer, accepted);
    exercise.insert(QStringLiteral("type"), QStringLiteral("tiles"));
    exercise.insert(QStringLiteral("options"), QJsonArray::fromStringList(tiles));
    return exercise;
}

QJsonArray kinds(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// The kinds in the order analyseAnswer lists them, which matters because JSON arrays are equal
// only in the same order. Rows use mid(1) to leave out capitalization at the front, and put
// "negation" before the rest when the requested answer contains a negation.
const QStringList kAllButNegation{QStringLiteral("capitalization"), QStringLiteral("spelling"), QStringLiteral("omission"),
                                  QStringLiteral("addition"), QStringLiteral("word_choice"), QStringLiteral("word_order")};

// Judged right as the exercise flow takes a written answer: the same meaning
// or a difference in writing alone. A refused answer names a difference,
// the one given where there is one.
void checkJudgement(const QString &language, const QJsonObject &exercise, const QString &answer, bool right,
                    const QJsonObject &named)
{
    // The empty last argument means that no other exercises of a lesson are given, so the words
    // are judged without that context.
    const QJsonObject result = Learning::analyseAnswer(answer, exercise, language, {});
    const bool judgedRight = result.value(QStringLiteral("meaningMatch")).toBool()
        || result.value(QStringLiteral("writingOnly")).toBool();
    const QJsonArray issues = result.value(QStringLiteral("issues")).toArray();
    const QByteArray said = QJsonDocument(result).toJson(QJsonDocument::Compact);
    // The compact JSON goes into the failure message, so a failing row shows the whole judgement.
    // These macros return from this helper and not from the test that called it; callers therefore
    // do nothing after the call.
    QVERIFY2(judgedRight == right, said.constData());
    // An answer that is refused without an issue would leave the learner with no reason, so at
    // least one is demanded even if the row does not name it.
    if (!right)
        QVERIFY2(!issues.isEmpty(), said.constData());
    // The named issue has to be there with all its keys equal, but others may stand beside it.
    // Rows that are judged right can name one too, such as a spelling note. An empty object means
    // the row does not care which issue it is.
    if (!named.isEmpty())
        QVERIFY2(issues.contains(named), said.constData());
}

// The stored form of one kind: how often it could have gone wrong, how often it did, and the
// latest outcomes with the oldest first. In "recent" a 0 is a mistake and a 2 a success.
QJsonObject practiceRecord(int seen, int missed, const QJsonArray &recent)
{
    return QJsonObject{{QStringLiteral("seen"), seen}, {QStringLiteral("missed"), missed}, {QStringLiteral("recent"), recent}};
}

} // namespace

// Rows are tried in the order they are added, and a failing row does not keep the later ones from
// running.
class TestWritingAnalysis : public QObject {
    Q_OBJECT
private slots:
    // These rows fix the whole result and not just the verdict: the answer that was compared with,
    // the issues in their order, the kinds that could have gone wrong, and both flags. A change in
    // any of them has to be made here on purpose.
    void describesEveryDifference_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("exercise");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QJsonObject>("expected");
        // Assembles the five keys of a result. "expected" is the answer that the typed one was
        // matched with, which need not be the requested one.
        auto result = [](const QString &expected, const QList<QJsonObject> &issues, const QJsonArray &opportunities,
                         bool meaningMatch, bool writingOnly) {
            QJsonArray issueArray;
            for (const QJsonObject &item : issues)
                issueArray.append(item);
            return QJsonObject{{QStringLiteral("expected"), expected}, {QStringLiteral("issues"), issueArray},
                               {QStringLiteral("opportunities"), opportunities},
                               {QStringLiteral("meaningMatch"), meaningMatch}, {QStringLiteral("writingOnly"), writingOnly}};
        };
        QTest::addRow("english capital I")
            << QStringLiteral("en-US") << writeExercise(QStringLiteral("I like apples")) << QStringLiteral("i like apples")
            << result(QStringLiteral("I like apples"),
                      {issue(QStringLiteral("capitalization"), QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("english_i"))},
                      kinds(kAllButNegation), true, true);
        // A noun and the first word of a sentence both need their capital in German, and each
        // gives an issue of its own. Both flags are true: the words are the same and just the
        // writing differs. These issues carry no rule, unlike the English "I" above.
        QTest::addRow("german nouns and sentence start")
            << QStringLiteral("de") << writeExercise(QStringLiteral("Ich habe einen Hund")) << QStringLiteral("ich habe einen hund")
            << result(QStringLiteral("Ich habe einen Hund"),
                      {issue(QStringLiteral("capitalization"), QStringLiteral("ich"), QStringLiteral("Ich")),
                       issue(QStringLiteral("capitalization"), QStringLiteral("hund"), QStringLiteral("Hund"))},
                      kinds(kAllButNegation), true, true);
        // A missing "don't" is reported as a negation and not as an omission, since it turns the
        // meaning round. Replacing "never" by "always" in the next row is a negation for the same
        // reason, not a choice of words.
        QTest::addRow("lost negation")
            << QStringLiteral("en") << writeExercise(QStringLiteral("I don't like cats")) << QStringLiteral("I like cats")
            << result(QStringLiteral("I don't like cats"), {issue(QStringLiteral("negation"), QString(), QStringLiteral("don't"))},
                      kinds(QStringList{QStringLiteral("negation")} + kAllButNegation.mid(1)), false, false);
        QTest::addRow("changed negation word")
            << QStringLiteral("en") << writeExercise(QStringLiteral("We never swim")) << QStringLiteral("We always swim")
            << result(QStringLiteral("We never swim"), {issue(QStringLiteral("negation"), QStringLiteral("always"), QStringLiteral("never"))},
                      kinds(QStringList{QStringLiteral("negation")} + kAllButNegation.mid(1)), false, false);
        // The same words in another order give a single issue that holds both texts whole, instead
        // of one issue for each word that moved.
        QTest::addRow("word order")
            << QStringLiteral("en") << writeExercise(QStringLiteral("she is happy")) << QStringLiteral("is she happy")
            << result(QStringLiteral("she is happy"),
                      {issue(QStringLiteral("word_order"), QStringLiteral("is she happy"), QStringLiteral("she is happy"))},
                      kinds(kAllButNegation.mid(1)), false, false);
        // The order is wrong and "kommt" has also lost its capital at the start of the sentence.
        // The capital is still reported, after the order, with the word as it was typed.
        QTest::addRow("word order keeps capital issues")
            << QStringLiteral("de") << writeExercise(QStringLiteral("Kommt er heute")) << QStringLiteral("er kommt heute")
            << result(QStringLiteral("Kommt er heute"),
                      {issue(QStringLiteral("word_order"), QStringLiteral("er kommt heute"), QStringLiteral("Kommt er heute")),
                       issue(QStringLiteral("capitalization"), QStringLiteral("kommt"), QStringLiteral("Kommt"))},
                      kinds(kAllButNegation), false, false);
        // With one word on each side, nothing can be left out, added or put in another order, so
        // just spelling and word choice are listed as opportunities.
        QTest::addRow("one word")
            << QStringLiteral("en") << writeExercise(QStringLiteral("dog")) << QStringLiteral("cat")
            << result(QStringLiteral("dog"), {issue(QStringLiteral("word_choice"), QStringLiteral("cat"), QStringLiteral("dog"))},
                      kinds({QStringLiteral("spelling"), QStringLiteral("word_choice")}), false, false);
        // One wrong letter that makes no known word is a slip: writingOnly is true while
        // meaningMatch stays false. The full stop that was left out is not mentioned. The French
        // row below has a slip of the same size, yet there it is another word and the answer is
        // refused.
        QTest::addRow("typing slip")
            << QStringLiteral("en-GB") << writeExercise(QStringLiteral("The window is open.")) << QStringLiteral("The wondow is open")
            << result(QStringLiteral("The window is open."), {issue(QStringLiteral("spelling"), QStringLiteral("wondow"), QStringLiteral("window"))},
                      kinds(kAllButNegation.mid(1)), false, true);
        QTest::addRow("no slips in other languages")
            << QStringLiteral("fr") << writeExercise(QStringLiteral("la fenetre")) << QStringLiteral("la fenetra")
            << result(QStringLiteral("la fenetre"), {issue(QStringLiteral("word_choice"), QStringLiteral("fenetra"), QStringLiteral("fenetre"))},
                      kinds(kAllButNegation.mid(1)), false, false);
        // "hand" for "Hund" is two mistakes in one word, the small letter and the wrong vowel, and
        // each is reported. The capitals come first in the list, before the word choice.
        QTest::addRow("german wrong word with capital")
            << QStringLiteral("de") << writeExercise(QStringLiteral("Der Hund")) << QStringLiteral("der hand")
            << result(QStringLiteral("Der Hund"),
                      {issue(QStringLiteral("capitalization"), QStringLiteral("der"), QStringLiteral("Der")),
                       issue(QStringLiteral("capitalization"), QStringLiteral("hand"), QStringLiteral("Hund")),
                       issue(QStringLiteral("word_choice"), QStringLiteral("hand"), QStringLiteral("Hund"))},
                      kinds(kAllButNegation), false, false);
        QTest::addRow("missing and extra words")
            << QStringLiteral("en") << writeExercise(QStringLiteral("I see a big dog")) << QStringLiteral("I see dog today")
            << result(QStringLiteral("I see a big dog"),
                      {issue(QStringLiteral("omission"), QString(), QStringLiteral("a")),
                       issue(QStringLiteral("omission"), QString(), QStringLiteral("big")),
                       issue(QStringLiteral("addition"), QStringLiteral("today"), QString())},
                      kinds(kAllButNegation.mid(1)), false, false);
        // The requested answer is "Thanks, goodbye." and the typed order is just as good, so there
        // is no issue. "expected" is then a sentence put together from the lesson's words in the
        // learner's order, and "Thanks" keeps the capital it had there.
        QTest::addRow("thanks moved to the end")
            << QStringLiteral("en") << writeExercise(QStringLiteral("Thanks, goodbye.")) << QStringLiteral("Goodbye, thanks")
            << result(QStringLiteral("Goodbye, Thanks"), {}, kinds(kAllButNegation.mid(1)), true, false);
        // The lesson has the typographic apostrophe and the learner typed the plain one. That is
        // no difference, and "expected" shows the accepted answer as the lesson writes it.
        QTest::addRow("contraction variant")
            << QStringLiteral("en") << writeExercise(QStringLiteral("I am ready."), {QStringLiteral("I\u2019m ready.")}) << QStringLiteral("I'm ready")
            << result(QStringLiteral("I\u2019m ready."), {}, kinds(kAllButNegation.mid(1)), true, false);
        QTest::addRow("contraction in the answer only")
            << QStringLiteral("en") << writeExercise(QStringLiteral("I am ready."), {QStringLiteral("Yes, I am ready.")})
            << QStringLiteral("Yes, I'm ready.")
            << result(QStringLiteral("Yes, I'm ready."), {}, kinds(kAllButNegation.mid(1)), true, false);
        QTest::addRow("contraction inside a longer accepted answer")
            << QStringLiteral("en") << writeExercise(QStringLiteral("Yes, I am ready."), {QStringLiteral("I'm ready.")})
            << QStringLiteral("Yes, I'm ready.")
            << result(QStringLiteral("Yes, I'm ready."), {}, kinds(kAllButNegation.mid(1)), true, false);
        QTest::addRow("contraction spelt out")
            << QStringLiteral("en-US") << writeExercise(QStringLiteral("What\u2019s that?")) << QStringLiteral("What is that?")
            << result(QStringLiteral("What is that?"), {}, kinds(kAllButNegation.mid(1)), true, false);
        // The contracted form is built from the lesson's text, so it keeps the capital and the
        // question mark the learner left out, and neither is raised as an issue.
        QTest::addRow("full form contracted")
            << QStringLiteral("en") << writeExercise(QStringLiteral("When is our flight?")) << QStringLiteral("when's our flight")
            << result(QStringLiteral("When's our flight?"), {}, kinds(kAllButNegation.mid(1)), true, false);
        // A comma left out is noted, with both sentences whole, but the answer still counts as
        // right through writingOnly. meaningMatch is false, so a caller that looks at that flag
        // alone would refuse it.
        QTest::addRow("optional comma left out")
            << QStringLiteral("en") << writeExercise(QStringLiteral("After an hour, we take a break."))
            << QStringLiteral("After an hour we take a break.")
            << result(QStringLiteral("After an hour, we take a break."),
                      {issue(QStringLiteral("punctuation"), QStringLiteral("After an hour we take a break."),
                             QStringLiteral("After an hour, we take a break."))},
                      kinds(kAllButNegation.mid(1)), false, true);
        QTest::addRow("comma before please left out")
            << QStringLiteral("en-GB") << writeExercise(QStringLiteral("A coffee, please.")) << QStringLiteral("A coffee please.")
            << result(QStringLiteral("A coffee, please."),
                      {issue(QStringLiteral("punctuation"), QStringLiteral("A coffee please."), QStringLiteral("A coffee, please."))},
                      kinds(kAllButNegation.mid(1)), false, true);
        // Here the comma before "dass" is required, and the issue names the rule. The row below
        // has a comma too many: the same kind of issue, but without a rule to name.
        QTest::addRow("german comma required")
            << QStringLiteral("de") << writeExercise(QStringLiteral("Ich glaube, dass er kommt."))
            << QStringLiteral("ich glaube dass er kommt")
            << result(QStringLiteral("Ich glaube, dass er kommt."),
                      {issue(QStringLiteral("capitalization"), QStringLiteral("ich"), QStringLiteral("Ich")),
                       issue(QStringLiteral("punctuation"), QStringLiteral("ich glaube dass er kommt"),
                             QStringLiteral("Ich glaube, dass er kommt."), QStringLiteral("german_comma"))},
                      kinds(kAllButNegation), false, true);
        QTest::addRow("german comma where none belongs")
            << QStringLiteral("de") << writeExercise(QStringLiteral("Ich komme morgen.")) << QStringLiteral("Ich komme, morgen.")
            << result(QStringLiteral("Ich komme morgen."),
                      {issue(QStringLiteral("punctuation"), QStringLiteral("Ich komme, morgen."), QStringLiteral("Ich komme morgen."))},
                      kinds(kAllButNegation), false, true);
        // The comma is missing here as well, but beside a wrong word the note would only distract.
        // Just the word choice is reported.
        QTest::addRow("punctuation beside a wrong word is no note")
            << QStringLiteral("en") << writeExercise(QStringLiteral("A tea, please.")) << QStringLiteral("A coffee please.")
            << result(QStringLiteral("A tea, please."), {issue(QStringLiteral("word_choice"), QStringLiteral("coffee"), QStringLiteral("tea"))},
                      kinds(kAllButNegation.mid(1)), false, false);
        // Both answers have the same words and differ in one mark. The one whose mark agrees with
        // the typed text is taken, so no punctuation issue arises.
        QTest::addRow("equal scores prefer the matching variant")
            << QStringLiteral("en") << writeExercise(QStringLiteral("Hi, Anna"), {QStringLiteral("Hi; Anna")}) << QStringLiteral("hi; anna")
            << result(QStringLiteral("Hi; Anna"), {}, kinds(kAllButNegation.mid(1)), true, false);
        // "green" is as wrong against "red" as against "blue". With no better match the requested
        // answer is kept, so the order in which candidates are tried is part of the result.
        QTest::addRow("equal scores without a match keep the first")
            << QStringLiteral("en") << writeExercise(QStringLiteral("red car"), {QStringLiteral("blue car")}) << QStringLiteral("green car")
            << result(QStringLiteral("red car"), {issue(QStringLiteral("word_choice"), QStringLiteral("green"), QStringLiteral("red"))},
                      kinds(kAllButNegation.mid(1)), false, false);
        // Pieces are compared with what they can build; typed words with every answer.
        const QStringList morningTiles{QStringLiteral("Good"), QStringLiteral("morning!")};
        // The pieces read "Good" and "morning!". The accepted "Morning!" has a capital that no
        // piece has, so it cannot be built and is not a candidate; what remains is a mistake in
        // the order. The row below types the same words with no pieces given, and there "Morning!"
        // is the nearest answer, with "Good" as one word too many.
        QTest::addRow("pieces in the wrong order match an answer they build")
            << QStringLiteral("en-US") << tilesExercise(QStringLiteral("Good morning!"), {QStringLiteral("Morning!")}, morningTiles)
            << QStringLiteral("morning! Good")
            << result(QStringLiteral("Good morning!"),
                      {issue(QStringLiteral("word_order"), QStringLiteral("morning! Good"), QStringLiteral("Good morning!"))},
                      kinds(kAllButNegation.mid(1)), false, false);
        QTest::addRow("typed words match the nearest accepted answer")
            << QStringLiteral("en-US") << writeExercise(QStringLiteral("Good morning!"), {QStringLiteral("Morning!")})
            << QStringLiteral("morning! Good")
            << result(QStringLiteral("Morning!"), {issue(QStringLiteral("addition"), QStringLiteral("Good"), QString())},
                      kinds({QStringLiteral("spelling"), QStringLiteral("addition")}), false, false);
        // Of the three answers, "Until tomorrow!" can be built from the pieces and has the very
        // words the learner used, so it is chosen over the requested sentence. Against "See you
        // tomorrow!" the learner would be told of missing words.
        QTest::addRow("pieces match the nearest accepted answer they build")
            << QStringLiteral("en-US")
            << tilesExercise(QStringLiteral("See you tomorrow!"), {QStringLiteral("Tomorrow!"), QStringLiteral("Until tomorrow!")},
                             {QStringLiteral("See"), QStringLiteral("you"), QStringLiteral("tomorrow!"), QStringLiteral("Until")})
            << QStringLiteral("tomorrow! Until")
            << result(QStringLiteral("Until tomorrow!"),
                      {issue(QStringLiteral("word_order"), QStringLiteral("tomorrow! Until"), QStringLiteral("Until tomorrow!"))},
                      kinds(kAllButNegation.mid(1)), false, false);
        // Neither answer can be built from "good" and "Morning": the capitals are on the wrong
        // words and the exclamation mark is missing. The comparison must not be left without a
        // candidate, so it falls back on the requested answer.
        QTest::addRow("pieces that build no answer match the requested one")
            << QStringLiteral("en-US")
            << tilesExercise(QStringLiteral("Good morning!"), {QStringLiteral("Morning!")},
                             {QStringLiteral("good"), QStringLiteral("Morning")})
            << QStringLiteral("Morning good")
            << result(QStringLiteral("Good morning!"),
                      {issue(QStringLiteral("word_order"), QStringLiteral("Morning good"), QStringLiteral("Good morning!"))},
                      kinds(kAllButNegation.mid(1)), false, false);
    }
    void describesEveryDifference()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, exercise);
        QFETCH(QString, answer);
        QFETCH(QJsonObject, expected);
        // Compares the whole object, so a key that is added or dropped fails here too.
        QCOMPARE(Learning::analyseAnswer(answer, exercise, language, {}), expected);
    }

    // Each pair is checked both ways round: either text as the requested answer.
    void onlySentencePunctuationIsForgiven_data()
    {
        // The rule the rows share: a mark that only divides or closes a sentence may differ, while
        // a sign that carries meaning, such as a currency, an operator or a decimal mark, may not.
        // The plain literals become QString cells because QTest has an overload of the stream
        // operator for them.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("punctuationOnly");
        QTest::addRow("comma and exclamation mark") << "en" << "Yes, I'm ready!" << "Yes I'm ready" << true;
        QTest::addRow("colon and quotation marks") << "de" << "Er sagt: \u201EHallo\u201C" << "Er sagt Hallo" << true;
        // A dash with a blank on both sides divides the sentence like a comma. The minus sign in
        // "-5" further down is joined to its number and changes its value.
        QTest::addRow("dash between words") << "en" << "Wait - I'm coming" << "Wait, I'm coming" << true;
        QTest::addRow("inverted question mark") << "es" << "\u00BFD\u00F3nde est\u00E1s?" << "D\u00F3nde est\u00E1s" << true;
        QTest::addRow("arabic question mark") << "ar" << "\u0643\u064A\u0641 \u062D\u0627\u0644\u0643\u061F"
                                              << "\u0643\u064A\u0641 \u062D\u0627\u0644\u0643" << true;
        // The sign is all that differs here, and it stands for another amount of money. It counts
        // before the number and after it.
        QTest::addRow("currency") << "en" << "\u20AC5" << "$5" << false;
        QTest::addRow("currency after an amount") << "en" << "It costs 5 \u20AC." << "It costs 5 $." << false;
        QTest::addRow("minus sign") << "en" << "5" << "-5" << false;
        QTest::addRow("operator") << "en" << "1-1" << "1+1" << false;
        QTest::addRow("percent") << "en" << "50" << "50%" << false;
        // Between two digits a point or comma is part of the number, so "1.5" and "1,5" are not
        // the same. The three rows that follow have the mark beside a number with a blank after
        // it, where it divides the sentence and may differ.
        QTest::addRow("decimal mark") << "en" << "1.5" << "1,5" << false;
        QTest::addRow("comma beside a number") << "en" << "Room 5, please" << "Room 5 please" << true;
        QTest::addRow("commas between counts") << "en" << "I have 2 cats, 3 dogs." << "I have 2 cats 3 dogs" << true;
        QTest::addRow("semicolon after a year") << "en" << "It was 1990, then 1991" << "It was 1990; then 1991" << true;
        // The point in 10.000 stands between digits, so leaving it out is not taken for
        // punctuation, even though the amount would be the same to a reader.
        QTest::addRow("thousands mark") << "de" << "Das kostet 10.000 Euro." << "Das kostet 10000 Euro." << false;
        QTest::addRow("time of day") << "en" << "at 3:15" << "at 3.15" << false;
        QTest::addRow("ampersand") << "en" << "Tom & Anna" << "Tom, Anna" << false;
        QTest::addRow("symbol after the words") << "en" << "I love you \u2665" << "I love you" << false;
        QTest::addRow("emoji") << "en" << "\U0001F600" << "\U0001F622" << false;
        QTest::addRow("emoji and question mark") << "en" << "\U0001F600" << "?" << false;
        // With no word on either side there is nothing the mark could merely divide. The mark is
        // the answer then, and another mark is another answer.
        QTest::addRow("marks alone") << "en" << "," << ";" << false;
        // A second and harmless difference must not carry the currency through. The same goes for
        // the typing slip in the row below: each of the two would pass alone, but not beside
        // another sign.
        QTest::addRow("capital beside a currency") << "de" << "Ich zahle 5 \u20AC" << "ich zahle 5 $" << false;
        QTest::addRow("typing slip beside a currency") << "en" << "The window costs $5" << "The wondow costs \u20AC5" << false;
    }
    void onlySentencePunctuationIsForgiven()
    {
        QFETCH(QString, language);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, punctuationOnly);
        // Swapping the texts doubles the rows: a mark left out and a mark added have to be judged
        // alike. The message names both texts, because the name of the row does not tell which way
        // round failed.
        for (const auto &[requested, answer] : {std::pair{first, second}, std::pair{second, first}}) {
            const QJsonObject result = Learning::analyseAnswer(answer, writeExercise(requested), language, {});
            const QJsonArray issues = result.value(QStringLiteral("issues")).toArray();
            // Looks for one issue of the kind "punctuation" among those reported. For a pair that
            // is not punctuation alone there must be none, not even beside the real mistake.
            const bool noted = std::any_of(issues.begin(), issues.end(), [](const QJsonValue &item) {
                return item.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("punctuation");
            });
            const QByteArray said = "requested " + requested.toUtf8() + ", answered " + answer.toUtf8();
            QVERIFY2(noted == punctuationOnly, said.constData());
            QVERIFY2(result.value(QStringLiteral("writingOnly")).toBool() == punctuationOnly, said.constData());
            // Even a pair that differs in a comma alone does not get meaningMatch. It passes
            // through writingOnly, which keeps the note about the mark visible.
            QVERIFY2(!result.value(QStringLiteral("meaningMatch")).toBool(), said.constData());
            // A refused answer shows where it differs.
            QVERIFY2(!issues.isEmpty(), said.constData());
        }
    }

    // Another order or another word that says the same is right; the wrong
    // orders and words around them stay wrong.
    void takesFreeTranslations_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("exercise");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        // Fills one row. The name goes in through "%s" because addRow takes a printf format, and a
        // percent sign in a name would be read as a directive.
        const auto row = [](const char *name, const char *language, const QString &requested, const QString &answer,
                            bool right, const QStringList &accepted = {}) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << writeExercise(requested, accepted) << answer
                                      << right;
        };
        // German: another phrase first, the verb second, the subject right after it.
        row("place phrase first", "de", "Der Termin ist am Montag.", "Am Montag ist der Termin.", true);
        // The object moves to the front, "sehen" stays second and "wir" follows it. "nicht" keeps
        // its place at the end, so the sentence still denies the same thing.
        row("object first", "de", "Wir sehen die Sterne nicht.", "Die Sterne sehen wir nicht.", true);
        row("time adverb first", "de", "Ich gehe heute ins Kino.", "Heute gehe ich ins Kino.", true);
        // "heute" stays behind the subject while the place goes first. Only one phrase may stand
        // before the verb, so the rest has to keep its order.
        row("place first, the adverb kept", "de", "Ich gehe heute ins Kino.", "Ins Kino gehe ich heute.", true);
        row("adverb first before a place", "de", "Wir fahren morgen nach Berlin.", "Morgen fahren wir nach Berlin.", true);
        row("noun subject after the verb", "de", "Die Rakete fliegt heute nicht.", "Heute fliegt die Rakete nicht.", true);
        row("object first before a modal's verb", "de", "Wir k\u00f6nnen die Sterne nicht sehen.",
            "Die Sterne k\u00f6nnen wir nicht sehen.", true);
        // "Den" marks the dog as the one who is seen, wherever it stands, so the sentence can be
        // turned round. With "das Kind" the form is the same for the one who sees and the one who
        // is seen, and the order alone tells them apart; that is why the two rows below the next
        // comment are refused.
        row("object first, the subject a noun", "de", "Die Katze sieht den Hund.", "Den Hund sieht die Katze.", true);
        row("subject first again", "de", "Am Abend lese ich.", "Ich lese am Abend.", true);
        // Neither text gives a clue by capitals or a full stop: the lesson's first word is capital
        // in any case, and the learner wrote small letters throughout. The phrase at the front has
        // to be recognized without them.
        row("subject first again in small letters", "de", "Heute kommt er", "er kommt heute", true);
        row("another phrase first", "de", "Zum Fr\u00fchst\u00fcck esse ich Brot.",
            "Brot esse ich zum Fr\u00fchst\u00fcck.", true);
        // "uns" follows "wir" behind the verb and does not trade places with the phrase that
        // moved.
        row("pronoun stays by the verb", "de", "Wir treffen uns am Flughafen!", "Am Flughafen treffen wir uns!", true);
        // A noun phrase first whose case does not say it is the object reads as the one who does it.
        row("object swapped with the subject", "de", "Die Katze sieht das Kind.", "Das Kind sieht die Katze.", false);
        row("names swapped", "de", "Anna ruft Tom an.", "Tom ruft Anna an.", false);
        // "Brot" has no article to show its case, but "ich" can only be the subject, so the
        // sentence is clear. Two names, as in the row above, give no such help.
        row("object first before its pronoun subject", "de", "Ich kaufe heute Brot.", "Brot kaufe ich heute.", true);
        row("dative object first", "de", "Ich gebe dem Kind das Buch.", "Dem Kind gebe ich das Buch.", true);
        // "Sie" after the verb is the polite form and keeps its capital inside the sentence. The
        // accusative "Den Ball" makes clear that it is the subject.
        row("polite subject after the verb", "de", "Sie werfen den Ball.", "Den Ball werfen Sie.", true);
        // Two freedoms at once: the time goes to the front and "sieben" is written as a digit.
        // Each has to work on the result of the other. "auf" stays at the end of the clause.
        row("clock time in digits first", "de", "Ich stehe um sieben Uhr auf.", "Um 7 Uhr stehe ich auf.", true);
        // The place is first but the subject pushes the verb to third position, which German does
        // not allow in a statement. The row below has the same fault with an adverb.
        row("verb third", "de", "Der Termin ist am Montag.", "Am Montag der Termin ist.", false);
        row("verb third after an adverb", "de", "Ich gehe heute ins Kino.", "Heute ich gehe ins Kino.", false);
        // With the verb first this is the order of a question. The words are all there, so nothing
        // but the position of the verb gets it refused.
        row("question order", "de", "Der Termin ist am Montag.", "Ist der Termin am Montag.", false);
        // "am Montag" belongs together and moves as one piece. Here only "Montag" went to the
        // front and "am" was left behind.
        row("phrase torn apart", "de", "Der Termin ist am Montag.", "Montag ist der Termin am.", false);
        row("another day first", "de", "Der Termin ist am Montag.", "Am Dienstag ist der Termin.", false);
        row("negation lost with the object first", "de", "Wir sehen die Sterne nicht.", "Die Sterne sehen wir.", false);
        // Unlike the accepted "Den Hund sieht die Katze.", the article "Der" makes the dog the one
        // who sees. One changed letter swaps the roles.
        row("subject and object swapped", "de", "Die Katze sieht den Hund.", "Der Hund sieht die Katze.", false);
        row("verb last", "de", "Ich gehe heute ins Kino.", "Heute ich ins Kino gehe.", false);
        // English: a time phrase or a sentence adverb where English puts it.
        row("time phrase first", "en", "I get up at seven o'clock.", "At seven o'clock I get up.", true);
        row("time phrase first with a comma", "en", "I get up at seven o'clock.", "At seven o'clock, I get up.", true);
        row("time phrase last", "en", "Every morning she runs.", "She runs every morning.", true);
        // "suddenly" may stand before the subject or between the subject and the verb, but not
        // behind the verb. The rows after it show that the place depends on the adverb: "later"
        // may come last, "suddenly" may not.
        row("adverb after the subject", "en", "Suddenly he saw a big dog.", "He suddenly saw a big dog.", true);
        row("adverb first", "en", "He suddenly saw a big dog.", "Suddenly he saw a big dog.", true);
        // With a form of "be" the adverb goes behind the verb, "is usually", and not in front of
        // it as with other verbs.
        row("adverb after be", "en", "Usually she is late.", "She is usually late.", true);
        row("adverb last", "en", "Later it starts to rain.", "It starts to rain later.", true);
        row("hour in digits first", "en", "I get up at seven.", "At 7 I get up.", true);
        row("time phrase first and contracted", "en", "I will book the hotel tomorrow.", "Tomorrow I'll book the hotel.", true);
        row("time phrase between subject and verb", "en", "I get up at seven o'clock.", "I at seven o'clock get up.", false);
        row("adverb after the verb", "en", "Suddenly he saw a big dog.", "He saw suddenly a big dog.", false);
        row("adverb last where it may not stand", "en", "Suddenly he saw a big dog.", "He saw a big dog suddenly.", false);
        // "on Monday" is what is said about the appointment and not a time added to a complete
        // clause. Moved to the front it leaves "is" with nothing after it.
        row("what is said after be", "en", "The appointment is on Monday.", "On Monday the appointment is.", false);
        // "not usually" and "usually not" say different things, so an adverb may not cross a
        // negation. "only" in the row below limits what follows it and blocks the move in the same
        // way.
        row("adverb moved past a negation", "en", "I do not usually eat meat.", "Usually I do not eat meat.", false);
        row("time phrase moved past only", "en", "I only eat bread in the morning.", "In the morning I only eat bread.", false);
        row("never first", "en", "I never drink coffee.", "Never I drink coffee.", false);
        row("first time as first step", "en", "I first met her in 2010.", "First I met her in 2010.", false);
        // "every day" looks like a time phrase but is the object of "enjoy", so it may not be
        // moved as one.
        row("what one enjoys first", "en", "I enjoy every day.", "Every day I enjoy.", false);
        row("another hour first", "en", "I get up at seven o'clock.", "At eight o'clock I get up.", false);
        // Synonyms, each where it means the same.
        row("display for screen", "en", "Why is the screen black?", "Why is the display black?", true);
        row("screen for display", "en", "The display is broken.", "The screen is broken.", true);
        row("application for app", "en", "How does this app work?", "How does this application work?", true);
        // "really" and "very" stand for each other before an adjective, in both directions. Before
        // a verb only "really" is right, and "very much" is a fixed pair, so both are refused
        // below.
        row("really for very", "en", "You are very nice.", "You are really nice.", true);
        row("very for really", "en", "It is really cold.", "It is very cold.", true);
        row("really for very after an article", "en", "It is a very big dog.", "It is a really big dog.", true);
        row("very for really before a verb", "en", "I really like it.", "I very like it.", false);
        row("really for very in very much", "en", "Thank you very much!", "Thank you really much!", false);
        // "daily" replaces "every day" where it tells how often something is done. As the subject
        // of the sentence "every day" is a noun phrase, which an adverb cannot replace.
        row("daily for every day", "en", "She practices every day.", "She practices daily.", true);
        row("daily for every day as a subject", "en", "Every day is different.", "Daily is different.", false);
        row("since for because", "en", "I am happy because the concert is today.",
            "I am happy since the concert is today.", true);
        row("as for because", "en", "We cannot come because we are sick.", "We cannot come as we are sick.", true);
        row("hi for hello", "en", "Hello, my name is Anna.", "Hi, my name is Anna.", true);
        // "Thanks" stands for "Thank you" as an expression of its own. "a lot" goes with "Thanks"
        // and not with "Thank you", and after "want to" the word "thank" is a verb, so neither of
        // the next two rows may pass.
        row("thanks for thank you", "en", "Thank you for the coffee.", "Thanks for the coffee.", true);
        row("thank you for thanks a lot", "en", "Thanks a lot!", "Thank you a lot!", false);
        row("thanks for the verb", "en", "I want to thank you.", "I want to thanks.", false);
        row("monitor for screen", "de", "Warum ist der Bildschirm schwarz?", "Warum ist der Monitor schwarz?", true);
        row("Anwendung for App", "de", "Wie funktioniert diese App?", "Wie funktioniert diese Anwendung?", true);
        row("another device", "de", "Warum ist der Bildschirm schwarz?", "Warum ist der Fernseher schwarz?", false);
        // "liegt", "steht" and "befindet sich" replace "ist" where a thing is somewhere. What may
        // stand in depends on the thing: a book can lie and a hotel can stand, while a car does
        // not lie in its garage.
        row("liegt for a place", "de", "Das Buch ist auf dem Tisch.", "Das Buch liegt auf dem Tisch.", true);
        row("befindet sich for a place", "de", "Das Buch ist auf dem Tisch.", "Das Buch befindet sich auf dem Tisch.", true);
        row("steht for a place", "de", "Das Hotel ist neben der Bank.", "Das Hotel steht neben der Bank.", true);
        row("befindet sich in a question", "de", "Wo ist der Bahnhof?", "Wo befindet sich der Bahnhof?", true);
        // The verb is replaced and the place is at the front as well, so the swap of words has to
        // hold for the turned sentence too.
        row("liegt with the place first", "de", "Mein Koffer ist unter dem Bett.", "Unter dem Bett liegt mein Koffer.", true);
        // Replacing "ist" needs a place. A colour is none, and neither is the day in the row
        // below, although "am Montag" begins like a place with "am".
        row("liegt for a colour", "de", "Das Buch ist rot.", "Das Buch liegt rot.", false);
        row("liegt for a day", "de", "Der Termin ist am Montag.", "Der Termin liegt am Montag.", false);
        row("liegen for people", "de", "Die Kinder sind im Garten.", "Die Kinder liegen im Garten.", false);
        row("liegt for a car", "de", "Das Auto ist in der Garage.", "Das Auto liegt in der Garage.", false);
        row("liegt for what hangs", "de", "Die Lampe ist \u00fcber dem Tisch.", "Die Lampe liegt \u00fcber dem Tisch.", false);
        // "befindet sich" says nothing about how a thing is placed, so it fits the lamp that
        // "liegt" does not fit. An event such as the concert is not a thing that is somewhere, and
        // there it is refused.
        row("befindet sich for what hangs", "de", "Die Lampe ist \u00fcber dem Tisch.",
            "Die Lampe befindet sich \u00fcber dem Tisch.", true);
        row("befindet sich for a concert", "de", "Das Konzert ist im Park.", "Das Konzert befindet sich im Park.", false);
        row("befinden sich for people", "de", "Die Kinder sind im Garten.", "Die Kinder befinden sich im Garten.", true);
        // "lebt" and "wohnt" agree when a place follows. "Er lebt noch." speaks of being alive,
        // where "wohnt" makes no sense.
        row("lebt for wohnt", "de", "Er wohnt in Berlin.", "Er lebt in Berlin.", true);
        row("wohnt for lebt", "de", "Er lebt in Berlin.", "Er wohnt in Berlin.", true);
        row("wohnt for being alive", "de", "Er lebt noch.", "Er wohnt noch.", false);
        // British words and "have got" for the American lesson's.
        row("a flat for an apartment", "en-US", "I live in an apartment.", "I live in a flat.", true);
        row("lift for elevator", "en-US", "We take the elevator.", "We take the lift.", true);
        row("mum for mom", "en-US", "My mom is a teacher.", "My mum is a teacher.", true);
        // "the fall" is answered by "autumn" with and without the article, so the article belongs
        // to the piece that is replaced. In the row after those "fall" is a verb and has to be
        // left alone.
        row("autumn for the fall", "en-US", "In the fall the leaves are red.", "In autumn the leaves are red.", true);
        row("the autumn for the fall", "en-US", "In the fall the leaves are red.", "In the autumn the leaves are red.", true);
        row("autumn for the verb fall", "en-US", "The leaves fall.", "The leaves autumn.", false);
        row("football for soccer", "en-US", "He plays soccer.", "He plays football.", true);
        // The whole phrase "the movies" is replaced and its number changes with it: the cinema is
        // singular.
        row("the cinema for the movies", "en-US", "We went to the movies.", "We went to the cinema.", true);
        // "store" is a verb here. The British word fits the noun alone, so the swap depends on the
        // part of speech.
        row("shop for the verb store", "en-US", "I store my bike here.", "I shop my bike here.", false);
        // "don't have" becomes "haven't got", with the negation moved to "have". Leaving the
        // negation out or dropping "got" is refused in the rows below.
        row("haven't got for don't have", "en-US", "I don't have time.", "I haven't got time.", true);
        row("has not got for doesn't have", "en-US", "She doesn't have a car.", "She has not got a car.", true);
        row("has got for doesn't have", "en-US", "She doesn't have a car.", "She has got a car.", false);
        row("hasn't without got", "en-US", "She doesn't have a car.", "She hasn't a car.", false);
        row("'ve got for have", "en-US", "We have a dog.", "We've got a dog.", true);
        row("'s got for has", "en-US", "She has two sisters.", "She's got two sisters.", true);
        row("have you got for do you have", "en-US", "Do you have a pen?", "Have you got a pen?", true);
        // "have to" can be told with "got" as well, and "to" has to stay behind it.
        row("'ve got to for have to", "en-US", "I have to go.", "I've got to go.", true);
        // "have got" is about owning something. Having a shower is an activity, "will have" has no
        // form with "got", and in "have eaten" the verb only helps to form the tense, so these
        // three rows are refused.
        row("have got for a shower taken", "en-US", "I have a shower every morning.", "I've got a shower every morning.",
            false);
        row("have got after will", "en-US", "I will have a tea.", "I will have got a tea.", false);
        row("have got for a perfect", "en-US", "I have eaten.", "I have got eaten.", false);
        // Polite requests opened another way.
        row("can for could", "en", "Could I have the menu, please?", "Can I have the menu, please?", true);
        row("may for could", "en", "Could I please have the menu?", "May I please have the menu?", true);
        // The openings differ in length and in form: a question of four words turns into a
        // statement of two. Only the thing asked for has to stay the same, and the question mark
        // at the end changes with the opening.
        row("I would like for could I have", "en", "Could I have the menu, please?", "I'd like the menu, please.", true);
        row("can I have for I would like", "en", "I would like a coffee, please.", "Can I have a coffee, please?", true);
        // "please" makes this a request, and then "can" and "could" are equally good. Without it
        // the next row asks about an ability, and "could" would move that into the past.
        row("could for can in a request", "en", "Can you please help me?", "Could you please help me?", true);
        row("could for can of ability", "en", "Can you sing?", "Could you sing?", false);
        row("I would like for a look", "en", "Can I have a look?", "I would like a look.", false);
        row("kann for k\u00f6nnte", "de", "K\u00f6nnte ich bitte die Speisekarte haben?",
            "Kann ich bitte die Speisekarte haben?", true);
        row("other thing requested", "en", "Could I have the menu, please?", "Can I have the bill, please?", false);
    }
    void takesFreeTranslations()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, exercise);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        // No row here names an issue, so an empty object is passed. A refused answer still has to
        // come with some issue.
        checkJudgement(language, exercise, answer, right, {});
    }

    void judgesTypedAnswers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QJsonObject>("named");
        // The issue at the end may be left out. In a refused row it pins down which word is
        // blamed, and in an accepted one which note is still given.
        const auto row = [](const char *name, const char *language, const QString &requested, const QString &answer,
                            bool right, const QJsonObject &named = {}) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << requested << answer << right << named;
        };
        // Contractions, both ways.
        row("is contracted", "en-US", "When is our flight?", "When's our flight?", true);
        row("am contracted", "en-US", "I am twenty years old.", "I'm twenty years old.", true);
        row("is spelt out", "en-US", "What's that?", "What is that?", true);
        row("typographic apostrophe", "en", "What is that?", "What\u2019s that?", true);
        row("small i in a contraction", "en", "I am twenty years old.", "i'm twenty years old", true);
        row("isn't spelt out", "en", "It isn't far.", "It is not far.", true);
        // "It isn't" and "It's not" shorten the same three words in different places. Neither is a
        // step on the way to the other; both lead back to "It is not".
        row("isn't as it's not", "en", "It isn't far.", "It's not far.", true);
        row("it's not as isn't", "en", "It's not far.", "It isn't far.", true);
        // One text can shorten one sentence and spell out the other, so each place is decided on
        // its own and not for the whole answer at once.
        row("mixed forms", "en", "What is that? It's a dog.", "What's that? It is a dog.", true);
        // "'s" stands for "is" or "has", and the word after it decides: before "been" it can only
        // be "has". The row with "He is been here." names exactly that word as the mistake.
        row("has contracted", "en", "He has been here.", "He's been here.", true);
        row("has spelt out", "en", "She's never seen snow.", "She has never seen snow.", true);
        row("is where has belongs", "en", "He's been here.", "He is been here.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("is"), QStringLiteral("has")));
        row("has where is belongs", "en", "He's happy.", "He has happy.", false);
        // "He has a dog." may not be shortened, because "has" is the main verb here. "He's a dog."
        // would read as "is".
        row("has as a main verb", "en", "He has a dog.", "He's a dog.", false);
        row("have contracted", "en", "We have finished.", "We've finished.", true);
        row("would contracted", "en", "I would like a tea.", "I'd like a tea.", true);
        row("would spelt out", "en", "I'd like a tea.", "I would like a tea.", true);
        // "'d" before the plain verb "like" is "would". Before the participle "seen" it is "had",
        // as the rows that follow show.
        row("had where would belongs", "en", "I'd like a tea.", "I had like a tea.", false);
        row("had spelt out", "en", "I'd seen it before.", "I had seen it before.", true);
        row("would where had belongs", "en", "I'd seen it before.", "I would seen it before.", false);
        row("had better", "en", "You had better go.", "You'd better go.", true);
        row("will contracted", "en", "They will come.", "They'll come.", true);
        row("won't", "en", "We will not stay.", "We won't stay.", true);
        row("won't spelt out", "en", "We won't stay.", "We will not stay.", true);
        row("can't spelt out", "en", "I can't swim.", "I cannot swim.", true);
        // "cannot" is one word and "can not" two, so the number of words differs between forms
        // that mean the same.
        row("can't as two words", "en", "I can't swim.", "I can not swim.", true);
        row("cannot contracted", "en", "I cannot swim.", "I can't swim.", true);
        row("shan't", "en", "We shall not wait.", "We shan't wait.", true);
        row("don't spelt out", "en", "Don't touch it!", "Do not touch it!", true);
        row("let's", "en", "Let us go home.", "Let's go home.", true);
        row("let's spelt out", "en", "Let's go home.", "Let us go home.", true);
        // "let's" is a proposal to the listener. After a subject "let" means to allow, and there
        // "us" has to stay whole.
        row("let us as allowed", "en", "They let us go home.", "They let's go home.", false);
        row("possessive stays", "en", "Tom's book is red.", "Tom is book is red.", false);
        row("no contraction at a clause's end", "en", "Yes, I am.", "Yes, I'm.", false);
        row("contractions are English", "de", "What's that?", "What is that?", false);
        // Has and had only before a participle; a participle that reads as an adjective takes is.
        row("'s before an adjective is is", "en", "He's tired.", "He is tired.", true);
        row("'s before an adjective is no has", "en", "He's tired.", "He has tired.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("has"), QStringLiteral("is")));
        row("'s before married is no has", "en", "She's married.", "She has married.", false);
        // "finished" can be a state or something done, so "'s" may be read as "is" or as "has" and
        // both are accepted. Compare "tired", where only "is" fits, and "gone", where only "has"
        // is accepted.
        row("'s before an ambiguous participle as has", "en", "He's finished.", "He has finished.", true);
        row("'s before an ambiguous participle as is", "en", "He's finished.", "He is finished.", true);
        row("'s before gone is has", "en", "He's gone.", "He has gone.", true);
        row("'s before gone is no is", "en", "He's gone.", "He is gone.", false);
        row("'s before happened is has", "en", "What's happened?", "What has happened?", true);
        row("'s before happened is no is", "en", "What's happened?", "What is happened?", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("is"), QStringLiteral("has")));
        // "Fred" ends in the two letters many participles end in. It must not be taken for one, or
        // "'s" would be read as "has".
        row("'s before a name is no has", "en", "It's Fred.", "It has Fred.", false);
        row("'s before a name is is", "en", "It's Fred.", "It is Fred.", true);
        row("'d before an adjective is no had", "en", "I'd tired.", "I had tired.", false);
        // "married" has an object here, so it is something she did and "had" fits. Without the
        // object, in "She's married.", it is a state and "has" is refused.
        row("had before an adjective with an object", "en", "She'd married him.", "She had married him.", true);
        // Before "better" the "'d" is "had" although a plain verb follows, and before "rather" it
        // is "would". Both pairs are fixed and go before the general rule about the next word.
        row("'d better is had better", "en", "You'd better go.", "You had better go.", true);
        row("'d better is no would better", "en", "You'd better go.", "You would better go.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("would"), QStringLiteral("had")));
        row("'d rather is would rather", "en", "I'd rather stay.", "I would rather stay.", true);
        // "come" is both the plain verb and the participle. After "'d" it is read as the plain
        // verb, so "would" is right; the rows below have the same kind of word after "have", where
        // it is the participle.
        row("'d before a plain-verb participle as would", "en", "I'd come with you.", "I would come with you.", true);
        row("have read contracted", "en", "I have read the book.", "I've read the book.", true);
        row("'ve read spelt out", "en", "I've read the book.", "I have read the book.", true);
        row("have come contracted", "en", "They have come home.", "They've come home.", true);
        row("has become contracted", "en", "She has become a doctor.", "She's become a doctor.", true);
        row("have run contracted", "en", "We have run far.", "We've run far.", true);
        row("have put contracted", "en", "You have put it away.", "You've put it away.", true);
        row("have sat contracted", "en", "I have sat here all day.", "I've sat here all day.", true);
        row("have stood contracted", "en", "They have stood there.", "They've stood there.", true);
        row("have agreed contracted", "en", "We have agreed.", "We've agreed.", true);
        row("where have contracted", "en", "Where have you been?", "Where've you been?", true);
        row("where've spelt out", "en", "Where've you been?", "Where have you been?", true);
        // In a question the subject stands between the "'s" and the participle. The participle has
        // to be looked for past "he" before "'s" can be read as "has".
        row("where's before a subject and participle", "en", "Where's he gone?", "Where has he gone?", true);
        row("a plain-verb form is no participle after 'd", "en", "I'd like a tea.", "I had like a tea.", false);
        // A number or a symbol after the verb goes on with the clause.
        row("am before a number contracted", "en", "I am 30.", "I'm 30.", true);
        row("am before a number spelt out", "en", "I'm 30.", "I am 30.", true);
        row("is before a clock time contracted", "en", "It is 3 o'clock.", "It's 3 o'clock.", true);
        row("is before a currency contracted", "en", "It is €5.", "It's €5.", true);
        row("is before a currency spelt out", "en", "It's €5.", "It is €5.", true);
        // Marks typed for the apostrophe.
        row("acute accent for the apostrophe", "en", "He's tired.", "He´s tired.", true);
        row("grave accent for the apostrophe", "en", "I am ready.", "I`m ready.", true);
        row("opening quotation mark for the apostrophe", "en", "I'm ready.", "I‘m ready.", true);
        row("modifier letter for the apostrophe", "en", "We don't know.", "We donʼt know.", true);
        // A left-out apostrophe is a spelling of that word, not another word.
        row("don't without its apostrophe", "en", "I don't have time.", "I dont have time.", true,
            issue(QStringLiteral("spelling"), QStringLiteral("dont"), QStringLiteral("don't")));
        row("it's without its apostrophe", "en", "It's cold.", "Its cold.", true,
            issue(QStringLiteral("spelling"), QStringLiteral("Its"), QStringLiteral("It's")));
        row("can't without its apostrophe", "en", "I can't swim.", "I cant swim.", true,
            issue(QStringLiteral("spelling"), QStringLiteral("cant"), QStringLiteral("can't")));
        // The lesson says "do not", but the note points to "don't", the word the learner meant to
        // write. Naming the two full words as the correction would hide what the slip was.
        row("do not typed as don't without its apostrophe", "en", "I do not know.", "I dont know.", true,
            issue(QStringLiteral("spelling"), QStringLiteral("dont"), QStringLiteral("don't")));
        row("it is typed as it's without its apostrophe", "en", "It is cold.", "Its cold.", true,
            issue(QStringLiteral("spelling"), QStringLiteral("Its"), QStringLiteral("It's")));
        // "were" without its apostrophe is a word with a meaning of its own, so it is refused as
        // another word. "Its" above is accepted although it is a word as well, because the
        // sentence starts with "It's" or "It is" in the lesson.
        row("were is no we're", "en", "We're late.", "Were late.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("Were"), QStringLiteral("We're")));
        // The apostrophe too many is not a slip in this direction: "it's" would be "it is", which
        // makes no sense before "ball".
        row("it's is no its", "en", "The dog wants its ball.", "The dog wants it's ball.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("it's"), QStringLiteral("its")));
        row("we'll is no well", "en", "She sings well.", "She sings we'll.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("we'll"), QStringLiteral("well")));
        // Punctuation beside numbers.
        row("comma after a room number", "en", "Room 5 please", "Room 5, please", true);
        row("semicolon after a year", "en", "It was 1990, then 1991", "It was 1990; then 1991", true);
        row("decimal comma", "de", "1.5", "1,5", false, issue(QStringLiteral("word_choice"), QStringLiteral("1,5"), QStringLiteral("1.5")));
        // Punctuation alone.
        row("full stop for a question mark", "en", "?", ".", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("."), QStringLiteral("?")));
        // The mark that both texts share is matched, and just the extra one is reported.
        row("an extra mark", "en", "?", "?!", false, issue(QStringLiteral("addition"), QStringLiteral("!"), QString()));
        row("the same mark", "en", "?", " ? ", true);
        row("marks for a word", "en", "Why?", "?", false, issue(QStringLiteral("omission"), QString(), QStringLiteral("Why")));
        // Symbols, signs and numbers.
        row("currency", "en", "\u20AC5", "$5", false, issue(QStringLiteral("word_choice"), QStringLiteral("$"), QStringLiteral("\u20AC")));
        row("minus sign", "en", "5", "-5", false, issue(QStringLiteral("word_choice"), QStringLiteral("-5"), QStringLiteral("5")));
        row("percent sign", "en", "50", "50%", false, issue(QStringLiteral("addition"), QStringLiteral("%"), QString()));
        row("missing percent sign", "en", "50%", "50", false, issue(QStringLiteral("omission"), QString(), QStringLiteral("%")));
        row("emoji", "en", "\U0001F600", "\U0001F622", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("\U0001F622"), QStringLiteral("\U0001F600")));
        row("another number", "en", "Room 5, please", "Room 6, please", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("6"), QStringLiteral("5")));
        // A German preposition and its article, fused or whole, both ways.
        row("im spelt out", "de", "Ich wohne im Haus.", "Ich wohne in dem Haus.", true);
        // "in dem" and "im" are the same two words, whole or fused, and either may be the lesson's
        // form. The article is what links them, so the rows with another article after the
        // preposition are refused.
        row("in dem fused", "de", "Ich wohne in dem Haus.", "Ich wohne im Haus.", true);
        row("am spelt out", "de", "Wir arbeiten am Montag.", "Wir arbeiten an dem Montag.", true);
        row("ins spelt out", "de", "Ich gehe ins Kino.", "Ich gehe in das Kino.", true);
        row("ans spelt out", "de", "Wir fahren ans Meer.", "Wir fahren an das Meer.", true);
        row("zum spelt out", "de", "Ich gehe zum Arzt.", "Ich gehe zu dem Arzt.", true);
        row("zu dem fused", "de", "Ich gehe zu dem Arzt.", "Ich gehe zum Arzt.", true);
        row("zur spelt out", "de", "Ich gehe zur Schule.", "Ich gehe zu der Schule.", true);
        row("beim spelt out", "de", "Wir reden beim Essen.", "Wir reden bei dem Essen.", true);
        row("vom spelt out", "de", "Er kommt vom Bahnhof.", "Er kommt von dem Bahnhof.", true);
        row("fused form at the start", "de", "Im Garten stehen B\u00e4ume.", "In dem Garten stehen B\u00e4ume.", true);
        // The article may belong to a noun that comes later, with an adjective in between. The
        // fused form is the same in both cases.
        row("fused form before an adjective", "de", "Wir schwimmen im kleinen See.", "Wir schwimmen in dem kleinen See.", true);
        row("whole form before an adjective", "de", "Er wohnt in dem gro\u00dfen Haus.", "Er wohnt im gro\u00dfen Haus.", true);
        row("the end of a street", "de", "Das Hotel ist am Ende der Stra\u00dfe.", "Das Hotel ist an dem Ende der Stra\u00dfe.", true);
        // "im" contains "dem" and nothing else. "in der" would give the noun another gender or
        // case, which is a mistake in grammar and not a way of writing.
        row("in der for im", "de", "Ich wohne im Haus.", "Ich wohne in der Haus.", false);
        row("in die for im", "de", "Ich wohne im Haus.", "Ich wohne in die Haus.", false);
        row("in den for ins", "de", "Ich gehe ins Kino.", "Ich gehe in den Kino.", false);
        row("an dem for ans", "de", "Wir fahren ans Meer.", "Wir fahren an dem Meer.", false);
        row("zu die for zur", "de", "Ich gehe zur Schule.", "Ich gehe zu die Schule.", false);
        // "in den" tells where someone goes and "im" where someone is. The two look alike, but
        // they are different cases.
        row("im for in den", "de", "Wir gehen in den Park.", "Wir gehen im Park.", false);
        // Here "dem" is a relative pronoun and not an article: the clause that follows belongs to
        // it. It cannot be fused with the preposition, whether a pronoun or a name comes next.
        row("a relative pronoun stays whole", "de", "Das ist das Haus, in dem ich wohne.", "Das ist das Haus, im ich wohne.", false);
        row("a relative pronoun before a name stays whole", "de", "Das ist der Tag, an dem Anna kam.", "Das ist der Tag, am Anna kam.", false);
        // The first "dem" is an article, but it points ahead to the relative clause: this very
        // house and no other. The fused form would lose that, so the same words that can be fused
        // in "Ich wohne in dem Haus." are refused here.
        row("an article pointing to a relative clause stays whole", "de", "Er wohnt in dem Haus, in dem ich wohne.",
            "Er wohnt im Haus, in dem ich wohne.", false);
        // These phrases are fixed, and spelling out the fused word gives another meaning or none.
        // "im Moment" means now, while "in dem Moment" points to one moment in a story.
        row("zum Beispiel is set", "de", "Ich mag Obst, zum Beispiel \u00c4pfel.", "Ich mag Obst, zu dem Beispiel \u00c4pfel.", false);
        row("zum ersten Mal is set", "de", "Ich bin zum ersten Mal hier.", "Ich bin zu dem ersten Mal hier.", false);
        row("im Moment is now", "de", "Im Moment bin ich m\u00fcde.", "In dem Moment bin ich m\u00fcde.", false);
        // Without anything after it "am Ende" means finally. With "der Straße" after it, as in an
        // earlier row, it is a place and may be spelt out.
        row("am Ende is finally", "de", "Am Ende war er m\u00fcde.", "An dem Ende war er m\u00fcde.", false);
        row("am besten has no article", "de", "Am besten fahren wir mit dem Zug.", "An dem besten fahren wir mit dem Zug.", false);
        row("am liebsten has no article", "de", "Ich esse am liebsten Kuchen.", "Ich esse an dem liebsten Kuchen.", false);
        // A noun's 's is "is" or "has" as a pronoun's is, and an owner's 's stays.
        row("a noun's is contracted", "en", "The coffee is strong.", "The coffee's strong.", true);
        // After a noun the "'s" could also mark an owner. What follows decides: "on Friday" cannot
        // be something the flight owns, so it is "is".
        row("a noun's is contracted before a time", "en", "Our flight is on Friday.", "Our flight's on Friday.", true);
        row("a noun's is contracted with a typographic apostrophe", "en", "My name is Anna.", "My name\u2019s Anna.", true);
        row("a name's is contracted", "en-US", "Tom is here.", "Tom's here.", true);
        row("a name's 's spelt out", "en-US", "Tom's here.", "Tom is here.", true);
        row("a noun's has contracted", "en", "The train has left.", "The train's left.", true);
        row("a noun's 's spelt out as has", "en", "The train's left.", "The train has left.", true);
        row("a noun's 's spelt out before an adjective", "en", "The train's late.", "The train is late.", true);
        // "taller than" is a comparison, which says something about the brother. An adjective
        // alone would not settle it, since an owner can stand before an adjective and a thing, as
        // in "Tom's new car".
        row("a noun's 's spelt out before a comparison", "en", "My brother's taller than me.", "My brother is taller than me.", true);
        row("a noun's 's spelt out before a determiner", "en", "Anna's a teacher.", "Anna is a teacher.", true);
        row("a noun's 's before not as isn't", "en", "The coffee's not strong.", "The coffee isn't strong.", true);
        row("a noun's 's spelt out before a verb in -ing", "en", "The coffee's getting cold.", "The coffee is getting cold.", true);
        row("a noun's 's spelt out before an age", "en", "My sister's 12.", "My sister is 12.", true);
        row("a noun's 's spelt out before a name", "en", "My name's Anna.", "My name is Anna.", true);
        // The verb "is" comes later in the sentence, so "'s" cannot be one too. "teacher" is what
        // Tom has, and "English" in between does not change that. The next two rows set the same
        // trap with a word in -ing and an adjective.
        row("an owner before a named thing", "en", "Tom's English teacher is nice.", "Tom is English teacher is nice.", false);
        row("an owner before a thing in -ing", "en", "Tom's painting is nice.", "Tom is painting is nice.", false);
        row("an owner before an adjective and the thing", "en", "Tom's new car is red.", "Tom is new car is red.", false);
        // "late" is neither a participle nor a thing the train could have, so "is" is the only
        // reading, and the issue names it against the typed "has".
        row("a noun's 's before late is no has", "en", "The train's late.", "The train has late.", false,
            issue(QStringLiteral("word_choice"), QStringLiteral("has"), QStringLiteral("is")));
        row("a noun's 's before been is no is", "en", "The train's been late.", "The train is been late.", false);
        row("a name's 's before here is no has", "en", "Tom's here.", "Tom has here.", false);
        row("a noun's has as a main verb", "en", "Tom has a car.", "Tom's a car.", false);
        row("an owner before the thing owned", "en", "The coffee's taste is strong.", "The coffee is taste is strong.", false);
        row("an owner at a clause's end", "en", "This is Tom's.", "This is Tom is.", false);
        // Nothing is named that Tom owns, yet "at Tom's" is his place. The preposition in front
        // shows that "'s" is no verb.
        row("an owner's place", "en", "We meet at Tom's on Friday.", "We meet at Tom is on Friday.", false);
        // "are" is never shortened to "'s", so the changed number cannot be hidden in a
        // contraction.
        row("a plural for a noun's 's", "en", "The coffees are strong.", "The coffee's strong.", false);
        row("no noun's 's at a clause's end", "en", "Yes, Tom is.", "Yes, Tom's.", false);
        // After a word ending in s the short form is not written, and "This's" is refused in the
        // same way. A noun that belongs to the question word, as in "What time is it?", takes none
        // either.
        row("no noun's 's after a hissing sound", "en", "The bus is late.", "The bus's late.", false);
        row("no 's after this", "en", "This is a banana.", "This's a banana.", false);
        row("no 's after a question's noun", "en", "What time is it?", "What time's it?", false);
    }
    void judgesTypedAnswers()
    {
        QFETCH(QString, language);
        QFETCH(QString, requested);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QFETCH(QJsonObject, named);
        checkJudgement(language, writeExercise(requested), answer, right, named);
    }

    // A number in digits or in words, either way round; the accepted answers
    // are the course's own where it has the slot. Another number is another
    // word, named against the lesson's own spelling of it.
    void judgesNumbersInDigitsOrWords_data()
    {
        // These rows carry a whole exercise and not just the requested text, because several need
        // the accepted answers as well.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("exercise");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QJsonObject>("named");
        const auto row = [](const char *name, const char *language, const QJsonObject &exercise, const QString &answer,
                            bool right, const QJsonObject &named = {}) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << exercise << answer << right << named;
        };
        // A word choice issue in the order typed first, wanted second. "wanted" is the lesson's
        // own spelling: 8 is reported against "seven" and not against 7.
        const auto choice = [](const QString &kept, const QString &other) {
            return issue(QStringLiteral("word_choice"), kept, other);
        };
        // One accepted answer has "o'clock" and the other does not. The digits have to work with
        // either, and 7:00 fits both.
        const QJsonObject getUp = writeExercise(QStringLiteral("I get up at seven o'clock."), {QStringLiteral("I get up at seven.")});
        row("hour in digits", "en-US", getUp, "I get up at 7.", true);
        row("hour in digits with o'clock", "en-US", getUp, "I get up at 7 o'clock.", true);
        row("clock time", "en-US", getUp, "I get up at 7:00.", true);
        row("another hour in digits", "en-US", getUp, "I get up at 8.", false, choice("8", "seven"));
        row("another hour in words", "en-US", getUp, "I get up at eight o'clock.", false, choice("eight", "seven"));
        // The clock time is blamed as one unit, "6:00", though it stands for a single word of the
        // lesson.
        row("another clock time", "en-US", getUp, "I get up at 6:00.", false, choice("6:00", "seven"));
        const QJsonObject age = writeExercise(QStringLiteral("I am twenty years old."), {QStringLiteral("I am twenty.")});
        row("age in digits and contracted", "en-US", age, "I'm 20.", true);
        row("age in digits with years", "en", age, "I'm 20 years old.", true);
        row("another age", "en", age, "I am 21 years old.", false, choice("21", "twenty"));
        const QJsonObject three = writeExercise(QStringLiteral("It is three o'clock."), {QStringLiteral("It is three.")});
        row("hour contracted in digits", "en", three, "It's 3 o'clock.", true);
        // "four thirty" is two words and "4:30" one, and "It is" is contracted as well. The
        // numbers have to be joined before the words are lined up, or a word would seem to be
        // missing.
        row("time past the hour in digits", "en", writeExercise(QStringLiteral("It is four thirty.")), "It's 4:30.", true);
        row("time past the hour in words", "en", writeExercise(QStringLiteral("The bus leaves at 7:45.")),
            "The bus leaves at seven forty-five.", true);
        row("another time past the hour", "en", writeExercise(QStringLiteral("It is four thirty.")), "It is 4:40.", false);
        row("hour alone contracted in digits", "en", three, "It's 3.", true);
        // With the hyphen or without, 20 and 1 make one number. The form without the hyphen has
        // one word more than the digits.
        row("compound in words", "en", writeExercise(QStringLiteral("I have 21 books.")), "I have twenty-one books.", true);
        row("compound in words without hyphen", "en", writeExercise(QStringLiteral("I have 21 books.")), "I have twenty one books.", true);
        row("compound in digits", "en", writeExercise(QStringLiteral("I have twenty-one books.")), "I have 21 books.", true);
        // The article in "a hundred" counts as the one in "one hundred", so it may not be left
        // over as an extra word beside 100.
        row("a hundred", "en", writeExercise(QStringLiteral("It costs 100 dollars.")), "It costs a hundred dollars.", true);
        row("one hundred in digits", "en", writeExercise(QStringLiteral("It costs one hundred dollars.")), "It costs 100 dollars.", true);
        row("a hundred as one hundred", "en", writeExercise(QStringLiteral("I have a hundred books.")),
            "I have one hundred books.", true);
        row("german hundert as einhundert", "de", writeExercise(QStringLiteral("Ich habe hundert B\u00fccher.")),
            "Ich habe einhundert B\u00fccher.", true);
        row("zero", "en", writeExercise(QStringLiteral("The score is zero.")), "The score is 0.", true);
        row("one as a count", "en", writeExercise(QStringLiteral("I have one brother.")), "I have 1 brother.", true);
        // "one" is a number only where it counts something. In "No one", "the old one" and "One
        // day" it is a pronoun or part of a phrase, and a digit there is refused although the
        // value would be 1.
        row("no one is no count", "en", writeExercise(QStringLiteral("No one is here.")), "No 1 is here.", false);
        row("one for a thing is no count", "en", writeExercise(QStringLiteral("I like the old one.")), "I like the old 1.", false);
        row("one day is no count", "en", writeExercise(QStringLiteral("One day, he came home.")), "1 day, he came home.", false);
        row("another count in digits", "en", writeExercise(QStringLiteral("I have two cats.")), "I have 3 cats.", false, choice("3", "two"));
        // "eighty" is one letter away from "eight", the word for the digit. It is a number of its
        // own, so it must not be forgiven as a slip.
        row("a word one letter longer", "en", writeExercise(QStringLiteral("I have 8 cats.")), "I have eighty cats.", false,
            choice("eighty", "8"));
        // "third" gives a place in a row and 3 a count. The digits need their ending before they
        // can stand for the ordinal.
        row("a count is no ordinal", "en", writeExercise(QStringLiteral("It is my third day.")), "It is my 3 day.", false);

        const QJsonObject clock = writeExercise(QStringLiteral("Es ist drei Uhr."), {QStringLiteral("Es ist drei.")});
        row("german hour in digits", "de", clock, "Es ist 3 Uhr.", true);
        row("german clock time", "de", clock, "Es ist 3:00.", true);
        // German writes the clock time with a point or a colon, and "Uhr" may follow or not. The
        // point between digits is therefore not a full stop here.
        row("german clock time with Uhr", "de", clock, "Es ist 3.00 Uhr.", true);
        row("german time past the hour", "de", writeExercise(QStringLiteral("Der Zug kommt um 7:45.")), "Der Zug kommt um 7.45 Uhr.", true);
        // In words "Uhr" stands between the hour and the minutes, in digits behind both. So the
        // word moves as well, and it may be missing without harm.
        const QJsonObject halfPast = writeExercise(QStringLiteral("Es ist vier Uhr drei\u00dfig."));
        row("german time past the hour in digits", "de", halfPast, "Es ist 4:30 Uhr.", true);
        row("german time past the hour in digits without Uhr", "de", halfPast, "Es ist 4:30.", true);
        row("german time past the hour spelt out", "de", writeExercise(QStringLiteral("Ich stehe um 7:30 Uhr auf.")),
            "Ich stehe um sieben Uhr drei\u00dfig auf.", true);
        row("german other time past the hour", "de", halfPast, "Es ist 4:40 Uhr.", false);
        row("german hour alone in digits", "de", clock, "Es ist 3.", true);
        row("german other hour", "de", clock, "Es ist 4 Uhr.", false, choice("4", "drei"));
        const QJsonObject getUpDe = writeExercise(QStringLiteral("Ich stehe um sieben Uhr auf."), {QStringLiteral("Ich stehe um sieben auf.")});
        row("german hour inside the clause", "de", getUpDe, "Ich stehe um 7:00 Uhr auf.", true);
        row("german other hour inside the clause", "de", getUpDe, "Ich stehe um 8 auf.", false, choice("8", "sieben"));
        // The zero in front does not change the hour. It does not make the answer right by itself
        // either: 08:00 is refused further down.
        row("german hour with a leading zero", "de", getUpDe, "Ich stehe um 07:00 Uhr auf.", true);
        row("hour with a leading zero", "en", getUp, "I get up at 07:00.", true);
        const QJsonObject clockOnly = writeExercise(QStringLiteral("I get up at 7:00."));
        row("hour alone for a clock time", "en", clockOnly, "I get up at seven.", true);
        row("other hour alone for a clock time", "en", clockOnly, "I get up at eight.", false);
        // "Uhr" is left out and the number is in words at the same time. "um" before the number is
        // enough to read it as an hour.
        row("german hour alone for a clock time", "de", writeExercise(QStringLiteral("Ich stehe um 7 Uhr auf.")),
            "Ich stehe um sieben auf.", true);
        row("other hour with a leading zero", "en", getUp, "I get up at 08:00.", false);
        row("german count in words", "de", writeExercise(QStringLiteral("Ich habe 2 Katzen.")), "Ich habe zwei Katzen.", true);
        row("german count in digits", "de", writeExercise(QStringLiteral("Ich habe zwei Katzen.")), "Ich habe 2 Katzen.", true);
        row("german other count", "de", writeExercise(QStringLiteral("Ich habe 2 Katzen.")), "Ich habe drei Katzen.", false,
            choice("drei", "2"));
        row("german compound in digits", "de", writeExercise(QStringLiteral("Er ist einundzwanzig.")), "Er ist 21.", true);
        row("german compound in words", "de", writeExercise(QStringLiteral("Er ist 21.")), "Er ist einundzwanzig.", true);
        // "fuenfundzwanzig" is typed without the umlaut and still has to be read as 25. The next
        // row has 15 in the same writing: a value that was read wins over the likeness of the
        // words.
        row("german number word with a stand-in", "de", writeExercise(QStringLiteral("Ich bin 25 Jahre alt.")),
            "Ich bin fuenfundzwanzig Jahre alt.", true);
        row("german other number word with a stand-in", "de", writeExercise(QStringLiteral("Ich bin 25 Jahre alt.")),
            "Ich bin fuenfzehn Jahre alt.", false, choice("fuenfzehn", "25"));
        row("german hundred", "de", writeExercise(QStringLiteral("Wir sind 100 Leute.")), "Wir sind hundert Leute.", true);
        // "ein" is a number before "Uhr", and "eins" is one when it stands alone. Before a noun,
        // in "Das ist ein Hund.", it is the article, and the digit is refused.
        row("german one o'clock", "de", writeExercise(QStringLiteral("Es ist ein Uhr.")), "Es ist 1 Uhr.", true);
        row("german one o'clock in words", "de", writeExercise(QStringLiteral("Es ist 1:00.")), "Es ist ein Uhr.", true);
        row("german one alone", "de", writeExercise(QStringLiteral("Die Antwort ist 1.")), "Die Antwort ist eins.", true);
        row("german article is no count", "de", writeExercise(QStringLiteral("Das ist ein Hund.")), "Das ist 1 Hund.", false);
        row("german number word at the start", "de", writeExercise(QStringLiteral("5 Kinder spielen.")), "Fünf Kinder spielen.", true);
        // Number words are read in the language of the lesson alone. In French, as the next row
        // shows, digits and words are not matched at all.
        row("english word in german", "de", writeExercise(QStringLiteral("Ich habe 2 Katzen.")), "Ich habe two Katzen.", false);
        row("numbers only in english and german", "fr", writeExercise(QStringLiteral("J'ai 2 chats.")), "J'ai deux chats.", false);
    }
    void judgesNumbersInDigitsOrWords()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, exercise);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QFETCH(QJsonObject, named);
        // The issue to expect is empty in most rows. The verdict alone does not tell which word is
        // blamed, so the rows about another number name it.
        checkJudgement(language, exercise, answer, right, named);
    }

    // A clock time, a part of the day, an ordinal, a year or an amount in the
    // other writing, either way round. Another hour, minute, part of the day,
    // place, year, amount or currency stays another answer.
    void judgesTimesDatesAndAmountsEitherWay_data()
    {
        // The rows for a time come in groups around one requested sentence: first the ways to
        // write the same time, then near misses, such as the hour that is named but not meant.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("exercise");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QJsonObject>("named");
        const auto row = [](const char *name, const char *language, const QJsonObject &exercise, const QString &answer,
                            bool right, const QJsonObject &named = {}) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << exercise << answer << right << named;
        };
        const auto choice = [](const QString &kept, const QString &other) {
            return issue(QStringLiteral("word_choice"), kept, other);
        };
        // Takes UTF-16 literals, so the umlauts in the requested sentences can be written as
        // escapes without depending on the encoding of this file.
        const auto ask = [](const char16_t *answer) { return writeExercise(QString::fromUtf16(answer)); };

        // Half past seven is 7:30 and, as no part of the day is given, 19:30 too. The next hour
        // with the same minutes is refused, which catches an hour that was counted up by mistake.
        const QJsonObject halfPast = ask(u"It is half past seven.");
        row("half past in digits", "en-US", halfPast, "It is 7:30.", true);
        row("half past as hour and minutes", "en-US", halfPast, "It is seven thirty.", true);
        row("half past in digits and contracted", "en-US", halfPast, "It's 7:30.", true);
        row("half past on the 24-hour clock", "en-US", halfPast, "It is 19:30.", true);
        row("half past another hour", "en-US", halfPast, "It is half past eight.", false, choice("eight", "seven"));
        row("half past in digits of the next hour", "en-US", halfPast, "It is 8:30.", false);
        row("half past with other minutes", "en-US", halfPast, "It is 7:40.", false);
        row("half past for digits", "en", ask(u"It is 7:30."), "It is half past seven.", true);
        row("half past the hour before for digits", "en", ask(u"It is 7:30."), "It is half past six.", false);
        const QJsonObject quarterPast = ask(u"It is a quarter past three.");
        row("quarter past in digits", "en", quarterPast, "It is 3:15.", true);
        row("quarter past without a", "en", quarterPast, "It is quarter past three.", true);
        row("quarter past another hour", "en", quarterPast, "It is a quarter past four.", false, choice("four", "three"));
        row("quarter past in digits of another hour", "en", quarterPast, "It is 4:15.", false);
        // "to" counts back from the named hour: a quarter to four is 4:00 less 15 minutes, so
        // 3:45. Keeping the named hour would give 4:45, which the rows refuse in digits.
        const QJsonObject quarterTo = ask(u"It is a quarter to four.");
        row("quarter to in digits", "en", quarterTo, "It is 3:45.", true);
        row("quarter to without a", "en", quarterTo, "It is quarter to four.", true);
        row("quarter to in digits of the named hour", "en", quarterTo, "It is 4:45.", false);
        row("quarter past for quarter to", "en", quarterTo, "It is a quarter past four.", false);
        row("quarter to for digits", "en", ask(u"The train leaves at 3:45."), "The train leaves at a quarter to four.", true);
        row("quarter to the wrong hour for digits", "en", ask(u"The train leaves at 3:45."),
            "The train leaves at a quarter to three.", false);

        // "halb acht" is halfway to eight and so 7:30, one hour before what an English reader
        // would expect. 8:30 is refused for that reason, and "halb sieben" does not fit 7:30
        // because it is 6:30.
        const QJsonObject halbAcht = ask(u"Es ist halb acht.");
        row("german halb in digits", "de", halbAcht, "Es ist 7:30 Uhr.", true);
        row("german halb in digits with a dot", "de", halbAcht, "Es ist 7.30.", true);
        row("german halb on the 24-hour clock", "de", halbAcht, "Es ist 19:30 Uhr.", true);
        row("german halb as hour and minutes", "de", halbAcht, "Es ist sieben Uhr drei\u00dfig.", true);
        row("german halb is before its hour", "de", halbAcht, "Es ist 8:30 Uhr.", false);
        row("german halb another hour", "de", halbAcht, "Es ist halb neun.", false, choice("neun", "acht"));
        row("german halb for digits", "de", ask(u"Der Zug f\u00e4hrt um 7:30 Uhr."), "Der Zug f\u00e4hrt um halb acht.", true);
        row("german halb of the hour itself for digits", "de", ask(u"Der Zug f\u00e4hrt um 7:30 Uhr."),
            "Der Zug f\u00e4hrt um halb sieben.", false);
        const QJsonObject viertelNach = ask(u"Es ist Viertel nach drei.");
        row("german viertel nach in digits", "de", viertelNach, "Es ist 3:15 Uhr.", true);
        row("german viertel nach on the 24-hour clock", "de", viertelNach, "Es ist 15:15 Uhr.", true);
        row("german viertel nach another hour", "de", viertelNach, "Es ist Viertel nach vier.", false, choice("vier", "drei"));
        row("german viertel nach for digits", "de", ask(u"Es ist 3:15."), "Es ist Viertel nach drei.", true);
        row("german viertel nach the next hour for digits", "de", ask(u"Es ist 3:15."), "Es ist Viertel nach vier.", false);
        // "vor" takes the fifteen minutes off the named hour as "to" does in English: Viertel vor
        // vier is 3:45.
        const QJsonObject viertelVor = ask(u"Es ist Viertel vor vier.");
        row("german viertel vor in digits", "de", viertelVor, "Es ist 3:45.", true);
        row("german viertel vor in digits of the named hour", "de", viertelVor, "Es ist 4:45.", false);

        // The lesson does not say whether morning or evening is meant, so 7 am, 7 pm and 19:00 are
        // all right. What has to agree is the hour on the dial.
        const QJsonObject getUp = writeExercise(QStringLiteral("I get up at seven o'clock."), {QStringLiteral("I get up at seven.")});
        row("hour with am", "en-US", getUp, "I get up at 7 am.", true);
        row("hour with a.m.", "en-US", getUp, "I get up at 7 a.m.", true);
        row("hour with am written on", "en-US", getUp, "I get up at 7am.", true);
        row("hour with pm", "en-US", getUp, "I get up at 7 pm.", true);
        row("hour on the 24-hour clock", "en-US", getUp, "I get up at 19:00.", true);
        row("another hour with am", "en-US", getUp, "I get up at 8 am.", false);
        const QJsonObject three = ask(u"It is three o'clock.");
        row("hour with pm and contracted", "en-US", three, "It's 3 pm.", true);
        row("hour with pm written on and contracted", "en-US", three, "It's 3pm.", true);
        row("another hour on the 24-hour clock", "en-US", getUp, "I get up at 20:00.", false);
        // With p.m. in the lesson the time is fixed at 22:00. "in the evening" says the same,
        // while "am" and "in the morning" contradict it, though the hour is still ten.
        const QJsonObject bed = ask(u"I go to bed at ten p.m.");
        row("pm on the 24-hour clock", "en", bed, "I go to bed at 22:00.", true);
        row("pm in digits", "en", bed, "I go to bed at 10 pm.", true);
        row("pm in digits written on", "en", bed, "I go to bed at 10pm.", true);
        row("pm as in the evening", "en", bed, "I go to bed at ten in the evening.", true);
        row("am for pm", "en", bed, "I go to bed at 10 am.", false, choice("am", "pm"));
        row("morning hour on the 24-hour clock for pm", "en", bed, "I go to bed at 10:00 in the morning.", false);
        // The morning is fixed here: 07:00 fits and 19:00 does not. Twelve hours apart is a
        // mistake as soon as the lesson names the part of the day.
        const QJsonObject opens = ask(u"The shop opens at seven a.m.");
        row("am in digits", "en", opens, "The shop opens at 7:00 am.", true);
        row("pm for am", "en", opens, "The shop opens at 7 pm.", false, choice("pm", "am"));
        row("evening hour for am", "en", opens, "The shop opens at 19:00.", false);
        row("am on the 24-hour clock", "en", opens, "The shop opens at 07:00.", true);
        // 7 plus 12 gives 19:00, so "in the evening" has to be added into the hour and not
        // compared as three words of its own.
        const QJsonObject evening = ask(u"We eat at seven in the evening.");
        row("in the evening on the 24-hour clock", "en", evening, "We eat at 19:00.", true);
        row("in the evening as pm", "en", evening, "We eat at 7 pm.", true);
        row("am for in the evening", "en", evening, "We eat at 7 am.", false);
        // 19:00 may be said as "seven o'clock", as people do in speech. In digits 7:00 reads as
        // the morning, so it is refused although the words for it are accepted.
        const QJsonObject film = ask(u"The film starts at 19:00.");
        row("24-hour clock as pm", "en", film, "The film starts at 7 pm.", true);
        row("24-hour clock as p.m. in words", "en", film, "The film starts at seven p.m.", true);
        row("24-hour clock as am", "en", film, "The film starts at 7 am.", false);
        row("24-hour clock as another pm", "en", film, "The film starts at 8 pm.", false);
        row("24-hour clock said as its hour", "en", film, "The film starts at seven o'clock.", true);
        row("24-hour clock as a morning hour in digits", "en", film, "The film starts at 7:00.", false);
        // "zehn Uhr" leaves the part of the day open, so 22 Uhr is right with and without minutes.
        // 21 Uhr is refused: it would be nine on the dial.
        const QJsonObject zehn = ask(u"Ich gehe um zehn Uhr ins Bett.");
        row("german hour on the 24-hour clock", "de", zehn, "Ich gehe um 22 Uhr ins Bett.", true);
        row("german hour on the 24-hour clock with minutes", "de", zehn, "Ich gehe um 22:00 Uhr ins Bett.", true);
        row("german hour with abends", "de", zehn, "Ich gehe um 10 Uhr abends ins Bett.", true);
        row("german another hour on the 24-hour clock", "de", zehn, "Ich gehe um 21 Uhr ins Bett.", false);
        // The other way round the digits fix the evening. "zehn Uhr" in words is fine, "10 Uhr" in
        // digits is taken as the morning, and "morgens" contradicts it openly.
        const QJsonObject zweiundzwanzig = ask(u"Ich gehe um 22 Uhr ins Bett.");
        row("german 24-hour clock as abends", "de", zweiundzwanzig, "Ich gehe um zehn Uhr abends ins Bett.", true);
        row("german 24-hour clock as morgens", "de", zweiundzwanzig, "Ich gehe um zehn Uhr morgens ins Bett.", false);
        row("german 24-hour clock said as its hour", "de", zweiundzwanzig, "Ich gehe um zehn Uhr ins Bett.", true);
        row("german 24-hour clock as a morning hour in digits", "de", zweiundzwanzig, "Ich gehe um 10 Uhr ins Bett.", false);
        // 14:30 is 2:30 on the dial, and that is halfway to three, so "halb drei". Both steps, the
        // twelve hours and the next hour, are needed.
        row("german 24-hour clock said as halb", "de", ask(u"Die Sitzung beginnt um 14:30 Uhr."),
            "Die Sitzung beginnt um halb drei.", true);
        // "abends" makes it 19 Uhr. Digits without the word, 7 Uhr or 7:00 Uhr, mean the morning
        // and are refused; with "abends" behind them they are right.
        const QJsonObject abends = ask(u"Wir essen um sieben Uhr abends.");
        row("german abends on the 24-hour clock", "de", abends, "Wir essen um 19 Uhr.", true);
        row("german abends in digits", "de", abends, "Wir essen um 7 Uhr abends.", true);
        row("german morgens for abends", "de", abends, "Wir essen um 7 Uhr morgens.", false);
        row("german morning hour on the 24-hour clock for abends", "de", abends, "Wir essen um 7:00 Uhr.", false);
        row("german morning hour in digits for abends", "de", abends, "Wir essen um 7 Uhr.", false);
        // "früh" fixes the morning, so here 7 Uhr in digits is right without the word. This is the
        // mirror of the rows with "abends".
        const QJsonObject frueh = ask(u"Ich stehe um sieben Uhr fr\u00fch auf.");
        row("german frueh on the 24-hour clock", "de", frueh, "Ich stehe um 7:00 Uhr auf.", true);
        row("german frueh as its hour in digits", "de", frueh, "Ich stehe um 7 Uhr auf.", true);
        row("german evening hour for frueh", "de", frueh, "Ich stehe um 19:00 Uhr auf.", false);

        row("ordinal in digits", "en", ask(u"It is my second day."), "It is my 2nd day.", true);
        row("another ordinal in digits", "en", ask(u"It is my second day."), "It is my 3rd day.", false, choice("3rd", "second"));
        row("first in digits", "en", ask(u"The first lesson is easy."), "The 1st lesson is easy.", true);
        // "twenty-first" has its ending on the last part alone, and the digits take the same
        // ending: 21 and "st".
        row("compound ordinal in digits", "en", ask(u"Her birthday is on the twenty-first."), "Her birthday is on the 21st.", true);
        row("another compound ordinal in digits", "en", ask(u"Her birthday is on the twenty-first."),
            "Her birthday is on the 22nd.", false);
        row("ordinal in words", "en", ask(u"We meet on the 3rd of May."), "We meet on the third of May.", true);
        row("another ordinal in words", "en", ask(u"We meet on the 3rd of May."), "We meet on the fourth of May.", false);
        // "First" opens a list of steps and "a second" is a length of time. Neither is a place in
        // a row, so the digits may not stand for them.
        row("first as a step is no place", "en", ask(u"First I drink tea."), "1st I drink tea.", false);
        row("a second is no place", "en", ask(u"Wait a second."), "Wait a 2nd.", false);
        // In German the point after the digit makes the ordinal. It belongs to the number, so
        // dropping it like a full stop would turn the first day into one day.
        row("german ordinal in digits", "de", ask(u"Das ist der erste Tag."), "Das ist der 1. Tag.", true);
        row("german another ordinal in digits", "de", ask(u"Das ist der erste Tag."), "Das ist der 2. Tag.", false);
        row("german inflected ordinal in digits", "de", ask(u"Wir fahren am dritten Mai."), "Wir fahren am 3. Mai.", true);
        row("german another inflected ordinal in digits", "de", ask(u"Wir fahren am dritten Mai."), "Wir fahren am 4. Mai.", false);
        row("german ordinal in words", "de", ask(u"Heute ist der 3. Mai."), "Heute ist der dritte Mai.", true);
        // The digits hide the ending, the word has to show it. After "der" it is "dritte" and
        // after "am" it is "dritten", so the word in front decides which spelling is right. The
        // rows with "am" below check it the other way round.
        row("german ordinal in words with another ending", "de", ask(u"Heute ist der 3. Mai."), "Heute ist der dritten Mai.", false);
        row("german another ordinal in words", "de", ask(u"Heute ist der 3. Mai."), "Heute ist der vierte Mai.", false);
        row("german inflected ordinal in words", "de", ask(u"Wir fahren am 3. Mai."), "Wir fahren am dritten Mai.", true);
        row("german inflected ordinal with the wrong ending", "de", ask(u"Wir fahren am 3. Mai."), "Wir fahren am dritte Mai.", false);
        // "Erstes" is used as a noun here and counts nothing, so the digit with its point does not
        // fit.
        row("german ordinal as a noun is no place", "de", ask(u"Als Erstes trinke ich Tee."), "Als 1. trinke ich Tee.", false);

        row("german zwo", "de", ask(u"Ich habe zwei Katzen."), "Ich habe zwo Katzen.", true);
        // "zwo" is another word for two and has to work as an hour and against digits as well as
        // before a noun.
        row("german zwo for a clock hour", "de", ask(u"Es ist zwei Uhr."), "Es ist zwo Uhr.", true);
        row("german zwo for digits", "de", ask(u"Der Zug f\u00e4hrt von Gleis 2."), "Der Zug f\u00e4hrt von Gleis zwo.", true);
        row("german zwo for another number", "de", ask(u"Ich habe drei Katzen."), "Ich habe zwo Katzen.", false);

        // The year is said in two halves, 19 and 99, and written as one number. They are put side
        // by side and not added up: 19 and 99 give 1999.
        row("year in digits", "en", ask(u"I was born in nineteen ninety-nine."), "I was born in 1999.", true);
        row("another year in digits", "en", ask(u"I was born in nineteen ninety-nine."), "I was born in 1998.", false);
        row("year in words", "en", ask(u"I was born in 1999."), "I was born in nineteen ninety-nine.", true);
        row("another year in words", "en", ask(u"I was born in 1999."), "I was born in nineteen ninety-eight.", false);
        // 2024 can be said as 20 and 24, or as two thousand and 24 with "and" or without. All of
        // these have to lead to the same number, and a year that is off by one must still be
        // refused.
        const QJsonObject year2024 = ask(u"It happened in 2024.");
        row("year of this century in words", "en", year2024, "It happened in twenty twenty-four.", true);
        row("year of this century in thousands", "en", year2024, "It happened in two thousand twenty-four.", true);
        row("year of this century in thousands with and", "en", year2024, "It happened in two thousand and twenty-four.", true);
        row("another year of this century in words", "en", year2024, "It happened in twenty twenty-three.", false);
        row("year of this century in digits", "en", ask(u"It happened in twenty twenty-four."), "It happened in 2024.", true);
        row("year in digits at the start", "en", ask(u"Nineteen ninety-nine was a good year."), "1999 was a good year.", true);
        // "fifteen twenty" could be read as the year 1520. The hyphen ties the twenty to "cent",
        // so these are two numbers, and they are compared one by one.
        row("two counts in words are no year", "en", ask(u"I have fifteen twenty-cent coins."), "I have 15 20-cent coins.", true);
        // In German the year is a single word built on hundreds: neunzehnhundert and
        // neunundneunzig, 1900 + 99. For 2024 the next rows build it on "zweitausend".
        const QJsonObject geboren = ask(u"Ich bin neunzehnhundertneunundneunzig geboren.");
        row("german year in digits", "de", geboren, "Ich bin 1999 geboren.", true);
        row("german another year in digits", "de", geboren, "Ich bin 1989 geboren.", false);
        row("german year of this century in words", "de", ask(u"Das war 2024."), "Das war zweitausendvierundzwanzig.", true);
        row("german another year of this century in words", "de", ask(u"Das war 2024."), "Das war zweitausenddreiundzwanzig.", false);

        // The amount and the currency are compared apart. The sign may stand on either side of the
        // number and may replace the word.
        const QJsonObject dollars = ask(u"It costs five dollars.");
        row("dollars with the sign before", "en", dollars, "It costs $5.", true);
        row("dollars with the sign after", "en", dollars, "It costs 5 $.", true);
        row("dollars in digits", "en", dollars, "It costs 5 dollars.", true);
        // The lesson has the word "dollars", but the issue shows the sign, because that is the
        // form the learner used.
        row("euros for dollars", "en", dollars, "It costs 5 \u20ac.", false, choice("\u20ac", "$"));
        row("euros in words for dollars", "en", dollars, "It costs five euros.", false);
        row("another amount of dollars", "en", dollars, "It costs $6.", false);
        row("dollars in words for the sign", "en", ask(u"It costs $5."), "It costs five dollars.", true);
        row("euros in words for dollars with the sign", "en", ask(u"It costs $5."), "It costs five euros.", false);
        row("a hundred euros with the sign", "en", ask(u"It costs a hundred euros."), "It costs \u20ac100.", true);
        const QJsonObject euro = ask(u"Das kostet hundert Euro.");
        row("german euros with the sign after", "de", euro, "Das kostet 100 \u20ac.", true);
        row("german euros in digits", "de", euro, "Das kostet 100 Euro.", true);
        row("german euros with the sign before", "de", euro, "Das kostet \u20ac100.", true);
        row("german dollars for euros", "de", euro, "Das kostet 100 $.", false);
        row("german another amount of euros", "de", euro, "Das kostet 90 \u20ac.", false);

        // "einen" is as a rule the article. Next to another count, after "nur" or before a
        // currency it counts, and then 1 may replace it. The row with neither of these, "Ich habe
        // einen Bruder.", is refused.
        row("german einen counted beside another count", "de", ask(u"Ich habe einen Bruder und zwei Schwestern."),
            "Ich habe 1 Bruder und 2 Schwestern.", true);
        row("german einen counted after nur", "de", ask(u"Ich habe nur einen Bruder."), "Ich habe nur 1 Bruder.", true);
        row("german eine counted after nur", "de", ask(u"Wir haben nur eine Stunde."), "Wir haben nur 1 Stunde.", true);
        // The ending of the word follows the case, here "einer" after "mit". The digit has none,
        // so every form has to lead to 1.
        row("german einer counted after nur", "de", ask(u"Er f\u00e4hrt mit nur einer Hand."), "Er f\u00e4hrt mit nur 1 Hand.", true);
        row("german einen as an amount", "de", ask(u"Das kostet einen Euro."), "Das kostet 1 \u20ac.", true);
        row("german einen as an article", "de", ask(u"Ich habe einen Bruder."), "Ich habe 1 Bruder.", false);
        row("german another count for einen", "de", ask(u"Ich habe nur einen Bruder."), "Ich habe nur 2 Bruder.", false);
    }
    void judgesTimesDatesAndAmountsEitherWay()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, exercise);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QFETCH(QJsonObject, named);
        // Uses the same judgement as the other tables, so an empty issue leaves open which part of
        // the time or amount is blamed.
        checkJudgement(language, exercise, answer, right, named);
    }

    // Another real form of a word is a grammar mistake, not a slip: refused and
    // named for what it is. A word no list knows is still a slip.
    void tellsSlipsFromOtherWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("exercise");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QJsonObject>("named");
        // Every row names an issue here, in accepted answers too: a slip must pass and still be
        // shown as spelling.
        const auto row = [](const char *name, const char *language, const QString &requested, const QString &answer,
                            bool right, const char *kind, const QString &actual, const QString &expected) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << writeExercise(requested) << answer << right
                                      << issue(QString::fromLatin1(kind), actual, expected);
        };
        // One letter in front turns "Einen" into "Keinen". By its size this could be a slip, but
        // it denies the sentence, so it is reported as a negation and refused.
        row("negation added", "de", "Einen Kaffee, bitte.", "Keinen Kaffee, bitte.", false, "negation", "Keinen", "Einen");
        // "Brüder" is the plural, so the two dots make another form of the word and not a typing
        // mistake. Further down "Brueder" has to be seen through to the same plural.
        row("umlaut plural", "de", "Er ist mein Bruder.", "Er ist mein Br\u00fcder.", false, "word_choice", "Br\u00fcder", "Bruder");
        row("person", "de", "Ich hei\u00dfe Anna.", "Ich hei\u00dft Anna.", false, "word_choice", "hei\u00dft", "hei\u00dfe");
        row("person in the plural", "de", "Wir arbeiten am Montag.", "Wir arbeitet am Montag.", false, "word_choice", "arbeitet", "arbeiten");
        row("adjective ending", "de", "Pl\u00f6tzlich sah er einen gro\u00dfen Hund.", "Pl\u00f6tzlich sah er einen gro\u00dfer Hund.",
            false, "word_choice", "gro\u00dfer", "gro\u00dfen");
        row("past tense", "de", "Wir schwimmen im See.", "Wir schwammen im See.", false, "word_choice", "schwammen", "schwimmen");
        row("another determiner", "de", "Meine Schuhe sind neu.", "Deine Schuhe sind neu.", false, "word_choice", "Deine", "Meine");
        row("singular for plural after a contraction", "en", "I am twenty years old.", "I'm twenty year old.", false,
            "word_choice", "year", "years");
        row("case", "de", "Ich gebe meinem Bruder das Buch.", "Ich gebe meinen Bruder das Buch.", false, "word_choice", "meinen", "meinem");
        row("gender", "de", "Das ist ein kleines Haus.", "Das ist ein kleiner Haus.", false, "word_choice", "kleiner", "kleines");
        row("umlaut plural with a stand-in", "de", "Er ist mein Bruder.", "Er ist mein Brueder.", false, "word_choice", "Brueder", "Bruder");
        // "haette" reads as "hätte", which is another form than "hatte". Taking "ae" for a mere
        // slip would accept a change of meaning.
        row("subjunctive with a stand-in", "de", "Ich hatte Zeit.", "Ich haette Zeit.", false, "word_choice", "haette", "hatte");
        row("umlaut lost in a plural", "de", "Ich mag \u00c4pfel.", "Ich mag Apfel.", false, "word_choice", "Apfel", "\u00c4pfel");
        row("another tense", "en", "She wrote a letter.", "She write a letter.", false, "word_choice", "write", "wrote");
        row("another person", "en", "He teaches English.", "He teacher English.", false, "word_choice", "teacher", "teaches");
        row("plural lost", "en", "I have three bottles.", "I have three bottle.", false, "word_choice", "bottle", "bottles");
        row("negation lost", "en", "I never drink coffee.", "I ever drink coffee.", false, "negation", "ever", "never");
        // "nich" is no word, so it is a misspelt "nicht" and the negation is still there. Compare
        // "ever" for "never" above, where it is lost.
        row("negation word misspelt", "de", "Das ist nicht gut.", "Das ist nich gut.", true, "spelling", "nich", "nicht");
        row("typo in a long compound", "de", "Wo ist die Kaffeetasse?", "Wo ist die Kaffeetase?", true, "spelling", "Kaffeetase", "Kaffeetasse");
        // The small letter and the missing letter are both in one word. The issue gives the word
        // as typed against the lesson's spelling, capital and all.
        row("typo in a lower-case noun", "de", "Wir fahren mit dem Fahrrad.", "Wir fahren mit dem fahrad.", true,
            "spelling", "fahrad", "Fahrrad");
        row("typo in an English word", "en", "The weather is beautiful today.", "The weather is beautifull today.", true,
            "spelling", "beautifull", "beautiful");
        // Without the German letters on the keyboard, or as the Swiss write.
        row("ss for sharp s", "de", "Der Hund ist gro\u00df.", "Der Hund ist gross.", true, "spelling", "gross", "gro\u00df");
        // "ss" for "ß" and "ae", "oe", "ue" for the umlauts are accepted with a note. Two of them
        // can be in one word and just one be replaced, as in "Grüsse". In an English lesson the
        // same pair is refused.
        row("ss in a verb", "de", "Ich hei\u00dfe Anna.", "Ich heisse Anna.", true, "spelling", "heisse", "hei\u00dfe");
        row("ue for u umlaut", "de", "Die T\u00fcr ist offen.", "Die Tuer ist offen.", true, "spelling", "Tuer", "T\u00fcr");
        row("capital Ue", "de", "\u00dcbung macht den Meister.", "Uebung macht den Meister.", true, "spelling", "Uebung", "\u00dcbung");
        row("capital Ae", "de", "\u00c4pfel sind rot.", "Aepfel sind rot.", true, "spelling", "Aepfel", "\u00c4pfel");
        row("oe for o umlaut", "de", "Das ist sch\u00f6n.", "Das ist schoen.", true, "spelling", "schoen", "sch\u00f6n");
        row("stand-ins mixed", "de", "Viele Gr\u00fc\u00dfe!", "Viele Gr\u00fcsse!", true, "spelling", "Gr\u00fcsse", "Gr\u00fc\u00dfe");
        row("stand-ins are German", "en", "Stra\u00dfe", "Strasse", false, "word_choice", "Strasse", "Stra\u00dfe");
        // The stand-in goes one way: a sharp s where the lesson spells ss is another word.
        row("sharp s for ss", "de", "Die Masse ist gro\u00df.", "Die Ma\u00dfe ist gro\u00df.", false, "word_choice", "Ma\u00dfe", "Masse");
        row("sharp s for ss in a noun", "de", "Wir nehmen die Busse.", "Wir nehmen die Bu\u00dfe.", false, "word_choice", "Bu\u00dfe", "Busse");
        // "ae" in Michael is not a written-out umlaut. Replacing it would change the name, so the
        // umlaut is refused there.
        row("umlaut for its stand-in letters", "de", "Er heisst Michael.", "Er heisst Mich\u00e4l.", false, "word_choice", "Mich\u00e4l", "Michael");
        // Real words one letter away: another word, not a slip.
        row("look-alike word", "en", "Good night!", "Good knight!", false, "word_choice", "knight", "night");
        // Leaving out one letter of "brother" gives "bother", a word of its own. How small the
        // difference is does not matter once the result is a real word.
        row("letter left out into another word", "en", "He is my brother.", "He is my bother.", false, "word_choice", "bother", "brother");
        row("case for case", "de", "Einen Kaffee, bitte.", "Einem Kaffee, bitte.", false, "word_choice", "Einem", "Einen");
        row("umlaut lost into another person", "de", "Er schl\u00e4ft.", "Er schlaft.", false, "word_choice", "schlaft", "schl\u00e4ft");
        // "in" and "im" differ in one letter, but the article is lost with it. It is refused as a
        // word, not forgiven as a slip.
        row("preposition for a contraction", "de", "Er ist im Park.", "Er ist in Park.", false, "word_choice", "in", "im");
        row("an for am", "de", "Wir sind am Bahnhof.", "Wir sind an Bahnhof.", false, "word_choice", "an", "am");
        row("article for another article", "de", "Der Hund schl\u00e4ft.", "Den Hund schl\u00e4ft.", false, "word_choice", "Den", "Der");
        // Short words lie close to each other, and nearly all neighbours are words too: "is" and
        // "it", "he" and "she". They have to be refused in spite of the single letter.
        row("is for it", "en", "What is it?", "What is is?", false, "word_choice", "is", "it");
        row("he for she", "en", "She is here.", "He is here.", false, "word_choice", "He", "She");
        // No word of the list: a slip, however short the word, and two in a long one.
        row("short word without its umlaut", "de", "Das ist f\u00fcr dich.", "Das ist fur dich.", true, "spelling", "fur", "f\u00fcr");
        row("short adjective without its umlaut", "de", "Ich bin m\u00fcde.", "Ich bin mude.", true, "spelling", "mude", "m\u00fcde");
        row("short word without its umlaut after a verb", "de", "Es ist sp\u00e4t.", "Es ist spat.", true, "spelling", "spat", "sp\u00e4t");
        // "Kalb" is a noun and would have a capital. Typed small, where an adjective is wanted, it
        // counts as a slip. In the next row a noun is wanted, so "hand" is taken for the noun
        // "Hand" and refused.
        row("slip into a noun in lower case", "de", "Das Wasser ist kalt.", "Das Wasser ist kalb.", true, "spelling", "kalb", "kalt");
        row("noun for a noun in lower case", "de", "Wo ist der Hund?", "Wo ist der hand?", false, "word_choice", "hand", "Hund");
        // Two letters that trade places count as one slip. Otherwise "Teh" would have two wrong
        // letters out of three, too many for a word so short.
        row("swap in a short English word", "en", "The cat sleeps.", "Teh cat sleeps.", true, "spelling", "Teh", "The");
        row("swap in a short noun", "de", "Ich habe keine Zeit.", "Ich habe keine Zeti.", true, "spelling", "Zeti", "Zeit");
        row("negation word swapped", "de", "Das ist nicht gut.", "Das ist nciht gut.", true, "spelling", "nciht", "nicht");
        row("negation word swapped in the plural", "de", "Ich habe keine Zeit.", "Ich habe kiene Zeit.", true, "spelling", "kiene", "keine");
        // One m too many and one r too few are two slips. A long word may have both, since it can
        // still be told apart from others.
        row("two slips in a long word", "en", "See you tomorrow.", "See you tommorow.", true, "spelling", "tommorow", "tomorrow");
        row("compound without its umlaut", "de", "Ich wohne in \u00d6sterreich.", "Ich wohne in Osterreich.", true,
            "spelling", "Osterreich", "\u00d6sterreich");
        // Another accepted spelling, noted as spelling.
        row("tsch\u00fcs for tsch\u00fcss", "de", "Tsch\u00fcss!", "Tsch\u00fcs!", true, "spelling", "Tsch\u00fcs", "Tsch\u00fcss");
        row("tsch\u00fcss for tsch\u00fcs", "de", "Tsch\u00fcs, Anna!", "Tsch\u00fcss, Anna!", true, "spelling", "Tsch\u00fcss", "Tsch\u00fcs");
        // "gern" and "gerne" are the same word, and either may be the lesson's. The extra e is not
        // forgiven in general: "kleine" for "klein" is refused because that ending carries
        // grammar.
        row("gerne for gern", "de", "Ich trinke gern Tee.", "Ich trinke gerne Tee.", true, "spelling", "gerne", "gern");
        row("gern for gerne", "de", "Ja, gerne!", "Ja, gern!", true, "spelling", "gern", "gerne");
        row("an e-ending is no variant", "de", "Das Haus ist klein.", "Das Haus ist kleine.", false, "word_choice", "kleine", "klein");
        row("grey for gray", "en-US", "The cat is gray.", "The cat is grey.", true, "spelling", "grey", "gray");
        // British and American spellings are accepted against each other with a note. The
        // differences go beyond a single letter, as in "programme" and "catalogue", so they cannot
        // all be covered by the tolerance for slips.
        row("colour for color", "en-US", "What color is it?", "What colour is it?", true, "spelling", "colour", "color");
        row("favourite for favorite", "en-US", "Blue is my favorite color.", "Blue is my favourite colour.", true,
            "spelling", "favourite", "favorite");
        row("programme for program", "en-US", "The program starts at eight.", "The programme starts at eight.", true,
            "spelling", "programme", "program");
        row("centre for center", "en-US", "We meet in the center.", "We meet in the centre.", true, "spelling", "centre", "center");
        row("theatre for theater", "en-US", "We go to the theater.", "We go to the theatre.", true, "spelling", "theatre", "theater");
        row("travelled for traveled", "en-US", "We traveled by train.", "We travelled by train.", true,
            "spelling", "travelled", "traveled");
        row("organise for organize", "en-US", "I organize the party.", "I organise the party.", true, "spelling", "organise", "organize");
        row("realised for realized", "en-US", "She realized it.", "She realised it.", true, "spelling", "realised", "realized");
        row("catalogue for catalog", "en-US", "Read the catalog.", "Read the catalogue.", true, "spelling", "catalogue", "catalog");
        row("american for british", "en", "My neighbour is nice.", "My neighbor is nice.", true, "spelling", "neighbor", "neighbour");
        // The limit of the spelling pairs: "four" for "for" looks like "colour" for "color", and
        // "filled" for "filed" like "travelled" for "traveled". These are different words and must
        // stay refused.
        row("four is no for", "en-US", "This is for you.", "This is four you.", false, "word_choice", "four", "for");
        row("filled is no filed", "en-US", "I filed the letters.", "I filled the letters.", false, "word_choice", "filled", "filed");
    }
    void tellsSlipsFromOtherWords()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, exercise);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QFETCH(QJsonObject, named);
        const QJsonObject result = Learning::analyseAnswer(answer, exercise, language, {});
        const QByteArray issues = QJsonDocument(result.value(QStringLiteral("issues")).toArray()).toJson(QJsonDocument::Compact);
        // The exercise flow accepts the same meaning or a difference in writing alone.
        QCOMPARE(result.value(QStringLiteral("meaningMatch")).toBool() || result.value(QStringLiteral("writingOnly")).toBool(), right);
        // Goes on demanding the issue when the answer is right, so that a slip which is let
        // through silently fails the row.
        QVERIFY2(result.value(QStringLiteral("issues")).toArray().contains(named), issues.constData());
    }

    void slipAgainstAnAcceptedAnswerBeatsAnotherWord()
    {
        // "practise" is a slip of the accepted "practice", and as far from "train".
        const QJsonObject exercise = writeExercise(QStringLiteral("My friends train every Monday."),
                                                   {QStringLiteral("My friends practice every Monday.")});
        const QJsonObject result = Learning::analyseAnswer(QStringLiteral("My friends practise every Monday."), exercise,
                                                           QStringLiteral("en-US"), {});
        QCOMPARE(result.value(QStringLiteral("expected")).toString(), QStringLiteral("My friends practice every Monday."));
        // The note is about the accepted "practice", although that is not the requested sentence.
        // Against "train" the same word would be a wrong one and the answer would be refused.
        QCOMPARE(result.value(QStringLiteral("issues")).toArray(),
                 QJsonArray{issue(QStringLiteral("spelling"), QStringLiteral("practise"), QStringLiteral("practice"))});
        QVERIFY(result.value(QStringLiteral("writingOnly")).toBool());
        // A slip beats a closer reading with a word added to a shorter answer.
        const QJsonObject thanks = writeExercise(QStringLiteral("Gern geschehen."), {QStringLiteral("Gern.")});
        // "Gern gescehen." is the accepted "Gern." with a word added, or the requested answer with
        // one letter missing. The second reading has to win, as the first would refuse a mere
        // slip.
        const QJsonObject slip = Learning::analyseAnswer(QStringLiteral("Gern gescehen."), thanks, QStringLiteral("de"), {});
        QCOMPARE(slip.value(QStringLiteral("issues")).toArray(),
                 QJsonArray{issue(QStringLiteral("spelling"), QStringLiteral("gescehen"), QStringLiteral("geschehen"))});
        QVERIFY(slip.value(QStringLiteral("writingOnly")).toBool());
        // "gesehen" is a word of its own, so the preference for slips must not reach it.
        QVERIFY(!Learning::analyseAnswer(QStringLiteral("Gern gesehen."), thanks, QStringLiteral("de"), {})
                     .value(QStringLiteral("writingOnly")).toBool());
        // Another word against either of them keeps the main answer.
        QCOMPARE(Learning::analyseAnswer(QStringLiteral("My friends play every Monday."), exercise, QStringLiteral("en-US"), {})
                     .value(QStringLiteral("expected")).toString(),
                 QStringLiteral("My friends train every Monday."));
    }

    void wordsOfTheLessonAreNoSlips()
    {
        // "Wondow" stands among the options of another exercise, so the lesson uses it as a word.
        // Typing it is then a choice and not a slip, and the capital makes no difference. Without
        // this context the same spelling is forgiven in the table above.
        const QJsonArray exercises{QJsonObject{{QStringLiteral("options"), QJsonArray{QStringLiteral("Wondow")}}}};
        const QJsonObject result = Learning::analyseAnswer(QStringLiteral("the wondow"), writeExercise(QStringLiteral("the window")),
                                                           QStringLiteral("en"), exercises);
        QCOMPARE(result.value(QStringLiteral("issues")).toArray(),
                 (QJsonArray{issue(QStringLiteral("word_choice"), QStringLiteral("wondow"), QStringLiteral("window"))}));
    }

    void overLongAnswersAreNotAligned()
    {
        // 81 words go past the length up to which texts are compared word by word. The result then
        // lists no issues and no opportunities, so nothing is counted for practice, and the answer
        // does not pass as a writing difference.
        const QString longAnswer = QStringLiteral("word ").repeated(81);
        const QJsonObject result = Learning::analyseAnswer(longAnswer, writeExercise(QStringLiteral("a word")),
                                                           QStringLiteral("en"), {});
        QCOMPARE(result.value(QStringLiteral("opportunities")).toArray(), QJsonArray());
        QCOMPARE(result.value(QStringLiteral("issues")).toArray(), QJsonArray());
        QCOMPARE(result.value(QStringLiteral("writingOnly")).toBool(), false);
        // A missing answer reads as empty text and still gives all five keys.
        QCOMPARE(Learning::analyseAnswer(QStringLiteral("x"), {}, QString(), {}).size(), 5);
    }

    void recordsPracticePerKind()
    {
        // Three opportunities and one mistake: spelling went well, the word choice was wrong, and
        // "grammar" is not a kind that is recorded.
        const QJsonObject feedback{
            {QStringLiteral("opportunities"), kinds({QStringLiteral("spelling"), QStringLiteral("word_choice"), QStringLiteral("grammar")})},
            {QStringLiteral("issues"), QJsonArray{issue(QStringLiteral("word_choice"), QStringLiteral("a"), QStringLiteral("b"))}},
            {QStringLiteral("assisted"), false}};
        QJsonArray twelve;
        // Twelve outcomes with the only mistake at the front, so that the next one pushes exactly
        // that mistake out.
        for (int i = 0; i < 12; ++i)
            twelve.append(i == 0 ? 0 : 2);
        const QJsonObject profile{{QStringLiteral("writingPractice"),
                                   QJsonObject{{QStringLiteral("spelling"), practiceRecord(12, 1, twelve)}}}};
        const QJsonObject practice = Learning::recordWritingPractice(profile, feedback).value(QStringLiteral("writingPractice")).toObject();
        // The oldest outcome leaves and a 2 joins at the end, so "recent" stays at twelve. "seen"
        // goes up to 13, while "missed" stays at 1 although its 0 has left the list: the totals
        // cover all attempts, the list just the latest.
        QJsonArray shifted = twelve;
        shifted.removeFirst();
        shifted.append(2);
        QCOMPARE(practice, (QJsonObject{{QStringLiteral("spelling"), practiceRecord(13, 1, shifted)},
                                        {QStringLiteral("word_choice"), practiceRecord(1, 1, QJsonArray{0})}}));
        // What is recorded has to pass the check for stored data, or a profile could become
        // invalid by being used.
        QVERIFY(Learning::validWritingPractice(QJsonObject{{QStringLiteral("writingPractice"), practice}}));

        // With help, a success proves nothing, so spelling is not recorded. The mistake still is.
        QJsonObject assisted = feedback;
        assisted.insert(QStringLiteral("assisted"), true);
        QCOMPARE(Learning::recordWritingPractice({}, assisted).value(QStringLiteral("writingPractice")).toObject(),
                 (QJsonObject{{QStringLiteral("word_choice"), practiceRecord(1, 1, QJsonArray{0})}}));
        QCOMPARE(Learning::recordWritingPractice({}, {}).value(QStringLiteral("writingPractice")).toObject(), QJsonObject());
    }

    void focusesOnRecentMistakes()
    {
        // The kinds are ranked by the share of mistakes among the latest outcomes: spelling has 1
        // of 1, three kinds have 1 of 2 and negation has 1 of 4. word_order has none and cannot be
        // a focus.
        const QJsonObject practice{
            {QStringLiteral("negation"), practiceRecord(4, 1, QJsonArray{0, 2, 2, 2})},
            {QStringLiteral("capitalization"), practiceRecord(2, 1, QJsonArray{2, 0})},
            {QStringLiteral("spelling"), practiceRecord(1, 1, QJsonArray{0})},
            {QStringLiteral("omission"), practiceRecord(2, 1, QJsonArray{0, 2})},
            {QStringLiteral("addition"), practiceRecord(2, 1, QJsonArray{2, 0})},
            {QStringLiteral("word_order"), practiceRecord(3, 0, QJsonArray{2, 2, 2})}};
        // Three kinds at most. Of those with 1 of 2, capitalization and addition made the mistake
        // last and omission made it first, so omission drops out. The keys of a QJsonObject are
        // sorted, with "addition" ahead of "capitalization"; the order expected here is the other
        // one, so it must not come from walking the object.
        QCOMPARE(Learning::writingFocus(QJsonObject{{QStringLiteral("writingPractice"), practice}}),
                 kinds({QStringLiteral("spelling"), QStringLiteral("capitalization"), QStringLiteral("addition")}));
        QCOMPARE(Learning::writingFocus({}), QJsonArray());
    }

    void checksTheStoredSection_data()
    {
        QTest::addColumn<QJsonValue>("section");
        QTest::addColumn<bool>("valid");
        // A valid record with one key too many. Records must have the three known keys and nothing
        // else.
        QJsonObject fourKeys = practiceRecord(2, 1, {0});
        fourKeys.insert(QStringLiteral("extra"), 1);
        // An undefined value stands for a profile without the section, which is valid like an
        // empty one. An array in its place is not.
        QTest::addRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::addRow("empty") << QJsonValue(QJsonObject()) << true;
        QTest::addRow("good") << QJsonValue(QJsonObject{{QStringLiteral("spelling"), practiceRecord(2, 1, {0, 2})}}) << true;
        QTest::addRow("not an object") << QJsonValue(QJsonArray()) << false;
        QTest::addRow("fourth key") << QJsonValue(QJsonObject{{QStringLiteral("spelling"), fourKeys}}) << false;
        QTest::addRow("missed above seen") << QJsonValue(QJsonObject{{QStringLiteral("spelling"), practiceRecord(2, 3, {})}}) << false;
        QTest::addRow("outcome 1") << QJsonValue(QJsonObject{{QStringLiteral("spelling"), practiceRecord(2, 1, {1})}}) << false;
        // Built by hand because practiceRecord takes whole numbers and could not pass on 2.5.
        QTest::addRow("fraction") << QJsonValue(QJsonObject{{QStringLiteral("spelling"),
            QJsonObject{{QStringLiteral("seen"), 2.5}, {QStringLiteral("missed"), 0}, {QStringLiteral("recent"), QJsonArray()}}}}) << false;
        QTest::addRow("unknown kind") << QJsonValue(QJsonObject{{QStringLiteral("grammar"), practiceRecord(1, 0, {2})}}) << false;
        QJsonArray thirteen;
        // One more than the twelve outcomes that recording keeps.
        for (int i = 0; i < 13; ++i)
            thirteen.append(2);
        QTest::addRow("13 outcomes") << QJsonValue(QJsonObject{{QStringLiteral("spelling"), practiceRecord(13, 0, thirteen)}}) << false;
        QTest::addRow("seen over the cap") << QJsonValue(QJsonObject{{QStringLiteral("spelling"),
            QJsonObject{{QStringLiteral("seen"), 1e9}, {QStringLiteral("missed"), 0}, {QStringLiteral("recent"), QJsonArray()}}}}) << false;
    }
    void checksTheStoredSection()
    {
        QFETCH(QJsonValue, section);
        QFETCH(bool, valid);
        QJsonObject profile;
        // Without this check the case "absent" would rest on what insert does with an undefined
        // value; here the key is plainly never written.
        if (!section.isUndefined())
            profile.insert(QStringLiteral("writingPractice"), section);
        QCOMPARE(Learning::validWritingPractice(profile), valid);
    }
};

// As with the vocabulary tests, no application object is created, and the generated moc code has
// to be included after the class.
QTEST_APPLESS_MAIN(TestWritingAnalysis)
#include "tst_writinganalysis.moc"
