/*
 * Checks the interface texts from both ends: that the scanner finds the English texts in QML and
 * C++ source, and that the translation catalogs answer them completely and in the expected style.
 * The scanner's results are English keys, some with a "context|" prefix, and these are looked up
 * in the merged catalogs that Localization returns. Checks that must name the faulty file read the
 * JSON under ":/i18n" directly instead. The catalog checks collect their faults in a list and hand
 * it to reportNone at the end, so one run shows them together. The tests share no state and can
 * run in any order.
 */
#include "core/localization.h"
#include "interfacetexts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Keeps the order and any duplicates of the scan, so comparing the result with an expected list
// also checks in which order the scanner reports texts and that it reports none twice.
QStringList englishOf(const QList<InterfaceTexts::Text> &texts)
{
    QStringList list;
    for (const InterfaceTexts::Text &text : texts)
        list.append(text.english);
    return list;
}

// Returns a set, so a translation may reorder or repeat placeholders: "%1 of %2" and "%2: %1" give
// the same result. The digits are matched greedily, which makes "%10" one placeholder and not "%1"
// followed by a zero.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("%\\d+"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// Long lists are cut short in a failure message, so each fault gets a line of its own.
bool reportNone(const QStringList &faults)
{
    // Without noquote, QDebug would wrap the fault in quotation marks and escape the ones it
    // already contains.
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    return faults.isEmpty();
}

// The {en, de} pairs under `path` in a course file; "*" steps into every
// element of an array or every value of an object.
QList<QJsonObject> pairsAt(const QJsonValue &value, const QStringList &path)
{
    // The recursion ends here. Anything but an object at the end of the path is dropped, and
    // whether "en" and "de" are present is left for the caller to check.
    if (path.isEmpty())
        return value.isObject() ? QList<QJsonObject>{value.toObject()} : QList<QJsonObject>{};
    const QStringList rest = path.mid(1);
    // A missing key gives an undefined value, whose toObject() is empty, so a wrong path runs
    // through to an empty list instead of failing. Callers have to treat an empty result as an
    // error.
    if (path.first() != QLatin1String("*"))
        return pairsAt(value.toObject().value(path.first()), rest);
    QList<QJsonObject> found;
    QJsonArray children = value.toArray();
    for (const QJsonValue &child : value.toObject())
        children.append(child);
    for (const QJsonValue &child : children)
        found += pairsAt(child, rest);
    return found;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row, so the two names have to
// stay in step.
class InterfaceTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void scannerReadsQmlCalls_data();
    void scannerReadsQmlCalls();
    void scannerReadsBackEndLookUps_data();
    void scannerReadsBackEndLookUps();
    void everyInterfaceTextIsInEveryCatalog();
    void mergedCatalogsAgreeOnKeysAndPlaceholders();
    void britishCatalogSpellsTheBritishWay();
    void courseTextsShownAsInterfaceTextsAreInEveryCatalog_data();
    void courseTextsShownAsInterfaceTextsAreInEveryCatalog();
    void catalogsKeepTheInterfaceRegister_data();
    void catalogsKeepTheInterfaceRegister();
    void languageNamesStandApartFromTheSentence_data();
    void languageNamesStandApartFromTheSentence();
    void catalogsAvoidKnownSlips_data();
    void catalogsAvoidKnownSlips();
    void frenchCatalogsKeepNoBreakSpaces();
    void arabicCatalogWritesArabicDigits();
    void arabicTextsJoinPairsWithTheArabicComma();
    void everyKeyHasOneHome();
};

// The file name is part of the input, since the scanner treats Strings.qml differently from other
// QML files. The expected lists hold decoded texts: the raw string literals pass backslashes
// through to the scanner, which has to resolve \" and \n itself.
void InterfaceTextsTest::scannerReadsQmlCalls_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("plain call") << "A.qml" << R"(text: Strings.t("Copy", "Kopieren"))" << QStringList{"Copy"};
    QTest::addRow("call over several lines")
        << "A.qml" << "text: Strings.t(\n    \"First line\",\n    \"Erste Zeile\")" << QStringList{"First line"};
    QTest::addRow("escaped quotes and line feed")
        << "A.qml" << R"(Strings.t("Say \"hi\"\nnow", "Sag \"hallo\""))" << QStringList{"Say \"hi\"\nnow"};
    // The apostrophe is escaped and the double quotes are not, so the scanner has to remember
    // which quote opened the literal.
    QTest::addRow("single quotes and apostrophe")
        << "A.qml" << R"(Strings.t('It\'s "done"', "Fertig"))" << QStringList{"It's \"done\""};
    QTest::addRow("call inside an expression")
        << "A.qml" << R"(x ? Strings.t("Restore", "Wiederherstellen") : Strings.t("Maximize", "Maximieren"))"
        << QStringList{"Restore", "Maximize"};
    // Splitting the arguments at commas or stopping at the first closing bracket would cut this
    // text short.
    QTest::addRow("comma and bracket inside the text")
        << "A.qml" << R"(Strings.t("Wait (a moment), then go", "Warte"))" << QStringList{"Wait (a moment), then go"};
    // A third literal argument becomes a prefix, giving the key "speaking|Read aloud". The same
    // English text without a context stays a separate entry, so the two can be translated
    // differently.
    QTest::addRow("context names its own entry")
        << "A.qml" << R"(Strings.t("Read aloud", "Laut vorlesen", "speaking"); Strings.t("Read aloud", "Vorlesen"))"
        << QStringList{"speaking|Read aloud", "Read aloud"};
    QTest::addRow("non-literal or empty context is the plain entry")
        << "A.qml" << R"(Strings.t("Open", "Öffnen", use); Strings.t("Close", "Schließen", ""))"
        << QStringList{"Open", "Close"};
    // parseInt("3") ends in t( followed by a literal, so a search for the bare letters would
    // wrongly take "3" for an interface text.
    QTest::addRow("non-literal argument is skipped")
        << "A.qml" << R"(Strings.t(modelData.en, modelData.de); parseInt("3"))" << QStringList{};
    // The same array form yields a text in the Strings row below; here the file is A.qml, and
    // shortcuts must not be taken for translations.
    QTest::addRow("two-text arrays only count in Strings")
        << "A.qml" << R"(sequences: ["Ctrl+Enter", "Ctrl+Return"])" << QStringList{};
    // Covers three things at once: the function's own definition has variables as arguments and
    // yields nothing, t() counts without the "Strings." prefix, and the two-text arrays count as
    // entries. The expected list has the call first although it stands last in the source, so
    // calls are reported before table entries.
    QTest::addRow("Strings table and own calls")
        << "qml/Strings.qml"
        << "function t(en, de) { return app.uiText(en, de, locale) }\n"
           "readonly property var notices: ({\n"
           "    copied: [\"Copied\", \"Kopiert\"],\n"
           "    mock: [\"Only “Hallo Welt”\", \"Nur „Hallo Welt“\"]\n"
           "})\n"
           "case \"typing\": return t(\"Ready to translate\", \"Bereit\")"
        << QStringList{"Ready to translate", "Copied", "Only “Hallo Welt”"};
}

void InterfaceTextsTest::scannerReadsQmlCalls()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QCOMPARE(englishOf(InterfaceTexts::fromQml(file, source)), expected);
}

// The C++ look-ups take their literals in several forms: QStringLiteral, plain, and u"..."_s. The
// English text is the first literal of a pair, whatever non-literal arguments come before it.
void InterfaceTextsTest::scannerReadsBackEndLookUps_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("session look-up")
        << R"(m_session->uiText(QStringLiteral("Minimize"), QStringLiteral("Minimieren"), locale))"
        << QStringList{"Minimize"};
    // The leading language argument is a variable and must be passed over. The English and German
    // texts are equal here, yet the call yields one entry.
    QTest::addRow("look-up over lines with a language first")
        << "Localization::text(language,\n    QStringLiteral(\"Audio (*.mp3 *.wav)\"),\n"
           "    QStringLiteral(\"Audio (*.mp3 *.wav)\"))"
        << QStringList{"Audio (*.mp3 *.wav)"};
    QTest::addRow("label with plain literals") << R"(label("Read text from image", "Text aus Bild erkennen"))"
                                               << QStringList{"Read text from image"};
    // Adjacent literals are joined as the C++ compiler joins them, and an empty QString() still
    // counts as the German half of the pair.
    QTest::addRow("adjacent literals and an empty German text")
        << R"(uiText(QStringLiteral("Choose a file, " "then open it"), QString(), locale))"
        << QStringList{"Choose a file, then open it"};
    QTest::addRow("escapes") << R"(label(u"Say \"hi\""_s, u"Sag \"hallo\""_s))" << QStringList{"Say \"hi\""};
    // None of these may yield a text: the first has variables where literals are needed, the
    // second has no arguments, and the last two have one literal without a partner. setText also
    // checks that a name merely ending in "Text" is not mistaken for a look-up.
    QTest::addRow("variables and lone literals are no pair")
        << R"(text(language, english, german); item.text(); setText(QStringLiteral("x")); label("solo"))"
        << QStringList{};
}

void InterfaceTextsTest::scannerReadsBackEndLookUps()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QCOMPARE(englishOf(InterfaceTexts::fromCpp(QStringLiteral("a.cpp"), source)), expected);
}

// Scans the source tree and looks up each text found in each merged catalog. The result is grouped
// by text, not by language, so a newly added text missing everywhere takes one line of the report.
void InterfaceTextsTest::everyInterfaceTextIsInEveryCatalog()
{
    const QList<InterfaceTexts::Text> texts = InterfaceTexts::collect(QStringLiteral(SARVEL_SOURCE_DIR));
    // A scanner that finds nothing would pass vacuously: each kind of source must yield texts.
    const auto count = [&texts](const QString &prefix) {
        return std::count_if(texts.begin(), texts.end(),
                             [&prefix](const InterfaceTexts::Text &t) { return t.where.startsWith(prefix); });
    };
    // The counts are by path prefix and overlap: the texts of Strings.qml are also part of the 300
    // for "qt/qml/". The numbers are lower bounds, so adding texts needs no change here, while
    // moving a source directory does.
    QVERIFY(count(QStringLiteral("qt/qml/Zidaririzi/qml/Strings.qml")) >= 70);
    QVERIFY(count(QStringLiteral("qt/qml/")) >= 300);
    QVERIFY(count(QStringLiteral("desktop/")) >= 2);

    QMap<QString, QStringList> missing; // "text (where)" → languages
    const QStringList codes = Localization::codes();
    for (const QString &code : codes) {
        const QJsonObject catalog = Localization::catalog(code);
        for (const InterfaceTexts::Text &text : texts) {
            // An absent key, a value that is not a string and an empty string all become an empty
            // string here and count as missing. The key includes the context prefix where the
            // scanner found one.
            if (catalog.value(text.english).toString().isEmpty())
                missing[QLatin1Char('"') + text.english + QStringLiteral("\" (") + text.where + QLatin1Char(')')]
                    .append(code);
        }
    }
    QStringList report;
    // When the languages listed for a text are as many as there are catalogs, the report says
    // "every catalog" instead of spelling out all the codes.
    for (auto it = missing.constBegin(); it != missing.constEnd(); ++it) {
        const QString languages =
            it.value().size() == codes.size() ? QStringLiteral("every catalog") : it.value().join(QStringLiteral(", "));
        report.append(QStringLiteral("missing ") + it.key() + QStringLiteral(" from ") + languages);
    }
    QVERIFY2(reportNone(report),
             qPrintable(QString::number(missing.size()) + QStringLiteral(" interface texts are missing from catalogs")));
}

// Takes the English catalog's keys as the reference and compares in both directions, so a key
// missing from a language and a key only that language has are both reported.
void InterfaceTextsTest::mergedCatalogsAgreeOnKeysAndPlaceholders()
{
    // Area fragments are merged at load time, so a fragment that forgets a
    // language or drops a placeholder only shows up in the merged catalogs.
    const QJsonObject english = Localization::catalog(QStringLiteral("en"));
    // The English catalog is the yardstick for the rest of the test, so an empty one is stopped
    // here before it makes the other languages' keys look like extras.
    QVERIFY(!english.isEmpty());
    const QStringList keys = english.keys();
    QStringList faults;
    for (const QString &code : Localization::codes()) {
        const QJsonObject catalog = Localization::catalog(code);
        const QStringList catalogKeys = catalog.keys();
        const QSet<QString> have(catalogKeys.cbegin(), catalogKeys.cend());
        const QSet<QString> want(keys.cbegin(), keys.cend());
        for (const QString &key : want - have)
            faults.append(code + QStringLiteral(" lacks \"") + key + QLatin1Char('"'));
        for (const QString &key : have - want)
            faults.append(code + QStringLiteral(" alone has \"") + key + QLatin1Char('"'));
        for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
            const QString value = it.value().toString();
            // The branches exclude one another, so an entry gets at most one fault, the most basic
            // first. For "en" and "en-US" the value must equal the key without its context:
            // section('|', -1) turns "speaking|Read aloud" into "Read aloud". "en-GB" is left out
            // of that rule because it may respell the text.
            if (!it.value().isString() || value.trimmed().isEmpty())
                faults.append(code + QStringLiteral(" has no text for \"") + it.key() + QLatin1Char('"'));
            else if (placeholders(value) != placeholders(it.key()))
                faults.append(code + QStringLiteral(" changes the placeholders of \"") + it.key() + QLatin1Char('"'));
            else if ((code == QLatin1String("en") || code == QLatin1String("en-US"))
                     && value != it.key().section(QLatin1Char('|'), -1))
                faults.append(code + QStringLiteral(" rewrites \"") + it.key() + QLatin1Char('"'));
        }
    }
    QVERIFY2(reportNone(faults), "the merged catalogs disagree");
}

// Searches the values and not the keys. A key such as "Maximize" is the look-up text from the
// source and has to keep its spelling there, or the entry would no longer be found.
void InterfaceTextsTest::britishCatalogSpellsTheBritishWay()
{
    // Whole words only: "licensed" is British too, "license" as a noun is not.
    static const QRegularExpression american(QStringLiteral(
        "\\b(?:recogniz\\w*|favorites?|dialogs?|summariz\\w*|licenses?|colors?|minimiz\\w*|maximiz\\w*|"
        "canceled|behaviors?|centers?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QJsonObject british = Localization::catalog(QStringLiteral("en-GB"));
    QVERIFY(!british.isEmpty());
    QStringList faults;
    for (auto it = british.constBegin(); it != british.constEnd(); ++it) {
        // Each match is a fault of its own, so a text with two American words is listed twice,
        // with the word in question named first.
        for (const QRegularExpressionMatch &match : american.globalMatch(it.value().toString()))
            faults.append(QLatin1Char('"') + match.captured() + QStringLiteral("\" in \"") + it.value().toString()
                          + QLatin1Char('"'));
    }
    QVERIFY2(reportNone(faults), "the British catalog keeps American spellings");
}

void InterfaceTextsTest::courseTextsShownAsInterfaceTextsAreInEveryCatalog_data()
{
    // The course fields the screens show through Strings.localized, with the
    // context the screen passes. Notes are left out: each language's note is
    // written for its own learners, not translated from the English one.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("context");

    QTest::addRow("unit titles") << "curriculum.json" << "units/*/title" << "";
    QTest::addRow("conversation goals") << "curriculum.json" << "units/*/roleplayGoal" << "";
    // The context turns the look-up key into "concept|" plus the English title. It has to match
    // what the screen passes, or the test checks a different entry from the one shown.
    QTest::addRow("concept titles") << "curriculum.json" << "concepts/*/title" << "concept";
    QTest::addRow("grammar topics") << "grammar.json" << "topics/*/title" << "";
    QTest::addRow("chapter titles") << "course-paths.json" << "tracks/*/chapters/*/title" << "";
    QTest::addRow("chapter goals") << "course-paths.json" << "tracks/*/chapters/*/goal" << "";
    QTest::addRow("unit titles of a level") << "course-paths.json" << "tracks/*/units/*/title" << "";
}

// Reads the course file from the source tree, collects its {en, de} pairs and checks two things
// for each: that the catalogs have the English text, and that the German catalog says the same as
// the course data.
void InterfaceTextsTest::courseTextsShownAsInterfaceTextsAreInEveryCatalog()
{
    QFETCH(QString, file);
    QFETCH(QString, path);
    QFETCH(QString, context);

    QFile source(QStringLiteral(SARVEL_SOURCE_DIR "/resources/learning/") + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QList<QJsonObject> pairs =
        pairsAt(QJsonDocument::fromJson(source.readAll()).object(), path.split(QLatin1Char('/')));
    // Unparsable JSON and a path that leads nowhere both end in an empty list. Without this check
    // such a row would pass with nothing compared.
    QVERIFY(!pairs.isEmpty());

    const QString prefix = context.isEmpty() ? QString() : context + QLatin1Char('|');
    QStringList faults;
    for (const QJsonObject &pair : pairs) {
        const QString english = pair.value(QLatin1String("en")).toString();
        const QString german = pair.value(QLatin1String("de")).toString();
        QVERIFY2(!english.isEmpty() && !german.isEmpty(), qPrintable(path));
        for (const QString &code : Localization::codes()) {
            const QJsonObject catalog = Localization::catalog(code);
            // Either entry is enough, the one with the context or the plain one. A language
            // therefore needs a separate "concept|..." entry just where its wording differs from
            // the plain text.
            if (catalog.value(prefix + english).toString().isEmpty() && catalog.value(english).toString().isEmpty())
                faults.append(code + QStringLiteral(" lacks \"") + english + QLatin1Char('"'));
        }
        // The German catalog wins over the data's German text, so the two must agree.
        const QString shown = Localization::text(QStringLiteral("de"), english, QString(), context);
        // The look-up above was given an empty German text, so the data's own German cannot come
        // back as a fallback and make the comparison succeed by itself.
        if (shown != german)
            faults.append(QStringLiteral("de shows \"") + shown + QStringLiteral("\" for \"") + german + QLatin1Char('"'));
    }
    QVERIFY2(reportNone(faults), qPrintable(file + QStringLiteral(": ") + path));
}

void InterfaceTextsTest::catalogsKeepTheInterfaceRegister_data()
{
    // Each catalog addresses the user in one register, the main catalog and
    // every area alike. Only words that give the other register away
    // whatever the context: Czech and Slovak "ty" is also a demonstrative,
    // Turkish possessive endings are not words, French "ton" is also a tone,
    // Italian formal forms are mostly also subjunctives, and the French pronoun
    // unit names "tu" as a word. Polish avoids addressing the learner as a man
    // or a woman, so no second-person past forms. Hungarian mostly leaves the
    // pronoun out, so its verbs and possessives are listed as they occur, with
    // the endings no formal text has: -hatod/-heted and -hatsz/-hetsz ("you
    // may") and -tsd (the imperative of verbs in -t).
    QTest::addColumn<QString>("code");
    // Holds the alternatives of a regular expression that mark the register the catalog must
    // avoid. Despite the column's name that is the formal one for "es" and "it", whose catalogs
    // use the familiar form.
    QTest::addColumn<QString>("informal");
    QTest::addColumn<QString>("informalSample");

    QTest::addRow("ru") << "ru" << "ты|тебя|тебе|тобой|твой|твоя|твоё|твое|твои|твоего|твоей|твоих|твоим|твою|твоему|твоём"
                                   "|используй|избегай|предпочитай|расшифровывай|сохраняй|попробуй|выбери|нажми|проверь|открой"
                        << "Используй короткие предложения.";
    QTest::addRow("uk") << "uk" << "ти|тебе|тобі|тобою|твій|твоя|твоє|твої|твого|твоєї|твоїх|твоїм|твою|твоєму|твоїй"
                        << "Твоя чернетка на місці.";
    QTest::addRow("cs") << "cs" << "tebe|tobě|tebou|tvůj|tvoje|tvá|tvé|tvou|tvým|tvého|tvém|tvých|jsi|sis|bys|abys"
                        << "Tvůj koncept tu stále je.";
    QTest::addRow("sk") << "sk" << "teba|tebe|tebou|tvoj|tvoja|tvoje|tvojej|tvojho|tvojom|tvoju|tvojich|tvojím|tvojou"
                        << "Tvoj koncept tu stále je.";
    QTest::addRow("pt") << "pt" << "tu|te|ti|teu|tua|teus|tuas|contigo" << "O teu rascunho continua aqui.";
    // The sample also shows that a pronoun joined by a hyphen is caught: in "Liga-te" the hyphen
    // is not a word character, so "te" counts as a whole word.
    QTest::addRow("pt-BR") << "pt-BR" << "tu|te|ti|teu|tua|teus|tuas|contigo" << "Liga-te uma vez à internet.";
    QTest::addRow("el") << "el" << "εσύ|εσένα|σένα|σου" << "Το πρόχειρό σου είναι ακόμη εδώ.";
    QTest::addRow("tr") << "tr" << "sen|seni|sana|senin|sende|senden|seninle|mısın|misin|musun|müsün"
                        << "Sonraki adıma hazır mısın?";
    QTest::addRow("hu") << "hu" << "te|téged|neked|veled|rólad|tőled|hozzád|nálad|rád|magad|magaddal|általad|szia"
                                   "|válassz|válaszd|add|adj|írd|írj|nyisd|nyomd|nyomj|kattints|próbáld|próbálj|nézd"
                                   "|ellenőrizd|használd|használj|kapcsold|kerüld|másold|szerkeszd|fejezd|illessz|aktiváld|őrizd|őrizz"
                                   "|választod|használod|törlöd|eltávolítod|kikapcsolod|telepíted|megnyomod|mented|hallgatsz"
                                   "|piszkozatod|szöveged|hangod|hanganyagod|fordításaid|fordításaidhoz|fiókod|fiókodban"
                                   "|eszközöd|eszközödön|eszközödre|adatmappádban"
                                   "|\\w+hatod|\\w+heted|\\w+hatsz|\\w+hetsz|\\w+tsd"
                        << "Ellenőrizd a kapcsolatot, és próbáld újra.";
    QTest::addRow("id") << "id" << "kamu|engkau|dirimu|untukmu|bagimu" << "Apa yang akan kamu katakan?";
    // The lookahead lets the unit name beginning "tu et nous" through. The t['’] part finds the
    // elided pronoun with a straight or a curly apostrophe, and the last part finds forms with a
    // middle dot, such as "Prêt·e".
    QTest::addRow("fr") << "fr" << "tu(?! et nous)|te|toi|ta|tes|t['’]\\w+|\\w+·\\w+"
                        << "Crée ta liste de mots. Prêt·e ?";
    QTest::addRow("es") << "es" << "usted|ustedes|elija|pulse|seleccione|introduzca|compruebe|inténtelo"
                        << "Elija un grupo de palabras.";
    // (?-i:...) switches case sensitivity back on for the pronouns, because in lower case "lei"
    // and "sua" are ordinary words for "she" and "her". The verbs after the group are still
    // matched in either case.
    QTest::addRow("it") << "it" << "(?-i:Lei|Suo|Sua|Suoi|Sue)|riprovi|prema|inserisca|attenda"
                        << "Prema Invio e riprovi.";
    // These are the masculine and feminine endings of the second-person past and conditional. In
    // the sample "Ćwiczyłeś" matches although "(-aś)" follows, since a bracket ends the word.
    QTest::addRow("pl") << "pl" << "\\w+łeś|\\w+łaś|\\w+łbyś|\\w+łabyś" << "Ćwiczyłeś(-aś) słuchanie.";
}

// Goes through the main catalog and the area catalogs of one language file by file, so a fault
// names the file to edit, which the merged catalog could not tell.
void InterfaceTextsTest::catalogsKeepTheInterfaceRegister()
{
    QFETCH(QString, code);
    QFETCH(QString, informal);
    QFETCH(QString, informalSample);

    // The inner group keeps the whole alternation between the two word limits; without it they
    // would apply to the first and last alternative alone. The Unicode option makes \w cover
    // letters beyond ASCII. Otherwise the Russian marker "ты" would be found at the end of
    // "мечты".
    const QRegularExpression pattern(QStringLiteral("(?<!\\w)(?:") + informal + QStringLiteral(")(?!\\w)"),
                                     QRegularExpression::CaseInsensitiveOption
                                         | QRegularExpression::UseUnicodePropertiesOption);
    QVERIFY(pattern.isValid());
    // A marker list with a typing error could match nothing and let a catalog pass. The sample,
    // written in the unwanted register, proves that the pattern finds something.
    QVERIFY2(pattern.match(informalSample).hasMatch(), "the markers must catch a text in the other register");

    QStringList faults;
    QStringList paths{QStringLiteral(":/i18n/") + code + QStringLiteral(".json")};
    // Each directory under ":/i18n" counts as an area and must hold a file for this language,
    // because a file that cannot be opened fails the row below. A new area therefore needs its
    // file for the languages listed here.
    for (const QString &area : QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        paths.append(QStringLiteral(":/i18n/") + area + QLatin1Char('/') + code + QStringLiteral(".json"));
    QVERIFY2(paths.size() > 1, "the catalog areas are missing");
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QJsonObject catalog = QJsonDocument::fromJson(file.readAll()).object();
        // Invalid JSON also arrives here as an empty object, so a broken file fails instead of
        // passing as free of faults.
        QVERIFY2(!catalog.isEmpty(), qPrintable(path));
        for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
            const QString text = it.value().toString();
            for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
                faults.append(path + QStringLiteral(": \"") + match.captured() + QStringLiteral("\" in \"") + text
                              + QLatin1Char('"'));
        }
    }
    QVERIFY2(reportNone(faults), qPrintable(code + QStringLiteral(": a catalog leaves its register")));
}

void InterfaceTextsTest::languageNamesStandApartFromTheSentence_data()
{
    // These languages write a language name in lower case inside a sentence,
    // but the name filled in is the capitalised label of the language lists
    // ("Tysk"), so the catalogs set it apart instead of writing "… læse Tysk op".
    QTest::addColumn<QString>("code");
    for (const char *code : {"cs", "da", "el", "es", "fi", "fr", "hu", "it", "no", "pl", "pt", "pt-BR", "ro", "ru", "sk",
                             "sv", "uk", "vi"})
        QTest::addRow("%s", code) << QString::fromLatin1(code);
}

// Looks at what stands before each placeholder in the translation. The name may follow only a
// start of text or sentence, a colon, an opening bracket or an opening quotation mark.
void InterfaceTextsTest::languageNamesStandApartFromTheSentence()
{
    QFETCH(QString, code);
    // The texts the interface fills with a language name.
    static const QStringList texts{
        QStringLiteral("%1 detected"),
        QStringLiteral("The text and target are both %1."),
        QStringLiteral("The text appears to be %1. The source is set to %2."),
        QStringLiteral("Translate to %1"),
        QStringLiteral("This text contains a language (%1) Sarvel does not currently support. Your original is preserved."),
        QStringLiteral("No voice on this computer reads %1."),
        QStringLiteral("No voice on this computer reads %1. The online voice can read it: turn it on in the read-aloud settings."),
    };
    // The texts above use single-digit placeholders, so one digit is enough. They are also catalog
    // keys, so a text reworded in the interface has to be changed in that list too, or the look-up
    // below finds no entry.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // After a colon, an opening bracket or quote, or at the start of a sentence.
    static const QRegularExpression apart(QStringLiteral("(?:^|[.!?]\\s+|[:(«„“\"]\\s*)$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QJsonObject catalog = Localization::catalog(code);
    QStringList faults;
    for (const QString &english : texts) {
        const QString shown = catalog.value(english).toString();
        QVERIFY2(!shown.isEmpty(), qPrintable(code + QStringLiteral(": no entry for ") + english));
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(shown)) {
            // The pattern ends in $, so it tests the part directly before the placeholder. For
            // "Translate to: %1" that part is "Translate to: " and passes by its colon; for
            // "Translate to %1" it ends in "to " and is a fault. The Unicode option lets \s accept
            // the no-break space French puts after «.
            if (!apart.match(shown.left(match.capturedStart())).hasMatch())
                faults.append(code + QStringLiteral(": ") + match.captured() + QStringLiteral(" in \"") + shown
                              + QLatin1Char('"'));
        }
    }
    QVERIFY2(reportNone(faults), "a language name stands inside a sentence");
}

void InterfaceTextsTest::catalogsAvoidKnownSlips_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("slip");

    // Greek says "online" with the word the other entries use, διαδικτυακ-.
    QTest::addRow("el: Latin online") << "el" << "online";
    // "da" already means "also": "da dahil" says it twice.
    QTest::addRow("tr: da dahil") << "tr" << "da dahil";
}

void InterfaceTextsTest::catalogsAvoidKnownSlips()
{
    QFETCH(QString, code);
    QFETCH(QString, slip);

    // The slip is escaped, so it is plain text and not a pattern. The word limits keep it from
    // matching inside longer words: "da dahil" is found on its own but not in "orada dahil", where
    // a letter comes before "da".
    const QRegularExpression pattern(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(slip)
                                         + QStringLiteral("(?!\\w)"),
                                     QRegularExpression::CaseInsensitiveOption
                                         | QRegularExpression::UseUnicodePropertiesOption);
    const QJsonObject catalog = Localization::catalog(code);
    QVERIFY(!catalog.isEmpty());
    QStringList faults;
    for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
        if (pattern.match(it.value().toString()).hasMatch())
            faults.append(code + QStringLiteral(": \"") + it.value().toString() + QLatin1Char('"'));
    }
    QVERIFY2(reportNone(faults), qPrintable(code + QStringLiteral(": \"") + slip + QLatin1Char('"')));
}

// The pattern has four cases: an ordinary space before ? ! : ; or », one before a percent sign,
// one after «, and ? ! ; or % set directly after a word with no space. The (?!\d) parts spare
// placeholders, so " %1" passes while "50 %" with an ordinary space is a fault. A colon without a
// space is not reported, which leaves times like "12:30" alone.
void InterfaceTextsTest::frenchCatalogsKeepNoBreakSpaces()
{
    // French sets ? ! : ; % and the inner side of « » apart with a space that
    // must not break, or the mark wraps onto a line of its own.
    static const QRegularExpression breakable(QStringLiteral(" [?!:;»]| %(?!\\d)|« |(?<=[\\w%])[?!;%](?!\\d)"));
    QStringList faults;
    QStringList paths{QStringLiteral(":/i18n/fr.json")};
    for (const QString &area : QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        paths.append(QStringLiteral(":/i18n/") + area + QStringLiteral("/fr.json"));
    // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
    // container may do.
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QJsonObject catalog = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
            if (breakable.match(it.value().toString()).hasMatch())
                faults.append(path + QStringLiteral(": \"") + it.value().toString() + QLatin1Char('"'));
        }
    }
    QVERIFY2(reportNone(faults), "French punctuation can break away from its word");
}

void InterfaceTextsTest::arabicCatalogWritesArabicDigits()
{
    // The interface puts its figures into Arabic texts in Arabic-Indic digits,
    // so a figure the translation holds itself is written so too, a date
    // given as an example included (its field takes them). Names (MP3, A1,
    // *.mp4) and placeholders keep theirs.
    static const QRegularExpression kept(
        QStringLiteral("%\\d+|[A-Za-z*.][A-Za-z0-9.*]*[0-9][A-Za-z0-9.*]*"));
    // Applied after the permitted forms are cut out. From "%1 MP3 (*.mp4) 5" the pattern above
    // removes "%1", "MP3" and "*.mp4", and the "5" that remains is the fault.
    static const QRegularExpression latin(QStringLiteral("[0-9]"));
    const QJsonObject catalog = Localization::catalog(QStringLiteral("ar"));
    QVERIFY(!catalog.isEmpty());
    QStringList faults;
    for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
        const QString value = it.value().toString();
        // remove() changes the string it is called on, so it works on a copy and the fault can
        // still show the full text.
        if (QString(value).remove(kept).contains(latin))
            faults.append(QStringLiteral("ar: \"") + value + QLatin1Char('"'));
    }
    QVERIFY2(reportNone(faults), "an Arabic text writes a figure in Latin digits");
}

// A dot passes when it has a Latin letter on both sides; failing on either side is enough for a
// fault. "l·l" passes, while " · " and a dot next to a digit or a placeholder do not.
void InterfaceTextsTest::arabicTextsJoinPairsWithTheArabicComma()
{
    // Arabic joins a pair with its own comma (،), as Strings.separator does;
    // the middle dot is Latin punctuation, and among Arabic-Indic digits it
    // looks like their zero (٠): "up to ١٠ words", a placeholder, or the start of
    // a text added after a count (" · Limit reached"). Only a dot inside a Latin
    // word (Catalan "l·l") joins nothing.
    static const QRegularExpression joining(QStringLiteral("(?<!\\p{Latin})\\x{00B7}|\\x{00B7}(?!\\p{Latin})"));
    QStringList paths{QStringLiteral(":/i18n/ar.json")};
    for (const QString &area : QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        paths.append(QStringLiteral(":/i18n/") + area + QStringLiteral("/ar.json"));
    QStringList faults;
    // Files that cannot be opened are skipped below, so this counts the ones really read. The
    // check after the loop asks for at least two, or skipping could leave the test with nothing to
    // examine.
    int read = 0;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject catalog = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY2(!catalog.isEmpty(), qPrintable(path));
        ++read;
        for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
            if (joining.match(it.value().toString()).hasMatch())
                faults.append(path + QStringLiteral(": \"") + it.value().toString() + QLatin1Char('"'));
        }
    }
    QVERIFY(read > 1);
    QVERIFY2(reportNone(faults), "a middle dot joins a pair in an Arabic text");
}

// Builds a map from key to file anew for each language, since the same key is expected in the
// files of different languages and is a fault only within one.
void InterfaceTextsTest::everyKeyHasOneHome()
{
    // The main catalog and the area fragments are merged, the later file
    // winning: a key in two files shows one translation and hides the other.
    const QStringList areas = QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // With no areas there would be just the main file per language, and no clash between files
    // could show up.
    QVERIFY(!areas.isEmpty());
    QStringList faults;
    for (const QString &code : Localization::codes()) {
        QMap<QString, QString> home; // key → file
        QStringList paths{QStringLiteral(":/i18n/") + code + QStringLiteral(".json")};
        for (const QString &area : areas)
            paths.append(QStringLiteral(":/i18n/") + area + QLatin1Char('/') + code + QStringLiteral(".json"));
        for (const QString &path : std::as_const(paths)) {
            QFile file(path);
            // An area without a file for this language has no keys to clash, so it is passed over
            // here. Keys missing because of it show up in
            // mergedCatalogsAgreeOnKeysAndPlaceholders.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QStringList keys = QJsonDocument::fromJson(file.readAll()).object().keys();
            for (const QString &key : keys) {
                // The first file read stays the home of a key. If the main file and two areas hold
                // it, there are two faults, and both name the main file as the first place.
                if (home.contains(key))
                    faults.append(QLatin1Char('"') + key + QStringLiteral("\" in ") + home.value(key) + QStringLiteral(" and ") + path);
                else
                    home.insert(key, path);
            }
        }
    }
    QVERIFY2(reportNone(faults), "a key stands in two catalog files");
}

// Runs the tests with a QCoreApplication and no display, which is enough because nothing here
// draws. The .moc include below is needed since the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(InterfaceTextsTest)
#include "tst_interfacetexts.moc"
