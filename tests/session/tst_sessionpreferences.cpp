// Preferences, saved directions, language choices, swapping and formality of the session.
#include "tst_sessionfixture.h"

#include "core/translationtools.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

const QString kExample = QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?");

// Only the detected language is filled in; the other fields keep the defaults of Core::Direction.
// Imports made with it leave the source language at auto, so a test can give a text a known
// language without running a detection.
Core::Direction directionDetected(const QString &detected)
{
    Core::Direction direction;
    direction.detected = detected;
    return direction;
}

// Builds the five keys a stored workspaceDirection must have. pinned is a QVariant rather than a
// bool so that rows can also store texts such as "false" or "yes" and test how they are converted.
QVariantMap savedDirection(const QString &source, const QString &target, const QString &home, const QString &other,
                           const QVariant &pinned)
{
    return {{QStringLiteral("source"), source},
            {QStringLiteral("target"), target},
            {QStringLiteral("home"), home},
            {QStringLiteral("other"), other},
            {QStringLiteral("pinned"), pinned}};
}

// source and target are language codes, from and to are the terms. reverse stays false, so an
// entry is meant for one direction, which the glossary counts in
// requestOptionsFollowThePinnedFlag() rely on.
QJsonObject glossaryEntry(const QString &id, const QString &source, const QString &target, const QString &from,
                          const QString &to)
{
    return {{QStringLiteral("id"), id},     {QStringLiteral("source"), source}, {QStringLiteral("target"), target},
            {QStringLiteral("from"), from}, {QStringLiteral("to"), to},         {QStringLiteral("reverse"), false}};
}

} // namespace

// Each test builds its own SessionFixture and drives a Session through its public calls. Values
// put in with store() before session() test loading, while calls on the live session test the
// stricter checks on writing. stored() shows what was persisted, and a second session() stands for
// a restart. Many expectations rest on the defaults of a fresh store: home de, other en-US, target
// en-US and nothing pinned. A change to those defaults therefore breaks tests well beyond
// freshStoreGivesTheDefaults().
class SessionPreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the process is isolated before a
    // fixture or session exists.
    void initTestCase() { SessionFixture::isolateProcess(); }

    // ---- Preferences ----

    void freshStoreGivesTheDefaults()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        const QVariantMap expected = {
            {"guideRevision", 0},
            {"theme", "system"},
            {"uiLanguage", "system"},
            {"editorSize", 20},
            {"manual", false},
            {"history", false},
            {"retention", 30},
            {"closeToTray", false},
            {"startup", false},
            {"reducedMotion", false},
            {"learningScenery", "auto"},
            {"speechRate", 0},
            {"speechMode", "offline"},
            {"offlineVoice", 0},
            {"voice", ""},
            {"home", "de"},
            {"other", "en-US"},
            {"quickShortcut", "Ctrl+Alt+T"},
            {"ocrShortcut", "Ctrl+Alt+O"},
            {"exclusions", ""},
            {"selectionButton", false},
            {"recentLanguages", QStringList{"de", "en-US", "fr"}},
            {"favoriteLanguages", QStringList{"de", "en-US"}},
            {"macShowDock", false},
            {"macShowMenuBar", true},
            {"quickPair", QStringList()},
        };
        const QVariantMap preferences = session->preferences();
        // The loop below looks up expected keys and would miss an additional one. Comparing the
        // key lists first makes an added or removed preference fail here. Both maps are sorted by
        // key, so the order of the initialiser does not matter.
        QCOMPARE(preferences.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(preferences.value(it.key()), it.value());
        QVERIFY(!preferences.contains("mock"));
        // The guide is pending while guideRevision is 0; finishGuide() raises it to 3 and ends
        // that.
        QVERIFY(session->guidePending());
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QCOMPARE(session->state(), QStringLiteral("empty"));
        QVERIFY(!session->typingPauseActive());
    }

    // Loading has to yield a usable value whatever the store holds. Numbers out of range are
    // clamped, values of the wrong type fall back to a default, and language codes are brought to
    // their normal form. Together with the rows for writing, the ranges are editorSize 16 to 32,
    // retention 1 to 90, speechRate -5 to 5 and offlineVoice 0 to 9.
    void storedValuesLoadCheckedAndClamped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("loaded");
        QTest::addRow("editor size above range") << "editorSize" << QVariant(40) << QVariant(32);
        QTest::addRow("retention below range") << "retention" << QVariant(0) << QVariant(1);
        QTest::addRow("speech rate below range") << "speechRate" << QVariant(-9) << QVariant(-5);
        QTest::addRow("offline voice above range") << "offlineVoice" << QVariant(12) << QVariant(9);
        // The fallback for an unknown stored mode is device, not the offline of a fresh store.
        // Writing the same text through preference() is refused instead and leaves offline in
        // place.
        QTest::addRow("unknown speech mode is device") << "speechMode" << QVariant("loud") << QVariant("device");
        QTest::addRow("unknown scenery is auto") << "learningScenery" << QVariant("mars") << QVariant("auto");
        QTest::addRow("known scenery stays") << "learningScenery" << QVariant("korea") << QVariant("korea");
        QTest::addRow("editor size not a number") << "editorSize" << QVariant("huge") << QVariant(20);
        // The conversion has to be checked before the range. A list converted blindly to int gives
        // 0, which clamping would turn into 1 instead of the default 30. The same goes for "huge"
        // above, which would become 16 instead of 20.
        QTest::addRow("retention as a list") << "retention" << QVariant(QStringList{"1", "2"}) << QVariant(30);
        QTest::addRow("bool from text") << "history" << QVariant("true") << QVariant(true);
        QTest::addRow("bool that is no bool") << "manual" << QVariant("maybe") << QVariant(false);
        QTest::addRow("string as a map") << "theme" << QVariant(QVariantMap{{"a", 1}}) << QVariant("system");
        QTest::addRow("any theme text stays") << "theme" << QVariant("neon") << QVariant("neon");
        QTest::addRow("home en is en-US") << "home" << QVariant("en") << QVariant("en-US");
        // Loading normalises a home code but does not check it against the known languages.
        // Writing does: the same "xx" is refused in writesAreCheckedAndClamped().
        QTest::addRow("unknown home stays") << "home" << QVariant("xx") << QVariant("xx");
        QTest::addRow("interface en is en-US") << "uiLanguage" << QVariant("en") << QVariant("en-US");
        // Codes are normalised before duplicates are removed: en becomes en-US, then equals the
        // second entry, and {en-US, fr} remains. In the reverse order en-US would appear twice.
        QTest::addRow("recent languages deduplicated")
            << "recentLanguages" << QVariant(QStringList{"en", "en-US", "fr"}) << QVariant(QStringList{"en-US", "fr"});
        QTest::addRow("favourites of one") << "favoriteLanguages" << QVariant(QStringList{"it"})
                                           << QVariant(QStringList{"it"});
        QTest::addRow("favourites as a map") << "favoriteLanguages" << QVariant(QVariantMap{{"a", 1}})
                                             << QVariant(QStringList{"de", "en-US"});
        // Unlike the recent languages, the quick pair is not deduplicated, so both places stay
        // filled. A pair of one language can thus be loaded; beginQuick() is what must not use it.
        QTest::addRow("quick pair keeps duplicates")
            << "quickPair" << QVariant(QStringList{"en", "en-US"}) << QVariant(QStringList{"en-US", "en-US"});
        QTest::addRow("quick pair of garbage") << "quickPair" << QVariant(QVariantMap{{"a", 1}})
                                               << QVariant(QStringList());
    }

    void storedValuesLoadCheckedAndClamped()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, loaded);
        SessionFixture fixture;
        // The value is stored before the session is created, so it passes through loading alone
        // and not through the checks of preference().
        fixture.store(key, stored);
        const auto session = fixture.session();
        QCOMPARE(session->preferences().value(key), loaded);
    }

    // Dock and menu bar must not both be off. When the store says so, loading switches the menu
    // bar on and leaves the dock off; the other way round would fail the second comparison.
    void storeWithDockAndMenuBarOffLoadsTheMenuBar()
    {
        SessionFixture fixture;
        fixture.store("macShowDock", false);
        fixture.store("macShowMenuBar", false);
        const auto session = fixture.session();
        QCOMPARE(session->preferences().value("macShowMenuBar"), QVariant(true));
        QCOMPARE(session->preferences().value("macShowDock"), QVariant(false));
    }

    // A value out of range is clamped and accepted, whereas an unknown choice, code or type is
    // refused. For refused rows the result column holds the default of the fresh store, because
    // the old value has to survive.
    void writesAreCheckedAndClamped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("result");
        QTest::addRow("editor size clamped up") << "editorSize" << QVariant(8) << true << QVariant(16);
        QTest::addRow("retention clamped down") << "retention" << QVariant(500) << true << QVariant(90);
        QTest::addRow("speech rate clamped") << "speechRate" << QVariant(7) << true << QVariant(5);
        QTest::addRow("offline voice clamped") << "offlineVoice" << QVariant(-1) << true << QVariant(0);
        // A number may arrive as a double; 24.0 has to be taken as the integer 24.
        QTest::addRow("number from the interface") << "editorSize" << QVariant(24.0) << true << QVariant(24);
        QTest::addRow("speech mode online") << "speechMode" << QVariant("online") << true << QVariant("online");
        QTest::addRow("unknown speech mode") << "speechMode" << QVariant("loud") << false << QVariant("offline");
        QTest::addRow("unknown scenery") << "learningScenery" << QVariant("mars") << false << QVariant("auto");
        QTest::addRow("unknown interface language") << "uiLanguage" << QVariant("xx") << false << QVariant("system");
        QTest::addRow("interface language fr") << "uiLanguage" << QVariant("fr") << true << QVariant("fr");
        QTest::addRow("interface language system") << "uiLanguage" << QVariant("system") << true << QVariant("system");
        // The stored pair is the default de and en-US here, so this write would make both sides
        // the same language.
        QTest::addRow("home equal to other") << "home" << QVariant("en-US") << false << QVariant("de");
        QTest::addRow("home unknown") << "home" << QVariant("xx") << false << QVariant("de");
        // Latin is allowed as a source and as a favourite, but not as a side of the pair, since
        // either side can become the target.
        QTest::addRow("home Latin") << "home" << QVariant("la") << false << QVariant("de");
        QTest::addRow("other a variety of home") << "other" << QVariant("de") << false << QVariant("en-US");
        QTest::addRow("other fr") << "other" << QVariant("fr") << true << QVariant("fr");
        // The dock is off by default, so the menu bar is the last of the two still showing and
        // cannot be switched off.
        QTest::addRow("menu bar off with dock off") << "macShowMenuBar" << QVariant(false) << false << QVariant(true);
        QTest::addRow("dock on") << "macShowDock" << QVariant(1) << true << QVariant(true);
        QTest::addRow("any shortcut text") << "quickShortcut" << QVariant("Meta+Q") << true << QVariant("Meta+Q");
        QTest::addRow("list for a string") << "voice" << QVariant(QStringList{"a"}) << false << QVariant("");
        QTest::addRow("list of codes")
            << "favoriteLanguages" << QVariant(QVariantList{"fr", "it"}) << true << QVariant(QStringList{"fr", "it"});
        // An unknown key must not be added to the preferences: value() then returns an invalid
        // QVariant, which equals the empty one given here.
        QTest::addRow("unknown key") << "colour" << QVariant("red") << false << QVariant();
    }

    void writesAreCheckedAndClamped()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, written);
        QFETCH(bool, accepted);
        QFETCH(QVariant, result);
        SessionFixture fixture;
        auto session = fixture.session();
        QSignalSpy preferencesChanged(session.get(), &Session::preferencesChanged);
        session->preference(key, written);
        // An accepted write signals exactly once even if the value ends up as it was. Writing
        // system over system, or an offline voice of -1 that is clamped to the existing 0, still
        // counts as one change.
        QCOMPARE(preferencesChanged.count(), accepted ? 1 : 0);
        QCOMPARE(session->preferences().value(key), result);
        if (!accepted) {
            // A refused write must not reach the store either, otherwise the next start would load
            // a value this session had rejected. An invalid QVariant means the key was never
            // written.
            QVERIFY(!fixture.stored(key).isValid());
            return;
        }
        // The write is durable at once: a new session loads the same value.
        session.reset();
        QCOMPARE(fixture.session()->preferences().value(key), result);
    }

    // The same rule as for loading, seen from both sides. With the dock on, the menu bar may go
    // off; after that the dock is the last one left, so switching it off is refused and it stays
    // on.
    void dockFirstThenMenuBarOff()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("macShowDock", true);
        session->preference("macShowMenuBar", false);
        QCOMPARE(session->preferences().value("macShowMenuBar"), QVariant(false));
        session->preference("macShowDock", false);
        QCOMPARE(session->preferences().value("macShowDock"), QVariant(true));
    }

    // mock is missing from the default preferences, yet a write is accepted and makes the key
    // appear, unlike other unknown keys such as colour.
    void mockIsAcceptedAndJoinsThePreferences()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("mock", true);
        QCOMPARE(session->preferences().value("mock"), QVariant(true));
    }

    void writingHomeRoutesAnUnpinnedDirectionAtOnce()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QVERIFY(session->importImageText("Bonjour", QString(), directionDetected("fr")));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        // The French text is now in the home language, so its target is the other side, still
        // en-US. Writing other below moves that side to it, and the target follows without a
        // further edit because the direction is not pinned.
        session->preference("home", "fr");
        QCOMPARE(session->direction().home, QStringLiteral("fr"));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QCOMPARE(session->state(), QStringLiteral("typing"));
        session->preference("other", "it");
        QCOMPARE(session->target(), QStringLiteral("it"));
        QVERIFY(session->typingPauseActive());
    }

    void finishGuideStoresTheRevisionOnce()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QSignalSpy preferencesChanged(session.get(), &Session::preferencesChanged);
        session->finishGuide();
        QVERIFY(!session->guidePending());
        QCOMPARE(session->preferences().value("guideRevision"), QVariant(3));
        // The revision is already stored, so the second call must not signal again; the spy counts
        // over both calls.
        session->finishGuide();
        QCOMPARE(preferencesChanged.count(), 1);
    }

    void manualPreferenceStopsTheTypingPause()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->setSource("Hallo");
        QVERIFY(session->typingPauseActive());
        session->preference("manual", true);
        QVERIFY(!session->typingPauseActive());
        // Switching manual off has to start the pause for the text already entered, without
        // waiting for another keystroke.
        session->preference("manual", false);
        QVERIFY(session->typingPauseActive());
    }

    // ---- Saved directions ----

    void directionIsSavedAndRestored()
    {
        SessionFixture fixture;
        {
            // The inner block destroys the first session before the second one is created, so the
            // values checked below can only come from the store.
            const auto session = fixture.session();
            session->chooseSource("fr");
            session->chooseTarget("it");
        }
        const auto session = fixture.session();
        QCOMPARE(session->sourceLanguage(), QStringLiteral("fr"));
        QCOMPARE(session->target(), QStringLiteral("it"));
        QVERIFY(session->pinned());
        const QVariantMap saved = fixture.stored("workspaceDirection").toMap();
        // The detected language belongs to the text and is not saved. Adding it would do more than
        // waste space: loading refuses a map with a sixth key, so the whole saved direction would
        // be lost at the next start.
        QCOMPARE(saved.size(), 5);
        QCOMPARE(saved.value("pinned"), QVariant(true));
        QVERIFY(!saved.contains("detected"));
    }

    // Two varieties of one language are no pair: such a pair would be refused
    // by the saved direction at the next start and reset the user's choices.
    void pairOfOneLanguageIsRefusedSoTheDirectionSurvivesARestart_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("home");
        QTest::addRow("English") << "en-US" << "en-GB";
        QTest::addRow("Portuguese") << "pt-BR" << "pt";
        QTest::addRow("Chinese") << "zh-Hant" << "zh-Hans";
    }

    void pairOfOneLanguageIsRefusedSoTheDirectionSurvivesARestart()
    {
        QFETCH(QString, other);
        QFETCH(QString, home);
        SessionFixture fixture;
        {
            const auto session = fixture.session();
            // other goes first, while home is still de, so this write is accepted. Only the
            // following write of home would form a pair of one language, for example en-GB with
            // en-US.
            session->preference("other", other);
            QSignalSpy preferencesChanged(session.get(), &Session::preferencesChanged);
            session->preference("home", home);
            QCOMPARE(preferencesChanged.count(), 0);
            QVERIFY(!session->choosePreferredPair(home, other));
            // French to Italian differs from the default of auto to en-US, so a saved direction
            // that was refused at the restart would show in the comparisons below.
            session->chooseSource("fr");
            session->chooseTarget("it");
        }
        const auto session = fixture.session();
        QCOMPARE(session->preferences().value("home").toString(), QStringLiteral("de"));
        QCOMPARE(session->direction().other, other);
        QCOMPARE(session->sourceLanguage(), QStringLiteral("fr"));
        QCOMPARE(session->target(), QStringLiteral("it"));
        QVERIFY(session->pinned());

        // The quick workspace keeps to the same rule for its own pair.
        fixture.store("quickPair", QStringList{home, other});
        const auto quick = fixture.session();
        quick->beginQuick();
        // The stored quick pair, for example en-GB and en-US, must not be taken over. The home
        // language comes out as de, the value of the preferences, and the two sides are distinct.
        QVERIFY(Core::distinctPair(quick->direction().home, quick->direction().other));
        QCOMPARE(quick->direction().home, QStringLiteral("de"));
    }

    // One bad field discards all five values, since a partly loaded direction could combine sides
    // that do not fit together. The rows change one thing at a time against the valid map.
    void savedDirectionIsCheckedAsAWhole_data()
    {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<bool>("loaded");
        QTest::addRow("valid") << QVariant(savedDirection("auto", "fr", "it", "fr", true)) << true;
        // Text that reads as a bool, such as "false", is accepted for pinned; "yes" below is not
        // and rejects the map.
        QTest::addRow("pinned as text") << QVariant(savedDirection("auto", "fr", "it", "fr", "false")) << true;
        QTest::addRow("Latin source") << QVariant(savedDirection("la", "fr", "it", "fr", false)) << true;
        // Latin can be translated from but not into, so the same code passes as a source in the
        // row above and fails as a target.
        QTest::addRow("Latin target") << QVariant(savedDirection("auto", "la", "it", "fr", false)) << false;
        QTest::addRow("unknown source") << QVariant(savedDirection("xx", "fr", "it", "fr", false)) << false;
        // The target fr is fine by itself here; the map fails because home and other are both
        // varieties of English.
        QTest::addRow("same language pair") << QVariant(savedDirection("auto", "fr", "en-GB", "en-US", false))
                                            << false;
        QTest::addRow("pinned yes") << QVariant(savedDirection("auto", "fr", "it", "fr", "yes")) << false;
        QVariantMap extra = savedDirection("auto", "fr", "it", "fr", false);
        extra.insert("detected", "fr");
        QTest::addRow("sixth key") << QVariant(extra) << false;
        QVariantMap missing = savedDirection("auto", "fr", "it", "fr", false);
        missing.remove("home");
        QTest::addRow("key missing") << QVariant(missing) << false;
        QTest::addRow("not a map") << QVariant("auto,fr") << false;
    }

    void savedDirectionIsCheckedAsAWhole()
    {
        QFETCH(QVariant, saved);
        QFETCH(bool, loaded);
        SessionFixture fixture;
        fixture.store("workspaceDirection", saved);
        const auto session = fixture.session();
        // The loaded values fr and it differ from the defaults en-US and de, so neither branch can
        // pass by coincidence.
        if (loaded) {
            QCOMPARE(session->target(), QStringLiteral("fr"));
            QCOMPARE(session->direction().home, QStringLiteral("it"));
        } else {
            QCOMPARE(session->target(), QStringLiteral("en-US"));
            QCOMPARE(session->direction().home, QStringLiteral("de"));
            QCOMPARE(session->sourceLanguage(), QStringLiteral("auto"));
        }
    }

    // Without a saved direction the session starts from the preferences: the home language is
    // taken over and the other language becomes the target.
    void directionStartsFromThePreferencePair()
    {
        SessionFixture fixture;
        fixture.store("home", "fr");
        fixture.store("other", "it");
        const auto session = fixture.session();
        QCOMPARE(session->direction().home, QStringLiteral("fr"));
        QCOMPARE(session->target(), QStringLiteral("it"));
    }

    // ---- Choosing languages ----

    void chooseSourceRoutesAFixedSource_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addRow("auto keeps the target") << false << "auto" << "en-US";
        // With the pair de and en-US, a source of either side sends the target to the opposite
        // side. British English counts as the English side, so the target becomes de, although
        // en-GB is not literally the stored code.
        QTest::addRow("English goes home") << false << "en-GB" << "de";
        QTest::addRow("home goes to other") << false << "de" << "en-US";
        QTest::addRow("pinned keeps the target") << true << "en-GB" << "fr";
        QTest::addRow("unknown code refused") << false << "xx" << "en-US";
    }

    void chooseSourceRoutesAFixedSource()
    {
        QFETCH(bool, pinned);
        QFETCH(QString, source);
        QFETCH(QString, target);
        SessionFixture fixture;
        const auto session = fixture.session();
        // Choosing a target pins it, and this has to happen before the source is chosen. The en-GB
        // row shows the difference: unpinned it leads to de, pinned it stays at fr.
        if (pinned)
            session->chooseTarget("fr");
        session->chooseSource(source);
        QCOMPARE(session->target(), target);
    }

    // A chosen target moves to the front and the list holds five codes at most. Starting from de,
    // en-US, fr, the three choices give pl, es, it, de, en-US, and fr drops off the end. Choosing
    // de again moves it forward instead of adding it twice, so the length stays five.
    void chosenTargetsLeadTheRecentLanguages()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        for (const char *code : {"it", "es", "pl"})
            session->chooseTarget(code);
        QCOMPARE(session->preferences().value("recentLanguages").toStringList(),
                 QStringList({"pl", "es", "it", "de", "en-US"}));
        session->chooseTarget("de");
        QCOMPARE(session->preferences().value("recentLanguages").toStringList(),
                 QStringList({"de", "pl", "es", "it", "en-US"}));
        QVERIFY(session->pinned());
    }

    void chooseTargetRefusesCodesOutsideTheTable()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QSignalSpy changed(session.get(), &Session::changed);
        session->chooseTarget("la");
        // Codes are matched with their case, so "EN" is not read as English. A refused code must
        // leave no trace: no signal and no pin.
        session->chooseTarget("EN");
        QCOMPARE(changed.count(), 0);
        QVERIFY(!session->pinned());
    }

    void favoriteTogglesACode()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->favorite("it");
        QCOMPARE(session->preferences().value("favoriteLanguages").toStringList(), QStringList({"de", "en-US", "it"}));
        session->favorite("it");
        QCOMPARE(session->preferences().value("favoriteLanguages").toStringList(), QStringList({"de", "en-US"}));
        // A favourite may be a language that can only be a source, so Latin is added. auto is no
        // language and is ignored.
        session->favorite("la");
        session->favorite("auto");
        QCOMPARE(session->preferences().value("favoriteLanguages").toStringList(), QStringList({"de", "en-US", "la"}));
    }

    // The quick target has to form a pair with the language of the text. French text sent to de
    // does not fit the pair de and en-US, so the pair becomes fr and de and is stored as
    // quickPair. Asking for French itself, the language of the text, ends with home de and the
    // target fr pinned.
    void quickTargetRepairsThePairAroundTheText()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->importImageText("Bonjour", QString(), directionDetected("fr"));
        session->chooseQuickTarget("de");
        QCOMPARE(session->direction().home, QStringLiteral("fr"));
        QCOMPARE(session->direction().other, QStringLiteral("de"));
        QCOMPARE(session->target(), QStringLiteral("de"));
        QCOMPARE(session->preferences().value("quickPair").toStringList(), QStringList({"fr", "de"}));

        session->importImageText("Bonjour", QString(), directionDetected("fr"));
        session->chooseQuickTarget("fr");
        QCOMPARE(session->direction().home, QStringLiteral("de"));
        QCOMPARE(session->target(), QStringLiteral("fr"));
        QVERIFY(session->pinned());
    }

    // Returning to automatic clears the fixed source and the pin, but the target stays at it. The
    // text is still waiting, so the typing pause has to run again.
    void automaticDirectionFollowsThePreferences()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->chooseSource("fr");
        session->chooseTarget("it");
        session->setSource("Hallo");
        session->useAutomaticDirection();
        QCOMPARE(session->sourceLanguage(), QStringLiteral("auto"));
        QVERIFY(!session->pinned());
        QCOMPARE(session->target(), QStringLiteral("it"));
        QVERIFY(session->typingPauseActive());
    }

    void followPairUnpinsAndRoutes()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->importImageText("Hallo", "Hello", directionDetected("de"));
        session->chooseTarget("fr");
        // The text is German, the home language, so following the pair replaces the chosen fr with
        // the other side, en-US.
        session->followPair();
        QVERIFY(!session->pinned());
        QCOMPARE(session->target(), QStringLiteral("en-US"));
    }

    void preferredPairSetsAnAutomaticDirectionWithoutTranslating()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->setSource("Hallo");
        // Both codes are English, so the call returns false. The pair accepted next takes its
        // first language as home and its second as the target.
        QVERIFY(!session->choosePreferredPair("en-GB", "en-US"));
        QVERIFY(session->choosePreferredPair("fr", "de"));
        QCOMPARE(session->target(), QStringLiteral("de"));
        QCOMPARE(session->sourceLanguage(), QStringLiteral("auto"));
        // Although text is waiting, choosing a pair must not start a translation. This differs
        // from useAutomaticDirection(), which does start the pause.
        QVERIFY(!session->typingPauseActive());
        QCOMPARE(fixture.stored("home").toString(), QStringLiteral("fr"));
        QCOMPARE(fixture.stored("other").toString(), QStringLiteral("de"));
    }

    // ---- Swapping ----

    void swapWhileTypingExchangesTheLanguagesAndUndoRestores()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->importImageText("Hallo", QString(), directionDetected("de"));
        QVERIFY(session->canSwap());
        QSignalSpy toasts(session.get(), &Session::toast);
        session->swap();
        QCOMPARE(session->source(), QStringLiteral("Hallo"));
        QCOMPARE(session->sourceLanguage(), QStringLiteral("en-US"));
        QCOMPARE(session->target(), QStringLiteral("de"));
        QVERIFY(session->pinned());
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("swapped"));
        QVERIFY(session->canUndoSwap());
        QCOMPARE(session->undoKind(), QStringLiteral("swap"));

        session->undoSwap();
        QVERIFY(!session->canUndoSwap());
        QCOMPARE(session->sourceLanguage(), QStringLiteral("auto"));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QCOMPARE(session->state(), QStringLiteral("typing"));
        QVERIFY(session->typingPauseActive());
    }

    // With a finished translation the texts move too: Hello becomes the source and the output is
    // emptied. Undo brings back both texts and the complete state, so no pause may start; the
    // translation is already there.
    void swapAfterACompleteTranslationMakesItTheSource()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->importImageText("Hallo", "Hello", directionDetected("de"));
        session->swap();
        QCOMPARE(session->source(), QStringLiteral("Hello"));
        QCOMPARE(session->output(), QString());
        session->undoSwap();
        QCOMPARE(session->source(), QStringLiteral("Hallo"));
        QCOMPARE(session->output(), QStringLiteral("Hello"));
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QVERIFY(!session->typingPauseActive());
    }

    void swapOfAnOverlongTranslationOpensTheReview()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        // 6000 characters are more than swap() accepts as a source. The text goes to the review as
        // captureText() instead, and the current source and its finished state must stay
        // untouched.
        const QString longText(6000, QLatin1Char('a'));
        session->importImageText("Hallo", longText, directionDetected("de"));
        QSignalSpy review(session.get(), &Session::reviewRequested);
        session->swap();
        QCOMPARE(review.count(), 1);
        QCOMPARE(session->captureText(), longText);
        QCOMPARE(session->source(), QStringLiteral("Hallo"));
        QCOMPARE(session->state(), QStringLiteral("complete"));
    }

    void latinCannotBeSwapped()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->importImageText("Carpe diem", QString(), directionDetected("la"));
        QVERIFY(!session->canSwap());
        QSignalSpy changed(session.get(), &Session::changed);
        session->swap();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(session->sourceLanguage(), QStringLiteral("auto"));
        // The import left its own undo step of kind transfer. A refused swap must not replace it,
        // or the user could no longer take back the import.
        QCOMPARE(session->undoKind(), QStringLiteral("transfer"));
    }

    void directionPropertiesDescribeTheDetection_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<bool>("sameLanguage");
        QTest::addColumn<bool>("sourceMismatch");
        QTest::addColumn<QString>("automaticTarget");
        QTest::addRow("German text") << "auto" << "de" << false << false << "en-US";
        // The detected en-GB and the target en-US are the same language, so sameLanguage is set.
        // The automatic target points to de, the side of the pair that would give a real
        // translation.
        QTest::addRow("English into English") << "auto" << "en-GB" << true << false << "de";
        QTest::addRow("undetermined") << "auto" << "und" << false << false << "en-US";
        // A mismatch needs a fixed source: fr is set but de is detected. With auto there is
        // nothing to contradict, which is why the rows above expect false.
        QTest::addRow("fixed source differs") << "fr" << "de" << false << true << "en-US";
    }

    void directionPropertiesDescribeTheDetection()
    {
        QFETCH(QString, source);
        QFETCH(QString, detected);
        QFETCH(bool, sameLanguage);
        QFETCH(bool, sourceMismatch);
        QFETCH(QString, automaticTarget);
        SessionFixture fixture;
        const auto session = fixture.session();
        Core::Direction direction = directionDetected(detected);
        direction.source = source;
        session->importImageText("text", "Text", direction);
        QCOMPARE(session->sameLanguage(), sameLanguage);
        QCOMPARE(session->sourceMismatch(), sourceMismatch);
        QCOMPARE(session->automaticTarget(), automaticTarget);
        // No row counts as a dialect conversion, not even British English into the default
        // American target, where sameLanguage is true.
        QVERIFY(!session->dialectConversion());
    }

    // ---- Formality ----

    void formalityBelongsToThePairWhicheverSideIsHome()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QCOMPARE(session->formality(), QStringLiteral("preserve"));
        session->setFormality("formal");
        QCOMPARE(session->formality(), QStringLiteral("formal"));
        // The wording is kept per pair under one key, here de:en-US, whichever side is home. After
        // the pair is turned round below, the same entry is found; fr with de has no entry and
        // gives preserve.
        QCOMPARE(fixture.stored("wordingByPair").toMap().value("de:en-US").toString(), QStringLiteral("formal"));
        QVERIFY(session->choosePreferredPair("en-US", "de"));
        QCOMPARE(session->formality(), QStringLiteral("formal"));
        QVERIFY(session->choosePreferredPair("fr", "de"));
        QCOMPARE(session->formality(), QStringLiteral("preserve"));
    }

    void storedFormalityKeysAreNormalised_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("formality");
        // de:en normalises to de:en-US, so both entries mean the same pair. The key already in
        // normal form wins, although de:en comes first in the map.
        QTest::addRow("normal key wins") << QVariantMap{{"de:en", "informal"}, {"de:en-US", "formal"}} << "formal";
        QTest::addRow("order of the pair") << QVariantMap{{"en-US:de", "informal"}} << "informal";
        QTest::addRow("unknown value") << QVariantMap{{"de:en-US", "polite"}} << "preserve";
        // Neither key is in normal form and both become de:en-US. The first in the sorted map
        // decides: de:en comes before en:de, so the result is informal.
        QTest::addRow("first in key order") << QVariantMap{{"de:en", "informal"}, {"en:de", "formal"}} << "informal";
    }

    void storedFormalityKeysAreNormalised()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, formality);
        SessionFixture fixture;
        fixture.store("wordingByPair", stored);
        const auto session = fixture.session();
        QCOMPARE(session->formality(), formality);
    }

    void repeatedFormalityChangesNothing()
    {
        SessionFixture fixture;
        fixture.store("wordingByPair", QVariantMap{{"de:en-US", "polite"}});
        const auto session = fixture.session();
        session->setSource("Hallo");
        // The spy starts after setSource(), so the signal of that edit is not counted.
        QSignalSpy changed(session.get(), &Session::changed);
        // The stored "polite" is unknown and already reads as preserve, so setting preserve
        // changes nothing, and casual is refused as unknown. Of the two formal calls only the
        // first is a change, which gives the single signal expected below.
        session->setFormality("preserve");
        session->setFormality("casual");
        QCOMPARE(changed.count(), 0);
        session->setFormality("formal");
        session->setFormality("formal");
        QCOMPARE(changed.count(), 1);
        QVERIFY(session->typingPauseActive());
    }

    void requestOptionsFollowThePinnedFlag()
    {
        SessionFixture fixture;
        QJsonObject tools = TranslationTools::empty();
        QJsonObject glossary = {{"id", "g"}, {"name", "Terms"}, {"enabled", true},
                                {"entries", QJsonArray{glossaryEntry("a", "de", "en-US", "Haus", "house"),
                                                       glossaryEntry("b", "en", "de", "car", "Wagen")}}};
        tools.insert("glossaries", QJsonArray{glossary});
        // The glossary file has to be in the fixture's folder before the session is created; the
        // size check after that confirms the session has loaded it.
        QVERIFY(TranslationTools::save(tools, fixture.folder() + "/translation-tools.bin"));
        const auto session = fixture.session();
        QCOMPARE(session->translationTools().value("glossaries").toList().size(), 1);
        // While the direction is not pinned, the text may turn out to be either side of the pair.
        // Both entries are therefore sent: de to en-US and en to de.
        QCOMPARE(session->translationOptions("x").options.value("glossary").toArray().size(), 2);
        // Pinning en-US settles the direction although the target itself does not change. The
        // entry into de can no longer apply, so only Haus to house remains.
        session->chooseTarget("en-US");
        const QJsonArray pinned = session->translationOptions("x").options.value("glossary").toArray();
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(pinned.at(0).toObject().value("target").toString(), QStringLiteral("house"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SessionPreferencesTest)
#include "tst_sessionpreferences.moc"
