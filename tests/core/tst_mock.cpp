/*
 * Drives Provider in its mock mode, chosen by passing true as the second argument of start, and
 * checks mockLanguage and mockText directly through data tables. The Provider tests attach a
 * SignalLog, start a Request, let the event loop run and compare the logged lines. The log has to
 * exist before start, because the started line, and for streamed text the routing line, is emitted
 * inside that call. The 35 ms and 350 ms delays are checked as lower bounds, so a slow machine
 * does not fail them.
 */
#include "core/mocktranslation.h"
#include "core/provider.h"
#include "support/signallog.h"
#include "support/requests.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTest>

using TestSupport::SignalLog;

namespace {

const QString germanExample = QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?");
const QString englishExample = QStringLiteral("Good morning! Can we move our meeting to tomorrow?");

Request request(quint64 id, const QString &text)
{
    return TestSupport::textRequest(id, text);
}

} // namespace

class MockTest : public QObject
{
    Q_OBJECT

private slots:
    void detectsByWordStems_data();
    void detectsByWordStems();
    void translatesOnlyTheExamples_data();
    void translatesOnlyTheExamples();
    void textStreamsThreeUnitsEvery35Ms();
    void unknownTargetFailsAfter350Ms();
    void imageBlocksAreTranslatedTogether();
    void imageWithAnUnknownBlockFails();
    void insightFailsOnTheNextTurn();
    void restartStopsTheOldStream();
    void mockIsUsedWhenAskedEvenWithAToken();
};

void MockTest::detectsByWordStems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addRow("Danke") << "Vielen Danke" << "de";
    QTest::addRow("Thanks") << "Thanks a lot" << "en";
    QTest::addRow("Bonjour") << "Bonjour" << "und";
    // The English word stands first, yet the result is de: word order does not decide, the German
    // stem wins.
    QTest::addRow("both, German first") << "Morning hallo" << "de";
    // Matching the stem needs Unicode case folding, since folding ASCII letters alone would leave
    // the Ü as it is.
    QTest::addRow("upper-case umlaut stem") << "ÜBERSETZUNG" << "de";
    QTest::addRow("empty") << "" << "und";
}

void MockTest::detectsByWordStems()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    QCOMPARE(Core::mockLanguage(text), language);
}

// An empty translation means that the mock has none. QCOMPARE treats a null and an empty QString
// as equal, so either passes.
void MockTest::translatesOnlyTheExamples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("translation");
    QTest::addRow("German sentence into en-US") << germanExample << "en-US" << englishExample;
    QTest::addRow("German sentence into de") << "  " + germanExample + "\n" << "de" << germanExample;
    QTest::addRow("English sentence into de-AT") << englishExample << "de-AT" << germanExample;
    QTest::addRow("English sentence into en-GB") << englishExample << "en-GB" << englishExample;
    // The long sentences must match in case, while hello world below matches in mixed case too.
    QTest::addRow("sentence differing in case") << englishExample.toLower() << "de" << QString();
    QTest::addRow("hello WORLD into de") << "  hello WORLD " << "de" << "Hallo Welt";
    // Into its own language the text comes back trimmed but otherwise as typed, so WORLD stays in
    // capitals.
    QTest::addRow("hello WORLD into en") << "  hello WORLD " << "en" << "hello WORLD";
    QTest::addRow("HALLO welt into en-US") << "HALLO welt" << "en-US" << "Hello world";
    QTest::addRow("German sentence into fr") << germanExample << "fr" << QString();
    QTest::addRow("target case matters") << germanExample << "EN" << QString();
    QTest::addRow("other text") << "Hallo Welt!" << "en-US" << QString();
}

void MockTest::translatesOnlyTheExamples()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QString, translation);
    QCOMPARE(Core::mockText(text, target), translation);
}

void MockTest::textStreamsThreeUnitsEvery35Ms()
{
    Provider provider;
    SignalLog log(&provider);
    QList<qint64> times;
    QElapsedTimer clock;
    QObject context;
    // The context is declared last and so destroyed first, which cuts the connection before the
    // captured locals go away.
    connect(&provider, &Provider::chunk, &context, [&] { times.append(clock.elapsed()); });
    clock.start();
    provider.start(request(1, QStringLiteral("Hallo Welt")), true);
    // Routing comes at once, inside start.
    QCOMPARE(log.lines, QStringList({"started 1", "routing 1 de en-US"}));
    QVERIFY(log.waitForFinal());
    // Eleven characters in steps of three end at 3, 6, 9 and 11, hence four chunks, each holding
    // the text so far.
    QCOMPARE(log.lines, QStringList({"started 1", "routing 1 de en-US", "chunk 1 Hel", "chunk 1 Hello ",
                                     "chunk 1 Hello wor", "chunk 1 Hello world",
                                     "complete 1 Hello world de"}));
    QCOMPARE(times.size(), 4);
    // The bounds are 30, 65, 100 and 135 ms; the 5 ms of slack allow for a timer that fires a
    // little early.
    for (int i = 0; i < times.size(); ++i)
        QVERIFY2(times.at(i) >= 35 * (i + 1) - 5, qPrintable(QString::number(times.at(i))));
}

void MockTest::unknownTargetFailsAfter350Ms()
{
    Provider provider;
    SignalLog log(&provider);
    Request french = request(2, germanExample);
    // A German source goes into otherLanguage, so this makes fr the target, for which the mock has
    // no translation.
    french.otherLanguage = QStringLiteral("fr");
    QElapsedTimer clock;
    clock.start();
    provider.start(french, true);
    QCOMPARE(log.lines, QStringList({"started 2"}));
    QVERIFY(log.waitForFinal());
    QVERIFY(clock.elapsed() >= 340);
    QCOMPARE(log.lines, QStringList({"started 2", "failed 2 mock 0 "}));
}

void MockTest::imageBlocksAreTranslatedTogether()
{
    Provider provider;
    SignalLog log(&provider);
    // Read as a whole the source counts as German, so the target is en-US and the second block,
    // already English, returns unchanged.
    Request image = request(3, QStringLiteral("Hallo Welt\nHello world"));
    image.imageBlocks = {QStringLiteral("Hallo Welt"), QStringLiteral("Hello world")};
    QElapsedTimer clock;
    clock.start();
    provider.start(image, true);
    QVERIFY(log.waitForFinal());
    QVERIFY(clock.elapsed() >= 340);
    QCOMPARE(log.lines, QStringList({"started 3", "routing 3 de en-US", "image 3 Hello world|Hello world de"}));
}

// One block without a translation fails the whole request; the two known blocks are not reported,
// nor is a routing.
void MockTest::imageWithAnUnknownBlockFails()
{
    Provider provider;
    SignalLog log(&provider);
    Request image = request(4, QStringLiteral("Hallo Welt\nHello world\nBonjour"));
    image.imageBlocks = {QStringLiteral("Hallo Welt"), QStringLiteral("Hello world"), QStringLiteral("Bonjour")};
    provider.start(image, true);
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.lines, QStringList({"started 4", "failed 4 mock 0 "}));
}

void MockTest::insightFailsOnTheNextTurn()
{
    Provider provider;
    SignalLog log(&provider);
    Request insight = request(5, QStringLiteral("Hallo Welt"));
    insight.insight = {{QStringLiteral("kind"), QStringLiteral("explain")}};
    provider.start(insight, true);
    QCOMPARE(log.lines, QStringList({"started 5"}));
    // The limit of 100 ms lies well below the 350 ms of the other mock failures, so an insight
    // that waited as long would not pass.
    QVERIFY(log.waitForFinal(100));
    QCOMPARE(log.lines, QStringList({"started 5", "failed 5 mock 0 "}));
}

void MockTest::restartStopsTheOldStream()
{
    Provider provider;
    SignalLog log(&provider);
    provider.start(request(6, germanExample), true);
    // Four lines are started, routing and two chunks. The full translation has 50 characters, or
    // 17 chunks, so the stream is still far from its end.
    QVERIFY(QTest::qWaitFor([&] { return log.lines.size() >= 4; }, 2000));
    provider.start(request(7, QStringLiteral("hello world")), true);
    const qsizetype restarted = log.lines.size();
    QVERIFY(log.waitForFinal());
    // Nearly three intervals of 35 ms, enough for a surviving stream of request 6 to show itself.
    QTest::qWait(100);
    const QStringList after = log.lines.mid(restarted);
    QVERIFY(after.filter(QStringLiteral(" 6 ")).isEmpty());
    QCOMPARE(after.last(), QStringLiteral("complete 7 Hallo Welt en"));
    // The search covers nested children too, so a stream timer left under the provider would raise
    // the count.
    QCOMPARE(provider.findChildren<QTimer *>().size(), 2); // watchdog and silence timer only
}

void MockTest::mockIsUsedWhenAskedEvenWithAToken()
{
    // An address nothing listens on: the mock must not even try it.
    Provider provider(nullptr, QUrl(QStringLiteral("http://127.0.0.1:9/api/translate")), "token");
    SignalLog log(&provider);
    provider.start(request(8, QStringLiteral("hello world")), true);
    QVERIFY(log.waitForFinal());
    QCOMPARE(log.last(), QStringLiteral("complete 8 Hallo Welt en"));
}

// The guiless main creates a QCoreApplication, whose event loop the timers need.
QTEST_GUILESS_MAIN(MockTest)
#include "tst_mock.moc"
