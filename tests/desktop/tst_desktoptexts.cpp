#include "core/localization.h"

#include <QTest>

// Every text the tray, its notice and the window menu show is translated in
// every interface catalog (main catalog and the desktop fragment together).
class DesktopTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogTranslatesTheDesktopTexts();
};

void DesktopTextsTest::everyCatalogTranslatesTheDesktopTexts()
{
    const QList<QPair<QString, QString>> texts{{"Open Sarvel", "Sarvel öffnen"},
        {"Quick translation", "Schnellübersetzung"}, {"Settings…", "Einstellungen…"},
        {"Quit Sarvel", "Sarvel beenden"}, {"Sarvel is still running", "Sarvel läuft weiter"},
        {"Open the tray menu and choose Quit to exit.", "Öffne das Menü im Infobereich und wähle Beenden."},
        {"Minimize", "Minimieren"}, {"Close", "Schließen"}, {"Translate selection", "Auswahl übersetzen"},
        {"Disable selection button", "Auswahl-Schaltfläche deaktivieren"}};
    const QStringList codes = Localization::codes();
    QCOMPARE(codes.size(), 32);
    for (const QString& code : codes) {
        for (const auto& [english, german] : texts) {
            // A miss falls back to the English text, which no other language shows.
            const QString shown = Localization::text(code, english, german);
            const bool englishCatalog = code.startsWith(QLatin1String("en"));
            QVERIFY2(!shown.trimmed().isEmpty() && (englishCatalog || shown != english),
                qPrintable(code + QStringLiteral(": ") + english));
            if (code == QLatin1String("de"))
                QCOMPARE(shown, german);
        }
    }
}

QTEST_GUILESS_MAIN(DesktopTextsTest)
#include "tst_desktoptexts.moc"
