#pragma once

#include "speech/media.h"

#include <QObject>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QVariantList>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVariantMap>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>

class GlobalSequence;
class ImageDocument;
class QImage;
class QMimeData;
class Platform;
class QMenu;
class SelectionIntegration;
class Session;
class VoiceService;

// The desktop integration behind the context object "desktop": windows, the
// tray icon, global keys, the selection of other applications, image input
// and the system's accessibility settings.
class Desktop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool insertionAvailable READ insertionAvailable NOTIFY capabilityChanged)
    Q_PROPERTY(bool insertionBusy READ insertionBusy NOTIFY capabilityChanged)
    Q_PROPERTY(QString capabilityMessage READ capabilityMessage NOTIFY capabilityChanged)
    Q_PROPERTY(QString shortcutMessage READ shortcutMessage NOTIFY capabilityChanged)
    Q_PROPERTY(bool speaking READ speaking NOTIFY capabilityChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY capabilityChanged)
    Q_PROPERTY(QString interim READ interim NOTIFY capabilityChanged)
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY capabilityChanged)
    Q_PROPERTY(bool systemReducedMotion READ systemReducedMotion NOTIFY capabilityChanged)
    Q_PROPERTY(QVariantMap systemColors READ systemColors NOTIFY capabilityChanged)
    Q_PROPERTY(int recordingSeconds READ recordingSeconds NOTIFY capabilityChanged)
    Q_PROPERTY(bool windows READ windows CONSTANT)
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY capabilityChanged)
    // Follows the tray: without one nothing could bring a hidden window back.
    Q_PROPERTY(bool menuBarMode READ menuBarMode NOTIFY capabilityChanged)
    // Whether a tray shows our icon now: only then does closing the main window keep Sarvel running.
    Q_PROPERTY(bool trayIconShown READ trayIconShown NOTIFY capabilityChanged)
    Q_PROPERTY(bool shortcutSequencesSupported READ shortcutSequencesSupported CONSTANT)
    Q_PROPERTY(bool globalShortcutsAvailable READ globalShortcutsAvailable CONSTANT)
    Q_PROPERTY(bool screenCaptureAvailable READ screenCaptureAvailable CONSTANT)
    Q_PROPERTY(QVariantList voices READ voices NOTIFY capabilityChanged)

public:
    // Both outlive the desktop; the session is its Qt parent but never deletes it.
    Desktop(Session* session, ImageDocument* images);
    ~Desktop() override;

    void setVoiceService(VoiceService* voice);
    void setMainWindow(QWindow* window);

    // On while a system tray exists, except in QA runs that do not ask for it.
    bool menuBarMode() const;
    // Whether the desktop offers a system tray, asked anew on every call.
    bool trayAvailable() const;
    bool trayIconShown() const;
    // Sizes and places the quick window under the tray icon (top-right without one).
    void prepareMenuBarWindow(QWindow* window);
    // What the QA reports read of the tray icon, taskbar entry and hot keys.
    QVariantMap menuBarState() const;
    // Does what a click on the taskbar entry does; only in QA runs.
    void testDockReopen();
    // The interface font and the theme's colours for the tray menu.
    void styleTrayMenu();
    void updateAppearance();

    // Sets the notice code and tells the interface, also when it is unchanged.
    void capability(const QString& code);
    // The interface text of a pair in the current interface language.
    QString label(const char* english, const char* german) const;
    // Whether process runs an application of the exclusion list; one that
    // cannot be identified counts as excluded while the list is not empty.
    bool excluded(quint64 process) const;
    // The common end of every quick request that read a selection.
    void finishQuick(quint64 generation, const QString& text, bool unavailable);
    void finishSelectedQuick(quint64 generation, quint64 process, const QString& text, bool unavailable);
    void refreshSelectionButton();

    QString shortcutMessage() const;
    bool listening() const;
    QString interim() const;
    int recordingSeconds() const;
    bool windows() const;
    bool shortcutSequencesSupported() const;
    bool globalShortcutsAvailable() const;
    bool screenCaptureAvailable() const;

    bool highContrast() const;
    bool systemReducedMotion() const;
    QVariantMap systemColors() const;
    QString capabilityMessage() const;
    bool speaking() const;
    // No selection of another application is ever remembered yet.
    bool insertionAvailable() const;
    bool insertionBusy() const;

    Q_INVOKABLE QRect menuBarGeometry() const;
    Q_INVOKABLE void quick(bool capture = false);
    Q_INVOKABLE void dismissQuick();
    Q_INVOKABLE void dictate();
    Q_INVOKABLE void cancelDictation();
    Q_INVOKABLE void commitDictation();
    Q_INVOKABLE void openWindowsSettings(const QString& section);
    Q_INVOKABLE void registerShortcuts();
    Q_INVOKABLE void recordShortcut(bool active);
    // The portable text of one chord of a key event, empty for a lone modifier.
    Q_INVOKABLE QString shortcutStep(int key, int modifiers) const;
    // Validates and stores "quickShortcut" or "ocrShortcut".
    Q_INVOKABLE bool saveShortcut(const QString& name, const QString& value);
    Q_INVOKABLE void imageFile(const QString& url = QString());
    // A file picked in the desktop's own chooser, as a file URL; empty when cancelled.
    // A save lets a new name be typed, gives a name without a suffix the first
    // one of the filter, and asks before an existing file of the final name is replaced.
    Q_INVOKABLE QString chooseFile(const QString& title, const QString& filter, bool save);
    Q_INVOKABLE void openMain();
    Q_INVOKABLE void showPage(const QString& page);
    Q_INVOKABLE void transferQuick();
    Q_INVOKABLE void dismissMenuBarQuick();
    Q_INVOKABLE void toggleMenuBar();
    Q_INVOKABLE void setWindowPinned(QWindow* window, bool pinned);
    Q_INVOKABLE void showWindowMenu(QWindow* window);
    Q_INVOKABLE void trayNotice();
    Q_INVOKABLE void clearMessage();
    // A portable key sequence ("Ctrl+Alt+T") in the platform's own notation.
    Q_INVOKABLE QString shortcutLabel(const QString& value) const;
    // A standard key (StandardKey.Undo) in the platform's own notation, by its first binding.
    Q_INVOKABLE QString standardKeyLabel(int key) const;

    Q_INVOKABLE void copy();
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void insertTranslation();

    Q_INVOKABLE bool pasteImageIfAvailable();
    Q_INVOKABLE void pasteImage();
    Q_INVOKABLE void region();
    Q_INVOKABLE void retryImage();

    // Image input from clipboard or drop data: true when the data held image
    // kinds (the request started or a message was given).
    bool pasteImageFromMime(const QMimeData& data);
    // Opens the picture in the image document and recognises it on the pool.
    void ocrImage(const QImage& image, bool keepDirection);

    Q_INVOKABLE void speak(bool output);
    Q_INVOKABLE void speakText(const QString& text, const QString& language);
    Q_INVOKABLE void stop();

    // System voice and read-aloud routing (systemvoice.cpp).
    QVariantList voices();
    Q_INVOKABLE QString voiceSample(const QString& language) const;
    Q_INVOKABLE void previewVoice(const QString& language);
    // Lesson read-aloud with the system voice, for languages the voice service
    // has no offline voice for. False, with nothing changed, when no system
    // voice speaks the language; failures show in learningError, never as a notice.
    bool speakLearning(const QString& text, const QString& language);
    // Stops the system voice if it reads for a lesson.
    void stopLearning();
    bool learningSpeaking() const;
    // Whether the system voice's current or last request came from a lesson.
    bool learningRequest() const;
    QString learningError() const;
    // "idle", "preparing", "playing" or "paused".
    QString learningPlaybackState() const;

signals:
    void capabilityChanged();
    void learningSpeechChanged();
    // The system voice read a lesson's text to its end, unstopped.
    void learningSpeechFinished();
    void prepareQuickRequested();
    void mainRequested();
    void quickRequested();
    void hideForCapture();
    void dictateRequested();
    void dictationFinished();
    void insertionCompleted();
    // A click on the taskbar entry while no window of ours shows.
    void dockReopenRequested();

private:
    void stopWork();
    void setMessage(const QString& code);
    QWindow* quickWindow() const;
    void onPreferencesChanged();
    void buildTrayMenu();
    void retranslateTrayMenu();
    void appearance();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    // A tray appeared or went away: show or drop the icon and keep a way back.
    void onTrayChanged();
    // The icon has its place only once the tray has embedded it, a moment
    // after it shows: a drop-down placed before then moves under it.
    void followTrayIcon();
    void checkTrayAnchor();
    void hotKeyPressed(int id);
    void releaseShortcuts();
    void readSelection(quint64 generation, quint64 process);
    void initializeSelectionIntegration();
    void updateLaunchAgent();

    Session* m_session;
    ImageDocument* m_images;
    QSystemTrayIcon m_tray;
    QPointer<VoiceService> m_voice;
    QPointer<QWindow> m_mainWindow;
    std::unique_ptr<Platform> m_platform;
    SelectionIntegration* m_selection = nullptr;
    GlobalSequence* m_globalSequence = nullptr;
    bool m_recording = false;
    QString m_message;
    QString m_shortcutMessage;
    bool m_registered[2] = {false, false};
    bool m_dockVisible = true;
    bool m_listening = false;
    quint64 m_quickGeneration = 0;
    // The newest region capture: only a newer one replaces it.
    quint64 m_captureGeneration = 0;
    quint64 m_imageGeneration = 0;
    quint64 m_frontmostProcess = 0;

    // Image input (imageinput.cpp): the newest recognition's cancel flag, raised
    // when a newer one starts, the document closes or the desktop goes away.
    struct CancelFlag
    {
        std::shared_ptr<std::atomic<bool>> flag;
        void raise() const
        {
            if (flag)
                flag->store(true);
        }
        ~CancelFlag() { raise(); }
    };
    void connectImageInput();
    void startDecode(const std::function<QImage()>& decode);
    CancelFlag m_recognitionCancel;
    QPointer<QObject> m_activeCapture;
    bool m_imageInputConnected = false;

    // The tray menu (the application's first widget) takes tens of
    // milliseconds to make, so it waits until the main window has drawn
    // itself whole: its first two frames.
    void finishStartAfterFirstFrame();
    void finishStart();
    int m_framesShown = 0;
    QMetaObject::Connection m_startFrames;
    bool m_started = false;

    QTimer m_anchorWatch;
    int m_anchorChecks = 0;
    QRect m_placedAnchor;

    // System voice (systemvoice.cpp). The engine is made on its first use, a
    // read-aloud or a first look at the voices: making it costs the GUI thread
    // tens of milliseconds.
    void loadSystemVoices();
    qsizetype systemVoiceFor(const QString& language) const;
    void stopSystemVoice();
    void lessonState(Media::SpeechState state);
    std::unique_ptr<Media::Speech> m_systemSpeech;
    bool m_systemVoiceTried = false;
    QList<Media::Voice> m_systemVoices;
    QVariantList m_voices;
    // Follows the engine's own state: true until it is really silent.
    bool m_systemSpeaking = false;
    // The lesson's claim on the system voice: its request, still unfinished and
    // unstopped, and whether the engine has started speaking it.
    bool m_lessonSpeech = false;
    bool m_lessonActive = false;
    bool m_lessonStarted = false;
    QString m_lessonError;
};
