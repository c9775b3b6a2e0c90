/*
 * Runs scripted scenarios against the live windows, session and tray menu and writes what they
 * observe as JSON. The schedule functions queue a scenario on the desktop object, so it runs
 * inside the event loop; it then alternates actions with settle() or processEvents() and records
 * results under fixed names. Steps build on each other: the drafts, visible windows and
 * preferences one step leaves are the starting point of the next, so reordering them changes what
 * is tested. The menu bar and window switch scenarios turn their checks into the exit code, while
 * the tray scenario ends with 0.
 */
#include "qa/desktopreports.h"

#include "session/session.h"
#include "desktop/desktop.h"
#include "desktop/windowplacement.h"
#include "qa/qaarguments.h"
#include "qa/qamembers.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace Qa {

namespace {

constexpr int reportDelayMs = 800;

// Waits in a nested event loop, so timers, painting and window events go on meanwhile; a plain
// sleep would hold back the very changes the next check looks for.
void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool writeReport(const QString& path, const QJsonObject& report)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = QJsonDocument(report).toJson(QJsonDocument::Indented);
    // write() may only have filled the buffer, so flush() is needed to notice a failure on the way
    // to the file.
    return file.write(bytes) == bytes.size() && file.flush();
}

QWindow* findQuick(QWindow* main)
{
    // Finds the window by object name whether or not it is visible.
    return main ? main->findChild<QWindow*>(QStringLiteral("quickWindow")) : nullptr;
}

QMenu* trayMenu(Desktop* desktop)
{
    auto* tray = desktop->findChild<QSystemTrayIcon*>();
    return tray ? tray->contextMenu() : nullptr;
}

bool saveWindowPicture(QWindow* window, const QString& path)
{
    // A null window or one that is not a Qt Quick window fails the cast and counts as a failed
    // picture.
    auto* quick = qobject_cast<QQuickWindow*>(window);
    return quick && quick->grabWindow().save(path);
}

// The zero timer fires once the scenario has returned to the event loop, so the report is finished
// before the application ends.
void finish(int code)
{
    // Closing a window may already have asked the loop to end; the code given here wins.
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

// Goes through the popup, its drafts, focus, pinning, closing and the dock and icon preferences in
// one run. Without a quick window only the opening checks are made, and "dropdownVisible" fails
// the run.
void runMenuBarReport(const Targets& targets, const QString& path)
{
    Desktop* desktop = targets.desktop;
    Session* session = targets.session;
    QWindow* main = targets.mainWindow;
    const QStringList arguments = QCoreApplication::arguments();
    QJsonObject report;
    QWindow* quick = findQuick(main);
    const auto state = [desktop] { return desktop->menuBarState(); };
    // Returns the result as well as storing it. Callers put it to the left of &&, so a check still
    // runs and is recorded after an earlier one has failed.
    const auto check = [&report](const char* name, bool ok) {
        report.insert(QLatin1String(name), ok);
        return ok;
    };
    // A missing window counts as hidden, so checks that need the window to exist test the pointer
    // separately.
    const auto hidden = [](QWindow* window) { return !window || !window->isVisible(); };

    report.insert(QStringLiteral("initial"), QJsonObject::fromVariantMap(state()));
    // Read before the scenario changes any preference, so it shows the state the application
    // started with.
    bool passed = check("accessoryDefault", !state().value(QStringLiteral("dockVisible")).toBool()
            && state().value(QStringLiteral("iconVisible")).toBool());
    passed = check("resident", !QGuiApplication::quitOnLastWindowClosed()) && passed;
    // Has to come before the steps below open a window: with this argument, both windows must
    // still be hidden.
    if (present(arguments, QStringLiteral("--tray")))
        passed = check("quietStartup", quick && hidden(main) && hidden(quick)) && passed;
    // Closes a window left open by the start, so that the call to quick() below is what makes it
    // visible.
    if (quick && quick->isVisible()) {
        quick->close();
        settle(180);
    }
    session->preference(QStringLiteral("manual"), true);
    session->preference(QStringLiteral("mock"), true);
    // The two drafts have different texts, so source() tells at each step whether the main or the
    // quick draft is current.
    session->setSource(QStringLiteral("Main draft"));
    desktop->quick(false);
    settle(180);
    passed = check("dropdownVisible", quick && quick->isVisible() && hidden(main)) && passed;

    if (quick) {
        bool steps = check("frameless", quick->flags().testFlag(Qt::FramelessWindowHint));
        // Without a screen the rectangle is empty and contains nothing, so the check fails instead
        // of using a null pointer.
        const QRect available = quick->screen() ? quick->screen()->availableGeometry() : QRect();
        steps = check("insideScreen", available.contains(quick->geometry())) && steps;
        const QRect anchor = desktop->menuBarGeometry();
        // The popup hangs below a tray at the top of the screen and stands above one at the bottom.
        const auto anchored = [quick, anchor, available] {
            if (!anchor.isValid())
                return false;
            const QRect frame = quick->geometry();
            // The anchor's half of the screen picks the side. With the centre at y 540, an anchor
            // from 0 to 23 needs a frame top of at least 23, while one from 1050 to 1073 needs a
            // frame bottom of at most 1049.
            return anchor.center().y() > available.center().y() ? frame.bottom() < anchor.top()
                                                               : frame.top() >= anchor.bottom();
        };
        steps = check("underMenuBar", anchored()) && steps;

        // Set while the popup is open, so it belongs to the quick draft; closing must bring back
        // the main draft and reopening must bring back this one.
        session->setSource(QStringLiteral("Quick draft"));
        desktop->toggleMenuBar();
        settle(180);
        steps = check("toggleCloses", hidden(quick) && session->source() == QLatin1String("Main draft")) && steps;
        desktop->toggleMenuBar();
        settle(180);
        steps = check("draftRestored", quick->isVisible() && session->source() == QLatin1String("Quick draft"))
            && steps;

        // A second window takes the activation away from the popup, which must then close by
        // itself. It is hidden again before the popup is reopened for the pin steps.
        QWindow focus;
        focus.setTitle(QStringLiteral("Sarvel focus test"));
        focus.resize(200, 100);
        focus.show();
        focus.raise();
        focus.requestActivate();
        settle(180);
        steps = check("outsideFocusDismisses", hidden(quick)) && steps;
        focus.hide();
        desktop->quick(false);
        settle(180);

        quick->setProperty("pinned", true);
        settle(180);
        steps = check("pinDetaches", !quick->property("menuBarPopup").toBool()) && steps;
        // Unpinning must restore both the popup role and the place at the icon, hence the second
        // call of anchored().
        quick->setProperty("pinned", false);
        settle(180);
        steps = check("unpinReanchors", quick->property("menuBarPopup").toBool() && anchored())
            && steps;

        // Unlike closing the popup, the transfer carries the quick draft into the main window, so
        // "Quick draft" is expected here and not "Main draft".
        desktop->transferQuick();
        settle(180);
        steps = check("fullAppKeepsDraft", main && main->isVisible() && hidden(quick)
                    && session->source() == QLatin1String("Quick draft"))
            && steps;
        if (main)
            main->close();
        settle(180);
        // Closing the last visible window must leave the application running with its icon and
        // without a dock entry.
        steps = check("closeStaysResident", hidden(main) && state().value(QStringLiteral("iconVisible")).toBool()
                    && !state().value(QStringLiteral("dockVisible")).toBool())
            && steps;
        steps = check("shortcutsAfterClose", state().value(QStringLiteral("quickShortcut")).toBool()
                    && state().value(QStringLiteral("ocrShortcut")).toBool())
            && steps;
        // Opens the settings page for the picture below; the main window is closed again
        // afterwards whether or not a picture was asked for.
        desktop->showPage(QStringLiteral("settings"));
        settle(180);
        passed = passed && steps;

        const QString picture = value(arguments, QStringLiteral("--menu-bar-screenshot"));
        if (!picture.isEmpty())
            passed = check("settingsScreenshot", saveWindowPicture(main, picture + QStringLiteral(".settings.png")))
                && passed;
        if (main)
            main->close();
        settle(180);
        // The dock entry stays on from here until the icon has been hidden, which the checks on
        // reopening and on the last icon rely on.
        session->preference(QStringLiteral("macShowDock"), true);
        settle(180);
        passed = check("showDock", state().value(QStringLiteral("dockVisible")).toBool()) && passed;

        if (QMenu* menu = trayMenu(desktop)) {
            // popup() returns at once, so the scenario can ask for a dock reopen while the menu is
            // still open. That must neither close the menu nor show the main window.
            menu->popup(QPoint(80, 80));
            desktop->testDockReopen();
            settle(180);
            passed = check("menuDoesNotOpenMain", menu->isVisible() && hidden(main)) && passed;
            menu->close();
        }

        session->preference(QStringLiteral("macShowMenuBar"), false);
        settle(180);
        const bool hideMenuBar = check("hideMenuBar", !state().value(QStringLiteral("iconVisible")).toBool());
        desktop->testDockReopen();
        settle(180);
        const bool reopened = check("dockReopensClosedWindow", main && main->isVisible());
        if (main)
            main->close();
        settle(180);
        // The menu bar icon is hidden at this point, so switching off the dock entry as well must
        // be refused: the preference has to read back as true.
        session->preference(QStringLiteral("macShowDock"), false);
        const bool protectedIcon = check("lastIconProtected",
            session->preferences().value(QStringLiteral("macShowDock")).toBool());
        // The icon comes back first; in the opposite order the dock preference would meet the
        // refusal checked just above.
        session->preference(QStringLiteral("macShowMenuBar"), true);
        session->preference(QStringLiteral("macShowDock"), false);
        desktop->quick(false);
        settle(180);
        passed = passed && hideMenuBar && reopened && protectedIcon;

        // Needs the popup that quick() has just reopened, since the picture is taken of the quick
        // window.
        if (!picture.isEmpty())
            passed = check("screenshot", saveWindowPicture(quick, picture)) && passed;
    }

    report.insert(QStringLiteral("final"), QJsonObject::fromVariantMap(state()));
    report.insert(QStringLiteral("passed"), passed);
    writeReport(path, report);
    finish(passed ? 0 : 1);
}

// Checks that the main and quick windows keep separate drafts, results and geometry however the
// switch comes about. Without a quick window the report holds only a failed verdict, and the exit
// code is 3.
void runWindowSwitchReport(const Targets& targets, const QString& path)
{
    Desktop* desktop = targets.desktop;
    Session* session = targets.session;
    QWindow* main = targets.mainWindow;
    QWindow* quick = findQuick(main);
    QJsonObject report;
    bool passed = quick != nullptr;
    // Adds each result to the verdict itself, so calls stand alone here and a failure does not
    // skip later checks.
    const auto check = [&report, &passed](const char* name, bool ok) {
        report.insert(QLatin1String(name), ok);
        passed = passed && ok;
    };
    const auto process = [] { QCoreApplication::processEvents(); };
    const auto visible = [](QWindow* window) { return window && window->isVisible(); };

    if (quick) {
        // The quick window builds its body when first shown; the scenario reaches into it before that.
        call(quick, "prepareContent");
        QObject* workspace = main ? main->findChild<QObject*>(QStringLiteral("workspace")) : nullptr;
        QObject* mainEditor = workspace ? workspace->findChild<QObject*>(QStringLiteral("sourceEditor")) : nullptr;
        // Searches anew on each call, so no editor pointer is held across the steps that hide and
        // reopen the window.
        const auto quickEditor = [quick] { return quick->findChild<QObject*>(QStringLiteral("sourceEditor")); };
        check("editorFixtures", mainEditor && quickEditor());
        session->preference(QStringLiteral("manual"), true);
        session->preference(QStringLiteral("mock"), true);
        session->setSource(QStringLiteral("Main draft"));
        desktop->quick(false);
        process();
        check("quickHidesMain", visible(quick) && !visible(main));
        check("quickStartsIndependent", session->source().isEmpty());
        // The session now serves the quick draft, but the hidden editor must still hold its own
        // text and not follow the session.
        check("hiddenMainEditorUnchanged",
            mainEditor && mainEditor->property("text").toString() == QLatin1String("Main draft"));

        session->setSource(QStringLiteral("Hallo Welt"));
        session->translate(false);
        // The translation may already be complete when translate() returns; waiting then would
        // depend on a further signal. Otherwise the loop ends on completion or after five seconds,
        // and a time-out shows up as a failed check below.
        if (session->state() != QLatin1String("complete")) {
            QEventLoop loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            // changed() also reports other changes, so the state is tested before the loop is
            // ended.
            const QMetaObject::Connection done = QObject::connect(session, &Session::changed, &loop, [&] {
                if (session->state() == QLatin1String("complete"))
                    loop.quit();
            });
            loop.exec();
            QObject::disconnect(done);
        }
        // Taken after the one wanted translation; reopening and transferring must leave the count
        // at this value.
        const int started = session->requestsStarted();
        check("quickResultCompleted", session->state() == QLatin1String("complete")
                && session->output() == QLatin1String("Hello world"));

        // Leaves a margin of 40 at the top and 16 on the other sides: an area of 1920 by 1080 at
        // the origin becomes 1888 by 1024 at (16, 40).
        const QRect screenArea = quick->screen() ? quick->screen()->availableGeometry().adjusted(16, 40, -16, -16)
                                                 : QRect();
        QRect wanted = quick->geometry().translated(30, 20);
        wanted.setSize(QSize(620, 640));
        quick->setGeometry(visibleWindowGeometry(wanted, {screenArea}, quick->minimumSize()));
        settle(80);
        // Read back from the window and not taken from the wanted rectangle, because the placement
        // may have adjusted it.
        const QRect reference = quick->geometry();

        desktop->quick(false);
        settle(80);
        check("visibleReopenKeepsGeometry", quick->geometry() == reference);
        desktop->openMain();
        check("mainHidesQuick", visible(main) && !visible(quick));
        check("mainDraftRestored", session->source() == QLatin1String("Main draft") && session->output().isEmpty());
        check("hiddenQuickEditorUnchanged",
            quickEditor() && quickEditor()->property("text").toString() == QLatin1String("Hallo Welt"));
        desktop->quick(false);
        check("quickDraftRestored", session->source() == QLatin1String("Hallo Welt")
                && session->output() == QLatin1String("Hello world")
                && session->state() == QLatin1String("complete"));
        check("reopeningDoesNotTranslate", session->requestsStarted() == started);
        settle(80);
        check("hiddenReopenKeepsGeometry", quick->geometry() == reference);
        // Hides and shows the window without going through the desktop object, which must not move
        // it either.
        quick->hide();
        quick->show();
        settle(80);
        check("directShowKeepsGeometry", quick->geometry() == reference);
        // The window stays pinned from here on, so the following steps also cover a pinned window.
        quick->setProperty("pinned", true);
        desktop->openMain();
        check("pinnedQuickStillHides",
            visible(main) && !visible(quick) && session->source() == QLatin1String("Main draft"));
        desktop->quick(false);
        settle(80);
        check("pinKeepsGeometry", quick->geometry() == reference);
        // Reopening has to undo the minimised state and still return to the reference geometry.
        quick->showMinimized();
        settle(80);
        desktop->openMain();
        desktop->quick(false);
        settle(80);
        check("minimizedReopenKeepsGeometry",
            quick->visibility() != QWindow::Minimized && quick->geometry() == reference);
        // The main window is shown directly and not through openMain(), so the session must switch
        // drafts in response to the window itself.
        desktop->quick(false);
        if (main)
            main->show();
        process();
        check("directMainActivationRestoresDraft",
            visible(main) && !visible(quick) && session->source() == QLatin1String("Main draft"));
        desktop->quick(false);
        desktop->transferQuick();
        // Only the transfer brings the quick text into the main window. The finished translation
        // comes along, so no new request may be started.
        check("explicitTransferOnly", visible(main) && !visible(quick)
                && session->source() == QLatin1String("Hallo Welt") && session->state() == QLatin1String("complete")
                && session->requestsStarted() == started);
        // The transfer replaced the main draft, and one undo has to bring it back.
        session->undoSwap();
        check("transferHasUndo", session->source() == QLatin1String("Main draft"));
        desktop->quick(false);
        quick->close();
        check("closeRestoresMainSession",
            !visible(quick) && !session->quickActive() && session->source() == QLatin1String("Main draft"));
    }
    report.insert(QStringLiteral("passed"), passed);
    // A report that could not be written also fails the run, so the exit code never claims success
    // without a file.
    if (!writeReport(path, report))
        passed = false;
    finish(passed ? 0 : 3);
}

QJsonArray menuItemList(const QMenu* menu)
{
    QJsonArray items;
    const QList<QAction*> actions = menu->actions();
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        // The id does not depend on the language, so entries of the English and German lists can
        // be paired by it.
        items.append(QJsonObject{{QStringLiteral("id"), action->objectName()},
            {QStringLiteral("text"), action->text()}, {QStringLiteral("enabled"), action->isEnabled()}});
    }
    return items;
}

// True means that an entry with this id was found, not that its action had an effect; callers
// check the effect themselves.
bool triggerMenuItem(QMenu* menu, const QString& id)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->objectName() == id) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Records findings without a verdict: the exit code is 0 in any case, and without a tray menu both
// lists are empty.
void runTrayReport(const Targets& targets, const QString& path)
{
    Session* session = targets.session;
    QWindow* main = targets.mainWindow;
    QMenu* menu = trayMenu(targets.desktop);
    QJsonObject report;
    QJsonArray english;
    QJsonArray german;
    if (menu) {
        session->preference(QStringLiteral("uiLanguage"), QStringLiteral("en"));
        // Read straight after the preference changes, with no events processed between, so the
        // menu has to update its texts within that call.
        english = menuItemList(menu);
        session->preference(QStringLiteral("uiLanguage"), QStringLiteral("de"));
        german = menuItemList(menu);
        session->preference(QStringLiteral("uiLanguage"), QStringLiteral("en"));
        const auto page = [main] { return main ? main->property("page").toString() : QString(); };
        // The page is read right after the trigger, so the action must switch pages directly. An
        // entry that is not found gives false without looking at the page.
        report.insert(QStringLiteral("settingsAction"),
            triggerMenuItem(menu, QStringLiteral("settings")) && page() == QLatin1String("settings"));
        report.insert(QStringLiteral("textAction"),
            triggerMenuItem(menu, QStringLiteral("text")) && page() == QLatin1String("translate"));
        // Opening the quick window from the tray must not start a translation, so the count is
        // compared before and after.
        const int started = session->requestsStarted();
        triggerMenuItem(menu, QStringLiteral("quick"));
        QWindow* quick = findQuick(main);
        report.insert(QStringLiteral("quickAction"), quick && quick->isVisible());
        report.insert(QStringLiteral("quickNoRequest"), session->requestsStarted() == started);

        const QString picture = value(QCoreApplication::arguments(), QStringLiteral("--tray-screenshot"));
        if (!picture.isEmpty()) {
            menu->popup(QPoint(80, 80));
            const QList<QAction*> actions = menu->actions();
            // Highlights the first entry, so the picture also shows how a selected item looks.
            if (!actions.isEmpty())
                menu->setActiveAction(actions.constFirst());
            QCoreApplication::processEvents();
            report.insert(QStringLiteral("screenshot"), menu->grab().save(picture));
            // Starts above any real item height. Separators are left out because they are thinner
            // and would hide the true minimum.
            int smallest = 10000;
            for (QAction* action : actions) {
                if (!action->isSeparator())
                    smallest = std::min(smallest, menu->actionGeometry(action).height());
            }
            report.insert(QStringLiteral("minimumItemHeight"), smallest);
            // Reads -1 when the font size was set in points and not in pixels.
            report.insert(QStringLiteral("fontPixels"), menu->font().pixelSize());
            menu->hide();
        }
    }
    report.insert(QStringLiteral("english"), english);
    report.insert(QStringLiteral("german"), german);
    writeReport(path, report);
    finish(0);
}

} // namespace

void scheduleMenuBarReport(const Targets& targets, const QString& path)
{
    // The desktop object is the timer's context, so nothing runs if it is destroyed before the
    // delay ends. The targets and path are captured by value because the caller's references may
    // be gone by then.
    QTimer::singleShot(reportDelayMs, targets.desktop, [targets, path] { runMenuBarReport(targets, path); });
}

void scheduleWindowSwitchReport(const Targets& targets, const QString& path)
{
    QTimer::singleShot(reportDelayMs, targets.desktop, [targets, path] { runWindowSwitchReport(targets, path); });
}

void scheduleTrayReport(const Targets& targets, const QString& path)
{
    QTimer::singleShot(reportDelayMs, targets.desktop, [targets, path] { runTrayReport(targets, path); });
}

} // namespace Qa
