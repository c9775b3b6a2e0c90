/*
 * Pins down the language table in Core and the lookups built on it. The first two tests check the
 * table itself: its order, its names, and which rows may serve as translation targets. The others
 * are data driven: a _data slot fills rows of input and expected result, and the slot of the same
 * name passes each row to one or two Core functions. Together they fix how a code is accepted,
 * named, illustrated and, for a detected tag, turned into a target. The slots share no state, so
 * each can run alone.
 */
#include "core/languages.h"

#include <QSet>
#include <QTest>
#include <QVariantMap>

// Qt Test runs the private slots in declaration order and calls a slot ending in _data just before
// its namesake to fill the rows. QCOMPARE and QVERIFY return from the slot on failure, so later
// checks in a slot may rely on earlier ones.
class LanguagesTest : public QObject
{
    Q_OBJECT

private slots:
    void recordsFollowTableOrderWithLatinSourceOnly();
    void everyRowHasUniqueCodeAndAllNames();
    void codesAreComparedExactly_data();
    void codesAreComparedExactly();
    void namesFallBackToTheCode_data();
    void namesFallBackToTheCode();
    void pickerShowsEnglishUsForGenericEnglish_data();
    void pickerShowsEnglishUsForGenericEnglish();
    void companionArtworkFallsBackToIdleMascot_data();
    void companionArtworkFallsBackToIdleMascot();
    void primarySubtagIsPartBeforeFirstDash_data();
    void primarySubtagIsPartBeforeFirstDash();
    void detectionIsSupportedByPrimarySubtag_data();
    void detectionIsSupportedByPrimarySubtag();
    void detectedTagMapsToSupportedTarget_data();
    void detectedTagMapsToSupportedTarget();
};

void LanguagesTest::recordsFollowTableOrderWithLatinSourceOnly()
{
    const QVariantList records = Core::languages();
    // 33 rows are the 32 valid targets plus Latin. A new row changes this number, the target count
    // in the next test, and the fixed indexes below if it is inserted before them.
    QCOMPARE(records.size(), 33);
    QCOMPARE(records.size(), Core::languageTable().size());

    const QVariantMap first = records.first().toMap();
    // Comparing sets ignores key order but still fails on an extra key as well as on a missing
    // one.
    QCOMPARE(QSet<QString>(first.keyBegin(), first.keyEnd()),
             QSet<QString>({"code", "en", "de", "nativeName", "sourceOnly"}));
    QCOMPARE(first.value("code").toString(), QStringLiteral("de"));
    QCOMPARE(records.at(28).toMap().value("nativeName").toString(), QStringLiteral("简体中文"));

    for (int i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        QCOMPARE(record.value("code").toString(), QString::fromUtf8(Core::languageTable().at(i).code));
        // The stored type is checked first because toBool() would also convert a number or a
        // string, and would turn a missing value into false.
        QCOMPARE(record.value("sourceOnly").typeId(), QMetaType::Bool);
        // Index 30 is Latin, the one row that can be translated from but not into.
        QCOMPARE(record.value("sourceOnly").toBool(), i == 30);
    }
    const QVariantMap latin = records.at(30).toMap();
    QCOMPARE(latin.value("code").toString(), QStringLiteral("la"));
    QCOMPARE(latin.value("de").toString(), QStringLiteral("Latein"));
    QCOMPARE(records.last().toMap().value("nativeName").toString(), QStringLiteral("Tiếng Việt"));
}

void LanguagesTest::everyRowHasUniqueCodeAndAllNames()
{
    QSet<QString> codes;
    int targets = 0;
    for (const Core::LanguageRow &row : Core::languageTable()) {
        const QString code = QString::fromUtf8(row.code);
        // A duplicate code would make a lookup by code ambiguous. The code is passed as the
        // failure message, so the offending row is named.
        QVERIFY2(!codes.contains(code), qPrintable(code));
        codes.insert(code);
        // qstrlen() gives 0 for a null pointer too, so an unset name fails here just like an empty
        // one.
        QVERIFY(qstrlen(row.en) > 0 && qstrlen(row.de) > 0 && qstrlen(row.nativeName) > 0);
        // Every row has to be a valid source, whereas being a target is counted separately: 33
        // rows less Latin leave 32.
        QVERIFY(Core::validSourceLanguage(code));
        if (Core::validLanguage(code))
            ++targets;
    }
    QCOMPARE(targets, 32);
}

void LanguagesTest::codesAreComparedExactly_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("target");
    QTest::addColumn<bool>("source");

    QTest::addRow("latin is source only") << "la" << false << true;
    QTest::addRow("generic english") << "en" << true << true;
    QTest::addRow("regional english") << "en-GB" << true << true;
    QTest::addRow("script variant") << "zh-Hant" << true << true;
    QTest::addRow("last row") << "vi" << true << true;
    // Codes are matched as whole strings with no trimming, case folding or swapping of
    // underscores, so each near miss below is rejected both as target and as source.
    QTest::addRow("wrong case") << "EN-us" << false << false;
    QTest::addRow("underscore") << "en_GB" << false << false;
    QTest::addRow("unknown") << "xx" << false << false;
    QTest::addRow("empty") << "" << false << false;
    QTest::addRow("trailing space") << "de " << false << false;
    // The table has zh-Hans and zh-Hant but no plain zh, so the family alone is not a valid code
    // even though detection accepts it.
    QTest::addRow("bare script family") << "zh" << false << false;
}

void LanguagesTest::codesAreComparedExactly()
{
    QFETCH(QString, code);
    QFETCH(bool, target);
    QFETCH(bool, source);
    QCOMPARE(Core::validLanguage(code), target);
    QCOMPARE(Core::validSourceLanguage(code), source);
}

void LanguagesTest::namesFallBackToTheCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("native");

    QTest::addRow("brazilian") << "pt-BR" << "Portuguese (Brazil)" << "Portugiesisch (Brasilien)" << "Português (Brasil)";
    QTest::addRow("us english") << "en-US" << "English (US)" << "Englisch (USA)" << "English (US)";
    QTest::addRow("latin") << "la" << "Latin" << "Latein" << "Latina";
    QTest::addRow("czech") << "cs" << "Czech" << "Tschechisch" << "Čeština";
    // A code without a row comes back unchanged from all three name functions, so callers get the
    // code itself to display instead of an empty string. "DE" counts as unknown because case
    // matters.
    QTest::addRow("unknown") << "xx-YY" << "xx-YY" << "xx-YY" << "xx-YY";
    QTest::addRow("wrong case") << "DE" << "DE" << "DE" << "DE";
    QTest::addRow("empty") << "" << "" << "" << "";
}

void LanguagesTest::namesFallBackToTheCode()
{
    QFETCH(QString, code);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QFETCH(QString, native);
    // The flag picks the language of the name: false gives English, true gives German.
    QCOMPARE(Core::languageName(code, false), english);
    QCOMPARE(Core::languageName(code, true), german);
    QCOMPARE(Core::nativeLanguageName(code), native);
}

void LanguagesTest::pickerShowsEnglishUsForGenericEnglish_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    // Exactly "en" is replaced. Any other input passes through as it is, including "EN" and codes
    // that are not in the table.
    QTest::addRow("generic") << "en" << "en-US";
    QTest::addRow("uk stays") << "en-GB" << "en-GB";
    QTest::addRow("us stays") << "en-US" << "en-US";
    QTest::addRow("other case stays") << "EN" << "EN";
    QTest::addRow("latin stays") << "la" << "la";
    QTest::addRow("empty stays") << "" << "";
}

void LanguagesTest::pickerShowsEnglishUsForGenericEnglish()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(Core::pickerLanguage(code), expected);
}

void LanguagesTest::companionArtworkFallsBackToIdleMascot_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    const QString companions = QStringLiteral("image://brand/language-companions/");
    const QString mascot = QStringLiteral("image://brand/mascot-idle");
    // Generic English has no picture path of its own here and shares the one for en-US, in line
    // with pickerLanguage().
    QTest::addRow("generic english") << "en" << companions + "en-US";
    QTest::addRow("us english") << "en-US" << companions + "en-US";
    QTest::addRow("uk english") << "en-GB" << companions + "en-GB";
    QTest::addRow("traditional chinese") << "zh-Hant" << companions + "zh-Hant";
    // Being in the table is not enough: Latin is a valid source, yet it gets the mascot.
    QTest::addRow("latin") << "la" << mascot;
    QTest::addRow("unknown") << "xx" << mascot;
    // The code becomes part of an image path, so text that merely contains a valid code must not
    // be appended. "../de" gives the mascot, not a path ending in "../de".
    QTest::addRow("path characters") << "../de" << mascot;
    QTest::addRow("empty") << "" << mascot;
}

void LanguagesTest::companionArtworkFallsBackToIdleMascot()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(Core::companionArtwork(code), expected);
}

void LanguagesTest::primarySubtagIsPartBeforeFirstDash_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::addRow("plain") << "en" << "en";
    QTest::addRow("region") << "en-GB" << "en";
    // The cut is at the first dash, not the last: "zh-Hant-HK" gives "zh", not "zh-Hant".
    QTest::addRow("script and region") << "zh-Hant-HK" << "zh";
    // Nothing stands before the dash, so the result is empty, which supportedDetection() then has
    // to reject.
    QTest::addRow("leading dash") << "-en" << "";
    QTest::addRow("empty") << "" << "";
    QTest::addRow("underscore is no separator") << "en_GB" << "en_GB";
}

void LanguagesTest::primarySubtagIsPartBeforeFirstDash()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(Core::primarySubtag(code), expected);
}

void LanguagesTest::detectionIsSupportedByPrimarySubtag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("supported");

    // The tags und and mul name no single language but still count as supported detections,
    // although translationLanguage() finds no target for them.
    QTest::addRow("undetermined") << "und" << true;
    QTest::addRow("mixed with script") << "mul-Latn" << true;
    QTest::addRow("regional english") << "en-AU" << true;
    // Only the primary subtag decides, so zh-TW and bare zh pass although neither is a table code.
    QTest::addRow("chinese region") << "zh-TW" << true;
    QTest::addRow("bare chinese") << "zh" << true;
    QTest::addRow("latin") << "la" << true;
    // Detection does not map nb to no, unlike Localization::resolve(), which does so for system
    // languages.
    QTest::addRow("bokmal") << "nb" << false;
    QTest::addRow("wrong case") << "EN" << false;
    QTest::addRow("leading dash") << "-en" << false;
    QTest::addRow("empty") << "" << false;
}

void LanguagesTest::detectionIsSupportedByPrimarySubtag()
{
    QFETCH(QString, tag);
    QFETCH(bool, supported);
    QCOMPARE(Core::supportedDetection(tag), supported);
}

void LanguagesTest::detectedTagMapsToSupportedTarget_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("expected");

    // Preferences are tried in order and must share the primary subtag: "de" does not fit "en-AU",
    // so "en-GB" is taken.
    QTest::addRow("preferred regional variant") << "en-AU" << QStringList{"de", "en-GB"} << "en-GB";
    QTest::addRow("english without preference") << "en-AU" << QStringList{"de", "fr"} << "en-US";
    QTest::addRow("generic english preferred") << "en" << QStringList{"en"} << "en-US";
    QTest::addRow("generic english alone") << "en" << QStringList{} << "en-US";
    // A tag that is already a valid target is kept, except generic "en", which becomes "en-US" in
    // the rows above.
    QTest::addRow("valid tag kept over preference") << "en-GB" << QStringList{"en-US"} << "en-GB";
    QTest::addRow("portugal prefers brazil") << "pt-PT" << QStringList{"pt-BR"} << "pt-BR";
    QTest::addRow("portugal falls back to primary") << "pt-PT" << QStringList{} << "pt";
    QTest::addRow("canadian french") << "fr-CA" << QStringList{} << "fr";
    QTest::addRow("austrian german") << "de-AT" << QStringList{"en-US"} << "de";
    QTest::addRow("chinese prefers traditional") << "zh" << QStringList{"zh-Hant"} << "zh-Hant";
    QTest::addRow("chinese defaults simplified") << "zh" << QStringList{} << "zh-Hans";
    QTest::addRow("hong kong script") << "zh-Hant-HK" << QStringList{} << "zh-Hant";
    // A region that implies a script settles the choice before preferences are consulted: TW and
    // MO give zh-Hant, SG and CN give zh-Hans. Preferences matter for bare "zh".
    QTest::addRow("taiwan beats preference") << "zh-TW" << QStringList{"zh-Hans"} << "zh-Hant";
    QTest::addRow("macau") << "zh-MO" << QStringList{} << "zh-Hant";
    QTest::addRow("singapore") << "zh-SG" << QStringList{"zh-Hant"} << "zh-Hans";
    QTest::addRow("mainland") << "zh-CN" << QStringList{} << "zh-Hans";
    // Here the region HK outweighs the script Hans. Localization::resolve() decides the same tag
    // the other way and gives zh-Hans, so the two must not be merged carelessly.
    QTest::addRow("traditional region tested before simplified script") << "zh-Hans-HK" << QStringList{} << "zh-Hant";
    // "la" is no target, "EN-gb" has the wrong case and "xx" is unknown. What remains is "en",
    // which is reported as "en-US".
    QTest::addRow("invalid preferences skipped") << "en-AU" << QStringList{"la", "EN-gb", "xx", "en"} << "en-US";
    // An empty result means there is no target. A preference for another language is not used as a
    // substitute, so "la" with "de" preferred stays empty.
    QTest::addRow("latin is never a target") << "la" << QStringList{"de"} << "";
    QTest::addRow("latin preferred still no target") << "la-VA" << QStringList{"la"} << "";
    QTest::addRow("undetermined") << "und" << QStringList{"de"} << "";
    QTest::addRow("mixed") << "mul" << QStringList{} << "";
    QTest::addRow("mixed with script") << "mul-Latn" << QStringList{"de"} << "";
    QTest::addRow("unsupported") << "nb" << QStringList{"no"} << "";
    QTest::addRow("empty") << "" << QStringList{"de"} << "";
}

void LanguagesTest::detectedTagMapsToSupportedTarget()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, preferred);
    QFETCH(QString, expected);
    QCOMPARE(Core::translationLanguage(tag, preferred), expected);
}

// The tests need no application object, so none is created. The moc output is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(LanguagesTest)
#include "tst_languages.moc"
