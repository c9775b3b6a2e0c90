/*
 * Tests how a session's interface language becomes working translations. Where the installed chain
 * matters, a test sets uiLanguage on a fresh session and builds an InterfaceTranslation, which
 * installs its translators for as long as it lives. The static functions of InterfaceTranslator
 * are called directly, without a session. Translators belong to the one application object, so a
 * translation must end with its test, or its texts would leak into the next.
 */
#include "app/interfacetranslation.h"
#include "app/interfacetranslator.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the language-change events that every (re)installation sends.
class LanguageChanges : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

class InterfaceTranslatorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the INI files settings-1.ini, settings-2.ini and so on, so that a language stored by
    // one test or row is not read back by the next.
    int m_settingsCount = 0;

    // A fresh session with its own INI settings and the interface language set.
    std::unique_ptr<Session> session(const QString &uiLanguage)
    {
        auto result = std::make_unique<Session>(
            nullptr, QUrl(), QByteArray(),
            m_dir.filePath(QStringLiteral("settings-%1.ini").arg(++m_settingsCount)));
        result->preference(QStringLiteral("uiLanguage"), uiLanguage);
        return result;
    }

private slots:
    void initTestCase()
    {
        // Keeps standard locations away from the user's real ones; it has to be set before a
        // session looks up a path.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void catalogCodeFollowsQtNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        // The script decides the region here: zh-Hans names no region, yet the code must be zh_CN,
        // the form used in catalog file names such as qtbase_zh_TW.qm.
        QTest::addRow("simplified Chinese") << "zh-Hans" << "zh_CN";
        QTest::addRow("traditional Chinese") << "zh-Hant" << "zh_TW";
        QTest::addRow("Brazilian Portuguese") << "pt-BR" << "pt_BR";
        // English loses its region, so en-GB and en-US both give en, while pt-BR keeps it and
        // gives pt_BR.
        QTest::addRow("British English") << "en-GB" << "en";
        QTest::addRow("American English") << "en-US" << "en";
        QTest::addRow("Portuguese") << "pt" << "pt";
        QTest::addRow("German") << "de" << "de";
    }

    void catalogCodeFollowsQtNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QCOMPARE(InterfaceTranslator::catalogCode(language), code);
    }

    void qtCatalogsInstalledForLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("qtbase");
        QTest::addColumn<QString>("qtdeclarative");
        QTest::addRow("en-GB: empty English catalogs")
            << "en-GB" << ":/assets/i18n/qtbase_en.qm" << ":/assets/i18n/qtdeclarative_en.qm";
        // An empty name means that no catalog is installed. Plain pt must not fall back to the
        // Brazilian files, although they exist.
        QTest::addRow("pt: none") << "pt" << "" << "";
        QTest::addRow("pt-BR") << "pt-BR" << ":/assets/i18n/qtbase_pt_BR.qm" << ":/assets/i18n/qtdeclarative_pt_BR.qm";
        QTest::addRow("zh-Hant") << "zh-Hant" << ":/assets/i18n/qtbase_zh_TW.qm" << ":/assets/i18n/qtdeclarative_zh_TW.qm";
        // The two catalogs are looked up separately: a missing qtdeclarative file must not keep
        // qtbase from being installed.
        QTest::addRow("cs: base only") << "cs" << ":/assets/i18n/qtbase_cs.qm" << "";
        QTest::addRow("el: none") << "el" << "" << "";
    }

    void qtCatalogsInstalledForLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, qtbase);
        QFETCH(QString, qtdeclarative);
        auto s = session(language);
        QCOMPARE(s->interfaceLocale(), language);
        InterfaceTranslation translation(s.get(), nullptr);
        QCOMPARE(translation.language(), language);
        QCOMPARE(translation.qtbaseCatalog(), qtbase);
        QCOMPARE(translation.qtdeclarativeCatalog(), qtdeclarative);
    }

    void traditionalChineseSetsDefaultLocale()
    {
        auto s = session(QStringLiteral("zh-Hant"));
        InterfaceTranslation translation(s.get(), nullptr);
        // QLocale() without arguments is the program's default locale, which building the
        // translation must have set. The script tells traditional from simplified Chinese.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().script(), QLocale::TraditionalHanScript);
    }

    void chainAsksQtCatalogsThenOurs()
    {
        auto s = session(QStringLiteral("de"));
        {
            // The inner block ends the translation while the session still lives, so the checks
            // after it show what its destructor takes back.
            InterfaceTranslation translation(s.get(), nullptr);
            QCOMPARE(translated("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
            // A catalog text in a Qt context is answered by the program's catalogs.
            QCOMPARE(translated("QQuickTextArea", "German"), QStringLiteral("Deutsch"));
        }
        // Destroyed: nothing is translated any more.
        QCOMPARE(translated("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(translated("QQuickTextArea", "German"), QStringLiteral("German"));
    }

    void languageWithoutQtCatalogIsServedByOurs()
    {
        auto s = session(QStringLiteral("pt"));
        InterfaceTranslation translation(s.get(), nullptr);
        QCOMPARE(translated("QLineEdit", "German"), QStringLiteral("Alemão"));
        // Neither Qt nor the program has this text in Portuguese.
        QCOMPARE(translated("QPlatformTheme", "Restore Defaults"), QStringLiteral("Restore Defaults"));
    }

    void onlyQtControlContextsAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<bool>("answered");
        QTest::addRow("Qt Quick prefix") << QByteArray("QQuickAbstractButton") << true;
        QTest::addRow("line edit") << QByteArray("QLineEdit") << true;
        QTest::addRow("text control") << QByteArray("QTextControl") << true;
        QTest::addRow("platform theme") << QByteArray("QPlatformTheme") << true;
        QTest::addRow("button box") << QByteArray("QDialogButtonBox") << true;
        QTest::addRow("file dialog") << QByteArray("QFileDialog") << false;
        // QQuick is matched as a prefix but the other contexts as whole names, so one extra letter
        // is enough to be refused.
        QTest::addRow("line edit prefix only") << QByteArray("QLineEditX") << false;
        QTest::addRow("lower case") << QByteArray("qquickbutton") << false;
        // A default-constructed QByteArray is null, and the test below turns it into a null
        // context pointer.
        QTest::addRow("empty") << QByteArray() << false;
    }

    void onlyQtControlContextsAreAnswered()
    {
        QFETCH(QByteArray, context);
        QFETCH(bool, answered);
        const QString answer = InterfaceTranslator::answer(QStringLiteral("de"),
                                                           context.isNull() ? nullptr : context.constData(),
                                                           "German");
        QCOMPARE(answer, answered ? QStringLiteral("Deutsch") : QString());
        // QCOMPARE treats a null and an empty QString as equal, so null is checked separately. Qt
        // asks the next translator only when the answer is null.
        QCOMPARE(answer.isNull(), !answered);
    }

    void mnemonicIsDroppedFromLookupAndAnswer()
    {
        QCOMPARE(InterfaceTranslator::answer(QStringLiteral("de"), "QLineEdit", "&German"), QStringLiteral("Deutsch"));
        // The ampersand goes wherever it stands: Ger&man is looked up as German.
        QCOMPARE(InterfaceTranslator::answer(QStringLiteral("de"), "QLineEdit", "Ger&man"), QStringLiteral("Deutsch"));
    }

    void unknownOrUnchangedTextLetsQtAskOn()
    {
        // Unknown to the catalogs, and a catalog answer equal to the text itself.
        QVERIFY(InterfaceTranslator::answer(QStringLiteral("de"), "QLineEdit", "No such text").isNull());
        // The English answer would be German again, the same as the source text, so null is
        // returned instead.
        QVERIFY(InterfaceTranslator::answer(QStringLiteral("en-US"), "QLineEdit", "German").isNull());
        QVERIFY(InterfaceTranslator::answer(QStringLiteral("de"), "QLineEdit", nullptr).isNull());
    }

    void translatorIsNeverEmpty()
    {
        InterfaceTranslator translator(nullptr);
        // A QTranslator with no file loaded calls itself empty, and installTranslator() then
        // returns false and sends no language change. This one computes its answers, so it must
        // deny being empty.
        QVERIFY(!translator.isEmpty());
        QVERIFY(translator.translate("QLineEdit", "German").isNull());
    }

    void reinstalledOnlyWhenTheLanguageChanges()
    {
        auto s = session(QStringLiteral("system"));
        const QString resolved = s->interfaceLocale();
        InterfaceTranslation translation(s.get(), nullptr);
        LanguageChanges changes;
        // Installed after the translation was built, so the first installation is not counted.
        qApp->installEventFilter(&changes);

        // "system" already resolves to this language: nothing is reinstalled.
        s->preference(QStringLiteral("uiLanguage"), resolved);
        QCOMPARE(s->interfaceLocale(), resolved);
        QCOMPARE(changes.count, 0);
        // Back to "system", and another preference: still the same language.
        s->preference(QStringLiteral("uiLanguage"), QStringLiteral("system"));
        s->preference(QStringLiteral("manual"), true);
        QCOMPARE(changes.count, 0);

        // Must differ from the resolved language to force a change: fr on a German system,
        // otherwise de. Both have a qtbase catalog, which the last check relies on.
        const QString other = resolved == QStringLiteral("de") ? QStringLiteral("fr") : QStringLiteral("de");
        s->preference(QStringLiteral("uiLanguage"), other);
        QVERIFY(changes.count > 0);
        QCOMPARE(translation.language(), other);
        QCOMPARE(translation.qtbaseCatalog(), QStringLiteral(":/assets/i18n/qtbase_") + other + QStringLiteral(".qm"));
        qApp->removeEventFilter(&changes);
    }
};

QTEST_MAIN(InterfaceTranslatorTest)
#include "tst_interfacetranslator.moc"
