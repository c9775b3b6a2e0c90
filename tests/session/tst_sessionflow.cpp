// The translation flow in mock mode and against scripted provider signals:
// typing pause, stale answers, result cache, cool-down, cancel and limits.
#include "tst_sessionfixture.h"

#include "core/translationtools.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

// The sample tests compare the session's texts with this string character for character.
// smallMembersDerive() also takes its size() as the character count, which holds because each
// visible character here, umlauts included, is one UTF-16 unit.
const QString kExample = QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?");

// A session of the fixture that answers from the built-in mock.
std::unique_ptr<Session> mockSession(SessionFixture &fixture)
{
    auto session = fixture.session();
    session->preference(QStringLiteral("mock"), true);
    return session;
}

bool waitForState(Session &session, const QString &state, int timeout = 5000)
{
    // Looks at the present state instead of waiting for a signal, so it returns at once when the
    // state is already reached. The event loop runs between the looks, which lets timers and the
    // mock make progress. A timeout gives false.
    return QTest::qWaitFor([&] { return session.state() == state; }, timeout);
}

// The revision the session is waiting for: the one of its last started request.
quint64 currentRevision(Session &session)
{
    // Starts a real request to learn its number, then silences the provider so that the test can
    // emit the answers itself. A call that succeeds raises requestsStarted() by one, so tests that
    // compare counts read their base value afterwards.
    Provider *provider = SessionFixture::translationProvider(session);
    QSignalSpy started(provider, &Provider::started);
    // The argument true asks past the result cache, as resultCacheServesRepeatsForFiveMinutes()
    // shows. A repeated text therefore still gets a request of its own. The spy has to exist
    // before this call, or the started signal would be missed.
    session.translate(true);
    // The test plays the provider's part from here on; the real one stays silent.
    provider->cancel();
    // The first argument of the started signal is the revision. Zero stands for "no request was
    // started", so a caller can tell that case from a real number.
    return started.isEmpty() ? 0 : started.first().first().toULongLong();
}

QString repeated(const QString &cluster, int times)
{
    // One cluster may be several UTF-16 units: the toned thumb is two code points of two units
    // each, so 5000 of them make a string of 20000 units.
    QString text;
    for (int i = 0; i < times; ++i)
        text += cluster;
    return text;
}

} // namespace

// Each test builds its fixture first and its session second, so the session is destroyed before
// the fixture it depends on. Tests with mockSession() let the event loop carry a request to its
// end. The others emit the provider's signals by hand and check the session on the next line,
// which works because these emissions take effect before emit returns.
class SessionFlowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the process-wide setup is in place before a
    // fixture exists.
    void initTestCase() { SessionFixture::isolateProcess(); }

    void typingPauseSendsOneRequestAfterTheLastEdit()
    {
        SessionFixture fixture;
        // Well above the two 200 ms waits, which a loaded machine can stretch.
        fixture.typingPauseMs = 1500;
        const auto session = mockSession(fixture);
        // The spy is attached before the first edit, so the count at the end includes both edits.
        QSignalSpy stops(session.get(), &Session::stopDesktopWork);
        QVERIFY(session->setSource("Hallo"));
        QCOMPARE(session->state(), QStringLiteral("typing"));
        QVERIFY(session->typingPauseActive());
        // The wait runs the event loop, so a pause timer that ended too early could really fire
        // here. The edits come at about 0 and 200 ms and the check at about 400 ms, well inside
        // the 1500 ms pause.
        QTest::qWait(200);
        QVERIFY(session->setSource("Hallo Welt"));
        QTest::qWait(200);
        QCOMPARE(session->requestsStarted(), 0);
        QVERIFY(waitForState(*session, "complete"));
        // One request for two edits: the second edit has to restart the pause, not add another one
        // to it.
        QCOMPARE(session->requestsStarted(), 1);
        QCOMPARE(session->output(), QStringLiteral("Hello world"));
        QCOMPARE(session->detected(), QStringLiteral("de"));
        // Two edits must give at least two stop signals. The lower bound leaves room for further
        // ones from the request itself.
        QVERIFY(stops.count() >= 2);
    }

    void noAutomaticRequestWhileManualOrComposing_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addRow("manual") << true;
        QTest::addRow("composing") << false;
    }

    void noAutomaticRequestWhileManualOrComposing()
    {
        QFETCH(bool, manual);
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        // Both conditions are set before the text arrives, because it is the edit that would start
        // the typing pause.
        if (manual)
            session->preference("manual", true);
        else
            session->composition(true);
        session->setSource("Hallo Welt");
        QVERIFY(!session->typingPauseActive());
        // Three full pauses go by, so a timer started by mistake would have fired and shown up in
        // the count.
        QTest::qWait(fixture.typingPauseMs * 3);
        QCOMPARE(session->requestsStarted(), 0);
        if (manual) {
            // The manual preference holds back the automatic request but not an explicit one, so
            // this call starts a request at once.
            session->translate();
            QCOMPARE(session->requestsStarted(), 1);
        } else {
            // An open composition refuses even the explicit call, since the text is not final yet.
            // Ending it starts the typing pause, and the request then comes by itself; that is why
            // the wait below serves both branches.
            session->translate();
            QCOMPARE(session->requestsStarted(), 0);
            session->composition(false);
            QVERIFY(session->typingPauseActive());
        }
        QVERIFY(waitForState(*session, "complete"));
    }

    void streamedAnswerPassesThroughTheStates()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        QSignalSpy completed(session.get(), &Session::resultCompleted);
        QStringList states;
        // The changed signal can come several times within one state, for instance while text
        // streams in. Equal neighbours are folded, so the list holds the transitions and not the
        // number of signals.
        connect(session.get(), &Session::changed, this, [&] {
            if (states.isEmpty() || states.last() != session->state())
                states.append(session->state());
        });
        session->setSource("Hallo Welt");
        session->translate();
        // wait() needs a signal that comes after this call. That fits a fresh mock request, which
        // finishes through the event loop; an answer from the cache would already have been
        // emitted inside translate().
        QVERIFY(completed.wait());
        QCOMPARE(states, QStringList({"typing", "loading", "streaming", "complete"}));
        QVERIFY(session->ready());
        QVERIFY(!session->busy());
    }

    void sameTextIsNoEdit()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        session->setSource("Hallo Welt");
        session->translate();
        QVERIFY(waitForState(*session, "complete"));
        // The spy is attached after the translation has finished, so it counts nothing but the two
        // calls below.
        QSignalSpy changed(session.get(), &Session::changed);
        QVERIFY(session->setSource("Hallo Welt"));
        // CRLF becomes LF before the text is stored. The result differs from "Hallo Welt" by one
        // line break, so this is a real edit and accounts for the single change; the identical
        // text before it adds none.
        QVERIFY(session->setSource("Hallo Welt\r\n") && session->source() == "Hallo Welt\n");
        QCOMPARE(changed.count(), 1);
    }

    void sourceLimitCountsGraphemeClusters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("5000 letters") << QString(5000, QLatin1Char('a')) << true;
        QTest::addRow("5001 letters") << QString(5001, QLatin1Char('a')) << false;
        // These rows tell clusters from code units: 5000 toned thumbs are 20000 UTF-16 units and
        // still fit, while one thumb more is refused.
        QTest::addRow("5000 toned emoji") << repeated(QStringLiteral("👍🏽"), 5000) << true;
        QTest::addRow("5001 toned emoji") << repeated(QStringLiteral("👍🏽"), 5001) << false;
        // The input has 10000 characters, but each CRLF pair counts once, which lands exactly on
        // the limit.
        QTest::addRow("5000 line breaks as CRLF") << repeated(QStringLiteral("\r\n"), 5000) << true;
    }

    void sourceLimitCountsGraphemeClusters()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        SessionFixture fixture;
        const auto session = fixture.session();
        // A text is in place beforehand, so the refused rows can show that it stays as it was and
        // is neither cut nor cleared.
        session->setSource("Hallo");
        QSignalSpy toasts(session.get(), &Session::toast);
        QCOMPARE(session->setSource(text), accepted);
        if (accepted) {
            // The accepted rows are all built from exactly 5000 clusters, so one constant serves
            // them.
            QCOMPARE(session->characterCount(), 5000);
            QVERIFY(toasts.isEmpty());
        } else {
            QCOMPARE(session->source(), QStringLiteral("Hallo"));
            QCOMPARE(toasts.count(), 1);
            QCOMPARE(toasts.first().first().toString(), QStringLiteral("limit"));
        }
    }

    void staleAnswersOfAnOlderRevisionAreDropped()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("manual", true);
        session->setSource("Hallo");
        // This request was started and silenced. The edit after it makes its number out of date,
        // although no newer request exists yet.
        const quint64 old = currentRevision(*session);
        QVERIFY(old > 0);
        session->setSource("Hallo Welt");
        Provider *provider = SessionFixture::translationProvider(*session);
        QSignalSpy changed(session.get(), &Session::changed);
        // Each of these signals would leave a visible trace if it got through: routing would move
        // the target to "de", the chunk and the completion would change the state, and the failure
        // would start a 30 second countdown. The checks below look for these traces.
        emit provider->routing(old, "fr", "de");
        emit provider->chunk(old, "Hel");
        emit provider->complete(old, "Hello", "de");
        emit provider->failed(old, "rate", 30, QString());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(session->state(), QStringLiteral("typing"));
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        QCOMPARE(session->retrySeconds(), 0);

        // The second request gets a larger number than the first, and its answers are accepted.
        // This shows that the signals above were dropped for their revision and not for some other
        // reason.
        const quint64 current = currentRevision(*session);
        QVERIFY(current > old);
        emit provider->chunk(current, "Hel");
        QCOMPARE(session->state(), QStringLiteral("streaming"));
        emit provider->complete(current, "Hello world", "de");
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QCOMPARE(session->output(), QStringLiteral("Hello world"));
    }

    void reportedVarietyNamesTheSourceAndBlocksTheSwap()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("manual", true);
        session->setSource("Colour");
        Provider *provider = SessionFixture::translationProvider(*session);
        const quint64 revision = currentRevision(*session);
        // The locale is the session's own interface locale, and detectedName() is expected to give
        // back the name that came with it. The variety is reported before the routing, so it is
        // known when the direction is judged.
        const QVariantMap variety = {{"language", "en-GB"},
                                     {"locale", session->interfaceLocale()},
                                     {"name", "Britisches Englisch"},
                                     {"english_name", "British English"}};
        emit provider->sourceVariety(revision, variety);
        emit provider->routing(revision, "en-GB", "en-US");
        // With a reported variety, en-GB to en-US counts as a conversion between dialects and not
        // as one and the same language, yet it still cannot be swapped.
        QVERIFY(session->dialectConversion());
        QVERIFY(!session->sameLanguage());
        QVERIFY(!session->canSwap());
        QCOMPARE(session->detectedName(), QStringLiteral("Britisches Englisch"));
        // The request is finished first, so the swap is refused because of the direction and not
        // because an answer is still due.
        emit provider->complete(revision, "Color", "en-GB");
        QSignalSpy changed(session.get(), &Session::changed);
        session->swap();
        QCOMPARE(changed.count(), 0);

        // Without a variety the same detection is simply the target's language.
        session->setSource("Colour!");
        // The edit leads to a new revision for which no variety is reported. The earlier one must
        // not carry over, so the same routing now reads as same language, and the name comes from
        // the general name() lookup.
        const quint64 next = currentRevision(*session);
        emit provider->routing(next, "en-GB", "en-US");
        QVERIFY(!session->dialectConversion());
        QVERIFY(session->sameLanguage());
        QCOMPARE(session->detectedName(), session->name("en-GB"));
    }

    void cancelDuringStreamingDropsTheRequest()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        session->setSource("Hallo Welt");
        session->translate();
        QVERIFY(waitForState(*session, "streaming"));
        // Some partial text has to be there before the cancel, or the empty output afterwards
        // would prove nothing.
        QVERIFY(!session->output().isEmpty());
        QSignalSpy completed(session.get(), &Session::resultCompleted);
        session->cancel();
        QCOMPARE(session->state(), QStringLiteral("canceled"));
        QCOMPARE(session->output(), QString());
        // Gives late chunks 400 ms to arrive. A timeout is the wanted result here: a canceled
        // request must neither complete nor leave the canceled state.
        QVERIFY(!completed.wait(400));
        QCOMPARE(session->state(), QStringLiteral("canceled"));
        // The interface's retry starts over.
        session->translate();
        QVERIFY(completed.wait());
    }

    void resultCacheServesRepeatsForFiveMinutes()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        session->setSource("Hallo Welt");
        session->translate();
        QVERIFY(waitForState(*session, "complete"));
        QCOMPARE(session->requestsStarted(), 1);

        // The detour through another text is needed because setting the same text again is no
        // edit. It clears the shown answer, as the empty detected language confirms, while the
        // stored result stays in the cache.
        session->setSource("Hello world");
        session->setSource("Hallo Welt");
        QCOMPARE(session->detected(), QString());
        // The fixture's clock is moved by hand, so no real time passes. The entry is now 299999 ms
        // old, one millisecond short of five minutes.
        fixture.now += 299999;
        QSignalSpy completed(session.get(), &Session::resultCompleted);
        session->translate();
        // The count is checked without running the event loop: a cache hit completes inside
        // translate() and never passes through loading.
        QCOMPARE(completed.count(), 1);
        QCOMPARE(session->state(), QStringLiteral("complete"));
        QCOMPARE(session->output(), QStringLiteral("Hello world"));
        QCOMPARE(session->detected(), QStringLiteral("de"));
        QCOMPARE(session->requestsStarted(), 1);

        // A hit does not refresh the entry: one millisecond later it has expired.
        fixture.now += 1;
        // At an age of exactly 300000 ms the entry no longer counts. The text is unchanged and
        // already shown as complete, yet a plain translate() starts a second request.
        session->translate();
        QCOMPARE(session->state(), QStringLiteral("loading"));
        QCOMPARE(session->requestsStarted(), 2);
        QVERIFY(waitForState(*session, "complete"));

        // The result of the second request is fresh, so a plain call would be answered from the
        // cache. The argument true forces a third request.
        session->translate(true);
        QCOMPARE(session->requestsStarted(), 3);
        QVERIFY(waitForState(*session, "complete"));
    }

    void cacheKeySeparatesFormalityAndRoute()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        session->setSource("Hallo Welt");
        session->translate();
        QVERIFY(waitForState(*session, "complete"));
        // The same text with another formality must miss the cache, since the stored answer was
        // made under a different setting.
        session->setFormality("formal");
        session->translate();
        QCOMPARE(session->requestsStarted(), 2);
        QVERIFY(waitForState(*session, "complete"));
        // Going back finds the first result again: the second one was stored beside it and did not
        // replace it.
        session->setFormality("preserve");
        session->translate();
        QCOMPARE(session->requestsStarted(), 2);
    }

    void cacheIgnoresResultsTheDirectionWouldRouteElsewhere()
    {
        SessionFixture fixture;
        const auto session = mockSession(fixture);
        // Choosing a target fixes the direction, so the English text is translated to en-US and
        // stored under that target.
        session->chooseTarget("en-US");
        session->setSource("Hello world");
        session->translate();
        QVERIFY(waitForState(*session, "complete"));
        session->setSource("x");
        session->setSource("Hello world");
        // Unpinned with the same target: the key matches, but English now goes home.
        session->followPair();
        QCOMPARE(session->target(), QStringLiteral("en-US"));
        session->translate();
        // The stored answer would fit by its key, but without the fixed target English text is
        // sent to German. The session must notice this and ask again, and the German output proves
        // the new route.
        QCOMPARE(session->requestsStarted(), 2);
        QVERIFY(waitForState(*session, "complete"));
        QCOMPARE(session->output(), QStringLiteral("Hallo Welt"));
    }

    void cacheKeepsTheLastTwentyResults()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("manual", true);
        Provider *provider = SessionFixture::translationProvider(*session);
        // The loop includes 20 and so stores 21 results, one more than the cache keeps. "Text 0"
        // is pushed out and "Text 1" is the oldest one left.
        for (int i = 0; i <= 20; ++i) {
            session->setSource(QStringLiteral("Text %1").arg(i));
            const quint64 revision = currentRevision(*session);
            emit provider->complete(revision, QStringLiteral("T %1").arg(i), "de");
        }
        // Read after the loop, because each currentRevision() call in it started a request.
        const int started = session->requestsStarted();
        session->setSource("Text 1");
        session->translate();
        QCOMPARE(session->requestsStarted(), started);
        session->setSource("Text 0");
        session->translate();
        QCOMPARE(session->requestsStarted(), started + 1);
    }

    void rateFailureStartsACountdown_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("retryAfter");
        QTest::addColumn<int>("seconds");
        QTest::addRow("daily limit") << "rateDaily" << 30 << 30;
        QTest::addRow("plain rate") << "rate" << 1 << 1;
        // A rate code without a waiting time starts no countdown, so a new attempt is possible
        // right away.
        QTest::addRow("no retry time") << "rateBusy" << 0 << 0;
        // The waiting time of 30 is ignored here, because the code is not one of the rate codes.
        QTest::addRow("other failure") << "server" << 30 << 0;
    }

    void rateFailureStartsACountdown()
    {
        QFETCH(QString, code);
        QFETCH(int, retryAfter);
        QFETCH(int, seconds);
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("manual", true);
        session->setSource("Hallo");
        Provider *provider = SessionFixture::translationProvider(*session);
        emit provider->failed(currentRevision(*session), code, retryAfter, QString());
        QCOMPARE(session->state(), QStringLiteral("error"));
        QCOMPARE(session->error(), code);
        QCOMPARE(session->retrySeconds(), seconds);
        QCOMPARE(session->countdownActive(), seconds > 0);
        const int started = session->requestsStarted();

        if (seconds > 0) {
            // During the cool-down nothing is sent and the rate code stays.
            fixture.now += 500;
            // The remaining time is rounded up: after 500 ms, 29.5 seconds still read as 30, and
            // half a second still reads as 1.
            QCOMPARE(session->retrySeconds(), seconds);
            session->translate();
            QCOMPARE(session->requestsStarted(), started);
            QCOMPARE(session->state(), QStringLiteral("error"));
            QCOMPARE(session->error(), code);

            QSignalSpy changed(session.get(), &Session::changed);
            // Moves the clock to the exact deadline. For 30 seconds that is 500 + 30000 - 500 =
            // 30000 ms after the failure.
            fixture.now += qint64(seconds) * 1000 - 500;
            // The clock is simulated but the countdown's timer is real, so the event loop has to
            // run until the next tick notices that the deadline has passed.
            QVERIFY(QTest::qWaitFor([&] { return !session->countdownActive(); }, 2000));
            QVERIFY(changed.count() >= 1);
            QCOMPARE(session->retrySeconds(), 0);
        }
        session->translate();
        QCOMPARE(session->requestsStarted(), started + 1);
        QCOMPARE(session->state(), QStringLiteral("loading"));
    }

    void countdownTicksDownEachSecond()
    {
        SessionFixture fixture;
        // A short real tick lets the three simulated seconds pass in a fraction of one.
        fixture.countdownTickMs = 20;
        const auto session = fixture.session();
        session->preference("manual", true);
        session->setSource("Hallo");
        Provider *provider = SessionFixture::translationProvider(*session);
        emit provider->failed(currentRevision(*session), "rateDaily", 3, QString());
        QList<int> seen;
        // Connected after the failure, so the starting value 3 is not in the list. Repeated values
        // are folded, because the timer may tick several times within one simulated second.
        connect(session.get(), &Session::changed, this, [&] {
            if (seen.isEmpty() || seen.last() != session->retrySeconds())
                seen.append(session->retrySeconds());
        });
        for (int step = 0; step < 3; ++step) {
            fixture.now += 1000;
            QTest::qWait(60);
        }
        QVERIFY(QTest::qWaitFor([&] { return !session->countdownActive(); }, 1000));
        QCOMPARE(seen, QList<int>({2, 1, 0}));
    }

    // Every step waits for the moment the shown second changes, read from the
    // deadline: a step that comes early does not leave the old second up for
    // another whole second, and Try again comes back at the deadline.
    void countdownStepsWhenTheShownSecondChanges()
    {
        SessionFixture fixture;
        fixture.countdownTickMs = 1000;
        const auto session = fixture.session();
        session->preference("manual", true);
        session->setSource("Hallo");
        Provider *provider = SessionFixture::translationProvider(*session);
        // The time of the refusal is the base for the steps below; the deadline is this value plus
        // 7000 ms.
        const qint64 refused = fixture.now;
        emit provider->failed(currentRevision(*session), "rate", 7, QString());
        QCOMPARE(session->retrySeconds(), 7);
        QVERIFY(session->countdownDueMs() > 0 && session->countdownDueMs() <= 1000);

        // The step comes a millisecond early: 7 is still right, the next is a millisecond away.
        QSignalSpy changed(session.get(), &Session::changed);
        // 6001 ms are left, which rounds up to 7. One millisecond later 6000 ms are left and the
        // display moves to 6.
        fixture.now = refused + 999;
        QVERIFY(changed.wait(5000));
        QCOMPARE(session->retrySeconds(), 7);
        QVERIFY(session->countdownDueMs() <= 1);
        fixture.now = refused + 1000;
        QVERIFY(changed.wait(5000));
        QCOMPARE(session->retrySeconds(), 6);

        // Part-way through a second the step waits only for what is left of it.
        fixture.now = refused + 6000 - 250;
        QVERIFY(changed.wait(5000));
        // At 5750 ms there are 1250 ms left, shown as 2. The next change comes when 1000 ms are
        // left, so the step is due in at most 250 ms.
        QCOMPARE(session->retrySeconds(), 2);
        QVERIFY(session->countdownDueMs() <= 250);

        const int started = session->requestsStarted();
        // One millisecond before the deadline a request is still refused and the error stays; at
        // 7000 ms exactly the next one goes through.
        fixture.now = refused + 6999;
        session->translate();
        QCOMPARE(session->requestsStarted(), started);
        QCOMPARE(session->error(), QStringLiteral("rate"));
        fixture.now = refused + 7000;
        QVERIFY(changed.wait(5000));
        QCOMPARE(session->retrySeconds(), 0);
        QVERIFY(!session->countdownActive());
        session->translate();
        QCOMPARE(session->requestsStarted(), started + 1);
    }

    void translationErrorsKeepTheirDetectedLanguageForUnsupportedOnly_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("errorLanguage");
        QTest::addRow("unsupported language") << "unsupportedLanguage" << "tlh";
        QTest::addRow("other failure") << "malformed" << "";
    }

    void translationErrorsKeepTheirDetectedLanguageForUnsupportedOnly()
    {
        QFETCH(QString, code);
        QFETCH(QString, errorLanguage);
        SessionFixture fixture;
        const auto session = fixture.session();
        session->preference("manual", true);
        session->setSource("Hallo");
        Provider *provider = SessionFixture::translationProvider(*session);
        const quint64 revision = currentRevision(*session);
        // A partial answer comes first, so the empty output below shows that the failure discards
        // it.
        emit provider->chunk(revision, "Hel");
        // Both rows pass the same language, so the error code alone decides whether it is kept.
        emit provider->failed(revision, code, 0, "tlh");
        QCOMPARE(session->state(), QStringLiteral("error"));
        QCOMPARE(session->output(), QString());
        QCOMPARE(session->errorLanguage(), errorLanguage);
    }

    void toolsProblemsStopTheRequest()
    {
        SessionFixture fixture;
        QJsonObject tools = TranslationTools::empty();
        // Both entries have the same source word and the same direction but different
        // translations, "house" and "home", and that is the conflict.
        const auto entry = [](const QString &id, const QString &to) {
            return QJsonObject{{"id", id},     {"source", "de"}, {"target", "en-US"},
                               {"from", "Haus"}, {"to", to},     {"reverse", false}};
        };
        tools.insert("glossaries",
                     QJsonArray{QJsonObject{{"id", "g"},
                                            {"name", "Terms"},
                                            {"enabled", true},
                                            {"entries", QJsonArray{entry("a", "house"), entry("b", "home")}}}});
        // The file has to be in the session's folder before the session is built and asked to
        // translate.
        QVERIFY(TranslationTools::save(tools, fixture.folder() + "/translation-tools.bin"));
        const auto session = mockSession(fixture);
        // The text does not contain "Haus". The conflict stops the request whatever the text is,
        // before anything is counted as started.
        session->setSource("Hallo Welt");
        session->translate();
        QCOMPARE(session->state(), QStringLiteral("error"));
        QCOMPARE(session->error(), QStringLiteral("toolsConflict"));
        QCOMPARE(session->requestsStarted(), 0);
    }

    void inspectStateShowsSamples_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::addRow("empty") << "empty" << "" << "" << "";
        QTest::addRow("complete") << "complete" << kExample << "Good morning! Can we move our meeting to tomorrow?"
                                  << "";
        QTest::addRow("error") << "error" << kExample << "" << "offline";
        QTest::addRow("streaming") << "streaming" << kExample << "" << "";
    }

    void inspectStateShowsSamples()
    {
        QFETCH(QString, state);
        QFETCH(QString, source);
        QFETCH(QString, output);
        QFETCH(QString, error);
        SessionFixture fixture;
        const auto session = fixture.session();
        session->inspectState(state);
        QCOMPARE(session->state(), state);
        QCOMPARE(session->source(), source);
        QCOMPARE(session->output(), output);
        QCOMPARE(session->error(), error);
        // Showing a sample also switches the session to the mock.
        QCOMPARE(session->preferences().value("mock"), QVariant(true));
        // Two typing pauses go by to show that a sample text is not taken for an edit that calls
        // for a request.
        QTest::qWait(fixture.typingPauseMs * 2);
        QCOMPARE(session->requestsStarted(), 0);
    }

    void smallMembersDerive()
    {
        SessionFixture fixture;
        const auto session = fixture.session();
        // The German text comes back for "de", and a language with no text of its own, here "fr",
        // gets the English one.
        QCOMPARE(session->uiText("Missing key text", "Fehlender Text", "de"), QStringLiteral("Fehlender Text"));
        QCOMPARE(session->uiText("Missing key text", "Fehlender Text", "fr"), QStringLiteral("Missing key text"));
        QCOMPARE(session->first(QString(4999, QLatin1Char('a'))).size(), 4999);
        // first() cuts after 5000 clusters, not code units: of 6000 toned thumbs 5000 whole ones
        // remain, while the shorter text above keeps its length.
        QCOMPARE(session->count(session->first(repeated(QStringLiteral("👍🏽"), 6000))), 5000);
        session->example();
        QCOMPARE(session->source(), kExample);
        QCOMPARE(session->characterCount(), kExample.size());
        QVERIFY(!session->companionArtwork().isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(SessionFlowTest)
#include "tst_sessionflow.moc"
