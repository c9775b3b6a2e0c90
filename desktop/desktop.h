#pragma once

#include <QObject>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVoice>
#include <QString>
#include <QVariantMap>
#include <QWindow>

#include <memory>

class ImageDocument;
class Platform;
class QTextToSpeech;
class Session;
class VoiceService;

// The desktop integration behind the context object "desktop": windows, the
// status item, global keys, image input and the system's accessibility settings.
class Desktop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY capabilityChanged)
    Q_PROPERTY(bool systemReducedMotion READ systemReducedMotion NOTIFY capabilityChanged)
    Q_PROPERTY(QVariantMap systemColors READ systemColors NOTIFY capabilityChanged)
    Q_PROPERTY(QString capabilityMessage READ capabilityMessage NOTIFY capabilityChanged)
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY capabilityChanged)
    Q_PROPERTY(bool menuBarMode READ menuBarMode CONSTANT)
    Q_PROPERTY(bool speaking READ speaking NOTIFY capabilityChanged)
    Q_PROPERTY(QVariantList voices READ voices NOTIFY capabilityChanged)
    Q_PROPERTY(bool insertionAvailable READ insertionAvailable NOTIFY capabilityChanged)
    Q_PROPERTY(bool insertionBusy READ insertionBusy NOTIFY capabilityChanged)

public:
    // Both outlive the desktop; the session is its Qt parent but never deletes it.
    Desktop(Session* session, ImageDocument* images);
    ~Desktop() override;

    void setVoiceService(VoiceService* voice);
    void setMainWindow(QWindow* window);

    // Menu-bar mode is on except in QA runs that do not ask for it.
    bool menuBarMode() const;
    // Whether a status item can bring hidden windows back.
    bool trayAvailable() const;
    // Sizes and places the quick window under the status item (top-right without one).
    void prepareMenuBarWindow(QWindow* window);

    bool highContrast() const;
    bool systemReducedMotion() const;
    QVariantMap systemColors() const;
    QString capabilityMessage() const;
    bool speaking() const;
    // No selection of another application is ever remembered yet.
    bool insertionAvailable() const;
    bool insertionBusy() const;

    Q_INVOKABLE void quick(bool readSelection = false);
    Q_INVOKABLE void imageFile(const QString& url = QString());
    Q_INVOKABLE void openMain();
    Q_INVOKABLE void showPage(const QString& page);
    Q_INVOKABLE void transferQuick();
    Q_INVOKABLE void dismissQuick();
    Q_INVOKABLE void dismissMenuBarQuick();
    Q_INVOKABLE void toggleMenuBar();
    Q_INVOKABLE void setWindowPinned(QWindow* window, bool pinned);
    Q_INVOKABLE void showWindowMenu(QWindow* window);
    Q_INVOKABLE void trayNotice();
    Q_INVOKABLE void clearMessage();
    // A portable key sequence ("Ctrl+Alt+T") in the platform's own notation.
    Q_INVOKABLE QString shortcutLabel(const QString& value) const;

    Q_INVOKABLE void copy();
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void insertTranslation();

    Q_INVOKABLE bool pasteImageIfAvailable();
    Q_INVOKABLE void pasteImage();
    Q_INVOKABLE void region();
    Q_INVOKABLE void retryImage();

    Q_INVOKABLE void speak(bool output);
    Q_INVOKABLE void speakText(const QString& text, const QString& language);
    Q_INVOKABLE void stop();

    // System voice and read-aloud routing (systemvoice.cpp).
    QVariantList voices() const;
    Q_INVOKABLE QString voiceSample(const QString& language) const;
    Q_INVOKABLE void previewVoice(const QString& language);

signals:
    void capabilityChanged();
    void prepareQuickRequested();
    void mainRequested();
    void quickRequested();
    void hideForCapture();
    void insertionCompleted();

private:
    void stopWork();
    void setMessage(const QString& code);
    QWindow* quickWindow() const;

    Session* m_session;
    ImageDocument* m_images;
    QPointer<VoiceService> m_voice;
    QPointer<QWindow> m_mainWindow;
    std::unique_ptr<Platform> m_platform;
    QString m_message;
    quint64 m_quickGeneration = 0;
    quint64 m_imageGeneration = 0;

    // System voice (systemvoice.cpp): created on the first turn of the event loop.
    void loadSystemVoices();
    QTextToSpeech* m_systemSpeech = nullptr;
    QList<QVoice> m_systemVoices;
    QVariantList m_voices;
    bool m_systemSpeaking = false;
    // False for an engine that cannot be stopped mid-utterance (flite).
    bool m_systemInterruptible = true;
};
