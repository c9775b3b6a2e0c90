#pragma once

#include <QPointer>
#include <QStringList>
#include <QWindow>

class AudioImport;
class Desktop;
class ImageDocument;
class LearningController;
class QCoreApplication;
class Session;
class Updater;

// The test-mode options of the command line, carried out once after the
// interface is loaded and before the first window is chosen.
namespace Qa {

// What the options act on. Every object outlives the event loop; the main
// window is read through its pointer whenever a job runs.
struct Targets
{
    QCoreApplication* application = nullptr;
    Session* session = nullptr;
    Desktop* desktop = nullptr;
    ImageDocument* images = nullptr;
    AudioImport* audio = nullptr;
    LearningController* learning = nullptr;
    Updater* updater = nullptr;
    QPointer<QWindow> mainWindow;
};

// Handles every test option of arguments in its fixed order: acts at once or
// arms the job that acts later. Call only in test mode.
void applyOptions(const Targets& targets, const QStringList& arguments);

// The sample learner with three words, then the activities that the
// "--learning-" options ask for.
void applyLearnerFixture(LearningController* learning, const QPointer<QWindow>& mainWindow,
    const QStringList& arguments);

} // namespace Qa
