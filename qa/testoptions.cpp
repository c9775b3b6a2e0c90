/*
 * Turns the test command line into actions on the application's objects. applyOptions goes through
 * the options in a fixed order: preferences, page and learner data take effect at once, unless the
 * page is delayed, while pastes, window calls and the screenshot are armed as timers or signal
 * connections that act once the event loop runs. Options do not exclude each other, so a later one
 * works on what an earlier one has set. The screenshot is armed last and ends the run when it
 * fires.
 */
#include "qa/testoptions.h"

#include "session/session.h"
#include "desktop/desktop.h"
#include "image/imagedocument.h"
#include "learning/services/learningcontroller.h"
#include "qa/desktopreports.h"
#include "qa/qaarguments.h"
#include "qa/schedule.h"
#include "qa/screenshot.h"
#include "speech/audioimport.h"
#include "update/updater.h"

#include <QCoreApplication>
#include <QDate>
#include <QTimer>
#include <QUrl>

namespace Qa {

namespace {

const QString englishExample = QStringLiteral("Good morning! Can we move our meeting to tomorrow?");

// A lesson answered by its own expected answers never needs more steps than
// this; the bound only keeps a controller that never advances from hanging
// the start-up.
constexpr int lessonStepLimit = 500;

// Downloads what the check finds and installs what the download prepared.
void installUpdates(Updater* updater)
{
    // A change to "available" starts the download and a change to "ready" the install. Each step
    // is put off to the next turn, so that it does not run inside the updater's own changed
    // signal.
    QObject::connect(updater, &Updater::changed, updater, [updater] {
        const QString state = updater->state();
        if (state == QLatin1String("available"))
            QTimer::singleShot(0, updater, [updater] { updater->download(); });
        else if (state == QLatin1String("ready"))
            QTimer::singleShot(0, updater, [updater] { updater->install(QString()); });
    });
    QTimer::singleShot(1000, updater, [updater] { updater->check(); });
}

void resizeMainWindow(QWindow* window, const QStringList& arguments)
{
    if (!window)
        return;
    // Width and height belong together: a missing or malformed number counts as 0, so --width 900
    // alone asks for 900 by 0.
    window->resize(integer(value(arguments, QStringLiteral("--width"))),
        integer(value(arguments, QStringLiteral("--height"))));
}

} // namespace

void applyLearnerFixture(LearningController* learning, const QPointer<QWindow>& mainWindow,
    const QStringList& arguments)
{
    learning->createProfile(QStringLiteral("Mira"), 16, QStringLiteral("en-US"), 0,
        {QStringLiteral("space"), QStringLiteral("animals")}, QString());
    learning->addWord(QStringLiteral("Hund"), QStringLiteral("dog"));
    learning->addWord(QStringLiteral("Katze"), QStringLiteral("cat"));
    learning->addWord(QStringLiteral("Baum"), QStringLiteral("tree"));

    // The options from here on are not alternatives. When several are given, each block runs in
    // this order on the same controller, after the profile and the three words above exist.
    if (present(arguments, QStringLiteral("--learning-exercise")))
        learning->startLesson(QStringLiteral("greetings"), false);
    if (present(arguments, QStringLiteral("--learning-picture"))) {
        learning->startLesson(QStringLiteral("greetings"), false);
        // Plays the lesson through with each exercise's own "answer", so that "things" is started
        // after "greetings" has been worked through. The stage is read again before each step: the
        // loop stops as soon as it is no longer "exercise", or after 500 steps.
        for (int step = 0; step < lessonStepLimit && learning->stage() == QLatin1String("exercise"); ++step) {
            learning->answer(learning->exercise().value(QStringLiteral("answer")).toString());
            learning->next();
        }
        learning->startLesson(QStringLiteral("things"), false);
    }
    if (present(arguments, QStringLiteral("--learning-vocabulary")))
        learning->startVocabulary(false);
    if (present(arguments, QStringLiteral("--learning-matching")))
        learning->startMatching();
    if (present(arguments, QStringLiteral("--learning-listening")))
        learning->startListening(QStringLiteral("greetings-hello"));
    if (present(arguments, QStringLiteral("--learning-speaking")))
        learning->startSpeaking(QStringLiteral("greetings-hello"));
    if (present(arguments, QStringLiteral("--learning-wordsets"))) {
        // Counted from today, so the test day lies a week ahead whenever the run takes place: on
        // the 28th of a month with 31 days it is the 4th of the next.
        const QString testDate = QDate::currentDate().addDays(7).toString(QStringLiteral("yyyy-MM-dd"));
        learning->createVocabularySet(QStringLiteral("Unit 4 \u00b7 Animals"), testDate);
        // One pair a line, its two words split by a tab: eight pairs, imported after the set has
        // been created.
        learning->importVocabulary(QStringLiteral("Hund\tdog\nKatze\tcat\nVogel\tbird\nFisch\tfish\n"
                                                  "Pferd\thorse\nKaninchen\trabbit\nFuchs\tfox\nIgel\thedgehog"));
        // The view cannot be set directly here, as the learning pane may not exist yet; the
        // scheduled job keeps looking for it.
        scheduleWordSetsView(mainWindow);
    }
}

void applyOptions(const Targets& targets, const QStringList& arguments)
{
    Session* session = targets.session;
    Desktop* desktop = targets.desktop;
    QWindow* mainWindow = targets.mainWindow.data();
    // Both helpers refer to arguments by reference and are meant for use within this function. The
    // scheduled jobs take the list itself, since they outlive the call.
    const auto has = [&arguments](const char* option) { return present(arguments, QLatin1String(option)); };
    const auto valueOf = [&arguments](const char* option) { return value(arguments, QLatin1String(option)); };

    if (has("--qa-install-update"))
        installUpdates(targets.updater);
    if (const QString report = valueOf("--menu-bar-report"); !report.isEmpty())
        scheduleMenuBarReport(targets, report);
    if (const QString report = valueOf("--window-switch-report"); !report.isEmpty())
        scheduleWindowSwitchReport(targets, report);
    if (const QString report = valueOf("--tray-report"); !report.isEmpty())
        scheduleTrayReport(targets, report);
    if (const QString theme = valueOf("--theme"); !theme.isEmpty())
        session->preference(QStringLiteral("theme"), theme);
    if (const QString language = valueOf("--language"); !language.isEmpty())
        session->preference(QStringLiteral("uiLanguage"), language);
    if (const QString state = valueOf("--state"); !state.isEmpty())
        session->inspectState(state);
    // The learning page is "learn" in the window; its fixtures call it "learning" too.
    // With "--page-after" the page opens that many milliseconds later, as a
    // click on its button would once the window is up.
    if (const QString page = valueOf("--page"); !page.isEmpty() && mainWindow) {
        const QString name = page == QLatin1String("learning") ? QStringLiteral("learn") : page;
        // A missing, malformed or negative delay falls to the else branch and opens the page at
        // once. The window is also the timer's context, so the raw pointer is not used after the
        // window is gone.
        if (const int after = integer(valueOf("--page-after")); after > 0)
            QTimer::singleShot(after, mainWindow, [mainWindow, name] { mainWindow->setProperty("page", name); });
        else
            mainWindow->setProperty("page", name);
    }
    if (has("--learning-fixture"))
        applyLearnerFixture(targets.learning, targets.mainWindow, arguments);
    // --width alone decides whether to resize; --height without it has no effect.
    if (!valueOf("--width").isEmpty())
        resizeMainWindow(mainWindow, arguments);
    // Runs on the next turn and so after the resize above, which leaves the window maximized when
    // both are given.
    if (has("--qa-maximized") && mainWindow)
        QTimer::singleShot(0, mainWindow, &QWindow::showMaximized);
    if (has("--live-example"))
        session->example();
    if (has("--live-example-en"))
        session->setSource(englishExample);
    if (const QString image = valueOf("--ocr-image"); !image.isEmpty())
        desktop->imageFile(QUrl::fromLocalFile(image).toString());
    if (!valueOf("--audio-fixture").isEmpty())
        scheduleAudioFixture(targets.audio, arguments);
    if (has("--audio-live"))
        connectAudioLive(targets.audio, targets.application);
    if (const QString fixture = valueOf("--paste-ocr-fixture"); !fixture.isEmpty())
        schedulePasteOcrFixture(fixture, targets.mainWindow, arguments, desktop);
    // The paste armed above waits for the event loop, so this connection and the export's below
    // are in place before it changes the image document.
    if (has("--image-translate"))
        connectImageTranslate(targets.images, arguments, targets.application);
    if (has("--image-live")) {
        session->preference(QStringLiteral("manual"), true);
        session->preference(QStringLiteral("mock"), false);
    }
    if (!valueOf("--image-export").isEmpty())
        connectImageExport(targets.images, arguments, targets.application);
    // saveScreenshot looks at the same option and then grabs the quick window in place of the main
    // one.
    if (has("--quick"))
        scheduleQuick(desktop);
    if (has("--picker"))
        schedulePicker(targets.mainWindow, desktop);
    // Text that is not a number still schedules the job, with width 0.
    if (const QString width = valueOf("--source-width"); !width.isEmpty())
        scheduleSourceWidth(integer(width), targets.mainWindow, desktop);
    if (has("--scroll-bottom"))
        scheduleScrollBottom(targets.mainWindow, desktop);
    // The usual delay of 1800 ms leaves 1300 ms after the latest fixed job, the scroll at 500 ms.
    // A --page-after of 3000 would come too late for it, as the application has quit by then.
    if (const QString path = valueOf("--screenshot"); !path.isEmpty())
        scheduleScreenshot(screenshotDelay(arguments), path, targets.mainWindow, arguments, session, desktop,
            targets.images, targets.application);
}

} // namespace Qa
