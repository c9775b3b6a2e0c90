#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>

class Desktop;
class ImageDocument;
class QCoreApplication;
class Session;

// The picture that ends a test run, with a state file of what the session,
// the desktop and the image document showed at that moment.
namespace Qa {

// The twenty values of the state file, read now.
QJsonObject screenshotState(QWindow* mainWindow, const Session* session, const Desktop* desktop,
    const ImageDocument* images);

// What the learning page shows: the main window's page, the page's view, the
// controller's stage and the object names of the visible learning screens.
QJsonObject learningState(QWindow* mainWindow);

// Renders the main window (with "--quick" the quick window) to path and writes
// path + ".json" beside it, and with the learner fixture path + ".learning.json". Failures are silent: a test reads what is there.
void saveScreenshot(const QString& path, QWindow* mainWindow, const QStringList& arguments,
    const Session* session, const Desktop* desktop, const ImageDocument* images);

// After delayMs saves the screenshot and quits the application with 0.
void scheduleScreenshot(int delayMs, const QString& path, const QPointer<QWindow>& mainWindow,
    const QStringList& arguments, const Session* session, const Desktop* desktop, const ImageDocument* images,
    QCoreApplication* application);

} // namespace Qa
