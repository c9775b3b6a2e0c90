// The composition root: the only place that creates the back ends. Objects are
// locals in creation order, so leaving main destroys them in reverse order.
#include "app/imageproviders.h"
#include "app/interfacetranslation.h"
#include "app/learningadapters.h"
#include "app/slicedincubation.h"
#include "session/session.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/updateconfirmation.h"
#include "desktop/desktop.h"
#include "desktop/platform/x11platform.h"
#include "desktop/windowchrome.h"
#include "desktop/windowplacement.h"
#include "image/imagedocument.h"
#include "learning/services/learningaudio.h"
#include "learning/services/learningcontroller.h"
#include "learning/services/learningconversation.h"
#include "learning/services/learningspeech.h"
#include "qa/testoptions.h"
#include "speech/audioimport.h"
#include "speech/languagepacks.h"
#include "speech/offlinespeech.h"
#include "speech/voiceservice.h"
#include "update/updater.h"

#include "buildsettings.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

namespace {

const QString qaOption = QStringLiteral("--qa");
const QString trayOption = QStringLiteral("--tray");

void fitIntoScreen(QWindow* window)
{
    if (!window || !window->screen())
        return;
    const QRect frame = Startup::fitMainWindow(window->screen()->availableGeometry(), window->size());
    window->resize(frame.size());
    window->setPosition(frame.topLeft());
}

QQuickWindow* findQuickWindow(QObject* mainWindow)
{
    return mainWindow ? mainWindow->findChild<QQuickWindow*>(QStringLiteral("quickWindow")) : nullptr;
}

// Which window the user sees first; the tray start of the login item may show none.
void showFirstWindow(QWindow* mainWindow, Desktop& desktop, bool tray)
{
    if (desktop.trayIconShown() && desktop.menuBarMode()) {
        if (!tray)
            QTimer::singleShot(0, &desktop, [&desktop] { desktop.quick(false); });
        return;
    }
    if (tray && desktop.trayIconShown())
        return;
    if (mainWindow)
        mainWindow->show();
}

// Reactivating the application in menu-bar mode brings the main window back
// when nothing else of ours is on screen.
void reopenOnActivation(Desktop& desktop, const Session& session)
{
    if (!desktop.menuBarMode())
        return;
    QTimer::singleShot(0, &desktop, [&desktop, &session] {
        if (!session.preferences().value(QStringLiteral("macShowDock")).toBool())
            return;
        if (QApplication::activePopupWidget() || QGuiApplication::modalWindow())
            return;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (const QWindow* window : windows) {
            if (window->isVisible())
                return;
        }
        desktop.openMain();
    });
}

// What a shown main window's first frame leaves out, once that frame is on
// screen: the window icon, whose pictures cost about a tenth of the first
// frame to decode. They are decoded on a worker thread: on the GUI thread they
// shared an event-loop turn with a slice of the workspace (both are posted
// while the first frame is drawn) and made it a stall of its own. The rest of
// the translate workspace is built between the frames that follow, a few
// milliseconds at a time (its loader is asynchronous and SlicedIncubation
// builds it in slices), so no step of it holds the GUI thread for a frame.
// The learner's course path is worked out on a worker thread too, so the
// learning page finds it ready. Queued: the frame's own signal is still part
// of drawing it.
void finishAfterFirstFrame(QQuickWindow* mainWindow, LearningController* learning)
{
    const auto decodeIcon = [] {
        QList<QImage> pictures;
        for (const char* name : {"logo-32", "logo-small", "logo-256"})
            pictures.append(brandPicture(QString::fromLatin1(name)));
        return pictures;
    };
    const auto setIcon = [](const QList<QImage>& pictures) {
        QIcon icon;
        for (const QImage& picture : pictures)
            icon.addPixmap(QPixmap::fromImage(picture));
        QApplication::setWindowIcon(icon);
    };
    if (!mainWindow || !mainWindow->isVisible()) {
        setIcon(decodeIcon());
        learning->prepareCourse();
        return;
    }
    QObject::connect(mainWindow, &QQuickWindow::frameSwapped, mainWindow,
        [mainWindow, learning, decodeIcon, setIcon] {
            QtConcurrent::run(decodeIcon).then(mainWindow, setIcon);
            learning->prepareCourse();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZidorirezoVuzividadaz"));
    QApplication::setApplicationName(QStringLiteral("Sarvel"));
    QApplication::setApplicationVersion(QStringLiteral(SARVEL_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Sarvel " SARVEL_VERSION));

    const QStringList arguments = QCoreApplication::arguments();
    const bool tray = Startup::hasOption(arguments, trayOption);
    if (tray)
        qputenv("QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM", "1");
    const bool qa = Startup::hasOption(arguments, qaOption);

    QTemporaryDir temporaryFolder;
    QString dataFolder;
    if (qa) {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temporaryFolder.path());
        dataFolder = temporaryFolder.isValid() ? temporaryFolder.path() : QString();
    } else {
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder)) {
        qWarning("Sarvel could not open its local instance directory.");
        return 2;
    }

    SingleInstance instance(dataFolder + QStringLiteral("/instance.lock"),
        SingleInstance::serverNameFor(Startup::instanceKey(qa)));
    const int role = instance.start(Startup::instanceTimeoutMs);
    if (role == 1)
        return 0;
    if (role != 0) {
        qWarning("Sarvel is already starting or could not be activated. No second window was opened.");
        return 2;
    }

    // Per-script fallbacks are left to fontconfig, which already picks an installed face per script.
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Geist.ttf"));
    QGuiApplication::setFont(QFont(QStringLiteral("Geist")));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (Startup::softwareSceneGraph(QGuiApplication::platformName(), X11Platform::serverExtensions(),
            qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND"),
            qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE")))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    Session session(nullptr, QUrl(), QByteArray());
    LearningController learning(nullptr, Startup::learnerStorePath(arguments, qa, temporaryFolder.path()),
        QUrl(), QByteArray());
    LanguagePacks languagePacks;
    VoiceService voice(&session, &languagePacks);

    Updater updater(&application, !qa);
    if (qa) {
        session.finishGuide();
        if (Startup::hasOption(arguments, QStringLiteral("--qa-hotkeys"))) {
            session.preference(QStringLiteral("quickShortcut"), QStringLiteral("Ctrl+Alt+Y"));
            session.preference(QStringLiteral("ocrShortcut"), QStringLiteral("Ctrl+Alt+U"));
        }
    }

    ImageDocument images(&session);
    Desktop desktop(&session, &images);
    desktop.setVoiceService(&voice);

    // After the desktop, whose system voice it may read with, so it is gone first.
    LearningAudio learningAudio(&learning, LearningAdapters::audioBackend(&voice, &desktop));
    LearningAdapters::connectAudio(&voice, &session, &learningAudio);
    LearningAdapters::connectSystemAudio(&desktop, &learningAudio);

    OfflineSpeech dictation;
    AudioImport audio(&session, QUrl(), QByteArray(), 100000);
    audio.setOfflineSpeech(&dictation);

    OfflineSpeech learningRecognizer;
    LearningSpeech learningSpeech(&learning,
        LearningAdapters::speechBackend(&learningAudio, &learningRecognizer, &learning));
    LearningAdapters::connectSpeech(&learningRecognizer, &application, &learningSpeech);

    LearningConversation learningConversation(&learning, QUrl(), QByteArray());
    learningAudio.setConversation(&learningConversation);
    learningSpeech.setConversation(&learningConversation);

    SlicedIncubation incubation;
    QQmlApplicationEngine engine;
    // Before the window sets its own, which builds in only part of each frame.
    engine.setIncubationController(&incubation);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("learning"), &learning);
    context->setContextProperty(QStringLiteral("learningAudio"), &learningAudio);
    context->setContextProperty(QStringLiteral("learningSpeech"), &learningSpeech);
    context->setContextProperty(QStringLiteral("learningConversation"), &learningConversation);
    engine.addImageProvider(QStringLiteral("icons"), new IconProvider);
    engine.addImageProvider(QStringLiteral("brand"), new BrandImageProvider);
    engine.addImageProvider(QStringLiteral("learningart"), new LearningArtProvider);
    engine.addImageProvider(QStringLiteral("document"), new DocumentImageProvider([&images](bool translated) {
        return translated ? images.translated() : images.original();
    }));
    context->setContextProperty(QStringLiteral("updates"), &updater);
    context->setContextProperty(QStringLiteral("app"), &session);
    context->setContextProperty(QStringLiteral("desktop"), &desktop);
    context->setContextProperty(QStringLiteral("images"), &images);
    context->setContextProperty(QStringLiteral("audio"), &audio);
    context->setContextProperty(QStringLiteral("languagePacks"), &languagePacks);
    context->setContextProperty(QStringLiteral("offlineSpeech"), &dictation);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &application,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zidaririzi/Main.qml")));

    if (engine.rootObjects().isEmpty())
        return 1;
    auto* mainWindow = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());

    desktop.setMainWindow(mainWindow);
    if (mainWindow)
        new WindowChrome(mainWindow);

    InterfaceTranslation translation(&session, &engine);

    if (!qa)
        fitIntoScreen(mainWindow);

    if (QQuickWindow* quickWindow = findQuickWindow(mainWindow)) {
        new WindowChrome(quickWindow);
        auto* placement = new WindowPlacement(quickWindow);
        QObject::connect(&desktop, &Desktop::prepareQuickRequested, placement, [&desktop, placement, quickWindow] {
            if (desktop.menuBarMode() && !quickWindow->property("pinned").toBool())
                desktop.prepareMenuBarWindow(quickWindow);
            else
                placement->prepare();
        });
    }

    QObject::connect(&instance, &SingleInstance::activationRequested, &desktop, &Desktop::openMain);
    QObject::connect(&desktop, &Desktop::dockReopenRequested, &desktop,
        [&desktop, &session] { reopenOnActivation(desktop, session); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &desktop,
        [&desktop, &session](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                reopenOnActivation(desktop, session);
        });

    const QString image = UpdateConfirmation::argumentValue(arguments, QStringLiteral("--image"));
    if (!qa && !image.isEmpty()) {
        QTimer::singleShot(0, &desktop, [&desktop, image] {
            desktop.imageFile(QUrl::fromLocalFile(image).toString());
        });
    }
    UpdateConfirmation::start(&application, arguments, [&updater](const QString& code) { updater.fail(code); });
    if (qa) {
        Qa::applyOptions({&application, &session, &desktop, &images, &audio, &learning, &updater, mainWindow},
            arguments);
    }
    showFirstWindow(mainWindow, desktop, tray);
    if (mainWindow && mainWindow->isVisible())
        incubation.holdUntilFirstFrame(mainWindow);
    finishAfterFirstFrame(mainWindow, &learning);

    QTimer::singleShot(0, &instance, &SingleInstance::ready);
    return QCoreApplication::exec();
}
