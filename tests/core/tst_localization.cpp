/*
 * Checks the interface translations: which language the interface uses, how a text is looked up,
 * and whether the catalogs agree with each other and with the language table in Core. Lookup tests
 * go through Localization, while the catalog tests read the JSON resources directly with the
 * helper catalog(), so a bad entry cannot hide behind a fallback. The list tests then check what
 * the language pickers receive. Core::languageTable() is the common yardstick, so a change to the
 * table usually needs matching catalog entries and counts.
 */
#include "core/languages.h"
#include "core/localization.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QVariantMap>

namespace {

// Loads one catalog from the Qt resources. Every failure returns an empty object, so a caller that
// must tell a broken catalog from an empty one passes error, which is left empty on success.
QJsonObject catalog(const QString &code, QString *error = nullptr)
{
    QFile file(QStringLiteral(":/i18n/") + code + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open");
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    // A parse error is reported first, because a document that failed to parse is not an object
    // either and would otherwise get the less useful message.
    if (error)
        *error = parse.error != QJsonParseError::NoError ? parse.errorString()
                 : !document.isObject()                  ? QStringLiteral("not an object")
                                                         : QString();
    return document.object();
}

// Collects the numbered markers of a text as a set, so a translation may reorder or repeat them.
// "%2 of %1" and "%1: %2" both give {%1, %2}, and "%10" is taken whole, not as "%1".
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("%\\d+"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// Keeps list order and adds one string per entry. An entry without a code gives an empty string,
// so it shows up in a comparison instead of vanishing.
QStringList codesOf(const QVariantList &list)
{
    QStringList codes;
    for (const QVariant &entry : list)
        codes.append(entry.toMap().value(QStringLiteral("code")).toString());
    return codes;
}

} // namespace

// Qt Test calls each _data slot before its namesake. The slots keep no state between them and
// depend on the catalogs being built into the test as resources under :/i18n/.
class LocalizationTest : public QObject
{
    Q_OBJECT

private slots:
    void interfaceCodesAreTheTargetLanguagesInTableOrder();
    void resolvesInterfaceLanguage_data();
    void resolvesInterfaceLanguage();
    void lookUpFallsBackToTheLiterals_data();
    void lookUpFallsBackToTheLiterals();
    void lookUpWithContext_data();
    void lookUpWithContext();
    void everyCatalogParsesWithTheSameKeys();
    void catalogsKnowEveryLanguageNameAndSystemDefault();
    void englishCatalogsMapTextsToThemselves();
    void germanCatalogAgreesWithTheLanguageTable();
    void namesLanguagesInTheInterfaceLanguage_data();
    void namesLanguagesInTheInterfaceLanguage();
    void pickerListLeavesOutGenericEnglishButKeepsLatin();
    void interfaceLanguageListStartsWithSystemAndUsesNativeNames();
};

void LocalizationTest::interfaceCodesAreTheTargetLanguagesInTableOrder()
{
    const QStringList codes = Localization::codes();
    // The 33 table rows less Latin, which has no interface catalog.
    QCOMPARE(codes.size(), 32);
    QCOMPARE(codes.first(), QStringLiteral("de"));
    QCOMPARE(codes.at(1), QStringLiteral("en"));
    QCOMPARE(codes.last(), QStringLiteral("vi"));
    QVERIFY(!codes.contains(QStringLiteral("la")));
    // zh-Hant stands directly before id, which alphabetical order of the codes would not give.
    // indexOf() returns -1 for a missing code, and since "de" is first, the check also fails if
    // either one is absent.
    QCOMPARE(codes.indexOf(QStringLiteral("zh-Hant")) + 1, codes.indexOf(QStringLiteral("id")));
}

void LocalizationTest::resolvesInterfaceLanguage_data()
{
    QTest::addColumn<QString>("preference");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");

    const QStringList german{QStringLiteral("de-DE")};
    // A preference that is a valid interface code wins outright. Anything else, such as "system",
    // "xx", "FR" or an empty string, hands the choice to the system list.
    QTest::addRow("preference wins over system") << "fr" << german << "fr";
    QTest::addRow("preference en means en-US") << "en" << german << "en-US";
    QTest::addRow("preference en-GB kept") << "en-GB" << german << "en-GB";
    QTest::addRow("system follows system") << "system" << german << "de";
    QTest::addRow("unknown preference follows system") << "xx" << german << "de";
    QTest::addRow("preference compared exactly") << "FR" << german << "de";
    // Latin is refused as a preference, and with no system languages to try, the result is the
    // final default en-US.
    QTest::addRow("Latin preference is no interface") << "la" << QStringList{} << "en-US";
    QTest::addRow("empty preference follows system") << "" << QStringList{"ja-JP"} << "ja";

    // Adds a row with the preference fixed to "system" and names it after the joined tags, so each
    // tag list should be used once to keep row names distinct.
    const auto system = [](const QStringList &tags, const char *expected) {
        QTest::addRow("system %s", qPrintable(tags.join(QLatin1Char(',')))) << "system" << tags << expected;
    };
    // Tags are tried in order and unsupported ones are skipped: sr-RS has no catalog, so de-AT
    // decides and gives de.
    system({"sr-RS", "de-AT"}, "de");
    system({"en-IN"}, "en-US");
    system({"en"}, "en-US");
    // The script subtag is passed over to reach the region, so en-Latn-GB gives en-GB and not the
    // en-US default for English.
    system({"en-Latn-GB"}, "en-GB");
    // System tags are matched regardless of case and with underscores as separators, unlike the
    // preference, which has to match exactly.
    system({"EN-gb"}, "en-GB");
    system({"en_us"}, "en-US");
    system({"pt_BR"}, "pt-BR");
    system({"pt-Latn-BR"}, "pt-BR");
    system({"pt-PT"}, "pt");
    // Both written forms of Norwegian, nb and nn, lead to the single code no.
    system({"nb-NO"}, "no");
    system({"nn"}, "no");
    system({"zh-HK"}, "zh-Hant");
    system({"zh-Hant-TW"}, "zh-Hant");
    system({"zh_mo"}, "zh-Hant");
    system({"ZH-hant"}, "zh-Hant");
    // An explicit script beats the region here. HK alone means zh-Hant, but zh-Hans-HK stays
    // zh-Hans.
    system({"zh-Hans-HK"}, "zh-Hans");
    system({"zh-CN"}, "zh-Hans");
    system({"zh"}, "zh-Hans");
    system({"FR-ca"}, "fr");
    // Empty, "C", Latin and unsupported entries are all stepped over without ending the search, so
    // the fifth tag decides.
    system({"", "C", "la", "sr", "ko-KR"}, "ko");
    system({"sr-RS", "xx"}, "en-US");
    system({}, "en-US");
}

void LocalizationTest::resolvesInterfaceLanguage()
{
    QFETCH(QString, preference);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    const QString resolved = Localization::resolve(preference, system);
    QCOMPARE(resolved, expected);
    // Applied to every row: whatever comes in, the result has to be a code that has a catalog.
    QVERIFY(Localization::codes().contains(resolved));
}

void LocalizationTest::lookUpFallsBackToTheLiterals_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("expected");

    // These two texts must stay out of the catalogs, since the miss rows below depend on the
    // lookup failing.
    const QString missing = QStringLiteral("A text no catalog holds");
    const QString missingDe = QStringLiteral("Ein Text, den kein Katalog kennt");
    QTest::addRow("catalog entry") << "fr" << "German" << "Deutsch" << "Allemand";
    // The literal "anders" differs from the catalog value on purpose, so the row shows which of
    // the two was used.
    QTest::addRow("catalog entry beats German literal") << "de" << "System default" << "anders" << "Systemstandard";
    QTest::addRow("German miss gives German literal") << "de" << missing << missingDe << missingDe;
    // With no German literal to offer, a miss falls through to the English text instead of showing
    // an empty one.
    QTest::addRow("German miss without German gives English") << "de" << missing << "" << missing;
    // The German literal serves German alone. A French miss gives the English text.
    QTest::addRow("other miss gives English") << "fr" << missing << missingDe << missing;
    QTest::addRow("British catalog") << "en-GB" << "System default" << "Systemstandard" << "System default";
    QTest::addRow("no catalog for Latin") << "la" << "German" << "Deutsch" << "German";
    // "DE" is not treated as German, so even the German literal is passed over and English is
    // returned.
    QTest::addRow("language compared exactly") << "DE" << missing << missingDe << missing;
    QTest::addRow("empty language") << "" << "German" << "Deutsch" << "German";
    QTest::addRow("script catalog") << "zh-Hant" << "Japanese" << "Japanisch" << QString::fromUtf8("日文");
}

void LocalizationTest::lookUpFallsBackToTheLiterals()
{
    QFETCH(QString, language);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QFETCH(QString, expected);
    QCOMPARE(Localization::text(language, english, german), expected);
}

void LocalizationTest::lookUpWithContext_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("expected");

    // "Read aloud" is both the speaking exercise and the button that reads text out.
    QTest::addRow("German context entry") << "de" << "speaking" << "Laut vorlesen";
    QTest::addRow("German plain entry") << "de" << "" << "Vorlesen";
    QTest::addRow("Japanese context entry") << "ja" << "speaking" << QString::fromUtf8("音読");
    QTest::addRow("English stays English") << "en-US" << "speaking" << "Read aloud";
    // The lookup goes from context entry to plain entry before any literal. The test passes "Laut
    // vorlesen" as German literal, so getting "Vorlesen" proves that the plain entry was found.
    QTest::addRow("unknown context falls back to the plain entry") << "de" << "listening" << "Vorlesen";
    QTest::addRow("no catalog for Latin") << "la" << "speaking" << "Read aloud";
}

void LocalizationTest::lookUpWithContext()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, expected);
    QCOMPARE(Localization::text(language, QStringLiteral("Read aloud"), QStringLiteral("Laut vorlesen"), context),
             expected);
}

void LocalizationTest::everyCatalogParsesWithTheSameKeys()
{
    // The en catalog sets the key set for all others. Its error is not requested because a failed
    // load returns an empty object, which the next check catches.
    const QJsonObject reference = catalog(QStringLiteral("en"));
    QVERIFY(!reference.isEmpty());
    const QStringList keys = reference.keys();
    for (const QString &code : Localization::codes()) {
        QString error;
        const QJsonObject entries = catalog(code, &error);
        QVERIFY2(error.isEmpty(), qPrintable(code + QStringLiteral(": ") + error));
        // QJsonObject::keys() is sorted, so the order of entries in the JSON does not matter, only
        // which keys exist.
        QVERIFY2(entries.keys() == keys, qPrintable(code + QStringLiteral(": key set differs")));
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            const QString where = code + QStringLiteral(": ") + it.key();
            // A value of spaces alone counts as untranslated and fails, as does anything that is
            // not a string.
            QVERIFY2(it.value().isString() && !it.value().toString().trimmed().isEmpty(), qPrintable(where));
            // The key is the English text, so its markers are the ones the program fills in. A
            // translation that drops %1 would lose the value, and one that adds %3 would show it
            // unfilled.
            QVERIFY2(placeholders(it.value().toString()) == placeholders(it.key()), qPrintable(where));
        }
    }
}

// Checking en is enough, because the key comparison above carries the result over to every other
// catalog. A new table row therefore needs its English name added to all of them.
void LocalizationTest::catalogsKnowEveryLanguageNameAndSystemDefault()
{
    const QJsonObject entries = catalog(QStringLiteral("en"));
    QVERIFY(entries.contains(QStringLiteral("System default")));
    for (const Core::LanguageRow &row : Core::languageTable())
        QVERIFY2(entries.contains(QString::fromUtf8(row.en)), row.en);
}

void LocalizationTest::englishCatalogsMapTextsToThemselves()
{
    // British English is left out, so its catalog is free to differ in wording from the keys.
    for (const char *code : {"en", "en-US"}) {
        const QJsonObject entries = catalog(QString::fromLatin1(code));
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
            QCOMPARE(it.value().toString(), it.key());
    }
}

// The German literal is passed empty so that a missing entry yields the English name and fails,
// for example "German" against "Deutsch", instead of being covered by a fallback.
void LocalizationTest::germanCatalogAgreesWithTheLanguageTable()
{
    // The pickers must name a language the same whether the name comes from
    // the table or from the German catalog.
    for (const Core::LanguageRow &row : Core::languageTable())
        QCOMPARE(Localization::text(QStringLiteral("de"), QString::fromUtf8(row.en), QString()),
                 QString::fromUtf8(row.de));
}

void LocalizationTest::namesLanguagesInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::addRow("table row from catalog") << "fr" << "de" << "Allemand";
    QTest::addRow("German table name") << "de" << "pt-BR" << QString::fromUtf8("Portugiesisch (Brasilien)");
    QTest::addRow("generic English is a target") << "es" << "en" << QString::fromUtf8("Inglés");
    QTest::addRow("Latin from ICU in German") << "de" << "la" << "Latein";
    QTest::addRow("Latin from ICU in English") << "en-US" << "la" << "Latin";
    // sr has no table row, yet it gets a proper name, so detected languages can be shown even when
    // they cannot be chosen.
    QTest::addRow("detected language outside the table") << "de" << "sr" << "Serbisch";
    QTest::addRow("script catalog code for ICU") << "zh-Hant" << "la" << QString::fromUtf8("拉丁文");
    // und and mul are valid tags but name no language, so they come back as they are, just like
    // malformed input.
    QTest::addRow("undetermined stays") << "de" << "und" << "und";
    QTest::addRow("mixed stays") << "de" << "mul" << "mul";
    QTest::addRow("malformed tag stays") << "de" << "1x" << "1x";
    // Underscores are not converted here, although resolve() accepts them in system tags.
    QTest::addRow("underscore tag stays") << "de" << "sr_RS" << "sr_RS";
    QTest::addRow("empty stays") << "de" << "" << "";
    // In a regular expression, $ also matches before a final line feed. This row makes sure that
    // "sr\n" is not accepted as "sr".
    QTest::addRow("trailing line feed stays") << "de" << "sr\n" << "sr\n";
}

void LocalizationTest::namesLanguagesInTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(Localization::languageName(language, code), expected);
}

void LocalizationTest::pickerListLeavesOutGenericEnglishButKeepsLatin()
{
    const QVariantList list = Localization::languages(QStringLiteral("fr"));
    // The 33 rows less generic English. Latin stays because this list also offers source
    // languages.
    QCOMPARE(list.size(), 32);
    QStringList expected;
    for (const Core::LanguageRow &row : Core::languageTable())
        expected.append(QString::fromUtf8(row.code));
    expected.removeOne(QStringLiteral("en"));
    QCOMPARE(codesOf(list), expected);

    const QVariantMap german = list.first().toMap();
    QCOMPARE(german.value(QStringLiteral("label")).toString(), QStringLiteral("Allemand"));
    // The label follows the interface language, while en and nativeName keep their table values
    // whatever the interface is.
    QCOMPARE(german.value(QStringLiteral("en")).toString(), QStringLiteral("German"));
    QCOMPARE(german.value(QStringLiteral("nativeName")).toString(), QStringLiteral("Deutsch"));
    // The index from expected is valid for list because the comparison above has already shown the
    // same codes in the same order.
    const QVariantMap latin = list.at(expected.indexOf(QStringLiteral("la"))).toMap();
    QVERIFY(latin.value(QStringLiteral("sourceOnly")).toBool());
    QCOMPARE(latin.value(QStringLiteral("label")).toString(), QStringLiteral("Latin"));
}

void LocalizationTest::interfaceLanguageListStartsWithSystemAndUsesNativeNames()
{
    const QVariantList list = Localization::interfaceLanguages(QStringLiteral("de"));
    // One system entry plus the 32 interface codes less generic English.
    QCOMPARE(list.size(), 32);
    const QVariantMap system = list.first().toMap();
    QCOMPARE(system.value(QStringLiteral("code")).toString(), QStringLiteral("system"));
    QCOMPARE(system.value(QStringLiteral("label")).toString(), QStringLiteral("Systemstandard"));

    QStringList expected = Localization::codes();
    expected.removeOne(QStringLiteral("en"));
    expected.prepend(QStringLiteral("system"));
    QCOMPARE(codesOf(list), expected);
    // Starts at 1 because the system entry is labelled in the interface language. Each language
    // after it carries its own name, so users can find theirs even in an interface they cannot
    // read.
    for (qsizetype i = 1; i < list.size(); ++i) {
        const QVariantMap entry = list.at(i).toMap();
        QCOMPARE(entry.value(QStringLiteral("label")), entry.value(QStringLiteral("nativeName")));
    }

    // Without a catalog for Latin, the system entry falls back to the English text instead of
    // being left blank.
    const QVariantMap noCatalog = Localization::interfaceLanguages(QStringLiteral("la")).first().toMap();
    QCOMPARE(noCatalog.value(QStringLiteral("label")).toString(), QStringLiteral("System default"));
}

// Creates a QCoreApplication but no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(LocalizationTest)
#include "tst_localization.moc"
