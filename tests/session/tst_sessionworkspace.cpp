// The quick popup's workspace, opening image text, capture review and saving
// the translation tools.
#include "tst_sessionfixture.h"

#include "core/translationtools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>

namespace {

// Drives a Session through the work around a translation: the quick popup's workspace beside the
// main one, text taken from an image, review of captured text, and saving of the translation
// tools. A test makes its own SessionFixture first and the session second, so the session is
// destroyed before the fixture it came from. Tests that need translations get them through
// mockSession(), which stores the mock preference before the session is created; the others take a
// plain session. Signal spies count what the session announces, and requestsStarted() shows
// whether a step translated again or reused a result.
std::unique_ptr<Session> mockSession(SessionFixture &fixture)
{
    fixture.store("mock", true);
    return fixture.session();
}

bool waitForState(Session &session, const QString &state, int timeout = 5000)
{
    return QTest::qWaitFor([&] { return session.state() == state; }, timeout);
}

// Starts the translation directly, without waiting for the typing pause. It returns false when
// "complete" is not reached in time, so callers wrap it in QVERIFY.
bool translateNow(Session &session, const QString &text)
{
    session.setSource(text);
    session.translate();
    return waitForState(session, "complete");
}

// The direction that comes with an image text: the source was left on auto and detected as de, the
// home language, so the target is the other language of the pair.
Core::Direction germanToEnglish()
{
    Core::Direction direction;
    direction.source = "auto";
    direction.detected = "de";
    direction.target = "en-US";
    direction.home = "de";
    direction.other = "en-US";
    return direction;
}

// Only the number of glossaries varies. Their ids run from g0 upwards, while the single entry is
// the same in each. Starting from empty() keeps the remaining members of the document in place.
QVariantMap glossaryTools(int glossaries)
{
    QJsonObject tools = TranslationTools::empty();
    QJsonArray list;
    for (int i = 0; i < glossaries; ++i) {
        const QJsonObject entry = {{"id", "e"},        {"source", "de"}, {"target", "en-US"},
                                   {"from", "Welt"},   {"to", "globe"},  {"reverse", false}};
        list.append(QJsonObject{{"id", QString("g%1").arg(i)}, {"name", "Terms"}, {"enabled", true},
                                {"entries", QJsonArray{entry}}});
    }
    tools.insert("glossaries", list);
    return tools.toVariantMap();
}

} // namespace

class SessionWorkspaceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SessionFixture::isolateProcess(); }

    // ---- Quick workspace ----

    void popupParksTheMainWorkspaceAndKeepsItsOwn()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        QVERIFY(translateNow(*session, "Hallo Welt"));

        session->beginQuick();
        QVERIFY(session->quickActive());
        QVERIFY(session->source().isEmpty());
        QCOMPARE(session->state(), QStringLiteral("empty"));
        // The popup keeps the pair de and en-US but detects English here, so the target turns
        // round to de. The stored direction checked below shows that the turned target was saved.
        QVERIFY(translateNow(*session, "hello world"));
        QCOMPARE(session->output(), QStringLiteral("Hallo Welt"));
        QCOMPARE(fixture.stored("quickDirection").toMap().value("target").toString(), QStringLiteral("de"));

        // Leaving the popup must bring back text, result and target of the main workspace as they
        // were. No typing pause may run, since it would translate the finished text again.
        session->dismissQuick();
        QVERIFY(!session->quickActive());
        QCOMPARE(session->source(), QStringLiteral("Hallo Welt"));
        QCOMPARE(session->output(), QStringLiteral("Hello world"));
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QVERIFY(!session->typingPauseActive());

        session->beginQuick();
        QCOMPARE(session->source(), QStringLiteral("hello world"));
        QCOMPARE(session->output(), QStringLiteral("Hallo Welt"));
        QCOMPARE(session->state(), QStringLiteral("complete"));
        // One request for each workspace: switching back and forth started none.
        QCOMPARE(session->requestsStarted(), 2);
    }

    void callsInTheWrongModeChangeNothing()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        session->setSource("Hallo Welt");
        // Created after setSource(), so the spy counts only what the two calls below emit. Outside
        // the popup both have to return without any signal.
        QSignalSpy changes(session.get(), &Session::changed);
        session->dismissQuick();
        session->acceptQuick();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(session->source(), QStringLiteral("Hallo Welt"));

        session->beginQuick();
        session->setSource("hello world");
        // Opening the popup and editing its text emit changes of their own; they are dropped so
        // that the count belongs to the second beginQuick() alone.
        changes.clear();
        session->beginQuick();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(session->source(), QStringLiteral("hello world"));
    }

    void firstOpeningChoosesThePair_data()
    {
        // A valid stored pair wins even over a pinned main target: fr and it stay although es is
        // pinned. Without one, the pinned target becomes the other language, unless it equals the
        // home language de, which would make a pair of one language. A stored pair with a repeated
        // or unknown code is dropped as a whole; its valid fr is not kept.
        QTest::addColumn<QStringList>("storedPair");
        QTest::addColumn<QString>("mainTarget");
        QTest::addColumn<QStringList>("pair");
        QTest::addRow("preferences") << QStringList() << QString() << QStringList{"de", "en-US"};
        QTest::addRow("pinned main target") << QStringList() << "fr" << QStringList{"de", "fr"};
        QTest::addRow("pinned home target") << QStringList() << "de" << QStringList{"de", "en-US"};
        QTest::addRow("stored pair") << QStringList{"fr", "it"} << "es" << QStringList{"fr", "it"};
        QTest::addRow("one language twice") << QStringList{"fr", "fr"} << QString() << QStringList{"de", "en-US"};
        QTest::addRow("unknown code") << QStringList{"fr", "xx"} << QString() << QStringList{"de", "en-US"};
    }

    void firstOpeningChoosesThePair()
    {
        QFETCH(QStringList, storedPair);
        QFETCH(QString, mainTarget);
        QFETCH(QStringList, pair);
        SessionFixture fixture;
        // Must be stored before mockSession() creates the session, as if an earlier run had left
        // it there.
        if (!storedPair.isEmpty())
            fixture.store("quickPair", storedPair);
        const auto session = mockSession(fixture);
        if (!mainTarget.isEmpty())
            session->chooseTarget(mainTarget);
        session->beginQuick();
        QCOMPARE(session->direction().home, pair.at(0));
        QCOMPARE(session->direction().other, pair.at(1));
        QCOMPARE(session->sourceLanguage(), QStringLiteral("auto"));
        // The popup starts with the second language of the pair as target and is not pinned, even
        // where the main target was.
        QCOMPARE(session->target(), pair.at(1));
        QVERIFY(!session->pinned());
        QCOMPARE(session->preferences().value("quickPair").toStringList(), pair);
        // The chosen pair is written back as well, so a fallback such as de and en-US replaces an
        // unusable stored pair.
        QCOMPARE(fixture.stored("quickPair").toStringList(), pair);
    }

    void storedQuickDirectionWinsAtFirstOpening()
    {
        SessionFixture fixture;
        // The flag is stored as the text "true", the form in which an INI file returns a boolean,
        // and must still be read as one. No pair is stored, so it is derived from home and other,
        // in that order: de, fr.
        fixture.store("quickDirection", QVariantMap{{"source", "fr"}, {"target", "de"}, {"home", "de"},
                                                    {"other", "fr"}, {"pinned", "true"}});
        const auto session = mockSession(fixture);
        session->beginQuick();
        QCOMPARE(session->sourceLanguage(), QStringLiteral("fr"));
        QCOMPARE(session->target(), QStringLiteral("de"));
        QVERIFY(session->pinned());
        QCOMPARE(session->preferences().value("quickPair").toStringList(), QStringList({"de", "fr"}));
    }

    void changedFormalityRetranslatesTheParkedText()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        QVERIFY(translateNow(*session, "Hallo Welt"));
        session->beginQuick();
        // The parked result was made with the earlier formality and no longer fits. On return the
        // text is kept, the output is dropped and the typing pause starts the new translation; the
        // test never calls translate() for it.
        session->setFormality("formal"); // the popup's pair is the main pair
        session->dismissQuick();
        QCOMPARE(session->source(), QStringLiteral("Hallo Welt"));
        QCOMPARE(session->state(), QStringLiteral("typing"));
        QVERIFY(session->output().isEmpty());
        QVERIFY(session->typingPauseActive());
        QVERIFY(waitForState(*session, "complete"));
    }

    void acceptKeepsThePopupResultAndUndoBringsTheMainBack()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        QVERIFY(translateNow(*session, "Hallo Welt"));
        session->beginQuick();
        QVERIFY(translateNow(*session, "hello world"));
        // Accepting moves the popup's text and result into the main workspace, pins the direction
        // and stores it. The replaced main content is kept for undo under the kind "transfer".
        session->acceptQuick();
        QVERIFY(!session->quickActive());
        QCOMPARE(session->source(), QStringLiteral("hello world"));
        QCOMPARE(session->output(), QStringLiteral("Hallo Welt"));
        QVERIFY(session->pinned());
        QCOMPARE(session->undoKind(), QStringLiteral("transfer"));
        QVERIFY(session->canUndoSwap());
        QCOMPARE(fixture.stored("workspaceDirection").toMap().value("target").toString(), QStringLiteral("de"));

        session->undoSwap();
        QCOMPARE(session->source(), QStringLiteral("Hallo Welt"));
        QCOMPARE(session->output(), QStringLiteral("Hello world"));
        // The undo restores the finished result itself, so "complete" holds at once without a new
        // translation.
        QCOMPARE(session->state(), QStringLiteral("complete"));

        // The popup opens again where it was accepted.
        session->beginQuick();
        QCOMPARE(session->source(), QStringLiteral("hello world"));
    }

    void imageTextLeavesThePopupAndCanBeUndone_data()
    {
        // The output handed over decides the state: a text with its translation counts as
        // complete, a text without one enters "typing" and is translated by the session.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("state");
        QTest::addRow("complete") << "Hello world" << "complete";
        QTest::addRow("untranslated") << QString() << "typing";
    }

    void imageTextLeavesThePopupAndCanBeUndone()
    {
        QFETCH(QString, output);
        QFETCH(QString, state);
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        QVERIFY(translateNow(*session, "hello world"));
        session->beginQuick();
        session->setSource("Hallo");
        // The import works on the main workspace, so it has to close the popup first. The text
        // typed there, "Hallo", is not what a later undo returns.
        QVERIFY(session->importImageText("Hallo Welt", output, germanToEnglish()));
        QVERIFY(!session->quickActive());
        QCOMPARE(session->state(), state);
        QCOMPARE(session->source(), QStringLiteral("Hallo Welt"));
        // Still the one request from the start: a supplied translation needs none, and a missing
        // one waits for the typing pause.
        QCOMPARE(session->requestsStarted(), 1);
        if (output.isEmpty()) {
            QVERIFY(waitForState(*session, "complete"));
            QCOMPARE(session->output(), QStringLiteral("Hello world"));
        }
        QCOMPARE(session->undoKind(), QStringLiteral("transfer"));
        session->undoSwap();
        QCOMPARE(session->source(), QStringLiteral("hello world"));
        QCOMPARE(session->state(), QStringLiteral("complete"));

        QSignalSpy toasts(session.get(), &Session::toast);
        // One character over the limit of 5000. The import is refused as a whole, with a toast,
        // and the current text stays.
        QVERIFY(!session->importImageText(QString(5001, QChar('x')), QString(), germanToEnglish()));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("limit"));
        QCOMPARE(session->source(), QStringLiteral("hello world"));
    }

    // ---- Capture review ----

    void longCaptureIsReviewedAndCutToTheLimit()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QSignalSpy reviews(session.get(), &Session::reviewRequested);
        QSignalSpy toasts(session.get(), &Session::toast);
        QSignalSpy replacements(session.get(), &Session::replacementRequested);
        QSignalSpy insertions(session.get(), &Session::insertionRequested);
        QString text;
        // The limit counts clusters, not code units. These 6000 clusters take 12000 units, and the
        // allowed 5000 take 10000, which is why the cut is compared with left(10000). Counting
        // units would keep only 2500 clusters.
        for (int i = 0; i < 6000; ++i)
            text += QStringLiteral("e\u0301"); // two code units, one cluster
        session->review(text);
        QCOMPARE(reviews.count(), 1);
        // Without the argument the capture is to be inserted. Over the limit this is refused with
        // a toast and not shortened.
        session->useCapture();
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("limit"));
        QCOMPARE(insertions.count(), 0);
        // Replacing the whole source does shorten the capture to the limit.
        session->useCapture(true);
        QCOMPARE(replacements.count(), 1);
        QCOMPARE(replacements.first().first().toString(), text.left(10000));
        // Only the text handed out was cut; the capture itself stays complete.
        QCOMPARE(session->captureText(), text);
    }

    void shortCaptureIsInsertedOrReplacesWhole()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QSignalSpy captures(session.get(), &Session::captureChanged);
        QSignalSpy replacements(session.get(), &Session::replacementRequested);
        QSignalSpy insertions(session.get(), &Session::insertionRequested);
        session->setCaptureText("eins\r\nzwei");
        session->setCaptureText("eins\r\nzwei");
        // The same text set twice is announced twice, so a repeated capture is not swallowed as
        // unchanged.
        QCOMPARE(captures.count(), 2);
        QCOMPARE(session->captureText(), QStringLiteral("eins\nzwei"));
        // Below the limit both ways pass the whole text on: the plain call as an insertion, the
        // call with true as a replacement.
        session->useCapture();
        QCOMPARE(insertions.first().first().toString(), QStringLiteral("eins\nzwei"));
        session->useCapture(true);
        QCOMPARE(replacements.first().first().toString(), QStringLiteral("eins\nzwei"));
    }

    void failedCutKeepsTheSourceText()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->setSource("Hallo");
        // The segmentation failed: the cut comes back empty.
        session->setTextCutter([](const QString &, int) { return QString(); });
        QSignalSpy replacements(session.get(), &Session::replacementRequested);
        QSignalSpy toasts(session.get(), &Session::toast);
        // 6000 characters exceed the limit, so the replacement has to go through the cutter set
        // above.
        session->review(QString(6000, QChar('x')));
        session->useCapture(true);
        // An empty cut must not be sent on as a replacement, since that would ask for the source
        // to be swapped for nothing. The user gets the limit toast instead.
        QCOMPARE(replacements.count(), 0);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("limit"));
        QCOMPARE(session->source(), QStringLiteral("Hallo"));
    }

    // ---- Translation tools ----

    void unchangedToolsAreNotWritten()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        QSignalSpy tools(session.get(), &Session::toolsChanged);
        // Saving what is already in force succeeds and is announced once, but no write starts: the
        // saving flag stays off and no file appears.
        QVERIFY(session->saveTranslationTools(session->translationTools()));
        QCOMPARE(tools.count(), 1);
        QVERIFY(!session->toolsSaving());
        QVERIFY(!QFileInfo::exists(fixture.folder() + "/translation-tools.bin"));
    }

    void invalidToolsAreRefused()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        // Nine glossaries are too many. The check comes before the write, so the call returns
        // false at once and nothing reaches the disk.
        QVERIFY(!session->saveTranslationTools(glossaryTools(9)));
        QCOMPARE(session->toolsError(), QStringLiteral("toolsInvalid"));
        QVERIFY(!session->toolsSaving());
        QVERIFY(!QFileInfo::exists(fixture.folder() + "/translation-tools.bin"));
        // A valid request clears the error.
        QVERIFY(session->saveTranslationTools(session->translationTools()));
        QCOMPARE(session->toolsError(), QString());
    }

    void savedToolsRepeatTheTranslationWithTheirOptions()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        QVERIFY(translateNow(*session, "Hallo Welt"));
        QSignalSpy options(session.get(), &Session::translationOptionsChanged);
        // True means only that the document was accepted; the write goes on afterwards and
        // toolsSaving() stays set until it ends. A second save is refused in that time, and the
        // old translation stays visible.
        QVERIFY(session->saveTranslationTools(glossaryTools(1)));
        QVERIFY(session->toolsSaving());
        QVERIFY(!session->saveTranslationTools(glossaryTools(2)));
        QCOMPARE(session->output(), QStringLiteral("Hello world"));

        // Only after the successful write do the new options take effect: one signal, the old
        // output dropped and the typing pause started.
        QVERIFY(QTest::qWaitFor([&] { return !session->toolsSaving(); }, 5000));
        QCOMPARE(options.count(), 1);
        QCOMPARE(session->toolsError(), QString());
        QCOMPARE(session->state(), QStringLiteral("typing"));
        QVERIFY(session->output().isEmpty());
        QCOMPARE(session->translationTools().value("glossaries").toList().size(), 1);
        // Reads the file back. It must hold the single glossary of the accepted call, not the two
        // of the refused one.
        QCOMPARE(TranslationTools::load(fixture.folder() + "/translation-tools.bin"),
                 QJsonObject::fromVariantMap(glossaryTools(1)));
        // The options are part of the cache key: a new request, not the old result.
        QVERIFY(waitForState(*session, "complete"));
        QCOMPARE(session->requestsStarted(), 2);
    }

    void failedToolsWriteKeepsThePreviousDocument()
    {
        SessionFixture fixture;
        // A folder in the file's place makes the write fail.
        QVERIFY(QDir().mkpath(fixture.folder() + "/translation-tools.bin"));
        const auto session = fixture.session();
        QSignalSpy options(session.get(), &Session::translationOptionsChanged);
        // The document is valid, so the call still returns true; the failure shows only when the
        // write has ended.
        QVERIFY(session->saveTranslationTools(glossaryTools(1)));
        QVERIFY(QTest::qWaitFor([&] { return !session->toolsSaving(); }, 5000));
        QCOMPARE(session->toolsError(), QStringLiteral("toolsStorage"));
        // The options signal must not be sent after a failed write, and the session keeps its
        // earlier tools, here without glossaries.
        QCOMPARE(options.count(), 0);
        QCOMPARE(session->translationTools().value("glossaries").toList().size(), 0);
    }
};

QTEST_GUILESS_MAIN(SessionWorkspaceTest)
#include "tst_sessionworkspace.moc"
