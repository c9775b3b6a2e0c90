#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>

class AudioImport;
class Desktop;
class ImageDocument;
class QCoreApplication;

// The scheduled jobs of the test options. Each arms a single-shot timer or a
// connection once; the job runs later in the event loop on the GUI thread.
// Timers carry a context object and are dropped when it goes first. Jobs that
// need the main window read the pointer when they run.
namespace Qa {

// The learning page's word-set view on the next turn (no learning page: nothing).
void scheduleWordSetsView(const QPointer<QWindow>& mainWindow);

// After 300 ms hands the file of "--audio-fixture" to the audio import.
void scheduleAudioFixture(AudioImport* audio, const QStringList& arguments);

// From now on transcribes every file the audio import has selected.
void connectAudioLive(AudioImport* audio, QCoreApplication* application);

// After 300 ms pastes the image at path (and with "--paste-with-url" an
// address as well) into the desktop's image flow, after noting where and how
// the main window was, so the screenshot can tell whether the paste moved it.
void schedulePasteOcrFixture(const QString& path, const QPointer<QWindow>& mainWindow,
    const QStringList& arguments, Desktop* desktop);

// Translates the image each time it reaches "review"; the first time it also
// chooses the target of "--image-target".
void connectImageTranslate(ImageDocument* images, const QStringList& arguments, QCoreApplication* application);

// Saves the first completed image translation to the path of "--image-export".
void connectImageExport(ImageDocument* images, const QStringList& arguments, QCoreApplication* application);

// After 300 ms opens the quick window without reading a selection.
void scheduleQuick(Desktop* desktop);

// After 300 ms opens the main window's source-language picker.
void schedulePicker(const QPointer<QWindow>& mainWindow, Desktop* desktop);

// After 300 ms sets the preferred width of the main window's source panel.
void scheduleSourceWidth(int width, const QPointer<QWindow>& mainWindow, Desktop* desktop);

// After 500 ms scrolls the main window's workspace to its end.
void scheduleScrollBottom(const QPointer<QWindow>& mainWindow, Desktop* desktop);

} // namespace Qa
