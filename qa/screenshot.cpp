/*
 * Collects what a test run ended with and writes it out. scheduleScreenshot waits, saveScreenshot
 * then grabs the chosen window and writes the state beside the picture, and the application exits.
 * Some image values are read by name, so an absent member shows as an empty string, 0 or no blocks
 * instead of stopping the run. The paste comparison relies on properties that
 * schedulePasteOcrFixture left on the main window.
 */
#include "qa/screenshot.h"

#include "session/session.h"
#include "core/text.h"
#include "desktop/desktop.h"
#include "image/imagedocument.h"
#include "qa/qaarguments.h"
#include "qa/qamembers.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

namespace Qa {

namespace {

int count(const QString& text)
{
    return Core::count(text);
}

QString text(const QObject* object, const char* name)
{
    return read(object, name).toString();
}

int number(const QObject* object, const char* name)
{
    return read(object, name).toInt();
}

// The learning page's screens, each by its object name.
const char* const learningScreens[] = {"learningProfileSetup", "learningProfilesScroll", "learningPathPane",
    "learningVocabularyPane", "learningMatchingPane", "learningConversationPane", "learningExerciseView"};

void writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    // An existing file is emptied first, so a shorter report leaves no tail of an older one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace

QJsonObject learningState(QWindow* mainWindow)
{
    // Without a main window the page is empty. Without a learning pane the "view" and "stage" keys
    // are left out, while "shown" is still written as an empty array.
    QJsonObject state;
    state.insert(QStringLiteral("page"), mainWindow ? mainWindow->property("page").toString() : QString());
    QObject* pane = mainWindow ? mainWindow->findChild<QObject*>(QStringLiteral("learningPane")) : nullptr;
    QJsonArray shown;
    if (pane) {
        state.insert(QStringLiteral("view"), pane->property("view").toString());
        const QQmlContext* context = qmlContext(pane);
        // The controller is looked up under the name QML knows it by; if the context has no such
        // object, the stage is written as an empty string.
        const QObject* learning = context ? context->contextProperty(QStringLiteral("learning")).value<QObject*>() : nullptr;
        state.insert(QStringLiteral("stage"), learning ? learning->property("stage").toString() : QString());
        for (const char* name : learningScreens) {
            const auto* item = pane->findChild<QQuickItem*>(QLatin1String(name));
            // isVisible also takes the parents into account, so a screen inside a hidden pane is
            // not listed.
            if (item && item->isVisible())
                shown.append(QLatin1String(name));
        }
    }
    state.insert(QStringLiteral("shown"), shown);
    return state;
}

QJsonObject screenshotState(QWindow* mainWindow, const Session* session, const Desktop* desktop,
    const ImageDocument* images)
{
    const QRect geometry = mainWindow ? mainWindow->geometry() : QRect();
    const QVariant pasteGeometry = mainWindow ? mainWindow->property("pasteGeometry") : QVariant();
    const QVariant pasteStates = mainWindow ? mainWindow->property("pasteStates") : QVariant();
    const int states = mainWindow ? int(mainWindow->windowStates()) : 0;

    QJsonObject state;
    state.insert(QStringLiteral("state"), session->state());
    state.insert(QStringLiteral("error"), session->error());
    state.insert(QStringLiteral("characters"), count(session->source()));
    state.insert(QStringLiteral("captureCharacters"), count(session->captureText()));
    state.insert(QStringLiteral("capability"), desktop->capabilityMessage());
    state.insert(QStringLiteral("target"), session->target());
    state.insert(QStringLiteral("detected"), session->detected());
    state.insert(QStringLiteral("requests"), session->requestsStarted());
    state.insert(QStringLiteral("width"), geometry.width());
    state.insert(QStringLiteral("height"), geometry.height());
    state.insert(QStringLiteral("imageState"), images->state());
    state.insert(QStringLiteral("imageError"), images->error());
    state.insert(QStringLiteral("imageBlocks"), int(read(images, "blocks").toList().size()));
    state.insert(QStringLiteral("imageCharacters"), count(images->sourceText()));
    state.insert(QStringLiteral("imageRequests"), images->requestsStarted());
    state.insert(QStringLiteral("imageTarget"), text(images, "target"));
    state.insert(QStringLiteral("imageWidth"), number(images, "imageWidth"));
    state.insert(QStringLiteral("imageHeight"), number(images, "imageHeight"));
    // This and the next value tell something only after a paste fixture. Without one the stored
    // rectangle reads as null and the stored state as 0, so a normal, visible window reports false
    // here and true below.
    state.insert(QStringLiteral("pasteKeptGeometry"), geometry == pasteGeometry.toRect());
    state.insert(QStringLiteral("pasteKeptState"), states == pasteStates.toInt());
    return state;
}

void saveScreenshot(const QString& path, QWindow* mainWindow, const QStringList& arguments,
    const Session* session, const Desktop* desktop, const ImageDocument* images)
{
    QWindow* shown = mainWindow;
    // The quick window is searched for among the main window's children, so without a main window
    // there is nothing to grab.
    if (present(arguments, QStringLiteral("--quick")))
        shown = mainWindow ? mainWindow->findChild<QWindow*>(QStringLiteral("quickWindow")) : nullptr;
    // The cast gives null for a null window or one not drawn by Qt Quick. No picture is written
    // then, but the state file below still is.
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(shown)) {
        const QImage picture = quickWindow->grabWindow();
        if (!picture.isNull())
            picture.save(path);
    }

    // The suffix is appended, not exchanged: shot.png gives shot.png.json.
    writeJson(path + QStringLiteral(".json"), screenshotState(mainWindow, session, desktop, images));
    if (present(arguments, QStringLiteral("--learning-fixture")))
        writeJson(path + QStringLiteral(".learning.json"), learningState(mainWindow));
}

void scheduleScreenshot(int delayMs, const QString& path, const QPointer<QWindow>& mainWindow,
    const QStringList& arguments, const Session* session, const Desktop* desktop, const ImageDocument* images,
    QCoreApplication* application)
{
    // Of the objects captured here only mainWindow is guarded. The timer is tied to the
    // application, so session, desktop and images must live until it fires.
    QTimer::singleShot(delayMs, application, [=] {
        saveScreenshot(path, mainWindow.data(), arguments, session, desktop, images);
        // The files are closed by now, because the QFile in writeJson has gone out of scope; the
        // event loop then ends with code 0.
        QCoreApplication::exit(0);
    });
}

} // namespace Qa
