#include "core/languages.h"
#include "core/localization.h"

#include <QDebug>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QJsonObject>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

QFont interfaceFont()
{
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(14);
    return font;
}

// Whether `text`, laid out on one line in the interface font after the fallback
// the platform's font configuration chooses, has no missing glyph (index 0).
bool layoutHasNoMissingGlyph(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(text, interfaceFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0))
            return false;
    }
    return true;
}

// Whether some installed face, the interface font first, has a glyph for `c`
// and the layout finds it. Qt lays a script no face covers out with stand-in
// glyphs that are not index 0 (Devanagari does), so the layout alone cannot tell.
bool drawable(char32_t c)
{
    static const QList<QRawFont> faces = [] {
        QList<QRawFont> list{QRawFont::fromFont(interfaceFont())};
        for (const QString &family : QFontDatabase::families())
            list.append(QRawFont::fromFont(QFont(family)));
        return list;
    }();
    static QHash<char32_t, bool> known;
    const auto cached = known.constFind(c);
    if (cached != known.constEnd())
        return *cached;
    const bool found = std::any_of(faces.begin(), faces.end(),
                                   [c](const QRawFont &face) { return face.isValid() && face.supportsCharacter(c); })
        && layoutHasNoMissingGlyph(QString::fromUcs4(&c, 1));
    known.insert(c, found);
    return found;
}

// The characters of `text` no face draws ("U+0939 ..."); empty when it is drawn.
QString undrawable(const QString &text)
{
    QString found;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (QChar::isSpace(c) || category == QChar::Other_Format || category == QChar::Other_Control)
            continue;
        if (drawable(c))
            continue;
        const QString name = QStringLiteral("U+%1 ").arg(uint(c), 4, 16, QLatin1Char('0'));
        if (!found.contains(name))
            found += name;
    }
    if (found.isEmpty() && !layoutHasNoMissingGlyph(text))
        found = QStringLiteral("a missing glyph in the laid-out text");
    return found;
}

// Long lists are cut short in a failure message, so each fault gets a line of its own.
bool reportNone(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning().noquote() << "no font draws" << fault;
    return faults.isEmpty();
}

} // namespace

class InterfaceGlyphsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyNativeLanguageNameIsDrawn();
    void everyCatalogTextIsDrawn();
};

void InterfaceGlyphsTest::initTestCase()
{
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Geist.ttf")) >= 0);
    QCOMPARE(QFontInfo(interfaceFont()).family(), QStringLiteral("Geist"));
}

void InterfaceGlyphsTest::everyNativeLanguageNameIsDrawn()
{
    QStringList faults;
    for (const Core::LanguageRow &row : Core::languageTable()) {
        const QString name = QString::fromUtf8(row.nativeName);
        const QString missing = undrawable(name);
        if (!missing.isEmpty())
            faults.append(QString::fromUtf8(row.code) + QStringLiteral(" \"") + name + QStringLiteral("\": ") + missing);
    }
    QVERIFY2(reportNone(faults), "a native language name shows missing glyphs");
}

void InterfaceGlyphsTest::everyCatalogTextIsDrawn()
{
    QStringList faults;
    for (const QString &code : Localization::codes()) {
        const QJsonObject catalog = Localization::catalog(code);
        QVERIFY2(!catalog.isEmpty(), qPrintable(code));
        int failing = 0;
        for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it) {
            const QString text = it.value().toString();
            const QString missing = undrawable(text);
            if (missing.isEmpty())
                continue;
            // A few examples per language say enough; a missing script fails them all.
            if (++failing <= 3)
                faults.append(code + QStringLiteral(" \"") + text + QStringLiteral("\": ") + missing);
        }
        if (failing > 3)
            faults.append(code + QStringLiteral(": ") + QString::number(failing) + QStringLiteral(" texts in all"));
    }
    QVERIFY2(reportNone(faults), "catalog texts show missing glyphs");
}

QTEST_MAIN(InterfaceGlyphsTest)
#include "tst_interfaceglyphs.moc"
