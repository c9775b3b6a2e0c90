/*
 * Pins down how Core::Direction picks a language, once for translating and once for swapping the
 * two sides. Each data row builds a direction with the helper direction(); the test then calls
 * route() or reverseTarget() and compares the tag it returns. Both tests keep a copy and compare
 * it afterwards, since asking must not change the direction.
 */
#include "core/direction.h"

#include <QTest>

class DirectionTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsRouteBetweenGermanAndUsEnglish();
    void routeSendsTextAwayFromItsLanguage_data();
    void routeSendsTextAwayFromItsLanguage();
    void reverseTargetNeverRepeatsTargetLanguage_data();
    void reverseTargetNeverRepeatsTargetLanguage();
};

namespace {

// Source, home, other and target are all strings, so two swapped arguments still compile; the
// order here is not the one in which the fields are filled. The last two parameters have defaults
// because the routing rows rarely need them.
Core::Direction direction(const QString &source, const QString &home, const QString &other,
                          const QString &target, bool pinned = false, const QString &detected = {})
{
    Core::Direction d;
    d.source = source;
    d.detected = detected;
    d.target = target;
    d.home = home;
    d.other = other;
    d.pinned = pinned;
    return d;
}

} // namespace

void DirectionTest::defaultsRouteBetweenGermanAndUsEnglish()
{
    const Core::Direction d;
    QCOMPARE(d.source, QStringLiteral("auto"));
    QVERIFY(d.detected.isEmpty());
    QCOMPARE(d.target, QStringLiteral("en-US"));
    QCOMPARE(d.home, QStringLiteral("de"));
    QCOMPARE(d.other, QStringLiteral("en-US"));
    QVERIFY(!d.pinned);
    QCOMPARE(d, direction("auto", "de", "en-US", "en-US"));
    // Equality has to take pinned into account, otherwise the unchanged checks in the tests below
    // would miss a change to it.
    QVERIFY(d != direction("auto", "de", "en-US", "en-US", true));
}

void DirectionTest::routeSendsTextAwayFromItsLanguage_data()
{
    QTest::addColumn<Core::Direction>("direction");
    QTest::addColumn<QString>("detected");
    QTest::addColumn<QString>("expected");

    // German goes to other, English comes home, and whatever matches neither keeps the target.
    // Regions do not count: de-AT is treated as de and en-GB as en.
    const Core::Direction standard;
    QTest::addRow("german goes to other") << standard << "de" << "en-US";
    QTest::addRow("austrian german goes to other") << standard << "de-AT" << "en-US";
    QTest::addRow("english goes home") << standard << "en" << "de";
    QTest::addRow("british english goes home") << standard << "en-GB" << "de";
    QTest::addRow("french keeps target") << standard << "fr" << "en-US";
    QTest::addRow("undetermined keeps target") << standard << "und" << "en-US";
    QTest::addRow("mixed keeps target") << standard << "mul" << "en-US";
    QTest::addRow("mixed with script keeps target") << standard << "mul-Latn" << "en-US";
    QTest::addRow("nothing detected keeps target") << standard << "" << "en-US";
    // The part before the first hyphen is empty, so the German subtag behind it must not be taken
    // for the language.
    QTest::addRow("empty primary keeps target") << standard << "-de" << "en-US";
    QTest::addRow("case differs keeps target") << standard << "DE" << "en-US";

    // Pinned wins over the pair: even German and English, which would otherwise be rerouted, go to
    // fr.
    const Core::Direction pinned = direction("auto", "de", "en-US", "fr", true);
    QTest::addRow("pinned ignores german") << pinned << "de" << "fr";
    QTest::addRow("pinned ignores english") << pinned << "en" << "fr";
    QTest::addRow("pinned ignores undetermined") << pinned << "und" << "fr";

    // A source other than auto stands in for the detected language. Here fr is also home, so the
    // text goes to es whatever was detected.
    const Core::Direction fixedSource = direction("fr", "fr", "es", "en-US");
    QTest::addRow("fixed source ignores detected") << fixedSource << "de" << "es";
    QTest::addRow("fixed source ignores empty detection") << fixedSource << "" << "es";

    // Home and other are both English, so both match; home is tested first and sends the text to
    // other.
    const Core::Direction englishPair = direction("auto", "en-GB", "en-US", "en-US");
    QTest::addRow("shared primary goes to other") << englishPair << "en" << "en-US";
    QTest::addRow("german keeps target with english pair") << englishPair << "de" << "en-US";

    // With the defaults, other and target are both en-US. A French target tells them apart: German
    // gives en-US from other, Italian gives fr from target, and French itself goes home instead of
    // being translated into French.
    const Core::Direction frenchTarget = direction("auto", "de", "en-US", "fr");
    QTest::addRow("target language goes home") << frenchTarget << "fr" << "de";
    QTest::addRow("canadian french goes home") << frenchTarget << "fr-CA" << "de";
    QTest::addRow("english still goes home") << frenchTarget << "en-US" << "de";
    QTest::addRow("german goes to other not target") << frenchTarget << "de" << "en-US";
    QTest::addRow("italian keeps target") << frenchTarget << "it" << "fr";

    const Core::Direction latinSource = direction("la", "de", "en-US", "en-US");
    QTest::addRow("latin source keeps target") << latinSource << "de" << "en-US";
}

void DirectionTest::routeSendsTextAwayFromItsLanguage()
{
    // The fetched variable hides the helper function of the same name inside this test.
    QFETCH(Core::Direction, direction);
    QFETCH(QString, detected);
    QFETCH(QString, expected);
    const Core::Direction before = direction;
    QCOMPARE(direction.route(detected), expected);
    QCOMPARE(direction, before);
}

void DirectionTest::reverseTargetNeverRepeatsTargetLanguage_data()
{
    QTest::addColumn<Core::Direction>("direction");
    QTest::addColumn<QString>("expected");

    // Latin can be a source but not a target. The result is empty, meaning no swap, although home
    // would have been free to use.
    QTest::addRow("detected latin cannot swap")
        << direction("auto", "de", "en-US", "en-US", false, "la") << "";
    QTest::addRow("detected latin region cannot swap")
        << direction("auto", "de", "en-US", "en-US", false, "la-VA") << "";
    // The fixed source decides here, so the detected German does not rescue the swap.
    QTest::addRow("fixed latin source cannot swap")
        << direction("la", "de", "en-US", "en-US", false, "de") << "";
    QTest::addRow("detected german becomes target")
        << direction("auto", "de", "en-US", "en-US", false, "de") << "de";
    QTest::addRow("fixed source beats detected")
        << direction("fr", "de", "en-US", "en-US", false, "de") << "fr";
    // The text is en-US and the target en-GB: swapping would translate English into English, so
    // home is used.
    QTest::addRow("same language as target falls back home")
        << direction("auto", "de", "en-US", "en-GB", false, "en-US") << "de";
    // The detected en-AU is not returned as such; the English variant chosen as other takes its
    // place.
    QTest::addRow("regional tag prefers user variant")
        << direction("auto", "de", "en-GB", "de", false, "en-AU") << "en-GB";
    // Chinese is offered by script, so the Taiwan region becomes the traditional one.
    QTest::addRow("chinese region maps to script")
        << direction("auto", "de", "en-US", "en-US", false, "zh-TW") << "zh-Hant";
    QTest::addRow("undetermined falls back home")
        << direction("auto", "de", "en-US", "en-US", false, "und") << "de";
    QTest::addRow("nothing detected falls back home")
        << direction("auto", "de", "en-US", "fr", false, "") << "de";
    // A bare en is not returned as a target but made definite as en-US; the next row shows the
    // same for other.
    QTest::addRow("generic english home given as us")
        << direction("auto", "en", "fr", "de", false, "und") << "en-US";
    QTest::addRow("generic english other given as us")
        << direction("auto", "xx", "en", "de", false, "") << "en-US";
    // Home is passed over when it cannot be a target, and other is tried next.
    QTest::addRow("latin home skipped for other")
        << direction("auto", "la", "en-US", "de", false, "mul") << "en-US";
    // Both the detected de-AT and home share German with the target, which leaves other.
    QTest::addRow("home shares target language so other")
        << direction("auto", "de", "en-US", "de", false, "de-AT") << "en-US";
    // Detected language, home and other are all English like the target, so no candidate remains
    // and the result is empty.
    QTest::addRow("everything shares target language")
        << direction("auto", "en-GB", "en-US", "en-US", false, "en") << "";
    QTest::addRow("undetermined with english pair")
        << direction("auto", "en-GB", "en-US", "en-US", false, "und") << "";
    // Neither xx nor la may serve as the fallback, so nothing is returned instead of an unusable
    // tag.
    QTest::addRow("invalid home and other")
        << direction("auto", "xx", "la", "de", false, "nb") << "";
}

void DirectionTest::reverseTargetNeverRepeatsTargetLanguage()
{
    QFETCH(Core::Direction, direction);
    QFETCH(QString, expected);
    const Core::Direction before = direction;
    QCOMPARE(direction.reverseTarget(), expected);
    QCOMPARE(direction, before);
}

QTEST_APPLESS_MAIN(DirectionTest)
#include "tst_direction.moc"
