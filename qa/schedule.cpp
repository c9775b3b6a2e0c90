/*
 * Arms the delayed and signal-driven jobs behind the test options. Timer jobs wait a short while
 * and then act on the desktop, the main window or the audio import; the connect functions follow a
 * changed signal and act on the state they find. Many calls go by name through call, so a missing
 * member leaves the job without effect. The lambdas hold copies of their arguments, since they run
 * after the arming function has returned.
 */
#include "qa/schedule.h"

#include "image/imagedocument.h"
#include "desktop/desktop.h"
#include "qa/qaarguments.h"
#include "qa/qamembers.h"
#include "speech/audioimport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace Qa {

namespace {

// The address offered with a pasted picture: a reserved example host.
const QString pasteAddress = QStringLiteral("https://example.com/image.png");

// The learning page is built in the background: look again until it is there.
void chooseWordSetsView(const QPointer<QWindow>& mainWindow, int attempts)
{
    if (!mainWindow)
        return;
    // With 100 attempts the first look is followed by at most 99 more, 20 ms apart, so the search
    // gives up after about two seconds.
    if (QObject* pane = mainWindow->findChild<QObject*>(QStringLiteral("learningPane")))
        pane->setProperty("view", QStringLiteral("vocabulary"));
    else if (attempts > 1)
        QTimer::singleShot(20, mainWindow.data(), [mainWindow, attempts] { chooseWordSetsView(mainWindow, attempts - 1); });
}

} // namespace

void scheduleWordSetsView(const QPointer<QWindow>& mainWindow)
{
    if (!mainWindow)
        return;
    QTimer::singleShot(0, mainWindow.data(), [mainWindow] { chooseWordSetsView(mainWindow, 100); });
}

void scheduleAudioFixture(AudioImport* audio, const QStringList& arguments)
{
    QTimer::singleShot(300, audio, [audio, arguments] {
        const QString path = value(arguments, QStringLiteral("--audio-fixture"));
        audio->file(QUrl::fromLocalFile(path).toString());
    });
}

void connectAudioLive(AudioImport* audio, QCoreApplication* application)
{
    QObject::connect(audio, &AudioImport::changed, application, [audio] {
        if (audio->state() == QLatin1String("selected"))
            audio->transcribe();
    });
}

void schedulePasteOcrFixture(const QString& path, const QPointer<QWindow>& mainWindow,
    const QStringList& arguments, Desktop* desktop)
{
    QTimer::singleShot(300, desktop, [path, mainWindow, arguments, desktop] {
        if (mainWindow) {
            // screenshotState later compares these two properties with the window's geometry and
            // state. They must be set before the paste, or a move caused by it would go unseen.
            mainWindow->setProperty("pasteGeometry", mainWindow->geometry());
            mainWindow->setProperty("pasteStates", int(mainWindow->windowStates()));
        }
        auto data = std::make_unique<QMimeData>();
        data->setImageData(QImage(path));
        if (present(arguments, QStringLiteral("--paste-with-url"))) {
            data->setText(pasteAddress);
            data->setUrls({QUrl(pasteAddress)});
        }
        // The data is only lent: the timer runs in the desktop's thread, so the call is direct and
        // over before the lambda ends and destroys it.
        call(desktop, "pasteImageFromMime", Q_ARG(const QMimeData*, data.get()));
    });
}

void connectImageTranslate(ImageDocument* images, const QStringList& arguments, QCoreApplication* application)
{
    auto targetChosen = std::make_shared<bool>(false);
    QObject::connect(images, &ImageDocument::changed, application, [images, arguments, targetChosen] {
        if (images->state() != QLatin1String("review"))
            return;
        const QString target = value(arguments, QStringLiteral("--image-target"));
        // The flag is set before the call, so a changed signal raised by chooseTarget itself does
        // not choose again.
        if (!*targetChosen && !target.isEmpty()) {
            *targetChosen = true;
            call(images, "chooseTarget", Q_ARG(QString, target));
        }
        // Translating waits until the current signal has been delivered. The state is read again
        // because several signals in "review" queue several timers, and an earlier one may already
        // have moved the image on.
        QTimer::singleShot(0, images, [images] {
            if (images->state() == QLatin1String("review"))
                call(images, "translate");
        });
    });
}

void connectImageExport(ImageDocument* images, const QStringList& arguments, QCoreApplication* application)
{
    auto exported = std::make_shared<bool>(false);
    QObject::connect(images, &ImageDocument::changed, application, [images, arguments, exported] {
        // A missing "saving" member reads as false, so "complete" alone then starts the export.
        if (*exported || images->state() != QLatin1String("complete") || read(images, "saving").toBool())
            return;
        *exported = true;
        call(images, "download", Q_ARG(QString, value(arguments, QStringLiteral("--image-export"))));
    });
}

void scheduleQuick(Desktop* desktop)
{
    QTimer::singleShot(300, desktop, [desktop] { desktop->quick(false); });
}

void schedulePicker(const QPointer<QWindow>& mainWindow, Desktop* desktop)
{
    // The timer is tied to the desktop, so the window may be gone by then; call does nothing with
    // a null pointer.
    QTimer::singleShot(300, desktop, [mainWindow] { call(mainWindow.data(), "showLanguagePicker"); });
}

void scheduleSourceWidth(int width, const QPointer<QWindow>& mainWindow, Desktop* desktop)
{
    QTimer::singleShot(300, desktop, [mainWindow, width] {
        call(mainWindow.data(), "setSourceWidth", Q_ARG(QVariant, QVariant(width)));
    });
}

void scheduleScrollBottom(const QPointer<QWindow>& mainWindow, Desktop* desktop)
{
    QTimer::singleShot(500, desktop, [mainWindow] { call(mainWindow.data(), "scrollWorkspaceToEnd"); });
}

} // namespace Qa
